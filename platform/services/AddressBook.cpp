/*
 * Asks the user for access to the contacts, keeps the answer in the preferences, and reads names
 * and telephone numbers from the desktop's address book or from a folder of vCard files.
 * requestAccess() gathers callers behind one alert and answers them through the main run loop.
 * readContacts() chooses the backend on the calling thread, reads on the global queue and hands
 * the result back on the main loop. Both ways of reading end in contactOf(), which turns a library
 * contact into plain strings.
 */
#include "platform/services/AddressBook.h"

#include <libebook-contacts/libebook-contacts.h>
#include <libebook/libebook.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/base/DispatchQueue.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/base/Preferences.h"
#include "platform/base/RunLoop.h"
#include "platform/base/SharedLibrary.h"
#include "platform/base/Singleton.h"
#include "platform/services/DBusNames.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"

namespace services {

namespace {

constexpr const char* kGranted = "granted";
constexpr const char* kRefused = "denied";
constexpr const char* kSourcesBusName = "org.gnome.evolution.dataserver.Sources5";

base::Error error(int code, std::string message) {
  return base::Error{AddressBook::kErrorDomain, code, std::move(message), {}};
}

// The contacts libraries are opened when the address book is first read: the
// desktop's address book brings some thirty libraries that no other run needs.
// Their objects are cast plainly, since the checked casts would link them.
#define CONTACTS_FUNCTIONS(X) \
  X(e_contact_new_from_vcard) \
  X(e_contact_get_const)      \
  X(e_vcard_get_attributes) X(e_vcard_attribute_get_name) X(e_vcard_attribute_get_value)
// The libraries have separate tables so that each is opened on its own: reading vCard files needs
// only this one, the desktop's address book all three.
struct ContactsLibrary {
  CONTACTS_FUNCTIONS(TAVELO_LIBRARY_FUNCTION)
};
#define BOOK_FUNCTIONS(X) X(e_book_client_connect_sync) X(e_book_client_get_contacts_sync)
struct BookLibrary {
  BOOK_FUNCTIONS(TAVELO_LIBRARY_FUNCTION)
};
#define SOURCES_FUNCTIONS(X) X(e_source_registry_new_sync) X(e_source_registry_list_enabled)
struct SourcesLibrary {
  SOURCES_FUNCTIONS(TAVELO_LIBRARY_FUNCTION)
};

base::Result<const ContactsLibrary*> contactsLibrary() {
  return base::SharedLibrary::functions<ContactsLibrary>(
      "libebook-contacts-1.2.so.4", [](const base::SharedLibrary& library, ContactsLibrary& table) {
        return true CONTACTS_FUNCTIONS(TAVELO_LIBRARY_BIND);
      });
}
base::Result<const BookLibrary*> bookLibrary() {
  return base::SharedLibrary::functions<BookLibrary>(
      "libebook-1.2.so.21", [](const base::SharedLibrary& library, BookLibrary& table) {
        return true BOOK_FUNCTIONS(TAVELO_LIBRARY_BIND);
      });
}
base::Result<const SourcesLibrary*> sourcesLibrary() {
  return base::SharedLibrary::functions<SourcesLibrary>(
      "libedataserver-1.2.so.27", [](const base::SharedLibrary& library, SourcesLibrary& table) {
        return true SOURCES_FUNCTIONS(TAVELO_LIBRARY_BIND);
      });
}

// The name and the telephone numbers of one parsed contact.
std::optional<Contact> contactOf(const ContactsLibrary& lib, EContact* contact) {
  Contact out;
  if (auto* name = static_cast<const char*>(lib.e_contact_get_const(contact, E_CONTACT_FULL_NAME)))
    out.name = name;
  // The list belongs to the contact and is not freed here, unlike each value below, which is a
  // fresh copy.
  GList* attributes = lib.e_vcard_get_attributes(reinterpret_cast<EVCard*>(contact));
  for (GList* a = attributes; a; a = a->next) {
    auto* attribute = static_cast<EVCardAttribute*>(a->data);
    const char* name = lib.e_vcard_attribute_get_name(attribute);
    // Property names are compared without regard to case, and a contact may have several numbers,
    // so the walk goes on after a match.
    if (!name || g_ascii_strcasecmp(name, EVC_TEL) != 0) continue;
    gchar* value = lib.e_vcard_attribute_get_value(attribute);
    if (value && *value) out.phoneNumbers.emplace_back(value);
    g_free(value);
  }
  // A contact without a number is left out by both backends.
  if (out.phoneNumbers.empty()) return std::nullopt;
  return out;
}

// Tests only the start of the line in either case, so "begin:vcard" followed by a carriage return
// still counts.
bool startsCard(std::string_view line) {
  constexpr std::string_view kBegin = "BEGIN:VCARD";
  if (line.size() < kBegin.size()) return false;
  for (std::size_t i = 0; i < kBegin.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(line[i])) != kBegin[i]) return false;
  return true;
}

// The answer of the access alert.
struct AccessAnswer : ui::AlertViewDelegate {
  std::function<void(bool)> answered;
  void clickedButtonAtIndex(ui::AlertView& alert, int index) override {
    // Held in a local while it runs, because the function lets go of the alert that is calling
    // here.
    auto done = std::move(answered);
    // Any button but the cancel button, which is kDeny, grants access.
    if (done) done(index != alert.cancelButtonIndex());
  }
};

}  // namespace

