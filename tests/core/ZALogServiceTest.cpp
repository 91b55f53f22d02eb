// The usage log against the in-process sandbox: entries and their text form, the
// save tick on the manual clock, the log file across restarts, the batch upload
// (kept until the server accepts it) and the instant line.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "EngineSandbox.h"
#include "core/UIDeviceHardware.h"
#include "core/ZALogService.h"
#include "core/ZAUtils_Common.h"
#include "core/ZAUtils_Time.h"
#include "core/ZEEngine.h"
#include "platform/base/FileUtil.h"
#include "platform/base/PropertyList.h"
#include "platform/base/Reachability.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UsageReport.h"
#include "platform/ui/Screen.h"
#include "sandbox/LogRoutes.h"
#include "support/ScopedManualClock.h"

namespace {

using engine_test::EngineSandboxTest;
using Text = std::optional<std::string>;

// The entry must hold a dictionary, as the result is dereferenced unchecked. Use hasField to ask
// whether a key is there at all.
std::string field(const base::Value& entry, const char* key) {
  return entry.dictionaryValue()->get(key).stringValue();
}
bool hasField(const base::Value& entry, const char* key) { return entry.dictionaryValue()->contains(key); }

// Each test starts with a new log service, WiFi as the network status and a manual clock. The
// sandbox server outlives a single test, so the helpers that read its rows skip those that were
// there before.
class ZALogServiceTest : public EngineSandboxTest {
 protected:
  void SetUp() override {
    EngineSandboxTest::SetUp();
    base::Reachability::setStatusOverride(base::Reachability::ReachableViaWiFi);
    // A yes about the network is remembered for a while, so it has to be dropped after the
    // override changes, or the old answer could still be given.
    ZAUtils_Common::sharedInstance().isNetworkAvailableReset();
    ZAConfigs::sharedInstance().setWebHostStr(server_->baseUrl());
    base::UsageReport::clear();
    ZALogService::resetSharedInstance();
    // The sandbox serves the whole suite: each test reads only what it added.
    statBase_ = server_->database().statEntries().size();
    instantBase_ = server_->database().instantLines().size();
  }
  void TearDown() override {
    // Comes first for the case where a test stops between holdCalls() and releaseCalls(): the
    // shared server must not go on holding calls.
    server_->releaseCalls();
    ZALogService::resetSharedInstance();
    base::Reachability::setStatusOverride(std::nullopt);
    ZAUtils_Common::sharedInstance().isNetworkAvailableReset();
    EngineSandboxTest::TearDown();
    // Later suites expect no configuration (and so no API host) installed.
    ZAConfigs::resetSharedInstance();
  }

  // Tests that need a stopped service take sharedInstance() directly instead.
  ZALogService& started() {
    auto& log = ZALogService::sharedInstance();
    log.startService();
    return log;
  }
  // Moves the clock and lets the main loop run what fell due.
  void advance(double seconds) {
    clock_->advance(seconds);
    base::RunLoop::main().runUntilIdle();
  }
  // The entries of the log file, or nothing when there is no readable file.
  std::optional<std::vector<std::string>> fileActions() {
    auto root = base::PropertyList::readDictionary(ZALogService::logFilePath());
    if (!root) return std::nullopt;
    // A file with no entries gives an empty vector, not nullopt. The tests rely on the difference:
    // an accepted upload leaves an empty log file, while clearCache() leaves no file.
    std::vector<std::string> out;
    for (const auto& e : *root->get("entries").arrayValue()) out.push_back(field(e, "action"));
    return out;
  }
  std::vector<std::string> actions(const ZALogService& log) {
    std::vector<std::string> out;
    for (const auto& e : *log.entries()) out.push_back(field(e, "action"));
    return out;
  }
  std::vector<sandbox::StatEntryRow> serverRows() {
    auto rows = server_->database().statEntries();
    rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(statBase_));
    return rows;
  }
  std::vector<sandbox::InstantLineRow> instantLines() {
    auto rows = server_->database().instantLines();
    rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(instantBase_));
    return rows;
  }
  std::vector<std::string> serverActions() {
    std::vector<std::string> out;
    for (const auto& row : serverRows()) out.push_back(row.action);
    return out;
  }
  // Counts the changes of batch number along the rows: 4, 4, 5 gives 2. This needs the rows of a
  // batch to be adjacent and batch numbers to differ from 0, the starting value of last.
  std::size_t serverBatches() {
    std::size_t n = 0;
    std::int64_t last = 0;
    for (const auto& row : serverRows())
      if (row.batch != last) ++n, last = row.batch;
    return n;
  }
  // The loop runs once before the wait, because isSubmitting() is also false before a batch has
  // begun. True means only that the submission ended, accepted or not, so callers look at the
  // entries to tell which.
  bool submitAndWait(ZALogService& log) {
    log.submit();
    base::RunLoop::main().runUntilIdle();
    return waitFor([&] { return !log.isSubmitting(); });
  }

  // Built with the fixture and so in place before SetUp, which lets the entry times and the save
  // tick follow advance().
  testing_support::ScopedManualClock clock_{1700000000.0};
  // Row counts taken in SetUp. With 7 rows stored before a test and 3 added by it, the first 7 are
  // cut off and 3 remain. This holds as long as rows are only appended.
  std::size_t statBase_ = 0;
  std::size_t instantBase_ = 0;
};

