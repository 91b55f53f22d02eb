/*
 * Fills one 320 by 54 row for four kinds of list entry and switches its action area between
 * button, spinner and label. Construction takes two steps: the constructor makes the labels,
 * images and button, then awakeFromNib adds the avatar and the spinner. loadData keeps a copy of
 * the entry, writes the texts and images of its kind and ends in changeState(kIdle); further
 * changeState calls show how the action proceeds. Taps on the button or the avatar reach the
 * delegate together with the kind and the kept copy.
 */
#include "detail/ZARecommendBirthdayFinalCell.h"

#include "core/ZEJson.h"
#include "detail/RepasteViews.h"
#include "platform/gfx/TextMeasurer.h"

namespace {

std::string text(const base::Value& json, const char* key) {
  return std::string(ZEJson::jsonWithObject(json).getStringForKey(key));
}

}  // namespace

// awakeFromNib is private, so cells must come from here: after the constructor alone headIcon_ and
// spinner_ are still null, and loadData and changeState dereference them.
std::shared_ptr<ZARecommendBirthdayFinalCell> ZARecommendBirthdayFinalCell::instanceWithNib() {
  auto cell = std::make_shared<ZARecommendBirthdayFinalCell>();
  cell->awakeFromNib();
  return cell;
}

ZARecommendBirthdayFinalCell::ZARecommendBirthdayFinalCell() : ui::View(gfx::Rect(0, 0, 320, 54)) {
  setBackgroundColor(gfx::Color::clear());
  imageViewOfRepasteTitle_ = std::make_shared<ui::ImageView>(gfx::Rect(10, 15, 24, 24));
  imageViewOfRepasteTitle_->setHidden(true);
  addSubview(imageViewOfRepasteTitle_);
  labelOfname_ = std::make_shared<ui::Label>(gfx::Rect(52, 9, 190, 18));
  labelOfname_->setFont(gfx::Font::systemFont(15));
  labelOfname_->setTextColor(gfx::Color::hex(0x333333));
  labelOfname_->setBackgroundColor(gfx::Color::clear());
  addSubview(labelOfname_);
  labelOfDesc_ = std::make_shared<ui::Label>(gfx::Rect(52, 30, 190, 15));
  labelOfDesc_->setFont(gfx::Font::systemFont(12));
  labelOfDesc_->setTextColor(gfx::Color::hex(0x999999));
  labelOfDesc_->setBackgroundColor(gfx::Color::clear());
  addSubview(labelOfDesc_);
  // The x of 52 is provisional: loadData moves the star to the end of the measured name and keeps
  // its y and size.
  imageViewOfStarFlag_ = std::make_shared<ui::ImageView>(gfx::Rect(52, 11, 14, 14));
  imageViewOfStarFlag_->setImage(repaste_views::image("global_icon_star@2x.png"));
  addSubview(imageViewOfStarFlag_);
  buttonOfSend_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(254, 11, 58, 32));
  // The gift images are the default; loadData replaces them with the add images for kRecommend and
  // kNewFriend.
  buttonOfSend_->setImage(repaste_views::image("dynamic_btn_gifts@2x.png"));
  buttonOfSend_->setImage(repaste_views::image("dynamic_btn_gifts_pressed@2x.png"), ui::kStateHighlighted);
  buttonOfSend_->addTarget(
      this, [this](ui::Control&) { toSendGift(); }, ui::kTouchUpInside);
  addSubview(buttonOfSend_);
  labelOfSucc_ = std::make_shared<ui::Label>(gfx::Rect(250, 17, 62, 20));
  labelOfSucc_->setFont(gfx::Font::systemFont(12));
  labelOfSucc_->setTextColor(gfx::Color::hex(0x999999));
  labelOfSucc_->setBackgroundColor(gfx::Color::clear());
  labelOfSucc_->setTextAlignment(ui::TextAlignment::Center);
  labelOfSucc_->setHidden(true);
  addSubview(labelOfSucc_);
}

// Must run after the constructor, since the spinner takes its place from the button's frame.
void ZARecommendBirthdayFinalCell::awakeFromNib() {
  headIcon_ = std::make_shared<ZAHeaderIconView>(gfx::Rect(9, 9, 35, 35));
  headIcon_->setIconTypeFrameOriginAnchor(0, {9, 9});
  headIcon_->setTouchEnable(true);
  headIcon_->setTouchDelegate([this](ui::View&) { _toUserProfile(); });
  addSubview(headIcon_);
  spinner_ = ZAActivityIndicatorView::defaultBlueActivityIndicatorView();
  gfx::Rect b = buttonOfSend_->frame();
  gfx::Rect s = spinner_->frame();
  // Centres the spinner on the button, which it replaces while sending. A spinner 20 wide and 20
  // high lands at x = 254 + (58 - 20) / 2 = 273 and y = 11 + (32 - 20) / 2 = 17.
  spinner_->setFrame({b.origin.x + (b.size.width - s.size.width) / 2,
                      b.origin.y + (b.size.height - s.size.height) / 2, s.size.width, s.size.height});
  spinner_->setHidden(true);
  addSubview(spinner_);
}

// Categories other than 40, 30 and 20, including 0, fall through to the internet icon, so the
// result is never null.
const char* ZARecommendBirthdayFinalCell::repasteIconName(int category) {
  switch (category) {
    case 40:
      return "global_viewed_icon_video@2x.png";
    case 30:
      return "global_viewed_icon_picture@2x.png";
    case 20:
      return "global_viewed_icon_diary@2x.png";
  }
  return "global_viewed_icon_internet@2x.png";
}

