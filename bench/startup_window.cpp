// startup_window: the window of the start-up benchmark's anchors, Form1's stock controls at the
// places and size keyindex gives them, with nothing of the program's toolkit.
#include "startup_window.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QTableWidget>
#include <QWidget>

namespace {

// The window becomes the control's parent and deletes it, so callers may drop the pointer.
// Positions count from the window's client area.
template <typename Control>
Control* Place(QWidget* window, int left, int top, int width, int height) {
  auto* control = new Control(window);
  control->setGeometry(left, top, width, height);
  return control;
}

// exec blocks until the box is closed, so the five come up one at a time, each destroyed before
// the next is made.
void ShowFiveBoxes(QWidget* owner) {
  for (const char* text : {"a1", "a2", "a3", "a4", "a5"}) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Startup_anchor"),
                    QString::fromLatin1(text), QMessageBox::Ok, owner);
    box.exec();
  }
}

}  // namespace

void BuildStartupWindow(QWidget& window) {
  window.setWindowTitle(QStringLiteral("Form1"));
  window.setGeometry(198, 117, kFormWidth, kFormHeight);

  auto* boxes = Place<QPushButton>(&window, 24, 8, 75, 25);
  boxes->setText(QStringLiteral("Create Index"));
  // With the window as context, the connection ends when it is destroyed, so the captured
  // reference is not used after that.
  QObject::connect(boxes, &QPushButton::clicked, &window, [&window] { ShowFiveBoxes(&window); });
  Place<QLabel>(&window, 32, 48, 80, 13)->setText(QStringLiteral("Text key part:"));
  Place<QLineEdit>(&window, 120, 40, 121, 21);
  Place<QLabel>(&window, 256, 48, 90, 13)->setText(QStringLiteral("Binary key part:"));
  Place<QSpinBox>(&window, 360, 40, 121, 22);
  // Tab order follows creation order, so Tab reaches this button before the Index spin box to its
  // left.
  Place<QPushButton>(&window, 704, 40, 75, 25)->setText(QStringLiteral("Add key"));
  Place<QLabel>(&window, 512, 48, 36, 13)->setText(QStringLiteral("Index:"));
  Place<QSpinBox>(&window, 560, 40, 121, 22);
  Place<QPushButton>(&window, 24, 136, 75, 25)->setText(QStringLiteral("List"));
  auto* grid = Place<QTableWidget>(&window, 32, 176, 457, 337);
  grid->setRowCount(4);
  // The columns must exist before the labels are set, since labels beyond the column count are
  // dropped.
  grid->setColumnCount(3);
  grid->setHorizontalHeaderLabels(
      {QStringLiteral("Text part"), QStringLiteral("Binary part"), QStringLiteral("Index")});
  grid->setColumnWidth(0, 300);
  grid->setColumnWidth(1, 80);
  grid->verticalHeader()->hide();
  // The window is still hidden here, so the focus arrives once it is shown and active.
  boxes->setFocus();
}
