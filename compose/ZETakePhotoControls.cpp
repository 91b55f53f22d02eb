/*
 * Builds and runs the buttons over the camera picture and the sliding strip of filter thumbnails.
 * The constructor creates the views, restores the stored filter and scroll position and attaches
 * everything to the host view; the destructor takes it out again. Filter and depth choices are
 * written to the shared GLProcessConfig, and the delegate is then told to apply them through
 * photoConfigChanged. Positions are computed from deviceOrientaion_ and filterViewVisible_, so a
 * change of either has to be followed by a new layout. Delayed steps run on the main run loop
 * under this object's key, which lets the destructor cancel them.
 */
#include "compose/ZETakePhotoControls.h"

#include <cmath>
#include <numbers>

#include "compose/ComposeViews.h"
#include "compose/GLProcessConfig.h"
#include "compose/ProcessGLView.h"
#include "frame/ZAUtils_Platform.h"
#include "frame/ZELoadingAnimationView.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/base/Preferences.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"

namespace {

// The position in this table is also the filter index: entry i takes its title from
// ProcessGLView::kFilters[i] and the tag kFirstEntryTag + i, so the tables have to keep the same
// order.
constexpr const char* kEntryIcons[ZETakePhotoControls::kEntries] = {
    "icon_takephoto_filter1@2x.png", "icon_takephoto_filter2@2x.png", "icon_takephoto_filter3@2x.png",
    "icon_takephoto_filter4@2x.png", "icon_takephoto_filter5@2x.png", "icon_takephoto_filter6@2x.png",
    "icon_takephoto_filter7@2x.png", "icon_takephoto_filter8@2x.png", "icon_takephoto_filter9@2x.png",
    "icon_takephoto_filter10@2x.png"};

// The phone's 480-point screen moves the panel and the lower buttons 20 points up
// for its status bar. Here the screens cover the whole screen and no status bar
// takes room in them, so the bottom edge is the screen's own.
constexpr double kStatusBarShift = 0;

// The limit of 1000 by 1000 is there to leave short button and filter titles room for their
// natural size.
gfx::Size textSize(ui::Label& label) { return label.sizeThatFits({1000, 1000}); }

// Places a view whose picture is turned: `frame` is where it shows, so the view's
// own size is the frame's turned back when a quarter turn applies.
void place(ui::View& view, const gfx::Rect& frame, double radians) {
  // A sine near 1 or -1 means a quarter turn. For a frame of {277, 10, 33, 63} the view then gets
  // bounds of 63 by 33 and the centre (293.5, 41.5), and the rotation makes it cover exactly that
  // frame.
  const bool quarter = std::fabs(std::sin(radians)) > 0.5;
  // The old rotation goes first, so that the size and centre are set on an unturned view.
  view.setTransform({});
  const double w = quarter ? frame.size.height : frame.size.width;
  const double h = quarter ? frame.size.width : frame.size.height;
  view.setBounds({0, 0, w, h});
  view.setCenter({frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2});
  if (radians != 0) view.setTransform(gfx::AffineTransform::makeRotation(radians));
}

// Orientations 3 and 4 turn the buttons a quarter in opposite directions; any other value, 2
// included, leaves them upright.
double rotationFor(int orientation) {
  if (orientation == 3) return std::numbers::pi / 2;
  if (orientation == 4) return -std::numbers::pi / 2;
  return 0;
}

}  // namespace

// --- FilterImageView ---

std::shared_ptr<FilterImageView> FilterImageView::filterImageViewWithIcon(const gfx::Image& icon,
                                                                          const std::string* title, int tag,
                                                                          Target target) {
  // Without an icon or a title there is no entry, and the caller has to handle the null result.
  if (icon.isNull() || !title) return nullptr;
  return std::make_shared<FilterImageView>(icon, *title, tag, std::move(target));
}

