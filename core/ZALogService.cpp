/*
 * Collects usage entries in memory, keeps them in a file between runs and hands them to the engine
 * as a batch. A record call ends in addLogEntry, which turns the entry's values to text, passes it
 * to the usage report and marks the log dirty; the repeating tick writes a dirty log out. submit()
 * snapshots the log into a task, and the engine's answer comes back through the two
 * request...ForTask callbacks, which act only on the task held in inFlight_. startService() must
 * run before entries are accepted, while loading and sending do not depend on it.
 */
#include "core/ZALogService.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "core/FileFunctions.h"
#include "core/UIDeviceHardware.h"
#include "core/ZAConfigs.h"
#include "core/ZAUploadDataLog.h"
#include "core/ZAUploadInstantLog.h"
#include "core/ZAUtils_Common.h"
#include "core/ZAUtils_Time.h"
#include "core/ZEEngine.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Log.h"
#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/base/UsageReport.h"
#include "platform/ui/Screen.h"

namespace {

// The archive's root: {"$class": kArchiveClass, "entries": [entry, ...]}.
constexpr const char* kArchiveClass = "ZALogServiceEntries";
constexpr const char* kArchiveEntries = "entries";
// 64u << 20 is 67,108,864 bytes (64 MiB), the size limit handed to the file read in loadFromCache.
constexpr std::uintmax_t kMaxLogFileBytes = 64u << 20;

base::SharedSlot<ZALogService>& serviceSlot() {
  static base::Singleton<base::SharedSlot<ZALogService>> slot;
  return *slot;
}

// "%f" prints six decimals, so a time of 12.5 becomes "12.500000".
std::string nowText() {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%f", ZAUtils_Time::getCurrentTime());
  return buf;
}

std::string orNull(const ZALogService::Text& t) { return t.value_or("(null)"); }

}  // namespace

// ---- Instance ----

std::shared_ptr<ZALogService> ZALogService::sharedRef() {
  // Only the call that really creates the service sees made as true, so the file is loaded and the
  // observer registered once per instance. Loading comes first, so the stored entries stand ahead
  // of new ones.
  bool made = false;
  auto service = serviceSlot().get([] { return std::make_shared<ZALogService>(); }, &made);
  if (made) {
    service->loadFromCache();
    ZEEngine::sharedInstance().addDataObserver(service, kUploadCategory);
  }
  return service;
}

// The slot keeps the instance alive behind this reference. After resetSharedInstance() the
// reference may dangle, so code that outlives a reset should hold sharedRef() instead.
ZALogService& ZALogService::sharedInstance() { return *sharedRef(); }

void ZALogService::resetSharedInstance() {
  // Taking the instance out of the slot first leaves this local as an owner, so the service is
  // still alive while its timer and observer are removed.
  std::shared_ptr<ZALogService> old = serviceSlot().take();
  if (!old) return;
  old->stopService();
  ZEEngine::sharedInstance().removeDataObserver(old, kUploadCategory);
}

std::filesystem::path ZALogService::logFilePath() {
  return std::filesystem::path(documents_dir_path()) / kLogFileName;
}

ZALogService::ZALogService() = default;

ZALogService::~ZALogService() { tickTimer_.cancel(); }

// ---- Running ----

void ZALogService::startService() {
  if (isRunning_) return;
  isRunning_ = true;
  tickTimer_.cancel();
  // A weak pointer keeps the timer's callback from owning the service that owns the timer.
  // sharedFrom needs the service to be held by a shared_ptr already, so this cannot run on a stack
  // object.
  std::weak_ptr<ZALogService> weak = base::sharedFrom<ZALogService>(this);
  // The log has no lock: the tick runs on the main loop, where every entry is added.
  tickTimer_ = base::RunLoop::main().addTimer(
      kSaveInterval,
      [weak] {
        if (auto self = weak.lock()) self->timeTickOfSaveCache();
      },
      true);
}

void ZALogService::stopService() {
  if (!isRunning_) return;
  isRunning_ = false;
  tickTimer_.cancel();
  tickTimer_ = base::Timer();
}

// ---- Adding entries ----

void ZALogService::addLog(int type, const Text& text) { addLog(type, text, text); }

void ZALogService::addLog(int type, const Text& action, const Text& actionValue) {
  auto message = base::Dictionary::make();
  if (action) {
    message->set("action", *action);
    if (actionValue) message->set("actionvalue", *actionValue);
  }
  addLogMessageDict(type, message);
}

