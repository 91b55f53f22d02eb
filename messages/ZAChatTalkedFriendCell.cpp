#include "messages/ZAChatTalkedFriendCell.h"

#include "feed/FeedElements.h"
#include "layout/RichText.h"
#include "messages/ZAMessageDetailObj.h"
#include "platform/ui/BundleImages.h"

namespace {

constexpr const char* kGroupAvatar = "group_chat_default_avatar@2x.png";

}  // namespace

std::shared_ptr<ZAChatTalkedFriendCell> ZAChatTalkedFriendCell::instanceWithNib() {
  return std::make_shared<ZAChatTalkedFriendCell>();
}

// The layout the row's resource file gives it: 320 x 54.
ZAChatTalkedFriendCell::ZAChatTalkedFriendCell() : ui::View(gfx::Rect{0, 0, 320, 54}) {
  setBackgroundColor(gfx::Color::clear());
  headIcon_ = std::make_shared<ZAHeaderIconView>(gfx::Rect{9, 9, 35, 35});
  headIcon_->setIconTypeFrameOriginAnchor(0, {9, 9});
  addSubview(headIcon_);
  labelOfname_ = std::make_shared<ui::Label>(gfx::Rect{53, 10, 178, 16});
  labelOfname_->setFont(gfx::Font::boldSystemFont(14));
  labelOfname_->setBackgroundColor(gfx::Color::clear());
  addSubview(labelOfname_);
  imageViewOfPrompt_ = std::make_shared<ui::ImageView>(gfx::Rect{0, 10, 24, 14});
  imageViewOfPrompt_->setImage(ui::BundleImages::named("message_prompted_icon_bg@2x.png").stretchable(7, 0));
  addSubview(imageViewOfPrompt_);
  labelOfPrompt_ = std::make_shared<ui::Label>(gfx::Rect{0, 0, 24, 12});
  labelOfPrompt_->setFont(gfx::Font::systemFont(10));
  labelOfPrompt_->setTextColor(gfx::Color::white());
  labelOfPrompt_->setBackgroundColor(gfx::Color::clear());
  labelOfPrompt_->setTextAlignment(ui::TextAlignment::Center);
  imageViewOfPrompt_->addSubview(labelOfPrompt_);
  labelOfPrompt_->setCenter({imageViewOfPrompt_->frame().width() / 2, 6});
  univiewOfDescrption_ = std::make_shared<Uniview>(gfx::Rect{53, 31, 250, 14});
  addSubview(univiewOfDescrption_);
  labelOfTime_ = std::make_shared<ui::Label>(gfx::Rect{240, 10, 70, 14});
  labelOfTime_->setHidden(true);
  addSubview(labelOfTime_);
}

std::string ZAChatTalkedFriendCell::convertUnsupportMsg(const std::optional<std::string>& text) {
  ZAMessageDetailObj item;
  if (text && !text->empty()) item.chatContentString = *text;
  item.convertUnsupportMsg();
  return item.chatContentString.value_or("");
}

void ZAChatTalkedFriendCell::setName(const std::string& name) {
  labelOfname_->setText(name);
  labelOfname_->sizeToFit();
  if (labelOfname_->frame().width() > kMaxNameWidth) labelOfname_->setFrame({53, 10, kMaxNameWidth, 16});
  const gfx::Rect n = labelOfname_->frame();
  const gfx::Rect b = imageViewOfPrompt_->frame();
  imageViewOfPrompt_->setFrame({n.x() + n.width() + 2, b.y(), b.width(), b.height()});
}

void ZAChatTalkedFriendCell::setDescription(const std::string& text) {
  description_ = text;
  RichText rich(text, true);
  auto elements = base::Array::make();
  const gfx::Rect frame = univiewOfDescrption_->frame();
  FeedElements::layoutRichText(rich, {0, 0, frame.width(), frame.height()}, gfx::Font::systemFont(11),
                               gfx::Color::hex(0xB4B4B4), 1, 4, elements.get());
  univiewOfDescrption_->setElements(elements);
}

void ZAChatTalkedFriendCell::setSingleChatInfo(const ZEJson& record) {
  setName(record.getStringForKey("real_name"));
  imageViewOfPrompt_->setHidden(false);
  headIcon_->setImageWithURL(base::Value(std::string(record.getStringForKey("logo120"))), 0);
  const ZEJson& msgs = record.getJsonForKey("msgs");
  labelOfPrompt_->setText(std::to_string(msgs.count()));
  ZEJson msg = ZEJson::jsonWithJsonString(msgs.getJsonForIndex(0).getStringForKey("msg"));
  std::optional<std::string> content;
  if (msg.haveStringValueForKey("content")) content = std::string(msg.getStringForKey("content"));
  setDescription(convertUnsupportMsg(content));
}

void ZAChatTalkedFriendCell::setGroupChatInfo(const ZEJson& record) {
  headIcon_->setImageSex(ui::BundleImages::named(kGroupAvatar), 0);
  const ZEJson& info = record.getJsonForKey("ginfo");
  setName(std::string(info.getStringForKey("name")) + "等" + std::string(info.getStringForKey("member")) +
          "人");
  imageViewOfPrompt_->setHidden(false);
  const std::string unread = record.getStringForKey("chatUnread");
  labelOfPrompt_->setText(unread);
  setDescription("共有" + unread + "条未读消息");
}

void ZAChatTalkedFriendCell::setCircleChatInfo(const ZEJson& record) {
  headIcon_->setImageSex(ui::BundleImages::named(kGroupAvatar), 0);
  setName("[圈子]" + std::string(record.getJsonForKey("ginfo").getStringForKey("name")));
  const std::size_t n = record.getJsonForKey("context").getJsonForKey("msgs").count();
  imageViewOfPrompt_->setHidden(n == 0);
  labelOfPrompt_->setText(n > 0 ? std::to_string(n) : std::string());
  setDescription("共有" + std::to_string(n) + "条未读消息");
}
