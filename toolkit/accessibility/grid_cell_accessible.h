// GridCellAccessible: one cell of a TStringGrid to a screen reader: a table cell, or a column
// or row heading when it lies in the grid's fixed rows or columns.

#ifndef KEYINDEX_TOOLKIT_ACCESSIBILITY_GRID_CELL_ACCESSIBLE_H_
#define KEYINDEX_TOOLKIT_ACCESSIBILITY_GRID_CELL_ACCESSIBLE_H_

#include <QAccessibleInterface>
#include <QAccessibleTableCellInterface>
#include <QPointer>

namespace toolkit {

class TStringGrid;

// A cell is known by its place in the grid (Cells' column and row), so it stays the same
// cell while texts change, and is invalid while the grid has no such cell. Only cells outside
// the fixed rows and columns are table cells; the fixed ones are their headings.
class GridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  GridCellAccessible(TStringGrid* grid, int col, int row);

  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  void* interface_cast(QAccessible::InterfaceType t) override;

  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}  // the user edits no cell
  QRect rect() const override;  // in screen pixels; empty while the grid is hidden
  QAccessible::Role role() const override;
  QAccessible::State state() const override;

  // Indexes of the table, whose first row and column follow the fixed ones.
  int columnIndex() const override;
  int rowIndex() const override;
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override;
  bool isSelected() const override;
  QAccessibleInterface* table() const override;

  int Col() const { return col_; }
  int Row() const { return row_; }

 private:
  bool IsHeading() const;

  QPointer<TStringGrid> grid_;
  int col_;
  int row_;
};

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_ACCESSIBILITY_GRID_CELL_ACCESSIBLE_H_
