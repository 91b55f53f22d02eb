#pragma once

// A user's albums ("照片" on the own list, with a camera button that opens the photo
// upload composer; "%@的照片" on another user's). A tap opens the album's photo
// grid; another user's password album first asks for its password, which then
// travels to the grid in its entry data only.
//
// Entry data: the profile page's user dictionary ("UNIVIEW_USER_UID",
// "UNIVIEW_USER_NAME", ...), handed on whole to the grid.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/ZEJson.h"
#include "profile/ZAProfileListScreen.h"

class ZAPasswordPrompt;

class ZAAlbumListController : public ZAProfileListScreen {
 public:
  void viewDidLoad() override;
  std::optional<bool> selectRow(const base::Value& univiewInfo, ui::IndexPath indexPath) override;

  bool ownList() const { return own_; }
  std::int64_t ownerId() const { return ownerId_; }
  const std::shared_ptr<ZAPasswordPrompt>& passwordPrompt() const { return prompt_; }
  // Opens the grid of the album, with the password when there is one.
  void openAlbum(const ZEJson& album, const std::optional<std::string>& password);
  void takePhotos();

 protected:
  Binding binding() const override;
  void readEntry(const base::Value& data) override;

 private:
  std::int64_t ownerId_ = 0;
  std::string ownerName_;
  bool own_ = false;
  ZEJson waitingAlbum_;
  std::shared_ptr<ZAPasswordPrompt> prompt_;
};
