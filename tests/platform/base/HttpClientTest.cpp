#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "platform/base/HttpClient.h"
#include "platform/base/HttpQueue.h"
#include "platform/base/HttpRequest.h"
#include "platform/base/RunLoop.h"
#include "support/LocalHttpServer.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"

using base::HttpQueue;
using base::HttpRequest;
using base::RunLoop;

namespace {

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Get("/text", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("桔瓦网 ok", "application/json");  // no charset: read as UTF-8
    });
    server_.Get("/gbk", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string("\xCD\xF8", 2), "text/plain; charset=GBK");  // 网
    });
    server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      std::string out = req.get_header_value("Content-Type").substr(0, 19) + "|";
      for (const auto& [k, v] : req.params) out += k + "=" + v + ";";
      for (const auto& [k, f] : req.files)
        out += k + "[" + f.filename + "," + f.content_type + "]=" + f.content + ";";
      out += "|" + req.get_header_value("X-Client");
      res.set_content(out, "text/plain");
    });
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      ++inSlow_;
      for (int i = 0; i < 300 && !release_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      --inSlow_;
      res.set_content("slow", "text/plain");
    });
    // Six bytes, 80 ms apart: longer in all than a 0.3 s time-out, never silent that long
    // (a type the server does not compress: compressing would hold the bytes back).
    server_.Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream",
                                       [sent = 0](std::size_t, httplib::DataSink& sink) mutable {
                                         if (sent > 0)
                                           std::this_thread::sleep_for(std::chrono::milliseconds(80));
                                         if (sent++ == 6) {
                                           sink.done();
                                           return true;
                                         }
                                         return sink.write("t", 1);
                                       });
    });
    // Eight megabytes of zeros, sent as about eight kilobytes of gzip.
    server_.Get("/inflating", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Content-Encoding", "gzip");
      auto stream = std::make_shared<z_stream>();
      deflateInit2(stream.get(), 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
      res.set_chunked_content_provider(
          "application/octet-stream",
          [stream, sent = 0](std::size_t, httplib::DataSink& sink) mutable {
            static const std::string zeros(1 << 20, '\0');
            const bool last = ++sent == 8;
            std::string out(4096, '\0'), chunk;
            stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
            stream->avail_in = static_cast<uInt>(zeros.size());
            do {
              stream->next_out = reinterpret_cast<Bytef*>(out.data());
              stream->avail_out = static_cast<uInt>(out.size());
              deflate(stream.get(), last ? Z_FINISH : Z_NO_FLUSH);
              chunk.append(out.data(), out.size() - stream->avail_out);
            } while (stream->avail_out == 0);
            // An empty chunk would end the answer.
            if (!chunk.empty() && !sink.write(chunk.data(), chunk.size())) return false;
            if (last) sink.done();
            return true;
          },
          [stream](bool) { deflateEnd(stream.get()); });
    });
    server_.Get("/setcookie", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Set-Cookie", "session=abc; Path=/");
      res.set_content("", "text/plain");
    });
    server_.Get("/cookie", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("Cookie"), "text/plain");
    });
    server_.Post("/moved", [this](const httplib::Request&, httplib::Response& res) {
      res.status = 307;  // a POST sent on again with its body
      res.set_header("Location", url("/elsewhere"));
    });
    server_.Post("/elsewhere", [this](const httplib::Request& req, httplib::Response& res) {
      caught_ = req.body;
      res.set_content("caught", "text/plain");
    });
    server_.start();
  }
  void TearDown() override {
    release_ = true;
    server_.shutDown();
  }
  std::string url(const std::string& path) const { return server_.url(path); }

  // Runs the request to its end on this thread's loop (through the queue when given
  // one); answers whether it succeeded.
  bool run(const std::shared_ptr<HttpRequest>& r, const std::shared_ptr<HttpQueue>& queue = nullptr) {
    bool done = false, ok = false;
    r->setCompletionBlock([&](auto&) { done = ok = true; });
    r->setFailedBlock([&](auto&) { done = true; });
    if (queue)
      queue->addOperation(r);
    else
      r->startAsynchronous();
    EXPECT_TRUE(RunLoop::current().runUntil([&] { return done; }, 10));
    return ok;
  }

  testing_support::LocalHttpServer server_;
  std::atomic<int> inSlow_{0};
  std::atomic<bool> release_{false};
  std::string caught_;
};

