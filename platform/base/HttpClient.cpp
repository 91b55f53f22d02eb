#include "platform/base/HttpClient.h"

#include <curl/curl.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/base/HttpRequest.h"
#include "platform/base/Lifetime.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/base/Url.h"

namespace base {

namespace {

std::atomic<int> gActivity{0};

// Finished handles are reset and kept for the next requests, which saves setting
// up a handle for each one. Touched only on the transfer thread.
struct HandlePool {
  static constexpr std::size_t kKept = 16;
  std::vector<CURL*> idle;
  CURL* take() {
    if (idle.empty()) return curl_easy_init();
    CURL* easy = idle.back();
    idle.pop_back();
    return easy;
  }
  // A handle keeps its cookies and share through a reset, so one that took part in
  // the cookie store is not reused. Before libcurl 8.1.0 a handle also keeps a
  // pointer to the last header of its previous answer, which a reset frees: an answer
  // whose first header line is folded (starts with a blank) then writes into freed
  // memory. On such a libcurl no handle is reused; connections still are, by the
  // multi handle.
  static bool reuseIsSafe() {
    static const bool safe = curl_version_info(CURLVERSION_NOW)->version_num >= 0x080100;
    return safe;
  }
  void give(CURL* easy, bool usedCookies) {
    if (usedCookies || idle.size() >= kKept || !reuseIsSafe()) {
      curl_easy_cleanup(easy);
      return;
    }
    curl_easy_reset(easy);
    idle.push_back(easy);
  }
  ~HandlePool() {
    for (CURL* easy : idle) curl_easy_cleanup(easy);
  }
};

using Steady = std::chrono::steady_clock;

// The transfer thread's longest sleep without transfers: a post or the stop wakes it sooner.
constexpr long long kIdleWaitMs = 3600 * 1000;

// A data part libcurl reads in place from the request, which the transfer holds.
struct HeldPart {
  const Bytes* bytes = nullptr;
  std::size_t at = 0;
};

size_t readHeld(char* buffer, size_t size, size_t n, void* arg) {
  auto* p = static_cast<HeldPart*>(arg);
  std::size_t k = std::min(size * n, p->bytes->size() - p->at);
  if (k) std::memcpy(buffer, p->bytes->data() + p->at, k);
  p->at += k;
  return k;
}

int seekHeld(void* arg, curl_off_t offset, int origin) {
  auto* p = static_cast<HeldPart*>(arg);
  if (origin != SEEK_SET || offset < 0 || static_cast<std::size_t>(offset) > p->bytes->size())
    return CURL_SEEKFUNC_CANTSEEK;
  p->at = static_cast<std::size_t>(offset);
  return CURL_SEEKFUNC_OK;
}

struct Transfer {
  std::shared_ptr<HttpRequest> request;
  HandlePool* pool = nullptr;
  CURL* easy = nullptr;
  bool usedCookies = false;
  curl_slist* headers = nullptr;
  std::string body;  // request body; must outlive the transfer
  curl_mime* mime = nullptr;
  std::vector<std::unique_ptr<HeldPart>> held;
  std::string received;
  std::size_t maxReceived = 0;  // the request's limit, on the bytes as delivered (inflated)
  std::vector<std::pair<std::string, std::string>> responseHeaders;
  bool tooLarge = false;
  long long lastUp = -1, lastDown = -1;
  bool wantsUp = false, wantsDown = false;
  // The idle watch: the request fails when no byte moved for `idleLimit`. It reads the
  // machine's steady clock, not the process clock, because it watches a real line: a
  // test moving its manual clock must not fail transfers on loopback.
  Steady::time_point lastActivity = Steady::now();
  Steady::duration idleLimit{};
  // The whole request's limit, when it has one, on the same clock.
  std::optional<Steady::time_point> deadline;
  void moved() { lastActivity = Steady::now(); }
  // When the transfer fails unless it has ended by then.
  Steady::time_point failsAt() const {
    auto idle = lastActivity + idleLimit;
    return deadline ? std::min(idle, *deadline) : idle;
  }

