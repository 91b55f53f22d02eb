// The photo upload composer: order of photos, the grid's forms, deletion before
// the full-resolution photos arrive, sending early, the argument table in its
// modes, the album choice per user, the description rule; the album item's
// request and the album chooser.

#include <gtest/gtest.h>

#include "ComposeTestSupport.h"
#include "compose/ZAAlbumController.h"
#include "compose/ZAAlbumListData.h"
#include "compose/ZAUploadDataAlbum.h"
#include "core/ZAConfigs.h"
#include "core/ZEDataManager.h"
#include "core/ZEDataRequest.h"
#include "core/ZEUploadQueueItemDetailInfo.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Crypto.h"
#include "platform/base/FileUtil.h"
#include "platform/gfx/ImageObject.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

namespace {

// Stands in for the sharing kit and records each request instead of sending it. It reports a
// signed-in user, so no login step comes between the composer and its post. A request must carry a
// "pic" that is an ImageObject, because the width is read from it directly.
struct FakeWeibo : services::WeiboSharingKit {
  bool isLoggedIn() const override { return true; }
  void logIn() override {}
  services::SharingKitAuthorization authorization() const override { return {}; }
  void sendRequest(const std::string&, const std::string& path, const base::DictionaryRef& p) override {
    posts.push_back(path + " " + p->get("status").stringValue());
    pictures.push_back(p->get("pic").objectAs<gfx::ImageObject>()->image().pixelWidth());
  }
  void setListener(std::weak_ptr<services::SharingKitListener>) override {}
  // Both vectors grow by one entry per request, so the same index in each describes the same post.
  std::vector<std::string> posts;
  std::vector<int> pictures;
};

// The picture viewer of the photo pages, as the composer drives it.
class FakeViewer : public ZAPictureDetailViewing {
 public:
  void setDelegate(ZAPictureDetailViewDelegate* d) override { delegate = d; }
  void setSourceDelegate(ZAPictureDetailSourceDelegate* s) override { source = s; }
  // The real opening rectangle is passed on, but nothing is animated: the delegate hears of the
  // opening before this call returns, so a test can check the result right after the tap.
  void showInWindowfromRect(const gfx::Rect& rect, const gfx::Image&, int) override {
    calls.push_back("show");
    if (delegate) delegate->ZAPictureDetailWillShow(*this, rect);
  }
  // The delegate is told inside the call, which is what lets the composer drop its viewer before
  // the test's next line.
  void hideInView() override {
    calls.push_back("hide");
    if (delegate) delegate->ZAPictureDetailDidHide(*this);
  }
  void reload() override {}
  ui::IndexPath currentIndexPath() const override { return ui::IndexPath::forRow(current, 0); }
  void scrollToIndex(int index) override { current = index; }
  // Just noted, with no page removed here. The pages come from the source, so what page() returns
  // after a deletion is the composer's own list.
  void deleteCurrentPage() override { calls.push_back("delete"); }
  void setBottomBarHidden(bool hidden) override { bottomHidden = hidden; }
  // What the viewer shows on its page `row`: the title and the picture's width.
  std::string page(int row) {
    auto at = ui::IndexPath::forRow(row, 0);
    // Asks the source for title and picture, as a viewer would when showing a page. With C, B, A
    // picked, row 1 gives "2/3 11": the second of three, and B's width. Both delegates are raw
    // pointers, so source must be set and its owner alive.
    return source->ZAPictureDetailTitleFromIndex(*this, at) + " " +
           std::to_string(source->ZAPictureDetailImageFromIndex(*this, at).image.pixelWidth());
  }