TEST_F(HttpClientTest, BodiesAreReadAsUtf8UnlessAnotherCharsetIsDeclared) {
  auto r = HttpRequest::requestWithURL(url("/text"));
  ASSERT_TRUE(run(r));
  EXPECT_EQ(r->responseStatusCode(), 200);
  EXPECT_EQ(r->responseString(), "桔瓦网 ok");
  auto g = HttpRequest::requestWithURL(url("/gbk"));
  ASSERT_TRUE(run(g));
  EXPECT_EQ(g->responseString(), "网");
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyWhenAsked) {
  // A sign-in answered with a redirect went on to wherever it pointed, password and all.
  auto login = HttpRequest::formRequestWithURL(url("/moved"));
  login->setPostValue("x_auth_password", "secret");
  ASSERT_TRUE(run(login));
  EXPECT_EQ(login->responseStatusCode(), 307);
  EXPECT_EQ(caught_, "");

  auto follows = HttpRequest::formRequestWithURL(url("/moved"));
  follows->setPostValue("k", "v");
  follows->setFollowsRedirects(true);
  ASSERT_TRUE(run(follows));
  EXPECT_EQ(follows->responseString(), "caught");
  EXPECT_EQ(caught_, "k=v");
}

TEST_F(HttpClientTest, FormPostsUrlEncodedAndMultipart) {
  auto form = HttpRequest::formRequestWithURL(url("/echo"));
  form->setPostValue("name", "张 伟&=+");
  form->addRequestHeader("X-Client", "tavelo");
  ASSERT_TRUE(run(form));
  EXPECT_EQ(form->responseString(), "application/x-www-f|name=张 伟&=+;|tavelo");

  auto multi = HttpRequest::formRequestWithURL(url("/echo"));
  multi->setPostFormat(HttpRequest::PostFormat::Multipart);
  multi->setPostValue("text", "你好");
  multi->addData({'J', 'P', 'G'}, "photo.jpg", "image/jpeg", "pic");
  multi->addData({1, 2}, "", "", "raw");
  long long lastSent = 0, total = 0;
  multi->setUploadProgressBlock([&](long long done, long long all) {
    lastSent = done;
    total = all;
  });
  ASSERT_TRUE(run(multi));
  EXPECT_EQ(multi->responseString(),
            "multipart/form-data|pic[photo.jpg,image/jpeg]=JPG;raw[file,application/"
            "octet-stream]=\x01\x02;text[,]=你好;|");
  RunLoop::current().runUntilIdle();
  EXPECT_GT(total, 0);
  EXPECT_EQ(lastSent, total);
}

TEST_F(HttpClientTest, FailuresCarryTheClientsErrorCodes) {
  struct Case {
    std::string url;
    double timeOut;
    long long code;
  };
  // A port that was just free: nothing listens there.
  int closedPort = 0;
  {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    closedPort = ntohs(a.sin_port);
    ::close(fd);
  }
  const Case cases[] = {
      {url("/slow"), 0.2, HttpRequest::kTimedOut},
      {"ftp://127.0.0.1/file", 0, HttpRequest::kUnableToCreateRequest},
      {"not a url", 0, HttpRequest::kUnableToCreateRequest},
      {"http://127.0.0.1:" + std::to_string(closedPort) + "/", 0, HttpRequest::kConnectionFailure},
  };
  for (const auto& c : cases) {
    auto r = HttpRequest::requestWithURL(c.url);
    r->setTimeOutSeconds(c.timeOut);
    EXPECT_FALSE(run(r)) << c.url;
    ASSERT_TRUE(r->error()) << c.url;
    EXPECT_EQ(r->error()->domain, HttpRequest::kErrorDomain);
    EXPECT_EQ(r->error()->code, c.code) << c.url;
  }
}

