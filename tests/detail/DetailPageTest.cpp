// The shared detail page: ids by kind, the delete button, the header and its tabs,
// the visitor strip from the sandbox, the list switch and its offsets, and which
// forward uploads count.

#include "DetailPageFixture.h"
#include "detail/DynamicFinalInputController.h"
#include "detail/ZAObjectVisitorListData.h"
#include "detail/ZAVisitorListController.h"
#include "feed/ZAHeaderIconView.h"
#include "layout/Uniview.h"
#include "platform/base/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace {

using namespace detail_page_test;

// The tnum of 120 lies beyond the 99 that the header's labels show in full.
const char* const kOwnRecord = R"({"ntype":1018,"rid":"501","fuid":"10001","fname":"我","cnum":3,"tnum":120,
  "intro":[{"t":1,"c":"今天天气真好"}],"stime":"刚刚"})";
// A forward has two ids: its own rid 502, which its comments hang on, and the source's rid 400,
// which its forwards hang on. The source names no owner, so the owner id comes out as 0.
const char* const kForwardedRecord =
    R"({"ntype":1018,"rid":"502","fuid":"10002","fname":"张伟","ntypename":"audio",
  "sub_info":{"rid":"400","intro":[{"t":1,"c":"原文"}]}})";
const char* const kCheckIn = R"({"ntype":1192,"id":"77","fuid":"10003","fname":"王芳",
  "title":{"poiname":"西湖"}})";
const char* const kAlbumForward = R"({"ntype":1242,"ntypename":6,"id":"88","fuid":"10004","fname":"李娜",
  "imglist":[{"albumid":"9001","pid":"9100","uid":"10005"}]})";
// Differs from the album forward in ntypename and in its own id. With the same image entry,
// ntypename 1 makes the pid 9100 the source, while 6 makes it the albumid 9001.
const char* const kPhotoForward = R"({"ntype":1242,"ntypename":1,"id":"89","fuid":"10004","fname":"李娜",
  "imglist":[{"albumid":"9001","pid":"9100","uid":"10005"}]})";
const char* const kOtherForward = R"({"ntype":1242,"ntypename":3,"id":"90","fuid":"10004","fname":"李娜"})";
const char* const kUnknown = R"({"ntype":7,"id":"91","fuid":"10004","fname":"李娜"})";

// Runs the page's reading of an item for each kind, including one forward and one item of unknown
// kind, which must yield zeros and not ids from a neighbouring case.
TEST_F(DetailPageTest, IdsTitleAndUsageByKind) {
  struct Case {
    const char* item;
    std::int64_t objectId, sourceId, sourceOwner;
    bool repeated;
    int repeatType;
    const char* title;
    const char* usage;
  };
  const Case cases[] = {
      {kOwnRecord, 501, 501, 0, false, 0, "我的记录", "record"},
      {kForwardedRecord, 502, 400, 0, true, 1018, "张伟的转发", "voice"},
      {kAlbumForward, 88, 9001, 10005, true, 6, "李娜的转发", "photo"},
      {kPhotoForward, 89, 9100, 10005, true, 1, "李娜的转发", "photo"},
      {kOtherForward, 0, 0, 0, true, 0, "李娜的转发", ""},
      {kCheckIn, 77, 77, 0, false, 0, "王芳的签到", "checkin"},
      {kUnknown, 0, 0, 0, false, 0, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    auto page = std::make_shared<ZACommonFinalController>();
    // The data has to be set before widgetWillShow, after which the ids, the title and the usage
    // are read. No stack is needed for that.
    page->setData(json(c.item).json());
    ASSERT_TRUE(page->widgetWillShow(false));
    EXPECT_EQ(page->objectId(), c.objectId);
    EXPECT_EQ(page->sourceId(), c.sourceId);
    EXPECT_EQ(page->sourceOwnerId(), c.sourceOwner);
    EXPECT_EQ(page->bRepeated(), c.repeated);
    EXPECT_EQ(page->repeatType(), c.repeatType);
    EXPECT_EQ(page->titleString(), c.title);
    EXPECT_EQ(page->usageAction(), c.usage);
  }
}

// A forward is also a record by ntype, yet it gets no button, so the kind alone does not decide.
TEST_F(DetailPageTest, OnlyTheAuthorsOwnRecordOffersDeletion) {
  const std::pair<const char*, bool> cases[] = {
      {kOwnRecord, true}, {kForwardedRecord, false}, {kCheckIn, false}, {kAlbumForward, false}};
  for (const auto& [item, button] : cases) {
    SCOPED_TRACE(item);
    auto page = open("ZACommonFinalController", json(item).json());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->deleteButton() != nullptr, button);
    stack_->popWidget(page.get(), false);
    advance(0.5);
  }
}

