/*
 * Checks List::open, which takes the table, data id, delegate, context and options in one
 * parameter set and returns a wired list. The options are verified twice: on the header and insets
 * right after opening, and on the rows once the first load has settled.
 */
#include <gtest/gtest.h>

#include "ListTestSupport.h"
#include "frame/ObjectListModelController.h"
#include "layout/ZECell.h"

namespace list_test {
namespace {

using List = ObjectListModelController;

// Counts the load tasks it is shown and adds an argument to each.
struct Host : ObjectListModelControllerDelegate {
  int tasks = 0;
  void willLoadHttpDataWidthTask(const std::shared_ptr<ZETask>& task) override {
    ++tasks;
    task->argDict()->set("host", "added");
  }
};

class ObjectListParamsTest : public ListTest {};

// Everything the parameters carry is in place before the first rows are built.
TEST_F(ObjectListParamsTest, OpenWiresTheHostAndAppliesTheOptionsBeforeTheFirstRows) {
  world().totals[7] = 7;
  Host host;
  auto stack = makeStack();
  auto table = std::make_shared<ui::TableView>(gfx::Rect(0, 0, 320, 460));
  auto list = List::open(
      {.table = table,
       .category = kCategory,
       .dataId = 7,
       .listId = "test_list",
       .delegate = &host,
       .context = stack.get(),
       .options = {
           .top = 44, .insets = {44, 0, 0, 0}, .highlighted = true, .gdtData = ZEJson::jsonWithDictonary()}});
  EXPECT_EQ(list->tableView(), table);
  EXPECT_EQ(table->dataSource(), list.get());
  // The header is as tall as the table, 460, and ends at the top option of 44, so it starts at
  // -504.
  EXPECT_EQ(list->refreshHeader()->frame().y(), -44 - 460);
  EXPECT_EQ(list->insert().top, 44);

  list->displayToOffset(List::kNeverShown);
  ASSERT_TRUE(settle());
  EXPECT_EQ(host.tasks, 1);
  EXPECT_EQ(table->numberOfRows(0), 8);  // seven items and the ad in row 6
  auto cell = std::dynamic_pointer_cast<ZECell>(table->cellForRow({0, 0}));
  ASSERT_TRUE(cell);
  EXPECT_TRUE(cell->supportHighLighted());
  // Stops observing before the local host and stack are destroyed.
  list->removeDataObserver();
}

}  // namespace
}  // namespace list_test
