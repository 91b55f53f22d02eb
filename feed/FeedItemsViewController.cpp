/*
 * Turns taps on feed rows into pages, a picture viewer, comment or forward input, and likes, with
 * a list controller bound to the table from one appearance to the next disappearance. Comment,
 * forward and like take the row's index from the tap and look the item up in the stored list, so
 * they work on current data. A like changes the item and its button at once and keeps the old
 * values under its task until the engine reports the outcome. One saved offset carries the scroll
 * position between appearances; another brings the table back when the input closes.
 */
#include "feed/FeedItemsViewController.h"

#include "core/AudioManager.h"
#include "core/FeedKind.h"
#include "core/ZAConfigs.h"
#include "core/ZALogService.h"
#include "core/ZAUtils_Common.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "feed/DynamicData.h"
#include "feed/DynamicPictureDetailView.h"
#include "feed/ZAFeedModel2UI.h"
#include "feed/ZAFeedUgcBtn.h"
#include "feed/ZAHeaderIconView.h"
#include "feed/ZAUtils_Dynamic.h"
#include "frame/ZACommonImageView.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "layout/RichText.h"
#include "layout/Uniview.h"
#include "layout/UniviewProtocols.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Id.h"
#include "platform/base/Saturating.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableViewCell.h"

namespace {

using Feed = ZAFeedModel2UI;

// The feed's background: the textured page behind the rows.
constexpr gfx::Color kPageColor = gfx::Color::hex(0xF4F1EC);

// The shown view with the tag, preferring the picture whose tap info is `info`: a
// row keeps the pictures it lent back to its pool, and several pictures of a row
// may share a tag.
ui::View* findTagged(ui::View& view, int tag, const base::Value& info, ui::View** first) {
  // A hidden view ends the search for its whole subtree, so a hidden picture that still carries an
  // old tag cannot match.
  if (view.isHidden()) return nullptr;
  if (view.tag() == tag) {
    // The first view with the tag is only remembered, and the walk goes on, since a later one may
    // carry the exact tap info. With three views tagged 5 of which only the third holds `info`,
    // `first` is the first and the third is returned.
    if (!*first) *first = &view;
    if (auto* picture = dynamic_cast<UniviewParamClickable*>(&view)) {
      const base::Value& param = picture->param();
      if (param.isDictionary() && param.dictionaryValue()->get("touch_info") == info) return &view;
    }
  }
  for (const auto& sub : view.subviews())
    if (ui::View* found = findTagged(*sub, tag, info, first)) return found;
  // Null means no exact match in this subtree; the caller can still fall back on `first`.
  return nullptr;
}

}  // namespace

FeedItemsViewController::~FeedItemsViewController() {
  // Still set only when the screen dies without passing through widgetDidDisAppear, which
  // otherwise removes the observer and drops the list.
  if (list_) list_->removeDataObserver();
}

std::shared_ptr<FeedItemsViewController> FeedItemsViewController::self() {
  return base::sharedFrom<FeedItemsViewController>(this);
}

ZEJson FeedItemsViewController::feedItems() {
  // Looked up afresh on every call, so rows and taps see the list as it is now. A category without
  // data gives an empty ZEJson.
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(listCategory());
  return data ? data->objectListDataForID(listDataId()) : ZEJson();
}

ZEJson FeedItemsViewController::itemAt(int index) { return feedItems().getJsonForIndex(index); }

bool FeedItemsViewController::push(const std::string& uuid, const base::Value& data) {
  // Without a context nothing is pushed and the result is false. The tap handlers below ignore it,
  // so such a tap has no effect.
  auto* stack = context();
  return stack && stack->pushWidget(this, uuid, data);
}

// ---- Lifecycle ----

ui::ViewRef FeedItemsViewController::loadView() {
  auto root = ZEBaseViewController::loadView();
  root->setBackgroundColor(kPageColor);
  tableView_ = std::make_shared<ui::TableView>(root->bounds());
  // Flexible both ways, so the table keeps filling the root view when that is resized.
  tableView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  tableView_->setBackgroundColor(kPageColor);
  root->addSubview(tableView_);
  return root;
}