  ~Transfer() {
    if (easy) {
      if (pool)
        pool->give(easy, usedCookies);
      else
        curl_easy_cleanup(easy);
    }
    // After the handle lets go of the header list and the form.
    if (headers) curl_slist_free_all(headers);
    if (mime) curl_mime_free(mime);
  }
};

size_t onWrite(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  if (t->received.size() + size * n > t->maxReceived) {
    t->tooLarge = true;
    return 0;
  }
  t->received.append(data, size * n);
  t->moved();
  return size * n;
}

size_t onHeader(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  t->moved();
  std::string line(data, size * n);
  if (line.rfind("HTTP/", 0) == 0) {
    t->responseHeaders.clear();  // a new response (after a redirect or a 100)
  } else if (auto colon = line.find(':'); colon != std::string::npos) {
    std::string value = line.substr(colon + 1);
    auto b = value.find_first_not_of(" \t");
    auto e = value.find_last_not_of(" \t\r\n");
    t->responseHeaders.emplace_back(line.substr(0, colon),
                                    b == std::string::npos ? std::string() : value.substr(b, e - b + 1));
  }
  return size * n;
}

int onProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) {
  auto* t = static_cast<Transfer*>(user);
  auto& r = t->request;
  if (r->isCancelled()) return 1;
  if (ulNow != t->lastUp) {
    t->lastUp = ulNow;
    t->moved();
    if (t->wantsUp && ulTotal > 0) r->postProgress(true, ulNow, ulTotal);
  }
  if (dlNow != t->lastDown) {
    t->lastDown = dlNow;
    t->moved();
    if (t->wantsDown) r->postProgress(false, dlNow, dlTotal);
  }
  return 0;
}

Error timedOut() {
  return Error{HttpRequest::kErrorDomain, HttpRequest::kTimedOut, "The request timed out", nullptr};
}

// The multipart form of a request: values, then data parts read in place, then file
// parts streamed from disk. False when a file cannot be read or libcurl refuses a part.
bool buildForm(CURL* easy, Transfer& t, const std::vector<std::pair<std::string, std::string>>& values,
               const auto& parts) {
  t.mime = curl_mime_init(easy);
  if (!t.mime) return false;
  bool ok = true;
  auto check = [&](CURLcode c) { ok = ok && c == CURLE_OK; };
  for (const auto& [key, value] : values) {
    curl_mimepart* part = curl_mime_addpart(t.mime);
    check(curl_mime_name(part, key.c_str()));
    check(curl_mime_data(part, value.data(), value.size()));
  }
  for (const auto& p : parts) {
    curl_mimepart* part = curl_mime_addpart(t.mime);
    check(curl_mime_name(part, p.key.c_str()));
    if (p.path.empty()) {
      auto& held = t.held.emplace_back(std::make_unique<HeldPart>());
      held->bytes = &p.data;
      check(curl_mime_data_cb(part, static_cast<curl_off_t>(p.data.size()), readHeld, seekHeld, nullptr,
                              held.get()));
    } else {
      ok = ok && ::access(p.path.c_str(), R_OK) == 0;
      check(curl_mime_filedata(part, p.path.c_str()));
    }
    // After the file, whose own name it replaces.
    check(curl_mime_filename(part, p.fileName.c_str()));
    check(curl_mime_type(part, p.contentType.c_str()));
  }
  return ok;
}

Error errorFor(CURLcode code, const std::string& detail) {
  long long kind = HttpRequest::kConnectionFailure;
  std::string message = "A connection failure occurred";
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      kind = HttpRequest::kTimedOut;
      message = "The request timed out";
      break;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      kind = HttpRequest::kUnableToCreateRequest;
      message = "Unable to create request (bad url?)";
      break;
    case CURLE_WRITE_ERROR:
      kind = HttpRequest::kTooLarge;
      message = "The answer is too large";
      break;
    case CURLE_READ_ERROR:
      kind = HttpRequest::kInternalError;
      message = "A file to send could not be read";
      break;
    default:
      break;
  }
  if (!detail.empty()) message += ": " + detail;
  return Error{HttpRequest::kErrorDomain, kind, message, nullptr};
}

}  // namespace

