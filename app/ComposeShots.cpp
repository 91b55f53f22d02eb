/*
 * Drives the create menu and the composers by touches and direct calls, and hands the walk a list
 * of steps to photograph. The order of the list matters: a step often leaves its screen up for the
 * next, so the fan leads to the record composer, then to the camera, the album picker and back.
 * Steps look their screen up afresh through presentedOverCentre, which follows the chain of
 * presented controllers from the centre container to its top. Opening a screen is followed by a
 * wait with a time limit, and steps that miss something they need skip with a message.
 */
#include "app/ComposeShots.h"

#include <string>

#include "app/ListCommand.h"
#include "app/ZAMotionWindow.h"
#include "app/ZEAppDelegate.h"
#include "compose/AlbumListPickerController.h"
#include "compose/AlbumPhotoPickerController.h"
#include "compose/ColorTrackingViewController.h"
#include "compose/UGCMenuController.h"
#include "compose/ZAAlbumController.h"
#include "compose/ZAAlbumRemoteListController.h"
#include "compose/ZACropImageController.h"
#include "compose/ZADairyWriteController.h"
#include "compose/ZAWriteRecordController.h"
#include "compose/ZEImageCheckView.h"
#include "core/ZAConfigs.h"
#include "core/ZEBaseData.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "platform/base/Clock.h"
#include "platform/base/ManualClock.h"
#include "platform/base/RunLoop.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace {

// Fetched anew at each use and possibly null; composers are presented from it, and the search for
// the top screen starts at it.
std::shared_ptr<ui::ViewController> container() { return ZEFrameShell::shared().containerControllr(); }

// The dismissal is asked of the container, at the root of the chain, rather than of the screen on
// top. With nothing presented it does nothing, so steps can call it without checking first.
void dismissAll() {
  if (auto c = container(); c && c->presentedViewController()) c->dismissViewController(false);
}

// Opens the album of the picker that has photos, the named one first.
std::shared_ptr<AlbumPhotoPickerController> openAlbum(AlbumListPickerController& picker) {
  // The groups may arrive after the picker has opened. The result of the wait is not needed: a
  // list that is still empty leaves row at -1 and ends in nullptr below.
  ShotsWalk::waitUntil([&] { return !picker.assetGroups().empty(); }, 3);
  const auto& groups = picker.assetGroups();
  // Takes the first album with photos, then lets a non-empty "旅行" replace it. With an empty album,
  // one of 5 photos and "旅行" with 3, row goes from -1 to 1 to 2; were "旅行" empty, it would stay at
  // 1.
  int row = -1;
  for (int i = 0; i < static_cast<int>(groups.size()); ++i) {
    if (groups[i]->numberOfPhotos() == 0) continue;
    if (row < 0 || groups[i]->name() == "旅行") row = i;
  }
  if (row < 0) return nullptr;
  picker.listTableView().layoutIfNeeded();
  // The selection handler is called directly instead of through a touch; the index path is section
  // 0 and the chosen row.
  picker.didSelectRow(picker.listTableView(), {0, row});
  ShotsWalk::waitUntil([] { return presentedOverCentre<AlbumPhotoPickerController>() != nullptr; }, 3);
  // Null when the grid did not come up within the 3 seconds. Otherwise it is laid out before it is
  // handed back, because callers go straight on to its thumbnails.
  auto grid = presentedOverCentre<AlbumPhotoPickerController>();
  if (grid) grid->listTableView().layoutIfNeeded();
  return grid;
}

// False both when the grid has no thumbnail at the index and when the window does not take the
// tap.
bool tapThumbnail(ShotsWalk& w, AlbumPhotoPickerController& grid, int index) {
  auto* thumb = grid.thumbnailAt(index);
  return thumb && w.shell().window()->tapView(*thumb);
}

// Goes through the albums in order and returns the first photo that yields an image, passing over
// those whose image is null. With no groups or no usable photo the result is a null image, which
// the caller has to test for.
gfx::Image firstLibraryPhoto() {
  services::PhotoLibrary library;
  if (auto groups = library.groups())
    for (const auto& g : *groups)
      for (const auto& asset : g->photos())
        if (auto image = asset->fullResolutionImage(); !image.isNull()) return image;
  return {};
}

