// TStringGrid to a screen reader: heading row as column headers, data rows as the table's rows,
// and the focused and selected states of cells as drawn.

#include "toolkit/accessibility/string_grid_accessible.h"

#include <QAccessible>
#include <QAccessibleTableCellInterface>
#include <QAccessibleTableInterface>
#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

#include "tests/support/accessible_events.h"
#include "tests/support/control_window.h"
#include "tests/support/toolkit_test_main.h"
#include "toolkit/string_grid.h"

namespace {

// The program's grid: 5 rows of 3 columns, the first row headings.
class ProgramGrid {
 public:
  // Rows stay at the default 5 and column 2 at the default width of 64. SetCells takes the column
  // first, then the row, so these three calls fill row 0 from left to right. Without
  // SetFixedCols(0) the default fixed column would turn column 0 into row headers.
  ProgramGrid() {
    grid().SetColCount(3);
    grid().SetFixedCols(0);
    grid().SetColWidths(0, 300);
    grid().SetColWidths(1, 80);
    grid().setGeometry(10, 40, 457, 337);
    grid().SetCells(0, 0, QStringLiteral("Text part"));
    grid().SetCells(1, 0, QStringLiteral("Binary part"));
    grid().SetCells(2, 0, QStringLiteral("Index"));
  }

  toolkit::TStringGrid& grid() { return *window.control; }
  // QAccessible owns and caches the interface, so callers must not delete it. It is asked for anew
  // at each call and must not be used after the grid is gone.
  QAccessibleInterface* accessible() { return QAccessible::queryAccessibleInterface(&grid()); }
  QAccessibleTableInterface* table() { return accessible()->tableInterface(); }
  // Takes table positions, which leave out the heading row: row 0 here is row 1 of the grid. The
  // position must be inside the table, because cellAt returns null outside it and the result is
  // used unchecked.
  QAccessibleTableCellInterface* cell(int row, int column) {
    return table()->cellAt(row, column)->tableCellInterface();
  }

  toolkit_test::ControlWindow<toolkit::TStringGrid> window;
};

// Returns the names in the order the cell gives its headers, so comparing with a one-element list
// also proves that there is no second header.
QStringList HeaderTexts(QAccessibleTableCellInterface* cell) {
  QStringList texts;
  for (QAccessibleInterface* heading : cell->columnHeaderCells()) {
    texts.append(heading->text(QAccessible::Name));
  }
  return texts;
}

// The cells that read as focused, as "row,column" of the table.
QStringList FocusedCells(QAccessibleTableInterface* table) {
  // Goes through the whole table instead of asking for the focused cell, so a cell that wrongly
  // keeps the focused state after a move shows up as an extra entry.
  QStringList focused;
  for (int row = 0; row < table->rowCount(); ++row) {
    for (int column = 0; column < table->columnCount(); ++column) {
      if (table->cellAt(row, column)->state().focused) {
        focused.append(QStringLiteral("%1,%2").arg(row).arg(column));
      }
    }
  }
  return focused;
}

// What is done to the program's grid in changesAreTold.
enum class Change { kDownRight, kMovedWithoutFocus, kDataCell, kHeading, kFixedAgain };

// How the focus comes into the program's grid in enteringTellsTheCurrentCell.
enum class Entry { kTab, kBacktab, kClickOnAnotherCell, kClickOnTheCurrentCell, kEnteredAndLeft };

}  // namespace

// Stands outside the unnamed namespace because the macro specializes a Qt template and has to be
// used at global scope. The enums need it to be column types in the _data slots.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Entry)

class StringGridAccessibleTest : public QObject {
  Q_OBJECT

 private slots:
  void headingRowIsTheColumnHeaders();
  void headersFollowTheHeadingCells();
  void noRowHeadersWithoutFixedColumns();
  void fixedColumnsAreRowHeaders();
  void dataRowsAreTheTableRows();
  void childrenAreEveryCellRowByRow();
  void onlyTheCurrentCellIsFocusedWhileTheGridHasFocus();
  void selectedStateIsTheCurrentCell();
  void cellsAreWhereTheyAreDrawn();
  void changesAreTold_data();
  void changesAreTold();
  void enteringTellsTheCurrentCell_data();
  void enteringTellsTheCurrentCell();
};