TEST_F(ZALogServiceTest, RecordOperationsWriteTheirTypeActionAndValue) {
  auto& log = started();
  Text device = ZAConfigs::sharedInstance().deviceId();
  std::string platform = UIDeviceHardware::platform();
  // The log carries the platform with dots for commas, so "iPhone5,2" is expected as "iPhone5.2".
  for (auto& c : platform)
    if (c == ',') c = '.';
  struct Case {
    const char* name;
    std::function<void()> call;
    int type;
    std::string action;
    // No value means that the entry must lack the "actionvalue" key. The rows that expect the
    // device id use this when there is none.
    Text value;
  };
  // The upgrade value joins the old version, the new version and the device id with underscores.
  // Without a device id the text "(null)" takes its place, giving "3.8.7_3.8.8_(null)".
  const std::vector<Case> cases = {
      {"startUp", [&] { log.recordStartUp(); }, 0, "deviceid", device},
      {"upgrade", [&] { log.recordUpgradeFrom("3.8.7", "3.8.8"); }, 2, "upgrade",
       "3.8.7_3.8.8_" + device.value_or("(null)")},
      {"device", [&] { log.recorddevice(); }, 9, "device", platform},
      {"system", [&] { log.recordsystemVer(); }, 10, "system", ui::Screen::main().systemVersion()},
      {"push", [&] { log.recordPush("in"); }, 5, "in", "in"},
      {"pushLogin", [&] { log.recordPushLogin("msg"); }, 6, "msg", "msg"},
      {"captcha", [&] { log.recordCaptcha("x"); }, 110, "x", device},
      {"clickMenu", [&] { log.recordClickMenu("feed"); }, 100, "feed", "feed"},
      {"secondRelation", [&] { log.recordSecondRelation("a"); }, 149, "a", "a"},
      {"splash", [&] { log.recordSplash("splash"); }, 151, "splash", "splash"},
      {"clickSplash", [&] { log.recordClickSplash("splashclick"); }, 151, "splashclick", "splashclick"},
      {"repasteFrom", [&] { log.recordRepasteFrom("push"); }, 127, "push", "push"},
      {"direct", [&] { log.addLog(135, "act", "val"); }, 135, "act", "val"},
  };
  for (const auto& c : cases) {
    // The count before the call is also the index of the entry it adds: with 4 entries, the new
    // one is at 4. The assertion on the count comes before at(), so the index is valid.
    std::size_t before = log.entries()->count();
    c.call();
    ASSERT_EQ(log.entries()->count(), before + 1) << c.name;
    const auto& e = log.entries()->at(before);
    EXPECT_EQ(field(e, "logtype"), std::to_string(c.type)) << c.name;
    EXPECT_EQ(field(e, "action"), c.action) << c.name;
    EXPECT_EQ(hasField(e, "actionvalue"), c.value.has_value()) << c.name;
    if (c.value) {
      EXPECT_EQ(field(e, "actionvalue"), *c.value) << c.name;
    }
    // The clock stands still during the loop, so the times can be compared exactly.
    EXPECT_EQ(std::stod(field(e, "ctime")), ZAUtils_Time::getCurrentTime()) << c.name;
  }
}

