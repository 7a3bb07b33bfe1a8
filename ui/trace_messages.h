// Routes the index model's trace messages to the program's modal message box.
#ifndef KEYINDEX_UI_TRACE_MESSAGES_H_
#define KEYINDEX_UI_TRACE_MESSAGES_H_

namespace keyindex {

// Every trace message ("b" and "c" of each sort comparison) then shows in a message box and waits
// for the user to close it. Set once at start-up.
void ShowTracesInMessageBoxes();

}  // namespace keyindex

#endif  // KEYINDEX_UI_TRACE_MESSAGES_H_
