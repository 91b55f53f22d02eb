// The desktop window's drawing. A list screen (a 320 x 480 window with a bar and
// a 320 x 436 table of the home feed's 20 items: rich text, faces, pictures) is
// put on the window's pixels at scale 2 by the compositor:
//   BM_ScrollFrame   one frame after a 10-point scroll: the rows move as kept
//                    renderings, rows coming into sight are drawn. Goal: median
//                    at most 8 ms on one core.
//   BM_FullRedraw    the same screen drawn whole, every view again (what every
//                    frame would cost without kept renderings).
//   BM_FirstFrame    the first frame of the screen: every row in sight drawn and
//                    kept. Goal: at most 30 ms.
//   BM_IdleWindow    the whole client in a window (on $DISPLAY, else on a virtual
//                    display of its own), signed in on the home feed, left alone
//                    for 10 s after 8 s of start-up and a warm-up window of 10 s
//                    (the banner's first turns and the first answers, which
//                    touch memory and pictures for the first time): the CPU
//                    time the process used (the sandbox serving it included;
//                    the feed's banner turns its page every few seconds).
//                    Goal: at most 50 ms. Measured over
//                    TAVELO_IDLE_WINDOWS (5) windows of 10 s one after another:
//                    cpu_ms is their median, cpu_ms_min and cpu_ms_max the spread,
//                    cpu_ms_mean the whole time's share of 10 s (the banner's
//                    turns fall one to three to a window, so single windows vary);
//                    main_ms is the main thread alone, and of it compose_ms and
//                    present_ms the frames (the rest: timers, answers, events);
//                    frames_composed, frames_presented and the run loop's turns
//                    are medians per window.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Interleaved.h"
#include "app/ZEAppStartup.h"
#include "core/MyUserInfo.h"
#include "core/ZAConfigs.h"
#include "core/ZEDataManager.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "frame/ObjectListModelController.h"
#include "platform/base/Paths.h"
#include "platform/base/Preferences.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/FreeTypeTextMeasurer.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/DesktopWindow.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "sandbox/HostsTable.h"
#include "sandbox/SandboxServer.h"

extern char** environ;

namespace {

using bench_support::cachePictures;
using bench_support::kHost;
using bench_support::kUser;

struct ListScreen {
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<ui::TableView> table;
  std::shared_ptr<ObjectListModelController> list;

  ListScreen() {
    setenv("http_proxy", kHost, 1);
    base::Paths::setDataDirOverride(std::filesystem::temp_directory_path() / "tavelo-bench-window");
    gfx::TextMeasurer::setCurrent(gfx::FreeTypeTextMeasurer::shared());
    std::string answer = bench_support::feedAnswer();
    cachePictures(answer);
    auto data = ZEDataManager::sharedInstance().getZEDataForCategory("DynamicData");
    data->processJson(ZEJson::jsonWithJsonString(answer),
                      ZETask::createWithSender(nullptr, "DynamicData", 0, kUser));
    window = ui::View::make<ui::Window>(gfx::Rect(0, 0, 320, 480));
    window->setBackgroundColor(gfx::Color::white());
    auto bar = ui::View::make(gfx::Rect(0, 0, 320, 44));
    bar->setBackgroundColor(gfx::Color::rgba(0.77, 0.16, 0.13));
    table = std::make_shared<ui::TableView>(gfx::Rect(0, 44, 320, 436));
    window->addSubview(table);
    window->addSubview(bar);
    window->makeKeyAndVisible();
    list = ObjectListModelController::open(
        {.table = table, .category = "DynamicData", .dataId = kUser, .listId = "dynamic_list"});
    list->displayToOffset(0);
    base::RunLoop::main().runUntilIdle();
  }
  ~ListScreen() { list->removeDataObserver(); }

