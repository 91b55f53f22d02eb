/*
 * Lays out a list row whose height depends on its text, using fixed columns and frames computed by
 * hand. The constructor builds the subviews once, and setInfo then refills and repositions them
 * for each item the row is given. The static height function repeats setInfo's sums without a
 * cell, so a table can ask for a row's height before the row exists; a change to an offset in one
 * must be made in the other. The picture arrives later through the downloader callback, which
 * relies on setInfo having cancelled the previous request.
 */
#include "detail/ZAReadRepasteCell.h"

#include <cmath>

#include "core/ZEJson.h"
#include "detail/RepasteViews.h"
#include "platform/gfx/TextMeasurer.h"

namespace {

const gfx::Font& titleFont() {
  static const gfx::Font f = gfx::Font::systemFont(15);
  return f;
}

// The height of the text in the 15-pt font, word-wrapped in `width`, at most two lines.
double twoLineHeight(const std::string& text, double width) {
  // The line count of 0 lets the probe wrap freely, and the cap is applied by the min below. With
  // a line height of 18, a one-line text gives 18 and a five-line text gives 36.
  ui::Label probe;
  probe.setFont(titleFont());
  probe.setNumberOfLines(0);
  probe.setLineBreakMode(ui::LineBreakMode::WordWrap);
  probe.setText(text);
  double leading = gfx::TextMeasurer::current()->metrics(titleFont()).lineHeight;
  return std::min(probe.sizeThatFits({width, 2 * leading}).height, 2 * leading);
}

std::string trimmedLines(std::string text) {
  // Strips line breaks from both ends only; spaces and inner breaks stay, so "\r\nab\ncd\n"
  // becomes "ab\ncd".
  auto isBreak = [](char c) { return c == '\n' || c == '\r'; };
  while (!text.empty() && isBreak(text.front())) text.erase(0, 1);
  while (!text.empty() && isBreak(text.back())) text.pop_back();
  return text;
}

double textWidth(const base::Value& item) {
  // Text starts at x 28, so 272 ends at 300, while 188 ends at 216 and leaves 15 points before the
  // picture at 231.
  return ZEJson::jsonWithObject(item).getStringForKey("thumbimg").empty() ? 272 : 188;
}

std::shared_ptr<ui::Label> greyLabel(const gfx::Rect& frame) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(gfx::Font::systemFont(11));
  label->setTextColor(gfx::Color::rgba(180 / 255.0, 180 / 255.0, 180 / 255.0));
  label->setShadowColor(gfx::Color::rgba(1, 1, 1, 0.3));
  label->setShadowOffset({0, 1});
  label->setBackgroundColor(gfx::Color::clear());
  label->setHighlightedTextColor(gfx::Color::white());
  return label;
}

}  // namespace

ZAReadRepasteCell::ZAReadRepasteCell(std::string reuseIdentifier, int repasteType)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)),
      repasteType_(repasteType) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  ui::View& content = contentView();
  // Added first so that it lies behind the other subviews; the flexible height lets it cover rows
  // taller than 78.
  selectedImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, 320, 78));
  selectedImageView_->setImage(repaste_views::image("global_list_grain_bg_pressed@2x.png"));
  selectedImageView_->setAutoresizingMask(ui::kFlexibleHeight);
  selectedImageView_->setHidden(true);
  content.addSubview(selectedImageView_);
  line1View_ = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 1));
  line1View_->setBackgroundColor(gfx::Color::rgba(1, 1, 1, 0.3));
  content.addSubview(line1View_);
  line2View_ = std::make_shared<ui::View>(gfx::Rect(0, 77, 320, 1));
  line2View_->setBackgroundColor(gfx::Color::rgba(237 / 255.0, 232 / 255.0, 227 / 255.0));
  content.addSubview(line2View_);
  repasteTypeImgView_ = std::make_shared<ui::ImageView>(gfx::Rect(1, 1, 32, 32));
  content.addSubview(repasteTypeImgView_);
  titleLabel_ = std::make_shared<ui::Label>(gfx::Rect(28, 7, 180, 20));
  titleLabel_->setFont(titleFont());
  titleLabel_->setTextColor(gfx::Color::black());
  titleLabel_->setHighlightedTextColor(gfx::Color::white());
  titleLabel_->setBackgroundColor(gfx::Color::clear());
  titleLabel_->setNumberOfLines(2);
  content.addSubview(titleLabel_);
  timeLabel_ = greyLabel({28, 31, 90, 14});
  content.addSubview(timeLabel_);
  descriptionLabel_ = greyLabel({123, 31, 90, 14});
  content.addSubview(descriptionLabel_);
  abstractLabel_ = greyLabel({28, 54, 180, 40});
  abstractLabel_->setNumberOfLines(2);
  content.addSubview(abstractLabel_);
  firstWebImageOfRepaste_ = std::make_shared<ui::ImageView>(gfx::Rect(231, 10, 79, 58));
  firstWebImageOfRepaste_->setContentMode(ui::ContentMode::ScaleAspectFill);
  firstWebImageOfRepaste_->setClipsToBounds(true);
  // The shadow is a child of the picture view, so hiding the picture for an item without one hides
  // the shadow too.
  auto shadow = std::make_shared<ui::ImageView>(firstWebImageOfRepaste_->bounds());
  shadow->setImage(repaste_views::image("repaste_cell_image_shadow@2x.png").stretchable(1, 1));
  firstWebImageOfRepaste_->addSubview(shadow);
  content.addSubview(firstWebImageOfRepaste_);
}

