#pragma once

// Reminder dialogs the server asks for (opRemind.getRemind), fetched once at start
// when signed in and shown as alerts whose buttons either dismiss a kind of reminder
// for good or open a link. A forced update (kind "3") is kept in the Documents
// folder and shown again at every start and every activation. Both files are named
// after the application version, so a new version starts afresh:
//   "<version>_must_update.plist"  {"item": the forced update as JSON text}
//   "<version>_remind.plist"       the kinds the user dismissed, appended on each cancel

#include <filesystem>
#include <map>
#include <memory>
#include <string_view>

#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "core/ZENamedService.h"
#include "platform/base/ScopedObservation.h"
#include "platform/ui/AlertView.h"

class ZARemindManager : public ZENamedService, public ZEDataObserver, public ui::AlertViewDelegate {
 public:
  static constexpr int kStoredUpdateTag = 9999;
  static constexpr double kDelayedKindSeconds = 180.0;

  static std::shared_ptr<ZARemindManager> sharedInstance();
  static std::shared_ptr<ZARemindManager> make() {
    return std::shared_ptr<ZARemindManager>(new ZARemindManager());
  }
  ~ZARemindManager() override;

  void startCheckRemindTask() { refreshRemind(); }
  void refreshRemind();
  // Shows the stored forced update; whether there is one.
  bool checkMustBeUpdate();
  void processRemind(const ZEJson& items);
  bool needDisplayAlert(const ZEJson& item) const;
  void addItemNoLongerRemind(const ZEJson& item);
  void createUIAlertView(const ZEJson& item, int index);

  static std::filesystem::path mustUpdatePath();
  static std::filesystem::path remindPath();
  // The alerts on screen (or waiting for their delay), oldest first.
  std::vector<std::shared_ptr<ui::AlertView>> alerts() const;

  void clickedButtonAtIndex(ui::AlertView& alert, int index) override;
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void perform(std::string_view operation, const base::Value& argument) override;
  base::Value answer(std::string_view query, const base::Value& argument) override;

 private:
  ZARemindManager() = default;

  struct Shown {
    std::shared_ptr<ui::AlertView> alert;
    base::Value item;  // the item the alert shows, whatever is stored later
    int tag = 0;
    base::ScopedObservation delegation;  // this manager as the alert's delegate
  };
  std::map<const ui::AlertView*, Shown> shown_;
  // The stored forced update is on screen: it is not stacked a second time.
  bool showingMustUpdate_ = false;
};