bool FeedItemsViewController::widgetWillShow(bool animated) {
  ZEBaseViewController::widgetWillShow(animated);
  // Must be set before widgetWillAppearInitData hands the offset to the list. The observation
  // below lasts until widgetDidPop, not just until the screen is covered, so like results and list
  // patches still arrive while another page is on top.
  offsetWhenDisappeared_ = kRefreshMarker;
  auto& engine = ZEEngine::sharedInstance();
  auto me = std::static_pointer_cast<ZEDataObserver>(self());
  for (const std::string& category :
       {listCategory(), std::string(kPraiseCategory), std::string(kTeamLikeCategory)})
    engine.addDataObserver(me, category);
  return true;
}

void FeedItemsViewController::viewDidUnload() {
  // From here until loadView runs again the table is null, which is why the methods below test it
  // before use.
  tableView_.reset();
  ZEBaseViewController::viewDidUnload();
}

void FeedItemsViewController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  widgetWillAppearInitData();
}

void FeedItemsViewController::widgetWillAppearInitData() {
  // With no table there is nothing to bind, and no list controller or input manager is made; their
  // users test for null.
  if (!tableView_) return;
  list_ = ObjectListModelController::open({.table = tableView_,
                                           .category = listCategory(),
                                           .dataId = listDataId(),
                                           .listId = listRegistryId(),
                                           .delegate = this,
                                           .context = context(),
                                           .currentController = this});
  listDelegation_ = base::delegation(list_, this);
  // Comes before displayToOffset, so an inset set by a subclass is in place when the list is
  // positioned.
  configureList(*list_);
  // After widgetWillShow this is the refresh marker; after a disappearance it is the y the user
  // left. Coming back from a pushed page left at 640 shows the list at 640 again.
  list_->displayToOffset(offsetWhenDisappeared_);
  // Created by name through the registry, so no concrete class is named here and the result is
  // tested for null wherever it is used.
  inputManager_ = base::ClassRegistry::createAs<InputCommentManaging>(InputCommentManaging::kClassName);
  inputDelegation_ = base::delegation(inputManager_, this);
}

void FeedItemsViewController::widgetWillDisAppear() {
  ZEBaseViewController::widgetWillDisAppear();
  // The screen is only quietened here: refresh header, sound and input. The list and input manager
  // stay alive until widgetDidDisAppear.
  if (list_) list_->plomRefreshTableHeaderRestore();
  AudioManager::sharedInstance().stopPlaying();
  if (inputManager_) inputManager_->exitInput(false);
}

void FeedItemsViewController::widgetDidDisAppear() {
  ZEBaseViewController::widgetDidDisAppear();
  // Kept for the next appearance, so it is read before the list controller goes. The fraction is
  // dropped: 120.7 is kept as 120.
  if (tableView_) offsetWhenDisappeared_ = static_cast<std::int64_t>(tableView_->contentOffset().y);
  // Each delegation ends before the object it was made for is released, here and for the input
  // manager below.
  listDelegation_.reset();
  if (list_) {
    list_->removeDataObserver();
    list_.reset();
  }
  inputDelegation_.reset();
  inputManager_.reset();
}

void FeedItemsViewController::widgetDidPop() {
  ZEBaseViewController::widgetDidPop();
  // A popped screen forgets its place, so showing the same object again starts with a refresh, and
  // it stops observing what widgetWillShow began to observe.
  offsetWhenDisappeared_ = kRefreshMarker;
  ZEEngine::sharedInstance().removeDataObserver(std::static_pointer_cast<ZEDataObserver>(self()));
}

// ---- Actions ----

void FeedItemsViewController::refreshDynamicList() {
  // Does nothing between appearances, when there is no list controller.
  if (list_) list_->refreshingWithPLOMHeader();
}

void FeedItemsViewController::squareButtonPressed() { ZEFrameShell::shared().showRightPanelAnimated(true); }

// ---- Row taps ----

std::optional<bool> FeedItemsViewController::selectRow(const base::Value& univiewInfo, ui::IndexPath) {
  // The row's info is the item itself, so unlike the taps inside a row this needs no lookup by
  // index.
  openItem(ZEJson::jsonWithObject(univiewInfo));
  return false;
}

