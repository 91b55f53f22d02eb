#pragma once

// One HTTP request of the client: a plain request for a URL, or a form POST
// (URL-encoded, or multipart/form-data with data parts and file parts streamed from
// disk). It runs on the HTTP client's thread (HttpClient), or on the main loop for a
// queue made there, and reports completion, failure and progress on the run loop it
// was started from (or its queue's loop). TLS peers are always
// verified; only http and https URLs are fetched.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Error.h"
#include "platform/base/Object.h"
#include "platform/base/Value.h"

namespace base {

class HttpClient;
class HttpQueue;
class RunLoop;

class HttpRequest : public Object {
 public:
  // Errors in HttpRequest::kErrorDomain.
  enum ErrorCode {
    kConnectionFailure = 1,
    kTimedOut = 2,
    kAuthentication = 3,
    kCancelled = 4,
    kUnableToCreateRequest = 5,
    kInternalError = 6,
    kTooLarge = 7,
  };
  static constexpr const char* kErrorDomain = "HTTPRequestErrorDomain";
  enum class PostFormat { UrlEncoded, Multipart };

  using Callback = std::function<void(const std::shared_ptr<HttpRequest>&)>;
  using Progress = std::function<void(long long done, long long total)>;

  static std::shared_ptr<HttpRequest> requestWithURL(std::string url);
  // A form request: method POST, URL-encoded unless told otherwise.
  static std::shared_ptr<HttpRequest> formRequestWithURL(std::string url);
  explicit HttpRequest(std::string url);

  // ---- Setup (before the request starts) ----
  const std::string& url() const { return url_; }
  void setRequestMethod(std::string method) { method_ = std::move(method); }
  const std::string& requestMethod() const { return method_; }
  void addRequestHeader(const std::string& name, const std::string& value);
  const std::vector<std::pair<std::string, std::string>>& requestHeaders() const { return headers_; }
  void setUserInfo(DictionaryRef info) { userInfo_ = std::move(info); }
  const DictionaryRef& userInfo() const { return userInfo_; }
  void setUseCookiePersistence(bool use) { useCookies_ = use; }
  bool useCookiePersistence() const { return useCookies_; }
  // Seconds without a byte moving either way (connecting included) before the request
  // fails with kTimedOut; a long transfer that keeps moving never times out. 0 takes
  // the client-wide default (defaultTimeOutSeconds()).
  void setTimeOutSeconds(double seconds) { timeOut_ = seconds; }
  double timeOutSeconds() const;
  // Longest time the whole request may take, connecting included, however steadily its
  // bytes move (a server that answers a byte now and then never goes silent); past it
  // the request fails with kTimedOut. 0, the default, sets no such limit.
  void setTotalTimeOutSeconds(double seconds) { totalTimeOut_ = seconds; }
  double totalTimeOutSeconds() const { return totalTimeOut_; }
  // Largest answer body taken, counted as it is delivered: after a compressed answer
  // is inflated, so a small gzip body cannot grow past it. A larger answer fails the
  // request with kTooLarge as soon as it passes the limit. 0 takes kDefaultMaxResponseBytes.
  void setMaxResponseBytes(std::size_t bytes) { maxResponse_ = bytes; }
  std::size_t maxResponseBytes() const { return maxResponse_ ? maxResponse_ : kDefaultMaxResponseBytes; }
  static constexpr std::size_t kDefaultMaxResponseBytes = std::size_t(32) << 20;
  // A background request takes no slot of its queue and no part in the activity count.
  void setIsBackground(bool background) { background_ = background; }
  bool isBackground() const { return background_; }
  void setPostBody(std::string body, std::string contentType);
  // Whether a redirect answer is followed. By default it is not: the answer itself
  // comes back, because a request sent on to wherever a server points (another host,
  // plain http) would carry its signature, cookies or password along. Requests that
  // may follow (picture downloads) take up to five, and never from https to http.
  void setFollowsRedirects(bool follow) { followsRedirects_ = follow; }
  bool followsRedirects() const { return followsRedirects_; }

