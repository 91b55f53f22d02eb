/*
 * Collects photos, a description, a target album and an optional place, and queues one upload task
 * per photo. Pictures come from the camera, by way of the filter screen if there is one, or from
 * the album picker; the latter shows thumbnails first and loads the full-size photos in the
 * background. The thumbnails, asset ids and full-size photos are parallel lists in grid order, and
 * a generation number tells a running load whether its selection still counts. Sending closes the
 * screen at once; if the full-size photos are not there yet, the controller keeps itself alive and
 * submits when they arrive. List and view changes belong on the main thread.
 */
#include "compose/ZAAlbumController.h"

#include <algorithm>
#include <cstdio>

#include "compose/ComposeViews.h"
#include "compose/ComposerPickers.h"
#include "compose/ZAComposerLaunching.h"
#include "compose/ZAUploadDataAlbum.h"
#include "core/FileFunctions.h"
#include "core/ZAConfigs.h"
#include "core/ZALogService.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZAUtils_Time.h"
#include "core/ZETask.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZAUtils_Platform.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Utf16.h"
#include "platform/gfx/ImageObject.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

namespace {

using compose_views::image;
using compose_views::stretchable;

// Registered under the controller's own name, so code that looks that name up gets this launcher
// and not the controller. It accepts an optional "act" and an optional "text"; values that are not
// strings count as absent.
struct AlbumLauncher : ZAComposerLaunching {
  void presentFromController(const std::shared_ptr<ui::ViewController>& controller,
                             const base::Value& arguments) override {
    const base::Value& act =
        arguments.isDictionary() ? arguments.dictionaryValue()->get("act") : base::Value();
    auto composer = ZAAlbumController::presentFromController(
        controller, act.isString() ? std::optional<std::string>(act.stringValue()) : std::nullopt);
    const base::Value& text =
        arguments.isDictionary() ? arguments.dictionaryValue()->get("text") : base::Value();
    if (composer && text.isString()) composer->photoInfoTextView().setText(std::string(text.stringValue()));
  }
};

void setFrameY(ui::View& view, double y) {
  auto f = view.frame();
  view.setFrame({f.origin.x, y, f.size.width, f.size.height});
}
void setFrameHeight(ui::View& view, double h) {
  auto f = view.frame();
  view.setFrame({f.origin.x, f.origin.y, f.size.width, h});
}

}  // namespace

TAVELO_REGISTER_CLASS_NAMED(AlbumLauncher, "ZAAlbumController");

// The share callback may come before the view is loaded, which is why updateShareButtons() checks
// for its buttons.
ZAAlbumController::ZAAlbumController()
    : sns_(std::make_unique<ZASnsShare>(ZASnsShare::kPhoto, [this] { updateShareButtons(); })) {
  auto& center = base::NotificationCenter::defaultCenter();
  keyboardShows_ = center.observe(ui::Keyboard::kWillShow,
                                  [this](const base::Notification& n) { _onKeyboardWillShow(n); });
  keyboardHides_ = center.observe(ui::Keyboard::kWillHide,
                                  [this](const base::Notification& n) { _onKeyboardWillHide(n); });
}

ZAAlbumController::~ZAAlbumController() {
  // The sheet was given this controller as a plain pointer, so one still open has to go before the
  // controller does. Index -1 stands for no button.
  if (actionSheet_) actionSheet_->dismissWithClickedButtonIndex(-1, false);
}

std::shared_ptr<ZAAlbumController> ZAAlbumController::self() {
  return base::sharedFrom<ZAAlbumController>(this);
}

std::shared_ptr<ZAAlbumController> ZAAlbumController::presentFromController(
    const std::shared_ptr<ui::ViewController>& controller, std::optional<std::string> actId) {
  auto composer = std::make_shared<ZAAlbumController>();
  // Set before view() is called, because loading the view already writes the album title from it.
  composer->actId_ = std::move(actId);
  composer->view();
  composer->updateAlbumTitle();
  auto navigation = std::make_shared<ui::NavigationController>(composer);
  ZANavigationButtonHelper::addShadow(*navigation);
  // With no presenter the composer is still set up and returned, but not put on screen here. The
  // camera comes after this step since the composer itself presents it.
  if (controller) controller->presentViewController(navigation, false);
  composer->switchTakePhoto(true);
  return composer;
}

// --- View ---

ZAUIPlaceHolderTextView& ZAAlbumController::photoInfoTextView() {
  // Loads the view if needed; the text view does not exist before viewDidLoad().
  view();
  return *photoInfoTextView_;
}

