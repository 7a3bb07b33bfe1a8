#include "toolkit/string_grid.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <algorithm>
#include <stdexcept>
#include <string>

#include "toolkit/accessibility/string_grid_accessible.h"
#include "toolkit/grid_cells.h"

namespace toolkit {
namespace {

constexpr int kGridLine = 1;  // a section is its cell plus the grid line

// Fixed cells are headings: drawn in the button-face colours, like a header.
class HeadingLook : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.flags() & Qt::ItemIsSelectable) return;
    option->backgroundBrush = option->palette.button();
    option->palette.setBrush(QPalette::Text, option->palette.buttonText());
  }
};

void FixSections(QHeaderView* header, int cell_size) {
  header->hide();  // fixed rows and columns are cells, not Qt headers
  header->setMinimumSectionSize(kGridLine);
  header->setDefaultSectionSize(cell_size + kGridLine);
  header->setSectionResizeMode(QHeaderView::Fixed);
  header->setSectionsMovable(false);
}

void RequireCount(int count, const char* what) {
  if (count < 0) throw std::out_of_range(std::string(what) + " cannot be negative");
}

}  // namespace

TStringGrid::TStringGrid(QWidget* parent) : QTableView(parent), cells_(new GridCells(5, 5, this)) {
  cells_->SetFixed(1, 1);
  setModel(cells_);
  setItemDelegate(new HeadingLook(this));
  FixSections(horizontalHeader(), 64);
  FixSections(verticalHeader(), 24);
  setEditTriggers(NoEditTriggers);
  setSelectionMode(SingleSelection);
  setTabKeyNavigation(false);
  setWordWrap(false);
  KeepCurrentCellFree();
}

int TStringGrid::RowCount() const { return cells_->rowCount(); }

void TStringGrid::SetRowCount(int rows) {
  RequireCount(rows, "RowCount");
  cells_->SetRowCount(rows);
  KeepCurrentCellFree();
}

int TStringGrid::ColCount() const { return cells_->columnCount(); }

void TStringGrid::SetColCount(int columns) {
  RequireCount(columns, "ColCount");
  cells_->SetColumnCount(columns);
  KeepCurrentCellFree();
}

int TStringGrid::FixedRows() const { return cells_->FixedRows(); }

void TStringGrid::SetFixedRows(int rows) {
  RequireCount(rows, "FixedRows");
  cells_->SetFixed(rows, FixedCols());
  MakeFirstFreeCellCurrent();
}

int TStringGrid::FixedCols() const { return cells_->FixedColumns(); }

void TStringGrid::SetFixedCols(int columns) {
  RequireCount(columns, "FixedCols");
  cells_->SetFixed(FixedRows(), columns);
  MakeFirstFreeCellCurrent();
}

int TStringGrid::DefaultRowHeight() const {
  return verticalHeader()->defaultSectionSize() - kGridLine;
}

void TStringGrid::SetDefaultRowHeight(int height) {
  verticalHeader()->setDefaultSectionSize(height + kGridLine);
}

int TStringGrid::DefaultColWidth() const {
  return horizontalHeader()->defaultSectionSize() - kGridLine;
}

void TStringGrid::SetDefaultColWidth(int width) {
  horizontalHeader()->setDefaultSectionSize(width + kGridLine);
}

QString TStringGrid::Cells(int col, int row) const {
  RequireCell(col, row);
  return cells_->Text(row, col);
}

void TStringGrid::SetCells(int col, int row, const QString& text) {
  RequireCell(col, row);
  cells_->SetText(row, col, text);
}

int TStringGrid::ColWidths(int col) const {
  RequireColumn(col);
  return horizontalHeader()->sectionSize(col) - kGridLine;
}

void TStringGrid::SetColWidths(int col, int width) {
  RequireColumn(col);
  horizontalHeader()->resizeSection(col, width + kGridLine);
}

QModelIndex TStringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const QModelIndex next = QTableView::moveCursor(action, modifiers);
  if (!next.isValid() || !IsFixed(next)) return next;
  // Moving into the headings stops at the first row or column below or right of them.
  return cells_->index(std::max(next.row(), FixedRows()), std::max(next.column(), FixedCols()));
}

bool TStringGrid::viewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
      // A heading is not a cell to choose: the current cell stays where it is.
      if (IsFixed(indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()))) return true;
      break;
    default:
      break;
  }
  return QTableView::viewportEvent(event);
}

bool TStringGrid::IsFixed(const QModelIndex& cell) const {
  return cell.isValid() && cells_->IsFixed(cell.row(), cell.column());
}

void TStringGrid::keyboardSearch(const QString&) {
  // Typing never moves the current cell to a matching text; the grid is not a list.
}

// A screen reader entering the grid is told of the grid and then of its current cell, as on
// every move of it; told only of the grid, it takes the first move for entering a new row and
// says nothing of it. Qt tells of the grid only after this event, so the cell comes queued.
void TStringGrid::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  cell_untold_since_focus_ = true;
  QMetaObject::invokeMethod(this, &TStringGrid::TellCellOnEntering, Qt::QueuedConnection);
}

void TStringGrid::focusOutEvent(QFocusEvent* event) {
  cell_untold_since_focus_ = false;
  QTableView::focusOutEvent(event);
}

void TStringGrid::TellCellOnEntering() {
  // A click that moved the current cell has told it already.
  if (!cell_untold_since_focus_) return;
  cell_untold_since_focus_ = false;
  TellCurrentCell(this, currentIndex());
}

// QTableView reports these to a screen reader with child numbers that count Qt's header
// sections, which this grid hides; the grid reports them in its own numbering instead.
void TStringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QAbstractItemView::currentChanged(current, previous);
  if (hasFocus()) cell_untold_since_focus_ = false;
  TellCurrentCell(this, current);
}

void TStringGrid::selectionChanged(const QItemSelection& selected,
                                   const QItemSelection& deselected) {
  QAbstractItemView::selectionChanged(selected, deselected);
  for (const QModelIndex& cell : deselected.indexes()) TellSelected(this, cell, false);
  for (const QModelIndex& cell : selected.indexes()) TellSelected(this, cell, true);
}

void TStringGrid::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                              const QList<int>& roles) {
  QTableView::dataChanged(topLeft, bottomRight, roles);
  // The table view tells nothing of new texts. A change without roles is one of the fixed rows
  // and columns, which leaves every text as it was.
  if (roles.contains(Qt::DisplayRole)) TellRenamed(this, topLeft, bottomRight);
}

void TStringGrid::RequireCell(int col, int row) const {
  RequireColumn(col);
  if (row < 0 || row >= RowCount()) {
    throw std::out_of_range("Grid row " + std::to_string(row) + " is outside rows 0 to " +
                            std::to_string(RowCount() - 1));
  }
}

void TStringGrid::RequireColumn(int col) const {
  if (col < 0 || col >= ColCount()) {
    throw std::out_of_range("Grid column " + std::to_string(col) + " is outside columns 0 to " +
                            std::to_string(ColCount() - 1));
  }
}

void TStringGrid::KeepCurrentCellFree() {
  const QModelIndex current = currentIndex();
  if (!current.isValid() || IsFixed(current)) {
    MakeFirstFreeCellCurrent();
  }
}

void TStringGrid::MakeFirstFreeCellCurrent() {
  const QModelIndex first_free = cells_->index(FixedRows(), FixedCols());
  if (first_free.isValid()) setCurrentIndex(first_free);
}

}  // namespace toolkit
