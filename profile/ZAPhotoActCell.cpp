/*
 * Shows a photo activity as a card whose views are built once and refilled by setInfo. One method
 * lists the addresses the memory cache lacks; setInfo draws only what that cache holds, so it must
 * run again after a download for the picture to appear. Both go by tile position, which keeps
 * address and tile in step.
 */
#include "profile/ZAPhotoActCell.h"

#include <cmath>

#include "feed/FeedElements.h"
#include "platform/base/Id.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageCache.h"

namespace {

const gfx::Image& art(const char* name) { return FeedElements::bundleImage(name); }

// Accepts the number of people as a string or as another value that the id helper can turn into
// text.
std::string textOf(const base::Value& v) {
  if (v.isString()) return std::string(v.stringValue());
  return base::Id::textOf(v);
}

}  // namespace

ZAPhotoSingleView::ZAPhotoSingleView(const gfx::Rect& frame) : ui::View(frame) {
  setBackgroundColor(gfx::Color::clear());
  gfx::Rect inner{0, 0, std::floor(frame.width()), std::floor(frame.height())};
  imageView_ = std::make_shared<ui::ImageView>(inner);
  imageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  imageView_->setClipsToBounds(true);
  imageView_->setBackgroundColor(gfx::Color::hex(0xEEEEEE));
  coverImageView_ = std::make_shared<ui::ImageView>(inner);
  coverImageView_->setImage(art("global_frame_effect@2x.png").stretchable(2, 2));
  coverImageView_->setClipsToBounds(true);
  // The frame effect sits inside the image view, so it fades together with the picture.
  imageView_->addSubview(coverImageView_);
  addSubview(imageView_);
}

// Only a change from no picture to a picture fades. Replacing one picture with another is
// immediate, and setting a null image makes the next arrival fade again.
void ZAPhotoSingleView::setImage(const gfx::Image& image) {
  bool hadNone = imageView_->image().isNull();
  imageView_->setImage(image);
  if (!hadNone || image.isNull()) return;
  // The animation holds its own reference to the view, which keeps it alive if the tile goes
  // first.
  auto view = imageView_;
  view->setAlpha(0);
  ui::Animation::animate(kFadeSeconds, [view] { view->setAlpha(1); });
}

ZAPhotoActCell::ZAPhotoActCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseId) {
  setBackgroundColor(gfx::Color::clear());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto& content = contentView();
  bgImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(8, 10, 304, 153));
  bgImageView_->setImage(art("upload_photos_bg_topinput@2x.png").stretchable(9, 16));
  content.addSubview(bgImageView_);
  titleLabel_ = std::make_shared<ui::Label>(gfx::Rect(18, 16, 225, 20));
  titleLabel_->setFont(gfx::Font::systemFont(15));
  titleLabel_->setBackgroundColor(gfx::Color::clear());
  content.addSubview(titleLabel_);
  peopleIcon_ = std::make_shared<ui::ImageView>(gfx::Rect(0, 17, 18, 18));
  peopleIcon_->setImage(art("class_list_icon_people@2x.png"));
  content.addSubview(peopleIcon_);
  infoLabel_ = std::make_shared<ui::Label>(gfx::Rect(268, 16, 30, 20));
  infoLabel_->setFont(gfx::Font::systemFont(12));
  infoLabel_->setTextAlignment(ui::TextAlignment::Right);
  infoLabel_->setTextColor(gfx::Color::hex(0x999999));
  infoLabel_->setBackgroundColor(gfx::Color::clear());
  content.addSubview(infoLabel_);
  tiles_.push_back(std::make_shared<ZAPhotoSingleView>(gfx::Rect(18, 43, 109, 109)));
  // Tiles are added row by row after the large one: 1 to 3 on top, 4 to 6 below, so tile 5 is at
  // (189, 99). The lower row ends at 99 + 53 = 152, level with the large tile's 43 + 109.
  for (double y : {43.0, 99.0})
    for (double x : {132.0, 189.0, 246.0})
      tiles_.push_back(std::make_shared<ZAPhotoSingleView>(gfx::Rect(x, y, 53, 53)));
  for (auto& tile : tiles_) content.addSubview(tile);
  noPhotoActButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(17, 41, 284, 113));
  noPhotoActButton_->setBackgroundImage(art("no_photo_act@2x.png"));
  noPhotoActButton_->setHidden(true);
  content.addSubview(noPhotoActButton_);
}

void ZAPhotoActCell::setHighlighted(bool highlighted, bool animated) {
  ui::TableViewCell::setHighlighted(highlighted, animated);
  // The stretch insets match those used in the constructor, so both pictures must stretch alike.
  bgImageView_->setImage(
      art(highlighted ? "upload_photos_bg_topinput_pressed@2x.png" : "upload_photos_bg_topinput@2x.png")
          .stretchable(9, 16));
}

std::vector<std::string> ZAPhotoActCell::imageDownloadTaskArray(const ZEJson& activity) {
  std::vector<std::string> urls;
  ZEJson photos = activity.getJsonForKey("photo_details");
  // The result has seven entries whatever the number of photos, so an index here is also a tile
  // index.
  for (int i = 0; i < kTiles; ++i) {
    std::string url = static_cast<std::size_t>(i) < photos.count()
                          ? std::string(photos.getJsonForIndex(i).getStringForKey("wapimgurl"))
                          : std::string();
    // A photo already in memory gives "" as well, so an empty entry means nothing to download
    // rather than no photo.
    urls.push_back(ui::ImageCache::shared().imageFromMemory(url) ? std::string() : url);
  }
  return urls;
}

void ZAPhotoActCell::setInfo(const ZEJson& activity) {
  titleLabel_->setText(std::string(activity.getStringForKey("title")));
  std::string people = textOf(activity.getObjectForKey("peonum"));
  infoLabel_->setText(people);
  // The icon sits just left of the right-aligned number.
  double textWidth = FeedElements::textSize(gfx::Font::systemFont(12), people).width;
  // The label ends at 268 + 30 = 298. For a number 14 wide the icon starts at 298 - 18 - 14 = 266
  // and ends at 284, where the number begins. The measuring font has to stay the label's own.
  peopleIcon_->setFrame({infoLabel_->frame().maxX() - 18 - textWidth, 17, 18, 18});
  ZEJson photos = activity.getJsonForKey("photo_details");
  bool none = !photos.json().isArray() || photos.count() == 0;
  noPhotoActButton_->setHidden(!none);
  for (int i = 0; i < kTiles; ++i) {
    auto& tile = *tiles_[static_cast<std::size_t>(i)];
    // Tiles hide only when there are no photos at all; with three photos the other four stay
    // visible as empty grey squares.
    tile.setHidden(none);
    std::string url = static_cast<std::size_t>(i) < photos.count()
                          ? std::string(photos.getJsonForIndex(i).getStringForKey("wapimgurl"))
                          : std::string();
    // An uncached or absent photo sets a null image, which clears what a reused cell showed before
    // and lets the later picture fade in.
    tile.setImage(url.empty() ? gfx::Image()
                              : ui::ImageCache::shared().imageFromMemory(url).value_or(gfx::Image()));
  }
}
