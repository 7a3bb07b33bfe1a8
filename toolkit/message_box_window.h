// MessageBoxWindow: the window of the message and error boxes. It knows its final size before its
// native window exists, so it is created where it stays: its frame centred on the main window's
// screen, wide enough for the whole title, transient for the main window from its first map,
// never left minimised.

#ifndef KEYINDEX_TOOLKIT_MESSAGE_BOX_WINDOW_H_
#define KEYINDEX_TOOLKIT_MESSAGE_BOX_WINDOW_H_

#include <QMargins>
#include <QMessageBox>
#include <QPoint>
#include <optional>

#include "toolkit/window_placement.h"

namespace toolkit {

// Where a window's client area goes so that its frame is centred on `area`, a part of a screen
// whose top-left corner is at `origin`: all in Qt's coordinates, except `frame`, which the
// window manager gives in the screen's device pixels, `dpr` of them to one of Qt's from the
// origin on. With no frame known the client area is centred.
QPoint CentredClientPosition(const QRect& area, QPoint origin, const QSize& client,
                             const std::optional<QMargins>& frame, qreal dpr);

class MessageBoxWindow : public QMessageBox {
  Q_OBJECT

 public:
  // A modal box titled `title` showing `text` as plain text, with one "OK" button that Enter,
  // Esc and the close box also press.
  MessageBoxWindow(Icon icon, const QString& title, const QString& text);

  void setVisible(bool visible) override;

  // Where the box goes and when it counts as placed.
  const WindowPlacement& Placement() const { return placement_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  // The size QMessageBox gives itself when shown, worked out before it is shown.
  QSize FinalSize();
  // Wide enough for the manager to draw the whole title, at its final size.
  void SizeBeforeCreation();
  // Where the client goes for its frame to be centred on the main window's screen.
  QPoint CentredPosition(const std::optional<QMargins>& frame) const;

  WindowPlacement placement_{*this, WindowKind::kBox};
};

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_MESSAGE_BOX_WINDOW_H_
