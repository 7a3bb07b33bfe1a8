// TStringGrid: its settings, its cells, and what the user can and cannot do with it.

#include "toolkit/string_grid.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <stdexcept>

#include "tests/support/control_window.h"
#include "tests/support/toolkit_test_main.h"

namespace {

// The program's grid: 457 x 337, 3 columns of 300, 80 and 64 px, no fixed column.
int DarkestIn(const QImage& image, const QRect& rect) {
  // Starts at the greatest lightness, 255, which is also the answer for an empty rectangle.
  int darkest = 255;
  for (int y = rect.top(); y < rect.bottom(); ++y) {
    for (int x = rect.left(); x < rect.right(); ++x) {
      darkest = std::min(darkest, image.pixelColor(x, y).lightness());
    }
  }
  return darkest;
}

class GridWindow : public toolkit_test::ControlWindow<toolkit::TStringGrid> {
 public:
  // 300, 80 and the default 64 make 444 pixels, or 447 with one line for each column, so the three
  // columns fit into a width of 457.
  GridWindow() {
    control->SetColCount(3);
    control->SetFixedCols(0);
    control->SetColWidths(0, 300);
    control->SetColWidths(1, 80);
    control->setGeometry(32, 40, 457, 337);
  }
  // Takes the column first, as Cells does, while the model's index takes the row first. The point
  // is in viewport coordinates, ready for a click on the viewport.
  QPoint cellCentre(int col, int row) const {
    return control->visualRect(control->model()->index(row, col)).center();
  }
};

}  // namespace

class StringGridTest : public QObject {
  Q_OBJECT

 private slots:
  void defaults();
  void settingsFromAFormFile();
  void sizesAreThoseOfTheCellsWithTheLineOnTop();
  void cellsKeepTheirTextsWhenCountsChange();
  void outsideTheGridThrowsAndChangesNothing_data();
  void outsideTheGridThrowsAndChangesNothing();
  void showsNoScrollBarsAtTheWindowsSize();
  void fixedRowIsDrawnAsAHeading();
  void noHeadersAndNoEditing_data();
  void noHeadersAndNoEditing();
  void columnsCanBeNeitherResizedNorMoved();
  void currentCellStaysOutOfTheFixedRow_data();
  void currentCellStaysOutOfTheFixedRow();
  void tabLeavesTheGrid_data();
  void tabLeavesTheGrid();
};

void StringGridTest::defaults() {
  toolkit::TStringGrid grid;
  QCOMPARE(grid.RowCount(), 5);
  QCOMPARE(grid.ColCount(), 5);
  QCOMPARE(grid.FixedRows(), 1);
  QCOMPARE(grid.FixedCols(), 1);
  QCOMPARE(grid.DefaultRowHeight(), 24);
  QCOMPARE(grid.DefaultColWidth(), 64);
  QCOMPARE(grid.ColWidths(4), 64);
  QCOMPARE(grid.Cells(4, 4), QString());
  // The current cell starts at the first one that is neither in the fixed row nor in the fixed
  // column.
  QCOMPARE(grid.currentIndex(), grid.model()->index(1, 1));
  QVERIFY(grid.showGrid());
}

void StringGridTest::settingsFromAFormFile() {
  toolkit::TStringGrid grid;
  const std::pair<const char*, int> settings[] = {
      {"RowCount", 7},  {"ColCount", 3},          {"FixedRows", 2},
      {"FixedCols", 0}, {"DefaultRowHeight", 18}, {"DefaultColWidth", 50}};
  for (const auto& [name, value] : settings) {
    // For a name that isn't declared, setProperty would add a dynamic property and return false,
    // and reading it back would still give the value. Hence the result is checked too.
    QVERIFY2(grid.setProperty(name, value), name);  // true: a declared property
    QCOMPARE(grid.property(name).toInt(), value);
  }
  // The current cell started at row 1, column 1. It has to leave the second fixed row and go to
  // the column that is no longer fixed.
  QCOMPARE(grid.currentIndex(), grid.model()->index(2, 0));
}

