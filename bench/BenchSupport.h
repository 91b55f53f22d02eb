#pragma once

// The demo feed as the benchmarks lay it out: the sandbox's first page of items
// with their links pointed at a host that never answers, and their pictures put
// straight into the memory cache, so no benchmark waits for the network.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/RunLoop.h"
#include "platform/base/Strings.h"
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

inline double residentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

}  // namespace bench_support
