/*
 * Makes a topic page's header views once, then places them anew from the topic's held data on each
 * update. create calls build, which leaves several views hidden or with placeholder frames. update
 * walks down the header with a running y that each present part moves on, so the background, tab
 * strip, report button and total height follow from where the walk ends. The audio player is the
 * exception: it is removed and made again on each update. comments_ holds the chosen tab and
 * decides where moveArrow puts the arrow.
 */
#include "groups/ZATeamRepasteHeader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "core/ZAUtils_Time.h"
#include "feed/ZAFeedImageView.h"
#include "feed/ZAHeaderIconView.h"
#include "feed/ZEAudioPlayerViewProvider.h"
#include "frame/ScreenImages.h"
#include "groups/TopicText.h"
#include "groups/ZATeamRepasteViewController.h"
#include "layout/Uniview.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Id.h"
#include "platform/base/Object.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {

constexpr double kTabBand = 37;
const gfx::Color kLine = gfx::Color::hex(0xEDE8E3);
const gfx::Color kLightLine = gfx::Color::white().withAlpha(0.3);
const gfx::Color kCountGrey = gfx::Color::hex(0xB4B4B4);

std::shared_ptr<ui::View> line(ui::View& parent, const gfx::Rect& frame, gfx::Color color) {
  auto v = std::make_shared<ui::View>(frame);
  v->setBackgroundColor(color);
  parent.addSubview(v);
  return v;
}

std::shared_ptr<ui::ImageView> namedImageView(const char* name) {
  auto image = screen_images::image(name);
  auto v = std::make_shared<ui::ImageView>(gfx::Rect{{0, 0}, image.size()});
  v->setImage(image);
  return v;
}

}  // namespace

// Take headers from here: the public constructor alone leaves the view pointers null, and update
// and the accessors rely on what build makes.
std::shared_ptr<ZATeamRepasteHeader> ZATeamRepasteHeader::create(ZATeamRepasteViewController& page) {
  auto header = std::make_shared<ZATeamRepasteHeader>(page);
  header->build();
  return header;
}

void ZATeamRepasteHeader::setLogo(const gfx::Image& image) {
  if (logoView_) logoView_->setImageSex(image, 0);
}

void ZATeamRepasteHeader::build() {
  headerView_ = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 100});
  headerView_->setBackgroundColor(gfx::Color::white());
  bgColorView_ = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 63});
  screen_images::tileBackground(*bgColorView_, "bg@2x.png");
  headerView_->addSubview(bgColorView_);
  ui::View& bg = *bgColorView_;

  logoView_ = std::make_shared<ZAHeaderIconView>(gfx::Rect{16, 17, 35, 35});
  logoView_->setIconTypeFrameOriginAnchor(0, {8, 10});
  logoView_->setImageWithURL(base::Value(""), 0);
  logoView_->setOpaque(true);
  logoView_->setTouchDelegate(
      base::weakly(&page_, [](ZATeamRepasteViewController& me, ui::View&) { me.headerLogoButtonPressed(); }));
  bg.addSubview(logoView_);
  auto taps = base::sharedFrom<UniviewDelegate>(&page_);
  nameView_ = std::make_shared<Uniview>(gfx::Rect{51, 18, 150, 17});
  nameView_->setDelegate(taps);
  bg.addSubview(nameView_);
  admin_ = std::make_shared<ui::ImageView>(gfx::Rect{51, 20, 10, 14});
  admin_->setImage(screen_images::image("team_admin@2x.png"));
  admin_->setHidden(true);
  bg.addSubview(admin_);
  timeLabel_ = topic_text::timeLabel({200, 18, 110, 17});
  timeLabel_->setTextAlignment(ui::TextAlignment::Right);
  bg.addSubview(timeLabel_);
  line(bg, {8, 56, 304, 1}, kLine);
  line(bg, {8, 57, 304, 1}, kLightLine);
  // update keeps this origin and changes only the size, so the 66 here is where its walk down the
  // header starts.
  contentView_ = std::make_shared<Uniview>(gfx::Rect{8, 66, 304, 30});
  contentView_->setDelegate(taps);
  bg.addSubview(contentView_);
  imageView_ = std::make_shared<ZAFeedImageView>(gfx::Rect{});
  imageView_->setTouchDelegate(
      base::weakly(&page_, [](ZATeamRepasteViewController& me, ui::View&) { me._imageButtonPressed(); }));
  imageView_->setHidden(true);
  bg.addSubview(imageView_);
  lineView1_ = line(bg, {}, kLine);
  lineView2_ = line(bg, {}, kLightLine);
  // The avatars are made up front and reused by update. Each callback captures its own i by value,
  // the index the page looks up among the likers on a tap.
  for (int i = 0; i < kLikerAvatars; ++i) {
    auto avatar = std::make_shared<ZAHeaderIconView>(gfx::Rect{10, 10, 35, 35});
    avatar->setIconTypeFrameOriginAnchor(3, {8, 10});
    avatar->setImageWithURL(base::Value(""), 0);
    avatar->setHidden(true);
    avatar->setTag(i);
    avatar->setTouchDelegate(base::weakly(
        &page_, [i](ZATeamRepasteViewController& me, ui::View&) { me.visitorLogoButtonPressed(i); }));
    bg.addSubview(avatar);
    likers_[i] = avatar;
  }
  likersButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  likersButton_->setBackgroundImage(screen_images::image("profile_number_visitors_bg@2x.png"));
  likersButton_->setTitleColor(kCountGrey);
  likersButton_->setFont(gfx::Font::systemFont(12));
  likersButton_->addTarget(&page_, base::weakly(&page_, &ZATeamRepasteViewController::visitorButtonPressed),
                           ui::kTouchUpInside);
  bg.addSubview(likersButton_);

  shadowImageView_ = namedImageView("dynamic final_comment_shadow@2x.png");
  headerView_->addSubview(shadowImageView_);
  lineView3_ = line(*headerView_, {}, kLine);
  lineView4_ = line(*headerView_, {}, kLightLine);
  reportButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  reportButton_->setBackgroundImage(screen_images::image("class_report@2x.png"));
  reportButton_->addTarget(&page_, base::weakly(&page_, &ZATeamRepasteViewController::reportButtonPressed),
                           ui::kTouchUpInside);
  headerView_->addSubview(reportButton_);
  buildTabStrip();
  // buildTabStrip makes the arrow, so this comes after it. The arrow covers the foot of the band,
  // where lineView3_ and lineView4_ run, and has to be drawn above them.
  headerView_->bringSubviewToFront(arrowImageView_.get());
}

