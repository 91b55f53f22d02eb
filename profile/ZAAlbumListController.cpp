/*
 * Shows a user's albums and leads a tap to the album's photo grid. readEntry settles whose list it
 * is, and that one flag then picks the page name, the title, the camera button and whether a
 * password is asked for. A tap either opens the album at once or parks it in waitingAlbum_ until
 * the prompt calls back; both ways end in openAlbum, which packs the grid's entry data.
 */
#include "profile/ZAAlbumListController.h"

#include "compose/ZAAlbumController.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZEBaseData.h"
#include "feed/FeedElements.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Id.h"
#include "platform/base/WeakCallback.h"
#include "profile/ZAAlbumPhotoListController.h"
#include "profile/ZAPasswordPrompt.h"
#include "profile/ZAProfileAlbumData.h"

TAVELO_REGISTER_CLASS(ZAAlbumListController);

void ZAAlbumListController::readEntry(const base::Value& data) {
  ZEJson entry = ZEJson::jsonWithObject(data);
  ownerId_ = base::Id::of(entry.getObjectForKey("UNIVIEW_USER_UID")).value();
  ownerName_ = std::string(entry.getStringForKey("UNIVIEW_USER_NAME"));
  std::int64_t me = ZEBaseData::signedInUid();
  // Without the zero test, an owner id of 0 would count as the own list whenever signedInUid is 0
  // too.
  own_ = me != 0 && ownerId_ == me;
}

ZAProfileListScreen::Binding ZAAlbumListController::binding() const {
  return {ZAProfileAlbumData::kCategory, ownerId_, own_ ? "my_profile_album_list" : "profile_album_list"};
}

void ZAAlbumListController::viewDidLoad() {
  ZAProfileListScreen::viewDidLoad();
  if (!own_) {
    setTitle(ownerName_ + "的照片");
    return;
  }
  setTitle("照片");
  auto button = ZANavigationButtonHelper::createNavButton(
      FeedElements::bundleImage("profile_btn_photograph@2x.png"), {0, 3, 0, -3});
  button->setFrame({0, 0, 44, 44});
  button->addTarget(this, base::weakly(this, &ZAAlbumListController::takePhotos), ui::kTouchUpInside);
  navigationItem()->setRightBarViewItem(button);
}

void ZAAlbumListController::takePhotos() {
  ZAAlbumController::presentFromController(ZEFrameShell::shared().containerControllr());
}

std::optional<bool> ZAAlbumListController::selectRow(const base::Value& univiewInfo, ui::IndexPath) {
  ZEJson album = ZEJson::jsonWithObject(univiewInfo);
  if (!own_ && album.getLongLongForKey("privacy") == 2) {
    // The prompt answers after this call has returned, so the album is kept in a member for the
    // callback to open.
    waitingAlbum_ = album;
    prompt_ =
        ZAPasswordPrompt::show(base::weakly(this, [](ZAAlbumListController& self, const std::string& pw) {
          self.openAlbum(self.waitingAlbum_, pw);
        }));
    return false;
  }
  openAlbum(album, std::nullopt);
  return false;
}

void ZAAlbumListController::openAlbum(const ZEJson& album, const std::optional<std::string>& password) {
  prompt_.reset();
  if (!context()) return;
  auto entry = base::Dictionary::make(
      {{ZAAlbumPhotoListController::kUser, data()},
       {ZAAlbumPhotoListController::kFuid, static_cast<long long>(ownerId_)},
       {ZAAlbumPhotoListController::kAlbumId,
        static_cast<long long>(base::Id::of(album.getObjectForKey("albumid")).value())},
       {ZAAlbumPhotoListController::kAlbumTitle, album.getObjectForKey("title")}});
  // Without a password the key is left out, not set to an empty string: the grid sends on whatever
  // string it finds there, an empty one included.
  if (password) entry->set(ZAAlbumPhotoListController::kAlbumPassword, *password);
  context()->pushWidget(this, "ZAAlbumPhotoListController", base::Value(entry), true);
}