void StringGridAccessibleTest::headingRowIsTheColumnHeaders() {
  ProgramGrid program;
  QCOMPARE(program.accessible()->role(), QAccessible::Table);
  QCOMPARE(program.table()->columnCount(), 3);
  const QStringList headings = {"Text part", "Binary part", "Index"};
  for (int column = 0; column < 3; ++column) {
    QCOMPARE(program.table()->columnDescription(column), headings[column]);
    // The heading belongs to the column, so every data row has to give the same one.
    for (int row = 0; row < program.table()->rowCount(); ++row) {
      QCOMPARE(HeaderTexts(program.cell(row, column)), QStringList{headings[column]});
    }
    QAccessibleInterface* heading = program.cell(0, column)->columnHeaderCells().first();
    QCOMPARE(heading->role(), QAccessible::ColumnHeader);
    // A heading can't become the current cell, yet it must not read as unavailable. Hence it is
    // neither disabled nor focusable.
    QVERIFY(!heading->state().disabled);
    QVERIFY(!heading->state().focusable);
    // Headings hang directly under the grid, with no header object in between. The child numbers
    // in the event tests count on this.
    QCOMPARE(heading->parent(), program.accessible());
  }
}

void StringGridAccessibleTest::headersFollowTheHeadingCells() {
  ProgramGrid program;
  // The heading changes after the grid was built, so a description that was copied earlier would
  // still say "Binary part".
  program.grid().SetCells(1, 0, QStringLiteral("Number"));
  QCOMPARE(program.table()->columnDescription(1), QStringLiteral("Number"));
  QCOMPARE(HeaderTexts(program.cell(2, 1)), QStringList{"Number"});

  program.grid().SetCells(1, 1, QStringLiteral("Binary part"));  // a data cell changes no header
  QCOMPARE(program.table()->columnDescription(1), QStringLiteral("Number"));
}

void StringGridAccessibleTest::noRowHeadersWithoutFixedColumns() {
  ProgramGrid program;
  for (int row = 0; row < program.table()->rowCount(); ++row) {
    // Without fixed columns there is no cell to take a row's description from, so it is empty
    // rather than a row number.
    QCOMPARE(program.table()->rowDescription(row), QString());
    for (int column = 0; column < 3; ++column) {
      QVERIFY(program.cell(row, column)->rowHeaderCells().isEmpty());
    }
  }
}

void StringGridAccessibleTest::fixedColumnsAreRowHeaders() {
  toolkit::TStringGrid grid;  // the toolkit's default: one fixed row and one fixed column
  // With one fixed row and one fixed column, both table positions are one less than the grid's.
  // Grid row 2 is table row 1, and grid column 3 is table column 2.
  grid.SetCells(0, 2, QStringLiteral("second"));
  grid.SetCells(3, 0, QStringLiteral("third"));
  QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(&grid)->tableInterface();

  QCOMPARE(table->rowCount(), 4);
  QCOMPARE(table->columnCount(), 4);
  QCOMPARE(table->rowDescription(1), QStringLiteral("second"));
  QCOMPARE(table->columnDescription(2), QStringLiteral("third"));
  // Table cell (1, 0) is the grid's column 1, row 2. Its row header is the fixed cell to its left,
  // column 0 of the same row, where "second" was set.
  QAccessibleInterface* row_header = table->cellAt(1, 0)->tableCellInterface()->rowHeaderCells()[0];
  QCOMPARE(row_header->role(), QAccessible::RowHeader);
  QCOMPARE(row_header->text(QAccessible::Name), QStringLiteral("second"));
}

