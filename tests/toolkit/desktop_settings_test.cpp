// What the toolkit works out for the desktop before it shows a window: where a box goes for a
// frame a window manager tells, which frames are believable, title-bar font descriptions, and
// which platform the windows go through, and GNOME's title-bar font as GSettings keeps it.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <vector>

#include "tests/support/toolkit_test_main.h"
#include "toolkit/desktop/desktop.h"
#include "toolkit/desktop/display_platform.h"
#include "toolkit/desktop/title_bar_font.h"
#include "toolkit/message_box_window.h"

using Frame = std::optional<QMargins>;
// Test data columns hold their values by meta-type, so the optional margins must be declared here
// before addColumn<Frame> and QFETCH can carry them. An empty Frame means no frame was told, which
// is a different input from margins of zero.
Q_DECLARE_METATYPE(Frame)

class DesktopSettingsTest : public QObject {
  Q_OBJECT

 private slots:
  // QtTest pairs each slot with the one of the same name ending in _data: it runs that one first
  // to fill the table, then runs the test once for every row. Renaming one of a pair without the
  // other breaks the link.
  void boxFrameIsCentred_data();
  void boxFrameIsCentred();
  void implausibleFramesAreNoAnswer_data();
  void implausibleFramesAreNoAnswer();
  void titleFontDescriptions_data();
  void titleFontDescriptions();
  void gnomeTitleFontFromGSettings_data();
  void gnomeTitleFontFromGSettings();
  void platformChoice_data();
  void platformChoice();
};

// The expected point is where the client area goes, not the frame: the frame and client together
// are centred, then the left and top margins are added. A half pixel rounds up. For metacity, 72 +
// 37 = 109 high leaves (1024 - 109) / 2 = 457.5, and 457.5 + 37 = 494.5 gives 495.
void DesktopSettingsTest::boxFrameIsCentred_data() {
  QTest::addColumn<QRect>("screen");
  QTest::addColumn<QSize>("client");
  QTest::addColumn<Frame>("frame");  // left, top, right, bottom in device pixels
  // Row values must have exactly the column's type, so the scales are written 1.0 and 2.0; a plain
  // 1 would be an int and stop the test.
  QTest::addColumn<qreal>("dpr");
  QTest::addColumn<QPoint>("expected");
  const QRect screen(0, 0, 1280, 1024);
  // Centred frames: openbox 1,20,1,1 around 173x72 makes 175x93, at 552.5,465.5.
  QTest::newRow("no manager") << screen << QSize(173, 72) << Frame(QMargins()) << 1.0
                              << QPoint(554, 476);
  // An untold frame must give the same place as a frame of zero: (1280 - 173) / 2 = 553.5, rounded
  // to 554, and (1024 - 72) / 2 = 476.
  QTest::newRow("frame not told") << screen << QSize(173, 72) << Frame() << 1.0 << QPoint(554, 476);
  QTest::newRow("openbox") << screen << QSize(173, 72) << Frame(QMargins(1, 20, 1, 1)) << 1.0
                           << QPoint(554, 486);
  QTest::newRow("metacity") << screen << QSize(229, 72) << Frame(QMargins(0, 37, 0, 0)) << 1.0
                            << QPoint(526, 495);
  // At twice the pixels the screen is 640x512 of ours and the frame 10.5 px high of ours.
  QTest::newRow("openbox at 2x") << QRect(0, 0, 640, 512) << QSize(104, 72)
                                 << Frame(QMargins(1, 20, 1, 1)) << 2.0 << QPoint(268, 225);
  // The screen's own origin has to be added. Across, (1920 - 110) / 2 = 905, plus the left margin
  // 5 and the origin 1280, is 2190; down, (1080 - 84) / 2 = 498, plus 29, is 527.
  QTest::newRow("second screen") << QRect(1280, 0, 1920, 1080) << QSize(100, 50)
                                 << Frame(QMargins(5, 29, 5, 5)) << 1.0 << QPoint(2190, 527);
}

void DesktopSettingsTest::boxFrameIsCentred() {
  QFETCH(QRect, screen);
  QFETCH(QSize, client);
  QFETCH(Frame, frame);
  QFETCH(qreal, dpr);
  QFETCH(QPoint, expected);
  QCOMPARE(toolkit::CentredClientPosition(screen, screen.topLeft(), client, frame, dpr), expected);
}

