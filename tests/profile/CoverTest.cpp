// The cover chooser against the sandbox: the preset grid with the current cover
// marked, a preset chosen, and an own picture uploaded as the cover.

#include <gtest/gtest.h>

#include "ProfileSupport.h"
#include "core/MyUserInfo.h"
#include "core/ZAConfigs.h"
#include "core/ZALogService.h"
#include "core/ZETask.h"
#include "frame/ObjectGroupListModelController.h"
#include "layout/Uniview.h"
#include "layout/UniviewValue.h"
#include "platform/gfx/ImageObject.h"
#include "platform/ui/ImageCache.h"
#include "profile/ZAProfileCoverData.h"
#include "profile/ZAProfileCoverListModel2UI.h"
#include "profile/ZAProfileCoverSelectionController.h"

namespace profile_test {
namespace {

// Checks how a cover is chosen or uploaded, following the choice from the chooser to the user
// information and on to the server. The current cover's id and address live in the shared
// MyUserInfo, and the grid's mark follows that id. Both tests open the chooser first and wait for
// its six presets, then hand it a tap or a cropped picture directly. They wait for the id to
// change and the engine to fall idle before looking at the mark, the caches or the log.
class CoverTest : public ProfileScreenTest {
 protected:
  std::shared_ptr<ZAProfileCoverSelectionController> openChooser() {
    auto screen = open<ZAProfileCoverSelectionController>("ZAProfileCoverSelectionController", {});
    EXPECT_TRUE(screen);
    auto data = ZEDataManager::sharedInstance().getZEDataForCategory(ZAProfileCoverListData::kCategory);
    // The presets are held under the signed-in user's id, and all six are needed, since the tests
    // use the first and the last.
    EXPECT_TRUE(waitUi([&] { return data->objectListCountForID(kDemoUid) == 6 && engineIdle(); }));
    return screen;
  }
  static std::shared_ptr<MyUserInfo> me() { return ZAConfigs::sharedInstance().myUserInfo(); }
  // The cell information of a grid row as drawn now.
  base::DictionaryRef row(ZAProfileCoverSelectionController& screen, int r) {
    auto list = std::dynamic_pointer_cast<ObjectGroupListModelController>(screen.listController());
    // Null stands for a grid without data, so a caller should check the first row it asks for
    // before reading from it.
    if (!list || !list->groupedData()) return nullptr;
    // The layout is worked out anew on each call. A row fetched before a choice keeps its old mark
    // and has to be asked for again.
    ZAProfileCoverListModel2UI layout;
    return layout.itemData(list->groupedData()->at(static_cast<std::size_t>(r)), ui::IndexPath::forRow(r, 0),
                           320, false);
  }
};

TEST_F(CoverTest, TheCurrentPresetIsMarkedAndChoosingAnotherMovesTheMark) {
  auto screen = openChooser();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->navigationItem()->title(), "更换背景");
  EXPECT_EQ(me()->coverId(), 1);  // the sandbox's default
  auto first = row(*screen, 0);
  ASSERT_TRUE(first && first->contains(ZAProfileCoverListModel2UI::kSelectedFrame));
  EXPECT_EQ(UniviewValue::rect(*first, ZAProfileCoverListModel2UI::kSelectedFrame),
            gfx::Rect(3.5, 87, 101, 19));
  EXPECT_FALSE(row(*screen, 1)->contains(ZAProfileCoverListModel2UI::kSelectedFrame));

