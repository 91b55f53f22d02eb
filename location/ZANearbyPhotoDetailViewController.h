#pragma once

// The photos of one place ("%@的照片"), three a row, with a check-in button that
// opens the check-in composer on that place. Opened by registry id with the place
// as data; every opening starts with a refresh, coming back from a photo keeps
// the scroll position. Its photos are whole pictures, a megabyte or more each in
// memory, that only it shows: they go from memory when it is popped (their files
// stay for the next visit).

#include <cstdint>
#include <memory>

#include "frame/ObjectGroupListModelController.h"
#include "frame/ObjectListModelController.h"
#include "frame/ZEBaseViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"

class ZANearbyPhotoDetailViewController : public ZEBaseViewController,
                                          public ObjectListModelControllerDelegate {
 public:
  ~ZANearbyPhotoDetailViewController() override;
  static constexpr std::int64_t kRefreshOffset = 2147483647;
  static constexpr const char* kListId = "nearby_photo_detail_list";

  ui::TableView& tableView() {
    view();
    return *table_;
  }
  ui::Button& checkInButton() {
    view();
    return *checkIn_;
  }
  const std::shared_ptr<ObjectGroupListModelController>& listModelController() const { return list_; }
  std::int64_t dataId() const;
  std::string poiid() const;

  void viewDidLoad() override;
  bool widgetWillShow(bool animated) override;
  void widgetWillAppear() override;
  void widgetDidDisAppear() override;
  void widgetDidPop() override;

  void willLoadHttpDataWidthTask(const std::shared_ptr<ZETask>& task) override;
  bool touchUpUniview(Uniview& view, const base::Value& elementInfo, const base::Value& subGroupId) override;
  void onCheckinClick();

 protected:
  ui::ViewRef loadView() override;

 private:
  void forgetPictures() const;

  std::shared_ptr<ui::TableView> table_;
  std::shared_ptr<ui::View> bar_;
  std::shared_ptr<ui::Button> checkIn_;
  std::shared_ptr<ObjectGroupListModelController> list_;
  std::int64_t offset_ = kRefreshOffset;
  base::Value photoInfo_;
};
