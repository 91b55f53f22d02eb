// libFuzzer target: hostile answers of the location calls: the nearby lists
// (strangers' check-ins with their users, places with photos, a place's photos) as
// a refresh and as a next page, laid out by every nearby row layout (grouping,
// height pass and drawing pass); the places near a position; and places read as
// pins.
//
// Input: byte 0 selects the list (0 strangers, 1 places with photos, 2 a place's
// photos, 3 places near a position); the rest is the answer's JSON.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzOffline.h"
#include "core/ZAConfigs.h"
#include "core/ZEDataManager.h"
#include "core/ZETask.h"
#include "location/ZAGetPoisData.h"
#include "location/ZANearbyData.h"
#include "location/ZANearbyMapViewController.h"
#include "location/ZANearbyModel2UI.h"
#include "location/ZEMapView.h"
#include "platform/base/Paths.h"
#include "platform/gfx/FixedMetricsTextMeasurer.h"

namespace {

void setUp() {
  fuzz_support::offline("tavelo-fuzz-nearby");
  ZAConfigs::sharedInstance().setUid(std::string("10001"));
}

void layOut(ZEModel2UI& layout, const base::ArrayRef& list, bool grouped) {
  if (!list) return;
  auto rows = grouped ? layout.groupedDataOfListData(list) : list;
  if (!rows) __builtin_trap();
  for (std::size_t i = 0; i < rows->count() && i < 8; ++i) {
    auto height = layout.itemData(rows->at(i), ui::IndexPath::forRow(static_cast<int>(i), 0), 320, true);
    auto full = layout.itemData(rows->at(i), ui::IndexPath::forRow(static_cast<int>(i), 0), 320, false);
    if (!height || !full) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = (setUp(), true);
  (void)ready;
  if (size < 1) return 0;
  const int kind = data[0] % 4;
  ZEJson answer = ZEJson::jsonWithJsonString(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  auto& manager = ZEDataManager::sharedInstance();
  if (kind == 3) {
    auto pois = std::dynamic_pointer_cast<ZAGetPoisData>(manager.getZEDataForCategory("ZAGetPoisData"));
    pois->processJson(answer, ZETask::createWithSender(nullptr, "ZAGetPoisData", 0, 0));
    auto places = pois->placesForID(0);
    for (const auto& place : *places) {
      ZEAnnotation pin(place);
      (void)pin.coordinate();
      ZANearbyAnnotation nearby(ZEJson::jsonWithObject(place));
      (void)nearby.coordinate();
    }
    return 0;
  }
  const std::int64_t id = kind == 0 ? 1 : kind == 1 ? 2 : ZANearbyData::placeDataID("B000A83M61");
  auto nearby = manager.getZEDataForCategory("ZANearbyData");
  nearby->processJson(answer, ZETask::createWithSender(nullptr, "ZANearbyData", 0, id));
  nearby->processJson(answer, ZETask::createWithSender(nullptr, "ZANearbyData", 1, id));
  (void)nearby->canGetMoreForID(id);
  auto list = nearby->objectListDataForID(id).json().arrayValue();
  if (kind == 0) {
    ZANearbyPeopleListModel2UI people;
    layOut(people, list, false);
    ZANearbyPeopleGroupModel2UI grid;
    layOut(grid, list, true);
  } else if (kind == 1) {
    ZANearbyPhotoGroupModel2UI grid;
    layOut(grid, list, true);
  } else {
    ZANearbyPhotoDetailModel2UI photos;
    layOut(photos, list, true);
  }
  nearby->clearMemory();
  return 0;
}
