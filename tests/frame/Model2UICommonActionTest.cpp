/*
 * Checks where a tap leads when its "touch_type" and "touch_info" go through Model2UICommonAction.
 * Screens that get pushed are recording screens, and opened() tells which one landed on a new
 * stack and with what data. Videos and photos are shown without a push, so their doubles write to
 * the list behind shown() instead. logged() reads back the log entries a test has caused so far.
 * SetUp empties that list and resets the log service, so expectations cover one test only.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "core/ZALogService.h"
#include "frame/Model2UICommonAction.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Paths.h"
#include "platform/ui/ViewController.h"
#include "support/TempDir.h"

namespace {

using base::Dictionary;
using base::Value;

// The doubles below are registered by class name and no test holds one, so their calls are kept
// outside the objects.
std::vector<std::string>& shown() {
  static std::vector<std::string> calls;
  return calls;
}

class VideoScreen : public base::Object, public ZAWebVideoPresenting {
 public:
  void presentFromController(const std::shared_ptr<ui::ViewController>& from,
                             const base::DictionaryRef& data) override {
    shown().push_back(std::string(from ? "container " : "nothing ") +
                      data->get("kWebVideo_Param_Str_Link").stringValue() + " " +
                      std::to_string(data->get("kWebVideo_Param_Int_Type").intValue()));
  }
};

class PhotoView : public base::Object, public ZAPhotoDetailShowing {
 public:
  void showPhoto(const std::string& url) override { shown().push_back("photo " + url); }
};

// A type of its own, because this screen is registered under its own class name; the other screens
// share TestRecordingScreen and differ only by uuid.
class TopicScreen : public frame_test::RecordingScreen {};

}  // namespace

// Registered under the screens' class names, so code that makes an object by such a name gets
// these recorders.
TAVELO_REGISTER_CLASS_NAMED(VideoScreen, "ZAWebVideoViewController");
TAVELO_REGISTER_CLASS_NAMED(PhotoView, "ZAPhotoDetailView");
TAVELO_REGISTER_CLASS_NAMED(TopicScreen, "ZATopicFinalViewController");

namespace frame_test {
namespace {

Value touch(int type, Value info) { return Dictionary::make({{"touch_type", type}, {"touch_info", info}}); }

// Hands out one and the same controller for its whole life, which gives the video double something
// to be presented from.
class ContainerShell : public RecordingShell {
 public:
  std::shared_ptr<ui::ViewController> containerControllr() const override { return container; }
  std::shared_ptr<ui::ViewController> container = std::make_shared<ui::ViewController>();
};

class Model2UICommonActionTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ZEFrameShell::install(shell_);
    // The folder override comes before the log service starts, and TearDown resets the service
    // before lifting it, so the service runs only while the temporary folder is in force.
    base::Paths::setDataDirOverride(home_.path());
    ZALogService::resetSharedInstance();
    ZALogService::sharedInstance().startService();
    // Maps each uuid a test pushes to the class that is made for it; a new target screen needs a
    // row here.
    auto rows = base::Array::make();
    for (const char* id : {"Root", "ZAProfileViewController", "ZAWebViewController", "ZADetailViewController",
                           "ZASendGiftViewController", "ZATeamDetailViewController"})
      rows->push(Dictionary::make({{"uuid", id}, {"class", "TestRecordingScreen"}}));
    rows->push(
        Dictionary::make({{"uuid", "ZATopicFinalViewController"}, {"class", "ZATopicFinalViewController"}}));
    ZENavigationController::setRegistryRows(rows);
    shown().clear();
  }
  void TearDown() override {
    ZALogService::resetSharedInstance();
    base::Paths::setDataDirOverride({});
    FrameTest::TearDown();
  }

  // What a tap opens from the root screen of a new stack: "id data", or "".
  std::string opened(const Value& info, const char* root = "Root") {
    // A new stack for each call keeps one tap's result from changing the next. The tap is sent
    // from the top screen, since a push from a lower one is refused.
    auto stack = makeStack();
    EXPECT_TRUE(stack->pushWidget(nullptr, root, false));
    auto from = stack->currentWidget();
    Model2UICommonAction::handleCommonMessages(info, stack.get(), from.get());
    auto now = stack->currentWidget();
    // A refused or unknown tap leaves the same widget on top, so comparing the pointers is enough
    // to tell that nothing opened.
    if (now == from) return "";
    return now->uuid() + " " + now->data().description();
  }
  // Gives "logtype:action" per entry in the order kept by the service, for example "102:news".
  // Entries pile up over all taps of a test.
  std::vector<std::string> logged() {
    std::vector<std::string> out;
    for (const auto& e : *ZALogService::sharedInstance().entries()) {
      const auto& d = *e.dictionaryValue();
      out.push_back(d.get("logtype").description() + ":" + d.get("action").stringValue());
    }
    return out;
  }

  std::shared_ptr<ContainerShell> shell_ = std::make_shared<ContainerShell>();
  testing_support::TempDir home_;
};

TEST_F(Model2UICommonActionTest, SharedCodesOpenTheirScreensWithTheirData) {
  auto user = Dictionary::make({{"UNIVIEW_USER_UID", 1001LL}, {"UNIVIEW_USER_NAME", "王小明"}});
  auto link = Dictionary::make({{"link", "http://example.com/a"}, {"title", "附链接"}});
  auto topic = Dictionary::make({{"UINVIEW_TOPIC_TITLE", "#周末#"}});
  auto gift = Dictionary::make({{"kGiftViewController_Str_InitialGift", "InitialGift_Birthday"}});
  struct Case {
    Value touch;
    Value expectedData;
    const char* screen;
  };
  // Some codes pass their data on unchanged, others rebuild it. Code 2 turns "link" into "webUrl",
  // adds two flags and drops the title. Code 31 prefers "gid" and "name" (42 wins over the user id
  // 1 beside it) and falls back to the user's id and name when they are missing.
  std::vector<Case> cases = {
      {touch(1, user), user, "ZAProfileViewController"},
      {touch(2, link),
       Dictionary::make({{"webUrl", "http://example.com/a"}, {"zoom", true}, {"autoTitle", true}}),
       "ZAWebViewController"},
      {touch(4, topic), topic, "ZATopicFinalViewController"},
      {touch(18, gift), gift, "ZASendGiftViewController"},
      {touch(19, gift), gift, "ZASendGiftViewController"},
      {touch(31, Dictionary::make({{"gid", 42}, {"name", "读书会"}, {"UNIVIEW_USER_UID", 1}})),
       Dictionary::make({{"gid", 42}, {"title", "读书会"}}), "ZATeamDetailViewController"},
      {touch(31, Dictionary::make({{"UNIVIEW_USER_UID", 43}, {"UNIVIEW_USER_NAME", "摄影组"}})),
       Dictionary::make({{"gid", 43}, {"title", "摄影组"}}), "ZATeamDetailViewController"},
      // A code given as text reads as its number.
      {Dictionary::make({{"touch_type", "1"}, {"touch_info", user}}), user, "ZAProfileViewController"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(opened(c.touch), std::string(c.screen) + " " + c.expectedData.description())
        << c.touch.description();
  // Eight taps leave just two entries, so this also holds the other six to logging nothing.
  EXPECT_EQ(logged(), (std::vector<std::string>{"102:sysmsg", "102:news"}));
}

TEST_F(Model2UICommonActionTest, ARepasteOpensItsDetailWithTheFirstPictureOnly) {
  auto user = Dictionary::make({{"UNIVIEW_USER_UID", 77LL}, {"UNIVIEW_USER_NAME", "小红"}});
  // An absent value leaves "imglist" out altogether, which makes a missing list and an empty list
  // two separate cases.
  auto with = [&](Value imglist) {
    auto repaste = Dictionary::make({{"id", 9}});
    if (!imglist.isAbsent()) repaste->set("imglist", imglist);
    return touch(5, Dictionary::make({{"user", user}, {"repaste", repaste}}));
  };
  // The ids go in as the numbers 77 and 9 but are expected as text, and the title is built from
  // the user's name.
  auto base = Dictionary::make({{"fuid", "77"}, {"repasteId", "9"}, {"repasteTitle", "小红的转帖"}});
  EXPECT_EQ(opened(with({})), "ZADetailViewController " + Value(base).description());
  EXPECT_EQ(opened(with(base::Array::make())), "ZADetailViewController " + Value(base).description());
  // The expected data gains "image" only when there is a picture, and then holds the first of the
  // two addresses.
  auto withImage = Dictionary(*base);
  withImage.set("image", "http://p/1.jpg");
  EXPECT_EQ(opened(with(base::Array::make({"http://p/1.jpg", "http://p/2.jpg"}))),
            "ZADetailViewController " + Value(Dictionary::create(withImage)).description());
  EXPECT_EQ(logged(), (std::vector<std::string>{"127:news", "127:news", "127:news"}));
}

TEST_F(Model2UICommonActionTest, OtherCodesAndRefusedPushesOpenNothing) {
  auto topic = touch(4, Dictionary::make({{"UINVIEW_TOPIC_TITLE", "#周末#"}}));
  // The same topic tap opens a screen from "Root" in the first test; from a topic screen it opens
  // nothing.
  EXPECT_EQ(opened(topic, "ZATopicFinalViewController"), "");
  // In turn: no value, plain text instead of a dictionary, two codes that open nothing here, and a
  // dictionary without a code.
  for (const Value& t : {Value(), Value("1"), touch(8, Dictionary::make()), touch(21, Dictionary::make()),
                         Value(Dictionary::make({{"touch_info", "x"}}))})
    EXPECT_EQ(opened(t), "") << t.description();

  // Only the top screen may push.
  auto stack = makeStack();
  ASSERT_TRUE(stack->pushWidget(nullptr, "Root", false));
  auto root = stack->currentWidget();
  ASSERT_TRUE(stack->pushWidget(root.get(), "ZAWebViewController", false));
  // Code 1 would open the profile from the top screen. Here the sender lies below the web screen,
  // so the web screen must stay on top.
  Model2UICommonAction::handleCommonMessages(touch(1, Dictionary::make()), stack.get(), root.get());
  EXPECT_EQ(stack->currentWidget()->uuid(), "ZAWebViewController");
  // Taps that open nothing must not be logged as if they had.
  EXPECT_TRUE(logged().empty());
}

TEST_F(Model2UICommonActionTest, VideosAndCheckInPicturesShowOverEverything) {
  auto stack = makeStack();
  ASSERT_TRUE(stack->pushWidget(nullptr, "Root", false));
  auto root = stack->currentWidget();
  // Puts a second screen above the root, so that a push sent from the root would be refused; the
  // video has to appear all the same.
  ASSERT_TRUE(stack->pushWidget(root.get(), "ZAWebViewController", false));
  // From a screen that is not the top one, and without any stack.
  Model2UICommonAction::handleCommonMessages(
      touch(3, Dictionary::make({{"link", "http://v/1"}, {"type", 2}})), stack.get(), root.get());
  Model2UICommonAction::handleCommonMessages(touch(13, Dictionary::make({{"thumbnail", "http://p/t.jpg"}})),
                                             nullptr, nullptr);
  EXPECT_EQ(shown(), (std::vector<std::string>{"container http://v/1 2", "photo http://p/t.jpg"}));
}

}  // namespace
}  // namespace frame_test
