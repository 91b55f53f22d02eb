#pragma once

// The friend screens in a window, signed in as the demo user against the in-process
// sandbox, with the manual clock: a widget stack for the friend list and what it
// opens, a centre container (the shell's) for the picker and the captcha screen.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "../core/EngineSandbox.h"
#include "../frame/ShellWindow.h"
#include "core/ZEDataManager.h"
#include "core/ZEJson.h"
#include "frame/ZEBaseViewController.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "friends/ZAFriendSelectViewController.h"
#include "friends/ZAMyFriendListData.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/ManualClock.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "support/ClockSteps.h"
#include "support/ScopedManualClock.h"

namespace friends_test {

using engine_test::kDemoUid;

// What the friend screens open by name stands in for the screens of other issues.
class FriendsOpenedScreen : public ZEBaseViewController {};
[[maybe_unused]] const bool kOpenedRegistered =
    base::ClassRegistry::add<FriendsOpenedScreen>("FriendsOpenedScreen");

using TestShell = frame_test::ContainerShell;

// A friend record as the friend list sends it.
inline base::Value friendRecord(long long uid, const std::string& name, const char* online = "1") {
  return base::Value(base::Dictionary::make({{"fuid", uid},
                                             {"fname", name},
                                             {"flogo_120", ""},
                                             {"flogo", ""},
                                             {"online", online},
                                             {"birthday", "1990-01-01"}}));
}

// `n` friends all under "A": "A000" (uid 30000), "A001" (30001)...
inline base::ArrayRef oneLetterFriends(int n) {
  auto friends = base::Array::make();
  char name[16];
  for (int i = 0; i < n; ++i) {
    std::snprintf(name, sizeof name, "A%03d", i);
    friends->push(friendRecord(30000 + i, name));
  }
  return friends;
}

class FriendsScreenTest : public engine_test::EngineSandboxTest {
 protected:
  void SetUp() override {
    EngineSandboxTest::SetUp();
    frame_test::showShellWithStack(shell_, window_, stack_);
    auto rows =
        base::Array::make({base::Dictionary::make({{"uuid", "Root"}, {"class", "FriendsOpenedScreen"}}),
                           base::Dictionary::make({{"uuid", "ZAFriendListViewController"},
                                                   {"class", "ZAFriendListViewController"}})});
    for (const char* id :
         {"ZAProfileViewController", "ZAAddFriendViewController", "ZASendGiftViewController"})
      rows->push(base::Dictionary::make({{"uuid", id}, {"class", "FriendsOpenedScreen"}}));
    ZENavigationController::setRegistryRows(rows);
    ASSERT_TRUE(stack_->pushWidget(nullptr, "Root", {}, false));
    root_ = stack_->currentWidget();
  }
  void TearDown() override {
    auto picker = ZAFriendSelectViewController::sharedInstance();
    picker->setDelegate({});
    picker->resetState();
    picker->setMax(-1);
    if (shell_->container->presentedViewController()) shell_->container->dismissViewController(false);
    while (stack_->currentWidget() != root_) stack_->popWidget(stack_->currentWidget().get(), false);
    advance(0.5);
    stack_.reset();
    ZEFrameShell::install(nullptr);
    window_.reset();
    EngineSandboxTest::TearDown();
  }

  // Steps the manual clock until `done`, within `seconds` of real time.
  bool waitUi(const std::function<bool()>& done, double seconds = 10) {
    return testing_support::stepUntil(*clock_, done, seconds);
  }
  void advance(double seconds) { testing_support::stepFor(*clock_, seconds); }
  static bool engineIdle() { return ZEEngine::sharedInstance().getAllRequest().empty(); }

  std::shared_ptr<ZEBaseData> friendList() {
    return ZEDataManager::sharedInstance().getZEDataForCategory(ZAMyFriendListData::kCategory);
  }
  // Fetches the demo user's list from the sandbox into the store.
  void loadFriends() {
    ZAMyFriendListData::refresh(nullptr);
    ASSERT_TRUE(waitUi([] { return engineIdle(); }));
    ASSERT_GT(ZAMyFriendListData::signedInStore().getJsonForKey("friends").count(), 0u);
  }
  // Puts a list of our own into the demo user's store, as an answer would.
  void storeFriends(const base::ArrayRef& friends, const base::ArrayRef& stars = base::Array::make()) {
    auto request = ZEDataRequest::dataRequest();
    request->setTask(ZETask::createWithSender(nullptr, ZAMyFriendListData::kCategory, 0, kDemoUid));
    auto answer = base::Dictionary::make({{"ret", 1}, {"friends", friends}, {"starfriends", stars}});
    ASSERT_TRUE(friendList()->processHTTPRequest(request, ZEJson::jsonWithObject(base::Value(answer))));
  }

  template <class Screen>
  std::shared_ptr<Screen> open(const std::string& uuid, const base::Value& data = {}) {
    EXPECT_TRUE(stack_->pushWidget(root_.get(), uuid, data, false));
    advance(0.35);
    return std::dynamic_pointer_cast<Screen>(stack_->currentWidget());
  }
  std::string top() {
    advance(0.35);
    return stack_->currentWidget()->uuid();
  }
  const base::Value& topData() { return stack_->currentWidget()->data(); }

  testing_support::ScopedManualClock clock_;
  std::shared_ptr<TestShell> shell_ = std::make_shared<TestShell>();
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ZENavigationController> stack_;
  WidgetRef root_;
};

}  // namespace friends_test