TEST_F(DetailPageTest, HeaderCountsTabsAndHeight) {
  auto page = open("ZACommonFinalController", json(kOwnRecord).json());
  ASSERT_TRUE(page);
  auto& header = *page->headerController();
  // The answers to the page's list requests write the counts too, so the item's own numbers are
  // set only after these have ended.
  ASSERT_TRUE(waitUi(engineIdle));
  // The item's own "cnum" 3 and "tnum" 120 (the lists' answers set them again).
  page->setCommentAndForwardCount();
  EXPECT_EQ(header.commentLabel()->text(), "评论 3");
  EXPECT_EQ(header.forwardLabel()->text(), "转发 99+");
  // 99 is the last number shown as it is; from 100 on the label reads "99+".
  const std::pair<int, const char*> counts[] = {{0, "评论 0"}, {99, "评论 99"}, {100, "评论 99+"}};
  for (const auto& [n, text] : counts) {
    header.setCommentCount(n);
    EXPECT_EQ(header.commentLabel()->text(), text);
  }
  // The header sits above the table's content, as high as its three parts.
  ASSERT_TRUE(waitUi([&] {
    return header.visitorListController()->visitorCount() > 0 &&
           ZEEngine::sharedInstance().getAllRequest().empty();
  }));
  // The strip changes the header's height when visitors arrive. The extra half second lets that
  // settle before frames are compared.
  advance(0.5);
  double h = header.headerUniview()->frame().height() + header.visitorListController()->frame().height() +
             ZACommonFinalHeaderController::kSwitchBarHeight;
  // The header lies at a negative y inside the table, in room made by an equal top inset. All
  // three places cut the height to a whole number, so a height of 210.4 gives y -210, height 210
  // and inset 210.
  EXPECT_EQ(header.view()->frame(), gfx::Rect(0, -static_cast<int>(h), 320, static_cast<int>(h)));
  EXPECT_EQ(page->tableView()->contentInset().top, static_cast<int>(h));
  EXPECT_EQ(header.listSwitchContainer()->frame().maxY(), static_cast<int>(h));

  // The selected tab again changes nothing.
  header.commentClicked();
  EXPECT_EQ(page->currentListType(), 0);
  // The page and the header each keep the selected tab, so both are checked after the switch,
  // along with the cursor and the two label colours.
  header.forwardClicked();
  advance(0.35);
  EXPECT_EQ(page->currentListType(), 1);
  EXPECT_EQ(header.selectedBtnType(), 1);
  EXPECT_EQ(header.cursorImage()->frame().x(), ZACommonFinalHeaderController::kForwardCursorX);
  EXPECT_EQ(header.forwardLabel()->textColor(), gfx::Color::hex(0x333333));
  EXPECT_EQ(header.commentLabel()->textColor(), gfx::Color::hex(0xB4B4B4));
}

TEST_F(DetailPageTest, CheckInHeaderHasNoForwardTab) {
  auto page = open("ZACommonFinalController", json(kCheckIn).json());
  ASSERT_TRUE(page);
  auto& header = *page->headerController();
  EXPECT_TRUE(header.forwardBtn()->isHidden());
  EXPECT_TRUE(header.forwardLabel()->isHidden());
  EXPECT_TRUE(header.view()->viewWithTag(ZACommonFinalHeaderController::kForwardIconTag)->isHidden());
}