void ZAAlbumController::viewDidLoad() {
  auto root = view();
  const double height = ui::Screen::main().bounds().size.height - 64;
  root->setFrame({0, 0, 320, height});
  compose_views::tileBackground(*root);
  setRightBarItemView(
      ZANavigationButtonHelper::createNavView(image("global_btn_determine@2x.png"), {}, 0, this,
                                              [this](ui::Control&) { _onRightNavigationButtonClick(); }));
  setLeftBarItemView(
      ZANavigationButtonHelper::createNavView(image("global_btn_cancel@2x.png"), {}, -6, this,
                                              [this](ui::Control&) { _onLeftNavigationButtonClick(); }));
  setTitleView(compose_views::titleLabel("选择相册"));

  scorllViewOfMain_ = std::make_shared<ui::ScrollView>(gfx::Rect(0, 0, 320, height));
  scorllViewOfMain_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root->addSubview(scorllViewOfMain_);
  viewOfMainScrollContent_ = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, height));
  scorllViewOfMain_->addSubview(viewOfMainScrollContent_);

  imageViewPictureListBg_ =
      std::make_shared<ui::ImageView>(stretchable("upload_photos_bg_topinput@2x.png", 10, 16));
  imageViewPictureListBg_->setFrame({8, 8, 304, 83});
  imageViewPictureListBg_->setUserInteractionEnabled(true);
  viewOfMainScrollContent_->addSubview(imageViewPictureListBg_);
  // 146 points hold two rows of 73, and the page dots at 150 sit below both.
  photoListScroll_ = std::make_shared<ui::ScrollView>(gfx::Rect(6, 9, 292, 146));
  photoListScroll_->setPagingEnabled(true);
  photoListScroll_->setDelegate(this);
  photoListScroll_->setClipsToBounds(true);
  imageViewPictureListBg_->addSubview(photoListScroll_);
  phtoPageController_ = std::make_shared<ui::PageControl>(gfx::Rect(0, 150, 304, 14));
  phtoPageController_->setNumberOfPages(1);
  phtoPageController_->setHidesForSinglePage(true);
  imageViewPictureListBg_->addSubview(phtoPageController_);

  // 101 is the one-row position, 8 + 83 + 10. _loadSelectedPicture() recomputes it with the same
  // gap of 10 whenever the grid changes height.
  viewOfBottomContent_ = std::make_shared<ui::View>(gfx::Rect(0, 101, 320, 340));
  viewOfMainScrollContent_->addSubview(viewOfBottomContent_);
  imageViewPictureDescBg_ =
      std::make_shared<ui::ImageView>(stretchable("upload_photos_bg_topinput@2x.png", 10, 16));
  imageViewPictureDescBg_->setFrame({8, 0, 304, 80});
  viewOfBottomContent_->addSubview(imageViewPictureDescBg_);
  photoInfoTextView_ = std::make_shared<ZAUIPlaceHolderTextView>(gfx::Rect(12, 4, 296, 72));
  photoInfoTextView_->setBackgroundColor(gfx::Color::clear());
  photoInfoTextView_->setFont(gfx::Font::systemFont(15));
  photoInfoTextView_->setPlaceholder(kPlaceholder);
  photoInfoTextView_->setTextDelegate(this);
  viewOfBottomContent_->addSubview(photoInfoTextView_);

  auto rowButton = [&](double y) {
    auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(8, y, 304, 33));
    b->setBackgroundImage(stretchable("Record_btn_location@2x.png", 5, 5), ui::kStateNormal);
    b->setBackgroundImage(stretchable("Record_btn_location_pressed@2x.png", 5, 5), ui::kStateHighlighted);
    b->setFont(gfx::Font::systemFont(14));
    b->setTitleColor(gfx::Color::hex(0x666666));
    b->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    // The title sticks to the top because the place row grows from 33 to 150 points around the map
    // and its text must stay on the first line.
    b->setContentVerticalAlignment(ui::ContentVerticalAlignment::Top);
    b->setTitleEdgeInsets({7, 12, 0, 0});
    viewOfBottomContent_->addSubview(b);
    return b;
  };
  btnSelectAlbum_ = rowButton(90);
  btnSelectAlbum_->addTarget(
      this, [this](ui::Control&) { toSwitchAlbum(); }, ui::kTouchUpInside);
  snsShareButton_ = rowButton(133);
  // This row serves only as a label behind the two share buttons. It is disabled so it takes no
  // taps, and the disabled state gets the normal background and colour so it does not look greyed
  // out.
  snsShareButton_->setBackgroundImage(stretchable("Record_btn_location@2x.png", 5, 5), ui::kStateDisabled);
  snsShareButton_->setTitle("同步到");
  snsShareButton_->setTitleColor(gfx::Color::hex(0x666666), ui::kStateDisabled);
  snsShareButton_->setEnabled(false);
  sinaButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(206, 133, 44, 33));
  sinaButton_->addTarget(
      this, [this](ui::Control&) { sinaButtonPressed(); }, ui::kTouchUpInside);
  viewOfBottomContent_->addSubview(sinaButton_);
  qqButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(258, 133, 44, 33));
  qqButton_->addTarget(
      this, [this](ui::Control&) { qqButtonPressed(); }, ui::kTouchUpInside);
  viewOfBottomContent_->addSubview(qqButton_);
  btnLocation_ = rowButton(181);
  btnLocation_->setTitle("位于...");
  btnLocation_->addTarget(
      this, [this](ui::Control&) { toLocation(); }, ui::kTouchUpInside);
  imageViewOfMapBackground_ = std::make_shared<ui::ImageView>(stretchable("Record_bg_photo@2x.png", 8, 8));
  imageViewOfMapBackground_->setFrame({13, 214, 294, 116});
  imageViewOfMapBackground_->setHidden(true);
  viewOfBottomContent_->addSubview(imageViewOfMapBackground_);

  // Only created here. The keyboard handlers attach it while the description is being edited, so
  // that at other times it does not take part in taps on the page.
  viewClickRecognizer_ = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& g) {
    if (g.state() == ui::GestureState::Ended) photoInfoTextView_->resignFirstResponder();
  });
  // These calls need all the views above, since laying out the grid also moves the bottom block
  // and resizes the content. The saved album must be read before the title is written from it.
  _loadSelectedPicture();
  _loadRemoteAlbumCache();
  updateAlbumTitle();
  updateShareButtons();
  updateContentSize();
}

