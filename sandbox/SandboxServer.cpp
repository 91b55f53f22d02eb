/*
 * Answers the client's HTTP calls from a local database and a chat store, standing in for the real
 * service in development and tests. open fills the stores, builds the signature verifier and
 * registers the routes; start and run call it themselves when no verifier exists yet, then bind
 * the port and listen. An agent request passes the fault and hold gate, has its arguments
 * collected and its signature verified, and is then dispatched by the inner address in "rurl" to a
 * registered handler, whose JSON gets the server's own address filled in. Requests run on several
 * threads, so the state they share sits in Impl under one mutex per concern. stop wakes waiting
 * calls before it joins and drains.
 */
#include "sandbox/SandboxServer.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "platform/base/Json.h"
#include "platform/base/Strings.h"
#include "platform/base/UrlCoding.h"
#include "platform/base/Utf16.h"
#include "sandbox/AccountRoutes.h"
#include "sandbox/ChatRoutes.h"
#include "sandbox/CommentRoutes.h"
#include "sandbox/ComposeRoutes.h"
#include "sandbox/DetailRoutes.h"
#include "sandbox/FeedRoutes.h"
#include "sandbox/FeedScreenRoutes.h"
#include "sandbox/FeedWorld.h"
#include "sandbox/FindFriendRoutes.h"
#include "sandbox/FriendRoutes.h"
#include "sandbox/GiftRoutes.h"
#include "sandbox/GroupRoutes.h"
#include "sandbox/GroupSearchRoutes.h"
#include "sandbox/GuardedHttpServer.h"
#include "sandbox/LbsRoutes.h"
#include "sandbox/ListRoutes.h"
#include "sandbox/LogRoutes.h"
#include "sandbox/MessageCenterRoutes.h"
#include "sandbox/OAuthVerifier.h"
#include "sandbox/PhotoRoutes.h"
#include "sandbox/Pictures.h"
#include "sandbox/ProfileCardRoutes.h"
#include "sandbox/ProfileRoutes.h"
#include "sandbox/RecordRoutes.h"
#include "sandbox/RepasteRoutes.h"
#include "sandbox/SettingsRoutes.h"
#include "sandbox/ShakeRoutes.h"
#include "sandbox/ShellRoutes.h"
#include "sandbox/SquareRoutes.h"
#include "sandbox/TopicRoutes.h"
#include "sandbox/WebPageRoutes.h"

namespace sandbox {

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

// Splits "a=1&b=2" into decoded pairs; empty pieces are skipped.
Params splitQuery(const std::string& query) {
  // Pieces are cut first and decoded afterwards, so an escaped "&" or "=" inside a value does not
  // split it. "a=b=c" gives key "a" and value "b=c"; a bare "a" gives an empty value.
  Params out;
  std::size_t pos = 0;
  // For "a=1&b=2" the position goes 0, 4, 8 and the loop ends past size 7. An empty query takes
  // one pass, finds an empty piece and yields no pairs.
  while (pos <= query.size()) {
    std::size_t amp = query.find('&', pos);
    if (amp == std::string::npos) amp = query.size();
    std::string piece = query.substr(pos, amp - pos);
    if (!piece.empty()) {
      std::size_t eq = piece.find('=');
      std::string k = piece.substr(0, eq);
      std::string v = eq == std::string::npos ? std::string() : piece.substr(eq + 1);
      out.emplace_back(base::percentDecode(k), base::percentDecode(v));
    }
    pos = amp + 1;
  }
  return out;
}

// The first pair with the key wins when a key is repeated. The pointer leads into `params`, so it
// holds only while that vector lives unchanged; null means the key is absent, which differs from
// an empty value.
const std::string* findParam(const Params& params, const std::string& key) {
  for (const auto& [k, v] : params)
    if (k == key) return &v;
  return nullptr;
}

// Every parameter, and every argument of the inner call in "rurl", is UTF-8 text.
bool allUtf8(const Params& params) {
  for (const auto& [k, v] : params) {
    if (!base::isValidUtf8(k) || !base::isValidUtf8(v)) return false;
    if (k != "rurl") continue;
    // The inner query is still escaped once more at this level, so bad bytes written as escapes
    // there show up only after this second split. The recursion ends because each inner query is
    // shorter than the text it came from.
    std::size_t q = v.find('?');
    if (q != std::string::npos && !allUtf8(splitQuery(v.substr(q + 1)))) return false;
  }
  return true;
}

// The request argument that names a call for good (the client's uploads carry it).
constexpr const char* kIdempotencyKey = "idempotency_key";

base::Value notUtf8Answer() { return SandboxServer::errorAnswer(1, "参数错误: 不是 UTF-8 文本"); }

void sendJson(httplib::Response& res, const base::Value& v) {
  res.set_content(SandboxServer::toJson(v), "application/json; charset=utf-8");
}

// Stored addresses of this server hold FeedWorld::kHost: its own address is known
// only once it listens, and changes from run to run over the same database.
std::string withHost(const std::string& text, const std::string& baseUrl) {
  return text.find(FeedWorld::kHost) == std::string::npos ? text
                                                          : base::replaceAll(text, FeedWorld::kHost, baseUrl);
}

}  // namespace

