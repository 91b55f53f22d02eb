// Parsing a feed-sized answer into values and reading every record through
// ZEJson, against simdjson's own DOM parse of the same bytes followed by the same
// reads off simdjson's DOM (the floor: no tree of our own, no wrapper). The two
// sides run in turns (bench/Interleaved.h); the summary gives the median ratio of
// the rounds (goal at most 1.15) with its spread. The parts alone follow.

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Interleaved.h"
#include "core/ZEJson.h"
#include "platform/base/Json.h"
#include "platform/base/StringNumber.h"

namespace {

// The generator draws indexes with below(20) here and below(8) for kNames, so a change in the
// length of either list must be carried to those calls: too large a bound reads past the array,
// too small a one leaves words unused.
constexpr const char* kWords[] = {"今天", "天气", "很好", "我们", "一起",   "去",   "公园",
                                  "散步", "看到", "很多", "朋友", "桔瓦网", "照片", "分享",
                                  "心情", "周末", "北京", "上海", "美食",   "电影"};
constexpr const char* kNames[] = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨磊", "赵敏", "黄晓明"};

// A 64-bit xorshift generator that hands out the low 32 bits of its state. The start value is
// fixed, so every run of one build parses the same text and timings can be compared. The state
// must not be zero: shifts and XORs of zero give zero for ever.
struct Rng {
  std::uint64_t s = 0x9e3779b97f4a7c15ULL;
  std::uint32_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<std::uint32_t>(s);
  }
  // Gives 0 to n - 1, so below(3) is 0, 1 or 2; n must not be 0, as the remainder would divide by
  // it. The slight bias of a remainder does not matter for filler text.
  std::uint32_t below(std::uint32_t n) { return next() % n; }
};

// The result is already escaped for a JSON string and is pasted between quotes as it stands. The
// line break goes in as the two characters backslash and n, and the inner quotes each carry a
// backslash, so both parsers have escapes to undo, not just bytes to copy.
std::string chinese(Rng& rng, int words) {
  std::string out;
  for (int i = 0; i < words; ++i) {
    out += kWords[rng.below(20)];
    if (rng.below(12) == 0) out += "，";
    if (rng.below(40) == 0) out += "\\n";
    if (rng.below(60) == 0) out += "\\\"好\\\"";
  }
  return out;
}

// A home-feed answer of about `bytes`: records with Chinese text, numbers given as
// numbers and as strings, pictures, tags, comments as nested arrays, places.
std::string makeFeed(std::size_t bytes) {
  Rng rng;
  std::string out = R"({"ret":1,"t":"ok","total":"1000","data":[)";
  // The size is checked only before a record is begun, so the last record is finished whole and
  // the text ends somewhat above `bytes`.
  for (int i = 0; out.size() < bytes; ++i) {
    if (i) out += ',';
    const std::uint32_t uid = 100000 + rng.below(900000);
    // The ids start at 3000000000, above the 32-bit limit of 2147483647, so they have to be read
    // as 64-bit numbers. Some fields are quoted on purpose (uid, like_count, lat) and others bare
    // (type, comment_count, lng), to make the readers take both forms. A score drawn as 37 is
    // written 3.700000.
    out += "{\"id\":" + std::to_string(3000000000ULL + static_cast<unsigned>(i) * 7919) + ",\"uid\":\"" +
           std::to_string(uid) + "\",\"type\":" + std::to_string(rng.below(12)) + ",\"name\":\"" +
           kNames[rng.below(8)] + "\",\"content\":\"" + chinese(rng, 20 + static_cast<int>(rng.below(60))) +
           "\",\"time\":" + std::to_string(1355000000 + i * 37) + ",\"like_count\":\"" +
           std::to_string(rng.below(500)) + "\",\"comment_count\":" + std::to_string(rng.below(80)) +
           ",\"score\":" + std::to_string(rng.below(50) / 10.0) + ",\"lat\":\"39." +
           std::to_string(rng.below(9999)) + "\",\"lng\":116." + std::to_string(rng.below(9999)) +
           ",\"is_friend\":" + (rng.below(2) ? "true" : "false") + ",\"privacy\":\"" +
           std::to_string(rng.below(3)) + "\",\"extra\":null,\"pics\":[";
    // One to three pictures, so this array is not empty, while tags and comments below run from
    // none to three and also cover empty arrays.
    const int pics = 1 + static_cast<int>(rng.below(3));
    for (int p = 0; p < pics; ++p) {
      if (p) out += ',';
      out += "{\"url\":\"http://img.tavelo.com/p/" + std::to_string(uid) + "/" + std::to_string(rng.next()) +
             "_m.jpg\",\"w\":" + std::to_string(320 + rng.below(400)) + ",\"h\":\"" +
             std::to_string(240 + rng.below(400)) + "\"}";
    }
    out += "],\"tags\":[";
    const int tags = static_cast<int>(rng.below(4));
    for (int t = 0; t < tags; ++t) out += std::string(t ? "," : "") + "\"" + kWords[rng.below(20)] + "\"";
    out += "],\"comments\":[";
    const int comments = static_cast<int>(rng.below(4));
    for (int c = 0; c < comments; ++c) {
      if (c) out += ',';
      // A comment is an array read by position: the user's number, the text, then the time as
      // quoted digits. Both readers rely on this order.
      out += "[" + std::to_string(100000 + rng.below(900000)) + ",\"" +
             chinese(rng, 3 + static_cast<int>(rng.below(8))) + "\",\"" +
             std::to_string(1355000000 + rng.below(100000)) + "\"]";
    }
    out += "],\"location\":{\"name\":\"北京市朝阳区\",\"poi\":[{\"lat\":39.9" +
           std::to_string(rng.below(999)) + ",\"lng\":116.4" + std::to_string(rng.below(999)) + "}]}}";
  }
  out += "]}";
  return out;
}

