// One user's repaste list: rows from the sandbox, paging by the last id, answers
// for other users left alone, and the repaste page opened from a row.

#include "RepasteFixture.h"
#include "detail/ZARepasteListController.h"
#include "detail/ZARepasteListData.h"
#include "platform/base/Json.h"

namespace {

using namespace repaste_test;

class RepasteListTest : public RepasteFixture {
 protected:
  // A missing answer is recorded as a failure but does not stop the test, and the list may be
  // null, so callers assert on it.
  std::shared_ptr<ZARepasteListController> openList(base::Value data) {
    auto list = open<ZARepasteListController>("ZARepasteListController", std::move(data));
    EXPECT_TRUE(answered());
    return list;
  }
  // A space follows each id, the last one too, so the expected strings end in a space.
  static std::string ids(const base::ArrayRef& rows) {
    std::string out;
    for (const auto& r : *rows) out += std::string(r.dictionaryValue()->get("id").stringValue()) + " ";
    return out;
  }
};

TEST_F(RepasteListTest, RowsPageByTheLastIdAndOpenTheRepastePage) {
  auto list = openList(base::Value(base::Dictionary::make({{"fuid", kDemoUid + 1}, {"fname", "张伟"}})));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->navigationItem()->title(), "张伟的转帖");
  EXPECT_FALSE(list->loadingView());
  EXPECT_EQ(ids(list->dataArr()), "5026 5021 5016 5011 5006 5001 ");
  // Six repastes plus one row make 7; the get-more row has index 6.
  EXPECT_EQ(list->tableView().numberOfRows(0), 7);  // and the get-more row
  render("repaste-list");

  // Get more asks from the last id; with nothing older the rows and the get-more row stay.
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(ZARepasteListData::kCategory);
  auto more = ZETask::createWithSender(nullptr, ZARepasteListData::kCategory, 1, kDemoUid + 1);
  // The path is built here without sending the task. The last stored row, 5001, becomes lasturpid,
  // and fuid is empty because this task's argDict has none.
  EXPECT_EQ(std::dynamic_pointer_cast<ZARepasteListData>(data)->innerPath(*more),
            "repaste/index.php?&uid=&verify=&fuid=&lasturpid=5001&n=20");
  // The offset lies beyond the rows, so the end of the scroll asks for the next page.
  list->tableView().setContentOffset({0, 1000});
  list->scrollViewDidEndDecelerating(list->tableView());
  ASSERT_TRUE(answered());
  EXPECT_EQ(ids(list->dataArr()), "5026 5021 5016 5011 5006 5001 ");
  EXPECT_EQ(list->tableView().numberOfRows(0), 7);

  // Another user's list answering leaves these rows alone.
  auto other = ZETask::createWithSender(nullptr, ZARepasteListData::kCategory, 0, kDemoUid + 2);
  other->argDict()->set(ZARepasteListData::kFuidKey, "10003");
  other->addToEngine();
  ASSERT_TRUE(answered());
  EXPECT_EQ(ids(list->dataArr()), "5026 5021 5016 5011 5006 5001 ");

  // Row 1 is the second id, 5021. It travels as text while fuid is a number, and the title is the
  // one this list shows.
  list->didSelectRow(list->tableView(), {0, 1});
  settle();
  EXPECT_EQ(top(), "ZADetailViewController");
  EXPECT_EQ(base::Json::write(topData()).value(),
            R"({"fuid":10002,"repasteId":"5021","repasteTitle":"张伟的转帖"})");
  EXPECT_EQ(logged("127"), std::vector<std::string>{"table"});
  stack_->popWidget(stack_->currentWidget().get(), false);
  settle();
  // Index 6 comes after the repastes 0 to 5, so there is no repaste to open and the list stays on
  // top.
  list->didSelectRow(list->tableView(), {0, 6});  // the get-more row
  settle();
  EXPECT_EQ(top(), "ZARepasteListController");
}

TEST_F(RepasteListTest, AFeedItemWithATextIdOpensTheListAndAnEmptyListAsksWithNoLastId) {
  // The fuid is text here and a number in the test above; both forms must open the list.
  auto list =
      openList(base::Value(base::Dictionary::make({{"fuid", "10003"}, {"fname", "王芳"}, {"ntype", 1088}})));
  ASSERT_TRUE(list);
  EXPECT_EQ(ids(list->dataArr()), "5022 5017 5012 5007 5002 ");

  auto data = std::dynamic_pointer_cast<ZARepasteListData>(
      ZEDataManager::sharedInstance().getZEDataForCategory(ZARepasteListData::kCategory));
  // Nothing is stored under id 777, so there is no last row and lasturpid stays empty.
  auto more = ZETask::createWithSender(nullptr, ZARepasteListData::kCategory, 1, 777);
  // The ampersand must arrive as %26; sent raw, it would end the fuid value and begin a new
  // parameter.
  more->argDict()->set(ZARepasteListData::kFuidKey, "7&7");
  EXPECT_EQ(data->innerPath(*more), "repaste/index.php?&uid=&verify=&fuid=7%267&lasturpid=&n=20");
}

}  // namespace
