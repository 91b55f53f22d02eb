/*
 * Turns tasks into HTTP requests and carries each answer back to the observers of the task's
 * category. addTask asks the category for a request description, joins or replaces requests
 * already listed on the same queue, and hands what is left to addRequest. The answer returns
 * through handleAnswer, which has it parsed, and finishAnswer, which lets the category merge it
 * before the observers hear of the outcome on the main thread. Observer lists, hooks and patchers
 * share one recursive mutex, and the engine works on copies of them when it calls out. Observers
 * are looked up when news is delivered, not when the task is added.
 */
#include "core/ZEEngine.h"

#include <algorithm>
#include <future>
#include <unordered_map>

#include "core/ZAConfigs.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZAUtils_URL.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZERequestBuilder.h"
#include "core/ZEStretchableImageCache.h"
#include "platform/base/Check.h"
#include "platform/base/HttpClient.h"
#include "platform/base/HttpQueue.h"
#include "platform/base/HttpRequest.h"
#include "platform/base/Lifetime.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/base/StringNumber.h"

namespace {

// Guards the three replaceable functions below, apart from the engine's own mutex_, so they can be
// set before an engine exists. Being made on first use, it also serves static initialisers of
// other files, whose order is not fixed.
std::mutex& seamMutex() {
  static std::mutex m;
  return m;
}
std::function<void()>& logoutHandler() {
  static base::Singleton<std::function<void()>> h;
  return *h;
}
std::function<ZEDataObserverRef()>& uploadQueueObserverProvider() {
  static base::Singleton<std::function<ZEDataObserverRef()>> p;
  return *p;
}
std::function<std::string(const std::string&)>& innerPathCompleter() {
  static base::Singleton<std::function<std::string(const std::string&)>> c;
  return *c;
}

}  // namespace

bool ZEEngine::setLogoutHandler(std::function<void()> handler) {
  std::lock_guard lock(seamMutex());
  logoutHandler() = std::move(handler);
  return true;
}

bool ZEEngine::setInnerPathCompleter(std::function<std::string(const std::string&)> completer) {
  std::lock_guard lock(seamMutex());
  innerPathCompleter() = std::move(completer);
  return true;
}

bool ZEEngine::setUploadQueueObserverProvider(std::function<ZEDataObserverRef()> provider) {
  std::lock_guard lock(seamMutex());
  uploadQueueObserverProvider() = std::move(provider);
  return true;
}

std::string ZEEngine::completeInnerPath(const std::string& path) {
  // The function is copied under the lock and called after it is released. seamMutex is not
  // recursive, so a completer that installed another one while the lock was held would deadlock.
  std::function<std::string(const std::string&)> c;
  {
    std::lock_guard lock(seamMutex());
    c = innerPathCompleter();
  }
  return c ? c(path) : path;
}

// Replaces whatever handlers were installed before, the inner-path completer included, so a custom
// one has to be set after this call.
void ZEEngine::installSessionProviders() {
  // The task and category layers reach the engine and the registry through these.
  ZETask::setEngineHandler([](const ZETask::TaskRef& task) { ZEEngine::sharedInstance().addTask(task); });
  ZETask::setCategoryResolver([](const CategoryName& name) -> base::ObjectRef {
    return ZEDataManager::sharedInstance().getZEDataForCategory(name);
  });
  ZEBaseData::setUserIdProvider([] { return ZAConfigs::sharedInstance().uid().value_or(""); });
  setInnerPathCompleter(
      [](const std::string& path) { return ZAUtils_URL::sharedInstance().convertTo20URL(path, 1); });
}

ZEEngine& ZEEngine::sharedInstance() {
  static base::Singleton<ZEEngine> engine([] {
    auto* made = new ZEEngine;
    // At exit the cache writes already handed to the data thread are made; the
    // transport (a later stage) then drops the requests still running.
    base::Lifetime::atExit(base::Lifetime::Stage::Engine, [made] { made->finishDataThread(); });
    return made;
  });
  return *engine;
}

ZEEngine::ZEEngine() {
  base::HttpRequest::setDefaultTimeOutSeconds(60);
  // The transfers run on the main loop and their answers arrive there: a request
  // crosses no thread on its way out or back.
  for (auto& queue : networkQueueArr_) queue = base::HttpQueue::createOnMainLoop(kMaxRunningPerQueue);
}

