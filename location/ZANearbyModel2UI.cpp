/*
 * Turns the items of the nearby lists into views with fixed positions, one row for each call of
 * itemData. For the grids groupedDataOfListData first cuts the list into rows, and each row then
 * comes back to itemData as its item. When just the height is wanted, itemData returns before it
 * makes a view. Users pass through convertUniviewUserInfo, and the resulting dictionary feeds both
 * the avatar's picture and the parameter of its touch.
 */
#include "location/ZANearbyModel2UI.h"

#include <cmath>

#include "core/ZAUtils_Time.h"
#include "core/ZEBaseData.h"
#include "core/ZEJson.h"
#include "feed/FeedElements.h"
#include "feed/ParamButton.h"
#include "feed/ZAHeaderIconView.h"
#include "feed/ZATextCache.h"
#include "frame/ZACommonImageView.h"
#include "layout/Uniview.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Id.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "profile/ZAAlbumPhotoListModel2UI.h"

TAVELO_REGISTER_CLASS(ZANearbyPeopleListModel2UI);
TAVELO_REGISTER_CLASS(ZANearbyPeopleGroupModel2UI);
TAVELO_REGISTER_CLASS(ZANearbyPhotoGroupModel2UI);
TAVELO_REGISTER_CLASS(ZANearbyPhotoDetailModel2UI);
TAVELO_REGISTER_CLASS(ZANearbyPhotoListModel2UI);

using namespace FeedElements;

namespace {

constexpr gfx::Color kLightGray = gfx::Color::hex(0x999999);
constexpr gfx::Color kLine = gfx::Color::hex(0xEDE8E3);

// Cuts towards zero, so 18.7 becomes 18; it keeps computed positions on whole points.
int whole(double v) { return static_cast<int>(v); }

// The label comes from the pool and may carry the look of its last use, so colours, font,
// alignment, text and frame are all set. The measured size is rounded up, as a width of 40.2 cut
// to 40 could clip the text.
std::shared_ptr<ui::Label> label(const gfx::Font& font, gfx::Color color, const std::string& text,
                                 gfx::Point at) {
  auto l = Uniview::getCachedUIView<ui::Label>();
  l->setBackgroundColor(gfx::Color::clear());
  l->setFont(font);
  l->setTextColor(color);
  l->setTextAlignment(ui::TextAlignment::Left);
  l->setText(text);
  gfx::Size size = textSize(font, text);
  l->setFrame({at.x, at.y, std::ceil(size.width), std::ceil(size.height)});
  return l;
}

// An avatar's picture: the user's logo, its default by the user's gender.
void showLogo(ZAHeaderIconView& view, const base::DictionaryRef& user) {
  // Any gender other than zero gives 1, the same split as in sexPicture.
  view.setImageWithURL(user->get("UNIVIEW_USER_LOGO"),
                       base::Id::of(user->get("UNIVIEW_USER_GENDER")).isZero() ? 0 : 1);
}

// One dictionary serves as the source of the picture and as the parameter of the tap, so what is
// shown and what is opened belong to the same user.
std::shared_ptr<ZAHeaderIconView> avatar(const base::DictionaryRef& user, const gfx::Rect& frame,
                                         bool pooled) {
  auto view = pooled ? Uniview::getCachedUIView<ZAHeaderIconView>() : std::make_shared<ZAHeaderIconView>();
  view->setIconType(8);
  view->setFrame(frame);
  view->setTouchEnable(true);
  view->setParam(touch(ZANearbyModel2UI::kTouchUser, user));
  showLogo(*view, user);
  return view;
}

}  // namespace

// The uid and the gender keep the type they had in the JSON, while name and logo become text.
// Readers of the gender go through base::Id for that reason.
base::DictionaryRef ZANearbyModel2UI::convertUniviewUserInfo(const base::Value& user) {
  ZEJson u = ZEJson::jsonWithObject(user);
  auto info = base::Dictionary::make();
  info->set("UNIVIEW_USER_UID", u.getObjectForKey("uid"));
  info->set("UNIVIEW_USER_NAME", std::string(u.getStringForKey("name")));
  info->set("UNIVIEW_USER_LOGO", std::string(u.getStringForKey("logo")));
  info->set("UNIVIEW_USER_GENDER", u.getObjectForKey("gender"));
  return info;
}

