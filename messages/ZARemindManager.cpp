#include "messages/ZARemindManager.h"

#include <algorithm>
#include <cctype>

#include "core/ZAConfigs.h"
#include "core/ZALogService.h"
#include "core/ZAUtils_Common.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "messages/MessageCenterData.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Application.h"

TAVELO_REGISTER_SHARED_CLASS(ZARemindManager, sharedInstance);

namespace {

// The version names files: only what a version string holds goes into the name.
std::string versionForName() {
  std::string version = ZAUtils_Common::sharedInstance().softwareVersion();
  for (char& c : version)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '_';
  return version;
}

// Links from the server are opened only as web addresses.
bool isWebLink(const std::string& url) {
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  std::string head = lower(url.substr(0, 8));
  return head.starts_with("http://") || head.starts_with("https://");
}

void openLink(const std::string& url) {
  if (isWebLink(url))
    ui::Application::shared().openURL(url);
  else
    base::Log::warning("remind: a link that is no web address was not opened");
}

void logTap(const std::string& kind, const char* forKind0, const char* forKind2) {
  if (kind == "0") ZALogService::sharedInstance().recordWarnPush(std::string(forKind0));
  if (kind == "2") ZALogService::sharedInstance().recordWarnPush(std::string(forKind2));
}

}  // namespace

std::shared_ptr<ZARemindManager> ZARemindManager::sharedInstance() {
  static base::Singleton<std::shared_ptr<ZARemindManager>> instance(
      [] { return new std::shared_ptr<ZARemindManager>(make()); });
  return *instance;
}

// The alerts still shown lose their delegate with shown_.
ZARemindManager::~ZARemindManager() { base::RunLoop::main().cancelCalls(this); }

std::filesystem::path ZARemindManager::mustUpdatePath() {
  return base::Paths::documentsDir() / (versionForName() + "_must_update.plist");
}

std::filesystem::path ZARemindManager::remindPath() {
  return base::Paths::documentsDir() / (versionForName() + "_remind.plist");
}

void ZARemindManager::refreshRemind() {
  if (!ZAConfigs::sharedInstance().logined()) return;
  ZEEngine::sharedInstance().addTask(
      ZETask::createWithSender(shared_from_this(), ZARemindData::kCategory, 0, ZEBaseData::signedInUid()));
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this), ZARemindData::kCategory);
}

bool ZARemindManager::checkMustBeUpdate() {
  auto stored = base::PropertyList::readDictionary(mustUpdatePath());
  if (!stored) return false;
  ZEJson item =
      ZEJson::jsonWithJsonString(ZEJson::jsonWithObject(base::Value(stored)).getStringForKey("item"));
  if (!item.json().isDictionary() || item.getStringForKey("oprtype") != "3") return false;
  createUIAlertView(item, kStoredUpdateTag);
  return true;
}

void ZARemindManager::processRemind(const ZEJson& items) {
  for (std::int32_t i = 0; static_cast<std::size_t>(i) < items.count(); ++i) {
    ZEJson item = ZEJson::jsonWithObject(items.getJsonForIndex(i).json());
    if (!item.json().isDictionary()) continue;
    if (item.getStringForKey("oprtype") == "3" && !base::FileUtil::exists(mustUpdatePath())) {
      if (!base::PropertyList::writeFile(mustUpdatePath(),
                                         base::Dictionary::make({{"item", item.toJsonString()}})))
        base::Log::warning("remind: the forced update could not be kept");
    }
    if (needDisplayAlert(item)) createUIAlertView(item, i);
  }
}

bool ZARemindManager::needDisplayAlert(const ZEJson& item) const {
  auto dismissed = base::PropertyList::readArray(remindPath());
  if (!dismissed) return true;
  const std::string kind = item.getStringForKey("oprtype");
  for (const auto& entry : *dismissed)
    if (entry.isString() && entry.stringValue() == kind) return false;
  return true;
}

