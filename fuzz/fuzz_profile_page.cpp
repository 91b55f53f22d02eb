// libFuzzer target: hostile answers of the profile page's calls through their data
// categories and layouts: one user's feed (with the owner's summary the header
// reads), the friendship check, the visitors, the diaries and a user's friends or
// fans, each merged as a refresh and then as a next page; the held lists laid out
// (feed rows, the visitor and friend grids, diary rows) and the header of that
// user's page filled from the stores.
//
// Input: byte 0 picks the call; the rest is the JSON answer.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "FuzzLayout.h"
#include "FuzzOffline.h"
#include "core/ZEDataManager.h"
#include "core/ZETask.h"
#include "platform/base/Json.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/FixedMetricsTextMeasurer.h"
#include "platform/ui/ImageDownloader.h"
#include "profile/ZADirayListModel2UI.h"
#include "profile/ZAProfileModel2UI.h"
#include "profile/ZAProfilePeopleModel2UI.h"
#include "profile/ZAProfileViewController.h"

namespace {

constexpr std::int64_t kOwner = 7;

void setUp() { fuzz_support::offline("tavelo-fuzz-profile-page"); }

struct Call {
  const char* category;
  const char* listKey;
};
const Call kCalls[] = {{"ZAProfileDynamicData", "news"},
                       {"ZACheckFriendData", nullptr},
                       {"ZAProfileVisitorData", "userlist"},
                       {"ZADirayListData", "diarylist"},
                       {"ZAProfileFriendListData", "data"}};

// The header of the owner's page (another user's: nobody is signed in) from what the stores hold.
void fillHeader(const ZEJson& answer) {
  auto page = std::make_shared<ZAProfileViewController>();
  // The entry's user fields come from the answer too, as a peer may hand them on.
  base::Value entry =
      answer.json().isDictionary() ? answer.json().deepCopy() : base::Value(base::Dictionary::make());
  entry.dictionaryValue()->set("UNIVIEW_USER_UID", static_cast<long long>(kOwner));
  page->setData(entry);
  page->widgetWillShow(false);
  page->view();
  page->displayHeaderUIControls();
  page->fillUserInfomation();
  page->resetVisitorListView();
  page->giftReceiver();
  page->widgetDidPop();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = (setUp(), true);
  (void)ready;
  if (size < 1) return 0;
  const int pick = data[0] % static_cast<int>(std::size(kCalls));
  const Call& call = kCalls[pick];
  ZEJson answer = ZEJson::jsonWithJsonString(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  if (!answer.json()) return 0;
  auto store = ZEDataManager::sharedInstance().getZEDataForCategory(call.category);
  if (!store) __builtin_trap();
  for (int type : {0, 1}) {
    auto task = ZETask::createWithSender(nullptr, std::string_view(call.category), type, kOwner);
    store->processRawDataZEJson(ZEJson::jsonWithObject(answer.json().deepCopy()), task);
    (void)store->canGetMoreForID(kOwner);
  }
  ZEJson held = store->getZEJsonObjectForID(kOwner);
  base::Value list = call.listKey ? held.getObjectForKey(call.listKey) : base::Value();
  switch (pick) {
    case 0: {
      ZAProfileModel2UI layout;
      fuzz_support::layOutRows(layout, list, false);
      break;
    }
    case 2: {
      ZAProfileVisitorModel2UI layout;
      fuzz_support::layOutRows(layout, list, true);
      break;
    }
    case 3: {
      ZADirayListModel2UI layout;
      fuzz_support::layOutRows(layout, list, false);
      break;
    }
    case 4: {
      ZAProfileFriendModel2UI layout;
      fuzz_support::layOutRows(layout, list, true);
      break;
    }
    default:
      break;
  }
  fillHeader(answer);
  ui::ImageDownloader::shared().cancelAll();
  base::RunLoop::main().runUntilIdle();
  ZEDataManager::sharedInstance().clearAllMemory();
  return 0;
}
