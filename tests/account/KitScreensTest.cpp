/*
 * Drives the binding screen and the share composer against fake kits, so no login or post leaves
 * the process. The fixture registers one FakeKit for each of three services as the shared kit; a
 * screen that logs in or posts reaches that fake, which records the request and stays silent. The
 * test then plays the service by calling finishLogin, failLogin or answer, and these reach the
 * screen through the kit's listener. Checks read the screen, the recorded calls, the stored
 * authorizations and the log entries. Time is a manual clock, so delayed work moves on only when
 * settle() advances it.
 */
#include <gtest/gtest.h>

#include "account/ZASNSShareViewController.h"
#include "account/ZASystemSettingSNSViewController.h"
#include "core/ZAKitAuthorization.h"
#include "core/ZALogService.h"
#include "layout/ZAUIPlaceHolderTextView.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Paths.h"
#include "platform/base/Preferences.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/ImageObject.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/OutputDir.h"
#include "support/ResultAssertions.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"

namespace {

using Kit = services::OutsideKit;

// A kit that records what it is asked and answers when the test says so.
class FakeKit : public Kit {
 public:
  explicit FakeKit(Service service) : Kit(service, base::Dictionary::make()) {}
  bool isInstalled() const override { return true; }
  void logIn(const std::vector<std::string>& permissions) override { logins.push_back(permissions); }
  void logOut() override {
    ++logouts;
    // The base logout still runs; the fake only adds the count.
    Kit::logOut();
  }
  void call(const std::string& name, const base::DictionaryRef& params) override {
    calls.emplace_back(name, params);
  }

  void finishLogin() {
    // The authorization is set before the listener hears of the login, so a listener can read it
    // from the kit at once. The token carries the service's number: Weibo's is "token-0", which
    // the binding test looks for.
    setAuthorization({"token-" + std::to_string(int(service())), "2027-01-01 00:00:00", "uid-1", ""});
    if (auto l = listener()) l->kitDidLogIn(*this);
  }
  void failLogin(Failure failure) {
    if (auto l = listener()) l->kitDidNotLogIn(*this, failure);
  }
  // Answers the latest call only, under the name it was made with. At least one call must have
  // been recorded, because back() on an empty vector is undefined.
  void answer(bool ok) {
    if (auto l = listener()) {
      if (ok)
        l->kitCallFinished(*this, calls.back().first, base::Value());
      else
        l->kitCallFailed(*this, calls.back().first, Failure::Failed);
    }
  }

  std::vector<std::vector<std::string>> logins;
  int logouts = 0;
  std::vector<std::pair<std::string, base::DictionaryRef>> calls;
};

class KitScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory is switched before the log service is reset and started, so the service begins
    // afresh with this test's own directory in place.
    base::Paths::setDataDirOverride(dir_.path());
    ZALogService::resetSharedInstance();
    ZALogService::sharedInstance().startService();
    for (auto& [service, kit] : kits_) Kit::setShared(service, kit);
    window_->makeKeyAndVisible();
    root_->view()->setFrame(window_->bounds());
    window_->addSubview(root_->view());
  }
  void TearDown() override {
    for (auto& [service, kit] : kits_) Kit::setShared(service, nullptr);
    ZALogService::resetSharedInstance();
    // Members are destroyed only after TearDown returns, so work still queued runs here while the
    // window, the root and the kits exist.
    base::RunLoop::main().runUntilIdle();
  }
  // at() throws for a service that has no entry in kits_, where operator[] would quietly add a
  // null kit.
  FakeKit& kit(Kit::Service s) { return *kits_.at(s); }
  // Moves the clock 15 times 0.1, that is 1.5 seconds, and drains the run loop before each step,
  // so work that queues further work gets its turn within the same call.
  void settle() {
    for (int i = 0; i < 15; ++i) {
      base::RunLoop::main().runUntilIdle();
      clock_->advance(0.1);
    }
  }
  void render(const std::string& name) {
    settle();
    auto dir = testing_support::outputDir("account");
    // A failed ASSERT leaves only this helper; the calling test goes on after it.
    ASSERT_TRUE(testing_support::succeeded(ui::Renderer::renderToPNG(*window_, dir / (name + ".png"), 2)));
  }
  // Turns each log entry into "logtype:action", for example "142:sina_record", so a test can
  // compare the whole log at once.
  std::vector<std::string> logged() {
    std::vector<std::string> out;
    for (const auto& e : *ZALogService::sharedInstance().entries())
      out.push_back(e.dictionaryValue()->get("logtype").description() + ":" +
                    e.dictionaryValue()->get("action").stringValue());
    return out;
  }
  std::shared_ptr<ZASNSShareViewController> share(int type, const std::string& text,
                                                  std::optional<gfx::Image> image = std::nullopt) {
    // A composer already up goes first, as the user closes it.
    if (root_->presentedViewController()) root_->dismissViewController(false);
    settle();
    // The picture address given here is not what gets posted as the link: the WeChat case below
    // expects kShortLink in its "url".
    auto composer = ZASNSShareViewController::presentFromController(root_, type, text, image,
                                                                    "http://ignored.test/x.png", nullptr);
    settle();
    return composer;
  }

  // Declared first, so the manual clock is in place before the other members are built and goes
  // away after them.
  testing_support::ScopedManualClock clock_;
  testing_support::TempDir dir_;
  std::map<Kit::Service, std::shared_ptr<FakeKit>> kits_ = {
      {Kit::Service::Weibo, std::make_shared<FakeKit>(Kit::Service::Weibo)},
      {Kit::Service::QQ, std::make_shared<FakeKit>(Kit::Service::QQ)},
      {Kit::Service::WeChat, std::make_shared<FakeKit>(Kit::Service::WeChat)}};
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
  std::shared_ptr<ui::ViewController> root_ = std::make_shared<ui::ViewController>();
};