std::shared_ptr<base::Thread> ZEEngine::threadOnFirstUse(std::shared_ptr<base::Thread>& slot,
                                                         const char* name) {
  // Looking at the slot and filling it happen under one lock, so two threads that ask at the same
  // time get the same thread object.
  std::lock_guard lock(mutex_);
  if (!slot) {
    slot = std::make_shared<base::Thread>(name);
    // A thread asked for after the engine's end is never started: work posted to it is dropped.
    if (!finished_) slot->start();
  }
  return slot;
}

void ZEEngine::finishDataThread() {
  std::shared_ptr<base::Thread> data;
  {
    // finished_ is set under the same lock that threadOnFirstUse takes, so a first use either
    // comes before this and its thread is finished below, or comes after and starts none.
    std::lock_guard lock(mutex_);
    finished_ = true;
    data = engineDataThread_;
  }
  // Finishing runs the work still queued, and that work may need mutex_, so the lock is already
  // released here. The pointer is null when nothing ever asked for the thread.
  if (data) data->finish();
}

base::Thread& ZEEngine::engineDataThread() { return *threadOnFirstUse(engineDataThread_, "engine.data"); }
void ZEEngine::postToDataThread(std::function<void()> work) { engineDataThread().post(std::move(work)); }
void ZEEngine::waitForDataThread() {
  // The flush comes before the marker below is posted, so the writes it queues lie ahead of the
  // marker and are waited for too.
  if (base::RunLoop::isMainThread()) ZEBaseData::flushCacheWrites();
  // Work posted to a thread that is not running is dropped; the marker would never be reached and
  // the wait would not end.
  if (!engineDataThread().isRunning()) return;
  std::promise<void> done;
  // The promise can be captured by reference because this function does not return until the
  // marker has set it. The data thread must not call this itself, as it would wait for work queued
  // behind its own.
  postToDataThread([&done] { done.set_value(); });
  done.get_future().wait();
}
void ZEEngine::postToNetworkThread(std::function<void()> work) {
  base::HttpClient::shared().post(std::move(work));
}
// Posts a marker and blocks until it runs. It must not be called on the network thread, which
// would then wait for itself.
void ZEEngine::waitForNetworkThread() {
  std::promise<void> done;
  postToNetworkThread([&done] { done.set_value(); });
  done.get_future().wait();
}

// ---- Observers and hooks ----

void ZEEngine::addDataObserver(const ZEDataObserverRef& observer, const std::string& category) {
  if (!observer || category.empty()) return;
  std::lock_guard lock(mutex_);
  auto& list = dataObserverDict_[category];
  // An observer already listed for the category is not added twice, so it hears each event once
  // and a single removal is enough.
  if (std::find(list.begin(), list.end(), observer) == list.end()) list.push_back(observer);
}

void ZEEngine::removeDataObserver(const ZEDataObserverRef& observer, const std::string& category) {
  {
    std::lock_guard lock(mutex_);
    auto it = dataObserverDict_.find(category);
    if (it != dataObserverDict_.end()) std::erase(it->second, observer);
  }
  unloadNoUsedData();
}

void ZEEngine::removeDataObserver(const ZEDataObserverRef& observer) {
  bool onMain = base::RunLoop::isMainThread();
  std::vector<ZEDataObserverRef> released;  // ended outside the lock
  {
    std::lock_guard lock(mutex_);
    // Counts how many list entries hold each observer. An observer whose use count equals that
    // number has no owner outside the lists: in two lists with a use count of 2 it is an orphan,
    // while a screen that also holds it makes the count 3 and keeps it.
    std::unordered_map<const ZEDataObserver*, long> holders;
    for (const auto& [name, list] : dataObserverDict_)
      for (const auto& o : list) holders[o.get()]++;
    for (auto& [name, list] : dataObserverDict_) {
      for (auto it = list.begin(); it != list.end();) {
        // Orphans are judged on the main thread only. Deliveries there hold copies of the lists
        // while they run, which raises the use count, so an observer that is just being told
        // something is not taken for an orphan.
        bool orphan = onMain && it->use_count() == holders[it->get()];
        if (*it == observer || orphan) {
          // Moving the pointer leaves the use count unchanged, so the counts taken above still
          // hold when the same observer turns up in a later list.
          released.push_back(std::move(*it));
          it = list.erase(it);
        } else {
          ++it;
        }
      }
    }
  }
  // Destructors of swept observers may run here and may call the engine again. Inside the loop
  // above, such a call could pass the recursive mutex and change the list being walked.
  released.clear();
  unloadNoUsedData();
}

