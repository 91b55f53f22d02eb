// The profile page against the sandbox: its header for the signed-in user, a
// friend, a stranger and a public account (its counters, its cover as it stretches,
// opens the chooser and downloads), its requests, menus, the gift receiver, the
// friendship deletion with the held friend list, and the lists it opens (visitors,
// diaries with the password, friends, repastes).

#include <gtest/gtest.h>

#include <algorithm>

#include "../core/EngineTestSupport.h"
#include "ProfileSupport.h"
#include "compose/ComposerPhotoFlow.h"
#include "compose/ZACropImageController.h"
#include "core/AudioManager.h"
#include "core/AudioTestSupport.h"
#include "core/MyUserInfo.h"
#include "core/ZAConfigs.h"
#include "core/ZAProjectData.h"
#include "core/ZETask.h"
#include "detail/ZARepasteDetailData.h"
#include "feed/ZAFeedModel2UI.h"
#include "feed/ZAFeedUgcBtn.h"
#include "feed/ZAHeaderIconView.h"
#include "frame/ObjectListModelController.h"
#include "frame/ZEFrameShell.h"
#include "layout/ZECell.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/FileUtil.h"
#include "platform/gfx/ImageObject.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/Label.h"
#include "platform/ui/LabelText.h"
#include "platform/ui/NavigationController.h"
#include "profile/ZADirayListController.h"
#include "profile/ZADirayListData.h"
#include "profile/ZAPasswordPrompt.h"
#include "profile/ZAProfileAlbumButton.h"
#include "profile/ZAProfileDynamicData.h"
#include "profile/ZAProfilePeopleListControllers.h"
#include "profile/ZAProfileViewController.h"
#include "profile/ZAProfileVisitorData.h"
#include "sandbox/ProfileRoutes.h"
#include "support/TempDir.h"

