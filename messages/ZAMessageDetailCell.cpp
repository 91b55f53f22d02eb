/*
 * Draws one bubble row and works out its height without a cell. setInfo carries a running y down
 * the row, past the first-item gap and the time line, and gives the result to both the avatar and
 * the bubble, which stand side by side. height adds up the same offsets through startOf and
 * measures the text with the same layOut, so a change to a frame in the display methods has to be
 * matched there. Taps on the avatar and the failed mark go to the delegate, if one is set.
 */
#include "messages/ZAMessageDetailCell.h"

#include <algorithm>
#include <cmath>

#include "core/ZAConfigs.h"
#include "core/ZAUtils_Time.h"
#include "layout/RichText.h"
#include "layout/UniviewArray.h"
#include "platform/ui/BundleImages.h"

namespace {

constexpr double kFirstItemGap = 10;
constexpr double kTimeLine = 20;
// The room the avatar takes below the time line, and so the least a row measures before its bottom
// margin, however short the text.
constexpr double kHeader = 43;
// Added to the text height to get the bubble's. The text starts 9 points below the bubble's top (y
// + 19 against y + 10), which leaves 9 under it.
constexpr double kBubblePadding = 18;

gfx::Color textColor(const ZAMessageDetailObj& item) {
  return item.isSystemMessage ? gfx::Color::hex(0x999999) : gfx::Color::hex(0x000000);
}

// A set string wins even when it is empty; the segments are used only when there is no string.
RichText richTextOf(const ZAMessageDetailObj& item) {
  if (item.chatContentString) return RichText(*item.chatContentString, true);
  return RichText(item.chatContentKxJson);
}

// The laid-out content and its printed frame.
base::ArrayRef layOut(const ZAMessageDetailObj& item, gfx::Rect* printed) {
  RichText text = richTextOf(item);
  // The width makes the text wrap; the height of 999999 stands for no limit, and the real extent
  // comes back in printed.
  return text.generateElements({0, 0, ZAMessageDetailCell::kTextWidth, 999999}, printed,
                               gfx::Font::systemFont(ZAMessageDetailCell::kFontSize), textColor(item), 0,
                               nullptr, 4);
}

// Has to give the y that setInfo reaches after displayTimeInfo: with both flags set, 10 + 20 = 30.
double startOf(const ZAMessageDetailObj& item) {
  double y = item.isFirstItem ? kFirstItemGap : 0;
  return item.showTime ? y + kTimeLine : y;
}

}  // namespace

ZAMessageDetailCell::ZAMessageDetailCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  setBackgroundColor(gfx::Color::clear());
  contentView().setBackgroundColor(gfx::Color::clear());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);

  // 118 + 84 + 118 = 320 centres the time line in the row; displayTimeInfo later changes only its
  // y.
  timeBgImageView_ = std::make_shared<ui::ImageView>(gfx::Rect{118, 0, 84, 20});
  timeBgImageView_->setBackgroundColor(gfx::Color::clear());
  timeBgImageView_->setImage(ui::BundleImages::named("chat_time_bg@2x.png").stretchable(4, 4));
  contentView().addSubview(timeBgImageView_);

  timeLabel_ = std::make_shared<ui::Label>(gfx::Rect{118, 0, 84, 20});
  timeLabel_->setBackgroundColor(gfx::Color::clear());
  timeLabel_->setFont(gfx::Font::systemFont(11));
  timeLabel_->setTextColor(gfx::Color::white());
  timeLabel_->setTextAlignment(ui::TextAlignment::Center);
  timeLabel_->setAdjustsFontSizeToFitWidth(true);
  contentView().addSubview(timeLabel_);

  friendLogo_ = std::make_shared<ZAHeaderIconView>();
  friendLogo_->setIconType(2);
  // The delegate is read at the moment of the tap, so it may be set or cleared after the cell is
  // made.
  friendLogo_->setTouchDelegate([this](ui::View&) {
    if (delegate_) delegate_->zaMessageDetailCellClickedFriendLogo(*this);
  });
  contentView().addSubview(friendLogo_);

  chatBgImageView_ = std::make_shared<ui::ImageView>(gfx::Rect{});
  chatBgImageView_->setBackgroundColor(gfx::Color::clear());
  chatBgImageView_->setImage(ui::BundleImages::named("chat_others_bg@2x.png").stretchable(12, 24));
  contentView().addSubview(chatBgImageView_);

  chatContentView_ = std::make_shared<Uniview>(gfx::Rect{});
  contentView().addSubview(chatContentView_);

  failedButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  failedButton_->setFrame({0, 0, 16, 16});
  failedButton_->setHidden(true);
  failedButton_->setBackgroundImage(ui::BundleImages::named("upload_icon_fail@2x.png"));
  failedButton_->addTarget(
      this,
      [this](ui::Control&) {
        if (delegate_) delegate_->zaMessageDetailCellShouldRetrySend(*this);
      },
      ui::kTouchUpInside);
  contentView().addSubview(failedButton_);

  sendingFlagView_ = ZAActivityIndicatorView::defaultBlueActivityIndicatorView();
  // Stopping the spinner also hides it, so the sent and failed states need no setHidden for it.
  sendingFlagView_->setHidesWhenStopped(true);
  sendingFlagView_->stopAnimating();
  contentView().addSubview(sendingFlagView_);
}

