#include "toolkit/desktop/title_bar_font.h"

#include <dlfcn.h>

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <cstring>
#include <optional>
#include <type_traits>

// GLib names a field "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>
#pragma pop_macro("signals")

namespace toolkit {
namespace {

// The first of the files that exists: the user's own settings before the system's.
QString FirstFile(const QString& configPath) {
  return QStandardPaths::locate(QStandardPaths::GenericConfigLocation, configPath);
}

// Openbox keeps it in rc.xml: <theme><font place="ActiveWindow"><name/><size/><weight/>.
std::optional<QFont> OpenboxTitleFont() {
  QString path = FirstFile(QStringLiteral("openbox/rc.xml"));
  if (path.isEmpty()) path = QStringLiteral("/etc/xdg/openbox/rc.xml");
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QXmlStreamReader xml(&file);
  bool inTitleFont = false;
  QString name, weight, slant;
  int size = 0;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == QLatin1String("font")) {
      inTitleFont = xml.attributes().value(QLatin1String("place")) == QLatin1String("ActiveWindow");
    } else if (xml.isEndElement() && xml.name() == QLatin1String("font")) {
      if (inTitleFont) break;
    } else if (inTitleFont && xml.isStartElement()) {
      const auto element = xml.name().toString();
      const QString text = xml.readElementText().trimmed();
      if (element == QLatin1String("name")) name = text;
      if (element == QLatin1String("size")) size = text.toInt();
      if (element == QLatin1String("weight")) weight = text;
      if (element == QLatin1String("slant")) slant = text;
    }
  }
  if (name.isEmpty() || size <= 0) return std::nullopt;
  QFont font(name);
  font.setPointSize(size);
  font.setBold(weight.compare(QLatin1String("bold"), Qt::CaseInsensitive) == 0);
  font.setItalic(slant.compare(QLatin1String("italic"), Qt::CaseInsensitive) == 0);
  return font;
}

// Xfwm4 keeps it in its xfconf channel: <property name="title_font" value="Sans Bold 9"/>.
std::optional<QFont> XfwmTitleFont() {
  const QString channel = QStringLiteral("xfce4/xfconf/xfce-perchannel-xml/xfwm4.xml");
  QString path = FirstFile(channel);
  if (path.isEmpty()) path = QStringLiteral("/etc/xdg/") + channel;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QXmlStreamReader xml(&file);
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == QLatin1String("property") &&
        xml.attributes().value(QLatin1String("name")) == QLatin1String("title_font")) {
      return FontFromDescription(xml.attributes().value(QLatin1String("value")).toString());
    }
  }
  return std::nullopt;
}

// The part of GIO the program uses, loaded the first time it is needed: GIO is not among the
// libraries the program starts with, and loading it at start would cost every start its time.
// GLib, which brings it, is a dependency of Qt's own libraries.
struct Gio {
  decltype(&g_settings_schema_source_get_default) schema_source_get_default;
  decltype(&g_settings_schema_source_lookup) schema_source_lookup;
  decltype(&g_settings_schema_get_path) schema_get_path;
  decltype(&g_settings_schema_has_key) schema_has_key;
  decltype(&g_settings_schema_get_key) schema_get_key;
  decltype(&g_settings_schema_key_get_value_type) key_get_value_type;
  decltype(&g_settings_schema_key_get_default_value) key_get_default_value;
  decltype(&g_settings_schema_key_unref) key_unref;
  decltype(&g_settings_schema_unref) schema_unref;
  decltype(&g_settings_backend_get_default) backend_get_default;
  decltype(&g_variant_take_ref) variant_take_ref;
  decltype(&g_variant_is_of_type) variant_is_of_type;
  decltype(&g_variant_get_string) variant_get_string;
  decltype(&g_variant_get_boolean) variant_get_boolean;
  decltype(&g_variant_unref) variant_unref;
  decltype(&g_type_name_from_instance) type_name_from_instance;
  decltype(&g_object_unref) object_unref;
};

// Loaded for each reading: the desktop reads it once. The library stays loaded once it is (GLib
// types cannot be unloaded), so that a second reading finds it in place.
std::optional<Gio> LoadGio() {
  void* library = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!library) return std::nullopt;
  Gio loaded{};
  bool complete = true;
  const auto load = [&](auto& function, const char* name) {
    // dlsym finds GLib's and GObject's functions too: GIO brings them along.
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
    complete = complete && function;
  };
  load(loaded.schema_source_get_default, "g_settings_schema_source_get_default");
  load(loaded.schema_source_lookup, "g_settings_schema_source_lookup");
  load(loaded.schema_get_path, "g_settings_schema_get_path");
  load(loaded.schema_has_key, "g_settings_schema_has_key");
  load(loaded.schema_get_key, "g_settings_schema_get_key");
  load(loaded.key_get_value_type, "g_settings_schema_key_get_value_type");
  load(loaded.key_get_default_value, "g_settings_schema_key_get_default_value");
  load(loaded.key_unref, "g_settings_schema_key_unref");
  load(loaded.schema_unref, "g_settings_schema_unref");
  load(loaded.backend_get_default, "g_settings_backend_get_default");
  load(loaded.variant_take_ref, "g_variant_take_ref");
  load(loaded.variant_is_of_type, "g_variant_is_of_type");
  load(loaded.variant_get_string, "g_variant_get_string");
  load(loaded.variant_get_boolean, "g_variant_get_boolean");
  load(loaded.variant_unref, "g_variant_unref");
  load(loaded.type_name_from_instance, "g_type_name_from_instance");
  load(loaded.object_unref, "g_object_unref");
  if (complete) return loaded;
  dlclose(library);
  return std::nullopt;
}

