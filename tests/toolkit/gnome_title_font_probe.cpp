// gnome_title_font_probe: prints the title-bar font description the toolkit reads from GSettings,
// or "unknown". GIO reads its settings store and schemas once a process, so the desktop settings
// test runs this once for each store it sets up.
#include <cstdio>

#include "toolkit/desktop/title_bar_font.h"

int main() {
  const std::optional<QString> description = toolkit::GnomeTitleFontDescription();
  std::puts(description ? description->toUtf8().constData() : "unknown");
  return 0;
}