// The two tabs in the band under the header's background, each an icon and a label.
void ZATeamRepasteHeader::buildTabStrip() {
  tabStrip_ = std::make_shared<ui::View>(gfx::Rect{0, 63, 280, kTabBand});
  headerView_->addSubview(tabStrip_);
  auto tab = [&](double x, std::shared_ptr<ui::ImageView>& icon, std::shared_ptr<ui::Label>& label,
                 void (ZATeamRepasteViewController::*action)()) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    button->setFrame({x, 0, 96, kTabBand - 2});
    button->addTarget(&page_, base::weakly(&page_, action), ui::kTouchUpInside);
    icon = std::make_shared<ui::ImageView>(gfx::Rect{10, 10, 15, 15});
    // With touches off, the icon and the label leave a tap to the button that holds them.
    icon->setUserInteractionEnabled(false);
    button->addSubview(icon);
    label = std::make_shared<ui::Label>(gfx::Rect{30, 9, 66, 17});
    label->setBackgroundColor(gfx::Color::clear());
    label->setFont(gfx::Font::systemFont(13));
    label->setUserInteractionEnabled(false);
    button->addSubview(label);
    tabStrip_->addSubview(button);
    return button;
  };
  commentButton_ =
      tab(8, commentIconView_, commentLabel_, &ZATeamRepasteViewController::commentButtonPressed);
  favButton_ = tab(108, favIconView_, favLabel_, &ZATeamRepasteViewController::favButtonPressed);
  arrowImageView_ = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 12, 6});
  arrowImageView_->setImage(screen_images::image("dynamic final_comment_arrow@2x.png"));
  headerView_->addSubview(arrowImageView_);
}