// About 200 KB: a feed page.
const std::string& feed() {
  // Built at the first call and then shared, so the reference stays valid and both sides read the
  // same bytes. main asks for it before the benchmarks run, which keeps the building out of their
  // timings.
  static const std::string text = makeFeed(200 * 1024);
  return text;
}

// 16 MB: an answer far beyond a page, such as a long list fetched whole.
const std::string& largeFeed() {
  static const std::string text = makeFeed(16 * 1024 * 1024);
  return text;
}

// Reads every field of every record the way screens and layout code do.
double readFeed(const ZEJson& root) {
  // Each value read goes into the sum, lengths standing in for strings, so that the compiler
  // cannot drop the reads. A field added or removed here needs the same change in readFeedDom, or
  // the ratio compares unequal work.
  double sum = 0;
  const ZEJson& data = root.getJsonForKey("data");
  const auto records = static_cast<std::int32_t>(data.count());
  sum += root.getIntForKey("ret") + root.getIntForKey("total") +
         static_cast<double>(root.getStringForKey("t").size());
  for (std::int32_t i = 0; i < records; ++i) {
    const ZEJson& r = data.getJsonForIndex(i);
    sum +=
        static_cast<double>(r.getLongLongForKey("id") + r.getLongLongForKey("uid") + r.getIntForKey("type"));
    sum += static_cast<double>(r.getStringForKey("name").size() + r.getStringForKey("content").size());
    sum += static_cast<double>(r.getLongLongForKey("time") + r.getIntForKey("like_count") +
                               r.getIntForKey("comment_count"));
    sum += r.getDoubleForKey("score") + r.getDoubleForKey("lat") + r.getDoubleForKey("lng");
    sum += r.getBoolForKey("is_friend") + r.getIntForKey("privacy") + r.haveJsonValueForKey("extra");
    const ZEJson& pics = r.getJsonForKey("pics");
    for (std::int32_t p = 0; p < static_cast<std::int32_t>(pics.count()); ++p) {
      const ZEJson& pic = pics.getJsonForIndex(p);
      sum += static_cast<double>(pic.getStringForKey("url").size() + pic.getIntForKey("w") +
                                 pic.getIntForKey("h"));
    }
    const ZEJson& tags = r.getJsonForKey("tags");
    for (std::int32_t t = 0; t < static_cast<std::int32_t>(tags.count()); ++t)
      sum += static_cast<double>(tags.getStringForIndex(t).size());
    const ZEJson& comments = r.getJsonForKey("comments");
    for (std::int32_t c = 0; c < static_cast<std::int32_t>(comments.count()); ++c) {
      const ZEJson& comment = comments.getJsonForIndex(c);
      sum += static_cast<double>(comment.getLongLongForIndex(0) + comment.getStringForIndex(1).size() +
                                 comment.getLongLongForIndex(2));
    }
    const ZEJson& location = r.getJsonForKey("location");
    const ZEJson& poi = location.getJsonForKey("poi").getJsonForIndex(0);
    sum += static_cast<double>(location.getStringForKey("name").size()) + poi.getDoubleForKey("lat") +
           poi.getDoubleForKey("lng");
  }
  return sum;
}