FilterImageView::FilterImageView(const gfx::Image& icon, const std::string& title, int tag, Target target)
    : ui::View(gfx::Rect(0, 0, 66, 88)), title_(title), filterTarget_(std::move(target)) {
  myButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(10, 10, 56, 56));
  myButton_->setImage(icon, ui::kStateNormal);
  myButton_->setTag(tag);
  myButton_->addTarget(
      this, [this](ui::Control& c) { filterIconClicked(static_cast<ui::Button&>(c)); }, ui::kTouchUpInside);
  addSubview(myButton_);
  gfx::Image frameImage = compose_views::image("bg_takephoto_filter.png");
  myImage_ = std::make_shared<ui::ImageView>();
  myImage_->setImage(frameImage);
  // The picture lies over the button as a border: at 64 by 64 around the button's 56 it sticks out
  // 4 points on each side, hence 10 - 4 = 6.
  myImage_->setFrame({6, 6, frameImage.isNull() ? 64 : frameImage.size().width,
                      frameImage.isNull() ? 64 : frameImage.size().height});
  // The border covers the button, so it has to let taps through to it.
  myImage_->setUserInteractionEnabled(false);
  addSubview(myImage_);
  myTitle_ = std::make_shared<ui::Label>();
  myTitle_->setFont(gfx::Font::systemFont(10));
  myTitle_->setTextColor(gfx::Color::white());
  myTitle_->setBackgroundColor(gfx::Color::clear());
  // This has to come after the font is set, because the upright layout measures the title to
  // centre it.
  setHorizonal(false);
  addSubview(myTitle_);
}

void FilterImageView::filterIconClicked(ui::Button& button) {
  if (filterTarget_) filterTarget_(button);
}

void FilterImageView::setHorizonal(bool horizonal) {
  horizonal_ = horizonal;
  std::string title;
  // Line breaks are removed first, so that switching between the layouts starts from the plain
  // title and never collects extra ones.
  for (char ch : title_)
    if (ch != '\n') title += ch;
  if (horizonal) {
    myButton_->setTransform(gfx::AffineTransform::makeRotation(-std::numbers::pi / 2));
    myTitle_->setTransform(gfx::AffineTransform::makeRotation(-std::numbers::pi / 2));
    // A line break after the first character (a whole UTF-8 sequence).
    std::size_t first = title.empty() ? 0 : 1;
    while (first < title.size() && (static_cast<unsigned char>(title[first]) & 0xC0) == 0x80) ++first;
    // The cut is made between whole characters: if the first one takes three bytes, first is 3 and
    // the break goes after them.
    myTitle_->setText(title.substr(0, first) + "\n" + title.substr(first));
    myTitle_->setNumberOfLines(0);
    // The button is square, so its quarter turn leaves the frame as it was: x is 10 + 56 + 2 = 68,
    // and the title ends at 83 within the width of 91.
    const gfx::Rect b = myButton_->frame();
    myTitle_->setFrame({b.origin.x + b.size.width + 2, 16, 15, 48});
    setBounds({0, 0, 91, 66});
  } else {
    // The turn is undone before the frames are set, because a frame assigned under a rotation does
    // not describe the view's own size.
    myButton_->setTransform({});
    myTitle_->setTransform({});
    myButton_->setFrame({10, 10, 56, 56});
    myTitle_->setText(title);
    myTitle_->setNumberOfLines(1);
    const gfx::Size size = textSize(*myTitle_);
    // This centres the title under the button: a width of 30 gives x = 13 + 10 = 23 and a middle
    // of 38, the same as the button's.
    myTitle_->setFrame({(56 - size.width) / 2 + 10, 71, size.width, size.height});
    setBounds({0, 0, 66, 88});
  }
}

// --- ZETakePhotoControls ---

double ZETakePhotoControls::offsetY() {
  // This extra top margin puts the flash and switch buttons at y = 30 instead of 10 when they are
  // built.
  return ZAUtils_Platform::sharedInstance().isCurrentOSMoreThan7() ? 20 : 0;
}

std::shared_ptr<ui::Button> ZETakePhotoControls::makeButton(const gfx::Rect& frame, int tag,
                                                            std::function<void()> action) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  button->setBackgroundImage(compose_views::stretchable("bg_takephoto_act.png", 20, 16), ui::kStateNormal);
  button->setTag(tag);
  button->addTarget(
      this, [action = std::move(action)](ui::Control&) { action(); }, ui::kTouchUpInside);
  return button;
}

