// startup_window: the window of the start-up benchmark's anchors, Form1's stock controls at the
// places and size keyindex gives them, with nothing of the program's toolkit.
// Its first button shows five message boxes in a row, as Add key shows its traces.
#pragma once

class QWidget;

// Form1's outer size, frame included, which keyindex keeps; a bare Qt window asks it as its
// client size.
inline constexpr int kFormWidth = 928;
inline constexpr int kFormHeight = 592;

// Titles `window` Form1, places it at 198,117 with the outer size 928x592 asked as its client
// size, as a bare Qt program does, fills it with the controls and focuses the first button.
void BuildStartupWindow(QWidget& window);
