#include "toolkit/handler.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace toolkit {
namespace {

class HandlerEvent : public QEvent {
 public:
  explicit HandlerEvent(const std::function<void()>& handler) : QEvent(Kind()), handler_(handler) {}

  static QEvent::Type Kind() {
    static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
    return kind;
  }

  void Run() const { handler_(); }

 private:
  const std::function<void()>& handler_;
};

// Not a widget, so Qt delivers the event to it straight, with nothing of its own to undo.
class HandlerReceiver : public QObject {
 public:
  bool event(QEvent* event) override {
    if (event->type() != HandlerEvent::Kind()) return QObject::event(event);
    static_cast<HandlerEvent*>(event)->Run();
    return true;
  }
};

}  // namespace

void RunHandler(const std::function<void()>& handler) {
  HandlerReceiver receiver;
  HandlerEvent event(handler);
  QCoreApplication::sendEvent(&receiver, &event);
}

}  // namespace toolkit
