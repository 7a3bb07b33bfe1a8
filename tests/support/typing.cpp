#include "tests/support/typing.h"

#include <QTest>

namespace toolkit_test {

void TypeText(QWidget* widget, const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const bool pair = text[i].isHighSurrogate() && i + 1 < text.size();
    const QString character = text.mid(i, pair ? 2 : 1);
    if (pair) ++i;
    // The key code of a letter or digit is its upper-case character; others have none.
    const QChar upper = character.size() == 1 ? character[0].toUpper() : QChar();
    const bool hasCode = upper.unicode() >= 0x20 && upper.unicode() < 0x7F;
    const auto key = hasCode ? static_cast<Qt::Key>(upper.unicode()) : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Click, widget, key, character, Qt::NoModifier);
  }
}

}  // namespace toolkit_test
