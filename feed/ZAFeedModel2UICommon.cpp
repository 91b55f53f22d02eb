// The common pieces of every feed item and the record, the reference layout.

#include <algorithm>

#include "feed/FeedElements.h"
#include "feed/ParamButton.h"
#include "feed/ZAFeedImageView.h"
#include "feed/ZAFeedModel2UI.h"
#include "feed/ZAFeedUgcBtn.h"
#include "feed/ZAFeedVideoImageView.h"
#include "feed/ZAHeaderIconView.h"
#include "feed/ZARepeatBGView.h"
#include "feed/ZATextCache.h"
#include "feed/ZAUtils_Dynamic.h"
#include "feed/ZEAudioPlayerViewProvider.h"
#include "layout/Uniview.h"
#include "layout/UniviewArray.h"

using namespace FeedElements;

namespace {

TextStyle timeStyle() {
  return {fonts().fontFeedTipInfo(), ZATextCache::colorB4B4B4(), gfx::Color::white(), {0, 1}};
}

// The two entries layoutItem needs from a kind; a layout adds tap info and addresses itself, as
// recordData does.
base::DictionaryRef result(const base::ArrayRef& elements, int height) {
  return base::Dictionary::make({{ZAFeedModel2UI::kElements, elements}, {ZAFeedModel2UI::kHeight, height}});
}

// Sizes of the pictures-and-video block: {x, one alone w, h, together w, h}.
struct BlockSizes {
  int x, fullW, fullH, halfW, halfH;
};
constexpr BlockSizes kItemBlock{60, 243, 181, 121, 90};
// Inset 5 points from the forwarded item's grey frame, which spans x 60 to 303: a lone picture
// runs from 65 to 298.
constexpr BlockSizes kForwardedBlock{65, 233, 175, 116, 87};
// One x serves both blocks, because the half-width picture ends at 181 in each (60 + 121 and 65 +
// 116), which leaves a gap of 2 points before the video.
constexpr int kVideoXBeside = 183;

}  // namespace

// ---- Item head ----

double ZAFeedModel2UI::generateTimeStamp(base::Array& list, const ZEJson& item) {
  std::string stime = item.getStringForKey("stime");
  TextStyle style = timeStyle();
  // An empty stamp counts as zero wide without being measured, which leaves the author line its
  // full 240 points.
  gfx::Size size = stime.empty() ? gfx::Size{} : textSize(style.font, stime);
  addText(list, stime, {305 - size.width, 20, size.width, size.height}, style);
  return size.width;
}

void ZAFeedModel2UI::generateItemHead(base::Array& list, const ZEJson& item, const std::string& verb) {
  // The stamp comes first because its width decides how much room the author line gets.
  double w = generateTimeStamp(list, item);
  RichText author;
  author.appendUserInfo(ZAUtils_Dynamic::feedUserInfoOfData(item));
  // The verb joins the author's rich text instead of being a text of its own, so it follows
  // directly after the name and the two are cut together when the line is too long.
  if (!verb.empty())
    author.inStyle(style(fonts().fontFeedLarge(), ZATextCache::colorB4B4B4(), gfx::Color::white(), {0, 1}),
                   [&] { author.appendText(verb, false); });
  // The line ends at 300 - w and the stamp starts at 305 - w, so 5 points stay free between them.
  // A stamp 40 wide starts at 265 and the author may reach 260.
  layoutRichText(author, {60, 17, 240 - w, kUnbounded}, fonts().fontFeedLarge(),
                 ZATextCache::colorClickable(), 1, kTruncateTail, &list);
}

// ---- Separators ----

base::ArrayRef ZAFeedModel2UI::generateBubleSeperateLineElementFromStartY(int y) {
  // Two fills of 1 point each, a grey line and its highlight, make the separator 2 points high;
  // commentElements adds that 2 to its running y by hand, so a change here has to be repeated
  // there.
  auto list = base::Array::make();
  addFill(*list, {51.5, static_cast<double>(y), 260, 1}, gfx::Color::hex(0xEFEFEF));
  addFill(*list, {51.5, y + 1.0, 260, 1}, ZATextCache::colorTxtShadow());
  return list;
}

base::ArrayRef ZAFeedModel2UI::generateSubSeperateLineElementFromStartY(int y) {
  // The thinner separator between two comments: two fills of half a point, 1 point in all, which
  // is the step from Y + 39 to Y + 40 in commentElements.
  auto list = base::Array::make();
  addFill(*list, {60, static_cast<double>(y), 243, 0.5}, gfx::Color::hex(0xEFEFEF));
  addFill(*list, {60, y + 0.5, 243, 0.5}, ZATextCache::colorTxtShadow());
  return list;
}