void ZARecommendBirthdayFinalCell::loadData(const base::Value& json, int cellType) {
  // A deep copy, so a later tap reports the entry as it was loaded even if the caller's value
  // changes.
  jsondata_ = json.deepCopy();
  celltype_ = cellType;
  ZEJson j = ZEJson::jsonWithObject(json);
  auto avatar = [&](const char* key) {
    headIcon_->setHidden(false);
    headIcon_->setImageWithURL(j.getObjectForKey(key), 0);
  };
  auto addImages = [&] {
    buttonOfSend_->setImage(repaste_views::image("globle_btn_add@2x.png"));
    buttonOfSend_->setImage(repaste_views::image("globle_btn_add_pressed@2x.png"), ui::kStateHighlighted);
  };
  imageViewOfRepasteTitle_->setHidden(cellType != kRepaste);
  imageViewOfStarFlag_->setHidden(true);
  switch (cellType) {
    case kBirthday:
      avatar("flogo");
      labelOfname_->setText(text(json, "fname"));
      labelOfDesc_->setText(text(json, "birthdisplay"));
      break;
    case kRecommend: {
      avatar("flogo50");
      labelOfname_->setText(text(json, "fname"));
      labelOfDesc_->setText(text(json, "intro"));
      addImages();
      if (j.getLongLongForKey("star") != 0) {
        // The text must be set before this, because its measured width places the star: a name 45
        // wide puts it at x = 52 + 45 = 97.
        double w = gfx::TextMeasurer::current()->width(labelOfname_->font(), labelOfname_->text());
        gfx::Rect f = imageViewOfStarFlag_->frame();
        imageViewOfStarFlag_->setFrame(
            {labelOfname_->frame().origin.x + w, f.origin.y, f.size.width, f.size.height});
        imageViewOfStarFlag_->setHidden(false);
      }
      break;
    }
    case kNewFriend:
      avatar("logo");
      labelOfname_->setText(text(json, "real_name"));
      labelOfDesc_->setText(text(json, "mutualfriend"));
      addImages();
      // An entry that is already a friend needs no action or second line, so the name moves to y
      // 17, where its 18 points of height sit about the middle of the 54 point row.
      if (j.getLongLongForKey("myfriend") != 0) {
        labelOfDesc_->setHidden(true);
        buttonOfSend_->setHidden(true);
        gfx::Rect f = labelOfname_->frame();
        labelOfname_->setFrame({f.origin.x, 17, f.size.width, f.size.height});
      }
      break;
    case kRepaste: {
      headIcon_->setHidden(true);
      labelOfname_->setText(text(json, "title"));
      gfx::Rect f = labelOfname_->frame();
      // The title starts at 40, just right of the kind icon that ends at 10 + 24 = 34, and runs to
      // 299 over the space of the hidden button.
      labelOfname_->setFrame({40, f.origin.y, 259, f.size.height});
      labelOfDesc_->setText(text(json, "strctime"));
      gfx::Rect d = labelOfDesc_->frame();
      labelOfDesc_->setFrame({40, 30, 259, d.size.height});
      buttonOfSend_->setHidden(true);
      imageViewOfRepasteTitle_->setImage(
          repaste_views::image(repasteIconName(static_cast<int>(j.getLongLongForKey("category")))));
      break;
    }
  }
  changeState(kIdle);
}

void ZARecommendBirthdayFinalCell::changeState(int state) {
  cellstate_ = state;
  switch (state) {
    // Leaves the button's visibility alone, so the hiding that loadData did for friends and
    // repastes survives its closing call.
    case kIdle:
      spinner_->setHidden(true);
      labelOfSucc_->setHidden(true);
      break;
    // The button is hidden while the spinner runs in its place, so it cannot be tapped a second
    // time meanwhile.
    case kSending:
      buttonOfSend_->setHidden(true);
      spinner_->setHidden(false);
      spinner_->startAnimating();
      labelOfSucc_->setHidden(true);
      break;
    case kSent:
      buttonOfSend_->setHidden(false);
      // The success image goes to all three states; otherwise a pressed or disabled button would
      // still show its earlier picture.
      for (unsigned st :
           {unsigned(ui::kStateNormal), unsigned(ui::kStateHighlighted), unsigned(ui::kStateDisabled)})
        buttonOfSend_->setImage(repaste_views::image("upload_icon_success@2x.png"), st);
      spinner_->stopAnimating();
      spinner_->setHidden(true);
      labelOfSucc_->setHidden(true);
      break;
    case kRequested:
      buttonOfSend_->setHidden(true);
      spinner_->stopAnimating();
      spinner_->setHidden(true);
      labelOfSucc_->setText("已请求");
      labelOfSucc_->setHidden(false);
      break;
  }
}

// delegate_ is a raw pointer the cell does not own, so it must stay valid while set; without one
// the tap does nothing.
void ZARecommendBirthdayFinalCell::toSendGift() {
  if (delegate_) delegate_->recommendBirthdayFinalCellClick(*this, celltype_, jsondata_);
}

void ZARecommendBirthdayFinalCell::_toUserProfile() {
  if (delegate_) delegate_->recommendBirthdayFinalCellClickHead(*this, celltype_, jsondata_);
}
