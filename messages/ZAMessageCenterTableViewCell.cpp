#include "messages/ZAMessageCenterTableViewCell.h"

#include <cmath>

#include "core/ZAUtils_Time.h"
#include "core/ZEWebImageManager.h"
#include "feed/FeedElements.h"
#include "frame/ZAActivityIndicatorView.h"
#include "layout/RichText.h"
#include "messages/MessageKinds.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/ImageCache.h"

namespace {

constexpr gfx::Color kTimeColor = gfx::Color::hex(0xBDBCBC);
constexpr gfx::Color kSubColor = gfx::Color::hex(0x666666);
constexpr gfx::Color kLine2Color = gfx::Color::hex(0xEDE8E3);
constexpr gfx::Color kButtonTitleColor = gfx::Color::hex(0xBDAFA3);
constexpr const char* kPressed = "global_list_grain_bg_pressed@2x.png";

// A row's light top line, its darker bottom line at `bottomY` and its hidden
// pressed background.
void addRowChrome(ui::View& content, double bottomY, std::shared_ptr<ui::View>& line1,
                  std::shared_ptr<ui::View>& line2, std::shared_ptr<ui::ImageView>& selected) {
  line1 = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 1});
  line1->setBackgroundColor(gfx::Color::white().withAlpha(0.3));
  content.addSubview(line1);
  line2 = std::make_shared<ui::View>(gfx::Rect{0, bottomY, 320, 1});
  line2->setBackgroundColor(kLine2Color);
  content.addSubview(line2);
  selected = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 320, content.bounds().height()});
  selected->setImage(ui::BundleImages::named(kPressed));
  selected->setAutoresizingMask(ui::kFlexibleHeight);
  selected->setHidden(true);
  content.addSubview(selected);
}

namespace mk = message_kinds;
std::string kindOf(const ZEJson& item) { return item.getStringForKey("ntypename"); }

bool isOneOf(const std::string& s, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (s == n) return true;
  return false;
}

// Group items about the group itself show the group, not a user.
bool aboutGroup(const ZEJson& item) {
  return isOneOf(kindOf(item), {"group_bulletin", "admin_delete_topic", "admin_kick_outof_group"});
}

// The three lines' segment arrays.
base::Value titleSegments(const ZEJson& item) {
  if (!mk::isGroupItem(item)) return item.getJsonForKey("title_info").getObjectForKey("intro");
  const ZEJson& title = item.getJsonForKey("title_info");
  if (!title.json().isArray() || title.count() == 0) return base::Array::make();
  base::DictionaryRef first;
  if (aboutGroup(item)) {
    const ZEJson& g = item.getJsonForKey("group");
    first = base::Dictionary::make(
        {{"t", "9"},
         {"c", base::Dictionary::make({{"logo", std::string(g.getStringForKey("icon"))},
                                       {"name", std::string(g.getStringForKey("name"))},
                                       {"gid", std::string(g.getStringForKey("gid"))}})}});
  } else {
    const ZEJson& u = item.getJsonForKey("user");
    first = base::Dictionary::make(
        {{"t", "2"},
         {"c", base::Dictionary::make({{"logo", std::string(u.getStringForKey("logo90"))},
                                       {"name", std::string(u.getStringForKey("name"))},
                                       {"type", std::string(u.getStringForKey("star"))},
                                       {"uid", std::string(u.getStringForKey("uid"))}})}});
  }
  return base::Array::make({first, title.getJsonForIndex(0).json()});
}

base::Value mainSegments(const ZEJson& item) {
  if (mk::isGroupItem(item) && kindOf(item) != "invite") return item.getObjectForKey("content_info");
  return item.getJsonForKey("main_info").getObjectForKey("intro");
}

base::Value subSegments(const ZEJson& item) {
  if (mk::isGroupItem(item) && kindOf(item) != "invite")
    return item.getJsonForKey("source_content_info").getObjectForKey("intro");
  return item.getJsonForKey("sub_info").getObjectForKey("intro");
}

bool shown(const base::Value& segments) { return segments.isArray() && segments.arrayValue()->count() > 0; }

bool notYetFriend(const ZEJson& item) {
  return item.getJsonForKey("user").getIntForKey("isfriend") == 0 && item.getIntForKey("addingFriend") == 0;
}

