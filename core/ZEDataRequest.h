#pragma once

// The description of one HTTP request, built by a data category for a task: a
// complete URL or an API path on the selected host, parameters, raw data and image
// parts, headers, method, engine queue and background flag. The engine signs and
// sends it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/ZETask.h"
#include "platform/base/Object.h"
#include "platform/base/Value.h"

class ZEDataRequest : public base::Object {
 public:
  enum : std::int32_t { kHttpGet = 0, kHttpPost = 1 };
  enum : std::int32_t { kQueueGeneral = 0, kQueueUpload = 1, kQueueChat = 2 };

  // The selected API host ("http://host:port"); the configuration installs it when it
  // loads. Without one an API path stands alone. Returns true for static initialisers.
  using ApiHostProvider = std::function<std::string()>;
  static bool setApiHostProvider(ApiHostProvider provider);

  ZEDataRequest();
  static std::shared_ptr<ZEDataRequest> dataRequest();

  // The API host followed by requestApi when an API path is set; else the stored URL.
  // Empty when neither is set.
  std::string requestUrl() const;
  void setRequestUrl(std::string url) { requestUrl_ = std::move(url); }
  const std::string& requestApi() const { return requestApi_; }
  void setRequestApi(std::string api) { requestApi_ = std::move(api); }

  // The dictionaries are filled in place; a null one set here becomes a new empty one.
  const base::DictionaryRef& requestParams() const { return requestParams_; }
  void setRequestParams(base::DictionaryRef d) { requestParams_ = orEmpty(std::move(d)); }
  const base::DictionaryRef& dataParams() const { return dataParams_; }
  void setDataParams(base::DictionaryRef d) { dataParams_ = orEmpty(std::move(d)); }
  const base::DictionaryRef& imageParams() const { return imageParams_; }
  void setImageParams(base::DictionaryRef d) { imageParams_ = orEmpty(std::move(d)); }
  const base::DictionaryRef& headerParams() const { return headerParams_; }
  void setHeaderParams(base::DictionaryRef d) { headerParams_ = orEmpty(std::move(d)); }
  const base::DictionaryRef& thirdRequestParams() const { return thirdRequestParams_; }
  void setThirdRequestParams(base::DictionaryRef d) { thirdRequestParams_ = orEmpty(std::move(d)); }

  const std::shared_ptr<ZETask>& task() const { return task_; }
  void setTask(std::shared_ptr<ZETask> task) { task_ = std::move(task); }
  std::int32_t httpMethod() const { return httpMethod_; }
  void setHttpMethod(std::int32_t method) { httpMethod_ = method; }
  bool isBackGround() const { return isBackGround_; }
  void setIsBackGround(bool background) { isBackGround_ = background; }
  std::int32_t queueType() const { return queueType_; }
  // Only 0, 1 and 2 name a queue; any other value is ignored.
  void setQueueType(std::int32_t type);

  // True for this very object. False for no object or one that is not of this
  // request's class (or a subclass of it). Otherwise the category that serves this
  // request's task decides (ZERequestComparing); a category that cannot be found or
  // offers no comparison answers false.
  bool sameWith(const base::Object* other) const;

  std::string description() const override;

 protected:
  // Whether `other` is an instance of this object's class or of a subclass of it.
  // A subclass of ZEDataRequest overrides it with its own type.
  virtual bool isKindOfMyClass(const base::Object& other) const;

 private:
  static base::DictionaryRef orEmpty(base::DictionaryRef d) {
    return d ? std::move(d) : base::Dictionary::create();
  }

  std::string requestUrl_;
  std::string requestApi_;
  base::DictionaryRef requestParams_;
  base::DictionaryRef dataParams_;
  base::DictionaryRef imageParams_;
  std::shared_ptr<ZETask> task_;
  std::int32_t httpMethod_ = kHttpGet;
  base::DictionaryRef headerParams_;
  base::DictionaryRef thirdRequestParams_;
  bool isBackGround_ = false;
  std::int32_t queueType_ = kQueueGeneral;
};
