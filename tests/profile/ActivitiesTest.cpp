// Photo activities against the sandbox's 25: paging twenty at a time, the next
// page asked only while the server has more, the page's grain, the cards and
// their taps.

#include <gtest/gtest.h>

#include "ProfileSupport.h"
#include "core/ZETask.h"
#include "frame/ScreenImages.h"
#include "layout/Uniview.h"
#include "layout/ZATiledImageView.h"
#include "platform/ui/Button.h"
#include "profile/ZAPhotoActCell.h"
#include "profile/ZAPhotoActTop.h"
#include "profile/ZAPhotoViewController.h"
#include "sandbox/PhotoRoutes.h"

namespace profile_test {
namespace {

class ActivitiesTest : public ProfileScreenTest {
 protected:
  static std::shared_ptr<ZAPhotoActTop> data() {
    return std::dynamic_pointer_cast<ZAPhotoActTop>(
        ZEDataManager::sharedInstance().getZEDataForCategory(ZAPhotoActTop::kCategory));
  }
  // Lets the list come to rest at its end, as a flick that ends there does.
  void restAtEnd(ZAPhotoViewController& screen) {
    auto& table = *screen.photoTableView();
    table.layoutIfNeeded();
    double end = std::max(0.0, table.contentSize().height - table.bounds().height());
    table.setContentOffset({0, end});
    table.layoutIfNeeded();
    screen.scrollViewDidEndDecelerating(table);
  }
  std::size_t sentPages() {
    std::size_t n = 0;
    for (const auto& r : ZEEngine::sharedInstance().getAllRequest())
      if (r->task() && r->task()->dataCategory().text() == ZAPhotoActTop::kCategory) ++n;
    return n;
  }
};

TEST_F(ActivitiesTest, PagesUntilTheServerHasNoMoreAndNotAfter) {
  auto screen = open<ZAPhotoViewController>("ZAPhotoViewController", {});
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->navigationItem()->title(), "照片活动");
  // The page's grain under the cards, as on the other list pages.
  auto ground = std::dynamic_pointer_cast<ZATiledImageView>(screen->view()->subviews().front());
  ASSERT_TRUE(ground);
  EXPECT_EQ(ground->image().size(), screen_images::image("bg@2x.png").size());
  ASSERT_TRUE(waitUi([&] { return screen->activities().count() == 20 && engineIdle(); }));
  EXPECT_EQ(screen->numberOfRows(*screen->photoTableView(), 0), 21);  // the load-more row last
  EXPECT_TRUE(data()->canGetMoreForID(kDemoUid));

  restAtEnd(*screen);
  ASSERT_TRUE(waitUi([&] { return screen->activities().count() == 25 && engineIdle(); }));
  EXPECT_EQ(data()->getZEJsonObjectForID(kDemoUid).getJsonForKey("actlist").getIntForKey("total"), 25);
  EXPECT_FALSE(data()->canGetMoreForID(kDemoUid));
  // At the end of everything a stop at the load-more row asks nothing.
  restAtEnd(*screen);
  EXPECT_EQ(sentPages(), 0u);
  // The bar's refresh button starts from the first page again.
  auto bar = screen->navigationItem()->rightBarViewItem();
  ASSERT_TRUE(bar && !bar->subviews().empty());
  auto refresh = std::dynamic_pointer_cast<ui::Button>(bar->subviews()[0]);
  ASSERT_TRUE(refresh);
  refresh->sendActionsForControlEvents(ui::kTouchUpInside);
  ASSERT_TRUE(waitUi([&] { return screen->activities().count() == 20 && engineIdle(); }));
}

TEST_F(ActivitiesTest, AFurtherPageAfterAFirstPageWithoutAListAppendsNothing) {
  auto store = data();
  for (const char* first :
       {R"({"ret":1,"actlist":"none"})", R"({"ret":1,"actlist":{"total":3,"result":7}})"}) {
    store->processRawDataZEJson(
        ZEJson::jsonWithJsonString(first),
        ZETask::createWithSender(nullptr, std::string_view(ZAPhotoActTop::kCategory), 0, 9));
    store->processRawDataZEJson(
        ZEJson::jsonWithJsonString(R"({"ret":1,"actlist":{"total":3,"result":[{"id":1}]}})"),
        ZETask::createWithSender(nullptr, std::string_view(ZAPhotoActTop::kCategory), 1, 9));
    EXPECT_EQ(store->activities(9).count(), 0u) << first;
  }
}

TEST_F(ActivitiesTest, CardsShowTheirPhotosOrTheFirstPhotoButtonAndTapsOpenThePage) {
  auto screen = open<ZAPhotoViewController>("ZAPhotoViewController", {});
  ASSERT_TRUE(waitUi([&] { return screen->activities().count() == 20 && engineIdle(); }));
  ZEJson list = screen->activities();
  auto card = std::make_shared<ZAPhotoActCell>();
  auto& cell = *card;
  // The sandbox's 5th activity has no photo, its 6th three, its 2nd ten and 12345 people.
  cell.setInfo(list.getJsonForIndex(4));
  EXPECT_FALSE(cell.noPhotoActButton().isHidden());
  EXPECT_TRUE(cell.tile(0).isHidden());
  cell.setInfo(list.getJsonForIndex(5));
  EXPECT_TRUE(cell.noPhotoActButton().isHidden());
  auto urls = ZAPhotoActCell::imageDownloadTaskArray(list.getJsonForIndex(5));
  ASSERT_EQ(urls.size(), 7u);
  EXPECT_FALSE(urls[2].empty());
  EXPECT_TRUE(urls[3].empty());
  cell.setInfo(list.getJsonForIndex(1));
  EXPECT_EQ(cell.infoLabel().text(), "12345");
  cell.setInfo(list.getJsonForIndex(0));
  double narrow = cell.peopleIconImageView().frame().x();
  cell.setInfo(list.getJsonForIndex(1));
  EXPECT_LT(cell.peopleIconImageView().frame().x(), narrow);  // a longer number moves the icon left

  screen->didSelectRow(*screen->photoTableView(), ui::IndexPath::forRow(3, 0));
  ASSERT_EQ(top(), "ZAPhotoAdvertViewController");
  EXPECT_EQ(ZEJson::jsonWithObject(topData()).getJsonForKey("argJson").getStringForKey("id"), "4");
}

}  // namespace
}  // namespace profile_test