// Margins come from outside the toolkit, so they are checked against the screen, here 1280x1024,
// before a box is placed by them. A frame of zero counts as believable.
void DesktopSettingsTest::implausibleFramesAreNoAnswer_data() {
  QTest::addColumn<QMargins>("frame");
  QTest::addColumn<bool>("plausible");
  QTest::newRow("none") << QMargins() << true;
  QTest::newRow("openbox") << QMargins(1, 20, 1, 5) << true;
  QTest::newRow("negative side") << QMargins(-40, 20, 1, 1) << false;
  // Each side fits the screen alone, but together they take 1400 of its 1280 pixels, so the sides
  // have to be judged by their sum.
  QTest::newRow("wider than the screen") << QMargins(700, 20, 700, 1) << false;
  QTest::newRow("taller than the screen") << QMargins(1, 2000, 1, 1) << false;
  // INT_MIN is an edge for the arithmetic as well as a negative margin: negating it, or
  // subtracting from it, overflows an int.
  QTest::newRow("a 32-bit wrap") << QMargins(0, INT_MIN, 0, 0) << false;
}

void DesktopSettingsTest::implausibleFramesAreNoAnswer() {
  QFETCH(QMargins, frame);
  QFETCH(bool, plausible);
  QCOMPARE(toolkit::PlausibleFrame(frame, QSize(1280, 1024)), plausible);
}

void DesktopSettingsTest::titleFontDescriptions_data() {
  QTest::addColumn<QString>("description");
  QTest::addColumn<QString>("family");
  QTest::addColumn<qreal>("points");  // 0: the default size
  QTest::addColumn<bool>("bold");
  QTest::addColumn<bool>("italic");
  // One row a line: clang-format would put each string of a row on a line of its own.
  // clang-format off
  QTest::newRow("xfwm4") << "Sans Bold 9" << "Sans" << 9.0 << true << false;
  QTest::newRow("metacity") << "Cantarell Bold 11" << "Cantarell" << 11.0 << true << false;
  QTest::newRow("two-word family")
      << "DejaVu Sans Bold Italic 10.5" << "DejaVu Sans" << 10.5 << true << true;
  // "Regular" is a style word, so it must be dropped from the family even though it sets neither
  // bold nor italic.
  QTest::newRow("regular") << "Noto Sans Regular 10" << "Noto Sans" << 10.0 << false << false;
  // With no number at the end, the last word is still read as a style and not as part of the
  // family.
  QTest::newRow("no size") << "Sans Bold" << "Sans" << 0.0 << true << false;
  QTest::newRow("extra spaces") << "  Sans   Bold   9 " << "Sans" << 9.0 << true << false;
  // clang-format on
}

void DesktopSettingsTest::titleFontDescriptions() {
  QFETCH(QString, description);
  QFETCH(QString, family);
  QFETCH(qreal, points);
  QFETCH(bool, bold);
  QFETCH(bool, italic);
  const QFont font = toolkit::FontFromDescription(description);
  QCOMPARE(font.family(), family);
  // A description without a size leaves the font at its default, which varies with the machine, so
  // those rows skip this comparison.
  if (points > 0) QCOMPARE(font.pointSizeF(), points);
  QCOMPARE(font.bold(), bold);
  QCOMPARE(font.italic(), italic);
}

void DesktopSettingsTest::gnomeTitleFontFromGSettings_data() {
  QTest::addColumn<QString>("backend");   // GSETTINGS_BACKEND
  QTest::addColumn<bool>("schemas");      // GNOME's schemas installed
  QTest::addColumn<QString>("keyfile");   // the keyfile store's contents
  QTest::addColumn<QString>("expected");  // "unknown": the desktop does not say
  // The keyfile store groups keys under their schema's path without the outer slashes. Its values
  // are GVariant text, which is why the strings in the rows carry their own single quotes.
  const QString wm = "[org/gnome/desktop/wm/preferences]\n";
  QTest::newRow("title-bar font") << "keyfile" << true
                                  << wm + "titlebar-font='Sans Bold Italic 9'\n"
                                  << "Sans Bold Italic 9";
  QTest::newRow("the desktop's own font")
      << "keyfile" << true
      << wm + "titlebar-uses-system-font=true\n[org/gnome/desktop/interface]\n"
              "font-name='Noto Sans 10'\n"
      << "Noto Sans 10";
  // An empty store still yields an answer as long as the schemas are there; only the two rows
  // below expect "unknown".
  QTest::newRow("nothing set: the stock font") << "keyfile" << true << ""
                                               << "Cantarell Bold 11";
  // The store does hold a font here, but GSettings can't read a key without its schema. GLib ends
  // the process when asked to open a missing schema, so the lookup must come first.
  QTest::newRow("no schemas") << "keyfile" << false << wm + "titlebar-font='Sans 9'\n"
                              << "unknown";
  QTest::newRow("no settings store (no dconf)") << "memory" << true << ""
                                                << "unknown";
}

