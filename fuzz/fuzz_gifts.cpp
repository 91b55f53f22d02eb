// libFuzzer target: what the gift screens read from the service and from the
// preferences store: each birthday entry's "birthdisplay" shortened for its row,
// the given-gift list pruned against the birthday list, the scheduled gifts due on
// a day, and receiver lists checked before they stand in a send's address.
//
// Input: one JSON object {"birthlist": [...], "gift_receivers": [...],
// "BIRTHDAY_FRIEND": [...], "today": "MM-dd", "fuids": "..."}.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ZEJson.h"
#include "friends/BirthdayGifts.h"
#include "friends/GiftData.h"
#include "friends/GiftViews.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ZEJson input = ZEJson::jsonWithJsonString(std::string(reinterpret_cast<const char*>(data), size));
  const ZEJson& birthList = input.getJsonForKey("birthlist");
  for (std::size_t i = 0; i < birthList.count(); ++i) {
    std::string display =
        birthList.getJsonForIndex(static_cast<std::int32_t>(i)).getStringForKey("birthdisplay");
    std::string shown = ZABirthFriendContentView::shortBirthday(display);
    if (shown.size() > display.size() || display.find(shown) == std::string::npos) __builtin_trap();
  }
  const base::ArrayRef& given = input.getObjectForKey("gift_receivers").arrayValue();
  auto kept = birthday_gifts::pruned(given, birthList.json());
  if (kept->count() > (given ? given->count() : 0)) __builtin_trap();
  const base::ArrayRef& scheduled = input.getObjectForKey("BIRTHDAY_FRIEND").arrayValue();
  std::size_t last = 0;
  bool first = true;
  for (std::size_t i : birthday_gifts::dueOn(scheduled, input.getStringForKey("today"))) {
    if (!scheduled || i >= scheduled->count() || (!first && i <= last)) __builtin_trap();
    last = i;
    first = false;
  }
  std::string fuids = input.getStringForKey("fuids");
  if (ZASendGiftData::isIdList(fuids) && fuids.find_first_not_of("-0123456789,") != std::string::npos)
    __builtin_trap();
  return 0;
}
