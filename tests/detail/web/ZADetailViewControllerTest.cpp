// The repaste and diary page against the sandbox, with the real web engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "../RepasteFixture.h"
#include "core/ZAConfigs.h"
#include "core/ZEDataManager.h"
#include "core/ZETask.h"
#include "detail/ZADetailViewController.h"
#include "detail/ZARepasteDetailData.h"
#include "frame/ZEBaseViewController.h"
#include "platform/base/Json.h"
#include "platform/base/StringNumber.h"
#include "platform/services/OutsideKit.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "sandbox/SandboxServer.h"

namespace {

class TestRepastePlaceholder : public ZEBaseViewController {};

using namespace repaste_test;
using Kit = services::OutsideKit;
using Value = base::Value;

// A sharing kit that keeps what it is asked and answers the QQ send with `result`.
class RecordingKit : public Kit {
 public:
  using Kit::Kit;
  // Answers inside the call itself, so a test can check the recorded parameters and the alert
  // right after the tap, without waiting. With no listener the call is only recorded.
  void call(const std::string& name, const base::DictionaryRef& params) override {
    calls.push_back({name, params});
    if (auto l = listener()) {
      if (result)
        l->kitCallFinished(*this, name, Value(base::Dictionary::make({{"result", *result}})));
      else
        l->kitCallFailed(*this, name, Failure::NotInstalled);
    }
  }
  std::vector<std::pair<std::string, base::DictionaryRef>> calls;
  // Without a value the call fails as not installed; with one it finishes and reports that number.
  std::optional<int> result = 0;
};

constexpr std::int64_t kOthersRepaste = 5001;  // 张伟's, 17 opinions
constexpr std::int64_t kOwnRepaste = 5003;     // the demo user's
// Upper limit in seconds; runUntil returns earlier, as soon as its condition holds.
constexpr double kWebWait = 20;

// The id is passed as text, while fuid stays a Value, so that tests can open the same repaste with
// a number, a text or no user at all.
Value repasteOpen(std::int64_t id, Value fuid, const char* title = "张伟的转帖") {
  return Value(
      base::Dictionary::make({{"repasteId", std::to_string(id)}, {"fuid", fuid}, {"repasteTitle", title}}));
}

class DetailPageTest : public RepasteFixture {
 protected:
  // Set in the constructor because gtest runs it before SetUp, so the flag is already there when
  // RepasteFixture::SetUp starts.
  DetailPageTest() { realDetailPage_ = true; }
  void SetUp() override {
    RepasteFixture::SetUp();
    ui::Screen::main().reset();
  }
  void TearDown() override {
    // The shared kits are static and would outlast the test. Removing them here also covers a test
    // that an ASSERT ended early.
    Kit::setShared(Kit::Service::QQ, nullptr);
    Kit::setShared(Kit::Service::WeChat, nullptr);
    RepasteFixture::TearDown();
  }
  // A page that fails to open is recorded but does not stop the test, since ASSERT cannot be used
  // in a function that returns a value. Callers have to check the pointer before they use it.
  std::shared_ptr<ZADetailViewController> openPage(Value data) {
    auto page = open<ZADetailViewController>("ZADetailViewController", std::move(data));
    EXPECT_TRUE(page);
    return page;
  }
  // Waits for the answer and for the web view to show it.
  bool shown(ZADetailViewController& page) {
    if (!answered()) return false;
    return base::RunLoop::main().runUntil(
        [&] {
          // Fetched again on every turn, because the web view may not exist yet. The text test is
          // needed beside isLoading(): a view with a blank document is not loading either, and
          // more than 10 bytes of body text show that the article has arrived.
          auto* web = page.detailWebView();
          return web && !web->isLoading() &&
                 web->stringByEvaluatingJavaScriptFromString("document.body ? document.body.innerText : ''")
                         .size() > 10;
        },
        kWebWait);
  }
  // Renders once the engine has painted the page.
  void renderPage(ZADetailViewController& page, const std::string& name) {
    base::RunLoop::main().runUntil([&] { return page.detailWebView()->frameCount() > 0; }, kWebWait);
    // The condition is never true, so this simply runs the loop for 0.3 seconds and lets further
    // frames arrive before the picture is taken.
    base::RunLoop::main().runUntil([] { return false; }, 0.3);
    render(name);
  }
  std::string pageText(ZADetailViewController& page) {
    return page.detailWebView()->stringByEvaluatingJavaScriptFromString("document.body.innerText");
  }
  // The pointers belong to the strip's subviews and are good only as long as those stay. A page
  // without a strip also gives an empty list, so check tagListView() first when the difference
  // matters.
  std::vector<TagButton*> tags(ZADetailViewController& page) {
    std::vector<TagButton*> out;
    if (page.tagListView())
      for (const auto& v : page.tagListView()->subviews())
        if (auto* b = dynamic_cast<TagButton*>(v.get())) out.push_back(b);
    return out;
  }
  // A diary item of the demo user's feed: {"id", "fuid", "fname"}.
  ZEJson feedDiary() {
    // Takes the first row with ntype 2. If the feed has none, the result is an empty object, so
    // the caller has to check the id.
    for (const auto& row : server_->database().feedPage(kDemoUid, 0, 0, 1000)) {
      ZEJson item = ZEJson::jsonWithObject(base::Json::parse(row.json).value_or({}));
      if (item.getIntForKey("ntype") == 2) return item;
    }
    return ZEJson::jsonWithObject({});
  }
};

TEST_F(DetailPageTest, OwnItemByNumberOrText) {
  struct Case {
    Value fuid;
    bool own;
  } cases[] = {
      {Value(kDemoUid), true},
      {Value(std::to_string(kDemoUid)), true},
      {Value(std::int64_t(10002)), false},
      {Value("10002"), false},
      {Value(""), false},
      {Value(), false},
      {Value(base::Array::make()), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fuid.description());
    auto page = std::make_shared<ZADetailViewController>();
    // The page is never pushed, so ownership is decided from the data alone. The user's id counts
    // as a number or as text, while an empty text, a null and an array must all mean somebody
    // else's item.
    page->setData(repasteOpen(kOthersRepaste, c.fuid));
    EXPECT_EQ(page->isOwnItem(), c.own);
  }
}

TEST_F(DetailPageTest, InnerPathsEncodeTheirIds) {
  auto repaste = ZETask::createWithSender(nullptr, ZARepasteDetailData::kCategory, 0, 1);
  repaste->argDict()->set("repasteId", "5001&fuid=1");
  repaste->argDict()->set("fuid", Value(std::int64_t(10002)));
  // "&" becomes %26 and "=" becomes %3D, so "5001&fuid=1" stays one value. Unencoded it would put
  // a second fuid in front of the real one, 10002.
  EXPECT_EQ(ZARepasteDetailData::innerPath(*repaste),
            "/repaste/detail.php?&urpid=5001%26fuid%3D1&use_str_id=1&video=2&fuid=10002");
  auto diary = ZETask::createWithSender(nullptr, ZADiaryDetailData::kCategory, 0, 1);
  diary->argDict()->set("diaryId", "7/../x");
  diary->argDict()->set("fuid", "5 6");
  // The slashes are encoded and the dots are kept, so "7/../x" remains a single query value, and
  // the space in the user id turns into %20.
  EXPECT_EQ(ZADiaryDetailData::innerPath(*diary), "/diary/view.php?fuid=5%206&did=7%2F..%2Fx");
}

TEST_F(DetailPageTest, LinkRoutingTable) {
  using A = ZADetailViewController::LinkAction;
  struct Case {
    const char* url;
    A action;
    const char* outside;
  } cases[] = {
      {"extern://application.open=https://www.tavelo.test/app", A::OpenOutside,
       "https://www.tavelo.test/app"},
      {"extern://application.open=http://a.test/x?y=1", A::OpenOutside, "http://a.test/x?y=1"},
      // As the engine hands the link over, the empty port's colon dropped.
      {"extern://application.open=https//www.tavelo.test/app", A::OpenOutside, "https://www.tavelo.test/app"},
      {"extern://application.open=file//etc/passwd", A::Refused, ""},
      {"extern://application.open=file:///etc/passwd", A::Refused, ""},
      {"extern://application.open=javascript:alert(1)", A::Refused, ""},
      {"extern://application.open=tel:123", A::Refused, ""},
      {"extern://application.open=", A::Refused, ""},
      {"extern://video=http://v.test/1.mp4", A::Video, ""},
      {"https://itunes.apple.com/app/id1", A::OpenOutside, "https://itunes.apple.com/app/id1"},
      {"itmss://itunes.apple.com/app/id1", A::Refused, ""},
      {"about:blank", A::LoadInPlace, ""},
      {"http://www.tavelo.test/article/9001", A::Browser, ""},
      {"file:///etc/passwd", A::Browser, ""},  // the browser page loads only the web
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // Starts with a text that no row expects, so the rows with "" also prove that routeForURL
    // empties the output when nothing is to be opened outside.
    std::string outside = "x";
    EXPECT_EQ(ZADetailViewController::routeForURL(c.url, &outside), c.action);
    EXPECT_EQ(outside, c.outside);
  }
}

TEST_F(DetailPageTest, OthersRepasteShowsItsPageAndButtons) {
  auto page = openPage(repasteOpen(kOthersRepaste, Value("10002")));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->viewState(), ZADetailViewController::kRepastePage);
  ASSERT_TRUE(shown(*page));
  EXPECT_NE(pageText(*page).find("城郊十条徒步路线"), std::string::npos);
  EXPECT_EQ(overlayText(), "");
  EXPECT_EQ(page->titleLabel()->text(), "张伟的转帖");
  EXPECT_EQ(logged("115"), std::vector<std::string>{"repaste"});
  // Someone else's: a share item, both buttons enabled and in the bar.
  ASSERT_TRUE(page->rightNavItem());
  // The user's own item carries a ui::Button here and the share item is another kind of view, so
  // the failed cast tells the two apart.
  EXPECT_FALSE(dynamic_cast<ui::Button*>(page->rightNavItem()));
  EXPECT_TRUE(page->leftOpButton()->isEnabled());
  EXPECT_TRUE(page->rightOpButton()->isEnabled());
  EXPECT_FALSE(page->leftOpButton()->isHidden());
  ASSERT_TRUE(page->commentActionView());
  EXPECT_EQ(page->commentActionView()->commonButtons().size(), 2u);
  EXPECT_EQ(page->commentActionView()->state(), ZAUICommentInputView::kDocked);