void FeedItemsViewController::openItem(const ZEJson& item) {
  std::string name = item.getStringForKey("ntypename");
  base::Value whole = item.json();
  switch (feedKindOf(item)) {
    case FeedKind::kNotice:
      // Notices are told apart by name, and a name not listed here opens nothing.
      if (name == "addfriend")
        push("ZABecomeFriendsFinalController", whole);
      else if (name == "recommandfriend")
        push("ZARecommendFriendsFinalController", whole);
      else if (name == "birthdaynotice")
        push("ZARecommendBirthdayFinalController", whole);
      break;
    case FeedKind::kPhoto:
      openPhotoPage(item);
      break;
    case FeedKind::kDiary:
      // The title is made from the author's name: an fname of "Li" gives "Li的日记", "Li's diary".
      push("ZADetailViewController",
           base::Dictionary::make({{"diaryId", item.getStringForKey("id")},
                                   {"fuid", item.getStringForKey("fuid")},
                                   {"diaryTitle", item.getStringForKey("fname") + "的日记"}}));
      break;
    case FeedKind::kGroup:
      // An "addgroup" item opens its page with the whole item. Any other group item is a topic,
      // whose page gets a few picked fields, with the group id taken from the first entry of
      // "glist".
      if (name == "addgroup") {
        push("ZATeamAddGroupViewController", whole);
      } else {
        push("ZATeamRepasteViewController",
             base::Dictionary::make(
                 {{"fuid", item.getStringForKey("fuid")},
                  {"title", item.getStringForKey("fname") + "的发言"},
                  {"gid", item.getJsonForKey("glist").getJsonForIndex(0).getStringForKey("gid")},
                  {"topicid", item.getStringForKey("topic_id")}}));
      }
      break;
    case FeedKind::kRecord:
    case FeedKind::kCheckIn:
      push("ZACommonFinalController", whole);
      break;
    case FeedKind::kRepaste:
      // The page gets a deep copy, so changes it makes to its data cannot reach this item. No such
      // copy is made for the other pages that are given `whole`.
      push("ZARepasteListController", whole.deepCopy());
      break;
    case FeedKind::kForward:
      // For forwards "ntypename" is read as a number, not as a word. The first test keeps an item
      // without a numeric value from being compared at all.
      if (item.haveIntValueForKey("ntypename") &&
          (item.getIntForKey("ntypename") == 1 || item.getIntForKey("ntypename") == 6))
        push("ZACommonFinalController", whole);
      break;
    default:
      break;
  }
}

// The photo page opens on this one photo, with a list of its own: the album's
// stored photo list, which other screens show, is left as it is.
void FeedItemsViewController::openPhotoPage(const ZEJson& item) {
  // Only the first picture of the item is used, even when "imglist" holds more.
  ZEJson picture = item.getJsonForKey("imglist").getJsonForIndex(0);
  base::DictionaryRef user = ZAUtils_Dynamic::feedUserInfoOfData(item);
  auto photo = base::Dictionary::make({{"user", user}});
  for (const char* key :
       {"albumid", "pid", "privacy", "title", "width", "height", "cnum", "tnum", "ctime", "thumbnail"}) {
    // Fields the picture lacks are left out, so the page finds no key rather than an absent value
    // under it.
    base::Value v = picture.getObjectForKey(key);
    if (!v.isAbsent()) photo->set(key, v);
  }
  photo->set("albumname", picture.getObjectForKey("albumtitle"));
  photo->set("total", picture.getObjectForKey("picnum"));
  photo->set("nHD", picture.getObjectForKey("large"));
  // "pos" counts from 1 and the index from 0, so the third photo of the album, pos 3, gets index
  // 2. The saturating subtraction stops an extreme value from wrapping around.
  photo->set("index", base::saturatingSub(picture.getIntForKey("pos"), 1));
  photo->set("zan", item.getObjectForKey("zan"));
  photo->set("ntype", 1);
  photo->set("isFakeData", 1);
  // This outer index points into the one-entry "photos" array and so is 0, whatever the photo's
  // own index in the album is.
  push("ZAPhotoFinalController", base::Dictionary::make({{"index", 0},
                                                         {"user", user},
                                                         {"albumid", picture.getObjectForKey("albumid")},
                                                         {"albumname", picture.getObjectForKey("albumtitle")},
                                                         {"photos", base::Array::make({photo})},
                                                         {"canForward", true}}));
}

// ---- Element taps ----

