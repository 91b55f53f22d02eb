// Posts from the composers through the real upload queue to the sandbox: they land
// in its world and join the home feed, pictures included; the demo user's albums
// come back to the chooser, and a new album made there is chosen.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ComposeTestSupport.h"
#include "compose/ZAAlbumController.h"
#include "compose/ZAAlbumListData.h"
#include "compose/ZAAlbumRemoteListController.h"
#include "compose/ZADairyWriteController.h"
#include "compose/ZAWriteRecordController.h"
#include "core/ZAConfigs.h"
#include "core/ZEDataManager.h"
#include "core/ZEDataRequest.h"
#include "core/ZEEngine.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "platform/base/HttpRequest.h"
#include "platform/base/Json.h"
#include "platform/gfx/ImageObject.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/LabelText.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "sandbox/SandboxServer.h"

namespace {

constexpr const char* kKey = "ck-compose-test";
constexpr const char* kSecret = "cs-compose-test";
constexpr std::int64_t kDemo = 10001;

class ComposeSandboxTest : public compose_test::ComposeTest {
 protected:
  static void SetUpTestSuite() {
    sandbox::SandboxServer::Options options;
    options.consumers = {{kKey, kSecret}};
    server_ = new sandbox::SandboxServer(options);
    ASSERT_TRUE(server_->start());
  }
  static void TearDownTestSuite() {
    server_->stop();
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    ComposeTest::SetUp();
    ZEUploadQueueItemsManager::installHandlers();  // posts go through the real queue
    base::Clock::uninstall();                      // real time: the queue and the network run on their own
    // Lists other suites left in memory would stand in for the sandbox's answers.
    ZEDataManager::sharedInstance().clearAllMemory();
    auto& configs = ZAConfigs::sharedInstance();
    configs.setApiHostStr(server_->baseUrl());
    configs.setConsumerKey(kKey);
    configs.setConsumerSecret(kSecret);
    auto token = server_->database().issueToken(kDemo);
    configs.setupOAuthSuccesWithToken(token.token, token.secret, std::to_string(kDemo));
  }
  void TearDown() override {
    ZEUploadQueueItemsManager::purgeSharedInstance();
    ZEEngine::sharedInstance().cancelAllNetWork();
    base::RunLoop::main().runUntil([] { return ZEEngine::sharedInstance().getAllRequest().empty(); });
    ZEDataManager::sharedInstance().clearAllMemory();
    base::Clock::install(clock_.ref());
    ComposeTest::TearDown();
  }
  // The limit only guards against a hang: a loaded machine under the sanitizers can
  // take many seconds over a sandbox round trip.
  bool waitFor(const std::function<bool()>& predicate) {
    return base::RunLoop::main().runUntil(predicate, 120);
  }
  // Until the sandbox holds the post and has answered it (its feed items are in by then).
  bool waitForPost(const std::function<bool()>& stored) {
    return waitFor([&] { return stored() && ZEEngine::sharedInstance().getAllRequest().empty(); });
  }
  // The newest item of the demo user's feed, with the sandbox's address filled in.
  base::DictionaryRef newestFeedItem() {
    auto page = server_->database().feedPage(kDemo, 0, 0, 1);
    if (page.empty()) return nullptr;
    return base::Json::parse(page[0].json).value_or({}).dictionaryValue();
  }

  static sandbox::SandboxServer* server_;
};
sandbox::SandboxServer* ComposeSandboxTest::server_ = nullptr;

TEST_F(ComposeSandboxTest, ARecordWithAPictureJoinsTheFeed) {
  auto composer = ZAWriteRecordController::presentFromController(shell_->container);
  composer->inputAreaView().insertText("湖边散步");
  composer->writePicture(gfx::Image::create(48, 36));
  composer->_onSubmitRecord();
  ASSERT_TRUE(waitForPost([&] { return !server_->database().recordsOf(kDemo).empty(); }));
  auto record = server_->database().recordsOf(kDemo).back();
  EXPECT_EQ(record.content, "湖边散步");
  EXPECT_FALSE(record.picture.empty());
  auto item = newestFeedItem();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->get("rid").stringValue(), std::to_string(record.id));
  auto images = item->get("images").arrayValue();
  ASSERT_TRUE(images && images->count() == 1);
  std::string url = images->at(0).dictionaryValue()->get("large").stringValue();
  EXPECT_NE(url.find("/upload/record/10001/" + std::to_string(record.id)), std::string::npos);
  // The picture is served back.
  std::string path = url.substr(url.find("/upload/"));
  auto request = base::HttpRequest::requestWithURL(server_->baseUrl() + path);
  bool done = false;
  request->setCompletionBlock([&](const std::shared_ptr<base::HttpRequest>&) { done = true; });
  request->setFailedBlock([&](const std::shared_ptr<base::HttpRequest>&) { done = true; });
  request->startAsynchronous();
  ASSERT_TRUE(waitFor([&] { return done; }));
  const std::string& body = request->responseString();
  EXPECT_TRUE(gfx::Image::decode(std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size())));
}