  // The strip comes with the first scroll: 15 of the 17 opinions, under the HTML.
  EXPECT_FALSE(page->tagListView());
  page->webScrollView()->setContentOffset({0, 5});
  settle();
  ASSERT_TRUE(page->tagListView());
  EXPECT_EQ(tags(*page).size(), 15u);
  EXPECT_EQ(page->tagListView()->frame().origin.y, page->detailWebView()->frame().size.height);
  // The content is exactly as high as web view and strip together, so the reader can scroll to the
  // last tags and finds no gap below them.
  EXPECT_EQ(page->webScrollView()->contentSize().height,
            page->detailWebView()->frame().size.height + page->tagListView()->frame().size.height);
  auto* scroller = page->webScrollView();
  // Content height less frame height is the furthest offset that still fills the frame, which
  // brings the strip into the picture.
  scroller->setContentOffset({0, scroller->contentSize().height - scroller->frame().size.height});
  renderPage(*page, "repaste-page");

  // A vote: a second tap while it runs does nothing.
  TagButton* first = tags(*page)[0];
  // Both pointers are taken before the first vote and the second is used again after its answer,
  // so the strip must keep its buttons through a vote.
  TagButton* second = tags(*page)[1];
  first->sendActionsForControlEvents(ui::kTouchUpInside);
  // The flag goes up within the tap itself, before the server can answer, and is down again once
  // the answer has been handled.
  EXPECT_TRUE(page->isRepasteing());
  EXPECT_EQ(overlayText(), "正在转发");
  second->sendActionsForControlEvents(ui::kTouchUpInside);
  // One entry for two taps: the second tap was dropped before it was logged.
  EXPECT_EQ(logged("104"), std::vector<std::string>{"repastechoice"});
  ASSERT_TRUE(answered());
  EXPECT_FALSE(page->isRepasteing());
  EXPECT_EQ(overlayText(), "转发成功");
  // Gives the success text time to go, so that the next text checked belongs to the second vote.
  settle(1.2);
  // The server counts one opinion a user: it says so.
  second->sendActionsForControlEvents(ui::kTouchUpInside);
  ASSERT_TRUE(answered());
  EXPECT_EQ(overlayText(), "你已发表过观点");
  // A refused vote leaves the page open, unlike a repaste that no longer exists, which closes it.
  EXPECT_EQ(top(), "ZADetailViewController");
}