bool FeedItemsViewController::touchUpUniview(Uniview& view, const base::Value& elementInfo,
                                             const base::Value&) {
  // The element info holds the tap's type and, under "touch_info", its details; the handlers get
  // the details. logTap runs before the handling, so a tap is recorded even when its picture or
  // button is then not found.
  ZEJson touch = ZEJson::jsonWithObject(elementInfo);
  ZEJson info = touch.getJsonForKey("touch_info");
  int type = touch.getIntForKey("touch_type");
  switch (type) {
    case Feed::kTouchUser:
      // A user tap is only logged here: no page is pushed, and the result is true as for the types
      // not listed.
      logTap(type);
      return true;
    case Feed::kTouchRecordPicture:
    case Feed::kTouchPhotoPicture:
    case Feed::kTouchCheckInPicture:
    case Feed::kTouchNewAvatar:
    case Feed::kTouchGroupPicture:
      logTap(type);
      openPicture(type, info);
      return false;
    case Feed::kTouchComment:
      logTap(type);
      comment(info);
      return false;
    case Feed::kTouchRepeat:
      logTap(type);
      forward(info);
      return false;
    case Feed::kTouchLike:
      logTap(type);
      like(view, info);
      return false;
    case Feed::kTouchGroup: {
      // Chooses the id and the title together, so the two come from the same source: "gid" with
      // "name", or the user id with the user name.
      bool hasGid = !info.getObjectForKey("gid").isAbsent();
      // A group names itself by "gid", a person's group tap by the user id; with
      // neither there is no group page to open.
      if (!hasGid && info.getObjectForKey(ZAUtils_Dynamic::kUserUid).isAbsent()) return false;
      logTap(type);
      push("ZATeamDetailViewController",
           base::Dictionary::make(
               {{"gid", info.getObjectForKey(hasGid ? "gid" : ZAUtils_Dynamic::kUserUid)},
                {"title", info.getObjectForKey(hasGid ? "name" : ZAUtils_Dynamic::kUserName)}}));
      return true;
    }
    default:
      return true;
  }
}

ui::View* FeedItemsViewController::pictureViewOf(const ZEJson& info) const {
  // Gives null when the info lacks a numeric tag or a row, or when the table is not loaded or has
  // no cell for that row. Callers must test for it.
  base::Value tag = info.getObjectForKey(Feed::kImageTagKey);
  ZEJson path = info.getJsonForKey(Feed::kIndexPathKey);
  if (!tag.isNumber() || !path.haveIntValueForKey("row") || !tableView_) return nullptr;
  auto cell =
      tableView_->cellForRow(ui::IndexPath::forRow(path.getIntForKey("row"), path.getIntForKey("section")));
  if (!cell) return nullptr;
  ui::View* first = nullptr;
  ui::View* exact = findTagged(*cell, static_cast<int>(tag.intValue()), info.json(), &first);
  // The view with exactly this tap info wins. The first shown view with the tag is the fallback,
  // which also covers views that carry no tap info of their own.
  return exact ? exact : first;
}

void FeedItemsViewController::showPictureViewer(ui::View& view, const gfx::Image& image, const ZEJson& info) {
  // Window coordinates, so the viewer starts from where the picture is on screen, however far the
  // table is scrolled.
  gfx::Rect rect = view.convertRectTo(view.bounds(), nullptr);
  auto viewer = DynamicPictureDetailView::defaultDynamicPictureDetailView();
  viewer->setData(base::Array::make({info.json()}));
  viewer->showFromRect(rect, image);
}

void FeedItemsViewController::openPicture(int touchType, const ZEJson& info) {
  ui::View* view = pictureViewOf(info);
  if (!view) return;
  gfx::Image image;
  if (touchType == Feed::kTouchNewAvatar) {
    auto* avatar = dynamic_cast<ZAHeaderIconView*>(view);
    if (!avatar) return;
    // The avatar view is asked for its URL, and the image comes from the cache. When the cache has
    // none the viewer still opens, with an empty image.
    image = ui::ImageCache::shared().imageFromKey(avatar->iconURL()).value_or(gfx::Image());
  } else {
    auto* picture = dynamic_cast<ZACommonImageView*>(view);
    if (!picture) return;
    // The image the row is showing at this moment is what the viewer starts with.
    image = picture->mainImageView().image();
  }
  showPictureViewer(*view, image, info);
}

