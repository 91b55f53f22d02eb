// libFuzzer target: hostile feed item JSON through the dispatcher and every kind's
// layout (height pass and drawing pass, the row then shown so that its views are
// made), the voice detail header, and the feed data's merge of a whole answer.
//
// Input: byte 0 selects what else runs (bit 0 the detail header, bit 1 the merge
// as a next page, bit 2 the merge as a refresh); the rest is JSON: one item, an
// array of items, or a feed answer {"news": [...]}.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "FuzzOffline.h"
#include "feed/DynamicData.h"
#include "feed/ZADynamicFinalModel2UI.h"
#include "feed/ZAFeedModel2UI.h"
#include "layout/PackedElements.h"
#include "layout/Uniview.h"
#include "platform/base/Json.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/FixedMetricsTextMeasurer.h"
#include "platform/ui/ImageDownloader.h"

namespace {

void setUp() { fuzz_support::offline("tavelo-fuzz-feed"); }

void layOut(const base::Value& item, int row) {
  ZEJson json = ZEJson::jsonWithObject(item);
  auto height = ZAFeedModel2UI::layoutItem(json, ui::IndexPath::forRow(row, 0), 320, true);
  auto full = ZAFeedModel2UI::layoutItem(json, ui::IndexPath::forRow(row, 0), 320, false);
  if (!height || !full || !PackedElements::elementsOf(full->get("elements"))) __builtin_trap();
  static const auto shown = std::make_shared<Uniview>();
  shown->setCellElements(full->get("elements"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = (setUp(), true);
  (void)ready;
  if (size < 1) return 0;
  const std::uint8_t flags = data[0];
  base::Value root =
      base::Json::parse(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1)).value_or({});

  base::Value items = root.isDictionary() && root.dictionaryValue()->get("news").isArray()
                          ? root.dictionaryValue()->get("news")
                          : root;
  if (items.isArray()) {
    int row = 0;
    for (const auto& item : *items.arrayValue()) layOut(item, row++);
  } else {
    layOut(items, 0);
  }
  if ((flags & 1) && items.isDictionary())
    ZADynamicFinalModel2UI::audioFinalHeader(ZEJson::jsonWithObject(items));

  if (flags & 6) {
    auto feed = std::make_shared<DynamicData>();
    auto task = ZETask::createWithSender(nullptr, "DynamicData", (flags & 4) ? 0 : 1, 1);
    feed->getZEJsonObjectForID(1).insertDataForKey(base::Array::make(), "news");
    feed->processJson(ZEJson::jsonWithObject(root), task);
    (void)feed->canGetMoreForID(1);
    (void)feed->getDataRequestForTask(ZETask::createWithSender(nullptr, "DynamicData", 1, 1));
  }
  ui::ImageDownloader::shared().cancelAll();
  base::RunLoop::main().runUntilIdle();
  return 0;
}
