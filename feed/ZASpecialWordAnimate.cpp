/*
 * Matches a text against configured keywords and runs the animation named by the matching entry.
 * Snow is a chain of delayed calls on the main run loop, where each tick adds flakes and books the
 * next one; the character picture needs a single delayed call. Both calls reach their state
 * through the singleton and share one weakly held target view, so starting either animation first
 * cancels whatever is still waiting.
 */
#include "feed/ZASpecialWordAnimate.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <random>

#include "core/Utils.h"
#include "feed/FeedElements.h"
#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"

namespace {

constexpr const char* kSnowCall = "snow";
constexpr const char* kVelmoraCall = "velmora";

// Both the text and the keyword pass through here before they are compared, so "SNOW" and "snow"
// match. Unicode case folding covers letters outside ASCII too.
std::string folded(const std::string& text) {
  std::string out;
  icu::UnicodeString::fromUTF8(text).foldCase().toUTF8String(out);
  return out;
}

}  // namespace

TAVELO_SHARED_INSTANCE(ZASpecialWordAnimate, sharedInstance)

base::Value ZASpecialWordAnimate::loadConfig() const {
  if (configOverride_) return *configOverride_;
  auto path = Utils::getFilePath(kConfigName);
  return path ? base::PropertyList::readFile(*path) : base::Value();
}

void ZASpecialWordAnimate::showAnimateView(const std::shared_ptr<ui::View>& view,
                                           const std::optional<std::string>& inputString, double delay) {
  base::Value config = loadConfig();
  if (!config.isArray() || config.arrayValue()->count() == 0 || !inputString) return;
  std::string text = folded(*inputString);
  for (const base::Value& entry : *config.arrayValue()) {
    if (!entry.isDictionary()) continue;
    const base::Dictionary& d = *entry.dictionaryValue();
    const base::Value& words = d.get("keyword");
    if (!words.isArray()) continue;
    bool found = false;
    for (const base::Value& word : *words.arrayValue()) {
      // An empty keyword would be found in every text, so it is skipped.
      if (!word.isString() || word.stringValue().empty()) continue;
      // This is a substring test, not a word test: the keyword "snow" also matches "Snowman".
      if (text.find(folded(std::string(word.stringValue()))) != std::string::npos) {
        found = true;
        break;
      }
    }
    if (!found) continue;
    const base::Value& name = d.get("animatedName");
    if (!name.isString()) continue;
    if (name.stringValue() == kSnowName)
      startSnow(view);
    else if (name.stringValue() == kVelmoraName)
      startVelmora(view, delay);
    // The first matching entry with a string name ends the search, even when that name is neither
    // of the two known ones.
    return;
  }
}

// Derived from the waiting tick, so it turns false after the last tick although flakes may still
// be falling.
bool ZASpecialWordAnimate::snowing() const { return base::RunLoop::main().hasPendingCalls(this, kSnowCall); }

void ZASpecialWordAnimate::removeAllAnimation() {
  auto& loop = base::RunLoop::main();
  loop.cancelCalls(this, kSnowCall);
  // A character start still waiting would draw into a view that may be gone.
  loop.cancelCalls(this, kVelmoraCall);
  for (auto& flake : spirits_) flake->removeFromSuperview();
  spirits_.clear();
}

// The first flakes appear one interval after the start, not at once: ticks come at about 0.8 s,
// 1.6 s and so on up to 8 s.
void ZASpecialWordAnimate::startSnow(const std::shared_ptr<ui::View>& view) {
  removeAllAnimation();
  animatedView_ = view;
  animatedTimes_ = 0;
  scheduleTick();
}

void ZASpecialWordAnimate::scheduleTick() {
  base::RunLoop::main().callLater(
      this, kTickInterval, [] { sharedInstance().animationSnow(); }, kSnowCall,
      base::RunLoop::CallModes::Common);
}

void ZASpecialWordAnimate::animationSnow() {
  ++animatedTimes_;
  if (!random_) {
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    random_ = [engine] { return static_cast<std::uint32_t>((*engine)()); };
  }
  // If the view has gone, no flakes are made, but the ticks still count up to kTicks and then
  // stop.
  auto view = animatedView_.lock();
  double bottom = static_cast<int>(ui::Screen::main().bounds().height());
  // The lowest random bit adds 0 or 1, giving four or five flakes.
  int flakes = 4 + static_cast<int>(random_() & 1u);
  for (int i = 0; i < flakes && view; ++i) {
    std::uint32_t r1 = random_(), r2 = random_(), r3 = random_();
    bool big = (r1 & 1u) != 0;
    double side = big ? 35 : 24;
    auto flake = std::make_shared<ui::ImageView>(
        FeedElements::bundleImage(big ? "animation_big_snow@2x.png" : "animation_small_snow@2x.png"));
    // The remainder keeps the left edge between 25 and 294; r2 = 300 gives 30 + 25 = 55. The end
    // position uses its own random number, so a flake drifts sideways as it falls.
    flake->setFrame({static_cast<double>(r2 % 270 + 25), -20, side, side});
    view->addSubview(flake);
    spirits_.push_back(flake);
    gfx::Rect end{static_cast<double>(r3 % 270 + 25), bottom, side, side};
    std::weak_ptr<ui::ImageView> weak = flake;
    ui::Animation::animate(
        kFallDuration, 0, {ui::AnimationCurve::EaseIn}, [flake, end] { flake->setFrame(end); },
        [weak](bool) {
          // The flake may already have been dropped by removeAllAnimation(). If it is still alive
          // but no longer listed, the erase below finds nothing to remove.
          auto done = weak.lock();
          if (!done) return;
          done->removeFromSuperview();
          auto& list = sharedInstance().spirits_;
          list.erase(std::remove(list.begin(), list.end(), done), list.end());
        });
  }
  if (animatedTimes_ >= kTicks) {
    base::RunLoop::main().cancelCalls(this, kSnowCall);
    return;
  }
  scheduleTick();
}

void ZASpecialWordAnimate::startVelmora(const std::shared_ptr<ui::View>& view, double delay) {
  animatedView_ = view;
  // This leaves animatedView_ untouched, so the view stored just above survives the cleanup.
  removeAllAnimation();
  base::RunLoop::main().callLater(
      this, std::max(0.0, delay), [] { sharedInstance().animationVelmora(); }, kVelmoraCall);
}

void ZASpecialWordAnimate::animationVelmora() {
  // The view is not held: a view that has gone gets nothing.
  auto view = animatedView_.lock();
  if (!view) return;
  gfx::Point origin{0, 0};
  if (delegate_)
    if (auto point = delegate_->velmoraDisplayOriginPoint()) origin = *point;
  auto picture = std::make_shared<ui::ImageView>(FeedElements::bundleImage("animation_velmora@2x.png"));
  picture->setFrame({origin.x, origin.y, 57, 64});
  // Starts at half scale, 28.5 by 32, and grows to 57 by 64. The picture is not put in spirits_,
  // so once shown it is taken away by its own completion handler.
  picture->setTransform(gfx::AffineTransform::makeScale(0.5, 0.5));
  view->addSubview(picture);
  ui::Animation::animate(
      kGrowDuration, [picture] { picture->setTransform(gfx::AffineTransform::identity()); },
      [picture](bool) { picture->removeFromSuperview(); });
}