// Only forgets category names whose observer list has become empty; the categories and their data
// are not touched.
void ZEEngine::unloadNoUsedData() {
  std::lock_guard lock(mutex_);
  std::erase_if(dataObserverDict_, [](const auto& entry) { return entry.second.empty(); });
}

// Returns a copy, so observers may add or remove themselves while a caller walks it. One removed
// during a round can still be called in that round, and the copy keeps it alive until then.
std::vector<ZEDataObserverRef> ZEEngine::observersOf(const std::string& category) const {
  std::lock_guard lock(mutex_);
  auto it = dataObserverDict_.find(category);
  return it == dataObserverDict_.end() ? std::vector<ZEDataObserverRef>{} : it->second;
}

void ZEEngine::addGlobalJsonHook(ZEGlobalJsonHook* hook) {
  if (!hook) return;
  std::lock_guard lock(mutex_);
  // A hook added again moves to the end of the list instead of being called twice for one answer.
  std::erase(globlaJsonHook_, hook);
  globlaJsonHook_.push_back(hook);
}

void ZEEngine::removeGlobalJsonHook(ZEGlobalJsonHook* hook) {
  std::lock_guard lock(mutex_);
  std::erase(globlaJsonHook_, hook);
}

// ---- Notifications ----

void ZEEngine::addSuccessPatcher(const std::string& category, const std::shared_ptr<ZEBaseData>& data) {
  if (!data || category.empty()) return;
  std::lock_guard lock(mutex_);
  auto& list = successPatchers_[category];
  // Entries of categories that have ended are dropped at each registration, so the list does not
  // grow with dead pointers.
  std::erase_if(list, [](const auto& weak) { return weak.expired(); });
  for (const auto& weak : list)
    if (weak.lock() == data) return;
  list.push_back(data);
}

void ZEEngine::deliverSuccess(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  const std::string& category = task->dataCategory().text();
  // Strong pointers are collected first, so the patchers live through the loop below and run
  // without the lock held.
  std::vector<std::shared_ptr<ZEBaseData>> patchers;
  {
    std::lock_guard lock(mutex_);
    if (auto it = successPatchers_.find(category); it != successPatchers_.end())
      for (const auto& weak : it->second)
        if (auto data = weak.lock()) patchers.push_back(std::move(data));
  }
  for (const auto& data : patchers) data->applySuccessPatches(task);
  for (const auto& o : observersOf(category)) o->requestSuccessForTask(task);
}

void ZEEngine::deliverFailure(const std::shared_ptr<ZETask>& task, const base::Error& error,
                              bool fromApiHost) {
  TAVELO_CHECK_MAIN_THREAD();
  // The host check comes first: another server may use the same numbers with its own meaning, and
  // its answer must not end the session.
  if (fromApiHost && isTokenErrorCode(error.code)) {
    std::function<void()> logout;
    {
      std::lock_guard lock(seamMutex());
      logout = logoutHandler();
    }
    // The logout starts before the observers hear of the failure, and the handler runs with
    // seamMutex released, so it may itself replace the handler.
    if (logout)
      logout();
    else
      ZAUtils_EventBus::dispatchEvent("notify_user_logout");
  }
  for (const auto& o : observersOf(task->dataCategory().text())) o->requestFailedForTask(task, error);
}

void ZEEngine::notifyRequestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  if (!task) return;
  // Posted even when called on the main thread, so the caller's current work ends before observers
  // are told. The captured pointer keeps the task alive until then.
  base::RunLoop::main().post([this, task] { deliverSuccess(task); });
}

void ZEEngine::notifyRequestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) {
  if (!task) return;
  // The last argument marks the error as coming from the API host, so a token error code reported
  // this way also signs the user out.
  base::RunLoop::main().post([this, task, error] { deliverFailure(task, error, true); });
}

