/*
 * Fills a row for one user who collected the topic, using the avatar, text and time views
 * inherited from TopicPersonCell. The name and a fixed phrase are joined as two rich-text segments
 * and laid out together. The row's height is constant, so nothing is measured ahead for the table.
 */
#include "groups/ZATeamDetailFavTableViewCell.h"

#include "core/ZAUtils_Time.h"
#include "feed/ZAHeaderIconView.h"
#include "groups/TopicText.h"
#include "layout/Uniview.h"

ZATeamDetailFavTableViewCell::ZATeamDetailFavTableViewCell() : TopicPersonCell(kReuseIdentifier, 250) {
  lineView1_ = std::make_shared<ui::View>(gfx::Rect{8, 0, 304, 1});
  lineView1_->setBackgroundColor(gfx::Color::white().withAlpha(0.3));
  lineView2_ = std::make_shared<ui::View>(gfx::Rect{8, kHeight - 1, 304, 1});
  lineView2_->setBackgroundColor(gfx::Color::hex(0xEDE8E3));
  contentView().addSubview(lineView1_);
  contentView().addSubview(lineView2_);
}

void ZATeamDetailFavTableViewCell::setInfo(const ZEJson* collector) {
  // Without a collector the row keeps what it showed before.
  if (!collector) return;
  topic_text::showCachedLogo(*flogoView_, collector->getStringForKey("logo"),
                             collector->getIntForKey("gender"));
  auto segments = base::Array::make({base::Value(topic_text::userSegment(*collector)),
                                     base::Value(base::Dictionary::make({{"t", "1"}, {"c", ":收藏发言"}}))});
  gfx::Size size;
  contentUniView_->setElements(
      topic_text::layOut(base::Value(segments), 250, gfx::Color::rgba(0.4, 0.4, 0.4), &size));
  // Only the size follows the measured text; the origin set earlier is kept.
  gfx::Rect f = contentUniView_->frame();
  contentUniView_->setFrame({f.x(), f.y(), size.width, size.height});
  timeLabel_->setText(ZAUtils_Time::convert2ShortTime(collector->getDoubleForKey("collect_time")));
}

std::vector<std::string> ZATeamDetailFavTableViewCell::imageDownloadTaskArray(const ZEJson& collector) {
  return topic_text::missingLogo(collector.getStringForKey("logo"));
}
