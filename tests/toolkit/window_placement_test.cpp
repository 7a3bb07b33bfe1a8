// Where the main window and a box go, and when they are first drawn, against stand-in desktops
// whose window managers answer for the frame early, late, only after the map or never, answer
// nonsense, die, or are not there; on one screen or on two with the primary on the right.

#include "toolkit/window_placement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <map>
#include <memory>
#include <optional>

#include "tests/support/toolkit_test_main.h"
#include "toolkit/desktop/desktop.h"
#include "toolkit/desktop/device_pixels.h"
#include "toolkit/form.h"
#include "toolkit/message_box_window.h"

namespace {

using toolkit::Desktop;
using toolkit::WindowKind;

// How a stand-in window manager deals with the program's windows.
enum class Manager {
  kNone,          // none runs
  kAnswersEarly,  // tells the frame when asked, before the map
  kAnswersLate,   // answers too late for the first window; draws and tells the frame at the map
  kAfterMapOnly,  // answers no request, tells the frame once it has drawn it (KWin)
  kLateWithInvisibleBorders,  // as kAnswersLate, with borders round the frame that it does not
                              // tell but Qt counts in the frame it sees (GNOME's, busy)
  kNeverAnswers,              // runs, tells nothing, draws nothing
  kNonsense,                  // says it tells frames and tells an impossible one
  kDies,                      // says it tells frames and goes away as the window is mapped
};

// The frame the stand-ins draw, in device pixels: even, so that it halves evenly at scale 2.
const QMargins kFrame(2, 30, 2, 2);
const QMargins kNonsenseFrame(-40, 20, 1, 1);
// Borders to grab for resizing, drawn outside the frame told.
const QMargins kInvisibleBorders(10, 10, 10, 10);

bool DrawsAfterMap(Manager manager) {
  return manager == Manager::kAnswersLate || manager == Manager::kAfterMapOnly ||
         manager == Manager::kLateWithInvisibleBorders;
}
bool SaysItTellsFrames(Manager manager) {
  return DrawsAfterMap(manager) || manager == Manager::kNonsense || manager == Manager::kDies;
}

const QWidget* WidgetOf(const QWindow* window) {
  for (const QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->windowHandle() == window) return widget;
  }
  return nullptr;
}

// The desktop a stand-in manager makes, as the program sees it through the Desktop interface:
// it records what it is asked, and "maps" a window when Qt first exposes it.
class FakeDesktop : public Desktop {
 public:
  explicit FakeDesktop(Manager manager) : manager_(manager) { qApp->installEventFilter(this); }

  struct Resize {
    const QWindow* window;
    QSize deviceSize;
    bool drawingHeld;
  };
  std::vector<Resize> resizes;
  std::map<const QWindow*, bool> heldAtMap;  // whether the widget's drawing was held at its map
  std::map<const QWindow*, bool> ownedBeforeMap;

