// TOOLKIT_TEST_MAIN: the entry of a widget test. Unlike QTEST_MAIN it runs the test on the
// program's own application object, so that exceptions are caught as in the program.

#ifndef KEYINDEX_TESTS_SUPPORT_TOOLKIT_TEST_MAIN_H_
#define KEYINDEX_TESTS_SUPPORT_TOOLKIT_TEST_MAIN_H_

#include <QTest>
#include <QtGlobal>

#include "toolkit/application.h"

// Headless unless the caller chose a platform (QT_QPA_PLATFORM=xcb shows the test run).
#define TOOLKIT_TEST_MAIN(TestObject)                    \
  int main(int argc, char** argv) {                      \
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) { \
      qputenv("QT_QPA_PLATFORM", "offscreen");           \
    }                                                    \
    toolkit::TApplication application(argc, argv);       \
    application.setAttribute(Qt::AA_Use96Dpi, true);     \
    TestObject test;                                     \
    QTEST_SET_MAIN_SOURCE_PATH                           \
    return QTest::qExec(&test, argc, argv);              \
  }

#endif  // KEYINDEX_TESTS_SUPPORT_TOOLKIT_TEST_MAIN_H_
