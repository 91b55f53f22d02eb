/*
 * Turns address-book entries into the text of a request. getAddressBookNumbersArray() obtains
 * access, reads the contacts and flattens them with numbersOfContacts(), which reduces each number
 * through normalisedNumber(); mobilesText() is a separate step that joins such numbers within a
 * size limit.
 */
#include "friends/ZAPhoneAddressBookHelper.h"

#include <memory>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace {

// Bytes of the UTF-8 character that starts the text (1 for a stray byte).
std::size_t firstCharacterLength(std::string_view text) {
  // Needs a non-empty text; normalisedNumber() returns early for an empty one.
  auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // A character cut off at the end of the text counts only the bytes that are there.
  return length <= text.size() ? length : text.size();
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string ZAPhoneAddressBookHelper::normalisedNumber(std::string_view written) {
  if (written.empty()) return {};
  std::size_t head = firstCharacterLength(written);
  std::string number(written.substr(0, head));
  for (char c : written.substr(head))
    if (isDigit(c)) number += c;
  // Erasing `head` bytes rather than one removes a multi-byte first character whole: a 3-byte
  // bracket before "12" leaves "12".
  if (!isDigit(number[0]) && number[0] != '+') number.erase(0, head);
  return number;
}

std::vector<std::string> ZAPhoneAddressBookHelper::numbersOfContacts(
    const std::vector<services::Contact>& contacts) {
  std::vector<std::string> numbers;
  for (const auto& contact : contacts)
    for (const auto& written : contact.phoneNumbers)
      if (auto number = normalisedNumber(written); !number.empty()) numbers.push_back(std::move(number));
  return numbers;
}

std::string ZAPhoneAddressBookHelper::mobilesText(const std::vector<std::string>& numbers) {
  std::string text;
  std::size_t taken = 0;
  // The views point into `numbers`, which outlives the set.
  std::unordered_set<std::string_view> sent;
  for (const auto& number : numbers) {
    // An 11-digit number costs 5 + 11 = 16, so 256 of them fill the 4096 exactly; a leading "+"
    // makes it 21.
    std::size_t size = 5;  // the comma
    for (char c : number) size += isDigit(c) ? 1 : 5;
    // A number that does not fit is left out; a shorter one after it may still fit.
    if (taken + size > kMaxMobilesInAddress || !sent.insert(number).second) continue;
    taken += size;
    text += number;
    text += ',';
  }
  return text;
}

void ZAPhoneAddressBookHelper::getAddressBookNumbersArray(
    std::function<void(std::vector<std::string>)> done) {
  // Both the refusal and the read callback need `done`, so the lambdas share one copy of it.
  auto finish = std::make_shared<std::function<void(std::vector<std::string>)>>(std::move(done));
  services::AddressBook::shared().requestAccess([finish](bool granted) {
    if (!granted) {
      (*finish)({});
      return;
    }
    services::AddressBook::shared().readContacts(
        [finish](base::Result<std::vector<services::Contact>> contacts) {
          (*finish)(contacts ? numbersOfContacts(*contacts) : std::vector<std::string>());
        });
  });
}
