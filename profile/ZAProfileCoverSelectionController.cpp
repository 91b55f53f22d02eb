/*
 * Runs the screen where the user changes the cover. A tap on a preset sends a
 * ZAProfileSetCoverData task; an own picture goes from the camera or album picker through
 * cropPicture to the crop screen, whose result is sent as a ZAProfileSetCoverImageData task. The
 * answers to both arrive in the same two request methods, which tell them apart by data category.
 * Only the upload has a loading view and a time-out; they start together and must end together.
 */
#include "profile/ZAProfileCoverSelectionController.h"

#include "compose/ColorTrackingViewController.h"
#include "core/ZALogService.h"
#include "core/ZEBaseData.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "feed/FeedElements.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Id.h"
#include "platform/base/RunLoop.h"
#include "platform/base/WeakCallback.h"
#include "platform/gfx/ImageObject.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/NavigationController.h"
#include "profile/ZAProfileCoverData.h"

TAVELO_REGISTER_CLASS(ZAProfileCoverSelectionController);

namespace {

// The time-out is scheduled and cancelled under this name, so the same name has to be used in both
// places or the call outlives its upload.
constexpr const char* kTimeoutCall = "cover-upload-timeout";

std::shared_ptr<ui::Button> barButton(const gfx::Rect& frame, const char* title) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  button->setTitle(title);
  button->setTitleColor(gfx::Color::hex(0x333333));
  button->setBackgroundImage(FeedElements::bundleImage("globle_btn_bg@2x.png").stretchable(17, 17));
  button->setBackgroundImage(FeedElements::bundleImage("global_btn_bg_pressed@2x.png").stretchable(17, 17),
                             ui::kStateHighlighted);
  return button;
}

}  // namespace

ZAProfileCoverSelectionController::~ZAProfileCoverSelectionController() {
  // The delayed calls are registered under this object and must not outlast it. The loading view
  // is shown in the key window, outside this screen's own view, so it has to be hidden by hand.
  base::RunLoop::main().cancelCalls(this);
  if (loadingView_) loadingView_->hide(false);
}

ZAProfileListScreen::Binding ZAProfileCoverSelectionController::binding() const {
  // The last field selects the grouped list controller in the base's widgetWillAppear; the model's
  // rows of three rely on grouping.
  return {ZAProfileCoverListData::kCategory, ZEBaseData::signedInUid(), "profile_cover_list", true};
}

std::vector<std::string> ZAProfileCoverSelectionController::observedCategories() const {
  // The base's widgetWillShow registers this screen for each of these, so a new kind of task whose
  // answer matters here belongs in this list too.
  return {ZAProfileCoverListData::kCategory, ZAProfileSetCoverData::kCategory,
          ZAProfileSetCoverImageData::kCategory};
}

ui::ViewRef ZAProfileCoverSelectionController::loadView() {
  auto root = ZAProfileListScreen::loadView();
  double w = root->bounds().width(), h = root->bounds().height();
  // The table gives up the height of the bar: with a root 460 high it ends at 411, where the bar
  // begins.
  if (tableView()) tableView()->setFrame({0, 0, w, h - kBottomBarHeight});
  bottomBar_ = std::make_shared<ZATiledImageView>(gfx::Rect(0, h - kBottomBarHeight, w, kBottomBarHeight));
  bottomBar_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleTopMargin);
  selectAlbumBtn_ = barButton({10, 7, 145, 35}, "从相册选择");
  // 155 is the button's width of 145 and a margin of 10. On a width of 320 this button spans 165
  // to 310, and the album button 10 to 155.
  selectCameraBtn_ = barButton({w - 155, 7, 145, 35}, "拍照");
  // The screen owns the buttons, so their handlers hold it weakly; a strong reference would form a
  // cycle and keep the screen alive.
  selectAlbumBtn_->addTarget(this, base::weakly(this, &ZAProfileCoverSelectionController::albumBtnClicked),
                             ui::kTouchUpInside);
  selectCameraBtn_->addTarget(this, base::weakly(this, &ZAProfileCoverSelectionController::cameraBtnClicked),
                              ui::kTouchUpInside);
  bottomBar_->addSubview(selectAlbumBtn_);
  bottomBar_->addSubview(selectCameraBtn_);
  root->addSubview(bottomBar_);
  return root;
}

