// The real window, driven offscreen by keyboard and mouse, with every message box answered.
#include "ui/form1.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QtTest>
#include <vector>

#include "index/key_layout.h"
#include "index/trace.h"
#include "tests/support/box_answerer.h"
#include "tests/support/toolkit_test_main.h"
#include "ui/trace_messages.h"

using keyindex::IndexList;
using keyindex::TForm1;
using toolkit_test::BoxAnswerer;
using Bytes = QList<int>;  // key bytes, as ints so that a failing QCOMPARE prints them

namespace {

// The messages of one Add key that succeeds, in order. Without an index the first four still come,
// and an error takes the place of "a5".
const QStringList kAddKeyTraces = {"a1", "a2", "a3", "a4", "a5"};

Bytes KeyOf(const keyindex::TIndexElement& element) {
  return Bytes(element.FKey.begin(), element.FKey.end());
}

// Parentheses matter: Bytes{n, 0x20} would be a list of two numbers instead of n spaces.
Bytes Spaces(int n) { return Bytes(n, 0x20); }

// Goes through unsigned char so that a byte above 0x7F stays positive, as it must to equal the
// values KeyOf returns.
Bytes Latin(const char* text) {
  Bytes bytes;
  for (const char* p = text; *p != '\0'; ++p) bytes.append(static_cast<unsigned char>(*p));
  return bytes;
}

}  // namespace

// Drives a fresh TForm1 for each test or data row and checks what the user sees as well as what
// lands in the global IndexList. init shows and activates the form before it starts the
// BoxAnswerer, which presses Return in each message box and records it; cleanup takes all of this
// down again. Because IndexList and the trace handler outlive the form, they are reset by hand, or
// one test would start with what another left.
class Form1Test : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void layout_data();
  void layout();
  void opensReadyForInput();
  void inputsHaveAccessibleNames();
  void tabOrderRunsThroughEveryControl();
  void enterAtOnceCreatesIndex();

  void addKeyEntersTheElement_data();
  void addKeyEntersTheElement();
  void addKeyBeforeCreateIndexShowsErrorAndGoesOn();
  void createIndexTwiceEmptiesIndex();
  void listBlanksDataRowsOnly();
  void sortComparisonsShowTraceMessages();

 private:
  void clickAddKeyAndAnswer(int expectedBoxes);

  std::unique_ptr<TForm1> form;
  // Its record of boxes grows through the whole test, so expected counts and positions in texts()
  // are totals since init.
  std::unique_ptr<BoxAnswerer> answerer;
};

// The tests rely on IndexList being null at the start. The window must be active before a test
// begins, since keyboard focus and Tab depend on it.
void Form1Test::init() {
  IndexList.reset();
  form = std::make_unique<TForm1>();
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  form->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form.get()));
  answerer = std::make_unique<BoxAnswerer>();
  answerer->answerWith(BoxAnswerer::PressReturn);
}

void Form1Test::cleanup() {
  answerer.reset();
  form.reset();
  IndexList.reset();
  // sortComparisonsShowTraceMessages turns on message boxes for traces; without this a later test
  // could meet boxes it does not expect.
  keyindex::SetTraceHandler(nullptr);
}

// Each row is named after the control's object name, which layout() uses to find it. Labels have
// size 0,0 because only their position is compared, and the grid's empty caption is not compared
// at all.
void Form1Test::layout_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QRect>("geometry");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<int>("tabPosition");  // -1: takes no focus

  QTest::newRow("Label1") << "toolkit::TLabel" << QRect(32, 48, 0, 0) << "Text key part:" << -1;
  QTest::newRow("Label2") << "toolkit::TLabel" << QRect(256, 48, 0, 0) << "Binary key part:" << -1;
  QTest::newRow("Label3") << "toolkit::TLabel" << QRect(512, 48, 0, 0) << "Index:" << -1;
  QTest::newRow("Button1") << "toolkit::TButton" << QRect(24, 8, 75, 25) << "Create Index" << 0;
  QTest::newRow("Edit1") << "toolkit::TEdit" << QRect(120, 40, 121, 21) << "" << 1;
  QTest::newRow("SpinEdit1") << "toolkit::TSpinEdit" << QRect(360, 40, 121, 22) << "0" << 2;
  QTest::newRow("Button2") << "toolkit::TButton" << QRect(704, 40, 75, 25) << "Add key" << 3;
  QTest::newRow("Button3") << "toolkit::TButton" << QRect(24, 136, 75, 25) << "List" << 4;
  QTest::newRow("StringGrid1") << "toolkit::TStringGrid" << QRect(32, 176, 457, 337) << "" << 5;
  QTest::newRow("SpinEdit2") << "toolkit::TSpinEdit" << QRect(560, 40, 121, 22) << "0" << 6;
}

