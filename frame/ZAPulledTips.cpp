/*
 * Queues short messages and shows them one at a time as banners that unfold in the navigation
 * controller's view. postMessage appends an event and execute() posts executeThread to the main
 * run loop, which takes the next event and has the builder for its type make the view. A timer, a
 * touch or a pause leads to nextMessage, which folds the banner away and calls execute() again.
 * currentTipView_ marks the place as taken for all that time; the mutex guards the queue alone.
 */
#include "frame/ZAPulledTips.h"

#include <algorithm>
#include <atomic>

#include "frame/ZEBundleImage.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

// Shared by all instances and raised before use, so the first id handed out is 1.
std::atomic<std::uint32_t> nextEventId{0};

base::SharedSlot<ZAPulledTips>& sharedSlot() {
  static base::Singleton<base::SharedSlot<ZAPulledTips>> tips;
  return *tips;
}

constexpr const char* kExitCall = "_onClickToExitMessage";

}  // namespace

std::shared_ptr<ZAPulledTips> ZAPulledTips::sharedInstance() {
  return sharedSlot().get([] { return std::make_shared<ZAPulledTips>(); });
}

void ZAPulledTips::purgeSharedInstance() { sharedSlot().take(); }

ZAPulledTips::ZAPulledTips() {
  globalView_ = ZEFrameShell::shared().mainNavigationController();
  // The tap that dismisses a banner is the banner's: it cancels the touch for the view
  // under it, so nothing there acts on it (a control, the banner's own tap area
  // included, keeps its single taps).
  viewClickRecognizer_ = std::make_shared<ui::TapGestureRecognizer>();
  // Types 0 to 3 share the plain banner. An event of another type is dropped unless a builder was
  // registered for it.
  for (int type = 0; type <= 3; ++type) registerViewBuilder(&ZAPulledTips::normalBuilder, type);
}

ZAPulledTips::~ZAPulledTips() {
  // The exit timer is filed under this object's address and must not outlive it.
  base::RunLoop::main().cancelCalls(this);
  if (auto* v = viewClickRecognizer_->view()) v->removeGestureRecognizer(viewClickRecognizer_.get());
  if (currentTipView_) currentTipView_->removeFromSuperview();
}

void ZAPulledTips::registerViewBuilder(ViewBuilder builder, std::int32_t type) {
  // An empty builder is ignored, so a type cannot be unregistered this way; a second builder for a
  // type replaces the first.
  if (builder) builders_[type] = std::move(builder);
}

std::uint32_t ZAPulledTips::postMessage(const std::string& message, std::int32_t type, float delaytime) {
  return postMessage(message, type, nullptr, nullptr, delaytime);
}

std::uint32_t ZAPulledTips::postMessage(const std::string& message, std::int32_t type, const void* owner,
                                        float delaytime) {
  return postMessage(message, type, owner, nullptr, delaytime);
}

std::uint32_t ZAPulledTips::postMessage(const std::string& message, std::int32_t type, const void*,
                                        const base::DictionaryRef& customInfo, float delaytime) {
  auto event = std::make_shared<ZAPulledTipsEvent>();
  event->eventId = ++nextEventId;
  event->owner = this;  // every event records the service as its owner
  event->message = message;
  event->messageType = type;
  event->delaytime = delaytime;
  if (customInfo) {
    // The entries are copied one by one, so keys the caller later adds or replaces in its
    // dictionary do not reach the queued event.
    for (const auto& [key, value] : *customInfo) event->customInfo->set(key, value);
  }
  {
    std::lock_guard lock(eventlistMutex_);
    eventlist_.push_back(event);
  }
  execute();
  return event->eventId;
}

std::size_t ZAPulledTips::queuedCount() const {
  std::lock_guard lock(eventlistMutex_);
  return eventlist_.size();
}

void ZAPulledTips::execute() {
  if (isPause_) return;
  // The posted call holds the service weakly, so it does nothing once the service is gone. This
  // relies on the service being owned by a shared pointer: otherwise weak_from_this() is empty and
  // no banner appears.
  std::weak_ptr<ZAPulledTips> weak = weak_from_this();
  auto run = [weak] {
    if (auto self = weak.lock()) self->executeThread();
  };
  base::RunLoop::main().post(run);
}

