/*
 * Builds the requests for thread pages and merges the answers into the one store. thread_ follows
 * the last refresh request built, storedThread_ the thread the stored items belong to; while they
 * differ no older page is requested. The mutex guards both names, and the subclasses supply just
 * the keys and the paths.
 */
#include "messages/ZAMessageDetailListData.h"

#include <cstdlib>

#include "core/Utils.h"
#include "core/ZAUtils_URL.h"
#include "core/ZEDataRequest.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZAMessageDetailListData);
TAVELO_REGISTER_CLASS(ZALeaveDetailListData);

namespace {

std::string encoded(std::string_view text) { return Utils::urlEncodeString(text); }

}  // namespace

std::string ZAThreadListData::thread() const {
  std::lock_guard lock(mutex_);
  return thread_;
}

std::string ZAThreadListData::storedThread() const {
  std::lock_guard lock(mutex_);
  return storedThread_;
}

void ZAThreadListData::beginThread(const std::string& thread, std::int64_t dataID) {
  std::lock_guard lock(mutex_);
  // Opening the stored thread again keeps its items on screen; an empty name matches nothing and
  // empties the store.
  if (storedThread_ == thread && !thread.empty()) return;
  refreshMergeDictionarySource(base::Dictionary::make({{"data", base::Array::make()}}),
                               getZEJsonObjectForID(dataID).json());
  storedThread_ = thread;
}

std::shared_ptr<ZEDataRequest> ZAThreadListData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  auto request = ZAProjectData::getDataRequestForTask(task);
  const int type = task->dataRequestType();
  if (type != 0 && type != 1) return request;
  std::string pos = "0";
  if (type == 0) {
    // The lock ends with this block, as it does in the other branch: thread() below takes the same
    // mutex, which is not recursive, and would deadlock.
    std::lock_guard lock(mutex_);
    thread_ = ZEJson::jsonWithObject(task->argDict()).getStringForKey(threadKey());
  } else {
    // Older than the first item of the thread being shown, and only of that thread.
    pos = getZEJsonObjectForID(task->dataID())
              .getJsonForKey("data")
              .getJsonForIndex(0)
              .getStringForKey(itemKey());
    std::lock_guard lock(mutex_);
    // No request is made without an item to page from, or while the store holds a thread other
    // than the last one refreshed.
    if (pos.empty() || thread_.empty() || storedThread_ != thread_) return nullptr;
  }
  request->setHttpMethod(ZEDataRequest::kHttpGet);
  request->setRequestApi("/mobile/agent3.json");
  request->requestParams()->set("rurl",
                                ZAUtils_URL::sharedInstance().convertTo20URL(pagePath(thread(), pos), 1));
  return request;
}

void ZAThreadListData::markTimeLines(const ZEJson& items) {
  std::int64_t last = 0;
  bool first = true;
  for (std::size_t i = 0; i < items.count(); ++i) {
    const ZEJson& item = items.getJsonForIndex(static_cast<std::int32_t>(i));
    const std::int64_t ctime = item.getLongLongForKey("ctime");
    // Measured from the last marked item, not the previous one: times 1000, 1200, 1290 and 1301
    // mark the first and the last, and a gap of exactly 300 marks nothing.
    const bool show = first || std::llabs(ctime - last) > 300;
    if (show) last = ctime;
    first = false;
    item.setDataForKey(show, "showTime");
  }
}

bool ZAThreadListData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  ZEJson stored = getZEJsonObjectForID(task->dataID());
  bool merged;
  if (task->dataRequestType() == 0) {
    merged = refreshMergeDictionarySource(json.json(), stored.json());
    if (merged) {
      std::lock_guard lock(mutex_);
      // Taken from the task, not from thread_, which a later refresh may have changed before this
      // answer came.
      storedThread_ = ZEJson::jsonWithObject(task->argDict()).getStringForKey(threadKey());
    }
  } else if (task->dataRequestType() == 1) {
    {
      // A page of a thread the store no longer holds is not put in front of another's.
      std::lock_guard lock(mutex_);
      if (storedThread_ != thread_) return false;
    }
    merged = getMoreMergeDictionarySourceByReverseOrder(json.json(), stored.json(), "data");
  } else {
    return true;
  }
  // The whole list is marked again, since an older page put in front changes which item is first
  // and the gaps after it.
  markTimeLines(stored.getJsonForKey("data"));
  return merged;
}

// The page size is written out as n=10 in both paths, so they and kPageSize have to change
// together.
std::string ZAMessageDetailListData::pagePath(const std::string& thread, const std::string& pos) const {
  return "/msg/view.php?&uid=&mid=" + encoded(thread) + "&n=10&pos=" + encoded(pos) + "&order=1";
}

std::string ZALeaveDetailListData::pagePath(const std::string& thread, const std::string& pos) const {
  return "/comment/uindex_view.php?&n=10&thread_cid=" + encoded(thread) + "&pos=" + encoded(pos) + "&order=1";
}
