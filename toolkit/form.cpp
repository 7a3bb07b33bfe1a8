#include "toolkit/form.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <chrono>
#include <cmath>

#include "toolkit/desktop/frame_extents.h"
#include "toolkit/desktop/title_bar_font.h"
#include "toolkit/desktop/window_icon.h"
#include "toolkit/desktop/x11_window_hints.h"
#include "toolkit/handler.h"

namespace toolkit {
namespace {

// How long the main window's first drawing waits, at most, for a manager that says it tells
// frames to tell the one it drew. KWin tells it within half a second even on a machine busy on
// every core; one that never does leaves the window blank this long.
constexpr std::chrono::milliseconds kFrameWait{3000};

}  // namespace

TForm::TForm(QWidget* parent) : QWidget(parent) {
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
}

TForm::~TForm() { RestoreProgramFont(); }

void TForm::setOuterGeometry(const QRect& outer) {
  asked_outer_ = outer;
  fitted_frame_ = QMargins();
  move(outer.topLeft());  // on a window, this places the frame
  resize(outer.size());   // until the frame is known, the client takes the whole outer size
  FitOuterSize();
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
  // Elsewhere than on X the platform places the frame itself, and tells its size once shown.
  if (visible && isWindow() && !testAttribute(Qt::WA_WState_Created) && x11::OnX11()) {
    if (!asked_outer_.isEmpty()) PlaceBeforeCreation();
    create();
    x11::SetDesktopEntry(windowHandle(), QGuiApplication::desktopFileName());
    SetMainWindowIcon(windowHandle());
  }
  QWidget::setVisible(visible);
}

void TForm::PlaceBeforeCreation() {
  QScreen* where = screen();
  if (!where) return;
  const qreal dpr = where->devicePixelRatio();
  // Worked out in the screen's pixels, where the frame is whole.
  const QRect outer(asked_outer_.topLeft() * dpr, (QSizeF(asked_outer_.size()) * dpr).toSize());
  const std::optional<QMargins> known = FrameExtents(x11::WindowKind::kMain, outer.size(), *where);
  const QMargins frame = known.value_or(QMargins());
  fitted_frame_ = QMargins(std::lround(frame.left() / dpr), std::lround(frame.top() / dpr),
                           std::lround(frame.right() / dpr), std::lround(frame.bottom() / dpr));
  // Placed by its client area, which is where the native window is made: some managers
  // (weston's for X) take no later move. With no frame known, the client takes the frame's place.
  const QRect client = outer.marginsRemoved(frame);
  asked_client_position_ = client.topLeft();
  placement_learnt_ = false;
  setGeometry(QRect(QPointF(QPointF(client.topLeft()) / dpr).toPoint(),
                    (QSizeF(client.size()) / dpr).toSize()));
  // A manager that tells the frame only once it has drawn it (KWin) is asked to put the frame's
  // corner where the client was made (north-west gravity); the client is fitted into the outer
  // size as soon as the frame is known. One that never tells it (weston's) keeps the client
  // where it was made.
  placed_by_frame_ = !known && x11::WindowManagerTellsFrames();
  if (placed_by_frame_) {
    create();
    windowHandle()->setFramePosition(pos());
    // Nothing is drawn until the client has its final size, so that a compositor never shows
    // the window at the size it was mapped with; a manager that does not tell the frame after
    // all holds it back no longer than kFrameWait.
    setUpdatesEnabled(false);
    windowHandle()->installEventFilter(this);
    QTimer::singleShot(kFrameWait, this, [this] { setUpdatesEnabled(true); });
  }
}

void TForm::LearnPlacement() {
  // A manager that tells no frame may still draw one, and put the client inside it: where it
  // put the main window is where it will put the boxes, relative to where they are made. It may
  // show the window elsewhere first, so only an offset that a frame's top and left could be
  // counts.
  if (placement_learnt_ || !isWindow() || !isVisible()) return;
  if (!fitted_frame_.isNull() || !x11::WindowManagerRunning()) {
    placement_learnt_ = true;
    return;
  }
  const std::optional<QPoint> placed = x11::ClientPositionOf(windowHandle());
  const QScreen* where = screen();
  if (!placed || !where) return;
  const QPoint offset = *placed - asked_client_position_;
  const QSize limit = where->geometry().size() * where->devicePixelRatio() / 8;
  if (offset.x() >= 0 && offset.y() >= 0 && offset.x() < limit.width() &&
      offset.y() < limit.height()) {
    LearnPlacementOffset(offset);
    placement_learnt_ = true;
  }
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
  // A window manager reports its frame some time after the window is shown, and moving the
  // client into the frame is what tells Qt of it.
  if (event->type() == QEvent::Move) FitOuterSize();
  // Once the window is on the screen, the first box's title font is worked out while the user
  // looks, rather than when the box is wanted.
  if (event->type() == QEvent::Paint && isWindow() && !title_font_prepared_) {
    title_font_prepared_ = true;
    QTimer::singleShot(0, this, &PrepareTitleBarFont);
  }
  const bool placedNow = event->type() == QEvent::Move || event->type() == QEvent::Paint;
  if (placedNow) LearnPlacement();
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
  if (!isWindow() || asked_outer_.isEmpty()) return;
  const QRect outer = frameGeometry(), client = geometry();
  const QMargins frame(client.left() - outer.left(), client.top() - outer.top(),
                       outer.right() - client.right(), outer.bottom() - client.bottom());
  // No frame drawn, or not known yet, or the one the client was already fitted to.
  if (frame.isNull() || frame == fitted_frame_) return;
  fitted_frame_ = frame;
  const std::optional<QMargins> drawn = x11::FrameExtentsOf(windowHandle());
  const QScreen* where = screen();
  if (drawn && where) LearnFrameExtents(x11::WindowKind::kMain, *drawn, *where);
  if (placed_by_frame_) {
    const qreal dpr = where ? where->devicePixelRatio() : 1.0;
    const QSize outerPixels = (QSizeF(asked_outer_.size()) * dpr).toSize();
    if (!drawn || !where ||
        !PlausibleFrameExtents(*drawn, (QSizeF(where->geometry().size()) * dpr).toSize())) {
      setUpdatesEnabled(true);
      return;
    }
    // Qt would ask for the client's place again with the size, and with the gravity of a
    // client's place: the frame would move by its title bar.
    x11::ResizeClient(windowHandle(), outerPixels.shrunkBy(*drawn));
    fitted_size_ = asked_outer_.size().shrunkBy(frame);
    return;
  }
  resize(asked_outer_.size().shrunkBy(frame));
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
  // A manager that has gone before telling the frame draws none.
  if (watched == windowHandle() && event->type() == QEvent::Expose && !updatesEnabled() &&
      placed_by_frame_ && !x11::WindowManagerRunning()) {
    setUpdatesEnabled(true);
  }
  return QWidget::eventFilter(watched, event);
}

bool TForm::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
  // The manager tells the frame with no move of the window, or tells none drawn, or nonsense:
  // the drawing held for it waits no longer than Qt takes to read the new frame.
  if (!updatesEnabled() && placed_by_frame_ && x11::IsFrameExtentsChange(eventType, message)) {
    QTimer::singleShot(0, this, [this] {
      const std::optional<QMargins> drawn = x11::FrameExtentsOf(windowHandle());
      const QScreen* where = screen();
      const QSize screenPixels =
          where ? (QSizeF(where->geometry().size()) * where->devicePixelRatio()).toSize()
                : QSize();
      if (!drawn || drawn->isNull() || !where || !PlausibleFrameExtents(*drawn, screenPixels)) {
        setUpdatesEnabled(true);
      } else {
        FitOuterSize();
      }
    });
  }
  return QWidget::nativeEvent(eventType, message, result);
}

void TForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The X server has given the client its final size: the first drawing may go out.
  if (!updatesEnabled() && placed_by_frame_ && event->size() == fitted_size_) {
    setUpdatesEnabled(true);
  }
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