void ZARemindManager::addItemNoLongerRemind(const ZEJson& item) {
  auto dismissed = base::PropertyList::readArray(remindPath());
  auto list = base::Array::make();
  if (dismissed) list->append(*dismissed);
  list->push(std::string(item.getStringForKey("oprtype")));
  if (!base::PropertyList::writeFile(remindPath(), base::Value(list)))
    base::Log::warning("remind: the dismissed reminder kinds could not be kept");
}

void ZARemindManager::createUIAlertView(const ZEJson& item, int index) {
  if (index == kStoredUpdateTag) {
    if (showingMustUpdate_) return;
    showingMustUpdate_ = true;
  }
  std::vector<std::string> names;
  const ZEJson& buttons = item.getJsonForKey("buttonlist");
  for (std::int32_t i = 0; static_cast<std::size_t>(i) < buttons.count(); ++i)
    names.push_back(buttons.getJsonForIndex(i).getStringForKey("name"));
  // An alert always has a way out.
  if (names.empty()) names.push_back("确定");
  auto alert = std::make_shared<ui::AlertView>(item.getStringForKey("title"), item.getStringForKey("content"),
                                               this, std::string(), names);
  alert->setTag(index);
  shown_[alert.get()] = Shown{alert, item.json(), index, base::delegation(alert, this)};
  if (item.getStringForKey("oprtype") == "2") {
    base::RunLoop::main().callLater(this, kDelayedKindSeconds,
                                    base::weakly(alert, [](ui::AlertView& later) { later.show(); }));
  } else {
    alert->show();
  }
}

std::vector<std::shared_ptr<ui::AlertView>> ZARemindManager::alerts() const {
  std::vector<std::shared_ptr<ui::AlertView>> out;
  for (const auto& [key, shown] : shown_) out.push_back(shown.alert);
  std::sort(out.begin(), out.end(),
            [this](const auto& a, const auto& b) { return shown_.at(a.get()).tag < shown_.at(b.get()).tag; });
  return out;
}

void ZARemindManager::clickedButtonAtIndex(ui::AlertView& alert, int index) {
  auto it = shown_.find(&alert);
  if (it == shown_.end()) return;
  Shown shown = std::move(it->second);
  shown_.erase(it);
  ZEJson item = ZEJson::jsonWithObject(shown.item);
  ZEJson button = ZEJson::jsonWithObject(item.getJsonForKey("buttonlist").getJsonForIndex(index).json());
  const std::string action = button.getStringForKey("action");
  if (shown.tag == kStoredUpdateTag) {
    showingMustUpdate_ = false;
    ZALogService::sharedInstance().recordWarnPush(std::string("forceclick"));
    if (action == "goto_link") openLink(button.getStringForKey("target"));
    return;
  }
  const std::string kind = item.getStringForKey("oprtype");
  if (action == "cancel") {
    logTap(kind, "upcancel", "evacancel");
    addItemNoLongerRemind(item);
  } else if (action == "goto_link") {
    logTap(kind, "upclick", "evaclick");
    openLink(button.getStringForKey("target"));
  }
}

void ZARemindManager::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!task || task->dataCategory().text() != ZARemindData::kCategory) return;
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(ZARemindData::kCategory);
  if (!data) return;
  ZEJson list = ZEJson::jsonWithObject(
      data->getZEJsonObjectForID(ZEBaseData::signedInUid()).getJsonForKey("data").json());
  if (list.json().isArray()) processRemind(list);
}

void ZARemindManager::perform(std::string_view op, const base::Value&) {
  if (op == "checkMustBeUpdate")
    (void)checkMustBeUpdate();
  else if (op == "startCheckRemindTask")
    startCheckRemindTask();
  else if (op == "refreshRemind")
    refreshRemind();
}

base::Value ZARemindManager::answer(std::string_view query, const base::Value&) {
  if (query == "checkMustBeUpdate") return base::Value(checkMustBeUpdate());
  return {};
}