struct HttpClient::Impl {
  CURLM* multi = nullptr;
  CURLSH* share = nullptr;
  std::shared_ptr<RunLoop> loop;
  std::mutex startMutex;
  bool ready = false;
  std::condition_variable readyCv;
  std::atomic<bool> stopping{false};
  std::map<CURL*, std::unique_ptr<Transfer>> transfers;
  HandlePool handles;

  // Main-loop client only: the sockets libcurl asked to be watched, the timer it
  // asked for (a timerfd: curl's timeouts are real time, whatever clock the loop
  // follows), and whether libcurl is running on the stack (no re-entry then).
  bool socketDriven = false;
  std::map<curl_socket_t, RunLoop::WatchId> sockets;
  int timerFd = -1;
  int idleFd = -1;  // wakes the loop when a transfer may have gone idle too long
  bool timeoutPosted = false;
  bool inCurl = false;
};

HttpClient& HttpClient::shared() {
  static Singleton<HttpClient> client([] {
    auto* made = new HttpClient(false);
    Lifetime::atExit(Lifetime::Stage::Network, [made] { made->stop(); });
    return made;
  });
  return *client;
}

HttpClient& HttpClient::onMainLoop() {
  static Singleton<HttpClient> client([] {
    auto* made = new HttpClient(true);
    Lifetime::atExit(Lifetime::Stage::Network, [made] { made->stop(); });
    return made;
  });
  return *client;
}

int HttpClient::activityCount() { return gActivity.load(); }

HttpClient::HttpClient(bool onMainLoop) : impl_(std::make_unique<Impl>()) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  impl_->multi = curl_multi_init();
  impl_->share = curl_share_init();
  curl_share_setopt(impl_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  if (onMainLoop) {
    startOnMainLoop();
    return;
  }
  thread_ = std::thread([this] { threadMain(); });
  std::unique_lock lock(impl_->startMutex);
  impl_->readyCv.wait(lock, [this] { return impl_->ready; });
}

void HttpClient::stop() {
  impl_->stopping = true;
  if (impl_->socketDriven) {
    // On the main thread (exit runs there): the transfers end without callbacks.
    for (auto& [fd, id] : impl_->sockets) impl_->loop->unwatchFd(id);
    impl_->sockets.clear();
  } else {
    curl_multi_wakeup(impl_->multi);
    if (thread_.joinable()) thread_.join();
  }
  // The transfers end without callbacks. The multi and share handles stay: a late
  // post() still wakes the multi handle, and the process is ending anyway.
  for (auto& [easy, t] : impl_->transfers) curl_multi_remove_handle(impl_->multi, easy);
  impl_->transfers.clear();
}

std::shared_ptr<RunLoop> HttpClient::runLoop() const { return impl_->loop; }

void HttpClient::post(std::function<void()> task) {
  if (impl_->stopping) return;
  impl_->loop->post(std::move(task));
  // The transfer thread's wait watches the loop's own wake-up, which the post has
  // rung: a second ring through libcurl would only wake it twice.
  if (!impl_->socketDriven && impl_->loop->wakeFd() < 0) curl_multi_wakeup(impl_->multi);
}

bool HttpClient::mayActHere() const {
  return impl_->socketDriven && impl_->loop->isCurrent() && !impl_->inCurl;
}

void HttpClient::collectFinished() {
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    CURL* easy = msg->easy_handle;
    CURLcode result = msg->data.result;
    curl_multi_remove_handle(impl_->multi, easy);
    auto node = impl_->transfers.extract(easy);
    if (node.empty()) continue;
    std::unique_ptr<Transfer> t = std::move(node.mapped());
    auto& r = t->request;
    if (!r->isBackground()) --gActivity;
    if (!r->claimFinish()) continue;  // cancelled meanwhile
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    r->status_ = static_cast<int>(status);
    r->body_ = std::move(t->received);
    r->responseHeaders_ = std::move(t->responseHeaders);
    if (result != CURLE_OK) {
      r->error_ = errorFor(t->tooLarge ? CURLE_WRITE_ERROR : result, curl_easy_strerror(result));
    } else if (status == 401 || status == 407) {
      r->error_ =
          Error{HttpRequest::kErrorDomain, HttpRequest::kAuthentication, "Authentication needed", nullptr};
    }
    auto req = r;
    r->loop_->post([req] { req->deliver(); });
  }
}