bool ZANearbyModel2UI::isSignedInUser(const base::Value& user) {
  auto uid = base::Id::read(ZEJson::jsonWithObject(user).getObjectForKey("uid"));
  const std::int64_t me = ZEBaseData::signedInUid();
  // A signed-in uid of 0 matches nobody; without that test a user with uid 0 would pass as the own
  // one. A uid that cannot be read gives false as well.
  return uid && me != 0 && uid->value() == me;
}

std::string ZANearbyModel2UI::distanceText(const base::Value& distance) {
  // The value is wrapped in a dictionary with one key so that ZEJson's integer reading can be used
  // on it. The unit stays the same at any size: 1500 gives "1500米".
  return std::to_string(ZEJson::jsonWithObject(base::Dictionary::make({{"d", distance}})).getIntForKey("d")) +
         "米";
}

std::string ZANearbyModel2UI::sexPicture(const base::Value& gender) {
  // 0 picks the boy's picture, and any other value, 1 as well as 2, the girl's.
  bool girl = base::Id::of(gender).value() != 0;
  return girl ? "Position_People nearby_girl@2x.png" : "Position_People nearby_boy@2x.png";
}

// A row that is not an array gives an empty result, and surplus items are dropped: five items with
// perRow 4 give the first four.
std::vector<ZEJson> ZANearbyModel2UI::rowItems(const base::Value& row, int perRow) {
  std::vector<ZEJson> items;
  ZEJson json = ZEJson::jsonWithObject(row);
  int n = json.json().isArray() ? static_cast<int>(json.count()) : 0;
  for (int i = 0; i < n && i < perRow; ++i) items.push_back(json.getJsonForIndex(i));
  return items;
}

// --- People list ---