TEST_F(DetailPageTest, LikeAndReshareThenTheServersRefusalAndATransportFailure) {
  // 5001 + 1 is repaste 5002. The user id is a number here and a text when the page is opened
  // again below, and the stored answer has to be found both times.
  auto page = openPage(repasteOpen(kOthersRepaste + 1, Value(std::int64_t(10003))));
  ASSERT_TRUE(page && shown(*page));
  page->leftButtonPressed();
  ASSERT_TRUE(answered());
  EXPECT_FALSE(page->leftOpButton()->isEnabled());

  // The handler is called directly, not through the button. The later calls can therefore still
  // send a request although the button is disabled by then.
  page->rightButtonPressed();
  EXPECT_EQ(overlayText(), "正在转帖");
  ASSERT_TRUE(answered());
  EXPECT_EQ(overlayText(), "转帖成功");
  EXPECT_FALSE(page->rightOpButton()->isEnabled());
  EXPECT_EQ(logged("104"), std::vector<std::string>{"directrepaste"});
  settle(1.2);

  // The server refuses a second re-share.
  page->rightButtonPressed();
  ASSERT_TRUE(answered());
  EXPECT_EQ(overlayText(), "已转过该贴");
  settle(1.2);
  // Nobody answers: a failure, not the refusal.
  std::string host = ZAConfigs::sharedInstance().apiHostStr();
  // Nothing is expected to listen at this address, so the request fails without any answer from
  // the server. The configuration is shared, so the old host is put back once the failure has been
  // handled.
  ZAConfigs::sharedInstance().setApiHostStr("http://127.0.0.1:9");
  page->rightButtonPressed();
  ASSERT_TRUE(answered());
  EXPECT_EQ(overlayText(), ZADetailViewController::kReshareFailed);
  ZAConfigs::sharedInstance().setApiHostStr(host);
  settle(1.2);
  stack_->popWidget(page.get(), false);
  settle();

  // Opened again: the stored answer shows at once, liked and re-shared.
  auto again = openPage(repasteOpen(kOthersRepaste + 1, Value("10003")));
  ASSERT_TRUE(again);
  // Checked before the wait for the new answer, so only data kept from the first visit can have
  // brought the button up.
  EXPECT_FALSE(again->leftOpButton()->isHidden());
  ASSERT_TRUE(answered());
  EXPECT_FALSE(again->leftOpButton()->isEnabled());
  EXPECT_FALSE(again->rightOpButton()->isEnabled());
}