// Arguments inside "rurl" take precedence over the request's outer ones. An absent argument and an
// empty one both read as an empty string; a handler that must tell them apart has to look in
// `query` and `params` itself.
std::string InnerCall::arg(const std::string& key) const {
  if (const auto* v = findParam(query, key)) return *v;
  if (const auto* v = findParam(params, key)) return *v;
  return {};
}

// State shared by the request threads. `http` is declared first and so destroyed last, after the
// mutexes and maps its handlers use; that is why stop has to end the running requests before this
// object goes away.
struct SandboxServer::Impl {
  explicit Impl(double requestReadSeconds) : http(requestReadSeconds) {}
  GuardedHttpServer http;
  std::thread thread;
  // Guards both route maps. It is held only to look up or store a handler, not while one runs.
  std::mutex routesMutex;
  std::map<std::string, InnerHandler> routes;
  std::map<std::string, InnerHandler> unsignedRoutes;
  std::atomic<int> rejected{0};
  // Null until open has set up the databases; start and run read a set verifier as "already
  // opened".
  std::unique_ptr<OAuthVerifier> verifier;
  std::mutex challengesMutex;
  std::set<std::string> challenges;  // captcha challenges handed out
  // Numbers new challenges: "c1", "c2" and so on. It only grows, so a spent id is not handed out
  // again within a run.
  std::atomic<int> challengeCount{0};

  // Guards `stopping` and `holding`, which share one condition variable. Each waiter therefore
  // tests its own predicate again on waking, since the signal may be meant for the other kind.
  std::mutex stoppingMutex;
  std::condition_variable stoppingChanged;
  bool stopping = false;
  bool holding = false;  // under stoppingMutex, signalled by stoppingChanged

  void waitWhileHeld() {
    std::unique_lock lock(stoppingMutex);
    // A stopping server lets held calls go too; otherwise stop would wait for a release that may
    // not come.
    stoppingChanged.wait(lock, [this] { return !holding || stopping; });
  }

  // Guards the fault settings and the random generator, which request threads must not draw from
  // at the same time.
  std::mutex faultsMutex;
  Faults faults;
  std::mt19937 faultRandom{1};
  std::atomic<int> failed{0};

  // Calls with an idempotency key: a repeat of one that succeeded gets its answer
  // without being worked out again, and waits while the first is still being worked
  // out. A refusal is not kept: the retry of a refused upload is tried anew.
  std::mutex keysMutex;
  std::condition_variable keysChanged;
  std::set<std::pair<std::int64_t, std::string>> keysInProgress;

  // Works a call out at most once per user and key while its success is kept, and returns the JSON
  // text. The same key from two users makes two separate calls, because the uid is part of the
  // identity.
  std::string answerOnce(std::int64_t uid, const std::string& key, SandboxDatabase& db,
                         const std::function<base::Value()>& work) {
    const auto id = std::make_pair(uid, key);
    {
      std::unique_lock lock(keysMutex);
      // Looking for a kept answer and claiming the key happen under one hold of the lock, so two
      // simultaneous repeats cannot both become the first. After a refusal the woken waiter finds
      // nothing kept and works the call out itself.
      keysChanged.wait(lock, [&] { return !keysInProgress.count(id); });
      if (auto first = db.keyedAnswer(uid, key)) return *first;
      keysInProgress.insert(id);
    }
    // Runs without the lock, so calls under other keys go on meanwhile; only repeats of this key
    // wait.
    base::Value answer = work();
    std::string text = toJson(answer);
    const base::Value& ret = answer.isDictionary() ? answer.dictionaryValue()->get("ret") : base::Value();
    // Only an answer whose "ret" is the integer 1 is kept. When keeping it fails, the caller gets
    // an error in place of the success.
    if (ret.isInt() && ret.intValue() == 1 && !db.keepKeyedAnswer(uid, key, text))
      text = toJson(errorAnswer(1, "服务器错误"));
    {
      std::lock_guard lock(keysMutex);
      // The key is given up only after the answer is stored, so a waiter that wakes finds it.
      // Erasing it earlier would let a repeat slip in between and do the work twice.
      keysInProgress.erase(id);
    }
    // Waiters for different keys share this condition, so waking just one could wake the wrong
    // one.
    keysChanged.notify_all();
    return text;
  }

