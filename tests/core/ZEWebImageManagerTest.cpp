/*
 * Runs the image manager against a loopback HTTP server that draws a PNG for any path, with a real
 * downloader and cache in between. A request goes from the manager through the downloader to the
 * server, and the result comes back to a recording delegate while the test turns the main run
 * loop. The tests check three things together: the image returned at once, what the delegate hears
 * later, and which paths reached the server. Screen scale and data directory are global state, so
 * the fixture sets them before each test and puts them back afterwards.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <thread>

#include "core/ZEWebImageManager.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Screen.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"

namespace {

gfx::Image imageOf(int side) {
  return gfx::Image::fromPixels(side, side, std::vector<std::uint32_t>(std::size_t(side) * side, 0xff102030));
}

// Keeps a copy of each result in order of arrival, so a test can wait on finished.size() and
// inspect the results after the callbacks have returned.
struct Recorder : ui::ImageDownloaderDelegate {
  std::vector<ui::ImageDownloadResult> finished;
  int failed = 0;
  void imageDownloaderDidFinish(ui::ImageDownloader&, const ui::ImageDownloadResult& r) override {
    finished.push_back(r);
  }
  void imageDownloaderDidFail(ui::ImageDownloader&, const std::string&, const base::Error&,
                              const base::DictionaryRef&) override {
    ++failed;
  }
};

class ZEWebImageManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Points disk storage at this test's own temporary directory, so files cached by one test
    // cannot satisfy a lookup in another.
    base::Paths::setDataDirOverride(home_.path());
    ui::Screen::main().reset();  // scale 2
    // httplib calls handlers on its worker threads while the test body reads from the main thread,
    // so hits_ is only touched under mutex_.
    server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mutex_);
        hits_.push_back(req.path);
      }
      // The side length tells the source apart: 94 pixels for a path asking for the 94 size, 8 for
      // anything else.
      auto png = *imageOf(req.path.ends_with("_a94x94.jpg") ? 94 : 8).encodePng();
      res.set_content(std::string(png.begin(), png.end()), "image/png");
    });
    server_.start();
  }
  void TearDown() override {
    downloader_.cancelAll();
    // The handler uses mutex_ and hits_, which are declared after server_ and so destroyed before
    // it. Shutting down here stops the requests while both still exist.
    server_.shutDown();
    ui::Screen::main().reset();
    base::Paths::setDataDirOverride({});
  }
  std::string url(const std::string& path) const { return server_.url(path); }
  std::vector<std::string> hits() {
    std::lock_guard lock(mutex_);
    return hits_;
  }

  testing_support::TempDir home_;
  ui::ImageCache cache_;
  ui::ImageDownloader downloader_{cache_};
  ZEWebImageManager manager_{downloader_};
  testing_support::LocalHttpServer server_;
  std::mutex mutex_;
  std::vector<std::string> hits_;
};

}  // namespace

TEST(ZEWebImageManagerSizes, NearestIndexIsTheFirstCoveringSizeOrTheLast) {
  const auto* list = ZEWebImageManager::kListSizes;
  struct Case {
    std::int32_t width;
    // Zero and negative widths take the first size, an exact match stays on its own size (94 gives
    // 3) and one more moves up (95 gives 4). Past the last size, 800 still gives index 6.
    int index;
  } cases[] = {{0, 0}, {-5, 0}, {50, 0}, {51, 1}, {94, 3}, {95, 4}, {640, 6}, {800, 6}};
  for (const auto& c : cases)
    EXPECT_EQ(ZEWebImageManager::getNearlySizeIndex(c.width, list, 7), c.index) << c.width;
  // With a count of 0 there is no index to give, so the answer is -1.
  EXPECT_EQ(ZEWebImageManager::getNearlySizeIndex(10, list, 0), -1);
}

TEST_F(ZEWebImageManagerTest, SizedUrlsFollowTheTablesAndTheScreenScale) {
  struct Case {
    const char* url;
    double width;
    int type;
    const char* sized;
  } cases[] = {
      {"photo/abc.jpg", 60, 0, "photo/abc_a122x122.jpg"},
      {"photo/abc.jpg", 60, 1, "photo/abc_a450x450.jpg"},
      {"photo/abc.jpg", 0, 0, "photo/abc_a50x50.jpg"},
      {"photo/abc.jpg", 0, 1, "photo/abc_a50x50.jpg"},
      {"photo/abc.jpg", 400, 0, "photo/abc_a640x640.jpg"},
      {"photo/abc.jpg", 400, 1, "photo/abc_a640x640.jpg"},
      {"photo/abc.jpg", 47, 0, "photo/abc_a94x94.jpg"},  // 94 pixels is a size itself
      {"abc", 25, 0, "abc_a50x50"},
      // The size goes into the last path segment, never into the host or the query.
      {"http://img.example.com/photo/abc", 25, 0, "http://img.example.com/photo/abc_a50x50"},
      {"http://img.example.com/v1.2/abc", 25, 0, "http://img.example.com/v1.2/abc_a50x50"},
      {"http://img.example.com/p/a.jpg?v=1.2", 25, 0, "http://img.example.com/p/a_a50x50.jpg?v=1.2"},
      {"http://img.example.com/p/a?v=1.2", 25, 0, "http://img.example.com/p/a_a50x50?v=1.2"},
      {"photo/abc.jpg", 60, 2, "photo/abc.jpg"},
      {"photo/abc.jpg", 60, 3, "photo/abc.jpg"},
  };
  // Widths are multiplied by the scale before the lookup. At scale 2, 60 becomes 120 pixels, which
  // type 0 rounds up to 122 and type 1 to 450, while 400 becomes 800 and falls back to the largest
  // size, 640. Types 2 and 3 leave the URL alone.
  for (const auto& c : cases) EXPECT_EQ(manager_.getImageFullUrl(c.url, c.width, c.type), c.sized) << c.url;

  ui::Screen::main().setScale(1);
  EXPECT_EQ(manager_.getImageFullUrl("photo/abc.jpg", 60, 0), "photo/abc_a60x60.jpg");
}

TEST_F(ZEWebImageManagerTest, SmallerCachedSizeAnswersWhileTheCoveringOneLoads) {
  const std::string photo = url("/p/x.jpg");
  // Cached pictures are stored under their sized URLs. Both are below 94, and 70 must win although
  // 50 was stored later.
  cache_.storeImage(url("/p/x_a70x70.jpg"), imageOf(70));
  cache_.storeImage(url("/p/x_a50x50.jpg"), imageOf(50));
  auto delegate = std::make_shared<Recorder>();

  auto now = manager_.downloadWithURL(photo, 47, 0, delegate);  // covering size 94
  ASSERT_TRUE(now);
  EXPECT_EQ(now->pixelWidth(), 70);
  // Unlike downloadWithURL, this lookup does not settle for the smaller 70.
  EXPECT_FALSE(manager_.getImageForUrl(photo, 47, 0)) << "the covering size is not in memory yet";
  ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return delegate->finished.size() == 1; }));
  EXPECT_EQ(delegate->finished[0].url, url("/p/x_a94x94.jpg"));
  EXPECT_EQ(hits(), std::vector<std::string>{"/p/x_a94x94.jpg"});

  // Now memory holds it: answered at once, and the delegate still hears from the cache.
  auto again = manager_.downloadWithURL(photo, 47, 0, delegate);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->pixelWidth(), 94);
  ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return delegate->finished.size() == 2; }));
  EXPECT_TRUE(delegate->finished[1].fromCache);
  // Still one request, so the second answer did not go back to the server.
  EXPECT_EQ(hits().size(), 1u);

  EXPECT_FALSE(manager_.getImage(photo, 10, ZEWebImageManager::kListSizes, 0, delegate, 0));
}

TEST_F(ZEWebImageManagerTest, UnsizedTypesAndRawFiles) {
  auto delegate = std::make_shared<Recorder>();
  // Type 3 answers from disk without a download.
  const std::string onDisk = url("/disk.png");
  ASSERT_TRUE(cache_.storeData(onDisk, *imageOf(5).encodePng()));
  auto found = manager_.downloadWithURL(onDisk, 10, 3, delegate);
  // A width of 5 can only be the stored picture, since the server draws 8 or 94.
  ASSERT_TRUE(found);
  EXPECT_EQ(found->pixelWidth(), 5);

  // Type 3 without a cached picture, and type 2, download the URL itself.
  EXPECT_FALSE(manager_.downloadWithURL(url("/three.png"), 10, 3, delegate));
  EXPECT_FALSE(manager_.downloadWithURL(url("/two.png"), 10, 2, delegate));
  EXPECT_FALSE(manager_.downloadWithURL(url("/anim.gif"), 10, 2, delegate));
  manager_.downloadFileWithURL(url("/voice.amr"), delegate);
  // Unknown types do nothing.
  EXPECT_FALSE(manager_.downloadWithURL(url("/four.png"), 10, 4, delegate));
  EXPECT_FALSE(manager_.downloadWithURL(url("/neg.png"), 10, -1, delegate));

  // Four results are due: three.png, two.png, anim.gif and voice.amr. The disk answer and the
  // unknown types add none.
  ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return delegate->finished.size() == 4; }));
  std::map<std::string, ui::ImageDownloadKind> kinds;
  // Downloads may finish in any order, so results are looked up by the last part of their URL.
  for (const auto& r : delegate->finished) kinds[r.url.substr(r.url.rfind('/'))] = r.kind;
  EXPECT_EQ(kinds["/three.png"], ui::ImageDownloadKind::Image);
  EXPECT_EQ(kinds["/two.png"], ui::ImageDownloadKind::Image);
  // The server sends PNG bytes for every path, so the File kind does not come from the content.
  EXPECT_EQ(kinds["/anim.gif"], ui::ImageDownloadKind::File);
  EXPECT_EQ(kinds["/voice.amr"], ui::ImageDownloadKind::File);
  auto h = hits();
  std::sort(h.begin(), h.end());
  EXPECT_EQ(h, (std::vector<std::string>{"/anim.gif", "/three.png", "/two.png", "/voice.amr"}));

  // Cancel per delegate stops what it still waits for.
  manager_.downloadWithURL(url("/late.png"), 10, 2, delegate);
  manager_.cancelForDelegate(delegate.get());
  // Checked without turning the run loop, so the cancel has to take effect before it returns.
  EXPECT_EQ(downloader_.loadCount(delegate.get()), 0u);
}

TEST_F(ZEWebImageManagerTest, RemovingFullSizeDeletesEveryDetailSizeAndTheUrl) {
  const std::string u = "http://img.example.com/p/x.jpg";
  std::vector<std::string> keys = {u};
  // These keys carry the size after the whole URL, as in x.jpg_a94x94, not before the extension as
  // getImageFullUrl builds them.
  for (int s : ZEWebImageManager::kDetailSizes)
    keys.push_back(u + "_a" + std::to_string(s) + "x" + std::to_string(s));
  for (const auto& k : keys) ASSERT_TRUE(cache_.storeData(k, {1, 2, 3}));
  const std::string keep = u + "_a94x94";  // a list size, not a detail size
  cache_.storeData(keep, {1});
  manager_.removeImageInFullSize(u);
  for (const auto& k : keys) EXPECT_FALSE(cache_.diskHasKey(k)) << k;
  EXPECT_TRUE(cache_.diskHasKey(keep));

  std::string path = (home_ / "x.bmp").string();
  ZEWebImageManager::storeBmpImage({'B', 'M', 1}, path);
  // The second, shorter write must replace the file: a leftover third byte would make the
  // comparison with "BM" fail.
  ZEWebImageManager::storeBmpImage({'B', 'M'}, path);
  EXPECT_EQ(base::FileUtil::readFile(path).value_or(""), "BM");
}
