// The upload queue survives being killed at any moment.
//
// The parent runs the sandbox on loopback and starts this same binary again as a
// child (UploadCrashChild.Run, which does nothing unless asked). Each child signs
// in, loads the queue, queues the posts it was given, reports on standard output
// what the queue accepted ("queued TEXT") and what it recorded as sent ("done
// TEXT"), and uploads until the queue is empty. The parent kills most children
// with SIGKILL at random moments (at least 50 kills), then lets a last child run
// to the end, and checks what the server received:
// - every post the queue accepted arrived, exactly as it was written;
// - nothing arrived that was never offered, and nothing arrived half-written;
// - no post arrived twice: one resent after a crash carries the key it was sent
//   with, and the server answers it with its first answer.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../UploadQueueTestSupport.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/RunLoop.h"
#include "sandbox/SandboxServer.h"
#include "support/CrashChild.h"
#include "support/TempDir.h"

namespace {

using testing_support::env;
using testing_support::KillPlan;
using testing_support::say;

using upload_test::ZETestUploadData;
TAVELO_REGISTER_CLASS(ZETestUploadData);

namespace fs = std::filesystem;

constexpr const char* kChildEnv = "TAVELO_UPLOAD_CRASH_CHILD";
constexpr int kMinKills = 50;
constexpr int kRounds = 60;
constexpr int kPostsPerRound = 2;

// A post whose text shows whether it arrived whole: its number and a body that
// repeats the number.
std::string postText(int n) {
  std::string text = "post-" + std::to_string(n) + ":";
  for (int i = 0; i < 40; ++i) text += std::to_string(n % 10);
  return text;
}

// ---- The child ----

TEST(UploadCrashChild, Run) {
  if (env(kChildEnv).empty()) GTEST_SKIP() << "runs only as the crash test's child";
  engine_test::signInAsCrashChild();
  ZEUploadQueueItemsManager::installHandlers();
  ZETestUploadData::sessionTag() = env("CRASH_ROUND");

  auto queue = ZEUploadQueueItemsManager::sharedInstance();
  int token = 0;
  ZAUtils_EventBus::addEventListener(ZEUploadQueueItemsManager::kNewStateChangeEvent, &token,
                                     [&](const base::Notification& n) {
                                       auto item = n.object.objectAs<ZEUploadQueueItem>();
                                       if (!item || item->status() != ZEUploadQueueItem::kSucceeded) return;
                                       auto info = queue->getUploadItemInfo(item);
                                       say("done " + (info ? info->description() : std::string("?")));
                                     });
  base::RunLoop::main().runUntilIdle();  // the stored queue loads and resumes
  say("ready");

  std::vector<std::string> posts;
  std::stringstream list(env("CRASH_POSTS"));
  for (std::string p; std::getline(list, p, ',');)
    if (!p.empty()) posts.push_back(p);
  int pending = 0;
  for (const auto& text : posts) {
    ++pending;
    upload_test::uploadTask(text)->addToUploadQueue(
        [&, text](const std::optional<base::Error>& error, const std::string&) {
          --pending;
          say(error ? "refused " + text : "queued " + text);
        });
  }
  if (!env("CRASH_FINAL").empty()) queue->retryAll();
  bool idle = base::RunLoop::main().runUntil(
      [&] { return pending == 0 && queue->numberOfUploadItems() == 0 && !queue->isUploading(); }, 60);
  say(idle ? "idle" : "stuck");
  // Leave at once, as a killed process would: no teardown.
  std::_Exit(0);
}

// ---- The parent ----

struct Receipt {
  std::string text;
  int round;  // of the process that sent it
};

class CrashServer {
 public:
  CrashServer() {
    sandbox::SandboxServer::Options options;
    options.consumers = {{engine_test::kConsumerKey, engine_test::kConsumerSecret}};
    server_ = std::make_unique<sandbox::SandboxServer>(options);
    server_->addInnerRoute(
        upload_test::kRoute, [this](const sandbox::InnerCall& call, sandbox::SandboxDatabase&) {
          {
            std::lock_guard lock(mutex_);
            receipts_.push_back({call.arg("text"), std::atoi(call.arg("session").c_str())});
          }
          // A short, varying wait widens the moments at which a kill can land.
          thread_local std::minstd_rand rng(std::random_device{}());
          std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 15));
          return base::Value(base::Dictionary::make({{"ret", 1}}));
        });
  }
  bool start() { return server_->start(); }
  void stop() { server_->stop(); }
  sandbox::SandboxServer& server() { return *server_; }
  std::vector<Receipt> receipts() {
    std::lock_guard lock(mutex_);
    return receipts_;
  }

 private:
  std::unique_ptr<sandbox::SandboxServer> server_;
  std::mutex mutex_;
  std::vector<Receipt> receipts_;
};

