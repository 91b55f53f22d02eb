// New friends and public pages, people the user may know, and birthdays.

#include <algorithm>

#include "feed/FeedElements.h"
#include "feed/ParamButton.h"
#include "feed/ZAFeedModel2UI.h"
#include "feed/ZAHeaderIconView.h"
#include "feed/ZATextCache.h"
#include "feed/ZAUtils_Dynamic.h"
#include "layout/Uniview.h"
#include "platform/ui/BundleImages.h"

using namespace FeedElements;

namespace {

// Maps one person onto the common user keys; the caller names the JSON fields because they differ
// between lists. A null id or type leaves its key out altogether, while name and logo are set in
// either case.
base::DictionaryRef userInfo(const ZEJson& person, const char* uid, const char* name, const char* logo,
                             const char* type) {
  auto info = base::Dictionary::make();
  base::Value id = person.getObjectForKey(uid);
  if (!id.isNull()) info->set(ZAUtils_Dynamic::kUserUid, id);
  info->set(ZAUtils_Dynamic::kUserName, person.getStringForKey(name));
  info->set(ZAUtils_Dynamic::kUserLogo, person.getStringForKey(logo));
  base::Value kind = person.getObjectForKey(type);
  if (!kind.isNull()) info->set(ZAUtils_Dynamic::kUserType, kind);
  return info;
}

// Anything other than an array counts as 0 people, so callers must bound their indexes by `count`
// and not by the returned value.
ZEJson people(const ZEJson& item, const char* key, int* count) {
  ZEJson list = item.getJsonForKey(key);
  *count = list.json().isArray() ? static_cast<int>(list.count()) : 0;
  return list;
}

// The heading of the three kinds: the author as a link, or the item's title.
void heading(base::Array& list, const ZEJson& item, bool author) {
  // Must precede the layout, since the time stamp's width is taken off the heading: with w 60 the
  // heading gets 180.
  double w = ZAFeedModel2UI::generateTimeStamp(list, item);
  RichText line;
  if (author)
    line.appendUserInfo(ZAUtils_Dynamic::feedUserInfoOfData(item));
  else
    line.appendText(item.getStringForKey("title"), false);
  layoutRichText(line, {60, 17, 240 - w, kUnbounded}, fonts().fontFeedLarge(), ZATextCache::colorClickable(),
                 1, kTruncateTail, &list);
}

// Lays the sentence out at (60, 41) and answers its bottom.
int sentence(RichText& text, base::Array* list) {
  gfx::Rect used = layoutRichText(text, {60, 41, 243, kUnbounded}, fonts().font15(),
                                  ZATextCache::color333333(), 0, kClip, list);
  // The bottom carries no gap; callers add their own 7 or 8 before the avatar row.
  return advance(41, used.size.height);
}

// The same user dictionary supplies the logo and the touch data. `touchable` can switch touch on
// but does not switch it off; passing false leaves the view's setting as it is.
void avatar(base::Array& list, const base::DictionaryRef& user, double x, double y, bool touchable) {
  addView(list, [user, origin = gfx::Point{x, y}, touchable] {
    auto view = Uniview::getCachedUIView<ZAHeaderIconView>();
    if (touchable) view->setTouchEnable(true);
    view->setIconTypeFrameOriginAnchor(0, origin);
    view->setImageWithURL(user->get(ZAUtils_Dynamic::kUserLogo), 0);
    view->setParam(touch(ZAFeedModel2UI::kTouchUser, user));
    return view;
  });
}

RichStyleRef clickable() { return style(fonts().font15(), ZATextCache::colorClickable()); }

// The first people of a list as links separated by "、".
void appendPeople(RichText& text, const ZEJson& list, int shown,
                  base::DictionaryRef (*info)(const ZEJson& person)) {
  // `shown` must not exceed the list's length; callers pass the smaller of the two. The separator
  // goes between names and not after the last, so three people give "A、B、C".
  text.inStyle(clickable(), [&] {
    for (int i = 0; i < shown; ++i) {
      text.appendUserInfo(info(list.getJsonForIndex(i)));
      if (i + 1 < shown) text.appendText("、", false);
    }
  });
}

void ellipsis(base::Array& list, double x, int rowY) {
  addImage(list, "global_icon_ellipsis@2x.png", {x, rowY + 2.0, 29, 29});
}

base::DictionaryRef result(const base::ArrayRef& elements, int height, const ZEJson& item) {
  return base::Dictionary::make({{ZAFeedModel2UI::kElements, elements},
                                 {ZAFeedModel2UI::kHeight, height},
                                 {ZAFeedModel2UI::kUniviewInfo, item.json()}});
}

}  // namespace

// addFriendData uses this for both the name links and the avatars, so the two lead to the same
// user data.
base::DictionaryRef ZAFeedModel2UI::parseRichTextUserInfo(const ZEJson& person) {
  return userInfo(person, "uid", "real_name", "logo", "type");
}

