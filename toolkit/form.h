// TForm: the base of every window of the program. The form file fixes its place and outer
// size; the window's own code runs its creation handler through DoCreate.

#ifndef KEYINDEX_TOOLKIT_FORM_H_
#define KEYINDEX_TOOLKIT_FORM_H_

#include <QFont>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <functional>
#include <optional>

#include "toolkit/window_placement.h"

namespace toolkit {

class TForm : public QWidget {
  Q_OBJECT
  // Where the frame's top-left corner goes and the size of the window with its frame. A form
  // file sets it as a dynamic property (stdset="0"), since uic ignores the position in
  // "geometry" and takes its size as the client's.
  Q_PROPERTY(QRect outerGeometry READ outerGeometry WRITE setOuterGeometry)
  // The pixel height of the window's font, which a form file's <font> cannot give.
  Q_PROPERTY(int fontPixelHeight READ fontPixelHeight WRITE setFontPixelHeight)

 public:
  explicit TForm(QWidget* parent = nullptr);
  ~TForm() override;

  // Measured from the primary screen's top-left corner, where the form's coordinates start.
  QRect outerGeometry() const;
  void setOuterGeometry(const QRect& outer);

  int fontPixelHeight() const { return font().pixelSize(); }
  void setFontPixelHeight(int pixels);

  // The program's main window: the first form shown as a window that is still visible, or
  // nullptr when there is none.
  static TForm* MainWindow();

  // Before the window's first showing, asks the window manager for its frame, so that the
  // window is mapped once, at its outer size, and names the program's desktop entry. Where the
  // manager tells the frame only once it has drawn it, the frame's place is asked for instead,
  // and the client is fitted into the outer size before anything of it is drawn.
  void setVisible(bool visible) override;

  // Where the window goes and when it is first drawn.
  WindowPlacement& Placement() { return placement_; }

 protected:
  // Runs `onCreate` at once through RunHandler: an exception escaping it is shown in the error
  // box, and construction goes on. The program's font is back in place before it runs.
  // REQUIRES: called at the end of the derived window's constructor, before it is shown.
  void DoCreate(const std::function<void()>& onCreate);

  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void FocusFirstControl();

  // While a window's controls are made, the window's font stands in for the program's: a line
  // edit lays out its empty text once in the program's font as it is made, before it takes its
  // window's, and the face for that layout would otherwise be looked up and loaded only to be
  // thrown away. Only the application-wide default changes, which the controls do not take
  // (they inherit the window's font); it is back before the window runs its creation handler,
  // is shown or goes. REQUIRES: no other window is made while a form's controls are.
  void StandInForProgramFont();
  void RestoreProgramFont();

  WindowPlacement placement_{*this, WindowKind::kMain};
  bool title_font_prepared_ = false;
  bool controls_made_ = false;         // DoCreate has run, or the window was shown
  std::optional<QFont> program_font_;  // the program's font while the window's stands in
};

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_FORM_H_
