/*
 * Sends one HTTP request and passes its outcome to a delegate. The factory fills the object,
 * connect() puts the parameters into the URL for GET or into the body for POST, and a completion
 * or failure block brings the answer back. Those blocks end in handleResponseData() or
 * failWithError(), which store or clear the response text and drop the connection before they tell
 * the delegate. A set connection_ therefore means that a request is under way, and disconnect()
 * ends it without a report.
 */
#include "core/ZERequest.h"

#include <cstdio>

#include "platform/base/HttpRequest.h"
#include "platform/base/UrlCoding.h"
#include "platform/gfx/ImageObject.h"

std::shared_ptr<ZERequest> ZERequest::getRequestWithParams(base::DictionaryRef params, std::string httpMethod,
                                                           int postDataType, ZERequestDelegate* delegate,
                                                           std::string url,
                                                           base::DictionaryRef headerFieldsInfo) {
  auto r = std::make_shared<ZERequest>();
  // params_ must not be null, because the multipart branch of generatePostBody() dereferences it
  // without a check.
  r->params_ = params ? std::move(params) : base::Dictionary::make();
  r->httpMethod_ = std::move(httpMethod);
  r->postDataType_ = postDataType;
  r->delegate_ = delegate;
  r->url_ = std::move(url);
  r->headerFieldsInfo_ = std::move(headerFieldsInfo);
  return r;
}

ZERequest::~ZERequest() {
  // The connection is shared and can outlive this object, so it is told to stop here.
  if (connection_) connection_->clearDelegatesAndCancel();
}

std::string ZERequest::stringFromDictionary(const base::DictionaryRef& params) {
  std::string out;
  if (!params) return out;
  for (const auto& [k, v] : *params) {
    if (!v.isString()) {
      // A value that is not a string is left out of the result, so callers turn numbers into text
      // first.
      std::fprintf(stderr, "Please Use NSString for this kind of params\n");
      continue;
    }
    // Testing the output rather than the position keeps skipped entries from leaving a stray "&":
    // a="1", b=2 as a number and c="x y" give "a=1&c=x%20y".
    if (!out.empty()) out += '&';
    out += k + "=" + base::percentEncodeRfc3986(v.stringValue());
  }
  return out;
}

std::string ZERequest::serializeURL(const std::string& url, const base::DictionaryRef& params,
                                    const std::string& httpMethod) {
  if (httpMethod != "GET") return url;
  // A URL that already has a query is extended with "&": "/p?x=1" with a="2" becomes "/p?x=1&a=2".
  return url + (url.find('?') != std::string::npos ? "&" : "?") + stringFromDictionary(params);
}

std::string ZERequest::generatePostBody() const {
  if (postDataType_ != 1) return stringFromDictionary(params_);
  std::string b = kBoundary;
  std::string body;
  auto isFile = [](const base::Value& v) { return v.isData() || v.objectAs<gfx::ImageObject>() != nullptr; };
  for (const auto& [k, v] : *params_) {
    // Two passes over the dictionary put the plain values ahead of the images and data, whatever
    // the order of their keys.
    if (isFile(v)) continue;
    body += "--" + b + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + k + "\"\r\n\r\n";
    body += (v.isString() ? v.stringValue() : v.description()) + "\r\n";
  }
  for (const auto& [k, v] : *params_) {
    if (!isFile(v)) continue;
    body += "--" + b + "\r\n";
    if (auto image = v.objectAs<gfx::ImageObject>()) {
      body += "Content-Disposition: form-data; name=\"" + k + "\"; filename=\"file.png\"\r\n";
      body += "Content-Type: image/png\r\nContent-Transfer-Encoding: binary\r\n\r\n";
      // An image that fails to encode still gets its part, with an empty content.
      auto png = image->image().encodePng().value_or(base::Bytes{});
      body.append(reinterpret_cast<const char*>(png.data()), png.size());
    } else {
      body += "Content-Disposition: form-data; name=\"" + k + "\"\r\n";
      body += "Content-Type: content/unknown\r\nContent-Transfer-Encoding: binary\r\n\r\n";
      const auto& data = *v.dataValue();
      body.append(reinterpret_cast<const char*>(data.data()), data.size());
    }
  }
  body += "\r\n--" + b + "--\r\n";
  return body;
}

void ZERequest::connect() {
  if (delegate_) delegate_->requestLoading(*this);
  auto request = base::HttpRequest::requestWithURL(serializeURL(url_, params_, httpMethod_));
  request->setRequestMethod(httpMethod_);
  request->setTimeOutSeconds(180);
  // However steadily the answer trickles in, it is given up after a few minutes.
  request->setTotalTimeOutSeconds(300);
  request->setUseCookiePersistence(false);
  if (httpMethod_ == "POST") {
    if (postDataType_ == 1)
      request->setPostBody(generatePostBody(), std::string("multipart/form-data; boundary=") + kBoundary);
    else
      request->setPostBody(generatePostBody(), "application/x-www-form-urlencoded; charset=utf-8");
  }
  // The blocks hold a weak reference because this object owns the connection that holds them; a
  // strong one would form a cycle and keep both alive.
  std::weak_ptr<ZERequest> weak = base::sharedFrom<ZERequest>(this);
  request->setCompletionBlock([weak](const std::shared_ptr<base::HttpRequest>& r) {
    if (auto self = weak.lock()) {
      // The delegate may call disconnect() from here; handleResponseData() tests delegate_ again,
      // so the second callback is then left out.
      if (self->delegate_) self->delegate_->requestDidReceiveResponse(*self);
      self->handleResponseData(r->responseData());
    }
  });
  request->setFailedBlock([weak](const std::shared_ptr<base::HttpRequest>& r) {
    if (auto self = weak.lock()) self->failWithError(*r->error());
  });
  // Stored before the start, so that loading() is already true and a callback that clears
  // connection_ cannot be overwritten afterwards.
  connection_ = request;
  request->startAsynchronous();
}

void ZERequest::disconnect() {
  // Cleared before the cancellation, so nothing that it sets off can reach the delegate.
  delegate_ = nullptr;
  if (connection_) connection_->clearDelegatesAndCancel();
  connection_ = nullptr;
}

void ZERequest::handleResponseData(const std::string& data) {
  responseText_ = data;
  // Dropped before the callback, so the delegate sees loading() as false and may call connect()
  // again from inside it.
  connection_ = nullptr;
  if (delegate_) delegate_->requestDidLoadRawResponse(*this, responseText_);
}

void ZERequest::failWithError(const base::Error& error) {
  responseText_.clear();
  connection_ = nullptr;
  if (delegate_) delegate_->requestDidFailWithError(*this, error);
}
