/*
 * Shows one album as a table with four thumbnails a row and turns taps into changes of the choice.
 * Neither the photo list nor the choice is owned here: both are borrowed vectors edited in place,
 * so going back needs no hand-over of results. Each appearance reorders the list and reloads the
 * table, whose cells take their check marks from the choice. A tap goes through onThumbnailClick,
 * which applies the limit before it touches the choice or the mark.
 */
#include "compose/AlbumPhotoPickerController.h"

#include <algorithm>
#include <cstdio>

#include "compose/AlbumListPickerController.h"
#include "compose/ComposeViews.h"
#include "compose/ZEImageCheckView.h"
#include "core/ZANavigationButtonHelper.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZAUtils_Platform.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {
constexpr int kThumbTag = 100;  // + column
}

void AlbumPhotoPickerController::viewDidLoad() {
  auto root = view();
  compose_views::tileBackground(*root);
  setTitleView(compose_views::titleLabel("选择照片"));
  setLeftBarItemView(ZANavigationButtonHelper::createNavView(
      compose_views::image("globle_return_btn_top@2x.png"), {}, -7, this, [this](ui::Control&) {
        if (auto* navigation = navigationController()) navigation->popViewController(true);
      }));
  // With a limit of 1 there is no confirm button, because the tap itself finishes. rightButton_
  // then stays null, which is why its other uses test it first.
  if (maxSelected_ > 1) {
    setRightBarItemView(ZANavigationButtonHelper::createNavView(
        compose_views::image("global_btn_determine@2x.png"), {}, 2, this,
        [this](ui::Control&) {
          if (albumList_) albumList_->onRightBarClick();
        },
        &rightButton_));
    rightButton_->setEnabled(false);
  }
  listTableView_ = std::make_shared<ui::TableView>(root->bounds());
  listTableView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  listTableView_->setBackgroundColor(gfx::Color::clear());
  // Row selection is off since taps belong to the single thumbnails, not to the row.
  listTableView_->setAllowsSelection(false);
  listTableView_->setDataSource(this);
  listTableView_->setTableDelegate(this);
  root->addSubview(listTableView_);
}

void AlbumPhotoPickerController::viewWillAppear(bool) {
  if (ZAUtils_Platform::sharedInstance().isCurrentOSMoreThan7()) {
    auto b = view()->bounds();
    // A bounds origin of -64 moves the subviews down by 64. The value is set outright, not added,
    // so repeated appearances do not pile up.
    view()->setBounds({0, -64, b.size.width, b.size.height});
  }
  sortAlbum();
}

// Photos are matched by url, so two asset objects for the same photo count as one.
bool AlbumPhotoPickerController::isSelected(const services::PhotoAsset& asset) const {
  if (!selectedIndexArray_) return false;
  return std::any_of(selectedIndexArray_->begin(), selectedIndexArray_->end(),
                     [&](const auto& a) { return a->url() == asset.url(); });
}

// The album's chosen photos move to its end in the order they were chosen, and the
// grid shows the end.
void AlbumPhotoPickerController::sortAlbum() {
  // The choice spans albums, so the button can be enabled although nothing in this album is
  // checked.
  if (rightButton_) rightButton_->setEnabled(selectedIndexArray_ && !selectedIndexArray_->empty());
  if (listArray_ && selectedIndexArray_) {
    // With the list A B C D and the choice C, A, the passes give A B D C and then B D C A. Chosen
    // photos of other albums are not found and are skipped.
    for (const auto& chosen : *selectedIndexArray_) {
      auto it = std::find_if(listArray_->begin(), listArray_->end(),
                             [&](const auto& a) { return a->url() == chosen->url(); });
      if (it == listArray_->end()) continue;
      auto asset = *it;
      listArray_->erase(it);
      listArray_->push_back(asset);
    }
  }
  listTableView_->reloadData();
  // The layout is brought up to date before the content height is read for the scroll offset. A
  // grid shorter than the table gives a negative y, which is held at 0.
  listTableView_->layoutIfNeeded();
  double y = listTableView_->contentSize().height - listTableView_->bounds().size.height;
  listTableView_->setContentOffset({0, std::max(0.0, y)});
}

int AlbumPhotoPickerController::numberOfRows(ui::TableView&, int) {
  const int n = listArray_ ? static_cast<int>(listArray_->size()) : 0;
  // Rounds up: 4 photos make 1 row, 5 make 2, none make 0. Zero rows for a null list also keep
  // cellForRow from dereferencing it.
  return (n + 3) / 4;
}