void ZEEngine::notifyRequestDataModifyForTask(const std::shared_ptr<ZETask>& task) {
  if (!task) return;
  base::RunLoop::main().post([this, task] {
    TAVELO_CHECK_MAIN_THREAD();
    for (const auto& o : observersOf(task->dataCategory().text())) o->requestDataModifyForTask(task);
  });
}

// Unlike the overload for a task, this one posts nothing and hands the task on unchecked, so
// observers must be ready for a null one. The category is given by name and need not be the task's
// own.
void ZEEngine::notifyRequestDataModify(const std::string& category, const std::shared_ptr<ZETask>& task) {
  for (const auto& o : observersOf(category)) o->requestDataModifyForTask(task);
}

void ZEEngine::notifyRequestAdded(const std::shared_ptr<ZETask>& task) {
  if (!task) return;
  base::RunLoop::main().post([this, task] {
    TAVELO_CHECK_MAIN_THREAD();
    for (const auto& o : observersOf(task->dataCategory().text())) o->taskAddedToEngine(task);
  });
}

void ZEEngine::didReceiveMemoryWarning() {
  ZEDataManager::sharedInstance().didReceiveMemoryWarning();
  unloadNoUsedData();
  ZEStretchableImageCache::sharedInstance().unloadAllCachedImages();
  // The orphan sweep works on the main thread only, hence the post. The null argument matches no
  // entry, because addDataObserver refuses null observers.
  base::RunLoop::main().post([this] { removeDataObserver(nullptr); });
}

// ---- Arguments ----

void ZEEngine::convertValueTypeToString(const base::DictionaryRef& dict) {
  if (!dict) return;
  for (const auto& key : dict->keys()) {
    const base::Value& v = dict->get(key);
    if (v.isString()) continue;
    // The number 12 becomes "12", while a value that is neither string nor number, such as a
    // dictionary, is replaced by an empty string.
    if (v.isNumber())
      dict->set(key, v.description());
    else
      dict->set(key, std::string());
  }
}

void ZEEngine::convertValueTypeToString2(const base::DictionaryRef& dict) {
  if (!dict) return;
  for (const auto& key : dict->keys()) {
    const base::Value& v = dict->get(key);
    // Only numbers change here: 7 becomes "7", and a dictionary or other object stays as it is,
    // where convertValueTypeToString would empty it.
    if (v.isNumber()) dict->set(key, v.description());
  }
}

// ---- Errors ----

bool ZEEngine::isTokenErrorCode(long long code) {
  // The range takes in both ends: 40101, 40102 and 40103 count, 40104 does not.
  return code == 40051 || (code >= 40101 && code <= 40103) || code == 40109 || code == 40110;
}

bool ZEEngine::isFromApiHost(const ZEDataRequest& request) {
  if (!request.requestApi().empty()) return true;
  // The host in use, as the description layer forms it.
  ZEDataRequest probe;
  // Asking for the path "/" yields the host plus one slash, and dropping that slash leaves the
  // bare host. With no host selected only "/" comes back, the result is empty, and no absolute URL
  // counts as the API host's.
  probe.setRequestApi("/");
  std::string host = probe.requestUrl();
  host.pop_back();
  if (host.empty()) return false;
  std::string url = request.requestUrl();
  if (url.size() < host.size() || url.compare(0, host.size(), host) != 0) return false;
  return url.size() == host.size() || url[host.size()] == '/' || url[host.size()] == '?';
}

// The kind of error depends on two things: whether the body was JSON, which picks the domain and
// code, and whether the request was answered, which picks the user information. Each branch fills
// userInfo, with an empty dictionary if there is nothing to give.
base::Error ZEEngine::errorForAnswer(const ZEJson& json, const std::string& body, bool answered,
                                     const std::optional<base::Error>& transportError) {
  base::Error error;
  if (json.json()) {
    // The whole answer rides in the user information for the observers; it is
    // never written to the log or the message.
    error.domain = kTaveloErrorDomain;
    std::string text = json.getStringForKey("error");
    error.code = base::toInt64(text);  // "40101:message" -> 40101
    error.message = "refused answer";
    if (!answered) {
      // On a failed request the answer's own dictionary becomes the user information, not wrapped
      // under a key as it is for a refused answer.
      error.userInfo =
          json.json().dictionaryValue() ? json.json().dictionaryValue() : base::Dictionary::make();
    } else if (error.code == 1) {
      error.userInfo = base::Dictionary::make(
          {{"errorString", "invalid json return, the json is:\r\n" + json.json().description()}});
    } else {
      error.userInfo = base::Dictionary::make({{"errorJson", json.json()}});
    }
    return error;
  }
  error.domain = kHttpResultErrorDomain;
  // Zero is no token error code, so a failure without JSON cannot sign the user out.
  error.code = 0;
  if (answered) {
    error.message = "answer is not JSON";
    error.userInfo = base::Dictionary::make({{"errorString", "parse json error, the string is:" + body}});
  } else {
    error.message = transportError ? transportError->message : "no answer";
    error.userInfo =
        transportError && transportError->userInfo ? transportError->userInfo : base::Dictionary::make();
  }
  return error;
}