  // The third cover of the second row.
  auto elements = row(*screen, 1)->get("elements").arrayValue();
  // The mark is expected in the third column below, so the row must have at least three elements.
  ASSERT_TRUE(elements && elements->count() >= 3);
  // The address is made up and differs from the sandbox's own, so finding it in the user
  // information shows that it was taken from the tap.
  base::Value tap = base::Dictionary::make({{"coverid", 6}, {"coverurl", "http://x/c6.png"}});
  auto view = std::make_shared<Uniview>();
  EXPECT_FALSE(screen->touchUpUniview(*view, tap, {}));
  ASSERT_TRUE(waitUi([] { return me()->coverId() == 6 && engineIdle(); }));
  EXPECT_EQ(me()->coverUrl(), "http://x/c6.png");
  EXPECT_FALSE(row(*screen, 0)->contains(ZAProfileCoverListModel2UI::kSelectedFrame));
  auto moved = row(*screen, 1);
  // Columns are 106 apart, so the third starts at 3.5 + 2 * 106 = 215.5. Cover 6 is the third in
  // the second row, as each row holds three.
  EXPECT_EQ(UniviewValue::rect(*moved, ZAProfileCoverListModel2UI::kSelectedFrame).x(), 3.5 + 2 * 106);
  // The choice stays with the server for the next list.
  ZEDataManager::sharedInstance().clearAllMemory();
  auto again =
      ZETask::createWithSender(nullptr, std::string_view(ZAProfileCoverListData::kCategory), 0, kDemoUid);
  // The id is wiped before the list is asked for again, so the 6 awaited below can only come from
  // the server's answer.
  me()->setCoverId(0);
  again->addToEngine();
  EXPECT_TRUE(waitUi([] { return me()->coverId() == 6 && engineIdle(); }));
}

TEST_F(CoverTest, AnOwnPictureGoesOutAsTheCoverAndIsCachedUnderItsAddress) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(ZAProfileSetCoverImageData::kCategory);
  // This task is never added to the engine; it serves only to look at the request that an upload
  // would make.
  auto probe = ZETask::createWithSender(nullptr, std::string_view(ZAProfileSetCoverImageData::kCategory));
  probe->argDict()->set(ZAProfileSetCoverImageData::kPicture,
                        base::Value(gfx::ImageObject::make(gfx::Image::create(8, 8))));
  auto request = data->getDataRequestForTask(probe);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->httpMethod(), ZEDataRequest::kHttpPost);
  std::string rurl(request->requestParams()->get("rurl").stringValue());
  // The title and file name go out empty but keep their fields, and the album name is
  // percent-encoded as UTF-8.
  EXPECT_NE(rurl.find("/photo/post_pc.php?&uid=10001&title=&srcfilename=&albumname="
                      "%E3%80%90%E6%A1%94%E7%93%A6%E6%99%B4%E6%9D%89%E7%89%88%E3%80%91"),
            std::string::npos)
      << rurl;
  EXPECT_NE(rurl.find("&albumid=&from=iphone&cover=1"), std::string::npos) << rurl;
  // The picture travels beside the address, among the image parameters, under the name picstream.
  EXPECT_TRUE(request->imageParams()->contains("picstream"));

  // The log service is shared, so it starts afresh here and entries from earlier tests cannot
  // satisfy the search at the end.
  ZALogService::resetSharedInstance();
  ZALogService::sharedInstance().startService();
  auto screen = openChooser();
  ASSERT_TRUE(screen);
  auto picture = gfx::Image::create(320, 460);
  // The result is passed in as the cropper would deliver it, with no cropping screen opened; the
  // controller made here only fills the sender's place.
  screen->cropImageControllerSelectedResult(
      *std::make_shared<ZACropImageController>(),
      base::Dictionary::make(
          {{ZACropImageController::kCroppedImage, base::Value(gfx::ImageObject::make(picture))}}));
  // The loading view has to be up as soon as the call returns, before any answer can have been
  // waited for.
  ASSERT_TRUE(screen->loadingView());
  // The presets end at 6, so a higher id means that the server has made a new cover from the
  // upload.
  ASSERT_TRUE(waitUi([] { return me()->coverId() > 6 && engineIdle(); }));
  EXPECT_FALSE(screen->loadingView());
  // A missing address becomes an empty string, which fails the next check instead of throwing.
  std::string url = me()->coverUrl().value_or("");
  EXPECT_NE(url.find("/upload/photo/10001/"), std::string::npos) << url;
  EXPECT_TRUE(ui::ImageCache::shared().imageFromMemory(url));
  EXPECT_TRUE(ui::ImageCache::shared().diskHasKey(url));
  EXPECT_EQ(top(), "Root");  // the chooser closed itself
  bool logged = false;
  // One matching entry anywhere in the log is enough. The type is compared through its
  // description, as text.
  for (const auto& e : *ZALogService::sharedInstance().entries())
    logged |= e.dictionaryValue()->get("logtype").description() == "108" &&
              e.dictionaryValue()->get("action").stringValue().str() == "cuscoversuc";
  EXPECT_TRUE(logged);
  ZALogService::resetSharedInstance();
}

}  // namespace
}  // namespace profile_test
