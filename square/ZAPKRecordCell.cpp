/*
 * Lays out one opinion as a bubble beside an avatar. The constructor makes the avatars of both
 * sides and a single button; setData then shows one side, measures the text and fits the button
 * around it. The side comes from pktype_, so setPktype must run before setData.
 */
#include "square/ZAPKRecordCell.h"

#include "core/ZEJson.h"
#include "frame/ScreenImages.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

std::shared_ptr<ZAPKRecordCell> ZAPKRecordCell::instanceWithNib() {
  return std::make_shared<ZAPKRecordCell>();
}

ZAPKRecordCell::ZAPKRecordCell() : ui::View(gfx::Rect(0, 0, 320, 100)) {
  setBackgroundColor(gfx::Color::clear());
  auto avatar = [this](double x) {
    auto v = std::make_shared<ZEUIImageView>(gfx::Rect(x, 10, kAvatarSide, kAvatarSide));
    v->layer().cornerRadius = 5;
    v->setClipsToBounds(true);
    v->layer().borderWidth = 1;
    v->layer().borderColor = gfx::Color::clear();
    addSubview(v);
    return v;
  };
  redImageview_ = avatar(10);
  blueImageview_ = avatar(320 - 10 - kAvatarSide);
  contentButton_ = ui::Button::withType(ui::ButtonType::Custom);
  contentButton_->setTitleColor(gfx::Color::hex(0x555555));
  contentButton_->titleLabel().setFont(gfx::Font::systemFont(15));
  contentButton_->titleLabel().setNumberOfLines(0);
  contentButton_->titleLabel().setLineBreakMode(ui::LineBreakMode::WordWrap);
  // The title takes the whole bubble inside the insets, so that it wraps there.
  contentButton_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Fill);
  contentButton_->setContentVerticalAlignment(ui::ContentVerticalAlignment::Fill);
  addSubview(contentButton_);
}

void ZAPKRecordCell::setData(const base::Value& item) {
  data_ = item;
  ZEJson d = ZEJson::jsonWithObject(item);
  std::string content = d.getStringForKey("content");
  std::string icon = d.getStringForKey("icon90");
  contentButton_->setTitle(content);
  // Measured with the same font and line count as the button's title, so that the bubble fits the
  // text as it wraps there.
  ui::Label measure;
  measure.setFont(gfx::Font::systemFont(15));
  measure.setNumberOfLines(0);
  measure.setText(content);
  gfx::Size size = measure.sizeThatFits({180, 1e6});
  double tw = std::min(size.width, 180.0), th = size.height;
  // Any type but "0", an unset one included, is laid out as blue.
  bool red = pktype_ == "0";
  redImageview_->setHidden(!red);
  blueImageview_->setHidden(red);
  if (red) {
    // The insets add up to the extra size of the frame: 25 + 15 = 40 across and 10 + 15 = 25 down,
    // which leaves the title exactly tw by th.
    contentButton_->setContentEdgeInsets({10, 25, 15, 15});
    contentButton_->setFrame({70, 20, tw + 40, th + 25});
    contentButton_->setTitleColor(gfx::Color::hex(0xEC6C90));
  } else {
    double screenWidth = ui::Screen::main().bounds().width();
    contentButton_->setContentEdgeInsets({10, 15, 15, 25});
    // The right edge lands 60 points short of the screen's: at a width of 320 with tw = 100, x is
    // 120 and the bubble 140 wide, so it ends at 260, where the avatar begins.
    contentButton_->setFrame({screenWidth - blueImageview_->frame().width() - tw - 50, 20, tw + 40, th + 25});
    contentButton_->setTitleColor(gfx::Color::hex(0x4F9CC9));
  }
  gfx::Image bubble = screen_images::image(red ? "s_bg_red@2x.png" : "s_bg_blue@2x.png");
  // The caps at half the width and 70% of the height keep the corners from being stretched with
  // the text.
  if (!bubble.isNull())
    bubble = bubble.stretchable(static_cast<int>(bubble.size().width / 2),
                                static_cast<int>(bubble.size().height * 0.7));
  contentButton_->setBackgroundImage(bubble);
  auto& avatar = red ? redImageview_ : blueImageview_;
  if (!icon.empty()) avatar->setImageWithURL(icon);
}