// ---- Pictures and video ----

base::DictionaryRef ZAFeedModel2UI::typesettingImages(const ZEJson& images, const ZEJson& videos,
                                                      gfx::Point start, int type, bool onlyComputeHeight,
                                                      ui::IndexPath indexPath) {
  // The x positions come from this table or kVideoXBeside; of start, just the y is used, which is
  // why callers pass 0 for x.
  const BlockSizes& s = type == 1 ? kForwardedBlock : kItemBlock;
  int y0 = static_cast<int>(start.y);
  auto elements = base::Array::make();
  // The array test comes before count(), so a missing or differently shaped value counts as no
  // picture; the video test works the same way.
  bool hasPicture = images.json().isArray() && images.count() > 0;
  bool hasVideo = videos.json().isArray() && videos.count() > 0;
  bool both = hasPicture && hasVideo;
  // A picture and a video share the row at about half size. In the item block one alone is 243 by
  // 181, while together each is 121 by 90.
  int w = both ? s.halfW : s.fullW, h = both ? s.halfH : s.fullH;
  // An end equal to the start tells the caller that nothing was placed; callers compare the two to
  // decide whether a gap follows.
  int end = y0;
  if (hasPicture) {
    ZEJson picture = images.getJsonForIndex(0);
    if (!onlyComputeHeight) {
      gfx::Rect frame(s.x, y0, w, h);
      addView(*elements, [picture, frame, indexPath] {
        auto view = Uniview::getCachedUIView<ZAFeedImageView>();
        view->setFrame(frame);
        // The same tag goes on the view and, with the row's index path, into its tap info, so that
        // the tapped picture can be identified from the info.
        view->setTag(kTagFirstPicture);
        view->setImageUrl(picture.getStringForKey("thumbnail"), {});
        view->setParam(touch(kTouchRecordPicture, pictureInfo(picture.json(), indexPath, kTagFirstPicture)));
        return view;
      });
    }
    end = y0 + h;
  }
  if (hasVideo) {
    ZEJson video = videos.getJsonForIndex(0);
    if (!onlyComputeHeight) {
      gfx::Rect frame(both ? kVideoXBeside : s.x, y0, w, h);
      addView(*elements, [video, frame] {
        auto view = Uniview::getCachedUIView<ZAFeedVideoImageView>();
        view->setUserInteractionEnabled(true);
        view->setFrame(frame);
        view->setImageUrl(video.getStringForKey("thumb"), {});
        view->setParam(touch(kTouchVideo, base::Dictionary::make({{"link", video.getStringForKey("url")},
                                                                  {"title", video.getStringForKey("title")},
                                                                  {"type", video.getObjectForKey("type")}})));
        return view;
      });
    }
    // Picture and video stand side by side with the same height, so the row of the two is counted
    // once, not twice.
    end = std::max(end, y0 + h);
  }
  return base::Dictionary::make({{"image_video_elements", elements},
                                 {"image_video_url_images", base::Array::make()},
                                 {"image_video_end_y", end}});
}

// ---- Forwarded item and location ----