// ---- Answers ----

namespace {
// Answers up to this size are parsed on the main thread, where they arrive (a
// friend list or a feed page of a few records takes tens of microseconds); larger
// ones on the network thread, so the main thread never parses for long.
constexpr std::size_t kParseOnMainLimit = 32 * 1024;
}  // namespace

void ZEEngine::handleAnswer(const std::shared_ptr<ZEDataRequest>& request, const std::string& body,
                            bool answered, std::optional<base::Error> transportError) {
  // An answer whose request has no description or task, or whose category cannot be found, is
  // dropped here and no observer is told.
  if (!request || !request->task()) return;
  auto task = request->task();
  auto category = ZEDataManager::sharedInstance().getZEDataForCategory(task->dataCategory());
  if (!category) return;
  // Read once and passed along, so parsing and finishing agree. A hook added while this answer is
  // being parsed does not see it, since no copy was made for it.
  bool hooked;
  {
    std::lock_guard lock(mutex_);
    hooked = !globlaJsonHook_.empty();
  }
  // Works on its own captured copies alone, so it can run on either thread. A failed request's
  // body is parsed as well, because errorForAnswer reads the error code from it, but it is neither
  // normalised nor copied for hooks.
  auto parse = [body, answered, hooked](ParsedAnswer& out) {
    out.json = body.empty() ? ZEJson() : ZEJson::jsonWithJsonString(body);
    if (!answered) return;
    ZEBaseData::normaliseAnswer(out.json);
    // The hooks get their own copy, taken before the store can share (and change) it.
    if (hooked) out.hookJson = ZEJson::jsonWithObject(out.json.json().deepCopy());
  };
  // The captured category pointer keeps the category alive until the answer is finished, as
  // finishAnswer takes it only by reference.
  auto finish = [this, category, request, task, body, answered, transportError,
                 hooked](const ParsedAnswer& parsed) {
    finishAnswer(*category, request, task, parsed, body, answered, transportError, hooked);
  };
  // A body of exactly 32768 bytes is still parsed here; one byte more sends it to the network
  // thread. A small answer that arrives later can therefore be finished before a large one.
  if (base::RunLoop::isMainThread() && body.size() > kParseOnMainLimit) {
    postToNetworkThread([parse, finish] {
      auto parsed = std::make_shared<ParsedAnswer>();
      parse(*parsed);
      base::RunLoop::main().post([finish, parsed] { finish(*parsed); });
    });
    return;
  }
  auto parsed = std::make_shared<ParsedAnswer>();
  parse(*parsed);
  if (base::RunLoop::isMainThread())
    finish(*parsed);
  else
    base::RunLoop::main().post([finish, parsed] { finish(*parsed); });
}

void ZEEngine::finishAnswer(ZEBaseData& category, const std::shared_ptr<ZEDataRequest>& request,
                            const std::shared_ptr<ZETask>& task, const ParsedAnswer& parsed,
                            const std::string& body, bool answered,
                            const std::optional<base::Error>& transportError, bool hooked) {
  // The order matters: the category merges first, then the observers are told and can read the
  // merged data, and the hooks come last. A false result from processHTTPRequest means the
  // category refused the answer, which is told as a failure even though the transfer succeeded.
  TAVELO_CHECK_MAIN_THREAD();
  const bool fromApiHost = isFromApiHost(*request);
  if (!answered) {
    deliverFailure(task, errorForAnswer(parsed.json, body, false, transportError), fromApiHost);
    return;
  }
  if (!category.processHTTPRequest(request, parsed.json)) {
    deliverFailure(task, errorForAnswer(parsed.json, body, true, std::nullopt), fromApiHost);
    return;
  }
  deliverSuccess(task);
  if (!hooked) return;
  postToNetworkThread([this, task, hookJson = parsed.hookJson] {
    // The list is copied when the work runs, so a hook removed before that moment is not called.
    // The calls are made without the lock, so a slow hook does not hold up the main thread at
    // mutex_.
    std::vector<ZEGlobalJsonHook*> current;
    {
      std::lock_guard lock(mutex_);
      current = globlaJsonHook_;
    }
    for (auto* hook : current) hook->globalJsonHook(hookJson, task);
  });
}

