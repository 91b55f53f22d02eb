#include "detail/ZARecordListViewController.h"

#include "core/AudioManager.h"
#include "core/ZAConfigs.h"
#include "core/ZALogService.h"
#include "core/ZAUtils_Common.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "detail/ZARecordGetList.h"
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
#include "frame/ZENavigationItem.h"
#include "layout/RichText.h"
#include "layout/Uniview.h"
#include "layout/UniviewProtocols.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/StringNumber.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableViewCell.h"

TAVELO_REGISTER_CLASS(ZARecordListViewController);

namespace {

using Feed = ZAFeedModel2UI;

// "%lld" text of an id that may come as a number or as text.
std::string idText(const base::Value& v) {
  if (v.isString()) return std::string(v.stringValue());
  if (v.isNumber()) return std::to_string(v.intValue());
  return "";
}

void showHud(const std::shared_ptr<ui::ProgressHUD>& hud, double seconds) {
  if (!hud) return;
  hud->showInKeyWindow();
  hud->hide(true, seconds);
}

constexpr gfx::Color kPageColor = gfx::Color::hex(0xF4F1EC);

// The shown view with the tag, preferring the picture whose tap info is `info`: a
// row keeps the pictures it lent back to its pool, and several pictures of a row
// may share a tag.
ui::View* findTagged(ui::View& view, int tag, const base::Value& info, ui::View** first) {
  if (view.isHidden()) return nullptr;
  if (view.tag() == tag) {
    if (!*first) *first = &view;
    if (auto* picture = dynamic_cast<UniviewParamClickable*>(&view)) {
      const base::Value& param = picture->param();
      if (param.isDictionary() && param.dictionaryValue()->get("touch_info") == info) return &view;
    }
  }
  for (const auto& sub : view.subviews())
    if (ui::View* found = findTagged(*sub, tag, info, first)) return found;
  return nullptr;
}

}  // namespace

ZARecordListViewController::~ZARecordListViewController() {
  if (inputManager_) inputManager_->setDelegate(nullptr);
  if (list_) {
    list_->setDelegate(nullptr);
    list_->removeDataObserver();
  }
}

std::shared_ptr<ZARecordListViewController> ZARecordListViewController::self() {
  return std::static_pointer_cast<ZARecordListViewController>(shared_from_this());
}

std::int64_t ZARecordListViewController::signedInUid() {
  return base::toInt64(ZAConfigs::sharedInstance().uid().value_or(""));
}

std::int64_t ZARecordListViewController::fuid() const {
  return ZEJson::jsonWithObject(data()).getLongLongForKey("fuid");
}

ZEJson ZARecordListViewController::records() const {
  auto store = ZEDataManager::sharedInstance().getZEDataForCategory(ZARecordGetList::kCategory);
  return store ? store->objectListDataForID(fuid()) : ZEJson();
}

ZEJson ZARecordListViewController::itemAt(int index) const { return records().getJsonForIndex(index); }

bool ZARecordListViewController::push(const std::string& uuid, const base::Value& data) {
  auto* stack = context();
  return stack && stack->pushWidget(this, uuid, data);
}

// ---- Lifecycle ----

ui::ViewRef ZARecordListViewController::loadView() {
  auto root = ZEBaseViewController::loadView();
  root->setBackgroundColor(kPageColor);
  tableView_ = std::make_shared<ui::TableView>(root->bounds());
  tableView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  tableView_->setBackgroundColor(kPageColor);
  root->addSubview(tableView_);
  return root;
}

bool ZARecordListViewController::widgetWillShow(bool animated) {
  ZEBaseViewController::widgetWillShow(animated);
  offsetWhenDisappeared_ = kRefreshMarker;
  ZEEngine::sharedInstance().addDataObserver(std::static_pointer_cast<ZEDataObserver>(self()),
                                             ZARecordGetList::kCategory);
  return true;
}

void ZARecordListViewController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  navigationItem()->setTitle(ZEJson::jsonWithObject(data()).getStringForKey("fname") + "的记录");
}

void ZARecordListViewController::viewDidUnload() {
  tableView_.reset();
  ZEBaseViewController::viewDidUnload();
}

void ZARecordListViewController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  widgetWillAppearInitData();
}

void ZARecordListViewController::widgetWillAppearInitData() {
  if (!tableView_) return;
  list_ = ObjectListModelController::open({.table = tableView_,
                                           .category = ZARecordGetList::kCategory,
                                           .dataId = fuid(),
                                           .listId = kListId,
                                           .delegate = this,
                                           .context = context(),
                                           .currentController = this});
  list_->displayToOffset(offsetWhenDisappeared_);
  inputManager_ = base::ClassRegistry::createAs<InputCommentManaging>(InputCommentManaging::kClassName);
  if (inputManager_) inputManager_->setDelegate(this);
}