AddressBook& AddressBook::shared() {
  static base::Singleton<AddressBook> book([] { return new AddressBook; });
  return *book;
}

// A kept value that is neither of the two words counts as no answer, so the user is asked.
AuthorizationStatus AddressBook::authorizationStatus() const {
  std::string kept = base::Preferences::standard().getString(kAccessKey);
  if (kept == kGranted) return AuthorizationStatus::Authorized;
  if (kept == kRefused) return AuthorizationStatus::Denied;
  return AuthorizationStatus::NotDetermined;
}

void AddressBook::requestAccess(std::function<void(bool granted)> done) {
  auto status = authorizationStatus();
  if (status != AuthorizationStatus::NotDetermined) {
    bool granted = status == AuthorizationStatus::Authorized;
    // Posted even though the answer is known, so done does not run before requestAccess() returns,
    // just as when the user must be asked.
    base::RunLoop::main().post([done = std::move(done), granted] {
      if (done) done(granted);
    });
    return;
  }
  if (!alert_ && !ui::Application::shared().keyWindow()) {
    // Nobody to ask (no window on screen): no access this time, and nothing kept.
    base::RunLoop::main().post([done = std::move(done)] {
      if (done) done(false);
    });
    return;
  }
  // Queued before the test for an open alert, so a request made while the question is on screen
  // shares its answer.
  waiting_.push_back(std::move(done));
  if (alert_) return;  // asked already; the answer goes to everyone waiting
  auto answer = std::make_shared<AccessAnswer>();
  answer->answered = [this](bool granted) {
    // Failing to keep the answer does not change it: those waiting still get what the user chose.
    if (!base::Preferences::standard().set(kAccessKey, granted ? kGranted : kRefused) ||
        !base::Preferences::standard().synchronize())
      base::Log::warning("address book: the answer could not be kept; it will be asked again");
    alert_.reset();
    // The list is emptied before the callbacks are posted, so a callback that requests access
    // again joins a new list and not the one being walked.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    base::RunLoop::main().post([waiting = std::move(waiting), granted] {
      for (const auto& d : waiting)
        if (d) d(granted);
    });
  };
  // The alert is given only a raw pointer, so this member keeps the delegate alive while the alert
  // is shown.
  alertDelegate_ = answer;
  alert_ =
      std::make_shared<ui::AlertView>(kQuestion, "", answer.get(), kDeny, std::vector<std::string>{kAllow});
  alert_->show();
}

std::filesystem::path AddressBook::vcardFolder() const {
  std::string chosen = base::Preferences::standard().getString(kFolderKey);
  if (!chosen.empty()) return chosen;
  return base::Paths::dataDir() / "Contacts";
}

AddressBook::Backend AddressBook::backend() {
  // A negative value means not chosen yet. The choice is then kept, so a desktop service that
  // appears later is noticed only after resetBackend().
  if (backend_ < 0) {
    bool evolution = busHasName(Bus::Session, kSourcesBusName);
    backend_ = static_cast<int>(evolution ? Backend::EvolutionDataServer : Backend::VCardFolder);
    base::Log::info(evolution ? "address book: the desktop's address book"
                              : "address book: vCard files of " + vcardFolder().string());
  }
  return static_cast<Backend>(backend_);
}

void AddressBook::resetBackend() { backend_ = -1; }

std::vector<Contact> AddressBook::parseVCards(std::string_view text) {
  std::vector<Contact> out;
  auto lib = contactsLibrary();
  if (!lib) return out;
  // One card from each BEGIN:VCARD line to the next; libebook-contacts reads one card.
  std::vector<std::size_t> starts;
  // Notes the offset of each line that opens a card. For "BEGIN:VCARD\nEND:VCARD\nBEGIN:VCARD" the
  // lines start at 0, 12 and 22, so starts holds 0 and 22, and the first card is the 22 bytes
  // before the second. Text ahead of the first card is ignored.
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    // A last line without a newline runs to the end of the text; at then passes the size and the
    // loop ends.
    if (end == std::string_view::npos) end = text.size();
    if (startsCard(text.substr(at, end - at))) starts.push_back(at);
    at = end + 1;
  }
  for (std::size_t i = 0; i < starts.size(); ++i) {
    std::size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
    std::string card(text.substr(starts[i], end - starts[i]));
    // Checked card by card, so one in another encoding is dropped without losing its neighbours.
    if (!g_utf8_validate(card.c_str(), static_cast<gssize>(card.size()), nullptr)) continue;
    if (card.find('\0') != std::string::npos) continue;
    EContact* contact = (*lib)->e_contact_new_from_vcard(card.c_str());
    if (!contact) continue;
    // contactOf() copies the strings, so the library's contact can be released right after.
    if (auto c = contactOf(**lib, contact)) out.push_back(std::move(*c));
    g_object_unref(contact);
  }
  return out;
}