TEST_F(ComposeSandboxTest, PhotosGoToTheChosenAlbumAndDiariesPost) {
  // The chooser's list comes from the demo user's albums.
  ZETask::createWithSender(nullptr, "ZAAlbumListData", 0, 0)->addToEngine();
  auto albums = ZEDataManager::sharedInstance().getZEDataForCategory("ZAAlbumListData");
  ASSERT_TRUE(waitFor([&] { return albums->getZEJsonObjectForID(0).count() >= 2; }));
  ZEJson travel = albums->getZEJsonObjectForID(0).getJsonForIndex(0);
  EXPECT_EQ(travel.getStringForKey("title"), "旅行");

  auto composer = ZAAlbumController::presentFromController(shell_->container);
  composer->albumRemoteListDidSelected(travel, false);
  composer->useProcessPhoto(
      base::Dictionary::make({{"image", base::Value(gfx::ImageObject::make(gfx::Image::create(40, 30)))}}));
  composer->photoInfoTextView().setText("晚霞");
  composer->_onRightNavigationButtonClick();
  ASSERT_TRUE(waitForPost([&] { return !server_->database().photosOf(kDemo).empty(); }));
  auto photo = server_->database().photosOf(kDemo).back();
  EXPECT_EQ(photo.title, "晚霞");
  EXPECT_EQ(photo.albumid, travel.getLongLongForKey("albumid"));
  ASSERT_TRUE(newestFeedItem());
  EXPECT_EQ(newestFeedItem()->get("intro").stringValue(), "上传了1张照片到《旅行》");

  // The demo world's own diaries are there already: the new one comes after them.
  const std::size_t diariesBefore = server_->database().diariesOf(kDemo).size();
  auto diary = ZADairyWriteController::presentFromController(shell_->container);
  diary->textfieldOfTitle().setText("周末");
  diary->textviewOfContent().setText("去了");
  diary->textviewOfContent().setSelectedRange({2, 0});
  ZAFaceInputView faces({0, 0, 320, ZAFaceInputView::kHeight}, {}, 1);
  diary->faceInputViewFaceSelect(faces, "太阳");  // a face is put in by the face panel
  diary->_onRightNavigationButtonClick();
  ASSERT_TRUE(waitForPost([&] { return server_->database().diariesOf(kDemo).size() > diariesBefore; }));
  EXPECT_EQ(server_->database().diariesOf(kDemo).back().content, "去了(#太阳)");
  EXPECT_EQ(newestFeedItem()->get("ntype").intValue(), 2);
}