ZETakePhotoControls::ZETakePhotoControls(const std::shared_ptr<ui::View>& superView)
    : cameraRef_(ColorTrackingCamera::sharedRef()), camera_(*cameraRef_) {
  // The buttons do not exist yet, so this only records the orientation and places nothing.
  setDeviceOrientaion(1);
  screenHeight_ = ui::Screen::main().bounds().size.height;
  const double H = screenHeight_, y0 = offsetY(), d = kStatusBarShift;
  const gfx::Image background = compose_views::image("bg_takephoto_act.png");
  const gfx::Size bg = background.isNull() ? gfx::Size{40, 33} : background.size();

  // The flash button, like the switch button below, is made only where the camera offers the
  // function. Both pointers may stay null, and later code has to check them.
  if (camera_.isFlashModeSupported()) {
    flashButton_ =
        makeButton({10, y0 + 10, bg.width, bg.height}, kFlashButtonTag, [this] { onLightClick(); });
    flashButton_->setImage(compose_views::image(camera_.isFlashOn() ? "icon_takephoto_flashon.png"
                                                                    : "icon_takephoto_flashoff.png"),
                           ui::kStateNormal);
    flashButton_->setAutoresizingMask(ui::kFlexibleRightMargin | ui::kFlexibleTopMargin);
  }
  if (camera_.cameraCount() > 1) {
    gfx::Image icon = compose_views::image("icon_takephoto_switch.png");
    switchButton_ = makeButton({247, y0 + 10, 63, icon.isNull() ? 33 : icon.size().height}, kSwitchButtonTag,
                               [this] { onSwitchClick(); });
    switchButton_->setImage(icon, ui::kStateNormal);
    switchButton_->setAutoresizingMask(ui::kFlexibleRightMargin | ui::kFlexibleTopMargin);
  }
  // With H = 480 and a background 33 high, y is 480 - 53 - 10 - 33 = 384, which matches the closed
  // position H - 96 in filterBtnPosition.
  filterButton_ = makeButton({247, d + H - 53 - 10 - bg.height, 63, bg.height}, kFilterButtonTag,
                             [this] { onFilterButtonClicked(); });
  auto title = std::make_shared<ui::Label>();
  title->setText("滤镜");
  title->setFont(gfx::Font::boldSystemFont(14));
  title->setTextColor(gfx::Color::black());
  title->setBackgroundColor(gfx::Color::clear());
  const gfx::Size titleSize = textSize(*title);
  title->setFrame(
      {(63 - titleSize.width) / 2, (bg.height - titleSize.height) / 2, titleSize.width, titleSize.height});
  // The label lies on the button and would otherwise catch its taps.
  title->setUserInteractionEnabled(false);
  filterButton_->addSubview(title);
  filterButton_->setAutoresizingMask(ui::kFlexibleLeftMargin | ui::kFlexibleTopMargin);
  depthFieldButton_ =
      makeButton({10, d + H - 53 - 10 - 33, 40, 33}, kDepthButtonTag, [this] { onDepthFieldClicked(); });
  depthFieldButton_->setAutoresizingMask(ui::kFlexibleLeftMargin | ui::kFlexibleTopMargin);

  filterSelectorLayout_ = std::make_shared<ui::View>(gfx::Rect(0, H - 53, 320, 90));
  auto panelBackground = std::make_shared<ui::ImageView>();
  panelBackground->setImage(compose_views::stretchable("bg_takephoto_filter_bkg.png", 1, 1));
  panelBackground->setFrame(filterSelectorLayout_->bounds());
  filterSelectorLayout_->addSubview(panelBackground);
  filterScrollView_ = std::make_shared<ui::ScrollView>(filterSelectorLayout_->bounds());
  filterScrollView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleTopMargin);
  filterScrollView_->setTag(kScrollViewTag);
  filterSelectorLayout_->addSubview(filterScrollView_);

  // The depth type is the index into this list, so type 0 shows the picture ending in 3 and type 2
  // the one ending in 1.
  depthFieldIcons_ = {compose_views::image("icon_takephoto_field_3.png"),
                      compose_views::image("icon_takephoto_field_2.png"),
                      compose_views::image("icon_takephoto_field_1.png")};
  for (int i = 0; i < kEntries; ++i) {
    const std::string entryTitle = ProcessGLView::kFilters[i].title;
    auto entry = FilterImageView::filterImageViewWithIcon(
        compose_views::image(kEntryIcons[i]), &entryTitle, kFirstEntryTag + i,
        [this](ui::Button& button) { filterIconClicked(button); });
    // A missing icon gets a blank picture of 56 by 56, which keeps the entry selectable and leaves
    // no gap in the row of tags.
    if (!entry)
      entry = std::make_shared<FilterImageView>(gfx::Image::create(56, 56), entryTitle, kFirstEntryTag + i,
                                                [this](ui::Button& button) { filterIconClicked(button); });
    entry->setFrame({66.0 * i, 2, 66, 90});
    filterScrollView_->addSubview(entry);
  }
  const int n = kEntries;
  // For ten entries the width is 560 + 20 + 99 = 679, a little more than the 660 points the
  // entries take up.
  filterScrollView_->setContentSize(
      {56.0 * n + 20 + 11.0 * (n - 1), filterSelectorLayout_->bounds().size.height});

  auto& prefs = base::Preferences::standard();
  // The offset has to be restored before the filter: setFilterIndex stores the current offset, and
  // in the other order it would overwrite the saved one.
  filterScrollView_->setContentOffset({prefs.getDouble(kFilterScrollOffsetKey), 0});
  setFilterIndex(GLProcessConfig::validFilter(prefs.getInt(kFilterIndexKey)));
  anchorSubViewsTo(superView);
}

