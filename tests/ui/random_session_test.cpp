// A long, seeded random session on the real window: commands, typing, pasting, deleting,
// stepping, focus moves and every way of closing a box, in any mix, each step checked against an
// independent model. A failure prints its seed, its step, a shortened failing sequence and the
// command that replays it.
//
//   KEYINDEX_SESSION_SECONDS=600 random_session_tests         a ten-minute run, fresh seed
//   KEYINDEX_SESSION_SEED=S KEYINDEX_SESSION_STEPS=N          replays the first N steps of S
//   KEYINDEX_SESSION_ONLY=3,17,42                             ... only those of them
#include <QElapsedTimer>
#include <QtTest>
#include <chrono>
#include <functional>
#include <random>
#include <set>

#include "index/trace.h"
#include "tests/support/box_answerer.h"
#include "tests/support/toolkit_test_main.h"
#include "tests/ui/session_driver.h"
#include "tests/ui/session_steps.h"
#include "ui/form1.h"
#include "ui/trace_messages.h"

#ifndef KEYINDEX_SESSION_DEFAULT_SECONDS
#define KEYINDEX_SESSION_DEFAULT_SECONDS 10
#endif

using session_test::Step;
using session_test::StepGenerator;
using Steps = std::vector<int>;  // positions of steps in a seed's sequence

Q_DECLARE_METATYPE(Steps)

namespace {

struct Outcome {
  int steps_run = 0;
  int failed_step = -1;  // its position in the seed's sequence
  QString failure;
  bool failed() const { return failed_step >= 0; }
};

// How long a timed session runs.
int SessionSeconds() {
  return qEnvironmentVariableIsSet("KEYINDEX_SESSION_SECONDS")
             ? qEnvironmentVariableIntValue("KEYINDEX_SESSION_SECONDS")
             : KEYINDEX_SESSION_DEFAULT_SECONDS;
}

std::uint64_t FreshSeed() {
  std::random_device device;
  return (std::uint64_t{device()} << 32) ^ device();
}

QString Joined(const Steps& steps) {
  QStringList shown;
  for (int step : steps) shown << QString::number(step);
  return shown.join(',');
}

Steps ParseSteps(const QString& text) {
  Steps steps;
  for (const QString& part : text.split(',', Qt::SkipEmptyParts)) steps.push_back(part.toInt());
  return steps;
}

}  // namespace

class RandomSessionTest : public QObject {
  Q_OBJECT

 public:
  RandomSessionTest();

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void randomSession_data();
  void randomSession();

 private:
  // Runs the steps of `seed` on a freshly opened window: those listed in `only` (or all), up to
  // position `last`, stopping early once `deadline` has passed.
  Outcome RunSession(std::uint64_t seed, const Steps& only, int last,
                     std::chrono::steady_clock::time_point deadline);
  // Removes steps, halves first, while the rest still fails.
  Steps Shrink(std::uint64_t seed, int failed_step);
  void Report(std::uint64_t seed, const Outcome& outcome, const Steps& shrunk);
};

// Qt Test ends any test function after five minutes. A long session is meant to run longer:
// its own clock, then shrinking (up to two minutes, plus one run begun before that ran out) and
// the report's run of the shortened sequence, each at most as long as the session.
RandomSessionTest::RandomSessionTest() {
  if (qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT")) return;
  const qint64 seconds = 3 * qint64{std::max(SessionSeconds(), 0)} + 300;
  qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(seconds * 1000));
}

QtMessageHandler test_handler = nullptr;

// The offscreen platform says this of every box it shows; thousands of boxes would bury the
// lines that matter.
void DropSizeHintNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.contains(QLatin1String("does not support propagateSizeHints"))) return;
  test_handler(type, context, text);
}

void RandomSessionTest::initTestCase() {
  keyindex::ShowTracesInMessageBoxes();
  test_handler = qInstallMessageHandler(DropSizeHintNotes);
}

void RandomSessionTest::cleanupTestCase() {
  keyindex::SetTraceHandler(nullptr);
  keyindex::IndexList.reset();
}

Outcome RandomSessionTest::RunSession(std::uint64_t seed, const Steps& only, int last,
                                      std::chrono::steady_clock::time_point deadline) {
  Outcome outcome;
  keyindex::IndexList.reset();
  toolkit_test::BoxAnswerer answerer;
  keyindex::TForm1 form;
  form.show();
  form.activateWindow();
  if (!QTest::qWaitForWindowActive(&form) ||
      !QTest::qWaitFor([&] { return QApplication::focusWidget() == form.Button1; })) {
    outcome.failed_step = 0;
    outcome.failure = "the window did not open active with the focus on Button1";
    return outcome;
  }
  session_test::SessionDriver driver(form, answerer);
  const std::set<int> kept(only.begin(), only.end());
  StepGenerator generator(seed);
  for (int position = 0; position <= last; ++position) {
    const Step step = generator.Next();
    if (!kept.empty() && !kept.count(position)) continue;
    if (std::chrono::steady_clock::now() > deadline) break;
    const QString failure = driver.Run(step);
    ++outcome.steps_run;
    if (!failure.isEmpty()) {
      outcome.failed_step = position;
      outcome.failure = failure;
      break;
    }
  }
  answerer.disarm();
  keyindex::IndexList.reset();
  return outcome;
}