int ZAFeedModel2UI::generateForwardedItem(base::Array& list, const ZEJson& sub, int y, bool onlyHeight,
                                          ui::IndexPath indexPath, bool voice, std::int64_t rid) {
  // Kept for the grey background, which starts here although its height is known only after the
  // content has been laid out.
  int top = y;
  y += 4;
  // Has to run before "intro" is read, since it takes the clip's segment out of the text and puts
  // it under "audio", where it is looked up further down.
  if (voice) normaliseVoiceClip(sub);
  RichText text(sub.getObjectForKey("intro"));
  // The text is measured in both passes; a null list in the height pass means that no element is
  // added for it.
  gfx::Rect used =
      layoutRichText(text, {64, static_cast<double>(y), 236, kUnbounded}, fonts().fontFeedSubContent(),
                     ZATextCache::color666666(), 0, kTruncateTail, onlyHeight ? nullptr : &list);
  y = advance(y, used.size.height + 4);
  // A voice record passes an empty value for the video, so the block holds its picture at most and
  // the picture gets the full width.
  auto block = typesettingImages(sub.getJsonForKey("images"), voice ? ZEJson() : sub.getJsonForKey("video"),
                                 {0, static_cast<double>(y)}, 1, onlyHeight, indexPath);
  int end = static_cast<int>(block->get("image_video_end_y").intValue());
  if (!onlyHeight)
    UniviewArray::combineRichTextElementGroupInfo(list, block->get("image_video_elements").arrayValue());
  // The gap of 5 is added only below a block that placed something. From y 100 a lone picture, 175
  // high, ends at 275 and y becomes 280; without one y stays 100.
  if (end != y) y = end + 5;
  if (voice && sub.haveJsonValueForKey("audio") && sub.getJsonForKey("audio").count() > 0) {
    if (!onlyHeight) {
      y += 3;
      ZEJson clip = sub.getJsonForKey("audio");
      ZEAudioPlayerViewProvider::place(list, clip.getStringForKey("link"), rid, 2, clip.getIntForKey("aulen"),
                                       {67, static_cast<double>(y), 204, 36});
      y += 43;
    } else {
      y += 43;
    }
  }
  if (!onlyHeight) {
    // The frame covers the 4 points of padding above the text and everything placed since, so this
    // has to stay after the last change to y.
    gfx::Rect frame(60, top, 243, y - top);
    addView(
        list,
        [frame] {
          auto background = Uniview::getCachedUIView<ZARepeatBGView>();
          background->setFrame(frame);
          background->setOpaque(true);
          return background;
        },
        -1);
  }
  // The 7 points lie outside the grey frame and separate it from whatever follows.
  return y + 7;
}

int ZAFeedModel2UI::generateLocationLine(base::Array& list, const ZEJson& item, int y, bool onlyHeight) {
  std::string location = item.getStringForKey("location");
  // Without a location the line takes no room at all, not even its gap.
  if (location.empty()) return y;
  if (!onlyHeight) {
    addImage(list, "global_icon_lbs@2x.png", {59, static_cast<double>(y), 12, 12});
    addText(list, location, {75, y - 1.0, 230, 40}, {fonts().font11(), ZATextCache::color666666()});
  }
  // The step comes from the font's line height and not from the text, so the height pass has
  // nothing to measure.
  return advance(y, lineHeight(fonts().font11()) + 7);
}

// ---- Item tail ----

base::ArrayRef ZAFeedModel2UI::generateUgcActionPannelFromStartY(int y, int commentCount, int repeatCount,
                                                                 int likeCount, const ZEJson& item,
                                                                 const std::string& sourceName,
                                                                 int dynamicIndex, std::int64_t objectId,
                                                                 std::int64_t ouid, int appid) {
  auto list = base::Array::make();
  // For these three appids the repeat button is left out and the row starts 60 further right,
  // which keeps the like button near the right edge. The buttons start at 132, 193 and 254 with
  // repeat, and at 192 and 253 without it.
  bool withRepeat = appid != 2 && appid != 88 && appid != 1192;
  double x0 = withRepeat ? 132 : 192;
  double top = y;
  auto divider = [&](double x) { addImage(*list, "global_dividing_line@2x.png", {x, top, 2, 29}); };
  // The source text starts at 58.5 and its width stops it short of the first button: 127.5 against
  // 132 with repeat, 190.5 against 192 without. Without a source the leading divider is dropped
  // too.
  if (!sourceName.empty()) {
    addText(
        *list, "来自" + sourceName, {58.5, y + 7.0, withRepeat ? 69.0 : 132.0, lineHeight(fonts().font11())},
        {fonts().font11(), ZATextCache::colorB4B4B4(), ZATextCache::colorTxtShadow(), {0, 1}, kTruncateTail});
    divider(x0);
  }
  // One dictionary is shared by the buttons' closures, and each button wraps it with its own touch
  // code. The row index in it is the one at layout time.
  auto panel = base::Dictionary::make({{"index", dynamicIndex},
                                       {"objectid", static_cast<long long>(objectId)},
                                       {"ouid", static_cast<long long>(ouid)},
                                       {"appid", appid},
                                       {"privacy", item.getIntForKey("privacy")}});
  // The buttons are 60 wide, each followed by a divider.
  constexpr double kButtonWidth = 60;
  addView(*list, [panel, commentCount, frame = gfx::Rect(x0, top, kButtonWidth, 29)] {
    auto comment = Uniview::getCachedUIView<ZAUgcCommentButton>();
    comment->setTag(kCommentButtonTag);
    comment->setActionNumber(commentCount);
    comment->setFrame(frame);
    comment->setParam(touch(kTouchComment, panel));
    return comment;
  });
  double x = x0 + kButtonWidth;
  // The divider is 2 wide and drawn from 1 point before the button's end, so it straddles the
  // edge; x then moves past it. A comment button from 132 to 192 has its divider at 191 and the
  // next button at 193.
  divider(x - 1);
  x += 1;
  if (withRepeat) {
    addView(*list, [panel, repeatCount, frame = gfx::Rect(x, top, kButtonWidth, 29)] {
      auto repeat = Uniview::getCachedUIView<ZAUgcRepeatButton>();
      repeat->setActionNumber(repeatCount);
      repeat->setFrame(frame);
      repeat->setParam(touch(kTouchRepeat, panel));
      return repeat;
    });
    x += kButtonWidth;
    divider(x - 1);
    x += 1;
  }
  // A _fake_zan entry takes precedence over zan, and only the value 1 counts as liked. The number
  // shown comes from likeCount and is not adjusted here.
  std::string likedKey = item.getObjectForKey("_fake_zan") ? "_fake_zan" : "zan";
  bool liked = item.getIntForKey(likedKey) == 1;
  addView(*list, [panel, likeCount, liked, frame = gfx::Rect(x, top, kButtonWidth, 29)] {
    auto like = Uniview::getCachedUIView<ZAUgcLikeButton>();
    like->setTag(kLikeButtonTag);
    like->setActionNumber(likeCount);
    like->setParam(touch(kTouchLike, panel));
    like->setLiked(liked);
    like->setFrame(frame);
    return like;
  });
  return list;
}

