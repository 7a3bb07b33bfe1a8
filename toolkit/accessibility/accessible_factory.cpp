#include "toolkit/accessibility/accessible_factory.h"

#include <QAccessible>

#include "toolkit/accessibility/button_accessible.h"
#include "toolkit/accessibility/edit_accessible.h"
#include "toolkit/accessibility/form_accessible.h"
#include "toolkit/accessibility/label_accessible.h"
#include "toolkit/accessibility/spin_edit_accessible.h"
#include "toolkit/accessibility/string_grid_accessible.h"
#include "toolkit/button.h"
#include "toolkit/edit.h"
#include "toolkit/form.h"
#include "toolkit/label.h"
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
  for (auto make :
       {MakeIf<TForm, FormAccessible>, MakeIf<TLabel, LabelAccessible>,
        MakeIf<TButton, ButtonAccessible>, MakeIf<TEdit, EditAccessible>,
        MakeIf<TSpinEdit, SpinEditAccessible>, MakeIf<TStringGrid, StringGridAccessible>}) {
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