TEST_F(HttpClientTest, QueueRunsAtMostItsLimitAndBackgroundRequestsTakeNoSlot) {
  auto queue = HttpQueue::create(2);
  int finished = 0;
  std::size_t maxRunning = 0;
  for (int i = 0; i < 5; ++i) {
    auto r = HttpRequest::requestWithURL(url("/slow"));
    r->setCompletionBlock([&](auto&) { ++finished; });
    queue->addOperation(r);
    maxRunning = std::max(maxRunning, queue->runningCount());
  }
  ASSERT_TRUE(RunLoop::current().runUntil([&] { return inSlow_ == 2; }, 5));
  EXPECT_EQ(queue->runningCount(), 2u);
  EXPECT_EQ(queue->requestsCount(), 5u);
  EXPECT_EQ(base::HttpClient::activityCount(), 2);

  // A background request starts although both slots are taken.
  auto bg = HttpRequest::requestWithURL(url("/text"));
  bg->setIsBackground(true);
  bool bgDone = false;
  bg->setCompletionBlock([&](auto&) { bgDone = true; });
  queue->addOperation(bg);
  ASSERT_TRUE(RunLoop::current().runUntil([&] { return bgDone; }, 5));
  EXPECT_EQ(finished, 0);

  release_ = true;
  ASSERT_TRUE(RunLoop::current().runUntil([&] { return finished == 5; }, 10));
  EXPECT_LE(maxRunning, 2u);
  EXPECT_EQ(queue->requestsCount(), 0u);
  EXPECT_EQ(base::HttpClient::activityCount(), 0);
}

TEST_F(HttpClientTest, CancelReportsOrStaysSilent) {
  auto queue = HttpQueue::create(1);
  auto running = HttpRequest::requestWithURL(url("/slow"));
  auto waiting = HttpRequest::requestWithURL(url("/slow"));
  auto silent = HttpRequest::requestWithURL(url("/slow"));
  std::vector<std::string> events;
  for (auto& [r, name] : {std::pair{running, "running"}, {waiting, "waiting"}, {silent, "silent"}}) {
    std::string n = name;
    r->setCompletionBlock([&events, n](auto&) { events.push_back(n + " done"); });
    r->setFailedBlock(
        [&events, n](auto& req) { events.push_back(n + " failed " + std::to_string(req->error()->code)); });
    queue->addOperation(r);
  }
  ASSERT_TRUE(RunLoop::current().runUntil([&] { return inSlow_ == 1; }, 5));
  silent->clearDelegatesAndCancel();
  waiting->cancel();
  running->cancel();
  ASSERT_TRUE(RunLoop::current().runUntil([&] { return queue->requestsCount() == 0; }, 5));
  RunLoop::current().runUntilIdle();
  EXPECT_EQ(events, (std::vector<std::string>{"waiting failed 4", "running failed 4"}));
}

TEST_F(HttpClientTest, CookieSwitchDecidesWhetherTheSharedStoreIsUsed) {
  ASSERT_TRUE(run(HttpRequest::requestWithURL(url("/setcookie"))));
  auto with = HttpRequest::requestWithURL(url("/cookie"));
  ASSERT_TRUE(run(with));
  EXPECT_EQ(with->responseString(), "session=abc");
  auto without = HttpRequest::requestWithURL(url("/cookie"));
  without->setUseCookiePersistence(false);
  ASSERT_TRUE(run(without));
  EXPECT_EQ(without->responseString(), "");
}

TEST_F(HttpClientTest, FilePartsAreStreamedFromDisk) {
  testing_support::TempDir dir;
  // Larger than libcurl's upload buffer, so the file is read in many pieces.
  std::string voice(200 * 1024, '\0');
  for (std::size_t i = 0; i < voice.size(); ++i) voice[i] = static_cast<char>('a' + i % 26);
  std::ofstream(dir / "rec.amr", std::ios::binary) << voice;

  auto multi = HttpRequest::formRequestWithURL(url("/echo"));
  multi->setPostFormat(HttpRequest::PostFormat::Multipart);
  multi->setPostValue("text", "x");
  multi->addFile((dir / "rec.amr").string(), "voice.amr", "audio/amr", "voice");
  long long lastSent = 0;
  multi->setUploadProgressBlock([&](long long done, long long) { lastSent = done; });
  ASSERT_TRUE(run(multi));
  EXPECT_EQ(multi->responseString(),
            "multipart/form-data|text[,]=x;voice[voice.amr,audio/amr]=" + voice + ";|");
  RunLoop::current().runUntilIdle();
  EXPECT_GT(lastSent, static_cast<long long>(voice.size()));

  // A file that is gone fails the request before anything is sent.
  auto gone = HttpRequest::formRequestWithURL(url("/echo"));
  gone->addFile((dir / "gone.amr").string(), "voice.amr", "audio/amr", "voice");
  EXPECT_FALSE(run(gone));
  ASSERT_TRUE(gone->error());
  EXPECT_EQ(gone->error()->code, HttpRequest::kUnableToCreateRequest);
}