testing_support::ChildRun runChild(const std::map<std::string, std::string>& vars, const KillPlan& plan) {
  // Only the child's own report lines; the test framework's output is not.
  return testing_support::runChild("UploadCrashChild.Run", vars, plan, [](const std::string& line) {
    return line.rfind("queued ", 0) == 0 || line.rfind("done ", 0) == 0 || line.rfind("refused ", 0) == 0 ||
           line == "ready" || line == "idle" || line == "stuck";
  });
}

TEST(UploadCrash, NoAcceptedPostIsLostOrHalfWrittenAcrossKills) {
  if (!env(kChildEnv).empty()) GTEST_SKIP();
  CrashServer server;
  ASSERT_TRUE(server.start());
  testing_support::TempDir home;
  auto vars = engine_test::crashChildVariables(kChildEnv, home.str(), server.server());

  unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::set<std::string> offered, accepted;
  std::map<std::string, int> doneInRound;
  int kills = 0, next = 1;
  for (int round = 1; round <= kRounds || kills < kMinKills; ++round) {
    ASSERT_LT(round, 4 * kRounds) << "the children end before they can be killed";
    std::string posts;
    for (int i = 0; i < kPostsPerRound; ++i) {
      std::string text = postText(next++);
      offered.insert(text);
      posts += text + ",";
    }
    auto roundVars = vars;
    roundVars["CRASH_POSTS"] = posts;
    roundVars["CRASH_ROUND"] = std::to_string(round);
    // Kill at a random moment while the queue loads or works, or right after it
    // accepts a post or records one as sent.
    int kind = static_cast<int>(rng() % 5);
    KillPlan plan;
    plan.beforeReady = kind == 0;
    plan.delayMs = kind >= 3 ? 0 : static_cast<int>(rng() % (kind == 0 ? 150 : 400));
    plan.line = kind == 3 ? "queued " : kind == 4 ? "done " : "";
    auto run = runChild(roundVars, plan);
    ASSERT_TRUE(std::find(run.lines.begin(), run.lines.end(), "timeout") == run.lines.end());
    kills += run.killed;
    for (const auto& line : run.lines) {
      if (line.rfind("queued ", 0) == 0) accepted.insert(line.substr(7));
      if (line.rfind("done ", 0) == 0) doneInRound.emplace(line.substr(5), round);
    }
  }

  // The last run goes to the end.
  int finalRound = 4 * kRounds + 1;
  auto finalVars = vars;
  finalVars["CRASH_FINAL"] = "1";
  finalVars["CRASH_ROUND"] = std::to_string(finalRound);
  auto last = runChild(finalVars, KillPlan{});
  ASSERT_FALSE(last.lines.empty());
  EXPECT_EQ(last.lines.back(), "idle");
  for (const auto& line : last.lines)
    if (line.rfind("done ", 0) == 0) doneInRound.emplace(line.substr(5), finalRound);
  server.stop();

  EXPECT_GE(kills, kMinKills);
  std::size_t resent = 0;
  std::map<std::string, std::vector<int>> received;
  for (const auto& r : server.receipts()) received[r.text].push_back(r.round);
  for (auto& [text, rounds] : received) {
    EXPECT_TRUE(offered.count(text)) << "never offered (or half-written): " << text;
    EXPECT_EQ(rounds.size(), 1u) << text << " arrived more than once";
    resent += rounds.size() - 1;
  }
  for (const auto& text : accepted) EXPECT_TRUE(received.count(text)) << "accepted but lost: " << text;
  EXPECT_GE(accepted.size(), offered.size() / 4) << "too few posts were accepted to prove anything";

  // Nothing is left behind: no item, no reserved number, no unfinished write.
  std::vector<std::string> left;
  std::error_code ec;
  for (const auto& e :
       fs::directory_iterator(home.path() / "Documents/(null)/ZEUploadQueueItemsManager/uploadItems", ec))
    left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"uploaditems"});
  std::cout << "kills " << kills << ", offered " << offered.size() << ", accepted " << accepted.size()
            << ", received " << received.size() << ", recorded as sent before a kill "
            << std::count_if(doneInRound.begin(), doneInRound.end(),
                             [&](const auto& d) { return d.second < finalRound; })
            << ", sent again after a kill " << resent << "\n";
}

}  // namespace