void FeedItemsViewController::logTap(int touchType) {
  // Picture and group taps come through here too and have no event in this version of the hook, so
  // nothing is recorded for them.
  const char* event = touchType == Feed::kTouchUser      ? "clicklogo"
                      : touchType == Feed::kTouchComment ? "comment"
                      : touchType == Feed::kTouchRepeat  ? "forward"
                      : touchType == Feed::kTouchLike    ? "zan"
                                                         : nullptr;
  if (event) ZALogService::sharedInstance().recordDynamic(event);
}

void FeedItemsViewController::rememberRow(int index) {
  // Both values serve the input callbacks: the row whose button must stay above the bar, and the
  // offset to return to. They have to be taken before the input starts, because following the bar
  // moves the table.
  activeIndex_ = index;
  lastOffsetBeforeKeyboard_ = tableView_ ? static_cast<int>(tableView_->contentOffset().y) : 0;
}

namespace {

// Sets the key when the value exists.
void setIf(base::Dictionary& params, const char* key, const base::Value& v) {
  // A JSON null counts as missing, so the input never gets a null under one of these keys.
  if (!v.isAbsent() && !v.isNull()) params.set(key, v);
}

}  // namespace

void FeedItemsViewController::comment(const ZEJson& info) {
  int index = info.getIntForKey("index");
  rememberRow(index);
  ZEJson item = itemAt(index);
  // The summary brings the item kinds to one shape, so the id, owner and category name below are
  // read the same way for each.
  ZEJson summary = ZEJson::jsonWithObject(base::Value(ZAUtils_Dynamic::parseFeedTypeMetaData(item)));
  ZEJson user = summary.getJsonForKey(ZAUtils_Dynamic::kObjectUserInfo);
  using namespace input_comment;
  auto params = base::Dictionary::make();
  setIf(*params, kAppId, item.getObjectForKey("ntype"));
  setIf(*params, kObjectId, summary.getObjectForKey(ZAUtils_Dynamic::kObjectId));
  setIf(*params, kObjectUid, user.getObjectForKey(ZAUtils_Dynamic::kUserUid));
  // A user name "Li" and a category name "照片" give "评论Li的照片", "Comment on Li's photo".
  params->set(kPlaceholder, "评论" + user.getStringForKey(ZAUtils_Dynamic::kUserName) + "的" +
                                summary.getStringForKey(ZAUtils_Dynamic::kCategoryName));
  setIf(*params, kObjectUName, user.getObjectForKey(ZAUtils_Dynamic::kUserName));
  setIf(*params, kObjectName, summary.getObjectForKey(ZAUtils_Dynamic::kCategoryName));
  // A group topic: its group, and only the face button in the bar.
  if (feedKindOf(item) == FeedKind::kGroup) {
    params->set(kGid, item.getJsonForKey("glist").getJsonForIndex(0).getStringForKey("gid"));
    params->set(kRemoveAtButton, "1");
  }
  if (!inputManager_) return;
  // The action and its parameters are set before the input starts, so it opens for this item and
  // not for the one used before.
  inputManager_->resetActionType(kComment, params);
  inputManager_->startInput();
}

int FeedItemsViewController::forwardAction(FeedKind kind) const {
  // Never 0 here; a subclass returns 0 for kinds it does not let the user forward.
  return kind == FeedKind::kRecord ? input_comment::kRecordForward : input_comment::kForward;
}

