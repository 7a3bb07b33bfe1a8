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

namespace toolkit {

// Where a window's client area goes so that its frame is centred on `screen`: all in the
// window's own (device-independent) pixels, except `frame`, which the window manager gives in
// the screen's device pixels, `dpr` of them to one of ours. With no frame known the client area
// is centred.
QPoint CentredClientPosition(const QRect& screen, const QSize& client,
                             const std::optional<QMargins>& frame, qreal dpr);

class MessageBoxWindow : public QMessageBox {
  Q_OBJECT

 public:
  // A modal box titled `title` showing `text` as plain text, with one "OK" button that Enter,
  // Esc and the close box also press.
  MessageBoxWindow(Icon icon, const QString& title, const QString& text);

  void setVisible(bool visible) override;

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  // The size QMessageBox gives itself when shown, worked out before it is shown.
  QSize FinalSize();
  void PlaceBeforeCreation();
  // Once the manager has put the box where it asked (or, with `whereverItIs`, at once): makes it
  // transient for the main window where the manager would otherwise have placed it itself, and
  // centres it again if its frame proved other than assumed.
  void OnPlaced(bool whereverItIs = false);
  QPoint CentredPosition(const std::optional<QMargins>& frame) const;

  std::optional<QMargins> assumed_frame_;  // what the placement took the frame to be
  QPoint asked_position_;  // where the client was made
  bool exposed_ = false;
  bool placed_ = false;
};

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_MESSAGE_BOX_WINDOW_H_