TEST_F(DetailPageTest, ListsSwitchOnOneTableAndKeepTheHeaderWhereItWas) {
  auto page = open("ZACommonFinalController", json(kForwardedRecord).json());
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->objectListController());
  // Comments of the forward itself.
  EXPECT_EQ(page->listDataId(), 502);
  auto table = page->tableView();
  table->setContentOffset({0, 30});
  // The page is called as the header would call it. True means that the list was switched; asking
  // for the list already shown returns false.
  ASSERT_TRUE(page->headerControllerWillChangeListTo(*page->headerController(), 1));
  // Forwards of its source, refreshing (never shown before).
  EXPECT_EQ(page->listDataId(), 400);
  EXPECT_EQ(page->listCategory(), ZACommonFinalController::kRecordForwardCategory);
  EXPECT_EQ(page->savedOffset(0), 30);
  // The forwards were never shown, so they have no offset of their own yet, while the comments'
  // offset of 30 was stored on leaving them.
  EXPECT_EQ(page->savedOffset(1), ZACommonFinalController::kUnsaved);
  EXPECT_FALSE(page->headerControllerWillChangeListTo(*page->headerController(), 1));
  table->setContentOffset({0, 55});
  ASSERT_TRUE(page->headerControllerWillChangeListTo(*page->headerController(), 0));
  // Going back at 55 gives the comments 55 too and not their old 30. The header scrolls with the
  // table, so returning to 30 would make it jump.
  EXPECT_EQ(page->savedOffset(0), 55);
  EXPECT_EQ(page->savedOffset(1), 55);

  // List tasks carry the page's ids.
  auto comments =
      ZETask::createWithSender(nullptr, std::string_view(ZACommonFinalController::kCommentCategory));
  page->willLoadHttpDataWidthTask(comments);
  // Compared as written JSON, so the order of the keys counts as well. The comments take the
  // forward's own id 502, whereas the forwards below take the source's 400.
  EXPECT_EQ(
      base::Json::write(comments->argDict()).value_or(""),
      R"({"kCommentList_Int32_Type":1018,"kCommentList_Int64_Objectid":502,"kCommentList_Int64_Fuid":10002})");
  auto forwards =
      ZETask::createWithSender(nullptr, std::string_view(ZACommonFinalController::kRecordForwardCategory));
  page->willLoadHttpDataWidthTask(forwards);
  EXPECT_EQ(base::Json::write(forwards->argDict()).value_or(""),
            R"({"type":1018,"objectid":400,"ownerid":0})");
}

TEST_F(DetailPageTest, VisitorsComeFromTheServerAndOpenTheirProfile) {
  auto page = open("ZACommonFinalController", json(kOwnRecord).json());
  ASSERT_TRUE(page);
  auto strip = page->headerController()->visitorListController();
  // Waits for the engine to be idle as well, so no later answer replaces the strip while the test
  // holds its views.
  ASSERT_TRUE(waitUi([&] { return strip->visitorCount() > 0 && engineIdle(); }));
  // Item 501: 3 people of the demo world; the first liked it.
  EXPECT_EQ(strip->visitorCount(), 3);
  EXPECT_EQ(strip->countTextLabel()->text(), "3");
  auto visitors = ZEDataManager::sharedInstance()
                      .getZEDataForCategory(ZAObjectVisitorListData::kCategory)
                      ->getZEJsonObjectForID(501)
                      .getJsonForKey("data");
  // An avatar's tag is 100 plus its index, so 101 is the second visitor, compared with index 1 of
  // the stored list below.
  ui::View* icon = strip->visitorsContainer()->viewWithTag(101);
  ASSERT_TRUE(icon);
  page->commonFinalHeader(*page->headerController(), *icon);
  EXPECT_EQ(top(), "ZAProfileViewController");
  ZEJson opened = ZEJson::jsonWithObject(topData());
  EXPECT_EQ(std::string(opened.getStringForKey("UNIVIEW_USER_UID")),
            std::string(visitors.getJsonForIndex(1).getStringForKey("uid")));
  EXPECT_EQ(std::string(opened.getStringForKey("UNIVIEW_USER_NAME")), "王芳");
  stack_->popWidget(stack_->currentWidget().get(), false);
  advance(0.5);
  // Outside the stored visitors: nothing opens.
  ui::View far;
  // Tag 140 stands for index 40, far beyond the three visitors stored.
  far.setTag(140);
  page->commonFinalHeader(*page->headerController(), far);
  EXPECT_EQ(top(), "ZACommonFinalController");
}

