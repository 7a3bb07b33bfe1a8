#include "toolkit/message_box_window.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cmath>

#include "toolkit/desktop/desktop.h"
#include "toolkit/form.h"

namespace toolkit {
namespace {

QScreen* MainScreen() {
  const TForm* main = TForm::MainWindow();
  QScreen* screen = main ? main->screen() : nullptr;
  return screen ? screen : QGuiApplication::primaryScreen();
}

QSize ToDevice(const QSize& size, qreal dpr) { return (QSizeF(size) * dpr).toSize(); }

}  // namespace

QPoint CentredClientPosition(const QRect& area, QPoint origin, const QSize& client,
                             const std::optional<QMargins>& frame, qreal dpr) {
  const QMargins margins = frame.value_or(QMargins());
  const QSize outer = ToDevice(client, dpr).grownBy(margins);
  // Measured from the screen's corner, the one point Qt's coordinates and the screen's share.
  const QPoint from = area.topLeft() - origin;
  const double frameLeft = from.x() * dpr + (area.width() * dpr - outer.width()) / 2.0;
  const double frameTop = from.y() * dpr + (area.height() * dpr - outer.height()) / 2.0;
  return origin + QPoint(static_cast<int>(std::lround((frameLeft + margins.left()) / dpr)),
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
  Desktop& desktop = Desktop::Current();
  // Asked before this box goes: the server answers at once, before the manager's work on the
  // box's going keeps it busy, and the next box of a run reads the answer.
  if (!visible && isVisible()) desktop.LookAhead();
  if (visible && !testAttribute(Qt::WA_WState_Created)) {
    SizeBeforeCreation();
    TForm* main = TForm::MainWindow();
    // Placed where the main window's manager would put it, had it told no frame.
    if (main) main->Placement().LearnOffset();
    placement_.AskClient(
        [this](const std::optional<QMargins>& frame) { return CentredPosition(frame); });
    placement_.Make(main ? main->windowHandle() : nullptr);
    desktop.SetBoxHints(*windowHandle());
    desktop.SetDesktopEntry(*windowHandle(), QGuiApplication::desktopFileName());
  }
  QMessageBox::setVisible(visible);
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

void MessageBoxWindow::SizeBeforeCreation() {
  QScreen* screen = MainScreen();
  if (!screen) return;
  Desktop& desktop = Desktop::Current();
  // The frame lookup that places the box begins with a check that a manager still runs: its
  // answer comes while the box works out its size, unless the box before asked it a moment ago.
  desktop.LookAhead();
  const qreal dpr = screen->devicePixelRatio();
  // Wide enough for the manager to draw the whole title: its pixels are the screen's.
  if (auto* buttons = findChild<QDialogButtonBox*>()) {
    const QMargins margins = layout()->contentsMargins();
    const int titleWidth = static_cast<int>(std::ceil(desktop.TitleBarWidth(windowTitle()) / dpr));
    const int limit = screen->availableGeometry().width() / 2;
    buttons->setMinimumWidth(qMin(titleWidth, limit) - margins.left() - margins.right());
    buttons->setCenterButtons(true);
  }
  setFixedSize(FinalSize());
}

QPoint MessageBoxWindow::CentredPosition(const std::optional<QMargins>& frame) const {
  QScreen* screen = MainScreen();
  // The available part of the screen, as for any dialog: a panel does not hide the box.
  return CentredClientPosition(screen->availableGeometry(), screen->geometry().topLeft(), size(),
                               frame, screen->devicePixelRatio());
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
