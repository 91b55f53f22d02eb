/*
 * Checks consent to the address book and the reading of contacts from vCard files. A request puts
 * up an alert in the key window, a tap on one of its buttons settles it, and the answer reaches
 * the callbacks through the main run loop, so the tests turn that loop until an optional is
 * filled. The address book, the preferences and the data folder override are shared by the whole
 * program, and each fixture test therefore sets up its own folder first. The parser is tested
 * separately on plain strings.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/base/Paths.h"
#include "platform/base/Preferences.h"
#include "platform/base/RunLoop.h"
#include "platform/services/AddressBook.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "support/TempDir.h"

using services::AddressBook;
using services::AuthorizationStatus;
using services::Contact;

namespace {

// A data folder of its own, the fixture's vCard folder, no session bus (so no
// desktop address book) and a key window for the question.
class AddressBookTest : public ::testing::Test {
 protected:
  // The order matters. The data folder is switched before the preference is written, so that the
  // setting goes with this test's folder, and the backend is reset last, once the bus address and
  // the contacts folder it depends on are in place.
  void SetUp() override {
    base::Paths::setDataDirOverride(home_.path());
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (home_.path() / "no-bus").string()).c_str(), 1);
    ASSERT_TRUE(base::Preferences::standard().set(AddressBook::kFolderKey,
                                                  testing_support::fixturePath("contacts").string()));
    book().resetBackend();
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    base::Paths::setDataDirOverride({});
    book().resetBackend();
  }
  static AddressBook& book() { return AddressBook::shared(); }

  // Asks for access and answers the alert with `button` as the user would.
  std::optional<bool> ask(const char* button) {
    // Stays empty until the callback runs, which keeps "no answer yet" apart from a refusal.
    std::optional<bool> granted;
    book().requestAccess([&](bool g) { granted = g; });
    // There is no alert when the answer is already known; the code then goes straight to waiting
    // for the callback.
    if (auto alert = book().accessAlert()) {
      EXPECT_EQ(alert->title(), AddressBook::kQuestion);
      // The buttons may stand in either order. If the first title does not match, the second is
      // taken, and the next check fails if that is not the wanted one either.
      int index = alert->buttonTitleAtIndex(0) == button ? 0 : 1;
      EXPECT_EQ(alert->buttonTitleAtIndex(index), button);
      EXPECT_TRUE(window_->tapView(*alert->buttonAtIndex(index)));
    }
    base::RunLoop::main().runUntil([&] { return granted.has_value(); }, 2);
    return granted;
  }

  // GoogleTest builds a new fixture object for each test, so neither the folder nor the window is
  // carried over.
  testing_support::TempDir home_;
  std::shared_ptr<ui::Window> window_ = ui::View::make<ui::Window>(gfx::Rect(0, 0, 320, 480));
};

}  // namespace

TEST_F(AddressBookTest, NothingIsReadBeforeTheUserAllowsIt) {
  EXPECT_EQ(book().authorizationStatus(), AuthorizationStatus::NotDetermined);
  std::optional<base::Result<std::vector<Contact>>> read;
  book().readContacts([&](base::Result<std::vector<Contact>> r) { read = std::move(r); });
  ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return read.has_value(); }, 2));
  ASSERT_FALSE(*read);
  EXPECT_EQ(read->error().code, AddressBook::kDenied);

  EXPECT_EQ(ask(AddressBook::kDeny), false);
  EXPECT_EQ(book().authorizationStatus(), AuthorizationStatus::Denied);
  EXPECT_FALSE(book().contacts());
  // Asked once: the refusal is kept and answers without a question.
  std::optional<bool> again;
  book().requestAccess([&](bool g) { again = g; });
  EXPECT_FALSE(book().accessAlert());
  base::RunLoop::main().runUntil([&] { return again.has_value(); }, 2);
  EXPECT_EQ(again, false);
}

TEST_F(AddressBookTest, ConsentedContactsComeFromTheVCardFolderInOrder) {
  // Two requests while the question is open share its one answer.
  std::optional<bool> first;
  // This request opens the question and ask() below makes the second one. A single tap answers
  // both, so first is already set when ask() returns.
  book().requestAccess([&](bool g) { first = g; });
  EXPECT_EQ(ask(AddressBook::kAllow), true);
  EXPECT_EQ(first, true);
  EXPECT_EQ(base::Preferences::standard().getString(AddressBook::kAccessKey), "granted");
  EXPECT_EQ(book().backend(), AddressBook::Backend::VCardFolder);

  std::optional<base::Result<std::vector<Contact>>> read;
  book().readContacts([&](base::Result<std::vector<Contact>> r) { read = std::move(r); });
  ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return read.has_value(); }, 5));
  ASSERT_TRUE(*read);
  // Files by name (a-family.vcf, b-colleague.VCF, c-cut.vcf; not notes.txt), cards in
  // file order, numbers in card order; a card without a number is left out.
  const std::vector<Contact> expected = {
      {"王小明", {"+86 138-0013-8000", "(010) 6552 9988"}},
      {"Li Lei", {"-+12"}},
      {"张三", {"13900139000"}},
  };
  // The first star opens the optional, the second the Result.
  EXPECT_EQ(**read, expected);
}

TEST(AddressBookParseTest, CardsThatDoNotParseAreLeftOut) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t contacts;
  };
  // An unfinished last card still counts, and a card needs a number but no name, as the last row
  // shows. The row with a NUL passes an explicit length, since a string built from the bare
  // literal would end at the NUL.
  const Case cases[] = {
      {"empty", "", 0},
      {"no card", "TEL:10086\n", 0},
      {"lower-case markers", "begin:vcard\nfn:a\ntel:1\nend:vcard\n", 1},
      {"no end", "BEGIN:VCARD\nFN:a\nTEL:1\n", 1},
      {"not UTF-8", "BEGIN:VCARD\nFN:\xff\xfe\nTEL:1\nEND:VCARD\n", 0},
      {"a NUL inside", std::string("BEGIN:VCARD\nFN:a\0b\nTEL:1\nEND:VCARD\n", 36), 0},
      {"empty number", "BEGIN:VCARD\nFN:a\nTEL:\nEND:VCARD\n", 0},
      {"two in one", "BEGIN:VCARD\nTEL:1\nEND:VCARD\nBEGIN:VCARD\nTEL:2\nEND:VCARD\n", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(AddressBook::parseVCards(c.text).size(), c.contacts) << c.name;
}

TEST(AddressBookWithoutWindowTest, NobodyIsAskedAndNothingIsKept) {
  testing_support::TempDir home;
  base::Paths::setDataDirOverride(home.path());
  // Depends on no earlier test leaving a key window behind; with one, the request could put up its
  // question.
  ASSERT_EQ(ui::Application::shared().keyWindow(), nullptr);
  std::optional<bool> granted;
  AddressBook::shared().requestAccess([&](bool g) { granted = g; });
  EXPECT_FALSE(AddressBook::shared().accessAlert());
  ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return granted.has_value(); }, 2));
  EXPECT_EQ(granted, false);
  // The caller hears false, but this is not stored as a refusal, so the question stays open for a
  // later request.
  EXPECT_EQ(AddressBook::shared().authorizationStatus(), AuthorizationStatus::NotDetermined);
  base::Paths::setDataDirOverride({});
}