void StringGridAccessibleTest::dataRowsAreTheTableRows() {
  ProgramGrid program;
  // Column 2, row 1 of the grid is the table's cell (0, 2), and column 0, row 4 is its cell (3,
  // 0).
  program.grid().SetCells(2, 1, QStringLiteral("first row, Index"));
  program.grid().SetCells(0, 4, QStringLiteral("last row, Text part"));

  QCOMPARE(program.table()->rowCount(), 4);
  QAccessibleInterface* first = program.table()->cellAt(0, 2);
  QCOMPARE(first->role(), QAccessible::Cell);
  QCOMPARE(first->text(QAccessible::Name), QStringLiteral("first row, Index"));
  // A cell reports its own position in table rows too, so it agrees with the numbers cellAt was
  // given.
  QCOMPARE(first->tableCellInterface()->rowIndex(), 0);
  QCOMPARE(first->tableCellInterface()->columnIndex(), 2);
  QCOMPARE(program.table()->cellAt(3, 0)->text(QAccessible::Name),
           QStringLiteral("last row, Text part"));
  // The grid does have a row 4, but the table ends at row 3 because the heading row isn't counted.
  QVERIFY(program.table()->cellAt(4, 0) == nullptr);
  QVERIFY(program.table()->cellAt(0, 3) == nullptr);
  QVERIFY(program.table()->cellAt(-1, 0) == nullptr);

  // Three grid rows less the heading leave two, so the table follows a change made after it was
  // first asked.
  program.grid().SetRowCount(3);
  QCOMPARE(program.table()->rowCount(), 2);
}

void StringGridAccessibleTest::childrenAreEveryCellRowByRow() {
  ProgramGrid program;
  QAccessibleInterface* accessible = program.accessible();
  // 5 rows of 3 cells: unlike the table's row count, the children include the headings.
  QCOMPARE(accessible->childCount(), 15);
  for (int index = 0; index < 15; ++index) {
    QAccessibleInterface* child = accessible->child(index);
    // Number to child and back must agree, since events name a cell by its child number.
    QCOMPARE(accessible->indexOfChild(child), index);
    // Child 7, for example, is column 7 % 3 = 1 of row 7 / 3 = 2, both counted in the grid with
    // the heading row as 0.
    QCOMPARE(child->text(QAccessible::Name), program.grid().Cells(index % 3, index / 3));
  }
  QCOMPARE(accessible->child(0)->role(), QAccessible::ColumnHeader);
  QCOMPARE(accessible->child(3), program.table()->cellAt(0, 0));  // the same cell either way
  QVERIFY(accessible->child(15) == nullptr);
}

void StringGridAccessibleTest::onlyTheCurrentCellIsFocusedWhileTheGridHasFocus() {
  ProgramGrid program;
  QVERIFY(program.window.show());
  // The current cell starts in the first row below the headings, which is table row 0.
  QCOMPARE(FocusedCells(program.table()), QStringList{"0,0"});
  QCOMPARE(program.accessible()->focusChild(), program.table()->cellAt(0, 0));

  QTest::keyClick(&program.grid(), Qt::Key_Down);
  QTest::keyClick(&program.grid(), Qt::Key_Right);
  // Down and Right lead from table cell (0, 0) to (1, 1), and the cells left on the way must have
  // lost the state.
  QCOMPARE(FocusedCells(program.table()), QStringList{"1,1"});

  program.window.after->setFocus();  // as when the user presses Create Index
  QTRY_VERIFY(!program.grid().hasFocus());
  // The grid still has a current cell, but a cell reads as focused just while the grid itself has
  // the focus.
  QCOMPARE(FocusedCells(program.table()), QStringList());
  QVERIFY(program.accessible()->focusChild() == nullptr);

  QTest::keyClick(program.window.after, Qt::Key_Backtab, Qt::ShiftModifier);
  QTRY_VERIFY(program.grid().hasFocus());
  // The current cell was kept while the focus was away, so the state returns to the same cell.
  QCOMPARE(FocusedCells(program.table()), QStringList{"1,1"});
}

void StringGridAccessibleTest::selectedStateIsTheCurrentCell() {
  ProgramGrid program;
  QVERIFY(program.window.show());
  QTest::keyClick(&program.grid(), Qt::Key_Down);

  QCOMPARE(program.table()->selectedCellCount(), 1);
  // Compares interfaces, not texts: the selection must hand out the very object that cellAt gives.
  QCOMPARE(program.table()->selectedCells().first(), program.table()->cellAt(1, 0));
  QVERIFY(program.table()->cellAt(1, 0)->state().selected);
  QVERIFY(!program.table()->cellAt(0, 0)->state().selected);
  QVERIFY(program.table()->selectedRows().isEmpty());  // one cell is no whole row
  // Row 2 exists, so this is a refusal to select rows and not an answer to a bad number.
  QVERIFY(!program.table()->selectRow(2));
}

