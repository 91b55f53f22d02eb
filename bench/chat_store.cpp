// The chat store on real-sized data: a conversation of 100,000 distinct messages read
// back, its newest page (goal at most 2 ms) and the whole of it (goal at most 1.5 x),
// each timed in turns with raw sqlite3 reading the same rows from the same file into
// the same records; and one poll answer of many messages taken in (stored and
// announced), from one sender and from as many senders as messages, in messages a
// second, with the file's size, the memory it took and the longest turn of the main
// loop while it was stored.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Interleaved.h"
#include "SandboxWorld.h"
#include "core/ZEJson.h"
#include "messages/ZAChatDBManager.h"
#include "messages/ZAChatDataManager.h"
#include "platform/base/Json.h"
#include "platform/base/RunLoop.h"

namespace {

constexpr int kMessages = 100000;
constexpr int kPage = 20;
constexpr const char* kPeer = "10003";

std::filesystem::path& home() {
  static std::filesystem::path h = bench_support::signInToClosedHost("tavelo-bench-chat-store");
  return h;
}

// Text as people write it: 4 to 40 characters drawn from the common Han range, now
// and then a Latin word or a number; never the same twice in a run.
std::string phrase(std::mt19937& random, int serial) {
  std::uniform_int_distribution<int> length(4, 40), han(0x4E00, 0x9FA5), kind(0, 9), letter('a', 'z');
  std::string text;
  for (int i = 0, n = length(random); i < n; ++i) {
    if (kind(random) == 0) {
      text += ' ';
      for (int j = 0, m = 2 + letter(random) % 6; j < m; ++j) text += static_cast<char>(letter(random));
      text += ' ';
      continue;
    }
    const int c = han(random);
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
  return text + " #" + std::to_string(serial);
}

// A message event's object as the long poll hands it over.
base::Value eventObject(std::mt19937& random, int serial, const std::string& sender, std::int64_t time) {
  auto body = base::Json::write(base::Dictionary::make({{"content", phrase(random, serial)}})).value_or("{}");
  return base::Dictionary::make({{"chatid", ""},
                                 {"cmid", std::to_string(1000000 + serial)},
                                 {"msg", body},
                                 {"uid", sender},
                                 {"t", time}});
}

// The long conversation, stored once through the store's own path.
void storeConversation() {
  auto& store = *ZAChatDBManager::sharedInstance();
  if (store.messageCount(kPeer, false) >= static_cast<std::size_t>(kMessages)) return;
  std::mt19937 random(7);
  std::vector<ZAChatDBManager::Incoming> batch;
  for (int i = 0; i < kMessages; ++i) {
    ZEJson event = ZEJson::jsonWithObject(eventObject(random, i, kPeer, 1700000000 + i * 37 - (i % 5) * 11));
    batch.push_back({ZAChatDataManager::singleChatJsonData(event), false});
    if (batch.size() == 5000 || i == kMessages - 1) {
      (void)store.keepChats(batch, ZAChatDBManager::kNewTablesPerBatch);  // one conversation: one batch
      batch.clear();
    }
  }
}

// Raw sqlite3 on the same file: the statement prepared once, the rows read into the
// same records the store gives.
class RawReader {
 public:
  RawReader() {
    auto path = ZAChatDBManager::sharedInstance()->currentPath();
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) std::abort();
  }
  ~RawReader() {
    for (auto* s : {page_, whole_}) sqlite3_finalize(s);
    sqlite3_close(db_);
  }
  std::vector<ZAChatJsonData> newestPage() {
    return read(prepared(page_, " ORDER BY _chattime DESC, _id DESC LIMIT 20"));
  }
  std::vector<ZAChatJsonData> whole() { return read(prepared(whole_, " ORDER BY _chattime, _id")); }

 private:
  sqlite3_stmt* prepared(sqlite3_stmt*& s, const char* order) {
    if (!s) {
      std::string sql =
          std::string("SELECT _id, _chatid, _cmid, _content, _uid, _chattime, _has_read, _isme, _ext ") +
          "FROM ChatSingle_" + kPeer + order;
      if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) std::abort();
    }
    return s;
  }
  static std::string text(sqlite3_stmt* s, int i) {
    auto* p = sqlite3_column_text(s, i);
    return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(s, i)) : std::string();
  }
  static std::vector<ZAChatJsonData> read(sqlite3_stmt* s) {
    std::vector<ZAChatJsonData> out;
    while (sqlite3_step(s) == SQLITE_ROW) {
      ZAChatJsonData r;
      r.chatId = text(s, 1);
      r.chatcmid = text(s, 2);
      r.contents = text(s, 3);
      r.uid = text(s, 4);
      r.time = static_cast<std::int32_t>(sqlite3_column_int64(s, 5));
      r.hasRead = sqlite3_column_int64(s, 6) != 0;
      r.isMeChat = sqlite3_column_int64(s, 7) != 0;
      r.extInfo = text(s, 8);
      out.push_back(std::move(r));
    }
    sqlite3_reset(s);
    return out;
  }

  sqlite3* db_ = nullptr;
  sqlite3_stmt* page_ = nullptr;
  sqlite3_stmt* whole_ = nullptr;
};