double AlbumPhotoPickerController::heightForRow(ui::TableView& table, ui::IndexPath indexPath) {
  // A row is 8 above plus 70 of thumbnail; the last one gets 8 more as a bottom margin.
  return indexPath.row == numberOfRows(table, 0) - 1 ? 86 : 78;
}

ui::TableViewCellRef AlbumPhotoPickerController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  auto cell = table.dequeueReusableCell("thumbs");
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "thumbs");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    for (int j = 0; j < 4; ++j) {
      auto thumb = std::make_shared<ZEImageCheckView>(gfx::Rect(8 + 78 * j, 8, 70, 70));
      thumb->setTag(kThumbTag + j);
      // The recognizer belongs to the thumbnail, so it captures a plain pointer; a shared one
      // would keep the thumbnail alive in a cycle.
      ZEImageCheckView* raw = thumb.get();
      thumb->addGestureRecognizer(
          std::make_shared<ui::TapGestureRecognizer>([this, raw](ui::GestureRecognizer& g) {
            if (g.state() == ui::GestureState::Ended) onThumbnailClick(*raw);
          }));
      cell->contentView().addSubview(thumb);
    }
  }
  const int n = static_cast<int>(listArray_->size());
  // A reused cell still carries another row's state, so all four thumbnails are set each time.
  // With 6 photos, row 1 shows indexes 4 and 5 and hides the other two.
  for (int j = 0; j < 4; ++j) {
    auto* thumb = static_cast<ZEImageCheckView*>(cell->contentView().viewWithTag(kThumbTag + j));
    const int index = 4 * indexPath.row + j;
    if (index < n) {
      const auto& asset = (*listArray_)[index];
      thumb->setImage(asset->thumbnail());
      thumb->setRowIndex(index);
      thumb->setCheck(isSelected(*asset));
      thumb->setHidden(false);
    } else {
      thumb->setCheck(false);
      thumb->setImage({});
      thumb->setHidden(true);
    }
  }
  return cell;
}

ZEImageCheckView* AlbumPhotoPickerController::thumbnailAt(int index) {
  // Index 9 is row 2, column 1.
  auto cell = listTableView_->cellForRow({0, index / 4});
  if (!cell) return nullptr;
  return static_cast<ZEImageCheckView*>(cell->contentView().viewWithTag(kThumbTag + index % 4));
}

void AlbumPhotoPickerController::onThumbnailClick(ZEImageCheckView& view) {
  if (!listArray_ || !selectedIndexArray_ || view.rowIndex() >= static_cast<int>(listArray_->size())) return;
  const bool select = !view.getCheck();
  const int s = static_cast<int>(selectedIndexArray_->size());
  // The size the choice would have after this tap. At a limit of 3 with 3 chosen, another
  // selection gives 4 and is refused with a message, leaving choice and mark unchanged.
  const int next = select ? s + 1 : s - 1;
  const int m = maxSelected_;
  if (m == 1) {
    if (next > 1) {
      if (thumnail_lastSelected_) thumnail_lastSelected_->setCheck(false);
      // In single mode a new photo replaces the old one instead of being refused, so the choice
      // never grows past one here.
      selectedIndexArray_->clear();
    }
  } else if (next > m) {
    char text[64];
    std::snprintf(text, sizeof text, kLimitText, m);
    auto hud = ZALumapaneHelper::buildFailedHUB(text);
    if (hud) {
      this->view()->addSubview(hud);
      hud->show(true);
      hud->hide(true, 1);
    }
    return;
  } else if (rightButton_) {
    rightButton_->setEnabled(next > 0);
  }
  const auto& asset = (*listArray_)[view.rowIndex()];
  if (select) {
    selectedIndexArray_->push_back(asset);
    if (m == 1) {
      thumnail_lastSelected_ = &view;
      listTableView_->reloadData();
    }
  } else {
    auto it = std::find_if(selectedIndexArray_->begin(), selectedIndexArray_->end(),
                           [&](const auto& a) { return a->url() == asset->url(); });
    if (it != selectedIndexArray_->end()) selectedIndexArray_->erase(it);
  }
  view.setCheck(select);
  // Kept last: finishing can lead to the picker being dismissed, so nothing here should run after
  // it.
  if (m == 1 && albumList_) albumList_->onRightBarClick();
}