  bool PlacesWindowsItself() const override { return true; }
  bool ManagerRunning() override { return running_; }
  void LookAhead() override {}
  void AskFramesEarly() override {}
  std::optional<QMargins> FrameFor(WindowKind kind, QSize, const QScreen&) override {
    if (!running_) return QMargins();
    ++asked_;
    switch (manager_) {
      case Manager::kAnswersEarly:
        return kFrame;
      case Manager::kAnswersLate:  // the answer to the request at start comes in by the second
      case Manager::kLateWithInvisibleBorders:
        if (asked_ > 1) return kFrame;
        break;
      default:
        break;
    }
    // The frame drawn around the other kind is the best guess, as the X11 desktop has it.
    const auto other =
        learnt_.find(kind == WindowKind::kMain ? WindowKind::kBox : WindowKind::kMain);
    if (other != learnt_.end()) return other->second;
    return manager_ == Manager::kNone ? std::optional<QMargins>(QMargins()) : std::nullopt;
  }
  bool LearnFrame(WindowKind kind, const QMargins& frame, const QScreen& screen) override {
    if (!toolkit::PlausibleFrame(frame, toolkit::DeviceSize(screen))) return false;
    const bool changed = learnt_.count(kind) == 0 || learnt_[kind] != frame;
    learnt_[kind] = frame;
    return changed;
  }
  bool TellsFrames() override { return running_ && SaysItTellsFrames(manager_); }
  std::optional<QMargins> FrameToldOn(const QWindow& window) override {
    const auto told = told_.find(&window);
    return told == told_.end() ? std::nullopt : std::optional<QMargins>(told->second);
  }
  QMargins FrameDrawnOn(const QWindow& window) override {
    const auto told = told_.find(&window);
    if (told == told_.end() || !toolkit::PlausibleFrame(told->second, QSize(10000, 10000))) {
      return QMargins();
    }
    const QMargins seen = manager_ == Manager::kLateWithInvisibleBorders
                              ? told->second + kInvisibleBorders
                              : told->second;
    return toolkit::FromDeviceMargins(seen, *window.screen());
  }
  std::optional<QPoint> ClientPosition(const QWindow& window) override {
    if (!running_) return std::nullopt;
    return toolkit::ToDevicePoint(window.position(), *window.screen());
  }
  void ResizeClient(const QWindow& window, QSize deviceSize) override {
    const QWidget* widget = WidgetOf(&window);
    resizes.push_back({&window, deviceSize, widget && !widget->updatesEnabled()});
    // The server does it a moment later, as a real one would.
    QWindow* target = const_cast<QWindow*>(&window);
    QTimer::singleShot(0, this, [target, deviceSize] {
      target->resize(toolkit::FromDeviceSize(deviceSize, *target->screen()));
    });
  }
  void SetBoxHints(const QWindow&) override {}
  void SetOwner(QWindow& window, QWindow& owner) override {
    window.setTransientParent(&owner);
    ownedBeforeMap.emplace(&window, !window.isExposed());
  }
  void SetDesktopEntry(const QWindow&, const QString&) override {}
  bool PlacesDialogsItself() override { return false; }
  void SetApplicationIcon() override {}
  void SetMainWindowIcon(const QWindow&) override {}
  QFont TitleBarFont() override { return QApplication::font(); }
  bool AssistiveToolsMeasureDevicePixels() const override { return false; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* window = qobject_cast<QWindow*>(watched);
    if (window && event->type() == QEvent::Expose && window->isExposed() &&
        !heldAtMap.count(window)) {
      Map(window);
    }
    return Desktop::eventFilter(watched, event);
  }

 private:
  // What the stand-in manager does as it maps `window`.
  void Map(QWindow* window) {
    const QWidget* widget = WidgetOf(window);
    heldAtMap[window] = widget && !widget->updatesEnabled();
    if (manager_ == Manager::kDies) running_ = false;
    if (manager_ == Manager::kAnswersEarly) told_[window] = kFrame;
    if (manager_ == Manager::kNonsense) told_[window] = kNonsenseFrame;
    if (DrawsAfterMap(manager_)) {
      told_[window] = kFrame;
      // Reparented into its frame: the client moves by the frame's top and left (north-west
      // gravity keeps the frame's corner where the window asked).
      const QMargins frame = toolkit::FromDeviceMargins(kFrame, *window->screen());
      if (window->transientParent() == nullptr) {
        window->setPosition(window->position() + QPoint(frame.left(), frame.top()));
      }
    }
    if (told_.count(window)) {
      QTimer::singleShot(0, this, [this, window] { emit FrameToldChanged(window); });
    }
  }

  const Manager manager_;
  bool running_ = manager_ != Manager::kNone;
  int asked_ = 0;
  std::map<WindowKind, QMargins> learnt_;
  std::map<const QWindow*, QMargins> told_;
};