// The time-out counts silence: an answer that trickles in for longer than the
// time-out arrives, one that stalls (the /slow case above) fails.
TEST_F(HttpClientTest, TheTimeOutIsSilenceNotTheWholeTransfer) {
  auto r = HttpRequest::requestWithURL(url("/trickle"));
  r->setTimeOutSeconds(0.3);
  ASSERT_TRUE(run(r)) << (r->error() ? r->error()->message : "");
  EXPECT_EQ(r->responseString(), "tttttt");
}

// Between transfers the transfer thread sleeps until work comes: a timer made on
// its loop is work, and fires when due rather than with the next transfer.
TEST_F(HttpClientTest, ATimerOnTheTransferThreadFiresWithoutTransfers) {
  std::atomic<bool> fired{false};
  base::HttpClient::shared().post([&fired] { base::Timer::after(0.05, [&fired] { fired = true; }); });
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return fired.load(); }, 20));
}

TEST_F(HttpClientTest, ATrickleIsGivenUpAtTheWholeRequestsLimit) {
  // Never silent for long, so only the limit on the whole request can end it.
  auto r = HttpRequest::requestWithURL(url("/trickle"));
  r->setTimeOutSeconds(30);
  r->setTotalTimeOutSeconds(0.2);
  EXPECT_FALSE(run(r));
  ASSERT_TRUE(r->error());
  EXPECT_EQ(r->error()->code, HttpRequest::kTimedOut);
}

TEST_F(HttpClientTest, TheAnswerLimitHoldsOnTheInflatedBytes) {
  // Far below any limit as sent; the request's limit counts what it inflates to.
  auto small = HttpRequest::requestWithURL(url("/inflating"));
  small->setMaxResponseBytes(std::size_t(2) << 20);
  EXPECT_FALSE(run(small));
  ASSERT_TRUE(small->error());
  EXPECT_EQ(small->error()->code, HttpRequest::kTooLarge);

  auto large = HttpRequest::requestWithURL(url("/inflating"));
  large->setMaxResponseBytes(std::size_t(16) << 20);
  ASSERT_TRUE(run(large)) << (large->error() ? large->error()->message : "");
  EXPECT_EQ(large->responseData(), std::string(std::size_t(8) << 20, '\0'));
}