// Items whose row has no button row, by the separator's rule and by the height's.
bool noButtonRow(const ZEJson& item, bool forHeight) {
  if (mk::isGroupItem(item)) {
    const std::string kind = kindOf(item);
    if (isOneOf(kind, {"admin_delete_topic", "admin_kick_outof_group", "topic_at", "topic_comment_at"}))
      return true;
    if (kind == "topic_comment_reply") {
      const int isfriend = item.getJsonForKey("user").getIntForKey("isfriend");
      const bool added = item.getIntForKey("addingFriend") == 2;
      if (!forHeight) return isfriend != 0 || added;
      return isfriend == 1 ||
             (added &&
              std::string(item.getJsonForKey("source_content_info").getStringForKey("image")).empty());
    }
    if (kind != "invite") return false;
  }
  const int mctype = mk::kindOf(item);
  return mctype == mk::kPlainNotice || mctype == mk::kRequestRefused;
}

}  // namespace

// ---- The item row ----

ZAMessageCenterTableViewCell::ZAMessageCenterTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  setBackgroundColor(gfx::Color::clear());
  setOpaque(true);
  auto& content = contentView();
  addRowChrome(content, 52, line1View_, line2View_, selectedImageView_);
  flogoView_ = std::make_shared<ZAHeaderIconView>(gfx::Rect{8, 9, 35, 35});
  flogoView_->setIconTypeFrameOriginAnchor(0, {8, 9});
  flogoView_->setTouchDelegate([this](ui::View&) {
    if (delegate_) delegate_->zaMessageCenterTableViewCellFriendLogoTouched(*this);
  });
  content.addSubview(flogoView_);
  timeLabel_ = std::make_shared<ui::Label>(gfx::Rect{215, 8, 91, gfx::Font::systemFont(11).lineHeight()});
  timeLabel_->setFont(gfx::Font::systemFont(11));
  timeLabel_->setTextColor(kTimeColor);
  timeLabel_->setBackgroundColor(gfx::Color::clear());
  timeLabel_->setTextAlignment(ui::TextAlignment::Right);
  content.addSubview(timeLabel_);
  auto line = [&](double y, double size) {
    auto view = std::make_shared<Uniview>(gfx::Rect{51, y, 253, gfx::Font::systemFont(size).lineHeight()});
    content.addSubview(view);
    return view;
  };
  titleIntroView_ = line(8, 14);
  mainIntroView_ = line(31, 14);
  subIntroView_ = line(54, 12);
  picBgImageView_ = std::make_shared<ui::ImageView>(gfx::Rect{265, 31, 42, 42});
  picBgImageView_->setImage(ui::BundleImages::named("news_bg_gift@2x.png").stretchable(5, 5));
  content.addSubview(picBgImageView_);
  picImageView_ = std::make_shared<ui::ImageView>(gfx::Rect{269, 35, 34, 34});
  picImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  picImageView_->setClipsToBounds(true);
  content.addSubview(picImageView_);

  addingFriendView_ = std::make_shared<ui::View>(gfx::Rect{0, 0, 200, 20});
  addingFriendView_->setBackgroundColor(gfx::Color::clear());
  auto spinner = ZAActivityIndicatorView::defaultBlueActivityIndicatorView();
  spinner->setCenter({0, 1});
  spinner->startAnimating();
  addingFriendView_->addSubview(spinner);
  auto sending = std::make_shared<ui::Label>(gfx::Rect{30, 0, 200, 26});
  sending->setBackgroundColor(gfx::Color::clear());
  sending->setTextColor(gfx::Color::hex(0x999999));
  sending->setFont(gfx::Font::systemFont(12));
  sending->setText("正在发送请求");
  addingFriendView_->addSubview(sending);
  content.addSubview(addingFriendView_);

  for (auto& button : opButtonArray_) {
    button = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect{});
    button->setBackgroundImage(ui::BundleImages::named("news_btn@2x.png").stretchable(25, 0));
    button->setBackgroundImage(ui::BundleImages::named("news_btn_pressed@2x.png").stretchable(25, 0),
                               ui::kStateHighlighted);
    button->setTitleColor(kButtonTitleColor);
    button->setFont(gfx::Font::systemFont(14));
    button->setHidden(true);
    button->addTarget(
        this,
        [this](ui::Control& sender) {
          if (delegate_) delegate_->zaMessageCenterTableViewCellActionType(*this, sender.tag());
        },
        ui::kTouchUpInside);
    content.addSubview(button);
  }
}

