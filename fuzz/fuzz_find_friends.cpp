// libFuzzer target: what finding friends reads from outside: address-book numbers
// as typed into cards (normalised: digits only after an optional leading "+"), and
// a connections page merged into held rows (no person twice, nothing held lost),
// with each row's picture addresses and generation label.
//
// Input: a line of numbers separated by ",", then the JSON answer.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "core/ZEJson.h"
#include "friends/ConnectionData.h"
#include "friends/ConnectionViews.h"
#include "friends/ZAPhoneAddressBookHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t newline = input.find('\n');
  std::string_view numbers = newline == std::string_view::npos ? input : input.substr(0, newline);
  std::string_view body = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

  for (std::size_t at = 0; at <= numbers.size();) {
    std::size_t comma = std::min(numbers.find(',', at), numbers.size());
    std::string number = ZAPhoneAddressBookHelper::normalisedNumber(numbers.substr(at, comma - at));
    for (std::size_t i = 0; i < number.size(); ++i)
      if (!(number[i] >= '0' && number[i] <= '9') && !(i == 0 && number[i] == '+')) __builtin_trap();
    at = comma + 1;
  }

  ZEJson answer = ZEJson::jsonWithJsonString(std::string(body));
  ZEJson held = ZEJson::jsonWithJsonString(R"({"result":{"users":[{"uid":"1"},{"uid":"2"}]}})");
  ZAConnectionListData::appendNewRows(answer.json(), held.json());
  ZAConnectionListData::appendNewRows(answer.json(), held.json());
  const ZEJson& users = held.getJsonForKey("result").getJsonForKey("users");
  std::set<std::string> seen;
  for (std::size_t i = 0; i < users.count(); ++i) {
    const ZEJson& row = users.getJsonForIndex(static_cast<std::int32_t>(i));
    if (!seen.insert(std::string(row.getStringForKey("uid"))).second) __builtin_trap();
    ZAConnectionListCell::getImageDownloadArray(row.json());
    ZAConnectionListCell::stringFormatWithString(std::string(row.getStringForKey("birthday")));
  }
  if (users.count() < 2) __builtin_trap();
  return 0;
}
