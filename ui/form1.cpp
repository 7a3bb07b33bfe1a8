#include "ui/form1.h"

#include <utility>

#include "index/key_layout.h"
#include "toolkit/message_box.h"

namespace keyindex {

std::unique_ptr<TIndexList> IndexList;

TForm1::TForm1(QWidget* parent) : toolkit::TForm(parent) {
  setupUi(this);

  connect(Button1, &toolkit::TButton::OnClick, this, [this] { Button1Click(Button1); });
  connect(Button2, &toolkit::TButton::OnClick, this, [this] { Button2Click(Button2); });
  connect(Button3, &toolkit::TButton::OnClick, this, [this] { Button3Click(Button3); });

  DoCreate([this] { FormCreate(); });
}

void TForm1::FormCreate() {
  StringGrid1->SetColWidths(0, 300);
  StringGrid1->SetColWidths(1, 80);
  StringGrid1->SetCells(0, 0, QStringLiteral("Text part"));
  StringGrid1->SetCells(1, 0, QStringLiteral("Binary part"));
  StringGrid1->SetCells(2, 0, QStringLiteral("Index"));
}

void TForm1::Button1Click(QObject* /*Sender*/) { CreateIndex(IndexList); }

void TForm1::Button2Click(QObject* /*Sender*/) {
  auto element = std::make_unique<TIndexElement>(KeyLength);
  // All three inputs are read before the first message, so the element shows what was entered
  // at the moment of the click.
  const TTextPart text = MakeTextPart(Edit1->Text());
  const std::int32_t binary = SpinEdit1->Value();
  const std::int32_t index = SpinEdit2->Value();

  toolkit::ShowMessage(QStringLiteral("a1"));
  SetTextPart(*element, text);
  toolkit::ShowMessage(QStringLiteral("a2"));
  SetBinaryPart(*element, binary);
  toolkit::ShowMessage(QStringLiteral("a3"));
  element->FIndex = index;
  toolkit::ShowMessage(QStringLiteral("a4"));
  // Before the first Create Index this throws; the element goes with the unwinding.
  AddToIndex(IndexList.get(), std::move(element));
  toolkit::ShowMessage(QStringLiteral("a5"));
}

void TForm1::Button3Click(QObject* /*Sender*/) {
  constexpr int kColumns = 3;  // Text part, Binary part, Index
  for (int row = 1; row < StringGrid1->RowCount(); ++row) {
    for (int col = 0; col < kColumns; ++col) StringGrid1->SetCells(col, row, QString());
  }
}

}  // namespace keyindex
