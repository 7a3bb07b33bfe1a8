// TButton: a push button pressed by Space, and by Enter when it has the keyboard focus. The
// program's click handlers connect to OnClick.

#ifndef KEYINDEX_TOOLKIT_BUTTON_H_
#define KEYINDEX_TOOLKIT_BUTTON_H_

#include <QPushButton>

namespace toolkit {

// Never a default button: Enter presses only the button that has the focus.
class TButton : public QPushButton {
  Q_OBJECT

 public:
  explicit TButton(QWidget* parent = nullptr);

 signals:
  // Emitted on every click, through RunHandler: a handler connected here may throw, and the
  // error box shows the exception's message. Prefer it to clicked(), whose handlers would
  // throw through Qt's own code.
  void OnClick();
};

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_BUTTON_H_
