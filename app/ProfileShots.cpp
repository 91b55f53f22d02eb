#include "app/ProfileShots.h"

#include <memory>
#include <string>

#include "app/ZEAppDelegate.h"
#include "core/ZAConfigs.h"
#include "core/ZEDataManager.h"
#include "frame/ObjectListModelController.h"
#include "frame/ZENavigationController.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/StringNumber.h"
#include "profile/ZAAlbumListController.h"
#include "profile/ZAAlbumPhotoListController.h"
#include "profile/ZAPasswordPrompt.h"
#include "profile/ZAPhotoDetailView.h"
#include "profile/ZAProfileAlbumData.h"

namespace profile_shots {

namespace {

// The demo world's second account, and the password of its protected album.
constexpr std::int64_t kPeerUid = 10007;
constexpr const char* kPeerAlbumPassword = "1234&5";

std::shared_ptr<ZENavigationController> home(ShotsWalk& w) { return w.shell().mainNavigationController(); }

template <class T>
std::shared_ptr<T> top(ShotsWalk& w) {
  auto stack = home(w);
  return stack ? std::dynamic_pointer_cast<T>(stack->currentWidget()) : nullptr;
}

base::Value userOf(std::int64_t uid, const char* name) {
  return base::Dictionary::make(
      {{"UNIVIEW_USER_UID", static_cast<long long>(uid)}, {"UNIVIEW_USER_NAME", name}});
}

// Taps the row of the album with that title on the album list on top.
ShotStep::Outcome tapAlbum(ShotsWalk& w, const std::string& step, const std::string& title) {
  auto screen = top<ZAAlbumListController>(w);
  if (!screen) return w.skip(step, "no album list on top");
  auto list = std::dynamic_pointer_cast<ObjectListModelController>(screen->listController());
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(ZAProfileAlbumData::kCategory);
  if (!list || !data) return w.skip(step, "the album list has no list");
  ZEJson albums = data->getZEJsonObjectForID(screen->ownerId()).getJsonForKey("albums");
  for (int row = 0; row < list->numberOfRows(*screen->tableView(), 0); ++row) {
    int item = list->itemIndexForRow(row);
    if (item < 0 || albums.getJsonForIndex(item).getStringForKey("title") != title) continue;
    list->didSelectRow(*screen->tableView(), ui::IndexPath::forRow(row, 0));
    w.settle();
    return ShotStep::kShoot;
  }
  return w.skip(step, "no album " + title);
}

void backHome(ShotsWalk& w) {
  auto stack = home(w);
  if (stack && stack->currentWidget()) stack->popToRootWidget(stack->currentWidget().get(), false);
  w.settle();
}

}  // namespace

std::vector<ShotStep> steps() {
  return {
      ShotStep::push("albums-of-peer", "ZAAlbumListController", userOf(kPeerUid, "Peer")),
      {"album-password-prompt", ShotStep::kSignedIn,
       [](ShotsWalk& w) { return tapAlbum(w, "album-password-prompt", "密码相册"); }},
      {"album-photos", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto screen = top<ZAAlbumListController>(w);
         auto prompt = screen ? screen->passwordPrompt() : nullptr;
         if (!prompt) return w.skip("album-photos", "no password prompt");
         prompt->field().insertText(kPeerAlbumPassword);
         prompt->dismissWithClickedButtonIndex(prompt->firstOtherButtonIndex(), false);
         w.settle();
         return ShotStep::kShoot;
       }},
      // The album's first photo enlarged as a tapped photo opens it, zoomed by two fingers.
      {"photo-viewer-zoomed", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto grid = top<ZAAlbumPhotoListController>(w);
         if (!grid || grid->jsonOfPhotos().count() == 0)
           return w.skip("photo-viewer-zoomed", "no album photos");
         auto viewer = base::ClassRegistry::createAs<ZAPhotoDetailShowing>("ZAPhotoDetailView");
         if (!viewer) return w.skip("photo-viewer-zoomed", "no photo viewer is registered");
         viewer->showPhoto(std::string(grid->jsonOfPhotos().getJsonForIndex(0).getStringForKey("large")));
         w.settle();
         ZAPhotoDetailView::shared()->photoScrollView().setZoomScale(2.5);
         w.settle();
         return ShotStep::kShoot;
       },
       nullptr, nullptr, "ZAPhotoDetailView"},
      {"photo-save-sheet", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto viewer = ZAPhotoDetailView::shared();
         if (!viewer->isShowing()) return w.skip("photo-save-sheet", "the photo viewer is not open");
         viewer->photoScrollView().setZoomScale(1);
         viewer->longPressed();
         w.settle();
         return ShotStep::kShoot;
       },
       [](ShotsWalk& w) {
         auto viewer = ZAPhotoDetailView::shared();
         if (auto sheet = viewer->saveSheet())
           sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
         viewer->close();
         w.settle();
         backHome(w);
       },
       nullptr, "ZAPhotoDetailView"},
      // The signed-in user's own albums, as the left menu's profile would open them.
      {"albums-own", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         std::int64_t uid = base::toInt64(ZAConfigs::sharedInstance().uid().value_or(""));
         auto stack = home(w);
         if (!uid || !stack) return w.skip("albums-own", "nobody is signed in");
         w.restAtCentre();
         stack->pushWidget(stack->currentWidget().get(), "ZAAlbumListController", userOf(uid, "我"), false);
         w.settle();
         return top<ZAAlbumListController>(w) ? ShotStep::kShoot
                                              : w.skip("albums-own", "the albums did not open");
       }},
      {"album-photos-1000", ShotStep::kSignedIn,
       [](ShotsWalk& w) { return tapAlbum(w, "album-photos-1000", "千张照片"); }, backHome},
      // The service's photo activities, a card each.
      [] {
        auto step = ShotStep::push("photo-activities", "ZAPhotoViewController");
        step.after = backHome;
        return step;
      }(),
  };
}

}  // namespace profile_shots
