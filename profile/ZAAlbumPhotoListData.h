#pragma once

// The photos of one album ("/photo/albumphotos.php"), the album's id as data id:
// "photos" in server order, "total", 40 to a page, paged by the number held. A
// password album sends the typed password with every page (task argument
// kPassword); a refresh with a password first empties what is held, so a refused
// password leaves nothing of the album behind.
//
// Likes and comments of the user's own that went through (the like request, the
// comment and reply uploads) count up on the first held photo of that id in each
// album, once per finished task; the grid then hears of the change as a success.

#include <vector>

#include "profile/ZAProfileListData.h"

class ZAAlbumPhotoListData : public ZAProfileListData {
 public:
  static constexpr const char* kCategory = "ZAAlbumPhotoListData";
  static constexpr int kPageSize = 40;
  // Task arguments.
  static constexpr const char* kAlbumId = "kAlbumPhotos_Int64_Albumid";
  static constexpr const char* kFuid = "kAlbumPhotos_Int64_Fuid";
  static constexpr const char* kPassword = "kAlbumPhotos_Str_Password";

  ZAAlbumPhotoListData() : ZAProfileListData("photos") {}
  void initializeCategory(const CategoryName& name) override;
  std::int32_t getPageSize() const override { return kPageSize; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  // Every type is taken in (other types change nothing).
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

 private:
  std::vector<std::int64_t> countLike(const ZETask& task);
  std::vector<std::int64_t> countComment(const ZETask& task);
  std::vector<std::int64_t> countUp(std::int64_t pid, bool like);
};
