// Comment and forward rows on the fixed-metrics measurer (15-point text is 18 high,
// 12-point 14.4): indents, heights, the reply button and separators.

#include "../feed/FeedLayoutSupport.h"
#include "detail/ZACommentsCell.h"
#include "detail/ZACommentsModel2UI.h"
#include "detail/ZAObjectCommentListData.h"

namespace {

using namespace feed_test;

class CommentRowsLayoutTest : public FeedLayoutTest {
 protected:
  static base::Value row(int main, int thread) {
    return ZEJson::jsonWithJsonString(
               R"({"mainthread":)" + std::to_string(main) + R"(,"thread_cid":)" + std::to_string(thread) +
               R"(,"fuid":10002,"fname":"张伟","flogo":"","abscont":[{"t":1,"c":"好"}],)"
               R"("stime":"10:20"})")
        .json();
  }
  static gfx::Size size(const base::DictionaryRef& info) { return ZEModel2UI::sizeOf(info); }
};

TEST_F(CommentRowsLayoutTest, ThreadsIndentRepliesAndSeparateAtTheirEnd) {
  auto list = base::Array::make({row(1, 5), row(0, 5), row(1, 6), row(1, 7)});
  ZACommentsModel2UI layout;
  struct Case {
    int index;
    double height;  // name line 18, 6 gap, time 14.4; +9 before a main comment
    bool separator;
    double textX;
  } cases[] = {
      {0, 48, false, 50},     // main, a reply follows: 10 + 18 + 6 + 14.4
      {1, 40 + 9, true, 94},  // reply before a main comment: 2 + 18 + 6 + 14.4, then 9
      {2, 48 + 9, true, 50},  // main before a main
      {3, 48 + 9, true, 50},  // the last row
  };
  for (const auto& c : cases) {
    auto info = layout.modelListData(list, list->at(c.index), ui::IndexPath::forRow(c.index, 0), 320, false);
    EXPECT_EQ(size(info).height, c.height) << c.index;
    EXPECT_EQ(info->get(ZACommentsModel2UI::kShowBottomSepline).boolValue(), c.separator) << c.index;
    auto all = placed(info->get("elements"));
    EXPECT_EQ(frameOf(all, "10:20").x(), c.textX) << c.index;
    auto buttons = ofKind(all, "ParamButton");
    bool main = c.index != 1;
    ASSERT_EQ(buttons.size(), main ? 1u : 0u) << c.index;
    // Only the height: the same height, nothing drawn.
    auto height = layout.modelListData(list, list->at(c.index), ui::IndexPath::forRow(c.index, 0), 320, true);
    EXPECT_EQ(size(height).height, c.height);
    if (!main) continue;
    EXPECT_EQ(rect(buttons[0].frame), rect({272, 0, 36, c.height}));
    EXPECT_EQ(touchType(buttons[0]), ZACommentsModel2UI::kTouchReply);
    EXPECT_EQ(touchInfo(buttons[0]).getIntForKey(ZAObjectCommentListData::kThreadId),
              5 + (c.index ? c.index - 1 : 0));
    EXPECT_EQ(touchInfo(buttons[0]).getStringForKey(ZAObjectCommentListData::kThreadUsername), "张伟");
    EXPECT_EQ(ZEJson::jsonWithObject(info->get("univiewInfo")).getIntForKey("touch_type"), 21);
  }
}

TEST_F(CommentRowsLayoutTest, ForwardRowsAreAtLeast56High) {
  ZAForwardModel2UI layout;
  auto forward = [&](const std::string& words) {
    return layout.itemData(
        ZEJson::jsonWithJsonString(R"({"uid":10003,"name":"王芳","logo":"","content":[{"t":1,"c":")" + words +
                                   R"("}],"time":1700000000})")
            .json(),
        ui::IndexPath::forRow(0, 0), 320, false);
  };
  // One line: the time ends at 48.4, so 48 + 10.
  EXPECT_EQ(size(forward("好")).height, 58);
  // Two lines (225 points hold 15 characters besides the name): 66.4, so 76.
  EXPECT_EQ(size(forward(std::string(20 * 3, ' ').replace(0, 60, "转发转发转发转发转发转发转发转发转发转发")))
                .height,
            76);
  ZAForwardCell cell;
  cell.setCellInfo(forward("好"));
  EXPECT_FALSE(cell.greyLine().isHidden());
  EXPECT_EQ(cell.greyLine().frame().y(), 56);
}

}  // namespace
