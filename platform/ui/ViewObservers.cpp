/*
 * Keeps a table from a view's address to its pairs of owner and callback, and calls them in the
 * order they were added when the view reports a change.
 */
#include "platform/ui/ViewObservers.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/Singleton.h"
#include "platform/ui/View.h"

namespace ui {
namespace {

using Entries = std::vector<std::pair<const void*, ViewObservers::Observer>>;

std::unordered_map<const View*, Entries>& table() {
  static base::Singleton<std::unordered_map<const View*, Entries>> observed;
  return *observed;
}

}  // namespace

void ViewObservers::add(View& view, const void* owner, Observer observer) {
  table()[&view].emplace_back(owner, std::move(observer));
}

void ViewObservers::remove(const View& view, const void* owner) {
  auto it = table().find(&view);
  if (it == table().end()) return;
  std::erase_if(it->second, [owner](const auto& entry) { return entry.first == owner; });
  // Dropping empty lists lets forget() skip its lookup once nothing is observed.
  if (it->second.empty()) table().erase(it);
}

void ViewObservers::notify(View& view, std::string_view key) {
  auto it = table().find(&view);
  if (it == table().end()) return;
  // Holds a shared view alive until the last observer has run.
  auto keep = view.weak_from_this().lock();
  Entries observers = it->second;  // an observer may remove itself
  for (const auto& [owner, observer] : observers) observer(view, key);
}

void ViewObservers::forget(const View* view) {
  // Every view asks as it goes, and few are ever observed.
  auto& observed = table();
  // Addresses get reused, so a stale entry would hand a dead view's observers to a new one.
  if (!observed.empty()) observed.erase(view);
}

}  // namespace ui