TEST_F(DetailPageTest, TypedOpinionIsSentAndAScrollBeforeTheAnswerLeavesNoTags) {
  // Scrolled before the answer is handled.
  ASSERT_TRUE(stack_->pushWidget(stack_->currentWidget().get(), "ZADetailViewController",
                                 repasteOpen(kOthersRepaste + 5, Value("10002"), "王芳的转帖"), false));
  // The page is pushed straight onto the stack instead of through openPage(), so that the scroll
  // below can come before the answer is handled.
  auto page = std::dynamic_pointer_cast<ZADetailViewController>(stack_->currentWidget());
  ASSERT_TRUE(page && page->webScrollView());
  // The delegate method is called by hand while no opinions are known. It creates the strip
  // anyway, and that strip has no tags.
  page->scrollViewDidScroll(*page->webScrollView());
  ASSERT_TRUE(shown(*page));
  ASSERT_TRUE(page->tagListView());
  EXPECT_TRUE(tags(*page).empty());
  page->webScrollView()->setContentOffset({0, 10});
  settle();
  // The opinions have arrived by now, but the strip already exists, and a later scroll does not
  // fill it.
  EXPECT_TRUE(tags(*page).empty());

  auto& bar = *page->commentActionView();
  // The two buttons leave the bar while the user types. The commit brings them back at once,
  // without waiting for the answer.
  page->commentInputViewBeginEdit(bar, bar.inputViewOfTxt());
  EXPECT_TRUE(bar.commonButtons().empty());
  page->commentInputViewCommitString(bar, "说得 & 好");
  EXPECT_EQ(overlayText(), "正在转发");
  EXPECT_EQ(bar.commonButtons().size(), 2u);
  ASSERT_TRUE(answered());
  EXPECT_EQ(overlayText(), "转发成功");
  // A typed opinion is logged as "repastevote", a tapped tag as "repastechoice", both under 104.
  EXPECT_EQ(logged("104"), std::vector<std::string>{"repastevote"});
}

