#pragma once

// The request engine. Screens and managers observe data categories by name and add
// tasks; the engine asks the category for its request description, drops a task
// that duplicates a request in flight (its senders join that request), lets a
// refresh replace older requests of the same category (and, where the category asks,
// the same data id) on the same queue, signs and
// sends the request on one of three queues (general, upload, chat; at most 4
// running each), and tells the observers of the outcome on the main thread.
//
// Threads: the transfers run on the main run loop (the HTTP client's multi-socket
// transport), so requests leave and answers arrive there without a thread hand-off.
// Answers of up to a few tens of kilobytes are parsed where they arrive; larger ones
// on the engine's network thread, which hands them back. The category merges on the
// main thread (stores change only there), which then tells the observers at once;
// the global JSON hooks run afterwards on the network thread. Cache files are read
// and written on the engine's data thread.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/ZEDataObserver.h"
#include "core/ZEDataRequest.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "platform/base/Error.h"
#include "platform/base/Thread.h"

class ZEBaseData;

namespace base {
class HttpQueue;
class HttpRequest;
}  // namespace base

// Sees every successful answer on the engine's network thread. The engine does not
// own its hooks: a hook removes itself before it ends.
class ZEGlobalJsonHook {
 public:
  virtual ~ZEGlobalJsonHook() = default;
  virtual void globalJsonHook(const ZEJson& json, const std::shared_ptr<ZETask>& task) = 0;
};

// A task's progress receiver: byte counts of the running request, on the network thread.
class ZEProgressReceiver {
 public:
  virtual ~ZEProgressReceiver() = default;
  virtual void setProgress(long long done, long long total) = 0;
};

class ZEEngine {
 public:
  static constexpr const char* kTaveloErrorDomain = "TaveloErrorDomain";
  static constexpr const char* kHttpResultErrorDomain = "HttpResultErrorDomain";
  static constexpr int kQueueCount = 3;
  static constexpr int kMaxRunningPerQueue = 4;

  // What signs the user out when the server rejects the session (the shell's
  // logout); by default the "notify_user_logout" event. Returns true for static
  // initialisers.
  static bool setLogoutHandler(std::function<void()> handler);
  // Completes an inner API path for "rurl" (user id and version fields); the
  // configuration installs it. Without one the path stays as it is.
  static bool setInnerPathCompleter(std::function<std::string(const std::string&)> completer);
  static std::string completeInnerPath(const std::string& path);
  // The upload queue, when it exists: it joins the observers of every category
  // whose isUploadQueueTask answers yes as soon as a request of it is sent. The
  // queue installs this when it loads.
  static bool setUploadQueueObserverProvider(std::function<ZEDataObserverRef()> provider);
  // Connects the task layer to the engine and the registry, and points the
  // caches' user id and the inner-path completion at ZAConfigs. Start-up calls
  // it; so do tests that replaced them.
  static void installSessionProviders();

  static ZEEngine& sharedInstance();

  // ---- Observers and hooks ----
  void addDataObserver(const ZEDataObserverRef& observer, const std::string& category);
  void removeDataObserver(const ZEDataObserverRef& observer, const std::string& category);
  // Removes the observer from every list; on the main thread also sweeps observers
  // that only the engine's lists keep alive. A null observer makes it a pure sweep.
  void removeDataObserver(const ZEDataObserverRef& observer);
  void unloadNoUsedData();
  std::vector<ZEDataObserverRef> observersOf(const std::string& category) const;
  void addGlobalJsonHook(ZEGlobalJsonHook* hook);
  void removeGlobalJsonHook(ZEGlobalJsonHook* hook);
  // A data category that patches its held data on successes of `category`
  // (ZEBaseData::patchOnSuccessOf): its patches run before the observers of that
  // category hear of a success, so what they read is patched already. Held weakly.
  void addSuccessPatcher(const std::string& category, const std::shared_ptr<ZEBaseData>& data);

