// Text as Windows-1252 bytes, as a table of texts and their bytes.

#include "toolkit/windows1252.h"

#include <QTest>
#include <string>

// Checks toolkit::ToWindows1252 from two sides. The table gives chosen texts with the exact bytes
// they must yield, and the sweep runs every non-surrogate character up to U+FFFF through the same
// call to show that each byte value is reached once. A character without a byte turns into "?", so
// both tests have to tell that substitute from a real question mark.
class Windows1252Test : public QObject {
  Q_OBJECT

 private slots:
  void bytes_data();
  void bytes();
  void everyByteComesFromExactlyOneCharacter();
};

void Windows1252Test::bytes_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("empty") << QString() << QByteArray();
  QTest::newRow("ASCII") << "Key 1!~" << QByteArray("Key 1!~");
  QTest::newRow("control characters") << QString::fromUtf16(u"\t\u007F") << QByteArray("\t\x7F");
  // The count constructor is needed here: QByteArray("\0") would stop at the terminator and be
  // empty.
  QTest::newRow("NUL") << QString(QChar(0)) << QByteArray(1, '\0');
  QTest::newRow("Latin-1 letter") << "é" << QByteArray("\xE9");
  QTest::newRow("no-break space, y diaeresis") << "\u00A0ÿ" << QByteArray("\xA0\xFF");
  QTest::newRow("every letter of 0x80 to 0x9F")
      << "€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ"
      << QByteArray::fromHex(
             "80 82 83 84 85 86 87 88 89 8a 8b 8c 8e 91 92 93 94 95 96 97 98 99 "
             "9a 9b 9c 9e 9f");
  // These five values have no letter in Windows-1252, so the control character of the same number
  // keeps the byte; U+0080 in the next row loses its byte to the euro sign.
  QTest::newRow("unassigned bytes") << QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D")
                                    << QByteArray("\x81\x8D\x8F\x90\x9D");
  QTest::newRow("C1 control taken by a letter")
      << QString::fromUtf16(u"\u0080\u009F") << QByteArray("??");
  QTest::newRow("Greek") << "Ω" << QByteArray("?");
  QTest::newRow("surrogate pair is one character") << "a😀b" << QByteArray("a?b");
  QTest::newRow("lone high surrogate")
      << QString::fromUtf16(u"a") + QChar(0xD83D) + u'b' << QByteArray("a?b");
  QTest::newRow("lone low surrogate at end")
      << QString::fromUtf16(u"a") + QChar(0xDE00) << QByteArray("a?");
  QTest::newRow("high surrogate at end") << QString(QChar(0xD83D)) << QByteArray("?");
}

void Windows1252Test::bytes() {
  QFETCH(QString, text);
  QFETCH(QByteArray, bytes);
  QCOMPARE(QByteArray::fromStdString(toolkit::ToWindows1252(text)), bytes);
}

void Windows1252Test::everyByteComesFromExactlyOneCharacter() {
  // The mapping is one to one: no two characters of the first plane share a byte.
  int hits[256] = {};
  for (char32_t c = 0; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string bytes = toolkit::ToWindows1252(QString(QChar(static_cast<char16_t>(c))));
    QCOMPARE(bytes.size(), std::size_t{1});
    // A "?" counts only for U+003F itself; U+0080 also gives "?" and is passed over. The cast
    // keeps bytes such as 0xE9 from becoming a negative index where char is signed.
    if (bytes != "?" || c == u'?') ++hits[static_cast<unsigned char>(bytes[0])];
  }
  for (int byte = 0; byte < 256; ++byte) QCOMPARE(hits[byte], 1);
}

QTEST_APPLESS_MAIN(Windows1252Test)
#include "windows1252_test.moc"
