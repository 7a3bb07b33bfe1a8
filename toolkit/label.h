// TLabel: a caption that names the control standing to its right. Its buddy is that control,
// which is how a screen reader learns the control's name.

#ifndef KEYINDEX_TOOLKIT_LABEL_H_
#define KEYINDEX_TOOLKIT_LABEL_H_

#include <QLabel>

namespace toolkit {

// Bold in the window's face and size, opaque on the window's colour, and sized to its caption
// when the window is built (a form file's width and height for it are nominal).
class TLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TLabel(QWidget* parent = nullptr);

 protected:
  bool event(QEvent* event) override;
};

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_LABEL_H_