bool ZAMessageDetailCell::isMe(const ZAMessageDetailObj& item) {
  // Without the empty test an item with no sender would count as the user's own while nobody is
  // signed in, since a missing uid also reads as "".
  return !item.fuid.empty() && item.fuid == ZAConfigs::sharedInstance().uid().value_or("");
}

gfx::Size ZAMessageDetailCell::textSize(const ZAMessageDetailObj& item) {
  gfx::Rect printed;
  layOut(item, &printed);
  return printed.size;
}

double ZAMessageDetailCell::height(const ZAMessageDetailObj* item) {
  if (!item) return 0;
  double y = startOf(*item);
  double header = y + kHeader;
  // For a first item with a time line y is 30. Text 17 high gives header 73 and content 65, so the
  // row is 73 + 18 = 91. Text 60 high gives content 108 and a row of 126; its bubble runs from 40
  // to 118 and leaves 8 points below.
  double content = y + textSize(*item).height + kBubblePadding;
  return std::max(header, content) + 18;
}

void ZAMessageDetailCell::setInfo(const ZAMessageDetailObj& item) {
  double y = item.isFirstItem ? kFirstItemGap : 0;
  // Goes first because it returns the y below the time line, from which the avatar and the bubble
  // both start; their own results are not needed here.
  y = displayTimeInfo(item, y);
  displayHeaderInfo(item, y);
  displayChatInfo(item, y);
}

double ZAMessageDetailCell::displayTimeInfo(const ZAMessageDetailObj& item, double y) {
  // Set for either case, because a reused cell may still show the time of another item.
  timeBgImageView_->setHidden(!item.showTime);
  timeLabel_->setHidden(!item.showTime);
  if (!item.showTime) return y;
  timeBgImageView_->setFrame({118, y, 84, kTimeLine});
  timeLabel_->setFrame({118, y, 84, kTimeLine});
  timeLabel_->setText(ZAUtils_Time::convert2ChatTime(static_cast<double>(item.ctime)));
  return y + kTimeLine;
}

double ZAMessageDetailCell::displayHeaderInfo(const ZAMessageDetailObj& item, double y) {
  friendLogo_->setImageWithURL(base::Value(item.flogo50), 0);
  friendLogo_->setIconTypeFrameOriginAnchor(2, {isMe(item) ? 277.0 : 8.0, y + 11});
  return y + kHeader;
}

double ZAMessageDetailCell::displayChatInfo(const ZAMessageDetailObj& item, double y) {
  // Each known state settles both the spinner and the mark, so neither is left over from the item
  // a reused cell showed before.
  switch (item.chatState) {
    case ZAMessageDetailObj::kSending:
      sendingFlagView_->setHidden(false);
      sendingFlagView_->startAnimating();
      failedButton_->setHidden(true);
      break;
    case ZAMessageDetailObj::kFailed:
      sendingFlagView_->stopAnimating();
      failedButton_->setHidden(false);
      break;
    case ZAMessageDetailObj::kSent:
      sendingFlagView_->stopAnimating();
      failedButton_->setHidden(true);
      break;
    default:
      break;  // an unknown state leaves both as they are
  }
  gfx::Rect printed;
  auto elements = base::Array::make();
  // The elements and their printed frame come from one layout call, so the bubble is sized for
  // exactly what it shows.
  UniviewArray::combineRichTextElementGroupInfo(*elements, layOut(item, &printed));
  chatContentView_->setElements(elements);
  const double w = printed.width(), h = printed.height();
  // The spinner keeps its own size; the frames set below only move it.
  const gfx::Size spinner = sendingFlagView_->frame().size;
  const double bubbleHeight = h + kBubblePadding;
  const double spinnerY = y + 10 + (bubbleHeight - spinner.height) / 2;
  // Centred on the bubble: text 17 high makes a bubble of 35, so the mark starts 9.5 below the
  // bubble's top.
  const double markY = y + 10 + (bubbleHeight - 16) / 2;
  if (isMe(item)) {
    // Own bubbles grow leftwards from a fixed right edge at 272. With w = 100 the bubble is 126
    // wide from x = 146, the text spans 156 to 256, and the mark starts at 118, which leaves 12
    // points between it and the bubble.
    double width = std::min(std::floor(w + 26), 219.0);
    chatBgImageView_->setImage(ui::BundleImages::named("chat_my_bg@2x.png").stretchable(7, 24));
    chatBgImageView_->setFrame({272 - width, y + 10, width, bubbleHeight});
    chatContentView_->setFrame({std::floor(256 - w), y + 19, w, h});
    sendingFlagView_->setFrame({272 - width - 12 - spinner.width, spinnerY, spinner.width, spinner.height});
    failedButton_->setFrame({272 - width - 28, markY, 16, 16});
  } else {
    // The mirror case, with the left edge fixed at 47. With w = 100 the bubble spans 47 to 173,
    // the text 63 to 163, and the mark starts at 185. A full line of 196 would give 222 and is
    // held to 220.
    double width = w + 26 > 219 ? 220 : w + 26;
    chatBgImageView_->setImage(ui::BundleImages::named("chat_others_bg@2x.png").stretchable(12, 24));
    chatBgImageView_->setFrame({47, y + 10, width, bubbleHeight});
    chatContentView_->setFrame({63, y + 19, w, h});
    sendingFlagView_->setFrame({47 + width + 12, spinnerY, spinner.width, spinner.height});
    failedButton_->setFrame({47 + width + 12, markY, 16, 16});
  }
  return y + bubbleHeight;
}