ZETakePhotoControls::~ZETakePhotoControls() {
  // Pending delayed calls are dropped while the object still exists, since they are registered
  // under its address.
  base::RunLoop::main().cancelCalls(this);
  // The buttons and entries call back into this object: they go with it.
  for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
           flashButton_, switchButton_, depthFieldButton_, filterButton_, filterSelectorLayout_})
    if (v) v->removeFromSuperview();
}

void ZETakePhotoControls::anchorSubViewsTo(const std::shared_ptr<ui::View>& view) {
  // Without a host view the controls are complete but stay unattached until this is called again
  // with one.
  if (!view) return;
  if (camera_.isFlashModeSupported() && flashButton_) view->addSubview(flashButton_);
  if (camera_.cameraCount() > 1 && switchButton_) view->addSubview(switchButton_);
  view->addSubview(depthFieldButton_);
  view->addSubview(filterButton_);
  // The strip is added last, so it lies above the buttons wherever they overlap.
  view->addSubview(filterSelectorLayout_);
}

// --- Selection ---

void ZETakePhotoControls::filterIconClicked(ui::Button& button) {
  // This undoes the tag given in the constructor: kFirstEntryTag + 4 selects filter 4.
  setFilterIndex(button.tag() - kFirstEntryTag);
}

void ZETakePhotoControls::setFilterIndex(int index) {
  index = GLProcessConfig::validFilter(index);
  filterIndex_ = index;
  auto& config = GLProcessConfig::sharedInstance();
  // The delegate hears of real changes only. The mark, the loading view and the storing below also
  // run for an unchanged index, which is how the constructor and synthesize bring the strip up to
  // date.
  if (index != config.filter()) {
    config.setFilter(index);
    if (delegate_) delegate_->photoConfigChanged();
  }
  // There is one mark, found again by its tag and moved; it is created at the first selection.
  auto mark =
      std::dynamic_pointer_cast<ui::ImageView>(filterScrollView_->viewWithTag(kSelectionMarkTag)
                                                   ? filterScrollView_->viewWithTag(kSelectionMarkTag)->ref()
                                                   : nullptr);
  if (!mark) {
    mark = std::make_shared<ui::ImageView>();
    mark->setImage(compose_views::image("icon_takephoto_selected.png"));
    mark->setTag(kSelectionMarkTag);
    mark->setUserInteractionEnabled(false);
    filterScrollView_->addSubview(mark);
  }
  mark->setAlpha(0);
  // The mark lies exactly on the entry's border picture. For index 3 the entry starts at x = 198,
  // so the mark is at 204, and y is the entry's 2 plus the border's 6.
  mark->setFrame({66.0 * index + 6, 8, 64, 64});
  filterScrollView_->bringSubviewToFront(mark.get());
  ui::Animation::animate(0.3, [mark] { mark->setAlpha(1); });

  auto loading = std::make_shared<ZELoadingAnimationView>(
      gfx::Rect(66.0 * index + 5, 0, 66, filterScrollView_->bounds().size.height - 10));
  loading->setCenter(mark->center());
  filterScrollView_->addSubview(loading);
  loading->startLoading(true);
  // The scroll view owns the loading view; the delayed call holds it weakly and does nothing if it
  // has already gone.
  std::weak_ptr<ui::View> weakLoading = loading;
  base::RunLoop::main().callLater(
      this, 0.5,
      [weakLoading] {
        if (auto v = weakLoading.lock()) v->removeFromSuperview();
      },
      "afterload");

  auto& prefs = base::Preferences::standard();
  // If storing the index fails, the offset is not tried. Either failure is only logged, and the
  // chosen filter stays in effect.
  if (!prefs.set(kFilterIndexKey, base::Value(static_cast<std::int64_t>(index))) ||
      !prefs.set(kFilterScrollOffsetKey, base::Value(filterScrollView_->contentOffset().x)))
    base::Log::warning("ZETakePhotoControls: the filter choice cannot be stored");
}