void ZAAlbumController::viewWillAppear(bool) {
  if (ZAUtils_Platform::sharedInstance().isCurrentOSMoreThan7()) {
    // A bounds origin of -20 shifts the content down by 20 points, clear of the status bar that
    // newer systems draw over the view.
    auto b = view()->bounds();
    view()->setBounds({0, -20, b.size.width, b.size.height});
  }
}

void ZAAlbumController::viewWillDisappear(bool) { sns_->detachQQ(); }

void ZAAlbumController::updateShareButtons() {
  // This button stands for both: they are created together in viewDidLoad().
  if (!sinaButton_) return;
  sinaButton_->setImage(image(sns_->canShareWeibo() ? ZASnsShare::kWeiboOn : ZASnsShare::kWeiboOff),
                        ui::kStateNormal);
  qqButton_->setImage(image(sns_->canShareQQ() ? ZASnsShare::kQzoneOn : ZASnsShare::kQzoneOff),
                      ui::kStateNormal);
}

// --- Sources ---

void ZAAlbumController::switchTakePhoto(bool take) {
  if (!take) return;
  // The camera is looked up by name, so this code runs without one being linked in.
  auto camera = base::ClassRegistry::createAs<ZECameraPresenting>("ColorTrackingViewController");
  if (!camera) {
    // Without a camera the album picker is the source.
    showAlbumList();
    return;
  }
  ZECameraPresenting::Options options;
  options.animated = false;
  // Remembered so that the cancel button can lead back to the same source.
  source_ = Source::Camera;
  photopicker_ = camera->presentFromController(
      self(), std::static_pointer_cast<ZECameraPhotoPickerDelegate>(self()), options);
}

void ZAAlbumController::showAlbumList() {
  auto picker = AlbumListPickerController::presentFromController(self());
  picker->setDelegate(std::static_pointer_cast<ZEAlbumPhotoPickerDelegate>(self()));
  picker->setBSingleImage(false);
  source_ = Source::AlbumPicker;
  // Stores whatever now covers the composer and not the picker itself, as this is what
  // _onLeftNavigationButtonClick() presents again.
  photopicker_ = presentedViewController();
}

void ZAAlbumController::onselectAlbum(ui::ViewController& camera) {
  // The camera has to leave first, because the picker is presented from the same controller.
  camera.dismissViewController(false);
  showAlbumList();
}

void ZAAlbumController::cameraDidCancel(ui::ViewController& camera) {
  camera.dismissViewController(false);
  // Cancelling the camera closes the whole composer, while cancelling the album picker goes back
  // to the camera when there is one.
  if (auto* navigation = navigationController()) navigation->dismissViewController(true);
}

void ZAAlbumController::albumPickerDidCancel(AlbumListPickerController&) {
  dismissViewController(false);
  if (base::ClassRegistry::has("ColorTrackingViewController"))
    switchTakePhoto(true);
  else if (auto* navigation = navigationController())
    navigation->dismissViewController(true);  // no camera to go back to: the composer closes
}

void ZAAlbumController::cameraDidFinishPicking(ui::ViewController& camera, const base::DictionaryRef& info) {
  auto filter = composer_pickers::filterCameraPicture(camera, info, self(),
                                                      std::static_pointer_cast<ProcessPhotoDelegate>(self()));
  // No filter screen was opened, so the camera's result is used as it is.
  if (!filter) {
    useProcessPhoto(info);
    return;
  }
  // Kept so that the filter screen stays referenced until it reports use or cancel, both of which
  // reset it.
  photoProcessController_ = filter;
}

void ZAAlbumController::cancelProcessPhoto() {
  dismissViewController(false);
  photoProcessController_.reset();
  switchTakePhoto(true);
}

void ZAAlbumController::useProcessPhoto(const base::DictionaryRef& result) {
  // Reached from the filter screen, or straight from the camera when there is no filter; either
  // may still be on screen.
  if (presentedViewController()) dismissViewController(false);
  photoProcessController_.reset();
  ui::Application::shared().setStatusBarHidden(false);
  gfx::Image picture = composer_pickers::pictureOf(result);
  // Without a picture the earlier selection, its ids and its load state stay untouched.
  if (picture.isNull()) return;
  asyncLoadPicturesCompleted_ = false;
  // Outdates a load still running for an earlier album pick, which would otherwise append its
  // photos to this one.
  ++loadGeneration_;
  // A camera picture has no asset id, but the list still needs one entry per picture to stay in
  // step.
  selectedAssetIds_.assign(1, std::string());
  _loadSelectedPicture({picture});
  // The camera picture serves as both thumbnail and full-size photo, so there is nothing to wait
  // for and sending is possible at once.
  selectedBigOfPictrueArr_ = {picture};
  asyncLoadPicturesCompleted_ = true;
}