// The same reads straight off simdjson's DOM, as forgiving as ZEJson's: a missing
// key or a wrong type reads as empty, numbers given as text are read from it.
namespace dom = simdjson::dom;
using DomResult = simdjson::simdjson_result<dom::element>;

// get() returns an error code, non-zero for a missing key or an error carried along from an
// earlier lookup, and such a result reads as 0. Null, arrays and objects reach the default and
// read as 0 too.
std::int64_t domInt64(DomResult r) {
  dom::element e;
  if (r.get(e)) return 0;
  switch (e.type()) {
    case dom::element_type::STRING:
      return base::toInt64(std::string_view(e));
    case dom::element_type::INT64:
      return std::int64_t(e);
    case dom::element_type::UINT64:
      // simdjson uses this type only for integers too large for int64, so the smaller value is
      // INT64_MAX: 9223372036854775808 reads as 9223372036854775807. A bare cast would turn it
      // negative.
      return static_cast<std::int64_t>(std::min<std::uint64_t>(std::uint64_t(e), INT64_MAX));
    case dom::element_type::DOUBLE:
      return static_cast<std::int64_t>(double(e));
    case dom::element_type::BOOL:
      return bool(e) ? 1 : 0;
    default:
      return 0;
  }
}

// Text goes to the 32-bit parser directly; everything else is read as 64 bits and then held to the
// 32-bit range, so a bare 3000000000 gives 2147483647 instead of wrapping round to a negative
// number.
std::int32_t domInt32(DomResult r) {
  dom::element e;
  if (r.get(e)) return 0;
  if (e.type() == dom::element_type::STRING) return base::toInt32(std::string_view(e));
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(domInt64(DomResult(dom::element(e))), INT32_MIN, INT32_MAX));
}

double domDouble(DomResult r) {
  dom::element e;
  if (r.get(e)) return 0;
  switch (e.type()) {
    case dom::element_type::STRING:
      return base::toDouble(std::string_view(e));
    case dom::element_type::INT64:
      return static_cast<double>(std::int64_t(e));
    case dom::element_type::UINT64:
      return static_cast<double>(std::uint64_t(e));
    case dom::element_type::DOUBLE:
      return double(e);
    case dom::element_type::BOOL:
      return bool(e) ? 1 : 0;
    default:
      return 0;
  }
}

bool domBool(DomResult r) {
  dom::element e;
  if (r.get(e)) return false;
  switch (e.type()) {
    case dom::element_type::STRING:
      return base::toBool(std::string_view(e));
    case dom::element_type::BOOL:
      return bool(e);
    case dom::element_type::DOUBLE:
      // Matches cutting the fraction off and testing for non-zero: 0.5 is false, -1.5 is true.
      return std::fabs(double(e)) >= 1.0;
    default:
      return domInt64(DomResult(dom::element(e))) != 0;
  }
}

// Only a string yields a view; a number, null or missing key counts as 0. The length is that of
// the unescaped text in UTF-8 bytes, so an escaped line break counts as one. Nothing is copied.
std::size_t domStringSize(DomResult r) {
  std::string_view s;
  return r.get(s) ? 0 : s.size();
}

// Stands opposite haveJsonValueForKey in readFeed. The feed's "extra" is null, so this is false
// and adds 0.
bool domIsContainer(DomResult r) {
  dom::element e;
  return !r.get(e) && (e.is_array() || e.is_object());
}

