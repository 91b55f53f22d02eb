// Parsing a feed-sized answer into values and reading every record through
// ZEJson, against simdjson's own DOM parse of the same bytes. Prints the ratio
// of the two medians; the goal is at most 2.5.

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/ZEJson.h"
#include "platform/base/Json.h"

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
    std::printf(
        "%s medians: simdjson DOM %.1f us | Value parse %.1f us | ZEJson reads %.1f us | "
        "parse + reads %.1f us\n",
        times == &reporter.medians ? "wall" : "cpu", dom, at("BM_ValueParse"), at("BM_ZEJsonReadOnly"),
        at("BM_ValueParseAndZEJsonRead"));
    std::printf("%s ratio (parse + reads) / simdjson DOM (goal <= 2.5): %.2f\n",
                times == &reporter.medians ? "wall" : "cpu", at("BM_ValueParseAndZEJsonRead") / dom);
  }
  return 0;
}