void Form1Test::layout() {
  QFETCH(QString, kind);
  QFETCH(QRect, geometry);
  QFETCH(QString, caption);
  QFETCH(int, tabPosition);

  auto* control = form->findChild<QWidget*>(QTest::currentDataTag());
  QVERIFY(control != nullptr);
  // Compares the class from the meta-object, so a plain Qt widget in place of the toolkit's own
  // class fails even if it looks the same.
  QCOMPARE(control->metaObject()->className(), kind);
  QCOMPARE(control->pos(), geometry.topLeft());
  if (auto* label = qobject_cast<QLabel*>(control)) {
    // Labels size themselves to their bold captions.
    QCOMPARE(label->size(), label->sizeHint());
    QVERIFY(label->font().bold());
    QCOMPARE(label->text(), caption);
  } else {
    QCOMPARE(control->size(), geometry.size());
  }
  if (auto* button = qobject_cast<QPushButton*>(control)) QCOMPARE(button->text(), caption);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) QCOMPARE(edit->text(), caption);
  if (auto* spin = qobject_cast<toolkit::TSpinEdit*>(control)) {
    QCOMPARE(spin->text(), caption);
    // Both bounds at 0 do not confine the value to 0: addKeyEntersTheElement enters 256 and -1 in
    // SpinEdit1 and -5 in SpinEdit2, and expects them to be kept.
    QCOMPARE(spin->MinValue(), 0);
    QCOMPARE(spin->MaxValue(), 0);
  }

  // The tab position is the number of Tab presses from the first control.
  int position = -1;
  QWidget* w = form->Button1;
  // Seven rounds cover positions 0 to 6 and stop before the chain comes back to Button1, which
  // would overwrite its 0. Widgets that take no Tab focus, or pass it to a proxy, are stepped over
  // without using up a number, so a label keeps -1.
  for (int i = 0; i < 7; ++i, w = w->nextInFocusChain()) {
    while (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() != nullptr) {
      w = w->nextInFocusChain();
    }
    if (w == control) position = i;
  }
  QCOMPARE(position, tabPosition);
}

void Form1Test::opensReadyForInput() {
  QCOMPARE(form->windowTitle(), QString("Form1"));
  QCOMPARE(form->frameGeometry(), QRect(198, 117, 928, 592));
  QCOMPARE(form->font().family(), QString("MS Sans Serif"));
  QCOMPARE(form->font().pixelSize(), 11);
  QTRY_COMPARE(QApplication::focusWidget(), form->Button1);

  const toolkit::TStringGrid& grid = *form->StringGrid1;
  QCOMPARE(grid.RowCount(), 5);
  QCOMPARE(grid.ColCount(), 3);
  QCOMPARE(grid.FixedRows(), 1);
  QCOMPARE(grid.FixedCols(), 0);
  // The outer parentheses keep the commas inside the braces from splitting the macro's arguments.
  // The widths add up to 444, within the grid's 457, in line with the hidden horizontal scroll bar
  // checked below.
  QCOMPARE((QList<int>{grid.ColWidths(0), grid.ColWidths(1), grid.ColWidths(2)}),
           (QList<int>{300, 80, 64}));
  QCOMPARE((QStringList{grid.Cells(0, 0), grid.Cells(1, 0), grid.Cells(2, 0)}),
           (QStringList{"Text part", "Binary part", "Index"}));
  for (int row = 1; row < 5; ++row) {
    for (int col = 0; col < 3; ++col) QVERIFY(grid.Cells(col, row).isEmpty());
  }
  QVERIFY(!grid.horizontalScrollBar()->isVisible());
  QVERIFY(!grid.verticalScrollBar()->isVisible());
  QVERIFY(IndexList == nullptr);
}