void ZARecordListViewController::widgetWillDisAppear() {
  ZEBaseViewController::widgetWillDisAppear();
  if (list_) list_->plomRefreshTableHeaderRestore();
  AudioManager::sharedInstance().stopPlaying();
  if (inputManager_) inputManager_->exitInput(false);
}

void ZARecordListViewController::widgetDidDisAppear() {
  ZEBaseViewController::widgetDidDisAppear();
  if (tableView_) offsetWhenDisappeared_ = static_cast<std::int64_t>(tableView_->contentOffset().y);
  if (list_) {
    list_->setDelegate(nullptr);
    list_->removeDataObserver();
    list_.reset();
  }
  if (inputManager_) {
    inputManager_->setDelegate(nullptr);
    inputManager_.reset();
  }
}

void ZARecordListViewController::widgetDidPop() {
  ZEBaseViewController::widgetDidPop();
  offsetWhenDisappeared_ = kRefreshMarker;
  ZEEngine::sharedInstance().removeDataObserver(std::static_pointer_cast<ZEDataObserver>(self()));
  base::NotificationCenter::defaultCenter().removeObserver(this);
}

// ---- Actions ----

void ZARecordListViewController::refreshDynamicList() {
  if (list_) list_->refreshingWithPLOMHeader();
}

void ZARecordListViewController::squareButtonPressed() {
  ZEFrameShell::shared().showRightPanelAnimated(true);
}

// ---- Row taps ----

std::optional<bool> ZARecordListViewController::selectRow(const base::Value& univiewInfo, ui::IndexPath) {
  ZEJson item = ZEJson::jsonWithObject(univiewInfo);
  std::string name = item.getStringForKey("ntypename");
  base::Value whole = item.json();
  switch (item.getIntForKey("ntype")) {
    case 0:
      if (name == "addfriend")
        push("ZABecomeFriendsFinalController", whole);
      else if (name == "recommandfriend")
        push("ZARecommendFriendsFinalController", whole);
      else if (name == "birthdaynotice")
        push("ZARecommendBirthdayFinalController", whole);
      break;
    case 1:
      openPhotoPage(item);
      break;
    case 2:
      push("ZADetailViewController",
           base::Dictionary::make({{"diaryId", item.getStringForKey("id")},
                                   {"fuid", item.getStringForKey("fuid")},
                                   {"diaryTitle", item.getStringForKey("fname") + "的日记"}}));
      break;
    case 1018:
    case 1192:
      push("ZACommonFinalController", whole);
      break;
    case 1242:
      if (item.haveIntValueForKey("ntypename") &&
          (item.getIntForKey("ntypename") == 1 || item.getIntForKey("ntypename") == 6))
        push("ZACommonFinalController", whole);
      break;
    case 1088:
      push("ZARepasteListController", whole.deepCopy());
      break;
    default:
      break;
  }
  return false;
}

// The photo page opens on this one photo with a list of its own; the album's
// stored photo list, which other screens show, is left as it is.
void ZARecordListViewController::openPhotoPage(const ZEJson& item) {
  ZEJson picture = item.getJsonForKey("imglist").getJsonForIndex(0);
  base::DictionaryRef user = ZAUtils_Dynamic::feedUserInfoOfData(item);
  auto photo = base::Dictionary::make({{"user", user}});
  for (const char* key :
       {"albumid", "pid", "privacy", "title", "width", "height", "cnum", "tnum", "ctime", "thumbnail"}) {
    base::Value v = picture.getObjectForKey(key);
    if (!v.isAbsent()) photo->set(key, v);
  }
  photo->set("albumname", picture.getObjectForKey("albumtitle"));
  photo->set("total", picture.getObjectForKey("picnum"));
  photo->set("nHD", picture.getObjectForKey("large"));
  photo->set("index", picture.getIntForKey("pos") - 1);
  photo->set("zan", item.getObjectForKey("zan"));
  photo->set("ntype", 1);
  photo->set("isFakeData", 1);
  push("ZAPhotoFinalController", base::Dictionary::make({{"index", 0},
                                                         {"user", user},
                                                         {"albumid", picture.getObjectForKey("albumid")},
                                                         {"albumname", picture.getObjectForKey("albumtitle")},
                                                         {"photos", base::Array::make({photo})},
                                                         {"canForward", true}}));
}

// ---- Element taps ----

