// libFuzzer target: a friend-list answer from the service, as the friend list and
// the picker read it: the A-Z sections of "friends" (every record in at most one
// section, keys in order), the two searches with a keyword from the input, and the
// birthday list's entries.
//
// Input: a keyword line, then the JSON answer.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/ZEJson.h"
#include "friends/FriendSections.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t newline = input.find('\n');
  std::string_view keyword =
      newline == std::string_view::npos ? std::string_view() : input.substr(0, newline);
  std::string_view body = newline == std::string_view::npos ? input : input.substr(newline + 1);
  ZEJson answer = ZEJson::jsonWithJsonString(std::string(body));
  const base::Value& friends = answer.getJsonForKey("friends").json();
  auto sections = FriendSections::build(friends, {"1"});
  std::size_t count = 0;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    if (sections[i].key.size() != 1 || sections[i].records.empty()) __builtin_trap();
    if (i > 0 && sections[i].key != "#" &&
        (sections[i - 1].key == "#" || sections[i - 1].key >= sections[i].key))
      __builtin_trap();
    count += sections[i].records.size();
  }
  if (friends.isArray() && count > friends.arrayValue()->count()) __builtin_trap();
  auto found = FriendSections::searchByNameThenLetter(friends, keyword);
  if (friends.isArray() && found.size() > friends.arrayValue()->count()) __builtin_trap();
  FriendSections::searchInListOrder(friends, keyword, {"1"});
  FriendSections::build(answer.getJsonForKey("starfriends").json());
  return 0;
}
