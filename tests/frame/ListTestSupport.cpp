/*
 * Runs a signed-in client against an in-process sandbox server that the tests of one suite share.
 * A list's task becomes a request whose "rurl" carries the data id, start, count and "before"
 * value; the route handler below parses these back, records the call, waits at the gate and
 * answers a page cut from the totals in world(). Tests run beside the handler's threads, so the
 * page state is touched under its mutex. SetUp puts the process-wide singletons into a known
 * state, and TearDown drains requests before it lifts the data folder override.
 */
#include "ListTestSupport.h"

#include "../core/EngineTestSupport.h"
#include "core/ZAConfigs.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "frame/ObjectListRegistry.h"
#include "layout/UniviewValue.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageDownloader.h"

using list_test::TestPagedData;
using list_test::TestRowModel2UI;
TAVELO_REGISTER_CLASS_NAMED(TestPagedData, "TestPagedData");
TAVELO_REGISTER_CLASS_NAMED(TestRowModel2UI, "TestRowModel2UI");

namespace list_test {

namespace {
constexpr const char* kConsumerKey = "ck-list-test";
constexpr const char* kConsumerSecret = "cs-list-test";
constexpr std::int64_t kDemoUid = 10001;
}  // namespace

// Owned here as a raw pointer from SetUpTestSuite to TearDownTestSuite. The route handler reads
// its port while answering, so it must stay set as long as the server runs.
sandbox::SandboxServer* ListTest::server_ = nullptr;
std::vector<std::string> TestPagedData::removed;
int TestRowModel2UI::heightCalls = 0;
int TestRowModel2UI::rowCalls = 0;

PageWorld& world() {
  static PageWorld w;
  return w;
}

// The server and this state outlive a single test, so totals and recorded calls would leak into
// the next one without this. It also opens the gate, hence the wake-up at the end.
void PageWorld::reset() {
  std::lock_guard lock(mutex);
  totals.clear();
  calls.clear();
  gateOpen = true;
  failNext = 0;
  pictures = true;
  opened.notify_all();
}

// Several handlers can wait at once, so all are woken. Waking them when the gate shuts is
// harmless, because each checks gateOpen again before it goes on.
void PageWorld::setGate(bool open) {
  std::lock_guard lock(mutex);
  gateOpen = open;
  opened.notify_all();
}

std::size_t PageWorld::callCount() {
  std::lock_guard lock(mutex);
  return calls.size();
}

// Returns a copy made under the lock, so the caller can read it while the handler appends further
// calls. An index past the end gives an empty map.
std::map<std::string, std::string> PageWorld::call(std::size_t index) {
  std::lock_guard lock(mutex);
  return index < calls.size() ? calls[index] : std::map<std::string, std::string>{};
}

std::shared_ptr<ZEDataRequest> TestPagedData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  auto request = TemplateData::getDataRequestForTask(task);
  const auto& args = *task->argDict();
  // The query keys are the very constants the route handler looks up. For data id 1 the path
  // starts with "/test/list.php?&id=1", then start, count and "before" follow as numbers.
  std::string path = std::string(kListRoute) + "?&id=" + std::to_string(task->dataID());
  for (const char* key : {ZEBaseData::kBaseData_Int32_Start, ZEBaseData::kBaseData_Int32_Num,
                          ZEBaseData::kBaseData_Int64_Before})
    path += std::string("&") + key + "=" + std::to_string(args.get(key).intValue());
  request->requestParams()->set("rurl", path);
  return request;
}

void TestPagedData::removeDataAtIndex(const base::Value& index, std::int64_t dataID) {
  // The index is an index path: [section, row].
  std::int64_t row = index.isArray() ? index.arrayValue()->at(1).intValue() : -1;
  removed.push_back(std::to_string(dataID) + ":" + std::to_string(row));
  objectListDataForID(dataID).removeDataAtIndex(static_cast<std::int32_t>(row));
}

base::DictionaryRef TestRowModel2UI::itemData(const base::Value& item, ui::IndexPath, int width,
                                              bool onlyComputeHeight) {
  const base::Dictionary& d = *item.dictionaryValue();
  auto widthHeight = d.get("h_" + std::to_string(width));
  // A height for this exact width wins over the general one: at width 320 "h_320" is tried first,
  // then "h".
  double h = static_cast<double>((widthHeight.isNumber() ? widthHeight : d.get("h")).intValue());
  gfx::Size size{static_cast<double>(width), h};
  // Leaves before any content is built, so a call raises either heightCalls or rowCalls and never
  // both.
  if (onlyComputeHeight) {
    ++heightCalls;
    return cellInfo(size);
  }
  ++rowCalls;
  auto text = base::Dictionary::make({{"element_type", "UNText"}, {"text", d.get("text")}});
  UniviewValue::setRect(*text, "frame", {10, 5, 200, 20});
  std::vector<std::string> pics;
  if (d.get("pic").isString()) pics.push_back(d.get("pic").stringValue());
  base::Value tap = d.get("touch");
  // An item without its own "touch" value becomes the tap data itself.
  return cellInfo(size, base::Array::make({text}), tap.isAbsent() ? base::Value(item) : tap, pics);
}