bool ZARecordListViewController::touchUpUniview(Uniview& view, const base::Value& elementInfo,
                                                const base::Value&) {
  ZEJson touch = ZEJson::jsonWithObject(elementInfo);
  ZEJson info = touch.getJsonForKey("touch_info");
  int type = touch.getIntForKey("touch_type");
  auto& log = ZALogService::sharedInstance();
  switch (type) {
    case Feed::kTouchUser:
      log.recordDynamic("clicklogo");
      return true;
    case Feed::kTouchRecordPicture:
    case Feed::kTouchPhotoPicture:
    case Feed::kTouchCheckInPicture:
    case Feed::kTouchNewAvatar:
      log.recordDynamic("lookphoto");
      openPicture(type, info);
      return false;
    case Feed::kTouchComment:
      log.recordDynamic("comment");
      comment(info);
      return false;
    case Feed::kTouchRepeat:
      log.recordDynamic("forward");
      forward(info);
      return false;
    case Feed::kTouchLike:
      log.recordDynamic("zan");
      like(view, info);
      return false;
    default:
      return true;
  }
}

ui::View* ZARecordListViewController::pictureViewOf(const ZEJson& info) const {
  base::Value tag = info.getObjectForKey(Feed::kImageTagKey);
  ZEJson path = info.getJsonForKey(Feed::kIndexPathKey);
  if (!tag.isNumber() || !path.haveIntValueForKey("row") || !tableView_) return nullptr;
  auto cell =
      tableView_->cellForRow(ui::IndexPath::forRow(path.getIntForKey("row"), path.getIntForKey("section")));
  if (!cell) return nullptr;
  ui::View* first = nullptr;
  ui::View* exact = findTagged(*cell, static_cast<int>(tag.intValue()), info.json(), &first);
  return exact ? exact : first;
}

void ZARecordListViewController::openPicture(int touchType, const ZEJson& info) {
  ui::View* view = pictureViewOf(info);
  if (!view) return;
  gfx::Image image;
  if (touchType == Feed::kTouchNewAvatar) {
    auto* avatar = dynamic_cast<ZAHeaderIconView*>(view);
    if (!avatar) return;
    image = ui::ImageCache::shared().imageFromKey(avatar->iconURL()).value_or(gfx::Image());
  } else {
    auto* picture = dynamic_cast<ZACommonImageView*>(view);
    if (!picture) return;
    image = picture->mainImageView().image();
  }
  gfx::Rect rect = view->convertRectTo(view->bounds(), nullptr);
  auto viewer = DynamicPictureDetailView::defaultDynamicPictureDetailView();
  viewer->setData(base::Array::make({info.json()}));
  viewer->showFromRect(rect, image);
}

void ZARecordListViewController::rememberRow(int index) {
  activeIndex_ = index;
  lastOffsetBeforeKeyboard_ = tableView_ ? static_cast<int>(tableView_->contentOffset().y) : 0;
}

void ZARecordListViewController::comment(const ZEJson& info) {
  int index = info.getIntForKey("index");
  rememberRow(index);
  ZEJson item = itemAt(index);
  ZEJson summary = ZEJson::jsonWithObject(base::Value(ZAUtils_Dynamic::parseFeedTypeMetaData(item)));
  ZEJson user = summary.getJsonForKey(ZAUtils_Dynamic::kObjectUserInfo);
  using namespace input_comment;
  auto params = base::Dictionary::make();
  auto setIf = [&](const char* key, const base::Value& v) {
    if (!v.isAbsent() && !v.isNull()) params->set(key, v);
  };
  setIf(kAppId, item.getObjectForKey("ntype"));
  setIf(kObjectId, summary.getObjectForKey(ZAUtils_Dynamic::kObjectId));
  setIf(kObjectUid, user.getObjectForKey(ZAUtils_Dynamic::kUserUid));
  std::string name = user.getStringForKey(ZAUtils_Dynamic::kUserName);
  std::string kind = summary.getStringForKey(ZAUtils_Dynamic::kCategoryName);
  params->set(kPlaceholder, "评论" + name + "的" + kind);
  setIf(kObjectUName, user.getObjectForKey(ZAUtils_Dynamic::kUserName));
  setIf(kObjectName, summary.getObjectForKey(ZAUtils_Dynamic::kCategoryName));
  if (!inputManager_) return;
  inputManager_->resetActionType(kComment, params);
  inputManager_->startInput();
}

