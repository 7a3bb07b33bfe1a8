#include "toolkit/desktop/title_bar_font.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <optional>

#include "toolkit/desktop/x11_window_manager.h"

namespace toolkit {
namespace {

// Room for the manager's window icon and buttons and the padding between them, in lines of the
// title font: openbox, which draws its minimise and maximise buttons on every window, takes
// nearly nine.
constexpr int kButtonLines = 9;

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

// One GSettings key as gsettings prints it, without the quotes of a string: 'Cantarell Bold 11'.
QString GSettingsValue(const QString& gsettings, const QString& schema, const QString& key) {
  QProcess process;
  process.start(gsettings, {QStringLiteral("get"), schema, key});
  if (!process.waitForFinished(2000) || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed().remove(QLatin1Char('\''));
}

// Metacity and GNOME keep it in GSettings, unless the title bar takes the desktop's own font.
std::optional<QFont> GnomeTitleFont() {
  const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
  if (gsettings.isEmpty()) return std::nullopt;
  const QString wm = QStringLiteral("org.gnome.desktop.wm.preferences");
  const bool systemFont =
      GSettingsValue(gsettings, wm, QStringLiteral("titlebar-uses-system-font")) ==
      QLatin1String("true");
  const QString description =
      systemFont ? GSettingsValue(gsettings, QStringLiteral("org.gnome.desktop.interface"),
                                  QStringLiteral("font-name"))
                 : GSettingsValue(gsettings, wm, QStringLiteral("titlebar-font"));
  if (description.isEmpty()) return std::nullopt;
  return FontFromDescription(description);
}

std::optional<QFont> ManagersTitleFont() {
  const QString manager = x11::WindowManagerName().toLower();
  if (manager.contains(QLatin1String("openbox"))) return OpenboxTitleFont();
  if (manager.contains(QLatin1String("xfwm"))) return XfwmTitleFont();
  if (manager.contains(QLatin1String("metacity")) || manager.contains(QLatin1String("mutter")) ||
      manager.contains(QLatin1String("gnome"))) {
    return GnomeTitleFont();
  }
  return std::nullopt;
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

QFont TitleBarFont() {
  static const QFont font = [] {
    if (std::optional<QFont> managers = ManagersTitleFont()) return *managers;
    QFont bold = QApplication::font();
    bold.setBold(true);
    return bold;
  }();
  return font;
}

int TitleBarWidth(const QString& title) {
  const QFontMetrics metrics(TitleBarFont());
  return metrics.horizontalAdvance(title) + kButtonLines * metrics.height();
}

}  // namespace toolkit