// --- Depth ---

void ZETakePhotoControls::setDepthFieldIndex(int type) {
  auto& config = GLProcessConfig::sharedInstance();
  if (type != config.depthType()) {
    config.setDepthType(type);
    // The new type is stored even while depth is off, but the range is displayed and the delegate
    // told only while it is on.
    if (config.isDepthEnabled()) {
      config.setIsDisplayDepthRange(true);
      if (delegate_) delegate_->photoConfigChanged();
    }
  }
  // The type is read back from the configuration, and the range check keeps the old icon when the
  // list has no picture for it.
  const int current = config.depthType();
  if (current >= 0 && current < static_cast<int>(depthFieldIcons_.size()))
    depthFieldButton_->setImage(depthFieldIcons_[static_cast<std::size_t>(current)], ui::kStateNormal);
  // Cancelling the earlier call restarts the half second: with taps at 0 and 0.3 s the range
  // disappears at 0.8 s, not at 0.5.
  base::RunLoop::main().cancelCalls(this, "resetDisp");
  // Weak as well as owned: a call already due in the turn that frees this object still runs.
  std::weak_ptr<ZETakePhotoControls> weak = weak_from_this();
  base::RunLoop::main().callLater(
      this, 0.5,
      [weak] {
        if (auto self = weak.lock()) self->resetDisp();
      },
      "resetDisp");
}

void ZETakePhotoControls::onDepthFieldClicked() {
  // The type goes round the icon list: with three icons it runs 0, 1, 2 and back to 0.
  int next = GLProcessConfig::sharedInstance().depthType() + 1;
  if (next >= static_cast<int>(depthFieldIcons_.size())) next = 0;
  setDepthFieldIndex(next);
}

void ZETakePhotoControls::resetDisp() {
  // The range is switched off before the delegate is told, so that it reads the final state when
  // it applies the configuration.
  GLProcessConfig::sharedInstance().setIsDisplayDepthRange(false);
  if (delegate_) delegate_->photoConfigChanged();
}

void ZETakePhotoControls::synthesize() {
  auto& config = GLProcessConfig::sharedInstance();
  if (config.isDepthEnabled()) {
    depthFieldButton_->setHidden(false);
    // Passing the current type changes nothing in the configuration; it refreshes the icon and
    // schedules resetDisp.
    setDepthFieldIndex(config.depthType());
  } else {
    depthFieldButton_->setHidden(true);
  }
  setFilterIndex(config.filter());
}

