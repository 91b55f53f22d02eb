// The in-app browser's costs: building and signing a game's web entry address
// (goal: at most 50 µs), and a sandbox game page loaded again in a warm web view
// until the page is complete (goal: at most 500 ms).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/ZAConfigs.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/WebView.h"
#include "sandbox/SandboxServer.h"
#include "sandbox/SquareRoutes.h"
#include "square/ZAWapAgent.h"

namespace {

void BM_SignWebEntry(benchmark::State& state) {
  ZAWapAgent::Signing s;
  s.apiHost = "https://api.tavelo.cn";
  s.uid = "10001";
  s.accessToken = "0123456789abcdef0123456789abcdef";
  s.tokenSecret = "fedcba9876543210fedcba9876543210";
  s.consumerKey = "089ad8e06be35e006ffae3489b0f21c8";
  s.consumerSecret = "7a133f2212df1760390a471a003f63a5";
  s.ctype = ZAConfigs::APP_CTYPE;
  s.now = 1700000000;
  s.nonce = "0F3A9E7C-1B2D-4C5E-8F90-A1B2C3D4E5F6";
  const std::string page = "http://m.tavelo.cn/wap/game.php?gid=5&verify=abc&from=list&name=城市大亨";
  for (auto _ : state) benchmark::DoNotOptimize(ZAWapAgent::wapagent(page, s));
}
BENCHMARK(BM_SignWebEntry)->Unit(benchmark::kMicrosecond);

// The same with the session, clock and UUID read as the list screens do.
void BM_SignWebEntryFromSession(benchmark::State& state) {
  auto& configs = ZAConfigs::sharedInstance();
  configs.setApiHostStr("https://api.tavelo.cn");
  const std::string page = "http://m.tavelo.cn/wap/game.php?gid=5&verify=abc&from=list";
  for (auto _ : state) benchmark::DoNotOptimize(ZAWapAgent::wapagent(page));
}
BENCHMARK(BM_SignWebEntryFromSession)->Unit(benchmark::kMicrosecond);

class PageWaiter : public ui::WebViewDelegate {
 public:
  void webViewDidFinishLoad(ui::WebView&) override { done = true; }
  void didFailLoadWithError(ui::WebView&, const base::Error&) override {
    done = true;
    failed = true;
  }
  bool done = false;
  bool failed = false;
};

void BM_GamePageWarmLoad(benchmark::State& state) {
  sandbox::SandboxServer::Options options;
  options.consumers = {{"bench-key", "bench-secret"}};
  sandbox::SandboxServer server(options);
  if (!server.start()) {
    state.SkipWithError("the sandbox did not start");
    return;
  }
  const std::string url = server.baseUrl() + sandbox::SquareRoutes::kGamePage + "?from=iOS5";
  auto web = std::make_shared<ui::WebView>(gfx::Rect(0, 0, 320, 372));
  PageWaiter waiter;
  web->setDelegate(&waiter);
  auto load = [&] {
    waiter = PageWaiter();
    web->loadRequest({url});
    return base::RunLoop::main().runUntil([&] { return waiter.done; }, 30) && !waiter.failed;
  };
  if (!load()) {  // the engine's processes start with the first page
    state.SkipWithError("the game page did not load");
    return;
  }
  for (auto _ : state)
    if (!load()) state.SkipWithError("the game page did not load");
  web->setDelegate(nullptr);
  server.stop();
}
BENCHMARK(BM_GamePageWarmLoad)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  std::string home =
      std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/tavelo-bench-square";
  base::Paths::setDataDirOverride(home);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
