#pragma once

// One album of the album picker: rows of four thumbnails with check marks. The
// album's chosen photos are moved to its end and the grid opens scrolled to the
// bottom; taps select and unselect within the list's limit, and in single-image
// mode the first selecting tap finishes the picker.

#include <memory>
#include <vector>

#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

class AlbumListPickerController;
class ZEImageCheckView;

class AlbumPhotoPickerController : public ui::ViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
 public:
  static constexpr const char* kLimitText = "最多选择%d张照片";

  void setAlbumList(AlbumListPickerController* list) { albumList_ = list; }
  void setListArray(std::vector<services::PhotoAssetRef>* list) { listArray_ = list; }
  void setSelectedIndexArray(std::vector<services::PhotoAssetRef>* selected) {
    selectedIndexArray_ = selected;
  }
  int maxSelected() const { return maxSelected_; }
  void setMaxSelected(int max) { maxSelected_ = max; }
  const std::vector<services::PhotoAssetRef>& listArray() const { return *listArray_; }
  ui::TableView& listTableView() { return *listTableView_; }
  ui::Button* rightButton() { return rightButton_.get(); }
  // The thumbnail view of asset `index`, when its row is on screen.
  ZEImageCheckView* thumbnailAt(int index);

  void onThumbnailClick(ZEImageCheckView& view);
  void sortAlbum();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  int numberOfRows(ui::TableView&, int) override;
  ui::TableViewCellRef cellForRow(ui::TableView&, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView&, ui::IndexPath indexPath) override;

 private:
  bool isSelected(const services::PhotoAsset& asset) const;

  AlbumListPickerController* albumList_ = nullptr;
  std::vector<services::PhotoAssetRef>* listArray_ = nullptr;
  std::vector<services::PhotoAssetRef>* selectedIndexArray_ = nullptr;
  int maxSelected_ = 5;
  ZEImageCheckView* thumnail_lastSelected_ = nullptr;
  std::shared_ptr<ui::Button> rightButton_;
  std::shared_ptr<ui::TableView> listTableView_;
};