// The main-loop transport: the same answers, forms, progress, errors and cancelling,
// with libcurl driven by the main loop's descriptors. Its timeouts are real time, so
// a manual clock that never moves does not hold them up.
TEST_F(HttpClientTest, MainLoopQueueAnswersFailsAndCancelsLikeTheTransportThread) {
  testing_support::ScopedManualClock clock;
  auto queue = HttpQueue::createOnMainLoop(1);

  auto g = HttpRequest::requestWithURL(url("/gbk"));
  ASSERT_TRUE(run(g, queue));
  EXPECT_EQ(g->responseString(), "网");

  auto multi = HttpRequest::formRequestWithURL(url("/echo"));
  multi->setPostFormat(HttpRequest::PostFormat::Multipart);
  multi->setPostValue("text", "你好");
  multi->addData({'J', 'P', 'G'}, "photo.jpg", "image/jpeg", "pic");
  long long lastSent = 0, total = 0;
  multi->setUploadProgressBlock([&](long long done, long long all) {
    lastSent = done;
    total = all;
  });
  ASSERT_TRUE(run(multi, queue));
  EXPECT_EQ(multi->responseString(), "multipart/form-data|pic[photo.jpg,image/jpeg]=JPG;text[,]=你好;|");
  RunLoop::current().runUntilIdle();
  EXPECT_GT(total, 0);
  EXPECT_EQ(lastSent, total);

  const std::pair<std::string, long long> failures[] = {
      {url("/slow"), HttpRequest::kTimedOut},
      {"ftp://127.0.0.1/file", HttpRequest::kUnableToCreateRequest},
  };
  for (const auto& [address, code] : failures) {
    auto r = HttpRequest::requestWithURL(address);
    r->setTimeOutSeconds(0.2);
    EXPECT_FALSE(run(r, queue)) << address;
    ASSERT_TRUE(r->error()) << address;
    EXPECT_EQ(r->error()->code, code) << address;
  }

  // One slot: the second waits; cancelling both reports both, the running one's
  // transfer ends and the queue is free again.
  std::vector<std::string> events;
  const int slowBefore = inSlow_;  // the timed-out one may still be served
  auto running = HttpRequest::requestWithURL(url("/slow"));
  auto waiting = HttpRequest::requestWithURL(url("/slow"));
  for (auto& [r, name] : {std::pair{running, "running"}, {waiting, "waiting"}}) {
    std::string n = name;
    r->setFailedBlock(
        [&events, n](auto& req) { events.push_back(n + " failed " + std::to_string(req->error()->code)); });
    queue->addOperation(r);
  }
  ASSERT_TRUE(RunLoop::current().runUntil([&] { return inSlow_ == slowBefore + 1; }, 5));
  EXPECT_EQ(queue->runningCount(), 1u);
  waiting->cancel();
  running->cancel();
  ASSERT_TRUE(RunLoop::current().runUntil([&] { return queue->requestsCount() == 0; }, 5));
  RunLoop::current().runUntilIdle();
  EXPECT_EQ(events, (std::vector<std::string>{"waiting failed 4", "running failed 4"}));
  EXPECT_EQ(base::HttpClient::activityCount(), 0);
}

// Answers the connections it accepts with the given raw answers in turn, then closes each.
class RawHttpServer {
 public:
  explicit RawHttpServer(std::vector<std::string> answers) : answers_(std::move(answers)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 8);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] {
      for (const auto& answer : answers_) {
        int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        client_ = c;
        std::string request;
        char buf[2048];
        while (request.find("\r\n\r\n") == std::string::npos) {
          ssize_t n = ::recv(c, buf, sizeof buf, 0);
          if (n <= 0) break;
          request.append(buf, static_cast<std::size_t>(n));
        }
        // The request has been read whole, so closing now ends the answer cleanly; a
        // connection the client keeps for reuse is never waited on.
        ::send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
        client_ = -1;
        ::close(c);
      }
    });
  }
  ~RawHttpServer() {
    ::shutdown(fd_, SHUT_RDWR);
    if (int c = client_; c >= 0) ::shutdown(c, SHUT_RDWR);  // a client that never sent its request
    thread_.join();
    ::close(fd_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  std::vector<std::string> answers_;
  int fd_ = -1;
  std::atomic<int> client_ = -1;
  int port_ = 0;
  std::thread thread_;
};

// libcurl before 8.1.0 kept a pointer to the last header of a handle's previous
// answer: an answer whose first header line is folded then wrote into freed memory
// (AddressSanitizer shows it) once the client reused the handle.
TEST_F(HttpClientTest, AFoldedFirstHeaderLineFailsCleanlyAfterOtherAnswers) {
  const std::string normal =
      "HTTP/1.1 200 OK\r\nX-One: aaaaaaaaaaaa\r\nX-Two: bbbbbbbbbbbb\r\nContent-Length: 2\r\n\r\nok";
  const std::string folded =
      "HTTP/1.1 200C\rK\n Oontent-Type: application/json\r\nContent-Length: 2\r\n\r\nok";
  RawHttpServer raw({normal, normal, folded, normal});
  std::vector<bool> results;
  for (int i = 0; i < 4; ++i) {
    auto r = HttpRequest::requestWithURL(raw.url());
    r->setUseCookiePersistence(false);  // such handles were the ones kept for reuse
    results.push_back(run(r));
  }
  EXPECT_EQ(results, (std::vector<bool>{true, true, false, true}));
}

}  // namespace
