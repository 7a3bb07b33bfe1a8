/*
 * Beeps, then calls the one process-wide listener, which starts empty and is skipped while it is.
 */
#include "toolkit/bell.h"

#include <QApplication>
#include <utility>

namespace toolkit {
namespace {

BellListener& Listener() {
  static BellListener listener;
  return listener;
}

}  // namespace

void RingBell() {
  QApplication::beep();
  if (Listener()) Listener()();
}

void SetBellListener(BellListener listener) { Listener() = std::move(listener); }

}  // namespace toolkit
