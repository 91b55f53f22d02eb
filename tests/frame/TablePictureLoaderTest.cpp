// The picture loader of plain tables: the rows on screen only, only at rest, a
// drag cancels, a picture reaches only a row still on screen, failures are tried
// again on the next pass.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "../core/EngineTestSupport.h"
#include "frame/TablePictureLoader.h"
#include "platform/base/ManualClock.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/TableViewCell.h"
#include "support/LocalHttpServer.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"

namespace {

std::string png() {
  std::vector<std::uint32_t> px(4, gfx::premultiply(0, 128, 255, 255));
  auto bytes = *gfx::Image::fromPixels(2, 2, std::move(px)).encodePng();
  return {bytes.begin(), bytes.end()};
}

// Thirty rows of 44 points (five on a 220-point table), two pictures each; the
// screen's scroll delegate hands the scrolling to the loader.
class Screen : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  int numberOfRows(ui::TableView&, int) override { return 30; }
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath) override {
    auto cell = table.dequeueReusableCell("row");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
    if (loader && reportRows) loader->rowMade();
    return cell;
  }
  void scrollViewWillBeginDragging(ui::ScrollView&) override { loader->scrollViewWillBeginDragging(); }
  void scrollViewWillBeginDecelerating(ui::ScrollView&) override {
    loader->scrollViewWillBeginDecelerating();
  }
  void scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) override {
    loader->scrollViewDidEndDragging(decelerate);
  }
  void scrollViewDidEndDecelerating(ui::ScrollView&) override { loader->scrollViewDidEndDecelerating(); }
  std::shared_ptr<TablePictureLoader> loader;
  bool reportRows = true;
};

class TablePictureLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base::Paths::setDataDirOverride(home_.path());
    ui::ImageCache::shared().clearMemory();
    server_.Get(R"(/pic/(\w+)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mutex_);
        requested_.insert(req.path);
        ++requests_[req.path];
      }
      for (int i = 0; i < 1000 && hold_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      if (req.path.find("broken") != std::string::npos) {
        res.status = 404;
        return;
      }
      res.set_content(png(), "image/png");
    });
    server_.new_task_queue = [] { return new httplib::ThreadPool(16); };
    server_.start();
    table_->setDataSource(&screen_);
    table_->setTableDelegate(&screen_);
    screen_.loader = TablePictureLoader::create(
        table_,
        [this](ui::IndexPath row) {
          return std::vector<std::string>{url(row.row, 0),
                                          row.row == 2 && !broken_.empty() ? broken_ : url(row.row, 1)};
        },
        [this](ui::IndexPath row, int slot, const gfx::Image&) {
          arrived_.insert({row.row, slot});
        });
    table_->reloadData();
  }
  void TearDown() override {
    hold_ = false;
    screen_.loader->cancel();
    server_.shutDown();
    base::RunLoop::main().runUntilIdle();
    ui::ImageCache::shared().clearMemory();
    engine_test::settleDataFolderWrites();
    base::Paths::setDataDirOverride({});
  }
  std::string url(int row, int slot) const {
    return server_.url("/pic/r" + std::to_string(row) + "s" + std::to_string(slot) + ".png");
  }
  std::set<std::string> requested() {
    std::lock_guard lock(mutex_);
    return requested_;
  }
  int requests(const std::string& path) {
    std::lock_guard lock(mutex_);
    return requests_[path];
  }
  bool settled() {
    return base::RunLoop::main().runUntil([&] { return screen_.loader->loading() == 0; }, 10);
  }

  testing_support::ScopedManualClock clock_;
  testing_support::TempDir home_;
  testing_support::LocalHttpServer server_;
  std::mutex mutex_;
  std::set<std::string> requested_;
  std::map<std::string, int> requests_;
  std::atomic<bool> hold_{false};
  std::string broken_ = "";
  Screen screen_;
  std::shared_ptr<ui::TableView> table_ = std::make_shared<ui::TableView>(gfx::Rect(0, 0, 320, 220));
  std::set<std::pair<int, int>> arrived_;
};

