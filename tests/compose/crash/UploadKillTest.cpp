// Posts, photos, voice records and comments survive kill -9 at any moment, and
// none reaches the server twice.
//
// The parent runs the sandbox, whose answers wait a little after their call was
// worked out, and starts this binary again as a child (UploadKillChild.Run) that
// signs in, loads the upload queue, queues one item of each kind and uploads until
// the queue is empty. Most children are killed with SIGKILL: while they load, at a
// random moment, while an item is out (often after the server did its work and
// before its answer arrived), or right after an item was recorded as sent. A last
// child runs to the end. Then every item the queue accepted is on the server
// exactly once, whole (photos with their picture, voice records with their clip),
// and none is there twice.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../core/EngineSandbox.h"
#include "compose/ZAUploadDataAlbum.h"
#include "core/ZAUploadDataRecord.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "detail/CommentUploadKeys.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/ImageObject.h"
#include "sandbox/SandboxServer.h"
#include "support/CrashChild.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::env;
using testing_support::KillPlan;
using testing_support::say;

constexpr const char* kChildEnv = "TAVELO_UPLOAD_KILL_CHILD";
constexpr int kMinKills = 50;
constexpr const char* kKinds[] = {"post", "photo", "voice", "comment"};
// The demo record the comments go to.
constexpr const char* kCommentedRecord = "500003";

// The task of an item "KIND-N".
std::shared_ptr<ZETask> taskFor(const std::string& item) {
  const std::string kind = item.substr(0, item.find('-'));
  if (kind == "comment") {
    auto task = ZETask::createWithSender(nullptr, comment_upload::kCommentCategory, 0, 0);
    task->setArgDict(base::Dictionary::make({{comment_upload::kThreadId, kCommentedRecord},
                                             {comment_upload::kOuid, "10005"},
                                             {comment_upload::kAppId, "1018"},
                                             {comment_upload::kContent, item},
                                             {comment_upload::kOwnerName, "刘洋"},
                                             {comment_upload::kObjectName, "记录"}}));
    return task;
  }
  if (kind == "photo") {
    auto task = ZETask::createWithSender(nullptr, "ZAUploadDataAlbum", 0, 0);
    std::vector<std::uint32_t> pixels(64, gfx::premultiply(30, 140, 200, 255));
    task->setArgDict(base::Dictionary::make(
        {{ZAUploadDataAlbum::kName, item},
         {ZAUploadDataAlbum::kTimestamp, item},
         {ZAUploadDataAlbum::kAlbumName, "手机相册"},
         {ZAUploadDataAlbum::kSrcFileName, "snapper"},
         {ZAUploadDataAlbum::kContent,
          base::Value(gfx::ImageObject::make(gfx::Image::fromPixels(8, 8, std::move(pixels))))}}));
    return task;
  }
  auto task = ZETask::createWithSender(nullptr, "ZAUploadDataRecord", 0, 0);
  auto& args = *task->argDict();
  args.set(ZAUploadDataRecord::kTxtContent, item);
  // Names the kept copies of the item's files.
  args.set(ZAUploadDataRecord::kTimestamp, static_cast<double>(std::hash<std::string>{}(item) % 1000000007));
  if (kind == "voice") {
    fs::path clip = fs::path(env("CRASH_HOME")) / (item + ".amr");
    std::ofstream(clip) << "#!AMR\n" << item;
    args.set(ZAUploadDataRecord::kHasAudio, true);
    args.set(ZAUploadDataRecord::kAudioContent, clip.string());
    args.set(ZAUploadDataRecord::kAudioLength, 3);
  }
  return task;
}

// ---- The child ----

