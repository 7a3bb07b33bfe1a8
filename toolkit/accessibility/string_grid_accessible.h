// StringGridAccessible: a TStringGrid to a screen reader: a table whose rows are the grid's
// data rows and whose column headers are the heading cells of its fixed rows.

#ifndef KEYINDEX_TOOLKIT_ACCESSIBILITY_STRING_GRID_ACCESSIBLE_H_
#define KEYINDEX_TOOLKIT_ACCESSIBILITY_STRING_GRID_ACCESSIBLE_H_

#include <QAccessibleTableInterface>
#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QPair>

#include "toolkit/accessibility/accessible_control.h"

namespace toolkit {

class GridCellAccessible;
class TStringGrid;

// The children are every cell of the grid, row by row, headings included, so that a screen
// reader finds the headings in the tree too. The cells of the fixed columns, if any, are the
// row headers; a grid without fixed columns has none. Headings are read as they stand, so
// they are always in step with Cells.
class StringGridAccessible : public AccessibleControl, public QAccessibleTableInterface {
 public:
  explicit StringGridAccessible(TStringGrid* grid);
  ~StringGridAccessible() override;

  void* interface_cast(QAccessible::InterfaceType t) override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;  // in screen pixels
  // The current cell while the grid has the focus.
  QAccessibleInterface* focusChild() const override;

  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override;
  int columnCount() const override;
  int rowCount() const override;
  // The texts of the column's or row's heading cells, one a line.
  QString columnDescription(int column) const override;
  QString rowDescription(int row) const override;
  int selectedCellCount() const override;
  QList<QAccessibleInterface*> selectedCells() const override;
  int selectedColumnCount() const override;
  int selectedRowCount() const override;
  QList<int> selectedColumns() const override;
  QList<int> selectedRows() const override;
  bool isColumnSelected(int column) const override;
  bool isRowSelected(int row) const override;
  // The grid chooses single cells, never whole rows or columns: these change nothing.
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  // The grid's shape is read anew on every question, so a change of it needs no bookkeeping;
  // new texts are told by TellRenamed.
  void modelChange(QAccessibleTableModelChangeEvent*) override {}
  // The cell at Cells' `col` and `row`, made on first use and kept until this interface goes.
  // REQUIRES: the grid has that cell.
  GridCellAccessible* Cell(int col, int row) const;

  // The heading cells of Cells' column `col` (those of the fixed rows, top first) and of its
  // row `row` (those of the fixed columns, left first).
  // REQUIRES: the grid has that column or row.
  QList<QAccessibleInterface*> ColumnHeadings(int col) const;
  QList<QAccessibleInterface*> RowHeadings(int row) const;

 private:
  TStringGrid* grid() const;

  mutable QMap<QPair<int, int>, QAccessible::Id> cells_;  // by (row, col)
};

// Tells a screen reader that `cell` became the grid's current cell, or was chosen or given
// up, with the child index this interface gives it. The grid calls these in place of its
// table view's own reports, which count header children that this grid does not have.
void TellCurrentCell(TStringGrid* grid, const QModelIndex& cell);
void TellSelected(TStringGrid* grid, const QModelIndex& cell, bool selected);
// Tells a screen reader the new names of the cells from `top_left` to `bottom_right`, whose
// texts changed, headings included, so that a header it read is never out of date.
void TellRenamed(TStringGrid* grid, const QModelIndex& top_left, const QModelIndex& bottom_right);

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_ACCESSIBILITY_STRING_GRID_ACCESSIBLE_H_
