/*
 * Shows a hint picture over a half-dark window and remembers in a property list which hints the
 * user has touched. show() checks the flag, puts the overlay in the window and reveals it after a
 * short wait. The next hit test sets the flag, saves the list and starts the fade that hides the
 * window and lets the picture go. A hint that was shown but never touched is therefore shown
 * again.
 */
#include "frame/ZAInternalGuideView.h"

#include <numbers>

#include "core/FileFunctions.h"
#include "core/ZAUtils_Common.h"
#include "frame/UIImage_Category.h"
#include "frame/ZEFrameShell.h"
#include "platform/base/Log.h"
#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/base/WeakCallback.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

namespace {

base::SharedSlot<ZAInternalGuideView>& sharedSlot() {
  static base::Singleton<base::SharedSlot<ZAInternalGuideView>> slot;
  return *slot;
}

constexpr const char* kHideCall = "hide";

}  // namespace

std::shared_ptr<ZAInternalGuideView> ZAInternalGuideView::sharedInstance() {
  return sharedSlot().get([] { return std::make_shared<ZAInternalGuideView>(ui::Screen::main().bounds()); });
}

void ZAInternalGuideView::purgeSharedInstance() {
  // The slot is emptied first, so a later sharedInstance() builds a new overlay while this one is
  // taken apart. Without the removal below, the window and the overlay would keep each other
  // alive.
  auto gone = sharedSlot().take();
  if (!gone) return;
  gone->guideWindow_->setHidden(true);
  gone->imageView_->setImage(gfx::Image());
  gone->removeFromSuperview();  // the window holds the overlay, which holds the window
}

ZAInternalGuideView::ZAInternalGuideView(const gfx::Rect& frame) : ui::View(frame) {
  setBackgroundColor(gfx::Color::clear());
  setOpaque(false);
  gfx::Size screen = ui::Screen::main().bounds().size;
  guideWindow_ = std::make_shared<ui::Window>(gfx::Rect({0, 0}, screen));
  // This needs guideWindow_ to exist, and it sets the bounds from which the image view is sized
  // below.
  applyOrientation(1);
  guideWindow_->setWindowLevel(1);  // normal + 1
  guideWindow_->setHidden(true);
  guideWindow_->setBackgroundColor(gfx::Color::clear());
  imageView_ = std::make_shared<ui::ImageView>(guideWindow_->bounds());
  loadConfig();
}

// A delayed hide may still be waiting under this object's address; it must not outlive the object.
ZAInternalGuideView::~ZAInternalGuideView() { base::RunLoop::main().cancelCalls(this); }

std::string ZAInternalGuideView::imageNameForIndex(int index) {
  static const char* const kNames[] = {
      "internal_guide_add_friend@2x.png",   "internal_guide_profile_avatar_frame@2x.png",
      "internal_guide_lucky@2x.png",        "internal_guide_square@2x.png",
      "internal_guide_photo@2x.png",        "internal_guide_dynamic@2x.png",
      "internal_guide_dashboard@2x.png",    "internal_guide_share@2x.png",
      "internal_guide_share_iphone5@2x.png"};
  // There are nine names for ten flags, so index 9 gives an empty name, as does a negative index.
  if (index < 0 || index >= static_cast<int>(std::size(kNames))) return {};
  return kNames[index];
}

void ZAInternalGuideView::applyOrientation(int statusBarOrientation) {
  gfx::Size screen = ui::Screen::main().bounds().size;
  gfx::Rect portrait({0, 0}, screen);
  // The sides are swapped for the quarter turns: on a 320 by 480 screen the bounds become 480 by
  // 320, which turned by 90 degrees cover the screen again.
  gfx::Rect landscape(0, 0, screen.height, screen.width);
  switch (statusBarOrientation) {
    case 1:
      guideWindow_->setTransform(gfx::AffineTransform());
      guideWindow_->setBounds(portrait);
      break;
    case 2:
      guideWindow_->setTransform(gfx::AffineTransform::makeRotation(std::numbers::pi));
      guideWindow_->setBounds(portrait);
      break;
    case 3:
      guideWindow_->setTransform(gfx::AffineTransform::makeRotation(std::numbers::pi / 2));
      guideWindow_->setBounds(landscape);
      break;
    case 4:
      guideWindow_->setTransform(gfx::AffineTransform::makeRotation(-std::numbers::pi / 2));
      guideWindow_->setBounds(landscape);
      break;
    default:
      break;
  }
}

// ---- Flags ----

std::string ZAInternalGuideView::configFilePath() {
  return documents_dir_path() + "/" + ZAUtils_Common::sharedInstance().softwareVersion() +
         "_internalGuide.plist";
}

// The file is ours but may be damaged or from another build: anything but an
// array of booleans starts over with no hint shown, a short list is padded and
// a long one cut to the ten flags.
void ZAInternalGuideView::loadConfig() {
  configList_.clear();
  std::string path = configFilePath();
  auto stored = base::PropertyList::readArray(path);
  // An absent file leaves this false without a warning, while a single entry that is not a boolean
  // rejects the whole list. An empty array passes and is padded below.
  bool usable = stored != nullptr;
  if (stored)
    for (std::size_t i = 0; i < stored->count(); ++i) usable = usable && stored->at(i).isBool();
  if (stored && !usable)
    base::Log::warning("internal guide: flags file is not a list of flags, starting over");
  if (usable)
    for (std::size_t i = 0; i < stored->count() && i < kFlagCount; ++i)
      configList_.push_back(stored->at(i).boolValue());
  // A first run counts as changed too, so ten false flags are written at once. A stored list of 8
  // keeps its flags, gains two false ones and is saved again; a list of exactly ten booleans is
  // not rewritten.
  bool changed = !usable || stored->count() != kFlagCount;
  while (configList_.size() < kFlagCount) configList_.push_back(false);
  if (changed) saveConfig();
}

