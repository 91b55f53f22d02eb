/*
 * Follows an item from a layout, through the info dictionary it builds, into the cell that shows
 * it, and then checks the cells' pressed and grouped looks and the paging of a template list. A
 * layout and a cell are both found by registered name; modelListData turns an item into info, and
 * setCellInfo spreads that info over the cell's frame, elements, tap info and picture addresses.
 * The paging test feeds JSON answers to TemplateData, which keeps its state under a list ID. The
 * grouped-row test changes the main screen's system version, which is shared, and so has to put it
 * back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ZETask.h"
#include "layout/TemplateData.h"
#include "layout/TemplateModel2UI.h"
#include "layout/UniviewValue.h"
#include "layout/ZATableViewCell.h"
#include "layout/ZECell.h"
#include "layout/ZEModel2UI.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Json.h"
#include "platform/ui/Screen.h"

namespace {

// Remembers what its element-tree view showed when the dictionary arrived.
class OrderCell : public ZECell {
 public:
  void setCellDicInfo(base::DictionaryRef info) override {
    // The elements are read before the base class gets the dictionary, so this holds what the view
    // showed at the moment of the call.
    elementsWhenKept = uniview().elements();
    ZECell::setCellDicInfo(std::move(info));
  }
  base::ArrayRef elementsWhenKept;
};

// A layout that lays an item out as one line of its "text", 30 points high.
class LineModel2UI : public ZEModel2UI {
 public:
  base::DictionaryRef itemData(const base::Value& item, ui::IndexPath, int width, bool onlyHeight) override {
    // A height-only request stops at the size, which spares building elements that a list would
    // not draw.
    if (onlyHeight) return cellInfo({static_cast<double>(width), 30});
    auto text =
        base::Dictionary::make({{"element_type", "UNText"}, {"text", item.dictionaryValue()->get("text")}});
    UniviewValue::setRect(*text, "frame", {10, 5, 200, 20});
    return cellInfo({static_cast<double>(width), 30}, base::Array::make({text}), item, {"http://p/1.jpg"});
  }
};

}  // namespace

// The tests reach these classes only through the strings given here, so a string changed on one
// side makes the lookup return null.
TAVELO_REGISTER_CLASS_NAMED(LineModel2UI, "TestLineModel2UI");
TAVELO_REGISTER_CLASS_NAMED(OrderCell, "TestOrderCell");

namespace {

TEST(ItemCellTest, ALayoutByNameGivesTheCellItsSizeElementsTapInfoAndPictures) {
  auto layout = ZEModel2UI::layoutNamed("TestLineModel2UI");
  ASSERT_NE(layout, nullptr);
  // The second lookup returns the same object, so a layout is shared between its users and
  // anything it stored for one row would still be there for the next.
  EXPECT_EQ(ZEModel2UI::layoutNamed("TestLineModel2UI"), layout);
  EXPECT_EQ(ZEModel2UI::layoutNamed("NoSuchModel2UI"), nullptr);

  auto item = base::Dictionary::make({{"text", "你好"}});
  auto items = base::Array::make({item});
  auto height = layout->modelListData(items, item, {0, 0}, 320, true);
  EXPECT_EQ(ZEModel2UI::sizeOf(height), (gfx::Size{320, 30}));
  EXPECT_FALSE(height->contains("elements"));

  auto cell = ZECell::cellNamed("TestOrderCell", "line");
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->reuseIdentifier(), "line");
  auto* order = dynamic_cast<OrderCell*>(cell.get());
  ASSERT_NE(order, nullptr);
  // Taken before setCellInfo so it can be compared with what OrderCell saw. Had the cell drawn
  // first, OrderCell would have seen the new elements instead.
  auto before = cell->uniview().elements();
  auto info = layout->modelListData(items, item, {0, 0}, 320, false);
  cell->setCellInfo(info);

  EXPECT_EQ(order->elementsWhenKept, before);  // kept first, drawn after
  EXPECT_EQ(cell->cellDicInfo(), info);
  EXPECT_EQ(cell->uniview().frame(), gfx::Rect(0, 0, 320, 30));
  EXPECT_EQ(cell->uniview().elements(), info->get("elements").arrayValue());
  EXPECT_EQ(cell->uniview().univiewInfo(), base::Value(item));
  // The cell wraps the layout's plain list of addresses in a dictionary under the key "i".
  EXPECT_EQ(cell->downloadUrls(),
            base::Value(base::Dictionary::make({{"i", base::Array::make({"http://p/1.jpg"})}})));
  EXPECT_EQ(cell->uniview().superview(), &cell->contentView());
}

TEST(ItemCellTest, ALayoutThatGivesNothingMakesAnEmptyRowWithoutTapInfo) {
  auto layout = ZEModel2UI::layoutNamed("TemplateModel2UI");
  ASSERT_NE(layout, nullptr);
  auto info = layout->modelListData(base::Array::make(), base::Dictionary::make(), {0, 3}, 320, false);
  EXPECT_EQ(info, nullptr);
  // A null info is valid input for sizeOf and gives a zero size, so a caller need not test for it
  // first.
  EXPECT_EQ(ZEModel2UI::sizeOf(info), gfx::Size());

  ZECell cell;
  // The cell is filled at 320 by 40 first, so the checks below show that null info clears a used
  // cell and not just that a new cell is empty.
  cell.setCellInfo(ZEModel2UI::cellInfo({320, 40}, base::Array::make()));
  cell.setCellInfo(info);
  EXPECT_EQ(cell.uniview().frame(), gfx::Rect());
  EXPECT_TRUE(cell.uniview().elements()->empty());
  EXPECT_TRUE(cell.uniview().univiewInfo().isAbsent());
  EXPECT_TRUE(cell.downloadUrls().isAbsent());
  // The width is part of the key, so heights measured at one width are not taken for a row of
  // another.
  EXPECT_EQ(ZEModel2UI::heightCacheKey("dynamic_list", 320), "height_cache_dynamic_list_320");
}

TEST(ItemCellTest, PressingShowsThePressedLookOnlyWhereTheListAsksForIt) {
  ZECell cell;
  // Without setSupportHighLighted a press changes neither the background nor the element view.
  cell.setHighlighted(true);
  EXPECT_EQ(cell.contentView().backgroundColor(), gfx::Color::clear());
  EXPECT_FALSE(cell.uniview().highLigthed());
  cell.setSelected(true);
  EXPECT_EQ(cell.selectionStyle(), ui::TableViewCellSelectionStyle::None);

  cell.setSupportHighLighted(true);
  cell.setHighlighted(true);
  EXPECT_EQ(cell.contentView().backgroundColor(), gfx::Color::rgba(0, 0, 0, 0.1));
  EXPECT_TRUE(cell.uniview().highLigthed());
  cell.setHighLightedColor(gfx::Color::hex(0xEEEEEE));
  cell.setDefaultColor(gfx::Color::white());
  // The cell is already pressed here; setting it again shows the new colour in place of the
  // default black at 0.1.
  cell.setHighlighted(true);
  EXPECT_EQ(cell.contentView().backgroundColor(), gfx::Color::hex(0xEEEEEE));
  cell.setHighlighted(false);
  EXPECT_EQ(cell.contentView().backgroundColor(), gfx::Color::white());
  EXPECT_FALSE(cell.uniview().highLigthed());
}

TEST(ItemCellTest, GroupedRowsShowTheSeparatorOnMiddleAndBottomRowsOnly) {
  ZATableViewCell cell;
  EXPECT_EQ(cell.position(), ZATableViewCell::kSingle);
  struct Case {
    int position;
    bool line;
  };
  // Positions 2 and 3 show the line. All five values, 4 and 5 included, must still give a
  // background picture.
  for (Case c : {Case{1, false}, Case{2, true}, Case{3, true}, Case{4, false}, Case{5, false}}) {
    cell.setPosition(c.position);
    EXPECT_EQ(!cell.lineView().isHidden(), c.line) << c.position;
    EXPECT_FALSE(cell.bgImageView().image().isNull()) << c.position;
  }
  cell.setHighlighted(true);
  EXPECT_FALSE(cell.bgSelectedImageView().isHidden());
  EXPECT_TRUE(cell.bgImageView().isHidden());
  cell.setHighlighted(false);
  EXPECT_TRUE(cell.bgSelectedImageView().isHidden());
  EXPECT_FALSE(cell.bgImageView().isHidden());
}

TEST(ItemCellTest, GroupedRowsStandInTheBlockTheirSystemGivesThem) {
  struct Case {
    const char* version;
    gfx::Rect content, background;
  };
  // The version belongs to the shared main screen. It is restored at the end, and the checks
  // between are EXPECTs, which let the test run on to that line after a failure.
  const std::string before = ui::Screen::main().systemVersion();
  // On 6.1 the content itself is inset by 10 on each side, 320 - 20 = 300, and the background
  // fills it. On 7.0 the content keeps all 320 and the background alone is inset by 8, 320 - 16 =
  // 304.
  for (const Case& c : {Case{"6.1", {10, 0, 300, 44}, {10, 0, 300, 44}},   // inset by the grouped table
                        Case{"7.0", {0, 0, 320, 44}, {8, 0, 304, 44}}}) {  // the row's own inset
    SCOPED_TRACE(c.version);
    ui::Screen::main().setSystemVersion(c.version);
    // A new cell is built after each version change, so no layout from the earlier version carries
    // over.
    ZATableViewCell cell;
    cell.setFrame({0, 0, 320, 44});
    cell.layoutIfNeeded();
    EXPECT_EQ(cell.contentView().frame(), c.content);
    // The background's rectangle is converted to the cell's coordinates, since its own frame is
    // relative to its parent and would not show an inset made by that parent.
    EXPECT_EQ(cell.bgImageView().convertRectTo(cell.bgImageView().bounds(), &cell), c.background);
  }
  ui::Screen::main().setSystemVersion(before);
}

TEST(ItemCellTest, TheTemplateCategoryPagesByTimeAndTotal) {
  TemplateData data;
  auto answer = [](const char* json) { return ZEJson::jsonWithObject(base::Json::parse(json).value()); };
  // The third argument is the kind of request, 0 for a refresh and 1 for the next page; the last
  // is the list ID, the same 7 that the ForID calls ask about.
  auto refresh = ZETask::createWithSender(nullptr, "TemplateData", 0, 7);
  auto more = ZETask::createWithSender(nullptr, "TemplateData", 1, 7);
  EXPECT_EQ(data.getDataRequestForTask(refresh)->httpMethod(), ZEDataRequest::kHttpPost);
  EXPECT_EQ(data.getDataRequestForTask(more)->requestApi(), "/mobile/agent3.json");
  EXPECT_EQ(data.getDataRequestForTask(ZETask::createWithSender(nullptr, "TemplateData", 2, 7))->httpMethod(),
            ZEDataRequest::kHttpGet);

  EXPECT_FALSE(data.canGetMoreForID(7));
  EXPECT_TRUE(
      data.processJson(answer(R"({"total":3,"list":[{"id":1,"time":100},{"id":2,"time":90}]})"), refresh));
  // The time of the last item, 90, becomes the mark from which the next page goes back. Two items
  // of a total of 3 are held, so there is more to get.
  EXPECT_EQ(data.beforeTimeForID(7), 90);
  EXPECT_TRUE(data.canGetMoreForID(7));
  // This answer has no total, so the 3 from the refresh still stands. The item is appended, 2 + 1
  // = 3, and paging ends.
  EXPECT_TRUE(data.processJson(answer(R"({"list":[{"id":3,"time":80}]})"), more));
  EXPECT_EQ(data.objectListCountForID(7), 3);
  EXPECT_EQ(data.beforeTimeForID(7), 80);
  EXPECT_FALSE(data.canGetMoreForID(7));
  // Kind 5 is not one that processJson handles, so it returns false even for a well-formed answer.
  EXPECT_FALSE(
      data.processJson(answer(R"({"list":[]})"), ZETask::createWithSender(nullptr, "TemplateData", 5, 7)));
}

}  // namespace
