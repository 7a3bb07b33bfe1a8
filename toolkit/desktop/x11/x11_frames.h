// FrameLookup: the frame an X11 window manager draws around each kind of the program's windows,
// in device pixels, asked for at start, learnt before the first window of the kind is mapped and
// remembered for the run.

#ifndef KEYINDEX_TOOLKIT_DESKTOP_X11_X11_FRAMES_H_
#define KEYINDEX_TOOLKIT_DESKTOP_X11_X11_FRAMES_H_

#include <QMargins>
#include <QSize>
#include <array>
#include <chrono>
#include <optional>

#include "toolkit/desktop/desktop.h"
#include "toolkit/desktop/x11/x11_window_manager.h"

class QScreen;

namespace toolkit::x11 {

class FrameLookup {
 public:
  explicit FrameLookup(WindowManager& manager) : manager_(manager) {}

  // Sends the manager the requests for the frames of both kinds of window, so that its answers
  // come in while the program builds its window. Asks none that does not say it answers.
  void AskEarly();

  // As Desktop::FrameFor.
  std::optional<QMargins> FrameFor(WindowKind kind, QSize deviceSize, const QScreen& screen);

  // As Desktop::LearnFrame.
  bool Learn(WindowKind kind, const QMargins& extents, const QScreen& screen);

 private:
  // What is known of the frame around one kind of window.
  struct KindFrame {
    bool settled = false;  // answered, or known to stay unanswered
    bool drawn = false;    // taken from a frame the manager drew, not from its answer to a request
    std::optional<QMargins> extents;  // empty: settled, and the manager did not tell
    uint32_t probe = 0;               // a request on its way
    std::chrono::steady_clock::time_point sent;
  };

  KindFrame& Of(WindowKind kind) { return kinds_[kind == WindowKind::kBox ? 1 : 0]; }
  void Send(WindowKind kind, QSize deviceSize);

  WindowManager& manager_;
  std::array<KindFrame, 2> kinds_;
};

}  // namespace toolkit::x11

#endif  // KEYINDEX_TOOLKIT_DESKTOP_X11_X11_FRAMES_H_