// Lets a step write its name once: the action gets it as a second argument to use in its skip
// messages. Steps that need a clean-up or further fields are written out as braces instead.
ShotStep step(std::string name, std::function<ShotStep::Outcome(ShotsWalk&, const std::string&)> action) {
  // The copy is needed because the braced list below is evaluated left to right: name has already
  // been moved from when the lambda captures label.
  std::string label = name;
  return {std::move(name), ShotStep::kSignedIn,
          [label, action = std::move(action)](ShotsWalk& w) { return action(w, label); }};
}

}  // namespace

// Climbs one presented controller at a time. If the container presents a navigation controller
// holding A, and A presents another holding B, top is first A, then B, and B is returned. Null
// when there is no container or nothing is presented.
std::shared_ptr<ui::ViewController> presentedOverCentre() {
  auto c = container();
  if (!c) return nullptr;
  // Screens present from their navigation controller or from the screen inside it.
  auto inside = [](std::shared_ptr<ui::ViewController> p) {
    // A navigation controller stands for the screen on top of its stack; one with an empty stack,
    // like a plain controller, stands for itself.
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(p);
    auto top = navigation ? navigation->topViewController() : nullptr;
    return top ? top : p;
  };
  std::shared_ptr<ui::ViewController> top;
  for (auto p = c->presentedViewController(); p;) {
    top = inside(p);
    // What the navigation controller itself presents goes before what its inner screen presents.
    // For a plain controller p and top are the same, so both lookups agree. The loop ends when
    // neither presents anything.
    p = p->presentedViewController() ? p->presentedViewController() : top->presentedViewController();
  }
  return top;
}

