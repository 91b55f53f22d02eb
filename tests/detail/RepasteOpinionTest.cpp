// Opinions on a repaste: the tag strip's rows and colours, the two requests'
// inner paths, and the tag screen's vote, typed opinion and delayed close.

#include <cmath>

#include "RepasteFixture.h"
#include "detail/RepasteRequests.h"
#include "detail/TagButton.h"
#include "detail/ZARepasteDetailTagViewController.h"
#include "platform/base/Json.h"
#include "platform/gfx/FixedMetricsTextMeasurer.h"

namespace {

using namespace repaste_test;

// Ids count up from 1 in the order of the names.
base::Value tags(std::initializer_list<const char*> names) {
  auto list = base::Array::make();
  std::int64_t id = 1;
  for (const char* n : names) list->push(base::Value(base::Dictionary::make({{"id", id++}, {"name", n}})));
  return base::Value(list);
}

std::vector<gfx::Rect> frames(const ui::View& strip) {
  std::vector<gfx::Rect> out;
  for (const auto& v : strip.subviews()) out.push_back(v->frame());
  return out;
}

TEST(TagStripTest, RowsWrapAtTheRightEdgeAndStopAtFifteen) {
  // 14-pt characters: Han 14 wide, so a name of n Han characters is 14n + 20 wide.
  gfx::TextMeasurer::Scope fixed(std::make_shared<gfx::FixedMetricsTextMeasurer>());
  ui::View strip;
  auto noTap = [](TagButton&) {};
  const char* ten = "一二三四五六七八九十";
  // Each name is 14 * 10 + 20 = 160 wide. The first button spans 8 to 168; a second beside it
  // would end at 328 and wraps instead. The returned height is the bottom of the last row: 27 + 2
  // * 33 = 93.
  EXPECT_EQ(TagButton::layoutTagStrip(tags({ten, ten}), strip, noTap), 93);
  EXPECT_EQ(frames(strip), (std::vector<gfx::Rect>{{8, 27, 160, 33}, {8, 60, 160, 33}}));

  // A first name wider than the row leaves the first row empty and keeps its width.
  EXPECT_EQ(TagButton::layoutTagStrip(tags({"一二三四五六七八九十一二三四五六七八九十一"}), strip, noTap),
            93);
  EXPECT_EQ(frames(strip), (std::vector<gfx::Rect>{{8, 60, 314, 33}}));

  // Neighbours touch; the earlier buttons are gone.
  EXPECT_EQ(TagButton::layoutTagStrip(tags({"赞", "好文", "mark"}), strip, noTap), 60);
  EXPECT_EQ(frames(strip), (std::vector<gfx::Rect>{{8, 27, 34, 33}, {42, 27, 48, 33}, {90, 27, 48, 33}}));

  // An empty list returns 0 and not the 27 above the first row, and the buttons of the previous
  // call are removed as well.
  EXPECT_EQ(TagButton::layoutTagStrip(tags({}), strip, noTap), 0);
  EXPECT_TRUE(strip.subviews().empty());

  auto many = base::Array::make();
  // Ids start at 0 here, so the eighth button must carry tag id 7. Of the 17 tags, the last two
  // get no button.
  for (int i = 0; i < 17; ++i) many->push(base::Value(base::Dictionary::make({{"id", i}, {"name", "a"}})));
  TagButton::layoutTagStrip(base::Value(many), strip, noTap);
  ASSERT_EQ(strip.subviews().size(), 15u);
  auto* eighth = dynamic_cast<TagButton*>(strip.subviews()[7].get());
  ASSERT_TRUE(eighth);
  EXPECT_EQ(eighth->tagid(), 7);
  EXPECT_EQ(eighth->layer().borderWidth, 0.5);
}

TEST(TagStripTest, ColoursRunFromRedToGrey) {
  // Each pair is red and green; blue is checked against green below. The first seven steps lose 18
  // red and 3 green each, from 231, 85 to 123, 67. From index 7 on they are greys that gain 14
  // each, from 118 to 216.
  const int expected[15][2] = {{231, 85},  {213, 82},  {195, 79},  {177, 76},  {159, 73},
                               {141, 70},  {123, 67},  {118, 118}, {132, 132}, {146, 146},
                               {160, 160}, {174, 174}, {188, 188}, {202, 202}, {216, 216}};
  for (int i = 0; i < 15; ++i) {
    gfx::Color c = TagButton::colorAt(i);
    // Channels are fractions of 1, so they are scaled and rounded before being compared with whole
    // numbers.
    EXPECT_EQ(std::lround(c.r * 255), expected[i][0]) << i;
    EXPECT_EQ(std::lround(c.g * 255), expected[i][1]) << i;
    EXPECT_EQ(c.g, c.b) << i;
  }
}

TEST(RepasteRequestTest, IdsTravelEncodedAndAnEmptyTagIdSendsTheTypedForm) {
  auto task = ZETask::createWithSender(nullptr, "ZARepasteDetailTagData", 0, kDemoUid);
  // With a tagId the request names an existing tag and has no tag parameter; the empty tagId
  // further down switches it to tagString.
  task->argDict()->set("tagId", "900100");
  task->argDict()->set("fuid", "10004");
  task->argDict()->set("repasteId", "9001");
  EXPECT_EQ(ZARepasteDetailTagData::innerPath(*task),
            "/repaste/tag_submit.php?&urpid=9001&suid=10004&tagid=900100&repflag=1");
  task->argDict()->set("tagId", "");
  // Already percent-encoded by the caller and passed on unchanged: encoding it again would turn
  // %E5 into %25E5. The fuid, by contrast, is encoded when the path is built.
  task->argDict()->set("tagString", "%E5%A5%BD");
  task->argDict()->set("fuid", "1&x=2#");
  EXPECT_EQ(ZARepasteDetailTagData::innerPath(*task),
            "/repaste/tag_submit.php?&urpid=9001&suid=1%26x%3D2%23&tag=%E5%A5%BD&repflag=1");

  auto share = ZETask::createWithSender(nullptr, "ZARepasteSubmitData", 0, 9001);
  share->argDict()->set("fuid", std::int64_t{10002});
  // The rid goes out as urpid with its slashes encoded as %2F, so the text stays inside one
  // parameter. The dots need no encoding.
  share->argDict()->set("rid", "9001/../x");
  share->argDict()->set("reptype", "repaste");
  EXPECT_EQ(ZARepasteSubmitData::innerPath(*share),
            "/repaste/repaste_submit.php?&fuid=10002&urpid=9001%2F..%2Fx&reptype=repaste");
}

class TagScreenTest : public RepasteFixture {
 protected:
  // The stored answer of repaste 5001 as its page would hand it over.
  base::Value answer(std::initializer_list<const char*> names) {
    // The count arrives as text. The vote is later found on the server under surpid 9001, so that
    // is the id the screen votes on, not the 5001 of the page it came from.
    return base::Value(base::Dictionary::make(
        {{"vnum", "12"}, {"taglist", tags(names)}, {"suid", "10004"}, {"surpid", "9001"}}));
  }
  std::shared_ptr<ZARepasteDetailTagViewController> openScreen(base::Value data) {
    return open<ZARepasteDetailTagViewController>("ZARepasteDetailTagViewController", std::move(data));
  }
};

TEST_F(TagScreenTest, AVoteCountsOnceAndTheScreenClosesWhateverTheAnswer) {
  auto screen = openScreen(answer({"说得好", "支持", "有道理"}));
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->infoLabel().text(), "共有12人发表观点");
  ASSERT_EQ(screen->taglistView().subviews().size(), 3u);
  // The three names are 62, 48 and 62 wide and fit in one row, which gives 27 + 33 = 60.
  EXPECT_EQ(screen->tagScrollerView().contentSize().height, 60);
  render("repaste-opinions");