ZAMessageCenterTableViewCell::~ZAMessageCenterTableViewCell() {
  ZEWebImageManager::sharedInstance().cancelForDelegate(this);
}

std::string ZAMessageCenterTableViewCell::pictureOf(const ZEJson& item) {
  if (mk::isGroupItem(item)) {
    if (!isOneOf(kindOf(item), {"topic_comment_reply", "topic_comment"})) return {};
    const base::Value& image = item.getJsonForKey("source_content_info").getObjectForKey("image");
    return image.isString() ? std::string(image.stringValue()) : std::string();
  }
  for (const char* size : {"large", "normal"})
    for (const char* line : {"main_info", "sub_info"}) {
      std::string url = item.getJsonForKey(line).getJsonForKey("image").getStringForKey(size);
      if (!url.empty()) return url;
    }
  return {};
}

std::vector<ZAMessageCenterTableViewCell::Button> ZAMessageCenterTableViewCell::buttonsOf(
    const ZEJson& item) {
  std::vector<Button> out;
  if (mk::isGroupItem(item)) {
    const std::string kind = kindOf(item);
    const bool stranger = notYetFriend(item);
    if (kind == "topic_comment") {
      out.push_back({"回复", 50, kMsgActionReply, 51});
      if (stranger) out.push_back({"加为好友", 76, kMsgActionAddFriend, 111});
    } else if (kind == "topic_comment_reply") {
      if (stranger) out.push_back({"加为好友", 76, kMsgActionAddFriend, 51});
    } else if (kind == "topic_collect" || kind == "topic_like") {
      out.push_back({"送礼物", 66, kMsgActionGift, 51});
      if (stranger) out.push_back({"加为好友", 76, kMsgActionAddFriend, 127});
    } else if (kind == "group_bulletin" || kind == "invite") {
      out.push_back({"进入小组", 76, kMsgActionEnterGroup, 51});
    }
    return out;
  }
  switch (mk::kindOf(item)) {
    case mk::kPrivateMessage:
    case mk::kLeaveWord:
    case mk::kComment:
    case mk::kCommentReply:
      out.push_back({"回复", 50, kMsgActionReply, 51});
      break;
    case mk::kRecord:
    case mk::kPhoto:
      out.push_back({"评论", 50, kMsgActionComment, 51});
      out.push_back({"赞", 50, kMsgActionLike, 111});
      break;
    case mk::kOnMine:
    case mk::kGift:
    case mk::kForwardOfMine:
      out.push_back({"送礼物", 66, kMsgActionGift, 51});
      break;
    case mk::kRecentVisitors:
      out.push_back({"查看全部", 76, kMsgActionViewAll, 51});
      break;
    case mk::kFriendRequest:
      out.push_back({"同意", 50, kMsgActionAccept, 51});
      out.push_back({"忽略", 50, kMsgActionRefuse, 111});
      break;
    case mk::kRequestAccepted:
    case mk::kNewFriend:
      out.push_back({"聊天", 50, kMsgActionChat, 51});
      out.push_back({"送礼物", 66, kMsgActionGift, 111});
      break;
    default:
      break;
  }
  return out;
}

double ZAMessageCenterTableViewCell::height(const ZEJson& item) {
  const base::Value& cached = item.getObjectForKey("cacheHeight");
  if (cached.isInt() && cached.intValue() >= 6) return static_cast<double>(cached.intValue());
  int y = 8;
  if (shown(titleSegments(item))) y += 24;
  if (shown(mainSegments(item))) y += 23;
  if (shown(subSegments(item))) y += 20;
  if (!noButtonRow(item, true)) y += 36;
  const long long h = std::max<long long>(y, static_cast<long long>(kMinHeight));
  item.setDataForKey(h, "cacheHeight");
  return static_cast<double>(h);
}

int ZAMessageCenterTableViewCell::layoutLine(Uniview& view, const base::Value& segments, int y, int width,
                                             double fontSize, gfx::Color color) {
  if (!shown(segments)) {
    view.setHidden(true);
    view.setElements(base::Array::make());
    return y;
  }
  view.setHidden(false);
  gfx::Rect frame = view.frame();
  view.setFrame({frame.x(), static_cast<double>(y), static_cast<double>(width), frame.height()});
  RichText rich(segments);
  auto elements = base::Array::make();
  FeedElements::layoutRichText(rich, {0, 0, static_cast<double>(width), 1e9}, gfx::Font::systemFont(fontSize),
                               color, 1, 0, elements.get());
  view.setElements(elements);
  return y;
}