base::DictionaryRef ZANearbyPeopleListModel2UI::itemData(const base::Value& item, ui::IndexPath, int width,
                                                         bool onlyComputeHeight) {
  gfx::Size size{static_cast<double>(width), kHeight};
  // The height is fixed, so the item is not even read for it.
  if (onlyComputeHeight) return cellInfo(size);
  ZEJson check = ZEJson::jsonWithObject(item);
  base::Value userValue = check.getObjectForKey("user");
  ZEJson user = ZEJson::jsonWithObject(userValue);
  auto u = convertUniviewUserInfo(userValue);
  bool own = isSignedInUser(userValue);
  auto& f = fonts();
  auto list = base::Array::make();

  auto head = avatar(u, {8, 10, 63, 64}, true);
  addView(*list, head);
  // 79 is the avatar's right edge, 8 + 63 = 71, plus a gap of 8. The name starts at 14, or at 19
  // in the own row.
  auto name = label(f.font15(), gfx::Color::black(), std::string(user.getStringForKey("name")),
                    {79, static_cast<double>(whole(10 + 4 + (own ? 5 : 0)))});
  addView(*list, name);
  int online = user.getIntForKey("online");
  if (online != 0) {
    auto mark = Uniview::getCachedUIView<ui::ImageView>();
    // 2 picks the phone's mark, any other value except 0 the ordinary one.
    gfx::Image picture = ui::BundleImages::named(online == 2 ? "friends_list_phone_online_icon@2x.png"
                                                             : "friends_list_online_icon@2x.png");
    mark->setImage(picture);
    gfx::Rect nf = name->frame();
    gfx::Size ps = picture.size();
    // Set 5 to the right of the name and centred on its height: a name at 14 that is 18 high and a
    // picture 10 high give 14 + 4 = 18. It follows the name's real frame, so it moves down with it
    // in the own row.
    mark->setFrame({static_cast<double>(whole(nf.maxX() + 5)),
                    static_cast<double>(whole(nf.y() + (nf.height() - ps.height) * 0.5)), ps.width,
                    ps.height});
    addView(*list, mark);
  }
  // The rows below the name stand where they would without the own row's shift.
  double nameY = whole(10 + 4), nameH = name->frame().height();
  auto sex = Uniview::getCachedUIView<ui::ImageView>();
  // With a name 18 high this is 14 + 18 + 5 = 37, and the texts beside it start one point higher,
  // at 36.
  sex->setFrame({79, static_cast<double>(whole(nameY + nameH + 5)), 12, 12});
  // The own row gets an empty picture, which also clears what a pooled view showed before.
  sex->setImage(own ? gfx::Image() : ui::BundleImages::named(sexPicture(user.getObjectForKey("gender"))));
  addView(*list, sex);
  double rowY = sex->frame().y() - 1;
  auto time = label(f.font12(), kLightGray,
                    own ? std::string() : ZAUtils_Time::convert2ChatTime(check.getDoubleForKey("ctime")),
                    {static_cast<double>(whole(79 + 12 + 8)), rowY});
  addView(*list, time);
  std::string distance = distanceText(check.getObjectForKey("distance"));
  // Measured from the real text even in the own row, where the label stays empty, because the
  // status line below is placed by this height.
  double distanceHeight = textSize(f.font12(), distance).height;
  auto far = label(f.font12(), kLightGray, own ? std::string() : distance,
                   {static_cast<double>(whole(time->frame().maxX() + 8)), rowY});
  addView(*list, far);
  if (own) {
    auto button = Uniview::getCachedUIView<ParamButton>();
    button->setBackgroundImage(ui::BundleImages::named("Position_People nearby_Sign in@2x.png"));
    button->setTouchBackgroundImage(ui::BundleImages::named("Position_People-nearby_Sign_in_pressed@2x.png"));
    button->setParam(base::Dictionary::make({{"touch_type", kTouchCheckIn}}));
    button->setTouchEnable(true);
    // Ends 10 before the right edge: at a width of 320 it runs from 273 to 310. 23.5 centres it,
    // as (84 - 37) / 2.
    button->setFrame({width - 10.0 - 37, 23.5, 37, 37});
    addView(*list, button);
  }
  // With texts at 36 that are 15 high this gives 36 + 15 + 5 = 56, and 51 in the own row.
  int stateY = whole(rowY + distanceHeight + 5) - (own ? 5 : 0);
  RichText state;
  state.appendText(user.getStringForKey("state"), true);
  // One line, cut at its end. It stops at 79 + 190 = 269, just before the check-in button of a row
  // 320 wide.
  layoutRichText(state, {79, static_cast<double>(stateY), 190, kUnbounded}, f.font12(), kLightGray, 1,
                 kTruncateTail, list.get());
  addFill(*list, {0, 0, 320, 1}, gfx::Color::white().withAlpha(0.3));
  // 83 is the last point of the 84 high row, so the line closes it off from the next one.
  addFill(*list, {0, 83, 320, 1}, kLine);
  // The row itself carries the user's touch, so a tap beside the avatar has the same parameter as
  // one on it.
  return cellInfo(size, list, base::Value(touch(kTouchUser, u)));
}

// --- People grid ---

base::ArrayRef ZANearbyPeopleGroupModel2UI::groupedDataOfListData(const base::ArrayRef& list) {
  // Each row made here is later the item of one itemData call, which reads it with the same
  // kPerRow.
  return ZAAlbumPhotoListModel2UI::groupRows(list, kPerRow, nullptr);
}