  // A cast to a reference throws if the subview is not a TagButton, so no null check is needed.
  auto& first = dynamic_cast<TagButton&>(*screen->taglistView().subviews()[0]);
  auto& second = dynamic_cast<TagButton&>(*screen->taglistView().subviews()[1]);
  first.sendActionsForControlEvents(ui::kTouchUpInside);
  // The busy flag and the overlay are set during the tap itself, before an answer can arrive. The
  // second tap runs into that flag, which is why one request is counted.
  EXPECT_TRUE(screen->isRepasteing());
  EXPECT_EQ(overlayText(), "正在转发");
  second.sendActionsForControlEvents(ui::kTouchUpInside);  // busy: ignored
  EXPECT_EQ(ZEEngine::sharedInstance().getAllRequest().size(), 1u);
  ASSERT_TRUE(answered());
  EXPECT_FALSE(screen->isRepasteing());
  EXPECT_EQ(overlayText(), "转发成功");
  EXPECT_EQ(logged("104"), std::vector<std::string>{"repastechoice"});
  settle(0.8);  // 1.3 s after the answer
  EXPECT_EQ(top(), "ZARepasteDetailTagViewController");
  // Brings the time since the answer to 1.3 + 0.3 = 1.6 s. The screen was still open at 1.3 s, so
  // the close falls between the two; the later cases settle 1.6 s in one go.
  settle(0.3);
  EXPECT_EQ(top(), "Root");
  EXPECT_TRUE(server_->database().hasRepasteMark("vote", kDemoUid, 9001));

  // Typed after voting: the server counts nothing and says so.
  screen = openScreen(answer({"说得好"}));
  screen->commentInputViewCommitString(screen->commentActionView(), "好 & 坏");
  ASSERT_TRUE(answered());
  EXPECT_EQ(overlayText(), ZARepasteDetailTagViewController::kAlreadyVoted);
  settle(1.6);
  EXPECT_EQ(top(), "Root");

  // Not reaching the server is not "already voted".
  screen = openScreen(answer({"说得好"}));
  // The fault stays set until the answer has come back, so that it hits this vote, and is then
  // cleared.
  server_->setFaults({0, 1});
  dynamic_cast<TagButton&>(*screen->taglistView().subviews()[0])
      .sendActionsForControlEvents(ui::kTouchUpInside);
  ASSERT_TRUE(answered());
  server_->setFaults({});
  EXPECT_EQ(overlayText(), ZARepasteDetailTagViewController::kVoteFailed);
  EXPECT_FALSE(screen->isRepasteing());
  settle(1.6);
  EXPECT_EQ(top(), "Root");
}

TEST_F(TagScreenTest, NoOpinionsLeaveOnlyTheCount) {
  auto screen = openScreen(answer({}));
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->infoLabel().text(), "共有12人发表观点");
  EXPECT_TRUE(screen->taglistView().subviews().empty());
  EXPECT_EQ(screen->tagScrollerView().contentSize().height, 0);
  // Leaving cancels the delayed close of a vote.
  screen->showLoadingFinishView(ZARepasteDetailTagViewController::Outcome::Done);
  stack_->popWidget(screen.get(), false);
  // Longer than the delay, which is over by 1.6 s, so a close that was not cancelled would have
  // run by now.
  settle(2);
  EXPECT_EQ(top(), "Root");
}

}  // namespace