void ZARecordListViewController::forward(const ZEJson& info) {
  if (info.getIntForKey("privacy") != 0) {
    showHud(ZALumapaneHelper::buildFailedHUB("转发已被禁止"), 2.0);
    return;
  }
  int index = info.getIntForKey("index");
  ZEJson item = itemAt(index);
  int n = item.getIntForKey("ntype");
  using namespace input_comment;
  // Only records, photos and forwarded photos or albums can be forwarded from here;
  // any other kind opens no input.
  int action = n == 1018 ? kRecordForward : (n == 1 || n == 1242) ? kForward : 0;
  if (action == 0) return;
  rememberRow(index);
  ZEJson summary = ZEJson::jsonWithObject(base::Value(ZAUtils_Dynamic::parseFeedTypeMetaData(item)));
  auto params = base::Dictionary::make();
  auto setIf = [&](const char* key, const base::Value& v) {
    if (!v.isAbsent() && !v.isNull()) params->set(key, v);
  };
  setIf(kAppId,
        n == 1242 ? summary.getObjectForKey(ZAUtils_Dynamic::kSourceAppid) : item.getObjectForKey("ntype"));
  ZEJson user;
  if (n == 1018) {
    if (item.getObjectForKey("sub_info").isDictionary()) {
      RichText intro(item.getObjectForKey("intro"));
      params->set(kSourceWords, " ‖ @" + item.getStringForKey("fuid") + "(#" + item.getStringForKey("fname") +
                                    "#)：" + intro.richString());
    }
    setIf(kObjectId, summary.getObjectForKey(ZAUtils_Dynamic::kObjectId));
    user = summary.getJsonForKey(ZAUtils_Dynamic::kObjectUserInfo);
  } else {
    setIf(kObjectId, summary.getObjectForKey(ZAUtils_Dynamic::kSourceObjectId));
    user = summary.getJsonForKey(ZAUtils_Dynamic::kSourceUserInfo);
  }
  setIf(kObjectUid, user.getObjectForKey(ZAUtils_Dynamic::kUserUid));
  setIf(kSourceName, summary.getObjectForKey(ZAUtils_Dynamic::kSourceCategoryName));
  std::string name = user.getStringForKey(ZAUtils_Dynamic::kUserName);
  params->set(kPlaceholder,
              "转发" + name + "的" + summary.getStringForKey(ZAUtils_Dynamic::kSourceCategoryName));
  setIf(kSourceUName, user.getObjectForKey(ZAUtils_Dynamic::kUserName));
  setIf(kSourceName, summary.getObjectForKey(ZAUtils_Dynamic::kCategoryName));
  if (!inputManager_) return;
  inputManager_->resetActionType(action, params);
  inputManager_->startInput();
}

void ZARecordListViewController::like(Uniview& view, const ZEJson& info) {
  ZEJson item = itemAt(info.getIntForKey("index"));
  auto* button = dynamic_cast<ZAUgcLikeButton*>(view.viewWithTag(Feed::kLikeButtonTag));
  if (!button || button->liked()) return;
  auto task = ZETask::createWithSender(self(), kPraiseCategory, 0, signedInUid());
  task->argDict()->set("itemId", idText(info.getObjectForKey("objectid")));
  task->argDict()->set("touid", idText(info.getObjectForKey("ouid")));
  task->argDict()->set("appId", idText(info.getObjectForKey("appid")));
  // The list is changed here; the stores must not count the like again.
  task->argDict()->set(DynamicData::kArgPraiseFaked, 1);
  ZEEngine::sharedInstance().addTask(task);
  item.setIntValue(1, "zan");
  int n = button->actionNumber() + 1;
  button->setActionNumber(n);
  item.setIntValue(n, "upnum");
  button->setLiked(true);
  showHud(ZALumapaneHelper::buildLikeHUD(), 2.0);
}

// ---- Keyboard following ----

void ZARecordListViewController::commentInputViewWillChangeFrame(ui::View&, const gfx::Rect& frame) {
  if (!tableView_) return;
  auto cell = tableView_->cellForRow(ui::IndexPath::forRow(activeIndex_, 0));
  ui::View* button = cell ? cell->viewWithTag(Feed::kCommentButtonTag) : nullptr;
  if (!button) return;
  gfx::Rect inWindow = button->convertRectTo(button->bounds(), nullptr);
  int bottom = static_cast<int>(inWindow.y() + inWindow.height());
  int d = bottom - static_cast<int>(frame.y());
  if (d >= 1) tableView_->setContentOffset({0, tableView_->contentOffset().y + d}, true);
}

void ZARecordListViewController::commentInputViewComplete(ui::View&) {
  if (tableView_) tableView_->setContentOffset({0, static_cast<double>(lastOffsetBeforeKeyboard_)}, true);
}

void ZARecordListViewController::commentInputViewCancel(ui::View&) {
  if (tableView_) tableView_->setContentOffset({0, static_cast<double>(lastOffsetBeforeKeyboard_)}, true);
}

// ---- Engine ----

void ZARecordListViewController::requestDataModifyForTask(const std::shared_ptr<ZETask>& task) {
  if (!task || task->dataCategory().text() != ZARecordGetList::kCategory || task->dataID() != signedInUid())
    return;
  if (tableView_) tableView_->reloadData();
}

void ZARecordListViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                      const base::Error&) {
  if (!task) return;
  if (task->senders()) task->senders()->remove(this);
  ZAUtils_Common::sharedInstance().promptedNetworkError();
}