namespace {

// One shown comment: its text and time, and the comment itself, from which its
// avatar (made only when the row is shown) takes its author; Y is its top.
struct ShownComment {
  ZEJson source;
  bool team = false;                     // a group comment, its author under "user"
  std::optional<std::string> plainName;  // feed comments: name, ":" and abscont
  std::string abscont;
  base::Value segments;  // group comments: the name segment and the content
  std::string stime;
};

// The author of a comment as its avatar's tap reports it.
base::DictionaryRef commentAuthor(const ZEJson& comment, bool team) {
  // Feed comments carry their author in the same form as an item, so the item's reader serves for
  // them. Group comments nest the author under "user" and are mapped to the same keys, so a tap
  // handler sees one form.
  if (!team) return ZAUtils_Dynamic::feedUserInfoOfData(comment);
  ZEJson u = comment.getJsonForKey("user");
  auto user = base::Dictionary::make();
  user->set(ZAUtils_Dynamic::kUserUid, u.getObjectForKey("uid"));
  user->set(ZAUtils_Dynamic::kUserName, u.getStringForKey("name"));
  user->set(ZAUtils_Dynamic::kUserLogo, u.getStringForKey("logo"));
  user->set(ZAUtils_Dynamic::kUserType, u.getObjectForKey("star"));
  return user;
}

std::string commentLogo(const ZEJson& comment, bool team) {
  return team ? comment.getJsonForKey("user").getStringForKey("logo") : comment.getStringForKey("flogo");
}

// Draws the comments below the action panel and writes the y after the last element to outEndY.
// Each row takes its positions from its own top, and the separators after it add to that. From y
// 100 with two comments shown of five, the rows start at 102 and 142, the second separator moves y
// to 183, and the line for viewing all ends at 209.
base::ArrayRef commentElements(int y, const std::vector<ShownComment>& shown, int total, int* outEndY) {
  auto list = base::Array::make();
  UniviewArray::combineRichTextElementGroupInfo(
      *list, ZAFeedModel2UI::generateBubleSeperateLineElementFromStartY(y));
  y += 2;
  int n = static_cast<int>(shown.size());
  for (int j = 0; j < n; ++j) {
    const ShownComment& c = shown[j];
    int Y = y;
    // The closure copies the comment and its row position, because shown and the loop variables
    // are gone by the time the avatar is made.
    addView(*list, [comment = c.source, team = c.team, origin = gfx::Point{60, Y + 6.0}] {
      auto avatar = Uniview::getCachedUIView<ZAHeaderIconView>();
      avatar->setIconTypeFrameOriginAnchor(3, origin);
      avatar->setOpaque(true);
      avatar->setParam(touch(ZAFeedModel2UI::kTouchUser, commentAuthor(comment, team)));
      avatar->setImageWithURL(commentLogo(comment, team), 0);
      return avatar;
    });
    RichText text;
    // The engaged optional marks a feed comment, even when the name is empty; group comments leave
    // it unset and bring segments instead.
    if (c.plainName) {
      text.inStyle(style(fonts().fontFeedComment(), ZATextCache::color666666()), [&] {
        text.appendText(*c.plainName, false);
        text.appendText(":", false);
        text.appendText(c.abscont, true);
      });
    } else {
      text.inStyle(style(fonts().fontFeedComment(), ZATextCache::color666666()),
                   [&] { text.addInstructions(RichText::instructionsOf(c.segments)); });
    }
    layoutRichText(text, {92, Y + 5.0, 213, 14}, fonts().fontFeedComment(), ZATextCache::color666666(), 1,
                   kTruncateTail, list.get());
    addText(*list, c.stime, {92, Y + 20.0, 213, 14}, {fonts().font10(), ZATextCache::colorB4B4B4()});
    y = Y + 39;
    // The full-width separator follows the second row only when the line for viewing all comes
    // next; its 2 points turn 39 into 41.
    if (j == 1 && n < total) {
      UniviewArray::combineRichTextElementGroupInfo(
          *list, ZAFeedModel2UI::generateBubleSeperateLineElementFromStartY(y));
      y = Y + 41;
    }
    // The thin separator stands only between two rows, so a single comment gets none.
    if (j == 0 && n == 2) {
      UniviewArray::combineRichTextElementGroupInfo(
          *list, ZAFeedModel2UI::generateSubSeperateLineElementFromStartY(y));
      y = Y + 40;
    }
  }
  // Here total is the item's own comment count, not the length of the list received, so this line
  // appears whenever fewer rows are shown than the item reports.
  if (n < total) {
    addImage(*list, "global_icon_ellipsis@2x.png", {59, y - 1.0, 29, 29});
    addText(*list, "查看全部" + std::to_string(total) + "条评论", {91, y + 6.0, 92, 14},
            {fonts().font11(), ZATextCache::colorB4B4B4(), ZATextCache::colorTxtShadow(), {0, 1}});
    y += 26;
  }
  *outEndY = y;
  return list;
}

// At most two comments are shown inline, and a value that is not an array counts as none.
int shownCount(const ZEJson& comments) {
  return comments.json().isArray() ? static_cast<int>(std::min<std::size_t>(comments.count(), 2)) : 0;
}

int heightOnlyEnd(int y, int n, int total) { return y + 1 + 40 * n + (n < total ? 28 : 0); }

}  // namespace