// The frame told, in Qt's pixels, for what the manager does to a window it frames.
QMargins DrawnFrame(Manager manager, const QScreen& screen) {
  const bool frames = manager == Manager::kAnswersEarly || DrawsAfterMap(manager);
  return frames ? toolkit::FromDeviceMargins(kFrame, screen) : QMargins();
}

class MainWindow : public toolkit::TForm {
 public:
  MainWindow() {
    setWindowTitle(QStringLiteral("Form1"));
    setProperty("outerGeometry", QRect(198, 117, 928, 592));
  }
};

}  // namespace

Q_DECLARE_METATYPE(Manager)

class WindowPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void mainWindowOnThePrimaryScreen_data();
  void mainWindowOnThePrimaryScreen();
  void boxCentredOnTheMainWindowsScreen_data();
  void boxCentredOnTheMainWindowsScreen();
  void boxFollowsTheMainWindowToAnotherScreen();
  void resizedByTheUserKeepsItsSize_data();
  void resizedByTheUserKeepsItsSize();

 private:
  void ShowMainWindow(Manager manager);
  static void AddManagerRows();

  FakeDesktop* desktop_ = nullptr;
  std::unique_ptr<MainWindow> main_;
};

void WindowPlacementTest::init() {}

void WindowPlacementTest::cleanup() { main_.reset(); }

void WindowPlacementTest::AddManagerRows() {
  QTest::addColumn<Manager>("manager");
  QTest::newRow("no manager") << Manager::kNone;
  QTest::newRow("answers before the map") << Manager::kAnswersEarly;
  QTest::newRow("answers late") << Manager::kAnswersLate;
  QTest::newRow("tells only after the map (KWin)") << Manager::kAfterMapOnly;
  QTest::newRow("answers late, invisible borders") << Manager::kLateWithInvisibleBorders;
  QTest::newRow("never answers") << Manager::kNeverAnswers;
  QTest::newRow("nonsense") << Manager::kNonsense;
  QTest::newRow("dies at the map") << Manager::kDies;
}

void WindowPlacementTest::ShowMainWindow(Manager manager) {
  auto desktop = std::make_unique<FakeDesktop>(manager);
  desktop_ = desktop.get();
  Desktop::Replace(std::move(desktop));
  main_ = std::make_unique<MainWindow>();
  main_->show();
  QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
}

void WindowPlacementTest::mainWindowOnThePrimaryScreen_data() { AddManagerRows(); }

void WindowPlacementTest::mainWindowOnThePrimaryScreen() {
  QFETCH(Manager, manager);
  ShowMainWindow(manager);
  const QScreen* primary = QGuiApplication::primaryScreen();
  QCOMPARE(main_->screen(), primary);
  const QMargins frame = DrawnFrame(manager, *primary);
  const QRect outer(primary->geometry().topLeft() + QPoint(198, 117), QSize(928, 592));
  // Drawn once the frame fits, and well before the longest wait for a frame is up.
  QTRY_VERIFY_WITH_TIMEOUT(main_->updatesEnabled(), 1000);
  QTRY_COMPARE(main_->geometry(), outer.marginsRemoved(frame));
  QCOMPARE(main_->Placement().state(), toolkit::WindowPlacement::State::kPlaced);

  // Held back until the frame is known where the manager tells it only after the map.
  const QWindow* window = main_->windowHandle();
  QCOMPARE(desktop_->heldAtMap[window], SaysItTellsFrames(manager));
  // Fitted into the frame once, with the drawing still held, and only where the frame is known
  // only once drawn.
  const bool fitted = DrawsAfterMap(manager);
  QCOMPARE(desktop_->resizes.size(), size_t{fitted});
  if (fitted) {
    const QMargins told = kFrame;
    QCOMPARE(desktop_->resizes[0].deviceSize,
             toolkit::ToDeviceSize(outer.size(), *primary).shrunkBy(told));
    QVERIFY(desktop_->resizes[0].drawingHeld);
  }
}

