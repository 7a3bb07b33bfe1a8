#include "toolkit/desktop/x11/x11_frames.h"

#include <QScreen>
#include <algorithm>

#include "toolkit/desktop/device_pixels.h"

namespace toolkit::x11 {
namespace {

// How long after the request an answer still counts: long enough for a manager that is busy
// starting up.
constexpr std::chrono::milliseconds kAnswerWait{250};
// The longest a window waits for the answer when it is about to be shown: within one frame
// (17 ms), the answer read every millisecond. The request goes out at start, so a manager that
// answers at all has answered by then.
constexpr std::chrono::milliseconds kLongestHold{16};
// The probe's size when the request goes out before the window's size is known: a manager's
// frame does not depend on it.
constexpr QSize kNominalSize{320, 120};

WindowKind OtherKind(WindowKind kind) {
  return kind == WindowKind::kBox ? WindowKind::kMain : WindowKind::kBox;
}

}  // namespace

void FrameLookup::Send(WindowKind kind, QSize deviceSize) {
  KindFrame& frame = Of(kind);
  frame.probe = manager_.SendFrameExtentsRequest(kind, deviceSize);
  frame.sent = std::chrono::steady_clock::now();
}

void FrameLookup::AskEarly() {
  // A manager that does not say it answers is not asked, and no window waits for it.
  const FrameRequests requests = manager_.AnswersFrameRequests();
  for (const WindowKind kind : {WindowKind::kMain, WindowKind::kBox}) {
    KindFrame& frame = Of(kind);
    if (frame.settled || frame.probe != 0) continue;
    if (requests == FrameRequests::kAnswered) {
      Send(kind, kNominalSize);
    } else if (requests == FrameRequests::kNotAnswered) {
      frame.settled = true;
    }
  }
  // The main window's frame lookup begins with a check that a manager still runs: asked now,
  // its answer is in by the time the window is made.
  manager_.AskAhead();
}

std::optional<QMargins> FrameLookup::FrameFor(WindowKind kind, QSize deviceSize,
                                              const QScreen& screen) {
  KindFrame& frame = Of(kind);
  // Checked every time: a manager that has gone away draws no frame any more. An answer on its
  // way is read in the same round trip.
  const ManagerAndAnswer seen = manager_.RunningAndAnswer(frame.settled ? 0 : frame.probe);
  if (!seen.running) return QMargins();
  if (!frame.settled) {
    if (frame.probe == 0) Send(kind, deviceSize);
    const auto now = std::chrono::steady_clock::now();
    const auto deadline = std::min(now + kLongestHold, frame.sent + kAnswerWait);
    frame.extents = seen.answer ? seen.answer : manager_.FrameExtentsAnswer(frame.probe, deadline);
    manager_.DropFrameExtentsRequest(frame.probe);
    frame.probe = 0;
    frame.settled = true;
    if (frame.extents && !PlausibleFrame(*frame.extents, DeviceSize(screen))) {
      frame.extents.reset();
    }
  }
  if (frame.extents) return frame.extents;
  // A manager that tells no frame before mapping (KWin) still draws one, and its frame around
  // the program's other kind of window is the best guess: the caller checks it once mapped.
  const KindFrame& other = Of(OtherKind(kind));
  return other.drawn ? other.extents : std::nullopt;
}

bool FrameLookup::Learn(WindowKind kind, const QMargins& extents, const QScreen& screen) {
  if (!PlausibleFrame(extents, DeviceSize(screen))) return false;
  KindFrame& frame = Of(kind);
  const bool changed = frame.extents != extents;
  manager_.DropFrameExtentsRequest(frame.probe);
  frame.probe = 0;
  frame.settled = true;
  frame.drawn = true;
  frame.extents = extents;
  return changed;
}

}  // namespace toolkit::x11