void ZETakePhotoControls::setDepthFieldIcons(std::vector<gfx::Image> icons) {
  // An empty list is ignored, so the icons already in use remain. The length of the list also sets
  // how many types onDepthFieldClicked goes through.
  if (!icons.empty()) depthFieldIcons_ = std::move(icons);
}

// --- Camera ---

void ZETakePhotoControls::onLightClick() {
  camera_.setFlashMode(!camera_.isFlashOn());
  // The icon follows what the camera reports after the change and not what was asked for, so a
  // refused change does not show the wrong state.
  if (flashButton_)
    flashButton_->setImage(compose_views::image(camera_.isFlashOn() ? "icon_takephoto_flashon.png"
                                                                    : "icon_takephoto_flashoff.png"),
                           ui::kStateNormal);
}

void ZETakePhotoControls::onSwitchClick() { camera_.toggleCamera(); }

void ZETakePhotoControls::start() {
  // The start is only queued here: the method returns before the camera has been started.
  base::DispatchQueue::main().async([] { ColorTrackingCamera::sharedInstance().start(); });
}

void ZETakePhotoControls::stop() {
  // The stop runs on a background queue, and the captured reference keeps the camera alive until
  // then, even if these controls are destroyed first.
  base::DispatchQueue::global().async([camera = ColorTrackingCamera::sharedRef()] { camera->stop(); });
}

void ZETakePhotoControls::shutCaptureStop() { camera_.stopWithFlashBlink(); }

int ZETakePhotoControls::currentDevicePosition() const { return camera_.currentDevicePosition(); }

// --- Layout ---

gfx::Rect ZETakePhotoControls::flashBtnPosition() const {
  // Width and height change places for a quarter turn, because place expects the rectangle as it
  // appears on the screen.
  return deviceOrientaion_ == 3 || deviceOrientaion_ == 4 ? gfx::Rect{10, 10, 33, 40}
                                                          : gfx::Rect{10, 10, 40, 33};
}

gfx::Rect ZETakePhotoControls::switchBtnPosition() const {
  // The right edge stays at 310 in both forms: 277 + 33 and 247 + 63.
  return deviceOrientaion_ == 3 || deviceOrientaion_ == 4 ? gfx::Rect{277, 10, 33, 63}
                                                          : gfx::Rect{247, 10, 63, 33};
}

// The bottom edge is at H - 63 in every orientation, 10 points above the strip, and 90 higher when
// the strip is open. Orientation 4 puts this button on the left, where depthBtnPostion makes room
// by moving to the right.
gfx::Rect ZETakePhotoControls::filterBtnPosition(bool visible) const {
  const double H = screenHeight_, v = visible ? 90 : 0;
  if (deviceOrientaion_ == 3) return {277, H - 126 - v, 33, 63};
  if (deviceOrientaion_ == 4) return {10, H - 126 - v, 33, 63};
  return {247, H - 96 - v, 63, 33};
}

// The side is always opposite the filter button's, and the bottom edge is the same: H - 103 + 40
// and H - 96 + 33 both give H - 63.
gfx::Rect ZETakePhotoControls::depthBtnPostion(bool visible) const {
  const double H = screenHeight_, v = visible ? 90 : 0;
  if (deviceOrientaion_ == 3) return {10, H - 103 - v, 33, 40};
  if (deviceOrientaion_ == 4) return {277, H - 103 - v, 33, 40};
  return {10, H - 96 - v, 40, 33};
}

gfx::Rect ZETakePhotoControls::scrollViewFrame(bool visible) const {
  // With H = 480 the closed strip starts at 427; opened, it starts at 337 and ends at 427, so it
  // rises by its whole height.
  return {0, screenHeight_ - 53 - (visible ? 90 : 0), 320, 90};
}

