// Places KWin's outputs the way its display settings do: one configuration over KDE's
// output-management protocol, applied at once, with the order that makes one output primary.
// Usage: kwin_outputs WIDTHxHEIGHT+X+Y[*]...: one per output, in the order KWin announces them;
// "*" marks the primary. Exits non-zero when an output is missing, has no mode of that size, or
// KWin refuses the configuration.
#include <wayland-client.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kde-output-device-v2-client-protocol.h"
#include "kde-output-management-v2-client-protocol.h"

namespace {

struct Mode {
  kde_output_device_mode_v2* mode;
  int width = 0;
  int height = 0;
};

struct Output {
  kde_output_device_v2* device;
  std::string name;
  std::vector<Mode*> modes;
};

struct Place {
  int width, height, x, y;
  bool primary;
};

struct Session {
  kde_output_management_v2* management = nullptr;
  uint32_t management_version = 0;
  std::vector<Output*> outputs;
  int answer = -1;  // 1 applied, 0 failed
};

void ModeSize(void* data, kde_output_device_mode_v2*, int32_t width, int32_t height) {
  auto* mode = static_cast<Mode*>(data);
  mode->width = width;
  mode->height = height;
}
void ModeIgnored(void*, kde_output_device_mode_v2*) {}
void ModeRefresh(void*, kde_output_device_mode_v2*, int32_t) {}
const kde_output_device_mode_v2_listener kModeListener = {
    .size = ModeSize, .refresh = ModeRefresh, .preferred = ModeIgnored, .removed = ModeIgnored};

void OnMode(void* data, kde_output_device_v2*, kde_output_device_mode_v2* mode) {
  // Its size follows at once: it is heard only with a listener set here.
  auto* told = new Mode{mode};
  kde_output_device_mode_v2_add_listener(mode, &kModeListener, told);
  static_cast<Output*>(data)->modes.push_back(told);
}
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

void OnGlobal(void* data, wl_registry* registry, uint32_t id, const char* interface,
              uint32_t version) {
  auto* session = static_cast<Session*>(data);
  if (std::strcmp(interface, kde_output_management_v2_interface.name) == 0) {
    session->management_version = std::min<uint32_t>(version, 3);
    session->management = static_cast<kde_output_management_v2*>(wl_registry_bind(
        registry, id, &kde_output_management_v2_interface, session->management_version));
  } else if (std::strcmp(interface, kde_output_device_v2_interface.name) == 0) {
    auto* output = new Output;
    output->device = static_cast<kde_output_device_v2*>(wl_registry_bind(
        registry, id, &kde_output_device_v2_interface, std::min<uint32_t>(version, 2)));
    kde_output_device_v2_add_listener(output->device, &kOutputListener, output);
    session->outputs.push_back(output);
  }
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

void OnApplied(void* data, kde_output_configuration_v2*) {
  static_cast<Session*>(data)->answer = 1;
}
void OnFailed(void* data, kde_output_configuration_v2*) { static_cast<Session*>(data)->answer = 0; }
const kde_output_configuration_v2_listener kConfigurationListener = {.applied = OnApplied,
                                                                     .failed = OnFailed};

bool ParsePlace(const char* text, Place* place) {
  int used = 0;
  if (std::sscanf(text, "%dx%d+%d+%d%n", &place->width, &place->height, &place->x, &place->y,
                  &used) != 4)
    return false;
  place->primary = std::strcmp(text + used, "*") == 0;
  return text[used] == '\0' || place->primary;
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
  Session session;
  wl_registry_add_listener(wl_display_get_registry(display), &kRegistryListener, &session);
  // The first round trip announces the globals, the second what each output tells of itself.
  wl_display_roundtrip(display);
  wl_display_roundtrip(display);
  if (!session.management || session.outputs.size() < places.size()) {
    std::fprintf(stderr, "kwin_outputs: %zu outputs and %s output management, for %zu places\n",
                 session.outputs.size(), session.management ? "an" : "no", places.size());
    return 1;
  }
  kde_output_configuration_v2* configuration =
      kde_output_management_v2_create_configuration(session.management);
  kde_output_configuration_v2_add_listener(configuration, &kConfigurationListener, &session);
  uint32_t next_priority = 2;
  for (size_t i = 0; i < places.size(); ++i) {
    Output* output = session.outputs[i];
    const Place& place = places[i];
    const Mode* chosen = nullptr;
    for (const Mode* mode : output->modes) {
      if (mode->width == place.width && mode->height == place.height) chosen = mode;
    }
    if (!chosen) {
      std::fprintf(stderr, "kwin_outputs: output %s has no mode of %dx%d\n", output->name.c_str(),
                   place.width, place.height);
      return 1;
    }
    kde_output_configuration_v2_enable(configuration, output->device, 1);
    kde_output_configuration_v2_mode(configuration, output->device, chosen->mode);
    kde_output_configuration_v2_position(configuration, output->device, place.x, place.y);
    // The primary output is the first in the order; before the order, it was named as such.
    if (session.management_version >= 3) {
      kde_output_configuration_v2_set_priority(configuration, output->device,
                                               place.primary ? 1 : next_priority++);
    } else if (place.primary && session.management_version >= 2) {
      kde_output_configuration_v2_set_primary_output(configuration, output->device);
    }
  }
  kde_output_configuration_v2_apply(configuration);
  while (session.answer < 0 && wl_display_dispatch(display) != -1) {
  }
  if (session.answer != 1) {
    std::fprintf(stderr, "kwin_outputs: KWin %s the configuration\n",
                 session.answer == 0 ? "refused" : "did not answer");
    return 1;
  }
  for (size_t i = 0; i < places.size(); ++i)
    std::printf("%s %s\n", session.outputs[i]->name.c_str(), argv[i + 1]);
  wl_display_disconnect(display);
  return 0;
}
