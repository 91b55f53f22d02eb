#include "sandbox/ListRoutes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <regex>
#include <vector>

#include "platform/gfx/Image.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

int number(const std::string& text, int fallback) {
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return ec == std::errc() && end == text.data() + text.size() ? v : fallback;
}

int itemsOfList(int id) {
  if (id == ListRoutes::kPagedListId) return ListRoutes::kPagedListItems;
  if (id == ListRoutes::kShortListId) return ListRoutes::kShortListItems;
  return 0;
}

const char* const kNames[] = {"李小龙", "王芳", "张伟", "刘洋", "陈静"};
const char* const kTexts[] = {
    "今天天气真好，和朋友去公园散步，拍了几张照片[微笑]",
    "周末在家做了一顿红烧肉，味道还不错，下次请大家来尝尝。",
    "#红蓝大战# 你站哪一边？",
    "刚看完一部老电影，结尾让人想了很久。",
    "新买的自行车到了，明天早上骑车上班！",
    "加班到深夜，路上只有路灯陪着我。",
};

base::Value demoItem(int k, const std::string& baseUrl) {
  auto item = base::Dictionary::make({{"id", k},
                                      {"time", 1370000000LL - k * 900LL},
                                      {"uid", 10001 + k % 5},
                                      {"name", kNames[k % 5]},
                                      {"text", kTexts[k % 6]}});
  if (k % 4 != 0) item->set("pic", baseUrl + "/pic/demo-" + std::to_string(k) + ".jpg");
  return item;
}

std::uint32_t fnv(const std::string& s) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

std::uint32_t argb(double r, double g, double b) {
  auto c = [](double v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, 255.0)); };
  return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}

// A small landscape: a sky of the name's colour, a sun and two hills.
gfx::Image landscape(const std::string& name, int w, int h) {
  std::uint32_t seed = fnv(name);
  double hue = (seed % 360) / 360.0 * 6.283185307179586;
  double skyR = 150 + 80 * std::cos(hue), skyG = 170 + 60 * std::cos(hue + 2.1),
         skyB = 200 + 50 * std::cos(hue + 4.2);
  double sunX = w * (0.2 + (seed >> 9) % 60 / 100.0), sunY = h * 0.3, sunR = std::min(w, h) * 0.12;
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    double t = static_cast<double>(y) / h;
    for (int x = 0; x < w; ++x) {
      double fx = static_cast<double>(x) / w;
      double hill1 = h * (0.62 + 0.10 * std::sin(fx * 5.0 + (seed & 7)));
      double hill2 = h * (0.75 + 0.07 * std::sin(fx * 9.0 + (seed >> 3 & 7)));
      std::uint32_t c;
      if (y > hill2) {
        c = argb(60 + 40 * t, 120 + 30 * std::sin(hue), 60);
      } else if (y > hill1) {
        c = argb(90 + 30 * t, 150 + 20 * std::cos(hue), 80);
      } else if (std::hypot(x - sunX, y - sunY) < sunR) {
        c = argb(255, 220, 120);
      } else {
        c = argb(skyR * (1 - 0.3 * t) + 60 * t, skyG * (1 - 0.3 * t) + 60 * t, skyB);
      }
      px[static_cast<std::size_t>(y) * w + x] = c;
    }
  }
  return gfx::Image::fromPixels(w, h, std::move(px));
}

}  // namespace

std::optional<std::string> ListRoutes::picture(const std::string& path, std::string* contentType) {
  static const std::regex pattern(R"(/pic/([A-Za-z0-9-]{1,64}?)(?:_a(\d{1,4})x(\d{1,4}))?\.(png|jpg))");
  std::smatch m;
  if (!std::regex_match(path, m, pattern)) return std::nullopt;
  int w = m[2].matched ? number(m[2].str(), 240) : 240;
  int h = m[3].matched ? number(m[3].str(), 240) : 240;
  if (w < 1 || h < 1 || w > 640 || h > 640) return std::nullopt;
  auto image = landscape(m[1].str(), w, h);
  bool png = m[4].str() == "png";
  base::Bytes bytes = png ? image.encodePng() : image.encodeJpeg(85);
  if (bytes.empty()) return std::nullopt;
  if (contentType) *contentType = png ? "image/png" : "image/jpeg";
  return std::string(bytes.begin(), bytes.end());
}

void ListRoutes::install(SandboxServer& server) {
  server.addInnerRoute(kDemoListMethod, [&server](const InnerCall& call, SandboxDatabase&) -> base::Value {
    if (call.uid == 0) return SandboxServer::errorAnswer(40102, "令牌无效");
    int id = number(call.arg("id"), 0);
    int start = std::max(0, number(call.arg("start"), 0));
    int num = std::clamp(number(call.arg("num"), 20), 1, 100);
    int total = itemsOfList(id);
    auto list = base::Array::make();
    for (int k = start + 1; k <= std::min(total, start + num); ++k) list->push(demoItem(k, server.baseUrl()));
    return base::Dictionary::make({{"ret", 1}, {"list", list}, {"total", total}});
  });
  server.addInnerRoute(kTopicInfoMethod, [](const InnerCall& call, SandboxDatabase&) -> base::Value {
    std::string topic = call.arg("topic");
    if (topic.size() >= 2 && topic.front() == '#' && topic.back() == '#')
      topic = topic.substr(1, topic.size() - 2);
    if (topic.empty()) return SandboxServer::errorAnswer(1, "参数错误: topic");
    bool debate = topic == kDebateTopic;
    return base::Dictionary::make(
        {{"ret", 1},
         {"data", base::Dictionary::make({{"id", debate ? "301" : ""}, {"type", debate ? "3" : "1"}})}});
  });
  server.addFiles(R"(/pic/[^/]+)", [](const std::string& path) -> std::optional<FileAnswer> {
    std::string type;
    auto body = picture(path, &type);
    if (!body) return std::nullopt;
    return FileAnswer{type, std::move(*body)};
  });
}

}  // namespace sandbox