  // How long a worked-out call's answer waits, decided under the lock.
  int nextAnswerDelay() {
    std::lock_guard lock(faultsMutex);
    if (faults.answerDelayMs <= 0) return 0;
    // Both ends are included: a setting of 200 gives 0 to 200 ms. Varying waits let answers to
    // parallel calls arrive in another order than the calls did.
    return std::uniform_int_distribution<int>(0, faults.answerDelayMs)(faultRandom);
  }

  // The delay to wait and whether this call fails, decided under the lock.
  std::pair<int, bool> nextFault(const std::string& path) {
    std::lock_guard lock(faultsMutex);
    // A call outside the prefix neither uses up `failFirst` nor draws a random number, so
    // unrelated traffic does not shift the planned failures. An empty prefix matches every path.
    if (!path.starts_with(faults.pathPrefix)) return {0, false};
    // The countdown goes before the fraction: with `failFirst` 2 the first two matching calls
    // fail, and from the third on only `failFraction` decides.
    if (faults.failFirst > 0) {
      --faults.failFirst;
      return {faults.delayMs, true};
    }
    // The draw lies in [0, 1), so a fraction of 0.25 fails about one call in four and 1 fails them
    // all. With a fraction of 0 no number is drawn.
    bool fail = faults.failFraction > 0 &&
                std::uniform_real_distribution<double>(0, 1)(faultRandom) < faults.failFraction;
    return {faults.delayMs, fail};
  }
};

SandboxServer::SandboxServer(Options options)
    : impl_(std::make_unique<Impl>(options.requestReadSeconds)), options_(std::move(options)) {}

// stop also copes with a server that was never opened or started, so destroying one needs no
// check.
SandboxServer::~SandboxServer() { stop(); }

// Decides whether a sign-in must still solve a captcha; nothing means it may pass. Passing needs
// both the right code and a challenge handed out earlier and not yet spent.
std::optional<SandboxServer::CaptchaRefusal> SandboxServer::captchaRefusal(const std::string* code,
                                                                           const std::string* rcode) {
  bool known = false;
  {
    std::lock_guard lock(impl_->challengesMutex);
    known = rcode && impl_->challenges.count(*rcode) > 0;
    // A challenge is spent by its right answer; a wrong one may be tried again.
    if (known && code && *code == kCaptchaCode) {
      impl_->challenges.erase(*rcode);
      return std::nullopt;
    }
  }
  // A wrong code for a known challenge gets the same id back; a missing, unknown or spent one gets
  // a new id. So a first try without a code gets 8000 and a new challenge, and a wrong answer to
  // it gets 8010 with that challenge again.
  std::string id = known ? *rcode : "c" + std::to_string(++impl_->challengeCount);
  {
    std::lock_guard lock(impl_->challengesMutex);
    impl_->challenges.insert(id);
  }
  return CaptchaRefusal{code ? 8010 : 8000, id,
                        baseUrl() + "/interface/getcaptcha.php?key=" + id + "&keytype=reg"};
}

// Code and text travel joined in one string: code 1 with the text "x" becomes
// {"ret":0,"error":"1:x"}.
base::Value SandboxServer::errorAnswer(long long code, const std::string& message) {
  return base::Dictionary::make({{"ret", 0}, {"error", std::to_string(code) + ":" + message}});
}

std::string SandboxServer::toJson(const base::Value& value) {
  // A value that cannot be written as JSON still yields a well-formed error body, so callers need
  // no failure path of their own.
  return base::Json::write(value).value_or(R"({"ret":0,"error":"1:internal error"})");
}

// Depends on `port_`, which is set once start or run has bound the port; an address built earlier
// would carry the wrong one.
std::string SandboxServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

// The key is either an inner method name or an inner path, as innerCall looks up both. A second
// handler under the same key replaces the first.
void SandboxServer::addInnerRoute(const std::string& key, InnerHandler handler) {
  std::lock_guard lock(impl_->routesMutex);
  impl_->routes[key] = std::move(handler);
}

// Lets code inside the server run a registered call directly, with the user and arguments the
// caller put into `call`. Nothing is returned when no signed route has that key; unsigned routes
// are not searched.
std::optional<base::Value> SandboxServer::answerInner(const std::string& key, const InnerCall& call) {
  InnerHandler handler;
  {
    std::lock_guard lock(impl_->routesMutex);
    auto it = impl_->routes.find(key);
    if (it == impl_->routes.end()) return std::nullopt;
    // The handler is copied out and called after the lock is released. It may then call
    // answerInner or add routes itself, which would deadlock on this mutex if it were still held.
    handler = it->second;
  }
  return handler(call, db_);
}

// Kept apart from the signed routes: these are reached only by requests carrying a "third"
// argument, and a key found here does not answer a signed call.
void SandboxServer::addUnsignedInnerRoute(const std::string& key, InnerHandler handler) {
  std::lock_guard lock(impl_->routesMutex);
  impl_->unsignedRoutes[key] = std::move(handler);
}