void HttpClient::startOnMainLoop() {
  impl_->socketDriven = true;
  impl_->loop = RunLoop::mainRef();
  curl_multi_setopt(
      impl_->multi, CURLMOPT_SOCKETFUNCTION, +[](CURL*, curl_socket_t fd, int what, void* user, void*) {
        static_cast<HttpClient*>(user)->watchSocket(fd, what);
        return 0;
      });
  curl_multi_setopt(impl_->multi, CURLMOPT_SOCKETDATA, this);
  curl_multi_setopt(
      impl_->multi, CURLMOPT_TIMERFUNCTION, +[](CURLM*, long milliseconds, void* user) {
        static_cast<HttpClient*>(user)->armTimer(milliseconds);
        return 0;
      });
  curl_multi_setopt(impl_->multi, CURLMOPT_TIMERDATA, this);
  impl_->timerFd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (impl_->timerFd >= 0) {
    impl_->loop->watchFd(impl_->timerFd, RunLoop::kReadable, [this](int fd, unsigned) {
      std::uint64_t expirations;
      while (::read(fd, &expirations, sizeof expirations) > 0) {
      }
      act(CURL_SOCKET_TIMEOUT, 0);
    });
  }
  impl_->idleFd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (impl_->idleFd >= 0) {
    impl_->loop->watchFd(impl_->idleFd, RunLoop::kReadable, [this](int fd, unsigned) {
      std::uint64_t expirations;
      while (::read(fd, &expirations, sizeof expirations) > 0) {
      }
      if (!impl_->stopping) watchIdle();
    });
  }
}

void HttpClient::watchIdle() {
  // Armed for the first moment a transfer may have been silent too long, and no
  // sooner: a held request (a long poll) costs no wake-ups while it waits. A byte
  // moving meanwhile only makes that wake-up re-arm for later.
  itimerspec when{};
  if (auto next = failIdleTransfers()) {
    auto wait = std::chrono::ceil<std::chrono::nanoseconds>(*next).count();
    wait = std::max<long long>(wait, 1000000);  // at least a millisecond, so the timer is armed
    when.it_value.tv_sec = static_cast<time_t>(wait / 1000000000);
    when.it_value.tv_nsec = static_cast<long>(wait % 1000000000);
  }
  if (impl_->idleFd >= 0) ::timerfd_settime(impl_->idleFd, 0, &when, nullptr);
}

// libcurl asks for a socket to be watched for reading, writing, both, or no longer.
void HttpClient::watchSocket(int fd, int what) {
  auto& sockets = impl_->sockets;
  if (auto it = sockets.find(fd); it != sockets.end()) {
    impl_->loop->unwatchFd(it->second);
    sockets.erase(it);
  }
  if (what == CURL_POLL_REMOVE || impl_->stopping) return;
  unsigned events = 0;
  if (what & CURL_POLL_IN) events |= RunLoop::kReadable;
  if (what & CURL_POLL_OUT) events |= RunLoop::kWritable;
  sockets[fd] = impl_->loop->watchFd(fd, events, [this](int ready, unsigned got) {
    int mask = 0;
    if (got & RunLoop::kReadable) mask |= CURL_CSELECT_IN;
    if (got & RunLoop::kWritable) mask |= CURL_CSELECT_OUT;
    if (got & RunLoop::kError) mask |= CURL_CSELECT_ERR;
    act(ready, mask);
  });
}

// libcurl asks to be called back after that many milliseconds (-1: not at all; 0:
// as soon as possible, which is the loop's next turn).
void HttpClient::armTimer(long milliseconds) {
  itimerspec when{};
  if (milliseconds == 0) {
    if (!impl_->timeoutPosted) {
      impl_->timeoutPosted = true;
      impl_->loop->post([this] {
        impl_->timeoutPosted = false;
        act(CURL_SOCKET_TIMEOUT, 0);
      });
    }
  } else if (milliseconds > 0) {
    when.it_value.tv_sec = milliseconds / 1000;
    when.it_value.tv_nsec = (milliseconds % 1000) * 1000000L;
  }
  if (impl_->timerFd >= 0) ::timerfd_settime(impl_->timerFd, 0, &when, nullptr);
}