TEST_F(DetailPageTest, OwnRepasteDeletesAfterConfirmation) {
  auto page = openPage(repasteOpen(kOwnRepaste, Value(kDemoUid), "桔瓦小演的转帖"));
  ASSERT_TRUE(page && shown(*page));
  ASSERT_TRUE(dynamic_cast<ui::Button*>(page->rightNavItem()));
  page->deleteRepaste();
  ASSERT_TRUE(page->deleteSheet());
  // Calling the delegate method by hand leaves the sheet in place, so it can be answered twice: 1
  // cancels and makes no alert, 0 goes on to the alert. The alert is answered in the same way, and
  // only its 0 sends the deletion.
  page->clickedButtonAtIndex(*page->deleteSheet(), 1);  // cancel
  EXPECT_FALSE(page->deleteAlert());
  page->clickedButtonAtIndex(*page->deleteSheet(), 0);
  ASSERT_TRUE(page->deleteAlert());
  EXPECT_EQ(page->deleteAlert()->message(), "确定删除转帖");
  page->clickedButtonAtIndex(*page->deleteAlert(), 1);  // 取消
  settle();
  EXPECT_EQ(top(), "ZADetailViewController");
  page->clickedButtonAtIndex(*page->deleteAlert(), 0);
  ASSERT_TRUE(answered());
  settle(1);
  EXPECT_EQ(top(), "Root");
}