void SandboxServer::addPage(const std::string& path, PageHandler handler) {
  impl_->http.Get(
      path, [this, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
        std::size_t q = req.target.find('?');
        // The raw target is split here, so values are decoded exactly once. "a%2520b" becomes
        // "a%20b" at this point and "a b" after the replacement below.
        Params query = q == std::string::npos ? Params{} : splitQuery(req.target.substr(q + 1));
        // The client's signed GET values carry their spaces as %2520.
        for (auto& [k, v] : query) v = base::replaceAll(v, "%20", " ");
        res.set_content(withHost(toJson(handler(query, db_)), baseUrl()), "application/json; charset=utf-8");
      });
}

void SandboxServer::addBinaryPage(const std::string& pathPattern, BinaryHandler handler) {
  impl_->http.Get(pathPattern,
                  [handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
                    // The handler gets the path alone, without the query, and an empty answer from
                    // it becomes a 404.
                    auto answer = handler(req.path);
                    if (!answer) {
                      res.status = 404;
                      res.set_content("not found", "text/plain");
                      return;
                    }
                    res.set_content(answer->body, answer->contentType);
                  });
}

// Counts requests whose signature did not verify, once each, even when a GET was tried with both
// spellings of its spaces.
int SandboxServer::rejectedCount() const { return impl_->rejected.load(); }

void SandboxServer::setFaults(const Faults& faults) {
  std::lock_guard lock(impl_->faultsMutex);
  impl_->faults = faults;
  // Reseeding makes a run repeatable: the same seed and the same order of calls give the same
  // failures and delays.
  impl_->faultRandom.seed(faults.seed);
}

// Counts only the 503 answers given on purpose, not errors that handlers report.
int SandboxServer::failedCount() const { return impl_->failed.load(); }

// Calls wait from now on in the pre-routing handler; those already past it carry on. No signal is
// needed, as nobody waits for the hold to begin.
void SandboxServer::holdCalls() {
  std::lock_guard lock(impl_->stoppingMutex);
  impl_->holding = true;
}

void SandboxServer::releaseCalls() {
  {
    std::lock_guard lock(impl_->stoppingMutex);
    impl_->holding = false;
  }
  impl_->stoppingChanged.notify_all();
}