std::vector<ShotStep> composeShotSteps() {
  // The create menu step has to stay first: after the list is built, front() is given the menu's
  // class name, and a step put before it would take that name instead.
  std::vector<ShotStep> steps = {
      // The quill, touched: the fan opens.
      step("create-menu-open",
           [](ShotsWalk& w, const std::string& name) {
             auto menu = UGCMenuController::sharedInstance();
             auto view = menu ? menu->menuAnimationView() : nullptr;
             if (!view || !view->superview()) return w.skip(name, "the create menu is not on screen");
             // Brings the walk back to the centre and the menu to a known state, shown, opaque and
             // enabled, whatever the steps before left behind.
             w.restAtCentre();
             menu->setHide(false, false);
             menu->setMenuAlpha(1);
             menu->setMenuEnable(true);
             auto frame = view->frame();
             // The touch lands 30 points in from the left and bottom edges of the menu view. For a
             // frame at (0, 400) of 200 by 160 that is (30, 530).
             gfx::Point quill{frame.origin.x + 30, frame.origin.y + frame.size.height - 30};
             auto& window = *w.shell().window();
             window.endTouch(window.beginTouch(quill));
             // The view responding to touches is taken as the sign that the fan has opened; the
             // next step tests the same flag before it presses an icon.
             if (!ShotsWalk::waitUntil([&] { return view->bRespondsUserInterface(); }, 3))
               return w.skip(name, "the fan did not open");
             return ShotStep::kShoot;
           }),
      // Its record icon, picked: the record composer.
      step("record-composer",
           [](ShotsWalk& w, const std::string& name) {
             auto view = UGCMenuController::sharedInstance()->menuAnimationView();
             auto icon = view->viewWithTag(ZEMenuAnimationView::kRecord);
             if (!icon || !view->bRespondsUserInterface()) return w.skip(name, "the fan is not open");
             auto& window = *w.shell().window();
             window.endTouch(window.beginTouch(icon->center()), icon->center());
             if (!ShotsWalk::waitUntil(
                     [] { return presentedOverCentre<ZAWriteRecordController>() != nullptr; }, 3))
               return w.skip(name, "the record composer did not open");
             // The text is needed beyond this picture: the save sheet step later cancels the
             // composer and counts on something having been written.
             presentedOverCentre<ZAWriteRecordController>()->inputAreaView().insertText(
                 "傍晚的湖边，风很轻 #周末#");
             return ShotStep::kShoot;
           }),
      // Its privacy button: the wheel, "好友可见" picked.
      step("record-privacy",
           [](ShotsWalk& w, const std::string& name) {
             auto composer = presentedOverCentre<ZAWriteRecordController>();
             if (!composer) return w.skip(name, "no record composer");
             // Whether the tap worked is judged by the wheel existing afterwards, not by what
             // tapView returns.
             w.shell().window()->tapView(composer->buttonOfPrivacyControl());
             if (!composer->privacyPicker()) return w.skip(name, "the privacy wheel did not open");
             composer->privacyPicker()->pickRow(1, 0);
             w.settle();  // the panel slides up
             return ShotStep::kShoot;
           }),
      // Its photo button: the camera, which here has no camera to show.
      step("camera",
           [](ShotsWalk& w, const std::string& name) {
             auto composer = presentedOverCentre<ZAWriteRecordController>();
             if (!composer) return w.skip(name, "no record composer");
             // The previous step leaves the privacy panel up for its picture, so it is confirmed
             // before the camera is asked for.
             if (composer->pirvacyViewIsShow()) composer->toPrivacyConfrim();
             composer->toPhoto();
             if (!ShotsWalk::waitUntil(
                     [] {
                       // Waits for the controls as well as for the screen, since the filter step
                       // works through them.
                       auto camera = presentedOverCentre<ColorTrackingViewController>();
                       return camera && camera->takePhotoContros();
                     },
                     3))
               return w.skip(name, "the camera did not open");
             // A condition that stays false turns the wait into a plain pause of 0.6 seconds, and
             // its result is of no interest.
             ShotsWalk::waitUntil([] { return false; }, 0.6);  // the preview fades in
             return ShotStep::kShoot;
           }),
      // Its filter button: the panel of filters slides up above the bar.
      {"camera-filters", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto camera = presentedOverCentre<ColorTrackingViewController>();
         auto controls = camera ? camera->takePhotoContros() : nullptr;
         if (!controls || !controls->filterButton()) return w.skip("camera-filters", "no camera controls");
         w.shell().window()->tapView(*controls->filterButton());
         w.settle();
         return ShotStep::kShoot;
       },
       [](ShotsWalk& w) {
         auto camera = presentedOverCentre<ColorTrackingViewController>();
         auto controls = camera ? camera->takePhotoContros() : nullptr;
         // Called only while the filters show, so that a panel that did not open is not opened by
         // the clean-up.
         if (controls && controls->filterViewVisible()) controls->onFilterButtonClicked();
         w.settle();
       }},
      // The camera's album button: the album picker, then an album.
      step("album-picker",
           [](ShotsWalk& w, const std::string& name) {
             // Two ways lead to the picker: from the camera if it is still up, or else from the
             // composer's photo button. The wait below serves both, and skips the step if another
             // screen came up instead.
             if (auto camera = presentedOverCentre<ColorTrackingViewController>()) {
               camera->onAlbumClick();
             } else {
               auto composer = presentedOverCentre<ZAWriteRecordController>();
               if (!composer) return w.skip(name, "no record composer");
               composer->toPhoto();
             }
             if (!ShotsWalk::waitUntil(
                     [] { return presentedOverCentre<AlbumListPickerController>() != nullptr; }, 3))
               return w.skip(name, "the album picker did not open");
             return ShotStep::kShoot;
           }),
      step("album-picker-photos",
           [](ShotsWalk& w, const std::string& name) {
             auto picker = presentedOverCentre<AlbumListPickerController>();
             // A null grid covers both an album list without photos and a grid that failed to open
             // in time; either way the picker stays up.
             if (!picker || !openAlbum(*picker)) return w.skip(name, "the pictures folder has no photos");
             return ShotStep::kShoot;
           }),
      // One photo tapped: back in the composer with it.
      step("record-composer-picture",
           [](ShotsWalk& w, const std::string& name) {
             auto grid = presentedOverCentre<AlbumPhotoPickerController>();
             // On failure the whole presented chain is dismissed, the composer with it, so the
             // record steps that follow find no composer and skip too.
             if (!grid || !tapThumbnail(w, *grid, 0)) {
               dismissAll();
               return w.skip(name, "no photo to pick");
             }
             // The picture counts as arrived once the composer is on top again and its picture
             // background is no longer hidden.
             if (!ShotsWalk::waitUntil([] {
                   auto composer = presentedOverCentre<ZAWriteRecordController>();
                   return composer && !composer->recordPicBg().isHidden();
                 }))
               return w.skip(name, "the picture did not arrive");
             return ShotStep::kShoot;
           }),
      // Its cancel button with a text written: the sheet asks whether to keep a draft;
      // "取消" leaves the composer open.
      {"record-save-sheet", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto composer = presentedOverCentre<ZAWriteRecordController>();
         if (!composer) return w.skip("record-save-sheet", "no record composer");
         w.shell().window()->tapView(composer->cancelButton());
         if (!composer->actionSheet() || !composer->actionSheet()->isVisible())
           return w.skip("record-save-sheet", "the sheet did not open");
         w.settle();
         return ShotStep::kShoot;
       },
       [](ShotsWalk& w) {
         auto composer = presentedOverCentre<ZAWriteRecordController>();
         // The sheet is answered with its own cancel index, which keeps the composer, its text and
         // its picture for the step that sends the record.
         if (auto* sheet = composer ? composer->actionSheet() : nullptr; sheet && sheet->isVisible())
           sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
         w.settle();
       }},
      // Sent through the upload queue; the home feed then shows it.
      step("record-posted-feed",
           [](ShotsWalk& w, const std::string& name) {
             auto composer = presentedOverCentre<ZAWriteRecordController>();
             if (!composer) return w.skip(name, "no record composer");
             composer->_onSubmitRecord();
             ShotsWalk::waitUntil([] { return !presentedOverCentre<ZAWriteRecordController>(); }, 3);
             // Done means that the queue exists, holds no items and is not uploading. A missing
             // queue counts as unfinished, so the step skips after 30 seconds instead of showing a
             // feed without the record.
             bool sent = ShotsWalk::waitUntil(
                 [] {
                   auto queue = ZEUploadQueueItemsManager::existingInstance();
                   return queue && queue->uploadItems().empty() && !queue->isUploading();
                 },
                 30);
             if (!sent) return w.skip(name, "the upload did not finish");
             auto stack = w.shell().mainNavigationController();
             // The feed is that of the signed-in user; a uid of 0 leaves no feed to ask for.
             const std::int64_t uid = ZEBaseData::signedInUid();
             if (!stack || !uid) return w.skip(name, "no feed");
             w.restAtCentre();
             stack->pushViewController(makeListScreen("新鲜事", "dynamic_list", "DynamicData", uid), false,
                                       ZENavigationController::TransitionType::FromLeft);
             return ShotStep::kShoot;
           }),
      // The photo upload composer: two photos from the picker, then its album chooser.
      step("photo-composer",
           [](ShotsWalk& w, const std::string&) {
             // Takes away the feed that the previous step pushed, before the composer is
             // presented.
             w.popMainScreen();
             w.settle();
             auto composer = ZAAlbumController::presentFromController(container());
             // It opens on the camera; its album button leads to the picker.
             if (ShotsWalk::waitUntil(
                     [] { return presentedOverCentre<ColorTrackingViewController>() != nullptr; }, 0.5))
               presentedOverCentre<ColorTrackingViewController>()->onAlbumClick();
             ShotsWalk::waitUntil([] { return presentedOverCentre<AlbumListPickerController>() != nullptr; },
                                  3);
             auto picker = presentedOverCentre<AlbumListPickerController>();
             auto grid = picker ? openAlbum(*picker) : nullptr;
             // The grid settles before the taps, so that the thumbnails are at rest. Two are
             // tapped, then the right button hands the choice over.
             if (grid) {
               w.settle();
               tapThumbnail(w, *grid, 0);
               tapThumbnail(w, *grid, 1);
               if (grid->rightButton()) grid->rightButton()->sendActionsForControlEvents(ui::kTouchUpInside);
             } else if (auto* p = picker.get()) {
               // Without a grid the picker is closed by its left button, so that the composer can
               // come back on top.
               p->onLeftBarClick();
             }
             // Compares with the very composer presented above, not just its class. One picture is
             // enough for the second wait, and if both run out the step still writes its text and
             // shoots.
             ShotsWalk::waitUntil([&] { return presentedOverCentre<ZAAlbumController>() == composer; }, 3);
             ShotsWalk::waitUntil([&] { return composer->numberOfPictures() > 0; }, 5);
             composer->photoInfoTextView().setText("周末去湖边，天气很好");
             return ShotStep::kShoot;
           }),
      // A thumbnail tapped: the picture viewer, with its close and delete buttons.
      {"photo-composer-viewer", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         const char* name = "photo-composer-viewer";
         auto composer = presentedOverCentre<ZAAlbumController>();
         if (!composer || composer->numberOfPictures() == 0) return w.skip(name, "no photo in the composer");
         auto* thumb = composer->thumbnailButton(0);
         if (!thumb || !w.shell().window()->tapView(*thumb)) return w.skip(name, "no thumbnail to tap");
         if (!composer->detailView()) return w.skip(name, "the viewer did not open");
         w.settle();  // grown from the thumbnail to the whole window
         return ShotStep::kShoot;
       },
       [](ShotsWalk&) {
         auto composer = presentedOverCentre<ZAAlbumController>();
         // Nothing to close when the viewer did not open. Otherwise the wait lets it go before the
         // album chooser step uses the composer again.
         if (!composer || !composer->detailView()) return;
         composer->detailView()->hideInView();
         ShotsWalk::waitUntil([composer] { return !composer->detailView(); }, 3);
       },
       nullptr, "ZAPictureDetailView"},
      step("album-chooser",
           [](ShotsWalk& w, const std::string& name) {
             auto composer = presentedOverCentre<ZAAlbumController>();
             if (!composer) return w.skip(name, "no photo composer");
             composer->toSwitchAlbum();
             if (!ShotsWalk::waitUntil(
                     [] { return presentedOverCentre<ZAAlbumRemoteListController>() != nullptr; }, 3)) {
               // Clears the photo composer away as well. After a success the chooser stays up, and
               // the crop step dismisses it.
               dismissAll();
               return w.skip(name, "the album chooser did not open");
             }
             return ShotStep::kShoot;
           }),
      // The crop screen over a photo of the library, round mask.
      step("crop",
           [](ShotsWalk& w, const std::string& name) {
             dismissAll();
             w.settle();
             gfx::Image photo = firstLibraryPhoto();
             if (photo.isNull()) return w.skip(name, "the pictures folder has no photos");
             auto crop = std::make_shared<ZACropImageController>();
             // Mask and photo are set before the screen is presented.
             crop->setCropType(ZACropImageController::kRound, photo);
             container()->presentViewController(crop, false);
             return ShotStep::kShoot;
           }),
      step("diary-composer",
           [](ShotsWalk& w, const std::string&) {
             dismissAll();
             w.settle();
             auto diary = ZADairyWriteController::presentFromController(container());
             diary->textfieldOfTitle().setText("周末");
             diary->textviewOfContent().setText("早上去湖边走了一圈，傍晚看了日落。");
             return ShotStep::kShoot;
           }),
      {"", ShotStep::kSignedIn,
       [](ShotsWalk&) {
         // Takes the diary composer down, so that whatever follows starts with nothing presented.
         dismissAll();
         return ShotStep::kShoot;
       }},
  };
  // The open fan stands over the screen below it.
  steps.front().screenClass = "UGCMenuController";
  return steps;
}