base::DictionaryRef ZANearbyPeopleGroupModel2UI::itemData(const base::Value& item, ui::IndexPath, int width,
                                                          bool onlyComputeHeight) {
  gfx::Size size{static_cast<double>(width), kHeight};
  if (onlyComputeHeight) return cellInfo(size);
  auto list = base::Array::make();
  auto checks = rowItems(item, kPerRow);
  for (std::size_t i = 0; i < checks.size(); ++i) {
    const ZEJson& check = checks[i];
    base::Value userValue = check.getObjectForKey("user");
    auto u = convertUniviewUserInfo(userValue);
    bool own = isSignedInUser(userValue);
    // Columns start at 8, 87, 166 and 245, which is the avatar's 63 plus a gap of 16; the fourth
    // ends at 308.
    double x = whole(8 + 79.0 * static_cast<double>(i));
    auto head = avatar(u, {x, 10, 63, 64}, false);
    head->setUseAnimation(false);
    addView(*list, head);
    // Covers the lowest 16 points of the avatar, 58 to 74, as a ground for the white text.
    auto strip = std::make_shared<ui::ImageView>(gfx::Rect(x + 1, 58, 63, 16));
    strip->setImage(ui::BundleImages::named("Position_People nearby_Transparent Picture.png"));
    addView(*list, strip);
    auto distance = Uniview::getCachedUIView<ui::Label>();
    distance->setBackgroundColor(gfx::Color::clear());
    distance->setFrame({x + 1 + 3, 58, 63 - 6, 16});
    // The text and the small picture share one box 57 wide and keep to opposite sides. Others have
    // the distance right and the sex left; the own one has its text left and the place mark right.
    // A change of one side needs the same change of the other.
    distance->setTextAlignment(own ? ui::TextAlignment::Left : ui::TextAlignment::Right);
    distance->setTextColor(gfx::Color::white());
    distance->setFont(fonts().font12());
    distance->setText(own ? std::string("我") : distanceText(check.getObjectForKey("distance")));
    // Lies over the avatar, and it is the avatar that carries the touch.
    distance->setUserInteractionEnabled(false);
    addView(*list, distance);
    auto sex = Uniview::getCachedUIView<ui::ImageView>();
    // (16 - 12) * 0.5 = 2 centres the picture in the strip, at 60.
    sex->setFrame({x + 1 + 3, 58 + (16 - 12) * 0.5, 63 - 6, 12});
    sex->setContentMode(own ? ui::ContentMode::Right : ui::ContentMode::Left);
    sex->setImage(ui::BundleImages::named(
        own ? std::string("global_icon_lbs_red@2x.png")
            : sexPicture(ZEJson::jsonWithObject(userValue).getObjectForKey("gender"))));
    addView(*list, sex);
  }
  return cellInfo(size, list);
}

// --- Photo grid of the places ---

base::ArrayRef ZANearbyPhotoGroupModel2UI::groupedDataOfListData(const base::ArrayRef& list) {
  // Flattens places and photos into one list of rows: a place with six photos becomes a header, a
  // row of four and a row of two. Entries that are not dictionaries are skipped with their photos.
  auto rows = base::Array::make();
  if (!list) return rows;
  for (const auto& place : *list) {
    auto dict = place.dictionaryValue();
    if (!dict) continue;
    // The header is marked and stripped on a deep copy, since the place in the list must keep its
    // photos: they are read from it just below.
    auto header = base::Value(dict).deepCopy(true).dictionaryValue();
    header->set("islocation", "1");
    header->remove("poiphotos");
    // A header is wrapped in an array too, so itemData can read both kinds of row in the same way.
    rows->push(base::Array::make({base::Value(header)}));
    auto photos =
        ZEJson::jsonWithObject(place).getJsonForKey("poiphotos").getJsonForKey("0").json().arrayValue();
    auto photoRows = ZAAlbumPhotoListModel2UI::groupRows(photos, kPerRow, nullptr);
    rows->append(*photoRows);
  }
  return rows;
}