void BM_ChatHistoryNewestPage(benchmark::State& state) {
  home();
  storeConversation();
  auto& store = *ZAChatDBManager::sharedInstance();
  RawReader raw;
  bench_support::Interleaved turns;
  std::size_t rows = 0;
  for (auto _ : state) {
    turns.round([&] { rows = store.getChatPage(kPeer, false, kPage, true).records.size(); },
                [&] { benchmark::DoNotOptimize(raw.newestPage()); });
  }
  if (rows != static_cast<std::size_t>(kPage)) state.SkipWithError("the page is short");
  turns.report(state, "store", "sqlite3");
}
BENCHMARK(BM_ChatHistoryNewestPage)->Unit(benchmark::kMillisecond)->Iterations(400);

void BM_ChatHistoryWholeConversation(benchmark::State& state) {
  home();
  storeConversation();
  auto& store = *ZAChatDBManager::sharedInstance();
  RawReader raw;
  bench_support::Interleaved turns;
  std::size_t rows = 0;
  for (auto _ : state) {
    turns.round([&] { rows = store.getChatDataArrWithUid(kPeer, false).size(); },
                [&] { benchmark::DoNotOptimize(raw.whole()); });
  }
  if (rows != static_cast<std::size_t>(kMessages)) state.SkipWithError("messages are missing");
  turns.report(state, "store", "sqlite3");
}
BENCHMARK(BM_ChatHistoryWholeConversation)->Unit(benchmark::kMillisecond)->Iterations(20);

// One "inform" answer of range(0) messages from range(1) senders, taken in by the
// chat data manager: every message stored and announced.
void BM_ChatPollAnswer(benchmark::State& state) {
  home();
  const int messages = static_cast<int>(state.range(0));
  const int senders = static_cast<int>(state.range(1));
  static int round = 0;
  std::int64_t taken = 0;
  double megabytes = 0, grown = 0, longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A user of their own each round: a new, empty store.
    const std::string me = std::to_string(20000000 + round++);
    auto& configs = ZAConfigs::sharedInstance();
    configs.setupOAuthSuccesWithToken("bench-token", "bench-secret", me);
    ZAChatDBManager::sharedInstance()->reset();
    std::mt19937 random(static_cast<unsigned>(round));
    auto infos = base::Array::make();
    for (int i = 0; i < messages; ++i)
      infos->push(base::Dictionary::make(
          {{"c", "chat.msg"},
           {"o", eventObject(random, i, std::to_string(30000000 + i % senders), 1700000000 + i)}}));
    ZEJson answer =
        ZEJson::jsonWithObject(base::Dictionary::make({{"t", "inform"}, {"seq", 1}, {"infos", infos}}));
    const double before = bench_support::residentMegabytes();
    state.ResumeTiming();
    ZAChatDataManager::sharedInstance().setChatRemoteTalkJson(answer);
    // Turn by turn: the longest is how long the main thread (and a listener's time
    // limit) waited at most.
    for (bool worked = true; worked;) {
      const auto start = std::chrono::steady_clock::now();
      worked = base::RunLoop::main().runOnce(0);
      longest = std::max(
          longest,
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.PauseTiming();
    grown = bench_support::residentMegabytes() - before;
    taken += messages;
    auto path = ZAChatDBManager::sharedInstance()->currentPath();
    ZAChatDBManager::sharedInstance()->reset();
    std::error_code ec;
    megabytes = static_cast<double>(std::filesystem::file_size(path, ec)) / (1024.0 * 1024.0);
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix, ec);
    state.ResumeTiming();
  }
  state.counters["messages_per_s"] =
      benchmark::Counter(static_cast<double>(taken), benchmark::Counter::kIsRate);
  state.counters["file_MB"] = megabytes;
  state.counters["resident_growth_MB"] = grown;
  state.counters["longest_turn_ms"] = longest;
}
BENCHMARK(BM_ChatPollAnswer)
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Args({2000, 2000})
    ->Args({10000, 10000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
