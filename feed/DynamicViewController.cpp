#include "feed/DynamicViewController.h"

#include "core/AudioManager.h"
#include "core/ZAConfigs.h"
#include "core/ZALogService.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZAUtils_Common.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "feed/DynamicData.h"
#include "feed/DynamicPictureDetailView.h"
#include "feed/FeedElements.h"
#include "feed/GdtAdData.h"
#include "feed/ZADynamicBannerData.h"
#include "feed/ZADynamicBannerManager.h"
#include "feed/ZAFeedModel2UI.h"
#include "feed/ZAFeedUgcBtn.h"
#include "feed/ZAHeaderIconView.h"
#include "feed/ZAUtils_Dynamic.h"
#include "frame/Model2UICommonAction.h"
#include "frame/ZACommonImageView.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "frame/ZENavigationItem.h"
#include "layout/RichText.h"
#include "layout/Uniview.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Preferences.h"
#include "platform/base/StringNumber.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

TAVELO_REGISTER_CLASS(DynamicViewController);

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

// The feed's background: the textured page behind the rows.
constexpr gfx::Color kPageColor = gfx::Color::hex(0xF4F1EC);

}  // namespace

DynamicViewController::DynamicViewController() = default;

DynamicViewController::~DynamicViewController() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (bannerView_) bannerView_->setDelegate(nullptr);
  if (inputManager_) inputManager_->setDelegate(nullptr);
  if (list_) {
    list_->setDelegate(nullptr);
    list_->removeDataObserver();
  }
}

std::shared_ptr<DynamicViewController> DynamicViewController::self() {
  return std::static_pointer_cast<DynamicViewController>(shared_from_this());
}

std::int64_t DynamicViewController::signedInUid() {
  return base::toInt64(ZAConfigs::sharedInstance().uid().value_or(""));
}

// ---- Lifecycle ----

ui::ViewRef DynamicViewController::loadView() {
  auto root = ZEBaseViewController::loadView();
  root->setBackgroundColor(kPageColor);
  tableView_ = std::make_shared<ui::TableView>(root->bounds());
  tableView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root->addSubview(tableView_);
  return root;
}

bool DynamicViewController::widgetWillShow(bool animated) {
  ZEBaseViewController::widgetWillShow(animated);
  offsetWhenDisappeared_ = kRefreshMarker;
  observeEngine();
  auto& center = base::NotificationCenter::defaultCenter();
  std::weak_ptr<base::Object> weak = weak_from_this();
  center.removeObserver(this);
  center.addObserver(this, ui::Application::kWillEnterForeground, [weak](const base::Notification&) {
    if (auto me = std::static_pointer_cast<DynamicViewController>(weak.lock()))
      me->refreshDynamicBannerData();
  });
  center.addObserver(this, kScreenClickNotification, [weak](const base::Notification& n) {
    if (auto me = std::static_pointer_cast<DynamicViewController>(weak.lock()))
      me->handleScreenClick(n.object);
  });
  refreshDynamicBannerData();
  ZEFrameShell::shared().setMenuItemSelected(0, 0);
  return true;
}

void DynamicViewController::observeEngine() {
  auto& engine = ZEEngine::sharedInstance();
  auto me = std::static_pointer_cast<ZEDataObserver>(self());
  for (const char* category : {DynamicData::kCategory, ZADynamicBannerData::kCategory, kCommentUploadCategory,
                               kPraiseCategory, kTeamLikeCategory})
    engine.addDataObserver(me, category);
}

void DynamicViewController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  viewDidLoadInitUI();
  tableView_->setContentOffset({0, static_cast<double>(tableViewOffsetY_)});
  bannerView_ = std::make_shared<ZADynamicBannerView>(
      gfx::Rect(0, 0, ZADynamicBannerView::kWidth, ZADynamicBannerView::kHeight));
  bannerView_->setDelegate(this);
}

