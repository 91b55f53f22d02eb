/*
 * Describes one request: its address, parameter dictionaries and queue type. The address is put
 * together on each call from a host provider shared by the whole process. Whether two requests are
 * the same is decided by the category of this request's task.
 */
#include "core/ZEDataRequest.h"

#include <mutex>

#include "core/ZERequestComparing.h"
#include "platform/base/Singleton.h"

namespace {

struct HostHook {
  std::mutex mutex;
  ZEDataRequest::ApiHostProvider provider;
};

HostHook& hostHook() {
  static base::Singleton<HostHook> h;
  return *h;
}

std::string orNull(const std::string& s) { return s.empty() ? "(null)" : s; }

}  // namespace

bool ZEDataRequest::setApiHostProvider(ApiHostProvider provider) {
  auto& h = hostHook();
  std::lock_guard lock(h.mutex);
  h.provider = std::move(provider);
  return true;
}

ZEDataRequest::ZEDataRequest()
    : requestParams_(base::Dictionary::create()),
      dataParams_(base::Dictionary::create()),
      imageParams_(base::Dictionary::create()),
      headerParams_(base::Dictionary::create()),
      thirdRequestParams_(base::Dictionary::create()) {}

std::shared_ptr<ZEDataRequest> ZEDataRequest::dataRequest() { return std::make_shared<ZEDataRequest>(); }

// A non-empty requestApi_ takes precedence over requestUrl_. Without a provider the result is the
// bare api path.
std::string ZEDataRequest::requestUrl() const {
  if (requestApi_.empty()) return requestUrl_;
  ApiHostProvider provider;
  {
    auto& h = hostHook();
    std::lock_guard lock(h.mutex);
    // Copied so that the provider runs outside the lock; one that called setApiHostProvider would
    // otherwise deadlock on this non-recursive mutex.
    provider = h.provider;
  }
  return (provider ? provider() : std::string()) + requestApi_;
}

// A value outside kQueueGeneral to kQueueChat is ignored and the earlier type stays.
void ZEDataRequest::setQueueType(std::int32_t type) {
  if (type >= kQueueGeneral && type <= kQueueChat) queueType_ = type;
}

bool ZEDataRequest::isKindOfMyClass(const base::Object& other) const {
  return dynamic_cast<const ZEDataRequest*>(&other) != nullptr;
}

bool ZEDataRequest::sameWith(const base::Object* other) const {
  // Comes before the task test, so a request without a task still equals itself, though nothing
  // else.
  if (other == this) return true;
  if (!other || !isKindOfMyClass(*other)) return false;
  if (!task_) return false;
  auto category = task_->taskData();
  auto* comparing = dynamic_cast<const ZERequestComparing*>(category.get());
  auto* otherRequest = dynamic_cast<const ZEDataRequest*>(other);
  return comparing && otherRequest && comparing->isRequest(*this, *otherRequest);
}

std::string ZEDataRequest::description() const {
  return "\nrequestUrl:" + orNull(requestUrl()) +
         "\nrequestParams:" + base::Value(requestParams_).description() +
         "\nimageParams:" + base::Value(imageParams_).description() +
         "\nheaderParams:" + base::Value(headerParams_).description() + "\n";
}