Steps RandomSessionTest::Shrink(std::uint64_t seed, int failed_step) {
  Steps kept;
  for (int position = 0; position <= failed_step; ++position) kept.push_back(position);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  const auto unbounded = std::chrono::steady_clock::time_point::max();
  for (std::size_t chunk = kept.size() / 2; chunk >= 1; chunk /= 2) {
    for (std::size_t start = 0; start < kept.size();) {
      if (std::chrono::steady_clock::now() > give_up) return kept;
      Steps fewer(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(start));
      const std::size_t end = std::min(kept.size(), start + chunk);
      fewer.insert(fewer.end(), kept.begin() + static_cast<std::ptrdiff_t>(end), kept.end());
      if (!fewer.empty() && RunSession(seed, fewer, failed_step, unbounded).failed()) {
        kept = fewer;
      } else {
        start = end;
      }
    }
  }
  return kept;
}

void RandomSessionTest::Report(std::uint64_t seed, const Outcome& outcome, const Steps& shrunk) {
  StepGenerator generator(seed);
  std::vector<Step> steps;
  for (int position = 0; position <= outcome.failed_step; ++position) {
    steps.push_back(generator.Next());
  }
  qWarning().noquote() << QStringLiteral("seed %1 failed at step %2: %3")
                              .arg(seed)
                              .arg(outcome.failed_step)
                              .arg(outcome.failure);
  const Outcome again =
      RunSession(seed, shrunk, outcome.failed_step, std::chrono::steady_clock::time_point::max());
  qWarning().noquote() << QStringLiteral("shortened to %1 steps, failing with: %2")
                              .arg(shrunk.size())
                              .arg(again.failed() ? again.failure : "(no longer fails)");
  for (int position : shrunk) {
    qWarning().noquote() << QStringLiteral("  step %1: %2")
                                .arg(position)
                                .arg(session_test::Describe(
                                    steps[static_cast<std::size_t>(position)]));
  }
  qWarning().noquote() << QStringLiteral(
                              "replay: KEYINDEX_SESSION_SEED=%1 KEYINDEX_SESSION_STEPS=%2 "
                              "KEYINDEX_SESSION_ONLY=%3 %4 randomSession")
                              .arg(seed)
                              .arg(outcome.failed_step + 1)
                              .arg(Joined(shrunk), QCoreApplication::applicationFilePath());
}

void RandomSessionTest::randomSession_data() {
  QTest::addColumn<quint64>("seed");
  QTest::addColumn<int>("steps");  // 0: as many as the time allows
  QTest::addColumn<Steps>("only");

  const bool replay = qEnvironmentVariableIsSet("KEYINDEX_SESSION_SEED");
  const quint64 seed =
      replay ? qEnvironmentVariable("KEYINDEX_SESSION_SEED").toULongLong() : FreshSeed();
  QTest::newRow("session") << seed << qEnvironmentVariableIntValue("KEYINDEX_SESSION_STEPS")
                           << ParseSteps(qEnvironmentVariable("KEYINDEX_SESSION_ONLY"));
  if (replay) return;

  // Seeds that once failed, with the steps that showed it.
  struct Regression {
    const char* what;
    quint64 seed;
    int steps;
  };
  const Regression regressions[] = {
      {"focus back on Add key after its boxes", 1, 4},
  };
  for (const Regression& regression : regressions) {
    QTest::newRow(regression.what) << regression.seed << regression.steps << Steps();
  }
}

void RandomSessionTest::randomSession() {
  QFETCH(quint64, seed);
  QFETCH(int, steps);
  QFETCH(Steps, only);

  const bool timed = steps == 0;
  const int seconds = SessionSeconds();
  const auto deadline = timed ? std::chrono::steady_clock::now() + std::chrono::seconds(seconds)
                              : std::chrono::steady_clock::time_point::max();
  const int last = timed ? std::numeric_limits<int>::max() - 1 : steps - 1;
  qInfo().noquote() << QStringLiteral("seed %1, %2")
                           .arg(seed)
                           .arg(timed ? QStringLiteral("%1 s").arg(seconds)
                                      : QStringLiteral("%1 steps").arg(steps));

  QElapsedTimer clock;
  clock.start();
  const Outcome outcome = RunSession(seed, only, last, deadline);
  const double minutes = static_cast<double>(clock.elapsed()) / 60'000.0;
  qInfo().noquote() << QStringLiteral("%1 steps in %2 s: %3 steps a minute")
                           .arg(outcome.steps_run)
                           .arg(minutes * 60, 0, 'f', 1)
                           .arg(outcome.steps_run / std::max(minutes, 1e-9), 0, 'f', 0);
  if (outcome.failed()) {
    const Steps shrunk = only.empty() ? Shrink(seed, outcome.failed_step) : only;
    Report(seed, outcome, shrunk);
    QFAIL(qPrintable(QStringLiteral("seed %1, step %2: %3")
                         .arg(seed)
                         .arg(outcome.failed_step)
                         .arg(outcome.failure)));
  }
}

TOOLKIT_TEST_MAIN(RandomSessionTest)
#include "random_session_test.moc"