// The server reads the names this way round: coming online logs "endtime".
TEST_F(ZALogServiceTest, OnlineTimeLogsEndWhenComingOnlineAndStartWhenGoingAway) {
  auto& log = started();
  log.recordOnlineTime(true);
  advance(5);
  log.recordOnlineTime(false);
  ASSERT_EQ(log.entries()->count(), 2u);
  const auto& online = log.entries()->at(0);
  const auto& away = log.entries()->at(1);
  EXPECT_EQ(field(online, "logtype"), "3");
  EXPECT_EQ(field(online, "action"), "endtime");
  EXPECT_EQ(field(away, "action"), "starttime");
  // Both values are times from the manual clock, so the 5 seconds advanced between the calls are
  // the whole difference.
  EXPECT_DOUBLE_EQ(std::stod(field(away, "actionvalue")) - std::stod(field(online, "actionvalue")), 5.0);
}

TEST_F(ZALogServiceTest, NetworkModeFollowsReachability) {
  auto& log = started();
  const std::vector<std::pair<base::Reachability::Status, Text>> cases = {
      {base::Reachability::ReachableViaWWAN, "3g"},
      {base::Reachability::ReachableViaWiFi, "wifi"},
      {base::Reachability::NotReachable, std::nullopt},
  };
  for (const auto& [status, expected] : cases) {
    // Changing the override is enough here: the mode follows the current status, without a reset
    // of the remembered network answer.
    base::Reachability::setStatusOverride(status);
    std::size_t before = log.entries()->count();
    log.recordNetworkMode();
    // With no network there is no entry at all, rather than one with an empty mode.
    if (!expected) {
      EXPECT_EQ(log.entries()->count(), before);
      continue;
    }
    ASSERT_EQ(log.entries()->count(), before + 1);
    EXPECT_EQ(field(log.entries()->at(before), "logtype"), "4");
    EXPECT_EQ(field(log.entries()->at(before), "action"), *expected);
    EXPECT_EQ(field(log.entries()->at(before), "actionvalue"), *expected);
  }
}

TEST_F(ZALogServiceTest, MessageValuesBecomeTextNullKeysGoAndTheKitHearsTheEntry) {
  auto& log = started();
  // Covers the conversion rules in one message: the number 3 becomes "3", the null key is dropped,
  // and the message's own "logtype" gives way to the type passed as argument, 112.
  log.addLogMessageDict(112, base::Dictionary::make({{"count", 3},
                                                     {"ratio", 0.5},
                                                     {"gone", base::Value::null()},
                                                     {"logtype", "overwritten"},
                                                     {"name", "照片"}}));
  ASSERT_EQ(log.entries()->count(), 1u);
  const auto& e = *log.entries()->at(0).dictionaryValue();
  EXPECT_FALSE(e.contains("gone"));
  EXPECT_EQ(e.get("count").stringValue(), "3");
  // Only the type is checked, which leaves open how 0.5 is written as text.
  EXPECT_TRUE(e.get("ratio").isString());
  EXPECT_EQ(e.get("logtype").stringValue(), "112");
  EXPECT_EQ(e.get("name").stringValue(), "照片");
  for (const auto& [k, v] : e) EXPECT_TRUE(v.isString()) << k;

  auto reports = base::UsageReport::reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].name, "eventCustom");
  // The report carries the entry as stored, after conversion to text, not the dictionary that was
  // passed in.
  EXPECT_EQ(base::Value(reports[0].attributes), log.entries()->at(0));
}

TEST_F(ZALogServiceTest, MissingActionOrValueEndsTheMessageEarly) {
  auto& log = started();
  // The action is filled in before the value, and the first missing one ends the message. Type 120
  // therefore loses its "value" too, while 121 keeps its action. Both entries are still logged.
  log.addLog(120, std::nullopt, "value");
  log.addLog(121, "action", std::nullopt);
  ASSERT_EQ(log.entries()->count(), 2u);
  EXPECT_FALSE(hasField(log.entries()->at(0), "action"));
  EXPECT_FALSE(hasField(log.entries()->at(0), "actionvalue"));
  EXPECT_EQ(field(log.entries()->at(1), "action"), "action");
  EXPECT_FALSE(hasField(log.entries()->at(1), "actionvalue"));
}

