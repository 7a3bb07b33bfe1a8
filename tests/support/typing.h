// TypeText: types any text into a widget, one key press per character, as a keyboard whose
// keys carry those characters would. QTest::keyClicks takes ASCII only.

#ifndef KEYINDEX_TESTS_SUPPORT_TYPING_H_
#define KEYINDEX_TESTS_SUPPORT_TYPING_H_

#include <QString>
#include <QWidget>

namespace toolkit_test {

// A surrogate pair goes as one key press.
void TypeText(QWidget* widget, const QString& text);

}  // namespace toolkit_test

#endif  // KEYINDEX_TESTS_SUPPORT_TYPING_H_
