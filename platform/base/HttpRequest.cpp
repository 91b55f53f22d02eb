/*
 * Collects the headers and body of an HTTP request, hands it to a client and delivers its end on
 * the request's run loop. Form values and parts are kept as given and only become bytes in
 * buildBody(). Whoever first wins claimFinish() decides how the request ends, which is what keeps
 * a cancel and another finish from both reporting. deliver() then runs the completion or failure
 * callback, drops all callbacks and tells the queue that its slot is free.
 */
#include "platform/base/HttpRequest.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/base/Crypto.h"
#include "platform/base/FileUtil.h"
#include "platform/base/HttpClient.h"
#include "platform/base/HttpQueue.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UrlCoding.h"

namespace base {

namespace {

// Read anew by each request without a time-out of its own, so a change also reaches requests that
// already exist.
std::atomic<double> gDefaultTimeOut{10.0};

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A quoted form-data name or file name; quotes and line breaks cannot appear raw.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"')
      out += "%22";
    else if (c == '\r')
      out += "%0D";
    else if (c == '\n')
      out += "%0A";
    else
      out += c;
  }
  return out + "\"";
}

// The charset parameter of a Content-Type value, lower-cased; "" when none.
std::string charsetOf(const std::string& contentType) {
  // For example, text/html; Charset="GBK" gives gbk: lower-casing comes first so that the search
  // finds any spelling, and 8 is the length of "charset=".
  std::string ct = lower(contentType);
  auto pos = ct.find("charset=");
  if (pos == std::string::npos) return {};
  std::string cs = ct.substr(pos + 8);
  cs = cs.substr(0, cs.find_first_of("; "));
  cs.erase(std::remove(cs.begin(), cs.end(), '"'), cs.end());
  return cs;
}

}  // namespace

std::shared_ptr<HttpRequest> HttpRequest::requestWithURL(std::string url) {
  return std::make_shared<HttpRequest>(std::move(url));
}

std::shared_ptr<HttpRequest> HttpRequest::formRequestWithURL(std::string url) {
  auto r = std::make_shared<HttpRequest>(std::move(url));
  r->method_ = "POST";
  r->isForm_ = true;
  return r;
}

HttpRequest::HttpRequest(std::string url) : url_(std::move(url)) {}

void HttpRequest::setDefaultTimeOutSeconds(double seconds) { gDefaultTimeOut = seconds; }
double HttpRequest::defaultTimeOutSeconds() { return gDefaultTimeOut; }
double HttpRequest::timeOutSeconds() const { return timeOut_ > 0 ? timeOut_ : defaultTimeOutSeconds(); }

void HttpRequest::addRequestHeader(const std::string& name, const std::string& value) {
  for (auto& h : headers_) {
    // Header names match without regard to case; the first spelling of the name stays and only the
    // value changes.
    if (lower(h.first) == lower(name)) {
      h.second = value;
      return;
    }
  }
  headers_.emplace_back(name, value);
}

void HttpRequest::setPostBody(std::string body, std::string contentType) {
  // A raw body wins over form values and parts in both bodyBytes() and buildBody(). A method other
  // than GET, such as PUT, is kept.
  rawBody_ = std::make_pair(std::move(body), std::move(contentType));
  if (method_ == "GET") method_ = "POST";
}

void HttpRequest::setPostValue(const std::string& key, const std::string& value) {
  // Drops every value of the key and appends the new one at the end: a=1, b=2 with a set to 3
  // becomes b=2, a=3.
  postValues_.erase(
      std::remove_if(postValues_.begin(), postValues_.end(), [&](auto& p) { return p.first == key; }),
      postValues_.end());
  addPostValue(key, value);
}

void HttpRequest::addPostValue(const std::string& key, const std::string& value) {
  isForm_ = true;
  if (method_ == "GET") method_ = "POST";
  postValues_.emplace_back(key, value);
}

void HttpRequest::addData(Bytes data, const std::string& fileName, const std::string& contentType,
                          const std::string& key) {
  isForm_ = true;
  if (method_ == "GET") method_ = "POST";
  parts_.push_back({key,
                    fileName.empty() ? "file" : fileName,
                    contentType.empty() ? "application/octet-stream" : contentType,
                    std::move(data),
                    {}});
  // Files only travel in a multipart body.
  postFormat_ = PostFormat::Multipart;
}

void HttpRequest::addFile(std::string path, const std::string& fileName, const std::string& contentType,
                          const std::string& key) {
  // addData() appends the part, so back() is the one just made. The file is read in buildBody(),
  // not here, so its content is taken at that time.
  addData({}, fileName, contentType, key);
  parts_.back().path = std::move(path);
}

// Counts payload only, without separators, escapes or part headers: key "a" with value "xyz"
// counts 4, while the encoded body a=xyz has 5 bytes. A file whose size cannot be read counts as
// 0.
std::uintmax_t HttpRequest::bodyBytes() const {
  if (rawBody_) return rawBody_->first.size();
  std::uintmax_t bytes = 0;
  for (const auto& [k, v] : postValues_) bytes += k.size() + v.size();
  for (const auto& p : parts_) {
    std::error_code ec;
    auto size = p.path.empty() ? p.data.size() : std::filesystem::file_size(p.path, ec);
    bytes += ec ? 0 : size;
  }
  return bytes;
}