void ZAMessageCenterTableViewCell::setInfo(const ZEJson& item) {
  for (auto* view : {titleIntroView_.get(), mainIntroView_.get(), subIntroView_.get()})
    view->setDelegate(base::weakFrom<UniviewDelegate>(this).lock());
  std::string logo;
  if (mk::isGroupItem(item))
    logo = aboutGroup(item) ? item.getJsonForKey("group").getStringForKey("icon")
                            : item.getJsonForKey("user").getStringForKey("logo90");
  else
    logo = item.getStringForKey("flogo_120");
  flogoView_->setImageWithURL(base::Value(logo), 0);
  timeLabel_->setText(ZAUtils_Time::convert2MsgTime(static_cast<double>(item.getLongLongForKey("ctime"))));
  processPic(item);

  const int width = maxWidth(item);
  int y = 8;
  const base::Value title = titleSegments(item), main = mainSegments(item), sub = subSegments(item);
  layoutLine(*titleIntroView_, title, y, 170, 14, gfx::Color::black());
  if (shown(title)) y += 24;
  layoutLine(*mainIntroView_, main, y, width, 14, gfx::Color::black());
  if (shown(main)) y += 23;
  layoutLine(*subIntroView_, sub, y, width, 12, kSubColor);
  if (shown(sub)) y += 20;

  replaceOpButtons(item, y);
  if (!noButtonRow(item, false)) y += 36;
  line2View_->setFrame({0, y < 54 ? 52.0 : y - 1.0, 320, 1});
}

void ZAMessageCenterTableViewCell::replaceOpButtons(const ZEJson& item, int y) {
  for (auto& b : opButtonArray_) b->setHidden(true);
  const auto buttons = buttonsOf(item);
  for (std::size_t i = 0; i < buttons.size() && i < opButtonArray_.size(); ++i) {
    auto& b = *opButtonArray_[i];
    b.setFrame({static_cast<double>(buttons[i].x), static_cast<double>(y),
                static_cast<double>(buttons[i].width), 26});
    b.setTitle(buttons[i].title);
    b.setTag(buttons[i].tag);
    b.setHidden(false);
  }
  // A request under way: the spinner where its buttons were.
  double x = 51;
  if (mk::isGroupItem(item)) {
    const std::string kind = kindOf(item);
    if (kind == "topic_comment")
      x = 111;
    else if (kind != "invite" && kind != "topic_comment_reply")
      x = 127;
  }
  addingFriendView_->setFrame({x, static_cast<double>(y), 200, 26});
  const bool adding = item.getStringForKey("addingFriend") == "1";
  addingFriendView_->setHidden(!adding);
  if (!adding) return;
  const bool onlyAddFriend = mk::isGroupItem(item) && kindOf(item) != "invite";
  for (auto& b : opButtonArray_)
    if (!onlyAddFriend || b->tag() == kMsgActionAddFriend) b->setHidden(true);
}

void ZAMessageCenterTableViewCell::processPic(const ZEJson& item) {
  const std::string url = pictureOf(item);
  picBgImageView_->setHidden(url.empty());
  picImageView_->setHidden(url.empty());
  auto& manager = ZEWebImageManager::sharedInstance();
  manager.cancelForDelegate(this);
  picUrl_ = url;
  if (url.empty()) return;
  picImageView_->setImage({});
  if (auto cached = ui::ImageCache::shared().imageFromMemory(url)) {
    picImageView_->setImage(*cached);
    return;
  }
  if (auto self = base::weakFrom<ui::ImageDownloaderDelegate>(this).lock())
    manager.downloadWithURL(url, 34, 2, self);
}

void ZAMessageCenterTableViewCell::imageDownloaderDidFinish(ui::ImageDownloader&,
                                                            const ui::ImageDownloadResult& result) {
  if (result.url != picUrl_) return;
  gfx::Image image = result.image;
  if (image.isNull() && result.data)
    if (auto decoded = gfx::Image::decode(*result.data)) image = *decoded;
  if (!image.isNull()) picImageView_->setImage(image);
}

void ZAMessageCenterTableViewCell::setHighlighted(bool highlighted, bool animated) {
  ui::TableViewCell::setHighlighted(highlighted, animated);
  if (canSelected_) selectedImageView_->setHidden(!highlighted);
}

