// WindowPlacement: where one of the program's top-level windows goes and when it is first drawn.
// The window is made where it stays, with the frame the desktop will draw taken into account;
// where the frame is known only once drawn, nothing is drawn until the window fits it.

#ifndef KEYINDEX_TOOLKIT_WINDOW_PLACEMENT_H_
#define KEYINDEX_TOOLKIT_WINDOW_PLACEMENT_H_

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>

#include "toolkit/desktop/desktop.h"

class QScreen;
class QWidget;
class QWindow;

namespace toolkit {

class WindowPlacement : public QObject {
  Q_OBJECT

 public:
  enum class State {
    kUnplaced,        // nothing asked yet, or the native window not made
    kMadeUnseen,      // (a box) made where it goes, not yet on the screen
    kAwaitingPlace,   // (a box) on the screen; the manager has not yet put it where it asked
    kLearningOffset,  // (the main window) made by its client area with no frame known: where the
                      // manager put the client, relative to that, not yet seen
    kHeldForFrame,    // (the main window) made with its frame's corner at the place; nothing
                      // drawn until the manager tells the frame
    kFitting,         // (the main window) the frame told, the client asked for its size inside
                      // it; nothing drawn until it has it
    kPlaced,          // where it stays, and drawn
  };

  // Where a box's client area goes for a frame (device pixels, empty when not known), in Qt's
  // coordinates.
  using ClientRule = std::function<QPoint(const std::optional<QMargins>& frame)>;

  // Places `window`, a top-level widget that outlives this object, as a window of `kind`; it
  // watches the window's events from now on.
  WindowPlacement(QWidget& window, WindowKind kind);

  State state() const { return state_; }

  // The main window: where its frame's top-left corner goes, in Qt's coordinates, and its outer
  // size. Until the frame is known the client takes the whole of it.
  void AskOuter(const QRect& outer);
  // A box: where its client area goes, by the frame around it.
  void AskClient(ClientRule rule) { client_rule_ = std::move(rule); }

  // Makes the native window where it goes, owned by the main window `owner` (a box).
  // REQUIRES: the window's size is final (a box), its native window is not made yet.
  void Make(QWindow* owner = nullptr);

  // Learns, unless it has already, where a manager that tells no frame put the client relative
  // to where it was made (the main window). A box asks it before placing itself: a manager may
  // move the window without telling it (weston's for X sends no ConfigureNotify when its shell
  // moves a frame).
  void LearnOffset();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Held() const { return state_ == State::kHeldForFrame || state_ == State::kFitting; }
  QScreen* Screen() const;
  QRect OuterInDevicePixels(const QScreen& screen) const;
  void PlaceMainWindow();
  void PlaceBox();
  // Fits the main window's client into its outer size inside the frame drawn around it.
  void FitOuterSize();
  void FitIntoToldFrame();
  void FitInto(const QMargins& told, const QScreen& screen);
  void Release();
  // Where a box's client goes for `frame`, the learnt offset taken into account.
  QPoint BoxClientPosition(const std::optional<QMargins>& frame) const;
  bool BoxIsWhereAsked() const;
  void SettleBox();

  QWidget& window_;
  const WindowKind kind_;
  State state_ = State::kUnplaced;
  bool by_frame_ = false;  // placed by its frame's corner (north-west gravity), not its client's
  QRect outer_;            // the main window's asked frame, in Qt's coordinates; empty if none
  ClientRule client_rule_;
  QMargins fitted_frame_;  // the frame, in Qt's pixels, the client was fitted into; none yet
  QSize fitted_size_;      // the client size asked for once the frame was known
  QPoint asked_client_;    // where the client was made: device pixels (main), Qt's (box)
  std::optional<QMargins> assumed_frame_;  // what a box's placement took the frame to be
  QWindow* owner_ = nullptr;
};

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_WINDOW_PLACEMENT_H_