void FeedItemsViewController::forward(const ZEJson& info) {
  // Any privacy value but 0 forbids forwarding. The user sees "Forwarding is forbidden" for two
  // seconds, and neither the remembered row nor its offset changes.
  if (info.getIntForKey("privacy") != 0) {
    ZALumapaneHelper::buildFailedHUB("转发已被禁止")->flashInKeyWindow(2.0);
    return;
  }
  int index = info.getIntForKey("index");
  ZEJson item = itemAt(index);
  FeedKind kind = feedKindOf(item);
  int action = forwardAction(kind);
  // Tested before rememberRow, so a kind that cannot be forwarded leaves the remembered row and
  // offset alone.
  if (action == 0) return;
  rememberRow(index);
  ZEJson summary = ZEJson::jsonWithObject(base::Value(ZAUtils_Dynamic::parseFeedTypeMetaData(item)));
  using namespace input_comment;
  auto params = base::Dictionary::make();
  // For a forward the app id is the source's, to go with the source's object id chosen below.
  setIf(*params, kAppId,
        kind == FeedKind::kForward ? summary.getObjectForKey(ZAUtils_Dynamic::kSourceAppid)
                                   : item.getObjectForKey("ntype"));
  ZEJson user;
  if (kind == FeedKind::kRecord) {
    // A record with a "sub_info" dictionary takes its own words along: fuid 7, fname "Li" and the
    // text "hi" give " ‖ @7(#Li#)：hi".
    if (item.getObjectForKey("sub_info").isDictionary()) {
      RichText intro(item.getObjectForKey("intro"));
      params->set(kSourceWords, " ‖ @" + item.getStringForKey("fuid") + "(#" + item.getStringForKey("fname") +
                                    "#)：" + intro.richString());
    }
    // A record is forwarded as itself, with its own id and user; the other kinds use the source's
    // user.
    setIf(*params, kObjectId, summary.getObjectForKey(ZAUtils_Dynamic::kObjectId));
    user = summary.getJsonForKey(ZAUtils_Dynamic::kObjectUserInfo);
  } else {
    // What is forwarded is the source, or the item itself when it has none.
    base::Value source = summary.getObjectForKey(ZAUtils_Dynamic::kSourceObjectId);
    setIf(*params, kObjectId,
          source.isAbsent() ? summary.getObjectForKey(ZAUtils_Dynamic::kObjectId) : source);
    user = summary.getJsonForKey(ZAUtils_Dynamic::kSourceUserInfo);
  }
  setIf(*params, kObjectUid, user.getObjectForKey(ZAUtils_Dynamic::kUserUid));
  setIf(*params, kSourceName, summary.getObjectForKey(ZAUtils_Dynamic::kSourceCategoryName));
  params->set(kPlaceholder, "转发" + user.getStringForKey(ZAUtils_Dynamic::kUserName) + "的" +
                                summary.getStringForKey(ZAUtils_Dynamic::kSourceCategoryName));
  setIf(*params, kSourceUName, user.getObjectForKey(ZAUtils_Dynamic::kUserName));
  setIf(*params, kSourceName, summary.getObjectForKey(ZAUtils_Dynamic::kCategoryName));
  if (!inputManager_) return;
  inputManager_->resetActionType(action, params);
  inputManager_->startInput();
}

void FeedItemsViewController::like(Uniview& view, const ZEJson& info) {
  ZEJson item = itemAt(info.getIntForKey("index"));
  auto* button = dynamic_cast<ZAUgcLikeButton*>(view.viewWithTag(Feed::kLikeButtonTag));
  // The button is marked as liked further down in this same call, so a second tap on it stops here
  // and sends no second request.
  if (!button || button->liked()) return;
  std::int64_t uid = ZEBaseData::signedInUid();
  std::shared_ptr<ZETask> task;
  // A group topic has its own like category and takes its ids from the stored item. For the other
  // kinds the ids come from the tap's info.
  if (feedKindOf(item) == FeedKind::kGroup) {
    task = ZETask::createWithSender(self(), kTeamLikeCategory, 0, uid);
    task->argDict()->set("topicid", item.getStringForKey("topic_id"));
    task->argDict()->set("uid", item.getStringForKey("fuid"));
    task->argDict()->set("gid", item.getJsonForKey("glist").getJsonForIndex(0).getStringForKey("gid"));
  } else {
    task = ZETask::createWithSender(self(), kPraiseCategory, 0, uid);
    task->argDict()->set("itemId", base::Id::textOf(info.getObjectForKey("objectid")));
    task->argDict()->set("touid", base::Id::textOf(info.getObjectForKey("ouid")));
    task->argDict()->set("appId", base::Id::textOf(info.getObjectForKey("appid")));
    // The list is changed here; the stores must not count the like again.
    task->argDict()->set(DynamicData::kArgPraiseFaked, 1);
  }
  // The old values must be saved before the lines below overwrite them. The task is the key, so
  // several likes can be under way at once and each is undone on its own.
  pendingLikes_[task] = {item, item.getObjectForKey("zan"), item.getObjectForKey("upnum")};
  ZEEngine::sharedInstance().addTask(task);
  item.setIntValue(1, "zan");
  // The count starts from the number on the button, and the result goes to both button and item so
  // that they agree: 12 becomes 13 in each. At the largest int it stays there.
  int n = base::saturatingAdd(button->actionNumber(), 1);
  button->setActionNumber(n);
  item.setIntValue(n, "upnum");
  button->setLiked(true);
  ZALumapaneHelper::buildLikeHUD()->flashInKeyWindow(likeOverlaySeconds_);
}

