// AccessibleEvents: while one lives, records what the widgets tell a screen reader, as the
// platform's bridge would receive it, in place of any bridge.

#ifndef KEYINDEX_TESTS_SUPPORT_ACCESSIBLE_EVENTS_H_
#define KEYINDEX_TESTS_SUPPORT_ACCESSIBLE_EVENTS_H_

#include <QAccessible>
#include <QStringList>

namespace toolkit_test {

class AccessibleEvents {
 public:
  AccessibleEvents();
  ~AccessibleEvents();
  AccessibleEvents(const AccessibleEvents&) = delete;
  AccessibleEvents& operator=(const AccessibleEvents&) = delete;

  // Each event of these kinds so far, oldest first: "Focus 7", "SelectionAdd 7",
  // "NameChanged 7" name the child of the object the event is about (its place among its
  // parent's children); "ValueChanged 42" gives the new value.
  QStringList Told() const;
  void Clear();

 private:
  QAccessible::UpdateHandler earlier_;
};

}  // namespace toolkit_test

#endif  // KEYINDEX_TESTS_SUPPORT_ACCESSIBLE_EVENTS_H_
