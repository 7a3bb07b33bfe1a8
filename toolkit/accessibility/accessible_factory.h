// InstallAccessibleFactory: gives every toolkit control, and every part of the toolkit's message
// boxes, the interface a screen reader reads it through, in place of Qt's own.

#ifndef KEYINDEX_TOOLKIT_ACCESSIBILITY_ACCESSIBLE_FACTORY_H_
#define KEYINDEX_TOOLKIT_ACCESSIBILITY_ACCESSIBLE_FACTORY_H_

#include <QAccessibleInterface>
#include <QObject>
#include <QString>

namespace toolkit {

// Installs AccessibleFactory once; later calls do nothing.
// REQUIRES: a QGuiApplication exists.
void InstallAccessibleFactory();

// The interface of a toolkit control, or nullptr for any other object (Qt's own interfaces
// then serve it). `class_name` is the object's most derived class that Qt asks about.
QAccessibleInterface* AccessibleFactory(const QString& class_name, QObject* object);

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_ACCESSIBILITY_ACCESSIBLE_FACTORY_H_
