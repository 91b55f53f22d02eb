#include "groups/ZATeamDetailFavTableViewCell.h"

#include "core/ZAUtils_Time.h"
#include "feed/ZAHeaderIconView.h"
#include "groups/TopicText.h"
#include "layout/Uniview.h"

ZATeamDetailFavTableViewCell::ZATeamDetailFavTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  setBackgroundColor(gfx::Color::clear());
  contentView().setBackgroundColor(gfx::Color::clear());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);

  flogoView_ = std::make_shared<ZAHeaderIconView>(gfx::Rect{8, 10, 35, 35});
  flogoView_->setIconTypeFrameOriginAnchor(0, {8, 9});
  flogoView_->setImageWithURL(base::Value(""), 0);
  flogoView_->setOpaque(true);
  contentView().addSubview(flogoView_);

  contentUniView_ = std::make_shared<Uniview>(gfx::Rect{51, 8, 250, 9});
  contentView().addSubview(contentUniView_);
  timeLabel_ = topic_text::timeLabel({51, 33, 250, 15});
  contentView().addSubview(timeLabel_);

  lineView1_ = std::make_shared<ui::View>(gfx::Rect{8, 0, 304, 1});
  lineView1_->setBackgroundColor(gfx::Color::white().withAlpha(0.3));
  lineView2_ = std::make_shared<ui::View>(gfx::Rect{8, kHeight - 1, 304, 1});
  lineView2_->setBackgroundColor(gfx::Color::hex(0xEDE8E3));
  contentView().addSubview(lineView1_);
  contentView().addSubview(lineView2_);
}

void ZATeamDetailFavTableViewCell::setInfo(const ZEJson* collector) {
  if (!collector) return;
  topic_text::showCachedLogo(*flogoView_, collector->getStringForKey("logo"),
                             collector->getIntForKey("gender"));
  auto segments = base::Array::make({base::Value(topic_text::userSegment(*collector)),
                                     base::Value(base::Dictionary::make({{"t", "1"}, {"c", ":收藏发言"}}))});
  gfx::Size size;
  contentUniView_->setElements(
      topic_text::layOut(base::Value(segments), 250, gfx::Color::rgba(0.4, 0.4, 0.4), &size));
  gfx::Rect f = contentUniView_->frame();
  contentUniView_->setFrame({f.x(), f.y(), size.width, size.height});
  timeLabel_->setText(ZAUtils_Time::convert2ShortTime(collector->getDoubleForKey("collect_time")));
}

void ZATeamDetailFavTableViewCell::setLogoImage(const gfx::Image& image, int sex) {
  flogoView_->setImageSex(image, sex);
}

std::vector<std::string> ZATeamDetailFavTableViewCell::imageDownloadTaskArray(const ZEJson& collector) {
  return topic_text::missingLogo(collector.getStringForKey("logo"));
}