void DynamicViewController::viewDidLoadInitUI() {
  tableView_->setBackgroundColor(kPageColor);
  const gfx::Image& word = FeedElements::bundleImage("global_word@2x.png");
  auto title = ui::Button::withType(ui::ButtonType::Custom);
  title->setFrame({0, 0, word.size().width, word.size().height});
  title->setImage(word);
  title->setImage(FeedElements::bundleImage("global_word_pressed@2x.png"), ui::kStateHighlighted);
  std::weak_ptr<base::Object> weak = weak_from_this();
  title->addTarget(
      this,
      [weak](ui::Control&) {
        if (auto me = std::static_pointer_cast<DynamicViewController>(weak.lock())) me->refreshDynamicList();
      },
      ui::kTouchUpInside);
  navigationItem()->setTitleView(title);
  auto square = ZANavigationButtonHelper::createNavView(
      FeedElements::bundleImage("global_btn_square@2x.png"), {0, 3, 0, -3}, 0, this, [weak](ui::Control&) {
        if (auto me = std::static_pointer_cast<DynamicViewController>(weak.lock())) me->squareButtonPressed();
      });
  navigationItem()->setRightBarViewItem(square);
  setupMovePrompt();
}

void DynamicViewController::setupMovePrompt() {
  std::string version = ZAConfigs::sharedInstance().appVersionString();
  if (version != "3.8.4" && version != "3.8.6") return;
  auto& prefs = base::Preferences::standard();
  if (prefs.get(kMovePromptKey).isBool() && prefs.get(kMovePromptKey).boolValue()) {
    if (promptView_) promptView_->removeFromSuperview();
    return;
  }
  auto host = ZEFrameShell::shared().sidePanelView();
  if (!host) return;
  double height = ui::Screen::main().bounds().height();
  promptView_ = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, height));
  promptImageView_ =
      std::make_shared<ui::ImageView>(FeedElements::bundleImage("move_prompt@2x.png").stretchable(0, 207));
  promptImageView_->setFrame(promptView_->bounds());
  promptView_->addSubview(promptImageView_);
  auto close = ui::Button::withType(ui::ButtonType::Custom);
  close->setFrame(promptView_->bounds());
  std::weak_ptr<base::Object> weak = weak_from_this();
  close->addTarget(
      this,
      [weak](ui::Control&) {
        if (auto me = std::static_pointer_cast<DynamicViewController>(weak.lock())) me->hidePromptView();
      },
      ui::kTouchUpInside);
  promptView_->addSubview(close);
  host->addSubview(promptView_);
}

void DynamicViewController::hidePromptView() {
  auto& prefs = base::Preferences::standard();
  if (!prefs.set(kMovePromptKey, base::Value(true)) || !prefs.synchronize())
    base::Log::warning("DynamicViewController: the preferences could not be written");
  if (!promptView_) return;
  promptView_->setHidden(true);
  promptView_->removeFromSuperview();
}

void DynamicViewController::viewDidUnload() {
  if (tableView_) tableViewOffsetY_ = static_cast<int>(tableView_->contentOffset().y);
  tableView_.reset();
  if (bannerView_) bannerView_->setDelegate(nullptr);
  bannerView_.reset();
  ZEBaseViewController::viewDidUnload();
}

void DynamicViewController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  widgetWillAppearInitData();
}

void DynamicViewController::widgetWillAppearInitData() {
  list_ = ObjectListModelController::open({.table = tableView_,
                                           .category = DynamicData::kCategory,
                                           .dataId = signedInUid(),
                                           .listId = kListId,
                                           .delegate = this,
                                           .context = context(),
                                           .currentController = this});
  list_->displayToOffset(offsetWhenDisappeared_);
  inputManager_ = base::ClassRegistry::createAs<InputCommentManaging>(InputCommentManaging::kClassName);
  if (inputManager_) inputManager_->setDelegate(this);
  if (auto banners = ZEDataManager::sharedInstance().getZEDataForCategory(ZADynamicBannerData::kCategory))
    processDynamicBannerData(banners->getZEJsonObjectForID(signedInUid()).getJsonForKey("bannerInfo"));
}

void DynamicViewController::widgetWillDisAppear() {
  ZEBaseViewController::widgetWillDisAppear();
  if (list_) list_->plomRefreshTableHeaderRestore();
  AudioManager::sharedInstance().stopPlaying();
  if (inputManager_) inputManager_->exitInput(false);
}

