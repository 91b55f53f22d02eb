/*
 * Lays out one upload row and fills it from an item's detail info and a state number. Set-up has
 * two steps, the constructor and then awakeFromNib, and the load methods rely on both. loadinfo
 * replaces thumbnail and title and hands the state to loadinfostate, which can also be called
 * alone when just the state changes. setEditing moves the picture aside for the action button, and
 * a press goes through toDelete to the registered action.
 */
#include "frame/ZAUploadQueueViewCell.h"

#include "core/ZAStretchableImageCache.h"
#include "frame/UIImage_Category.h"
#include "frame/UIView_XIB.h"
#include "layout/RichText.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BundleImages.h"

namespace {

// The picture is 35 points wide: at 275 it ends at 310, and at 224 it ends at 259, 5 points short
// of the button at 264.
constexpr double kPicLeft = 275;
constexpr double kPicLeftEditing = 224;
// Inside the 35-point picture frame this leaves a 2-point border on each side.
constexpr double kThumbnailSide = 31;

RichStyleRef titleStyle(gfx::Color color) {
  auto style = rich_style::make();
  style->setFont(gfx::Font::systemFont(15));
  style->setTextColor(color);
  style->setShadowColor(gfx::Color::white().withAlpha(0.75));
  style->setShadowOffset({0, 1});
  return style;
}

}  // namespace

// awakeFromNib has to run before the row is loaded: it creates DeleteBtn_, which loadinfostate
// uses, and the two title styles.
std::shared_ptr<ZAUploadQueueViewCell> ZAUploadQueueViewCell::instance() {
  auto cell = std::make_shared<ZAUploadQueueViewCell>();
  cell->awakeFromNib();
  return cell;
}

// The outlets as the interface lays them out; awakeFromNib finishes them.
ZAUploadQueueViewCell::ZAUploadQueueViewCell() : ui::View(gfx::Rect(0, 0, kWidth, kHeight)) {
  setBackgroundColor(gfx::Color::clear());
  titileUniview_ = std::make_shared<Uniview>(gfx::Rect(10, 8, 205, 20));
  title_ = std::make_shared<ui::Label>(gfx::Rect(10, 8, 205, 20));
  title_->setFont(gfx::Font::systemFont(15));
  title_->setBackgroundColor(gfx::Color::clear());
  title_->setHidden(true);  // the styled title is the one shown
  Item_Icon_ = std::make_shared<ui::ImageView>(gfx::Rect(10, 33, 12, 12));
  Item_State_label_ = std::make_shared<ui::Label>(gfx::Rect(27, 31, 180, 16));
  Item_State_label_->setFont(gfx::Font::systemFont(12));
  Item_State_label_->setTextColor(gfx::Color::hex(0x999999));
  Item_State_label_->setBackgroundColor(gfx::Color::clear());
  pic_icon_ = std::make_shared<ui::ImageView>(gfx::Rect(0, 9.5, 35, 35));
  outletButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(264, 15, 50, 25));
  for (const auto& v : std::initializer_list<ui::ViewRef>{title_, titileUniview_, Item_Icon_,
                                                          Item_State_label_, pic_icon_, outletButton_}) {
    addSubview(v);
  }
}

void ZAUploadQueueViewCell::awakeFromNib() {
  auto& images = ZAStretchableImageCache::sharedInstance();
  pic_icon_->setImage(images.imageNamed("upload_bg_photo@2x.png", 2, 2));
  // Moves the picture to its resting x and keeps its y: the centre becomes 275 + 17.5 = 292.5
  // across and stays at 27, the middle of the 54-point row.
  pic_icon_->setCenter({kPicLeft + pic_icon_->frame().width() / 2, pic_icon_->center().y});

  Editing_ = false;
  // DeleteBtn_ takes over the same rectangle, so the button from the layout stays hidden.
  outletButton_->setHidden(true);
  DeleteBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(264, 15, 50, 25));
  DeleteBtn_->setBackgroundImage(images.imageNamed("news_btn@2x.png", 25, 0), ui::kStateNormal);
  DeleteBtn_->setBackgroundImage(images.imageNamed("news_btn_pressed@2x.png", 25, 0), ui::kStateHighlighted);
  DeleteBtn_->setTitleColor(gfx::Color::hex(0xbdafa3), ui::kStateNormal);
  DeleteBtn_->setFont(gfx::Font::systemFont(14));
  DeleteBtn_->setOpaque(true);
  DeleteBtn_->setTitle("重试", ui::kStateNormal);
  DeleteBtn_->addTarget(
      this, [this](ui::Control&) { toDelete(); }, ui::kTouchUpInside);
  addSubview(DeleteBtn_);

  tilteStyleBlack_ = titleStyle(gfx::Color::hex(0x333333));
  titleStyleBlue_ = titleStyle(gfx::Color::hex(0x397cbf));
}