TEST_F(DetailPageTest, ErrnoTexts) {
  // A repaste the server no longer has: its text, then the page leaves.
  auto gone = openPage(repasteOpen(4999, Value("10002")));
  // Waits with answered() and not with shown(), because an error brings no article for the web
  // view to display.
  ASSERT_TRUE(gone && answered());
  EXPECT_EQ(overlayText(), "转帖已删除");
  settle(1.2);
  EXPECT_EQ(top(), "Root");

  // Nobody answers.
  std::string host = ZAConfigs::sharedInstance().apiHostStr();
  ZAConfigs::sharedInstance().setApiHostStr("http://127.0.0.1:9");
  // An id that was not asked for above, so no earlier answer can hide the failed request.
  auto offline = openPage(repasteOpen(4998, Value("10002")));
  ASSERT_TRUE(offline && answered());
  EXPECT_EQ(overlayText(), "无网络联接");
  ZAConfigs::sharedInstance().setApiHostStr(host);
  settle(1.2);
  EXPECT_EQ(top(), "Root");

  // A diary the user may not read: the page stays.
  auto diary = openPage(
      Value(base::Dictionary::make({{"diaryId", "777"}, {"fuid", "10002"}, {"diaryTitle", "张伟的日记"}})));
  ASSERT_TRUE(diary && answered());
  EXPECT_EQ(diary->viewState(), ZADetailViewController::kDiaryPage);
  EXPECT_EQ(overlayText(), "无权限访问");
  settle(1.2);
  EXPECT_EQ(top(), "ZADetailViewController");
}

TEST_F(DetailPageTest, DiaryPageLikesAndOpensItsComments) {
  ZEJson item = feedDiary();
  std::string id(item.getStringForKey("id"));
  // Stops here if the feed holds no diary, since the item is then empty and the page would be
  // opened without an id.
  ASSERT_FALSE(id.empty());
  std::string fname(item.getStringForKey("fname"));
  // repasteId is present but empty. An empty id must not count as a repaste, or the page would
  // take the wrong view state.
  auto page = openPage(Value(base::Dictionary::make({{"repasteId", ""},
                                                     {"diaryId", id},
                                                     {"fuid", item.getObjectForKey("fuid")},
                                                     {"diaryTitle", fname + "的日记"}})));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->viewState(), ZADetailViewController::kDiaryPage);
  ASSERT_TRUE(shown(*page));
  EXPECT_EQ(logged("115"), std::vector<std::string>{"diary"});
  EXPECT_TRUE(page->rightOpButton()->isHidden());
  EXPECT_FALSE(page->commentActionView());
  EXPECT_EQ(page->commentLabel()->text(), "评论" + fname + "的日记");
  // 271 + 49 = 320: with the right button hidden, the like button reaches the right edge of a page
  // 320 wide.
  EXPECT_EQ(page->leftOpButton()->frame(), gfx::Rect(271, 3, 49, 49));
  EXPECT_TRUE(page->leftOpButton()->isEnabled());
  renderPage(*page, "diary-page");

  page->leftButtonPressed();
  ASSERT_TRUE(answered());
  EXPECT_FALSE(page->leftOpButton()->isEnabled());
  settle(1.2);

  page->commentButtonPressed();
  settle();
  ASSERT_EQ(top(), "ZACommentViewController");
  ZEJson opened = ZEJson::jsonWithObject(topData());
  // Type 2 makes the comment screen speak of a diary. The id is passed on as well, and the name is
  // the page title without its ending "的日记".
  EXPECT_EQ(opened.getIntForKey("kCommentList_Int32_Type"), 2);
  EXPECT_EQ(opened.getLongLongForKey("kCommentList_Int64_Objectid"), base::toInt64(id));
  EXPECT_EQ(std::string(opened.getStringForKey("kCommentList_Str_Fname")), fname);
  stack_->popWidget(stack_->currentWidget().get(), false);
  settle();

  // A title without "的日记" names nobody.
  auto other = openPage(Value(base::Dictionary::make(
      {{"diaryId", id}, {"fuid", item.getObjectForKey("fuid")}, {"diaryTitle", "日记一篇"}})));
  ASSERT_TRUE(other && answered());
  other->commentButtonPressed();
  settle();
  ASSERT_EQ(top(), "ZACommentViewController");
  // "日记一篇" does not have the ending, so the name stays empty; the whole title must not be taken
  // for a person's name.
  EXPECT_EQ(std::string(ZEJson::jsonWithObject(topData()).getStringForKey("kCommentList_Str_Fname")), "");
}

