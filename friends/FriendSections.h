#pragma once

// The alphabetical sections of the friend list and the friend picker, and their
// searches. A section holds the friend records whose name files under one key: the
// upper-case first letter of the name (by pinyin for Chinese names) or "#". Within
// a section, friends online come first, each group by name in code-point order;
// sections run A to Z with "#" last. Records are shared, not copied, so a record
// chosen in one list is the same record in another.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Value.h"

struct FriendSection {
  std::string key;
  std::vector<base::Value> records;
};

class FriendSections {
 public:
  // The sections of `records` (an array of friend records; anything else gives
  // none). Records without a name are left out, and so are those whose "fuid" is
  // among `leftOut`.
  static std::vector<FriendSection> build(const base::Value& records,
                                          const std::vector<std::string>& leftOut = {});
  // How many lists have been sorted into sections in this process: work a screen
  // does each time it is shown, which its tests and benchmarks keep to once.
  static std::uint64_t buildCount();
  // The index titles: the keys in section order.
  static std::vector<std::string> keys(const std::vector<FriendSection>& sections);
  // The record at (section, row), or an absent value.
  static const base::Value& recordAt(const std::vector<FriendSection>& sections, int section, int row);

  // The friend list's search: the records whose name contains `keyword` (as typed,
  // case-sensitive) in list order, then the others whose name files under the
  // keyword's first letter, by name. Nothing for an empty keyword.
  static std::vector<base::Value> searchByNameThenLetter(const base::Value& records,
                                                         std::string_view keyword);
  // The picker's search: in list order, the records whose name contains `keyword` or
  // files under its first letter, without those among `leftOut`.
  static std::vector<base::Value> searchInListOrder(const base::Value& records, std::string_view keyword,
                                                    const std::vector<std::string>& leftOut = {});

  // A record's name and id as text (numbers written in decimal).
  static std::string nameOf(const base::Value& record);
  static std::string uidOf(const base::Value& record);
};
