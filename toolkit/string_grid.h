// TStringGrid: a grid of text cells with fixed heading rows and columns, for showing only: the
// user can move the current cell but can edit, resize or move nothing.

#ifndef KEYINDEX_TOOLKIT_STRING_GRID_H_
#define KEYINDEX_TOOLKIT_STRING_GRID_H_

#include <QTableView>

namespace toolkit {

class GridCells;

// The fixed rows and columns are the first ones of RowCount and ColCount and are addressed by
// Cells like any other; they are drawn in the button-face colour and never become the current
// cell. Sizes are those of the cell: the 1-px grid line below and right of it comes on top.
// Tab and Backtab leave the grid for the next or previous control.
class TStringGrid : public QTableView {
  Q_OBJECT
  // A form file sets these as dynamic properties (stdset="0").
  Q_PROPERTY(int RowCount READ RowCount WRITE SetRowCount)
  Q_PROPERTY(int ColCount READ ColCount WRITE SetColCount)
  Q_PROPERTY(int FixedRows READ FixedRows WRITE SetFixedRows)
  Q_PROPERTY(int FixedCols READ FixedCols WRITE SetFixedCols)
  Q_PROPERTY(int DefaultRowHeight READ DefaultRowHeight WRITE SetDefaultRowHeight)
  Q_PROPERTY(int DefaultColWidth READ DefaultColWidth WRITE SetDefaultColWidth)

 public:
  // 5 rows and 5 columns, the first of each fixed; rows 24 px high, columns 64 px wide.
  explicit TStringGrid(QWidget* parent = nullptr);

  // Shrinking drops the texts of the cells that go. Negative counts throw std::out_of_range.
  int RowCount() const;
  void SetRowCount(int rows);
  int ColCount() const;
  void SetColCount(int columns);

  // Setting either makes the first cell after the fixed ones current.
  int FixedRows() const;
  void SetFixedRows(int rows);
  int FixedCols() const;
  void SetFixedCols(int columns);

  // Setting a default size sets every row or column to it.
  int DefaultRowHeight() const;
  void SetDefaultRowHeight(int height);
  int DefaultColWidth() const;
  void SetDefaultColWidth(int width);

  // Column first, then row. A cell outside the grid throws std::out_of_range; setting a cell
  // never changes RowCount or ColCount.
  QString Cells(int col, int row) const;
  void SetCells(int col, int row, const QString& text);

  // A column outside the grid throws std::out_of_range.
  int ColWidths(int col) const;
  void SetColWidths(int col, int width);

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  bool viewportEvent(QEvent* event) override;
  void keyboardSearch(const QString& search) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles) override;

 private:
  void RequireCell(int col, int row) const;
  void RequireColumn(int col) const;
  bool IsFixed(const QModelIndex& cell) const;
  void KeepCurrentCellFree();
  void MakeFirstFreeCellCurrent();  // where the current cell starts

  // Tells a screen reader the current cell once the grid has the focus; see focusInEvent.
  void TellCellOnEntering();

  GridCells* cells_;
  // The grid got the focus and no current cell has been told since.
  bool cell_untold_since_focus_ = false;
};

}  // namespace toolkit

#endif  // KEYINDEX_TOOLKIT_STRING_GRID_H_