void ZAAlbumController::albumPickerDidFinishPicking(AlbumListPickerController&,
                                                    const base::DictionaryRef& info) {
  dismissViewController(true);
  asyncLoadPicturesCompleted_ = false;
  // The background load below carries this number; fullResolutionLoaded() drops the result if
  // another pick has raised it since.
  const std::uint64_t generation = ++loadGeneration_;
  selectedAssetIds_.clear();
  // The explicit empty vector selects the overload that also clears the stored thumbnails and
  // reloads an open viewer.
  _loadSelectedPicture(std::vector<gfx::Image>{});
  selectedBigOfPictrueArr_.clear();
  std::vector<services::PhotoAssetRef> assets;
  // A null `info` leaves no assets, and entries that are not photo assets are skipped, so the
  // lists below are built from one filtered set.
  if (info)
    for (const auto& v : *info->get(AlbumListPickerController::kAssetsKey).arrayValue())
      if (auto a = v.objectAs<services::PhotoAsset>()) assets.push_back(a);
  std::vector<gfx::Image> thumbnails;
  std::vector<std::string> ids;
  for (const auto& a : assets) {
    thumbnails.push_back(a->thumbnail());
    ids.push_back(a->url());
  }
  // The thumbnails show at once (this runs on the main thread already).
  selectedAssetIds_.assign(ids.rbegin(), ids.rend());
  _loadSelectedPicture(thumbnails);
  // A weak pointer lets a cancelled composer go while the photos load. If the user has pressed
  // send, heldForSend_ keeps it alive instead.
  std::weak_ptr<ZAAlbumController> weak = self();
  // Reading full-size photos is slow, so it happens off the main thread. The result is handed back
  // to the main queue, where the lists and views are used.
  base::DispatchQueue::global().async([weak, assets, generation] {
    std::vector<std::pair<std::string, gfx::Image>> photos;
    for (const auto& a : assets) photos.emplace_back(a->url(), a->fullResolutionImage());
    base::DispatchQueue::main().async([weak, generation, photos = std::move(photos)]() mutable {
      if (auto s = weak.lock()) s->fullResolutionLoaded(generation, std::move(photos));
    });
  });
}

// The photos arrive in the picker's order; the grid shows them last first. A photo
// removed from the grid before they came stays out, so both lists keep in step.
void ZAAlbumController::fullResolutionLoaded(std::uint64_t generation,
                                             std::vector<std::pair<std::string, gfx::Image>> photos) {
  if (generation != loadGeneration_) return;
  // A copy from which an id is struck off once matched, so a photo picked twice and then removed
  // once gets one full-size entry and not two. With the middle one of C, B, A removed, B finds no
  // match and C, A remain.
  std::vector<std::string> remaining = selectedAssetIds_;
  for (auto it = photos.rbegin(); it != photos.rend(); ++it) {
    auto kept = std::find(remaining.begin(), remaining.end(), it->first);
    if (kept == remaining.end()) continue;
    remaining.erase(kept);
    selectedBigOfPictrueArr_.push_back(it->second);
  }
  if (detailView_) detailView_->reload();
  // Set before the waiting send runs; from here on the send button submits directly.
  asyncLoadPicturesCompleted_ = true;
  // Send was pressed while the photos were still loading. The flag is cleared first so that the
  // submission runs once.
  if (backgroudSendPictures_) {
    backgroudSendPictures_ = false;
    _submitPictures();
    actId_.reset();
    // Ends the self-reference taken when send was pressed. The caller still holds a shared
    // pointer, so the object outlives this call.
    heldForSend_.reset();
  }
}

// --- Grid ---

void ZAAlbumController::_loadSelectedPicture(const std::vector<gfx::Image>& thumbnails) {
  // Turns the picker's order into grid order, last first, then lets the other overload rebuild the
  // buttons.
  selectedPictrueArr_.assign(thumbnails.rbegin(), thumbnails.rend());
  _loadSelectedPicture();
  if (detailView_) detailView_->reload();
}

void ZAAlbumController::_switchPhotoBackGroundOneRow() {
  setFrameHeight(*imageViewPictureListBg_, 83);
  // Up to four photos make a single page with one row, so there is nothing to scroll to.
  photoListScroll_->setScrollEnabled(false);
}

void ZAAlbumController::_switchPhotoBackGroundTwoRow() {
  setFrameHeight(*imageViewPictureListBg_, 166);
  photoListScroll_->setScrollEnabled(true);
}

