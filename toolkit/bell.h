// RingBell: the desktop's bell, rung when a control refuses what the user typed. Tests listen to
// it, since a headless test has no bell to hear.

#ifndef KEYINDEX_TOOLKIT_BELL_H_
#define KEYINDEX_TOOLKIT_BELL_H_

#include <functional>

namespace toolkit {

// Rings once (QApplication::beep), and tells the listener, if one is set.
void RingBell();

using BellListener = std::function<void()>;

// Replaces the listener; an empty one stops listening. Only tests set one.
void SetBellListener(BellListener listener);

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_BELL_H_