void Form1Test::inputsHaveAccessibleNames() {
  const QList<QPair<QWidget*, QString>> named = {
      {form->Edit1, "Text key part:"}, {form->SpinEdit1, "Binary key part:"},
      {form->SpinEdit2, "Index:"},     {form->Button1, "Create Index"},
      {form->Button2, "Add key"},      {form->Button3, "List"},
  };
  for (const auto& [widget, name] : named) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->text(QAccessible::Name), name);
  }
  QVERIFY(
      !QAccessible::queryAccessibleInterface(form->StringGrid1)->text(QAccessible::Name).isEmpty());
}

// Starts from Button1, so the seventh Tab must wrap round to it. Each key goes to whatever holds
// the focus at that moment, so one wrong step puts the following ones off too.
void Form1Test::tabOrderRunsThroughEveryControl() {
  const QList<QWidget*> order = {form->Edit1,       form->SpinEdit1, form->Button2, form->Button3,
                                 form->StringGrid1, form->SpinEdit2, form->Button1};
  QTRY_COMPARE(QApplication::focusWidget(), form->Button1);
  for (QWidget* expected : order) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focused = QApplication::focusWidget();
    // A spin edit's focus lands in its inner line edit.
    while (focused != nullptr && focused->parentWidget() != form.get()) {
      focused = focused->parentWidget();
    }
    QCOMPARE(focused, expected);
  }
}

void Form1Test::enterAtOnceCreatesIndex() {
  QTRY_COMPARE(QApplication::focusWidget(), form->Button1);
  QTest::keyClick(form->Button1, Qt::Key_Return);
  QVERIFY(IndexList != nullptr);
  QCOMPARE(IndexList->Count(), 0);
  QVERIFY(answerer->boxes().isEmpty());
}

// expectedBoxes is the total since init, not the number for this click: a first successful Add key
// passes 5, a second 10. The title and button checks therefore run over the earlier boxes again. A
// check that fails here leaves only this helper; the calling test runs on.
void Form1Test::clickAddKeyAndAnswer(int expectedBoxes) {
  QTest::mouseClick(form->Button2, Qt::LeftButton);
  QVERIFY(answerer->waitForBoxes(expectedBoxes));
  QTest::qWait(50);  // a box beyond the expected ones would show up here
  QCOMPARE(answerer->boxes().size(), expectedBoxes);
  for (const BoxAnswerer::Box& box : answerer->boxes()) {
    QCOMPARE(box.title, QString("form1_tests"));
    QCOMPARE(box.buttons, QStringList{"OK"});
  }
}