TEST_F(ZALogServiceTest, NothingIsTakenWhileNotRunning) {
  // Not started on purpose: the instance exists and can be asked for its entries, but takes none
  // yet.
  auto& log = ZALogService::sharedInstance();
  log.recordClickMenu("before start");
  EXPECT_EQ(log.entries()->count(), 0u);
  log.startService();
  log.recordClickMenu("running");
  log.stopService();
  log.recordClickMenu("after stop");
  // Stopping refuses new entries but keeps those already taken.
  EXPECT_EQ(actions(log), std::vector<std::string>{"running"});
  EXPECT_TRUE(base::UsageReport::reports().size() == 1u);
  // Stopped, the tick no longer writes.
  advance(30);
  EXPECT_FALSE(fileActions());
}

TEST_F(ZALogServiceTest, TheFileIsRewrittenOnTheTickOnlyWhenTheLogChanged) {
  auto& log = started();
  log.recordClickMenu("a");
  log.recordClickMenu("b");
  // The tick falls 10 seconds after startService(): 9.9 stays short of it and the further 0.1
  // reaches it.
  advance(9.9);
  EXPECT_FALSE(fileActions()) << "written before the tick";
  advance(0.1);
  EXPECT_EQ(fileActions(), (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(log.isDirty());

  // Unchanged: the next ticks leave the file alone (a removed file stays removed).
  ASSERT_TRUE(base::FileUtil::remove(ZALogService::logFilePath()));
  advance(10);
  advance(10);
  EXPECT_FALSE(fileActions());

  // Many entries between two ticks make one write, at the tick.
  log.recordClickMenu("c");
  // Counted from the start, the clock stands at 30 when "c" is logged and at 31 for "d". The 9
  // seconds that follow reach the tick at 40.
  advance(1);
  log.recordClickMenu("d");
  EXPECT_FALSE(fileActions());
  advance(9);
  // Each save writes the whole log, so "a" and "b" come back although their file was removed.
  EXPECT_EQ(fileActions(), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(ZALogServiceTest, AFailedWriteKeepsTheLogDirtyUntilATickSucceeds) {
  auto& log = started();
  log.recordClickMenu("a");
  advance(10);
  // A folder in the file's place makes the next write fail: the log in memory stays
  // whole and marked for saving.
  ASSERT_TRUE(base::FileUtil::remove(ZALogService::logFilePath()));
  ASSERT_TRUE(base::FileUtil::makeDirs(ZALogService::logFilePath()));
  log.recordClickMenu("b");
  advance(10);
  EXPECT_TRUE(log.isDirty());
  EXPECT_EQ(actions(log), (std::vector<std::string>{"a", "b"}));
  ASSERT_TRUE(base::FileUtil::removeAll(ZALogService::logFilePath()));
  // No new entry is needed for the retry: the mark left by the failed write is enough to make this
  // tick save.
  advance(10);
  EXPECT_FALSE(log.isDirty());
  EXPECT_EQ(fileActions(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(ZALogServiceTest, TheLogIsLoadedAtFirstUseAfterARestart) {
  {
    // The inner block ends the life of this reference before resetSharedInstance() lets the
    // instance go.
    auto& log = started();
    log.recordClickMenu("a");
    // The ampersand, the percent sign and the Chinese text must all come back from the file
    // unchanged.
    log.addLog(112, "照片&x=1", "50%");
    advance(10);
  }
  ZALogService::resetSharedInstance();
  auto& again = ZALogService::sharedInstance();
  // Loading does not depend on startService(): the entries are there while the service is still
  // stopped.
  EXPECT_FALSE(again.isRunning());
  EXPECT_EQ(actions(again), (std::vector<std::string>{"a", "照片&x=1"}));
  EXPECT_EQ(field(again.entries()->at(1), "actionvalue"), "50%");
}

TEST_F(ZALogServiceTest, AnUnreadableLogFileIsIgnored) {
  // The first text cannot be parsed at all. The second is well formed, but its root is an array
  // where the log expects a dictionary.
  for (const std::string& bytes :
       {std::string("not a property list"), std::string("<plist><array/></plist>")}) {
    ASSERT_TRUE(base::FileUtil::writeAtomically(ZALogService::logFilePath(), bytes));
    // The reset must follow the write, because the file is read when a new instance is first used.
    ZALogService::resetSharedInstance();
    auto& log = started();
    EXPECT_EQ(log.entries()->count(), 0u);
    // The next save replaces the bad file with a good one.
    log.recordClickMenu("fresh");
    advance(10);
    EXPECT_EQ(fileActions(), std::vector<std::string>{"fresh"});
  }
}

TEST_F(ZALogServiceTest, SubmitWithAnEmptyLogOrWithoutNetworkSendsNothing) {
  auto& log = started();
  log.submit();
  base::RunLoop::main().runUntilIdle();
  EXPECT_FALSE(log.isSubmitting());
  // An empty log stops the submit before any request reaches the engine.
  EXPECT_TRUE(ZEEngine::sharedInstance().getAllRequest().empty());

  log.recordClickMenu("waits");
  base::Reachability::setStatusOverride(base::Reachability::NotReachable);
  // Without this, a remembered yes could hide the change to no network.
  ZAUtils_Common::sharedInstance().isNetworkAvailableReset();
  log.submit();
  base::RunLoop::main().runUntilIdle();
  EXPECT_FALSE(log.isSubmitting());
  EXPECT_EQ(actions(log), std::vector<std::string>{"waits"});
  EXPECT_TRUE(serverRows().empty());
}

TEST_F(ZALogServiceTest, SubmitSendsOneBatchThatTheServerStoresDecoded) {
  auto& log = started();
  log.recordClickMenu("feed");
  // These texts would break an unescaped form body: "&" and "=" would begin another field and "%"
  // would read as an escape. The server must end up with them exactly as logged.
  log.addLog(112, "a&statjson=[]", "100% 好");
  log.recordOnlineTime(true);
  // Read before the submit, since an accepted batch empties the log.
  std::string ctime = field(log.entries()->at(0), "ctime");
  ASSERT_TRUE(submitAndWait(log));

  auto rows = serverRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(serverBatches(), 1u);
  EXPECT_EQ(rows[0].logtype, "100");
  EXPECT_EQ(rows[0].ctime, ctime);
  EXPECT_EQ(rows[1].action, "a&statjson=[]");
  EXPECT_EQ(rows[1].actionvalue, "100% 好");
  EXPECT_EQ(rows[2].action, "endtime");
  // Accepted: the log and its file are empty at once.
  EXPECT_EQ(log.entries()->count(), 0u);
  // The clock has not moved, so this write comes from the server's acceptance and not from the
  // tick.
  EXPECT_EQ(fileActions(), std::vector<std::string>{});
  EXPECT_EQ(server_->rejectedCount(), 0);
}

TEST_F(ZALogServiceTest, EntriesAddedWhileTheBatchIsOutStayForTheNextOne) {
  auto& log = started();
  server_->holdCalls();  // the first batch stays out until the second submit is seen
  log.recordClickMenu("first");
  log.submit();
  ASSERT_TRUE(waitFor([&] { return log.isSubmitting(); }));
  log.recordClickMenu("meanwhile");
  log.submit();  // one batch at a time: this one waits for the answer
  base::RunLoop::main().runUntilIdle();
  server_->releaseCalls();
  ASSERT_TRUE(waitFor([&] { return !log.isSubmitting(); }));
  // Acceptance removes just the entries that were sent: "first" goes, while "meanwhile" stays in
  // the log and the file. The submit made in between has put no second batch on the server.
  EXPECT_EQ(serverActions(), std::vector<std::string>{"first"});
  EXPECT_EQ(actions(log), std::vector<std::string>{"meanwhile"});
  EXPECT_EQ(fileActions(), std::vector<std::string>{"meanwhile"});

  ASSERT_TRUE(submitAndWait(log));
  EXPECT_EQ(serverActions(), (std::vector<std::string>{"first", "meanwhile"}));
  EXPECT_EQ(serverBatches(), 2u);
  EXPECT_EQ(log.entries()->count(), 0u);
}

// Takes three failures in turn: an error answer, a call that fails and a server that is gone.
// After each one both entries must still be in the log, in their order.
TEST_F(ZALogServiceTest, AFailedBatchLosesNothing) {
  sandbox::SandboxServer::Options options;
  options.consumers = {{engine_test::kConsumerKey, engine_test::kConsumerSecret}};
  options.seed = false;
  sandbox::SandboxServer failing(options);
  ASSERT_TRUE(failing.open());
  // Added before start(), so the error answer is in place when the first upload arrives.
  failing.addUnsignedInnerRoute(sandbox::LogRoutes::kStatLogMethod,
                                [](const sandbox::InnerCall&, sandbox::SandboxDatabase&) {
                                  return sandbox::SandboxServer::errorAnswer(1, "稍后再试");
                                });
  ASSERT_TRUE(failing.start());
  auto& configs = ZAConfigs::sharedInstance();

  auto& log = started();
  log.recordClickMenu("a");
  log.recordClickMenu("b");
  configs.setApiHostStr(failing.baseUrl());
  ASSERT_TRUE(submitAndWait(log));
  EXPECT_EQ(actions(log), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(failing.database().statEntries().empty());

  // The server fails the call outright.
  configs.setApiHostStr(server_->baseUrl());
  // Only the first call fails. The faults are cleared afterwards because the last submit, and
  // later tests, use this same server.
  server_->setFaults({.failFirst = 1});
  ASSERT_TRUE(submitAndWait(log));
  server_->setFaults({});
  EXPECT_EQ(actions(log), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(serverRows().empty());

  // Nothing answers at all.
  configs.setApiHostStr(failing.baseUrl());
  // The address stays configured while nothing listens there, and the submission must still come
  // to an end.
  failing.stop();
  ASSERT_TRUE(submitAndWait(log));
  EXPECT_EQ(actions(log), (std::vector<std::string>{"a", "b"}));

  // The next submit to a working server sends them all.
  configs.setApiHostStr(server_->baseUrl());
  log.recordClickMenu("c");
  ASSERT_TRUE(submitAndWait(log));
  // Each entry arrives once, so the failed attempts stored no copies on this server.
  EXPECT_EQ(serverActions(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(log.entries()->count(), 0u);
}

TEST_F(ZALogServiceTest, ClearingEmptiesTheLogAndDeletesItsFile) {
  auto& log = started();
  log.recordClickMenu("a");
  advance(10);
  ASSERT_TRUE(fileActions());
  log.clearCache();
  EXPECT_EQ(log.entries()->count(), 0u);
  // Here the file itself is gone, where an accepted upload would leave an empty one.
  EXPECT_FALSE(fileActions());
}

TEST_F(ZALogServiceTest, BeginLogsAndSendsTheLaunchLineToTheWebSite) {
  auto& configs = ZAConfigs::sharedInstance();
  auto& log = started();
  // Does two things: adds an entry to the log and sends an instant line, which goes out without a
  // submit().
  log.recordBegin();
  ASSERT_EQ(log.entries()->count(), 1u);
  EXPECT_EQ(field(log.entries()->at(0), "logtype"), "8");
  EXPECT_EQ(field(log.entries()->at(0), "action"), "begin");

  // The line is sent in the background, so the test waits for it to reach the server.
  ASSERT_TRUE(waitFor([&] { return instantLines().size() == 1; }));
  auto line = instantLines()[0];
  std::string version;
  // The key holds the version without its dots: "3.8.8" would give "clientv388_launch".
  for (char c : configs.appVersionString())
    if (c != '.') version += c;
  EXPECT_EQ(line.key, "clientv" + version + "_launch");
  EXPECT_EQ(line.uid, std::to_string(engine_test::kDemoUid));
  EXPECT_EQ(line.objid, configs.deviceId().value_or("(null)") + "_03502");
}

TEST_F(ZALogServiceTest, AnInstantLineSignedOutCarriesTheDeviceAndGoesOutWhileStopped) {
  auto& configs = ZAConfigs::sharedInstance();
  // Signs out, so there is no user id and the line must carry the device id as its uid.
  configs.setupOAuthSuccesWithToken(std::nullopt, std::nullopt, std::nullopt);
  // The service is not started here: unlike log entries, instant lines do not depend on it
  // running.
  auto& log = ZALogService::sharedInstance();
  log.addSimpleLogKey("share_qq", "12 34&5");
  ASSERT_TRUE(waitFor([&] { return instantLines().size() == 1; }));
  auto line = instantLines()[0];
  EXPECT_EQ(line.key, "share_qq");
  EXPECT_EQ(line.uid, configs.deviceId().value_or(""));
  EXPECT_EQ(line.objid, "12 34&5");
}

}  // namespace