base::ArrayRef ZAFeedModel2UI::generateCommentsAndViewMoreCommentElementsFromStartY(
    int y, const ZEJson& comments, int remoteTotalComment, bool onlyComputeHeight, int* outEndY) {
  int n = shownCount(comments);
  if (onlyComputeHeight) {
    *outEndY = heightOnlyEnd(y, n, remoteTotalComment);
    // A null list is the height pass's answer; the end y has been written by then, and
    // generateItemTail tests for null before merging.
    return nullptr;
  }
  std::vector<ShownComment> shown;
  for (int j = 0; j < n; ++j) {
    ZEJson c = comments.getJsonForIndex(j);
    shown.push_back(
        {c, false, c.getStringForKey("fname"), c.getStringForKey("abscont"), {}, c.getStringForKey("stime")});
  }
  return commentElements(y, shown, remoteTotalComment, outEndY);
}

base::ArrayRef ZAFeedModel2UI::teamGenerateCommentsAndViewMoreCommentElementsFromStartY(
    int y, const ZEJson& comments, int remoteTotalComment, bool onlyComputeHeight, int* outEndY) {
  int n = shownCount(comments);
  if (onlyComputeHeight) {
    *outEndY = heightOnlyEnd(y, n, remoteTotalComment);
    return nullptr;
  }
  std::vector<ShownComment> shown;
  for (int j = 0; j < n; ++j) {
    ZEJson c = comments.getJsonForIndex(j);
    ZEJson u = c.getJsonForKey("user");
    // The name is wrapped as a text segment of its own and put before the content, so that name
    // and content are laid out as one line of rich text.
    auto segments =
        base::Array::make({base::Dictionary::make({{"t", "1"}, {"c", u.getStringForKey("name") + ":"}})});
    ZEJson content = c.getJsonForKey("content");
    // The array test is part of the loop condition, so content of another shape adds no segments
    // and the row shows just the name and its colon.
    for (std::int32_t i = 0; content.json().isArray() && i < static_cast<std::int32_t>(content.count()); ++i)
      segments->push(content.json().arrayValue()->at(i));
    shown.push_back({c, true, std::nullopt, {}, segments, c.getStringForKey("stime")});
  }
  return commentElements(y, shown, remoteTotalComment, outEndY);
}