void FeedItemsViewController::rollBackLike(const std::shared_ptr<ZETask>& task) {
  auto found = pendingLikes_.find(task);
  if (found == pendingLikes_.end()) return;
  // Copied first, because erasing the entry invalidates `found`. A second failure report for the
  // same task then finds nothing and changes nothing.
  PendingLike pending = found->second;
  pendingLikes_.erase(found);
  auto restore = [&](const char* key, const base::Value& value) {
    if (value.isAbsent())
      pending.item.setDataForKey(base::Value(), key);
    else
      pending.item.setDataForKey(value, key);
  };
  // With the saved count 12 and the item now at 13, "upnum" goes back to 12. A later change to the
  // count made while the request was running is overwritten too.
  restore("zan", pending.zan);
  restore("upnum", pending.upnum);
  // Only the item was put back, while the button had been changed directly, so the rows must be
  // drawn again from the data.
  if (tableView_) tableView_->reloadData();
}

// ---- Keyboard following ----

void FeedItemsViewController::commentInputViewWillChangeFrame(ui::View&, const gfx::Rect& frame) {
  if (!tableView_) return;
  // The remembered index is used as a row of section 0. When that row has no cell, or the cell has
  // no comment button, the table stays where it is.
  auto cell = tableView_->cellForRow(ui::IndexPath::forRow(activeIndex_, 0));
  ui::View* button = cell ? cell->viewWithTag(Feed::kCommentButtonTag) : nullptr;
  if (!button) return;
  gfx::Rect inWindow = button->convertRectTo(button->bounds(), nullptr);
  int bottom = static_cast<int>(inWindow.y() + inWindow.height());
  // How far the button's lower edge reaches below the top of the input bar, both in window
  // coordinates. A button at y 500 with height 30 and a bar at 400 give 130, so the table scrolls
  // up by 130. At 0 or less the button is already clear and nothing moves.
  int d = bottom - static_cast<int>(frame.y());
  if (d >= 1) tableView_->setContentOffset({0, tableView_->contentOffset().y + d}, true);
}

void FeedItemsViewController::scrollBack() {
  // Returns to the offset rememberRow kept, not by the distance scrolled, so it is right however
  // often the bar changed its frame.
  if (tableView_) tableView_->setContentOffset({0, static_cast<double>(lastOffsetBeforeKeyboard_)}, true);
}

// Finishing and cancelling end alike: the table goes back to where it was when the button was
// tapped.
void FeedItemsViewController::commentInputViewComplete(ui::View&) { scrollBack(); }

void FeedItemsViewController::commentInputViewCancel(ui::View&) { scrollBack(); }

// ---- Engine ----

void FeedItemsViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  // The pending likes and the table are used without a lock, so engine callbacks must come on the
  // main thread.
  TAVELO_CHECK_MAIN_THREAD();
  if (!task) return;
  const std::string& category = task->dataCategory().text();
  // The row already shows the like, so success only drops the values kept for undoing it.
  if (category == kPraiseCategory || category == kTeamLikeCategory) pendingLikes_.erase(task);
}

void FeedItemsViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error&) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!task) return;
  if (task->senders()) task->senders()->remove(this);
  // The network prompt is shown for a failed task of any category, while only likes have something
  // to undo.
  ZAUtils_Common::sharedInstance().promptedNetworkError();
  const std::string& category = task->dataCategory().text();
  // Like tasks are told apart by category alone here; rollBackLike ignores one that has no entry
  // in this screen's pending likes.
  if (category == kPraiseCategory || category == kTeamLikeCategory) rollBackLike(task);
}

void FeedItemsViewController::requestDataModifyForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  // The screen observes the like categories as well, and one category can hold lists for several
  // ids, so the table is redrawn only when both category and id are this list's.
  if (!task || task->dataCategory().text() != listCategory() || task->dataID() != listDataId()) return;
  if (tableView_) tableView_->reloadData();
}