void DynamicViewController::widgetDidDisAppear() {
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

void DynamicViewController::widgetDidPop() {
  ZEBaseViewController::widgetDidPop();
  offsetWhenDisappeared_ = kRefreshMarker;
  ZEEngine::sharedInstance().removeDataObserver(std::static_pointer_cast<ZEDataObserver>(self()));
  base::NotificationCenter::defaultCenter().removeObserver(this);
}

// ---- Actions ----

void DynamicViewController::refreshDynamicList() {
  if (list_) list_->refreshingWithPLOMHeader();
}

void DynamicViewController::squareButtonPressed() { ZEFrameShell::shared().showRightPanelAnimated(true); }

ZEJson DynamicViewController::getDynamicData(std::int64_t id) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(DynamicData::kCategory);
  return data ? data->objectListDataForID(id) : ZEJson();
}

ZEJson DynamicViewController::itemAt(int index) {
  return getDynamicData(signedInUid()).getJsonForIndex(index);
}

bool DynamicViewController::push(const std::string& uuid, const base::Value& data) {
  auto* stack = context();
  return stack && stack->pushWidget(this, uuid, data);
}

// ---- Row taps ----

std::optional<bool> DynamicViewController::selectRow(const base::Value& univiewInfo, ui::IndexPath) {
  ZEJson item = ZEJson::jsonWithObject(univiewInfo);
  int ntype = item.getIntForKey("ntype");
  std::string name = item.getStringForKey("ntypename");
  base::Value whole = item.json();
  switch (ntype) {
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
    case 88:
      if (name == "addgroup") {
        push("ZATeamAddGroupViewController", whole);
      } else {
        ZALogService::sharedInstance().addLog(139, "tougc");
        push("ZATeamRepasteViewController",
             base::Dictionary::make(
                 {{"fuid", item.getStringForKey("fuid")},
                  {"title", item.getStringForKey("fname") + "的发言"},
                  {"gid", item.getJsonForKey("glist").getJsonForIndex(0).getStringForKey("gid")},
                  {"topicid", item.getStringForKey("topic_id")}}));
      }
      break;
    case 1018:
      if (uuid() == "ZATopicFinalViewController") ZALogService::sharedInstance().recordTopic("detail");
      push("ZACommonFinalController", whole);
      break;
    case 1192:
      push("ZACommonFinalController", whole);
      break;
    case 1088:
      push("ZARepasteListController", whole.deepCopy());
      break;
    case 1242:
      if (item.haveIntValueForKey("ntypename") &&
          (item.getIntForKey("ntypename") == 1 || item.getIntForKey("ntypename") == 6))
        push("ZACommonFinalController", whole);
      break;
    default:
      break;
  }
  return false;
}

// The photo page opens on this one photo, with a list of its own: the album's
// stored photo list is left as it is.
void DynamicViewController::openPhotoPage(const ZEJson& item) {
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
  photo->set("ntype", 1);
  photo->set("index", picture.getIntForKey("pos") - 1);
  photo->set("nHD", picture.getObjectForKey("large"));
  photo->set("zan", item.getObjectForKey("zan"));
  photo->set("isFakeData", 1);
  // The page's list holds this photo only; the album's own list is not touched.
  push("ZAPhotoFinalController", base::Dictionary::make({{"index", 0},
                                                         {"user", user},
                                                         {"albumid", picture.getObjectForKey("albumid")},
                                                         {"albumname", picture.getObjectForKey("albumtitle")},
                                                         {"photos", base::Array::make({photo})},
                                                         {"canForward", true}}));
}

// ---- Element taps ----

