#include "toolkit/form.h"

#include <QEvent>
#include <QFont>
#include <QPalette>
#include <QShowEvent>
#include <QTimer>

#include "toolkit/handler.h"

namespace toolkit {

TForm::TForm(QWidget* parent) : QWidget(parent) {
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
}

void TForm::setOuterGeometry(const QRect& outer) {
  asked_outer_size_ = outer.size();
  outer_fitted_ = false;
  move(outer.topLeft());  // on a window, this places the frame
  resize(outer.size());   // the frame is not known before the window manager has drawn it
  FitOuterSize();
}

void TForm::setFontPixelHeight(int pixels) {
  QFont pixelFont = font();
  pixelFont.setPixelSize(pixels);
  setFont(pixelFont);
}

void TForm::DoCreate(const std::function<void()>& onCreate) { RunHandler(onCreate); }

bool TForm::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // A window manager reports its frame some time after the window is shown, and moving the
  // client into the frame is what tells Qt of it.
  if (event->type() == QEvent::Move) FitOuterSize();
  return handled;
}

void TForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;
  if (!focusWidget()) FocusFirstControl();
  FitOuterSize();
  QTimer::singleShot(0, this, &TForm::FitOuterSize);
}

void TForm::FitOuterSize() {
  if (!isWindow() || asked_outer_size_.isEmpty() || outer_fitted_) return;
  const QSize frame = frameGeometry().size() - geometry().size();
  if (frame.isNull()) return;  // no frame drawn, or not known yet: client and outer agree
  outer_fitted_ = true;
  resize(asked_outer_size_ - frame);
}

void TForm::FocusFirstControl() {
  for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
    const bool takesTab = (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
    if (takesTab && !w->focusProxy() && w->isEnabled() && w->isVisibleTo(this) && isAncestorOf(w)) {
      w->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
}

}  // namespace toolkit