// The steps build on each other: the database before its seed, the stores before the routes.
// Setting the verifier comes after the last step that can fail, so a failed open can be told from
// a finished one.
base::Result<> SandboxServer::open() {
  TAVELO_TRY(db_.open(options_.dbPath));
  if (options_.seed && !db_.seedDemoWorld())
    return base::Error{SandboxDatabase::kErrorDomain, 0, "cannot seed the demo world", {}};
  // The chat store gets a file of its own beside the main one: "x.db" goes with "x.db-chat".
  // ":memory:" is passed on unchanged, because with a suffix SQLite would take it for an ordinary
  // file name.
  chat_ =
      std::make_unique<ChatHub>(options_.dbPath == ":memory:" ? options_.dbPath : options_.dbPath + "-chat");
  if (!chat_->open() || (options_.seed && !chat_->seed(static_cast<double>(std::time(nullptr)))))
    return base::Error{SandboxDatabase::kErrorDomain, 0, "cannot open the chat database", {}};
  // A copy goes into the key lookup, so the verifier does not depend on the options staying as
  // they are.
  auto consumers = options_.consumers;
  impl_->verifier = std::make_unique<OAuthVerifier>(
      [consumers](const std::string& key) -> std::optional<std::string> {
        for (const auto& c : consumers)
          if (c.key == key) return c.secret;
        return std::nullopt;
      },
      [this](const std::string& token) -> std::optional<OAuthVerifier::TokenInfo> {
        // Looked up on each verification, so a token issued a moment ago counts at once.
        auto row = db_.token(token);
        if (!row) return std::nullopt;
        return OAuthVerifier::TokenInfo{row->secret, row->uid};
      });

  auto& http = impl_->http;
  // A connection that sends nothing is closed after a second, between requests too.
  http.set_keep_alive_timeout(1);
  // Headers and body go out in separate writes; without this each answer on a
  // kept-alive connection waits for the client's delayed acknowledgement.
  http.set_tcp_nodelay(true);
  // Without the library's SO_REUSEPORT: a second sandbox on a port in use fails
  // instead of sharing it.
  http.set_socket_options([](socket_t sock) {
    // On POSIX systems this lets a restarted sandbox bind its port while old connections still
    // linger in TIME_WAIT.
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  http.set_payload_max_length(options_.maxBodyBytes);
  http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    // Signing in is exempt from faults, holds and delays, so a test can set them up and still get
    // a token.
    if (req.path == "/oauth/access_token.json") return httplib::Server::HandlerResponse::Unhandled;
    auto [delayMs, fail] = impl_->nextFault(req.path);
    if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    // The hold comes after the delay and before the failure, so a call chosen to fail also waits
    // until it is released or the server stops.
    impl_->waitWhileHeld();
    GuardedHttpServer::restartReadClock();  // the delay is ours, not the client's
    if (!fail) return httplib::Server::HandlerResponse::Unhandled;
    impl_->failed++;
    // The body is left unread: the connection must not carry on after it.
    res.set_header("Connection", "close");
    GuardedHttpServer::closeAfterResponse();
    res.status = 503;
    res.set_content("sandbox: failed on purpose", "text/plain; charset=utf-8");
    return httplib::Server::HandlerResponse::Handled;
  });
  http.set_post_routing_handler([this](const httplib::Request& req, httplib::Response&) {
    if (req.path == "/oauth/access_token.json") return;
    // The handler has done its work by now, so a client that gives up during this wait still
    // leaves its changes stored.
    if (int ms = impl_->nextAnswerDelay()) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  });
  // Verifies the request; on success answers the decoded parameters it was signed over.
  auto verified = [this](const httplib::Request& req, const Params& candidates, const Params* spaced,
                         Verification* result) -> const Params* {
    // The signed address is rebuilt from the Host header and the path without its query; the
    // arguments go in separately. The pointer returned below leads into the caller's own lists,
    // which must outlive its use.
    SignedRequest sr{req.method, "http://" + req.get_header_value("Host") + req.path, req.path, candidates};
    *result = impl_->verifier->verify(sr);
    if (result->status == Verification::Status::Ok) return &candidates;
    // A GET value's spaces travel as %2520, so "%20" after one decoding may stand for a space.
    if (spaced && result->status == Verification::Status::BadSignature) {
      // Only a bad signature is worth a second try, since other refusals do not depend on how
      // spaces are written. `result` then holds the outcome of this later attempt.
      sr.params = *spaced;
      *result = impl_->verifier->verify(sr);
      if (result->status == Verification::Status::Ok) return spaced;
    }
    impl_->rejected++;
    return nullptr;
  };

  auto collect = [](const httplib::Request& req, Params* params, std::vector<FilePart>* files, Params* spaced,
                    bool* hasSpaced) {
    *hasSpaced = false;
    if (req.method == "GET") {
      std::size_t q = req.target.find('?');
      *params = q == std::string::npos ? Params{} : splitQuery(req.target.substr(q + 1));
      *spaced = *params;
      // A user may also have typed a literal "%20", which this copy would turn into a space. Hence
      // `params` keeps the text as it came and is tried first.
      for (auto& [k, v] : *spaced) {
        if (v.find("%20") != std::string::npos) {
          v = base::replaceAll(v, "%20", " ");
          *hasSpaced = true;
        }
      }
      return;
    }
    if (req.is_multipart_form_data()) {
      // A part with a file name is a file even when it is empty; files stay out of the arguments
      // that the signature is checked over.
      for (const auto& [name, part] : req.files) {
        if (part.filename.empty())
          params->emplace_back(name, part.content);
        else
          files->push_back({name, part.filename, part.content_type, part.content});
      }
      return;
    }
    for (const auto& [k, v] : req.params) params->emplace_back(k, v);
  };

  // Exchanges an account and password, or a kit token, for a new access token. Success is a
  // form-encoded body, while refusals are JSON. The checks run in order: text encoding, signature,
  // account, captcha, password.
  auto login = [this, verified, collect](const httplib::Request& req, httplib::Response& res) {
    Params params, spaced;
    std::vector<FilePart> files;
    bool hasSpaced = false;
    collect(req, &params, &files, &spaced, &hasSpaced);
    if (!allUtf8(params)) {
      sendJson(res, notUtf8Answer());
      return;
    }
    Verification v;
    const Params* p = verified(req, params, hasSpaced ? &spaced : nullptr, &v);
    // An ordinary signed call is not enough here; the verifier must also have recognised it as a
    // sign-in request.
    if (!p || !v.xauth) {
      sendJson(res, errorAnswer(40101, "签名无效"));
      return;
    }
    const std::string* account = findParam(*p, "x_auth_username");
    const std::string* password = findParam(*p, "x_auth_password");
    auto user = account ? db_.userByAccount(*account) : std::nullopt;
    // QQ and Weibo sign-ins: the sandbox's kit tokens stand for the demo user and
    // for the half-made account.
    const std::string* kitToken = findParam(*p, "tencent_token");
    if (!kitToken) kitToken = findParam(*p, "weibo_token");
    // A kit token counts only when no account name was sent. One that matches neither constant
    // leaves `user` empty and is refused as an unknown account.
    if (!account && kitToken) {
      if (*kitToken == kKitToken) user = db_.userById(10001);
      if (*kitToken == kHalfMadeKitToken) user = db_.userById(10100);
      if (!user) {
        sendJson(res, base::Dictionary::make({{"error", "4001104:帐号不存在"}}));
        return;
      }
      auto token = db_.issueToken(user->uid);
      res.set_content("oauth_token=" + base::percentEncodeRfc3986(token.token) + "&oauth_token_secret=" +
                          base::percentEncodeRfc3986(token.secret) + "&user_id=" + std::to_string(user->uid) +
                          "&is_semi_account=" + (user->semi ? "1" : "0"),
                      "application/x-www-form-urlencoded; charset=utf-8");
      return;
    }
    if (!user) {
      sendJson(res, base::Dictionary::make({{"error", "4001104:帐号不存在"}}));
      return;
    }
    // The captcha comes before the password, and its right answer spends the challenge. After a
    // right code with a wrong password, repeating the same request gets 8010 and a new challenge.
    if (user->account == kCaptchaAccount) {
      if (auto refusal = captchaRefusal(findParam(*p, "code"), findParam(*p, "rcode"))) {
        sendJson(res, base::Dictionary::make({{"captcha", refusal->captcha},
                                              {"rcode", refusal->rcode},
                                              {"captcha_url", refusal->captchaUrl}}));
        return;
      }
    }
    if (!password || !db_.checkPassword(user->uid, *password)) {
      sendJson(res, base::Dictionary::make({{"error", "4001105:帐号或密码不对"}}));
      return;
    }
    auto token = db_.issueToken(user->uid);
    std::string body = "oauth_token=" + base::percentEncodeRfc3986(token.token) +
                       "&oauth_token_secret=" + base::percentEncodeRfc3986(token.secret) +
                       "&user_id=" + std::to_string(user->uid) +
                       "&is_semi_account=" + (user->semi ? "1" : "0");
    res.set_content(body, "application/x-www-form-urlencoded; charset=utf-8");
  };
  http.Post("/oauth/access_token.json", login);

  // The e-mail password reset, straight on the API host: an account known by its
  // name gets a new password by mail.
  http.Post("/users/sendpwd", [this, collect](const httplib::Request& req, httplib::Response& res) {
    Params params, spaced;
    std::vector<FilePart> files;
    bool hasSpaced = false;
    collect(req, &params, &files, &spaced, &hasSpaced);
    const std::string* name = findParam(params, "username");
    const std::string* app = findParam(params, "appid");
    // "appid" only has to be present; its value is not looked at. The call just looks the account
    // up and leaves its stored password as it is.
    if (!app || !name || !db_.userByAccount(*name)) {
      sendJson(res, errorAnswer(4001104, "帐号不存在"));
      return;
    }
    sendJson(res, base::Dictionary::make({{"ret", 1}}));
  });

  // The inner call of the parameters' "rurl" and its handler among the routes.
  auto innerCall = [this](const httplib::Request& req, const Params& p, bool unsignedCall, InnerCall* call,
                          InnerHandler* handler) -> bool {
    // False means only that "rurl" is missing or empty. A call without a matching route still
    // returns true and leaves `handler` empty, so the caller can report the two cases differently.
    const std::string* rurl = findParam(p, "rurl");
    if (!rurl || rurl->empty()) return false;
    call->method = req.method;
    std::size_t q = rurl->find('?');
    call->path = rurl->substr(0, q);
    if (q != std::string::npos) call->query = splitQuery(rurl->substr(q + 1));
    call->params = p;
    std::lock_guard lock(impl_->routesMutex);
    auto& routes = unsignedCall ? impl_->unsignedRoutes : impl_->routes;
    auto it = routes.end();
    // The method name goes first and the path is the fallback. "/api?method=a.b&n=2" looks for
    // "a.b", then for "/api", and hands the handler both arguments in `query`.
    if (const auto* m = findParam(call->query, "method")) it = routes.find(*m);
    if (it == routes.end()) it = routes.find(call->path);
    if (it != routes.end()) *handler = it->second;
    return true;
  };

  // The main entry for both GET and POST: collects, verifies, finds the inner handler and sends
  // its JSON.
  auto agent = [this, verified, collect, innerCall](const httplib::Request& req, httplib::Response& res) {
    Params params, spaced;
    std::vector<FilePart> files;
    bool hasSpaced = false;
    collect(req, &params, &files, &spaced, &hasSpaced);
    // Stored text that is not UTF-8 would break every later answer that holds it.
    if (!allUtf8(params)) {
      sendJson(res, notUtf8Answer());
      return;
    }
    // "third" alone does not open a route: when no unsigned handler matches, the request goes on
    // to the signature check below. `files` is moved only on the branch that returns, so it is
    // still whole there.
    if (findParam(params, "third")) {
      InnerCall call;
      InnerHandler handler;
      if (innerCall(req, params, true, &call, &handler) && handler) {
        call.files = std::move(files);
        res.set_content(withHost(toJson(handler(call, db_)), baseUrl()), "application/json; charset=utf-8");
        return;
      }
    }
    Verification v;
    const Params* p = verified(req, params, hasSpaced ? &spaced : nullptr, &v);
    if (!p) {
      // An unknown token gets a code of its own, 40102, so the client can tell it from the other
      // signature failures, which share 40101.
      bool badToken = v.status == Verification::Status::UnknownToken;
      sendJson(res, errorAnswer(badToken ? 40102 : 40101, badToken ? "令牌无效" : "签名无效"));
      return;
    }
    InnerCall call;
    InnerHandler handler;
    if (!innerCall(req, *p, false, &call, &handler)) {
      sendJson(res, errorAnswer(1, "缺少参数 rurl"));
      return;
    }
    call.files = std::move(files);
    // The user comes from the verified token, not from an argument, so handlers can rely on it as
    // the caller's identity.
    call.uid = v.uid;
    if (!handler) {
      sendJson(res, errorAnswer(1, "接口不存在"));
      return;
    }
    // A user's call under a key it sent before is not worked out again.
    const std::string* key = findParam(*p, kIdempotencyKey);
    // Kept answers belong to a user, so calls without one are worked out each time. So are calls
    // whose key is empty or longer than 128 bytes, without an error.
    if (key && call.uid != 0 && !key->empty() && key->size() <= 128) {
      // The address is filled in after answerOnce, so the kept text still holds the placeholder. A
      // repeat after a restart on another port then gets the current address.
      res.set_content(
          withHost(impl_->answerOnce(call.uid, *key, db_, [&] { return handler(call, db_); }), baseUrl()),
          "application/json; charset=utf-8");
      return;
    }
    res.set_content(withHost(toJson(handler(call, db_)), baseUrl()), "application/json; charset=utf-8");
  };
  http.Get("/mobile/agent3.json", agent);
  http.Post("/mobile/agent3.json", agent);
  // The web agent: a page of the web site for the signed-in user. The signature
  // is over "<host>/mobile/wapagent.json&uid=<uid>" (the user id joins the path),
  // and that id must be the token's. The page itself is then answered by a
  // redirect to the inner path of "rurl" on this host.
  http.Get(
      R"(/mobile/wapagent\.json&uid=(\d+))", [verified](const httplib::Request& req, httplib::Response& res) {
        Params params;
        std::size_t q = req.target.find('?');
        std::string query = q == std::string::npos ? std::string() : req.target.substr(q + 1);
        for (const auto& [k, v] : splitQuery(query)) params.emplace_back(k, v);
        // "rurl" is form-encoded: its blanks travel as "+".
        for (auto& [k, v] : params)
          if (k == "rurl") {
            std::size_t at = query.find("rurl=");
            std::size_t end = query.find('&', at);
            v = base::percentDecode(
                query.substr(at + 5, end == std::string::npos ? std::string::npos : end - at - 5), true);
          }
        Verification v;
        const Params* p = verified(req, params, nullptr, &v);
        const std::string* rurl = p ? findParam(*p, "rurl") : nullptr;
        // The ids are compared as text, so "007" in the path does not match user 7. The null check
        // comes first because a failed verification leaves no user to compare.
        if (!p || std::to_string(v.uid) != req.matches[1].str()) {
          res.status = 403;
          res.set_content("sandbox: the signature or the user does not match", "text/plain; charset=utf-8");
          return;
        }
        // Only a path of this host: never a redirect elsewhere. Browsers read a
        // back-slash as a slash, so "/\host" names another host as "//host" does.
        if (!rurl || rurl->empty() || rurl->front() != '/' ||
            (rurl->size() > 1 && ((*rurl)[1] == '/' || (*rurl)[1] == '\\'))) {
          res.status = 404;
          res.set_content("sandbox: no such page", "text/plain; charset=utf-8");
          return;
        }
        // Header values are ASCII: blanks and other bytes travel escaped.
        std::string location;
        // The byte must be unsigned, or those above 0x7F would give a negative table index. A
        // blank becomes "%20" and "中" becomes "%E4%B8%AD"; a "%" is kept, so escapes already
        // present are not escaped again.
        for (unsigned char c : *rurl) {
          static constexpr char kHex[] = "0123456789ABCDEF";
          if (c > 0x20 && c < 0x7f) {
            location += static_cast<char>(c);
          } else {
            location += '%';
            location += kHex[c >> 4];
            location += kHex[c & 15];
          }
        }
        res.status = 302;
        res.set_header("Location", location);
      });
  // httplib tries page patterns in the order they were registered, so with overlapping ones the
  // earlier wins. For inner routes it is the reverse: a later one under the same key replaces the
  // earlier.
  FriendRoutes::install(*this);
  FindFriendRoutes::install(*this);
  GiftRoutes::install(*this);
  ListRoutes::install(*this);
  LogRoutes::install(*this);
  RecordRoutes::install(*this);
  ShellRoutes::install(*this);
  AccountRoutes::install(*this);
  WebPageRoutes::install(*this);
  FeedRoutes::install(*this);
  FeedScreenRoutes::install(*this);
  DetailRoutes::install(*this);
  Pictures::install(*this);
  ComposeRoutes::install(*this);
  PhotoRoutes::install(*this);
  ProfileRoutes::install(*this);
  ProfileCardRoutes::install(*this);
  SettingsRoutes::install(*this);
  CommentRoutes::install(*this);
  RepasteRoutes::install(*this);
  SquareRoutes::install(*this);
  TopicRoutes::install(*this);
  // Takes the hub by reference, so `chat_` must exist by now and outlive the requests.
  ChatRoutes::install(*this, *chat_);
  LbsRoutes::install(*this);
  GroupRoutes::install(*this);
  ShakeRoutes::install(*this);
  GroupSearchRoutes::install(*this);
  MessageCenterRoutes::install(*this);
  return {};
}

