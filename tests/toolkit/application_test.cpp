// The application object: its title, and the one place where exceptions that escape event
// handlers end up.

#include "toolkit/application.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <stdexcept>

#include "tests/support/box_answerer.h"
#include "tests/support/toolkit_test_main.h"
#include "toolkit/handler.h"

using toolkit_test::BoxAnswerer;
using Thrower = std::function<void()>;
Q_DECLARE_METATYPE(Thrower)

namespace {

// The two ways a handler of the program runs: delivered by the event loop, and at once.
enum class Route { EventLoop, RunHandler };

// A receiver whose handler of a posted event throws what it is given.
class ThrowingReceiver : public QObject {
 public:
  explicit ThrowingReceiver(Thrower thrower) : thrower_(std::move(thrower)) {}

 protected:
  bool event(QEvent* event) override {
    if (event->type() != QEvent::User) return QObject::event(event);
    thrower_();
    return true;
  }

 private:
  Thrower thrower_;
};

}  // namespace

Q_DECLARE_METATYPE(Route)

class ApplicationTest : public QObject {
  Q_OBJECT

 private slots:
  void titleComesFromTheExecutable();
  void escapedExceptionIsShownAndTheProgramGoesOn_data();
  void escapedExceptionIsShownAndTheProgramGoesOn();
};

void ApplicationTest::titleComesFromTheExecutable() {
  QVERIFY(toolkit::Application());
  QCOMPARE(toolkit::Application()->Title(), QStringLiteral("toolkit_application_test"));
}

void ApplicationTest::escapedExceptionIsShownAndTheProgramGoesOn_data() {
  QTest::addColumn<Route>("route");
  QTest::addColumn<Thrower>("thrower");
  QTest::addColumn<QString>("message");
  const struct {
    const char* name;
    Thrower thrower;
    QString message;
  } throwers[] = {
      {"std::exception", [] { throw std::runtime_error("boom"); }, "boom"},
      {"UTF-8 message", [] { throw std::logic_error("Größe €"); }, "Größe €"},
      {"not a std::exception", [] { throw 42; }, "An unknown error occurred."},
  };
  for (const auto& t : throwers) {
    QTest::addRow("event loop, %s", t.name) << Route::EventLoop << t.thrower << t.message;
    QTest::addRow("RunHandler, %s", t.name) << Route::RunHandler << t.thrower << t.message;
  }
}

void ApplicationTest::escapedExceptionIsShownAndTheProgramGoesOn() {
  QFETCH(Route, route);
  QFETCH(Thrower, thrower);
  QFETCH(QString, message);
  BoxAnswerer answerer;
  answerer.answerWith(BoxAnswerer::PressReturn);

  if (route == Route::EventLoop) {
    ThrowingReceiver receiver(thrower);
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QVERIFY(answerer.waitForBoxes(2));
  } else {
    int after = 0;
    toolkit::RunHandler(thrower);
    ++after;
    toolkit::RunHandler(thrower);
    ++after;
    QCOMPARE(after, 2);  // each time the caller went on past the handler
  }

  QCOMPARE(answerer.texts(), QStringList({message, message}));
  QCOMPARE(answerer.boxes().first().icon, QMessageBox::Critical);
  bool later = false;
  QTimer::singleShot(0, [&] { later = true; });
  QTRY_VERIFY(later);  // the event loop still runs
}

TOOLKIT_TEST_MAIN(ApplicationTest)
#include "application_test.moc"