// A finished forward counts when it names either the item itself or its source. The id may come as
// the task's data id or, when that is 0, from the arguments.
TEST_F(DetailPageTest, OnlyForwardsOfThisItemRaiseItsForwardCount) {
  auto comments =
      ZEDataManager::sharedInstance().getZEDataForCategory(ZACommonFinalController::kCommentCategory);
  if (!comments) GTEST_SKIP() << "comment lists are not registered";
  auto page = open("ZACommonFinalController", json(kForwardedRecord).json());
  ASSERT_TRUE(page);
  ASSERT_TRUE(waitUi(engineIdle));
  ZEJson stored = comments->getZEJsonObjectForID(502);
  ASSERT_TRUE(stored.json().isDictionary());
  // Set after the engine is idle, or the list's answer could overwrite the 7 that the checks count
  // from.
  stored.setDataForKey(base::Value(7), "tnum");
  auto finished = [&](const char* category, std::int64_t dataId, base::DictionaryRef args) {
    auto task = ZETask::createWithSender(nullptr, std::string_view(category), 0, dataId);
    if (args) task->setArgDict(args);
    page->requestSuccessForTask(task);
  };
  finished(ZACommonFinalController::kForwardUploadCategory, 999, nullptr);
  // With data id 0 the object id is read from the arguments, where it is text. It names another
  // item, so the count stays at 7.
  finished(ZACommonFinalController::kForwardUploadCategory, 0,
           base::Dictionary::make({{"kForwardPost_Int64_Objectid", "12345"}}));
  EXPECT_EQ(stored.getIntForKey("tnum"), 7);
  finished(ZACommonFinalController::kForwardUploadCategory, 400, nullptr);
  finished(ZACommonFinalController::kRecordForwardUploadCategory, 0,
           base::Dictionary::make({{"kRecordForward_Int64_RecordId", "502"}}));
  // 7 + 2: one forward named the source 400 by data id, the other named the item 502 in its
  // arguments.
  EXPECT_EQ(stored.getIntForKey("tnum"), 9);
}

// The same record open twice (its page, then again from a list on it): both hear
// the forward's success and the count in the shared comment list grows once.
TEST_F(DetailPageTest, AForwardIsCountedOnceWithTwoPagesOfTheItemOpen) {
  auto comments =
      ZEDataManager::sharedInstance().getZEDataForCategory(ZACommonFinalController::kCommentCategory);
  if (!comments) GTEST_SKIP() << "comment lists are not registered";
  auto first = open("ZACommonFinalController", json(kForwardedRecord).json());
  ASSERT_TRUE(first);
  // Pushed from the first page and not through open(), which pushes from the root, so that the
  // first page stays open beneath the second.
  ASSERT_TRUE(
      stack_->pushWidget(first.get(), "ZACommonFinalController", json(kForwardedRecord).json(), false));
  advance(0.35);
  auto second = std::dynamic_pointer_cast<ZACommonFinalController>(stack_->currentWidget());
  ASSERT_TRUE(second);
  ASSERT_NE(first, second);
  ASSERT_TRUE(waitUi(engineIdle));
  ZEJson stored = comments->getZEJsonObjectForID(502);
  stored.setDataForKey(base::Value(7), "tnum");
  auto forward = ZETask::createWithSender(
      nullptr, std::string_view(ZACommonFinalController::kRecordForwardUploadCategory), 0, 0);
  forward->setArgDict(base::Dictionary::make({{"kRecordForward_Int64_RecordId", "502"}}));
  // Sent through the engine, unlike in the test before, so that both pages hear it as observers.
  // Counting per page would make the stored 7 a 9.
  ZEEngine::sharedInstance().notifyRequestSuccessForTask(forward);
  advance(0.2);
  EXPECT_EQ(stored.getIntForKey("tnum"), 8);
  EXPECT_EQ(second->headerController()->forwardLabel()->text(), "转发 8");
}

TEST_F(DetailPageTest, KeyboardKeepsTheHeaderInSightAndScrollsBack) {
  auto page = open("ZACommonFinalController", json(kOwnRecord).json());
  ASSERT_TRUE(page);
  // Once the visitors have changed the header's height.
  ASSERT_TRUE(waitUi([&] { return page->headerController()->visitorListController()->visitorCount() > 0; }));
  ASSERT_TRUE(waitUi(engineIdle));
  advance(0.5);
  auto table = page->tableView();
  auto header = page->headerController()->view();
  // Scrolls to the very top, where the whole header is in sight.
  table->setContentOffset({0, -header->frame().height()});
  ui::View bar;
  page->commentInputViewWillBegin(bar);
  // Converting to nullptr gives window coordinates, the ones the bar's frame is given in.
  gfx::Rect h = header->convertRectTo(header->bounds(), nullptr);
  // The line that the bar must not cross is the end of the header without its switch bar, less 4
  // points.
  double bottom = h.maxY() - ZACommonFinalHeaderController::kSwitchBarHeight - 4;
  // A bar above the header's end scrolls the table by the difference; one below does nothing.
  double before = table->contentOffset().y;
  page->commentInputViewWillChangeFrame(bar, {0, bottom + 10, 320, 44});
  advance(0.5);
  EXPECT_EQ(table->contentOffset().y, before);
  // The bar's top is 50 above that line, so the table scrolls by exactly 50. Cancelling later
  // returns to the offset from before the input began.
  page->commentInputViewWillChangeFrame(bar, {0, bottom - 50, 320, 44});
  advance(0.5);
  EXPECT_EQ(table->contentOffset().y, before + 50);
  page->commentInputViewCancel(bar);
  advance(0.5);
  EXPECT_EQ(table->contentOffset().y, before);
}

