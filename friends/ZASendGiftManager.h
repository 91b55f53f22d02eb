#pragma once

// Sends, without a screen, the gifts the user scheduled for a friend's birthday
// (start-up hands over each one due today). A scheduled gift stays stored until
// the service has accepted it: a send that fails, or whose answer never comes
// because the client ended, goes out again at a later start on that day.
//
// The gifts go out one after another: the engine lets a new send of the category
// replace one still running, whose answer then never comes. A send of ours that
// another one (the send-gift screen's) replaced stays stored, and the next goes out.

#include <deque>
#include <memory>
#include <optional>
#include <string_view>

#include "core/ZEDataObserver.h"
#include "core/ZENamedService.h"
#include "platform/base/Value.h"

class ZASendGiftManager : public ZENamedService, public ZEDataObserver {
 public:
  static std::shared_ptr<ZASendGiftManager> shareInstance();

  // Sends one stored entry (see BirthdayGifts.h).
  void startSendGift(const base::Value& entry);
  // "startSendGift" with the entry.
  void perform(std::string_view operation, const base::Value& argument) override;

  // Entries handed over and not answered yet.
  std::size_t pendingCount() const { return waiting_.size() + (sending_ ? 1 : 0); }

  // Only the manager's own sends count: the send-gift screen's go through the same category.
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

 private:
  struct Sending {
    std::shared_ptr<ZETask> task;
    base::Value entry;
  };
  void sendNext();
  void answered(const ZETask& task, bool success);

  std::deque<base::Value> waiting_;
  std::optional<Sending> sending_;
};