void Form1Test::addKeyEntersTheElement_data() {
  QTest::addColumn<QString>("typed");         // typed into Edit1 key by key
  QTest::addColumn<QString>("pasted");        // put into Edit1 as a paste would
  QTest::addColumn<QString>("binaryTyped");   // typed into SpinEdit1
  QTest::addColumn<QString>("binaryPasted");  // pasted into SpinEdit1 with Ctrl+V
  QTest::addColumn<QString>("indexTyped");    // typed into SpinEdit2
  // The expected key is 24 bytes: the text cut or padded with spaces to 20, then the binary part
  // as four bytes, lowest first. So 256 ends the key with 0, 1, 0, 0.
  QTest::addColumn<Bytes>("key");
  QTest::addColumn<int>("index");

  QTest::newRow("empty text, both at 0") << ""
                                         << ""
                                         << ""
                                         << ""
                                         << "" << Spaces(20) + Bytes{0, 0, 0, 0} << 0;
  // The letters a to y are typed, but only a to t reach the key; the rest must not spill into the
  // four binary bytes, which hold 7, 0, 0, 0.
  QTest::newRow("text of 25 characters keeps 20")
      << "abcdefghijklmnopqrstuvwxy"
      << ""
      << "7"
      << ""
      << "12" << Latin("abcdefghijklmnopqrst") + Bytes{7, 0, 0, 0} << 12;
  // In the key -1 becomes four bytes of 0xFF, while the index is kept beside the key as a signed
  // number, so -5 is compared as it is.
  QTest::newRow("binary part -1") << "abc"
                                  << ""
                                  << "-1"
                                  << ""
                                  << "-5"
                                  << Latin("abc") + Spaces(17) + Bytes{0xFF, 0xFF, 0xFF, 0xFF}
                                  << -5;
  // The dollar sign marks hexadecimal: $FF is 255, giving FF 00 00 00.
  QTest::newRow("pasted $FF") << "k"
                              << ""
                              << ""
                              << "$FF"
                              << "" << Latin("k") + Spaces(19) + Bytes{0xFF, 0, 0, 0} << 0;
  // Text that is not wholly a number counts as 0; the leading 12 is not salvaged.
  QTest::newRow("pasted letters after digits read as 0")
      << "k"
      << ""
      << ""
      << "12abc"
      << "" << Latin("k") + Spaces(19) + Bytes{0, 0, 0, 0} << 0;
  QTest::newRow("lone minus reads as 0") << "k"
                                         << ""
                                         << "-"
                                         << ""
                                         << "" << Latin("k") + Spaces(19) + Bytes{0, 0, 0, 0} << 0;
  // The first two characters have bytes, E9 and 80. The Greek letter and the emoji become one "?"
  // each, although the emoji takes two UTF-16 units. With z that makes five bytes, so 15 spaces
  // follow. The index is the largest 32-bit signed value.
  QTest::newRow("characters outside Windows-1252")
      << "" << QString::fromUtf8("\u00e9\u20ac\u03a9\U0001F600z") << "256"
      << ""
      << "2147483647" << Bytes{0xE9, 0x80, '?', '?', 'z'} + Spaces(15) + Bytes{0, 1, 0, 0}
      << 2147483647;
}

void Form1Test::addKeyEntersTheElement() {
  QFETCH(QString, typed);
  QFETCH(QString, pasted);
  QFETCH(QString, binaryTyped);
  QFETCH(QString, binaryPasted);
  QFETCH(QString, indexTyped);
  QFETCH(Bytes, key);
  QFETCH(int, index);

  // Every row starts without an index, and Add key enters nothing until one is created.
  QTest::mouseClick(form->Button1, Qt::LeftButton);
  QTest::keyClicks(form->Edit1, typed);
  if (!pasted.isEmpty()) form->Edit1->insert(pasted);

  for (auto [spin, typedText, pastedText] : {std::tuple{form->SpinEdit1, binaryTyped, binaryPasted},
                                             std::tuple{form->SpinEdit2, indexTyped, QString()}}) {
    // With nothing to enter, the spin edit is left alone, so such rows also test the 0 it opens
    // with.
    if (typedText.isEmpty() && pastedText.isEmpty()) continue;
    spin->setFocus();
    // The field already shows 0; selecting it makes the input replace that digit instead of
    // joining it.
    spin->selectAll();
    if (!pastedText.isEmpty()) {
      QGuiApplication::clipboard()->setText(pastedText);
      QTest::keyClick(spin, Qt::Key_V, Qt::ControlModifier);
    }
    QTest::keyClicks(spin, typedText);
  }

  clickAddKeyAndAnswer(5);
  QCOMPARE(answerer->texts(), kAddKeyTraces);
  QCOMPARE(answerer->boxes().first().icon, QMessageBox::NoIcon);
  QVERIFY(IndexList != nullptr);
  QCOMPARE(IndexList->Count(), 1);
  // The list can hold null entries, as the sort test shows, so the pointer is checked before it is
  // read.
  const keyindex::TIndexElement* element = IndexList->Items(0);
  QVERIFY(element != nullptr);
  QCOMPARE(KeyOf(*element), key);
  QCOMPARE(element->FIndex, index);
}