TEST_F(DetailPageTest, LinksOfThePage) {
  auto page = openPage(repasteOpen(kOthersRepaste + 3, Value("10005")));
  ASSERT_TRUE(page && shown(*page));
  // An ordinary link opens the in-app browser.
  page->detailWebView()->stringByEvaluatingJavaScriptFromString(
      "document.querySelector('a[href^=\"http\"]').click()");
  // The click comes back to the page by way of the web engine, so the browser may open only after
  // the script call has returned.
  ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return top() == "ZAWebViewController"; }, kWebWait));
  ZEJson browser = ZEJson::jsonWithObject(topData());
  EXPECT_EQ(std::string(browser.getStringForKey("webUrl")), "http://www.tavelo.test/article/9004");
  EXPECT_TRUE(browser.getBoolForKey("autoTitle"));
  settle();
  stack_->popWidget(stack_->currentWidget().get(), false);
  settle();
  // The page's own "open outside" link hands the web address to the system and leaves.
  std::size_t opened = ui::Application::shared().openedURLs().size();
  // The list of opened addresses belongs to the shared application and may already have entries,
  // so the wait compares it with the size taken before the click.
  page->detailWebView()->stringByEvaluatingJavaScriptFromString(
      "document.querySelector('a[href^=\"extern\"]').click()");
  ASSERT_TRUE(base::RunLoop::main().runUntil(
      [&] { return ui::Application::shared().openedURLs().size() > opened; }, kWebWait));
  EXPECT_EQ(ui::Application::shared().openedURLs().back(), "https://www.tavelo.test/app");
  settle();
  EXPECT_EQ(top(), "Root");
  // Anything but the web is not handed out, and the page stays.
  auto again = openPage(repasteOpen(kOthersRepaste + 3, Value("10005")));
  ASSERT_TRUE(again);
  // Asks the delegate method directly about the link. False keeps the web view from loading the
  // address, and the checks below show that it was not handed to the system either.
  EXPECT_FALSE(again->shouldStartLoad(*again->detailWebView(),
                                      {"extern://application.open=file:///etc/passwd"},
                                      ui::WebNavigationType::LinkClicked));
  settle();
  EXPECT_EQ(ui::Application::shared().openedURLs().size(), opened + 1);
  EXPECT_EQ(top(), "ZADetailViewController");
}