void HttpClient::act(int fd, int events) {
  if (impl_->stopping) return;
  int running = 0;
  impl_->inCurl = true;
  curl_multi_socket_action(impl_->multi, fd, events, &running);
  impl_->inCurl = false;
  collectFinished();
  watchIdle();
}

void HttpClient::threadMain() {
  {
    std::lock_guard lock(impl_->startMutex);
    impl_->loop = RunLoop::currentRef();
    impl_->ready = true;
  }
  impl_->readyCv.notify_all();
  while (!impl_->stopping) {
    impl_->loop->runUntilIdle();
    int running = 0;
    curl_multi_perform(impl_->multi, &running);
    collectFinished();
    if (impl_->stopping) break;
    // libcurl shortens the wait to its own next timeout; the loop's own timers and
    // calls are waited for here. Without either only a post (or the stop) ends it.
    auto idle = failIdleTransfers();
    long long waitMs = idle ? std::chrono::ceil<std::chrono::milliseconds>(*idle).count() : kIdleWaitMs;
    if (auto next = impl_->loop->nextWork())
      waitMs = std::min<long long>(
          waitMs,
          std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now()).count()));
    // Work posted straight to the loop wakes the poll as well as curl_multi_wakeup does.
    curl_waitfd posted{impl_->loop->wakeFd(), CURL_WAIT_POLLIN, 0};
    curl_multi_poll(impl_->multi, &posted, posted.fd >= 0 ? 1 : 0,
                    static_cast<int>(std::clamp<long long>(waitMs, 0, kIdleWaitMs)), nullptr);
  }
}

std::optional<Steady::duration> HttpClient::failIdleTransfers() {
  auto now = Steady::now();
  std::optional<Steady::duration> wait;
  for (auto it = impl_->transfers.begin(); it != impl_->transfers.end();) {
    Transfer& t = *it->second;
    auto deadline = t.failsAt();
    if (deadline > now) {
      wait = std::min(wait.value_or(deadline - now), deadline - now);
      ++it;
      continue;
    }
    curl_multi_remove_handle(impl_->multi, it->first);
    auto r = t.request;
    if (!r->isBackground()) --gActivity;
    it = impl_->transfers.erase(it);
    if (!r->claimFinish()) continue;  // cancelled meanwhile
    r->error_ = timedOut();
    r->loop_->post([r] { r->deliver(); });
  }
  return wait;
}

void HttpClient::start(const std::shared_ptr<HttpRequest>& request) {
  bool wantsUp = request->wantsUploadProgress(), wantsDown = request->wantsDownloadProgress();
  if (mayActHere()) {
    setUp(request, wantsUp, wantsDown);
    return;
  }
  post([this, request, wantsUp, wantsDown] { setUp(request, wantsUp, wantsDown); });
}