void StringGridTest::sizesAreThoseOfTheCellsWithTheLineOnTop() {
  toolkit::TStringGrid grid;
  grid.SetColWidths(1, 300);
  QCOMPARE(grid.ColWidths(1), 300);
  QCOMPARE(grid.ColWidths(2), 64);
  // The grid's own widths leave the line out, Qt's include it: 300 + 1 here and 24 + 1 for the
  // row.
  QCOMPARE(grid.columnWidth(1), 301);
  QCOMPARE(grid.rowHeight(3), 25);
  grid.SetColCount(6);
  QCOMPARE(grid.ColWidths(1), 300);  // widths survive a change of ColCount
  QCOMPARE(grid.ColWidths(5), 64);
  grid.SetDefaultRowHeight(30);
  QCOMPARE(grid.rowHeight(3), 31);
  QFont large = grid.font();
  // Far taller than a row of 24, so a row height that took its minimum from the font would show.
  large.setPixelSize(60);
  grid.setFont(large);  // sizes are the grid's, whatever its font
  // Sets the height again after the font change, so that applying a size under the large font is
  // tested too.
  grid.SetDefaultRowHeight(24);
  QCOMPARE(grid.rowHeight(3), 25);
}

void StringGridTest::cellsKeepTheirTextsWhenCountsChange() {
  toolkit::TStringGrid grid;
  grid.SetCells(0, 0, QStringLiteral("Text part"));  // a fixed cell, addressed like any
  grid.SetCells(4, 4, QStringLiteral("corner"));
  QCOMPARE(grid.Cells(0, 0), QStringLiteral("Text part"));
  // The model's index takes the row first and Cells the column; both have to lead to the same
  // text.
  QCOMPARE(grid.model()->index(0, 0).data().toString(), QStringLiteral("Text part"));
  QCOMPARE(grid.Cells(4, 4), QStringLiteral("corner"));

  grid.SetRowCount(8);
  grid.SetColCount(6);
  QCOMPARE(grid.Cells(4, 4), QStringLiteral("corner"));
  // Column 5 and row 7 are both new, and a cell that was added starts empty.
  QCOMPARE(grid.Cells(5, 7), QString());
  // Takes row 4 away and adds it again. A grid that just hid the row would bring "corner" back.
  grid.SetRowCount(4);
  grid.SetRowCount(5);
  QCOMPARE(grid.Cells(4, 4), QString());  // the row went, and its texts with it
  QCOMPARE(grid.Cells(0, 0), QStringLiteral("Text part"));
}

void StringGridTest::outsideTheGridThrowsAndChangesNothing_data() {
  QTest::addColumn<int>("col");
  QTest::addColumn<int>("row");
  // The test sets 3 columns and leaves 5 rows, so 3 and 5 are the first numbers past the end. In
  // each row one number is wrong and the other is valid.
  QTest::newRow("column past the end") << 3 << 1;
  QTest::newRow("row past the end") << 0 << 5;
  QTest::newRow("negative column") << -1 << 0;
  QTest::newRow("negative row") << 0 << -1;
}

void StringGridTest::outsideTheGridThrowsAndChangesNothing() {
  QFETCH(int, col);
  QFETCH(int, row);
  toolkit::TStringGrid grid;
  grid.SetColCount(3);
  QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid.SetCells(col, row, QStringLiteral("x")));
  QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid.Cells(col, row));
  QCOMPARE(grid.RowCount(), 5);
  QCOMPARE(grid.ColCount(), 3);
  // Widths depend on the column alone. In the two cases with a wrong row the column is 0, which is
  // valid and wouldn't throw.
  if (col < 0 || col >= 3) {
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid.SetColWidths(col, 10));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid.ColWidths(col));
  }
  // A count can be refused as well, and the old one must then remain.
  QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid.SetRowCount(-1));
  QCOMPARE(grid.RowCount(), 5);
}

