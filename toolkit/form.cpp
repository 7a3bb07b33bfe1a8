#include "toolkit/form.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

#include "toolkit/desktop/desktop.h"
#include "toolkit/handler.h"

namespace toolkit {
namespace {

QPoint PrimaryScreenOrigin() {
  const QScreen* primary = QGuiApplication::primaryScreen();
  return primary ? primary->geometry().topLeft() : QPoint();
}

}  // namespace

TForm::TForm(QWidget* parent) : QWidget(parent) {
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
}

TForm::~TForm() { RestoreProgramFont(); }

QRect TForm::outerGeometry() const { return frameGeometry().translated(-PrimaryScreenOrigin()); }

void TForm::setOuterGeometry(const QRect& outer) {
  placement_.AskOuter(outer.translated(PrimaryScreenOrigin()));
}

TForm* TForm::MainWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* form = qobject_cast<TForm*>(widget);
    if (form && form->isVisible()) return form;
  }
  return nullptr;
}

void TForm::setVisible(bool visible) {
  if (visible) RestoreProgramFont();
  // Elsewhere than where the program places its windows, the platform places the frame itself,
  // and tells its size once shown.
  Desktop& desktop = Desktop::Current();
  if (visible && isWindow() && !testAttribute(Qt::WA_WState_Created) &&
      desktop.PlacesWindowsItself()) {
    placement_.Make();
    desktop.SetDesktopEntry(*windowHandle(), QGuiApplication::desktopFileName());
    desktop.SetMainWindowIcon(*windowHandle());
  }
  QWidget::setVisible(visible);
}

void TForm::setFontPixelHeight(int pixels) {
  QFont pixelFont = font();
  pixelFont.setPixelSize(pixels);
  setFont(pixelFont);
}

void TForm::StandInForProgramFont() {
  if (controls_made_ || !isWindow()) return;
  if (!program_font_) program_font_ = QGuiApplication::font();
  // QGuiApplication's, not QApplication's: the latter would tell every window of the change.
  QGuiApplication::setFont(font());
}

void TForm::RestoreProgramFont() {
  controls_made_ = true;
  if (!program_font_) return;
  QGuiApplication::setFont(*program_font_);
  program_font_.reset();
}

void TForm::DoCreate(const std::function<void()>& onCreate) {
  RestoreProgramFont();
  RunHandler(onCreate);
}

bool TForm::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::FontChange) StandInForProgramFont();
  // Once the window is on the screen, the first box's title font is worked out while the user
  // looks, rather than when the box is wanted.
  if (event->type() == QEvent::Paint && isWindow() && !title_font_prepared_) {
    title_font_prepared_ = true;
    QTimer::singleShot(0, this, [] { Desktop::Current().PrepareTitleBarFont(); });
  }
  return handled;
}

void TForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous() && !focusWidget()) FocusFirstControl();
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
