/*
 * Checks how chat rows are prepared and drawn. An item's text is first rewritten if the client
 * cannot show it, then setInfo lays the item out in a cell, while the static height() has to
 * arrive at the same layout without a cell. Time lines are decided earlier, over the whole list,
 * and reach the cell as showTime. Cells are reused between items, so several tests feed one cell
 * in a row to see what is reset and what is kept.
 */
#include <gtest/gtest.h>

#include "ChatSandbox.h"
#include "messages/ZAChatDetailViewController.h"
#include "messages/ZAMessageDetailCell.h"
#include "platform/gfx/FixedMetricsTextMeasurer.h"

// Bubbles: their content rewrites, geometry, send states and time lines. With the
// fixed metrics a 14-point Chinese character is 14 points wide, a line 16.8 high.

namespace {

using namespace chat_test;

ZAMessageDetailObj bubble(const std::string& fuid, const std::string& text, bool showTime = false) {
  ZAMessageDetailObj item;
  item.fuid = fuid;
  item.chatContentString = text;
  item.showTime = showTime;
  return item;
}

class BubbleTest : public ChatSandboxTest {
 protected:
  // As a fixture member it is in force before a test body starts and until it ends, so the exact
  // widths and heights below do not depend on installed fonts.
  gfx::TextMeasurer::Scope fixed_{std::make_shared<gfx::FixedMetricsTextMeasurer>()};
};

TEST_F(BubbleTest, ContentTheClientCannotShowIsRewritten) {
  struct Case {
    std::optional<std::string> text;
    std::string shown;
    bool system;
  };
  const std::string notice = ZAMessageDetailObj::kUnsupported;
  // The file notice needs both the phrase and a link; the phrase alone stays ordinary text. For
  // joins and quits only the name between the colon and "#}" survives, so "x(TG_QUIT):张伟#} 离开了"
  // becomes "张伟". Without that colon the text is left alone.
  for (const Case& c :
       std::initializer_list<Case>{{std::nullopt, notice, true},
                                   {"我发送了文件 <a class=\"f\">x.doc</a>", notice, true},
                                   {"发送了文件，但没有链接", "发送了文件，但没有链接", false},
                                   {"{#(TG_JOIN):周小北#}", "周小北", true},
                                   {"x(TG_QUIT):张伟#} 离开了", "张伟", true},
                                   {"(TG_JOIN) 没有名字", "(TG_JOIN) 没有名字", false},
                                   {"普通的话", "普通的话", false}}) {
    ZAMessageDetailObj item;
    item.chatContentString = c.text;
    item.convertUnsupportMsg();
    EXPECT_EQ(item.chatContentString.value_or(""), c.shown) << c.text.value_or("(none)");
    EXPECT_EQ(item.isSystemMessage, c.system) << c.text.value_or("(none)");
  }
  // Starts as true so that the check below proves the function writes false itself.
  bool system = true;
  EXPECT_EQ(ZAChatDetailViewController::convertChatString("你好", &system), "你好");
  EXPECT_FALSE(system);
  // Everything up to the first colon goes and every "#}" is removed, not just the last one. The
  // space after the colon stays.
  EXPECT_EQ(ZAChatDetailViewController::convertChatString("{#系统消息(abc): 欢迎#}加入#}", &system),
            " 欢迎加入");
  EXPECT_TRUE(system);
  EXPECT_EQ(ZAChatDetailViewController::convertChatString("{#系统消息 没有冒号#}", &system),
            "{#系统消息 没有冒号#}");
  EXPECT_FALSE(system);
}

TEST_F(BubbleTest, OwnBubblesSitRightOthersLeftWithTheirWidthCapped) {
  ZAMessageDetailCell cell;
  struct Case {
    std::string fuid;
    std::string text;
    double bubbleX, bubbleWidth, contentX;
  };
  // Three characters are 42 wide and the bubble adds 26, giving 68. Own bubbles end at 272 and
  // others start at 47, with the text 16 in from that edge: 272 - 16 - 42 = 214, and 47 + 16 = 63.
  // Twenty characters would be 280 wide, so they wrap at 14 a line, which is 196.
  for (const Case& c : std::initializer_list<Case>{
           {"10001", "中文字", 272 - 68, 68, 214},
           {"10007", "中文字", 47, 68, 63},
           {"", "中文字", 47, 68, 63},  // no sender: drawn on the left
           {"10001", "一二三四五六七八九十一二三四五六七八九十", 272 - 219, 219, 256 - 196},
           {"10007", "一二三四五六七八九十一二三四五六七八九十", 47, 220, 63}}) {
    cell.setInfo(bubble(c.fuid, c.text));
    EXPECT_EQ(cell.chatBgImageView().frame().x(), c.bubbleX) << c.fuid << " " << c.text;
    EXPECT_EQ(cell.chatBgImageView().frame().width(), c.bubbleWidth) << c.fuid << " " << c.text;
    EXPECT_EQ(cell.chatContentView().frame().x(), c.contentX) << c.fuid << " " << c.text;
    EXPECT_EQ(cell.friendLogo().frame().x() > 160, c.fuid == "10001");
  }
}

TEST_F(BubbleTest, TimeLineFirstItemAndHeightsFollowTheLayout) {
  auto item = bubble("10007", "一行", true);
  EXPECT_DOUBLE_EQ(ZAMessageDetailCell::height(&item), 81);  // max(20 + 43, 20 + 16.8 + 18) + 18
  EXPECT_EQ(ZAMessageDetailCell::height(nullptr), 0);
  item.isFirstItem = true;
  ZAMessageDetailCell cell;
  cell.setInfo(item);
  EXPECT_FALSE(cell.timeLabel().isHidden());
  EXPECT_EQ(cell.timeLabel().frame().y(), 10);
  EXPECT_EQ(cell.chatBgImageView().frame().y(), 40);  // the header at 30, the bubble 10 below
  // The first item starts 10 lower, so the row grows by the same 10: max(30 + 43, 30 + 16.8 + 18)
  // + 18.
  EXPECT_DOUBLE_EQ(ZAMessageDetailCell::height(&item), 91);
  item.showTime = false;
  cell.setInfo(item);
  EXPECT_TRUE(cell.timeLabel().isHidden());
  // Three lines of text make a taller row than the avatar.
  auto tall =
      bubble("10007", std::string("一二三四五六七八九十一二三四") + "一二三四五六七八九十一二三四" + "一");
  const double h = ZAMessageDetailCell::textSize(tall).height;
  EXPECT_GT(h, 43 - 18);
  // 29 characters at 14 a line make three lines, 50.4 high. With no time line the 20 on top falls
  // away, and 50.4 + 18 beats the avatar's 43, so the text decides the height.
  EXPECT_DOUBLE_EQ(ZAMessageDetailCell::height(&tall), h + 18 + 18);
}

TEST_F(BubbleTest, SendStatesShowSpinnerOrFailedMarkAndAnUnknownStateKeepsThem) {
  ZAMessageDetailCell cell;
  auto item = bubble("10001", "好");
  item.chatState = ZAMessageDetailObj::kSending;
  cell.setInfo(item);
  EXPECT_TRUE(cell.sendingFlagView().isAnimating());
  EXPECT_TRUE(cell.failedButton().isHidden());
  EXPECT_LT(cell.sendingFlagView().frame().x(), cell.chatBgImageView().frame().x());
  // An unknown state touches neither the spinner nor the failed mark, so the cell keeps what the
  // previous state set. It is tried after both states because each leaves a different view
  // showing.
  item.chatState = 5;
  cell.setInfo(item);
  EXPECT_TRUE(cell.sendingFlagView().isAnimating());
  item.chatState = ZAMessageDetailObj::kFailed;
  cell.setInfo(item);
  EXPECT_FALSE(cell.sendingFlagView().isAnimating());
  EXPECT_FALSE(cell.failedButton().isHidden());
  EXPECT_EQ(cell.failedButton().frame().x(), cell.chatBgImageView().frame().x() - 28);
  item.chatState = 5;
  cell.setInfo(item);
  EXPECT_FALSE(cell.failedButton().isHidden());
  item.chatState = ZAMessageDetailObj::kSent;
  cell.setInfo(item);
  EXPECT_TRUE(cell.failedButton().isHidden());
  EXPECT_FALSE(cell.sendingFlagView().isAnimating());
}

TEST_F(BubbleTest, TimeLinesMarkTheFirstAndEachMoreThanFiveMinutesLater) {
  std::vector<ZAMessageDetailObj> list(4);
  for (auto [i, t] : {std::pair{0, 1000}, {1, 1300}, {2, 1601}, {3, 1602}}) list[i].ctime = t;
  // Each time is measured from the last one shown, not from the first message. 1602 is 602 s after
  // the first but only 1 s after 1601, which has become the new reference.
  ZAChatDetailViewController::addTimeTags(list);
  EXPECT_TRUE(list[0].showTime);
  EXPECT_FALSE(list[1].showTime);  // 300 s: not more
  EXPECT_TRUE(list[2].showTime);   // 601 s after the last shown
  EXPECT_FALSE(list[3].showTime);
}

}  // namespace