// What the settings store holds for `key` of `schema`, or the schema's default where it holds
// nothing. Read from the store itself, as GSettings reads it, but with no GSettings object: one
// would watch the key for changes, and dconf watches over D-Bus, with a connection and a thread
// of its own kept for the rest of the run, for a value read once.
GVariant* StoredOrDefault(const Gio& gio, GSettingsBackend* backend, GSettingsSchema* schema,
                          const char* key) {
  const char* path = gio.schema_get_path(schema);
  if (!path) return nullptr;  // a relocatable schema: no place of its own in the store
  GSettingsSchemaKey* entry = gio.schema_get_key(schema, key);
  const GVariantType* type = gio.key_get_value_type(entry);
  const QByteArray where = QByteArray(path) + key;
  const auto* store =
      reinterpret_cast<GSettingsBackendClass*>(reinterpret_cast<GTypeInstance*>(backend)->g_class);
  GVariant* value = store->read ? store->read(backend, where.constData(), type, FALSE) : nullptr;
  if (value) value = gio.variant_take_ref(value);
  if (value && !gio.variant_is_of_type(value, type)) {
    gio.variant_unref(value);
    value = nullptr;
  }
  if (!value) value = gio.key_get_default_value(entry);
  gio.key_unref(entry);
  return value;
}

// GSettings' `key` of `schema` as text ("true" or "false" for a boolean), or empty where the
// schema or the key is not installed.
std::optional<QString> GSettingsText(const Gio& gio, GSettingsSchemaSource* source,
                                     GSettingsBackend* backend, const char* schema,
                                     const char* key) {
  GSettingsSchema* found = gio.schema_source_lookup(source, schema, TRUE);
  if (!found) return std::nullopt;
  std::optional<QString> value;
  GVariant* read =
      gio.schema_has_key(found, key) ? StoredOrDefault(gio, backend, found, key) : nullptr;
  if (read) {
    if (gio.variant_is_of_type(read, G_VARIANT_TYPE_STRING)) {
      value = QString::fromUtf8(gio.variant_get_string(read, nullptr));
    } else if (gio.variant_is_of_type(read, G_VARIANT_TYPE_BOOLEAN)) {
      value = gio.variant_get_boolean(read) ? QStringLiteral("true") : QStringLiteral("false");
    }
    gio.variant_unref(read);
  }
  gio.schema_unref(found);
  return value;
}

// Metacity and GNOME keep it in GSettings, unless the title bar takes the desktop's own font.
std::optional<QFont> GnomeTitleFont() {
  const std::optional<QString> description = GnomeTitleFontDescription();
  if (!description || description->isEmpty()) return std::nullopt;
  return FontFromDescription(*description);
}

}  // namespace

QFont FontFromDescription(const QString& description) {
  QStringList words = description.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  QFont font;
  bool sized = false;
  if (!words.isEmpty()) {
    const double points = words.last().toDouble(&sized);
    if (sized && points > 0) {
      font.setPointSizeF(points);
      words.removeLast();
    }
  }
  // Style words come after the family: "DejaVu Sans Bold Italic".
  while (!words.isEmpty()) {
    const QString word = words.last().toLower();
    if (word == QLatin1String("bold")) {
      font.setBold(true);
    } else if (word == QLatin1String("italic") || word == QLatin1String("oblique")) {
      font.setItalic(true);
    } else if (word != QLatin1String("regular") && word != QLatin1String("normal")) {
      break;
    }
    words.removeLast();
  }
  if (!words.isEmpty()) font.setFamily(words.join(QLatin1Char(' ')));
  return font;
}

std::optional<QString> GnomeTitleFontDescription() {
  const std::optional<Gio> gio = LoadGio();
  GSettingsSchemaSource* source = gio ? gio->schema_source_get_default() : nullptr;  // not ours
  if (!source) return std::nullopt;
  auto* backend = gio->backend_get_default();
  std::optional<QString> description;
  // Without dconf, GIO keeps settings in memory: what it reads there are the schemas' defaults,
  // not what the desktop uses.
  const char* store = gio->type_name_from_instance(reinterpret_cast<GTypeInstance*>(backend));
  if (store && std::strcmp(store, "GMemorySettingsBackend") != 0) {
    const char* wm = "org.gnome.desktop.wm.preferences";
    const std::optional<QString> systemFont =
        GSettingsText(*gio, source, backend, wm, "titlebar-uses-system-font");
    description =
        systemFont == QLatin1String("true")
            ? GSettingsText(*gio, source, backend, "org.gnome.desktop.interface", "font-name")
            : GSettingsText(*gio, source, backend, wm, "titlebar-font");
  }
  gio->object_unref(backend);
  return description;
}

std::optional<QFont> StoredTitleFont(TitleFontStore store) {
  switch (store) {
    case TitleFontStore::kOpenbox:
      return OpenboxTitleFont();
    case TitleFontStore::kXfwm:
      return XfwmTitleFont();
    case TitleFontStore::kGSettings:
      return GnomeTitleFont();
    case TitleFontStore::kNone:
      break;
  }
  return std::nullopt;
}

}  // namespace toolkit
