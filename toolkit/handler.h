// RunHandler: runs one of the program's handlers (a click, a window's creation) so that an
// exception escaping it reaches TApplication::notify without unwinding through Qt's own code.

#ifndef KEYINDEX_TOOLKIT_HANDLER_H_
#define KEYINDEX_TOOLKIT_HANDLER_H_

#include <functional>

namespace toolkit {

// Runs `handler` at once, delivered as an event of its own. Qt Gui and Qt Widgets are built
// without exception support, so an exception thrown deep inside, say, a mouse release would
// skip their destructors on its way out; delivered this way it passes through no such frame.
// REQUIRES: the running application object is a TApplication.
void RunHandler(const std::function<void()>& handler);

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_HANDLER_H_