class SNSCellState {
 public:
  // Asks the screen for a new answer on each call, so the text shows the state at that moment and
  // not that of a cell drawn earlier. The row must give a ZASNSSettingTableViewCell, as the cast
  // is not checked.
  static std::string of(ZASystemSettingSNSViewController& screen, int row) {
    auto cell =
        std::dynamic_pointer_cast<ZASNSSettingTableViewCell>(screen.cellForRow(screen.tableView(), {0, row}));
    return cell->titleLabel().text() + " " + cell->stateLabel().text();
  }
};

TEST_F(KitScreensTest, BindingStoresTokensInTheCredentialStoreAndUnbindingAsksFirst) {
  auto screen = std::make_shared<ZASystemSettingSNSViewController>();
  screen->view();
  EXPECT_EQ(SNSCellState::of(*screen, 0), "QQ 未绑定");
  EXPECT_EQ(SNSCellState::of(*screen, 1), "新浪微博 未绑定");

  screen->didSelectRow(screen->tableView(), {0, 0});
  ASSERT_EQ(kit(Kit::Service::QQ).logins.size(), 1u);
  EXPECT_EQ(kit(Kit::Service::QQ).logins[0],
            (std::vector<std::string>{"add_share", "get_simple_userinfo", "add_topic", "upload_pic"}));
  // A cancelled login must leave no trace: the row still says unbound and nothing is stored.
  kit(Kit::Service::QQ).failLogin(Kit::Failure::Cancelled);
  EXPECT_EQ(SNSCellState::of(*screen, 0), "QQ 未绑定");
  EXPECT_FALSE(ZAKitAuthorization::read(ZAKitAuthorization::kQQAuthData));

  screen->didSelectRow(screen->tableView(), {0, 1});
  kit(Kit::Service::Weibo).finishLogin();
  screen->didSelectRow(screen->tableView(), {0, 0});
  kit(Kit::Service::QQ).finishLogin();
  EXPECT_EQ(SNSCellState::of(*screen, 0), "QQ 已绑定");
  EXPECT_EQ(SNSCellState::of(*screen, 1), "新浪微博 已绑定");
  // The token is in the credential store; the preferences hold no secret.
  auto weibo = ZAKitAuthorization::read(ZAKitAuthorization::kWeiboAuthData);
  ASSERT_TRUE(weibo);
  EXPECT_EQ(weibo->get("AccessTokenKey").stringValue(), "token-0");
  EXPECT_EQ(weibo->get("UserIDKey").stringValue(), "uid-1");
  // The preferences do keep an entry under the same key, but the token is absent from it, although
  // read() above returned it.
  auto plain = base::Preferences::standard().getDictionary(ZAKitAuthorization::kWeiboAuthData);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->contains("AccessTokenKey"));
  EXPECT_EQ(ZAKitAuthorization::read(ZAKitAuthorization::kQQAuthData)->get("OpenId").stringValue(), "uid-1");
  window_->addSubview(screen->view());
  render("binding");

  // "保留" keeps it; "解除绑定" logs the kit out and forgets the entry.
  screen->didSelectRow(screen->tableView(), {0, 1});
  // On a bound row the same tap raises an alert where an unbound row starts a login. The tag tells
  // which service the alert is about.
  ASSERT_TRUE(screen->alert());
  EXPECT_EQ(screen->alert()->tag(), ZASystemSettingSNSViewController::kWeiboAlertTag);
  screen->alert()->dismissWithClickedButtonIndex(0, false);
  EXPECT_EQ(kit(Kit::Service::Weibo).logouts, 0);
  // The first alert has been used up, so the row is tapped again to get a new one.
  screen->didSelectRow(screen->tableView(), {0, 1});
  screen->alert()->dismissWithClickedButtonIndex(1, false);
  EXPECT_EQ(kit(Kit::Service::Weibo).logouts, 1);
  EXPECT_EQ(SNSCellState::of(*screen, 1), "新浪微博 未绑定");
  EXPECT_FALSE(ZAKitAuthorization::read(ZAKitAuthorization::kWeiboAuthData));
  // Unbinding one service must not touch the entry of the other.
  EXPECT_TRUE(ZAKitAuthorization::read(ZAKitAuthorization::kQQAuthData));
}

