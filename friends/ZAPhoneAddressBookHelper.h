#pragma once

// The phone numbers of the address book, as people-you-may-know sends them.
//
// Nothing is read before the user allowed it: the address book asks once and keeps
// the answer, and the numbers are read (off the main thread) only after a yes. A no,
// an unreadable book or a book without numbers all give an empty list.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/AddressBook.h"

class ZAPhoneAddressBookHelper {
 public:
  // One number as typed into a card, reduced to what the service matches: from the
  // second character on only the digits stay, and a first character that is neither
  // a digit nor "+" goes too. "-+12" gives "12", "(0)45" gives "045".
  static std::string normalisedNumber(std::string_view written);
  // Every non-empty number of the contacts, normalised, in person order and, within
  // a person, in card order; a number stored twice is listed twice.
  static std::vector<std::string> numbersOfContacts(const std::vector<services::Contact>& contacts);
  // What the numbers may take of the request's address. Each character other than a
  // digit (the "+", the "," after each number) takes five there: escaped in the inner
  // path, and the escape escaped again in the address. With the rest of the address
  // this stays well within the 8 KB that servers take for a request line.
  static constexpr std::size_t kMaxMobilesInAddress = 4096;
  // The numbers as the request carries them, each followed by ",": each number once,
  // in the order given, as many as fit kMaxMobilesInAddress, so that a request for any
  // address book, however large, is one a server answers.
  static std::string mobilesText(const std::vector<std::string>& numbers);

  // Asks for access when nobody has yet, then reads the numbers; `done` hears them
  // on the main thread. Main thread only.
  static void getAddressBookNumbersArray(std::function<void(std::vector<std::string>)> done);
};