void ZAProfileCoverSelectionController::viewDidLoad() {
  ZAProfileListScreen::viewDidLoad();
  setTitle("更换背景");
  // The bar is made in loadView, which therefore has to run before this method.
  bottomBar_->setImage(FeedElements::bundleImage("global_bottom_bg@2x.png"));
}

void ZAProfileCoverSelectionController::widgetWillDisAppear() {
  ZAProfileListScreen::widgetWillDisAppear();
  // Ends the waiting display when the screen goes away, so the time-out message cannot appear over
  // another screen.
  base::RunLoop::main().cancelCalls(this, kTimeoutCall);
  if (loadingView_) loadingView_->hide(false);
  loadingView_.reset();
}

// ---- Presets ----

bool ZAProfileCoverSelectionController::touchUpUniview(Uniview&, const base::Value& elementInfo,
                                                       const base::Value&) {
  ZEJson tap = ZEJson::jsonWithObject(elementInfo);
  // Elements without a cover id are not presets and send nothing.
  if (tap.getObjectForKey("coverid").isAbsent()) return false;
  auto task =
      ZETask::createWithSender(shared_from_this(), std::string_view(ZAProfileSetCoverData::kCategory));
  task->argDict()->set(ZAProfileSetCoverData::kCoverId, tap.getObjectForKey("coverid"));
  // The address is not needed for the request, but ZAProfileSetCoverData::processJson stores it in
  // the user record once the answer is in.
  task->argDict()->set(ZAProfileSetCoverData::kCoverUrl, tap.getObjectForKey("coverurl"));
  task->addToEngine();
  return false;
}

void ZAProfileCoverSelectionController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!task) return;
  const std::string& category = task->dataCategory().text();
  if (category == ZAProfileSetCoverData::kCategory) {
    // The mark follows the record's cover id, which the task's processJson changes, so the table
    // has to be reloaded to show the new choice.
    if (tableView()) tableView()->reloadData();
    return;
  }
  if (category != ZAProfileSetCoverImageData::kCategory) return;
  // Comes first so that the time-out cannot fire for an upload that has succeeded.
  uploadEnded();
  // This screen is popped without animation before the crop screen is dismissed with one, so the
  // closing crop screen uncovers the screen before and not the grid.
  if (context()) context()->popWidget(this, false);
  closeCrop();
  ZALumapaneHelper::buildSuccessHUB("设置成功")->flashInKeyWindow(2.0);
  ZALogService::sharedInstance().recordMyProfile("cuscoversuc");
}

void ZAProfileCoverSelectionController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                             const base::Error&) {
  TAVELO_CHECK_MAIN_THREAD();
  // A failed preset ends here without a message, and the grid stays as it was.
  if (!task || task->dataCategory().text() != ZAProfileSetCoverImageData::kCategory) return;
  uploadEnded();
  ZALumapaneHelper::buildFailedHUB("设置失败")->flashInKeyWindow(2.0);
}

void ZAProfileCoverSelectionController::uploadEnded() {
  base::RunLoop::main().cancelCalls(this, kTimeoutCall);
  // The view may be gone already, because widgetWillDisAppear and timedOut also drop it.
  if (loadingView_) loadingView_->hide(true);
  loadingView_.reset();
}

void ZAProfileCoverSelectionController::timedOut() {
  base::RunLoop::main().cancelCalls(this, kTimeoutCall);
  // Cancelling goes by sender, so it reaches a preset task still under way from this screen as
  // well as the upload.
  ZEEngine::sharedInstance().cancelAllTaskBySender(this);
  if (loadingView_) loadingView_->hide(true);
  loadingView_.reset();
  ZALumapaneHelper::buildFailedHUB("网速太慢啦")->flashInKeyWindow(2.0);
}

// ---- An own picture ----

void ZAProfileCoverSelectionController::cameraBtnClicked() {
  auto camera =
      ColorTrackingViewController::presentFromController(ZEFrameShell::shared().containerControllr(), false);
  if (!camera) return;
  camera->setDelegate(base::sharedFrom<ZECameraPhotoPickerDelegate>(this));
  camera->setBSupportAlbum(true);
  camera->setBSingleImage(true);
  camera->setBSupportDepth(true);
  // picker_ is a weak reference and does not keep the picker alive after it has been dismissed.
  picker_ = camera;
}