void ZAMessageCenterTableViewCell::touchUpUniview(Uniview& view, const base::Value& elementInfo,
                                                  const base::Value& subGroupId) {
  if (delegate_) delegate_->zaMessageCenterTableViewCellTouchUpUniview(*this, view, elementInfo, subGroupId);
}

// ---- The recent-visitors row ----

ZARecentVisitorsCell::ZARecentVisitorsCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  setBackgroundColor(gfx::Color::clear());
  auto& content = contentView();
  addRowChrome(content, 54, line1View_, line2View_, selectedImageView_);
  logoView_ = std::make_shared<ZAHeaderIconView>(gfx::Rect{7, 9, 37, 37});
  logoView_->setIconTypeFrameOriginAnchor(0, {7, 9});
  content.addSubview(logoView_);
  timeLabel_ = std::make_shared<ui::Label>(gfx::Rect{210, 9, 96, gfx::Font::systemFont(11).lineHeight()});
  timeLabel_->setFont(gfx::Font::systemFont(11));
  timeLabel_->setTextColor(kTimeColor);
  timeLabel_->setTextAlignment(ui::TextAlignment::Right);
  timeLabel_->setBackgroundColor(gfx::Color::clear());
  content.addSubview(timeLabel_);
  auto label = [&](double y, gfx::Color color) {
    auto l = std::make_shared<ui::Label>(gfx::Rect{51, y, 253, gfx::Font::systemFont(14).lineHeight()});
    l->setFont(gfx::Font::systemFont(14));
    l->setTextColor(color);
    l->setBackgroundColor(gfx::Color::clear());
    l->setShadowColor(gfx::Color::white());
    l->setShadowOffset({0, 1});
    content.addSubview(l);
    return l;
  };
  titleIntroView_ = label(8, gfx::Color::hex(0x397CBF));
  titleIntroView_->setText("最近来访");
  mainIntroView_ = label(32, gfx::Color::black());
  moreButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect{267, 59, 29, 29});
  moreButton_->setBackgroundImage(ui::BundleImages::named("global_icon_ellipsis@2x.png"));
  moreButton_->addTarget(
      this,
      [this](ui::Control&) {
        if (delegate_) delegate_->zaRecentVisitorsCellMoreButtonPressed(*this);
      },
      ui::kTouchUpInside);
  content.addSubview(moreButton_);
}

std::string ZARecentVisitorsCell::mainText(const ZEJson& item) {
  const long long total = item.getCountForKey("total");
  const std::string name = item.getJsonForKey("visitorslist").getJsonForIndex(0).getStringForKey("name");
  if (total == 0) return "还没有人访问你的主页";
  if (total == 1) return name + "访问了你的主页";
  return name + "等" + std::to_string(total) + "人访问了你的主页";
}

void ZARecentVisitorsCell::setInfo(const ZEJson& item) {
  if (mk::kindOf(item) != mk::kRecentVisitors) return;
  for (auto& v : friendLogoViewArray_) v->removeFromSuperview();
  friendLogoViewArray_.clear();
  logoView_->setImageWithURL(base::Value(std::string(item.getStringForKey("logo"))), 0);
  mainIntroView_->setText(mainText(item));
  line2View_->setFrame({0, height(item) - 1, 320, 1});
  const ZEJson& visitors = item.getJsonForKey("visitorslist");
  moreButton_->setHidden(visitors.count() < 6);
  for (std::size_t i = 0; i < visitors.count() && i < 5; ++i) {
    const double x = 51 + 45.0 * static_cast<double>(i);
    auto avatar = std::make_shared<ZAHeaderIconView>(gfx::Rect{x, 56, 35, 35});
    avatar->setIconTypeFrameOriginAnchor(0, {x, 56});
    avatar->setImageWithURL(
        base::Value(
            std::string(visitors.getJsonForIndex(static_cast<std::int32_t>(i)).getStringForKey("logo120"))),
        0);
    avatar->setTag(static_cast<int>(i));
    avatar->setTouchDelegate([this](ui::View& sender) {
      if (delegate_) delegate_->zaRecentVisitorsCellIndex(*this, sender.tag());
    });
    addSubview(avatar);
    friendLogoViewArray_.push_back(avatar);
  }
}

void ZARecentVisitorsCell::setHighlighted(bool highlighted, bool animated) {
  ui::TableViewCell::setHighlighted(highlighted, animated);
  selectedImageView_->setHidden(!highlighted);
}
