#include "toolkit/desktop/desktop.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include "toolkit/desktop/null_desktop.h"
#include "toolkit/desktop/x11/x11_desktop.h"

namespace toolkit {
namespace {

// Room for the manager's window icon and buttons and the padding between them, in lines of the
// title font: openbox, which draws its minimise and maximise buttons on every window, takes
// nearly nine.
constexpr int kButtonLines = 9;

// The application object owns the desktop; this only finds it again.
QPointer<Desktop>& Installed() {
  static QPointer<Desktop> installed;
  return installed;
}

void Install(std::unique_ptr<Desktop> desktop) {
  delete Installed().data();
  desktop->setParent(QCoreApplication::instance());
  Installed() = desktop.release();
}

}  // namespace

bool PlausibleFrame(const QMargins& frame, const QSize& screenSize) {
  const bool negative =
      frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0;
  return !negative && frame.left() + frame.right() < screenSize.width() &&
         frame.top() + frame.bottom() < screenSize.height();
}

Desktop& Desktop::Current() {
  if (!Installed()) {
    std::unique_ptr<Desktop> made = MakeX11Desktop();
    Install(made ? std::move(made) : MakeNullDesktop());
  }
  return *Installed();
}

void Desktop::Replace(std::unique_ptr<Desktop> desktop) { Install(std::move(desktop)); }

QFont Desktop::BoldApplicationFont() {
  QFont bold = QGuiApplication::font();
  bold.setBold(true);
  return bold;
}

QMargins Desktop::FrameDrawnOn(const QWindow& window) { return window.frameMargins(); }

int Desktop::TitleBarWidth(const QString& title) {
  const QFontMetrics metrics(TitleBarFont());
  return metrics.horizontalAdvance(title) + kButtonLines * metrics.height();
}

void Desktop::PrepareTitleBarFont() { TitleBarWidth(QStringLiteral("Form1")); }

}  // namespace toolkit
