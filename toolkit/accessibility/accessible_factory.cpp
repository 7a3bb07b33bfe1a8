#include "toolkit/accessibility/accessible_factory.h"

#include <QAccessible>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "toolkit/accessibility/button_accessible.h"
#include "toolkit/accessibility/edit_accessible.h"
#include "toolkit/accessibility/form_accessible.h"
#include "toolkit/accessibility/label_accessible.h"
#include "toolkit/accessibility/message_box_accessible.h"
#include "toolkit/accessibility/spin_edit_accessible.h"
#include "toolkit/accessibility/string_grid_accessible.h"
#include "toolkit/edit.h"
#include "toolkit/form.h"
#include "toolkit/spin_edit.h"
#include "toolkit/string_grid.h"

namespace toolkit {
namespace {

// Qt asks once for each class from the most derived one up, so a window class derived from
// TForm (TForm1) is answered when Qt comes to "toolkit::TForm".
template <typename Control, typename Accessible>
QAccessibleInterface* MakeIf(const QString& class_name, QObject* object) {
  if (class_name != QLatin1String(Control::staticMetaObject.className())) return nullptr;
  return new Accessible(static_cast<Control*>(object));
}

}  // namespace

QAccessibleInterface* AccessibleFactory(const QString& class_name, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  // Labels and push buttons of every kind, Qt's own too: a message box is built of those, and
  // makes its button before it holds it, so a button cannot be told by where it is.
  for (auto make :
       {MakeIf<TForm, FormAccessible>, MakeIf<QLabel, LabelAccessible>,
        MakeIf<QPushButton, ButtonAccessible>, MakeIf<TEdit, EditAccessible>,
        MakeIf<TSpinEdit, SpinEditAccessible>, MakeIf<TStringGrid, StringGridAccessible>,
        MakeIf<QMessageBox, MessageBoxAccessible>, MakeIf<QDialogButtonBox, ButtonBoxAccessible>}) {
    if (QAccessibleInterface* made = make(class_name, object)) return made;
  }
  return nullptr;
}

void InstallAccessibleFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(AccessibleFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace toolkit