void StringGridTest::showsNoScrollBarsAtTheWindowsSize() {
  GridWindow window;
  QVERIFY(window.show());
  // The window may be laid out some time after it is shown, so this waits for the viewport to get
  // a size.
  QTRY_VERIFY(window.control->viewport()->width() > 0);
  QVERIFY(!window.control->horizontalScrollBar()->isVisible());
  QVERIFY(!window.control->verticalScrollBar()->isVisible());
  // Every row and column is wholly in view.
  const QModelIndex last = window.control->model()->index(4, 2);
  // The last cell is the one at the lower right. If it is wholly inside, the columns' 447 pixels
  // and the rows' 5 * 25 = 125 fit.
  QVERIFY(window.control->viewport()->rect().contains(window.control->visualRect(last)));
}

void StringGridTest::fixedRowIsDrawnAsAHeading() {
  GridWindow window;
  QVERIFY(window.show());
  window.control->SetCells(1, 0, QStringLiteral("MMMM"));  // a heading
  // The same text in the same column, so that both cells draw the same letters and their darkest
  // pixels can be compared. The current cell's highlight would change the colours.
  window.control->SetCells(1, 2, QStringLiteral("MMMM"));  // a data cell, not the current one
  const QImage image = window.control->viewport()->grab().toImage();
  const QRect heading = window.control->visualRect(window.control->model()->index(0, 1));
  const QRect data = window.control->visualRect(window.control->model()->index(2, 1));

  // A point close to the right edge shows the background, as the text leaves that part of the cell
  // free.
  const QPoint blank(heading.right() - 3, heading.center().y());  // right of the text
  QCOMPARE(image.pixelColor(blank), window.control->palette().color(QPalette::Button));
  // Text drawn as disabled would be lighter, so its darkest pixel would differ from the data
  // cell's.
  QCOMPARE(DarkestIn(image, heading), DarkestIn(image, data));  // not greyed out

  // A screen reader reads a heading as available text, not as a disabled cell.
  QAccessibleTableInterface* table =
      QAccessible::queryAccessibleInterface(window.control)->tableInterface();
  QVERIFY(table != nullptr);
  QAccessibleInterface* cell = table->cellAt(0, 1);  // the first data row's
  QVERIFY(cell != nullptr);
  const QList<QAccessibleInterface*> headings = cell->tableCellInterface()->columnHeaderCells();
  QCOMPARE(headings.size(), 1);
  QCOMPARE(headings[0]->text(QAccessible::Name), QStringLiteral("MMMM"));
  QVERIFY(!headings[0]->state().disabled);
}

void StringGridTest::noHeadersAndNoEditing_data() {
  QTest::addColumn<QTestEventList>("events");
  QTestEventList f2;
  f2.addKeyClick(Qt::Key_F2);
  QTest::newRow("F2") << f2;
  // The letters match the start of a text further down, and Return would finish an edit if typing
  // had begun one.
  QTestEventList typing;
  typing.addKeyClicks(QStringLiteral("abc"));
  typing.addKeyClick(Qt::Key_Return);
  QTest::newRow("typing") << typing;
}

void StringGridTest::noHeadersAndNoEditing() {
  QFETCH(QTestEventList, events);
  GridWindow window;
  QVERIFY(window.show());
  // In a Qt item view, typed letters normally move the current cell to a text that starts with
  // them. This gives such a search something to find.
  window.control->SetCells(0, 3, QStringLiteral("abc key"));  // below the current cell
  const QModelIndex current = window.control->currentIndex();

  events.simulate(window.control);
  QCOMPARE(window.control->currentIndex(), current);  // typing does not search either
  // A double click is another usual way to start editing. It comes after the check of the current
  // cell because it may move it.
  QTest::mouseDClick(window.control->viewport(), Qt::LeftButton, {}, window.cellCentre(0, 3));

  QVERIFY(!window.control->horizontalHeader()->isVisible());
  QVERIFY(!window.control->verticalHeader()->isVisible());
  // Item views open their editors as children of the viewport, and a text is edited in a QLineEdit
  // by default.
  QVERIFY(!window.control->viewport()->findChild<QLineEdit*>());  // no editor was opened
  QVERIFY(window.control->hasFocus());
  QCOMPARE(window.control->Cells(0, 3), QStringLiteral("abc key"));
}

