/*
 * Keeps a table of strings as one vector per row and tells attached views of each change. Every
 * row holds exactly `columns_` strings; the count is kept apart from them so that it survives a
 * table with no rows. A resize changes the vectors between Qt's begin and end calls, so views see
 * the old shape before and the new one after.
 */
#include "toolkit/grid_cells.h"

namespace toolkit {

GridCells::GridCells(int rows, int columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(columns), texts_(rows, std::vector<QString>(columns)) {}

int GridCells::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(texts_.size());
}

int GridCells::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : columns_;
}

QVariant GridCells::data(const QModelIndex& index, int role) const {
  // Text() indexes the vectors unchecked, so an index out of range or of another model must stop
  // here.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  return Text(index.row(), index.column());
}

Qt::ItemFlags GridCells::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  if (IsFixed(index.row(), index.column())) return Qt::ItemIsEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void GridCells::SetRowCount(int rows) {
  const int old_rows = rowCount();
  if (rows > old_rows) {
    // Qt takes the last row inclusively: growing from 3 to 5 rows announces 3 to 4.
    beginInsertRows({}, old_rows, rows - 1);
    texts_.resize(rows, std::vector<QString>(columns_));
    endInsertRows();
  } else if (rows < old_rows) {
    beginRemoveRows({}, rows, old_rows - 1);
    texts_.resize(rows);
    endRemoveRows();
  }
}

void GridCells::SetColumnCount(int columns) {
  // Inserting and removing, rather than resetting, keeps the widths the view has set.
  if (columns > columns_) {
    beginInsertColumns({}, columns_, columns - 1);
    ResizeRows(columns);
    endInsertColumns();
  } else if (columns < columns_) {
    beginRemoveColumns({}, columns, columns_ - 1);
    ResizeRows(columns);
    endRemoveColumns();
  }
}

void GridCells::ResizeRows(int columns) {
  for (std::vector<QString>& row : texts_) row.resize(columns);
  columns_ = columns;
}

void GridCells::SetFixed(int rows, int columns) {
  fixed_rows_ = rows;
  fixed_columns_ = columns;
  AllCellsChanged();
}

bool GridCells::IsFixed(int row, int column) const {
  // With one fixed row and one fixed column, (0, 4) and (4, 0) are fixed and (1, 1) is the first
  // cell that is not.
  return row < fixed_rows_ || column < fixed_columns_;
}

void GridCells::SetText(int row, int column, const QString& text) {
  texts_[row][column] = text;
  const QModelIndex cell = index(row, column);
  emit dataChanged(cell, cell, {Qt::DisplayRole});
}

void GridCells::AllCellsChanged() {
  // An empty table has no valid corner indexes to send.
  if (rowCount() == 0 || columns_ == 0) return;
  emit dataChanged(index(0, 0), index(rowCount() - 1, columns_ - 1));
}

}  // namespace toolkit