void ZAAlbumController::_loadSelectedPicture() {
  const int n = static_cast<int>(selectedPictrueArr_.size());
  // Eight photos fill a page: 8 give one page, 9 give two, and none gives zero.
  const int pages = n > 0 ? (n - 1) / 8 + 1 : 0;
  phtoPageController_->setNumberOfPages(pages);
  phtoPageController_->setCurrentPage(0);
  const double w = photoListScroll_->bounds().size.width, h = photoListScroll_->bounds().size.height;
  // The container is found again by its tag, so it is created once and only refilled later. The
  // raw pointer stays valid because the scroll view owns the container.
  ui::View* content = photoListScroll_->viewWithTag(kPhotoListTag);
  if (!content) {
    auto made = std::make_shared<ui::View>(gfx::Rect());
    made->setTag(kPhotoListTag);
    photoListScroll_->addSubview(made);
    content = made.get();
  }
  content->setFrame({0, 0, pages * w, h});
  photoListScroll_->setContentSize({pages * w, h});
  // A rebuild returns to the first page, in line with the page dots set above.
  photoListScroll_->setContentOffset({0, 0});
  while (!content->subviews().empty()) content->subviews().back()->removeFromSuperview();
  if (n > 4)
    _switchPhotoBackGroundTwoRow();
  else
    _switchPhotoBackGroundOneRow();
  // The bottom block follows the picture background: its top is 101 with one row and 8 + 166 + 10
  // = 184 with two.
  setFrameY(*viewOfBottomContent_, imageViewPictureListBg_->frame().maxY() + 10);
  for (int i = 0; i < n; ++i) {
    // Fills rows of four, two rows to a page. Photo 13 lands on page 1, row 1, column 1, so with w
    // = 292 its frame starts at x = 292 + 73 + 5 = 370 and y = 73.
    const int p = i / 8, r = (i / 4) % 2, c = i % 4;
    auto frame = std::make_shared<ui::ImageView>(stretchable("news_bg_gift@2x.png", 5, 5));
    frame->setFrame({p * w + c * 73 + 5, r * 73.0, 65, 65});
    content->addSubview(frame);
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                               gfx::Rect(p * w + c * 73 + 10, r * 73.0 + 5, 55, 55));
    button->setBackgroundImage(selectedPictrueArr_[i], ui::kStateNormal);
    // The index is stored in the tag, which thumbnailButton() searches for, and in the tap
    // handler. Both go stale when a photo is removed, so the grid has to be rebuilt after a
    // removal.
    button->setTag(i);
    button->addTarget(
        this, [this, i](ui::Control&) { _toShowPictureDetail(i); }, ui::kTouchUpInside);
    content->addSubview(button);
  }
  updateContentSize();
}

void ZAAlbumController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool decelerate) {
  // A drag that ends without gliding brings no deceleration event, so the page is updated from
  // here.
  if (!decelerate) scrollViewDidEndDecelerating(scrollView);
}

void ZAAlbumController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  if (&scrollView != photoListScroll_.get()) return;
  const double w = scrollView.bounds().size.width;
  // The cast cuts the fraction off: an offset of 584 at width 292 is page 2. The check on w avoids
  // dividing by zero before layout.
  if (w > 0) phtoPageController_->setCurrentPage(static_cast<int>(scrollView.contentOffset().x / w));
}

// --- Picture viewer ---

void ZAAlbumController::_toShowPictureDetail(int index) {
  // A viewer already open blocks a second one; ZAPictureDetailDidHide() clears detailView_ and so
  // allows the next.
  if (index < 0 || index >= numberOfPictures() || detailView_) return;
  currentClickPicture_ = index;
  // The viewer belongs to the photo pages and is made by its name.
  detailView_ = base::ClassRegistry::createAs<ZAPictureDetailViewing>(ZAPictureDetailViewing::kClassName);
  // Null when the viewer class is not registered, in which case the tap has no effect.
  if (!detailView_) return;
  detailViewHooks_ = ZAPictureDetailViewing::hook(detailView_, this);
  detailView_->setBottomBarHidden(true);
  gfx::Rect from;
  // The thumbnail's place on screen is where the zoom begins. If no button carries this index, the
  // rectangle stays empty.
  if (ui::Button* button = thumbnailButton(index)) from = button->convertRectTo(button->bounds(), nullptr);
  detailView_->showInWindowfromRect(from, selectedPictrueArr_[index], ZAPictureDetailViewing::kAnimateZoom);
}

ui::Button* ZAAlbumController::thumbnailButton(int index) const {
  ui::View* content = photoListScroll_ ? photoListScroll_->viewWithTag(kPhotoListTag) : nullptr;
  if (!content) return nullptr;
  // The container also holds the picture frames; the cast passes over them, so only buttons are
  // compared by tag.
  for (const auto& sub : content->subviews())
    if (auto* button = dynamic_cast<ui::Button*>(sub.get()); button && button->tag() == index) return button;
  return nullptr;
}

void ZAAlbumController::ZAPictureDetailWillShow(ZAPictureDetailViewing& viewer, const gfx::Rect&) {
  viewer.scrollToIndex(currentClickPicture_);
}

void ZAAlbumController::ZAPictureDetailDidHide(ZAPictureDetailViewing&) {
  // The hooks tie the viewer to this controller, so they are released before the viewer itself.
  detailViewHooks_ = {};
  detailView_.reset();
}

