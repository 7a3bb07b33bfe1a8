#include "toolkit/button.h"

#include "toolkit/handler.h"

namespace toolkit {

TButton::TButton(QWidget* parent) : QPushButton(parent) {
  // Outside a dialog, QPushButton answers Enter only when it is auto-default.
  setAutoDefault(true);
  setDefault(false);
  connect(this, &QPushButton::clicked, this, [this] { RunHandler([this] { emit OnClick(); }); });
}

}  // namespace toolkit
