// libFuzzer target: vCard text as the address book reads it from a folder of files.
// Every contact that comes out has a phone number.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/services/AddressBook.h"

// libebook-contacts leaks a buffer when it parses an attribute line without a colon
// (inside e_vcard_get_attribute); its frames show only with the slow unwinder.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:e_vcard_get_attribute\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto& contact : services::AddressBook::parseVCards(text))
    if (contact.phoneNumbers.empty()) __builtin_trap();
  return 0;
}