void ZETakePhotoControls::moveEffectViews() {
  const bool visible = filterViewVisible_;
  const double radians = rotationFor(deviceOrientaion_);
  gfx::Rect panel = scrollViewFrame(visible);
  panel.origin.y += kStatusBarShift;
  // These local copies, like the frames, are what the animation captures, so its block does not
  // use this object and keeps the views alive itself.
  auto filter = filterButton_, depth = depthFieldButton_;
  auto layout = filterSelectorLayout_;
  const gfx::Rect filterFrame = filterBtnPosition(visible), depthFrame = depthBtnPostion(visible);
  ui::AnimationOptions easeIn;
  easeIn.curve = ui::AnimationCurve::EaseIn;
  ui::Animation::animate(0.4, 0, easeIn, [=] {
    place(*filter, filterFrame, radians);
    place(*depth, depthFrame, radians);
    layout->setFrame(panel);
  });
}

void ZETakePhotoControls::onFilterButtonClicked() {
  filterViewVisible_ = !filterViewVisible_;
  moveEffectViews();
}

void ZETakePhotoControls::setFilterPannelDisplay(bool shown) {
  // The flag changes at once but the views move half a second later. The move reads the flag when
  // it runs, so after several quick calls the last value decides.
  filterViewVisible_ = shown;
  std::weak_ptr<ZETakePhotoControls> weak = weak_from_this();
  base::RunLoop::main().callLater(
      this, 0.5,
      [weak] {
        if (auto self = weak.lock()) self->moveEffectViews();
      },
      "panel");
}

void ZETakePhotoControls::setDeviceOrientaion(int orientation) {
  if (orientation == deviceOrientaion_) return;
  deviceOrientaion_ = orientation;
  // The filter button stands for the whole set here; the depth button is built right after it and
  // used below without a check.
  if (!filterButton_) return;  // still being made
  const double radians = rotationFor(orientation);
  // The strip itself is not turned; the buttons alone take their new places, using the current
  // open or closed state.
  if (flashButton_) place(*flashButton_, flashBtnPosition(), radians);
  if (switchButton_) place(*switchButton_, switchBtnPosition(), radians);
  place(*filterButton_, filterBtnPosition(filterViewVisible_), radians);
  place(*depthFieldButton_, depthBtnPostion(filterViewVisible_), radians);
}

// --- Visibility ---

namespace {
void fade(const std::vector<std::shared_ptr<ui::Button>>& buttons, double alpha, bool animated) {
  // The list is copied into the block, so the buttons stay alive while the animation runs; the
  // null check covers a camera without flash or a second lens.
  auto change = [buttons, alpha] {
    for (const auto& b : buttons)
      if (b) b->setAlpha(alpha);
  };
  if (animated)
    ui::Animation::animate(1.0, change);
  else
    change();
}
}  // namespace

void ZETakePhotoControls::showControllButton(bool animated) {
  // Fading changes the alpha and leaves the hidden flag alone, so a button hidden by synthesize or
  // setHidden does not reappear through this call.
  fade({flashButton_, switchButton_, depthFieldButton_, filterButton_}, 1, animated);
}

void ZETakePhotoControls::hideControllButton(bool animated) {
  fade({flashButton_, switchButton_, depthFieldButton_, filterButton_}, 0, animated);
}

// The depth and filter buttons keep their alpha; showControllButton brings the top ones back.
void ZETakePhotoControls::hideTopButton(bool animated) { fade({flashButton_, switchButton_}, 0, animated); }

void ZETakePhotoControls::hideEffectControll(bool hide) {
  // This works in both directions, without animation: true hides the two effect buttons and false
  // shows them.
  fade({depthFieldButton_, filterButton_}, hide ? 0 : 1, false);
}

void ZETakePhotoControls::setHidden(bool hidden) {
  for (const auto& b : {flashButton_, switchButton_, depthFieldButton_, filterButton_})
    if (b) b->setHidden(hidden);
  // Unlike the fading methods, this one covers the filter strip as well.
  filterSelectorLayout_->setHidden(hidden);
}

void ZETakePhotoControls::onMaskPinch(ui::GestureRecognizer& recognizer) {
  // The gesture is handed on unchanged, and without a delegate it has no effect.
  if (delegate_) delegate_->onMaskPinch(recognizer);
}

void ZETakePhotoControls::onMaskPan(ui::GestureRecognizer& recognizer) {
  if (delegate_) delegate_->onMaskPan(recognizer);
}