base::Result<std::vector<Contact>> AddressBook::readFolder() const {
  std::filesystem::path folder = vcardFolder();
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // With the error code in place of exceptions, a folder that is missing or cannot be opened just
  // ends the loop.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string ext = it->path().extension().string();
    // Lowered so that files named .VCF are found too.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if ((ext == ".vcf" || ext == ".vcard") && it->is_regular_file(ec)) files.push_back(it->path());
  }
  // No folder is an empty book, as a phone with no contacts.
  std::sort(files.begin(), files.end());
  std::vector<Contact> out;
  for (const auto& file : files) {
    // A file that cannot be read, kMaxFileBytes being the limit passed, costs only its own
    // contacts; the others are still read.
    auto text = base::FileUtil::readFile(file, kMaxFileBytes);
    if (!text) {
      base::Log::warning("address book: " + file.filename().string() + " could not be read");
      continue;
    }
    auto contacts = parseVCards(*text);
    out.insert(out.end(), std::make_move_iterator(contacts.begin()), std::make_move_iterator(contacts.end()));
  }
  return out;
}

// Blocks while the desktop's services answer, which is why readContacts() runs it on a queue. No
// registry is an error for the whole read, while a single book that fails is left out.
base::Result<std::vector<Contact>> AddressBook::readEvolution() const {
  auto contactsLib = contactsLibrary();
  auto bookLib = bookLibrary();
  auto sourcesLib = sourcesLibrary();
  if (!contactsLib || !bookLib || !sourcesLib)
    return error(kUnreadable, "the desktop's address book cannot be read without its libraries");
  const auto& book = **bookLib;
  GError* gerror = nullptr;
  ESourceRegistry* registry = (*sourcesLib)->e_source_registry_new_sync(nullptr, &gerror);
  if (!registry) {
    // The message is copied before g_clear_error frees it.
    std::string why = gerror ? gerror->message : "no registry";
    g_clear_error(&gerror);
    return error(kUnreadable, "the desktop's address book did not answer: " + why);
  }
  std::vector<Contact> out;
  GList* sources = (*sourcesLib)->e_source_registry_list_enabled(registry, E_SOURCE_EXTENSION_ADDRESS_BOOK);
  for (GList* s = sources; s; s = s->next) {
    // Waits at most 5 seconds for the book to be connected, so a remote one that is offline does
    // not hold up the rest for long.
    EClient* client = book.e_book_client_connect_sync(static_cast<ESource*>(s->data), 5, nullptr, &gerror);
    if (!client) {
      g_clear_error(&gerror);
      continue;
    }
    GSList* contacts = nullptr;
    // The query has the service send only contacts with a telephone field; contactOf() still drops
    // those whose numbers are all empty.
    if (book.e_book_client_get_contacts_sync(reinterpret_cast<EBookClient*>(client), "(exists \"tel\")",
                                             &contacts, nullptr, &gerror)) {
      for (GSList* c = contacts; c; c = c->next)
        if (auto contact = contactOf(**contactsLib, static_cast<EContact*>(c->data)))
          out.push_back(std::move(*contact));
      g_slist_free_full(contacts, g_object_unref);
    }
    // GLib expects an empty error at the next call, so whatever a failed query left is cleared
    // before the next book.
    g_clear_error(&gerror);
    g_object_unref(client);
  }
  g_list_free_full(sources, g_object_unref);
  g_object_unref(registry);
  return out;
}

base::Result<std::vector<Contact>> AddressBook::contacts() {
  // Tested at the reading itself, so a direct call and one queued by readContacts() both follow
  // the answer kept at that moment.
  if (authorizationStatus() != AuthorizationStatus::Authorized)
    return error(kDenied, "the user has not allowed reading the address book");
  return backend() == Backend::EvolutionDataServer ? readEvolution() : readFolder();
}

void AddressBook::readContacts(std::function<void(base::Result<std::vector<Contact>>)> done) {
  if (authorizationStatus() != AuthorizationStatus::Authorized) {
    base::RunLoop::main().post([done = std::move(done)] {
      done(error(kDenied, "the user has not allowed reading the address book"));
    });
    return;
  }
  backend();  // chosen here, on the main thread
  base::DispatchQueue::global().async([this, done = std::move(done)]() mutable {
    // Behind a shared pointer, so copies of the posted function share one result instead of
    // duplicating the contacts. done runs once and may therefore take the result by move.
    auto answer = std::make_shared<base::Result<std::vector<Contact>>>(contacts());
    base::RunLoop::main().post([done = std::move(done), answer] { done(std::move(*answer)); });
  });
}

}  // namespace services
