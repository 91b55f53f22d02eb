// libFuzzer target: the numbers of real answers (comment and forward lists, feed
// pages) made absurd (beyond 64 bits, 1e30, negative, text of digits), through the
// lists' merges, the patches made when the user's own comment, reply, forward or like
// joins them, and the feed items' layout. Counts must stay in range: UBSan stops the
// run at any overflow.
//
// Input: byte 0 selects the answer's list (comments, forwards, feed); the rest is the
// answer's JSON. The custom mutator mostly rewrites numbers of the JSON, so the seed
// answers of the demo world keep their shape.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzOffline.h"
#include "detail/CommentUploadKeys.h"
#include "detail/ZAObjectCommentListData.h"
#include "detail/ZAObjectForwardListData.h"
#include "feed/DynamicData.h"
#include "feed/ZAFeedModel2UI.h"
#include "layout/Uniview.h"
#include "platform/base/Json.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/FixedMetricsTextMeasurer.h"
#include "platform/ui/ImageDownloader.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

void setUp() { fuzz_support::offline("tavelo-fuzz-counts"); }

std::shared_ptr<ZETask> task(const char* category, int type, std::int64_t id, base::DictionaryRef args) {
  auto t = ZETask::createWithSender(nullptr, category, type, id);
  t->setArgDict(std::move(args));
  return t;
}

// The answer merged as a first page and as a next page, then the user's own rows joining it.
void comments(const ZEJson& answer) {
  using namespace comment_upload;
  auto data = std::make_shared<ZAObjectCommentListData>();
  for (int type : {0, 1}) data->processJson(answer, task(ZAObjectCommentListData::kCategory, type, 7, {}));
  (void)data->canGetMoreForID(7);
  (void)data->countOfMainthread(7);
  data->requestSuccessForTask(task(
      kCommentCategory, 0, 0, base::Dictionary::make({{kThreadId, "7"}, {kResultCid, 9}, {kContent, "x"}})));
  auto rows = data->getZEJsonObjectForID(7).getJsonForKey("comments");
  const std::string thread = std::string(rows.getJsonForIndex(0).getStringForKey("thread_cid"));
  data->requestSuccessForTask(task(
      kReplyCategory, 0, 7, base::Dictionary::make({{kThreadId, thread}, {kContent, "y"}, {kType, "1018"}})));
}

void forwards(const ZEJson& answer) {
  using namespace comment_upload;
  auto objects = std::make_shared<ZAObjectForwardListData>();
  for (int type : {0, 1}) objects->processJson(answer, task(ZAObjectForwardListData::kCategory, type, 7, {}));
  (void)objects->canGetMoreForID(7);
  objects->requestSuccessForTask(
      task(kForwardCategory, 0, 7, base::Dictionary::make({{kForwardContent, "x"}})));
  auto records = std::make_shared<ZARecordForwardListData>();
  records->processJson(answer, task(ZARecordForwardListData::kCategory, 0, 7, {}));
  records->requestSuccessForTask(
      task(kRecordForwardCategory, 0, 7, base::Dictionary::make({{kRecordContent, "x"}})));
}

// A feed page merged, every like, comment and forward patch made on each of its items,
// and each item laid out.
void feed(const ZEJson& answer) {
  auto data = std::make_shared<DynamicData>();
  data->getZEJsonObjectForID(1).insertDataForKey(base::Array::make(), "news");
  data->processJson(answer, task("DynamicData", 0, 1, {}));
  ZEJson news = data->objectListDataForID(1);
  for (std::size_t i = 0; i < news.count() && i < 8; ++i) {
    ZEJson item = news.getJsonForIndex(static_cast<std::int32_t>(i));
    base::Value id = item.getObjectForKey("rid");
    if (id.isAbsent()) id = item.getObjectForKey("id");
    data->requestSuccessForTask(task("ZAPraiseData", 0, 0, base::Dictionary::make({{"itemId", id}})));
    data->requestSuccessForTask(
        task("ZAUploadCommentPost", 0, 0, base::Dictionary::make({{"threadId", id}, {"content", "x"}})));
    data->requestSuccessForTask(
        task("ZAUploadRecordForward", 0, 0, base::Dictionary::make({{"kRecordForward_Int64_RecordId", id}})));
    // Shown, so that the row's buttons are made with their counts.
    static const auto row = std::make_shared<Uniview>();
    auto info = ZAFeedModel2UI::layoutItem(item, ui::IndexPath::forRow(static_cast<int>(i), 0), 320, false);
    row->setCellElements(info ? info->get("elements") : base::Value());
  }
}