TEST_F(DetailPageTest, SharesThroughTheKits) {
  auto qq = std::make_shared<RecordingKit>(Kit::Service::QQ, base::Dictionary::make());
  auto weChat = std::make_shared<RecordingKit>(Kit::Service::WeChat, base::Dictionary::make());
  Kit::setShared(Kit::Service::QQ, qq);
  Kit::setShared(Kit::Service::WeChat, weChat);
  auto page = openPage(repasteOpen(kOthersRepaste, Value("10002")));
  ASSERT_TRUE(page && shown(*page));
  ZEJson answer = page->getCurrentViewData();
  std::string link = page->shareLink();
  // Only the end of the link is compared, so the host in front is left open. The ids are read as
  // text from suid and surpid of the answer.
  EXPECT_TRUE(link.ends_with("/repaste/detail.php?uid=" + std::string(answer.getStringForKey("suid")) +
                             "&urpid=" + std::string(answer.getStringForKey("surpid"))))
      << link;

  page->shareButtonPressed();
  ASSERT_TRUE(page->shareSheet());
  EXPECT_EQ(logged("125"), std::vector<std::string>{"shareClick"});
  auto& sheet = *page->shareSheet();
  page->shareButtonClick(sheet, sheet.shareWXCircleFriend());
  page->shareButtonClick(sheet, sheet.shareWXButton());
  ASSERT_EQ(weChat->calls.size(), 2u);
  EXPECT_EQ(weChat->calls[0].first, "sendReq");
  // The scene follows the order of the clicks: 1 for shareWXCircleFriend and 0 for shareWXButton.
  EXPECT_EQ(weChat->calls[0].second->get("scene").intValue(), 1);
  EXPECT_EQ(weChat->calls[1].second->get("scene").intValue(), 0);
  EXPECT_EQ(weChat->calls[1].second->get("webpageUrl").stringValue().str(), link);
  EXPECT_EQ(weChat->calls[1].second->get("title").stringValue().str(), "张伟的转帖");
  // The message title is the one the page was opened with, while the description is the title from
  // the server's answer.
  EXPECT_EQ(weChat->calls[1].second->get("description").stringValue().str(),
            std::string(answer.getStringForKey("title")));

  // A call that fails outright gives the same alert as the results 1 and 3, and a result with no
  // text of its own, such as 7, gives none.
  struct Case {
    std::optional<int> result;
    const char* alert;
  } cases[] = {{0, ""},          {2, "发送失败"}, {-1, "发送失败"},           {3, "未安装手Q"},
               {1, "未安装手Q"}, {7, ""},         {std::nullopt, "未安装手Q"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alert);
    qq->result = c.result;
    page->shareButtonPressed();
    page->shareButtonClick(*page->shareSheet(), page->shareSheet()->shareQQButton());
    ASSERT_FALSE(qq->calls.empty());
    EXPECT_EQ(qq->calls.back().first, "sendNews");
    EXPECT_EQ(qq->calls.back().second->get("url").stringValue().str(), link);
    ASSERT_TRUE(qq->calls.back().second->get("previewImageData").isData());
    EXPECT_FALSE(qq->calls.back().second->get("previewImageData").dataValue()->empty());
    std::string alert = page->sendResultAlert() ? page->sendResultAlert()->message() : "";
    EXPECT_EQ(alert, c.alert);
    if (page->sendResultAlert()) {
      // The alert can still be read after it is dismissed, as the title check shows. The next
      // round has to clear it: the row for 7 follows one with an alert and expects none.
      page->sendResultAlert()->dismissWithClickedButtonIndex(0, false);
      EXPECT_EQ(page->sendResultAlert()->title(), "Error");
    }
  }
  // The product's kit is not installed.
  Kit::setShared(Kit::Service::QQ, std::make_shared<Kit>(Kit::Service::QQ, base::Dictionary::make()));
  page->shareButtonClick(*page->shareSheet(), page->shareSheet()->shareQQButton());
  ASSERT_TRUE(page->sendResultAlert());
  EXPECT_EQ(page->sendResultAlert()->message(), "未安装手Q");
  std::vector<std::string> shares = logged("125");
  // One entry for each of the two clicks. The QQ sends in the loop must not be counted under these
  // names.
  EXPECT_EQ(std::count(shares.begin(), shares.end(), "shareToweixin"), 1);
  EXPECT_EQ(std::count(shares.begin(), shares.end(), "shareToweixinfriend"), 1);
}

TEST(DetailPageThumb, LongerSideAtMost100) {
  // The longer side is brought down to 100 and the other follows: 50x400 is scaled by 0.25, and
  // 12.5 is cut to 12. A picture that already fits, such as 40x30, is not enlarged.
  struct Case {
    int w, h, tw, th;
  } cases[] = {{200, 50, 100, 25}, {50, 400, 12, 100}, {40, 30, 40, 30}, {100, 100, 100, 100}};
  for (const auto& c : cases) {
    auto thumb = ZADetailViewController::thumbImage(gfx::Image::create(c.w, c.h));
    EXPECT_EQ(thumb.pixelWidth(), c.tw) << c.w << "x" << c.h;
    EXPECT_EQ(thumb.pixelHeight(), c.th) << c.w << "x" << c.h;
  }
}

}  // namespace

TAVELO_REGISTER_CLASS_NAMED(TestRepastePlaceholder, "TestRepastePlaceholder");
