/*
 * Asks the agent endpoint for the friend list, keeps those online, and draws one friend's row and
 * a framed chat avatar. A task's request comes from getDataRequestForTask, and its answer goes
 * through processJson into the array stored for the task's data id. The two views hold no link to
 * that array: each builds its subviews once in its constructor and is then filled by its setter,
 * which can run again with other data.
 */
#include "messages/ZAChatActivityFriendCell.h"

#include "core/ZAUtils_URL.h"
#include "core/ZEDataRequest.h"
#include "platform/base/ClassRegistry.h"
#include "platform/ui/BundleImages.h"

TAVELO_REGISTER_CLASS(ZAFriendActivityData);

std::shared_ptr<ZEDataRequest> ZAFriendActivityData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  auto request = ZAProjectData::getDataRequestForTask(task);
  // Other task types keep the base class's request as it is. Type 1 sends the same path as type 0.
  if (task->dataRequestType() != 0 && task->dataRequestType() != 1) return request;
  request->setRequestApi("/mobile/agent3.json");
  request->requestParams()->set(
      "rurl",
      ZAUtils_URL::sharedInstance().convertTo20URL(
          "/zeapi/friend/friendlist_ze.php?&uid=&verify=&n=5000&lg=1&vn=40&type=4&hidepy=1&hidestate=1"));
  return request;
}

bool ZAFriendActivityData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  // Just a refresh rewrites the list; after any other type it stays as the base class left it.
  if (task->dataRequestType() != 0) return true;
  ZEJson stored = getZEJsonObjectForID(task->dataID());
  if (!stored.json().isArray()) return true;
  auto& list = *stored.json().arrayValue();
  // Emptied before filling, so a refresh replaces the list: five friends followed by an answer
  // with two leave two.
  list.clear();
  const ZEJson& onlines = json.getJsonForKey("onlines");
  for (std::size_t i = 0; i < onlines.count(); ++i)
    list.push(onlines.getJsonForIndex(static_cast<std::int32_t>(i)).json());
  return true;
}

std::shared_ptr<ZAChatActivityFriendCell> ZAChatActivityFriendCell::instanceWithNib() {
  return std::make_shared<ZAChatActivityFriendCell>();
}

ZAChatActivityFriendCell::ZAChatActivityFriendCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  setBackgroundColor(gfx::Color::clear());
  headIcon_ = std::make_shared<ZAHeaderIconView>(gfx::Rect{9, 9, 35, 35});
  headIcon_->setIconTypeFrameOriginAnchor(0, {9, 9});
  contentView().addSubview(headIcon_);
  labelOfname_ = std::make_shared<ui::Label>(gfx::Rect{54, 16, 200, 20});
  labelOfname_->setFont(gfx::Font::systemFont(16));
  labelOfname_->setBackgroundColor(gfx::Color::clear());
  contentView().addSubview(labelOfname_);
  imageViewOfStatus_ = std::make_shared<ui::ImageView>(gfx::Rect{54, 20, 12, 12});
  contentView().addSubview(imageViewOfStatus_);
}

void ZAChatActivityFriendCell::setFriendInfo(const base::Value& info) {
  userInfo_ = ZEJson::jsonWithObject(info);
  headIcon_->setImageWithURL(base::Value(std::string(userInfo_.getStringForKey("flogo_120"))),
                             userInfo_.getIntForKey("gender"));
  labelOfname_->setText(std::string(userInfo_.getStringForKey("fname")));
  // Exactly as wide as the name, with the status mark right after it.
  gfx::Size fit = labelOfname_->sizeThatFits({1000, labelOfname_->frame().height()});
  gfx::Rect name = labelOfname_->frame();
  // The measure above starts from a width of 1000, not from the label's present width, so a short
  // name shown earlier does not squeeze a longer one. A name 80 wide puts the mark at x = 54 + 80
  // = 134.
  labelOfname_->setFrame({name.x(), name.y(), fit.width, name.height()});
  gfx::Rect status = imageViewOfStatus_->frame();
  imageViewOfStatus_->setFrame({name.x() + fit.width, status.y(), status.width(), status.height()});
  // Only the value 2 gives the phone mark; any other "online" value shows the plain one.
  imageViewOfStatus_->setImage(
      ui::BundleImages::named(userInfo_.getIntForKey("online") == 2 ? kPhoneOnlineIcon : kOnlineIcon));
}

ZAChatLogoView::ZAChatLogoView(const gfx::Rect& frame) : ui::View(frame) {
  logoImageView_ = std::make_shared<ZACommonImageView>(gfx::Rect{4, 3, 35, 35});
  logoImageView_->hideImageCoverFrame();
  logoImageView_->layer().cornerRadius = 5;
  logoImageView_->setClipsToBounds(true);
  addSubview(logoImageView_);
  // Added after the logo, so the frame lies over it. The logo leaves 4 at the left and right of
  // the frame, 3 above and 5 below.
  coverImageView_ = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 43, 43});
  coverImageView_->setImage(ui::BundleImages::named("chat_avatar_frame_effect_70X70.png"));
  addSubview(coverImageView_);
}

void ZAChatLogoView::setLogoUrlString(const std::optional<std::string>& url) {
  const gfx::Image placeholder = ui::BundleImages::named("no_avatar@2x.png");
  if (url && !url->empty())
    logoImageView_->setImageUrl(*url, placeholder);
  else
    logoImageView_->setImage(placeholder);
}
