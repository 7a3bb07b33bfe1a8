// The program's one window, built from form1.ui, and the three commands behind its buttons:
// Create Index starts a new, empty index, Add key enters one element, List blanks the grid.
#ifndef KEYINDEX_UI_FORM1_H_
#define KEYINDEX_UI_FORM1_H_

#include <QObject>
#include <memory>

#include "index/index_list.h"
#include "toolkit/form.h"
#include "ui_form1.h"

namespace keyindex {

// The index the commands work on: null until the first Create Index, then the latest list.
extern std::unique_ptr<TIndexList> IndexList;

class TForm1 : public toolkit::TForm, public Ui::Form1 {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);

  // Sets up the grid's column widths and heading row, once the controls exist.
  void FormCreate();

  // The button handlers take the clicked button and do not look at it.
  void Button1Click(QObject* Sender);
  void Button2Click(QObject* Sender);
  void Button3Click(QObject* Sender);
};

}  // namespace keyindex

#endif  // KEYINDEX_UI_FORM1_H_
