/*
 * Joins the X connection, the window manager's state and the frame lookup into one Desktop. Calls
 * about a window turn the QWindow into its native id and pass it on, so the window must have a
 * native one for them to reach it. Apart from these calls, the object listens to Qt's native
 * events and emits FrameToldChanged when the manager changes the frame extents of a top-level
 * window.
 */
#include "toolkit/desktop/x11/x11_desktop.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QWindow>

#include "toolkit/desktop/window_icon.h"
#include "toolkit/desktop/x11/manager_quirks.h"
#include "toolkit/desktop/x11/x11_connection.h"
#include "toolkit/desktop/x11/x11_frames.h"
#include "toolkit/desktop/x11/x11_window_hints.h"
#include "toolkit/desktop/x11/x11_window_manager.h"

namespace toolkit {
namespace {

class X11Desktop : public Desktop, public QAbstractNativeEventFilter {
 public:
  explicit X11Desktop(xcb_connection_t* connection)
      : connection_(connection), manager_(connection_), frames_(manager_) {
    // The application must exist by now; the filter's base class takes it out again on
    // destruction.
    QCoreApplication::instance()->installNativeEventFilter(this);
  }

  bool PlacesWindowsItself() const override { return true; }
  bool ManagerRunning() override { return manager_.Running(); }
  void LookAhead() override { manager_.AskAhead(); }
  void AskFramesEarly() override { frames_.AskEarly(); }
  std::optional<QMargins> FrameFor(WindowKind kind, QSize deviceSize,
                                   const QScreen& screen) override {
    return frames_.FrameFor(kind, deviceSize, screen);
  }
  bool LearnFrame(WindowKind kind, const QMargins& frame, const QScreen& screen) override {
    return frames_.Learn(kind, frame, screen);
  }
  bool TellsFrames() override { return manager_.TellsFrames(); }
  std::optional<QMargins> FrameToldOn(const QWindow& window) override {
    return manager_.FrameExtentsOf(x11::Connection::WindowOf(&window));
  }
  std::optional<QPoint> ClientPosition(const QWindow& window) override {
    return manager_.ClientPositionOf(x11::Connection::WindowOf(&window));
  }
  void ResizeClient(const QWindow& window, QSize deviceSize) override {
    x11::ResizeClient(connection_, x11::Connection::WindowOf(&window), deviceSize);
  }
  void SetBoxHints(const QWindow& window) override {
    x11::SetCloseOnlyHints(connection_, x11::Connection::WindowOf(&window));
  }
  void SetOwner(QWindow& window, QWindow& owner) override {
    // Qt names the owner only when it maps the window: a mapped one is told here.
    x11::SetTransientFor(connection_, x11::Connection::WindowOf(&window),
                         x11::Connection::WindowOf(&owner));
    // Qt is told as well, so that it names the same owner when it maps the window later.
    window.setTransientParent(&owner);
  }
  void SetDesktopEntry(const QWindow& window, const QString& name) override {
    x11::SetDesktopEntry(connection_, x11::Connection::WindowOf(&window), name);
  }
  bool PlacesDialogsItself() override {
    // The manager of the latest look, which placing a window makes just before: a box asks no
    // round trip of its own for this.
    return x11::QuirksOf(manager_.LatestName()).places_transient_windows_itself;
  }
  void SetApplicationIcon() override {}  // the main window carries it: no image is decoded
  void SetMainWindowIcon(const QWindow& window) override {
    x11::SetIcon(connection_, x11::Connection::WindowOf(&window), PreparedX11Icon());
  }
  // The font is looked up once and kept, the fallback included, so a manager started later or a
  // changed setting does not alter it.
  QFont TitleBarFont() override {
    if (!title_font_) {
      // A manager named "Xfwm4" matches "xfwm" in any case, which gives kXfwm and so the
      // title_font property of xfwm4.xml. An unknown name gives kNone, and the bold application
      // font is used.
      title_font_ = StoredTitleFont(x11::QuirksOf(manager_.Name()).title_font);
      if (!title_font_) title_font_ = BoldApplicationFont();
    }
    return *title_font_;
  }
  bool AssistiveToolsMeasureDevicePixels() const override { return true; }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    // Only under this type is `message` an xcb event, which the cast below relies on.
    if (eventType != "xcb_generic_event_t") return false;
    const xcb_window_t changed =
        manager_.FrameExtentsChanged(static_cast<const xcb_generic_event_t*>(message));
    // This also protects the loop: WindowOf gives XCB_WINDOW_NONE for a window not yet created,
    // and each such window would match.
    if (changed == XCB_WINDOW_NONE) return false;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
      if (x11::Connection::WindowOf(window) == changed) emit FrameToldChanged(window);
    }
    // False lets Qt go on handling the event, which is only observed here.
    return false;
  }

 private:
  // Members are built in this order and each needs the one before: the manager takes the
  // connection, the lookup takes the manager.
  x11::Connection connection_;
  x11::WindowManager manager_;
  x11::FrameLookup frames_;
  std::optional<QFont> title_font_;
};

}  // namespace

std::unique_ptr<Desktop> MakeX11Desktop() {
  const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  // The interface is null on any platform but xcb, and that null passes down to the check of
  // `connection`.
  const auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return nullptr;
  return std::make_unique<X11Desktop>(connection);
}

}  // namespace toolkit