void ZAUploadQueueViewCell::loadinfostate(int state) {
  state_ = state;
  // The failure look is the default, so any state other than 1, 2 or 3 shows as failed and offers
  // a retry.
  const char* icon = "upload_icon_fail@2x.png";
  const char* text = "上传失败,点击重试";
  const char* button = "重试";
  // Both states look the same to the user: an upload under way that can be cancelled.
  if (state == 1 || state == 3) {
    icon = "upload_icon_wait@2x.png";
    text = "正在上传...";
    button = "取消";
  } else if (state == 2) {
    icon = "upload_icon_success@2x.png";
    text = "上传成功";
    button = nullptr;  // a finished row keeps the title it had
  }
  Item_Icon_->setImage(ui::BundleImages::named(icon));
  Item_State_label_->setText(text);
  if (button) DeleteBtn_->setTitle(button, ui::kStateNormal);
}

void ZAUploadQueueViewCell::loadinfo(const ZEUploadQueueItemDetailInfoRef& info, int state) {
  // Fills the hidden plain label too, so title() gives the description as unstyled text; without
  // info it becomes empty.
  title_->setText(info ? info->description() : std::string());

  // A reused row drops the thumbnail of the item it showed before.
  if (thumbnail_) thumbnail_->removeFromSuperview();
  thumbnail_.reset();
  // Without a usable picture the whole frame is hidden, so no empty border is left; the other
  // branch must show it again because the row may be reused.
  if (info && info->iconImage() && !info->iconImage()->isNull()) {
    thumbnail_ = std::make_shared<ui::ImageView>(
        UIImage_Category::cutImage(*info->iconImage(), {kThumbnailSide, kThumbnailSide}));
    thumbnail_->setFrame({0, 0, kThumbnailSide, kThumbnailSide});
    // The middle of the 35-point frame, in the frame's own coordinates.
    thumbnail_->setCenter({17.5, 17.5});
    pic_icon_->addSubview(thumbnail_);
    pic_icon_->setHidden(false);
  } else {
    pic_icon_->setHidden(true);
  }

  loadinfostate(state);

  RichText text;
  if (info && info->richdescription()) {
    for (const auto& run : *info->richdescription()) {
      // Entries of another type are skipped, so one odd entry doesn't cost the rest of the title.
      if (!run.isDictionary()) continue;
      const auto& d = *run.dictionaryValue();
      std::int64_t style = d.get(ZEUploadQueueItemDetailInfo::kStyleKey).intValue();
      // Runs of style 2 are left out of the title; style 1 is drawn blue and any other value
      // black.
      if (style == 2) continue;
      const auto& content = d.get(ZEUploadQueueItemDetailInfo::kContentKey);
      text.beginStyle(style == 1 ? titleStyleBlue_ : tilteStyleBlack_);
      if (content.isString()) {
        text.appendText(content.stringValue(), false);
      } else if (!content.isAbsent() && !content.isNull()) {
        text.appendText(content.description(), false);
      }
      text.commitStyle();
    }
  }
  // The box starts at 0, 0 because the elements are placed inside the title view, not in the row.
  gfx::Rect box(0, 0, titileUniview_->frame().width(), titileUniview_->frame().height());
  gfx::Rect printFrame = box;
  constexpr int kCutAtTheEnd = 4;
  // Runs even when there are no runs of text, so a reused row is handed the empty result instead
  // of being left with the previous item's title.
  titileUniview_->setElements(text.generateElements(box, &printFrame, gfx::Font::systemFont(15), std::nullopt,
                                                    1, nullptr, kCutAtTheEnd));
}

void ZAUploadQueueViewCell::setEditing(bool editing, bool animated) {
  // A repeated call with the same value does nothing, so a reused row neither moves nor fades
  // again.
  if (editing == Editing_) return;
  Editing_ = editing;
  auto button = DeleteBtn_;
  auto pic = pic_icon_;
  if (editing) {
    // Shown before the fade, since a hidden button would stay invisible whatever its alpha.
    button->setHidden(false);
    ui::Animation::animate(animated ? 0.5 : 0, [&] {
      button->setAlpha(1);
      UIView_XIB::setframeX(*pic, kPicLeftEditing);
    });
  } else {
    // The button fades out first and is hidden only at the end; hiding it at once would cut the
    // fade off. The completion holds its own reference to the button.
    ui::Animation::animate(
        animated ? 0.5 : 0,
        [&] {
          button->setAlpha(0);
          UIView_XIB::setframeX(*pic, kPicLeft);
        },
        base::weakly(this, [button](ZAUploadQueueViewCell& self) {
          // Turned on again meanwhile: keep the button.
          if (!self.Editing_) button->setHidden(true);
        }));
  }
}

// Keeps one registration: a second call replaces the first. The target is never dereferenced, but
// a null one switches the action off, as toDelete checks for both.
void ZAUploadQueueViewCell::deleteAction(const void* target, DeleteAction action) {
  deleteTarget_ = target;
  deleteTargetSel_ = std::move(action);
}

void ZAUploadQueueViewCell::toDelete() {
  if (deleteTarget_ && deleteTargetSel_) deleteTargetSel_(*this);
}
