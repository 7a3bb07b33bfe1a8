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

  QRect outerGeometry() const { return frameGeometry(); }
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

  // Learns, unless it has already, where a manager that tells no frame put the client relative
  // to where it was made. A box asks it before placing itself: a manager may move the window
  // without telling it (weston's for X sends no ConfigureNotify when its shell moves a frame).
  void LearnPlacement();

 protected:
  // Runs `onCreate` at once through RunHandler: an exception escaping it is shown in the error
  // box, and construction goes on. The program's font is back in place before it runs.
  // REQUIRES: called at the end of the derived window's constructor, before it is shown.
  void DoCreate(const std::function<void()>& onCreate);

  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  void FitOuterSize();
  void FocusFirstControl();

  void PlaceBeforeCreation();

  // While a window's controls are made, the window's font stands in for the program's: a line
  // edit lays out its empty text once in the program's font as it is made, before it takes its
  // window's, and the face for that layout would otherwise be looked up and loaded only to be
  // thrown away. Only the application-wide default changes, which the controls do not take
  // (they inherit the window's font); it is back before the window runs its creation handler,
  // is shown or goes. REQUIRES: no other window is made while a form's controls are.
  void StandInForProgramFont();
  void RestoreProgramFont();

  QRect asked_outer_;               // empty when nothing was asked
  QMargins fitted_frame_;           // the frame, in our pixels, taken off the client; none yet
  QPoint asked_client_position_;    // in the screen's pixels, where the client was made
  bool placement_learnt_ = true;    // nothing to learn until placed before creation
  bool placed_by_frame_ = false;    // asked for the frame's place, with north-west gravity
  QSize fitted_size_;               // the client size asked for once the frame was known
  bool title_font_prepared_ = false;
  bool controls_made_ = false;          // DoCreate has run, or the window was shown
  std::optional<QFont> program_font_;  // the program's font while the window's stands in
};

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_FORM_H_