// Listens on a background thread and returns once the server runs. Port 0 lets the system choose
// one, which baseUrl then reports.
bool SandboxServer::start(const std::string& host, int port) {
  if (!impl_->verifier && !open()) return false;
  auto& http = impl_->http;
  if (port == 0) {
    port_ = http.bind_to_any_port(host.c_str());
    if (port_ <= 0) return false;
  } else {
    if (!http.bind_to_port(host.c_str(), port)) return false;
    port_ = port;
  }
  // The port is bound before this thread starts, so a port in use is reported to the caller as
  // false, and `port_` is set before the first request is answered.
  impl_->thread = std::thread([this] { impl_->http.listen_after_bind(); });
  while (!http.is_running()) std::this_thread::yield();
  return true;
}

// Like start, but listens on the calling thread and returns only when listening ends.
// `onListening` is told the real port after binding and before requests are served, so it must
// return for serving to begin.
bool SandboxServer::run(const std::string& host, int port, const std::function<void(int)>& onListening) {
  if (!impl_->verifier && !open()) return false;
  auto& http = impl_->http;
  port_ =
      port == 0 ? http.bind_to_any_port(host.c_str()) : (http.bind_to_port(host.c_str(), port) ? port : -1);
  if (port_ <= 0) return false;
  if (onListening) onListening(port_);
  bool listened = http.listen_after_bind();
  // Listening has ended, but handlers may still be at work; the caller may destroy the server as
  // soon as this returns.
  http.drain();
  return listened;
}

