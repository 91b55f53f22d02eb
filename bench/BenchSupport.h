#pragma once

// The demo feed as the benchmarks lay it out: the sandbox's first page of items
// with their links pointed at a host that never answers, and their pictures put
// straight into the memory cache, so no benchmark waits for the network.

#include <benchmark/benchmark.h>
#ifdef TAVELO_MIMALLOC
#include <mimalloc.h>
#endif

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/base/Json.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Strings.h"
#include "platform/base/Utf16.h"
#include "platform/gfx/Image.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/TableView.h"
#include "sandbox/FeedWorld.h"
#include "sandbox/Pictures.h"
#include "sandbox/SandboxDatabase.h"

namespace bench_support {

inline constexpr const char* kHost = "http://127.0.0.1:9";
inline constexpr std::int64_t kUser = 10001;

// The items of the sandbox's first feed page, as JSON texts.
inline const std::vector<std::string>& firstPageItems() {
  static const std::vector<std::string> items = [] {
    sandbox::SandboxDatabase db;
    (void)db.open(":memory:");
    db.seedDemoWorld();
    std::vector<std::string> out;
    for (const auto& row : db.feedPage(kUser, 0, 0, 20))
      out.push_back(base::replaceAll(row.json, sandbox::FeedWorld::kHost, kHost));
    return out;
  }();
  return items;
}

// A feed answer of `pages` times the first page, as the cache keeps it.
inline std::string feedAnswer(int pages = 1) {
  const auto& items = firstPageItems();
  std::string text = R"({"ret":1,"hasmore":1,"sign":"s","news":[)";
  for (int p = 0; p < pages; ++p)
    for (std::size_t i = 0; i < items.size(); ++i) text += (p || i ? "," : "") + items[i];
  return text + "]}";
}

// Texts like a real feed's, every one new: each Han character of a text becomes one
// drawn from 6,000, each Latin letter a random letter; face codes ("(#微笑)"),
// addresses and texts without a Han character stay as they are.
class NewTexts {
 public:
  explicit NewTexts(std::uint32_t seed) : rng_(seed) {
    for (char32_t c = 0x4E00; han_.size() < 6000; c += 3) han_.push_back(c);
  }

  std::string rewrite(std::string_view text) {
    if (text.find("://") != std::string_view::npos || text.find("{HOST}") != std::string_view::npos)
      return std::string(text);
    std::string out;
    bool hasHan = false, inFace = false;
    for (std::size_t i = 0; i < text.size();) {
      const std::size_t at = i;
      const char32_t c = base::decodeUtf8(text, i);
      if (text.substr(at, 2) == "(#") inFace = true;
      if (inFace) {
        out.append(text.substr(at, i - at));
        inFace = c != ')';
        continue;
      }
      if (c >= 0x4E00 && c <= 0x9FFF) {
        hasHan = true;
        base::appendUtf8(out, han_[rng_() % han_.size()]);
      } else if (c >= 'a' && c <= 'z') {
        out += static_cast<char>('a' + rng_() % 26);
      } else if (c >= 'A' && c <= 'Z') {
        out += static_cast<char>('A' + rng_() % 26);
      } else {
        out.append(text.substr(at, i - at));
      }
    }
    return hasHan ? out : std::string(text);
  }

  // Every text in the value, containers changed in place.
  void rewrite(base::Value& value) {
    if (value.isArray()) {
      const auto& array = value.arrayValue();
      for (std::size_t i = 0; i < array->count(); ++i) {
        base::Value item = array->at(i);
        if (rewriteOne(item)) array->set(i, std::move(item));
      }
    } else if (value.isDictionary()) {
      const auto& dict = value.dictionaryValue();
      for (const std::string& key : dict->keys()) {
        base::Value item = dict->get(key);
        if (rewriteOne(item)) dict->set(key, std::move(item));
      }
    }
  }

 private:
  // True when the value is a text that changed (containers change in place).
  bool rewriteOne(base::Value& item) {
    if (item.isString()) {
      std::string text = rewrite(std::string_view(item.stringValue()));
      if (text == std::string_view(item.stringValue())) return false;
      item = base::Value(text);
      return true;
    }
    rewrite(item);
    return false;
  }