TEST_F(KitScreensTest, SignatureFollowsTheTextExceptForQzone) {
  // The type picks the network: 0 is Weibo, 1 is WeChat moments, 2 is Qzone. The first two get the
  // signature and the short link after the text; Qzone gets the text alone.
  struct Case {
    int type;
    const char* title;
    std::string text;
  } cases[] = {{0, "新浪微博",
                std::string("abc( 分享自【桔瓦】客户端 ") + ZASNSShareViewController::kShortLink + " )"},
               {1, "微信朋友圈",
                std::string("abc( 分享自【桔瓦】客户端 ") + ZASNSShareViewController::kShortLink + " )"},
               {2, "QQ空间", "abc"}};
  // Weibo and QQ are bound first, since an unbound composer opens with an alert. WeChat is left
  // without a login on purpose: it must raise none.
  kit(Kit::Service::Weibo).finishLogin();
  kit(Kit::Service::QQ).finishLogin();
  for (const auto& c : cases) {
    auto composer = share(c.type, "abc");
    EXPECT_EQ(composer->titleLabel().text(), c.title);
    EXPECT_EQ(composer->inputTextView().text(), c.text);
    EXPECT_FALSE(composer->alert()) << "bound, or WeChat";
    EXPECT_TRUE(composer->rightButton().isEnabled());
  }
}

TEST_F(KitScreensTest, WeiboPostIsCutAtACharacterAndReportedOnlyWhenTheKitAnswers) {
  kit(Kit::Service::Weibo).finishLogin();
  // 139 units, then a character outside the basic plane: the cut must not split it.
  std::string text = std::string(139, 'a') + "😀" + std::string(60, 'b');
  // The emoji takes two UTF-16 units, 140 and 141, so a limit of 140 falls between its halves. The
  // whole character is dropped and 139 units remain.
  EXPECT_EQ(ZASNSShareViewController::cutText(text, 140), std::string(139, 'a'));
  EXPECT_EQ(ZASNSShareViewController::cutText("短", 140), "短");

  auto composer = share(0, std::string(200, 'x'));
  render("share-weibo");
  composer->rightButtonClicked();
  // Refers to the kit's vector itself, so later posts show up in it without fetching it again.
  auto& calls = kit(Kit::Service::Weibo).calls;
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, "statuses/update.json");
  EXPECT_EQ(calls[0].second->get("method").stringValue(), "POST");
  // The composer holds 200 letters plus the signature. The cut keeps the first 140 units, so the
  // signature does not reach the post.
  EXPECT_EQ(calls[0].second->get("status").stringValue(), std::string(140, 'x'));
  // The entry is written when the post is sent, before the kit has answered.
  EXPECT_EQ(logged(), std::vector<std::string>{"142:sina_record"});
  EXPECT_FALSE(composer->isClosed()) << "waits for the answer";
  composer->rightButtonClicked();
  EXPECT_EQ(calls.size(), 1u) << "one post at a time";

  kit(Kit::Service::Weibo).answer(false);
  EXPECT_FALSE(composer->isClosed()) << "a failure keeps the text";
  EXPECT_TRUE(composer->rightButton().isEnabled());
  // The press after a failure makes a second call, and the next answer belongs to that one because
  // answer() takes the last call.
  composer->rightButtonClicked();
  kit(Kit::Service::Weibo).answer(true);
  EXPECT_TRUE(composer->isClosed());
}

