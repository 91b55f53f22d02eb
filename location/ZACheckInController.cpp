/*
 * Runs a check-in from the place picker through the composer to the upload queue. open() creates
 * both controllers, and the picker's delegate calls then either bring in a place or end the flow.
 * place_ feeds the map, the place bar and the task, while the attached photo is read back from the
 * picture button's normal-state image. Since self_ owns the composer, it survives being popped
 * from the navigation stack; send() and the picker's dismissal release it.
 */
#include "location/ZACheckInController.h"

#include <cstdio>

#include "compose/ComposeViews.h"
#include "core/ZALogService.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZETask.h"
#include "frame/ZAComposerLaunching.h"
#include "frame/ZEFrameShell.h"
#include "location/ZAUploadDataCheckIn.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Clock.h"
#include "platform/base/WeakCallback.h"
#include "platform/gfx/ImageObject.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "profile/ZAPictureDetailView.h"

namespace {

using compose_views::image;
using compose_views::stretchable;

struct CheckInLauncher : ZAComposerLaunching {
  void presentFromController(const std::shared_ptr<ui::ViewController>& controller,
                             const base::Value& arguments) override {
    // One branch is a temporary, so the whole expression is one, and binding it to the const
    // reference keeps it alive until the function returns.
    const base::Value& text =
        arguments.isDictionary() ? arguments.dictionaryValue()->get("appendText") : base::Value();
    if (text.isString() && !text.stringValue().empty())
      ZACheckInController::presentFromControllerAppendText(controller, text.stringValue());
    else
      ZACheckInController::presentFromController(controller);
  }
};

// Leaves 4 points under the tool buttons, which end at 106 + 40 = 146.
constexpr double kLocationButtonTop = 150;

}  // namespace

// Looking up this name in the registry gives the launcher, not the controller itself.
TAVELO_REGISTER_CLASS_NAMED(CheckInLauncher, "ZACheckInController");

// --- Opening and ending ---

std::shared_ptr<ZACheckInController> ZACheckInController::open(
    const std::shared_ptr<ui::ViewController>& controller, const base::DictionaryRef* place,
    const std::string* text) {
  if (!controller) return nullptr;
  auto composer = std::make_shared<ZACheckInController>();
  // viewDidLoad() copies this into the text view, so it has to be stored before the composer is
  // pushed.
  if (text) composer->appendString_ = *text;
  composer->picker_ = ZALBSDetailController::presentFromController(controller, composer);
  // self_ is not set yet, so a composer without a picker is simply released on return.
  if (!composer->picker_) return nullptr;
  composer->pickerDelegation_ =
      base::delegation(composer->picker_, std::static_pointer_cast<ZALBSDetailControllerDelegate>(composer));
  // A deliberate cycle: from here on, each way of ending the flow must reset self_, or the
  // composer is never destroyed.
  composer->self_ = composer;
  if (place) {
    // A pointer to a null reference still means "opened with a place": it becomes an empty
    // dictionary and the composer is pushed all the same.
    composer->openingPlace_ = *place ? *place : base::Dictionary::make();
    if (auto* navigation = composer->picker_->navigationController())
      navigation->pushViewController(composer, false);
    // Works whether or not the push has built the view: without a view the place is only stored,
    // and viewDidLoad() shows it later.
    composer->loadLocationInfo(composer->openingPlace_);
  }
  return composer;
}

std::shared_ptr<ZACheckInController> ZACheckInController::presentFromController(
    const std::shared_ptr<ui::ViewController>& controller) {
  return open(controller, nullptr, nullptr);
}

std::shared_ptr<ZACheckInController> ZACheckInController::presentFromControllerAppendText(
    const std::shared_ptr<ui::ViewController>& controller, const std::string& text) {
  return open(controller, nullptr, &text);
}

std::shared_ptr<ZACheckInController> ZACheckInController::presentFromControllerCustomLocationInfo(
    const std::shared_ptr<ui::ViewController>& controller, const base::DictionaryRef& place) {
  return open(controller, &place, nullptr);
}

ZACheckInController::~ZACheckInController() {
  // The sheet was given a plain pointer to this object as its delegate, so it must not stay up any
  // longer. Index -1 matches no button that clickedButtonAtIndex() acts on.
  if (sheet_) sheet_->dismissWithClickedButtonIndex(-1, false);
  if (textViewOfInput_) textViewOfInput_->setTextDelegate(nullptr);
}

std::shared_ptr<ZACheckInController> ZACheckInController::ref() {
  // Needs a shared owner to exist already, so it cannot be used in the constructor or the
  // destructor.
  return base::sharedFrom<ZACheckInController>(this);
}