// ---- Tasks and requests ----

namespace {
bool supersedes(ZEBaseData::Supersedes rule, const ZETask& running, const ZETask& added) {
  switch (rule) {
    case ZEBaseData::Supersedes::AllIDs:
      return true;
    case ZEBaseData::Supersedes::SameID:
      return running.dataID() == added.dataID();
    case ZEBaseData::Supersedes::Nothing:
      return false;
  }
  // Reached only by a value outside the three named ones, which then acts like AllIDs.
  return true;
}

// Reads back the description that addRequest stored in the HTTP request's user information;
// callers skip requests for which this gives null.
std::shared_ptr<ZEDataRequest> describedBy(const std::shared_ptr<base::HttpRequest>& http) {
  if (!http || !http->userInfo()) return nullptr;
  return http->userInfo()->get("dataRequest").objectAs<ZEDataRequest>();
}
}  // namespace

bool ZEEngine::addTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!task) return false;
  auto category = ZEDataManager::sharedInstance().getZEDataForCategory(task->dataCategory());
  if (!category) return false;
  auto request = category->getDataRequestForTask(task);
  if (!request) return false;
  if (category->isUploadQueueTask(*task)) {
    // The key travels from the task's arguments to the request's parameters here, before
    // addRequest builds the HTTP request from them. An absent or empty key adds nothing.
    const base::Value& key = task->argDict()->get(ZETask::kIdempotencyKey);
    if (key.isString() && !key.stringValue().empty())
      request->requestParams()->set(ZETask::kIdempotencyKey, key);
  }
  // Runs after the category has built its description, so the category saw the arguments with
  // their original number types.
  convertValueTypeToString2(task->argDict());
  int index = request->queueType();
  // Holds for descriptions whose queue was set by setQueueType, which ignores values outside 0 to
  // 2. The index is used on the array unchecked from here on.
  TAVELO_CHECK(index >= 0 && index < kQueueCount);
  // Only the new request's own queue is searched; an equal request on another queue is neither
  // joined nor replaced.
  for (const auto& http : networkQueueArr_[index]->operations()) {
    // A request whose answer is already on its way to the observers (or that was
    // cancelled) stays listed until its queue lets it go; it can serve no new task.
    if (http->isFinished() || http->isCancelled()) continue;
    auto visited = describedBy(http);
    if (!visited || !visited->task()) continue;
    if (request->sameWith(visited.get())) {
      auto& target = *visited->task();
      // The new task is not sent; its senders are added to the task in flight, so that request
      // outlives the cancellation of one sender as long as another remains. A progress delegate of
      // the new task takes the place of the older one.
      for (const auto& sender : task->senders()->members()) target.senders()->add(sender);
      if (auto d = task->downloadProgressDelegate()) target.setDownloadProgressDelegate(d);
      if (auto u = task->uploadProgressDelegate()) target.setUploadProgressDelegate(u);
      return true;
    }
    if (task->dataRequestType() == 0 && visited->task()->dataCategory() == task->dataCategory() &&
        supersedes(category->refreshSupersedes(), *visited->task(), *task))
      http->clearDelegatesAndCancel();
  }
  addRequest(request, index, *category);
  return true;
}