int ZAFeedModel2UI::generateItemTail(base::Array& list, const ZEJson& item, int y, bool onlyHeight,
                                     ui::IndexPath indexPath, int likeCount, int appid, std::int64_t objectId,
                                     bool groupComments) {
  if (!onlyHeight) {
    // The separator and the panel start at the same y: the line is the panel's upper edge and
    // takes no height of its own.
    UniviewArray::combineRichTextElementGroupInfo(list, generateBubleSeperateLineElementFromStartY(y));
    UniviewArray::combineRichTextElementGroupInfo(
        list,
        generateUgcActionPannelFromStartY(y, item.getCountForKey("cnum"), item.getCountForKey("tnum"),
                                          likeCount, item, item.getStringForKey("source"), indexPath.row,
                                          objectId, item.getLongLongForKey("fuid"), appid));
  }
  // The height of the action panel, matching the 29 its buttons and dividers are given; it is
  // added in both passes.
  y += 29;
  int total = item.getCountForKey("cnum");
  // The item's count decides whether the comment part exists. With y 200 on entry and no comments,
  // the answer is 200 + 29 + 2 = 231.
  if (total > 0) {
    int end = y;
    ZEJson comments = item.getJsonForKey("comments");
    base::ArrayRef elements =
        groupComments
            ? teamGenerateCommentsAndViewMoreCommentElementsFromStartY(y, comments, total, onlyHeight, &end)
            : generateCommentsAndViewMoreCommentElementsFromStartY(y, comments, total, onlyHeight, &end);
    if (elements) UniviewArray::combineRichTextElementGroupInfo(list, elements);
    y = end;
  }
  return y + 2;
}

// ---- Record ----

base::DictionaryRef ZAFeedModel2UI::recordData(const ZEJson& item, ui::IndexPath indexPath, int,
                                               bool onlyHeight) {
  // The reference order for an item: head, text, pictures and video, forwarded item, location,
  // tail. Each piece starts at the y the previous one left, so they can't be reordered freely.
  auto list = base::Array::make();
  bool hasForwarded = item.haveJsonValueForKey("sub_info");
  // The head can be skipped when measuring because the text below starts at 41 whatever the head
  // contains.
  if (!onlyHeight) generateItemHead(*list, item, hasForwarded ? " 转发记录" : "");
  int y = 41;
  RichText text(item.getObjectForKey("intro"));
  gfx::Rect used =
      layoutRichText(text, {60, 41, 248, kUnbounded}, fonts().fontFeedLarge(), ZATextCache::color333333(), 0,
                     kTruncateTail, onlyHeight ? nullptr : list.get());
  y = advance(y, used.size.height + 8);
  auto block = typesettingImages(item.getJsonForKey("images"), item.getJsonForKey("video"),
                                 {0, static_cast<double>(y)}, 0, onlyHeight, indexPath);
  int end = static_cast<int>(block->get("image_video_end_y").intValue());
  if (!onlyHeight)
    UniviewArray::combineRichTextElementGroupInfo(*list, block->get("image_video_elements").arrayValue());
  // With y at 69, a lone picture 181 high ends at 250 and y becomes 257; with nothing placed y
  // stays at 69, with no second gap after the text.
  if (end != y) y = end + 7;
  if (hasForwarded)
    y = generateForwardedItem(*list, item.getJsonForKey("sub_info"), y, onlyHeight, indexPath, false, 0);
  y = generateLocationLine(*list, item, y, onlyHeight);
  // 1018 is not among the appids that lose the repeat button, so a record shows all three; the
  // likes are read from "upnum".
  y = generateItemTail(*list, item, y, onlyHeight, indexPath, item.getCountForKey("upnum"), 1018,
                       item.getLongLongForKey("rid"));
  auto r = result(list, y);
  r->set(kDownloadUrls, block->get("image_video_url_images"));
  // The whole item becomes the row's tap info, which layoutItem passes on as "univiewInfo".
  r->set(kUniviewInfo, item.json());
  return r;
}
