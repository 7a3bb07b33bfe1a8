// The program's two modal boxes: the message box for short texts and the error box for the
// message of an exception. Both block the whole program until the user closes them.

#ifndef KEYINDEX_TOOLKIT_MESSAGE_BOX_H_
#define KEYINDEX_TOOLKIT_MESSAGE_BOX_H_

#include <QString>

namespace toolkit {

// Shows `text` as plain text with no icon and one "OK" button, which Enter, Esc and the close
// box also trigger. The box is a dialog transient for the main window, titled with the
// application's title, wide enough for the window manager to draw the whole title, centred with
// its frame on the main window's screen and modal to the whole program; returns when it is
// closed.
void ShowMessage(const QString& text);

// Shows `message` as ShowMessage does, with the critical (stop) icon.
void ShowErrorBox(const QString& message);

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_MESSAGE_BOX_H_