void Form1Test::addKeyBeforeCreateIndexShowsErrorAndGoesOn() {
  QTest::keyClicks(form->Edit1, "early");
  clickAddKeyAndAnswer(5);
  // The error comes after "a4", so the earlier steps run even without an index. The failed attempt
  // must neither create an index nor clear what was typed.
  QCOMPARE(answerer->texts(), (QStringList{"a1", "a2", "a3", "a4",
                                           "There is no index yet: press Create Index first."}));
  QCOMPARE(answerer->boxes().last().icon, QMessageBox::Critical);
  QVERIFY(IndexList == nullptr);
  QCOMPARE(form->Edit1->text(), QString("early"));

  // The program goes on: the same commands now work as usual.
  QTest::mouseClick(form->Button1, Qt::LeftButton);
  // Five boxes from the failed attempt plus five new ones; mid(5) then leaves out the first five.
  clickAddKeyAndAnswer(10);
  QCOMPARE(answerer->texts().mid(5), kAddKeyTraces);
  QCOMPARE(IndexList->Count(), 1);
  QCOMPARE(KeyOf(*IndexList->Items(0)).mid(0, 5), Latin("early"));
}

// Both clicks enter the same key and index, and the count of 2 shows that duplicates are kept.
// Create Index must then give an empty list rather than keep those two.
void Form1Test::createIndexTwiceEmptiesIndex() {
  QTest::mouseClick(form->Button1, Qt::LeftButton);
  clickAddKeyAndAnswer(5);
  clickAddKeyAndAnswer(10);
  QCOMPARE(IndexList->Count(), 2);
  QTest::mouseClick(form->Button1, Qt::LeftButton);
  QVERIFY(IndexList != nullptr);
  QCOMPARE(IndexList->Count(), 0);
  QCOMPARE(answerer->boxes().size(), 10);  // Create Index itself shows nothing
}

void Form1Test::listBlanksDataRowsOnly() {
  toolkit::TStringGrid& grid = *form->StringGrid1;
  // Fills the rows below the headings with a mark first, as they open blank and List would
  // otherwise seem to work without doing anything. List must clear them even though no index
  // exists.
  for (int row = 1; row < grid.RowCount(); ++row) {
    for (int col = 0; col < grid.ColCount(); ++col) grid.SetCells(col, row, "x");
  }
  QTest::mouseClick(form->Button3, Qt::LeftButton);
  for (int row = 1; row < grid.RowCount(); ++row) {
    for (int col = 0; col < grid.ColCount(); ++col) QVERIFY(grid.Cells(col, row).isEmpty());
  }
  QCOMPARE(grid.Cells(0, 0), QString("Text part"));
  QCOMPARE(grid.RowCount(), 5);

  QTest::keyClick(form->Button3, Qt::Key_Space);  // already blank: nothing to see, no message
  QTest::qWait(50);
  QVERIFY(answerer->boxes().isEmpty());
  QVERIFY(IndexList == nullptr);
}

// Sorts one real element and one null entry, so whichever way round they are compared, null takes
// part. That must report "b" and never "c". The boxes are checked straight after Sort() without a
// wait, so they have to be shown and answered while it runs.
void Form1Test::sortComparisonsShowTraceMessages() {
  keyindex::ShowTracesInMessageBoxes();
  QTest::mouseClick(form->Button1, Qt::LeftButton);  // an empty sort: no message
  QTest::qWait(50);
  QVERIFY(answerer->boxes().isEmpty());

  IndexList->Add(std::make_unique<keyindex::TIndexElement>(keyindex::KeyLength));
  IndexList->Add(nullptr);
  IndexList->Sort();
  QVERIFY(!answerer->boxes().isEmpty());
  QCOMPARE(answerer->texts().first(), QString("b"));
  QVERIFY(answerer->texts().contains("b"));
  QVERIFY(!answerer->texts().contains("c"));  // every comparison had the null entry in it
}

TOOLKIT_TEST_MAIN(Form1Test)
#include "form1_test.moc"