void StringGridAccessibleTest::cellsAreWhereTheyAreDrawn() {
  ProgramGrid program;
  QVERIFY(program.window.show());
  toolkit::TStringGrid& grid = program.grid();
  // Row -1 stands for the heading row, as index(row + 1, column) then gives grid row 0. The other
  // two are the first and the last data cell.
  for (const auto& [row, column] : {std::pair{-1, 1}, std::pair{0, 0}, std::pair{3, 2}}) {
    const QModelIndex index = grid.model()->index(row + 1, column);
    // visualRect is in viewport coordinates and an accessible rect in screen coordinates, so the
    // drawn rectangle has to be moved before they can be compared.
    const QRect drawn = grid.visualRect(index).translated(grid.viewport()->mapToGlobal(QPoint()));
    QAccessibleInterface* cell = row < 0 ? program.cell(0, column)->columnHeaderCells().first()
                                         : program.table()->cellAt(row, column);
    QCOMPARE(cell->rect(), drawn);
    // The way back: the point in the middle of the drawn cell has to lead to the same interface,
    // headings included.
    QCOMPARE(program.accessible()->childAt(drawn.center().x(), drawn.center().y()), cell);
  }
  // The cell's size without its grid line, which is why it is 300 and not 301 wide.
  QCOMPARE(program.table()->cellAt(0, 0)->rect().size(), QSize(300, 24));
  QCOMPARE(program.table()->cellAt(0, 1)->rect().size(), QSize(80, 24));
}

void StringGridAccessibleTest::changesAreTold_data() {
  QTest::addColumn<Change>("change");
  QTest::addColumn<QStringList>("told");
  // Children count every cell row by row, headings first: data row r, column c is 3 * (r + 1) + c.
  QTest::newRow("Down, Right in the focused grid")
      << Change::kDownRight << QStringList{"SelectionRemove 3", "SelectionAdd 6", "Focus 6",
                                           "SelectionRemove 6", "SelectionAdd 7", "Focus 7"};
  // Grid row 4, column 2 is data row 3, so its child number is 3 * 4 + 2 = 14. No Focus is
  // expected, as the grid doesn't have the focus.
  QTest::newRow("current cell moved while another control has the focus")
      << Change::kMovedWithoutFocus << QStringList{"SelectionRemove 3", "SelectionAdd 14"};
  QTest::newRow("text of a data cell") << Change::kDataCell << QStringList{"NameChanged 7"};
  // Headings come first among the children, so the heading of column 1 is simply child 1.
  QTest::newRow("text of a heading") << Change::kHeading << QStringList{"NameChanged 1"};
  QTest::newRow("fixed columns set again: no text changed") << Change::kFixedAgain << QStringList{};
}

void StringGridAccessibleTest::changesAreTold() {
  QFETCH(Change, change);
  QFETCH(QStringList, told);
  ProgramGrid program;
  // Gives data row 1, column 1 a text beforehand, so that kDataCell replaces one text by another.
  // Its child number is 3 * 2 + 1 = 7.
  program.grid().SetCells(1, 2, QStringLiteral("7"));
  QVERIFY(program.window.show());
  QVERIFY(program.grid().hasFocus());
  // Comes after the setup and the first focus, so that the list holds what the change itself
  // causes.
  toolkit_test::AccessibleEvents events;

  switch (change) {
    case Change::kDownRight:
      QTest::keyClick(&program.grid(), Qt::Key_Down);
      QTest::keyClick(&program.grid(), Qt::Key_Right);
      break;
    case Change::kMovedWithoutFocus:
      program.window.after->setFocus();
      QTRY_VERIFY(!program.grid().hasFocus());
      // Drops what moving the focus to the button reported; the row is about the move of the
      // current cell alone.
      events.Clear();
      program.grid().setCurrentIndex(program.grid().model()->index(4, 2));
      break;
    case Change::kDataCell:
      program.grid().SetCells(1, 2, QStringLiteral("-7"));
      break;
    case Change::kHeading:
      program.grid().SetCells(1, 0, QStringLiteral("Number"));
      break;
    case Change::kFixedAgain:
      program.grid().SetFixedCols(0);
      break;
  }

  // Compares the whole list, so an extra, missing or reordered event fails as well. In kDownRight
  // the selection has to be told before the focus at both steps.
  QCOMPARE(events.Told(), told);
}

