#include "toolkit/edit.h"

#include <limits>

#include "toolkit/windows1252.h"

namespace toolkit {

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
  setMaxLength(std::numeric_limits<int>::max());  // Qt would cut at 32767 characters
}

std::string TEdit::Text() const { return ToWindows1252(text()); }

}  // namespace toolkit
