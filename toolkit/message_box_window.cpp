#include "toolkit/message_box_window.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMoveEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cmath>

#include "toolkit/form.h"
#include "toolkit/desktop/frame_extents.h"
#include "toolkit/desktop/title_bar_font.h"
#include "toolkit/desktop/x11_window_hints.h"
#include "toolkit/desktop/x11_window_manager.h"

namespace toolkit {
namespace {

QScreen* MainScreen() {
  const TForm* main = TForm::MainWindow();
  QScreen* screen = main ? main->screen() : nullptr;
  return screen ? screen : QGuiApplication::primaryScreen();
}

// How long a box waits for the manager to put it where it asked before it takes its place as
// final.
constexpr std::chrono::milliseconds kPlacingWait{1000};

QSize ToDevice(const QSize& size, qreal dpr) { return (QSizeF(size) * dpr).toSize(); }

}  // namespace

QPoint CentredClientPosition(const QRect& screen, const QSize& client,
                             const std::optional<QMargins>& frame, qreal dpr) {
  const QMargins margins = frame.value_or(QMargins());
  const QSize outer = ToDevice(client, dpr).grownBy(margins);
  const double frameLeft = screen.x() * dpr + (screen.width() * dpr - outer.width()) / 2.0;
  const double frameTop = screen.y() * dpr + (screen.height() * dpr - outer.height()) / 2.0;
  return QPoint(static_cast<int>(std::lround((frameLeft + margins.left()) / dpr)),
                static_cast<int>(std::lround((frameTop + margins.top()) / dpr)));
}

MessageBoxWindow::MessageBoxWindow(Icon icon, const QString& title, const QString& text)
    : QMessageBox(icon, title, text, QMessageBox::NoButton) {
  // Close box only: a box that blocks the program has nothing to minimise or maximise.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setTextFormat(Qt::PlainText);  // an error message with "<" in it is still shown as is
  setWindowModality(Qt::ApplicationModal);
  QPushButton* ok = addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  setDefaultButton(ok);
  setEscapeButton(ok);  // Esc and the close box press it too
}

void MessageBoxWindow::setVisible(bool visible) {
  // Asked before this box goes: the server answers at once, before the manager's work on the
  // box's going keeps it busy, and the next box of a run reads the answer.
  if (!visible && isVisible()) x11::AskWindowManagerAhead();
  if (visible && !testAttribute(Qt::WA_WState_Created)) {
    PlaceBeforeCreation();
    create();
    x11::SetCloseOnlyHints(windowHandle());
    x11::SetDesktopEntry(windowHandle(), QGuiApplication::desktopFileName());
    // Owned by the main window from its first map: Qt would otherwise name its own hidden
    // window as the owner, and a manager that sees that first (KWin) keeps the box apart from
    // the main window.
    const TForm* main = TForm::MainWindow();
    if (main && !x11::PlacesTransientWindowsItself()) {
      windowHandle()->setTransientParent(main->windowHandle());
    }
  }
  QMessageBox::setVisible(visible);
  if (visible && windowHandle()) windowHandle()->installEventFilter(this);
}

QSize MessageBoxWindow::FinalSize() {
  // The same steps as QMessageBox takes when it is shown: the text unwrapped where it fits in
  // half the screen, wrapped otherwise, and never narrower than its title needs.
  ensurePolished();
  auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  const QSize available = screen()->availableGeometry().size();
  const int hardLimit =
      available.width() <= 1024 ? available.width() : qMin(available.width() - 480, 1000);
  const int softLimit = qMin(available.width() / 2, 500);
  const auto minimumWidth = [this] {
    layout()->activate();
    return layout()->totalMinimumSize().width();
  };
  if (label) label->setWordWrap(false);
  int width = minimumWidth();
  if (width > softLimit && label) {
    label->setWordWrap(true);
    width = qMin(qMax(softLimit, minimumWidth()), hardLimit);
  }
  const QFontMetrics titleMetrics(QApplication::font("QMdiSubWindowTitleBar"));
  width = qMax(width, qMin(titleMetrics.horizontalAdvance(windowTitle()) + 50, hardLimit));
  layout()->activate();
  const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                   : layout()->totalMinimumSize().height();
  return {width, height};
}

void MessageBoxWindow::PlaceBeforeCreation() {
  QScreen* screen = MainScreen();
  if (!screen) return;
  // The frame lookup below begins with a check that a manager still runs: its answer comes
  // while the box works out its size, unless the box before asked it a moment ago.
  x11::AskWindowManagerAhead();
  const qreal dpr = screen->devicePixelRatio();
  // Wide enough for the manager to draw the whole title: its pixels are the screen's.
  if (auto* buttons = findChild<QDialogButtonBox*>()) {
    const QMargins margins = layout()->contentsMargins();
    const int titleWidth = static_cast<int>(std::ceil(TitleBarWidth(windowTitle()) / dpr));
    const int limit = screen->availableGeometry().width() / 2;
    buttons->setMinimumWidth(qMin(titleWidth, limit) - margins.left() - margins.right());
    buttons->setCenterButtons(true);
  }
  const QSize size = FinalSize();
  setFixedSize(size);
  if (TForm* main = TForm::MainWindow()) main->LearnPlacement();
  assumed_frame_ = FrameExtents(x11::WindowKind::kBox, ToDevice(size, dpr), *screen);
  // A client position before creation is where the native window is made, which is the only
  // place some managers (weston's for X) honour.
  asked_position_ = CentredPosition(assumed_frame_);
  setGeometry(QRect(asked_position_, size));
}

QPoint MessageBoxWindow::CentredPosition(const std::optional<QMargins>& frame) const {
  QScreen* screen = MainScreen();
  const qreal dpr = screen->devicePixelRatio();
  // The available part of the screen, as for any dialog: a panel does not hide the box.
  const QPoint centred = CentredClientPosition(screen->availableGeometry(), size(), frame, dpr);
  // A manager that tells no frame but draws one moves the client into it.
  if (frame && !frame->isNull()) return centred;
  return centred - QPointF(QPointF(PlacementOffset()) / dpr).toPoint();
}

bool MessageBoxWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == windowHandle() && event->type() == QEvent::Expose && !exposed_ &&
      windowHandle()->isExposed()) {
    exposed_ = true;
    QTimer::singleShot(0, this, [this] { OnPlaced(); });
    // A manager that never puts the box where it asked does not hold up the rest for long.
    QTimer::singleShot(kPlacingWait, this, [this] { OnPlaced(/*whereverItIs=*/true); });
  }
  return QMessageBox::eventFilter(watched, event);
}

