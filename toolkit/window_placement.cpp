#include "toolkit/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>

#include "toolkit/desktop/device_pixels.h"

namespace toolkit {
namespace {

// How long the main window's first drawing waits, at most, for a manager that says it tells
// frames to tell the one it drew. KWin tells it within half a second even on a machine busy on
// every core; one that never does leaves the window blank this long.
constexpr std::chrono::milliseconds kFrameWait{3000};

// How long a box waits for the manager to put it where it asked before it takes its place as
// final.
constexpr std::chrono::milliseconds kPlacingWait{1000};

}  // namespace

WindowPlacement::WindowPlacement(QWidget& window, WindowKind kind) : window_(window), kind_(kind) {
  window_.installEventFilter(this);
}

QScreen* WindowPlacement::Screen() const {
  if (kind_ == WindowKind::kMain) return window_.screen();
  // A box goes on the main window's screen.
  QScreen* screen = owner_ ? owner_->screen() : nullptr;
  return screen ? screen : QGuiApplication::primaryScreen();
}

void WindowPlacement::AskOuter(const QRect& outer) {
  outer_ = outer;
  fitted_frame_ = QMargins();
  window_.move(outer.topLeft());  // on a window, this places the frame
  window_.resize(outer.size());   // until the frame is known, the client takes the whole outer size
  FitOuterSize();
}

QRect WindowPlacement::OuterInDevicePixels(const QScreen& screen) const {
  return QRect(ToDevicePoint(outer_.topLeft(), screen), ToDeviceSize(outer_.size(), screen));
}

void WindowPlacement::Make(QWindow* owner) {
  owner_ = owner;
  if (kind_ == WindowKind::kMain) {
    if (!outer_.isEmpty()) PlaceMainWindow();
  } else {
    PlaceBox();
  }
  window_.winId();  // makes the native window
  window_.windowHandle()->installEventFilter(this);
  connect(&Desktop::Current(), &Desktop::FrameToldChanged, this, [this](QWindow* window) {
    if (Held() && window == window_.windowHandle()) FitIntoToldFrame();
  });
  if (by_frame_) window_.windowHandle()->setFramePosition(window_.pos());
  // Owned by the main window from its first map: Qt would otherwise name its own hidden window
  // as the owner, and a manager that sees that first (KWin) keeps the box apart from the main
  // window. Where the manager would place it itself, it is owned only once placed.
  if (owner_ && !Desktop::Current().PlacesDialogsItself()) {
    Desktop::Current().SetOwner(*window_.windowHandle(), *owner_);
  }
}

void WindowPlacement::PlaceMainWindow() {
  QScreen* where = Screen();
  if (!where) return;
  Desktop& desktop = Desktop::Current();
  // Worked out in the screen's pixels, where the frame is whole.
  const QRect outer = OuterInDevicePixels(*where);
  const std::optional<QMargins> known = desktop.FrameFor(WindowKind::kMain, outer.size(), *where);
  const QMargins frame = known.value_or(QMargins());
  fitted_frame_ = FromDeviceMargins(frame, *where);
  // Placed by its client area, which is where the native window is made: some managers
  // (weston's for X) take no later move. With no frame known, the client takes the frame's place.
  const QRect client = outer.marginsRemoved(frame);
  asked_client_ = client.topLeft();
  state_ = State::kLearningOffset;
  window_.setGeometry(
      QRect(FromDevicePoint(client.topLeft(), *where), FromDeviceSize(client.size(), *where)));
  // A manager that tells the frame only once it has drawn it (KWin) is asked to put the frame's
  // corner where the client was made (north-west gravity); the client is fitted into the outer
  // size as soon as the frame is known. One that never tells it (weston's) keeps the client
  // where it was made.
  by_frame_ = !known && desktop.TellsFrames();
  if (by_frame_) {
    // Nothing is drawn until the client has its final size, so that a compositor never shows
    // the window at the size it was mapped with; a manager that does not tell the frame after
    // all holds it back no longer than kFrameWait.
    state_ = State::kHeldForFrame;
    window_.setUpdatesEnabled(false);
    QTimer::singleShot(kFrameWait, this, [this] {
      if (Held()) Release();
    });
  }
}

void WindowPlacement::PlaceBox() {
  QScreen* where = Screen();
  if (!where || !client_rule_) return;
  const QSize size = window_.size();
  assumed_frame_ =
      Desktop::Current().FrameFor(WindowKind::kBox, ToDeviceSize(size, *where), *where);
  // A client position before creation is where the native window is made, which is the only
  // place some managers (weston's for X) honour.
  asked_client_ = BoxClientPosition(assumed_frame_);
  window_.setGeometry(QRect(asked_client_, size));
  state_ = State::kMadeUnseen;
}

QPoint WindowPlacement::BoxClientPosition(const std::optional<QMargins>& frame) const {
  const QPoint client = client_rule_(frame);
  // A manager that tells no frame but draws one moves the client into it.
  if (frame && !frame->isNull()) return client;
  const QScreen* where = Screen();
  const qreal dpr = where ? where->devicePixelRatio() : 1.0;
  return client - (QPointF(Desktop::Current().PlacementOffset()) / dpr).toPoint();
}

void WindowPlacement::LearnOffset() {
  // A manager that tells no frame may still draw one, and put the client inside it: where it
  // put the main window is where it will put the boxes, relative to where they are made. It may
  // show the window elsewhere first, so only an offset that a frame's top and left could be
  // counts.
  if (state_ != State::kLearningOffset || !window_.isVisible()) return;
  Desktop& desktop = Desktop::Current();
  if (!fitted_frame_.isNull() || !desktop.ManagerRunning()) {
    state_ = State::kPlaced;
    return;
  }
  const std::optional<QPoint> placed = desktop.ClientPosition(*window_.windowHandle());
  const QScreen* where = Screen();
  if (!placed || !where) return;
  const QPoint offset = *placed - asked_client_;
  const QSize limit = DeviceSize(*where) / 8;
  if (offset.x() >= 0 && offset.y() >= 0 && offset.x() < limit.width() &&
      offset.y() < limit.height()) {
    desktop.LearnPlacementOffset(offset);
    state_ = State::kPlaced;
  }
}

void WindowPlacement::FitOuterSize() {
  const QWindow* window = window_.windowHandle();
  if (kind_ != WindowKind::kMain || outer_.isEmpty() || !window) return;
  Desktop& desktop = Desktop::Current();
  const QMargins frame = desktop.FrameDrawnOn(*window);
  // No frame drawn, or not known yet.
  if (frame.isNull()) return;
  // Fitted by the frame the manager tells, not by the one Qt sees: Qt counts borders that a
  // manager draws outside the frame it tells (GNOME's, to grab for resizing), and the two would
  // each ask for a size of their own.
  if (by_frame_) {
    FitIntoToldFrame();
    return;
  }
  if (frame == fitted_frame_) return;  // the one the client was already fitted to
  fitted_frame_ = frame;
  const std::optional<QMargins> told = desktop.FrameToldOn(*window);
  QScreen* where = Screen();
  if (told && where) desktop.LearnFrame(WindowKind::kMain, *told, *where);
  window_.resize(outer_.size().shrunkBy(frame));
}

void WindowPlacement::FitIntoToldFrame() {
  // Where the manager tells none drawn, or nonsense, the drawing held for it waits no longer
  // than it takes to read the frame; it may tell it with no move of the window.
  Desktop& desktop = Desktop::Current();
  const std::optional<QMargins> told = desktop.FrameToldOn(*window_.windowHandle());
  QScreen* where = Screen();
  if (!told || told->isNull() || !where || !PlausibleFrame(*told, DeviceSize(*where))) {
    Release();
    return;
  }
  const QMargins frame = FromDeviceMargins(*told, *where);
  // Asked for already, or fitted: a window the user has resized since keeps its size.
  if (state_ != State::kHeldForFrame && frame == fitted_frame_) return;
  fitted_frame_ = frame;
  desktop.LearnFrame(WindowKind::kMain, *told, *where);
  FitInto(*told, *where);
}

void WindowPlacement::FitInto(const QMargins& told, const QScreen& screen) {
  // Qt would ask for the client's place again with the size, and with the gravity of a
  // client's place: the frame would move by its title bar.
  const QSize client = OuterInDevicePixels(screen).size().shrunkBy(told);
  // In Qt's pixels as Qt rounds the frame, which is how the size comes back.
  fitted_size_ = outer_.size().shrunkBy(FromDeviceMargins(told, screen));
  if (window_.size() == fitted_size_) {
    if (Held()) Release();
    return;
  }
  if (Held()) state_ = State::kFitting;
  Desktop::Current().ResizeClient(*window_.windowHandle(), client);
}

void WindowPlacement::Release() {
  state_ = State::kPlaced;
  window_.setUpdatesEnabled(true);
}

bool WindowPlacement::BoxIsWhereAsked() const {
  // Some managers (weston's for X) first show a new window at a place of their own and move it
  // where it asked to be a moment later; until then it is not placed.
  const QScreen* where = Screen();
  const std::optional<QPoint> at = Desktop::Current().ClientPosition(*window_.windowHandle());
  if (!where || !at) return true;
  const QPoint asked = ToDevicePoint(asked_client_, *where);
  const auto near = [](QPoint a, QPoint b) { return (a - b).manhattanLength() <= 2; };
  return near(*at, asked) || near(*at, asked + Desktop::Current().PlacementOffset());
}

void WindowPlacement::SettleBox() {
  if (state_ == State::kPlaced) return;
  state_ = State::kPlaced;
  Desktop& desktop = Desktop::Current();
  QWindow* window = window_.windowHandle();
  // Where the manager places transient windows itself (weston's), the box is made transient for
  // the main window only now, once it is where it was made.
  if (owner_ && desktop.PlacesDialogsItself()) desktop.SetOwner(*window, *owner_);
  // Where the manager did not tell the frame before, or told it wrong, it has now drawn one:
  // move once so that the frame is centred.
  const std::optional<QMargins> drawn = desktop.FrameToldOn(*window);
  QScreen* where = Screen();
  if (drawn && where && drawn != assumed_frame_ &&
      desktop.LearnFrame(WindowKind::kBox, *drawn, *where)) {
    assumed_frame_ = drawn;
    window_.setGeometry(QRect(BoxClientPosition(drawn), window_.size()));
  }
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == &window_) {
    if (kind_ == WindowKind::kMain) {
      // A window manager reports its frame some time after the window is shown, and moving the
      // client into the frame is what tells Qt of it.
      if (type == QEvent::Move) FitOuterSize();
      if (type == QEvent::Show && !event->spontaneous()) {
        FitOuterSize();
        QTimer::singleShot(0, this, [this] { FitOuterSize(); });
      }
      // The X server has given the client its final size: the first drawing may go out.
      if (type == QEvent::Resize && state_ == State::kFitting &&
          static_cast<QResizeEvent*>(event)->size() == fitted_size_) {
        Release();
      }
      if (type == QEvent::Move || type == QEvent::Paint) LearnOffset();
    } else if (type == QEvent::Move && state_ == State::kAwaitingPlace && BoxIsWhereAsked()) {
      SettleBox();
    }
  } else if (watched == window_.windowHandle() && type == QEvent::Expose) {
    // A manager that has gone before telling the frame draws none.
    if (Held() && !Desktop::Current().ManagerRunning()) Release();
    if (state_ == State::kMadeUnseen && window_.windowHandle()->isExposed()) {
      state_ = State::kAwaitingPlace;
      QTimer::singleShot(0, this, [this] {
        if (state_ == State::kAwaitingPlace && BoxIsWhereAsked()) SettleBox();
      });
      // A manager that never puts the box where it asked does not hold up the rest for long.
      QTimer::singleShot(kPlacingWait, this, [this] { SettleBox(); });
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace toolkit