// y is the lower end of what has been placed so far, and the steps must stay in top to bottom
// order. With a null table the header is laid out but handed to none.
void ZATeamRepasteHeader::update(ui::TableView* table) {
  if (!headerView_) return;
  ZEJson d = page_.detail();
  const ZEJson& author = d.getJsonForKey("author");

  std::string logo = author.getStringForKey("logo");
  // An empty url takes neither branch and leaves the logo as it is. A logo not in memory is
  // downloaded with the page as delegate; the logoImage key tells the page's
  // imageDownloaderDidFinish that the result is for the header, which then gets it through
  // setLogo.
  if (auto cached = logo.empty() ? std::nullopt : ui::ImageCache::shared().imageFromMemory(logo))
    logoView_->setImageSex(*cached, author.getIntForKey("gender"));
  else if (!logo.empty())
    ui::ImageDownloader::shared().download(logo, base::sharedFrom<ui::ImageDownloaderDelegate>(&page_),
                                           ui::kImageDownloadRetryFailed, ui::ImageDownloadKind::Image,
                                           base::Dictionary::make({{"logoImage", "logoImage"}}));

  gfx::Rect lf = logoView_->frame();
  admin_->setHidden(!author.getBoolForKey("is_admin"));
  // The badge covers the logo's lower right corner. A logo at 16, 17 and 35 square gives 16 + 35 -
  // 16 = 35 and 17 + 35 - 18 = 34, so the badge reaches 4 past its right edge and 2 below it.
  if (!admin_->isHidden()) admin_->setFrame({lf.x() + lf.width() - 16, lf.y() + lf.height() - 18, 20, 20});

  auto name = base::Array::make({base::Value(topic_text::userSegment(author))});
  nameView_->setElements(topic_text::layOut(base::Value(name), 150, gfx::Color::hex(0x000000), nullptr, 1));
  timeLabel_->setText(ZAUtils_Time::convert2ShortTime(d.getDoubleForKey("post_time")));

  gfx::Size size;
  auto elements = topic_text::layOut(d.getObjectForKey("content"), 304, gfx::Color::hex(0x000000), &size);
  contentView_->setElements(elements);
  gfx::Rect cf = contentView_->frame();
  contentView_->setFrame({cf.x(), cf.y(), size.width, size.height});
  // Text 40 high starting at 66 brings y to 106. With no text y ends at 66 - 7 = 59, just under
  // the double line, which ends at 58.
  double y = static_cast<int>(cf.y()) + size.height;
  // Nothing laid out: the gap under the text goes too.
  if (!elements || elements->count() == 0 || size.height <= 0) y -= 7;

  ZEJson images = page_.pictures();
  if (images.count() > 0) {
    const base::Value& first = images.json().arrayValue()->at(0);
    std::string url = first.isString() ? std::string(first.stringValue()) : std::string();
    // An entry that is empty or not a string hides the picture and leaves y alone, so no gap stays
    // for it.
    if (url.empty()) {
      imageView_->setHidden(true);
    } else {
      imageView_->setHidden(false);
      imageView_->setFrame({8, y + 6, 305, 233});
      if (auto cached = ui::ImageCache::shared().imageFromMemory(url))
        imageView_->setImage(*cached);
      else
        imageView_->setImageUrl(url, gfx::Image());
      // Keep this in step with the frame above: from 106 the picture runs from 112 to 345, and y
      // moves to 345.
      y += 6 + 233;
    }
  } else {
    // A picture of an earlier answer would lie over what follows.
    imageView_->setHidden(true);
  }

  // The earlier player goes first, or players would pile up on the background and one would stay
  // for a topic without a clip.
  if (audioView_) {
    audioView_->removeFromSuperview();
    audioView_.reset();
  }
  const ZEJson& audio = d.getJsonForKey("audio");
  if (audio.count() > 0) {
    if (auto provider = base::ClassRegistry::createAs<ZEAudioPlayerViewProvider>(
            ZEAudioPlayerViewProvider::kRegisteredName)) {
      std::string url = audio.getStringForKey("url");
      audioView_ = provider->getPlayerViewByUrl(url, d.getLongLongForKey("topicid"), 4);
      if (audioView_) {
        audioView_->setOpaque(true);
        audioView_->setFrame({11, y + 8, 242, 36});
        provider->setTimes(*audioView_, audio.getIntForKey("len"));
        provider->setUrl(*audioView_, url);
        bgColorView_->addSubview(audioView_);
      }
    }
    // Added even when no player could be made. The player ends at 8 + 36 = 44 below the old y, 4
    // past this step, and the 10 added next leaves 6 under it.
    y += 40;
  }

  // Without likers the background ends 10 under the last part. With them it ends at y + 56: the
  // avatars' offset of 21 plus their height of 35.
  double bottom = y + 10;
  const ZEJson& likers = d.getJsonForKey("list");
  if (likers.count() > 0) {
    lineView1_->setHidden(false);
    lineView2_->setHidden(false);
    lineView1_->setFrame({8, y + 10, 304, 1});
    lineView2_->setFrame({8, y + 11, 304, 1});
    // Hiding them first clears avatars left over from a longer list of likers.
    for (const auto& avatar : likers_) avatar->setHidden(true);
    // The cap keeps i inside likers_. Of 20 likers 8 are shown, from x 8 to x 253 in steps of 35.
    std::size_t shown = std::min<std::size_t>(likers.count(), kLikerAvatars);
    for (std::size_t i = 0; i < shown; ++i) {
      const ZEJson& liker = likers.getJsonForIndex(static_cast<std::int32_t>(i));
      auto& avatar = likers_[i];
      avatar->setHidden(false);
      avatar->setIconTypeFrameOriginAnchor(3, {8 + 35.0 * static_cast<double>(i), y + 21});
      avatar->setImageWithURL(base::Value(std::string(liker.getStringForKey("logo"))),
                              liker.getIntForKey("gender"));
    }
    likersButton_->setHidden(false);
    likersButton_->setFrame({286, y + 20, 27, 27});
    std::int64_t upnum = d.getCountForKey("upnum");
    likersButton_->setTitle(upnum <= 99 ? std::string(d.getStringForKey("upnum")) : std::string("99+"));
    bottom = y + 56;
  } else {
    lineView1_->setHidden(true);
    lineView2_->setHidden(true);
    likersButton_->setHidden(true);
    for (const auto& avatar : likers_) avatar->setHidden(true);
  }

  // Everything below the background is placed from f. With f at 156 the strip runs from 156 to
  // 193, the report button starts at 167, the lines lie at 191 and 192, and the header ends at
  // 193.
  double f = bottom;
  bgColorView_->setFrame({0, 0, 320, f});
  shadowImageView_->setFrame({0, f, 320, 5});
  tabStrip_->setFrame({0, f, 280, kTabBand});
  // The strip needs its new frame before this, since showTab leads to moveArrow, which reads it.
  // Asking the page for the tab keeps a choice made while the answer was on its way.
  showTab(page_.isShowingCommentList());
  setCounts(d.getCountForKey("cnum"), d.getCountForKey("collectnum"));
  reportButton_->setFrame({291, f + 11, 15, 15});
  lineView3_->setFrame({8, f + 35, 304, 1});
  lineView4_->setFrame({8, f + 36, 304, 1});
  headerView_->setFrame({0, 0, 320, f + kTabBand});
  if (table) table->setTableHeaderView(headerView_);
  moveArrow();
}

