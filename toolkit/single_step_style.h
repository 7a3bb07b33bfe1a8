// SingleStepStyle: the application's style, except that no key modifier makes a spin box step
// ten times at once. TSpinEdit steps by exactly one Increment on every key, button and wheel.

#ifndef KEYINDEX_TOOLKIT_SINGLE_STEP_STYLE_H_
#define KEYINDEX_TOOLKIT_SINGLE_STEP_STYLE_H_

#include <QProxyStyle>

namespace toolkit {

// Qt multiplies a step by 10 while the style's step modifier (Ctrl) is held: for the Up and
// Down keys, the arrow buttons and the wheel alike. This style's step modifier is none.
class SingleStepStyle : public QProxyStyle {
  Q_OBJECT

 public:
  // The one instance, made on first use over the application's current style and owned by
  // the application object.
  // REQUIRES: a QApplication exists.
  static SingleStepStyle* Instance();

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override;

 private:
  explicit SingleStepStyle(QStyle* base) : QProxyStyle(base) {}
};

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_SINGLE_STEP_STYLE_H_