void ZAProfileCoverSelectionController::albumBtnClicked() {
  auto picker = AlbumListPickerController::presentFromController(ZEFrameShell::shared().containerControllr());
  if (!picker) return;
  picker->setDelegate(base::sharedFrom<ZEAlbumPhotoPickerDelegate>(this));
  picker->setBSingleImage(true);
  picker_ = picker;
}

void ZAProfileCoverSelectionController::onselectAlbum(ui::ViewController& camera) {
  // The camera is closed at once, without animation, because albumBtnClicked presents the album
  // picker on the same container right after.
  camera.dismissViewController(false);
  picker_.reset();
  albumBtnClicked();
}

void ZAProfileCoverSelectionController::cameraDidFinishPicking(ui::ViewController& camera,
                                                               const base::DictionaryRef& info) {
  camera.dismissViewController(false);
  // Missing info, or an entry that is not an image object, gives null: the camera is closed all
  // the same, and no crop screen follows.
  auto picture = info ? info->get("image").objectAs<gfx::ImageObject>() : nullptr;
  if (picture) cropPicture(picture->image());
}

void ZAProfileCoverSelectionController::cameraDidCancel(ui::ViewController&) { picker_.reset(); }

void ZAProfileCoverSelectionController::albumPickerDidFinishPicking(AlbumListPickerController& picker,
                                                                    const base::DictionaryRef& info) {
  gfx::Image picture;
  auto assets = info ? info->get(AlbumListPickerController::kAssetsKey).arrayValue() : nullptr;
  // The picker was opened for a single image, so only the first asset is read.
  if (assets && assets->count() > 0)
    if (auto asset = assets->at(0).objectAs<services::PhotoAsset>()) picture = asset->fullResolutionImage();
  // When the picker sits inside a navigation controller, that controller has to be dismissed.
  // There is no animation, as the crop screen is presented next.
  if (auto nav = picker.navigationController())
    nav->dismissViewController(false);
  else
    picker.dismissViewController(false);
  // With no assets, or a first one of another type, the picture stays null and the user is back at
  // the grid.
  if (!picture.isNull()) cropPicture(picture);
}

void ZAProfileCoverSelectionController::albumPickerDidCancel(AlbumListPickerController& picker) {
  // Nothing is presented after a cancel, so this dismissal can be animated, unlike the one after a
  // pick.
  if (auto nav = picker.navigationController())
    nav->dismissViewController(true);
  else
    picker.dismissViewController(true);
}

void ZAProfileCoverSelectionController::cropPicture(const gfx::Image& picture) {
  // Every picture gets a new crop screen; crop_ holds on to it so that closeCrop can recognise it
  // later.
  crop_ = std::make_shared<ZACropImageController>();
  crop_->setCropType(ZACropImageController::kCover, picture);
  crop_->setDelegate(base::sharedFrom<ZACropImageDelegate>(this));
  if (auto container = ZEFrameShell::shared().containerControllr())
    container->presentViewController(crop_, true);
}

void ZAProfileCoverSelectionController::closeCrop() {
  if (auto container = ZEFrameShell::shared().containerControllr())
    if (crop_ && container->presentedViewController() == crop_) container->dismissViewController(true);
  ZEFrameShell::shared().resetContainerFrame();
}

void ZAProfileCoverSelectionController::cropImageControllerCancel(ZACropImageController&) { closeCrop(); }

void ZAProfileCoverSelectionController::cropImageControllerSelectedResult(ZACropImageController&,
                                                                          const base::DictionaryRef& result) {
  auto cropped = result ? result->get(ZACropImageController::kCroppedImage) : base::Value();
  // Without a cropped picture no upload starts, and the crop screen stays open.
  if (cropped.isAbsent()) return;
  auto task =
      ZETask::createWithSender(shared_from_this(), std::string_view(ZAProfileSetCoverImageData::kCategory));
  // ZAProfileSetCoverImageData reads this argument twice: for the request, and again after the
  // answer to fill the picture cache.
  task->argDict()->set(ZAProfileSetCoverImageData::kPicture, cropped);
  task->addToEngine();
  loadingView_ = ZALumapaneHelper::buildLumapaneWithLoadingLabel("正在设置");
  loadingView_->showInKeyWindow();
  // The time-out also runs while a list scrolls.
  base::RunLoop::main().callLater(
      this, kUploadTimeout, base::weakly(this, &ZAProfileCoverSelectionController::timedOut), kTimeoutCall);
}
