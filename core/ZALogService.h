#pragma once

// The client's own usage log. Every feature records what the user did as a small
// entry ("logtype", "ctime", "action", "actionvalue", every value a text); entries
// are kept in memory, written to "LogService.data" of the documents folder at most
// once per 10 seconds when they changed, mirrored to the usage-report kit, and sent
// to the server as one batch when the shell asks (ZAUploadDataLog). An entry leaves
// the log only once the server has accepted the batch it went out in. The launch
// line goes out on its own at once (ZAUploadInstantLog).
//
// Main thread only: the record calls come from screens, the save tick runs on the
// main run loop, and the batch's answer arrives as an engine observer callback.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/ZEDataObserver.h"
#include "platform/base/Object.h"
#include "platform/base/Timer.h"
#include "platform/base/Value.h"

class ZALogService : public base::Object, public ZEDataObserver {
 public:
  using Text = std::optional<std::string>;

  static constexpr double kSaveInterval = 10.0;
  static constexpr const char* kLogFileName = "LogService.data";
  static constexpr const char* kUploadCategory = "ZAUploadDataLog";
  static constexpr const char* kInstantCategory = "ZAUploadInstantLog";

  // Created at first use, when it also loads the log file.
  static ZALogService& sharedInstance();
  static std::shared_ptr<ZALogService> sharedRef();
  // Stops and forgets the instance; the next use loads the file again, as a new
  // process would.
  static void resetSharedInstance();
  static std::filesystem::path logFilePath();

  ZALogService();
  ~ZALogService() override;

  bool isRunning() const { return isRunning_; }
  // Entries are taken only while running; the save tick runs on the main loop.
  void startService();
  void stopService();

  // The text as both action and value.
  void addLog(int type, const Text& text);
  // {"action": action, "actionvalue": value}; a missing action leaves both out, a
  // missing value leaves the value out.
  void addLog(int type, const Text& action, const Text& actionValue);
  // The message's keys, with "logtype" and "ctime" set over them; nothing while
  // not running.
  void addLogMessageDict(int type, const base::DictionaryRef& message);

  // Sends the whole log as one batch on a later turn of the main loop, when the
  // network is up and the log is not empty. One batch is out at a time.
  void submit();
  // Sends one instant line at once, running or not.
  void addSimpleLogKey(const std::string& key, const std::string& value);

  // Record operations of the screens and the shell.
  void recordStartUp();
  void recordUpgradeFrom(const Text& oldVersion, const Text& newVersion);
  // YES when the client comes online (start, return to the foreground) logs "endtime";
  // NO when it goes away (background, termination) logs "starttime". The names look
  // swapped, but the server reads them this way round.
  void recordOnlineTime(bool online);
  void recordNetworkMode();
  void recordPush(const Text& s) { addLog(5, s); }
  void recordPushLogin(const Text& s) { addLog(6, s); }
  void recordBegin();
  void recorddevice();
  void recordsystemVer();
  void recordClickMenu(const Text& s) { addLog(100, s); }
  void recordUgc(const Text& s) { addLog(101, s); }
  void recordGift(const Text& s) { addLog(102, s); }
  void recordDynamic(const Text& s) { addLog(103, s); }
  void recordDynamicFinalActioin(const Text& s) { addLog(104, s); }
  void recordMsgCenter(const Text& s) { addLog(105, s); }
  void recordAppList(const Text& s) { addLog(106, s); }
  void recordPhoto(const Text& s) { addLog(107, s); }
  void recordMyProfile(const Text& s) { addLog(108, s); }
  void recordOtherProfile(const Text& s) { addLog(109, s); }
  void recordCaptcha(const Text& s);
  void recordDetail(const Text& s) { addLog(115, s); }
  void recordpushSwitch(const Text& s) { addLog(116, s); }
  void recordBanner(const Text& s) { addLog(117, s); }
  void recordBrowser(const Text& s) { addLog(118, s); }
  void recordTopic(const Text& s) { addLog(119, s); }
  void recordCartoon(const Text& s) { addLog(120, s); }
  void recordWarnPush(const Text& s) { addLog(121, s); }
  void recordRepaste(const Text& s) { addLog(125, s); }
  void recordSquare(const Text& s) { addLog(126, s); }
  void recordRepasteFrom(const Text& s) { addLog(127, s); }
  void recordGroupIn(const Text& s) { addLog(130, s); }
  void recordGroupMain(const Text& s) { addLog(132, s); }
  void recordGroupInfo(const Text& s) { addLog(133, s); }
  void recordLogin(const Text& s) { addLog(134, s); }
  void recordSnsShare(const Text& s) { addLog(142, s); }
  void recordShareUGC(const Text& s) { addLog(143, s); }
  void recordOtherGroup(const Text& s) { addLog(144, s); }
  void recordNewFunc(const Text& s) { addLog(145, s); }
  void recordGameShare(const Text& s) { addLog(146, s); }
  void recordGameShareSucceed(const Text& s) { addLog(147, s); }
  void recordLevelIn(const Text& s) { addLog(148, s); }
  void recordSecondRelation(const Text& s) { addLog(149, s); }
  void recordSplash(const Text& s) { addLog(151, s); }
  void recordClickSplash(const Text& s) { addLog(151, s); }

  // Empties the log and deletes its file.
  void clearCache();

  // The log not yet accepted by the server, oldest first (shared, not a copy).
  const base::ArrayRef& entries() const { return entries_; }
  bool isDirty() const { return dirty_; }
  // Whether a batch is out and not yet answered.
  bool isSubmitting() const { return inFlight_ != nullptr; }

  // ZEDataObserver: the answer to the batch.
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

 private:
  void addLogEntry(int type, const base::DictionaryRef& message);
  void timeTickOfSaveCache();
  bool saveToCache();
  void loadFromCache();
  void sendBatch();

  base::ArrayRef entries_ = base::Array::make();
  base::Timer tickTimer_;
  bool dirty_ = false;
  bool isRunning_ = false;
  // The batch out now, and how many leading entries it carries.
  std::shared_ptr<ZETask> inFlight_;
  std::size_t inFlightCount_ = 0;
};
