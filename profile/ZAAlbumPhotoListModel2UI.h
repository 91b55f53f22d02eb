#pragma once

// The album photo grid: four photos to a row (78 points high), each a picture of
// its "large" address whose tap carries {"photoIndex", "tag"}; grouping writes each
// photo's place in the list into its "index".

#include "layout/ZEModel2UI.h"

class ZAAlbumPhotoListModel2UI : public ZEModel2UI {
 public:
  static constexpr int kPerRow = 4;
  static constexpr int kHeight = 78;
  static constexpr int kTagBase = 1000;

  base::ArrayRef groupedDataOfListData(const base::ArrayRef& list) override;
  base::DictionaryRef itemData(const base::Value& item, ui::IndexPath indexPath, int width,
                               bool onlyComputeHeight) override;
  // Rows of `perRow` consecutive items; with `indexKey` each item gets its place.
  static base::ArrayRef groupRows(const base::ArrayRef& list, int perRow, const char* indexKey);
};
