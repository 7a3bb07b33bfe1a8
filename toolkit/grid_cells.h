// GridCells: the texts of a TStringGrid, a table model of plain strings whose first rows and
// columns may be fixed headings.

#ifndef KEYINDEX_TOOLKIT_GRID_CELLS_H_
#define KEYINDEX_TOOLKIT_GRID_CELLS_H_

#include <QAbstractTableModel>
#include <QString>
#include <vector>

namespace toolkit {

// Fixed cells are enabled but not selectable, so that a screen reader reads them as headings
// rather than as unavailable cells; the grid keeps the current cell out of them. No cell is
// editable.
class GridCells : public QAbstractTableModel {
 public:
  GridCells(int rows, int columns, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Growing keeps every text; shrinking drops the texts of the cells that go.
  // REQUIRES: rows >= 0, columns >= 0.
  void SetRowCount(int rows);
  void SetColumnCount(int columns);

  int FixedRows() const { return fixed_rows_; }
  int FixedColumns() const { return fixed_columns_; }
  void SetFixed(int rows, int columns);
  bool IsFixed(int row, int column) const;

  // REQUIRES: the cell exists.
  const QString& Text(int row, int column) const { return texts_[row][column]; }
  void SetText(int row, int column, const QString& text);

 private:
  void ResizeRows(int columns);
  void AllCellsChanged();

  int columns_;
  int fixed_rows_ = 0;
  int fixed_columns_ = 0;
  std::vector<std::vector<QString>> texts_;  // [row][column]
};

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_GRID_CELLS_H_
