#pragma once

// The photos of one album as a grid. A password album sends the password of its
// entry data with every page; a refused page (a wrong password: "密码错误", any
// other refusal or failure: "无权限访问") shows the message and, 2 s later, goes
// back to the root of the stack. A tap opens the photo page at that photo with the
// album's photos for paging; opened from a photo page, the tap hands that page the
// photo and returns to it. The grid's pictures leave memory with the grid.

#include <cstdint>
#include <string>

#include "core/ZEJson.h"
#include "frame/Widget.h"
#include "profile/ZAProfileListScreen.h"

class ZAAlbumPhotoListController : public ZAProfileListScreen {
 public:
  static constexpr const char* kFuid = "kProfileAlbumPhotoList_Int64_Fuid";
  static constexpr const char* kAlbumId = "kProfileAlbumPhotoList_Int64_AlbumId";
  static constexpr const char* kAlbumTitle = "kProfileAlbumPhotoList_Str_AlbumTitle";
  static constexpr const char* kUser = "kProfileAlbumPhotoList_User";
  static constexpr const char* kAlbumPassword = "kProfileAlbumPhotoList_Str_AlbumPWD";
  static constexpr const char* kParent = "parent";
  static constexpr const char* kPhotoPage = "ZAPhotoFinalController";
  static constexpr double kRefusalSeconds = 2.0;
  static constexpr int kWrongPassword = -5;

  ~ZAAlbumPhotoListController() override;
  void viewDidLoad() override;

  // ObjectListModelControllerDelegate
  void willLoadHttpDataWidthTask(const std::shared_ptr<ZETask>& task) override;
  bool touchUpUniview(Uniview& view, const base::Value& elementInfo, const base::Value& subGroupId) override;
  // ZEDataObserver
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

  std::int64_t albumId() const { return albumId_; }
  const ZEJson& jsonOfPhotos() const { return jsonOfPhotos_; }
  // The message of a refusal carried by the error.
  static std::string refusalText(const base::Error& error);

 protected:
  Binding binding() const override;
  void readEntry(const base::Value& data) override;
  std::vector<std::string> observedCategories() const override;

 private:
  void openPhoto(int index);
  void forgetPictures() const;
  WidgetRef parentPage() const;

  std::int64_t ownerId_ = 0;
  std::int64_t albumId_ = 0;
  ZEJson jsonOfPhotos_;
};
