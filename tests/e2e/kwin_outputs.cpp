// Places KWin's outputs the way its display settings do: one configuration over KDE's
// output-management protocol, applied at once, with the order that makes one output primary.
// Usage: kwin_outputs WIDTHxHEIGHT+X+Y[*]...: one per output, in the order KWin announces them;
// "*" marks the primary. Exits non-zero when an output is missing, has no mode of that size, or
// KWin refuses the configuration.
#include <wayland-client.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kde-output-device-v2-client-protocol.h"
#include "kde-output-management-v2-client-protocol.h"

namespace {

// A mode and the proxy it owns. Its address is the listener's data and its destructor destroys the
// proxy, so it is held by unique_ptr and neither copied nor moved. The size stays 0x0 until
// ModeSize hears it.
struct Mode {
  explicit Mode(kde_output_device_mode_v2* proxy) : proxy(proxy) {}
  ~Mode() { kde_output_device_mode_v2_destroy(proxy); }
  kde_output_device_mode_v2* proxy;
  int width = 0;
  int height = 0;
};

// Owns its proxy and its modes. The destructor body runs before the members go, so the output's
// proxy is destroyed first and those of its modes after it.
struct Output {
  explicit Output(kde_output_device_v2* proxy) : proxy(proxy) {}
  ~Output() { kde_output_device_v2_destroy(proxy); }
  kde_output_device_v2* proxy;
  std::string name;
  std::vector<std::unique_ptr<Mode>> modes;
};

// One command-line argument, parsed; the place at index i is meant for the output at index i.
struct Place {
  int width, height, x, y;
  bool primary;
};

// What KWin announces, owned until the connection ends.
struct Session {
  // The management proxy goes first, then the outputs as members. All of this needs the display
  // still connected.
  ~Session() {
    if (management) kde_output_management_v2_destroy(management);
  }
  kde_output_management_v2* management = nullptr;
  // The version bound, not the one announced: Configure chooses by it which request marks the
  // primary.
  uint32_t management_version = 0;
  std::vector<std::unique_ptr<Output>> outputs;
  // Stays -1 until KWin answers, which is what the wait in Configure looks for.
  int answer = -1;  // 1 applied, 0 failed
};

void ModeSize(void* data, kde_output_device_mode_v2*, int32_t width, int32_t height) {
  auto* mode = static_cast<Mode*>(data);
  mode->width = width;
  mode->height = height;
}
// Events of no interest still need a handler, because libwayland aborts when an event arrives for
// an empty listener slot.
void ModeIgnored(void*, kde_output_device_mode_v2*) {}
void ModeRefresh(void*, kde_output_device_mode_v2*, int32_t) {}
const kde_output_device_mode_v2_listener kModeListener = {
    .size = ModeSize, .refresh = ModeRefresh, .preferred = ModeIgnored, .removed = ModeIgnored};

void OnMode(void* data, kde_output_device_v2*, kde_output_device_mode_v2* proxy) {
  // Its size follows at once: it is heard only with a listener set here.
  auto mode = std::make_unique<Mode>(proxy);
  // The listener keeps the Mode's address. Moving the unique_ptr into the vector below does not
  // move the Mode itself, so the address stays good even when the vector grows.
  kde_output_device_mode_v2_add_listener(proxy, &kModeListener, mode.get());
  static_cast<Output*>(data)->modes.push_back(std::move(mode));
}
// The text belongs to the event and is gone after the handler returns, so it is copied into the
// string.
void OnName(void* data, kde_output_device_v2*, const char* name) {
  static_cast<Output*>(data)->name = name;
}
void OnGeometry(void*, kde_output_device_v2*, int32_t, int32_t, int32_t, int32_t, int32_t,
                const char*, const char*, int32_t) {}
void OnCurrentMode(void*, kde_output_device_v2*, kde_output_device_mode_v2*) {}
void OnDone(void*, kde_output_device_v2*) {}
void OnInt(void*, kde_output_device_v2*, int32_t) {}
void OnUint(void*, kde_output_device_v2*, uint32_t) {}
void OnFixed(void*, kde_output_device_v2*, wl_fixed_t) {}
void OnString(void*, kde_output_device_v2*, const char*) {}
const kde_output_device_v2_listener kOutputListener = {.geometry = OnGeometry,
                                                       .current_mode = OnCurrentMode,
                                                       .mode = OnMode,
                                                       .done = OnDone,
                                                       .scale = OnFixed,
                                                       .edid = OnString,
                                                       .enabled = OnInt,
                                                       .uuid = OnString,
                                                       .serial_number = OnString,
                                                       .eisa_id = OnString,
                                                       .capabilities = OnUint,
                                                       .overscan = OnUint,
                                                       .vrr_policy = OnUint,
                                                       .rgb_range = OnUint,
                                                       .name = OnName};

// Runs once for each global during the first round trip. Outputs are appended as they are
// announced, and that order is what pairs them with the command-line arguments.
void OnGlobal(void* data, wl_registry* registry, uint32_t id, const char* interface,
              uint32_t version) {
  auto* session = static_cast<Session*>(data);
  if (std::strcmp(interface, kde_output_management_v2_interface.name) == 0) {
    // Binding a version above the announced one is a protocol error, hence the minimum. The cap at
    // 3 is the highest version Configure distinguishes.
    session->management_version = std::min<uint32_t>(version, 3);
    session->management = static_cast<kde_output_management_v2*>(wl_registry_bind(
        registry, id, &kde_output_management_v2_interface, session->management_version));
  } else if (std::strcmp(interface, kde_output_device_v2_interface.name) == 0) {
    // The cap at 2 keeps KWin from sending events of later versions, for which kOutputListener
    // sets no handler.
    auto output = std::make_unique<Output>(static_cast<kde_output_device_v2*>(wl_registry_bind(
        registry, id, &kde_output_device_v2_interface, std::min<uint32_t>(version, 2))));
    kde_output_device_v2_add_listener(output->proxy, &kOutputListener, output.get());
    session->outputs.push_back(std::move(output));
  }
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {.global = OnGlobal,
                                                .global_remove = OnGlobalRemove};

void OnApplied(void* data, kde_output_configuration_v2*) {
  static_cast<Session*>(data)->answer = 1;
}
void OnFailed(void* data, kde_output_configuration_v2*) { static_cast<Session*>(data)->answer = 0; }
const kde_output_configuration_v2_listener kConfigurationListener = {.applied = OnApplied,
                                                                     .failed = OnFailed};

// %n stores how many characters were read and does not count as a conversion, so 4 means that all
// the numbers were found. "1920x1080+0+0*" sets used to 13, and what is left is "*": primary. With
// nothing left the place is an ordinary one; any other rest is refused. A negative position is
// written as "+-1920".
bool ParsePlace(const char* text, Place* place) {
  int used = 0;
  if (std::sscanf(text, "%dx%d+%d+%d%n", &place->width, &place->height, &place->x, &place->y,
                  &used) != 4)
    return false;
  place->primary = std::strcmp(text + used, "*") == 0;
  return text[used] == '\0' || place->primary;
}

// Asks KWin for `places` and waits for its answer; says what went wrong where it is refused.
bool Configure(wl_display* display, Session& session, const std::vector<Place>& places) {
  // More outputs than places is accepted: the surplus outputs get no request in the configuration.
  if (!session.management || session.outputs.size() < places.size()) {
    std::fprintf(stderr, "kwin_outputs: %zu outputs and %s output management, for %zu places\n",
                 session.outputs.size(), session.management ? "an" : "no", places.size());
    return false;
  }
  kde_output_configuration_v2* configuration =
      kde_output_management_v2_create_configuration(session.management);
  kde_output_configuration_v2_add_listener(configuration, &kConfigurationListener, &session);
  // Priority 1 is kept for the marked place and the others count up from 2 in argument order.
  // Three places with the second one marked get 2, 1 and 3.
  uint32_t next_priority = 2;
  for (size_t i = 0; i < places.size(); ++i) {
    const Output& output = *session.outputs[i];
    const Place& place = places[i];
    // Only the size is compared, so of several modes with the same size, differing in refresh rate
    // for instance, the first announced is taken.
    auto chosen = std::find_if(output.modes.begin(), output.modes.end(), [&](const auto& mode) {
      return mode->width == place.width && mode->height == place.height;
    });
    if (chosen == output.modes.end()) {
      std::fprintf(stderr, "kwin_outputs: output %s has no mode of %dx%d\n", output.name.c_str(),
                   place.width, place.height);
      // The requests made so far only fill the configuration and take effect with apply, so giving
      // up here leaves the outputs of earlier places as they were.
      kde_output_configuration_v2_destroy(configuration);
      return false;
    }
    kde_output_configuration_v2_enable(configuration, output.proxy, 1);
    kde_output_configuration_v2_mode(configuration, output.proxy, (*chosen)->proxy);
    kde_output_configuration_v2_position(configuration, output.proxy, place.x, place.y);
    // The primary output is the first in the order; before the order, it was named as such.
    if (session.management_version >= 3) {
      // The counter advances only when the place is not primary, since the conditional operator
      // evaluates just one of its branches.
      kde_output_configuration_v2_set_priority(configuration, output.proxy,
                                               place.primary ? 1 : next_priority++);
    } else if (place.primary && session.management_version >= 2) {
      kde_output_configuration_v2_set_primary_output(configuration, output.proxy);
    }
  }
  kde_output_configuration_v2_apply(configuration);
  // Each dispatch sends what is queued, blocks until events arrive and runs their handlers;
  // OnApplied or OnFailed then sets the answer and ends the loop. A lost connection returns -1 and
  // ends it too, with the answer still -1, which is reported below as "did not answer".
  while (session.answer < 0 && wl_display_dispatch(display) != -1) {
  }
  kde_output_configuration_v2_destroy(configuration);
  if (session.answer != 1) {
    std::fprintf(stderr, "kwin_outputs: KWin %s the configuration\n",
                 session.answer == 0 ? "refused" : "did not answer");
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Place> places(argc - 1);
  for (int i = 1; i < argc; ++i) {
    if (!ParsePlace(argv[i], &places[i - 1])) {
      std::fprintf(stderr, "usage: kwin_outputs WIDTHxHEIGHT+X+Y[*]...\n");
      return 2;
    }
  }
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "kwin_outputs: no Wayland display\n");
    return 1;
  }
  bool placed = false;
  {
    // The inner block ends the session before the display is disconnected, because the destructors
    // of its proxies still use the connection.
    Session session;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &session);
    // The first round trip announces the globals, the second what each output tells of itself.
    wl_display_roundtrip(display);
    // The binds are made by OnGlobal while the first trip is being handled, so the modes, sizes
    // and names they bring are complete only after this one. Configure depends on them.
    wl_display_roundtrip(display);
    placed = Configure(display, session, places);
    // Each output is printed beside its argument only once KWin has applied the configuration, so
    // standard output stays empty on failure.
    if (placed) {
      for (size_t i = 0; i < places.size(); ++i)
        std::printf("%s %s\n", session.outputs[i]->name.c_str(), argv[i + 1]);
    }
    wl_registry_destroy(registry);
  }
  wl_display_disconnect(display);
  return placed ? 0 : 1;
}
