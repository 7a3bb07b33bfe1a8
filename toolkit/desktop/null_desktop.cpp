/*
 * Gives fixed answers to questions about the window manager and ignores most of what it would be
 * told. It keeps no state, so its calls may come in any order. Work is left in three places:
 * SetOwner links two windows, SetApplicationIcon gives the application its icon, and TitleBarFont
 * hands out a bold application font.
 */
#include "toolkit/desktop/null_desktop.h"

#include <QGuiApplication>
#include <QWindow>

#include "toolkit/desktop/window_icon.h"

namespace toolkit {
namespace {

class NullDesktop : public Desktop {
 public:
  bool PlacesWindowsItself() const override { return false; }
  bool ManagerRunning() override { return false; }
  void LookAhead() override {}
  void AskFramesEarly() override {}
  // Zero margins are an answer, a frame of no width, where FrameToldOn's empty optional means that
  // nothing is known.
  std::optional<QMargins> FrameFor(WindowKind, QSize, const QScreen&) override {
    return QMargins();
  }
  bool LearnFrame(WindowKind, const QMargins&, const QScreen&) override { return false; }
  bool TellsFrames() override { return false; }
  std::optional<QMargins> FrameToldOn(const QWindow&) override { return std::nullopt; }
  std::optional<QPoint> ClientPosition(const QWindow&) override { return std::nullopt; }
  void ResizeClient(const QWindow&, QSize) override {}
  void SetBoxHints(const QWindow&) override {}
  void SetOwner(QWindow& window, QWindow& owner) override { window.setTransientParent(&owner); }
  void SetDesktopEntry(const QWindow&, const QString&) override {}
  bool PlacesDialogsItself() override { return false; }
  void SetApplicationIcon() override {
    // A null icon is not set, so whatever icon the application has stays.
    const QIcon icon = IconFromImages();
    if (!icon.isNull()) QGuiApplication::setWindowIcon(icon);
  }
  void SetMainWindowIcon(const QWindow&) override {}
  QFont TitleBarFont() override { return BoldApplicationFont(); }
  bool AssistiveToolsMeasureDevicePixels() const override { return false; }
};

}  // namespace

std::unique_ptr<Desktop> MakeNullDesktop() { return std::make_unique<NullDesktop>(); }

}  // namespace toolkit