ZAReadRepasteCell::~ZAReadRepasteCell() { ui::ImageDownloader::shared().cancelForDelegate(this); }

const char* ZAReadRepasteCell::getRepasteTypeImage(int type) {
  switch (type) {
    case 2:
    case 40:
      return "global_viewed_icon_video@2x.png";
    case 3:
    case 20:
      return "global_viewed_icon_diary@2x.png";
    case 4:
    case 5:
    case 30:
      return "global_viewed_icon_picture@2x.png";
  }
  return "global_viewed_icon_internet@2x.png";
}

void ZAReadRepasteCell::setInfo(const base::Value& item) {
  // Anything but a dictionary leaves the row showing what it had; height() gives such an item 0.
  if (!item.isDictionary()) return;
  ZEJson j = ZEJson::jsonWithObject(item);
  double w = textWidth(item);
  std::string thumb = j.getStringForKey("thumbimg");
  // A reused cell may still be waiting for its former item's picture. The finish callback does not
  // check which URL it got, so without this cancel an old picture could land in the new row.
  ui::ImageDownloader::shared().cancelForDelegate(this);
  if (!thumb.empty()) {
    firstWebImageOfRepaste_->setHidden(false);
    // Clears the former item's picture, which would otherwise show until the download ends.
    firstWebImageOfRepaste_->setImage({});
    ui::ImageDownloader::shared().download(thumb, base::sharedFrom<ui::ImageDownloaderDelegate>(this),
                                           ui::kImageDownloadRetryFailed);
  } else {
    firstWebImageOfRepaste_->setHidden(true);
  }
  repasteTypeImgView_->setImage(repaste_views::image(getRepasteTypeImage(j.getIntForKey("type"))));
  std::string title = j.getStringForKey("title");
  double h1 = twoLineHeight(title, w);
  titleLabel_->setText(title);
  titleLabel_->setFrame({28, 7, w, h1});
  std::string time = j.getStringForKey("strctime");
  // The time line starts 4 points below the title, whose top is at 7: a title height of 18 gives
  // 25 + 4 = 29.
  double t = std::floor(h1 + 7) + 4;
  double timeWidth = gfx::TextMeasurer::current()->width(timeLabel_->font(), time);
  timeLabel_->setText(time);
  timeLabel_->setFrame({28, t, timeWidth, 14});
  descriptionLabel_->setText(repasteType_ == kFriends ? std::string(j.getStringForKey("friend_name")) + "转帖"
                                                      : std::string(j.getStringForKey("rpnum")) + "次转帖");
  // Placed after the measured time text with a gap of 15, so a time 60 wide puts it at x 103.
  descriptionLabel_->setFrame({28 + timeWidth + 15, t, 90, 14});
  std::string intro = trimmedLines(j.getStringForKey("intro"));
  double h2 = twoLineHeight(intro, w);
  double a = std::floor(h1 + 7) + 16;
  abstractLabel_->setText(intro);
  abstractLabel_->setFrame({28, a, w, h2});
  double bottom = std::floor(a + h2);
  // Keeps the separator on the row's last point, bottom + 3 being the row height before the
  // minimum. A bottom of 77 puts it at 79 in a row of 80; a bottom of 60 falls under the minimum
  // and puts it at 77 in a row of 78.
  line2View_->setFrame({0, bottom + 3 < kMinHeight ? 77 : bottom + 2, 320, 1});
}

int ZAReadRepasteCell::height(const base::Value& item) {
  if (!item.isDictionary()) return 0;
  ZEJson j = ZEJson::jsonWithObject(item);
  double w = textWidth(item);
  std::string title = j.getStringForKey("title");
  // The 23 is the same sum with a title height of zero, 7 + 16. A title height of 18 gives 41, and
  // an intro height of 36 then makes the row 41 + 36 + 3 = 80.
  double c = title.empty() ? 23 : std::floor(twoLineHeight(title, w) + 7) + 16;
  double h2 = twoLineHeight(j.getStringForKey("intro"), w);
  return std::max(static_cast<int>(std::floor(c + h2)) + 3, static_cast<int>(kMinHeight));
}

void ZAReadRepasteCell::setHighlighted(bool highlighted, bool animated) {
  ui::TableViewCell::setHighlighted(highlighted, animated);
  selectedImageView_->setHidden(!highlighted);
}

void ZAReadRepasteCell::imageDownloaderDidFinish(ui::ImageDownloader&,
                                                 const ui::ImageDownloadResult& result) {
  firstWebImageOfRepaste_->setImage(result.image);
}