namespace {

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

ui::View* DynamicViewController::pictureViewOf(const ZEJson& info) const {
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

bool DynamicViewController::openPicture(int touchType, const ZEJson& info) {
  ui::View* view = pictureViewOf(info);
  gfx::Image image;
  if (auto* picture = dynamic_cast<ZACommonImageView*>(view)) {
    image = picture->mainImageView().image();
  } else if (auto* avatar = dynamic_cast<ZAHeaderIconView*>(view);
             avatar && touchType == Feed::kTouchNewAvatar) {
    image = ui::ImageCache::shared().imageFromKey(avatar->iconURL()).value_or(gfx::Image());
  } else {
    return false;
  }
  if (touchType == Feed::kTouchRecordPicture || touchType == Feed::kTouchPhotoPicture ||
      touchType == Feed::kTouchCheckInPicture) {
    ZALogService::sharedInstance().recordDynamic("lookphoto");
    if (auto photo = base::ClassRegistry::createAs<ZAPhotoDetailShowing>("ZAPhotoDetailView"))
      photo->showPhotoWithImage(image);
    return true;
  }
  if (touchType == Feed::kTouchNewAvatar) ZALogService::sharedInstance().recordDynamic("lookphoto");
  gfx::Rect rect = view->convertRectTo(view->bounds(), nullptr);
  auto viewer = DynamicPictureDetailView::defaultDynamicPictureDetailView();
  viewer->setData(base::Array::make({info.json()}));
  viewer->showFromRect(rect, image);
  return true;
}

bool DynamicViewController::touchUpUniview(Uniview& view, const base::Value& elementInfo,
                                           const base::Value&) {
  ZEJson touch = ZEJson::jsonWithObject(elementInfo);
  ZEJson info = touch.getJsonForKey("touch_info");
  int type = touch.getIntForKey("touch_type");
  switch (type) {
    case Feed::kTouchUser:
      ZALogService::sharedInstance().recordDynamic("clicklogo");
      return true;
    case Feed::kTouchRecordPicture:
    case Feed::kTouchPhotoPicture:
    case Feed::kTouchCheckInPicture:
    case Feed::kTouchNewAvatar:
    case Feed::kTouchGroupPicture:
      openPicture(type, info);
      return false;
    case Feed::kTouchComment:
      comment(info);
      return false;
    case Feed::kTouchRepeat:
      forward(info);
      return false;
    case Feed::kTouchLike:
      like(view, info);
      return false;
    case Feed::kTouchGroup: {
      ZALogService::sharedInstance().addLog(139, "togroup");
      bool hasGid = !info.getObjectForKey("gid").isAbsent();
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

void DynamicViewController::rememberRow(int index) {
  activeIndex_ = index;
  lastOffsetBeforeKeyboard_ = tableView_ ? static_cast<int>(tableView_->contentOffset().y) : 0;
}

void DynamicViewController::comment(const ZEJson& info) {
  ZALogService::sharedInstance().recordDynamic("comment");
  int index = info.getIntForKey("index");
  rememberRow(index);
  ZEJson item = itemAt(index);
  ZEJson summary = ZEJson::jsonWithObject(base::Value(ZAUtils_Dynamic::parseFeedTypeMetaData(item)));
  ZEJson user = summary.getJsonForKey(ZAUtils_Dynamic::kObjectUserInfo);
  using namespace input_comment;
  auto params = base::Dictionary::make({{kAppId, item.getObjectForKey("ntype")}});
  if (base::Value id = summary.getObjectForKey(ZAUtils_Dynamic::kObjectId); !id.isAbsent())
    params->set(kObjectId, id);
  if (base::Value uid = user.getObjectForKey(ZAUtils_Dynamic::kUserUid); !uid.isAbsent())
    params->set(kObjectUid, uid);
  std::string name = user.getStringForKey(ZAUtils_Dynamic::kUserName);
  std::string kind = summary.getStringForKey(ZAUtils_Dynamic::kCategoryName);
  params->set(kPlaceholder, "评论" + name + "的" + kind);
  params->set(kObjectUName, name);
  params->set(kObjectName, kind);
  if (item.getIntForKey("ntype") == 88) {
    params->set(kGid, item.getJsonForKey("glist").getJsonForIndex(0).getStringForKey("gid"));
    params->set(kRemoveAtButton, "1");
  }
  if (!inputManager_) return;
  inputManager_->resetActionType(kComment, params);
  inputManager_->startInput();
}

void DynamicViewController::forward(const ZEJson& info) {
  ZALogService::sharedInstance().recordDynamic("forward");
  if (info.getIntForKey("privacy") != 0) {
    showHud(ZALumapaneHelper::buildFailedHUB("转发已被禁止"), 2.0);
    return;
  }
  int index = info.getIntForKey("index");
  rememberRow(index);
  ZEJson item = itemAt(index);
  ZEJson summary = ZEJson::jsonWithObject(base::Value(ZAUtils_Dynamic::parseFeedTypeMetaData(item)));
  int n = item.getIntForKey("ntype");
  using namespace input_comment;
  auto params =
      base::Dictionary::make({{kAppId, n == 1242 ? summary.getObjectForKey(ZAUtils_Dynamic::kSourceAppid)
                                                 : item.getObjectForKey("ntype")}});
  ZEJson user;
  if (n == 1018) {
    if (base::Value id = summary.getObjectForKey(ZAUtils_Dynamic::kObjectId); !id.isAbsent())
      params->set(kObjectId, id);
    if (item.getObjectForKey("sub_info").isDictionary()) {
      RichText intro(item.getObjectForKey("intro"));
      params->set(kSourceWords, " ‖ @" + item.getStringForKey("fuid") + "(#" + item.getStringForKey("fname") +
                                    "#)：" + intro.richString());
    }
    user = summary.getJsonForKey(ZAUtils_Dynamic::kObjectUserInfo);
  } else {
    base::Value source = summary.getObjectForKey(ZAUtils_Dynamic::kSourceObjectId);
    base::Value object = summary.getObjectForKey(ZAUtils_Dynamic::kObjectId);
    if (!source.isAbsent())
      params->set(kObjectId, source);
    else if (!object.isAbsent())
      params->set(kObjectId, object);
    user = summary.getJsonForKey(ZAUtils_Dynamic::kSourceUserInfo);
  }
  if (base::Value uid = user.getObjectForKey(ZAUtils_Dynamic::kUserUid); !uid.isAbsent())
    params->set(kObjectUid, uid);
  std::string name = user.getStringForKey(ZAUtils_Dynamic::kUserName);
  params->set(kPlaceholder,
              "转发" + name + "的" + summary.getStringForKey(ZAUtils_Dynamic::kSourceCategoryName));
  params->set(kSourceUName, name);
  params->set(kSourceName, summary.getStringForKey(ZAUtils_Dynamic::kCategoryName));
  if (!inputManager_) return;
  inputManager_->resetActionType(n == 1018 ? kRecordForward : kForward, params);
  inputManager_->startInput();
}

void DynamicViewController::like(Uniview& view, const ZEJson& info) {
  ZALogService::sharedInstance().recordDynamic("zan");
  ZEJson item = itemAt(info.getIntForKey("index"));
  auto* button = dynamic_cast<ZAUgcLikeButton*>(view.viewWithTag(Feed::kLikeButtonTag));
  if (!button || button->liked()) return;
  std::int64_t uid = signedInUid();
  std::shared_ptr<ZETask> task;
  if (item.getIntForKey("ntype") == 88) {
    task = ZETask::createWithSender(self(), kTeamLikeCategory, 0, uid);
    task->argDict()->set("topicid", item.getStringForKey("topic_id"));
    task->argDict()->set("uid", item.getStringForKey("fuid"));
    task->argDict()->set("gid", item.getJsonForKey("glist").getJsonForIndex(0).getStringForKey("gid"));
  } else {
    task = ZETask::createWithSender(self(), kPraiseCategory, 0, uid);
    task->argDict()->set("itemId", idText(info.getObjectForKey("objectid")));
    task->argDict()->set("touid", idText(info.getObjectForKey("ouid")));
    task->argDict()->set("appId", idText(info.getObjectForKey("appid")));
    task->argDict()->set(DynamicData::kArgPraiseFaked, 1);
  }
  pendingLikes_[task] = {item, item.getObjectForKey("zan"), item.getObjectForKey("upnum")};
  ZEEngine::sharedInstance().addTask(task);
  item.setIntValue(1, "zan");
  int n = button->actionNumber() + 1;
  button->setActionNumber(n);
  item.setIntValue(n, "upnum");
  button->setLiked(true);
  showHud(ZALumapaneHelper::buildLikeHUD(), 1.0);
}

void DynamicViewController::rollBackLike(const std::shared_ptr<ZETask>& task) {
  auto found = pendingLikes_.find(task);
  if (found == pendingLikes_.end()) return;
  PendingLike pending = found->second;
  pendingLikes_.erase(found);
  auto restore = [&](const char* key, const base::Value& value) {
    if (value.isAbsent())
      pending.item.setDataForKey(base::Value(), key);
    else
      pending.item.setDataForKey(value, key);
  };
  restore("zan", pending.zan);
  restore("upnum", pending.upnum);
  if (tableView_) tableView_->reloadData();
}

// ---- Keyboard following ----

void DynamicViewController::commentInputViewWillChangeFrame(ui::View&, const gfx::Rect& frame) {
  if (!tableView_) return;
  auto cell = tableView_->cellForRow(ui::IndexPath::forRow(activeIndex_, 0));
  ui::View* button = cell ? cell->viewWithTag(Feed::kCommentButtonTag) : nullptr;
  if (!button) return;
  gfx::Rect inWindow = button->convertRectTo(button->bounds(), nullptr);
  int bottom = static_cast<int>(inWindow.y() + inWindow.height());
  int d = bottom - static_cast<int>(frame.y());
  if (d >= 1) tableView_->setContentOffset({0, tableView_->contentOffset().y + d}, true);
}

void DynamicViewController::commentInputViewComplete(ui::View&) {
  if (tableView_) tableView_->setContentOffset({0, static_cast<double>(lastOffsetBeforeKeyboard_)}, true);
}

void DynamicViewController::commentInputViewCancel(ui::View&) {
  if (tableView_) tableView_->setContentOffset({0, static_cast<double>(lastOffsetBeforeKeyboard_)}, true);
}

// ---- Banner ----

void DynamicViewController::refreshDynamicBannerData() {
  ZEEngine::sharedInstance().addTask(
      ZETask::createWithSender(self(), ZADynamicBannerData::kCategory, 0, signedInUid()));
}

void DynamicViewController::processDynamicBannerData(const ZEJson& bannerInfo) {
  auto& manager = ZADynamicBannerManager::sharedInstance();
  manager.setDataWithJson(bannerInfo);
  if (manager.count() > 0 && bannerView_) {
    configTableForBanner();
    bannerView_->setParamArray(manager.getParamArray());
  } else {
    clearTableHeader();
  }
}

void DynamicViewController::configTableForBanner() {
  if (tableView_ && tableView_->tableHeaderView() != bannerView_) tableView_->setTableHeaderView(bannerView_);
  if (list_) list_->setInsert({ZADynamicBannerView::kHeight, 0, 0, 0});
}

void DynamicViewController::clearTableHeader() {
  if (tableView_) tableView_->setTableHeaderView(nullptr);
  if (list_) list_->setInsert({0, 0, 0, 0});
}

void DynamicViewController::zaDynamicBannerViewHaveClickedIndex(ZADynamicBannerView&, int index) {
  ZALogService::sharedInstance().recordBanner("click");
  ZADynamicBannerManager::sharedInstance().processViewJump(context(), this, index);
}

void DynamicViewController::zaDynamicBannerViewClosed(ZADynamicBannerView&) {
  if (bannerView_) bannerView_->removeFromSuperview();
  clearTableHeader();
  ZADynamicBannerManager::sharedInstance().setTodayClosedTagFile();
  if (list_) list_->displayToOffset(0);
}

// ---- Engine ----

void DynamicViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  if (!task) return;
  const std::string& category = task->dataCategory().text();
  if (category == DynamicData::kCategory) {
    if (task->dataRequestType() == 0) ZALogService::sharedInstance().recordDynamic("downrefresh");
    if (task->dataRequestType() == 1) ZALogService::sharedInstance().recordDynamic("getmore");
  } else if (category == ZADynamicBannerData::kCategory) {
    if (auto banners = ZEDataManager::sharedInstance().getZEDataForCategory(category))
      processDynamicBannerData(banners->getZEJsonObjectForID(signedInUid()).getJsonForKey("bannerInfo"));
  } else if (category == kPraiseCategory || category == kTeamLikeCategory) {
    pendingLikes_.erase(task);
  }
}

void DynamicViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                 const base::Error& error) {
  if (!task) return;
  if (task->senders()) task->senders()->remove(this);
  ZAUtils_Common::sharedInstance().promptedNetworkError();
  const std::string& category = task->dataCategory().text();
  if (category == DynamicData::kCategory) {
    if (task->dataRequestType() == 0) ZALogService::sharedInstance().recordDynamic("downrefresh");
    if (task->dataRequestType() == 1) ZALogService::sharedInstance().recordDynamic("getmore");
  } else if (category == kCommentUploadCategory) {
    if (auto queue = ZEUploadQueueItemsManager::sharedInstance())
      if (auto detail = queue->getDetailInfo(task)) queue->removeUploadItemByDetailInfo(*detail);
    if (error.userInfo) {
      ZEJson answer = ZEJson::jsonWithObject(error.userInfo->get("errorJson"));
      showHud(ZALumapaneHelper::buildFailedHUB(answer.getStringForKey("errstring")), 1.0);
    }
  } else if (category == kPraiseCategory || category == kTeamLikeCategory) {
    rollBackLike(task);
  } else if (category == kAdCategory && error.userInfo) {
    // The network's success ("ret" 0) comes as a failure carrying its answer.
    processGdtData(GdtAdData::firstAd(ZEJson::jsonWithObject(error.userInfo->get("errorJson"))));
  }
}

void DynamicViewController::processGdtData(const ZEJson& ad) {
  if (!ad.json().isDictionary() || !list_) return;
  list_->setGdtData(ad);
  ZEEngine::sharedInstance().addDataObserver(std::static_pointer_cast<ZEDataObserver>(self()), "GdtStatData");
  auto stat = ZETask::createWithSender(self(), std::string_view("GdtStatData"), 0, signedInUid());
  stat->setArgDict(base::Dictionary::make({{"viewid", std::string(ad.getStringForKey("viewid"))}}));
  stat->addToEngine();
}

void DynamicViewController::requestDataModifyForTask(const std::shared_ptr<ZETask>& task) {
  if (!task || task->dataCategory().text() != DynamicData::kCategory || task->dataID() != signedInUid())
    return;
  if (tableView_) tableView_->reloadData();
}

// ---- Launch advertisement ----

void DynamicViewController::handleScreenClick(const base::Value& object) {
  if (object.isAbsent() || object.isNull()) return;
  ZEJson data = ZEJson::jsonWithObject(object);
  std::string type = data.getStringForKey("action_type");
  std::string link = data.getStringForKey("action_link");
  if (type == "wap") {
    if (auto* stack = context())
      stack->pushWidget(
          this, "ZAWebViewController",
          base::Dictionary::make({{"webTitle", ""}, {"webUrl", link}, {"zoom", true}, {"autoTitle", true}}),
          false);
  } else if (type == "local") {
    if (link.rfind('#', 0) == 0) {
      push("ZATopicFinalViewController", base::Dictionary::make({{"UINVIEW_TOPIC_TITLE", link}}));
    } else {
      std::vector<std::string> parts;
      for (std::size_t start = 0;;) {
        std::size_t blank = link.find(' ', start);
        parts.push_back(link.substr(start, blank - start));
        if (blank == std::string::npos) break;
        start = blank + 1;
      }
      if (parts.size() > 2)
        push("ZADetailViewController",
             base::Dictionary::make(
                 {{"fuid", parts[0]}, {"repasteId", parts[1]}, {"repasteTitle", parts[2]}}));
    }
  }
  // The tap is handled once.
  base::NotificationCenter::defaultCenter().removeObserver(this, kScreenClickNotification);
}
