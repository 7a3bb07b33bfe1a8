#include "toolkit/single_step_style.h"

#include <QApplication>
#include <QPointer>
#include <QStyleFactory>

namespace toolkit {

SingleStepStyle* SingleStepStyle::Instance() {
  // Owned by the application object, so that it outlives every widget that uses it; a widget
  // does not own a style set on it.
  static QPointer<SingleStepStyle> instance;
  if (instance.isNull()) {
    instance = new SingleStepStyle(QStyleFactory::create(QApplication::style()->name()));
    instance->setParent(QCoreApplication::instance());
  }
  return instance;
}

int SingleStepStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                               QStyleHintReturn* returnData) const {
  if (hint == SH_SpinBox_StepModifier) return Qt::NoModifier;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

}  // namespace toolkit