gfx::Image ZAAlbumController::pictureAtIndex(int index) const {
  if (index < 0) return {};
  // Thumbnails stand in while the full-size list is still empty. Once it has entries, only that
  // list is used, and an index beyond it gives a null image.
  if (!selectedBigOfPictrueArr_.empty())
    return index < static_cast<int>(selectedBigOfPictrueArr_.size()) ? selectedBigOfPictrueArr_[index]
                                                                     : gfx::Image();
  return index < static_cast<int>(selectedPictrueArr_.size()) ? selectedPictrueArr_[index] : gfx::Image();
}

std::string ZAAlbumController::titleAtIndex(int index) const {
  return std::to_string(index + 1) + "/" + std::to_string(selectedPictrueArr_.size());
}

void ZAAlbumController::pictureDetailLeftButtonClick() {
  if (detailView_) detailView_->hideInView();
}

void ZAAlbumController::pictureDetailRightButtonClick(int index) {
  if (index < 0 || index >= static_cast<int>(selectedPictrueArr_.size())) return;
  selectedPictrueArr_.erase(selectedPictrueArr_.begin() + index);
  // Taking the id out also makes a load still under way skip this photo, so it does not come back.
  if (index < static_cast<int>(selectedAssetIds_.size()))
    selectedAssetIds_.erase(selectedAssetIds_.begin() + index);
  // The full-size list may still be empty while loading, hence its own bounds check.
  if (index < static_cast<int>(selectedBigOfPictrueArr_.size()))
    selectedBigOfPictrueArr_.erase(selectedBigOfPictrueArr_.begin() + index);
  // Rebuilds the grid before the viewer drops its page, so the viewer works with lists that are
  // already shorter.
  _loadSelectedPicture();
  if (detailView_) {
    if (selectedPictrueArr_.empty())
      detailView_->hideInView();
    else
      detailView_->deleteCurrentPage();
  }
  // With no photo left the composer behaves as if cancel had been pressed and returns to the
  // source of the pictures.
  if (selectedPictrueArr_.empty()) _onLeftNavigationButtonClick();
}

// --- Navigation ---

bool ZAAlbumController::backOrCancel() {
  // A view that can handle the step back gets the first chance; otherwise it counts as the cancel
  // button. The event is reported as handled in both cases.
  if (!backOrCancelInView()) _onLeftNavigationButtonClick();
  return true;
}

void ZAAlbumController::_onLeftNavigationButtonClick() {
  // Cancel leads back to the camera or picker and does not close the composer, which closes when
  // that source is cancelled in turn.
  if (source_ == Source::Camera) {
    switchTakePhoto(true);
  } else if (source_ == Source::AlbumPicker && photopicker_ && !presentedViewController()) {
    presentViewController(photopicker_, true);
  }
  photoInfoTextView_->resignFirstResponder();
}

void ZAAlbumController::_onRightNavigationButtonClick() {
  // The screen closes at once, whether or not the photos are ready.
  if (auto* navigation = navigationController()) navigation->dismissViewController(true);
  if (asyncLoadPicturesCompleted_) {
    _submitPictures();
    actId_.reset();
  } else {
    backgroudSendPictures_ = true;
    // Once the screen is gone, nothing else need hold this object, and the loader has only a weak
    // pointer. This reference to itself keeps it alive until fullResolutionLoaded() has submitted
    // and released it.
    heldForSend_ = self();
  }
}

// --- Description ---

bool ZAAlbumController::shouldChangeText(ui::TextView& view, ui::TextRange range,
                                         const std::string& replacement) {
  // Return ends the editing and is not entered as text.
  if (replacement == "\n") {
    view.resignFirstResponder();
    return false;
  }
  // An edit that shortens the text is allowed even above the limit, so a long text filled in by
  // the launcher can still be cut down.
  if (range.length > base::utf16Length(replacement)) return true;
  // Counted in UTF-16 units, not bytes: with 398 in the field two more can be typed, and a
  // character outside the basic plane uses up both.
  return view.length() + base::utf16Length(replacement) <= 400;
}

void ZAAlbumController::_onKeyboardWillShow(const base::Notification& note) {
  // The observer hears of the keyboard whichever field raised it, so it acts only when the
  // description has the focus.
  if (!scorllViewOfMain_ || !photoInfoTextView_->isFirstResponder()) return;
  double duration = note.userInfo ? note.userInfo->get(ui::Keyboard::kDurationKey).doubleValue() : 0;
  // A missing or zero duration leaves scrolling and the tap recognizer as they are.
  if (duration == 0) return;
  auto scroll = scorllViewOfMain_;
  const double y = selectedPictrueArr_.size() > 3 ? 100 : 0;
  std::weak_ptr<ZAAlbumController> weak = self();
  ui::Animation::animate(
      duration,
      [scroll, y] {
        scroll->setContentOffset({0, y});
      },
      [weak](bool) {
        // The recognizer is attached when the animation ends, by which time the composer may be
        // gone; hence the weak pointer.
        if (auto s = weak.lock()) s->view()->addGestureRecognizer(s->viewClickRecognizer_);
      });
  // Scrolling stays off while typing so the text does not slide away; _onKeyboardWillHide() turns
  // it on again.
  scroll->setScrollEnabled(false);
}

