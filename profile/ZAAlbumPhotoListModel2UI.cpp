/*
 * Cuts a flat photo list into rows of four and lays each row out as tagged image views. Grouping
 * writes each dictionary item's place into it, while layout works out the same place again from
 * the row number, so both must use the same row width.
 */
#include "profile/ZAAlbumPhotoListModel2UI.h"

#include "core/ZEJson.h"
#include "feed/FeedElements.h"
#include "frame/ZACommonImageView.h"
#include "layout/Uniview.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZAAlbumPhotoListModel2UI);

using namespace FeedElements;

base::ArrayRef ZAAlbumPhotoListModel2UI::groupRows(const base::ArrayRef& list, int perRow,
                                                   const char* indexKey) {
  // A null list gives an empty array, not null. The last row may be short, and perRow must not be
  // zero because it divides the running place.
  auto rows = base::Array::make();
  if (!list) return rows;
  base::ArrayRef row;
  int i = 0;
  for (const auto& item : *list) {
    if (indexKey)
      if (auto dict = item.dictionaryValue()) dict->set(indexKey, i);
    if (i % perRow == 0) {
      row = base::Array::make();
      rows->push(row);
    }
    row->push(item);
    ++i;
  }
  return rows;
}

base::ArrayRef ZAAlbumPhotoListModel2UI::groupedDataOfListData(const base::ArrayRef& list) {
  return groupRows(list, kPerRow, "index");
}

base::DictionaryRef ZAAlbumPhotoListModel2UI::itemData(const base::Value& item, ui::IndexPath indexPath,
                                                       int width, bool onlyComputeHeight) {
  gfx::Size size{static_cast<double>(width), kHeight};
  if (onlyComputeHeight) return cellInfo(size);
  auto list = base::Array::make();
  ZEJson row = ZEJson::jsonWithObject(item);
  int n = row.json().isArray() ? static_cast<int>(row.count()) : 0;
  for (int i = 0; i < n && i < kPerRow; ++i) {
    // The third photo (i = 2) of row 2 gets 4 * 2 + 2 = 10, hence tag 1010, matching the "index"
    // that grouping gave it.
    int place = kPerRow * indexPath.row + i;
    auto view = Uniview::getCachedUIView<ZACommonImageView>();
    view->setFrame({8.0 + 78 * i, 8, 70, 70});
    view->setTag(place + kTagBase);
    view->setParam(base::Dictionary::make({{"photoIndex", place}, {"tag", place + kTagBase}}));
    view->setImageUrl(std::string(row.getJsonForIndex(i).getStringForKey("large")),
                      bundleImage("global_load_photo@2x.png"));
    addView(*list, view);
  }
  return cellInfo(size, list);
}