void StringGridTest::columnsCanBeNeitherResizedNorMoved() {
  toolkit::TStringGrid grid;
  // Fixed keeps the user from resizing a column, while the program can still set its width.
  const QHeaderView& columns = *grid.horizontalHeader();
  QVERIFY(!columns.sectionsMovable());
  // The mode belongs to each section, so one column could differ from the rest.
  for (int col = 0; col < grid.ColCount(); ++col) {
    QCOMPARE(columns.sectionResizeMode(col), QHeaderView::Fixed);
  }
}

void StringGridTest::currentCellStaysOutOfTheFixedRow_data() {
  QTest::addColumn<QTestEventList>("events");
  QTestEventList up;
  up.addKeyClick(Qt::Key_Up);
  QTest::newRow("Up") << up;
  QTestEventList pageUp;
  pageUp.addKeyClick(Qt::Key_PageUp);
  QTest::newRow("PageUp") << pageUp;
  QTestEventList ctrlHome;
  ctrlHome.addKeyClick(Qt::Key_Home, Qt::ControlModifier);
  QTest::newRow("Ctrl+Home") << ctrlHome;
}

void StringGridTest::currentCellStaysOutOfTheFixedRow() {
  QFETCH(QTestEventList, events);
  GridWindow window;
  QVERIFY(window.show());
  const QModelIndex firstFree = window.control->model()->index(1, 0);
  QCOMPARE(window.control->currentIndex(), firstFree);
  // Starts one row below the first free one and in another column, so that each key has somewhere
  // to go.
  window.control->setCurrentIndex(window.control->model()->index(2, 1));

  events.simulate(window.control);
  // Looks at the row alone, because the keys differ in the column: Ctrl+Home may change it, Up
  // doesn't.
  QCOMPARE(window.control->currentIndex().row(), 1);
  // A click on a heading must not make it current, nor move the current cell to another row.
  QTest::mouseClick(window.control->viewport(), Qt::LeftButton, {}, window.cellCentre(2, 0));
  QCOMPARE(window.control->currentIndex().row(), 1);
  // Column 2, row 3 is a data cell. Its becoming current shows that clicks do arrive, so the check
  // before it means something.
  QTest::mouseClick(window.control->viewport(), Qt::LeftButton, {}, window.cellCentre(2, 3));
  QCOMPARE(window.control->currentIndex(), window.control->model()->index(3, 2));
}

// Shared rows that fill the columns modifiers and forward, which the test fetches.
void StringGridTest::tabLeavesTheGrid_data() { toolkit_test::AddTabRows(); }

void StringGridTest::tabLeavesTheGrid() {
  QFETCH(Qt::KeyboardModifiers, modifiers);
  QFETCH(bool, forward);
  GridWindow window;
  QVERIFY(window.show());
  const QModelIndex current = window.control->currentIndex();

  QTest::keyClick(window.control, Qt::Key_Tab, modifiers);

  // Forward leads to the button after the grid, otherwise to the one before it. The focus may
  // change late, so this waits.
  QTRY_VERIFY((forward ? window.after : window.before)->hasFocus());
  // By default Tab moves a table view's current cell. It must be unchanged, so that coming back
  // finds the same cell.
  QCOMPARE(window.control->currentIndex(), current);
}

TOOLKIT_TEST_MAIN(StringGridTest)
#include "string_grid_test.moc"
