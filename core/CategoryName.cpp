/*
 * Makes name objects whose address is their identity: constant() shares one per text through a
 * locked table, fresh() bypasses the table.
 */
#include "core/CategoryName.h"

#include <mutex>
#include <unordered_map>

#include "platform/base/Singleton.h"

namespace {

struct Interned {
  std::mutex mutex;
  std::unordered_map<std::string, std::shared_ptr<const std::string>> names;
};

Interned& interned() {
  static base::Singleton<Interned> table;  // names from code live as long as the process
  return *table;
}

}  // namespace

CategoryName CategoryName::constant(std::string_view text) {
  auto& t = interned();
  std::lock_guard lock(t.mutex);
  // The entry goes in with a null pointer, and the name object is made only when the text is new.
  auto [it, added] = t.names.try_emplace(std::string(text));
  if (added) it->second = std::make_shared<const std::string>(text);
  return CategoryName(it->second);
}

CategoryName CategoryName::fresh(std::string_view text) {
  return CategoryName(std::make_shared<const std::string>(text));
}

const std::string& CategoryName::text() const {
  static const std::string empty;
  return name_ ? *name_ : empty;
}
