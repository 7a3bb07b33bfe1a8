#include "toolkit/desktop/frame_extents.h"

#include <QScreen>
#include <array>

namespace toolkit {
namespace {

// How long a manager may take to answer: long enough for one that is busy starting up, short
// enough that a box of a manager that never answers does not seem slow.
constexpr std::chrono::milliseconds kAnswerWait{250};

struct Learnt {
  bool asked = false;
  bool drawn = false;  // taken from a frame the manager drew, not from its answer to a request
  std::optional<QMargins> extents;  // empty: asked, and the manager did not tell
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

}  // namespace

bool PlausibleFrameExtents(const QMargins& extents, const QSize& screenSize) {
  const bool negative =
      extents.left() < 0 || extents.top() < 0 || extents.right() < 0 || extents.bottom() < 0;
  return !negative && extents.left() + extents.right() < screenSize.width() &&
         extents.top() + extents.bottom() < screenSize.height();
}

std::optional<QMargins> FrameExtents(x11::WindowKind kind, QSize deviceSize,
                                     const QScreen& screen) {
  // Checked every time: a manager that has gone away draws no frame any more.
  if (!x11::WindowManagerRunning()) return QMargins();
  Learnt& learnt = LearntFor(kind);
  if (!learnt.asked) {
    learnt.asked = true;
    learnt.extents = x11::RequestFrameExtents(kind, deviceSize, kAnswerWait);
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