void ListTest::SetUpTestSuite() {
  sandbox::SandboxServer::Options options;
  options.consumers = {{kConsumerKey, kConsumerSecret}};
  server_ = new sandbox::SandboxServer(options);
  server_->addInnerRoute(kListRoute, [](const sandbox::InnerCall& call, sandbox::SandboxDatabase&) {
    auto& w = world();
    // A unique_lock, because the wait at the gate has to release the mutex; otherwise setGate()
    // could never get in to open it.
    std::unique_lock lock(w.mutex);
    std::map<std::string, std::string> args(call.query.begin(), call.query.end());
    // Recorded before the wait, so a test can see a call that is still held back, and calls
    // answered with an error count too.
    w.calls.push_back(args);
    w.opened.wait(lock, [&] { return w.gateOpen; });
    if (w.failNext > 0) {
      --w.failNext;
      return sandbox::SandboxServer::errorAnswer(2, "出错了");
    }
    // The three numbers must be present in the query: a missing key reads as empty text, on which
    // stoll and stoi throw.
    std::int64_t id = std::stoll(args["id"]);
    int total = w.totals.count(id) ? w.totals[id] : 0;
    int start = std::stoi(args[ZEBaseData::kBaseData_Int32_Start]);
    int num = std::stoi(args[ZEBaseData::kBaseData_Int32_Num]);
    auto list = base::Array::make();
    // The start counts from 0 and k from 1. With total 29, start 20 and count 20 this yields items
    // 21 to 29; a start at or past the total yields an empty page that still answers "ret" 1.
    for (int k = start + 1; k <= std::min(total, start + num); ++k) {
      auto item = base::Dictionary::make({{"id", k},
                                          {"time", 100000 - k},
                                          {"text", "第" + std::to_string(k) + "条"},
                                          {"h", 40 + 10 * (k % 3)}});
      if (w.pictures)
        item->set("pic", "http://127.0.0.1:" + std::to_string(server_->port()) + "/pic/photo/item-" +
                             std::to_string(k) + ".png");
      list->push(item);
    }
    return base::Value(base::Dictionary::make({{"ret", 1}, {"list", list}, {"total", total}}));
  });
  ASSERT_TRUE(server_->start());
}

void ListTest::TearDownTestSuite() {
  server_->stop();
  delete server_;
  server_ = nullptr;
}

void ListTest::SetUp() {
  FrameTest::SetUp();
  world().reset();
  TestRowModel2UI::heightCalls = TestRowModel2UI::rowCalls = 0;
  TestPagedData::removed.clear();
  base::Paths::setDataDirOverride(dir_.path());
  ui::ImageCache::shared().clearMemory();
  ZEEngine::installSessionProviders();
  ZAConfigs::resetSharedInstance();
  auto& configs = ZAConfigs::sharedInstance();
  configs.setApiHostStr(server_->baseUrl());
  configs.setConsumerKey(kConsumerKey);
  configs.setConsumerSecret(kConsumerSecret);
  // The token is taken straight from the sandbox's database, which signs the client in without a
  // login round trip.
  auto token = server_->database().issueToken(kDemoUid);
  configs.setupOAuthSuccesWithToken(token.token, token.secret, std::to_string(kDemoUid));
  setEntry("test_list");
}

void ListTest::TearDown() {
  // A handler held at a shut gate blocks its thread and keeps its request in flight, so the gate
  // opens before anything is cancelled or waited for.
  world().setGate(true);
  ui::ImageDownloader::shared().cancelAll();
  ZEEngine::sharedInstance().cancelAllNetWork();
  EXPECT_TRUE(waitFor([] { return ZEEngine::sharedInstance().getAllRequest().empty(); }));
  base::RunLoop::main().runUntilIdle();
  ZEEngine::sharedInstance().removeDataObserver(nullptr);
  ZEDataManager::sharedInstance().clearAllMemory();
  engine_test::settleDataFolderWrites();
  // Lifted only after the requests are gone and the main loop is idle, so late work still sees the
  // test's own folder.
  base::Paths::setDataDirOverride({});
  FrameTest::TearDown();
}

// Settings are laid over the defaults last and may replace them; a test can pass another
// "model2UI" this way.
void ListTest::setEntry(const std::string& listId, base::DictionaryRef settings) {
  auto entry = base::Dictionary::make({{"model2UI", kLayout}, {"class_cell", "ZECell"}});
  if (settings)
    for (const auto& [k, v] : *settings) entry->set(k, v);
  ObjectListRegistry::shared()->set(listId, entry);
}

bool ListTest::waitFor(const std::function<bool()>& predicate, double seconds) {
  return base::RunLoop::main().runUntil(predicate, seconds);
}

bool ListTest::settle(double seconds) {
  auto quiet = [] {
    return ZEEngine::sharedInstance().getAllRequest().empty() &&
           ui::ImageDownloader::shared().loadCount() == 0;
  };
  // Answers start picture passes, which start downloads: quiet only when it stays so.
  for (int round = 0; round < 20; ++round) {
    // The time limit holds for one round, not for the whole call. Running the loop until idle can
    // start new requests or downloads, so quiet is checked again afterwards; after 20 rounds
    // without rest the result is false.
    if (!waitFor(quiet, seconds)) return false;
    base::RunLoop::main().runUntilIdle();
    if (quiet()) return true;
  }
  return false;
}

// Has to match the address the route handler writes into "pic", letter for letter.
std::string ListTest::picUrl(int k) const {
  return "http://127.0.0.1:" + std::to_string(server_->port()) + "/pic/photo/item-" + std::to_string(k) +
         ".png";
}

}  // namespace list_test