base::DictionaryRef ZAFeedModel2UI::parseRecommendUserInfoOfData(const ZEJson& person) {
  return userInfo(person, "fuid", "fname", "flogo50", "star");
}

base::DictionaryRef ZAFeedModel2UI::parseBirthdayUserInfoOfData(const ZEJson& person) {
  return userInfo(person, "fuid", "fname", "flogo", "ntype");
}

// Describes new friends and newly followed pages in one card. A single entry gets its own wording
// and layout and returns early; otherwise the sentence names the first friend and the first page,
// and a row of captioned avatars follows. The text is laid out in both modes, and the fixed row
// heights keep measured and drawn cards equal.
base::DictionaryRef ZAFeedModel2UI::addFriendData(const ZEJson& item, ui::IndexPath, int, bool onlyHeight) {
  auto list = base::Array::make();
  if (!onlyHeight) heading(*list, item, true);
  int length = 0;
  ZEJson intro = people(item, "intro", &length);
  std::int64_t friends = item.getCountForKey("cuser_num"), pages = item.getCountForKey("star_num");
  // The two 64-bit counts are added in 128 bits so that the sum cannot overflow. `m` is then held
  // between 0 and the list's length: 3 friends and 2 pages with 4 entries give 4, and a negative
  // sum gives 0. The result fits an int because `length` is one.
  __int128 wanted = static_cast<__int128>(friends) + pages;
  int m = static_cast<int>(std::max<__int128>(0, std::min<__int128>(wanted, length)));
  auto isPage = [&](int i) { return static_cast<bool>(intro.getJsonForIndex(i).getObjectForKey("type")); };
  auto link = [&](RichText& text, int i) {
    // An index of -1 means no such entry and adds no link. This matters when `m` is 0, where `f`
    // and `g` both stay -1 and the last wording below is chosen.
    if (i >= 0) text.appendUserInfo(parseRichTextUserInfo(intro.getJsonForIndex(i)));
  };
  RichText text;
  base::Array* drawn = onlyHeight ? nullptr : list.get();

  if (m == 1) {
    bool page = isPage(0);
    text.inStyle(style(fonts().font15(), ZATextCache::color333333()), [&] {
      text.appendText(page ? "成为" : "与", false);
      link(text, 0);
      text.appendText(page ? "的粉丝。" : "成为好友。", false);
    });
    int bottom = sentence(text, drawn);
    if (!onlyHeight) {
      ZEJson p = intro.getJsonForIndex(0);
      avatar(*list, parseRichTextUserInfo(p), 60, bottom + 7, true);
      std::string state = p.getStringForKey("state");
      // Only a page with a state text gets this block, to the right of the avatar. The returned
      // height does not depend on it.
      if (page && !state.empty()) {
        RichText about;
        about.appendText(p.getStringForKey("real_name"), false);
        about.appendIcon("global_icon_public_home@2x.png");
        about.appendText(state, true);
        layoutRichText(about, {101, bottom + 6.0, 200, kUnbounded}, fonts().fontFeedSubContent(),
                       ZATextCache::color666666(), 2, kTruncateTail, list.get());
      }
    }
    return result(list, bottom + 7 + 44, item);
  }

  // `f` becomes the first friend and `g` the first page among the first `m` entries. For page,
  // friend, friend the result is g = 0 and f = 1.
  int f = -1, g = -1;
  for (int i = 0; i < m; ++i) {
    if (isPage(i)) {
      if (g < 0) g = i;
    } else if (f < 0) {
      f = i;
    }
  }
  // The totals in the text come from the item's own counts, not from `m`, so they may exceed the
  // number of entries listed. One friend A and two pages starting with B read "与A成为好友，并成为B等2人的粉丝。"
  text.inStyle(style(fonts().font15(), ZATextCache::color333333()), [&] {
    if (f >= 0 && g < 0) {
      text.appendText("与", false);
      link(text, f);
      text.appendText("等" + std::to_string(friends) + "人成为好友。", false);
    } else if (g >= 0 && f < 0) {
      text.appendText("成为", false);
      link(text, g);
      text.appendText("等" + std::to_string(pages) + "人的粉丝。", false);
    } else {
      text.appendText("与", false);
      link(text, f);
      text.appendText(
          friends == 1 ? "成为好友，并成为" : "等" + std::to_string(friends) + "人成为好友，并成为", false);
      link(text, g);
      text.appendText(pages == 1 ? "的粉丝。" : "等" + std::to_string(pages) + "人的粉丝。", false);
    }
  });
  int bottom = sentence(text, drawn);
  int rowY = bottom + 7;
  if (!onlyHeight) {
    for (int i = 0; i < std::min(m, 5); ++i) {
      ZEJson p = intro.getJsonForIndex(i);
      double x = 60 + 45 * i;
      avatar(*list, parseRichTextUserInfo(p), x, rowY, true);
      bool page = isPage(i);
      std::string name = p.getStringForKey("real_name");
      // A page's name is held to 28 instead of 40 to leave room for its badge: 28 - 1 + 12 makes
      // 39, within a friend's 40.
      double w = std::min(textSize(fonts().font11(), name).width, page ? 28.0 : 40.0);
      // Centres the caption under a 35-wide avatar, counting 8 more for a page's badge. At x 60 a
      // friend's name 25 wide starts at 65, and a page's name 28 wide starts at 59.5. A caption
      // wider than the avatar sticks out equally on both sides.
      double nameX = page ? x - (w + 8 - 35) / 2 : x - (w - 35) / 2;
      addText(*list, name, {nameX, rowY + 38.0, w, 14},
              {fonts().font11(), ZATextCache::color666666(), std::nullopt, {}, kTruncateTail});
      if (page) addImage(*list, "global_icon_public_home@2x.png", {nameX + w - 1, rowY + 38.0, 12, 12});
    }
    if (m >= 6) ellipsis(*list, 276, rowY);
  }
  // The captions end at rowY + 52, which leaves 7 below them.
  return result(list, rowY + 59, item);
}