void ZALogService::addLogMessageDict(int type, const base::DictionaryRef& message) {
  if (!isRunning_) return;
  addLogEntry(type, message);
}

void ZALogService::addLogEntry(int type, const base::DictionaryRef& message) {
  // Works on a separate dictionary, so the fields set below do not appear in the caller's message.
  // A null message still gives an entry with its type and time.
  auto entry = message ? base::Dictionary::create(*message) : base::Dictionary::make();
  entry->setMutable(true);
  entry->set("logtype", type);
  entry->set("ctime", ZAUtils_Time::getCurrentTime());
  if (message) {
    // Drops fields without a value before the text conversion. The two names are excepted because
    // entry already holds fresh values for them even if the message had null there. Walking
    // message while removing from entry keeps the iteration valid.
    for (const auto& [key, value] : *message)
      if ((value.isAbsent() || value.isNull()) && key != "logtype" && key != "ctime") entry->remove(key);
  }
  ZEEngine::convertValueTypeToString(entry);
  base::UsageReport::event("eventCustom", entry);
  entries_->push(base::Value(entry));
  dirty_ = true;
}

// ---- Disk ----

void ZALogService::timeTickOfSaveCache() {
  // An unchanged log costs no disk write.
  if (!dirty_) return;
  // A failed write keeps the log dirty, so the next tick tries again.
  if (saveToCache()) dirty_ = false;
}

bool ZALogService::saveToCache() {
  auto root = base::Dictionary::make({{"$class", kArchiveClass}, {kArchiveEntries, entries_}});
  if (base::PropertyList::writeFile(logFilePath(), base::Value(root))) return true;
  base::Log::warning("usage log: the log file could not be written");
  return false;
}

void ZALogService::loadFromCache() {
  auto bytes = base::FileUtil::readFile(logFilePath(), kMaxLogFileBytes);
  // No file, as on a first start, simply leaves the log empty.
  if (!bytes) return;
  base::Value root = base::PropertyList::parse(*bytes);
  const auto& archive = root.dictionaryValue();
  if (!archive || archive->get("$class").stringValue() != kArchiveClass) {
    base::Log::warning("usage log: the log file is not readable and is ignored");
    return;
  }
  const auto& stored = archive->get(kArchiveEntries).arrayValue();
  if (!stored) return;
  for (const auto& item : *stored) {
    if (!item.isDictionary()) continue;
    // Loaded entries go through the same text conversion as new ones, so a batch holds one form of
    // entry whatever its source. Items that are not dictionaries are skipped without giving up the
    // rest.
    auto entry = item.deepCopy(true).dictionaryValue();
    ZEEngine::convertValueTypeToString(entry);
    entries_->push(base::Value(entry));
  }
}

void ZALogService::clearCache() {
  entries_ = base::Array::make();
  // inFlight_ stays set, so a batch still out keeps blocking the next one. With the count at 0,
  // its success removes nothing from the entries added after the clearing.
  inFlightCount_ = 0;
  dirty_ = false;
  // A file left behind would bring the cleared entries back at the next start.
  if (!base::FileUtil::removeIfPresent(logFilePath())) {
    base::Log::warning("usage log: the log file could not be removed");
    dirty_ = true;  // the next tick writes the empty log over it
  }
}

// ---- Sending ----

void ZALogService::submit() {
  std::weak_ptr<ZALogService> weak = base::sharedFrom<ZALogService>(this);
  // The weak pointer lets a submit that is still waiting lapse if the service is gone by then.
  base::RunLoop::main().post([weak] {
    if (auto self = weak.lock()) self->sendBatch();
  });
}

void ZALogService::sendBatch() {
  // A submit that meets one of these conditions is dropped, not queued; the entries wait until
  // submit() is called again.
  if (!ZAUtils_Common::sharedInstance().isNetworkAvailable() || entries_->count() == 0) return;
  // The batch out is answered first; the entries added meanwhile go with the next one.
  if (inFlight_) return;
  // The text is fixed here, and the count taken below describes exactly these leading entries.
  // Entries must therefore only be appended while the batch is out.
  std::string text = ZEJson::jsonWithObject(base::Value(entries_)).toJsonString();
  auto task = ZETask::createWithSender(shared_from_this(), kUploadCategory, 0, 0);
  task->argDict()->set(ZAUploadDataLog::kLogDataKeyContent, text);
  // Set before addTask, so an answer would already find its task here. If the engine refuses the
  // task, both fields are reset; otherwise isSubmitting() would stay true and block later batches.
  inFlight_ = task;
  inFlightCount_ = entries_->count();
  if (!ZEEngine::sharedInstance().addTask(task)) {
    inFlight_ = nullptr;
    inFlightCount_ = 0;
  }
}

