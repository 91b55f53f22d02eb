/*
 * Builds the parts shared by rows that begin with a person. The subclass passes its text width to
 * the constructor; the avatar, text and time are filled later through the accessors and
 * setLogoImage.
 */
#include "groups/TopicPersonCell.h"

#include "feed/ZAHeaderIconView.h"
#include "groups/TopicText.h"
#include "layout/Uniview.h"

TopicPersonCell::TopicPersonCell(const std::string& reuseIdentifier, double textWidth)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  setBackgroundColor(gfx::Color::clear());
  contentView().setBackgroundColor(gfx::Color::clear());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);

  flogoView_ = std::make_shared<ZAHeaderIconView>(gfx::Rect{8, 10, 35, 35});
  flogoView_->setIconTypeFrameOriginAnchor(0, {8, 9});
  // An empty address with sex 0 is the call showCachedLogo makes when it has no picture, so a new
  // row starts from the default avatar.
  flogoView_->setImageWithURL(base::Value(""), 0);
  flogoView_->setOpaque(true);
  contentView().addSubview(flogoView_);

  contentUniView_ = std::make_shared<Uniview>(gfx::Rect{51, 8, textWidth, 9});
  contentView().addSubview(contentUniView_);
  timeLabel_ = topic_text::timeLabel({51, 33, 250, 15});
  contentView().addSubview(timeLabel_);
}

void TopicPersonCell::setLogoImage(const gfx::Image& image, int sex) { flogoView_->setImageSex(image, sex); }
