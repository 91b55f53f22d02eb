/*
 * Turns comment and forward rows into cell infos holding a size and, when drawing, the positioned
 * views. Measuring and drawing run through the same helpers, with a null list meaning "measure
 * only", so both passes reach the same height. Each helper returns the bottom of what it placed,
 * and the next piece starts from there: name and text, then time, then the row's height. The reply
 * details attached here come back to ZACommentViewController when the button is touched.
 */
#include "detail/ZACommentsModel2UI.h"

#include <cmath>

#include "core/ZAUtils_Time.h"
#include "core/ZEJson.h"
#include "detail/ZAObjectCommentListData.h"
#include "feed/FeedElements.h"
#include "feed/ParamButton.h"
#include "feed/ZAHeaderIconView.h"
#include "feed/ZATextCache.h"
#include "feed/ZAUtils_Dynamic.h"
#include "layout/Uniview.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZACommentsModel2UI);
TAVELO_REGISTER_CLASS(ZAForwardModel2UI);

using namespace FeedElements;

namespace {

void avatar(base::Array& list, const base::DictionaryRef& user, const std::string& logo, double x, double y) {
  auto view = Uniview::getCachedUIView<ZAHeaderIconView>();
  view->setTouchEnable(true);
  view->setIconTypeFrameOriginAnchor(0, {x, y});
  view->setImageWithURL(base::Value(logo), 0);
  view->setParam(touch(1, user));
  addView(list, view);
}

// The name as a link and "：", then the text; answers the bottom of what it laid out.
double nameAndText(base::Array* list, const base::DictionaryRef& user, const base::Value& text, double x,
                   double y, double width) {
  // Segments with "t" 2 are links carrying the user, those with "t" 1 plain text.
  auto segments = base::Array::make(
      {base::Value(base::Dictionary::make(
           {{"t", 2},
            {"c", base::Dictionary::make({{"uid", user->get(ZAUtils_Dynamic::kUserUid)},
                                          {"name", user->get(ZAUtils_Dynamic::kUserName)},
                                          {"logo", user->get(ZAUtils_Dynamic::kUserLogo)},
                                          {"type", user->get(ZAUtils_Dynamic::kUserType)}})}})),
       base::Value(base::Dictionary::make({{"t", 1}, {"c", "："}}))});
  // The text may already be a list of segments, which is appended as it is, or a plain string,
  // which is wrapped as one. Anything else leaves just the name and the colon.
  if (auto parts = text.arrayValue())
    segments->append(*parts);
  else if (text.isString())
    segments->push(base::Dictionary::make({{"t", 1}, {"c", text}}));
  RichText rich{base::Value(segments)};
  gfx::Rect used = layoutRichText(rich, {x, y, width, kUnbounded}, fonts().font15(),
                                  ZATextCache::color333333(), 0, kClip, list);
  return y + used.size.height;
}

// The time under the text: sized in 12 points, drawn in 11; answers its bottom.
double timeLine(base::Array* list, const std::string& stime, double x, double y) {
  // An empty time still takes up one line, so the row's height does not depend on its presence.
  gfx::Size size =
      stime.empty() ? gfx::Size{0, lineHeight(fonts().font12())} : textSize(fonts().font12(), stime);
  if (list)
    addText(*list, stime, {x, y, size.width, size.height},
            {fonts().fontFeedTipInfo(), ZATextCache::colorB4B4B4(), ZATextCache::colorTxtShadow(), {0, 1}});
  return y + size.height;
}

}  // namespace

// Looks one row ahead to learn whether a thread ends here. For the rows main, reply, reply, main,
// the flag is false for the first two and true for the last two, the end of the list counting as a
// thread's end.
base::DictionaryRef ZACommentsModel2UI::modelListData(const base::ArrayRef& list, const base::Value& item,
                                                      ui::IndexPath indexPath, int, bool onlyComputeHeight) {
  std::size_t next = static_cast<std::size_t>(indexPath.row) + 1;
  bool nextIsMain = !list || next >= list->count() ||
                    ZEJson::jsonWithObject(list->at(next)).getIntForKey("mainthread") != 0;
  return layout(item, nextIsMain, indexPath, onlyComputeHeight);
}

// Without the neighbouring rows, the item is treated as the last of its thread.
base::DictionaryRef ZACommentsModel2UI::itemData(const base::Value& item, ui::IndexPath indexPath, int,
                                                 bool onlyComputeHeight) {
  return layout(item, true, indexPath, onlyComputeHeight);
}