void MessageBoxWindow::moveEvent(QMoveEvent* event) {
  QMessageBox::moveEvent(event);
  if (exposed_) OnPlaced();
}

void MessageBoxWindow::OnPlaced(bool whereverItIs) {
  if (placed_) return;
  // Some managers (weston's for X) first show a new window at a place of their own and move it
  // where it asked to be a moment later; until then it is not placed.
  QScreen* screen = MainScreen();
  const std::optional<QPoint> at = x11::ClientPositionOf(windowHandle());
  if (!whereverItIs && screen && at) {
    const QPoint asked = (QPointF(asked_position_) * screen->devicePixelRatio()).toPoint();
    const auto near = [](QPoint a, QPoint b) { return (a - b).manhattanLength() <= 2; };
    if (!near(*at, asked) && !near(*at, asked + PlacementOffset())) return;
  }
  placed_ = true;
  // Where the manager places transient windows itself (weston's), the box is made transient for
  // the main window only now, once it is where it was made.
  const TForm* main = TForm::MainWindow();
  if (main && x11::PlacesTransientWindowsItself()) {
    x11::SetTransientFor(windowHandle(), main->windowHandle());
    windowHandle()->setTransientParent(main->windowHandle());
  }
  // Where the manager did not tell the frame before, or told it wrong, it has now drawn one:
  // move once so that the frame is centred.
  const std::optional<QMargins> drawn = x11::FrameExtentsOf(windowHandle());
  if (drawn && screen && drawn != assumed_frame_ &&
      LearnFrameExtents(x11::WindowKind::kBox, *drawn, *screen)) {
    assumed_frame_ = drawn;
    setGeometry(QRect(CentredPosition(drawn), size()));
  }
}

void MessageBoxWindow::changeEvent(QEvent* event) {
  QMessageBox::changeEvent(event);
  // A manager may minimise a box anyway; the program it blocks would then look frozen.
  if (event->type() == QEvent::WindowStateChange && isVisible() &&
      (windowState() & Qt::WindowMinimized)) {
    QTimer::singleShot(0, this, [this] {
      if (!isVisible()) return;
      setWindowState(windowState() & ~Qt::WindowMinimized);
      show();
      raise();
      activateWindow();
    });
  }
}

}  // namespace toolkit
