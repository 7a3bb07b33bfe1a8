// fitting_anchor: the start-up benchmark's second anchor, startup_anchor's bare window kept to the
// outer size 928x592 as a careful client keeps it: it fits its client area into that size itself
// the moment the manager tells its frame. REQUIRES: the xcb platform.
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "startup_window.h"

namespace {

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

// Resizes one window as soon as its _NET_FRAME_EXTENTS changes, before Qt sees the event. Qt
// reports no frame margins under KWin, which sets the property only after the map, so the
// property is read here.
class FrameFitter : public QAbstractNativeEventFilter {
 public:
  FrameFitter(xcb_connection_t* connection, xcb_window_t window)
      : connection_(connection), window_(window) {
    static constexpr char kName[] = "_NET_FRAME_EXTENTS";
    const Owned<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName),
                              nullptr),
        &std::free);
    extents_ = reply ? reply->atom : XCB_ATOM_NONE;
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if (type != "xcb_generic_event_t" || (event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
      return false;
    const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (change->window == window_ && change->atom == extents_ &&
        change->state == XCB_PROPERTY_NEW_VALUE)
      Fit();
    return false;
  }

 private:
  void Fit() {
    const Owned<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window_, extents_, XCB_ATOM_CARDINAL, 0, 4), nullptr),
        &std::free);
    if (!reply || xcb_get_property_value_length(reply.get()) != 4 * sizeof(uint32_t)) return;
    // left, right, top, bottom
    const auto* frame = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    const uint32_t size[] = {kFormWidth - frame[0] - frame[1], kFormHeight - frame[2] - frame[3]};
    xcb_configure_window(connection_, window_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         size);
    xcb_flush(connection_);
  }

  xcb_connection_t* const connection_;
  const xcb_window_t window_;
  xcb_atom_t extents_;
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  BuildStartupWindow(window);
  auto* x11 = application.nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return EXIT_FAILURE;
  FrameFitter fitter(x11->connection(), static_cast<xcb_window_t>(window.winId()));
  application.installNativeEventFilter(&fitter);
  window.show();
  return application.exec();
}
