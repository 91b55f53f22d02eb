#pragma once

// A photo activity's card (162 points high): its title, the number of people in
// it with an icon just left of the number, and up to seven of its photos (one
// large tile, six small ones); an activity without photos shows one large button
// that invites the first photo instead. Tiles show only what the memory cache
// holds; a tile that had no picture fades the arriving one in.

#include <memory>
#include <string>
#include <vector>

#include "core/ZEJson.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class ZAPhotoSingleView : public ui::View {
 public:
  static constexpr double kFadeSeconds = 0.5;
  explicit ZAPhotoSingleView(const gfx::Rect& frame);
  void setImage(const gfx::Image& image);
  const gfx::Image& image() const { return imageView_->image(); }
  ui::ImageView& imageView() { return *imageView_; }

 private:
  std::shared_ptr<ui::ImageView> imageView_;
  std::shared_ptr<ui::ImageView> coverImageView_;
};

class ZAPhotoActCell : public ui::TableViewCell {
 public:
  static constexpr double kHeight = 162;
  static constexpr int kTiles = 7;
  static constexpr const char* kReuseId = "ZAPhotoActCell";

  ZAPhotoActCell();
  static double height() { return kHeight; }
  void setInfo(const ZEJson& activity);
  // The card's photo addresses, large tile first ("" for a tile without a photo).
  static std::vector<std::string> imageDownloadTaskArray(const ZEJson& activity);

  ui::Button& noPhotoActButton() { return *noPhotoActButton_; }
  ui::Label& titleLabel() { return *titleLabel_; }
  ui::Label& infoLabel() { return *infoLabel_; }
  ui::ImageView& peopleIconImageView() { return *peopleIcon_; }
  ZAPhotoSingleView& tile(int i) { return *tiles_[static_cast<std::size_t>(i)]; }
  void setHighlighted(bool highlighted, bool animated = false) override;

 private:
  std::shared_ptr<ui::ImageView> bgImageView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::ImageView> peopleIcon_;
  std::shared_ptr<ui::Label> infoLabel_;
  std::vector<std::shared_ptr<ZAPhotoSingleView>> tiles_;
  std::shared_ptr<ui::Button> noPhotoActButton_;
};
