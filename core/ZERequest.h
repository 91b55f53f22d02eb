/*
 * Declares the request and the delegate interface it reports to. A caller makes a request with
 * getRequestWithParams(), starts it with connect() and gets the result in the delegate callbacks
 * or from responseText(). The delegate is a plain pointer, so whoever sets it must detach it
 * before it is destroyed.
 */
#pragma once

// A small self-contained HTTP request for form and multipart posts, reporting to
// a delegate.

#include <memory>
#include <string>

#include "platform/base/Error.h"
#include "platform/base/Object.h"
#include "platform/base/Value.h"

namespace base {
class HttpRequest;
}

class ZERequest;

// Every callback has an empty default, so an implementer overrides just those it needs. connect()
// calls requestLoading first; a completed request then gives requestDidReceiveResponse followed by
// requestDidLoadRawResponse, a failed one requestDidFailWithError alone.
class ZERequestDelegate {
 public:
  virtual ~ZERequestDelegate() = default;
  virtual void requestLoading(ZERequest&) {}
  virtual void requestDidReceiveResponse(ZERequest&) {}
  virtual void requestDidFailWithError(ZERequest&, const base::Error&) {}
  virtual void requestDidLoadRawResponse(ZERequest&, const std::string&) {}
};

class ZERequest : public base::Object {
 public:
  // The body and the Content-Type header must carry the same boundary, and the text must not occur
  // inside a value, or the receiver would split the part there.
  static constexpr const char* kBoundary = "830khmspxzkiyvgbbqgb66xjgkvi445b58frwgiyvqyq9vs";

  static std::shared_ptr<ZERequest> getRequestWithParams(base::DictionaryRef params, std::string httpMethod,
                                                         int postDataType, ZERequestDelegate* delegate,
                                                         std::string url,
                                                         base::DictionaryRef headerFieldsInfo);
  ~ZERequest() override;

  // key=URL-encoded value for string values, joined by "&", in dictionary order.
  static std::string stringFromDictionary(const base::DictionaryRef& params);
  static std::string serializeURL(const std::string& url, const base::DictionaryRef& params,
                                  const std::string& httpMethod);

  void connect();
  // True from connect() until the answer, the failure or disconnect(); already false inside the
  // two final callbacks.
  bool loading() const { return connection_ != nullptr; }
  // The multipart body (postDataType 1) or the URL-encoded one.
  std::string generatePostBody() const;
  // Detaches the delegate and stops a running connection.
  void disconnect();

  ZERequestDelegate* delegate() const { return delegate_; }
  void setDelegate(ZERequestDelegate* d) { delegate_ = d; }
  const std::string& url() const { return url_; }
  const std::string& httpMethod() const { return httpMethod_; }
  const base::DictionaryRef& params() const { return params_; }
  int postDataType() const { return postDataType_; }
  const base::DictionaryRef& headerFieldsInfo() const { return headerFieldsInfo_; }
  const std::string& responseText() const { return responseText_; }

 private:
  void handleResponseData(const std::string& data);
  void failWithError(const base::Error& error);

  // Not owned and not tracked: clear it with setDelegate(nullptr) or disconnect() before the
  // delegate goes away.
  ZERequestDelegate* delegate_ = nullptr;
  std::string url_;
  std::string httpMethod_ = "GET";
  base::DictionaryRef params_;
  // 1 selects multipart; any other value gives the URL-encoded form.
  int postDataType_ = 0;
  base::DictionaryRef headerFieldsInfo_;
  std::shared_ptr<base::HttpRequest> connection_;
  // Filled by a completed request and emptied by a failed one; disconnect() leaves it as it was.
  std::string responseText_;
};