  // ---- Tasks and requests (main thread) ----
  // True when the task was sent or merged into an identical request in flight;
  // false for no task, no category of that name or no request description.
  bool addTask(const std::shared_ptr<ZETask>& task);
  void cancelAllTaskBySender(const base::Object* sender);
  // Every request of the queue fails through the normal failure path.
  void cancelNetWorkQueue(int index);
  void cancelAllNetWork();
  // The descriptions of the queue's waiting and running requests.
  std::vector<std::shared_ptr<ZEDataRequest>> requestsOfQueue(int index) const;
  std::vector<std::shared_ptr<ZEDataRequest>> getAllRequest() const;
  std::size_t runningCountOfQueue(int index) const;

  // Every value that is not a string becomes its text form (or "" without one).
  static void convertValueTypeToString(const base::DictionaryRef& dict);
  // Every value that is not a string but has a text form becomes that text.
  static void convertValueTypeToString2(const base::DictionaryRef& dict);

  // ---- Notifications (any thread) ----
  void notifyRequestSuccessForTask(const std::shared_ptr<ZETask>& task);
  void notifyRequestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error);
  void notifyRequestDataModifyForTask(const std::shared_ptr<ZETask>& task);
  // Delivers at once on the calling thread.
  void notifyRequestDataModify(const std::string& category, const std::shared_ptr<ZETask>& task);
  void notifyRequestAdded(const std::shared_ptr<ZETask>& task);

  // ---- Threads ----
  // The network thread is the shared HTTP transport's own thread: large answers are
  // parsed and the global JSON hooks run there.
  base::Thread& engineDataThread();
  void postToDataThread(std::function<void()> work);
  void postToNetworkThread(std::function<void()> work);
  // Returns once the network thread has done everything posted to it before the call.
  void waitForNetworkThread();
  // Returns once the data thread has done everything posted to it before the call, marked
  // cache writes first when called on the main thread (a process about to end waits here).
  void waitForDataThread();

  void didReceiveMemoryWarning();

  // ---- Answers ----
  // The error of a refused or failed request: the answer (absent when the body was
  // not JSON), the body text, and whether an answer arrived at all.
  static base::Error errorForAnswer(const ZEJson& json, const std::string& body, bool answered,
                                    const std::optional<base::Error>& transportError);
  static bool isTokenErrorCode(long long code);
  // Whether the request went to the API host in use (only those answers may end the session).
  static bool isFromApiHost(const ZEDataRequest& request);
  // An answer (or none) for one request description, where it arrives (the main
  // thread): parsed there or, when large, on the network thread; merged and told on
  // the main thread.
  void handleAnswer(const std::shared_ptr<ZEDataRequest>& request, const std::string& body, bool answered,
                    std::optional<base::Error> transportError);

 private:
  ZEEngine();
  struct ParsedAnswer {
    ZEJson json;
    ZEJson hookJson;
  };
  void finishAnswer(ZEBaseData& category, const std::shared_ptr<ZEDataRequest>& request,
                    const std::shared_ptr<ZETask>& task, const ParsedAnswer& parsed, const std::string& body,
                    bool answered, const std::optional<base::Error>& transportError, bool hooked);
  void deliverSuccess(const std::shared_ptr<ZETask>& task);
  void deliverFailure(const std::shared_ptr<ZETask>& task, const base::Error& error, bool fromApiHost);
  void addRequest(const std::shared_ptr<ZEDataRequest>& request, int queueIndex, ZEBaseData& category);
  std::shared_ptr<base::Thread> threadOnFirstUse(std::shared_ptr<base::Thread>& slot, const char* name);
  // At the end of the process: runs the data thread's queued work and ends it.
  void finishDataThread();

  mutable std::recursive_mutex mutex_;
  std::map<std::string, std::vector<ZEDataObserverRef>> dataObserverDict_;
  std::vector<ZEGlobalJsonHook*> globlaJsonHook_;
  std::map<std::string, std::vector<std::weak_ptr<ZEBaseData>>> successPatchers_;
  std::array<std::shared_ptr<base::HttpQueue>, kQueueCount> networkQueueArr_;
  std::shared_ptr<base::Thread> engineDataThread_;
  bool finished_ = false;
};
