// libFuzzer target: hostile answers of the photo calls through their data
// categories and layouts: the album list, an album's photos, the photo activities,
// the preset covers and one photo's detail, each merged as a refresh and then as
// a next page, and the held lists laid out (album rows, the photo and cover grids,
// the activity cards).
//
// Input: byte 0 picks the call; the rest is the JSON answer.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "FuzzCategoryAnswer.h"
#include "FuzzLayout.h"
#include "FuzzOffline.h"
#include "core/ZEDataManager.h"
#include "core/ZETask.h"
#include "platform/base/Json.h"
#include "platform/base/Paths.h"
#include "platform/gfx/FixedMetricsTextMeasurer.h"
#include "profile/ZAAlbumListModel2UI.h"
#include "profile/ZAAlbumPhotoListModel2UI.h"
#include "profile/ZAPhotoActCell.h"
#include "profile/ZAProfileCoverListModel2UI.h"

namespace {

void setUp() { fuzz_support::offline("tavelo-fuzz-photos"); }

const char* const kCategories[] = {"ZAProfileAlbumData", "ZAAlbumPhotoListData", "ZAPhotoActTop",
                                   "ZAProfileCoverListData", "ZAPhotoDetail"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = (setUp(), true);
  (void)ready;
  auto in = fuzz_support::categoryAnswer(data, size, kCategories);
  if (!in) return 0;
  const auto& [pick, category, answer, store] = *in;
  for (int type : {0, 1}) {
    auto task = ZETask::createWithSender(nullptr, std::string_view(category), type, 7);
    store->processRawDataZEJson(ZEJson::jsonWithObject(answer.json().deepCopy()), task);
  }
  ZEJson held = store->getZEJsonObjectForID(7);
  switch (pick) {
    case 0: {
      ZAAlbumListModel2UI layout;
      fuzz_support::layOutRows(layout, held.getObjectForKey("albums"), false);
      break;
    }
    case 1: {
      ZAAlbumPhotoListModel2UI layout;
      fuzz_support::layOutRows(layout, held.getObjectForKey("photos"), true);
      break;
    }
    case 2: {
      auto card = std::make_shared<ZAPhotoActCell>();
      ZEJson list = held.getJsonForKey("actlist").getJsonForKey("result");
      for (std::size_t i = 0; list.json().isArray() && i < list.count(); ++i) {
        card->setInfo(list.getJsonForIndex(static_cast<int>(i)));
        ZAPhotoActCell::imageDownloadTaskArray(list.getJsonForIndex(static_cast<int>(i)));
      }
      break;
    }
    case 3: {
      ZAProfileCoverListModel2UI layout;
      fuzz_support::layOutRows(layout, held.getObjectForKey("list"), true);
      break;
    }
    default:
      break;
  }
  ZEDataManager::sharedInstance().clearAllMemory();
  return 0;
}