void ZAAlbumController::_onKeyboardWillHide(const base::Notification& note) {
  if (!scorllViewOfMain_) return;
  double duration = note.userInfo ? note.userInfo->get(ui::Keyboard::kDurationKey).doubleValue() : 0;
  if (duration == 0) return;
  auto scroll = scorllViewOfMain_;
  ui::Animation::animate(duration, [scroll] { scroll->setContentOffset({0, 0}); });
  scroll->setScrollEnabled(true);
  // Once the keyboard is down, the recognizer that ends editing has no more use on the page.
  view()->removeGestureRecognizer(viewClickRecognizer_.get());
}

// --- Album ---

std::optional<std::filesystem::path> ZAAlbumController::selectionPath() {
  std::string uid = ZAConfigs::sharedInstance().uid().value_or("");
  // The id becomes part of a file name, so only digits are accepted, which also keeps path
  // separators out. Id 12345 gives 12345_myUploadAlbumSeletedInfo.data; without a usable id
  // nothing is loaded or saved.
  if (uid.empty() || uid.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return base::Paths::documentsDir() / (uid + "_myUploadAlbumSeletedInfo.data");
}

void ZAAlbumController::_loadRemoteAlbumCache() {
  auto path = selectionPath();
  if (!path) return;
  // When the file is missing or unreadable the selection simply stays as it was.
  if (auto album = base::PropertyList::readDictionary(*path))
    selectedAblumInfo_ = ZEJson::jsonWithObject(base::Value(album).deepCopy(true));
}

void ZAAlbumController::_saveRemoteAlbumCache() {
  auto path = selectionPath();
  if (!path) return;
  // An empty choice removes the file, so the next composer starts without an album.
  if (selectedAblumInfo_.count() == 0) {
    file_remove(path->string());
    return;
  }
  // A failed write is only logged; the choice still holds for this composer but will not be
  // remembered.
  if (!base::PropertyList::writeFile(*path, selectedAblumInfo_.json()))
    base::Log::warning("album: the chosen album could not be saved");
}

void ZAAlbumController::updateAlbumTitle() {
  if (!btnSelectAlbum_) return;
  // An activity takes precedence over a chosen album in the title.
  std::string title = actId_ ? "选择相册<<照片活动>>"
                             : (selectedAblumInfo_.count() > 0
                                    ? "选择相册<<" + selectedAblumInfo_.getStringForKey("title") + ">>"
                                    : std::string("选择相册"));
  btnSelectAlbum_->setTitle(title, ui::kStateNormal);
  btnSelectAlbum_->setTitle(title, ui::kStateHighlighted);
}

void ZAAlbumController::toSwitchAlbum() {
  // With an activity the target is settled, so the row does not open the chooser.
  if (actId_) return;
  auto chooser = std::make_shared<ZAAlbumRemoteListController>();
  chooser->setDelegate(std::static_pointer_cast<ZAAlbumRemoteListDelegate>(self()));
  chooser->setDefaultSelectedAlbum(selectedAblumInfo_);
  if (auto* navigation = navigationController()) navigation->pushViewController(chooser, true);
}

void ZAAlbumController::albumRemoteListDidSelected(const ZEJson& album, bool isCreateNew) {
  if (isCreateNew) {
    if (auto* navigation = navigationController()) {
      // Pops back to the composer through however many screens creating the album has stacked up.
      // Only the last pop, with two controllers left, is animated: from composer, list and creator
      // the first goes silently and the second slides. The size check keeps the root in place.
      while (navigation->viewControllers().size() > 1 && navigation->topViewController().get() != this)
        navigation->popViewController(navigation->viewControllers().size() == 2);
    }
    auto done = ZALumapaneHelper::buildSuccessHUB("创建成功");
    done->showInKeyWindow();
    done->hide(true, 2.0);
  }
  // A deep copy, so later changes to the caller's data do not reach the stored choice.
  selectedAblumInfo_ = ZEJson::jsonWithObject(album.json().deepCopy(true));
  _saveRemoteAlbumCache();
  updateAlbumTitle();
}

// --- Place ---

void ZAAlbumController::toLocation() {
  // A sheet is returned when there is something to ask first. It is kept so that the destructor
  // can dismiss it.
  if (auto sheet = composer_pickers::choosePlace(
          *locationInfo_, self(), std::static_pointer_cast<ZALBSDetailControllerDelegate>(self()), this,
          kLocationSheetTag))
    actionSheet_ = sheet;
}

void ZAAlbumController::clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
  if (sheet.tag() != kLocationSheetTag) return;
  // Counted from the first ordinary button: 0 chooses a place anew, 1 removes it, and other values
  // do nothing.
  const int other = index - sheet.firstOtherButtonIndex();
  if (other == 0) {
    // An empty dictionary and not null, because toLocation() and _submitPictures() use it without
    // a null check.
    locationInfo_ = base::Dictionary::make();
    toLocation();
  } else if (other == 1) {
    _clearLocationInfo();
  }
}