ZAUIPlaceHolderTextView& ZACheckInController::textViewOfInput() {
  // The text view is created in loadView(), so the view is forced into being before the
  // dereference.
  view();
  return *textViewOfInput_;
}

// --- View ---

ui::ViewRef ZACheckInController::loadView() {
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, ui::Screen::main().bounds().size.height - 64));
  compose_views::tileBackground(*root);
  viewOfExitkeyBroad_ = std::make_shared<ui::View>(root->bounds());
  viewOfExitkeyBroad_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  // Added first so that it lies beneath the controls; it fills the whole root and would cover them
  // if it came later.
  root->addSubview(viewOfExitkeyBroad_);

  imageViewOfInputBackground_ =
      std::make_shared<ui::ImageView>(stretchable("upload_photos_bg_topinput@2x.png", 10, 16));
  imageViewOfInputBackground_->setFrame({8, 8, 304, 96});
  root->addSubview(imageViewOfInputBackground_);
  // Set 4 points inside the background picture: 8 + 4 = 12 for the origin, 96 - 2 * 4 = 88 for the
  // height.
  textViewOfInput_ = std::make_shared<ZAUIPlaceHolderTextView>(gfx::Rect(12, 12, kInputWidth, 88));
  textViewOfInput_->setBackgroundColor(gfx::Color::clear());
  textViewOfInput_->setFont(gfx::Font::systemFont(15));
  setUpTextEditing(*this, textViewOfInput_, viewOfExitkeyBroad_, {.maxLength = kMaxLength});
  root->addSubview(textViewOfInput_);

  pictureHolder_ = compose_views::pictureHolder(18);
  root->addSubview(pictureHolder_.holder);
  pictureHolder_.button->addTarget(this, base::weakly(this, &ZACheckInController::showPhoto),
                                   ui::kTouchUpInside);

  auto tool = [&](const char* name, double x, void (ZACheckInController::*action)()) {
    auto b = compose_views::toolButton(name, {x, 106, 44, 40});
    b->addTarget(this, base::weakly(this, action), ui::kTouchUpInside);
    root->addSubview(b);
    return b;
  };
  // The three buttons stand 48 points apart (14, 62, 110), which leaves 4 points between their
  // 44-point widths.
  buttonOfPhoto_ = tool("Record_btn_photo@2x.png", 14, &ZACheckInController::toPhoto);
  buttonOfEmotion_ = tool("Record_btn_emotion@2x.png", 62, &ZACheckInController::toEmotion);
  buttonOfAt_ = tool("globle_@_btn@2x.png", 110, &ZACheckInController::toFriend);

  placeBar_ = compose_views::placeBar(8, kLocationButtonTop, 117);
  placeBar_.button->addTarget(this, base::weakly(this, &ZACheckInController::toLocation), ui::kTouchUpInside);
  root->addSubview(placeBar_.button);
  return root;
}

void ZACheckInController::viewDidLoad() {
  setRightBarItemView(
      ZANavigationButtonHelper::createNavView(image("global_btn_determine@2x.png"), {0, 3, 0, 0}, 0, this,
                                              base::weakly(this, &ZACheckInController::send)));
  setLeftBarItemView(
      ZANavigationButtonHelper::createNavView(image("globle_return_btn_top@2x.png"), {0, 3, 0, -3}, -6, this,
                                              base::weakly(this, &ZACheckInController::backToPicker)));
  setTitleView(compose_views::titleLabel("签到"));
  textViewOfInput_->setPlaceholder("记下你想说的话吧");
  textViewOfInput_->layer().shadowColor = gfx::Color::white();
  textViewOfInput_->layer().shadowOffset = {0, 1};
  textViewOfInput_->layer().shadowOpacity = 0.75;
  textViewOfInput_->layer().shadowRadius = 1;
  if (!appendString_.empty()) {
    // tokens_ gets the same text as the view because makeTask() later converts the view's text
    // through tokens_.
    tokens_.setText(appendString_);
    textViewOfInput_->setText(appendString_);
  }
  // Shows whatever place arrived before the view existed; loadLocationInfo() could only store it
  // then.
  if (place_->empty())
    clearLocation();
  else
    loadLocationInfo(place_);
}

// --- Place ---