  std::mt19937 rng_;
  std::vector<char32_t> han_;
};

// A feed answer of `pages` pages of the first page's items, every text in it new
// (NewTexts); the same seed gives the same answer.
inline std::string newTextsAnswer(int pages, std::uint32_t seed,
                                  const std::function<std::string(const std::string&, int)>& perPage = {}) {
  NewTexts texts(seed);
  std::string answer = R"({"ret":1,"hasmore":1,"sign":"s","news":[)";
  for (int p = 0; p < pages; ++p) {
    for (std::size_t i = 0; i < firstPageItems().size(); ++i) {
      const std::string& source = firstPageItems()[i];
      base::Value item = base::Json::parse(perPage ? perPage(source, p) : source).value_or(base::Value());
      texts.rewrite(item);
      answer += (p || i ? "," : "") + base::Json::write(item).value_or("{}");
    }
  }
  return answer + "]}";
}

// Every picture the items name goes into the memory cache (with the sized avatars and icons).
inline void cachePictures(const std::string& text) {
  std::string marker = std::string(kHost) + "/pic/";
  for (std::size_t pos = 0; (pos = text.find(marker, pos)) != std::string::npos;) {
    std::size_t end = text.find('"', pos);
    std::string url = text.substr(pos, end - pos);
    pos = end;
    for (const std::string& u : {url, base::replaceAll(url, "s/f/zozododo3", "t/s80x80/f/zozododo3")}) {
      if (ui::ImageCache::shared().imageFromMemory(u)) continue;
      auto png = sandbox::Pictures::png(u.substr(std::string(kHost).size()));
      if (!png) continue;
      if (auto image = gfx::Image::decode({reinterpret_cast<const std::uint8_t*>(png->data()), png->size()}))
        ui::ImageCache::shared().storeImage(u, *image);
    }
  }
}

// Times the first layout of a new 320-point table of the height over `rows` (its data
// source and delegate), `prepare` run untimed before each round. Answers how many
// rows the first screen showed.
template <class Rows>
int timeTableFirstScreen(benchmark::State& state, Rows& rows, double height,
                         const std::function<void()>& prepare = {}) {
  int shown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (prepare) prepare();
    auto table = std::make_shared<ui::TableView>(gfx::Rect(0, 0, 320, height));
    table->setDataSource(&rows);
    table->setTableDelegate(&rows);
    state.ResumeTiming();
    table->reloadData();
    table->layoutIfNeeded();
    state.PauseTiming();
    shown = static_cast<int>(table->visibleCells().size());
    table.reset();
    base::RunLoop::main().runUntilIdle();
    state.ResumeTiming();
  }
  return shown;
}

// What a list's first screen held: the table's rows and those on screen.
struct FirstScreen {
  int rows = 0;
  int shown = 0;
};

// Times a list screen's first look: `open` binds its list controller to a new
// 320-point table of the height and shows the first screen, over the answer `load`
// put into the store (untimed). Three untimed rounds first measure the texts, clip
// the pictures and fill the view pools.
template <class Open>
FirstScreen timeListFirstScreen(benchmark::State& state, const std::function<void()>& load, Open open,
                                double height = 416) {
  for (int round = 0; round < 3; ++round) {
    load();
    auto table = std::make_shared<ui::TableView>(gfx::Rect(0, 0, 320, height));
    open(table)->removeDataObserver();
    base::RunLoop::main().runUntilIdle();
  }
  FirstScreen seen;
  for (auto _ : state) {
    state.PauseTiming();
    load();
    auto table = std::make_shared<ui::TableView>(gfx::Rect(0, 0, 320, height));
    state.ResumeTiming();
    auto list = open(table);
    state.PauseTiming();
    seen = {table->numberOfRows(0), static_cast<int>(table->visibleCells().size())};
    list->removeDataObserver();
    base::RunLoop::main().runUntilIdle();
    state.ResumeTiming();
  }
  return seen;
}

// The bytes a piece of work leaves allocated on this thread: between start() and
// stop() the thread allocates from a heap of its own, whose live blocks liveBytes()
// adds up (what is freed later, on any thread, stops counting). Zero without mimalloc.
class HeapMeter {
 public:
  HeapMeter() = default;
  HeapMeter(const HeapMeter&) = delete;
  HeapMeter& operator=(const HeapMeter&) = delete;
#ifdef TAVELO_MIMALLOC
  ~HeapMeter() {
    stop();
    // What is still held moves to the thread's usual heap.
    if (heap_) mi_heap_delete(heap_);
  }
  void start() {
    if (!heap_) heap_ = mi_heap_new();
    if (!previous_) previous_ = mi_heap_set_default(heap_);
  }
  void stop() {
    if (previous_) mi_heap_set_default(previous_);
    previous_ = nullptr;
  }
  std::size_t liveBytes() const {
    std::size_t bytes = 0;
    if (heap_)
      mi_heap_visit_blocks(
          heap_, false,
          [](const mi_heap_t*, const mi_heap_area_t* area, void*, std::size_t, void* sum) {
            *static_cast<std::size_t*>(sum) += area->used * area->block_size;
            return true;
          },
          &bytes);
    return bytes;
  }

 private:
  mi_heap_t* heap_ = nullptr;
  mi_heap_t* previous_ = nullptr;
#else
  void start() {}
  void stop() {}
  std::size_t liveBytes() const { return 0; }
#endif
};

inline double residentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

}  // namespace bench_support
