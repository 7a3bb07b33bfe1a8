/*
 * Keeps the state a session test expects of the window, and changes it as the user's actions
 * would. LineEditModel's methods edit a text with its cursor and selection, counted in UTF-16
 * units. MoveFocus drops the selection in the edit being left and may select all of the one
 * entered. AddKey reads the three texts through TextPart and SpinValue, packs them into an Entry
 * and returns the boxes to expect.
 */
#include "tests/ui/session_model.h"

#include <algorithm>

namespace session_test {
namespace {

// Windows-1252 bytes 0x80 to 0x9F; 0 where the set leaves the byte unassigned.
constexpr char16_t kHighBytes[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The table's zeros never match a character, as everything below 0x80 has returned by then. U+20AC
// sits at index 0 and gives 0x80; U+0081 meets the 0 at index 1 and gives 0x81; U+0080 finds
// neither and gives '?'.
std::uint8_t ByteOf(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<std::uint8_t>(c);
  for (int i = 0; i < 32; ++i) {
    if (kHighBytes[i] == c) return static_cast<std::uint8_t>(0x80 + i);
    // An unassigned byte comes from the control character of the same value.
    if (kHighBytes[i] == 0 && c == static_cast<char32_t>(0x80 + i)) {
      return static_cast<std::uint8_t>(c);
    }
  }
  return '?';
}

bool IsHexDigit(QChar c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

std::optional<std::int32_t> ReadHex(const QString& digits) {
  if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), IsHexDigit)) return {};
  qsizetype first = 0;
  while (first < digits.size() && digits[first] == u'0') ++first;
  // Only digits after the leading zeros count: "$000000001" reads as 1, "$100000000" has nine and
  // is refused. Eight digits fill all 32 bits, so "xFFFFFFFF" comes out as -1.
  if (digits.size() - first > 8) return {};
  std::uint32_t value = 0;
  for (qsizetype i = first; i < digits.size(); ++i) {
    value = value * 16 + static_cast<std::uint32_t>(QString(digits[i]).toUInt(nullptr, 16));
  }
  return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> ReadDecimal(const QString& text) {
  const bool negative = text.startsWith(u'-');
  const QString digits = (negative || text.startsWith(u'+')) ? text.mid(1) : text;
  if (digits.isEmpty()) return {};
  std::int64_t value = 0;
  for (QChar c : digits) {
    if (c < u'0' || c > u'9') return {};
    // The cap at 2^32 keeps a long run of digits from overflowing 64 bits. It lies outside both
    // limits, and a capped value stays capped, so the range check below still refuses it.
    value = std::min<std::int64_t>(value * 10 + (c.unicode() - u'0'), std::int64_t{1} << 32);
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return {};
  return static_cast<std::int32_t>(value);
}

}  // namespace

const char* ControlName(Control control) {
  static const char* const kNames[kControls] = {"Button1", "Edit1",       "SpinEdit1", "Button2",
                                                "Button3", "StringGrid1", "SpinEdit2"};
  return kNames[control];
}

void LineEditModel::RemoveSelection() {
  text.remove(selection_start, selection_length);
  cursor = selection_start;
  selection_length = 0;
}

void LineEditModel::Insert(const QString& inserted) {
  if (selection_length > 0) RemoveSelection();
  text.insert(cursor, inserted);
  cursor += static_cast<int>(inserted.size());
}

void LineEditModel::Backspace() {
  if (selection_length > 0) return RemoveSelection();
  if (cursor == 0) return;
  const bool pair =
      cursor >= 2 && text[cursor - 1].isLowSurrogate() && text[cursor - 2].isHighSurrogate();
  const int width = pair ? 2 : 1;
  // The cursor moves first because the removal starts at its new place: just after a pair, at 2,
  // it goes to 0 and both units are removed.
  cursor -= width;
  text.remove(cursor, width);
}

void LineEditModel::Delete() {
  if (selection_length > 0) return RemoveSelection();
  if (cursor >= text.size()) return;
  const bool pair = cursor + 1 < text.size() && text[cursor].isHighSurrogate() &&
                    text[cursor + 1].isLowSurrogate();
  text.remove(cursor, pair ? 2 : 1);
}

void LineEditModel::SelectAll() {
  selection_start = 0;
  selection_length = static_cast<int>(text.size());
  cursor = selects_backwards ? 0 : selection_length;
}

// `position` is not checked: it must lie between 0 and text.size().
void LineEditModel::MoveCursor(int position) {
  cursor = position;
  selection_length = 0;
}

std::array<std::uint8_t, 20> TextPart(const QString& text) {
  std::array<std::uint8_t, 20> part;
  part.fill(0x20);
  std::size_t filled = 0;
  for (qsizetype i = 0; i < text.size() && filled < part.size(); ++i) {
    char32_t c = text[i].unicode();
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    } else if (text[i].isSurrogate()) {
      c = 0xFFFD;  // a lone half of a pair is no character the set has
    }
    part[filled++] = ByteOf(c);
  }
  return part;
}

std::optional<std::int32_t> ReadNumber(const QString& text) {
  qsizetype start = 0;
  while (start < text.size() && text[start] == u' ') ++start;
  const QString rest = text.mid(start);
  // Once a prefix matches, the rest must be hexadecimal: "$ 10" and "0x" give nothing. "-$10"
  // matches none and fails as decimal, and so does "4 ", since only leading spaces are skipped.
  for (const char* prefix : {"0x", "0X", "$", "x", "X"}) {
    if (rest.startsWith(QLatin1String(prefix))) return ReadHex(rest.mid(qstrlen(prefix)));
  }
  return ReadDecimal(rest);
}

std::int32_t SpinValue(const QString& text) { return ReadNumber(text).value_or(0); }

// The sum is taken in 64 bits and cut to 32, so 2147483647 plus 1 becomes -2147483648. The result
// is plain decimal whatever the old form: "$FF" one step up gives "256".
QString SteppedText(const QString& text, std::int64_t steps) {
  const auto wrapped = static_cast<std::uint32_t>(std::int64_t{SpinValue(text)} + steps);
  return QString::number(static_cast<std::int32_t>(wrapped));
}

bool TypingInserts(const QString& character) {
  const char32_t c = character.toUcs4().value(0);
  return !(c < 0x20 || (c >= 0x7F && c < 0xA0));
}

bool SpinTakes(const QString& character, QChar decimal_point) {
  if (character.size() != 1) return false;
  const QChar c = character[0];
  return c == u'+' || c == u'-' || (c >= u'0' && c <= u'9') || c == decimal_point;
}

QList<Box> SessionModel::CreateIndex() {
  has_index = true;
  entries.clear();
  return {};  // sorting the new, empty list compares nothing
}

QList<Box> SessionModel::AddKey() {
  QList<Box> boxes;
  for (const char* trace : {"a1", "a2", "a3", "a4"}) boxes.append({trace, false});
  // The check follows the four trace boxes, so without an index they still come first, then the
  // error, and nothing is stored.
  if (!has_index) {
    boxes.append({kNoIndexMessage, true});
    return boxes;
  }
  Entry entry{};
  const auto text = TextPart(edit1.text);
  std::copy(text.begin(), text.end(), entry.key.begin());
  const auto binary = static_cast<std::uint32_t>(SpinValue(spin_edit1.text));
  // `binary` is unsigned so that a negative number is split by its bits: 258 gives 02 01 00 00,
  // and -1 gives four FF.
  for (int i = 0; i < 4; ++i) entry.key[20 + i] = static_cast<std::uint8_t>(binary >> (8 * i));
  entry.index = SpinValue(spin_edit2.text);
  entries.push_back(entry);
  boxes.append({"a5", false});
  return boxes;
}

void SessionModel::MoveFocus(Control to, bool by_keyboard) {
  if (to == focus) return;
  if (LineEditModel* left = EditOf(focus)) left->Deselect();
  focus = to;
  if (LineEditModel* entered = EditOf(to); entered && by_keyboard) entered->SelectAll();
}

Control SessionModel::NextInTabOrder(Control from, bool forward) {
  // Going back adds 6 rather than -1, to keep the remainder from being negative: from 0 it gives
  // 6.
  return static_cast<Control>((from + (forward ? 1 : kControls - 1)) % kControls);
}

// The pointer is into this model, so edits made through it change the expected state.
LineEditModel* SessionModel::EditOf(Control control) {
  switch (control) {
    case kEdit1:
      return &edit1;
    case kSpinEdit1:
      return &spin_edit1;
    case kSpinEdit2:
      return &spin_edit2;
    default:
      return nullptr;
  }
}

}  // namespace session_test