TEST_F(ComposeSandboxTest, ANewAlbumMadeInTheChooserIsCreatedAndChosen) {
  // The request form: a description goes along only when there is one.
  for (const auto& [description, part] : std::vector<std::pair<base::Value, std::string>>{
           {base::Value(), ""},
           {base::Value(""), ""},
           {base::Value("说明 &"), "&desc=%E8%AF%B4%E6%98%8E%20%26"}}) {
    auto task = ZETask::createWithSender(nullptr, "ZACreateAlbum", 0, 0);
    task->argDict()->set("title", "a=b");
    if (!description.isNull()) task->argDict()->set("description", description);
    std::string rurl =
        ZACreateAlbum().getDataRequestForTask(task)->requestParams()->get("rurl").stringValue();
    EXPECT_NE(rurl.find("method=photo.createAlbum&title=a%3Db"), std::string::npos) << rurl;
    EXPECT_EQ(rurl.find("&desc=") != std::string::npos, !part.empty()) << rurl;
    if (!part.empty()) {
      EXPECT_NE(rurl.find(part), std::string::npos) << rurl;
    }
  }

  auto composer = ZAAlbumController::presentFromController(shell_->container);
  composer->toSwitchAlbum();
  auto* navigation = composer->navigationController();
  std::shared_ptr<ZAAlbumRemoteListController> chooser;
  ASSERT_TRUE(waitFor([&] {
    chooser = std::dynamic_pointer_cast<ZAAlbumRemoteListController>(navigation->topViewController());
    return chooser != nullptr;
  }));
  chooser->openCreateAlbum();
  std::shared_ptr<ZACreateAlbumController> form;
  ASSERT_TRUE(waitFor([&] {
    form = std::dynamic_pointer_cast<ZACreateAlbumController>(navigation->topViewController());
    return form != nullptr;
  }));
  form->view();
  const auto before = server_->database().albumsOf(kDemo).size();

  // A name of blanks is refused at the form.
  form->albumTitle().setText(" \t\n ");
  form->onOK();
  ASSERT_TRUE(waitFor([] { return ZEEngine::sharedInstance().getAllRequest().empty(); }));
  EXPECT_EQ(server_->database().albumsOf(kDemo).size(), before);
  EXPECT_EQ(navigation->topViewController().get(), form.get());

  // Leading blanks are kept; the new album heads the chooser and is the composer's choice.
  form->albumTitle().setText("  新相册");
  form->onOK();
  ASSERT_TRUE(waitFor([&] { return composer->selectedAblumInfo().getStringForKey("title") == "  新相册"; }));
  auto albums = server_->database().albumsOf(kDemo);
  ASSERT_EQ(albums.size(), before + 1);
  EXPECT_EQ(albums.back().title, "  新相册");
  EXPECT_EQ(albums.back().description, "");
  EXPECT_EQ(composer->selectedAblumInfo().getLongLongForKey("albumid"), albums.back().id);
  EXPECT_EQ(chooser->albums().getJsonForIndex(0).getLongLongForKey("albumid"), albums.back().id);
}

TEST_F(ComposeSandboxTest, AnAbandonedOrFailedNewAlbumFormClosesWithoutAMessage) {
  auto composer = ZAAlbumController::presentFromController(shell_->container);
  composer->toSwitchAlbum();
  auto* navigation = composer->navigationController();
  auto topIs = [&]<class Screen>(std::shared_ptr<Screen>& screen) {
    return waitFor([&] {
      screen = std::dynamic_pointer_cast<Screen>(navigation->topViewController());
      return screen != nullptr;
    });
  };
  std::shared_ptr<ZAAlbumRemoteListController> chooser;
  ASSERT_TRUE(topIs(chooser));
  std::shared_ptr<ZACreateAlbumController> form;
  const auto before = server_->database().albumsOf(kDemo).size();

  // Cancelling asks first: "取消" keeps the form, "放弃新建" closes it.
  chooser->openCreateAlbum();
  ASSERT_TRUE(topIs(form));
  form->view();
  form->onCancel();
  ASSERT_TRUE(form->actionSheet());
  EXPECT_EQ(form->actionSheet()->title(), "是否放弃新建相册");
  form->actionSheet()->dismissWithClickedButtonIndex(form->actionSheet()->cancelButtonIndex(), false);
  EXPECT_EQ(navigation->topViewController(), form);
  form->onCancel();
  ASSERT_EQ(form->actionSheet()->buttonTitleAtIndex(form->actionSheet()->destructiveButtonIndex()),
            "放弃新建");
  form->actionSheet()->dismissWithClickedButtonIndex(form->actionSheet()->destructiveButtonIndex(), false);
  ASSERT_TRUE(topIs(chooser));

  // A creation the server fails closes the form and says nothing.
  chooser->openCreateAlbum();
  ASSERT_TRUE(topIs(form));
  form->view();
  ASSERT_TRUE(waitFor([] { return ZEEngine::sharedInstance().getAllRequest().empty(); }));
  // Only the creation fails: the chooser's album covers may still be downloading.
  server_->setFaults({.failFirst = 1, .pathPrefix = "/mobile/agent3.json"});
  form->albumTitle().setText("新相册");
  form->onOK();
  ASSERT_TRUE(waitFor([&] { return topIs(chooser) && ZEEngine::sharedInstance().getAllRequest().empty(); }));
  server_->setFaults({});
  EXPECT_GT(server_->failedCount(), 0);
  EXPECT_EQ(server_->database().albumsOf(kDemo).size(), before);
  for (const auto& v : window_->subviews())
    if (auto hud = std::dynamic_pointer_cast<ui::ProgressHUD>(v);
        hud && !hud->isHidden() && testing_support::labelIn(*hud) != "正在创建")
      ADD_FAILURE() << "a message shows: " << testing_support::labelIn(*hud);
}

}  // namespace