// Builds a private settings tree in a temporary directory, points a child process at it through
// the environment, and compares the line the child prints. A separate process is needed for each
// row because GIO keeps its first backend and schemas for the life of a process.
void DesktopSettingsTest::gnomeTitleFontFromGSettings() {
  QFETCH(QString, backend);
  QFETCH(bool, schemas);
  QFETCH(QString, keyfile);
  QFETCH(QString, expected);
  QTemporaryDir root;
  QVERIFY(root.isValid());
  QDir dir(root.path());
  // All three directories are made for every row; "schemas" stays empty when the row has none, and
  // "data" always does.
  QVERIFY(dir.mkpath("schemas") && dir.mkpath("data") && dir.mkpath("config/glib-2.0/settings"));
  if (schemas) {
    QVERIFY(QFile::copy(GNOME_TITLE_FONT_SCHEMA, dir.filePath("schemas/test.gschema.xml")));
    // The compiler takes files ending in .gschema.xml and writes gschemas.compiled beside them,
    // the form GSettings loads. A failure to start or a crash gives a negative result, so
    // comparing with 0 catches those too.
    QCOMPARE(QProcess::execute(GLIB_COMPILE_SCHEMAS, {dir.filePath("schemas")}), 0);
  }
  // This is the path at which GLib's keyfile backend looks under XDG_CONFIG_HOME.
  QFile store(dir.filePath("config/glib-2.0/settings/keyfile"));
  QVERIFY(store.open(QIODevice::WriteOnly));
  store.write(keyfile.toUtf8());
  // Closing flushes the buffered text, so the child finds the whole store when it starts.
  store.close();

  QProcess probe;
  // The child keeps the rest of this process's environment, which it may need to find its
  // libraries; only the four variables below are replaced.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("GSETTINGS_BACKEND", backend);
  environment.insert("GSETTINGS_SCHEMA_DIR", dir.filePath("schemas"));
  environment.insert("XDG_DATA_DIRS", dir.filePath("data"));  // no schemas of the system's
  environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
  probe.setProcessEnvironment(environment);
  probe.start(GNOME_TITLE_FONT_PROBE, QStringList());
  QVERIFY2(probe.waitForFinished(10000), "the probe hung");
  const QByteArray errors = probe.readAllStandardError();
  // The exit code means something only after a normal exit, so both are checked. A GLib abort
  // shows up here, with the child's error output as the failure message.
  QVERIFY2(probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0, errors.constData());
  // The probe ends its line with a newline, which trimmed() removes.
  QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(), expected);
}

void DesktopSettingsTest::platformChoice_data() {
  // Rows for these columns spell out QByteArray because QtTest turns a bare string literal into a
  // QString, which would not match the column's type.
  QTest::addColumn<QByteArray>("platformVariable");
  QTest::addColumn<QByteArray>("display");
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("expected");  // empty: Qt's own choice
  QTest::newRow("X server, nothing chosen")
      << QByteArray() << QByteArray(":1") << QStringList() << "xcb";
  QTest::newRow("no X server") << QByteArray() << QByteArray() << QStringList() << QString();
  QTest::newRow("variable chose") << QByteArray("wayland") << QByteArray(":1") << QStringList()
                                  << QString();
  QTest::newRow("argument chose") << QByteArray() << QByteArray(":1")
                                  << QStringList{"-platform", "wayland"} << QString();
  QTest::newRow("argument with =")
      << QByteArray() << QByteArray(":1") << QStringList{"--platform=wayland"} << QString();
  // Arguments that don't name a platform must leave the choice with the toolkit.
  QTest::newRow("other arguments")
      << QByteArray() << QByteArray(":1") << QStringList{"-style", "fusion"} << "xcb";
}

void DesktopSettingsTest::platformChoice() {
  QFETCH(QByteArray, platformVariable);
  QFETCH(QByteArray, display);
  QFETCH(QStringList, arguments);
  QFETCH(QString, expected);
  // The variables belong to the whole test process, so they are kept here and put back before the
  // comparison: a failing QCOMPARE returns at once and would skip anything after it.
  const QByteArray savedPlatform = qgetenv("QT_QPA_PLATFORM"), savedDisplay = qgetenv("DISPLAY");
  qputenv("QT_QPA_PLATFORM", platformVariable);
  qputenv("DISPLAY", display);
  // The first word stands for the program's name, as in a real argv. This vector owns the bytes
  // and is filled before any pointer into it is taken.
  std::vector<QByteArray> words{"keyindex"};
  for (const QString& argument : arguments) words.push_back(argument.toUtf8());
  std::vector<char*> argv;
  for (QByteArray& word : words) argv.push_back(word.data());
  const char* chosen = toolkit::PreferredPlatform(static_cast<int>(argv.size()), argv.data());
  qputenv("QT_QPA_PLATFORM", savedPlatform);
  qputenv("DISPLAY", savedDisplay);
  // A null result means the choice is left to Qt. It becomes an empty string, which QString treats
  // as equal to the null QString() in the rows.
  QCOMPARE(QString::fromLatin1(chosen ? chosen : ""), expected);
}

TOOLKIT_TEST_MAIN(DesktopSettingsTest)
#include "desktop_settings_test.moc"
