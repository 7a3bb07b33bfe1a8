/*
 * Installs a stateless trace handler that decodes UTF-8 text for display.
 */
#include "ui/trace_messages.h"

#include <QString>

#include "index/trace.h"
#include "toolkit/message_box.h"

namespace keyindex {

void ShowTracesInMessageBoxes() {
  SetTraceHandler([](std::string_view text) {
    // A string_view need not be null-terminated, so its length goes along.
    toolkit::ShowMessage(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  });
}

}  // namespace keyindex