base::DictionaryRef ZANearbyPhotoGroupModel2UI::itemData(const base::Value& item, ui::IndexPath, int width,
                                                         bool onlyComputeHeight) {
  ZEJson row = ZEJson::jsonWithObject(item);
  int n = row.json().isArray() ? static_cast<int>(row.count()) : 0;
  // The mark was stored as the text "1" and is read as a number here. The bounds test makes an
  // empty row count as a photo row.
  auto isLocation = [&](int i) { return i < n && row.getJsonForIndex(i).getIntForKey("islocation") == 1; };
  bool header = isLocation(n >= 2 ? 1 : 0) || isLocation(0);
  // The height depends on the kind of row, so here the item has to be looked at before the early
  // return.
  gfx::Size size{static_cast<double>(width), static_cast<double>(header ? kHeaderHeight : kRowHeight)};
  if (onlyComputeHeight) return cellInfo(size);
  auto list = base::Array::make();
  const double w = width;
  if (header) {
    ZEJson place = row.getJsonForIndex(0);
    auto control = std::make_shared<ZACommonImageView>(gfx::Rect(0, 8, w, 29));
    control->setBackgroundColor(gfx::Color::clear());
    // This is the header's copy of the place, so whoever handles the tap gets it without
    // "poiphotos".
    control->setParam(place.json());
    addView(*list, control);
    addImage(*list, "alphabet_bg@2x.png", {0, 8, w, 29});
    TextStyle shadowed{
        fonts().font12(), gfx::Color::hex(0x333333), gfx::Color::white().withAlpha(0.75), {0, 1}};
    addText(*list, std::string(place.getStringForKey("name")), {8, 15, w * 0.5, 15}, shadowed);
    shadowed.color = gfx::Color::hex(0x999999);
    addText(*list, "查看全部》", {249, 15, w * 0.5, 15}, shadowed);
    addFill(*list, {0, 8, w, 1}, kLine);
    // Each brown line has a faint white one a point below it, at 76 / 255, about 0.3 opaque.
    addFill(*list, {0, 9, w, 1}, gfx::Color::white().withAlpha(0x4C / 255.0));
    addFill(*list, {0, 36, w, 1}, kLine);
    addFill(*list, {0, 37, w, 1}, gfx::Color::white().withAlpha(0x4C / 255.0));
    return cellInfo(size, list);
  }
  auto photos = rowItems(item, kPerRow);
  for (std::size_t i = 0; i < photos.size(); ++i) {
    const ZEJson& photo = photos[i];
    // Columns start at 8, 86, 164 and 242. The fourth photo ends at 312, and all of them end at
    // 78, the height of the row.
    double x = 8 + 78.0 * static_cast<double>(i);
    auto control = std::make_shared<ZACommonImageView>(gfx::Rect(x, 8, 70, 70));
    control->setParam(photo.json());
    control->setContentMode(ui::ContentMode::ScaleAspectFill);
    control->setImageUrl(std::string(photo.getStringForKey("thumbnail")),
                         bundleImage("global_load_photo@2x.png"));
    addView(*list, control);
    auto owner = Uniview::getCachedUIView<ZAHeaderIconView>();
    // 24 back from the photo's lower right corner in both directions: for the first photo, which
    // ends at 78, 78, that is 54, 54.
    owner->setIconTypeFrameOriginAnchor(5, {x + 70 - 24, 78 - 24});
    owner->setTouchEnable(true);
    auto u = convertUniviewUserInfo(photo.getObjectForKey("owner_info"));
    // The owner's avatar has its own touch with the user, while the photo under it carries the
    // photo's JSON.
    owner->setParam(touch(kTouchUser, u));
    showLogo(*owner, u);
    addView(*list, owner);
  }
  return cellInfo(size, list);
}

// --- Photos of one place ---

base::ArrayRef ZANearbyPhotoDetailModel2UI::groupedDataOfListData(const base::ArrayRef& list) {
  return ZAAlbumPhotoListModel2UI::groupRows(list, kPerRow, nullptr);
}

base::DictionaryRef ZANearbyPhotoDetailModel2UI::itemData(const base::Value& item, ui::IndexPath, int width,
                                                          bool onlyComputeHeight) {
  gfx::Size size{static_cast<double>(width), kHeight};
  if (onlyComputeHeight) return cellInfo(size);
  auto list = base::Array::make();
  auto photos = rowItems(item, kPerRow);
  for (std::size_t i = 0; i < photos.size(); ++i) {
    const ZEJson& photo = photos[i];
    // Columns start at 6, 112 and 218, so the third photo ends at 318. The lower edge, 6 + 100, is
    // the row's height of 106, and the gap between rows is the 6 at the top.
    gfx::Rect frame{6 + 106.0 * static_cast<double>(i), 6, 100, 100};
    // Lies beneath the photo's control, which is given an empty image to start with, so this one
    // shows until the photo arrives. It must be added first, or it would cover the photo.
    addImage(*list, "global_load_photo@2x.png", frame);
    auto control = Uniview::getCachedUIView<ZACommonImageView>();
    control->setFrame(frame);
    control->setContentMode(ui::ContentMode::ScaleAspectFill);
    control->setParam(photo.json());
    // Uses the "large" picture, where the grid of the places takes the "thumbnail".
    control->setImageUrl(std::string(photo.getStringForKey("large")), gfx::Image());
    addView(*list, control);
  }
  return cellInfo(size, list);
}