TEST_F(DetailPageTest, APostedCommentLeavesThePageWhereItWas) {
  // A record of the demo world with comments, opened with the record in sight.
  auto page = open("ZACommonFinalController", json(R"({"ntype":1018,"rid":"500003","fuid":"10005",
    "fname":"刘洋","cnum":4,"intro":[{"t":1,"c":"周末去爬山"}],"stime":"刚刚"})")
                                                  .json());
  ASSERT_TRUE(page);
  ASSERT_TRUE(waitUi(engineIdle));
  advance(0.5);
  auto table = page->tableView();
  const double before = table->contentOffset().y;
  auto input = std::dynamic_pointer_cast<DynamicFinalInputController>(page->inputController());
  ASSERT_TRUE(input);
  input->startInput();
  advance(0.5);
  // The bar rises with the keyboard: the record scrolls up out of its way.
  page->commentInputViewWillChangeFrame(*input->bar(), {0, 100, 320, 49});
  advance(0.5);
  // Makes sure that the page really moved, since otherwise the last check would pass without
  // anything having been restored.
  EXPECT_GT(table->contentOffset().y, before);
  input->bar()->setText("拍得真好");
  // Goes through the bar's own commit, so the page's return is tested on the path of a posted
  // comment and not of a cancelled one.
  input->bar()->commit();
  advance(1);
  // Back where it stood, the record in sight.
  EXPECT_EQ(table->contentOffset().y, before);
}

// Walks through the sheet and then the alert, cancelling each once. Nothing may be handed to Ugc
// until the alert is confirmed.
TEST_F(DetailPageTest, DeletingOwnRecordAsksTwiceAndAFailedDeletionLeavesThePage) {
  auto page = open("ZACommonFinalController", json(kOwnRecord).json());
  ASSERT_TRUE(page && page->deleteButton());
  page->deleteRecord();
  ASSERT_TRUE(page->sheet());
  EXPECT_EQ(page->sheet()->buttonTitleAtIndex(page->sheet()->destructiveButtonIndex()), "删除记录");
  page->clickedButtonAtIndex(*page->sheet(), page->sheet()->cancelButtonIndex());
  EXPECT_FALSE(page->alert());
  page->clickedButtonAtIndex(*page->sheet(), page->sheet()->destructiveButtonIndex());
  ASSERT_TRUE(page->alert());
  EXPECT_EQ(page->alert()->message(), "确定删除记录");
  page->clickedButtonAtIndex(*page->alert(), page->alert()->cancelButtonIndex());
  // The page becomes the delegate only on confirmation, so an empty delegate shows that cancelling
  // began no deletion.
  EXPECT_FALSE(Ugc::sharedInstance()->delegate());
  // Confirmed: the server refuses (it has no such record of the user), the page stays.
  page->clickedButtonAtIndex(*page->alert(), page->alert()->firstOtherButtonIndex());
  EXPECT_EQ(Ugc::sharedInstance()->delegate().get(), static_cast<UgcDelegate*>(page.get()));
  ASSERT_TRUE(waitUi(engineIdle));
  // Gives the page time in which a wrongly started pop would have finished, before checking that
  // it is still on top.
  advance(1.5);
  EXPECT_EQ(stack_->currentWidget(), page);
}

// ---- The visitor strip on its own ----

