#pragma once

// The rows of the profile's lists: an album row between a light line on top and a
// dark line at the bottom, with a pressed picture while touched; the album photo
// grid's row, which adds nothing to ZECell.

#include <memory>

#include "layout/ZECell.h"
#include "platform/ui/ImageView.h"

class ZAProfileAlbumCell : public ZECell {
 public:
  ZAProfileAlbumCell();
  void setCellInfo(const base::DictionaryRef& info) override;
  void setHighlighted(bool highlighted, bool animated = false) override;

 private:
  std::shared_ptr<ui::View> topLine_;
  std::shared_ptr<ui::View> bottomLine_;
  std::shared_ptr<ui::ImageView> pressed_;
};

class ZAProfileAlbumPhotoCell : public ZECell {};
