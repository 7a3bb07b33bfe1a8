#include "toolkit/desktop/frame_extents.h"

#include <QScreen>
#include <algorithm>
#include <array>
#include <chrono>

namespace toolkit {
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

struct Learnt {
  bool asked = false;
  bool drawn = false;  // taken from a frame the manager drew, not from its answer to a request
  std::optional<QMargins> extents;  // empty: asked, and the manager did not tell
  uint32_t probe = 0;               // a request on its way
  std::chrono::steady_clock::time_point sent;
};

Learnt& LearntFor(x11::WindowKind kind) {
  static std::array<Learnt, 2> learnt;
  return learnt[kind == x11::WindowKind::kBox ? 1 : 0];
}

x11::WindowKind OtherKind(x11::WindowKind kind) {
  return kind == x11::WindowKind::kBox ? x11::WindowKind::kMain : x11::WindowKind::kBox;
}

// The manager's frames are in the screen's device pixels.
QSize DeviceSize(const QScreen& screen) {
  return (QSizeF(screen.geometry().size()) * screen.devicePixelRatio()).toSize();
}

void Send(x11::WindowKind kind, QSize deviceSize) {
  Learnt& learnt = LearntFor(kind);
  learnt.probe = x11::SendFrameExtentsRequest(kind, deviceSize);
  learnt.sent = std::chrono::steady_clock::now();
}

}  // namespace

void AskFrameExtentsEarly() {
  // A manager that does not say it answers is not asked, and no window waits for it.
  const x11::FrameRequests requests = x11::WindowManagerFrameRequests();
  for (const x11::WindowKind kind : {x11::WindowKind::kMain, x11::WindowKind::kBox}) {
    Learnt& learnt = LearntFor(kind);
    if (learnt.asked || learnt.probe != 0) continue;
    if (requests == x11::FrameRequests::kAnswered) {
      Send(kind, kNominalSize);
    } else if (requests == x11::FrameRequests::kNotAnswered) {
      learnt.asked = true;
    }
  }
  // The main window's frame lookup begins with a check that a manager still runs: asked now,
  // its answer is in by the time the window is made.
  x11::AskWindowManagerAhead();
}

bool PlausibleFrameExtents(const QMargins& extents, const QSize& screenSize) {
  const bool negative =
      extents.left() < 0 || extents.top() < 0 || extents.right() < 0 || extents.bottom() < 0;
  return !negative && extents.left() + extents.right() < screenSize.width() &&
         extents.top() + extents.bottom() < screenSize.height();
}

std::optional<QMargins> FrameExtents(x11::WindowKind kind, QSize deviceSize,
                                     const QScreen& screen) {
  Learnt& learnt = LearntFor(kind);
  // Checked every time: a manager that has gone away draws no frame any more. An answer on its
  // way is read in the same round trip.
  const x11::ManagerAndAnswer seen = x11::WindowManagerAndAnswer(learnt.asked ? 0 : learnt.probe);
  if (!seen.running) return QMargins();
  if (!learnt.asked) {
    if (learnt.probe == 0) Send(kind, deviceSize);
    const auto now = std::chrono::steady_clock::now();
    const auto deadline = std::min(now + kLongestHold, learnt.sent + kAnswerWait);
    learnt.extents = seen.answer ? seen.answer : x11::FrameExtentsAnswer(learnt.probe, deadline);
    x11::DropFrameExtentsRequest(learnt.probe);
    learnt.probe = 0;
    learnt.asked = true;
    if (learnt.extents && !PlausibleFrameExtents(*learnt.extents, DeviceSize(screen))) {
      learnt.extents.reset();
    }
  }
  if (learnt.extents) return learnt.extents;
  // A manager that tells no frame before mapping (KWin) still draws one, and its frame around
  // the program's other kind of window is the best guess: the caller checks it once mapped.
  const Learnt& other = LearntFor(OtherKind(kind));
  return other.drawn ? other.extents : std::nullopt;
}

bool LearnFrameExtents(x11::WindowKind kind, const QMargins& extents, const QScreen& screen) {
  if (!PlausibleFrameExtents(extents, DeviceSize(screen))) return false;
  Learnt& learnt = LearntFor(kind);
  const bool changed = learnt.extents != extents;
  x11::DropFrameExtentsRequest(learnt.probe);
  learnt.probe = 0;
  learnt.asked = true;
  learnt.drawn = true;
  learnt.extents = extents;
  return changed;
}

namespace {
QPoint placement_offset;
}  // namespace

void LearnPlacementOffset(QPoint offset) { placement_offset = offset; }

QPoint PlacementOffset() { return placement_offset; }

}  // namespace toolkit
