/*
 * Cycles a fixed set of image views through a queue: the timer takes the front cake, animates it
 * down for ten seconds, and its completion puts it at the back again. Both callbacks are bound
 * weakly to the owner.
 */
#include "messages/MessageCenterCakes.h"

#include <random>

#include "core/ZAConfigs.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BundleImages.h"

namespace {

// The size is at most 39 and the top is at -40, so a new cake ends at -1 or higher, just out of
// sight.
gfx::Rect randomCakeFrame() {
  static std::mt19937 random(std::random_device{}());
  const int x = std::uniform_int_distribution<int>(0, 399)(random);
  const int s = std::uniform_int_distribution<int>(20, 39)(random);
  return {static_cast<double>(x), -40, static_cast<double>(s), static_cast<double>(s)};
}

}  // namespace

void MessageCenterCakes::start(ui::View& root, std::weak_ptr<const void> owner) {
  if (!ZAConfigs::sharedInstance().isBirthday()) return;
  owner_ = std::move(owner);
  for (int i = 0; i < kCakes; ++i) {
    auto cake = std::make_shared<ui::ImageView>(randomCakeFrame());
    cake->setImage(ui::BundleImages::named("cake.png"));
    root.addSubview(cake);
    cakes_.push_back(cake);
  }
  timer_ = base::Timer::every(kInterval, base::WeakCallback(owner_, this, &MessageCenterCakes::fall));
}

void MessageCenterCakes::fall() {
  ++counter_;
  // About 33 cakes are in the air at once (10 s / 0.3 s), so forty normally suffice; an empty
  // queue just skips a turn.
  if (cakes_.empty()) return;
  auto cake = cakes_.front();
  cakes_.erase(cakes_.begin());
  cake->setTag(counter_);
  const gfx::Rect from = cake->frame();
  ui::Animation::animate(
      10.0,
      [cake, from] {
        cake->setFrame({from.x(), 520, from.width(), from.height()});
      },
      base::WeakCallback(owner_, this, [cake](MessageCenterCakes& cakes) {
        // Keeps a cake that lands after stop() from refilling the cleared queue.
        if (!cakes.running()) return;
        cake->setFrame(randomCakeFrame());
        cakes.cakes_.push_back(cake);
      }));
}

void MessageCenterCakes::stop() {
  timer_.cancel();
  cakes_.clear();
}
