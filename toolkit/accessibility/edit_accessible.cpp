/*
 * Gives the shared line code the TEdit itself as its line, under the editable text role.
 */
#include "toolkit/accessibility/edit_accessible.h"

#include "toolkit/edit.h"

namespace toolkit {

EditAccessible::EditAccessible(TEdit* edit) : LineAccessible(edit, QAccessible::EditableText) {}

QLineEdit* EditAccessible::line() const { return static_cast<QLineEdit*>(widget()); }

}  // namespace toolkit