void ZALogService::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  // Answers to tasks other than the current batch are ignored.
  if (!task || task != inFlight_) return;
  // Only what the batch carried leaves the log; later entries stay for the next one.
  std::size_t sent = std::min(inFlightCount_, entries_->count());
  // With 5 entries sent and 2 added meanwhile, the count is 7 and indexes 5 and 6 are kept.
  // Building a new array leaves the old one unchanged for anyone who still holds it from
  // entries().
  auto rest = base::Array::make();
  for (std::size_t i = sent; i < entries_->count(); ++i) rest->push(entries_->at(i));
  entries_ = rest;
  inFlight_ = nullptr;
  inFlightCount_ = 0;
  // Saved at once rather than at the next tick, since a restart with the old file would load the
  // accepted entries and send them again. A failed write leaves the log dirty.
  dirty_ = !saveToCache();
}

void ZALogService::requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error&) {
  if (!task || task != inFlight_) return;
  // Nothing is lost: the whole log waits for the next submit.
  inFlight_ = nullptr;
  inFlightCount_ = 0;
}

void ZALogService::addSimpleLogKey(const std::string& key, const std::string& value) {
  // This task is not stored in inFlight_, so it neither waits for a batch nor changes the log.
  auto task = ZETask::createWithSender(shared_from_this(), kInstantCategory, 0, 0);
  task->argDict()->set(ZAUploadInstantLog::kKey, key);
  task->argDict()->set(ZAUploadInstantLog::kObj, value);
  ZEEngine::sharedInstance().addTask(task);
}

// ---- Record operations ----

void ZALogService::recordStartUp() {
  addLog(0, std::string("deviceid"), ZAConfigs::sharedInstance().deviceId());
}

void ZALogService::recordUpgradeFrom(const Text& oldVersion, const Text& newVersion) {
  // A missing part is written as "(null)", so the value keeps its three places: "1.0", no new
  // version and id "abc" give "1.0_(null)_abc".
  std::string value =
      orNull(oldVersion) + "_" + orNull(newVersion) + "_" + orNull(ZAConfigs::sharedInstance().deviceId());
  addLog(2, std::string("upgrade"), value);
}

void ZALogService::recordOnlineTime(bool online) {
  addLog(3, std::string(online ? "endtime" : "starttime"), nowText());
}

void ZALogService::recordNetworkMode() {
  // Any status other than 1 or 2 adds no entry.
  int status = ZAUtils_Common::sharedInstance().NetworkStatus();
  if (status == 1)
    addLog(4, std::string("3g"));
  else if (status == 2)
    addLog(4, std::string("wifi"));
}

void ZALogService::recordBegin() {
  auto& configs = ZAConfigs::sharedInstance();
  addLog(8, std::string("begin"), configs.deviceId());
  std::string version;
  for (char c : configs.appVersionString())
    if (c != '.') version += c;
  // The dots are gone from the version, so "3.2.1" gives "clientv321_launch".
  std::string key = "clientv" + version + "_launch";
  // substr(0, 5) takes at most five characters and accepts a shorter text.
  std::string value = orNull(configs.deviceId()) + "_" + std::string(ZAConfigs::APP_CTYPE).substr(0, 5);
  addSimpleLogKey(key, value);
}

void ZALogService::recorddevice() {
  // Commas become dots, for example "iPhone5,2" is logged as "iPhone5.2".
  std::string platform = UIDeviceHardware::platform();
  for (char& c : platform)
    if (c == ',') c = '.';
  addLog(9, std::string("device"), platform);
}

void ZALogService::recordsystemVer() {
  addLog(10, std::string("system"), ui::Screen::main().systemVersion());
}

// The device id is the value here, not the text itself. Without a text, addLog leaves out both
// fields and the entry holds only its type and time.
void ZALogService::recordCaptcha(const Text& s) { addLog(110, s, ZAConfigs::sharedInstance().deviceId()); }