void HttpClient::setUp(const std::shared_ptr<HttpRequest>& request, bool wantsUp, bool wantsDown) {
  {
    if (impl_->stopping) return;
    auto t = std::make_unique<Transfer>();
    t->request = request;
    t->wantsUp = wantsUp;
    t->wantsDown = wantsDown;
    t->pool = &impl_->handles;
    CURL* easy = impl_->handles.take();
    t->easy = easy;
    bool ok = easy != nullptr;
    auto set = [&](CURLoption o, auto v) { ok = ok && curl_easy_setopt(easy, o, v) == CURLE_OK; };
    set(CURLOPT_URL, request->url().c_str());
    const bool validUrl = isHttpUrl(request->url());
    const bool https = validUrl && Url::parse(request->url())->scheme == "https";
    if (!ok || !validUrl) {
      if (request->claimFinish()) {
        request->error_ = Error{HttpRequest::kErrorDomain, HttpRequest::kUnableToCreateRequest,
                                "Unable to create request (bad url?)", nullptr};
        request->loop_->post([request] { request->deliver(); });
      }
      return;
    }
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    if (request->followsRedirects()) {
      // From https only to https: a redirect never downgrades the connection.
      set(CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
      set(CURLOPT_FOLLOWLOCATION, 1L);
      set(CURLOPT_MAXREDIRS, 5L);
    }
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_ACCEPT_ENCODING, "");
    t->idleLimit = std::chrono::duration_cast<Steady::duration>(
        std::chrono::duration<double>(request->timeOutSeconds()));
    if (request->totalTimeOutSeconds() > 0)
      t->deadline = Steady::now() + std::chrono::duration_cast<Steady::duration>(
                                        std::chrono::duration<double>(request->totalTimeOutSeconds()));
    t->maxReceived = request->maxResponseBytes();
    set(CURLOPT_WRITEFUNCTION, onWrite);
    set(CURLOPT_WRITEDATA, t.get());
    set(CURLOPT_HEADERFUNCTION, onHeader);
    set(CURLOPT_HEADERDATA, t.get());
    set(CURLOPT_XFERINFOFUNCTION, onProgress);
    set(CURLOPT_XFERINFODATA, t.get());
    set(CURLOPT_NOPROGRESS, 0L);
    if (request->useCookiePersistence()) {
      t->usedCookies = true;
      set(CURLOPT_SHARE, impl_->share);
      set(CURLOPT_COOKIEFILE, "");
    }
    const std::string& method = request->requestMethod();
    bool formOk = true;
    if (!request->rawBody_ && request->isForm_ &&
        request->postFormat_ == HttpRequest::PostFormat::Multipart) {
      formOk = buildForm(easy, *t, request->postValues_, request->parts_);
      set(CURLOPT_MIMEPOST, t->mime);
      // libcurl adds its boundary to this type.
      t->headers = curl_slist_append(t->headers, "Content-Type: multipart/form-data; charset=utf-8");
    } else {
      auto [body, contentType] = request->buildBody();
      if (method == "POST" || !body.empty()) {
        t->body = std::move(body);
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
        set(CURLOPT_POSTFIELDS, t->body.data());
        if (!contentType.empty())
          t->headers = curl_slist_append(t->headers, ("Content-Type: " + contentType).c_str());
      }
    }
    if (method != "GET" && method != "POST") set(CURLOPT_CUSTOMREQUEST, method.c_str());
    for (const auto& [name, value] : request->requestHeaders())
      t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
    t->headers = curl_slist_append(t->headers, "Expect:");
    set(CURLOPT_HTTPHEADER, t->headers);
    if (!formOk) {
      if (request->claimFinish()) {
        request->error_ = Error{HttpRequest::kErrorDomain, HttpRequest::kUnableToCreateRequest,
                                "Unable to create request: a file to send cannot be read", nullptr};
        request->loop_->post([request] { request->deliver(); });
      }
      return;
    }
    if (!ok || request->isCancelled()) {
      if (request->claimFinish()) {
        request->error_ =
            Error{HttpRequest::kErrorDomain, HttpRequest::kInternalError, "Cannot set up", nullptr};
        request->loop_->post([request] { request->deliver(); });
      }
      return;
    }
    if (!request->isBackground()) ++gActivity;
    t->moved();
    curl_multi_add_handle(impl_->multi, easy);
    impl_->transfers[easy] = std::move(t);
    if (impl_->socketDriven) watchIdle();
  }
}

void HttpClient::abort(const std::shared_ptr<HttpRequest>& request) {
  if (mayActHere()) {
    remove(request);
    return;
  }
  post([this, request] { remove(request); });
}

void HttpClient::remove(const std::shared_ptr<HttpRequest>& request) {
  for (auto it = impl_->transfers.begin(); it != impl_->transfers.end(); ++it) {
    if (it->second->request == request) {
      if (!request->isBackground()) --gActivity;
      curl_multi_remove_handle(impl_->multi, it->first);
      impl_->transfers.erase(it);
      return;
    }
  }
}

}  // namespace base
