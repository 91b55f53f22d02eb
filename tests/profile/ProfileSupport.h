#pragma once

// The profile's screens on the detail pages' widget stack in a window, signed in
// as the demo user against the in-process sandbox, with the manual clock. Screens
// they open by id that the profile does not build are plain stand-ins that keep
// their entry data.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../detail/DetailPageFixture.h"
#include "core/ZEDataRequest.h"
#include "core/ZETask.h"
#include "sandbox/DemoWorld.h"
#include "sandbox/ProfileRoutes.h"

namespace profile_test {

using engine_test::kDemoUid;
inline constexpr std::int64_t kPeerUid = sandbox::DemoWorld::kPeerUid;
// A friend of the demo user, a stranger and a public account, each with items on their page.
inline constexpr std::int64_t kFriendUid = 10002;
inline constexpr std::int64_t kStrangerUid = sandbox::ProfileRoutes::kStrangerUid;
inline constexpr std::int64_t kPublicUid = sandbox::ProfileRoutes::kPublicAccountUid;

// The data category of that name as its class.
template <class Data>
std::shared_ptr<Data> category(const char* name) {
  return std::dynamic_pointer_cast<Data>(ZEDataManager::sharedInstance().getZEDataForCategory(name));
}

// The inner call ("rurl") of the request the category makes for the task.
inline std::string rurlOf(ZEBaseData& data, const std::shared_ptr<ZETask>& task) {
  auto request = data.getDataRequestForTask(task);
  return request ? std::string(request->requestParams()->get("rurl").stringValue()) : std::string();
}

class ProfileScreenTest : public detail_page_test::DetailPageTest {
 protected:
  void SetUp() override {
    DetailPageTest::SetUp();
    auto rows =
        base::Array::make({base::Dictionary::make({{"uuid", "Root"}, {"class", "DetailOpenedScreen"}})});
    for (const char* id : {"ZAAlbumListController", "ZAAlbumPhotoListController", "ZAPhotoViewController",
                           "ZAProfileCoverSelectionController"})
      rows->push(base::Dictionary::make({{"uuid", id}, {"class", id}}));
    for (const char* id : {"ZAPhotoFinalController", "ZAPhotoAdvertViewController"})
      rows->push(base::Dictionary::make({{"uuid", id}, {"class", "DetailOpenedScreen"}}));
    ZENavigationController::setRegistryRows(rows);
  }
  static base::Value user(std::int64_t uid, const std::string& name) {
    return base::Dictionary::make(
        {{"UNIVIEW_USER_UID", static_cast<long long>(uid)}, {"UNIVIEW_USER_NAME", name}});
  }
};

}  // namespace profile_test
