// Posting in a group with nine photos: the main thread's share of the send button,
// from the press to the task handed to the upload queue (goal: under 2 ms). The
// pictures are written as PNG files on the queue's background queue, off the
// measured time; each round waits for them (unmeasured) so rounds do not pile up.
//
// The API host is a closed port on loopback, so nothing leaves the machine: the
// upload fails at once and waits for a retry.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SandboxWorld.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "groups/ZATeamWriteMessageViewController.h"
#include "platform/base/RunLoop.h"

namespace {

struct Session {
  std::vector<gfx::Image> photos;

  Session() {
    bench_support::signInToClosedHost("tavelo-bench-grouppost");
    ZEUploadQueueItemsManager::sharedInstance();
    base::RunLoop::main().runUntilIdle();
    // Photos as the album hands them over: 1280 x 960, each a little different.
    for (int i = 0; i < 9; ++i) {
      std::vector<std::uint32_t> px(1280 * 960);
      for (std::size_t k = 0; k < px.size(); ++k)
        px[k] = gfx::premultiply(std::uint8_t(k * 7 + i), std::uint8_t(k >> 8), std::uint8_t(i * 20), 255);
      photos.push_back(gfx::Image::fromPixels(1280, 960, std::move(px)));
    }
  }
};

void BM_GroupPostNinePhotos(benchmark::State& state) {
  static Session& session = *new Session;
  auto queue = ZEUploadQueueItemsManager::sharedInstance();
  for (auto _ : state) {
    state.PauseTiming();
    const int before = queue->numberOfUploadItems();
    auto composer = ZATeamWriteMessageViewController::presentFromController(nullptr, "101", "", false);
    composer->inputTextView().setText("周末一起拍照");
    composer->useAlbumPictures(session.photos);
    state.ResumeTiming();
    composer->rightButtonClicked();
    state.PauseTiming();
    base::RunLoop::main().runUntil([&] { return queue->numberOfUploadItems() > before; }, 60);
    if (queue->numberOfUploadItems() <= before) state.SkipWithError("the post was not stored");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GroupPostNinePhotos)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
