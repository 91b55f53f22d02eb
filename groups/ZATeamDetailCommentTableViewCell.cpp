/*
 * Lays out one comment row by hand from the comment's JSON. setInfo fills the views, while height
 * answers the table without needing a cell; both measure the content through topic_text::layOut
 * with the same width and colour, so a change to the geometry of one has to be made in the other.
 * isMainComment picks the wide or the indented column for both.
 */
#include "groups/ZATeamDetailCommentTableViewCell.h"

#include <cfloat>

#include "core/ZAUtils_Time.h"
#include "feed/ZAHeaderIconView.h"
#include "groups/TopicText.h"
#include "layout/Uniview.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/ImageCache.h"

namespace {

// Main comments and replies end at the same right edge, 50 + 230 = 95 + 185 = 280, which keeps
// clear of the reply button at 285.
constexpr double kMainX = 50, kMainWidth = 230;
constexpr double kReplyX = 95, kReplyWidth = 185;
const gfx::Color kTextGrey = gfx::Color::rgba(0.4, 0.4, 0.4);

double widthOf(const ZEJson& comment) {
  return ZATeamDetailCommentTableViewCell::isMainComment(comment) ? kMainWidth : kReplyWidth;
}

}  // namespace

ZATeamDetailCommentTableViewCell::ZATeamDetailCommentTableViewCell()
    : TopicPersonCell(kReuseIdentifier, kMainWidth) {
  lineView1_ = std::make_shared<ui::View>(gfx::Rect{8, kEmptyHeight - 1, 304, 1});
  lineView1_->setBackgroundColor(gfx::Color::white().withAlpha(0.3));
  lineView2_ = std::make_shared<ui::View>(gfx::Rect{8, kEmptyHeight - 2, 304, 1});
  lineView2_->setBackgroundColor(gfx::Color::hex(0xEFEFEF));
  contentView().addSubview(lineView1_);
  contentView().addSubview(lineView2_);

  replyButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  replyButton_->setFrame({285, 13, 28, 28});
  replyButton_->setImage(ui::BundleImages::named("dynamicfinal_reply_comment@2x.png"));
  replyButton_->setImage(ui::BundleImages::named("dynamicfinal_reply_comment_pressed@2x.png"),
                         ui::kStateHighlighted);
  contentView().addSubview(replyButton_);
}

bool ZATeamDetailCommentTableViewCell::isMainComment(const ZEJson& comment) {
  return std::string(comment.getStringForKey("source_comment_id")) == "0";
}

void ZATeamDetailCommentTableViewCell::setInfo(const ZEJson* comment) {
  // A reused row may still show its last comment's lines, so they are hidden before the null
  // check; with no comment the rest of the row stays as it was.
  lineView1_->setHidden(true);
  lineView2_->setHidden(true);
  if (!comment) return;
  bool main = isMainComment(*comment);
  // The origin is set for main comments too, because a reused row may come from a reply, whose
  // avatar sits 45 points further right.
  flogoView_->setIconTypeFrameOriginAnchor(0, {8, 9});
  if (!main) flogoView_->setIconTypeFrameOriginAnchor(0, {53, 9});
  const ZEJson& user = comment->getJsonForKey("user");
  topic_text::showCachedLogo(*flogoView_, user.getStringForKey("logo"), user.getIntForKey("gender"));

  replyButton_->setHidden(!main);
  double x = main ? kMainX : kReplyX;
  double width = main ? kMainWidth : kReplyWidth;
  gfx::Size size;
  contentUniView_->setElements(
      topic_text::layOut(comment->getObjectForKey("content"), width, kTextGrey, &size));
  double h = size.height;
  contentUniView_->setFrame({x, 8, width, h});
  timeLabel_->setText(ZAUtils_Time::convert2ShortTime(comment->getDoubleForKey("comment_time")));
  timeLabel_->setFrame({x, h + 13, width, 15});
  lineView1_->setFrame({0, h + 32, 320, 1});
  lineView2_->setFrame({0, h + 33, 320, 1});
}

// Text height plus 33: a text 40 high puts the time at 53 to 68 and gives a row of 73.
double ZATeamDetailCommentTableViewCell::height(const ZEJson* comment) {
  if (!comment) return kEmptyHeight;
  gfx::Size size;
  topic_text::layOut(comment->getObjectForKey("content"), widthOf(*comment), kTextGrey, &size);
  return size.height + 33;
}

std::vector<std::string> ZATeamDetailCommentTableViewCell::imageDownloadTaskArray(const ZEJson& comment) {
  return topic_text::missingLogo(comment.getJsonForKey("user").getStringForKey("logo"));
}