TEST_F(TablePictureLoaderTest, LoadsTheRowsOnScreenOnlyAndSkipsWhatMemoryHolds) {
  ui::ImageCache::shared().storeImage(url(1, 1), gfx::Image::fromPixels(1, 1, {0}));
  // The rows made by the reload ask for one pass on the next turn.
  base::RunLoop::main().runUntilIdle();
  ASSERT_TRUE(settled());
  base::RunLoop::main().runUntil([&] { return arrived_.size() == 9; }, 10);
  std::set<std::pair<int, int>> expected;
  for (int row = 0; row < 5; ++row)
    for (int slot = 0; slot < 2; ++slot)
      if (!(row == 1 && slot == 1)) expected.insert({row, slot});
  EXPECT_EQ(arrived_, expected);
  EXPECT_EQ(requested().size(), 9u);  // rows 5 to 29 are not on screen; row 1's second is in memory
  EXPECT_EQ(requested().count("/pic/r1s1.png"), 0u);
}

TEST_F(TablePictureLoaderTest, ScrollingCancelsAndOnlyRowsStillOnScreenGetTheirPictures) {
  base::RunLoop::main().runUntilIdle();
  settled();
  arrived_.clear();
  hold_ = true;                        // what is asked for now stays in flight
  table_->setContentOffset({0, 440});  // rows 10 to 14, no finger involved
  screen_.loader->loadVisibleRows();
  ASSERT_GT(screen_.loader->loading(), 0u);
  // A drag begins: every load and every row update still to come is dropped.
  table_->flingBy({0, -20}, {0, -400});
  EXPECT_FALSE(screen_.loader->resting());
  EXPECT_EQ(screen_.loader->loading(), 0u);
  // While the table moves nothing starts, whoever asks.
  screen_.loader->loadVisibleRows();
  screen_.loader->rowMade();
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(screen_.loader->loading(), 0u);
  hold_ = false;
  // The deceleration ends: a pass for the rows now on screen.
  base::RunLoop::main().runUntil(
      [&] {
        clock_->advance(0.05);
        return screen_.loader->resting();
      },
      10);
  ASSERT_TRUE(settled());
  base::RunLoop::main().runUntilIdle();
  auto visible = table_->indexPathsForVisibleRows();
  ASSERT_FALSE(visible.empty());
  for (const auto& [row, slot] : arrived_)
    EXPECT_TRUE(std::find(visible.begin(), visible.end(), ui::IndexPath::forRow(row, 0)) != visible.end())
        << row;

  // A picture that arrives after its row left the screen goes nowhere.
  screen_.reportRows = false;  // no new pass replaces the loads under way
  arrived_.clear();
  ui::ImageCache::shared().clearMemory();
  hold_ = true;
  table_->setContentOffset({0, 0});
  screen_.loader->loadVisibleRows();
  table_->setContentOffset({0, 880});  // rows 20 to 24, without a drag: the loads go on
  hold_ = false;
  ASSERT_TRUE(settled());
  base::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(ui::ImageCache::shared().imageFromMemory(url(0, 0)));  // it did arrive
  EXPECT_TRUE(arrived_.empty());
}

TEST_F(TablePictureLoaderTest, APictureThatFailedIsTriedAgainOnAPassAfterItsWait) {
  broken_ = server_.url("/pic/broken.png");
  screen_.loader->loadVisibleRows();
  ASSERT_TRUE(settled());
  EXPECT_EQ(requests("/pic/broken.png"), 1);
  EXPECT_FALSE(arrived_.count({2, 1}));
  for (int pass = 0; pass < 3; ++pass) {
    clock_->advance(1);
    screen_.loader->loadVisibleRows();
    ASSERT_TRUE(settled());
  }
  EXPECT_EQ(requests("/pic/broken.png"), 1);
  clock_->advance(ui::ImageDownloader::kRetryFirstSeconds);
  screen_.loader->loadVisibleRows();
  ASSERT_TRUE(settled());
  EXPECT_EQ(requests("/pic/broken.png"), 2);
}

}  // namespace
