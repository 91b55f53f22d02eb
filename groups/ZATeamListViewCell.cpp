#include "groups/ZATeamListViewCell.h"

#include "core/TaveloColor.h"
#include "core/ZAUtils_URL.h"
#include "frame/ScreenImages.h"
#include "frame/ZACommonImageView.h"
#include "groups/GroupViews.h"

namespace {

using group_views::label;
using group_views::picture;

const char* flagImage(long long flag) {
  switch (flag) {
    case 1:
      return "class_list_icon_excellent@2x.png";
    case 2:
      return "class_list_icon_hot@2x.png";
    case 3:
      return "class_list_icon_recommend@2x.png";
    default:
      return nullptr;
  }
}

}  // namespace

ZATeamListViewCell::ZATeamListViewCell(const std::string& reuseIdentifier, Look look)
    : ui::TableViewCell(
          look == Look::kList ? ui::TableViewCellStyle::Default : ui::TableViewCellStyle::Subtitle,
          reuseIdentifier) {
  setBackgroundColor(gfx::Color::clear());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto& content = contentView();
  content.setBackgroundColor(gfx::Color::clear());
  auto grain = [&] {
    selectedImageView_ =
        picture(content, {0, 0, 320, 81}, screen_images::image("global_list_grain_bg_pressed@2x.png"));
    selectedImageView_->setHidden(true);
  };
  if (look == Look::kList) grain();
  auto top = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 1));
  top->setBackgroundColor(gfx::Color::rgba(1, 1, 1, 0.3));
  content.addSubview(top);
  auto bottom = std::make_shared<ui::View>(gfx::Rect(0, 81, 320, 1));
  bottom->setBackgroundColor(gfx::Color::hex(0xEDE8E3));
  content.addSubview(bottom);
  logo_ = std::make_shared<ZACommonImageView>(gfx::Rect(8, 10, 62, 62));
  logo_->setUserInteractionEnabled(false);
  content.addSubview(logo_);
  labelImageView_ = picture(look == Look::kList ? content : *logo_, {35, 35, 27, 27}, gfx::Image());
  picture(content, {8, 10, 62, 62}, screen_images::stretchable("avatar_frame@2x.png", 10, 10));
  name_ = label(content, {80, 4, 174, 30}, 15, 0x333333);
  intro_ = label(content, {80, 31, 174, 20}, 12, 0x999999);
  picture(content, {80, 54, 18, 18}, screen_images::image("class_list_icon_people@2x.png"));
  numberOfPeople_ = label(content, {101, 53, 35, 20}, 12, 0x999999);
  picture(content, {141, 55, 18, 18}, screen_images::image("class_list_icon_reply@2x.png"));
  numberOfArticle_ = label(content, {161, 53, 35, 20}, 12, 0x999999);
  numberOfMessageBg_ = picture(content, {267, 32, 19, 19},
                               screen_images::stretchable("message_prompted_icon_bg@2x.png", 9, 9));
  numberOfMessage_ = label(content, {274, 32, 5, 19}, 10, 0xFFFFFF);
  numberOfMessage_->setTextAlignment(ui::TextAlignment::Center);
  picture(content, {0, 80, 320, 2}, screen_images::image("line_action_sep@2x.png"));
  arrow_ = picture(content, {294, 34, 10, 16}, screen_images::image("Set_Arrow@2x.png"));
  button_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(255, 29, 50, 25));
  button_->setTitle("加入");
  button_->setTitleColor(TaveloColor::colorWithARGB(0xFFBDAFA3));
  button_->titleLabel().setFont(gfx::Font::systemFont(14));
  button_->setBackgroundImage(screen_images::stretchable("news_btn@2x.png", 25, 0));
  button_->setBackgroundImage(screen_images::stretchable("news_btn_pressed@2x.png", 25, 0),
                              ui::kStateHighlighted);
  button_->addTarget(
      this,
      [this](ui::Control&) {
        if (delegate_) delegate_->addTeamClicked(*this);
      },
      ui::kTouchUpInside);
  if (look == Look::kSearch) button_->setOpaque(true);
  content.addSubview(button_);
  if (look == Look::kSearch) {
    grain();
    selectedImageView_->setUserInteractionEnabled(false);
  }
}

std::string ZATeamListViewCell::unreadText(const ZEJson& item) {
  long long n = item.getCountForKey("unread_news");
  if (n <= 0) return "";
  return n > 99 ? "99+" : std::to_string(n);
}

std::string ZATeamListViewCell::logoUrl(const ZEJson& item) {
  std::string pic = item.getStringForKey("pic");
  return pic.empty() ? std::string(item.getStringForKey("icon")) : pic;
}

void ZATeamListViewCell::setData(const ZEJson& item) {
  showLogo(*logo_, item);
  name_->setText(std::string(item.getStringForKey("name")));
  intro_->setText(std::string(item.getStringForKey("detail")));
  numberOfPeople_->setText(std::to_string(item.getCountForKey("pnum")));
  numberOfArticle_->setText(std::to_string(item.getCountForKey("topic_num")));
  std::string unread = unreadText(item);
  numberOfMessage_->setText(unread);
  arrow_->setHidden(false);
  button_->setHidden(true);
  bool joinRow = item.haveIntValueForKey("join") && item.getIntForKey("join") == 0;
  if (joinRow) {
    numberOfMessageBg_->setHidden(true);
    numberOfMessage_->setHidden(true);
    arrow_->setHidden(true);
    button_->setHidden(false);
  } else if (unread.empty()) {
    numberOfMessageBg_->setHidden(true);
    numberOfMessage_->setHidden(true);
  } else {
    double textWidth = numberOfMessage_->sizeThatFits({1000, 19}).width;
    double w = textWidth > 10 ? textWidth + 14 : 19;
    numberOfMessageBg_->setFrame({286 - w, 32, w, 19});
    // The count is centred over the whole badge: a one-digit count would not fit the
    // badge's width less its caps.
    numberOfMessage_->setFrame({286 - w, 32, w, 19});
    numberOfMessageBg_->setHidden(false);
    numberOfMessage_->setHidden(false);
  }
  showFlag(*labelImageView_, item.getIntForKey("flag"));
}

void ZATeamListViewCell::showLogo(ZACommonImageView& logo, const ZEJson& item) {
  gfx::Image placeholder = screen_images::image("global_no_avatar@2x.png");
  std::string url = logoUrl(item);
  if (url.empty())
    logo.setImage(placeholder);
  else
    logo.setImageUrl(ZAUtils_URL::imageUrlWithSize(url, "s160x160").value_or(url), placeholder);
}

void ZATeamListViewCell::showFlag(ui::ImageView& badge, long long flag) {
  badge.setHidden(false);
  if (const char* name = flagImage(flag))
    badge.setImage(screen_images::image(name));
  else if (flag == 0)
    badge.setHidden(true);
}

void ZATeamListViewCell::setHighlighted(bool highlighted, bool animated) {
  ui::TableViewCell::setHighlighted(highlighted, animated);
  selectedImageView_->setHidden(!highlighted);
}