std::pair<std::string, std::string> HttpRequest::buildBody() const {
  if (rawBody_) return *rawBody_;
  if (!isForm_) return {};
  if (postFormat_ == PostFormat::UrlEncoded) {
    std::string body;
    for (const auto& [k, v] : postValues_) {
      if (!body.empty()) body += '&';
      body += percentEncodeRfc3986(k) + "=" + percentEncodeRfc3986(v);
    }
    return {body, "application/x-www-form-urlencoded; charset=utf-8"};
  }
  std::string boundary = "0xKhTmLbOuNdArY-";
  // The low four bits of each random byte pick one hex digit, 0xA7 giving 7, so that the boundary
  // is unlikely to occur in the content.
  for (auto b : randomBytes(12)) boundary += "0123456789abcdef"[b & 15];
  std::string body;
  for (const auto& [k, v] : postValues_) {
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=" + quoted(k) + "\r\n\r\n";
    body += v + "\r\n";
  }
  for (const auto& p : parts_) {
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=" + quoted(p.key) +
            "; filename=" + quoted(p.fileName) + "\r\nContent-Type: " + p.contentType + "\r\n\r\n";
    if (p.path.empty())
      body.append(reinterpret_cast<const char*>(p.data.data()), p.data.size());
    else if (auto bytes = FileUtil::readBytes(p.path))
      body.append(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    body += "\r\n";
  }
  // The two dashes after the boundary mark the end of the whole body; the parts above have them
  // only in front.
  body += "--" + boundary + "--\r\n";
  return {body, "multipart/form-data; charset=utf-8; boundary=" + boundary};
}

std::string HttpRequest::responseHeader(const std::string& name) const {
  std::string want = lower(name);
  for (const auto& [k, v] : responseHeaders_)
    if (lower(k) == want) return v;
  return {};
}

std::string HttpRequest::responseString() const {
  std::string cs = charsetOf(responseHeader("Content-Type"));
  if (cs.empty() || cs == "utf-8" || cs == "utf8") return body_;
  UErrorCode status = U_ZERO_ERROR;
  // Leaves three output bytes for each input byte and 16 more, so 100 bytes get 316. Should that
  // not be enough, the conversion fails and the raw bytes are returned.
  std::string out(body_.size() * 3 + 16, '\0');
  int32_t n = ucnv_convert("UTF-8", cs.c_str(), out.data(), static_cast<int32_t>(out.size()), body_.data(),
                           static_cast<int32_t>(body_.size()), &status);
  if (U_FAILURE(status)) return body_;  // an unknown character set: the bytes as they came
  out.resize(n);
  return out;
}

void HttpRequest::postProgress(bool upload, long long done, long long total) {
  auto loop = loop_;
  if (!loop) return;
  auto self = base::sharedFrom<HttpRequest>(this);
  loop->post([self, upload, done, total] {
    // The post may run after the request has ended, and progress must not follow the final
    // callback.
    if (self->isFinished()) return;
    auto& cb = upload ? self->onUpload_ : self->onDownload_;
    if (cb) cb(done, total);
  });
}

// exchange() returns the old value, so the first caller alone gets true, whichever thread it is
// on.
bool HttpRequest::claimFinish() { return !claimed_.exchange(true); }

void HttpRequest::startAsynchronous() {
  if (started_) return;
  client_ = &HttpClient::shared();
  if (started_.exchange(true)) return;
  // A loop set earlier, as a queue does, is kept; otherwise callbacks come on the loop of the
  // starting thread.
  if (!loop_) loop_ = RunLoop::currentRef();
  executing_ = true;
  HttpClient::shared().start(base::sharedFrom<HttpRequest>(this));
}

void HttpRequest::cancel() {
  // Does nothing once another finish has claimed the request. Otherwise the error is stored before
  // deliver() is posted, as deliver() chooses the callback by it.
  if (!claimFinish()) return;
  cancelled_ = true;
  error_ = Error{kErrorDomain, kCancelled, "The request was cancelled", nullptr};
  auto self = base::sharedFrom<HttpRequest>(this);
  if (started_) {
    if (HttpClient* client = client_) client->abort(self);
  }
  if (!loop_) loop_ = RunLoop::currentRef();
  loop_->post([self] { self->deliver(); });
}

void HttpRequest::clearDelegatesAndCancel() {
  // Set before cancel(), and useful even when that returns early: a delivery still pending then
  // runs without callbacks.
  silent_ = true;
  cancel();
}

void HttpRequest::deliver() {
  executing_ = false;
  finished_ = true;
  // Keeps the request alive to the end of this method, since requestEnded() drops the queue's
  // references to it.
  auto self = base::sharedFrom<HttpRequest>(this);
  if (!silent_) {
    if (error_ && onFailed_)
      onFailed_(self);
    else if (!error_ && onComplete_)
      onComplete_(self);
  }
  // Callbacks may hold the request; the request must not keep its owners alive.
  onComplete_ = nullptr;
  onFailed_ = nullptr;
  onUpload_ = nullptr;
  onDownload_ = nullptr;
  // Comes after the callbacks, so this request gives up its slot only once they have returned.
  if (auto q = queue_.lock()) q->requestEnded(this);
}

}  // namespace base
