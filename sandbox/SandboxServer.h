#pragma once

// A local stand-in of the service's API server. It answers the x_auth login on
// "/oauth/access_token.json" and the agent endpoint "/mobile/agent3.json", whose
// inner call travels in the "rurl" parameter and is dispatched to a registered
// route (by the inner "method" argument, else by the inner path). Every request
// must carry a valid OAuth 1.0 signature; an invalid one gets the token-error
// answer. Addresses of the sandbox's own pictures and pages are stored with
// FeedWorld::kHost in place of the host, which every text answer fills in with
// baseUrl(). Tests start it in-process on a free loopback port.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Value.h"
#include "sandbox/SandboxDatabase.h"

namespace sandbox {

class ChatHub;

struct ConsumerPair {
  std::string key;
  std::string secret;
};

struct FilePart {
  std::string name;
  std::string filename;
  std::string contentType;
  std::string content;
};

// One inner API call, after the signature was checked.
struct InnerCall {
  std::string method;                                       // HTTP method of the outer request
  std::string path;                                         // inner path, without its query
  std::vector<std::pair<std::string, std::string>> query;   // the inner query, decoded
  std::vector<std::pair<std::string, std::string>> params;  // the outer parameters, decoded
  std::vector<FilePart> files;
  std::int64_t uid = 0;  // signed-in user, 0 for anonymous calls

  // The inner argument, or the outer parameter, or "".
  std::string arg(const std::string& key) const;
};

using InnerHandler = std::function<base::Value(const InnerCall&, SandboxDatabase&)>;
// A page of the service's web site (outside the API): the decoded query in, the answer out.
using PageHandler = std::function<base::Value(const std::vector<std::pair<std::string, std::string>>& query,
                                              SandboxDatabase&)>;

// A page of the web site for web views, answered as it stands.
struct WebAnswer {
  int status = 200;
  std::string contentType = "text/html; charset=utf-8";
  std::string body;
  std::string location;  // for redirects
};
using WebPageHandler = std::function<WebAnswer()>;
// A GET that the server may hold (a long poll): the request path and its "Cookie"
// header in, the answer out.
using HeldGetHandler = std::function<WebAnswer(const std::string& path, const std::string& cookie)>;

// Bytes for a GET of the web site (pictures): content type and body.
struct BinaryAnswer {
  std::string contentType;
  std::string body;
};
// The request path in, nothing for a 404.
using BinaryHandler = std::function<std::optional<BinaryAnswer>(const std::string& path)>;

class SandboxServer {
 public:
  // The sign-in of this account is refused until it carries the answer to a captcha
  // challenge ("captcha" 8000, then 8010 for a wrong answer), whose right answer is
  // always kCaptchaCode; the picture is on "/interface/getcaptcha.php".
  static constexpr const char* kCaptchaAccount = "guard@tavelo.test";
  static constexpr const char* kCaptchaCode = "2046";
  // A QQ or Weibo access token that signs in as the demo user, and one that signs
  // in as the half-made account.
  static constexpr const char* kKitToken = "sandbox-kit-token";
  static constexpr const char* kHalfMadeKitToken = "sandbox-kit-token-half";
  struct Options {
    std::string dbPath = ":memory:";
    bool seed = true;
    std::vector<ConsumerPair> consumers;
    // Larger request bodies are refused (413) without being held in memory.
    std::size_t maxBodyBytes = std::size_t(64) << 20;
    // The time a request may take to arrive whole; slower clients are cut off.
    double requestReadSeconds = 10;
  };

  // Trouble on demand, so that clients reach their retry paths (or die between a
  // call's work and its answer). It touches every call except the sign-in. A failed
  // call gets HTTP 503 with a plain-text body, which a client sees as "no answer".
  struct Faults {
    int delayMs = 0;          // each call waits this long before it is worked out
    int failFirst = 0;        // the next N calls fail
    double failFraction = 0;  // after those, this share of calls fail (the same ones for a seed)
    std::uint32_t seed = 1;
    int answerDelayMs = 0;  // each answer waits up to this long after its call was worked out
    // Only calls whose path begins so take the delay and the failures ("" every call):
    // the API's calls, say, and not the pictures a screen downloads meanwhile.
    std::string pathPrefix = {};
  };

  explicit SandboxServer(Options options);
  ~SandboxServer();
  SandboxServer(const SandboxServer&) = delete;
  SandboxServer& operator=(const SandboxServer&) = delete;

  // Opens the database (seeding it when asked).
  base::Result<> open();
  // Listens on host:port (0 picks a free port) in a background thread. False when
  // the port is taken (by another sandbox too: ports are never shared).
  bool start(const std::string& host = "127.0.0.1", int port = 0);
  // Listens on the calling thread until stop().
  bool run(const std::string& host, int port, const std::function<void(int)>& onListening = {});
  void stop();

  int port() const { return port_; }
  // "http://127.0.0.1:PORT"
  std::string baseUrl() const;

  // Routes an inner call; key is an inner method name ("Push.register") or an inner path.
  void addInnerRoute(const std::string& key, InnerHandler handler);
  // The answer of the route registered under the key to the call, for a route built
  // on others' answers; nothing when no route has the key.
  std::optional<base::Value> answerInner(const std::string& key, const InnerCall& call);
  // A route the client calls without a signature (its parameters hold "third"); the
  // call counts as anonymous. Only such routes answer unsigned calls.
  void addUnsignedInnerRoute(const std::string& key, InnerHandler handler);
  // A GET page of the web site on the same port; add pages before start().
  void addPage(const std::string& path, PageHandler handler);
  // A GET web page (HTML, redirects); add pages before start().
  void addWebPage(const std::string& path, WebPageHandler handler);
  // For pages that hang: waits up to `limit` unless the server stops meanwhile.
  void holdUnlessStopping(std::chrono::milliseconds limit);
  // A GET answering bytes; the path is a regular expression. Add before start().
  void addBinaryPage(const std::string& pathPattern, BinaryHandler handler);
  // A GET whose path matches the regular expression; add before start().
  void addHeldGet(const std::string& pathPattern, HeldGetHandler handler);
  SandboxDatabase& database() { return db_; }
  // The chat service (after open()).
  ChatHub& chat() { return *chat_; }

  // Requests the sandbox refused for their signature, for tests.
  int rejectedCount() const;

  // Replaces the faults (and restarts the fraction's sequence); safe while serving.
  void setFaults(const Faults& faults);
  // Calls failed on purpose so far.
  int failedCount() const;
  // Holds every call (but the sign-in) before it is worked out, until releaseCalls()
  // or stop(): a test sees its request out for as long as it needs.
  void holdCalls();
  void releaseCalls();

  // The captcha guard of guarded calls: nothing when `code` answers the challenge
  // `rcode` (the challenge is then spent); otherwise the refusal, "captcha" 8000
  // without a code and 8010 with a wrong one, with a new challenge (or the same,
  // which may be tried again) and its picture's address.
  struct CaptchaRefusal {
    int captcha = 8000;
    std::string rcode;
    std::string captchaUrl;
  };
  std::optional<CaptchaRefusal> captchaRefusal(const std::string* code, const std::string* rcode);

  // The service's error answer: {"ret": 0, "error": "CODE:message"}.
  static base::Value errorAnswer(long long code, const std::string& message);
  static std::string toJson(const base::Value& value);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  SandboxDatabase db_;
  std::unique_ptr<ChatHub> chat_;
  Options options_;
  int port_ = 0;
};

}  // namespace sandbox