// Names up to three people, shows up to five avatars and gives the full total in the text. Five
// people read "A、B、C等5人可能是我的好友，去看看他们：", while a single person gets a wording without a number.
base::DictionaryRef ZAFeedModel2UI::recommendFriendData(const ZEJson& item, ui::IndexPath, int,
                                                        bool onlyHeight) {
  auto list = base::Array::make();
  if (!onlyHeight) heading(*list, item, false);
  int n = 0;
  ZEJson users = people(item, "rec_userlist", &n);
  RichText text;
  text.inStyle(style(fonts().font15(), ZATextCache::color333333()), [&] {
    appendPeople(text, users, std::min(n, 3), &ZAFeedModel2UI::parseRecommendUserInfoOfData);
    text.appendText(
        n == 1 ? "可能是我的好友，去看看：" : "等" + std::to_string(n) + "人可能是我的好友，去看看他们：",
        false);
  });
  int rowY = sentence(text, onlyHeight ? nullptr : list.get()) + 8;
  if (!onlyHeight) {
    for (int i = 0; i < std::min(n, 5); ++i)
      avatar(*list, parseRecommendUserInfoOfData(users.getJsonForIndex(i)), 60 + 45 * i, rowY, true);
    // The fifth avatar starts at 240, so the ellipsis at 276 clears it and appears from the sixth
    // person on.
    if (n >= 6) ellipsis(*list, 276, rowY);
  }
  return result(list, rowY + 42, item);
}

// Works like recommendFriendData, but stops at three avatars because the gift button shares the
// row.
base::DictionaryRef ZAFeedModel2UI::recommendBirthdayData(const ZEJson& item, ui::IndexPath, int,
                                                          bool onlyHeight) {
  auto list = base::Array::make();
  if (!onlyHeight) heading(*list, item, false);
  int n = 0;
  ZEJson users = people(item, "birthlist", &n);
  RichText text;
  text.inStyle(style(fonts().font15(), ZATextCache::color333333()), [&] {
    text.appendText("最近有", false);
    appendPeople(text, users, std::min(n, 3), &ZAFeedModel2UI::parseBirthdayUserInfoOfData);
    text.appendText(
        n == 1 ? "过生日，去送TA生日礼物。" : "等" + std::to_string(n) + "好友过生日，去送他们生日礼物",
        false);
  });
  int rowY = sentence(text, onlyHeight ? nullptr : list.get()) + 8;
  if (!onlyHeight) {
    // The pooled avatars keep whatever touch setting they had.
    for (int i = 0; i < std::min(n, 3); ++i)
      avatar(*list, parseBirthdayUserInfoOfData(users.getJsonForIndex(i)), 60 + 45 * i, rowY, false);
    // Three avatars start at 60, 105 and 150; the ellipsis then falls at 186 and ends at 215,
    // short of the button at 267.
    if (n >= 4) ellipsis(*list, 51 + 3 * 45, rowY);
    auto receivers = base::Array::make();
    // Takes in the whole list, not just the three people shown, so the button's data covers those
    // behind the ellipsis too.
    for (int i = 0; i < n; ++i) receivers->push(parseBirthdayUserInfoOfData(users.getJsonForIndex(i)));
    addView(*list, [receivers, rowY] {
      // A cached button may still hold another row's frame, images and data, so they are set again
      // here.
      auto button = Uniview::getCachedUIView<ParamButton>();
      button->setBackgroundImage(FeedElements::bundleImage("dynamic_btn_birthday@2x.png"));
      button->setTouchBackgroundImage(FeedElements::bundleImage("dynamic_btn_birthday_pressed@2x.png"));
      button->setFrame({267, static_cast<double>(rowY), 37, 37});
      button->setParam(
          touch(kTouchBirthdayGift,
                base::Dictionary::make({{"kGiftViewController_Array_Receivers", receivers},
                                        {"kGiftViewController_Str_InitialGift", "InitialGift_Birthday"}})));
      return button;
    });
  }
  return result(list, rowY + 42, item);
}
