// Reading a spin edit's text, as one table of texts and what they stand for.

#include "toolkit/spin_text.h"

#include <QTest>
#include <cstdint>
#include <optional>
#include <string>

using Reading = std::optional<std::int32_t>;
// Makes Reading a metatype, which addColumn<Reading> and QFETCH need to store the column and check
// its type.
Q_DECLARE_METATYPE(Reading)

namespace QTest {
template <>
char* toString(const Reading& reading) {
  // QCOMPARE frees the returned text with delete[], so it has to be a qstrdup copy. The temporary
  // string lives until the copy is made. An empty reading gets words of its own, so a failure
  // message can't confuse it with 0.
  return qstrdup(reading ? std::to_string(*reading).c_str() : "no number");
}
}  // namespace QTest

class SpinTextTest : public QObject {
  Q_OBJECT

 private slots:
  void read_data();
  void read();
  void readNeverLooksPastTheText();
};

void SpinTextTest::read_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<Reading>("expected");
  // Typed as Reading because a row's values must match the column's type exactly; a bare
  // std::nullopt is another type.
  const Reading none = std::nullopt;

  QTest::newRow("zero") << QByteArray("0") << Reading(0);
  QTest::newRow("leading zeros") << QByteArray("007") << Reading(7);
  // 102 characters that stand for 12: the value is limited, not the length of the text.
  QTest::newRow("many leading zeros") << QByteArray(100, '0').append("12") << Reading(12);
  QTest::newRow("leading spaces") << QByteArray("  41") << Reading(41);
  QTest::newRow("plus") << QByteArray("+5") << Reading(5);
  QTest::newRow("minus") << QByteArray("-5") << Reading(-5);
  QTest::newRow("spaces before sign") << QByteArray("  -5") << Reading(-5);
  // The magnitude 2147483648 doesn't fit in an int32_t, so a reader that negates a positive
  // int32_t at the end would fail here.
  QTest::newRow("smallest") << QByteArray("-2147483648") << Reading(INT32_MIN);
  QTest::newRow("largest") << QByteArray("2147483647") << Reading(INT32_MAX);
  QTest::newRow("largest with zeros") << QByteArray("+0002147483647") << Reading(INT32_MAX);

  QTest::newRow("dollar") << QByteArray("$FF") << Reading(255);
  QTest::newRow("dollar lower case") << QByteArray("$ff") << Reading(255);
  QTest::newRow("x") << QByteArray("x10") << Reading(16);
  QTest::newRow("X") << QByteArray("X10") << Reading(16);
  QTest::newRow("0x") << QByteArray("0x10") << Reading(16);
  QTest::newRow("0X") << QByteArray("0X10") << Reading(16);
  QTest::newRow("spaces before hex") << QByteArray("  $1a") << Reading(26);
  // Hex gives the 32 bits themselves, so $80000000 and above read as negative, while decimal
  // 2147483648 is no number.
  QTest::newRow("all 32 bits") << QByteArray("$FFFFFFFF") << Reading(-1);
  QTest::newRow("sign bit") << QByteArray("$80000000") << Reading(INT32_MIN);
  QTest::newRow("largest hex") << QByteArray("$7FFFFFFF") << Reading(INT32_MAX);
  QTest::newRow("nine digits, eight significant") << QByteArray("$000000001") << Reading(1);

  QTest::newRow("empty") << QByteArray("") << none;
  QTest::newRow("only spaces") << QByteArray("   ") << none;
  QTest::newRow("lone minus") << QByteArray("-") << none;
  QTest::newRow("lone plus") << QByteArray("+") << none;
  QTest::newRow("two signs") << QByteArray("--5") << none;
  // Spaces are skipped in front, as in "  41", but not behind or after a sign.
  QTest::newRow("trailing space") << QByteArray("41 ") << none;
  QTest::newRow("space after sign") << QByteArray("- 5") << none;
  QTest::newRow("tab before") << QByteArray("\t41") << none;
  QTest::newRow("digits then letters") << QByteArray("12abc") << none;
  QTest::newRow("decimal separator") << QByteArray("1.5") << none;
  QTest::newRow("one past largest") << QByteArray("2147483648") << none;
  QTest::newRow("one past smallest") << QByteArray("-2147483649") << none;
  QTest::newRow("far too long") << QByteArray(40, '9') << none;
  QTest::newRow("lone dollar") << QByteArray("$") << none;
  QTest::newRow("lone 0x") << QByteArray("0x") << none;
  QTest::newRow("lone x") << QByteArray("x") << none;
  QTest::newRow("33 bits") << QByteArray("$100000000") << none;
  QTest::newRow("sign before hex") << QByteArray("-$FF") << none;
  QTest::newRow("sign after hex prefix") << QByteArray("$-1") << none;
  QTest::newRow("not a hex digit") << QByteArray("$FG") << none;
  QTest::newRow("hex without prefix") << QByteArray("FF") << none;
  QTest::newRow("two prefixes") << QByteArray("0x$1") << none;
  // An octal escape takes at most three digits, so this is '1', NUL, '2'. The length 3 keeps
  // QByteArray from stopping at the NUL.
  QTest::newRow("NUL inside") << QByteArray("1\0002", 3) << none;
  QTest::newRow("full-width digit") << QByteArray("\xEF\xBC\x91") << none;
}

void SpinTextTest::read() {
  QFETCH(QByteArray, text);
  QFETCH(Reading, expected);
  // The view is given its size, so a NUL inside the text reaches the reader.
  QCOMPARE(toolkit::ReadSpinText(std::string_view(text.constData(), text.size())), expected);
}

void SpinTextTest::readNeverLooksPastTheText() {
  // The byte after each view is a digit that would change the reading if it were read.
  const std::string buffer = "$FFFFFFFF1-21474836489";
  // With the following '1' this would be nine significant hex digits, hence no number.
  QCOMPARE(toolkit::ReadSpinText(std::string_view(buffer).substr(0, 9)), Reading(-1));
  // Characters 10 to 20 are "-2147483648"; the '9' after them would take the value out of range.
  QCOMPARE(toolkit::ReadSpinText(std::string_view(buffer).substr(10, 11)), Reading(INT32_MIN));
  // A '$' alone is no number, but with the F behind it there would be one.
  QCOMPARE(toolkit::ReadSpinText(std::string_view(buffer).substr(0, 1)), Reading());
}

QTEST_APPLESS_MAIN(SpinTextTest)
#include "spin_text_test.moc"