TEST_F(KitScreensTest, PicturesGoToWeiboAndWeChatButNotToQzone) {
  kit(Kit::Service::Weibo).finishLogin();
  kit(Kit::Service::QQ).finishLogin();
  // One value per pixel: 40 times 30 makes 1200.
  gfx::Image picture = gfx::Image::fromPixels(40, 30, std::vector<std::uint32_t>(40 * 30, 0xFF3366CC));
  auto weibo = share(0, "看图", picture);
  settle();
  EXPECT_FALSE(weibo->imageHolder().isHidden());
  EXPECT_DOUBLE_EQ(weibo->imageButton().alpha(), 1);
  render("share-picture");
  weibo->rightButtonClicked();
  // A picture changes the call: text alone goes to "statuses/update.json", text with a picture to
  // "statuses/upload.json" with the image object under "pic".
  EXPECT_EQ(kit(Kit::Service::Weibo).calls.back().first, "statuses/upload.json");
  EXPECT_TRUE(kit(Kit::Service::Weibo).calls.back().second->get("pic").objectAs<gfx::ImageObject>());

  auto moments = share(1, "看图", picture);
  moments->rightButtonClicked();
  // WeChat receives a link with the picture as its thumbnail, so the image is looked for under
  // "thumb".
  auto& sent = kit(Kit::Service::WeChat).calls.back();
  EXPECT_EQ(sent.first, "sendReq");
  EXPECT_EQ(sent.second->get("url").stringValue(), ZASNSShareViewController::kShortLink);
  EXPECT_TRUE(sent.second->get("thumb").objectAs<gfx::ImageObject>());

  auto qzone = share(2, "看图", picture);
  qzone->rightButtonClicked();
  // Qzone was handed the same picture, yet its request must carry the text as the summary and no
  // "pic" at all.
  auto& shared = kit(Kit::Service::QQ).calls.back();
  EXPECT_EQ(shared.first, "add_share");
  EXPECT_EQ(shared.second->get("summary").stringValue(), "看图");
  EXPECT_EQ(shared.second->get("type").stringValue(), "4");
  EXPECT_FALSE(shared.second->contains("pic"));
}

TEST_F(KitScreensTest, UnboundNetworksOfferBindingAndCancellingCloses) {
  auto composer = share(2, "abc");
  ASSERT_TRUE(composer->alert());
  EXPECT_EQ(composer->alert()->message(), "您还未绑定QQ空间");
  render("share-unbound");
  // Button 0 starts the login and button 1 gives up. A finished login leaves the composer open and
  // ready to send.
  composer->alert()->dismissWithClickedButtonIndex(0, false);
  ASSERT_EQ(kit(Kit::Service::QQ).logins.size(), 1u);
  kit(Kit::Service::QQ).finishLogin();
  EXPECT_TRUE(composer->rightButton().isEnabled());
  EXPECT_TRUE(ZAKitAuthorization::read(ZAKitAuthorization::kQQAuthData));

  // QQ is bound by now, but Weibo is not, so this composer asks again. Cancelling the login itself
  // closes it, just as button 1 does below.
  auto weibo = share(0, "abc");
  weibo->alert()->dismissWithClickedButtonIndex(0, false);
  kit(Kit::Service::Weibo).failLogin(Kit::Failure::Cancelled);
  EXPECT_TRUE(weibo->isClosed());

  auto other = share(0, "abc");
  other->alert()->dismissWithClickedButtonIndex(1, false);
  EXPECT_TRUE(other->isClosed());
  // Neither way of giving up may post anything.
  EXPECT_TRUE(kit(Kit::Service::Weibo).calls.empty());
}

TEST_F(KitScreensTest, EditingRules) {
  auto composer = share(1, "");
  auto& text = composer->inputTextView();
  // Tokens go whole on one backspace at their closing mark; inside, one unit.
  text.setText("hi[#(#smile)#]x");
  // The closing bracket is unit 13, counting from 0. The method removes the whole token itself,
  // leaves the caret at 2 where the token began, and returns false so that the caller does not
  // delete a second time.
  EXPECT_FALSE(composer->shouldChangeText(text, {13, 1}, ""));
  EXPECT_EQ(text.text(), "hix");
  EXPECT_EQ(text.selectedRange().location, 2u);
  text.setText("a[@@1(#王#)@]");
  // The same rule for a mention. Offsets count UTF-16 units, so the Chinese character counts as
  // one and the closing bracket is unit 11.
  EXPECT_FALSE(composer->shouldChangeText(text, {11, 1}, ""));
  EXPECT_EQ(text.text(), "a");
  text.setText("[#(#smile)#]");
  // Unit 5 is the "m" inside the token, so this is an ordinary deletion and the caller may carry
  // it out.
  EXPECT_TRUE(composer->shouldChangeText(text, {5, 1}, ""));

  // The limit is 1000 units after the edit: 995 plus 5 fits, 995 plus 6 does not. The replaced
  // range is subtracted first, so putting 2 units over 10 gives 987 and passes.
  text.setText(std::string(995, 'a'));
  EXPECT_TRUE(composer->shouldChangeText(text, {995, 0}, "12345"));
  EXPECT_FALSE(composer->shouldChangeText(text, {995, 0}, "123456"));
  EXPECT_TRUE(composer->shouldChangeText(text, {0, 10}, "xy"));

  // The line-break key sends.
  text.setText("发出去");
  // False keeps the line break out of the text; the recorded WeChat call shows that the key sent
  // the post.
  EXPECT_FALSE(composer->shouldChangeText(text, {3, 0}, "\n"));
  EXPECT_EQ(kit(Kit::Service::WeChat).calls.size(), 1u);
}

}  // namespace
