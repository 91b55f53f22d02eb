/*
 * Builds topics as JSON in memory, draws them in a cell and checks the resulting frames, texts and
 * subviews, with no server or screen stack. One helper makes the topic, another hands it to a new
 * cell, and the tests on reuse give the same cell a second topic. Row heights are computed from
 * the JSON alone, without a cell, so they are checked beside the frames of a drawn one. The
 * fixture fixes the text metrics and the clock: the expected numbers hold only under those
 * metrics, and animations move only when a test steps the time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "compose/ZEAudioPlayerView.h"
#include "feed/ZAHeaderIconView.h"
#include "feed/ZAWebImageView.h"
#include "frame/ZAMsgTabNewTagView.h"
#include "groups/ZATeamDetailTableViewCell.h"
#include "layout/Uniview.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/FixedMetricsTextMeasurer.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Window.h"
#include "support/ScopedManualClock.h"

// The topic card: its geometry per kind of topic, counts and badges, the comment
// strip's steps, reuse, the picture target and the pictures a list fetches. With
// the fixed metrics a line of 15-point text is 18 high.

namespace {

using Cell = ZATeamDetailTableViewCell;

std::string picture(int k) { return "http://127.0.0.1:1/pic/t" + std::to_string(k) + ".png"; }

// Comment text is a list of pieces. The first, with t 2, carries the commenter's id and name; the
// second, with t 1, carries plain text.
base::Value comment(const std::string& name, const std::string& text) {
  return base::Dictionary::make(
      {{"content",
        base::Array::make({base::Dictionary::make(
                               {{"t", "2"}, {"c", base::Dictionary::make({{"uid", "5"}, {"name", name}})}}),
                           base::Dictionary::make({{"t", "1"}, {"c", text}})})}});
}

// A topic of one line of text with `pictures` pictures, a voice clip and `comments` comments.
ZEJson topic(int pictures, bool voice = false, int comments = 0, const std::string& text = "今天天气不错") {
  auto images = base::Array::make();
  for (int k = 0; k < pictures; ++k) images->push(picture(k));
  auto list = base::Array::make();
  for (int k = 0; k < comments; ++k)
    list->push(comment("友" + std::to_string(k), "评论" + std::to_string(k)));
  // The topicid is the same for each topic built here, so a cell takes two of them for one topic
  // unless a test changes the id. The comment strip test depends on that.
  auto item = base::Dictionary::make(
      {{"topicid", "9000000001"},
       {"gid", "101"},
       {"user",
        base::Dictionary::make({{"uid", "10001"}, {"name", "小桔"}, {"logo", "http://127.0.0.1:1/a.png"}})},
       {"post_time", 1700000000},
       {"content", base::Array::make({base::Dictionary::make({{"t", "1"}, {"c", text}})})},
       {"image", base::Value(images)},
       {"cnum", comments},
       {"upnum", 3},
       {"comment_list", base::Value(list)}});
  // The key is left out entirely when there is no clip.
  if (voice) item->set("audio", base::Dictionary::make({{"url", "http://127.0.0.1:1/v.amr"}, {"len", 12}}));
  return ZEJson::jsonWithObject(base::Value(item));
}

class TopicCellTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The current player is kept outside the cells, so it is reset before the next test. Work
    // still waiting on the main loop is then run off for the same reason.
    ZEAudioPlayerView::resetCurrentPlayerView();
    base::RunLoop::main().runUntilIdle();
  }
  // Moves in steps of 0.05 and runs the loop after each, so work that one step sets off can be
  // served by the next. A call with 1.0 makes 20 steps; the small margin keeps rounding in the sum
  // from adding another.
  void advance(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.05) {
      clock_->advance(0.05);
      base::RunLoop::main().runUntilIdle();
    }
  }
  std::shared_ptr<Cell> cellFor(const ZEJson& item) {
    auto cell = std::make_shared<Cell>();
    cell->setInfo(item);
    return cell;
  }

  // Must be in force before a cell is drawn or a height is computed, which holds because members
  // are built before the test body runs.
  gfx::TextMeasurer::Scope metrics_{std::make_shared<gfx::FixedMetricsTextMeasurer>()};
  testing_support::ScopedManualClock clock_;
};

TEST_F(TopicCellTest, GeometryFollowsTheKindOfTopic) {
  struct Case {
    const char* name;
    ZEJson item;
    double height;      // row height
    double buttonsY;    // comment and like buttons
    double background;  // card height
    gfx::Rect lastPicture;
  };
  // Pictures stand three to a row, 96 apart. One picture adds 96 to the text-only height of 109,
  // nine add 288 and ten add 384. The ninth is at x = 16 + 2 * 96 = 208 and y = 82 + 2 * 96 = 274;
  // the tenth starts a fourth row at y = 370. A voice clip adds 43 to the row but 40 to the card
  // and the buttons.
  const Case cases[] = {
      {"text only", topic(0), 109, 73, 106, {}},
      {"one picture", topic(1), 205, 169, 202, {16, 82, 90, 90}},
      {"nine pictures", topic(9), 397, 361, 394, {208, 274, 90, 90}},
      {"ten pictures: the tenth alone", topic(10), 493, 457, 490, {16, 370, 90, 90}},
      {"voice", topic(0, true), 152, 113, 146, {}},
      {"comment strip", topic(0, false, 2), 137, 73, 134, {}},
      {"no text", topic(0, false, 0, ""), 89, 49, 82, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto cell = cellFor(c.item);
    EXPECT_EQ(Cell::height(c.item), c.height);
    EXPECT_EQ(cell->commentButton().frame(), gfx::Rect(188, c.buttonsY, 68, 39));
    EXPECT_EQ(cell->likeButton().frame(), gfx::Rect(253, c.buttonsY, 68, 39));
    EXPECT_EQ(cell->commentLabel().frame().x(), 229);
    EXPECT_EQ(cell->intervalImageView().frame().x(), 256);
    EXPECT_EQ(cell->likeLabel().frame().x(), 294);
    EXPECT_EQ(cell->bgImageView().frame(), gfx::Rect(5, 5, 310, c.background));
    std::size_t pictures = c.item.getJsonForKey("image").count();
    // Each picture puts two views in the array, its image view and then its button. With nine
    // pictures, index 16 is the last image view and index 17 its button, tagged 8.
    ASSERT_EQ(cell->imageViewArray().size(), 2 * pictures);
    if (pictures) {
      EXPECT_EQ(cell->imageViewArray()[2 * pictures - 2]->frame(), c.lastPicture);
      EXPECT_EQ(cell->imageViewArray().back()->tag(), static_cast<int>(pictures - 1));
    }
  }
}

TEST_F(TopicCellTest, TheVoicePlayerSitsUnderThePicturesAndLeavesWithTheClip) {
  auto cell = cellFor(topic(4, true));
  auto player = std::dynamic_pointer_cast<ZEAudioPlayerView>(cell->playerView());
  ASSERT_TRUE(player);
  // Two rows of pictures end at 82 + 192.
  EXPECT_EQ(player->frame(), gfx::Rect(16, 276, 204, 36));
  EXPECT_EQ(player->times(), 12u);
  // The player is identified by the topicid read as a number, which is too large for 32 bits.
  EXPECT_EQ(player->rid(), 9000000001LL);
  EXPECT_EQ(player->playerTag(), Cell::kPlayerTag);
  // Text-only height 109 is 78 + 31. Two rows of pictures add 192 and the clip adds 43, which
  // makes 344.
  EXPECT_EQ(Cell::height(topic(4, true)), 78 + 192 + 43 + 31);
  // The same topic id without the clip, so the player has to go even when the topic itself has not
  // changed.
  cell->setInfo(topic(4));
  EXPECT_FALSE(cell->playerView());
}

TEST_F(TopicCellTest, CountsAndBadges) {
  struct Case {
    long long count;
    std::string shown;
  };
  // 99 is the last count shown in full. The topic's comment list stays empty throughout, so the
  // label takes its number from cnum and not from the list's length.
  for (const Case& c : {Case{0, "0"}, Case{99, "99"}, Case{100, "99+"}, Case{123456, "99+"}}) {
    ZEJson item = topic(0);
    item.setDataForKey(base::Value(c.count), "cnum");
    item.setDataForKey(base::Value(c.count), "upnum");
    auto cell = cellFor(item);
    EXPECT_EQ(cell->commentLabel().text(), c.shown) << c.count;
    EXPECT_EQ(cell->likeLabel().text(), c.shown) << c.count;
  }

  ZEJson item = topic(0);
  auto cell = cellFor(item);
  EXPECT_TRUE(cell->replyView().isHidden());
  EXPECT_TRUE(cell->admin().isHidden());
  item.setDataForKey(base::Value(101), "unread_news");
  // The user entry obtained here refers to the topic's own data, so the change reaches the topic
  // that is drawn next.
  item.getJsonForKey("user").setDataForKey(base::Value(true), "is_admin");
  cell->setInfo(item);
  EXPECT_FALSE(cell->replyView().isHidden());
  EXPECT_EQ(cell->replyView().numLabel().text(), "99+");
  // The reply badge follows the name, the administrator badge the avatar's corner.
  const gfx::Rect name = cell->fnameView().frame();
  EXPECT_EQ(cell->replyView().frame(), gfx::Rect(name.x() + name.width(), name.y(), 25, name.height()));
  // With a name of no width, the check above would pass even if the badge ignored the name's
  // width.
  EXPECT_GT(name.width(), 0);
  const gfx::Rect avatar = cell->flogoView().frame();
  EXPECT_FALSE(cell->admin().isHidden());
  EXPECT_EQ(cell->admin().frame(),
            gfx::Rect(avatar.x() + avatar.width() - 16, avatar.y() + avatar.height() - 18, 20, 20));
}

TEST_F(TopicCellTest, TheCommentStripStepsAndWrapsThroughTheCopyOfTheFirst) {
  auto cell = cellFor(topic(0, false, 3));
  auto& strip = cell->commentScrollView();
  EXPECT_FALSE(strip.isHidden());
  EXPECT_EQ(strip.frame(), gfx::Rect(18, 113, 260, 19));
  // Three comments take four lines of 19, the last being the copy.
  EXPECT_EQ(strip.contentSize(), (gfx::Size{260, 4 * 19}));
  ASSERT_EQ(strip.subviews().size(), 4u);
  // The fourth line shows the first comment again.
  auto first = std::dynamic_pointer_cast<Uniview>(strip.subviews()[0]);
  auto copy = std::dynamic_pointer_cast<Uniview>(strip.subviews()[3]);
  ASSERT_TRUE(first && copy);
  EXPECT_EQ(copy->elements()->count(), first->elements()->count());

  // Steps 1 and 2 rest at 19 and 38. Step 3 moves on to the copy at 57 and must then be back at
  // index 0 and offset 0, where the same comment stands, so the wrap does not show.
  for (int step = 1; step <= 3; ++step) {
    cell->nextCommentWithAnimation();
    advance(1.0);
    EXPECT_EQ(cell->commentIndex(), step % 3) << step;
    EXPECT_EQ(strip.contentOffset().y, 19.0 * (step % 3)) << step;
  }
  // A step after the wrap goes on as usual. It also leaves the index at 1, which the redraw below
  // has to keep.
  cell->nextCommentWithAnimation();
  advance(1.0);
  EXPECT_EQ(strip.contentOffset().y, 19);

  // The same topic drawn again keeps its place; another starts from the first line.
  cell->setInfo(topic(0, false, 3));
  // The topic was built anew, so it is recognised by its topicid and not by being the same object.
  EXPECT_EQ(cell->commentIndex(), 1);
  ZEJson other = topic(0, false, 3);
  other.setDataForKey(base::Value("9000000002"), "topicid");
  cell->setInfo(other);
  EXPECT_EQ(cell->commentIndex(), 0);
  EXPECT_EQ(strip.contentOffset().y, 0);

  // One comment stays put; none hides the strip.
  cell->setInfo(topic(0, false, 1));
  // A single comment gets no copy, as there is nothing to step to.
  EXPECT_EQ(strip.subviews().size(), 1u);
  cell->nextCommentWithAnimation();
  advance(1.0);
  EXPECT_EQ(cell->commentIndex(), 0);
  EXPECT_FALSE(strip.isHidden());
  cell->setInfo(topic(0));
  EXPECT_TRUE(strip.isHidden());
  EXPECT_TRUE(cell->bottomBgImageView().isHidden());
  EXPECT_TRUE(strip.subviews().empty());
}

TEST_F(TopicCellTest, AReusedCellDropsThePreviousTopicsViews) {
  auto cell = cellFor(topic(9, true, 2));
  cell->setInfo(topic(1));
  // Counted among the cell's real subviews, because the array could be emptied while old pictures
  // stayed on the card.
  int pictures = 0;
  for (const auto& v : cell->contentView().subviews())
    pictures += std::dynamic_pointer_cast<ZAWebImageView>(v) ? 1 : 0;
  EXPECT_EQ(pictures, 1);
  EXPECT_EQ(cell->imageViewArray().size(), 2u);
  EXPECT_FALSE(cell->playerView());
  EXPECT_TRUE(cell->commentScrollView().subviews().empty());
  // Not a topic: nothing changes.
  cell->setInfo(ZEJson());
  EXPECT_EQ(cell->imageViewArray().size(), 2u);
  // A value that is not a topic still gets a row height, a fixed 100.
  EXPECT_EQ(Cell::height(ZEJson()), 100);
}

TEST_F(TopicCellTest, APictureTapReportsItsIndexAndThePictures) {
  auto cell = cellFor(topic(3));
  // Stays at -1 if the target is never called, which no real index can match.
  int tapped = -1;
  std::string second;
  cell->addImageClickTarget([&](ui::Button& button, const ZEJson& images) {
    tapped = button.tag();
    // The target receives all the topic's pictures and not just the tapped one, so a viewer can
    // page through them. The second is read to show that.
    second = images.getStringForIndex(1);
  });
  // Buttons follow their image views, so index 5 is the button of the third picture, tagged 2.
  auto button = std::dynamic_pointer_cast<ui::Button>(cell->imageViewArray()[5]);
  ASSERT_TRUE(button);
  button->sendActionsForControlEvents(ui::kTouchUpInside);
  EXPECT_EQ(tapped, 2);
  EXPECT_EQ(second, picture(1));
}

TEST_F(TopicCellTest, AListFetchesTheAvatarAndTheLeadPictureNotInMemory) {
  ZEJson item = topic(2);
  // The lead picture has a key of its own. The topic's image list has two entries, but only this
  // one is expected among the downloads.
  item.setDataForKey(base::Value(picture(0)), "pic");
  // The image cache is shared by the process, so anything an earlier test left under these
  // addresses is removed first.
  ui::ImageCache::shared().removeImage(picture(0), false);
  ui::ImageCache::shared().removeImage("http://127.0.0.1:1/a.png", false);
  EXPECT_EQ(Cell::imageDownloadTaskArray(item),
            (std::vector<std::string>{"http://127.0.0.1:1/a.png", picture(0)}));
  // Any small image will do, since only its presence under that address matters.
  ui::ImageCache::shared().storeImage(picture(0), gfx::Image::create(2, 2));
  EXPECT_EQ(Cell::imageDownloadTaskArray(item), (std::vector<std::string>{"http://127.0.0.1:1/a.png"}));
  // Empty addresses must be skipped, not passed on as downloads.
  item.setDataForKey(base::Value(""), "pic");
  item.getJsonForKey("user").setDataForKey(base::Value(""), "logo");
  EXPECT_TRUE(Cell::imageDownloadTaskArray(item).empty());
  ui::ImageCache::shared().removeImage(picture(0), false);
}

}  // namespace