// Lookups on a missing key do not throw here: the error travels in the result to the dom helpers,
// which turn it into 0. Object lookups in simdjson's DOM walk the fields from the start, and that
// cost is part of the floor.
double readFeedDom(dom::element root) {
  double sum = 0;
  dom::array data;
  if (root["data"].get(data)) return 0;
  sum += domInt32(root["ret"]) + domInt32(root["total"]) + static_cast<double>(domStringSize(root["t"]));
  for (dom::element record : data) {
    dom::object r;
    if (record.get(r)) continue;
    sum += static_cast<double>(domInt64(r["id"]) + domInt64(r["uid"]) + domInt32(r["type"]));
    sum += static_cast<double>(domStringSize(r["name"]) + domStringSize(r["content"]));
    sum +=
        static_cast<double>(domInt64(r["time"]) + domInt32(r["like_count"]) + domInt32(r["comment_count"]));
    sum += domDouble(r["score"]) + domDouble(r["lat"]) + domDouble(r["lng"]);
    sum += domBool(r["is_friend"]) + domInt32(r["privacy"]) + domIsContainer(r["extra"]);
    dom::array pics;
    if (!r["pics"].get(pics)) {
      for (dom::element pic : pics)
        sum += static_cast<double>(domStringSize(pic["url"]) + domInt32(pic["w"]) + domInt32(pic["h"]));
    }
    dom::array tags;
    if (!r["tags"].get(tags)) {
      for (dom::element tag : tags) sum += static_cast<double>(domStringSize(DomResult(std::move(tag))));
    }
    dom::array comments;
    if (!r["comments"].get(comments)) {
      for (dom::element comment : comments)
        sum += static_cast<double>(domInt64(comment.at(0)) + domStringSize(comment.at(1)) +
                                   domInt64(comment.at(2)));
    }
    dom::object location;
    if (!r["location"].get(location)) {
      sum += static_cast<double>(domStringSize(location["name"]));
      dom::array poi;
      dom::object first;
      // The second test runs only when poi was found to be an array; an empty one makes at(0) an
      // error, and the coordinates are skipped.
      if (!location["poi"].get(poi) && !poi.at(0).get(first))
        sum += domDouble(first["lat"]) + domDouble(first["lng"]);
    }
  }
  return sum;
}

// Ours (parse into values, read through ZEJson) and the floor (simdjson's DOM
// parse of the same bytes, the same reads off it) in turns, round by round.
// Every round of every repetition also joins one list, for the summary.
bench_support::Interleaved& allRounds() {
  // Only the feed-page benchmark adds to this list, so the large feed, with its different goal,
  // does not blur the summary. It outlives the single benchmark calls, and main reads it after the
  // last one.
  static bench_support::Interleaved rounds;
  return rounds;
}

// One side each, kept out of line so that a profiler (callgrind's inclusive
// counts) sees each side as one function.
[[gnu::noinline]] double parseAndReadOurs(const std::string& text) {
  // The tree is built and destroyed inside the call, so freeing it counts towards our side.
  ZEJson root = ZEJson::jsonWithJsonString(text);
  return readFeed(root);
}

// The parser comes from the caller so that its buffers are reused from round to round. The
// document points into those buffers and is valid only until the parser's next parse, so it is
// read before returning.
[[gnu::noinline]] double parseAndReadSimdjson(simdjson::dom::parser& parser,
                                              const simdjson::padded_string& text) {
  simdjson::dom::element doc;
  // The feed holds no negative numbers, so a real sum cannot be below zero and -1 can mark a
  // failed parse.
  if (parser.parse(text).get(doc)) return -1;
  return readFeedDom(doc);
}

void BM_ParseAndReadInterleaved(benchmark::State& state) {
  // simdjson may read a little past the end of its input and wants spare bytes there. Making the
  // padded copy once, ahead of the rounds, keeps the copying out of the floor's time.
  const simdjson::padded_string padded(feed());
  simdjson::dom::parser parser;
  bench_support::Interleaved rounds;
  double sink = 0;
  auto ours = [&] { sink += parseAndReadOurs(feed()); };
  auto floor = [&] {
    double sum = parseAndReadSimdjson(parser, padded);
    if (sum < 0) state.SkipWithError("simdjson refused the feed");
    sink += sum;
  };
  for (auto _ : state) {
    rounds.round(ours, floor);
    // The summary's list gets a round of its own, so its figures rest on other timings than those
    // this repetition reports.
    allRounds().round(ours, floor);
  }
  // Makes the sums count as used, without which both sides' reads could be optimised away.
  benchmark::DoNotOptimize(sink);
  rounds.report(state, "ours", "simdjson");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * feed().size() * 2));
}

