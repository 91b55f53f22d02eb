#pragma once

// What the fuzz targets that feed one data category at a time share: byte 0 of the
// input picks the category, the rest is its JSON answer.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/ZEDataManager.h"
#include "core/ZEJson.h"

namespace fuzz_support {

struct CategoryAnswer {
  std::size_t pick = 0;  // the category's index
  const char* category = nullptr;
  ZEJson answer;
  ZEBaseDataRef store;
};

// Nothing for an empty input or an answer that is not JSON. A category that does
// not exist is the target's own fault and stops it.
template <std::size_t N>
std::optional<CategoryAnswer> categoryAnswer(const std::uint8_t* data, std::size_t size,
                                             const char* const (&categories)[N]) {
  if (size < 1) return std::nullopt;
  CategoryAnswer in;
  in.pick = data[0] % N;
  in.category = categories[in.pick];
  in.answer = ZEJson::jsonWithJsonString(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  if (!in.answer.json()) return std::nullopt;
  in.store = ZEDataManager::sharedInstance().getZEDataForCategory(in.category);
  if (!in.store) __builtin_trap();
  return in;
}

}  // namespace fuzz_support
