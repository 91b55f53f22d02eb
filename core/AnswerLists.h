#pragma once

// What a store keeps of one answer's list. A server may send far more rows than a
// page asked for (a damaged or hostile answer of 100,000 rows still fits the answer
// limit); a list screen shows a page's worth, so the store keeps that many. The kept
// rows are copied out of the parsed document, so that the rest of the document, and
// the memory block it was parsed into, goes with the answer.

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "platform/base/Value.h"

namespace answer_lists {

// The answer with the array under `path` (keys into nested dictionaries, the last
// naming the array) cut to its first `limit` items. An answer whose list is missing
// or no longer than that comes back as it is; otherwise a deep copy that holds only
// the kept items of the list.
base::Value capped(const base::Value& answer, std::initializer_list<std::string_view> path,
                   std::size_t limit);

// Whether the array under `path` holds more than `limit` items.
bool exceeds(const base::Value& answer, std::initializer_list<std::string_view> path, std::size_t limit);

}  // namespace answer_lists
