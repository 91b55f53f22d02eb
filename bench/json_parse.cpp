// Parsing a feed-sized answer into values and reading every record through
// ZEJson, against simdjson's own DOM parse of the same bytes followed by the same
// reads off simdjson's DOM (the floor: no tree of our own, no wrapper). Prints
// the ratio of the medians to the floor (goal at most 1.25) and to the bare
// DOM parse.

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/ZEJson.h"
#include "platform/base/Json.h"
#include "platform/base/StringNumber.h"

namespace {

constexpr const char* kWords[] = {"今天", "天气", "很好", "我们", "一起",   "去",   "公园",
                                  "散步", "看到", "很多", "朋友", "桔瓦网", "照片", "分享",
                                  "心情", "周末", "北京", "上海", "美食",   "电影"};
constexpr const char* kNames[] = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨磊", "赵敏", "黄晓明"};

struct Rng {
  std::uint64_t s = 0x9e3779b97f4a7c15ULL;
  std::uint32_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<std::uint32_t>(s);
  }
  std::uint32_t below(std::uint32_t n) { return next() % n; }
};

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

// A home-feed answer of about 200 KB: records with Chinese text, numbers given as
// numbers and as strings, pictures, tags, comments as nested arrays, places.
std::string makeFeed() {
  Rng rng;
  std::string out = R"({"ret":1,"t":"ok","total":"1000","data":[)";
  for (int i = 0; out.size() < 200 * 1024; ++i) {
    if (i) out += ',';
    const std::uint32_t uid = 100000 + rng.below(900000);
    out += "{\"id\":" + std::to_string(3000000000ULL + static_cast<unsigned>(i) * 7919) + ",\"uid\":\"" +
           std::to_string(uid) + "\",\"type\":" + std::to_string(rng.below(12)) + ",\"name\":\"" +
           kNames[rng.below(8)] + "\",\"content\":\"" + chinese(rng, 20 + static_cast<int>(rng.below(60))) +
           "\",\"time\":" + std::to_string(1355000000 + i * 37) + ",\"like_count\":\"" +
           std::to_string(rng.below(500)) + "\",\"comment_count\":" + std::to_string(rng.below(80)) +
           ",\"score\":" + std::to_string(rng.below(50) / 10.0) + ",\"lat\":\"39." +
           std::to_string(rng.below(9999)) + "\",\"lng\":116." + std::to_string(rng.below(9999)) +
           ",\"is_friend\":" + (rng.below(2) ? "true" : "false") + ",\"privacy\":\"" +
           std::to_string(rng.below(3)) + "\",\"extra\":null,\"pics\":[";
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

const std::string& feed() {
  static const std::string text = makeFeed();
  return text;
}

// Reads every field of every record the way screens and layout code do.
double readFeed(const ZEJson& root) {
  double sum = 0;
  ZEJson data = root.getJsonForKey("data");
  const auto records = static_cast<std::int32_t>(data.count());
  sum += root.getIntForKey("ret") + root.getIntForKey("total") +
         static_cast<double>(root.getStringForKey("t").size());
  for (std::int32_t i = 0; i < records; ++i) {
    ZEJson r = data.getJsonForIndex(i);
    sum +=
        static_cast<double>(r.getLongLongForKey("id") + r.getLongLongForKey("uid") + r.getIntForKey("type"));
    sum += static_cast<double>(r.getStringForKey("name").size() + r.getStringForKey("content").size());
    sum += static_cast<double>(r.getLongLongForKey("time") + r.getIntForKey("like_count") +
                               r.getIntForKey("comment_count"));
    sum += r.getDoubleForKey("score") + r.getDoubleForKey("lat") + r.getDoubleForKey("lng");
    sum += r.getBoolForKey("is_friend") + r.getIntForKey("privacy") + r.haveJsonValueForKey("extra");
    ZEJson pics = r.getJsonForKey("pics");
    for (std::int32_t p = 0; p < static_cast<std::int32_t>(pics.count()); ++p) {
      ZEJson pic = pics.getJsonForIndex(p);
      sum += static_cast<double>(pic.getStringForKey("url").size() + pic.getIntForKey("w") +
                                 pic.getIntForKey("h"));
    }
    ZEJson tags = r.getJsonForKey("tags");
    for (std::int32_t t = 0; t < static_cast<std::int32_t>(tags.count()); ++t)
      sum += static_cast<double>(tags.getStringForIndex(t).size());
    ZEJson comments = r.getJsonForKey("comments");
    for (std::int32_t c = 0; c < static_cast<std::int32_t>(comments.count()); ++c) {
      ZEJson comment = comments.getJsonForIndex(c);
      sum += static_cast<double>(comment.getLongLongForIndex(0) + comment.getStringForIndex(1).size() +
                                 comment.getLongLongForIndex(2));
    }
    ZEJson location = r.getJsonForKey("location");
    ZEJson poi = location.getJsonForKey("poi").getJsonForIndex(0);
    sum += static_cast<double>(location.getStringForKey("name").size()) + poi.getDoubleForKey("lat") +
           poi.getDoubleForKey("lng");
  }
  return sum;
}

// The same reads straight off simdjson's DOM, as forgiving as ZEJson's: a missing
// key or a wrong type reads as empty, numbers given as text are read from it.
namespace dom = simdjson::dom;
using DomResult = simdjson::simdjson_result<dom::element>;

std::int64_t domInt64(DomResult r) {
  dom::element e;
  if (r.get(e)) return 0;
  switch (e.type()) {
    case dom::element_type::STRING:
      return base::toInt64(std::string_view(e));
    case dom::element_type::INT64:
      return std::int64_t(e);
    case dom::element_type::UINT64:
      return static_cast<std::int64_t>(std::min<std::uint64_t>(std::uint64_t(e), INT64_MAX));
    case dom::element_type::DOUBLE:
      return static_cast<std::int64_t>(double(e));
    case dom::element_type::BOOL:
      return bool(e) ? 1 : 0;
    default:
      return 0;
  }
}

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
      return std::fabs(double(e)) >= 1.0;
    default:
      return domInt64(DomResult(dom::element(e))) != 0;
  }
}

