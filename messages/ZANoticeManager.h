#pragma once

// The signed-in user's unread counts by kind, learnt from a poll every 180 s, from
// every answer the engine accepts (the manager is its global JSON hook) and from
// the chat events; shown as the icon badge, in the left menu, as the message
// centre's tab badges and as drop-down banners that open the message centre.
// A second loop asks for the unread group-message count every 30 s.
//
// Counts, banners and the badge are changed on the main thread only: the hook,
// which runs on the engine's network thread, hands each answer to the main run loop
// in the order the answers came.

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/ZEDataObserver.h"
#include "core/ZEEngine.h"
#include "core/ZEJson.h"
#include "core/ZENamedService.h"
#include "platform/ui/View.h"

class ZAPulledTipsEvent;

class ZANoticeManager : public ZENamedService, public ZEDataObserver, public ZEGlobalJsonHook {
 public:
  // Count codes.
  static constexpr int kMessages = 3001;
  static constexpr int kNotices = 3002;
  static constexpr int kChatTab = 3003;
  static constexpr int kTeam = 3004;
  static constexpr int kVisitors = 3005;
  static constexpr int kTotal = 3006;
  static constexpr int kChat = 30020;
  // The banners' tips type.
  static constexpr int kBannerType = 5;
  static constexpr double kPollInterval = 180.0;
  static constexpr double kTeamPollInterval = 30.0;

  static std::shared_ptr<ZANoticeManager> sharedInstance();
  // A manager of its own (tests); attach() subscribes it to the chat events and
  // registers its banner builder, as the shared one is on creation.
  static std::shared_ptr<ZANoticeManager> make();
  ~ZANoticeManager() override;

  void startNoticeAlertPerRequest();
  void stopNoticeAlertPerRequest();
  void startNoticeLoopService() { checkNewMessage(); }
  void stopNoticeLoopService();
  void checkNewMessage();
  void checkTeamNewMessage();
  void checkTeamUnreadNum();

  std::int32_t numberOfMessageType(int type) const;
  void resetMessageNum();
  void resetNoticeNum();
  void resetTeamNum();
  void resetChatNum();
  // Logout: every count of the signed-out user goes, the chat count included.
  void resetAllNum();
  std::int32_t getChatUnreadNum();
  void updateBadgeNumber();

  // Reads the counts of an answer, drops its banners, updates the badge and tells
  // the observers. Main thread.
  void processJson(const ZEJson& json);
  // A chat event's parameter (a chat record, the init answer, or nothing).
  void chatNumDidChange(const base::Value& object);

  // The banner of a tips event; a bare 320 x 38 view when there is nothing to show.
  ui::ViewRef buildBanner(const ZAPulledTipsEvent& event);
  // A tap on a banner carrying `tag`.
  void coverButtonPressed(int tag);

  // Whether a new message vibrates now: shake mode on and the hour in the push window.
  static bool vibratesAtHour(int hour);

  void globalJsonHook(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;

  void perform(std::string_view operation, const base::Value& argument) override;
  base::Value answer(std::string_view query, const base::Value& argument) override;

 private:
  ZANoticeManager() = default;
  void attach();
  void changed();
  void vibrate();
  void postBanner(const base::Value& item, std::int64_t index);
  static std::string topWidgetUuid();
  void fillBanner(const ui::ViewRef& view, std::int32_t count, const std::string& logo,
                  const base::Value& text, bool plain, int tag);

  std::int32_t messageNum_ = 0;
  std::int32_t noticeNum_ = 0;
  std::int32_t teamNum_ = 0;
  std::int32_t visitorTotalNum_ = 0;
  std::int32_t chatNum_ = 0;
  std::int32_t lastDisplayMessageNum_ = 0;
  std::int32_t lastDisplayNoticeNum_ = 0;
  std::int32_t lastDisplayTeamNum_ = 0;
  std::int32_t lastDisplayChatNum_ = 0;
  bool hooked_ = false;
  // Held by the answers posted to the main loop, so that a manager that goes
  // meanwhile is not reached.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
