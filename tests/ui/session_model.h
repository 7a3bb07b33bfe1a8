// SessionModel: what the window should show and hold after each thing a user does, worked out
// from how the program is meant to behave, not from its code: the texts of the three input
// controls with their cursor and selection, where the focus is, the index's entries with their
// key bytes, and the boxes each command shows.
#ifndef KEYINDEX_TESTS_UI_SESSION_MODEL_H_
#define KEYINDEX_TESTS_UI_SESSION_MODEL_H_

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace session_test {

// The window's focusable controls, in tab order.
enum Control { kButton1, kEdit1, kSpinEdit1, kButton2, kButton3, kStringGrid1, kSpinEdit2 };
constexpr int kControls = 7;
const char* ControlName(Control control);

// A single-line edit as the user sees it: text, cursor, and one selected range.
struct LineEditModel {
  QString text;
  int cursor = 0;
  int selection_start = 0;
  int selection_length = 0;
  // Where selecting the whole text leaves the cursor: a spin edit selects backwards, from its
  // end to its start.
  bool selects_backwards = false;

  // Typed or pasted text replaces the selection, or goes in at the cursor.
  void Insert(const QString& inserted);
  // Removes the selection, or else the character before (Backspace) or after (Delete) the
  // cursor; a surrogate pair is one character.
  void Backspace();
  void Delete();
  void SelectAll();
  void MoveCursor(int position);  // Home, End: also drops the selection
  void Deselect() { selection_length = 0; }

 private:
  void RemoveSelection();
};

// Key bytes: the text part (20 bytes) followed by the binary part (4 bytes, least significant
// first).
using Key = std::array<std::uint8_t, 24>;

struct Entry {
  Key key;
  std::int32_t index;
};

struct Box {
  QString text;
  bool error;  // the error box, with the stop icon
};

// The text as the key holds it: one Windows-1252 byte a character ("?" for one it cannot hold,
// a surrogate pair being one character), filled up with spaces or cut to 20.
std::array<std::uint8_t, 20> TextPart(const QString& text);

// A spin edit's text read as a whole number, or nothing when it is no number.
std::optional<std::int32_t> ReadNumber(const QString& text);
// The value a spin edit with this text has: unreadable text counts as 0.
std::int32_t SpinValue(const QString& text);
// The text after `steps` steps of one (negative: down), wrapping at the 32-bit limits.
QString SteppedText(const QString& text, std::int64_t steps);

// Whether typing `c` into an edit puts it in; control characters add nothing.
bool TypingInserts(const QString& character);
// Whether a spin edit takes this typed character: signs, digits and the decimal separator.
bool SpinTakes(const QString& character, QChar decimal_point);

class SessionModel {
 public:
  // The three commands; each returns the boxes it shows, in order.
  QList<Box> CreateIndex();
  QList<Box> AddKey();
  QList<Box> List() { return {}; }

  // The focus moves to `to`; by keyboard (Tab, Backtab) an edit selects its whole text.
  void MoveFocus(Control to, bool by_keyboard);
  static Control NextInTabOrder(Control from, bool forward);

  LineEditModel* EditOf(Control control);  // null for a control without text

  bool has_index = false;
  std::vector<Entry> entries;
  LineEditModel edit1;
  LineEditModel spin_edit1{QStringLiteral("0"), 1, 0, 0, true};
  LineEditModel spin_edit2{QStringLiteral("0"), 1, 0, 0, true};
  Control focus = kButton1;
};

inline const QString kNoIndexMessage =
    QStringLiteral("There is no index yet: press Create Index first.");

}  // namespace session_test

#endif  // KEYINDEX_TESTS_UI_SESSION_MODEL_H_