void ZACheckInController::loadLocationInfo(const base::DictionaryRef& place) {
  // The argument may be place_ itself, as from viewDidLoad(); the copy is finished before the
  // assignment replaces it. Copying deeply also keeps later changes to the caller's dictionary out
  // of the composer.
  place_ = place ? base::Value(place).deepCopy(true).dictionaryValue() : base::Dictionary::make();
  if (!isViewLoaded()) return;  // the view shows it when it is built
  const base::Value& name = place_->get("name");
  if (!name.isString() || name.stringValue().empty()) {
    // A place without a name is shown as none.
    clearLocation();
    return;
  }
  // The map is made for the first named place and then reused, so its settings, visibility
  // included, are applied again for each place.
  if (!map_) map_ = std::make_shared<ZEMapView>(gfx::Rect(7, 7, 280, 103), false);
  if (!map_->superview()) placeBar_.ground->addSubview(map_);
  map_->setUserInteractionEnabled(false);
  map_->setShowsUserLocation(false);
  map_->setHidden(false);
  map_->setAnnotations(base::Array::make({base::Value(place_)}));
  // Must follow setAnnotations(), since the selection is meant for the single annotation just put
  // in.
  map_->selectFirstAnnotation();
  placeBar_.showPlace(std::string(name.stringValue()), 163);
}

void ZACheckInController::clearLocation() {
  if (!isViewLoaded()) return;
  // The map pointer is null until a named place has been shown.
  placeBar_.clear(map_.get());
}

void ZACheckInController::toLocation() {
  // With no place there is nothing to replace, so the picker returns without a question; otherwise
  // the sheet asks first.
  if (place_->empty()) {
    backToPicker();
    return;
  }
  auto* window = ui::Application::shared().keyWindow();
  if (!window) return;
  sheet_ = std::make_shared<ui::ActionSheet>("", this, "取消", "", std::vector<std::string>{"重新选择位置"});
  sheet_->setTag(kLocationSheetTag);
  sheet_->showInView(*window);
}

void ZACheckInController::clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
  // Index 0 is the button for choosing again. Any other index, such as that of a cancel, leaves
  // the place as it was.
  if (sheet.tag() != kLocationSheetTag || index != 0) return;
  place_ = base::Dictionary::make();
  clearLocation();
  backToPicker();
}

bool ZACheckInController::backOrCancel() {
  // Open input aids get the first chance to use the event, and only an unused one leaves the
  // composer. The result is true either way, so the event goes no further.
  if (!backOrCancelInView()) backToPicker();
  return true;
}