  ZAPictureDetailViewDelegate* delegate = nullptr;
  ZAPictureDetailSourceDelegate* source = nullptr;
  int current = 0;
  bool bottomHidden = false;
  std::vector<std::string> calls;
  // Set by the factory that a test registers. It is weak so that it does not keep the viewer
  // alive; a test has to lock it while the composer still holds the viewer.
  static inline std::weak_ptr<FakeViewer> last;
};

// Drives the composer without the picker's own screens: open() presents it, pick() hands over
// photos as the picker would, waitLoaded() lets the full-resolution pictures arrive, and the tasks
// it sends are read from queued_. Photos are told apart by width, which survives JPEG encoding
// where exact pixel values would not.
class PhotoComposerTest : public compose_test::ComposeTest {
 protected:
  void SetUp() override {
    ComposeTest::SetUp();
    signIn("10001");
    captureUploads();
    // Photos A, B, C... of widths 10, 11, 12... so that each can be told apart.
    for (int i = 0; i < 9; ++i) {
      auto path = dir_ / ("p" + std::to_string(i) + ".jpg");
      // Widths run from 10 to 18 for the nine files. An assertion that fails here means the later
      // tests have no valid assets to hand over.
      ASSERT_TRUE(base::FileUtil::writeAtomically(path, *gfx::Image::create(10 + i, 8).encodeJpeg(80)));
      assets_.push_back(std::make_shared<services::PhotoAsset>(path, true));
    }
    picker_ = std::make_shared<AlbumListPickerController>();
  }
  void TearDown() override {
    // The composer goes first, while the services set up by the base class are still there.
    // Removing the sharing kits then keeps a fake from one test out of the next.
    composer_.reset();
    services::SharingKits::install(nullptr, nullptr);
    ComposeTest::TearDown();
  }
  void open(std::optional<std::string> act = std::nullopt) {
    // Without an act the composer opens in its plain form; with one it opens for that activity.
    // The pause after it gives the presentation time to finish.
    composer_ = ZAAlbumController::presentFromController(shell_->container, act);
    advance(0.5);
  }
  // Hands the composer the picker's result of the first n photos, in order.
  void pick(int n) {
    // The list goes in picking order, A first; putting the last one first is the composer's work.
    // n may be at most 9, since assets_ is indexed without a check.
    auto list = base::Array::make();
    for (int i = 0; i < n; ++i) list->push(base::Value(std::static_pointer_cast<base::Object>(assets_[i])));
    composer_->albumPickerDidFinishPicking(*picker_, base::Dictionary::make({{"ALAssets", list}}));
  }
  void waitLoaded() {
    // The result is not checked here. If the photos do not arrive in time, the expectations that
    // follow in the test fail instead.
    base::RunLoop::current().runUntil([&] { return composer_->asyncLoadPicturesCompleted(); }, 10);
  }
  static std::vector<int> widths(const std::vector<gfx::Image>& images) {
    std::vector<int> out;
    for (const auto& i : images) out.push_back(i.pixelWidth());
    return out;
  }
  // Reads the widths in queue order, so comparing the result checks both which photos were sent
  // and their sequence.
  std::vector<int> queuedWidths() {
    std::vector<int> out;
    for (const auto& t : queued_)
      out.push_back(
          t->argDict()->get(ZAUploadDataAlbum::kContent).objectAs<gfx::ImageObject>()->image().pixelWidth());
    return out;
  }