TEST(UploadKillChild, Run) {
  if (env(kChildEnv).empty()) GTEST_SKIP() << "runs only as the kill test's child";
  engine_test::signInAsCrashChild();
  ZEUploadQueueItemsManager::installHandlers();
  auto queue = ZEUploadQueueItemsManager::sharedInstance();
  int token = 0;
  ZAUtils_EventBus::addEventListener(ZEUploadQueueItemsManager::kNewStateChangeEvent, &token,
                                     [](const base::Notification& n) {
                                       auto item = n.object.objectAs<ZEUploadQueueItem>();
                                       if (item && item->status() == ZEUploadQueueItem::kUploading)
                                         say("sending " + item->uploadQueueItemID());
                                       if (item && item->status() == ZEUploadQueueItem::kSucceeded)
                                         say("done " + item->uploadQueueItemID());
                                     });
  base::RunLoop::main().runUntilIdle();  // the stored queue loads and resumes
  say("ready");

  int pending = 0;
  std::stringstream list(env("CRASH_ITEMS"));
  for (std::string item; std::getline(list, item, ',');) {
    if (item.empty()) continue;
    ++pending;
    taskFor(item)->addToUploadQueue([&, item](const std::optional<base::Error>& error, const std::string&) {
      --pending;
      say(error ? "refused " + item : "queued " + item);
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

testing_support::ChildRun runChild(const std::map<std::string, std::string>& vars, const KillPlan& plan) {
  return testing_support::runChild("UploadKillChild.Run", vars, plan, [](const std::string& line) {
    for (const char* report : {"queued ", "refused ", "sending ", "done "})
      if (line.rfind(report, 0) == 0) return true;
    return line == "ready" || line == "idle" || line == "stuck";
  });
}

TEST(UploadKill, EveryItemReachesTheServerExactlyOnceAcrossKills) {
  if (!env(kChildEnv).empty()) GTEST_SKIP();
  sandbox::SandboxServer::Options options;
  options.consumers = {{engine_test::kConsumerKey, engine_test::kConsumerSecret}};
  sandbox::SandboxServer server(options);
  ASSERT_TRUE(server.start());
  // Kills land between the server's work and the client's hearing of it.
  server.setFaults({.answerDelayMs = 60});
  testing_support::TempDir home;
  auto vars = engine_test::crashChildVariables(kChildEnv, home.str(), server);

  unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::set<std::string> offered, accepted;
  int kills = 0, round = 0;
  while (kills < kMinKills) {
    ASSERT_LT(++round, 3 * kMinKills) << "the children end before they can be killed";
    std::string items;
    for (int i = 0; i < 4; ++i) {
      std::string item = std::string(kKinds[(round + i) % 4]) + "-" + std::to_string(round);
      offered.insert(item);
      items += item + ",";
    }
    auto roundVars = vars;
    roundVars["CRASH_ITEMS"] = items;
    KillPlan plan;
    switch (rng() % 4) {
      case 0:  // while it loads
        plan.beforeReady = true;
        plan.delayMs = static_cast<int>(rng() % 150);
        break;
      case 1:  // at a random moment of its work
        plan.delayMs = static_cast<int>(rng() % 500);
        break;
      case 2:  // with an item out, its answer perhaps on the way
        plan.line = "sending ";
        plan.delayMs = static_cast<int>(rng() % 80);
        break;
      default:  // right after an item was recorded as sent
        plan.line = "done ";
        plan.delayMs = 0;
    }
    auto run = runChild(roundVars, plan);
    ASSERT_TRUE(std::find(run.lines.begin(), run.lines.end(), "timeout") == run.lines.end());
    kills += run.killed;
    for (const auto& line : run.lines)
      if (line.rfind("queued ", 0) == 0) accepted.insert(line.substr(7));
  }
  auto finalVars = vars;
  finalVars["CRASH_FINAL"] = "1";
  auto last = runChild(finalVars, KillPlan{});
  ASSERT_FALSE(last.lines.empty());
  EXPECT_EQ(last.lines.back(), "idle");
  server.stop();

  // What the server holds of the test's items, by kind.
  std::map<std::string, int> held;
  auto& db = server.database();
  for (const auto& r : db.recordsOf(engine_test::kDemoUid)) {
    if (!offered.count(r.content)) continue;
    ++held[r.content];
    if (r.content.rfind("voice-", 0) == 0) {
      EXPECT_FALSE(r.audio.empty()) << r.content << " without its clip";
    }
  }
  for (const auto& p : db.photosOf(engine_test::kDemoUid)) {
    if (!offered.count(p.title)) continue;
    ++held[p.title];
    EXPECT_FALSE(p.picture.empty()) << p.title << " without its picture";
  }
  for (const auto& c : db.commentsOf("1018", kCommentedRecord))
    if (offered.count(c.content)) ++held[c.content];
  for (const auto& [item, count] : held)
    EXPECT_EQ(count, 1) << item << " reached the server " << count << " times";
  for (const auto& item : accepted) EXPECT_EQ(held.count(item), 1u) << "accepted but lost: " << item;
  EXPECT_GE(accepted.size(), offered.size() / 4) << "too few items were accepted to prove anything";

  std::vector<std::string> left;
  std::error_code ec;
  for (const auto& e :
       fs::directory_iterator(home.path() / "Documents/(null)/ZEUploadQueueItemsManager/uploadItems", ec))
    left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"uploaditems"});
  std::cout << "kills " << kills << ", rounds " << round << ", offered " << offered.size() << ", accepted "
            << accepted.size() << ", on the server " << held.size() << "\n";
}

}  // namespace
