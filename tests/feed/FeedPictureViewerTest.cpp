// The feed's picture presenter with a recording viewer: where each picture comes
// from (memory, the cached file, a download), GIFs as bytes, the failure of a
// picture that cannot be fetched, and the save sheet.

#include <gtest/gtest.h>

#include "core/ZEWebImageManager.h"
#include "feed/DynamicPictureDetailView.h"
#include "frame/ZELoadingAnimationView.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/Image.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"

namespace {

// Draws nothing. It keeps what the presenter hands over and, on each reload, asks its source for
// all pictures again, so `shown` is what a user would see at that moment.
class RecordingViewer : public ZAPictureDetailViewing {
 public:
  void setDelegate(ZAPictureDetailViewDelegate* d) override { delegate = d; }
  void setSourceDelegate(ZAPictureDetailSourceDelegate* s) override { source = s; }
  // The rect is dropped. Reloading here fills `shown` before the presenter's show call returns, so
  // tests can read it without turning the run loop.
  void showInWindowfromRect(const gfx::Rect&, const gfx::Image& image, int type) override {
    initial = image;
    animateType = type;
    reload();
  }
  void hideInView() override { ++hides; }
  // Clearing first makes `shown` the latest answer, not a history: after a download the full
  // picture takes the thumbnail's place at the same index. Without a source the loop ends at once
  // and the list stays empty.
  void reload() override {
    shown.clear();
    for (int i = 0; source && i < source->ZAPictureDetailNumOfPicture(*this); ++i)
      shown.push_back(source->ZAPictureDetailImageFromIndex(*this, ui::IndexPath::forRow(i, 0)));
  }
  ui::IndexPath currentIndexPath() const override { return {}; }

  // The viewer made last. Being weak it keeps nothing alive, and the next presenter's viewer
  // replaces it, so a test that still needs an earlier viewer must hold its own lock on it.
  static inline std::weak_ptr<RecordingViewer> last;
  ZAPictureDetailViewDelegate* delegate = nullptr;
  ZAPictureDetailSourceDelegate* source = nullptr;
  gfx::Image initial;
  int animateType = 0;
  int hides = 0;
  std::vector<ZAPictureDetailPicture> shown;
};
// Runs during static initialisation, so the name already leads to the recorder when the first test
// opens a presenter. Each creation gives a new viewer and points `last` at it.
[[maybe_unused]] const bool kViewerRegistered =
    base::ClassRegistry::add("ZAPictureDetailView", typeid(RecordingViewer), [] {
      auto viewer = std::make_shared<RecordingViewer>();
      RecordingViewer::last = viewer;
      return viewer;
    });

// The result of encoding is dereferenced unchecked, so `side` must give an image that can be
// encoded.
base::Bytes pngBytes(int side) { return *gfx::Image::create(side, side, 1).encodePng(); }

class PictureViewerTest : public ::testing::Test {
 protected:
  // The image cache is shared by the whole process and two tests store different pictures under
  // the same address, so memory left from an earlier test would answer in place of this test's
  // picture.
  void SetUp() override {
    base::Paths::setDataDirOverride(dir_.path());
    ui::ImageCache::shared().clearMemory();
    window_->makeKeyAndVisible();
  }
  // GoogleTest calls this before the fixture's members are destroyed, so the data folder still
  // exists while the disk cache is cleared.
  void TearDown() override {
    ui::ImageCache::shared().clearMemory();
    ui::ImageCache::shared().clearDisk();
  }
  // Returns a presenter already showing a list of one picture, with an empty initial image.
  // `RecordingViewer::last` then names its viewer.
  std::shared_ptr<DynamicPictureDetailView> open(const std::string& large,
                                                 const std::string& thumbnail = "") {
    auto presenter = DynamicPictureDetailView::defaultDynamicPictureDetailView();
    // The data has to be there before showing, because the recorder asks for its pictures during
    // the show call.
    presenter->setData(
        base::Array::make({base::Dictionary::make({{"large", large}, {"thumbnail", thumbnail}})}));
    presenter->showFromRect({10, 10, 100, 100}, {});
    return presenter;
  }

