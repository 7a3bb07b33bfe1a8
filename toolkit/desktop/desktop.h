// Desktop: what the toolkit asks of the desktop its windows live on (the window manager, its
// frames and places, the hints it reads), in Qt's terms. One implementation per platform, chosen
// once for the run; where the platform has nothing to ask, the answers say so.

#ifndef KEYINDEX_TOOLKIT_DESKTOP_DESKTOP_H_
#define KEYINDEX_TOOLKIT_DESKTOP_DESKTOP_H_

#include <QFont>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>

class QScreen;
class QWindow;

namespace toolkit {

// The kinds of window whose frame the program asks about before it maps one.
enum class WindowKind {
  kMain,  // a normal, resizable top-level window
  kBox,   // a fixed-size modal dialog, closable only
};

// True for a frame a real manager could draw on a screen of `screenSize`: no side negative and
// the frame smaller than the screen. Anything else is taken as no answer.
bool PlausibleFrame(const QMargins& frame, const QSize& screenSize);

class Desktop : public QObject {
  Q_OBJECT

 public:
  // The desktop of the running application, made on first use for its platform and kept until
  // the application object goes.
  // REQUIRES: a QGuiApplication exists.
  static Desktop& Current();
  // Puts `desktop` in the current one's place (a test's stand-in); the application object owns
  // it from now on.
  static void Replace(std::unique_ptr<Desktop> desktop);

  // True where the program puts its windows itself before they are made, with the frames the
  // manager will draw (X11); elsewhere the platform places them and tells their frames.
  virtual bool PlacesWindowsItself() const = 0;

  // True when a window manager runs.
  virtual bool ManagerRunning() = 0;
  // Sends the check that the next look at the manager begins with, so that it reads the answer
  // instead of waiting for it; returns at once.
  virtual void LookAhead() = 0;

  // Asks the manager at start for the frames of both kinds of window, so that its answers come
  // in while the program builds its window.
  virtual void AskFramesEarly() = 0;
  // The frame around a window of `kind` with the client size `deviceSize` on `screen`, in device
  // pixels: no margins where no window manager runs; where the manager has not told (in time, or
  // plausibly), the frame it drew around the other kind of window, if it has drawn one, or else
  // empty.
  virtual std::optional<QMargins> FrameFor(WindowKind kind, QSize deviceSize,
                                           const QScreen& screen) = 0;
  // Takes `frame`, drawn by the manager on a mapped window of `kind` on `screen`, as the frame
  // of that kind from now on. Returns true when it is plausible and differs from what was known.
  virtual bool LearnFrame(WindowKind kind, const QMargins& frame, const QScreen& screen) = 0;
  // True when the manager tells the frames it draws, if only once it has drawn one.
  virtual bool TellsFrames() = 0;

  // The frame the manager says it drew on `window` (device pixels), or empty when it said none.
  virtual std::optional<QMargins> FrameToldOn(const QWindow& window) = 0;
  // The frame around `window` as Qt has it, told or seen, in Qt's pixels.
  virtual QMargins FrameDrawnOn(const QWindow& window);
  // Where the client area of `window` is on the screen, in device pixels, or empty where the
  // desktop does not say.
  virtual std::optional<QPoint> ClientPosition(const QWindow& window) = 0;
  // Asks for a new size of the client area of mapped `window`, in device pixels, leaving its
  // place and gravity as they are.
  virtual void ResizeClient(const QWindow& window, QSize deviceSize) = 0;

  // Offers only moving and closing `window`, a box.
  // REQUIRES: `window` is created and not yet mapped.
  virtual void SetBoxHints(const QWindow& window) = 0;
  // Makes `window` owned by `owner` at once, in the desktop's own terms as well as Qt's.
  virtual void SetOwner(QWindow& window, QWindow& owner) = 0;
  // Names the program's desktop entry on `window`, so that task bars and window rules find it.
  // REQUIRES: `window` is created and not yet mapped.
  virtual void SetDesktopEntry(const QWindow& window, const QString& name) = 0;
  // True where the manager puts a window that is transient for a mapped one at a place of its
  // own, whatever place it was made at: there a box is made transient only once placed. Judged
  // by the manager the latest look found, with no look of its own.
  virtual bool PlacesDialogsItself() = 0;

  // The program's icon for all its windows, where the platform takes it from the application.
  virtual void SetApplicationIcon() = 0;
  // The program's icon on its main window, where the platform takes it from each window.
  // REQUIRES: `window` is created and not yet mapped.
  virtual void SetMainWindowIcon(const QWindow& window) = 0;

  // The font the manager draws window titles in, or the application's font in bold where the
  // desktop does not say.
  virtual QFont TitleBarFont() = 0;
  // The client width, in the manager's pixels, that leaves room for the whole of `title` in the
  // title bar beside the manager's icon and buttons.
  int TitleBarWidth(const QString& title);
  // Works the title font out and loads its glyphs ahead of the first box.
  void PrepareTitleBarFont();

  // True where an assistive technology measures windows in the screen's own pixels, whatever
  // scale factor Qt applies (X11's bridge hands Qt's coordinates on unchanged).
  virtual bool AssistiveToolsMeasureDevicePixels() const = 0;

  // Where a manager that tells no frame put a window's client area, relative to where the window
  // was made (device pixels): the top and left of a frame it drew all the same. Zero until learnt.
  QPoint PlacementOffset() const { return placement_offset_; }
  void LearnPlacementOffset(QPoint offset) { placement_offset_ = offset; }

 signals:
  // The manager has changed the frame it tells on `window`.
  void FrameToldChanged(QWindow* window);

 protected:
  // The application's font in bold: the title font where the desktop does not say.
  static QFont BoldApplicationFont();

 private:
  QPoint placement_offset_;
};

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_DESKTOP_DESKTOP_H_
