/*
 * Answers questions about one grid place by asking the live grid each time, so the cell keeps no
 * text, position or selection of its own. When the grid is gone or has shrunk past the place, the
 * answers turn empty or invalid. FixedRows and FixedCols decide whether the place is a heading or
 * a table cell. The parent and the heading lists come from the grid's StringGridAccessible, which
 * creates the cells and keeps them by place.
 */
#include "toolkit/accessibility/grid_cell_accessible.h"

#include <QItemSelectionModel>
#include <QWidget>

#include "toolkit/accessibility/screen_pixels.h"
#include "toolkit/accessibility/string_grid_accessible.h"
#include "toolkit/string_grid.h"

namespace toolkit {
namespace {

// Null when the grid's registered interface is of another class, which is why the heading lists
// test the result.
StringGridAccessible* GridInterface(TStringGrid* grid) {
  return dynamic_cast<StringGridAccessible*>(QAccessible::queryAccessibleInterface(grid));
}

}  // namespace

GridCellAccessible::GridCellAccessible(TStringGrid* grid, int col, int row)
    : grid_(grid), col_(col), row_(row) {}

// The QPointer turns null when the grid is destroyed, so a cell may outlive it.
bool GridCellAccessible::isValid() const {
  return grid_ && col_ < grid_->ColCount() && row_ < grid_->RowCount();
}

QWindow* GridCellAccessible::window() const {
  return grid_ ? grid_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* GridCellAccessible::parent() const {
  return grid_ ? GridInterface(grid_) : nullptr;
}

void* GridCellAccessible::interface_cast(QAccessible::InterfaceType t) {
  // Headings get no table cell interface, so callers must step past the fixed rows and columns
  // before they use it.
  if (t == QAccessible::TableCellInterface && !IsHeading()) {
    return static_cast<QAccessibleTableCellInterface*>(this);
  }
  return nullptr;
}

QString GridCellAccessible::text(QAccessible::Text t) const {
  if (t != QAccessible::Name || !isValid()) return {};
  return grid_->Cells(col_, row_);
}

QRect GridCellAccessible::rect() const {
  if (!isValid() || !grid_->isVisible()) return {};
  const QWidget* viewport = grid_->viewport();
  const QRect in_viewport = grid_->visualRect(grid_->model()->index(row_, col_));
  // The rectangle is moved to global coordinates before scaling, because the scale is measured
  // from the screen's origin.
  return ToScreenPixels(in_viewport.translated(viewport->mapToGlobal(QPoint(0, 0))),
                        AccessibleScreenScale(grid_));
}

QAccessible::Role GridCellAccessible::role() const {
  if (!isValid()) return QAccessible::Cell;
  // Rows are tested first, so a corner cell that is fixed both ways is a column heading.
  if (row_ < grid_->FixedRows()) return QAccessible::ColumnHeader;
  if (col_ < grid_->FixedCols()) return QAccessible::RowHeader;
  return QAccessible::Cell;
}

QAccessible::State GridCellAccessible::state() const {
  QAccessible::State state;
  if (!isValid()) {
    state.invalid = true;
    return state;
  }
  const QRect in_viewport = grid_->visualRect(grid_->model()->index(row_, col_));
  // A cell scrolled out of the viewport counts as invisible even while the grid shows.
  state.invisible = !grid_->isVisible() || !grid_->viewport()->rect().intersects(in_viewport);
  state.offscreen = state.invisible;
  if (IsHeading()) return state;
  state.focusable = true;
  state.selectable = true;
  state.selected = isSelected();
  const QModelIndex current = grid_->currentIndex();
  state.focused = grid_->hasFocus() && current.row() == row_ && current.column() == col_;
  return state;
}

// With one fixed column, grid column 3 is table column 2; a heading gets a negative index.
int GridCellAccessible::columnIndex() const { return grid_ ? col_ - grid_->FixedCols() : -1; }

int GridCellAccessible::rowIndex() const { return grid_ ? row_ - grid_->FixedRows() : -1; }

QList<QAccessibleInterface*> GridCellAccessible::columnHeaderCells() const {
  StringGridAccessible* table = isValid() ? GridInterface(grid_) : nullptr;
  return table ? table->ColumnHeadings(col_) : QList<QAccessibleInterface*>();
}

QList<QAccessibleInterface*> GridCellAccessible::rowHeaderCells() const {
  StringGridAccessible* table = isValid() ? GridInterface(grid_) : nullptr;
  return table ? table->RowHeadings(row_) : QList<QAccessibleInterface*>();
}

bool GridCellAccessible::isSelected() const {
  if (!isValid() || IsHeading()) return false;
  return grid_->selectionModel()->isSelected(grid_->model()->index(row_, col_));
}

QAccessibleInterface* GridCellAccessible::table() const { return parent(); }

bool GridCellAccessible::IsHeading() const {
  return grid_ && (row_ < grid_->FixedRows() || col_ < grid_->FixedCols());
}

}  // namespace toolkit
