#pragma once

// The gift screens on the friends' test stack, with the real gift screen and
// send-gift screen registered, and the overlays they show in the key window.

#include <string>
#include <vector>

#include "FriendsTestSupport.h"
#include "friends/BirthdayGifts.h"
#include "friends/GiftData.h"
#include "platform/base/Preferences.h"
#include "platform/ui/Label.h"
#include "platform/ui/LabelText.h"
#include "platform/ui/ProgressHUD.h"

namespace friends_test {

class GiftScreenTest : public FriendsScreenTest {
 protected:
  void SetUp() override {
    FriendsScreenTest::SetUp();
    auto rows =
        base::Array::make({base::Dictionary::make({{"uuid", "Root"}, {"class", "FriendsOpenedScreen"}})});
    for (const char* id : {"ZAGiftViewController", "ZASendGiftViewController"})
      rows->push(base::Dictionary::make({{"uuid", id}, {"class", id}}));
    ZENavigationController::setRegistryRows(rows);
  }
  void TearDown() override {
    server_->setFaults({});
    FriendsScreenTest::TearDown();
  }

  // The texts of the overlays now in the key window.
  std::vector<std::string> overlays() const { return testing_support::overlayTexts(*window_); }
  static base::Value strings(std::initializer_list<const char*> items) {
    auto list = base::Array::make();
    for (const char* s : items) list->push(s);
    return base::Value(list);
  }
  static std::vector<std::string> texts(const base::ArrayRef& list) {
    std::vector<std::string> out;
    for (const auto& v : *list) out.push_back(v.isString() ? std::string(v.stringValue()) : v.description());
    return out;
  }
  static void storeReceivers(std::initializer_list<const char*> ids) {
    ASSERT_TRUE(base::Preferences::standard().set(birthday_gifts::kReceiversKey, strings(ids)));
  }
  // The gifts the demo user sent, as the sandbox keeps them.
  std::vector<sandbox::SentGiftRow> sent() { return server_->database().sentGiftsOf(kDemoUid); }
};

}  // namespace friends_test