void SandboxServer::addWebPage(const std::string& path, WebPageHandler handler) {
  impl_->http.Get(path,
                  [this, handler = std::move(handler)](const httplib::Request&, httplib::Response& res) {
                    WebAnswer answer = handler();
                    res.status = answer.status;
                    if (!answer.location.empty()) res.set_header("Location", answer.location);
                    res.set_content(withHost(answer.body, baseUrl()), answer.contentType);
                  });
}

// For handlers that keep a request waiting for news, which they should do through
// holdUnlessStopping so that stop can wake them. The cookie text is empty when the request has
// none.
void SandboxServer::addHeldGet(const std::string& pathPattern, HeldGetHandler handler) {
  impl_->http.Get(pathPattern,
                  [this, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
                    WebAnswer answer = handler(req.path, req.get_header_value("Cookie"));
                    res.status = answer.status;
                    res.set_content(withHost(answer.body, baseUrl()), answer.contentType);
                  });
}

void SandboxServer::holdUnlessStopping(std::chrono::milliseconds limit) {
  std::unique_lock lock(impl_->stoppingMutex);
  // Returns at the limit or when the server stops, and at once if it is stopping already. A
  // wake-up from releaseCalls fails the test, and the wait goes on for the time that remains.
  impl_->stoppingChanged.wait_for(lock, limit, [this] { return impl_->stopping; });
}

void SandboxServer::stop() {
  {
    std::lock_guard lock(impl_->stoppingMutex);
    // Set under the mutex so that a waiter between its test and its sleep cannot miss it. It is
    // not cleared again, so holds after a stop end at once.
    impl_->stopping = true;
  }
  impl_->stoppingChanged.notify_all();
  // Waiting calls are woken before the server is stopped and joined; otherwise the join would last
  // as long as their holds. `chat_` is null when open has not got that far.
  if (chat_) chat_->stop();
  impl_->http.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
  // The requests being worked out end before what their handlers use goes away.
  impl_->http.drain();
}

}  // namespace sandbox