void StringGridAccessibleTest::enteringTellsTheCurrentCell_data() {
  QTest::addColumn<Entry>("entry");
  QTest::addColumn<QStringList>("told");
  // The window's children: 0 the button before the grid, 1 the grid, 2 the button after it.
  // The grid's: data row r, column c is 3 * (r + 1) + c; the current cell is row 1, column 1.
  QTest::newRow("Tab") << Entry::kTab << QStringList{"Focus 1", "Focus 7"};
  QTest::newRow("Backtab") << Entry::kBacktab << QStringList{"Focus 1", "Focus 7"};
  // The click goes to grid row 3, column 2, which is data row 2: 3 * 3 + 2 = 11. The old cell 7
  // must not be told as focused on the way, although it was current when the focus came in.
  QTest::newRow("click on another cell: that one, once")
      << Entry::kClickOnAnotherCell
      << QStringList{"Focus 1", "Focus 11", "SelectionRemove 7", "SelectionAdd 11"};
  QTest::newRow("click on the current cell")
      << Entry::kClickOnTheCurrentCell << QStringList{"Focus 1", "Focus 7"};
  // Child 2 is the button that took the focus. A Focus 7 after it would send the reader back to a
  // grid that the user has left.
  QTest::newRow("left before the cell was told: no cell")
      << Entry::kEnteredAndLeft << QStringList{"Focus 1", "Focus 2"};
}

void StringGridAccessibleTest::enteringTellsTheCurrentCell() {
  QFETCH(Entry, entry);
  QFETCH(QStringList, told);
  ProgramGrid program;
  toolkit::TStringGrid& grid = program.grid();
  QVERIFY(program.window.show());
  // Row 2 of the model is data row 1, which makes child 7 the current cell in all these cases.
  grid.setCurrentIndex(grid.model()->index(2, 1));
  // Backtab has to start behind the grid to enter it; the other entries start in front of it.
  QPushButton* outside = entry == Entry::kBacktab ? program.window.after : program.window.before;
  outside->setFocus();
  // The focus must have settled outside before the recorder is created, or this move would be
  // among the events told.
  QTRY_VERIFY(outside->hasFocus());
  toolkit_test::AccessibleEvents events;
  // Counts rows as the model does, headings included. The rectangle is in viewport coordinates, so
  // the click goes to the viewport and not to the grid.
  const auto click = [&grid](int row, int col) {
    const QRect cell = grid.visualRect(grid.model()->index(row, col));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
  };

  switch (entry) {
    case Entry::kTab:
      QTest::keyClick(program.window.before, Qt::Key_Tab);
      break;
    case Entry::kBacktab:
      QTest::keyClick(program.window.after, Qt::Key_Backtab, Qt::ShiftModifier);
      break;
    case Entry::kClickOnAnotherCell:
      click(3, 2);
      break;
    case Entry::kClickOnTheCurrentCell:
      click(2, 1);
      break;
    case Entry::kEnteredAndLeft:
      // Both calls are made without returning to the event loop, so the cell's queued report is
      // still waiting when the focus leaves again.
      grid.setFocus(Qt::TabFocusReason);
      program.window.after->setFocus(Qt::TabFocusReason);
      break;
  }
  // Makes sure each entry really ended as meant; otherwise a missing event could come from a focus
  // that never arrived.
  QVERIFY(grid.hasFocus() == (entry != Entry::kEnteredAndLeft));
  // The cell comes queued, after Qt's own report of the grid.
  QCoreApplication::processEvents();

  QCOMPARE(events.Told(), told);
}

TOOLKIT_TEST_MAIN(StringGridAccessibleTest)
#include "string_grid_accessible_test.moc"
