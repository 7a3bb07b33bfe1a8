#include "tests/support/accessible_events.h"

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <QAccessibleInterface>
#include <QGuiApplication>

namespace toolkit_test {
namespace {

QStringList told;

// The kinds recorded, but for ValueChanged, which gives its value instead of a place.
const char* KindOf(QAccessible::Event type) {
  switch (type) {
    case QAccessible::Focus:
      return "Focus";
    case QAccessible::SelectionAdd:
      return "SelectionAdd";
    case QAccessible::SelectionRemove:
      return "SelectionRemove";
    case QAccessible::NameChanged:
      return "NameChanged";
    default:
      return nullptr;
  }
}

QString Describe(QAccessibleEvent* event) {
  if (event->type() == QAccessible::ValueChanged) {
    return QStringLiteral("ValueChanged %1")
        .arg(static_cast<QAccessibleValueChangeEvent*>(event)->value().toString());
  }
  const char* kind = KindOf(event->type());
  if (!kind) return {};
  QAccessibleInterface* about = event->accessibleInterface();
  QAccessibleInterface* parent = about ? about->parent() : nullptr;
  const int place = parent ? parent->indexOfChild(about) : -1;
  return QStringLiteral("%1 %2").arg(QLatin1String(kind)).arg(place);
}

// Widgets tell nothing unless a screen reader listens; only the platform's own bridge can say
// that one does, and the offscreen platform has none that would.
void SetListened(bool listened) {
  QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
  if (platform) platform->setActive(listened);
}

void Record(QAccessibleEvent* event) {
  const QString description = Describe(event);
  if (!description.isEmpty()) told.append(description);
}

}  // namespace

AccessibleEvents::AccessibleEvents() : earlier_(QAccessible::installUpdateHandler(Record)) {
  told.clear();
  SetListened(true);
}

AccessibleEvents::~AccessibleEvents() {
  QAccessible::installUpdateHandler(earlier_);
  SetListened(false);
  told.clear();
}

QStringList AccessibleEvents::Told() const { return told; }

void AccessibleEvents::Clear() { told.clear(); }

}  // namespace toolkit_test