  // Ten points down, or back to the top at the end of the list.
  void scroll() {
    double y = table->contentOffset().y + 10;
    if (y > table->maxContentOffset().y) y = 0;
    table->setContentOffset({0, y});
  }
};

void BM_ScrollFrame(benchmark::State& state) {
  ListScreen screen;
  gfx::Canvas canvas({320, 480}, 2);
  ui::Compositor compositor(2);
  compositor.compose(*screen.window, canvas);
  // Once down the list and back: every row has been in sight and kept once.
  for (int i = 0; i < 2000 && !(i > 0 && screen.table->contentOffset().y == 0); ++i) {
    screen.scroll();
    compositor.compose(*screen.window, canvas);
  }
  int rendered = 0, frames = 0;
  for (auto _ : state) {
    screen.scroll();
    compositor.compose(*screen.window, canvas);
    rendered += compositor.lastStats().rendered;
    ++frames;
  }
  state.counters["rows"] = screen.table->numberOfRows(0);
  state.counters["views_drawn_per_frame"] = frames ? double(rendered) / frames : 0;
}

void BM_FullRedraw(benchmark::State& state) {
  ListScreen screen;
  gfx::Canvas canvas({320, 480}, 2);
  for (auto _ : state) {
    screen.scroll();
    ui::Renderer::render(*screen.window, canvas);
  }
}

void BM_FirstFrame(benchmark::State& state) {
  ListScreen screen;
  gfx::Canvas canvas({320, 480}, 2);
  int rendered = 0;
  for (auto _ : state) {
    ui::Compositor compositor(2);
    compositor.compose(*screen.window, canvas);
    rendered = compositor.lastStats().rendered;
  }
  state.counters["views_drawn"] = rendered;
}

// The sandbox signs for the consumer pairs of the bundle's hosts table, as the
// client reads it.
sandbox::SandboxServer::Options sandboxOptions() {
  sandbox::SandboxServer::Options options;
  options.consumers = sandbox::hostsTableConsumers(base::Paths::resourcesDir() / "ApiHosts.plist")
                          .value_or(options.consumers);
  return options;
}

double cpuSeconds(int who = RUSAGE_SELF) {
  rusage usage{};
  ::getrusage(who, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A virtual display when there is none; its process ends with the benchmark.
pid_t startVirtualDisplay() {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  std::string fd = std::to_string(fds[1]);
  std::vector<std::string> args = {"Xvfb", "-displayfd",  fd,          "-screen",
                                   "0",    "800x1000x24", "-nolisten", "tcp"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawnp(&pid, "Xvfb", nullptr, nullptr, argv.data(), environ) != 0) pid = -1;
  ::close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  char c;
  while (pid > 0 && ::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  if (number.empty()) {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
    return -1;
  }
  ::setenv("DISPLAY", (":" + number).c_str(), 1);
  return pid;
}

// Ends the virtual display, if one was started, however the benchmark leaves.
struct VirtualDisplayEnd {
  pid_t pid;
  ~VirtualDisplayEnd() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }
};

void BM_IdleWindow(benchmark::State& state) {
  pid_t xvfb = std::getenv("DISPLAY") ? 0 : startVirtualDisplay();
  VirtualDisplayEnd end{xvfb};
  if (xvfb < 0) {
    state.SkipWithError("no display and no virtual display");
    return;
  }
  base::Paths::setDataDirOverride(std::filesystem::temp_directory_path() / "tavelo-bench-idle");
  sandbox::SandboxServer server(sandboxOptions());
  if (!server.start()) {
    state.SkipWithError("the sandbox did not start");
    return;
  }
  if (!base::Preferences::standard().set("api_host", server.baseUrl())) {
    state.SkipWithError("the sandbox's address cannot be stored");
    return;
  }
  // Signed in, so the window rests on the home feed: signed out it shows the welcome
  // slideshow, which turns a page every few seconds.
  auto token = server.database().issueToken(kUser);
  auto& configs = ZAConfigs::sharedInstance();
  configs.setupOAuthSuccesWithToken(token.token, token.secret, std::to_string(kUser));
  configs.setIsLoginedForAnimation(true);
  if (!configs.myUserInfo()->sychronizeToDisk()) {
    state.SkipWithError("the session could not be stored");
    return;
  }
  ZAConfigs::resetSharedInstance();
  auto opened = ui::DesktopWindow::open({});
  if (!opened) {
    state.SkipWithError(opened.error().message.c_str());
    return;
  }
  auto desktop = std::move(*opened);
  auto shell = ZEAppStartup::launch();
  auto& loop = base::RunLoop::main();
  int windows = 5;
  if (const char* n = std::getenv("TAVELO_IDLE_WINDOWS"); n && std::atoi(n) > 0) windows = std::atoi(n);
  std::vector<double> cpu, main, compose, present, composed, presented, turns;
  int owner = 0;
  for (auto _ : state) {
    loop.callLater(&owner, 18, [&] { desktop->stop(); });
    desktop->run();  // start-up settles, the banner turns through its pictures
    for (int i = 0; i < windows; ++i) {
      ui::DesktopWindow::Stats before = desktop->stats();
      double process = cpuSeconds(), thread = cpuSeconds(RUSAGE_THREAD);
      loop.callLater(&owner, 10, [&] { desktop->stop(); });
      desktop->run();
      const ui::DesktopWindow::Stats& after = desktop->stats();
      cpu.push_back((cpuSeconds() - process) * 1000);
      main.push_back((cpuSeconds(RUSAGE_THREAD) - thread) * 1000);
      compose.push_back((after.composeSeconds - before.composeSeconds) * 1000);
      present.push_back((after.presentSeconds - before.presentSeconds) * 1000);
      composed.push_back(static_cast<double>(after.composed - before.composed));
      presented.push_back(static_cast<double>(after.presented - before.presented));
      turns.push_back(static_cast<double>(after.turns - before.turns));
      std::fprintf(stderr,
                   "idle window %d: cpu %.1f ms, main %.1f ms, compose %.1f ms, present %.1f ms, %g frames\n",
                   i + 1, cpu.back(), main.back(), compose.back(), present.back(), composed.back());
    }
    state.SetIterationTime(10.0 * windows);
  }
  using bench_support::median;
  using bench_support::quantile;
  state.counters["cpu_ms"] = median(cpu);
  state.counters["cpu_ms_min"] = quantile(cpu, 0);
  state.counters["cpu_ms_max"] = quantile(cpu, 1);
  auto mean = [](const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
  };
  state.counters["cpu_ms_mean"] = mean(cpu);
  state.counters["main_ms"] = median(main);
  state.counters["main_ms_min"] = quantile(main, 0);
  state.counters["main_ms_max"] = quantile(main, 1);
  state.counters["compose_ms"] = median(compose);
  state.counters["present_ms"] = median(present);
  state.counters["frames_composed"] = median(composed);
  state.counters["frames_presented"] = median(presented);
  state.counters["turns"] = median(turns);
  shell.reset();
  desktop.reset();
  server.stop();
}

}  // namespace

BENCHMARK(BM_ScrollFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_IdleWindow)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK_MAIN();
