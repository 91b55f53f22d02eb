/*
 * Lays the preset covers out as a grid and marks the one in use. The flat list is cut into rows,
 * itemData turns a row into picture views, and ZAProfileCoverCell draws the mark over them. The
 * model and the cell share only the kSelectedFrame entry of the row's info: when it is there the
 * mark is shown at that place, otherwise it is hidden.
 */
#include "profile/ZAProfileCoverListModel2UI.h"

#include "core/MyUserInfo.h"
#include "core/ZAConfigs.h"
#include "core/ZEJson.h"
#include "feed/FeedElements.h"
#include "frame/ZACommonImageView.h"
#include "layout/Uniview.h"
#include "layout/UniviewValue.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Id.h"
#include "platform/ui/Screen.h"
#include "profile/ZAAlbumPhotoListModel2UI.h"

TAVELO_REGISTER_CLASS(ZAProfileCoverListModel2UI);
TAVELO_REGISTER_CLASS(ZAProfileCoverCell);

base::ArrayRef ZAProfileCoverListModel2UI::groupedDataOfListData(const base::ArrayRef& list) {
  return ZAAlbumPhotoListModel2UI::groupRows(list, kPerRow, nullptr);
}

base::DictionaryRef ZAProfileCoverListModel2UI::itemData(const base::Value& item, ui::IndexPath, int width,
                                                         bool onlyComputeHeight) {
  gfx::Size size{static_cast<double>(width), kHeight};
  // The row height is fixed, so a height-only pass ends before any view is fetched.
  if (onlyComputeHeight) return cellInfo(size);
  auto list = base::Array::make();
  auto me = ZAConfigs::sharedInstance().myUserInfo();
  // Without a user record 0 stands for the current id.
  std::int64_t current = me ? me->coverId() : 0;
  ZEJson row = ZEJson::jsonWithObject(item);
  auto info = cellInfo(size, list);
  // The step of 106 is a 101 wide picture and a gap of 5: starting at 3, the pictures lie at 3,
  // 109 and 215, and the last ends at 316.
  double x = ui::Screen::main().scale() != 1 ? 3.5 : 3.0;
  for (std::size_t i = 0; row.json().isArray() && i < row.count(); ++i, x += 106) {
    ZEJson cover = row.getJsonForIndex(static_cast<int>(i));
    std::int64_t id = base::Id::of(cover.getObjectForKey("id")).value();
    auto view = Uniview::getCachedUIView<ZACommonImageView>();
    view->setFrame({x, 5, 101, 101});
    view->setEnabled(id != current);
    // ZAProfileCoverSelectionController::touchUpUniview reads these two keys.
    view->setParam(base::Dictionary::make(
        {{"coverid", static_cast<long long>(id)}, {"coverurl", cover.getObjectForKey("url")}}));
    view->setImageUrl(std::string(cover.getStringForKey("thumb")), gfx::Image());
    FeedElements::addView(*list, view);
    // 87 + 19 = 106, so the mark covers the lowest strip of the picture, which also ends at 5 +
    // 101 = 106.
    if (id == current) UniviewValue::setRect(*info, kSelectedFrame, {x, 87, 101, 19});
  }
  return info;
}

ZAProfileCoverCell::ZAProfileCoverCell() {
  mark_ = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, 101, 19));
  mark_->setImage(FeedElements::bundleImage("selected_cover_btn_bg@2x.png").stretchable(1, 10));
  mark_->setHidden(true);
  // 44 + 13 + 44 = 101 centres the tick across the mark.
  auto tick = std::make_shared<ui::ImageView>(gfx::Rect(44, 4, 13, 13));
  tick->setImage(FeedElements::bundleImage("ic_cover_selected@2x.png"));
  tick->setAutoresizingMask(ui::kFlexibleLeftMargin | ui::kFlexibleRightMargin | ui::kFlexibleTopMargin |
                            ui::kFlexibleBottomMargin);
  mark_->addSubview(tick);
  contentView().addSubview(mark_);
}

void ZAProfileCoverCell::setCellInfo(const base::DictionaryRef& info) {
  ZECell::setCellInfo(info);
  bool selected = info && info->contains(ZAProfileCoverListModel2UI::kSelectedFrame);
  // Set for both cases, so a cell given another row loses an earlier mark.
  mark_->setHidden(!selected);
  if (selected) mark_->setFrame(UniviewValue::rect(*info, ZAProfileCoverListModel2UI::kSelectedFrame));
  // The mark lies above the pictures.
  contentView().bringSubviewToFront(mark_.get());
}