void WindowPlacementTest::boxCentredOnTheMainWindowsScreen_data() { AddManagerRows(); }

void WindowPlacementTest::boxCentredOnTheMainWindowsScreen() {
  QFETCH(Manager, manager);
  ShowMainWindow(manager);
  QTRY_VERIFY_WITH_TIMEOUT(main_->updatesEnabled(), 1000);
  toolkit::MessageBoxWindow box(QMessageBox::NoIcon, QStringLiteral("keyindex"),
                                QStringLiteral("a1"));
  box.show();
  QVERIFY(QTest::qWaitForWindowExposed(&box));
  QTRY_COMPARE(box.Placement().state(), toolkit::WindowPlacement::State::kPlaced);
  const QScreen* screen = main_->screen();
  QCOMPARE(box.screen(), screen);
  // Owned by the main window from its first map.
  QCOMPARE(box.windowHandle()->transientParent(), main_->windowHandle());
  QVERIFY(desktop_->ownedBeforeMap[box.windowHandle()]);
  // Its frame centred on the main window's screen, within a pixel.
  const QMargins frame = manager == Manager::kDies ? QMargins() : DrawnFrame(manager, *screen);
  const QRect outer = box.geometry().marginsAdded(frame);
  const QPoint off = outer.center() - screen->availableGeometry().center();
  QVERIFY2(qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1,
           qPrintable(QStringLiteral("frame %1,%2 %3x%4 off centre by %5,%6")
                          .arg(outer.x())
                          .arg(outer.y())
                          .arg(outer.width())
                          .arg(outer.height())
                          .arg(off.x())
                          .arg(off.y())));
  // A box is never held back: its frame is known or it is moved once drawn.
  QVERIFY(!desktop_->heldAtMap[box.windowHandle()]);
  box.hide();
}

void WindowPlacementTest::boxFollowsTheMainWindowToAnotherScreen() {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.size() < 2) QSKIP("one screen");
  ShowMainWindow(Manager::kAnswersEarly);
  QScreen* other = screens[0] == QGuiApplication::primaryScreen() ? screens[1] : screens[0];
  // The user moves Form1 to the other screen.
  main_->move(other->geometry().topLeft() + QPoint(40, 40));
  QTRY_COMPARE(main_->screen(), other);
  toolkit::MessageBoxWindow box(QMessageBox::NoIcon, QStringLiteral("keyindex"),
                                QStringLiteral("a1"));
  box.show();
  QVERIFY(QTest::qWaitForWindowExposed(&box));
  QCOMPARE(box.screen(), other);
  const QRect outer = box.geometry().marginsAdded(DrawnFrame(Manager::kAnswersEarly, *other));
  const QPoint off = outer.center() - other->availableGeometry().center();
  QVERIFY(qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1);
  box.hide();
}

void WindowPlacementTest::resizedByTheUserKeepsItsSize_data() { AddManagerRows(); }

void WindowPlacementTest::resizedByTheUserKeepsItsSize() {
  QFETCH(Manager, manager);
  ShowMainWindow(manager);
  QTRY_VERIFY_WITH_TIMEOUT(main_->updatesEnabled(), 1000);
  QTRY_COMPARE(main_->Placement().state(), toolkit::WindowPlacement::State::kPlaced);
  const size_t fitted = desktop_->resizes.size();
  // The user drags the border, then moves the window: it is fitted into its frame no more.
  const QSize chosen(700, 400);
  main_->resize(chosen);
  QTRY_COMPARE(main_->size(), chosen);
  const QPoint moved = main_->pos() + QPoint(24, 16);
  main_->move(moved);
  QTRY_COMPARE(main_->pos(), moved);
  QCoreApplication::processEvents();  // what the move set going
  QCOMPARE(main_->size(), chosen);
  QCOMPARE(desktop_->resizes.size(), fitted);
}

TOOLKIT_TEST_MAIN(WindowPlacementTest)
#include "window_placement_test.moc"