void ZAAlbumController::lbsDetailControllerDidSelected(ui::ViewController& picker,
                                                       const base::DictionaryRef& place) {
  composer_pickers::closePlacePicker(picker);
  _loadLocationInfo(place);
}

void ZAAlbumController::_loadLocationInfo(const base::DictionaryRef& place) {
  if (!place) return;
  // The composer keeps its own deep copy, independent of the picker's data.
  locationInfo_ = base::Value(place).deepCopy(true).dictionaryValue();
  btnLocation_->setTitle("位于 " + ZEJson::jsonWithObject(base::Value(place)).getStringForKey("name"));
  // The row grows to frame the map: from 181 it now reaches 331, just past the map background,
  // which ends at 330.
  setFrameHeight(*btnLocation_, 150);
  composer_pickers::showPlaceOnMap(mapView_, *viewOfBottomContent_, {20, 221, 280, 102}, locationInfo_);
  imageViewOfMapBackground_->setHidden(false);
  updateContentSize();
}

void ZAAlbumController::_clearLocationInfo() {
  locationInfo_ = base::Dictionary::make();
  btnLocation_->setTitle("位于...");
  // The map is hidden and not removed, so it is still there when another place is chosen.
  if (mapView_) mapView_->setHidden(true);
  imageViewOfMapBackground_->setHidden(true);
  setFrameHeight(*btnLocation_, 33);
  updateContentSize();
}

void ZAAlbumController::updateContentSize() {
  if (!scorllViewOfMain_) return;
  // The row's y is relative to the bottom block, so the block's own y is added: 181 + 33 + 101 =
  // 315 with one picture row and no place, 181 + 150 + 184 = 515 with two rows and a map.
  const double height = btnLocation_->frame().origin.y + btnLocation_->frame().size.height +
                        viewOfBottomContent_->frame().origin.y;
  scorllViewOfMain_->setContentSize({320, height});
  // The content view is at least as high as the visible area, so controls inside it stay within
  // its bounds on tall screens.
  setFrameHeight(*viewOfMainScrollContent_, std::max(height, scorllViewOfMain_->bounds().size.height));
}

// --- Send ---

void ZAAlbumController::_submitPictures() {
  const std::string typed = photoInfoTextView_->text();
  // The default name is only for the uploads; the posts to other networks get the text as typed,
  // even when empty.
  const std::string name = typed.empty() ? kDefaultName : typed;
  const bool album = selectedAblumInfo_.count() > 0;
  auto& log = ZALogService::sharedInstance();
  // Works from the full-size list, so it must not run before the load has completed; callers check
  // asyncLoadPicturesCompleted_ or run right after it is set.
  for (std::size_t i = 0; i < selectedBigOfPictrueArr_.size(); ++i) {
    const gfx::Image& photo = selectedBigOfPictrueArr_[i];
    auto task = ZETask::createWithSender(shared_from_this(), "ZAUploadDataAlbum", 0, 0);
    auto& args = *task->argDict();
    args.set(ZAUploadDataAlbum::kName, name);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%f", ZAUtils_Time::getCurrentTime());
    args.set(ZAUploadDataAlbum::kTimestamp, std::string(stamp));
    if (album) args.set(ZAUploadDataAlbum::kAlbumId, selectedAblumInfo_.getStringForKey("albumid"));
    // A chosen album supplies the name and, above, the id. Without one only a name is sent, which
    // depends on whether there is an activity.
    args.set(ZAUploadDataAlbum::kAlbumName, album ? selectedAblumInfo_.getStringForKey("title")
                                                  : std::string(actId_ ? "照片活动" : "手机相册"));
    args.set(ZAUploadDataAlbum::kSrcFileName, "snapper");
    args.set(ZAUploadDataAlbum::kContent, base::Value(gfx::ImageObject::make(photo)));
    if (!album && actId_) log.addLog(112, std::string("send"), *actId_);
    // Only the first photo goes to the other networks: three photos make three uploads but at most
    // one post on each network.
    if (i == 0) {
      if (sns_->canShareWeibo()) sns_->sharePicToWeibo(typed, photo);
      if (sns_->canShareQQ()) sns_->sharePicToQQ(typed, photo);
    }
    if (!locationInfo_->empty()) {
      ZEJson place = ZEJson::jsonWithObject(base::Value(locationInfo_));
      args.set(ZAUploadDataAlbum::kLocation, place.getStringForKey("name"));
      // In the place data y is the latitude and x the longitude.
      args.set(ZAUploadDataAlbum::kLat, place.getStringForKey("y"));
      args.set(ZAUploadDataAlbum::kLon, place.getStringForKey("x"));
    }
    if (actId_) {
      log.addLog(112, std::string("see"), std::string("1"));
      // The activity id goes along even when an album was set above.
      args.set(ZAUploadDataAlbum::kActId, *actId_);
    }
    task->addToUploadQueue();
  }
  // Recorded once per send, however many photos it contains.
  if (!locationInfo_->empty()) log.recordUgc(std::string("sitephoto"));
  log.recordUgc(std::string("photosend"));
}