// Numbers a hostile server writes.
base::Value absurdNumber(std::minstd_rand& rng) {
  switch (rng() % 10) {
    case 0:
      return base::Value(18446744073709551616.0);
    case 1:
      return base::Value(1e30);
    case 2:
      return base::Value(-1e30);
    case 3:
      return base::Value(static_cast<long long>(INT64_MAX));
    case 4:
      return base::Value(static_cast<long long>(INT64_MIN));
    case 5:
      return base::Value(static_cast<long long>(INT32_MAX));
    case 6:
      return base::Value(static_cast<long long>(INT32_MIN));
    case 7:
      return base::Value("18446744073709551616");
    case 8:
      return base::Value("-99999999999999999999");
    default:
      return base::Value(static_cast<long long>(rng() % 3) - 1);
  }
}

// Every number (or text of a number) in the value, as its container and place.
struct Place {
  base::Value container;
  std::string key;
  std::size_t index = 0;
};
void collectNumbers(const base::Value& v, std::vector<Place>& out) {
  auto isNumber = [](const base::Value& x) {
    return x.isInt() || x.isDouble() ||
           (x.isString() && !x.stringValue().empty() &&
            std::strspn(std::string(x.stringValue()).c_str(), "-0123456789") == x.stringValue().size());
  };
  if (v.isDictionary()) {
    for (const auto& [key, item] : *v.dictionaryValue()) {
      if (isNumber(item)) out.push_back({v, std::string(key), 0});
      collectNumbers(item, out);
    }
  } else if (v.isArray()) {
    for (std::size_t i = 0; i < v.arrayValue()->count(); ++i) {
      const base::Value& item = v.arrayValue()->at(i);
      if (isNumber(item)) out.push_back({v, {}, i});
      collectNumbers(item, out);
    }
  }
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
  std::minstd_rand rng(seed);
  if (size < 2 || rng() % 5 == 0) return LLVMFuzzerMutate(data, size, maxSize);
  auto parsed = base::Json::parse(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  if (!parsed) return LLVMFuzzerMutate(data, size, maxSize);
  base::Value root = parsed->deepCopy(true);
  std::vector<Place> places;
  collectNumbers(root, places);
  if (places.empty()) return LLVMFuzzerMutate(data, size, maxSize);
  for (int n = 1 + static_cast<int>(rng() % 3); n > 0; --n) {
    const Place& p = places[rng() % places.size()];
    if (p.container.isDictionary())
      p.container.dictionaryValue()->set(p.key, absurdNumber(rng));
    else
      p.container.arrayValue()->set(p.index, absurdNumber(rng));
  }
  auto written = base::Json::write(root);
  if (!written || written->size() + 1 > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
  std::memcpy(data + 1, written->data(), written->size());
  return written->size() + 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = (setUp(), true);
  (void)ready;
  if (size < 2) return 0;
  ZEJson answer =
      ZEJson::jsonWithJsonString(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  if (!answer.json().isDictionary()) return 0;
  switch (data[0] % 3) {
    case 0:
      comments(answer);
      break;
    case 1:
      forwards(answer);
      break;
    default:
      feed(answer);
  }
  ui::ImageDownloader::shared().cancelAll();
  base::RunLoop::main().runUntilIdle();
  return 0;
}