void ZAInternalGuideView::saveConfig() const {
  auto list = base::Array::make();
  for (bool flag : configList_) list->push(flag);
  // The folder is made before the write, which could not create the file without it.
  file_mkdirs(documents_dir_path());
  if (!base::PropertyList::writeFile(configFilePath(), base::Value(list)))
    base::Log::warning("internal guide: the hint flags could not be saved");
}

// A negative index never shows. An index past the list shows each time, because setItemState has
// no flag to set for it.
bool ZAInternalGuideView::needShow(int index) const {
  if (index < 0) return false;
  if (index >= static_cast<int>(configList_.size())) return true;
  return !configList_[index];
}

void ZAInternalGuideView::setItemState(int index) {
  if (index >= 0 && index < kFlagCount && index < static_cast<int>(configList_.size()))
    configList_[index] = true;
  saveConfig();
}

// ---- Showing and hiding ----

bool ZAInternalGuideView::show(int index, const gfx::Rect& touchRect, const gfx::Rect& imageFrame,
                               double imageLeftCap, double imageTopCap) {
  if (!needShow(index)) return false;
  // This happens on the first showing only; afterwards the overlay stays in the window and just
  // the window's visibility changes. The overlay fills the window, so the picture's frame, the
  // touch rectangle and the drawn hole share one coordinate system.
  if (!superview()) {
    imageView_->setFrame(guideWindow_->bounds());
    addSubview(imageView_);
    setFrame(guideWindow_->bounds());
    guideWindow_->addSubview(ref());
  }
  // A hide requested for the previous hint may still be waiting and would fade out the new one.
  base::RunLoop::main().cancelCalls(this, kHideCall);
  imageView_->setAlpha(0);
  // A full-screen picture seen once: read for this showing and let go when the hint hides.
  imageView_->setImage(
      UIImage_Category::imageUncached(imageNameForIndex(index)).stretchable(imageLeftCap, imageTopCap));
  imageView_->setFrame(imageFrame);
  imageRect_ = imageFrame;
  // The window is made visible while fully transparent, and the completion below raises its alpha
  // to 1. The picture's own alpha is already back at 1 by then, so both appear together.
  guideWindow_->setAlpha(0);
  guideWindow_->setHidden(false);
  currentType_ = index;
  touchRect_ = touchRect;
  setNeedsDisplay();
  imageView_->setAlpha(1);
  // The callbacks hold the window weakly, so a running animation does not keep it alive after a
  // purge.
  std::weak_ptr<ui::Window> window = guideWindow_;
  ui::AnimationOptions options;
  options.curve = ui::AnimationCurve::EaseIn;
  // Nothing moves: the hint appears at once when this empty animation ends.
  ui::Animation::animate(
      0.2, 0.5, options, [] {},
      [window](bool) {
        if (auto w = window.lock()) w->setAlpha(1);
      });
  return true;
}

void ZAInternalGuideView::hidden() {
  // The short delay lets hitTest return before the fade begins. The call is filed under kHideCall
  // so that show() can withdraw it.
  base::RunLoop::main().callLater(
      this, 0.01, base::weakly(this, &ZAInternalGuideView::hiddenInternalGuideWidnow), kHideCall);
}

void ZAInternalGuideView::hiddenInternalGuideWidnow() {
  std::weak_ptr<ui::Window> window = guideWindow_;
  std::weak_ptr<ui::ImageView> picture = imageView_;
  // The window fades for two seconds and is hidden only at the end. The picture is released then
  // too, not earlier, or it would vanish in the middle of the fade.
  ui::Animation::animate(
      2.0,
      [window] {
        if (auto w = window.lock()) w->setAlpha(0);
      },
      [window, picture](bool) {
        if (auto w = window.lock()) w->setHidden(true);
        if (auto p = picture.lock()) p->setImage(gfx::Image());
      });
}

ui::View* ZAInternalGuideView::hitTest(gfx::Point point, const ui::Event*) {
  // Merely asking for the hit view has effects here: it marks the current hint as seen, writes the
  // file and starts the hiding. Do not call this just to probe a point.
  setItemState(currentType_);
  if (touchRect_.contains(point)) {
    hiddenInternalGuideWidnow();
    auto container = ZEFrameShell::shared().containerControllr();
    // Inside the rectangle the touch goes to the shell's container view instead of the overlay,
    // and the fade starts without the delay. The pointer is not owned by the caller.
    return container ? container->view().get() : nullptr;
  }
  hidden();
  return this;
}

void ZAInternalGuideView::draw(gfx::Canvas& canvas, const gfx::Rect&) {
  canvas.fillRect(bounds(), gfx::Color::rgba(0, 0, 0, 0.5));
  // Clearing cuts a hole in the dimming just painted, so the order of these two calls matters. It
  // works because the view is not opaque and has a clear background.
  canvas.clearRect(imageRect_);
}