// The keys must match what startReply and the commit handler read: the thread id and name go into
// the reply task, the index path locates the cell.
base::DictionaryRef ZACommentsModel2UI::replyInfo(const base::Value& row, ui::IndexPath indexPath) {
  ZEJson r = ZEJson::jsonWithObject(row);
  return base::Dictionary::make({{ZAObjectCommentListData::kThreadId, r.getObjectForKey("thread_cid")},
                                 {ZAObjectCommentListData::kThreadUsername, r.getObjectForKey("fname")},
                                 {ZAObjectCommentListData::kThreadUid, r.getObjectForKey("fuid")},
                                 {"index_path", indexPathValue(indexPath)}});
}

base::DictionaryRef ZACommentsModel2UI::layout(const base::Value& row, bool nextIsMain,
                                               ui::IndexPath indexPath, bool onlyComputeHeight) {
  ZEJson r = ZEJson::jsonWithObject(row);
  bool main = r.getIntForKey("mainthread") != 0;
  // Replies are indented by 44 and start closer to the row above. The text begins 42 to the right
  // of the avatar and ends at 275, so it is 225 wide in a main row and 181 in a reply.
  double x0 = main ? 8 : 52, y0 = main ? 10 : 2;
  auto elements = base::Array::make();
  base::Array* drawn = onlyComputeHeight ? nullptr : elements.get();
  auto user = ZAUtils_Dynamic::feedUserInfoOfData(r);
  if (drawn) avatar(*elements, user, std::string(r.getStringForKey("flogo")), x0, y0);
  double textBottom =
      nameAndText(drawn, user, r.getObjectForKey("abscont"), x0 + 42, y0, std::floor(275 - (x0 + 42)));
  double timeBottom = timeLine(drawn, std::string(r.getStringForKey("stime")), x0 + 42, textBottom + 6);
  // The row is at least as tall as the 36 points reserved for the avatar. In a main row with the
  // time ending at 40, the avatar's 46 wins, and the end of a thread adds 9, giving 55.
  int height = static_cast<int>(std::max(timeBottom, y0 + 36)) + (nextIsMain ? 9 : 0);
  base::Value univiewInfo;
  if (main) {
    // The reply touch is attached to the row's info as well as to the button, even when only
    // measuring. Replies get neither.
    auto reply = FeedElements::touch(kTouchReply, replyInfo(row, indexPath));
    univiewInfo = base::Value(reply);
    if (drawn) {
      // Created after the height is known, because the button fills the row from top to bottom and
      // centres its image: in a row of 55 the image starts at 18.
      auto button = std::make_shared<ParamButton>(gfx::Rect(272, 0, 36, height));
      button->setImageRect({18, std::floor((height - 18) / 2.0), 18, 18});
      button->setImage(bundleImage("dynamicfinal_reply_comment@2x.png"));
      button->setTouchBackgroundImage(bundleImage("dynamicfinal_reply_comment_pressed@2x.png"));
      button->setParam(base::Value(reply));
      addView(*elements, button);
    }
  }
  auto info =
      cellInfo({320, static_cast<double>(height)}, onlyComputeHeight ? nullptr : elements, univiewInfo);
  // ZACommentsCell reads this flag to show or hide its separator.
  info->set(kShowBottomSepline, nextIsMain);
  return info;
}

// ---- Forwards ----

base::DictionaryRef ZAForwardModel2UI::parseUserInfoOfForward(const base::Value& row) {
  ZEJson r = ZEJson::jsonWithObject(row);
  auto info = base::Dictionary::make();
  info->set(ZAUtils_Dynamic::kUserUid, r.getObjectForKey("uid"));
  info->set(ZAUtils_Dynamic::kUserName, r.getObjectForKey("name"));
  info->set(ZAUtils_Dynamic::kUserLogo, r.getObjectForKey("logo"));
  info->set(ZAUtils_Dynamic::kUserType, r.getObjectForKey("star"));
  return info;
}

base::DictionaryRef ZAForwardModel2UI::itemData(const base::Value& item, ui::IndexPath, int,
                                                bool onlyComputeHeight) {
  ZEJson r = ZEJson::jsonWithObject(item);
  auto elements = base::Array::make();
  base::Array* drawn = onlyComputeHeight ? nullptr : elements.get();
  auto user = parseUserInfoOfForward(item);
  if (drawn) avatar(*elements, user, std::string(r.getStringForKey("logo")), 8, 10);
  double textBottom = nameAndText(drawn, user, r.getObjectForKey("content"), 50, 10, 225);
  double timeBottom =
      timeLine(drawn, ZAUtils_Time::convert2ChatTime(static_cast<double>(r.getLongLongForKey("time"))), 50,
               textBottom + 6);
  // A time ending at 60.5 gives a height of 70. Up to 46, where the avatar's 36 points from 10
  // end, the height stays at 56, so both cases leave about 10 points below the content.
  int height = timeBottom > 46 ? static_cast<int>(timeBottom) + 10 : 56;
  return cellInfo({320, static_cast<double>(height)}, onlyComputeHeight ? nullptr : elements);
}