  testing_support::TempDir dir_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
};

// The run loop is never turned here, so whatever is shown must have come straight from the cache.
TEST_F(PictureViewerTest, APictureInMemoryOrOnDiskShowsWithoutLoading) {
  gfx::Image picture = gfx::Image::create(40, 30, 1);
  ui::ImageCache::shared().storeImage("http://x/large.png", picture);
  auto presenter = open("http://x/large.png");
  auto viewer = RecordingViewer::last.lock();
  ASSERT_TRUE(viewer);
  EXPECT_EQ(viewer->animateType, ZAPictureDetailViewing::kAnimateFade);
  ASSERT_EQ(viewer->shown.size(), 1u);
  EXPECT_EQ(viewer->shown[0].image.size(), picture.size());
  EXPECT_FALSE(presenter->loadingView());
  EXPECT_TRUE(presenter->currentDownImageUrl().empty());

  // A GIF file in the cache goes over as its bytes, a still picture decoded.
  base::Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
  ui::ImageCache::shared().storeData("http://x/moving.gif", gif);
  ui::ImageCache::shared().storeData("http://x/still.png", pngBytes(8));
  auto moving = open("http://x/moving.gif");
  // `last` has moved on to the viewer of `moving`, while `viewer` still holds the first one for
  // the tap below.
  ASSERT_TRUE(RecordingViewer::last.lock()->shown[0].gifData);
  EXPECT_EQ(*RecordingViewer::last.lock()->shown[0].gifData, gif);
  auto still = open("http://x/still.png");
  EXPECT_EQ(RecordingViewer::last.lock()->shown[0].image.size().width, 8);

  // A tap closes the viewer; once hidden, the presenter lets itself go.
  std::weak_ptr<DynamicPictureDetailView> weak = presenter;
  // The recorder only counts the hide and never reports back that it is done, so the test has to
  // send ZAPictureDetailDidHide itself.
  presenter->ZAPictureDetailPictureImageClick(*viewer, 0);
  EXPECT_EQ(viewer->hides, 1);
  presenter.reset();
  EXPECT_FALSE(weak.expired());
  // The temporary from lock() keeps the presenter alive during its own call and is gone at the end
  // of the statement, so the next line can see it expired.
  weak.lock()->ZAPictureDetailDidHide(*viewer);
  EXPECT_TRUE(weak.expired());
  moving->hide();
  still->hide();
}

// The widths tell the sources apart: 4 is the thumbnail, 16 the picture from the server.
TEST_F(PictureViewerTest, AMissingPictureShowsTheThumbnailThenArrivesOrSaysItFailed) {
  testing_support::LocalHttpServer server;
  base::Bytes body = pngBytes(16);
  server.Get("/large.png", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(body.begin(), body.end()), "image/png");
  });
  server.start();
  ui::ImageCache::shared().storeImage("http://x/thumb.png", gfx::Image::create(4, 4, 1));
  auto presenter = open(server.url("/large.png"), "http://x/thumb.png");
  auto viewer = RecordingViewer::last.lock();
  ASSERT_EQ(viewer->shown.size(), 1u);
  EXPECT_EQ(viewer->shown[0].image.size().width, 4);  // the thumbnail meanwhile
  EXPECT_EQ(presenter->currentDownImageUrl(), server.url("/large.png"));
  ASSERT_TRUE(presenter->loadingView());
  // The download ends while the main loop turns, with 10 as the limit of the wait. The assertion
  // stops the test on a timeout, before the width is compared.
  ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return !presenter->loadingView(); }, 10));
  EXPECT_EQ(viewer->shown[0].image.size().width, 16);  // reloaded from the cache
  presenter->hide();

  // Nothing there: the loading animation stops and the failure shows.
  auto missing = open(server.url("/none.png"));
  // No handler is registered for this path, so the request cannot bring a picture.
  ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return missing->failureHud() != nullptr; }, 10));
  EXPECT_FALSE(missing->loadingView());
  EXPECT_EQ(missing->failureHud()->superview(), RecordingViewer::last.lock().get());
  missing->hide();
  // Not a web address: nothing to fetch, the failure at once.
  auto local = open("file:///etc/passwd");
  // Checked without turning the run loop, so the failure has to be set during the show call
  // itself.
  EXPECT_TRUE(local->failureHud());
  EXPECT_FALSE(local->loadingView());
  local->hide();
}

TEST_F(PictureViewerTest, ALongPressOffersToSaveOnceAndTheAlbumGetsThePicture) {
  testing_support::TempDir pictures;
  // Sends saved pictures to a folder that starts empty, so that one file in it means one save. The
  // override is global and is taken back at the end of the test.
  services::PhotoLibrary::setRootOverride(pictures.path());
  ui::ImageCache::shared().storeImage("http://x/large.png", gfx::Image::create(20, 20, 1));
  auto presenter = open("http://x/large.png");
  auto viewer = RecordingViewer::last.lock();
  presenter->ZAPictureDetailPictureImageLongClick(*viewer, 0);
  auto sheet = presenter->saveSheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->tag(), DynamicPictureDetailView::kSaveSheetTag);
  presenter->ZAPictureDetailPictureImageLongClick(*viewer, 0);
  EXPECT_EQ(presenter->saveSheet(), sheet);  // the same sheet, not a second
  presenter->clickedButtonAtIndex(*sheet, sheet->firstOtherButtonIndex());
  std::size_t files = 0;
  // Searches subfolders too, and counts regular files only, so folders made for the album do not
  // add to the number.
  for (const auto& e : std::filesystem::recursive_directory_iterator(pictures.path()))
    files += e.is_regular_file();
  EXPECT_EQ(files, 1u);
  presenter->hide();

  // A picture not cached yet offers nothing.
  auto uncached = open("http://127.0.0.1:1/none.png");
  // The loop has not turned since opening, so the picture is still not cached when the press
  // arrives.
  uncached->ZAPictureDetailPictureImageLongClick(*RecordingViewer::last.lock(), 0);
  EXPECT_FALSE(uncached->saveSheet());
  uncached->hide();
  services::PhotoLibrary::setRootOverride(std::nullopt);
}

}  // namespace
