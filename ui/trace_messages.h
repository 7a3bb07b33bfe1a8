// Routes the index model's trace messages to the program's modal message box.
#pragma once

namespace keyindex {

// Every trace message ("b" and "c" of each sort comparison) then shows in a message box and waits
// for the user to close it. Set once at start-up.
void ShowTracesInMessageBoxes();

}  // namespace keyindex
