#pragma once

// Short messages dropping down as 320-point banners under the title bar of the
// visible screen. Posts queue up and show one at a time, each built by the
// builder registered for its type; a banner goes when its delay runs out, at
// the first touch in the parent view, or on request. Posting and cancelling
// may happen on any thread; banners are built and shown on the main thread.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "frame/ZAPulledTipsEvent.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"

class ZAPulledTips : public ui::GestureRecognizerDelegate, public std::enable_shared_from_this<ZAPulledTips> {
 public:
  using ViewBuilder = std::function<ui::ViewRef(const ZAPulledTipsEvent&)>;

  ZAPulledTips();
  ~ZAPulledTips() override;

  static std::shared_ptr<ZAPulledTips> sharedInstance();
  static void purgeSharedInstance();

  // Not retained: banners shown later drop into this view.
  void setDisplayParentView(const ui::ViewRef& view) { globalView_ = view; }
  int offsetY() const { return offsetY_; }
  void setOffsetY(int y) { offsetY_ = y; }
  void registerViewBuilder(ViewBuilder builder, std::int32_t type);

  std::uint32_t postMessage(const std::string& message, std::int32_t type, float delaytime = 0);
  std::uint32_t postMessage(const std::string& message, std::int32_t type, const void* owner,
                            float delaytime);
  std::uint32_t postMessage(const std::string& message, std::int32_t type, const void* owner,
                            const base::DictionaryRef& customInfo, float delaytime = 0);

  void nextMessage();
  void pauseMessage();
  void continueMessage();
  void cancelMessage(std::uint32_t eventId);
  void cancelMessageOwner(const void* owner);

  std::shared_ptr<ZAPulledTipsEvent> lastEvent() const { return lastEvent_; }
  void setLastEvent(std::shared_ptr<ZAPulledTipsEvent> event) { lastEvent_ = std::move(event); }
  const ui::ViewRef& currentTipView() const { return currentTipView_; }
  std::size_t queuedCount() const;

  // The banner of types 0 to 3: white centred text with the failure icon to its left.
  static ui::ViewRef normalBuilder(const ZAPulledTipsEvent& event);

  bool shouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch&) override;

 private:
  void execute();
  void executeThread();
  void onClickToExitMessage();

  std::deque<std::shared_ptr<ZAPulledTipsEvent>> eventlist_;
  mutable std::mutex eventlistMutex_;  // the "_dispatch_eventlist" guard
  std::map<std::int32_t, ViewBuilder> builders_;
  std::weak_ptr<ui::View> globalView_;
  std::shared_ptr<ui::TapGestureRecognizer> viewClickRecognizer_;
  ui::ViewRef currentTipView_;
  std::shared_ptr<ZAPulledTipsEvent> lastEvent_;
  int offsetY_ = 44;
  bool isPause_ = false;
};
