#include "toolkit/label.h"

#include <QEvent>
#include <QFont>
#include <QPalette>

namespace toolkit {

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
  QFont bold;  // only the weight is resolved, so face and size still come from the window
  bold.setBold(true);
  setFont(bold);
  setBackgroundRole(QPalette::Button);  // the window's colour, see TForm
  setAutoFillBackground(true);
}

bool TLabel::event(QEvent* event) {
  const bool handled = QLabel::event(event);
  // Polish comes when the window is first shown, after the form file has set the caption. A
  // font change before that must not fit early, as adjustSize would polish the label.
  const bool polished = testAttribute(Qt::WA_WState_Polished);
  if (event->type() == QEvent::Polish || (event->type() == QEvent::FontChange && polished)) {
    adjustSize();
  }
  return handled;
}

}  // namespace toolkit
