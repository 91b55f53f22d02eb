#pragma once

// Observing a view's geometry, as key-value observing does on the phone: "frame"
// is reported after each setFrame, and a scroll view reports "contentOffset"
// after each change of its offset. Observers are keyed by owner; a view that goes
// away takes its observers with it. Main thread only.

#include <functional>
#include <string_view>

namespace ui {

class View;

class ViewObservers {
 public:
  using Observer = std::function<void(View& view, std::string_view key)>;

  static void add(View& view, const void* owner, Observer observer);
  static void remove(const View& view, const void* owner);
  static void notify(View& view, std::string_view key);
  static void forget(const View* view);
};

}  // namespace ui
