#include "toolkit/desktop/x11/manager_quirks.h"

#include <array>

namespace toolkit::x11 {
namespace {

struct KnownManager {
  const char* name;  // as the manager names itself, or a part of it (any case) when `part`
  bool part;
  ManagerQuirks quirks;
};

// What a manager says of itself through properties is not here: a manager that tells frames
// only once it has drawn them (KWin) says so by not offering to answer frame requests
// (_NET_SUPPORTED), and the program goes by that, not by a name.
constexpr std::array kKnownManagers{
    // Weston's manager for X shows a transient window where its shell decides.
    KnownManager{"Weston WM", false, {TitleFontStore::kNone, true}},
    KnownManager{"openbox", true, {TitleFontStore::kOpenbox, false}},
    KnownManager{"xfwm", true, {TitleFontStore::kXfwm, false}},
    KnownManager{"metacity", true, {TitleFontStore::kGSettings, false}},
    KnownManager{"mutter", true, {TitleFontStore::kGSettings, false}},
    KnownManager{"gnome", true, {TitleFontStore::kGSettings, false}},
};

}  // namespace

ManagerQuirks QuirksOf(const QString& name) {
  for (const KnownManager& known : kKnownManagers) {
    const QLatin1String pattern(known.name);
    if (known.part ? name.contains(pattern, Qt::CaseInsensitive) : name == pattern) {
      return known.quirks;
    }
  }
  return {};
}

}  // namespace toolkit::x11