// The same on a 16 MB text, each side parsing it whole every round: goal at most 1.5.
void BM_ParseAndReadLargeInterleaved(benchmark::State& state) {
  const simdjson::padded_string padded(largeFeed());
  simdjson::dom::parser parser;
  bench_support::Interleaved rounds;
  double sink = 0;
  auto ours = [&] { sink += parseAndReadOurs(largeFeed()); };
  auto floor = [&] {
    double sum = parseAndReadSimdjson(parser, padded);
    if (sum < 0) state.SkipWithError("simdjson refused the feed");
    sink += sum;
  };
  // These rounds stay in the local list and are reported only as this benchmark's own counters.
  for (auto _ : state) rounds.round(ours, floor);
  benchmark::DoNotOptimize(sink);
  rounds.report(state, "ours", "simdjson");
  state.counters["MB"] = static_cast<double>(largeFeed().size()) / (1024 * 1024);
}

// The parts alone, to see where the time goes.
void BM_SimdjsonDom(benchmark::State& state) {
  const simdjson::padded_string padded(feed());
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::dom::element doc;
    if (parser.parse(padded).get(doc)) state.SkipWithError("simdjson refused the feed");
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * feed().size()));
}

void BM_ValueParse(benchmark::State& state) {
  for (auto _ : state) {
    // A failed parse becomes an absent value, which the next line reports. The value dies at the
    // end of each pass, so its release is timed along with the parse.
    base::Value v = base::Json::parse(feed()).value_or({});
    if (v.isAbsent()) state.SkipWithError("the feed did not parse");
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * feed().size()));
}

void BM_ZEJsonReadOnly(benchmark::State& state) {
  // Parsed once before the loop, so only the reads are timed.
  ZEJson root = ZEJson::jsonWithJsonString(feed());
  for (auto _ : state) benchmark::DoNotOptimize(readFeed(root));
}

void BM_SimdjsonDomReadOnly(benchmark::State& state) {
  const simdjson::padded_string padded(feed());
  // Must live as long as doc, whose contents lie in the parser's memory; parsing anything else
  // with it inside the loop would invalidate doc.
  simdjson::dom::parser parser;
  simdjson::dom::element doc;
  if (parser.parse(padded).get(doc)) state.SkipWithError("simdjson refused the feed");
  for (auto _ : state) benchmark::DoNotOptimize(readFeedDom(doc));
}

BENCHMARK(BM_ParseAndReadInterleaved)->Unit(benchmark::kMicrosecond)->Repetitions(15);
// The count is fixed at 20, so the library makes no trial runs to find one, which would be slow at
// this size.
BENCHMARK(BM_ParseAndReadLargeInterleaved)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SimdjsonDom)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_ValueParse)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_SimdjsonDomReadOnly)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_ZEJsonReadOnly)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  // Kept in a named string because the argument list holds only a pointer to its characters. Being
  // added last, it overrides the same flag given on the command line.
  std::string aggregates = "--benchmark_report_aggregates_only=true";
  args.push_back(aggregates.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  std::printf("feed: %zu bytes\n", feed().size());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const auto& all = allRounds();
  // The list is empty when a filter on the command line left the interleaved benchmark out; there
  // is then no median to print. The medians are multiplied by 1e6 to turn seconds into
  // microseconds.
  if (all.rounds() > 0)
    std::printf(
        "parse + reads, %zu interleaved rounds: ours %.1f us, simdjson DOM + same reads %.1f us (medians)\n"
        "ratio ours / simdjson (goal <= 1.15): median %.3f, middle 80%% of rounds %.3f - %.3f\n",
        all.rounds(), all.oursMedian() * 1e6, all.peerMedian() * 1e6, all.ratio(), all.ratioLow(),
        all.ratioHigh());
  return 0;
}
