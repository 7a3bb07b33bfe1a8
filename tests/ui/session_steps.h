// The steps of a random session: what a user does to the window, drawn from a seeded generator.
// A step holds all of its choices, so that any subsequence of steps can be run again as it was.
#ifndef KEYINDEX_TESTS_UI_SESSION_STEPS_H_
#define KEYINDEX_TESTS_UI_SESSION_STEPS_H_

#include <QString>
#include <array>
#include <random>

#include "tests/support/box_answerer.h"
#include "tests/ui/session_model.h"

namespace session_test {

struct Step {
  enum Kind {
    kPress,       // presses `control`, a button: by a click, or by Tab to it and Space/Enter
    kEditType,    // types `text` into `control` (Edit1 or a spin edit), key by key
    kEditPaste,   // pastes `text` into `control` with Ctrl+V
    kEditDelete,  // presses Backspace (`method` 0) or Delete (1) `count` times in `control`
    kSpinStep,    // steps `control`, a spin edit, up or down by `method` (see SpinMethod)
    kFocus,       // moves the focus: Tab, Backtab, a click on `control` or on a label
    kStrayKey,    // presses Escape, or Enter where the focus is not on a button
  };
  enum Reach { kByClick, kByTab };                    // how the focus gets to `control` first
  enum Prepare { kAsItIs, kHome, kEnd, kSelectAll };  // what is done in the edit before
  enum PressKey { kClick, kSpace, kReturn, kEnter };
  enum SpinMethod { kUpDownKey, kArrowClick, kWheel, kKeyHeld, kArrowHeld };
  enum FocusMove { kTab, kBacktab, kClickControl, kClickLabel };

  Kind kind = kPress;
  Control control = kButton1;
  Reach reach = kByClick;
  bool forward = true;  // the direction of Tab presses that reach `control`
  Prepare prepare = kAsItIs;
  int method = 0;  // PressKey, SpinMethod or FocusMove, by kind
  QString text;
  int count = 1;
  bool up = true;
  Qt::KeyboardModifiers modifiers;
  int hold_ms = 0;
  int x_permille = 500;  // where across the control a click lands
  std::array<toolkit_test::BoxAnswerer::Answer, 6> answers{};  // one for each box it may show
};

// Draws steps one after another; the n-th step depends only on the seed.
class StepGenerator {
 public:
  explicit StepGenerator(std::uint64_t seed) : random_(seed) {}
  Step Next();

 private:
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool OneIn(int n) { return Below(n) == 0; }
  QString EditText(bool pasted);
  QString SpinText();
  void DrawReach(Step& step);

  std::mt19937_64 random_;
};

// One line for a failure report: "press Button2 by Tab (back) + Space; boxes: Escape, ...".
QString Describe(const Step& step);

}  // namespace session_test

#endif  // KEYINDEX_TESTS_UI_SESSION_STEPS_H_
