/*
 * Draws the random steps of a session and puts them into words for a report. Next picks a kind by
 * weight, then the fields that kind needs, with EditText, SpinText and DrawReach drawing from the
 * same engine. Each draw moves that engine on, so adding, dropping or reordering one changes the
 * steps that follow for a given seed. Describe draws nothing; its word tables are indexed by the
 * step's enum values and must keep their order.
 */
#include "tests/ui/session_steps.h"

#include <QMetaEnum>

namespace session_test {
namespace {

using toolkit_test::BoxAnswerer;

// Each of these is one UTF-16 unit, and TextPart gives each a byte of its own, from 0x80 up. The
// no-break space and the soft hyphen are escaped because they would not show.
const QString kWindows1252 = QString::fromUtf8(
    "€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ\u00a0¡¢£¤¥¦§¨©ª«¬\u00ad®¯°±²³´µ¶·¸¹º»¼½¾¿"
    "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖ×ØÙÚÛÜÝÞßàáâãäåæçèéêëìíîïðñòóôõö÷øùúûüýþÿ");
// TextPart gives '?' for each of these. All are single units, so indexing the string cannot split
// one.
const QString kOutside = QString::fromUtf8("ΩЖ中∑\ufffd\u200bŝĀ");
// Kept as a list because indexing one string would pick half a pair.
const QStringList kPairs = {QString::fromUtf8("😀"), QString::fromUtf8("𝄞"),
                            QString::fromUtf8("𠀋")};
// TypingInserts refuses all of these. In a key, U+0081 still has its own byte, but U+0080 becomes
// '?'.
const QString kControlCharacters =
    QString::fromUtf8("\t\n\x01\x1b\x7f\u0080\u0081\u008d\u008f\u0090\u009d");

// Forms on both sides of what ReadNumber accepts: the 32-bit limits and their neighbours, prefixes
// with and without digits, misplaced signs and spaces, and a digit outside ASCII, which is
// refused.
const QStringList kSpinTexts = {"0",
                                "1",
                                "-1",
                                "+7",
                                "2147483647",
                                "-2147483648",
                                "2147483648",
                                "-2147483649",
                                "$FF",
                                "$ff",
                                "0x7FFFFFFF",
                                "0X80000000",
                                "xFFFFFFFF",
                                "$FFFFFFFF",
                                "$100000000",
                                "$000000001",
                                "  42",
                                " -3",
                                "4 ",
                                "12abc",
                                "-",
                                "+",
                                "",
                                "$",
                                "0x",
                                "--1",
                                "+-1",
                                "1.5",
                                "1,5",
                                "abc",
                                "00000000002147483647",
                                " $10",
                                "$ 10",
                                "-$10",
                                "-0",
                                "+0",
                                "X1f",
                                "0x0000000000ff",
                                "\u0663",
                                "9999999999"};

QString Escaped(const QString& text) {
  QString shown;
  for (QChar c : text) {
    // Backslash and quote are escaped too, so that an escape in the output cannot be mistaken for
    // text of the step. A surrogate pair comes out as two escapes.
    if (c.unicode() >= 0x20 && c.unicode() < 0x7F && c != u'\\' && c != u'"') {
      shown += c;
    } else {
      shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
    }
  }
  return '"' + shown + '"';
}

QString Shown(const QString& text) {
  if (text.size() <= 40) return Escaped(text);
  return Escaped(text.left(30)) + QStringLiteral("... (%1 UTF-16 units)").arg(text.size());
}

const char* AnswerName(BoxAnswerer::Answer answer) {
  return QMetaEnum::fromType<BoxAnswerer::Answer>().valueToKey(answer);
}

}  // namespace

QString StepGenerator::EditText(bool pasted) {
  const int kind = Below(20);
  if (kind == 0) return QString();
  // One pasted text in 200 is huge (1/20 times 1/10). Otherwise kind 1 goes on to a short text
  // below.
  if (kind == 1 && pasted && OneIn(10)) {
    QString huge(100'000, u'x');
    for (int i = 0; i < 100; ++i) huge[Below(100'000)] = kWindows1252[Below(kWindows1252.size())];
    return huge;
  }
  // Kinds up to 14 give 1 to 8 units, the rest 21 to 40, which runs past the 20 bytes of a key's
  // text part unless pairs shrink it. A pair drawn last can add one unit more.
  const int length = kind < 15 ? 1 + Below(8) : 21 + Below(20);
  QString text;
  while (text.size() < length) {
    const int pool = Below(10);
    if (pool < 5) {
      text += QChar(0x20 + Below(0x5F));
    } else if (pool < 7) {
      text += kWindows1252[Below(kWindows1252.size())];
    } else if (pool < 8) {
      text += kOutside[Below(kOutside.size())];
    } else if (pool < 9) {
      text += kPairs[Below(kPairs.size())];
    } else {
      text += kControlCharacters[Below(kControlCharacters.size())];
    }
  }
  return text;
}

QString StepGenerator::SpinText() {
  // Three in five come from the list; the others are 0 to 12 random keys, some of which SpinTakes
  // refuses when typed.
  if (Below(5) < 3) return kSpinTexts[Below(kSpinTexts.size())];
  static const QString kKeys = QStringLiteral("+-0123456789. $xXaF");
  QString text;
  for (int n = Below(13); n > 0; --n) text += kKeys[Below(kKeys.size())];
  return text;
}

// x_permille is drawn even for a reach by Tab, so both ways make the same calls to Below.
void StepGenerator::DrawReach(Step& step) {
  step.reach = OneIn(2) ? Step::kByClick : Step::kByTab;
  step.forward = OneIn(2);
  step.x_permille = Below(1000);
  step.prepare = static_cast<Step::Prepare>(Below(4));
}

Step StepGenerator::Next() {
  Step step;
  for (auto& answer : step.answers) answer = static_cast<BoxAnswerer::Answer>(Below(6));
  const int draw = Below(100);
  const Control spin = OneIn(2) ? kSpinEdit1 : kSpinEdit2;
  // Out of 100: 24 presses, 16 typed texts, 12 pastes, 10 deletions, 18 spin steps, 15 focus moves
  // and 5 stray keys. Each bound is the sum so far, so changing one share shifts the bounds after
  // it.
  if (draw < 24) {
    step.kind = Step::kPress;
    const int button = Below(10);
    step.control = button < 2 ? kButton1 : button < 8 ? kButton2 : kButton3;
    step.method = Below(4);
    step.forward = OneIn(2);
  } else if (draw < 40) {
    step.kind = Step::kEditType;
    step.control = OneIn(3) ? spin : kEdit1;
    step.text = step.control == kEdit1 ? EditText(false) : SpinText();
    DrawReach(step);
  } else if (draw < 52) {
    step.kind = Step::kEditPaste;
    step.control = OneIn(3) ? spin : kEdit1;
    step.text = step.control == kEdit1 ? EditText(true) : SpinText();
    DrawReach(step);
  } else if (draw < 62) {
    step.kind = Step::kEditDelete;
    step.control = OneIn(3) ? spin : kEdit1;
    step.method = Below(2);
    step.count = 1 + Below(OneIn(4) ? 30 : 3);
    DrawReach(step);
  } else if (draw < 80) {
    step.kind = Step::kSpinStep;
    step.control = spin;
    // Eight in ten are single steps (0 to 2), the rest held ones (3 or 4).
    step.method = Below(10) < 8 ? Below(3) : 3 + Below(2);
    step.up = OneIn(2);
    step.modifiers = std::array{Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier),
                                Qt::KeyboardModifiers(Qt::ControlModifier)}[Below(3)];
    step.hold_ms = Below(700);
    DrawReach(step);
  } else if (draw < 95) {
    step.kind = Step::kFocus;
    step.method = Below(4);
    // Buttons are left out, as a click on one would press it too.
    step.control = std::array{kEdit1, kSpinEdit1, kSpinEdit2, kStringGrid1}[Below(4)];
    step.x_permille = Below(1000);
  } else {
    step.kind = Step::kStrayKey;
  }
  return step;
}

QString Describe(const Step& step) {
  const QString control = ControlName(step.control);
  const QString reach = step.reach == Step::kByClick
                            ? QStringLiteral("click at %1/1000").arg(step.x_permille)
                            : QStringLiteral("Tab %1").arg(step.forward ? "forward" : "back");
  static const char* const kPrepare[] = {"", ", then Home", ", then End", ", then Ctrl+A"};
  const QString into = control + " (" + reach + kPrepare[step.prepare] + ")";
  QStringList answers;
  for (auto answer : step.answers) answers << AnswerName(answer);
  switch (step.kind) {
    case Step::kPress: {
      static const char* const kKeys[] = {"click", "Tab to it + Space", "Tab to it + Return",
                                          "Tab to it + Enter"};
      return QStringLiteral("press %1 by %2 %3; boxes answered by %4")
          .arg(control, kKeys[step.method], step.forward ? "(forward)" : "(back)",
               answers.join(", "));
    }
    case Step::kEditType:
      // Both values go in by one arg call. The text may itself hold "%2", and a second, chained
      // call would fill that in as well.
      return QStringLiteral("type %1 into %2").arg(Shown(step.text), into);
    case Step::kEditPaste:
      return QStringLiteral("paste %1 into %2").arg(Shown(step.text), into);
    case Step::kEditDelete:
      return QStringLiteral("%1 x%2 in %3")
          .arg(step.method == 0 ? "Backspace" : "Delete")
          .arg(step.count)
          .arg(into);
    case Step::kSpinStep: {
      static const char* const kMethods[] = {"key", "arrow click", "wheel", "key held",
                                             "arrow held"};
      // The first call fills %1 to %3; each chained one then fills the lowest number left.
      return QStringLiteral("step %1 %2 by %3 (modifiers %4, hold %5 ms, reach %6)")
          .arg(control, step.up ? "up" : "down", kMethods[step.method])
          .arg(step.modifiers.toInt())
          .arg(step.hold_ms)
          .arg(reach);
    }
    case Step::kFocus: {
      static const char* const kMoves[] = {"Tab", "Backtab", "click on ", "click on a label"};
      const QString where = step.method == Step::kClickControl
                                ? control + QStringLiteral(" at %1/1000").arg(step.x_permille)
                                : QString();
      return QStringLiteral("focus: %1%2").arg(kMoves[step.method], where);
    }
    case Step::kStrayKey:
      return QStringLiteral("stray key: Escape, or Return off the buttons");
  }
  return QString();
}

}  // namespace session_test