  testing_support::TempDir dir_;
  std::vector<services::PhotoAssetRef> assets_;
  std::shared_ptr<AlbumListPickerController> picker_;
  std::shared_ptr<ZAAlbumController> composer_;
};

// Picks A, B, C with widths 10, 11, 12 and expects 12, 11, 10 in the loaded pictures and in the
// upload queue alike. The sharing kit must be installed before the send, as it receives its post
// during that call.
TEST_F(PhotoComposerTest, LastPickedFirstEverywhereAndOnlyItIsShared) {
  auto weibo = std::make_shared<FakeWeibo>();
  services::SharingKits::install(weibo, nullptr);
  open();
  EXPECT_TRUE(shell_->container->presentedViewController());
  pick(3);
  // Checked before the run loop turns again: the grid already has its three entries while the
  // full-resolution pictures are still on their way.
  EXPECT_FALSE(composer_->asyncLoadPicturesCompleted());
  EXPECT_EQ(composer_->selectedPictrueArr().size(), 3u);
  waitLoaded();
  EXPECT_EQ(widths(composer_->selectedBigOfPictrueArr()), (std::vector<int>{12, 11, 10}));
  EXPECT_EQ(composer_->pictureAtIndex(0).pixelWidth(), 12);
  // The index counts from 0 and the title from 1, so index 1 of three photos reads "2/3".
  EXPECT_EQ(composer_->titleAtIndex(1), "2/3");
  composer_->_onRightNavigationButtonClick();
  EXPECT_EQ(queuedWidths(), (std::vector<int>{12, 11, 10}));
  // An empty description uploads the default name but shares without a suffix.
  EXPECT_EQ(queued_[0]->argDict()->get(ZAUploadDataAlbum::kName).stringValue(),
            ZAAlbumController::kDefaultName);
  EXPECT_EQ(weibo->posts, std::vector<std::string>{"statuses/upload.json 我在@桔瓦网分享了照片"});
  // One post for three photos, with the picture of width 12: the last one picked, which is also
  // first in the grid.
  EXPECT_EQ(weibo->pictures, std::vector<int>{12});
  advance(0.5);
  EXPECT_FALSE(shell_->container->presentedViewController());
}

// While the description is typed, a tap on the background ends typing, but the first
// click on the album button opens the chooser.
TEST_F(PhotoComposerTest, TheFirstClickOnTheAlbumButtonActsWhileTyping) {
  open();
  pick(3);
  waitLoaded();
  advance(0.5);
  ASSERT_TRUE(composer_->photoInfoTextView().becomeFirstResponder());
  advance(0.5);
  // Makes sure that the background recognizer is really installed while typing. Without it the tap
  // below would have no rival, and the test would prove nothing.
  ASSERT_FALSE(composer_->view()->gestureRecognizers().empty());
  // The tap goes through the window, so recognizers and button compete for it as they do for a
  // real click. Sending the button's action directly would bypass that.
  EXPECT_TRUE(window_->tapView(composer_->btnSelectAlbum()));
  advance(0.5);
  EXPECT_TRUE(std::dynamic_pointer_cast<ZAAlbumRemoteListController>(
      composer_->navigationController()->topViewController()));
}

TEST_F(PhotoComposerTest, GridRowsAndPages) {
  open();
  struct Case {
    int photos;
    double listHeight;
    bool scrolls;
    int pages;
  };
  // A row holds four thumbnails and is 83 high, and a page holds two rows. Five photos need 2 * 83
  // = 166 and still fit one page; nine keep that height and go on to a second page. The cases run
  // on one composer, so they also show that a pick replaces the previous one: 4 + 5 added up would
  // give two pages in the second case.
  for (Case c : {Case{4, 83, false, 1}, Case{5, 166, true, 1}, Case{9, 166, true, 2}}) {
    pick(c.photos);
    EXPECT_EQ(composer_->imageViewPictureListBg().frame().size.height, c.listHeight) << c.photos;
    EXPECT_EQ(composer_->photoListScroll().isScrollEnabled(), c.scrolls) << c.photos;
    EXPECT_EQ(composer_->phtoPageController().numberOfPages(), c.pages) << c.photos;
    // What lies below the grid moves with its height: it starts at 8 + 83 + 10 = 101 under one row
    // and at 184 under two.
    EXPECT_EQ(composer_->viewOfBottomContent().frame().origin.y, 8 + c.listHeight + 10) << c.photos;
    // Lets this batch finish loading before the next pick replaces it.
    waitLoaded();
  }
  // The ninth thumbnail opens the second page.
  auto* content = composer_->photoListScroll().viewWithTag(ZAAlbumController::kPhotoListTag);
  ASSERT_TRUE(content);
  // Thumbnail tags are zero-based, so the ninth has tag 8. Its x is one page of 292 plus the inset
  // of 10.
  EXPECT_EQ(content->viewWithTag(8)->frame().origin.x, 292 + 10);
}

TEST_F(PhotoComposerTest, AThumbnailOpensTheViewerWhoseDeleteRemovesThePhoto) {
  // Must come before the tap, because the composer gets its viewer from the registry under this
  // class name.
  base::ClassRegistry::add(ZAPictureDetailViewing::kClassName, typeid(FakeViewer), [] {
    auto viewer = std::make_shared<FakeViewer>();
    FakeViewer::last = viewer;
    return viewer;
  });
  open();
  pick(3);  // C, B, A
  waitLoaded();
  auto* second = composer_->thumbnailButton(1);
  ASSERT_TRUE(second);
  second->sendActionsForControlEvents(ui::kTouchUpInside);
  auto viewer = FakeViewer::last.lock();
  ASSERT_TRUE(viewer);
  EXPECT_EQ(composer_->detailView(), viewer);
  EXPECT_EQ(viewer->calls, std::vector<std::string>{"show"});
  EXPECT_TRUE(viewer->bottomHidden);
  EXPECT_EQ(viewer->current, 1);  // on the tapped photo, with the full-resolution picture
  EXPECT_EQ(viewer->page(1), "2/3 11");

  // The right button deletes. The composer takes the photo out of its own lists and then has the
  // viewer drop the page, so page 1 afterwards shows A as "2/2 10".
  viewer->delegate->ZAPictureDetailRightButtonClick(*viewer, 1);  // B goes
  EXPECT_EQ(viewer->calls, (std::vector<std::string>{"show", "delete"}));
  EXPECT_EQ(widths(composer_->selectedBigOfPictrueArr()), (std::vector<int>{12, 10}));
  EXPECT_EQ(viewer->page(1), "2/2 10");
  // The left button closes: the composer calls hideInView(), the fake answers with DidHide, and on
  // that the composer lets go of the viewer.
  viewer->delegate->ZAPictureDetailLeftButtonClick(*viewer, 1);  // closed
  EXPECT_EQ(viewer->calls.back(), "hide");
  EXPECT_FALSE(composer_->detailView());

  // Deleting the last photo closes the viewer and goes back to the source.
  ASSERT_TRUE(composer_->thumbnailButton(0));
  composer_->thumbnailButton(0)->sendActionsForControlEvents(ui::kTouchUpInside);
  // The local strong reference keeps the viewer alive after the composer has released it, so its
  // calls can still be read at the end.
  viewer = FakeViewer::last.lock();
  ASSERT_TRUE(viewer);
  viewer->delegate->ZAPictureDetailRightButtonClick(*viewer, 0);
  // C and A are left, and each deletion is at index 0: the first takes C and moves A down to 0,
  // the second empties the list.
  viewer->delegate->ZAPictureDetailRightButtonClick(*viewer, 0);
  EXPECT_EQ(viewer->calls.back(), "hide");
  EXPECT_TRUE(composer_->selectedPictrueArr().empty());
}

TEST_F(PhotoComposerTest, DeletionBeforeTheFullPhotosArriveAndEarlySend) {
  open();
  pick(3);                                      // C, B, A in the grid
  // The deletion reaches the composer directly, with no viewer open. It has to hold for the
  // pictures still loading too: if C came back with them, the queue would read 12, 11, 10 instead
  // of 11, 10.
  composer_->pictureDetailRightButtonClick(0);  // C removed while the full photos load
  EXPECT_EQ(composer_->selectedPictrueArr().size(), 2u);
  composer_->_onRightNavigationButtonClick();  // Send before they are there: closes at once
  EXPECT_TRUE(composer_->backgroudSendPictures());
  // Nothing is queued yet, since the send waits for the full pictures; the flag above records that
  // it is pending.
  EXPECT_TRUE(queued_.empty());
  std::weak_ptr<ZAAlbumController> weak = composer_;
  composer_.reset();  // the composer holds itself until it has sent
  ASSERT_TRUE(base::RunLoop::current().runUntil([&] { return !queued_.empty(); }, 10));
  EXPECT_EQ(queuedWidths(), (std::vector<int>{11, 10}));
  // Either outcome is fine: the composer may already be destroyed, or something may still hold it
  // with the pending flag cleared.
  EXPECT_TRUE(weak.expired() || !weak.lock()->backgroudSendPictures());
}

TEST_F(PhotoComposerTest, ActivityAndPlainArguments) {
  open("act_uploadphoto_7");
  pick(1);
  waitLoaded();
  composer_->toSwitchAlbum();  // does nothing in an activity
  EXPECT_EQ(composer_->navigationController()->viewControllers().size(), 1u);
  EXPECT_EQ(composer_->btnSelectAlbum().title(ui::kStateNormal), "选择相册<<照片活动>>");
  composer_->photoInfoTextView().setText("湖边");
  // In the place, x is the longitude and y the latitude; the request further down accordingly
  // carries lat=30.2.
  composer_->lbsDetailControllerDidSelected(
      *shell_->container, base::Dictionary::make({{"name", "西湖"}, {"x", 120.1}, {"y", 30.2}}));
  composer_->_onRightNavigationButtonClick();
  ASSERT_EQ(queued_.size(), 1u);
  auto args = queued_[0]->argDict();
  EXPECT_EQ(args->get(ZAUploadDataAlbum::kAlbumName).stringValue(), "照片活动");
  // An activity upload names its album but carries no album id; the activity id goes along
  // instead.
  EXPECT_FALSE(args->contains(ZAUploadDataAlbum::kAlbumId));
  EXPECT_EQ(args->get(ZAUploadDataAlbum::kActId).stringValue(), "act_uploadphoto_7");
  EXPECT_EQ(args->get(ZAUploadDataAlbum::kName).stringValue(), "湖边");
  EXPECT_EQ(args->get(ZAUploadDataAlbum::kLocation).stringValue(), "西湖");
  EXPECT_EQ(args->get(ZAUploadDataAlbum::kSrcFileName).stringValue(), "snapper");

  // The request: every value encoded, the activity before the place.
  auto item = std::make_shared<ZAUploadDataAlbum>();
  // Builds the request from the queued task alone, with a fresh item, so the argument table has to
  // hold everything the request needs. The target address travels inside it as the "rurl"
  // parameter.
  auto request = item->getDataRequestForTask(queued_[0]);
  std::string rurl = request->requestParams()->get("rurl").stringValue();
  auto act = rurl.find("&act=act_uploadphoto_7"),
       location = rurl.find("&location=%E8%A5%BF%E6%B9%96&lat=30.2");
  EXPECT_NE(act, std::string::npos) << rurl;
  EXPECT_NE(location, std::string::npos) << rurl;
  EXPECT_LT(act, location);
  EXPECT_NE(rurl.find("/photo/post_pc.php?&uid=10001&title=%E6%B9%96%E8%BE%B9"), std::string::npos) << rurl;
  EXPECT_TRUE(request->imageParams()->get("picstream").objectAs<gfx::ImageObject>());

  // Emptied so that queued_[0] below is the task of the second composer, the one opened without an
  // activity.
  queued_.clear();
  open();
  pick(1);
  waitLoaded();
  composer_->_onRightNavigationButtonClick();
  EXPECT_EQ(queued_[0]->argDict()->get(ZAUploadDataAlbum::kAlbumName).stringValue(), "手机相册");
  EXPECT_FALSE(queued_[0]->argDict()->contains(ZAUploadDataAlbum::kActId));
}

// The outbox row: the photo's name, and its picture once the queue has written the
// file named after the timestamp's digest.
TEST_F(PhotoComposerTest, TheQueueRowNamesThePhotoAndShowsItsFile) {
  open();
  pick(1);
  waitLoaded();
  composer_->photoInfoTextView().setText("湖边");
  composer_->_onRightNavigationButtonClick();
  ASSERT_EQ(queued_.size(), 1u);
  const ZETask& task = *queued_[0];
  ZAUploadDataAlbum item;
  EXPECT_FALSE(item.getUploadQueueItemDetailInfoForTask(task)->iconImage());  // no file yet
  // Serializing writes the picture to the cache. The row's icon is read from that file, which is
  // why it was missing just before and is there afterwards.
  ASSERT_TRUE(item.serialize(task));
  std::string stamp(task.argDict()->get(ZAUploadDataAlbum::kTimestamp).stringValue());
  ASSERT_FALSE(stamp.empty());
  EXPECT_EQ(std::filesystem::path(item._getCacheImage(task)).filename(),
            "uploadalbumpic_" + base::md5Hex(stamp) + ".png");

  auto info = item.getUploadQueueItemDetailInfoForTask(task);
  EXPECT_EQ(info->description(), "上传图片\"湖边\"");
  ASSERT_TRUE(info->iconImage());
  EXPECT_EQ(info->iconImage()->pixelWidth(), 10);
  // The rich text comes as runs of a style and its content. The label pieces have style 0 and the
  // photo's name style 1, and the order matters as they are joined into one line.
  std::vector<std::pair<std::int64_t, std::string>> runs;
  for (const auto& run : *info->richdescription()) {
    auto d = run.dictionaryValue();
    runs.emplace_back(d->get(ZEUploadQueueItemDetailInfo::kStyleKey).intValue(),
                      std::string(d->get(ZEUploadQueueItemDetailInfo::kContentKey).stringValue()));
  }
  EXPECT_EQ(runs, (std::vector<std::pair<std::int64_t, std::string>>{
                      {0, "上"}, {0, "传"}, {0, "图片 "}, {1, "湖边"}}));
}

TEST_F(PhotoComposerTest, ChosenAlbumIsRememberedPerUser) {
  open();
  // Hands over the choice as the album chooser would. The id goes in as the number 77 and is read
  // from the upload arguments as the text "77".
  composer_->albumRemoteListDidSelected(
      ZEJson::jsonWithObject(base::Dictionary::make({{"albumid", 77}, {"title", "旅行"}})), false);
  EXPECT_EQ(composer_->btnSelectAlbum().title(ui::kStateNormal), "选择相册<<旅行>>");
  pick(1);
  waitLoaded();
  composer_->_onRightNavigationButtonClick();
  EXPECT_EQ(queued_[0]->argDict()->get(ZAUploadDataAlbum::kAlbumId).stringValue(), "77");
  EXPECT_EQ(queued_[0]->argDict()->get(ZAUploadDataAlbum::kAlbumName).stringValue(), "旅行");
  advance(0.5);
  open();
  EXPECT_EQ(composer_->selectedAblumInfo().getStringForKey("title"), "旅行");
  // Closes the second composer without animation, so that the next one can be presented at once
  // for the other user.
  shell_->container->dismissViewController(false);
  signIn("20002");
  open();
  // An empty record means no choice: the album of user 10001 must not show up for 20002.
  EXPECT_EQ(composer_->selectedAblumInfo().count(), 0u);
}

TEST_F(PhotoComposerTest, DescriptionRule) {
  open();
  auto& view = composer_->photoInfoTextView();
  // The limit is 400 characters: 398 + 2 just fits, and one more is refused. Replacing a selection
  // counts the result, so 400 - 3 + 2 = 399 is accepted.
  view.setText(std::string(398, 'a'));
  view.setSelectedRange({398, 0});
  EXPECT_TRUE(view.insertText("bc"));
  EXPECT_FALSE(view.insertText("d"));
  view.setSelectedRange({0, 3});
  EXPECT_TRUE(view.insertText("xy"));  // removes more than it inserts
  // At 399 characters one more would fit, so it is the line break itself that is refused here.
  EXPECT_FALSE(view.insertText("\n"));
}

TEST_F(PhotoComposerTest, AlbumChooserMarksByIdAndPutsANewAlbumFirst) {
  auto category = ZEDataManager::sharedInstance().getZEDataForCategory("ZAAlbumListData");
  ASSERT_TRUE(category);
  // Fills the stored list in place, before the chooser opens, so its rows come from here. Both
  // albums have the same title on purpose: only the id can tell which one is chosen.
  auto list = category->getZEJsonObjectForID(0).json().arrayValue();
  list->clear();
  list->push(base::Dictionary::make({{"albumid", 1}, {"title", "同名"}}));
  list->push(base::Dictionary::make({{"albumid", 2}, {"title", "同名"}}));
  open();
  composer_->albumRemoteListDidSelected(
      ZEJson::jsonWithObject(base::Dictionary::make({{"albumid", 2}, {"title", "同名"}})), false);
  composer_->toSwitchAlbum();
  advance(0.5);
  auto chooser = std::dynamic_pointer_cast<ZAAlbumRemoteListController>(
      composer_->navigationController()->topViewController());
  ASSERT_TRUE(chooser);
  chooser->ablumListTableView().layoutIfNeeded();
  // A row without a cell, or a cell without the tagged view, counts as unmarked. The layout pass
  // before this creates the cells; without it the check for row 1 would fail.
  auto mark = [&](int row) {
    auto cell = chooser->ablumListTableView().cellForRow({0, row});
    auto* view =
        cell ? dynamic_cast<ZAAblumRemoteListCellView*>(cell->contentView().viewWithTag(1001)) : nullptr;
    return view && !view->imageViewOfSelected().isHidden();
  };
  EXPECT_FALSE(mark(0));
  EXPECT_TRUE(mark(1));
  // A new album is put at row 0, becomes the composer's choice at once and closes the chooser,
  // leaving the composer on top again.
  chooser->onCreateAlbum(99, "新相册", "说明");
  EXPECT_EQ(chooser->albums().getJsonForIndex(0).getLongLongForKey("albumid"), 99);
  EXPECT_EQ(composer_->selectedAblumInfo().getStringForKey("title"), "新相册");
  advance(0.5);
  EXPECT_EQ(composer_->navigationController()->topViewController().get(), composer_.get());
}

}  // namespace