void ZATeamRepasteHeader::showTab(bool comments) {
  if (!commentIconView_) return;
  // Set before the animation, because moveArrow picks its target button by it.
  comments_ = comments;
  commentIconView_->setImage(screen_images::image(comments ? "dynamicfinal_comment_icon_pressed@2x.png"
                                                           : "dynamicfinal_comment_icon@2x.png"));
  favIconView_->setImage(
      screen_images::image(comments ? "class_icon_collect@2x.png" : "class_icon_collect_pressed@2x.png"));
  commentLabel_->setTextColor(gfx::Color::hex(comments ? 0x333333 : 0x999999));
  favLabel_->setTextColor(gfx::Color::hex(comments ? 0x999999 : 0x333333));
  ui::Animation::animate(0.3, base::weakly(this, [](ZATeamRepasteHeader& me) { me.moveArrow(); }));
}

void ZATeamRepasteHeader::moveArrow() {
  if (!arrowImageView_ || !tabStrip_) return;
  const auto& target = comments_ ? commentButton_ : favButton_;
  gfx::Rect t = target->frame();
  gfx::Rect a = arrowImageView_->frame();
  // Pointing up at the list from the foot of the band.
  double y = tabStrip_->frame().y() + kTabBand - a.height();
  // The arrow is centred under the tab: 8 + 48 - 6 = 50 for comments, 108 + 48 - 6 = 150 for
  // collectors. The button's x counts from the strip and the arrow's from the header; they agree
  // because the strip starts at x 0.
  arrowImageView_->setFrame({t.x() + t.width() / 2 - a.width() / 2, y, a.width(), a.height()});
}

void ZATeamRepasteHeader::setCounts(std::int64_t commentNum, std::int64_t favNum) {
  if (!commentLabel_) return;
  auto label = [](const char* word, std::int64_t n) {
    // Zero shows the word alone, 7 shows the word, a space and 7, and 100 or more shows 99+, so
    // the cast to int below never meets a count above 99.
    if (n == 0) return std::string(word);
    if (n >= 100) return std::string(word) + " 99+";
    char text[48];
    std::snprintf(text, sizeof text, "%s %d", word, static_cast<int>(n));
    return std::string(text);
  };
  commentLabel_->setText(label("评论", commentNum));
  favLabel_->setText(label("收藏", favNum));
}
