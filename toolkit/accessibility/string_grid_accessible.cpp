/*
 * Presents the grid in two numberings. As children, all cells count, fixed ones included, row by
 * row; as a table, rows and columns start after the fixed ones. Both lead to Cell(), which creates
 * a cell's interface on first request, registers it with Qt and remembers its id, so later
 * requests return the same object. The Tell functions send events from the grid to the screen
 * reader, naming a cell by child number or by its interface.
 */
#include "toolkit/accessibility/string_grid_accessible.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QStringList>
#include <algorithm>

#include "toolkit/accessibility/grid_cell_accessible.h"
#include "toolkit/string_grid.h"

namespace toolkit {
namespace {

// Must stay the reverse of child(), since events carry this number. With 5 columns, column 2 of
// row 3 is 3 * 5 + 2 = 17, and child(17) finds column 17 % 5 = 2 and row 17 / 5 = 3.
int ChildIndex(const TStringGrid& grid, int col, int row) { return row * grid.ColCount() + col; }

// Several fixed rows or columns give one line of text each, in grid order.
QString Texts(const QList<QAccessibleInterface*>& headings) {
  QStringList texts;
  for (const QAccessibleInterface* heading : headings)
    texts.append(heading->text(QAccessible::Name));
  return texts.join(u'\n');
}

}  // namespace

StringGridAccessible::StringGridAccessible(TStringGrid* grid)
    : AccessibleControl(grid, QAccessible::Table) {}

StringGridAccessible::~StringGridAccessible() {
  // The cells belong to no QObject whose end would remove them from Qt's registry, so the table
  // deletes them by id.
  for (const QAccessible::Id id : std::as_const(cells_)) QAccessible::deleteAccessibleInterface(id);
}

void* StringGridAccessible::interface_cast(QAccessible::InterfaceType t) {
  if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
  return AccessibleControl::interface_cast(t);
}

int StringGridAccessible::childCount() const { return grid()->RowCount() * grid()->ColCount(); }

QAccessibleInterface* StringGridAccessible::child(int index) const {
  // This also guards the division below: a grid without columns has no children, so no index gets
  // past it.
  if (index < 0 || index >= childCount()) return nullptr;
  return Cell(index % grid()->ColCount(), index / grid()->ColCount());
}

int StringGridAccessible::indexOfChild(const QAccessibleInterface* child) const {
  const auto* cell = dynamic_cast<const GridCellAccessible*>(child);
  // Refuses other kinds of interface, cells the grid no longer has and cells of another grid.
  if (!cell || !cell->isValid() || cell->parent() != this) return -1;
  return ChildIndex(*grid(), cell->Col(), cell->Row());
}

QAccessibleInterface* StringGridAccessible::childAt(int x, int y) const {
  // indexAt expects viewport coordinates, so the screen point is first unscaled and then mapped. A
  // point beside the cells gives null.
  const QPoint in_viewport = grid()->viewport()->mapFromGlobal(FromScreen(QPoint(x, y)));
  const QModelIndex at = grid()->indexAt(in_viewport);
  return at.isValid() ? Cell(at.column(), at.row()) : nullptr;
}

QAccessibleInterface* StringGridAccessible::focusChild() const {
  const QModelIndex current = grid()->currentIndex();
  // A grid keeps its current cell after losing the keyboard focus, but then no child is focused.
  if (!grid()->hasFocus() || !current.isValid()) return nullptr;
  return Cell(current.column(), current.row());
}

QAccessibleInterface* StringGridAccessible::cellAt(int row, int column) const {
  if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
  // The table asks row first while Cell takes the column first. With one fixed row and one fixed
  // column, cellAt(0, 2) is Cell(3, 1).
  return Cell(column + grid()->FixedCols(), row + grid()->FixedRows());
}

int StringGridAccessible::columnCount() const {
  // Held at 0 for a grid with fewer columns than FixedCols asks for.
  return std::max(grid()->ColCount() - grid()->FixedCols(), 0);
}

int StringGridAccessible::rowCount() const {
  return std::max(grid()->RowCount() - grid()->FixedRows(), 0);
}

QString StringGridAccessible::columnDescription(int column) const {
  if (column < 0 || column >= columnCount()) return {};
  return Texts(ColumnHeadings(column + grid()->FixedCols()));
}

QString StringGridAccessible::rowDescription(int row) const {
  if (row < 0 || row >= rowCount()) return {};
  return Texts(RowHeadings(row + grid()->FixedRows()));
}

int StringGridAccessible::selectedCellCount() const {
  return static_cast<int>(selectedCells().size());
}

QList<QAccessibleInterface*> StringGridAccessible::selectedCells() const {
  QList<QAccessibleInterface*> cells;
  for (const QModelIndex& index : grid()->selectionModel()->selectedIndexes()) {
    // Leaves out selected model cells that lie beyond the grid's own row and column counts.
    if (index.row() < grid()->RowCount() && index.column() < grid()->ColCount()) {
      cells.append(Cell(index.column(), index.row()));
    }
  }
  return cells;
}

int StringGridAccessible::selectedColumnCount() const {
  return static_cast<int>(selectedColumns().size());
}

int StringGridAccessible::selectedRowCount() const {
  return static_cast<int>(selectedRows().size());
}

QList<int> StringGridAccessible::selectedColumns() const {
  QList<int> columns;
  for (int column = 0; column < columnCount(); ++column) {
    if (isColumnSelected(column)) columns.append(column);
  }
  return columns;
}

QList<int> StringGridAccessible::selectedRows() const {
  QList<int> rows;
  for (int row = 0; row < rowCount(); ++row) {
    if (isRowSelected(row)) rows.append(row);
  }
  return rows;
}

bool StringGridAccessible::isColumnSelected(int column) const {
  // Without the row count test, a column with no cells under its headings would pass the loop and
  // count as selected.
  if (column < 0 || column >= columnCount() || rowCount() == 0) return false;
  for (int row = 0; row < rowCount(); ++row) {
    // Needs no null test: the bounds are checked above, and cellAt steps past the headings, which
    // have no table cell interface.
    if (!cellAt(row, column)->tableCellInterface()->isSelected()) return false;
  }
  return true;
}

bool StringGridAccessible::isRowSelected(int row) const {
  if (row < 0 || row >= rowCount() || columnCount() == 0) return false;
  for (int column = 0; column < columnCount(); ++column) {
    if (!cellAt(row, column)->tableCellInterface()->isSelected()) return false;
  }
  return true;
}

// The key is row then column, the reverse of the arguments. Entries stay when the grid shrinks:
// such a cell turns invalid and is valid again once the grid grows back.
GridCellAccessible* StringGridAccessible::Cell(int col, int row) const {
  const QPair<int, int> place(row, col);
  const auto known = cells_.constFind(place);
  if (known != cells_.constEnd()) {
    return static_cast<GridCellAccessible*>(QAccessible::accessibleInterface(*known));
  }
  auto* cell = new GridCellAccessible(grid(), col, row);
  cells_.insert(place, QAccessible::registerAccessibleInterface(cell));
  return cell;
}

QList<QAccessibleInterface*> StringGridAccessible::ColumnHeadings(int col) const {
  QList<QAccessibleInterface*> headings;
  // FixedRows may exceed the rows present; the smaller count keeps cells from being made for rows
  // that do not exist.
  const int rows = std::min(grid()->FixedRows(), grid()->RowCount());
  for (int row = 0; row < rows; ++row) headings.append(Cell(col, row));
  return headings;
}

QList<QAccessibleInterface*> StringGridAccessible::RowHeadings(int row) const {
  QList<QAccessibleInterface*> headings;
  const int cols = std::min(grid()->FixedCols(), grid()->ColCount());
  for (int col = 0; col < cols; ++col) headings.append(Cell(col, row));
  return headings;
}

TStringGrid* StringGridAccessible::grid() const { return static_cast<TStringGrid*>(widget()); }

void TellCurrentCell(TStringGrid* grid, const QModelIndex& cell) {
  // Without the focus test, a change of current cell made by the program would draw the reader to
  // a grid the user is not in.
  if (!QAccessible::isActive() || !cell.isValid() || !grid->hasFocus()) return;
  QAccessibleEvent event(grid, QAccessible::Focus);
  event.setChild(ChildIndex(*grid, cell.column(), cell.row()));
  QAccessible::updateAccessibility(&event);
}

void TellSelected(TStringGrid* grid, const QModelIndex& cell, bool selected) {
  // Unlike the current cell, a selection change is told even when the grid lacks the focus.
  if (!QAccessible::isActive() || !cell.isValid()) return;
  QAccessibleEvent event(grid, selected ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
  event.setChild(ChildIndex(*grid, cell.column(), cell.row()));
  QAccessible::updateAccessibility(&event);
}

void TellRenamed(TStringGrid* grid, const QModelIndex& top_left, const QModelIndex& bottom_right) {
  if (!QAccessible::isActive() || !top_left.isValid() || !bottom_right.isValid()) return;
  auto* table = dynamic_cast<StringGridAccessible*>(QAccessible::queryAccessibleInterface(grid));
  if (!table) return;
  // The changed range may reach past the grid. With 10 rows, a change down to row 11 stops at row
  // 9.
  const int last_row = std::min(bottom_right.row(), grid->RowCount() - 1);
  const int last_col = std::min(bottom_right.column(), grid->ColCount() - 1);
  for (int row = top_left.row(); row <= last_row; ++row) {
    for (int col = top_left.column(); col <= last_col; ++col) {
      // The event names the cell's own interface, which Cell creates if it was not asked for
      // before. A change of 2 rows by 3 columns sends six events.
      QAccessibleEvent renamed(table->Cell(col, row), QAccessible::NameChanged);
      QAccessible::updateAccessibility(&renamed);
    }
  }
}

}  // namespace toolkit
