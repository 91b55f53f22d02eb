// Renders feed rows of every kind, from the sandbox's own feed with its pictures,
// to build/test-output/feed/, so that they can be looked at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "../core/EngineSandbox.h"
#include "FakeAudioPlayer.h"
#include "core/ZEDataManager.h"
#include "core/ZEWebImageManager.h"
#include "feed/DynamicData.h"
#include "feed/ZAFeedCell.h"
#include "feed/ZAFeedModel2UI.h"
#include "feed/ZAHeaderIconView.h"
#include "feed/ZATextCache.h"
#include "frame/ZACommonImageView.h"
#include "layout/UniviewValue.h"
#include "platform/gfx/PixelProbe.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/View.h"
#include "support/OutputDir.h"
#include "support/ResultAssertions.h"

namespace {

using engine_test::EngineSandboxTest;
using engine_test::kDemoUid;

// Every view of type T under `view`, in window order.
template <class T>
void collect(ui::View& view, std::vector<T*>& out) {
  if (auto* hit = dynamic_cast<T*>(&view)) out.push_back(hit);
  for (const auto& sub : view.subviews()) collect(*sub, out);
}

// Pictures that arrived a moment ago are still fading in: show them as they end up.
void endAnimations(ui::View& view) {
  view.cancelAnimations();
  for (const auto& sub : view.subviews()) endAnimations(*sub);
}

class FeedRenderTest : public EngineSandboxTest {
 protected:
  // The whole demo feed, through the feed data.
  ZEJson loadFeed() {
    auto observer = std::make_shared<engine_test::RecordingObserver>();
    auto& engine = ZEEngine::sharedInstance();
    engine.addDataObserver(observer, "DynamicData");
    auto data = ZEDataManager::sharedInstance().getZEDataForCategory("DynamicData");
    for (int page = 0; page < 4; ++page) {
      auto task = ZETask::createWithSender(nullptr, "DynamicData", page == 0 ? 0 : 1, kDemoUid);
      task->argDict()->set("kBaseData_Int32_Num", 20);
      task->argDict()->set("kBaseData_Int64_Before",
                           static_cast<long long>(page ? data->beforeTimeForID(kDemoUid) : 0));
      engine.addTask(task);
      EXPECT_TRUE(waitFor([&] { return observer->count("success") == static_cast<std::size_t>(page + 1); }));
    }
    engine.removeDataObserver(observer);
    return data->objectListDataForID(kDemoUid);
  }

  // Rows stacked on the feed's background, laid out twice: once to start the
  // pictures, once more with the pictures in the cache.
  std::shared_ptr<ui::View> page(const ZEJson& news, const std::vector<int>& rows) {
    auto container = std::make_shared<ui::View>();
    container->setBackgroundColor(gfx::Color::hex(0xF4F1EC));
    std::vector<std::shared_ptr<ZAFeedCell>> cells;
    for (std::size_t i = 0; i < rows.size(); ++i) cells.push_back(std::make_shared<ZAFeedCell>());
    auto layout = [&] {
      double y = 0;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        auto info = ZAFeedModel2UI::layoutItem(news.getJsonForIndex(rows[i]),
                                               ui::IndexPath::forRow(rows[i], 0), 320, false);
        cells[i]->setCellInfo(info);
        double h = UniviewValue::size(*info, "size").height;
        cells[i]->setFrame({0, y, 320, h});
        cells[i]->contentView().setFrame({0, 0, 320, h});
        container->addSubview(cells[i]);
        y += h;
      }
      container->setFrame({0, 0, 320, y + 10});
    };
    layout();
    // As the list does: the pictures a row hands back ("r") are fetched for it.
    auto fetcher = std::make_shared<ui::ImageDownloaderDelegate>();
    for (const auto& cell : cells) {
      ZEJson urls = ZEJson::jsonWithObject(cell->downloadUrls()).getJsonForKey("i");
      for (std::int32_t i = 0; i < static_cast<std::int32_t>(urls.count()); ++i)
        ZEWebImageManager::sharedInstance().downloadWithURL(urls.getStringForIndex(i), 320, 2, fetcher);
    }
    EXPECT_TRUE(waitFor([] { return ui::ImageDownloader::shared().loadCount() == 0; }, 20));
    base::RunLoop::main().runUntilIdle();
    layout();
    base::RunLoop::main().runUntilIdle();
    endAnimations(*container);
    return container;
  }
};

TEST_F(FeedRenderTest, EveryKindOfRowRendersToPng) {
  ZEJson news = loadFeed();
  ASSERT_EQ(news.count(), 68u);
  // The first of every kind, and a few variants: two and many pictures, a forwarded
  // record, a gift with a button, a recommendation with more people.
  std::set<std::string> kinds;
  std::vector<int> rows;
  for (int i = 0; i < 68; ++i) {
    ZEJson item = news.getJsonForIndex(i);
    std::string kind = item.getStringForKey("ntype") + "/" + item.getStringForKey("ntypename");
    if (kind == "1/") kind += std::to_string(item.getJsonForKey("imglist").count());
    if (kind == "1018/record") kind += item.haveJsonValueForKey("sub_info") ? "+fwd" : "";
    if (kind == "1002/") kind += std::to_string(item.getJsonForKey("recvusers").count());
    if (kinds.insert(kind).second) rows.push_back(i);
  }
  EXPECT_GE(rows.size(), 17u);
  std::size_t perPage = 6;
  for (std::size_t start = 0, n = 1; start < rows.size(); start += perPage, ++n) {
    std::vector<int> slice(rows.begin() + start, rows.begin() + std::min(rows.size(), start + perPage));
    auto view = page(news, slice);
    auto path = testing_support::outputDir("feed") / ("feed_rows_" + std::to_string(n) + ".png");
    EXPECT_TRUE(testing_support::succeeded(ui::Renderer::renderToPNG(*view, path, 2)));
    gfx::Image shot = ui::Renderer::renderToImage(*view, 2);
    // Every avatar and every picture shows the server's drawing, not an empty frame.
    std::vector<ZAHeaderIconView*> avatars;
    collect(*view, avatars);
    std::vector<ZACommonImageView*> pictures;
    collect(*view, pictures);
    EXPECT_FALSE(avatars.empty());
    for (auto* avatar : avatars) {
      if (avatar->isHidden() || avatar->bounds().width() < 20) continue;
      EXPECT_GT(testing_support::inkPixels(shot, avatar->convertRectTo(avatar->bounds(), view.get())), 100)
          << "avatar on page " << n;
    }
    for (auto* picture : pictures) {
      if (picture->isHidden() || picture->bounds().width() < 60 || picture->bounds().height() < 60) continue;
      EXPECT_GT(testing_support::inkPixels(shot, picture->convertRectTo(picture->bounds(), view.get())), 400)
          << "picture on page " << n;
    }
    // Records and photos carry their time stamp in grey at the top right of the row.
    for (std::size_t i = 0; i < slice.size(); ++i) {
      ZEJson item = news.getJsonForIndex(slice[i]);
      std::string ntype(item.getStringForKey("ntype"));
      if ((ntype != "1018" && ntype != "1") || item.getStringForKey("stime").empty()) continue;
      double top = view->subviews()[i]->frame().y();
      EXPECT_GT(testing_support::pixelsNear(shot, {200, top + 18, 106, 18}, ZATextCache::colorB4B4B4(), 30),
                10)
          << "time stamp of row " << slice[i];
    }
  }
}

}  // namespace
