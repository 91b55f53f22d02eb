/*
 * Cuts an over-long list in a parsed answer by walking the key path twice: exceeds checks it step
 * by step, then copyCapped follows it again while copying.
 */
#include "core/AnswerLists.h"

namespace answer_lists {

namespace {

using Path = std::initializer_list<std::string_view>;

// A deep copy of `value` whose array at the end of [key, end) keeps `limit` items.
base::Value copyCapped(const base::Value& value, const std::string_view* key, const std::string_view* end,
                       std::size_t limit) {
  if (key == end) {
    const auto& items = value.arrayValue();
    auto kept = base::Array::make();
    kept->reserve(limit);
    for (std::size_t i = 0; i < limit && i < items->count(); ++i) kept->push(items->at(i).deepCopy());
    return base::Value(kept);
  }
  // No null checks here or at the array: capped calls this only after exceeds has found every
  // dictionary on the path and the array.
  const auto& dict = value.dictionaryValue();
  auto copy = base::Dictionary::withCapacity(dict->count());
  for (const auto& [k, item] : *dict)
    copy->appendUnchecked(
        k, std::string_view(k) == *key ? copyCapped(item, key + 1, end, limit) : item.deepCopy());
  return base::Value(copy);
}

}  // namespace

bool exceeds(const base::Value& answer, Path path, std::size_t limit) {
  const base::Value* value = &answer;
  for (std::string_view key : path) {
    const auto& dict = value->dictionaryValue();
    if (!dict) return false;
    value = &dict->get(key);
  }
  const auto& items = value->arrayValue();
  return items && items->count() > limit;
}

base::Value capped(const base::Value& answer, Path path, std::size_t limit) {
  // With a limit of 20, a list of 20 rows passes without the deep copy, while one of 50 keeps rows
  // 0 to 19.
  if (!exceeds(answer, path, limit)) return answer;
  return copyCapped(answer, path.begin(), path.end(), limit);
}

}  // namespace answer_lists
