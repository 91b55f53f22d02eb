#pragma once

// The people of the user's address book and their phone numbers.
//
// Nothing is read before the user allows it: requestAccess() asks once, with an
// alert over the key window, and the answer is kept (the preference
// "address_book_access"); later requests answer at once with it. Reading without
// access fails with kDenied.
//
// Where the people come from, chosen when first read: the desktop's address book
// (Evolution Data Server, through libebook) when the session bus has it; otherwise
// the vCard files (*.vcf, *.vcard) of a folder, the preference "contacts_folder" or
// else "Contacts" in the data folder, read with libebook-contacts in name order.
// Contacts come in the book's order, each with its phone numbers in the card's order.
//
// Reading runs off the main thread; answers come back on the main thread.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "platform/services/Authorization.h"

namespace ui {
class AlertView;
}

namespace services {

struct Contact {
  std::string name;
  std::vector<std::string> phoneNumbers;  // as written in the book
  bool operator==(const Contact&) const = default;
};

class AddressBook {
 public:
  static constexpr const char* kErrorDomain = "AddressBookErrorDomain";
  enum ErrorCode { kDenied = 1, kUnreadable = 2 };
  static constexpr const char* kAccessKey = "address_book_access";
  static constexpr const char* kFolderKey = "contacts_folder";
  // The question, as the phone words it for this application.
  static constexpr const char* kQuestion = "“桔瓦网”想访问您的通讯录";
  static constexpr const char* kDeny = "不允许";
  static constexpr const char* kAllow = "好";
  // A vCard file larger than this is skipped as not an address book.
  static constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

  enum class Backend { EvolutionDataServer, VCardFolder };

  static AddressBook& shared();

  AuthorizationStatus authorizationStatus() const;
  // Asks the user when nobody has yet and keeps the answer; `done` hears it on the
  // main thread, on a later turn. Without a window on screen nobody can be asked:
  // the answer is no, and nothing is kept. Main thread only.
  void requestAccess(std::function<void(bool granted)> done);
  // The alert asking for access, while it is on screen.
  std::shared_ptr<ui::AlertView> accessAlert() const { return alert_; }

  // Reads every contact that has a phone number, off the main thread; `done` gets
  // them on the main thread. kDenied without access.
  void readContacts(std::function<void(base::Result<std::vector<Contact>>)> done);
  // The same, on the calling thread (not the main thread of a running client).
  base::Result<std::vector<Contact>> contacts();

  Backend backend();
  std::filesystem::path vcardFolder() const;
  // Chooses the backend again on next use (tests; the session bus came or went).
  void resetBackend();

  // The contacts of vCard text holding one card or several; cards that do not parse
  // and contacts without a phone number are left out.
  static std::vector<Contact> parseVCards(std::string_view text);

 private:
  AddressBook() = default;
  base::Result<std::vector<Contact>> readFolder() const;
  base::Result<std::vector<Contact>> readEvolution() const;

  std::shared_ptr<ui::AlertView> alert_;
  std::shared_ptr<void> alertDelegate_;
  std::vector<std::function<void(bool)>> waiting_;
  int backend_ = -1;  // -1: not chosen yet
};

}  // namespace services