  // Form values and parts (text is UTF-8).
  void setPostValue(const std::string& key, const std::string& value);
  void addPostValue(const std::string& key, const std::string& value);
  void addData(Bytes data, const std::string& fileName, const std::string& contentType,
               const std::string& key);
  // A part read from the file at `path` while the request is sent, never held whole in
  // memory. A file that cannot be read fails the request with kUnableToCreateRequest.
  void addFile(std::string path, const std::string& fileName, const std::string& contentType,
               const std::string& key);
  void setPostFormat(PostFormat format) { postFormat_ = format; }
  PostFormat postFormat() const { return postFormat_; }
  // Whether the request is marked as one kind or another by its owner.
  void setTag(int tag) { tag_ = tag; }
  int tag() const { return tag_; }

  void setCompletionBlock(Callback cb) { onComplete_ = std::move(cb); }
  void setFailedBlock(Callback cb) { onFailed_ = std::move(cb); }
  void setUploadProgressBlock(Progress cb) { onUpload_ = std::move(cb); }
  void setDownloadProgressBlock(Progress cb) { onDownload_ = std::move(cb); }

  // Starts outside any queue; callbacks come on the calling thread's run loop.
  void startAsynchronous();
  // Stops the request and reports kCancelled through the failure callback.
  void cancel();
  // Stops the request without any further callback.
  void clearDelegatesAndCancel();

  // ---- Results (valid once finished) ----
  bool isFinished() const { return finished_; }
  bool isCancelled() const { return cancelled_; }
  bool isExecuting() const { return executing_; }
  int responseStatusCode() const { return status_; }
  // The body as text, read with the declared character set, UTF-8 when none is declared.
  std::string responseString() const;
  const std::string& responseData() const { return body_; }
  std::string responseHeader(const std::string& name) const;
  const std::optional<Error>& error() const { return error_; }

  // The request body and its content type. A URL-encoded or raw body is sent as
  // built here; a multipart one is streamed part by part by the client (with another
  // boundary), and this rendering, which reads file parts whole, is for looking at it.
  std::pair<std::string, std::string> buildBody() const;
  // The size of what the request sends: its values and parts, file parts by their
  // size on disk, without the form's own framing.
  std::uintmax_t bodyBytes() const;

  // The transport's progress report; forwarded to the callback's run loop.
  bool wantsUploadProgress() const { return static_cast<bool>(onUpload_); }
  bool wantsDownloadProgress() const { return static_cast<bool>(onDownload_); }
  void postProgress(bool upload, long long done, long long total);

  static void setDefaultTimeOutSeconds(double seconds);
  static double defaultTimeOutSeconds();

 private:
  friend class HttpClient;
  friend class HttpQueue;
  struct Part {
    std::string key, fileName, contentType;
    Bytes data;
    std::string path;  // a file part when not empty
  };

  void deliver();  // on the callback loop
  bool claimFinish();

  std::string url_;
  std::string method_ = "GET";
  std::vector<std::pair<std::string, std::string>> headers_;
  DictionaryRef userInfo_;
  bool useCookies_ = true;
  double timeOut_ = 0;
  double totalTimeOut_ = 0;
  std::size_t maxResponse_ = 0;
  bool background_ = false;
  bool followsRedirects_ = false;
  std::optional<std::pair<std::string, std::string>> rawBody_;
  std::vector<std::pair<std::string, std::string>> postValues_;
  std::vector<Part> parts_;
  PostFormat postFormat_ = PostFormat::UrlEncoded;
  bool isForm_ = false;
  int tag_ = 0;

  Callback onComplete_, onFailed_;
  Progress onUpload_, onDownload_;
  std::shared_ptr<RunLoop> loop_;
  std::weak_ptr<HttpQueue> queue_;
  std::atomic<HttpClient*> client_{nullptr};  // set before started_

  std::atomic<bool> started_{false}, executing_{false}, finished_{false}, cancelled_{false}, silent_{false};
  std::atomic<bool> claimed_{false};
  int status_ = 0;
  std::string body_;
  std::vector<std::pair<std::string, std::string>> responseHeaders_;
  std::optional<Error> error_;
};

}  // namespace base