namespace profile_test {
namespace {

// The friend list as its category keeps it (the friends' own classes come later in
// the build than the profile).
class HeldFriendList : public ZAProjectData {
 public:
  // A dictionary for each id, because the deletion test stores the list under its "friends" key.
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
};
// Registered under the category's name, so looking up "ZAMyFriendListData" finds this class.
TAVELO_REGISTER_CLASS_NAMED(HeldFriendList, "ZAMyFriendListData");

// Opens real profile screens on the navigation stack and lets them talk to the sandbox. The
// registry rows decide which class a screen id opens: the screens under test get their own class,
// the others a shared test screen, so a test can ask which id came on top and what data it was
// given.
class ProfilePageTest : public ProfileScreenTest {
 protected:
  void SetUp() override {
    ProfileScreenTest::SetUp();
    auto rows =
        base::Array::make({base::Dictionary::make({{"uuid", "Root"}, {"class", "DetailOpenedScreen"}})});
    // These four open their own controllers, because the tests read their tables, titles and
    // prompts.
    for (const char* id : {"ZAProfileViewController", "ZAProfileVisitorListController",
                           "ZADirayListController", "ZAProfileFriendListController"})
      rows->push(base::Dictionary::make({{"uuid", id}, {"class", id}}));
    // A second id for the same class: the page has to work out from the entry, not from the id,
    // whose profile it shows.
    rows->push(base::Dictionary::make(
        {{"uuid", "ZAMyProfileViewController"}, {"class", "ZAProfileViewController"}}));
    // For these only the opening and the data handed over matter, so they all share one class.
    for (const char* id : {"ZASendGiftViewController", "ZADetailViewController", "ZAChatDetailViewController",
                           "ZAAlbumListController", "ZAProfileCardController", "ZARepasteListController",
                           "ZAProfileCoverSelectionController"})
      rows->push(base::Dictionary::make({{"uuid", id}, {"class", "DetailOpenedScreen"}}));
    ZENavigationController::setRegistryRows(rows);
  }
  // The entry a page is opened with. Type 1 marks a public account in these tests, and 0 is used
  // for the other users.
  static base::Value person(std::int64_t uid, const std::string& name, int type = 0) {
    return base::Dictionary::make({{"UNIVIEW_USER_UID", static_cast<long long>(uid)},
                                   {"UNIVIEW_USER_NAME", name},
                                   {"UNIVIEW_USER_TYPE", type}});
  }
  // Returns a page whose opening requests have been answered, or null when it did not open;
  // callers check for null before using it.
  std::shared_ptr<ZAProfileViewController> openPage(const base::Value& entry,
                                                    const char* uuid = "ZAProfileViewController") {
    auto page = open<ZAProfileViewController>(uuid, entry);
    // EXPECT and not ASSERT, since an ASSERT cannot be used in a function that returns a value;
    // the null check after it does the early return.
    EXPECT_TRUE(page);
    if (!page) return page;
    // The feed's first refresh starts with the refresh header's animation.
    waitUi([&] { return page->feedItems().json().isArray(); }, 3);
    // An idle engine alone would not do: before the refresh header's animation ends, the feed's
    // request has not been sent and the engine can already be idle. The result of the wait above
    // is ignored, so a page whose feed fails still gets through.
    EXPECT_TRUE(waitUi([] { return engineIdle(); }));
    advance(0.2);
    return page;
  }
  // The titles of the sheet on screen, in index order.
  static std::vector<std::string> titles(ui::ActionSheet& sheet) {
    // The position in this list is the button index, so comparing the titles also fixes the
    // indexes that other tests pass to dismissWithClickedButtonIndex.
    std::vector<std::string> out;
    for (int i = 0; i < sheet.numberOfButtons(); ++i) out.push_back(sheet.buttonTitleAtIndex(i));
    return out;
  }
};

TEST_F(ProfilePageTest, HeaderAndMenuFollowTheRelationship) {
  // One row for each kind of relationship. The own page keeps kUnknown, and its button tag of 0 is
  // not compared, because the button is hidden there. A followed public account counts as
  // kFriends, but its first entry ends the following instead of the friendship; a stranger's menu
  // has no chat entry.
  struct Case {
    base::Value entry;
    const char* uuid;
    bool own;
    int relation;
    int buttonTag;
    std::vector<std::string> menu;
  } cases[] = {
      // The own page, whichever id opened it.
      {person(kDemoUid, "桔瓦小演"),
       "ZAProfileViewController",
       true,
       ZAProfileViewController::kUnknown,
       0,
       {"更换头像", "更换背景", "更新签名", "修改个人资料", "取消"}},
      {person(kFriendUid, "张伟"),
       "ZAProfileViewController",
       false,
       ZAProfileViewController::kFriends,
       ZAProfileViewController::kChatTag,
       {"删除好友", "聊天", "送礼物", "查看详细资料", "取消"}},
      {person(kStrangerUid, "赵磊"),
       "ZAProfileViewController",
       false,
       ZAProfileViewController::kNotFriends,
       ZAProfileViewController::kAddFriendTag,
       {"添加好友", "送礼物", "查看详细资料", "取消"}},
      {person(kPublicUid, "桔瓦官方", 1),
       "ZAProfileViewController",
       false,
       ZAProfileViewController::kFriends,
       ZAProfileViewController::kChatTag,
       {"取消关注", "聊天", "送礼物", "查看详细资料", "取消"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(ZEJson::jsonWithObject(c.entry).getStringForKey("UNIVIEW_USER_NAME"));
    auto page = openPage(c.entry, c.uuid);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->isMyProfile(), c.own);
    EXPECT_EQ(page->relation(), c.relation);
    EXPECT_EQ(page->functionBtn().isHidden(), c.own);
    EXPECT_EQ(page->sendGiftBtn().isHidden(), c.own);
    if (!c.own) {
      EXPECT_EQ(page->functionBtn().tag(), c.buttonTag);
    }
    // The own page has a fixed title and ignores the name in the entry; the others show the name
    // they were opened with.
    EXPECT_EQ(page->navigationItem()->title(),
              c.own ? std::string("个人主页")
                    : std::string(ZEJson::jsonWithObject(c.entry).getStringForKey("UNIVIEW_USER_NAME")));
    // After the first refresh the header rests above the rows, the cover at the top.
    advance(0.3);
    // The header lies in the table's top inset, so the resting offset is minus the header's
    // height; an offset of 0 would put the first row at the top edge and the header out of sight.
    EXPECT_EQ(page->tableView()->contentInset().top, ZAProfileViewController::kHeaderHeight);
    EXPECT_EQ(page->tableView()->contentOffset().y, -ZAProfileViewController::kHeaderHeight);
    EXPECT_EQ(page->coverContainer().frame(), (gfx::Rect{0, 0, 320, ZAProfileViewController::kCoverPoint}));
    // The feed holds the owner's items and the header their counts and summary.
    ZEJson feed = page->feedItems();
    ASSERT_GT(feed.count(), 0u);
    EXPECT_EQ(feed.getJsonForIndex(0).getLongLongForKey("fuid"), page->fuid());
    // The space after the word matters: it is there only when a count follows, so this fails while
    // the label still shows the bare title.
    EXPECT_NE(page->counterLabels()[2]->text().find("好友 "), std::string::npos);
    EXPECT_TRUE(page->menuButton().isUserInteractionEnabled());
    if (c.own) {
      EXPECT_FALSE(page->stateText().empty());
    }
    page->optionsMenuClicked();
    ASSERT_TRUE(page->sheet());
    EXPECT_EQ(titles(*page->sheet()), c.menu);
    // Leaves through the cancel button, so that no menu action runs before the page is popped.
    page->sheet()->dismissWithClickedButtonIndex(page->sheet()->cancelButtonIndex(), false);
    // Takes the page away again, so the next case opens over the same stack.
    stack_->popWidget(page.get(), false);
    advance(0.4);
  }
  // The left menu's id is the same page.
  auto own = openPage(person(kDemoUid, "我"), "ZAMyProfileViewController");
  ASSERT_TRUE(own);
  EXPECT_TRUE(own->isMyProfile());
}

// The own avatar: the sheet, the camera's album button, one photo from the album,
// the crop screen and the upload; a cancelled crop sends nothing.
TEST_F(ProfilePageTest, AnAvatarFromTheAlbumIsCroppedAndUploaded) {
  // The photo screens are presented on the shell's container. The test supplies its own, so it can
  // ask the container what is on screen.
  struct Shell : ZEFrameShell {
    std::shared_ptr<ui::ViewController> containerControllr() const override { return container; }
    std::shared_ptr<ui::ViewController> container = std::make_shared<ui::ViewController>();
  };
  auto shell = std::make_shared<Shell>();
  shell->container->view()->setFrame({0, 0, 320, 480});
  window_->addSubview(shell->container->view());
  ZEFrameShell::install(shell);
  // A destructor does this because a failed ASSERT returns from the test early; the shell would
  // otherwise stay installed for the tests that follow.
  struct Uninstall {
    ~Uninstall() { ZEFrameShell::install(nullptr); }
  } uninstall;
  testing_support::TempDir photos;
  // The asset only names a path here. The file is written just after, and has to exist before the
  // picker hands the asset over.
  auto asset = std::make_shared<services::PhotoAsset>(photos / "a.jpg", true);
  ASSERT_TRUE(
      base::FileUtil::writeAtomically(photos / "a.jpg", *gfx::Image::create(300, 200).encodeJpeg(80)));
  auto me = ZAConfigs::sharedInstance().myUserInfo();
  ASSERT_TRUE(me);
  // Kept to show later that the upload really changed the address; a user without a logo counts as
  // empty text.
  const std::string oldLogo = me->logoUrl().value_or("");

  auto page = openPage(person(kDemoUid, "桔瓦小演"));
  ASSERT_TRUE(page);
  // Up to the crop screen: the camera (when there is one) hands over to the album.
  auto toCrop = [&] {
    page->profileHeaderIconClicked();
    ASSERT_TRUE(page->sheet());
    EXPECT_EQ(titles(*page->sheet()), (std::vector<std::string>{"更换头像", "取消"}));
    page->sheet()->dismissWithClickedButtonIndex(0, false);
    auto flow = page->photoFlow();
    ASSERT_TRUE(flow && flow->picker());
    // The album is a navigation controller and the camera is not, so the cast tells which one
    // opened. Only from the camera does the album button have to be pressed.
    if (!std::dynamic_pointer_cast<ui::NavigationController>(flow->picker()))
      flow->onselectAlbum(*flow->picker());
    advance(0.5);
    ASSERT_EQ(shell->container->presentedViewController(), flow->picker());
    AlbumListPickerController picker;
    // The album's answer is a dictionary with an array of assets under kAssetsKey, here holding a
    // single photo.
    flow->albumPickerDidFinishPicking(
        picker, base::Dictionary::make(
                    {{AlbumListPickerController::kAssetsKey,
                      base::Array::make({base::Value(std::static_pointer_cast<base::Object>(asset))})}}));
    advance(0.5);
    ASSERT_TRUE(page->cropScreen());
    // The crop screen must have taken the album's place on the container, not merely exist beside
    // it.
    EXPECT_EQ(shell->container->presentedViewController(), page->cropScreen());
  };

  // Copies the pixels out, so a later change of the view's picture cannot change the copy it is
  // compared with.
  auto pixels = [&] {
    const gfx::Image& shown = page->headerIconView().shownImage();
    return std::vector<std::uint32_t>(shown.pixels(),
                                      shown.pixels() + shown.pixelWidth() * shown.pixelHeight());
  };
  // Cancelling the album opened from the camera brings the camera back.
  {
    page->profileHeaderIconClicked();
    ASSERT_TRUE(page->sheet());
    page->sheet()->dismissWithClickedButtonIndex(0, false);
    auto flow = page->photoFlow();
    ASSERT_TRUE(flow && flow->picker());
    auto camera = flow->picker();
    // The block needs a camera to return to; if the flow opened the album directly, cancelling
    // would have nothing to bring back.
    ASSERT_FALSE(std::dynamic_pointer_cast<ui::NavigationController>(camera)) << "a camera first";
    flow->onselectAlbum(*camera);
    advance(0.5);
    AlbumListPickerController picker;
    flow->albumPickerDidCancel(picker);
    advance(0.5);
    auto again = shell->container->presentedViewController();
    ASSERT_TRUE(again);
    // Only the kind of screen is checked, so the flow may bring back the same camera or make a new
    // one.
    EXPECT_FALSE(std::dynamic_pointer_cast<ui::NavigationController>(again));
    // The flow must also point at the camera now on screen, or its next callbacks would concern
    // the album that has gone.
    EXPECT_EQ(flow->picker(), again);
    // Closes the camera and tells the flow about it, so that toCrop() below starts again from the
    // avatar sheet with nothing presented.
    shell->container->dismissViewController(false);
    flow->cameraDidCancel(*again);
    advance(0.5);
  }
  const auto avatarBefore = pixels();
  toCrop();
  page->cropScreen()->cancelButton().sendActionsForControlEvents(ui::kTouchUpInside);
  advance(0.5);
  EXPECT_FALSE(page->cropScreen());
  EXPECT_FALSE(shell->container->presentedViewController());
  // With the engine idle and no progress view, cancelling has started no upload.
  EXPECT_TRUE(engineIdle());
  EXPECT_FALSE(page->progressHub());
  EXPECT_EQ(pixels(), avatarBefore);

  toCrop();
  page->cropScreen()->useButton().sendActionsForControlEvents(ui::kTouchUpInside);
  // Checked without moving time on: the crop screen goes and the progress view comes in the same
  // step as the tap.
  EXPECT_FALSE(page->cropScreen());
  ASSERT_TRUE(page->progressHub());
  EXPECT_EQ(testing_support::labelIn(*page->progressHub()), "正在设置");
  EXPECT_NE(pixels(), avatarBefore);  // the new picture shows before the answer
  // Waits for the text as well as for the idle engine, because idle only says that the requests
  // have ended and not that they succeeded. progressHub() is tested before it is dereferenced.
  ASSERT_TRUE(waitUi([&] {
    return engineIdle() && page->progressHub() &&
           testing_support::labelIn(*page->progressHub()) == "设置成功";
  }));
  std::string logo = me->logoUrl().value_or("");
  EXPECT_NE(logo, oldLogo);
  // rfind with position 0 can match only at the start, so this is a "starts with" test: the new
  // logo must be a picture uploaded to the sandbox.
  EXPECT_EQ(logo.rfind(server_->baseUrl() + "/upload/photo/", 0), 0u) << logo;
  advance(0.5);
}

// The page's feed acts in place as the home feed does: a like counts on its row at
// once and reaches the server; the liked row sends nothing more.
TEST_F(ProfilePageTest, ALikeOnThePagesFeedCountsInPlace) {
  auto page = openPage(person(kFriendUid, "张伟"));
  ASSERT_TRUE(page);
  ZEJson feed = page->feedItems();
  // Takes the first row that is not yet liked and whose ntype is not 88. It stays -1 when there is
  // none, which the ASSERT after the loop catches.
  int row = -1;
  for (std::size_t i = 0; i < feed.count() && row < 0; ++i) {
    ZEJson item = feed.getJsonForIndex(i);
    if (item.getIntForKey("zan") != 1 && item.getIntForKey("ntype") != 88) row = static_cast<int>(i);
  }
  ASSERT_GE(row, 0);
  // Brings the row on screen first, because the test needs the live cell with its button, not just
  // the row's data.
  page->tableView()->scrollToRow(ui::IndexPath::forRow(row, 0), ui::TableViewScrollPosition::Top, false);
  advance(0.1);
  auto cell = std::dynamic_pointer_cast<ZECell>(page->tableView()->cellForRow(ui::IndexPath::forRow(row, 0)));
  ASSERT_TRUE(cell);
  // Found by its tag inside the row's drawn views; a row without a like button gives null, and the
  // ASSERT stops there.
  auto* like = dynamic_cast<ZAUgcLikeButton*>(cell->uniview().viewWithTag(ZAFeedModel2UI::kLikeButtonTag));
  ASSERT_TRUE(like);
  ASSERT_FALSE(like->liked());
  const int before = like->actionNumber();
  // The same tap data serves both taps, so the second one is the repeat of a like and not a tap on
  // something else.
  const base::Value tap = like->param();
  ZEJson info = ZEJson::jsonWithObject(tap).getJsonForKey("touch_info");

  EXPECT_FALSE(page->touchUpUniview(cell->uniview(), tap, {}));
  // Nothing waits between the tap and these checks, so they see the state before the server's
  // answer. The button on screen and the held item must both change, or a redraw of the row would
  // bring back the old count.
  EXPECT_TRUE(like->liked());
  EXPECT_EQ(like->actionNumber(), before + 1);
  EXPECT_EQ(page->feedItems().getJsonForIndex(row).getIntForKey("zan"), 1);
  EXPECT_EQ(page->feedItems().getJsonForIndex(row).getIntForKey("upnum"), before + 1);
  ASSERT_TRUE(waitUi([] { return engineIdle(); }));
  // The sandbox keeps a like by user, kind, appid and objectid, the last two as text; they come
  // from the tap data the request was made from.
  EXPECT_TRUE(server_->database().liked(kDemoUid, "praise", std::to_string(info.getIntForKey("appid")),
                                        std::to_string(info.getLongLongForKey("objectid"))));
  EXPECT_EQ(like->actionNumber(), before + 1);  // not counted a second time by the answer

  page->touchUpUniview(cell->uniview(), tap, {});
  // Asked right after the second tap, without a wait: a new task would still be under way and the
  // engine not idle.
  EXPECT_TRUE(engineIdle());
  EXPECT_EQ(like->actionNumber(), before + 1);
}

// Speakers that take buffers and never play them, for as long as it lives: a clip
// never ends by itself.
class StalledSpeakers {
 public:
  // From here on audio queues are made by this factory, so the object has to exist before the clip
  // starts.
  StalledSpeakers() {
    media::AudioQueue::setFactory([](media::AudioQueue::Direction d) { return std::make_shared<Queue>(d); });
  }
  // Takes the factory away again, also when a failed ASSERT leaves the test early.
  ~StalledSpeakers() { media::AudioQueue::setFactory(nullptr); }

 private:
  class Queue : public media::AudioQueue {
   public:
    explicit Queue(Direction direction) : AudioQueue(direction) {}

   protected:
    // Reports a good start, so the player goes on as if the sound were running.
    media::OSStatus startDevice() override { return media::kNoErr; }
    void pauseDevice() override {}
    void closeDevice(bool) override {}
    // Takes no notice of new buffers, so none is ever given back as played, and this is what keeps
    // the clip from ending.
    void bufferEnqueued() override {}
  };
};

TEST_F(ProfilePageTest, AClipPlayingOnAScreenAboveStopsWhenThePageShowsAgain) {
  StalledSpeakers speakers;
  testing_support::TempDir dir;
  const auto clip = dir / "clip.wav";
  // One second of sound, longer than the short waits below. Together with the stalled speakers
  // this leaves a stop as the only way for playing() to turn false.
  voice_test::writeWav(clip, voice_test::sine(1.0));
  auto page = openPage(person(kFriendUid, "张伟"));
  ASSERT_TRUE(page);
  ASSERT_TRUE(stack_->pushWidget(page.get(), "ZADetailViewController", base::Value(), false));
  advance(0.1);
  auto& audio = AudioManager::sharedInstance();
  audio.startPlaying(clip.string(), std::nullopt, {});
  advance(0.1);
  // Makes sure the clip really runs before the pop; otherwise the final check would hold without
  // anything having been stopped.
  ASSERT_TRUE(audio.playing());
  stack_->popWidget(stack_->currentWidget().get(), false);
  advance(0.1);
  EXPECT_FALSE(audio.playing());
}

TEST_F(ProfilePageTest, RequestsGoInOrderAndTheMenuWorksAfterAFailedFeed) {
  // Watch the order in which the page's requests go out.
  std::vector<std::string> sent;
  // One observer for all four categories keeps a single list of events, which is what makes the
  // order between categories visible. It is added before the page opens, because the requests go
  // out while it opens.
  auto watch = std::make_shared<engine_test::RecordingObserver>();
  for (const char* c : {ZAProfileDynamicData::kCategory, ZAProfileVisitorData::kCategory,
                        "ZAUserInformationData", "ZACheckFriendData"})
    ZEEngine::sharedInstance().addDataObserver(watch, c);
  auto page = openPage(person(kStrangerUid, "赵磊"));
  ASSERT_TRUE(page);
  // Only the "added" events give the sending order; the answers also land in this list and can
  // come in another order.
  for (const auto& e : watch->events())
    if (e.kind == "added") sent.push_back(e.task->dataCategory().text());
  ZEEngine::sharedInstance().removeDataObserver(watch);
  // Visitors, then the user's information, then the friendship; the feed comes with its refresh header.
  std::vector<std::string> header;
  // The feed is left out of the comparison, since its place depends on when the refresh header's
  // animation ends. Its number is checked separately below.
  for (const auto& c : sent)
    if (c != ZAProfileDynamicData::kCategory) header.push_back(c);
  EXPECT_EQ(header, (std::vector<std::string>{ZAProfileVisitorData::kCategory, "ZAUserInformationData",
                                              "ZACheckFriendData"}));
  // Opening the page and its first refresh must not both ask for the feed.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), std::string(ZAProfileDynamicData::kCategory)), 1);
  stack_->popWidget(page.get(), false);
  advance(0.4);

  // A user the service does not know: the feed fails, the menu still opens.
  auto unknown = openPage(person(99999999, "无名"));
  ASSERT_TRUE(unknown);
  EXPECT_TRUE(unknown->menuButton().isUserInteractionEnabled());
  // The relation has settled instead of staying kUnknown, so the friendship check is handled apart
  // from the failed feed.
  EXPECT_EQ(unknown->relation(), ZAProfileViewController::kNotFriends);
}

TEST_F(ProfilePageTest, TheGiftReceiverCopiesEveryKeyTheEntryHolds) {
  // No name, but a logo and a birthday: the keys after the missing one come too.
  auto entry = base::Dictionary::make({{"UNIVIEW_USER_UID", static_cast<long long>(kFriendUid)},
                                       {"UNIVIEW_USER_LOGO", "http://x/a.png"},
                                       {"UNIVIEW_USER_BIRTHDAY_DISPLAY", "3月7日"}});
  auto page = openPage(entry);
  ASSERT_TRUE(page);
  auto receiver = page->giftReceiver();
  // Exactly the three keys of the entry: the absent name adds no empty value, and it does not end
  // the copying either.
  EXPECT_EQ(receiver->count(), 3u);
  EXPECT_EQ(receiver->get("UNIVIEW_USER_BIRTHDAY_DISPLAY").stringValue(), "3月7日");
  page->sendGiftBtnClicked();
  ASSERT_EQ(top(), "ZASendGiftViewController");
  ZEJson data = ZEJson::jsonWithObject(topData());
  EXPECT_EQ(data.getIntForKey("kGiftViewControllerArrayIndex"), -1);
  // The gift screen takes its receivers as an array, even when there is only one.
  EXPECT_EQ(data.getJsonForKey("kGiftViewController_Array_Receivers").count(), 1u);
}

TEST_F(ProfilePageTest, DeletingAFriendAsksFirstThenTurnsTheButtonIntoAddFriend) {
  // The friend list as the friend screens hold it: the friend is there before.
  auto friends = ZEDataManager::sharedInstance().getZEDataForCategory("ZAMyFriendListData");
  ASSERT_TRUE(friends);
  // Puts two friends straight into the signed-in user's held list. With a second one there,
  // removing the right friend can be told apart from emptying the list.
  ASSERT_TRUE(friends->getZEJsonObjectForID(kDemoUid).insertDataForKey(
      base::Value(base::Array::make(
          {base::Dictionary::make({{"fuid", "10009"}, {"fname", "别人"}}),
           base::Dictionary::make({{"fuid", std::to_string(kFriendUid)}, {"fname", "张伟"}})})),
      "friends"));
  // Reads the held list afresh on each call, so the same question works before and after the
  // deletion. The ids are stored as text and compared as numbers through getIdForKey.
  auto heldFriend = [&] {
    ZEJson list = friends->getZEJsonObjectForID(kDemoUid).getJsonForKey("friends");
    for (std::size_t i = 0; i < list.count(); ++i)
      if (list.getJsonForIndex(static_cast<int>(i)).getIdForKey("fuid").value() == kFriendUid) return true;
    return false;
  };
  ASSERT_TRUE(heldFriend());
  // The test sends no task for this category itself, so a success heard here comes from the page's
  // deletion.
  auto listening = std::make_shared<engine_test::RecordingObserver>();
  ZEEngine::sharedInstance().addDataObserver(listening, "ZAMyFriendListData");

  auto page = openPage(person(kFriendUid, "张伟"));
  ASSERT_TRUE(page);
  page->optionsMenuClicked();
  // Index 0 is the delete entry in a friend's menu. It only leads to the question; nothing has
  // been sent yet.
  page->sheet()->dismissWithClickedButtonIndex(0, false);
  // The second sheet comes after the first has closed, so time has to move on before sheet() gives
  // the confirmation and no longer the menu.
  advance(0.1);
  ASSERT_EQ(page->sheet()->tag(), ZAProfileViewController::kConfirmDelete);
  EXPECT_EQ(page->sheet()->title(), "解除与张伟的好友关系");
  // Cancel deletes nothing.
  page->sheet()->dismissWithClickedButtonIndex(page->sheet()->cancelButtonIndex(), false);
  // Gives a request sent by mistake the time to reach the server; checking the database at once
  // would not notice it.
  ASSERT_TRUE(waitUi([] { return engineIdle(); }));
  EXPECT_TRUE(server_->database().areFriends(kDemoUid, kFriendUid));

  // The same way again, this time with button 0 on the confirmation, which sends the deletion.
  page->optionsMenuClicked();
  page->sheet()->dismissWithClickedButtonIndex(0, false);
  advance(0.1);
  page->sheet()->dismissWithClickedButtonIndex(0, false);
  // Waits for the relation as well, since it turns only once the deletion has been answered, while
  // the engine is also idle before anything is sent.
  ASSERT_TRUE(
      waitUi([&] { return engineIdle() && page->relation() == ZAProfileViewController::kNotFriends; }));
  EXPECT_FALSE(server_->database().areFriends(kDemoUid, kFriendUid));
  EXPECT_EQ(page->functionBtn().tag(), ZAProfileViewController::kAddFriendTag);
  // Gone from the held list at once, the others kept, and every friend list told to redraw.
  EXPECT_FALSE(heldFriend());
  // The one left is 10009, the friend who was not deleted.
  EXPECT_EQ(friends->getZEJsonObjectForID(kDemoUid).getJsonForKey("friends").count(), 1u);
  EXPECT_GE(listening->count("success"), 1u);
  ZEEngine::sharedInstance().removeDataObserver(listening);
  // Puts the friendship back in the sandbox's data, directly and without a request.
  server_->database().addFriendship(kDemoUid, kFriendUid);
}

TEST_F(ProfilePageTest, TheRepasteCounterOpensTheUsersRepastesAndTheCountersScrollSideways) {
  auto page = openPage(person(kFriendUid, "张伟"));
  ASSERT_TRUE(page);
  // Must hold first, because the checks below use fixed positions up to 5 in the labels.
  ASSERT_EQ(page->counterLabels().size(), 6u);
  // In the order of the labels, which is also that of the buttons: position 4 is the repaste
  // counter in both.
  const char* titles[] = {"照片", "日记", "好友", "记录", "转帖", "小组"};
  for (int i = 0; i < 6; ++i) {
    // Compares only the beginning, because a count may follow the title.
    EXPECT_EQ(page->counterLabels()[i]->text().rfind(titles[i], 0), 0u) << i;
  }
  // The repaste count is not shown, whatever the feed says.
  page->fillCounts(1, 2, 3, 4, 5, 6);
  // The fifth number given, 5, appears nowhere, while the sixth shows as "小组 6"; dropping the one
  // must not shift the other.
  EXPECT_EQ(page->counterLabels()[4]->text(), "转帖");
  EXPECT_EQ(page->counterLabels()[5]->text(), "小组 6");
  // Six counters are wider than their place beside the album button: the row scrolls.
  auto& row = page->segmentScrollView();
  EXPECT_GT(row.contentSize().width, row.bounds().width());
  // The row ends before the album button begins, so counters that do not fit scroll instead of
  // lying under the button.
  EXPECT_LE(row.frame().maxX(), page->profileAlbumBtn().frame().x());

  page->counterButtons()[4]->sendActionsForControlEvents(ui::kTouchUpInside);
  ASSERT_EQ(top(), "ZARepasteListController");
  ZEJson data = ZEJson::jsonWithObject(topData());
  EXPECT_EQ(data.getLongLongForKey("fuid"), kFriendUid);
  EXPECT_EQ(std::string(data.getStringForKey("fname")), "张伟");
}

TEST_F(ProfilePageTest, TheAlbumButtonFramesItsPhotoFadesADownloadAndDarkensWhenPressed) {
  auto& images = ui::ImageCache::shared();
  // Both stores are emptied, or a picture kept from an earlier run would show at once and the
  // download case would have nothing to download.
  images.clearMemory();
  images.clearDisk();
  // The framed picture leaves half a point on each side: 50 - 1 = 49 wide and 44 - 1 = 43 high.
  const gfx::Rect full{0, 0, 50, 44}, inset{0.5, 0.5, 49, 43};
  const gfx::Image fallback = gfx::Image::create(8, 8);
  const std::string cached = server_->baseUrl() + "/pic/cover/photo/c1_202x202.png";
  const std::string remote = server_->baseUrl() + "/pic/cover/photo/c2_202x202.png";
  const std::string missing = server_->baseUrl() + "/nothing/here.png";
  // Stored under its full address, which is how the button looks it up; the other two addresses
  // stay out of the cache.
  images.storeImage(cached, gfx::Image::create(20, 20));
  struct Case {
    std::string url;
    gfx::Rect before;  // at once
    gfx::Rect after;   // once any download has ended
    bool fades;
  } cases[] = {
      {"", full, full, false},        // no photo: the default picture edge to edge
      {cached, inset, inset, false},  // in memory: framed at once
      {remote, full, inset, true},    // downloaded: default first, then framed, fading in
      {missing, full, full, false},   // a failed download leaves the default picture
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto button = std::make_shared<ZAProfileAlbumButton>(full);
    button->setImageUrl(c.url, fallback);
    // Read right after the address is set, before the main loop has run, so a download cannot have
    // ended yet.
    EXPECT_EQ(button->imageView().frame(), c.before);
    // Loads are counted for each receiver, so this waits only for this button's own; a failed load
    // ends the wait as well.
    ASSERT_TRUE(waitUi([&] { return ui::ImageDownloader::shared().loadCount(button.get()) == 0; }));
    // Lets work still queued on the main loop run, so that the frame read next is the final one.
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(button->imageView().frame(), c.after);
    // presentationAlpha is the value on screen during an animation. It is read before the fade's
    // time has passed, so a picture that fades in is still below 1, while one set directly is
    // already at 1.
    EXPECT_EQ(button->imageView().presentationAlpha() < 1, c.fades);
    advance(ZAProfileAlbumButton::kFadeSeconds);
    EXPECT_EQ(button->imageView().presentationAlpha(), 1);
  }
  auto button = std::make_shared<ZAProfileAlbumButton>(full);
  button->setHighlighted(true);
  EXPECT_FALSE(button->touchView().isHidden());
  button->setHighlighted(false);
  EXPECT_TRUE(button->touchView().isHidden());
}

TEST_F(ProfilePageTest, TheCoverStretchesWhenPulledAndFollowsTheHeaderUp) {
  auto page = openPage(person(kDemoUid, "我"));
  ASSERT_TRUE(page);
  auto& table = *page->tableView();
  const double rest = -ZAProfileViewController::kHeaderHeight;
  // The cover grows with the pull up to 200 points: at 100 it is 220 + 100 = 320 high, at 200 it
  // is 420. At 300 it stays 420 high and moves down by the other 100. Scrolled up it keeps its 220
  // and moves with the content, so -50 gives y = -50.
  struct Case {
    double pulled;  // points pulled down (negative: scrolled up)
    gfx::Rect cover;
  } cases[] = {
      {0, {0, 0, 320, 220}},     {100, {0, 0, 320, 320}},   {200, {0, 0, 320, 420}},
      {300, {0, 100, 320, 420}}, {-50, {0, -50, 320, 220}}, {-400, {0, -400, 320, 220}},
  };
  for (const auto& c : cases) {
    // Pulling down makes the offset smaller, hence the minus: 100 points pulled is the resting
    // offset less 100.
    table.setContentOffset({0, rest - c.pulled});
    // Called by hand, so the cover is laid out for the offset just set before it is measured.
    page->scrollViewDidScroll(table);
    EXPECT_EQ(page->coverContainer().frame(), c.cover) << c.pulled;
    // The picture stays centred in the container, however tall it is.
    const gfx::Rect picture = page->coverImageView().frame();
    // A picture taller than the container gets a negative y and is cut equally above and below:
    // one 460 high in 220 would sit at -120.
    EXPECT_EQ(picture.y(), (c.cover.height() - picture.height()) * 0.5) << c.pulled;
  }
  table.setContentOffset({0, rest});
  page->scrollViewDidScroll(table);
}

TEST_F(ProfilePageTest, TheOwnCoverOpensTheChooserAndItsDownloadEndsWithThePageAndRetries) {
  auto& images = ui::ImageCache::shared();
  // With the cache empty the cover has to come from the server, where the faults below can stop
  // it.
  images.clearMemory();
  images.clearDisk();
  // A stranger's cover cannot be fetched while the page opens.
  sandbox::SandboxServer::Faults faults;
  // Each request under the cover path fails, while the page's other requests are answered as
  // usual.
  faults.failFraction = 1;
  faults.pathPrefix = "/pic/cover/";
  // Set before the page opens, because the first request for the cover goes out while it opens.
  server_->setFaults(faults);
  auto page = openPage(person(kStrangerUid, "赵磊"));
  ASSERT_TRUE(page);
  // The downloader counts loads for each delegate, so it has to be asked with the page's delegate
  // pointer, which need not be the same address as the page's own.
  auto* loads = static_cast<ui::ImageDownloaderDelegate*>(page.get());
  ASSERT_TRUE(waitUi([&] { return ui::ImageDownloader::shared().loadCount(loads) == 0; }));
  // Lifted only after the first load has ended, so that load surely failed and the next one can
  // succeed.
  server_->setFaults({});
  EXPECT_TRUE(page->coverImageView().image().isNull());
  // The next answer that names the cover, once the failed picture's wait is over,
  // asks for it again.
  advance(ui::ImageDownloader::kRetryFirstSeconds + 0.5);
  page->fillUserInfomation();
  ASSERT_TRUE(waitUi([&] { return !page->coverImageView().image().isNull(); }));

  // Another user's cover opens nothing.
  page->coverButton().sendActionsForControlEvents(ui::kTouchUpInside);
  EXPECT_EQ(top(), "ZAProfileViewController");

  // A cover still coming when the page goes off screen is not waited for.
  auto info = ZEDataManager::sharedInstance().getZEDataForCategory("ZAUserInformationData");
  // An address not yet fetched in this test, written straight into the held information; one
  // already in the cache would start no download.
  ASSERT_TRUE(info->getZEJsonObjectForID(kStrangerUid)
                  .insertDataForKey(base::Value(base::Dictionary::make(
                                        {{"url", server_->baseUrl() + "/pic/cover/photo/c3_640x920.png"}})),
                                    "cover"));
  // From here the server keeps its answers back, so the download is certainly still under way when
  // the page leaves the screen.
  server_->holdCalls();
  page->fillUserInfomation();
  EXPECT_EQ(ui::ImageDownloader::shared().loadCount(loads), 1u);
  ASSERT_TRUE(stack_->pushWidget(page.get(), "ZADetailViewController", base::Value(), false));
  advance(0.4);
  // The server is still holding the call, so the load cannot have finished by itself: the page
  // gave it up on leaving.
  EXPECT_EQ(ui::ImageDownloader::shared().loadCount(loads), 0u);
  // Has to come before the own page is opened below, whose requests would otherwise wait for an
  // answer.
  server_->releaseCalls();
  stack_->popWidget(stack_->currentWidget().get(), false);
  advance(0.4);
  stack_->popWidget(page.get(), false);
  advance(0.4);

  // The own cover opens the chooser.
  auto own = openPage(person(kDemoUid, "我"));
  ASSERT_TRUE(own);
  own->coverButton().sendActionsForControlEvents(ui::kTouchUpInside);
  EXPECT_EQ(top(), "ZAProfileCoverSelectionController");
}

TEST_F(ProfilePageTest, VisitorsShowAtMostEightAvatarsAndTheCountOrDots) {
  auto page = openPage(person(kDemoUid, "我"));
  ASSERT_TRUE(page);
  // The panel stops at eight avatars, however many visitors are held for this user.
  EXPECT_EQ(page->visitorPannel().subviews().size(), 8u);
  EXPECT_FALSE(page->visitorDetailButton().isHidden());
  // The demo user's page counts more than 1,000 visits in all.
  auto visitors = std::dynamic_pointer_cast<ZAProfileVisitorData>(
      ZEDataManager::sharedInstance().getZEDataForCategory(ZAProfileVisitorData::kCategory));
  std::int64_t all = visitors->getZEJsonObjectForID(kDemoUid).getLongLongForKey("allvcount");
  // From 1000 on the button shows dots instead of the number: 999 would read "999", 1000 reads
  // "...".
  EXPECT_EQ(page->visitorDetailButton().title(ui::kStateNormal),
            all >= 1000 ? std::string("...") : std::to_string(all));
  // "allvcount" 0 hides the panel even with visitors held.
  visitors->getZEJsonObjectForID(kDemoUid).insertDataForKey(base::Value(0), "allvcount");
  // Fills the panel again from the held data, so the 0 just written takes effect without a
  // request.
  page->resetVisitorListView();
  EXPECT_TRUE(page->visitorDetailButton().isHidden());
  // The two are hidden in different ways, the button by its hidden flag and the panel by its
  // alpha.
  EXPECT_EQ(page->visitorPannel().alpha(), 0);

  // Called directly, as the button is hidden by now; the list still opens.
  page->visitorDetailClicked();
  ASSERT_EQ(top(), "ZAProfileVisitorListController");
  auto list = std::dynamic_pointer_cast<ZAProfileVisitorListController>(stack_->currentWidget());
  // The list sends a request of its own when it opens, and the number of rows below depends on the
  // answer.
  ASSERT_TRUE(waitUi([] { return engineIdle(); }));
  EXPECT_EQ(list->fuid(), kDemoUid);
  EXPECT_EQ(list->tableView()->numberOfRows(0) >= 10, true);
}

TEST_F(ProfilePageTest, AnotherUsersPasswordDiaryAsksAndThePagesRequestCarriesItEncoded) {
  auto page = openPage(person(kPeerUid, "周小北"));
  ASSERT_TRUE(page);
  page->profileDirayClicked();
  ASSERT_EQ(top(), "ZADirayListController");
  auto diaries = std::dynamic_pointer_cast<ZADirayListController>(stack_->currentWidget());
  ASSERT_TRUE(waitUi([] { return engineIdle(); }));
  EXPECT_EQ(diaries->title(), "周小北的日记");
  auto data = std::dynamic_pointer_cast<ZADirayListData>(
      ZEDataManager::sharedInstance().getZEDataForCategory(ZADirayListData::kCategory));
  ZEJson list = data->getZEJsonObjectForID(kPeerUid).getJsonForKey("diarylist");
  ZEJson locked, open;
  // Looks for one diary of each kind in the held list: the locked one by its title, an open one by
  // privacy 1. With several matches the last one stays.
  for (int i = 0; i < static_cast<int>(list.count()); ++i) {
    ZEJson d = list.getJsonForIndex(i);
    if (d.getStringForKey("title") == sandbox::ProfileRoutes::kLockedDiaryTitle) locked = d;
    if (d.getIntForKey("privacy") == 1) open = d;
  }
  ASSERT_TRUE(locked.json().isDictionary());
  // A friends' diary opens at once.
  diaries->selectRow(open.json(), ui::IndexPath::forRow(0, 0));
  ASSERT_EQ(top(), "ZADetailViewController");
  // An open diary must be handed over without a password key, not with an empty one.
  EXPECT_FALSE(ZEJson::jsonWithObject(topData()).getObjectForKey("diaryPassword").isString());
  stack_->popWidget(stack_->currentWidget().get(), false);
  advance(0.4);

  diaries->selectRow(locked.json(), ui::IndexPath::forRow(0, 0));
  // A locked diary brings up the prompt and leaves the list on top; the diary opens only after the
  // prompt is confirmed.
  ASSERT_TRUE(diaries->passwordPrompt());
  EXPECT_EQ(top(), "ZADirayListController");
  // Typed with a space before and a tab after. The entry checked below holds the bare password, so
  // the ends are trimmed while the space inside it stays.
  diaries->passwordPrompt()->field().insertText(std::string(" ") + sandbox::ProfileRoutes::kDiaryPassword +
                                                "\t");
  // Button 1 confirms the prompt and opens the diary with the typed text.
  diaries->passwordPrompt()->dismissWithClickedButtonIndex(1, false);
  ASSERT_EQ(top(), "ZADetailViewController");
  ZEJson entry = ZEJson::jsonWithObject(topData());
  EXPECT_EQ(entry.getStringForKey("diaryPassword"), sandbox::ProfileRoutes::kDiaryPassword);
  EXPECT_EQ(entry.getStringForKey("diaryTitle"), "周小北的日记");

  // The diary page's request sends the password, encoded; the service opens the diary with it only.
  auto detail = ZEDataManager::sharedInstance().getZEDataForCategory(ZADiaryDetailData::kCategory);
  auto task = ZETask::createWithSender(nullptr, std::string_view(ZADiaryDetailData::kCategory), 0, 1);
  task->setArgDict(base::Dictionary::make({{"diaryId", entry.getStringForKey("diaryId")},
                                           {"fuid", entry.getStringForKey("fuid")},
                                           {"password", sandbox::ProfileRoutes::kDiaryPassword}}));
  // Builds the request only to read its path; nothing is sent until the task is added below.
  std::string rurl(detail->getDataRequestForTask(task)->requestParams()->get("rurl").stringValue());
  // A space becomes %20 and an ampersand %26. A plain ampersand would end the parameter there, and
  // the server would get only the first part of the password.
  EXPECT_NE(rurl.find("&password=a%20b%26c"), std::string::npos) << rurl;
  auto observer = std::make_shared<engine_test::RecordingObserver>();
  ZEEngine::sharedInstance().addDataObserver(observer, ZADiaryDetailData::kCategory);
  ZEEngine::sharedInstance().addTask(task);
  ASSERT_TRUE(waitUi([&] { return observer->count("success") + observer->count("failed") > 0; }));
  EXPECT_EQ(observer->count("success"), 1u);
  // The same diary and owner but no password, under id 2 to keep it apart from the first task's id
  // 1.
  auto wrong = ZETask::createWithSender(nullptr, std::string_view(ZADiaryDetailData::kCategory), 0, 2);
  wrong->setArgDict(base::Dictionary::make(
      {{"diaryId", entry.getStringForKey("diaryId")}, {"fuid", entry.getStringForKey("fuid")}}));
  ZEEngine::sharedInstance().addTask(wrong);
  // The first task ended in success, so a failure counted now belongs to the second one: without
  // the password the service refuses the diary.
  ASSERT_TRUE(waitUi([&] { return observer->count("failed") > 0; }));
  ZEEngine::sharedInstance().removeDataObserver(observer);
}

TEST_F(ProfilePageTest, TheFriendGridIsTitledForItsOwner) {
  // For the owner's own list the name is not used. For others the last argument decides between
  // friends and fans, and is true for a public account.
  EXPECT_EQ(ZAProfileFriendListController::titleFor(true, "桔瓦小演", false), "我的好友");
  EXPECT_EQ(ZAProfileFriendListController::titleFor(false, "桔瓦官方", true), "桔瓦官方的粉丝");
  auto page = openPage(person(kPublicUid, "桔瓦官方", 1));
  ASSERT_TRUE(page);
  page->profileFriendsClicked();
  ASSERT_EQ(top(), "ZAProfileFriendListController");
  auto grid = std::dynamic_pointer_cast<ZAProfileFriendListController>(stack_->currentWidget());
  ASSERT_TRUE(waitUi([] { return engineIdle(); }));
  // The same title as titleFor() gives for a public account, so the page has passed both the name
  // and the type on to the grid.
  EXPECT_EQ(grid->navigationItem()->title(), "桔瓦官方的粉丝");
  EXPECT_GE(grid->tableView()->numberOfRows(0), 1);
}

}  // namespace
}  // namespace profile_test
