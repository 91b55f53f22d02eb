/*
 * Runs the image downloader against a local HTTP server and checks caching, request sharing,
 * failures with back-off, cancelling, delegate lifetime and priorities. A test calls download with
 * a Recorder as delegate, turns the main run loop until enough loads have ended, then compares the
 * recorded results with the paths the server logged. Server handlers run on worker threads, so the
 * path lists they share with the test are guarded by a mutex and the flags are atomic. The /slow/
 * routes hold their answers until released, which keeps requests in flight for as long as a test
 * needs them.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "platform/base/FileUtil.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageDownloader.h"
#include "support/HostileFiles.h"
#include "support/LocalHttpServer.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"

namespace {

using ui::ImageDownloader;
using ui::ImageDownloadKind;
using ui::ImageDownloadResult;

// Returns a string because that is what the server takes as a response body.
std::string pngOf(int w, int h) {
  std::vector<std::uint32_t> px(std::size_t(w) * h, gfx::premultiply(0, 128, 255, 255));
  auto bytes = *gfx::Image::fromPixels(w, h, std::move(px)).encodePng();
  return {bytes.begin(), bytes.end()};
}

// Notes what the downloader reports. A load ends in either a finish or a failure, so ended() is
// what tests wait on; a cancelled load adds to neither.
struct Recorder : ui::ImageDownloaderDelegate {
  std::vector<ImageDownloadResult> finished;
  std::vector<std::pair<std::string, base::Error>> failed;
  std::size_t bytes = 0;
  void imageDownloaderDidFinish(ImageDownloader&, const ImageDownloadResult& r) override {
    finished.push_back(r);
  }
  void imageDownloaderDidReceiveData(ImageDownloader&, const std::string&, std::size_t n,
                                     const base::DictionaryRef&) override {
    bytes += n;
  }
  void imageDownloaderDidFail(ImageDownloader&, const std::string& url, const base::Error& e,
                              const base::DictionaryRef&) override {
    failed.emplace_back(url, e);
  }
  std::size_t ended() const { return finished.size() + failed.size(); }
};

class ImageDownloaderTest : public ::testing::Test {
 protected:
  // The data folder is redirected and the routes are set up before the server starts, so no
  // request can meet a half-configured server. Each handler logs its path first, so hits()
  // includes requests whose answer is still held back.
  void SetUp() override {
    base::Paths::setDataDirOverride(home_.path());
    server_.Get(R"(/pic/(\w+)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
      log(req.path);
      res.set_content(pngOf(6, 4), "image/png");
    });
    server_.Get("/big.png", [this](const httplib::Request& req, httplib::Response& res) {
      log(req.path);
      res.set_content(pngOf(200, 200), "image/png");
    });
    // Each a few kilobytes that claim 6300 x 6300 pixels.
    server_.Get(R"(/huge/(\w+)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
      log(req.path);
      // Static, so the large picture is built once and reused by later requests; initialization of
      // a local static is thread-safe, which matters with several workers.
      static const std::string huge = testing_support::hugePng(6300, 6300);
      res.set_content(huge, "image/png");
    });
    server_.Get("/anim.gif", [this](const httplib::Request& req, httplib::Response& res) {
      log(req.path);
      res.set_content("GIF89a-raw-bytes", "image/gif");
    });
    server_.Get("/corrupt.jpg", [this](const httplib::Request& req, httplib::Response& res) {
      log(req.path);
      std::string png = pngOf(50, 50);
      // Only the first third of the bytes is sent, with a successful status, so the failure has to
      // come from decoding.
      res.set_content(png.substr(0, png.size() / 3), "image/png");
    });
    server_.Get("/missing.png", [this](const httplib::Request& req, httplib::Response& res) {
      log(req.path);
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    server_.Get(R"(/slow/(\w+)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
      log(req.path);
      // Waits until everything or just this path is released. The 500 rounds of 5 ms put an end to
      // the wait after about 2.5 seconds, so a test that relies on a held answer has to get its
      // checks done before that.
      for (int i = 0; i < 500 && !release_ && !released(req.path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      res.set_content(pngOf(2, 2), "image/png");
    });
    // Fails three times, then answers.
    server_.Get("/flaky.png", [this](const httplib::Request& req, httplib::Response& res) {
      log(req.path);
      // The counter goes up before the comparison, so requests 1 to 3 get status 500 and the
      // fourth gets the picture.
      if (++flakyHits_ <= 3) {
        res.status = 500;
        return;
      }
      res.set_content(pngOf(3, 3), "image/png");
    });
    server_.Get("/moved.png", [this](const httplib::Request& req, httplib::Response& res) {
      log(req.path);
      // The target is served by the /pic/ route, so a followed redirect ends in a 6 x 4 picture
      // and two log entries.
      res.set_redirect(url("/pic/moved.png"), 302);
    });
    // A held /slow/ request occupies a worker, so the pool needs more threads than a test holds
    // requests at one time. The server takes ownership of the returned pool.
    server_.new_task_queue = [] { return new httplib::ThreadPool(12); };
    server_.start();
  }
  // Held handlers are let go first so that they do not delay the shutdown. The server has to stop
  // here rather than in its destructor, because handlers use the mutex and lists declared after
  // it, which are destroyed before it.
  void TearDown() override {
    release_ = true;
    downloader_.cancelAll();
    server_.shutDown();
    base::Paths::setDataDirOverride({});
  }
  std::string url(const std::string& path) const { return server_.url(path); }
  void log(const std::string& path) {
    std::lock_guard lock(mutex_);
    hits_.push_back(path);
  }
  // Called from handler threads while a test may be adding paths, hence the lock.
  bool released(const std::string& path) {
    std::lock_guard lock(mutex_);
    return releasedPaths_.count(path) > 0;
  }
  void release(const std::string& path) {
    std::lock_guard lock(mutex_);
    releasedPaths_.insert(path);
  }
  // Returns a copy made under the lock, so a test can walk it while handlers go on logging.
  std::vector<std::string> hits() {
    std::lock_guard lock(mutex_);
    return hits_;
  }
  // Results arrive on the main run loop, so a test has to turn it rather than just sleep. A false
  // return means the condition was not met within the limit.
  bool runUntil(const std::function<bool()>& done) { return base::RunLoop::main().runUntil(done, 120); }

  testing_support::TempDir home_;
  ui::ImageCache cache_;
  // Built on cache_, so it must stay declared after it; that also destroys it first.
  ImageDownloader downloader_{cache_};
  testing_support::LocalHttpServer server_;
  std::atomic<bool> release_{false};
  std::atomic<int> flakyHits_{0};
  std::mutex mutex_;
  std::vector<std::string> hits_;
  std::set<std::string> releasedPaths_;
};

}  // namespace

TEST_F(ImageDownloaderTest, PictureComesFromTheNetworkThenFromMemoryThenFromDisk) {
  auto a = std::make_shared<Recorder>();
  auto info = base::Dictionary::make();
  info->set("cell_indexPath", base::Value(3));
  downloader_.download(url("/pic/a.png"), a, 0, ImageDownloadKind::Image, info);
  ASSERT_TRUE(runUntil([&] { return a->ended() == 1; }));
  ASSERT_EQ(a->finished.size(), 1u);
  const ImageDownloadResult first = a->finished[0];
  EXPECT_FALSE(first.fromCache);
  EXPECT_EQ(first.url, url("/pic/a.png"));
  EXPECT_EQ(first.image.pixelWidth(), 6);
  EXPECT_EQ(first.userInfo, info);
  // The sizes reported piece by piece add up to exactly the data delivered at the end.
  EXPECT_EQ(a->bytes, first.data->size());
  EXPECT_TRUE(cache_.imageFromMemory(url("/pic/a.png")));
  EXPECT_TRUE(cache_.diskHasKey(url("/pic/a.png")));

  downloader_.download(url("/pic/a.png"), a);
  EXPECT_TRUE(a->finished.size() == 1) << "even a cache answer comes on a later turn";
  ASSERT_TRUE(runUntil([&] { return a->ended() == 2; }));
  EXPECT_TRUE(a->finished[1].fromCache);

  // With memory emptied, only the file written by the first load can answer without the network.
  cache_.clearMemory();
  downloader_.download(url("/pic/a.png"), a);
  ASSERT_TRUE(runUntil([&] { return a->ended() == 3; }));
  EXPECT_TRUE(a->finished[2].fromCache);
  EXPECT_EQ(a->finished[2].image.pixelHeight(), 4);
  EXPECT_EQ(hits().size(), 1u) << "only the first load reached the server";
  EXPECT_EQ(a->bytes, first.data->size()) << "no data reports for cache answers";
}

TEST_F(ImageDownloaderTest, PicturesFollowRedirects) {
  auto a = std::make_shared<Recorder>();
  downloader_.download(url("/moved.png"), a);
  ASSERT_TRUE(runUntil([&] { return a->ended() == 1; }));
  ASSERT_EQ(a->finished.size(), 1u);
  EXPECT_EQ(a->finished[0].image.pixelWidth(), 6);
  EXPECT_EQ(hits(), (std::vector<std::string>{"/moved.png", "/pic/moved.png"}));
}

TEST_F(ImageDownloaderTest, LoadsOfOneUrlShareOneRequest) {
  auto a = std::make_shared<Recorder>(), b = std::make_shared<Recorder>();
  downloader_.download(url("/pic/s.png"), a);
  downloader_.download(url("/pic/s.png"), b);
  downloader_.download(url("/pic/s.png"), a);
  // Loads are counted per call, not per delegate and URL: the two calls for a stay separate and
  // each gets its own answer, though one request serves all three.
  EXPECT_EQ(downloader_.loadCount(a.get()), 2u);
  ASSERT_TRUE(runUntil([&] { return a->ended() == 2 && b->ended() == 1; }));
  EXPECT_EQ(hits().size(), 1u);
  EXPECT_EQ(downloader_.loadCount(), 0u);
}

TEST_F(ImageDownloaderTest, RawFilesAreKeptOnDiskUnderTheKeysCachePath) {
  auto a = std::make_shared<Recorder>();
  downloader_.download(url("/anim.gif"), a, 0, ImageDownloadKind::File);
  ASSERT_TRUE(runUntil([&] { return a->ended() == 1; }));
  ASSERT_EQ(a->finished.size(), 1u);
  const auto& r = a->finished[0];
  EXPECT_EQ(r.kind, ImageDownloadKind::File);
  EXPECT_TRUE(r.image.isNull()) << "raw bytes are not decoded";
  EXPECT_EQ(std::string(r.data->begin(), r.data->end()), "GIF89a-raw-bytes");
  // Raw bytes are stored unchanged, so the file can be read straight from the key's cache path.
  auto onDisk = base::FileUtil::readFile(cache_.cachePathForKey(url("/anim.gif")));
  EXPECT_EQ(onDisk.value_or(""), "GIF89a-raw-bytes");
  EXPECT_FALSE(cache_.imageFromMemory(url("/anim.gif")));

  downloader_.download(url("/anim.gif"), a, 0, ImageDownloadKind::File);
  ASSERT_TRUE(runUntil([&] { return a->ended() == 2; }));
  EXPECT_TRUE(a->finished[1].fromCache);
  EXPECT_EQ(hits().size(), 1u);
}

TEST_F(ImageDownloaderTest, HugePicturesArriveAtPhoneSizeAndMemoryStaysWithinTheBudget) {
  // The side is divided by the fit factor and rounded up, and each pixel takes 4 bytes. With a
  // factor of 4, for example, the side would be (6300 + 3) / 4 = 1575 and the picture 1575 * 1575
  // * 4 = 9922500 bytes.
  const int k = gfx::Image::fitFactor(6300, 6300, ui::ImageCache::kFitPixels);
  const std::size_t side = (6300 + k - 1) / k, fitted = side * side * 4;
  // Room for exactly two fitted pictures, so the third one to arrive pushes one out and the count
  // ends at 2.
  cache_.setMemoryBudget(2 * fitted);
  auto r = std::make_shared<Recorder>();
  for (const char* name : {"a", "b", "c"})
    downloader_.download(url(std::string("/huge/") + name + ".png"), r);
  ASSERT_TRUE(runUntil([&] { return r->ended() == 3; }));
  ASSERT_EQ(r->finished.size(), 3u);
  for (const auto& result : r->finished) {
    EXPECT_LE(std::uint64_t(result.image.pixelWidth()) * result.image.pixelHeight(),
              ui::ImageCache::kFitPixels);
    // The logical size still reports about 6300 although there are fewer pixels, so layout based
    // on it does not change.
    EXPECT_NEAR(result.image.size().width, 6300, 1);
  }
  EXPECT_LE(cache_.memoryBytes(), 2 * fitted);
  EXPECT_EQ(cache_.memoryCount(), 2u);
}

TEST_F(ImageDownloaderTest, BadAnswersFailWithoutCachingAndAreNotRetriedUnlessAsked) {
  // With a manual clock no back-off runs out by itself, however long the requests really take.
  testing_support::ScopedManualClock clock;
  gfx::ImageDecodeOptions limit;
  // The corrupt picture claims 50 * 50 = 2500 pixels, which is within this limit, so it fails for
  // its missing bytes and not for its size.
  limit.maxPixels = 100 * 100;  // the 200 x 200 picture is over it
  cache_.setDecodeOptions(limit);
  struct Case {
    const char* path;
    long long code;
  } cases[] = {{"/corrupt.jpg", ImageDownloader::kNotPicture},
               {"/missing.png", ImageDownloader::kBadStatus},
               {"/big.png", ImageDownloader::kNotPicture}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = std::make_shared<Recorder>();
    downloader_.download(url(c.path), r);
    ASSERT_TRUE(runUntil([&] { return r->ended() == 1; }));
    ASSERT_EQ(r->failed.size(), 1u);
    EXPECT_EQ(r->failed[0].first, url(c.path));
    EXPECT_EQ(r->failed[0].second.domain, ImageDownloader::kErrorDomain);
    EXPECT_EQ(r->failed[0].second.code, c.code);
    EXPECT_FALSE(cache_.diskHasKey(url(c.path)));
    EXPECT_TRUE(downloader_.hasFailed(url(c.path)));

    // Without the retry option a known failure is answered at once with kFailedBefore, and the
    // server is not asked.
    downloader_.download(url(c.path), r);
    ASSERT_TRUE(runUntil([&] { return r->ended() == 2; }));
    EXPECT_EQ(r->failed[1].second.code, ImageDownloader::kFailedBefore);
    // The retry option alone is not enough: the first back-off must also have passed before the
    // server is asked again.
    clock->advance(ImageDownloader::kRetryFirstSeconds);
    downloader_.download(url(c.path), r, ui::kImageDownloadRetryFailed);
    ASSERT_TRUE(runUntil([&] { return r->ended() == 3; }));
    EXPECT_EQ(r->failed[2].second.code, c.code);
  }
  // Three cases with two requests each; the middle attempt of each case sent none.
  EXPECT_EQ(hits().size(), 6u);

  auto r = std::make_shared<Recorder>();
  // An empty URL, one without a scheme and a refused connection each still end in a failure
  // report, so a caller waiting for an answer gets one.
  downloader_.download("", r);
  downloader_.download("/local/file.png", r);
  downloader_.download("http://127.0.0.1:1/refused.png", r);
  ASSERT_TRUE(runUntil([&] { return r->ended() == 3; }));
  EXPECT_EQ(r->failed.size(), 3u);
}

// Screens ask for their pictures with the retry-failed option on every pass (each
// reload, each scroll); a URL that fails is asked again only as its back-off allows.
TEST_F(ImageDownloaderTest, AFailedPictureIsAskedAgainOnlyAfterItsBackOff) {
  testing_support::ScopedManualClock clock;
  auto r = std::make_shared<Recorder>();
  // Asks for both pictures once and waits for two more endings. A load held off by its back-off
  // also ends, as a failure, so the count rises by two whether or not the server was asked.
  auto pass = [&] {
    const std::size_t before = r->ended();
    downloader_.download(url("/flaky.png"), r, ui::kImageDownloadRetryFailed);
    downloader_.download(url("/missing.png"), r, ui::kImageDownloadRetryFailed);
    EXPECT_TRUE(runUntil([&] { return r->ended() == before + 2; }));
  };
  auto requests = [&](const std::string& path) {
    const auto all = hits();
    return std::count(all.begin(), all.end(), path);
  };
  const double first = ImageDownloader::kRetryFirstSeconds;
  // Passes a second apart within the first back-off, then at its end, then within and at the
  // end of the doubled one.
  struct Step {
    double advance;
    long missing;
  } steps[] = {{0, 1}, {1, 1}, {1, 1}, {first - 2, 2}, {1, 2}, {2 * first - 2, 2}, {1, 3}};
  // The second request falls at time first, after 0 + 1 + 1 + (first - 2). The next wait is 2 *
  // first, so it is due at 3 * first: the sixth step stops one second short of that and the
  // seventh reaches it. The flaky picture fails its first three requests, so both counts match
  // throughout.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.advance);
    clock->advance(step.advance);
    pass();
    EXPECT_EQ(requests("/missing.png"), step.missing);
    EXPECT_EQ(requests("/flaky.png"), step.missing);
  }
  // The fourth request of the flaky picture succeeds; after that it is no failure any more.
  clock->advance(4 * first);
  // This pass also sends the fourth request for the missing picture, which the final count relies
  // on.
  pass();
  EXPECT_EQ(requests("/flaky.png"), 4);
  EXPECT_FALSE(downloader_.hasFailed(url("/flaky.png")));
  ASSERT_FALSE(r->finished.empty());
  EXPECT_EQ(r->finished.back().url, url("/flaky.png"));

  // However long it keeps failing, the wait stops growing at its longest.
  for (int i = 0; i < 12; ++i) {
    clock->advance(ImageDownloader::kRetryMaxSeconds);
    pass();
  }
  // Four requests from the passes above, then one for each of the 12 passes spaced
  // kRetryMaxSeconds apart. If the wait kept doubling, some of these passes would send none.
  EXPECT_EQ(requests("/missing.png"), 4 + 12);
}

TEST_F(ImageDownloaderTest, CancelEndsOnlyThatDelegatesLoadsSilently) {
  auto a = std::make_shared<Recorder>(), b = std::make_shared<Recorder>();
  downloader_.download(url("/slow/a.png"), a);
  downloader_.download(url("/slow/shared.png"), a);
  downloader_.download(url("/slow/shared.png"), b);
  // Both requests must really be running before the cancel, or it would only show that waiting
  // loads can be dropped.
  ASSERT_TRUE(runUntil([&] { return downloader_.runningCount() == 2; }));
  // a has a load on both URLs, but b also wants the shared one, so that request survives the
  // cancel.
  downloader_.cancelForDelegate(a.get());
  EXPECT_EQ(downloader_.loadCount(a.get()), 0u);
  EXPECT_EQ(downloader_.runningCount(), 1) << "the request only a's load wanted is stopped";
  release_ = true;
  ASSERT_TRUE(runUntil([&] { return b->ended() == 1; }));
  EXPECT_EQ(b->finished.size(), 1u);
  // Lets anything still queued be delivered, so that a late call to a would show up in the check.
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(a->ended(), 0u);

  // A cache answer not yet delivered is cancelled too.
  downloader_.download(url("/slow/shared.png"), a);
  // The picture is in the cache by now, so its answer is already on its way; cancelling before the
  // loop turns must still stop it.
  downloader_.cancelForDelegate(a.get());
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(a->ended(), 0u);

  // A delegate that went away is simply not called.
  std::weak_ptr<Recorder> gone;
  {
    // c is destroyed at the end of this block, before the loop turns. The load must still be
    // cleared away, and the downloader must not have kept the delegate alive.
    auto c = std::make_shared<Recorder>();
    gone = c;
    downloader_.download(url("/pic/c.png"), c);
  }
  ASSERT_TRUE(runUntil([&] { return downloader_.loadCount() == 0; }));
  EXPECT_TRUE(gone.expired());
}

TEST_F(ImageDownloaderTest, ADelegateMadeWhereOneWentAwayTakesOverNoneOfItsLoads) {
  // Two delegates in turn in the same memory, as the allocator often hands it out again.
  alignas(Recorder) unsigned char place[sizeof(Recorder)];
  // The deleter only runs the destructor, because the storage is the local array and not the heap.
  // The first object must be destroyed before the second is built in its place, and the array must
  // outlive both.
  auto makeThere = [&place] {
    return std::shared_ptr<Recorder>(new (place) Recorder, [](Recorder* r) { r->~Recorder(); });
  };
  auto gone = makeThere();
  downloader_.download(url("/slow/gone.png"), gone);
  ASSERT_TRUE(runUntil([&] { return downloader_.runningCount() == 1; }));
  gone.reset();  // without cancelling

  // This delegate has the same address as the one before, so a downloader that told delegates
  // apart by address alone would credit it with the old load.
  auto next = makeThere();
  downloader_.download(url("/slow/next.png"), next);
  EXPECT_EQ(downloader_.loadCount(next.get()), 1u);
  EXPECT_EQ(downloader_.loadCount(), 1u);
  // Zero even though a load was just added: the old request has been stopped and the new one has
  // not started yet.
  EXPECT_EQ(downloader_.runningCount(), 0) << "the request only the gone delegate wanted is stopped";
  downloader_.cancelForDelegate(next.get());
  EXPECT_EQ(downloader_.loadCount(), 0u);

  // Cancelled and asked again, the load must deliver exactly one result, for its own URL.
  downloader_.download(url("/slow/next.png"), next);
  release_ = true;
  ASSERT_TRUE(runUntil([&] { return next->ended() == 1; }));
  ASSERT_EQ(next->finished.size(), 1u);
  EXPECT_EQ(next->finished[0].url, url("/slow/next.png"));
  EXPECT_EQ(downloader_.loadCount(), 0u);
}

TEST_F(ImageDownloaderTest, ADelegatesLoadsInTwoDownloadersEndApartAndAllEndWhenItGoes) {
  ui::ImageCache otherCache;
  // It has its own cache, so the two downloaders have nothing in common here but the delegate.
  ImageDownloader other{otherCache};
  auto a = std::make_shared<Recorder>(), b = std::make_shared<Recorder>();
  downloader_.download(url("/slow/one.png"), a);
  downloader_.download(url("/slow/two.png"), b);
  other.download(url("/slow/one.png"), a);
  other.download(url("/slow/three.png"), a);
  ASSERT_TRUE(runUntil([&] { return downloader_.runningCount() == 2 && other.runningCount() == 2; }));
  EXPECT_EQ(downloader_.loadCount(a.get()), 1u);
  EXPECT_EQ(other.loadCount(a.get()), 2u);

  other.cancelForDelegate(a.get());
  EXPECT_EQ(other.loadCount(), 0u);
  EXPECT_EQ(other.runningCount(), 0);
  EXPECT_EQ(downloader_.loadCount(a.get()), 1u) << "the other downloader's cancel leaves this one's";
  EXPECT_EQ(downloader_.runningCount(), 2);

  // Drops the last reference to a. The counts below are checked without turning the loop, so its
  // loads must be gone as soon as they are asked for.
  a.reset();  // goes away without cancelling
  EXPECT_EQ(downloader_.loadCount(), 1u);
  EXPECT_EQ(downloader_.runningCount(), 1) << "only b's request goes on";
  release_ = true;
  ASSERT_TRUE(runUntil([&] { return b->ended() == 1; }));
  EXPECT_EQ(b->finished.size(), 1u);
}

TEST_F(ImageDownloaderTest, LowPriorityLoadsWaitForOrdinaryOnes) {
  auto r = std::make_shared<Recorder>();
  // Takes up every running slot with held requests, so the two loads that follow have to queue.
  for (int i = 0; i < ImageDownloader::kMaxRunning; ++i)
    downloader_.download(url("/slow/s" + std::to_string(i) + ".png"), r);
  // Queued before the ordinary load on purpose: in plain order of arrival it would go first.
  downloader_.download(url("/slow/low.png"), r, ui::kImageDownloadLowPriority);
  downloader_.download(url("/slow/normal.png"), r);
  // The 4 here and the 6 at the end rest on kMaxRunning being 4: s0 to s3 plus the low and the
  // normal load. All three numbers have to change together.
  ASSERT_TRUE(runUntil([&] { return hits().size() == 4u; }));
  EXPECT_EQ(downloader_.runningCount(), ImageDownloader::kMaxRunning);
  auto requested = [&](const std::string& p) {
    auto h = hits();
    return std::find(h.begin(), h.end(), p) != h.end();
  };
  release("/slow/s0.png");  // one slot frees: the ordinary load takes it
  ASSERT_TRUE(runUntil([&] { return requested("/slow/normal.png"); }));
  // The ordinary load is itself held by the server and keeps the freed slot, so the low one cannot
  // have started yet.
  EXPECT_FALSE(requested("/slow/low.png"));
  release("/slow/s1.png");
  ASSERT_TRUE(runUntil([&] { return requested("/slow/low.png"); }));
  release_ = true;
  ASSERT_TRUE(runUntil([&] { return r->ended() == 6; }));
}