base::ArrayRef visitors(int n) {
  // The first entry has type "like", the second "comment" and the rest "visit", which the badge
  // checks rely on. The empty urls name no picture to load.
  auto list = base::Array::make();
  for (int i = 0; i < n; ++i)
    list->push(base::Dictionary::make({{"uid", std::to_string(20000 + i)},
                                       {"name", "v" + std::to_string(i)},
                                       {"url", ""},
                                       {"type", i == 0   ? "like"
                                                : i == 1 ? "comment"
                                                         : "visit"}}));
  return list;
}

class RecordingStripDelegate : public ZAVisitorListDelegate {
 public:
  void visitorListPannelWillChangeSizeTo(ZAVisitorListController&, gfx::Size size) override {
    sizes.push_back(size.height);
  }
  void headerIconClicked(ui::View& icon) override { tags.push_back(icon.tag()); }
  std::vector<double> sizes;
  std::vector<int> tags;
};

// Checks the strip's heights without a page. Avatars stand eight to a row and four rows at most,
// so 40 visitors fill 32 cells.
TEST(VisitorStripTest, RowsCounterAndOpening) {
  struct Case {
    int shown, total;
    int cells;
    const char* counter;
    bool opens;
    // The first row takes 42 points and each further one 35: 9 visitors need 42 + 35 = 77, 17 need
    // 42 + 2 * 35 = 112, and four full rows 147.
    double openHeight;
  };
  const Case cases[] = {
      {0, 0, 0, "0", false, 0},        {8, 8, 8, "8", false, 42},     {9, 9, 9, "9", true, 77},
      {40, 150, 32, "99+", true, 147}, {17, 99, 17, "99", true, 112},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    ZAVisitorListController strip;
    RecordingStripDelegate delegate;
    strip.setDelegate(&delegate);
    gfx::Size size = strip.refreshVisitorWithData(visitors(c.shown));
    // The total is set apart from the list, as the server may know of more visitors than it sends.
    // The counter and the button follow it: 150 shows as "99+", and from 9 on the button can be
    // pressed.
    strip.setVisitorTotalCount(c.total);
    EXPECT_EQ(size.height, c.shown ? 42 : 0);
    EXPECT_EQ(strip.visitorsContainer()->subviews().size(), static_cast<std::size_t>(c.cells));
    EXPECT_EQ(strip.countTextLabel()->text(), c.counter);
    EXPECT_EQ(strip.handleButton()->isUserInteractionEnabled(), c.total >= 9);
    strip.openOrCloseBtnClicked();
    if (!c.opens) {
      // With a single row there is nothing to unfold, so the delegate must not hear of a size
      // change.
      EXPECT_TRUE(delegate.sizes.empty());
      continue;
    }
    EXPECT_EQ(delegate.sizes, std::vector<double>{c.openHeight});
    EXPECT_TRUE(strip.handleButton()->isSelected());
    strip.openOrCloseBtnClicked();
    EXPECT_EQ(delegate.sizes.back(), 42);
    EXPECT_FALSE(strip.handleButton()->isSelected());
  }
}

TEST(VisitorStripTest, BadgesPlacesAndTaps) {
  ZAVisitorListController strip;
  RecordingStripDelegate delegate;
  strip.setDelegate(&delegate);
  strip.refreshVisitorWithData(visitors(20));
  // The result is null when no view has the tag or when the view is of another class, so the cells
  // used are asserted first.
  auto cell = [&](int i) {
    return dynamic_cast<ZAActionHeaderIconView*>(strip.visitorsContainer()->viewWithTag(100 + i));
  };
  ASSERT_TRUE(cell(0) && cell(1) && cell(16));
  // Only the visitor who liked the item gets a badge picture; a comment and a plain visit leave it
  // empty.
  EXPECT_FALSE(cell(0)->badge()->image().isNull());
  EXPECT_TRUE(cell(1)->badge()->image().isNull());
  EXPECT_TRUE(cell(2)->badge()->image().isNull());
  // Cells are 31 points wide and 35 apart. Index 9 is row 1, column 1, so (35, 35); index 16 is
  // row 2, column 0, so (0, 70).
  EXPECT_EQ(cell(9)->frame(), gfx::Rect(35, 35, 31, 31));
  EXPECT_EQ(cell(16)->frame(), gfx::Rect(0, 70, 31, 31));
  // The seventeenth avatar reports tag 116.
  strip.headerClick(*cell(16)->headerIconView());
  EXPECT_EQ(delegate.tags, std::vector<int>{116});
}

}  // namespace