std::size_t domStringSize(DomResult r) {
  std::string_view s;
  return r.get(s) ? 0 : s.size();
}

bool domIsContainer(DomResult r) {
  dom::element e;
  return !r.get(e) && (e.is_array() || e.is_object());
}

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
      if (!location["poi"].get(poi) && !poi.at(0).get(first))
        sum += domDouble(first["lat"]) + domDouble(first["lng"]);
    }
  }
  return sum;
}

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

void BM_SimdjsonDomAndReads(benchmark::State& state) {
  const simdjson::padded_string padded(feed());
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::dom::element doc;
    if (parser.parse(padded).get(doc)) state.SkipWithError("simdjson refused the feed");
    double sum = readFeedDom(doc);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * feed().size()));
}

void BM_ValueParse(benchmark::State& state) {
  for (auto _ : state) {
    base::Value v = base::Json::parse(feed()).value_or({});
    if (v.isAbsent()) state.SkipWithError("the feed did not parse");
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * feed().size()));
}

void BM_ValueParseAndZEJsonRead(benchmark::State& state) {
  for (auto _ : state) {
    ZEJson root = ZEJson::jsonWithJsonString(feed());
    double sum = readFeed(root);
    if (root.getJsonForKey("data").count() == 0) state.SkipWithError("the feed did not parse");
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * feed().size()));
}

void BM_ZEJsonReadOnly(benchmark::State& state) {
  ZEJson root = ZEJson::jsonWithJsonString(feed());
  for (auto _ : state) benchmark::DoNotOptimize(readFeed(root));
}

BENCHMARK(BM_SimdjsonDom);
BENCHMARK(BM_SimdjsonDomAndReads);
BENCHMARK(BM_ZEJsonReadOnly);
BENCHMARK(BM_ValueParse);
BENCHMARK(BM_ValueParseAndZEJsonRead);

// Keeps the console output and remembers each benchmark's median.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.aggregate_name == "median") {
        medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        cpuMedians[run.run_name.function_name] = run.GetAdjustedCPUTime();
      }
  }
  std::map<std::string, double> medians;
  std::map<std::string, double> cpuMedians;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=15";
  std::string aggregates = "--benchmark_report_aggregates_only=true";
  bool userRepetitions = false;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0) userRepetitions = true;
  if (!userRepetitions) {
    args.push_back(repetitions.data());
    args.push_back(aggregates.data());
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  std::printf("feed: %zu bytes\n", feed().size());
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (const auto* times : {&reporter.medians, &reporter.cpuMedians}) {
    auto at = [&](const char* name) {
      auto it = times->find(name);
      return it == times->end() ? 0.0 : it->second / 1e3;
    };
    const double dom = at("BM_SimdjsonDom");
    if (dom <= 0) continue;
    const char* kind = times == &reporter.medians ? "wall" : "cpu";
    const double floor = at("BM_SimdjsonDomAndReads");
    std::printf(
        "%s medians: simdjson DOM %.1f us | DOM + reads %.1f us | Value parse %.1f us | ZEJson reads %.1f us "
        "| "
        "parse + reads %.1f us\n",
        kind, dom, floor, at("BM_ValueParse"), at("BM_ZEJsonReadOnly"), at("BM_ValueParseAndZEJsonRead"));
    std::printf("%s ratio (parse + reads) / (simdjson DOM + reads) (goal <= 1.25): %.2f\n", kind,
                floor > 0 ? at("BM_ValueParseAndZEJsonRead") / floor : 0.0);
    std::printf("%s ratio (parse + reads) / simdjson DOM: %.2f; floor / simdjson DOM: %.2f\n", kind,
                at("BM_ValueParseAndZEJsonRead") / dom, floor / dom);
  }
  return 0;
}