void ZACheckInController::backToPicker() {
  // Popping does not destroy the composer, because self_ still owns it together with its text and
  // photo.
  if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void ZACheckInController::lbsDetailControllerDidSelected(ui::ViewController& picker,
                                                         const base::DictionaryRef& place) {
  if (auto* navigation = picker.navigationController()) {
    auto me = ref();
    // Pushes only when the composer is not already on top, so a repeated selection just changes
    // the place.
    if (navigation->topViewController() != me) navigation->pushViewController(me, true);
  }
  loadLocationInfo(place);
}

void ZACheckInController::lbsDetailControllerWillDismiss(ui::ViewController&) {
  appendString_.clear();
  pickerDelegation_.reset();
  // Kept last: this may drop the final reference, after which no member may be touched.
  self_.reset();
}

// --- Photo ---

void ZACheckInController::toPhoto() {
  if (!photoFlow_) {
    // The composer owns the flow, so a strong reference in the callback could keep both alive for
    // ever. A picture that arrives after the composer is gone is dropped.
    std::weak_ptr<ZACheckInController> weak = ref();
    photoFlow_ = ComposerPhotoFlow::create(ref(), [weak](const gfx::Image& picture) {
      if (auto composer = weak.lock()) composer->attachPhoto(picture);
    });
  }
  photoFlow_->start();
}

void ZACheckInController::attachPhoto(const gfx::Image& photo) {
  // Builds the view if needed, as the picture holder and the text view exist only after
  // loadView().
  view();
  // A null picture leaves a photo attached earlier in place.
  if (photo.isNull()) return;
  pictureHolder_.show(photo, *textViewOfInput_);
}

void ZACheckInController::showPhoto() {
  // A second tap while the viewer is up does nothing; viewer_ is cleared only in
  // ZAPictureDetailDidHide().
  if (!hasPhoto() || viewer_) return;
  auto viewer = ZAPictureDetailView::instanceWithNib();
  viewer_ = viewer;
  viewerHooks_ = ZAPictureDetailViewing::hook(viewer_, this);
  viewer->viewOfBottom().setHidden(true);
  // The button's frame is relative to the holder, so it is converted before the viewer gets it as
  // the starting rectangle.
  gfx::Rect from = pictureHolder_.holder->convertRectTo(pictureHolder_.button->frame(), nullptr);
  viewer_->showInView(view().get(), from, pictureHolder_.button->image(ui::kStateNormal));
}

int ZACheckInController::ZAPictureDetailNumOfPicture(ZAPictureDetailViewing&) { return hasPhoto() ? 1 : 0; }

ZAPictureDetailPicture ZACheckInController::ZAPictureDetailImageFromIndex(ZAPictureDetailViewing&,
                                                                          ui::IndexPath) {
  // The index is ignored because there is at most one picture.
  return {pictureHolder_.button->image(ui::kStateNormal), nullptr};
}

void ZACheckInController::ZAPictureDetailLeftButtonClick(ZAPictureDetailViewing& viewer, int) {
  viewer.hideInView();
}

void ZACheckInController::ZAPictureDetailRightButtonClick(ZAPictureDetailViewing& viewer, int) {
  viewer.showDeleteIndicator(true);
  ui::Application::shared().setStatusBarHidden(false);
  ZEFrameShell::shared().resetContainerFrame();
  viewer.hideInView();
  // The photo goes last, so the picture can still be supplied if the viewer asks for it during
  // hideInView().
  removePhoto();
}

void ZACheckInController::ZAPictureDetailDidHide(ZAPictureDetailViewing&) {
  // The hooks are released while the viewer still exists. After the next line showPhoto() can open
  // a new one.
  viewerHooks_ = {};
  viewer_.reset();
}

void ZACheckInController::removePhoto() {
  // Without a holder the view was never built, so there is no photo to take off.
  if (!pictureHolder_.holder) return;
  pictureHolder_.hide(*textViewOfInput_);
  // Both button states are cleared so that neither still holds the removed picture.
  pictureHolder_.button->setImage(gfx::Image(), ui::kStateNormal);
  pictureHolder_.button->setImage(gfx::Image(), ui::kStateHighlighted);
}

// --- Sending ---

std::shared_ptr<ZETask> ZACheckInController::makeTask() const {
  // Only reads the composer's state, so a task can be made without sending it or ending the flow.
  auto task = ZETask::createWithSender(nullptr, ZAUploadDataCheckIn::kCategory, 0, 0);
  auto& args = *task->argDict();
  // Before the view exists the text can only be what the opener passed in.
  std::string text = textViewOfInput_ ? textViewOfInput_->text() : appendString_;
  args.set(ZAUploadDataCheckIn::kTitle, tokens_.wireText(text, EditorTokens::Wire::MarksRemoved));
  char now[64];
  // "%f" writes six decimals: 1700000000.5 becomes "1700000000.500000", well within the 64 bytes.
  std::snprintf(now, sizeof now, "%f", base::Clock::wallSeconds());
  args.set(ZAUploadDataCheckIn::kTimestamp, now);
  bool photo = hasPhoto();
  args.set(ZAUploadDataCheckIn::kHasPhoto, photo);
  if (photo)
    args.set(ZAUploadDataCheckIn::kPhoto,
             base::ObjectRef(gfx::ImageObject::make(pictureHolder_.button->image(ui::kStateNormal))));
  // Pairs of place key and task key; "y" supplies the latitude and "x" the longitude.
  const std::pair<const char*, const char*> keys[] = {{"poiid", ZAUploadDataCheckIn::kPoiid},
                                                      {"y", ZAUploadDataCheckIn::kLat},
                                                      {"x", ZAUploadDataCheckIn::kLon}};
  for (const auto& [from, to] : keys) {
    const base::Value& v = place_->get(from);
    // Missing and null values are left out, so a place with only a name adds none of these three
    // keys.
    if (!v.isAbsent() && !v.isNull()) args.set(to, v);
  }
  return task;
}

void ZACheckInController::send() {
  // Holds the composer until the function returns, since the dismissal and self_.reset() may
  // release its other owners.
  auto keep = ref();
  bool photo = hasPhoto();
  (void)makeTask()->addToUploadQueue();
  // A check-in with a photo is recorded twice, as "imgchekin" and as "chekin"; one without is
  // recorded only as "chekin".
  if (photo) ZALogService::sharedInstance().recordUgc(std::string("imgchekin"));
  ZALogService::sharedInstance().recordUgc(std::string("chekin"));
  if (auto* navigation = navigationController()) navigation->dismissViewController(true);
  // The same release as in lbsDetailControllerWillDismiss(); if both run, the second reset has no
  // effect.
  pickerDelegation_.reset();
  self_.reset();
}