void ZAPulledTips::executeThread() {
  // While a banner is up or closing, the call ends here and the event stays queued; the end of the
  // closing animation calls execute() again.
  if (currentTipView_ || isPause_) return;
  std::shared_ptr<ZAPulledTipsEvent> event;
  {
    std::lock_guard lock(eventlistMutex_);
    if (!eventlist_.empty()) {
      event = eventlist_.front();
      eventlist_.pop_front();
    }
  }
  if (!event) {
    // Once the queue has run dry the last message is forgotten, so the same text can be shown
    // again later.
    lastEvent_.reset();
    return;
  }
  auto builder = builders_.find(event->messageType);
  auto parent = globalView_.lock();
  // An event that compares equal to the last one shown is dropped. If A, an equal A and B are
  // waiting, the banners are A and then B.
  bool fresh = !lastEvent_ || event->compare(*lastEvent_) != 0;
  ui::ViewRef view;
  if (builder != builders_.end() && fresh && parent) view = builder->second(*event);
  if (!view) {
    // The next event is handled in a new run-loop pass, not by recursion, so a long run of dropped
    // events does not deepen the stack. lastEvent_ still names the last event shown.
    execute();  // dropped; on to the next
    return;
  }
  lastEvent_ = event;
  // The builder's height must be read before the frame is folded to zero; the animation grows back
  // to it.
  double height = view->frame().height();
  view->setFrame({0, double(offsetY_), 320, 0});
  parent->addSubview(view);
  currentTipView_ = view;
  std::weak_ptr<ZAPulledTips> weak = weak_from_this();
  float delay = event->delaytime;
  double y = offsetY_;
  ui::Animation::animate(
      0.5,
      [&] {
        view->setFrame({0, y, 320, height});
      },
      [weak, delay](bool finished) {
        auto self = weak.lock();
        // An opening that was cut short sets neither the timer nor the tap recognizer.
        if (!self || !finished) return;
        // A delay of 0 sets no timer: the banner stays until a touch, a pause or a call of
        // nextMessage.
        if (delay != 0) {
          std::weak_ptr<ZAPulledTips> again = self;
          base::RunLoop::main().callLater(
              self.get(), delay,
              [again] {
                if (auto s = again.lock()) s->onClickToExitMessage();
              },
              kExitCall);
        }
        if (auto p = self->globalView_.lock()) {
          // Removing before adding keeps the recognizer from being attached twice. The delegate is
          // set here because no shared pointer to the service exists yet in its constructor.
          p->removeGestureRecognizer(self->viewClickRecognizer_.get());
          self->viewClickRecognizer_->setDelegate(self);
          p->addGestureRecognizer(self->viewClickRecognizer_);
        }
      });
}

void ZAPulledTips::nextMessage() {
  // A timer left over from this banner would otherwise close the following one too early.
  base::RunLoop::main().cancelCalls(this, kExitCall);
  if (!currentTipView_) return;
  auto view = currentTipView_;
  std::weak_ptr<ZAPulledTips> weak = weak_from_this();
  double y = view->frame().y();
  ui::Animation::animate(
      0.5,
      [&] {
        view->setFrame({0, y, 320, 0});
      },
      [weak, view](bool finished) {
        auto self = weak.lock();
        if (!self || !finished) return;
        view->removeFromSuperview();
        // The place is freed only if it still belongs to this banner, and before execute(), which
        // would otherwise find it taken.
        if (self->currentTipView_ == view) self->currentTipView_.reset();
        self->execute();
      });
}

void ZAPulledTips::pauseMessage() {
  if (isPause_) return;
  // The flag is set before the banner closes, so the execute() at the end of the closing shows
  // nothing new. Messages posted during the pause are still queued.
  isPause_ = true;
  nextMessage();
}

void ZAPulledTips::continueMessage() {
  if (!isPause_) return;
  isPause_ = false;
  execute();
}

void ZAPulledTips::cancelMessage(std::uint32_t eventId) {
  // Only waiting events can be cancelled: a banner already on screen stays, and an unknown id
  // changes nothing.
  std::lock_guard lock(eventlistMutex_);
  std::erase_if(eventlist_, [&](const auto& e) { return e->eventId == eventId; });
}

void ZAPulledTips::cancelMessageOwner(const void* owner) {
  std::lock_guard lock(eventlistMutex_);
  std::erase_if(eventlist_, [&](const auto& e) { return e->owner == owner; });
}

void ZAPulledTips::onClickToExitMessage() {
  // The recognizer goes first, so further touches during the half second of closing do not arrive
  // here again.
  if (auto* v = viewClickRecognizer_->view()) v->removeGestureRecognizer(viewClickRecognizer_.get());
  nextMessage();
}

bool ZAPulledTips::shouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch&) {
  // Any touch in the parent view while a banner shows dismisses it.
  onClickToExitMessage();
  // The banner is already closing at this point; answering true lets the recognizer still take the
  // tap.
  return true;
}

ui::ViewRef ZAPulledTips::normalBuilder(const ZAPulledTipsEvent& event) {
  auto banner = ui::View::make(gfx::Rect(0, 0, 320, 35));
  // The banner opens from height 0, and without clipping its full-size label and pictures would
  // show outside it from the start.
  banner->setClipsToBounds(true);
  auto background = std::make_shared<ui::ImageView>(banner->bounds());
  auto pattern = ZEBundleImage::named("message_prompted_bg_small@2x.png");
  background->setImage(pattern);
  if (pattern.isNull()) background->setBackgroundColor(gfx::Color::rgba(0.1, 0.1, 0.1, 0.85));
  banner->addSubview(background);
  auto shadow = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, 320, 3));
  shadow->setImage(ZEBundleImage::named("message_prompted_shadow@2x.png"));
  banner->addSubview(shadow);
  auto label = std::make_shared<ui::Label>(banner->bounds());
  label->setText(event.message);
  label->setBackgroundColor(gfx::Color::clear());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setTextColor(gfx::Color::white());
  label->setFont(gfx::Font::boldSystemFont(15));
  banner->addSubview(label);
  double textWidth = label->sizeThatFits({0, 0}).width;
  // The icon ends 10 points before the centred text: for a text 100 wide it starts at 80 and ends
  // at 100, and the text starts at 110.
  auto icon = std::make_shared<ui::ImageView>(gfx::Rect(160 - 20 - 10 - textWidth / 2, 5, 20, 20));
  icon->setImage(ZEBundleImage::named("upload_icon_fail@2x.png"));
  icon->setContentMode(ui::ContentMode::ScaleAspectFit);
  // This replaces the y of 5 above: in a banner 35 high the icon's top comes to 7.5, level with
  // the text.
  icon->setCenter({icon->center().x, label->center().y});
  banner->addSubview(icon);
  return banner;
}
