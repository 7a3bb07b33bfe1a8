// TEdit: a single-line edit whose text the program reads as 8-bit bytes, one per character.

#ifndef KEYINDEX_TOOLKIT_EDIT_H_
#define KEYINDEX_TOOLKIT_EDIT_H_

#include <QLineEdit>
#include <string>

namespace toolkit {

// Starts empty, takes text of any length and selects its whole text when entered by Tab or
// Backtab.
class TEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TEdit(QWidget* parent = nullptr);

  // The whole text in Windows-1252, see ToWindows1252.
  std::string Text() const;
};

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_EDIT_H_
