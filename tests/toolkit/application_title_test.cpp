// The title rule, as a table of executable paths.

#include "toolkit/application_title.h"

#include <QTest>

class ApplicationTitleTest : public QObject {
  Q_OBJECT

 private slots:
  void title_data();
  void title();
};

void ApplicationTitleTest::title_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("title");
  // One row a line: clang-format would put each string of a row on a line of its own.
  // clang-format off
  QTest::newRow("the program") << "/usr/bin/keyindex" << "keyindex";
  QTest::newRow("no folder") << "keyindex" << "keyindex";
  QTest::newRow("first kept, rest lowered") << "C:/Tools/KeyIndex.Exe" << "Keyindex";
  QTest::newRow("all capitals") << "/opt/ABC" << "Abc";
  QTest::newRow("lower first stays lower") << "/opt/aBC" << "abc";
  QTest::newRow("cut at the first dot") << "/opt/My.App.exe" << "My";
  QTest::newRow("dot in a folder does not count") << "/opt/v1.2/Tool" << "Tool";
  QTest::newRow("name starting with a dot") << "/opt/.hidden" << "";
  QTest::newRow("path ending in a folder") << "/opt/" << "";
  QTest::newRow("not ASCII") << "/opt/ÜBER.bin" << "Über";
  // clang-format on
}

void ApplicationTitleTest::title() {
  QFETCH(QString, path);
  QFETCH(QString, title);
  QCOMPARE(toolkit::ApplicationTitle(path), title);
}

QTEST_APPLESS_MAIN(ApplicationTitleTest)
#include "application_title_test.moc"