void ZEEngine::addRequest(const std::shared_ptr<ZEDataRequest>& request, int queueIndex,
                          ZEBaseData& category) {
  auto http = ZERequestBuilder::build(request);
  if (!http) return;
  // The HTTP request owns its description, and through it the task, for as long as it exists. This
  // is what lets describedBy find both again in the callbacks and in the queue searches.
  http->setUserInfo(base::Dictionary::make({{"dataRequest", base::ObjectRef(request)}}));
  std::weak_ptr<ZETask> weakTask = request->task();
  auto task = request->task();
  if (task->downloadProgressDelegate() || task->uploadProgressDelegate()) {
    // The delegate is looked up at each report rather than captured, so one that was replaced by a
    // joining task or cleared by cancelAllTaskBySender gets no further counts. The weak pointer
    // makes this block no owner of the task.
    http->setDownloadProgressBlock([weakTask](long long done, long long total) {
      auto t = weakTask.lock();
      if (auto* r = t ? dynamic_cast<ZEProgressReceiver*>(t->downloadProgressDelegate().get()) : nullptr)
        r->setProgress(done, total);
    });
    http->setUploadProgressBlock([weakTask](long long done, long long total) {
      auto t = weakTask.lock();
      if (auto* r = t ? dynamic_cast<ZEProgressReceiver*>(t->uploadProgressDelegate().get()) : nullptr)
        r->setProgress(done, total);
    });
  }
  // The block receives its request as an argument. Capturing http instead would make the request
  // own itself through its block.
  http->setCompletionBlock([this](const std::shared_ptr<base::HttpRequest>& done) {
    handleAnswer(describedBy(done), done->responseString(), true, std::nullopt);
  });
  http->setFailedBlock([this](const std::shared_ptr<base::HttpRequest>& failed) {
    handleAnswer(describedBy(failed), failed->responseString(), false, failed->error());
  });
  // The upload queue joins before notifyRequestAdded posts its news, so it hears of this task's
  // start too. Repeating this for every request is harmless, as addDataObserver ignores an
  // observer already listed.
  if (category.isUploadQueueTask(*task)) {
    std::function<ZEDataObserverRef()> provider;
    {
      std::lock_guard lock(seamMutex());
      provider = uploadQueueObserverProvider();
    }
    if (auto queue = provider ? provider() : nullptr) addDataObserver(queue, task->dataCategory().text());
  }
  // Told before the request starts: a quick answer is posted to the main loop behind
  // it, so observers never hear of a task's end before they hear it was added.
  notifyRequestAdded(task);
  networkQueueArr_[queueIndex]->addOperation(http);
}

void ZEEngine::cancelAllTaskBySender(const base::Object* sender) {
  for (const auto& queue : networkQueueArr_) {
    for (const auto& http : queue->operations()) {
      auto visited = describedBy(http);
      if (!visited || !visited->task() || !visited->task()->senders()->contains(sender)) continue;
      auto& task = *visited->task();
      task.senders()->remove(sender);
      task.setDownloadProgressDelegate(nullptr);
      task.setUploadProgressDelegate(nullptr);
      // With senders A and B on one joined request, cancelling A leaves it running for B;
      // cancelling B then empties the list and stops the transfer.
      if (task.senders()->empty()) http->clearDelegatesAndCancel();
    }
  }
}

void ZEEngine::cancelNetWorkQueue(int index) {
  // An index outside 0 to 2 is ignored.
  if (index < 0 || index >= kQueueCount) return;
  networkQueueArr_[index]->cancelAllOperations();
}

void ZEEngine::cancelAllNetWork() {
  for (int i = 0; i < kQueueCount; ++i) cancelNetWorkQueue(i);
}

std::vector<std::shared_ptr<ZEDataRequest>> ZEEngine::requestsOfQueue(int index) const {
  std::vector<std::shared_ptr<ZEDataRequest>> out;
  if (index < 0 || index >= kQueueCount) return out;
  for (const auto& http : networkQueueArr_[index]->operations())
    if (auto d = describedBy(http)) out.push_back(d);
  return out;
}

std::vector<std::shared_ptr<ZEDataRequest>> ZEEngine::getAllRequest() const {
  std::vector<std::shared_ptr<ZEDataRequest>> out;
  // The result follows queue order: general, then upload, then chat.
  for (int i = 0; i < kQueueCount; ++i) {
    auto part = requestsOfQueue(i);
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

std::size_t ZEEngine::runningCountOfQueue(int index) const {
  // An unknown queue counts as one with nothing running.
  if (index < 0 || index >= kQueueCount) return 0;
  return networkQueueArr_[index]->runningCount();
}
