#pragma once

// One diary row: a privacy icon, the title, the opening text with faces (an
// ellipsis for a blank one) and the time; the row hands the diary back on
// selection. ZAProfileDirayCell draws it between a light and a dark line, with a
// pressed picture while touched, as the album rows do.

#include "core/ZEJson.h"
#include "layout/ZEModel2UI.h"
#include "profile/ZAProfileAlbumCell.h"

class ZADirayListModel2UI : public ZEModel2UI {
 public:
  base::DictionaryRef itemData(const base::Value& item, ui::IndexPath indexPath, int width,
                               bool onlyComputeHeight) override;
};

class ZAProfileDirayCell : public ZAProfileAlbumCell {};
