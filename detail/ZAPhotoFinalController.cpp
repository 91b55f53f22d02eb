/*
 * Runs the page of a single photo: its header, comment input, full-screen viewer, menus and
 * deletion. widgetWillShow keeps the opening data, makeParameters turns the chosen photo into
 * parameters_ and userInfo_, and setPrepared hands the result to the page. widgetWillAppear builds
 * on those, so it must come later; it requests either a few extra values or the whole photo again.
 * The answers return through requestSuccessForTask, and a whole photo runs through makeParameters
 * once more. Menus and alerts report back by tag and button index.
 */
#include "detail/ZAPhotoFinalController.h"

#include "core/ZAConfigs.h"
#include "core/ZALogService.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "core/ZEWebImageManager.h"
#include "feed/FeedElements.h"
#include "feed/ZAUtils_Dynamic.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZENavigationController.h"
#include "frame/ZENavigationItem.h"
#include "layout/Uniview.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/WeakCallback.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"

// Lets the page be created from its class name as text, the way touchUpUniview creates the viewer.
TAVELO_REGISTER_CLASS(ZAPhotoFinalController);

namespace {

// Zero passes as usable, both as a number and as the text "0"; absent, null and empty text don't.
bool usable(const base::Value& v) {
  return !v.isAbsent() && !v.isNull() && !(v.isString() && v.stringValue().empty());
}

// Ids may come as text or as numbers, and this brings both to text. Other kinds give an empty
// string.
std::string text(const base::Value& v) {
  if (v.isString()) return std::string(v.stringValue());
  if (v.isNumber()) return std::to_string(v.intValue());
  return "";
}

std::int64_t idOf(const base::Value& v) { return base::Id::of(v).value(); }

// The first of the keys whose value is a non-empty text (keys the photo lacks are skipped).
std::string firstUrl(const ZEJson& photo, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    base::Value v = photo.getObjectForKey(key);
    if (v.isString() && !v.stringValue().empty()) return std::string(v.stringValue());
  }
  return "";
}

// The size check comes first because the subtraction would wrap round for a text shorter than the
// ending. Case matters: ".GIF" doesn't match ".gif".
bool endsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

ZAPhotoFinalController::ZAPhotoFinalController() = default;

// Image downloads can last longer than the page, so those that have it as delegate are cancelled
// here.
ZAPhotoFinalController::~ZAPhotoFinalController() { ui::ImageDownloader::shared().cancelForDelegate(this); }

// ---- Preparing the photo ----

base::DictionaryRef ZAPhotoFinalController::makeUserInfo(const ZEJson& photo) const {
  ZEJson open = ZEJson::jsonWithObject(openData_);
  // A "user" dictionary in the opening data wins over the owner fields of the photo itself. Values
  // aren't mixed from both.
  ZEJson from = open.getObjectForKey("user").isDictionary() ? open.getJsonForKey("user") : photo;
  // Takes the first key that is present, even if its value is null or empty, unlike firstUrl. The
  // prepared UNIVIEW names come first, so data that already has them keeps its values.
  auto first = [&](std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
      base::Value v = from.getObjectForKey(key);
      if (!v.isAbsent()) return v;
    }
    return base::Value();
  };
  auto user = base::Dictionary::make();
  user->set("UNIVIEW_USER_UID", first({"UNIVIEW_USER_UID", "ownerid", "uid"}));
  user->set("UNIVIEW_USER_NAME", first({"UNIVIEW_USER_NAME", "ownername", "name", "fname"}));
  user->set("UNIVIEW_USER_LOGO", first({"UNIVIEW_USER_LOGO", "flogo"}));
  return user;
}

// Returns false when "photos" is no array, the index is out of range or the entry is no
// dictionary. parameters_ and userInfo_ then keep their former values, but photos_ has already
// been replaced.
bool ZAPhotoFinalController::makeParameters() {
  ZEJson open = ZEJson::jsonWithObject(openData_);
  int index = open.getIntForKey("index");
  photos_ = open.getJsonForKey("photos");
  if (!photos_.json().isArray() || index < 0 || index >= static_cast<int>(photos_.count())) return false;
  ZEJson p = photos_.getJsonForIndex(index);
  if (!p.json().isDictionary()) return false;
  userInfo_ = makeUserInfo(p);
  auto prepared = base::Dictionary::make();
  // Copies the entries into a new dictionary, so that the keys set below don't change the photo in
  // photos_, which the viewer and the deletion read.
  for (const auto& [key, value] : *p.json().dictionaryValue()) prepared->set(key, value);
  prepared->set("user", userInfo_);
  prepared->set("kProfileAlbumPhotoList_User", userInfo_);
  prepared->set("kProfileAlbumPhotoList_Int64_Fuid",
                static_cast<long long>(idOf(userInfo_->get("UNIVIEW_USER_UID"))));
  // A photo without its own id borrows one from "source" or, if that is no dictionary, from
  // "source2". There "rid" goes before "pid": a source with rid 9 and pid 4 gives pid 9.
  if (idOf(p.getObjectForKey("pid")) == 0) {
    const char* key = p.getObjectForKey("source").isDictionary() ? "source" : "source2";
    ZEJson source = p.getJsonForKey(key);
    // Unchanged when neither object exists.
    if (p.getObjectForKey(key).isDictionary())
      prepared->set("pid", source.getObjectForKey("rid").isAbsent() ? source.getObjectForKey("pid")
                                                                    : source.getObjectForKey("rid"));
  }
  // The photo's own album id goes first and the opening data fills in for 0. The result is stored
  // under both key names, and the deletion later reads it as "albumid".
  std::int64_t albumId = idOf(p.getObjectForKey("albumid"));
  if (albumId == 0) albumId = idOf(open.getObjectForKey("albumid"));
  prepared->set("kProfileAlbumPhotoList_Int64_AlbumId", static_cast<long long>(albumId));
  prepared->set("albumid", static_cast<long long>(albumId));
  base::Value albumTitle = p.getObjectForKey("albumtitle");
  // The order is a usable "albumtitle", the page's "albumname", the photo's "albumname". For the
  // second, presence is enough: an empty name there still wins over the photo's.
  base::Value album = usable(albumTitle) ? albumTitle
                      : open.json().isDictionary() && open.json().dictionaryValue()->contains("albumname")
                          ? open.getObjectForKey("albumname")
                          : p.getObjectForKey("albumname");
  prepared->set("kProfileAlbumPhotoList_Str_AlbumTitle", album);
  prepared->set("albumname", album);
  if (usable(p.getObjectForKey("imgname"))) prepared->set("title", p.getObjectForKey("imgname"));
  prepared->set("total", static_cast<long long>(photos_.count()));
  prepared->set("index", index);
  prepared->set("ntype", 1);
  // "large" steps in as the picture only when neither "nHD" nor "img" is usable.
  if (!usable(p.getObjectForKey("nHD")) && !usable(p.getObjectForKey("img")))
    prepared->set("nHD", p.getObjectForKey("large"));
  // Assigned at the very end, so no half-built dictionary is seen.
  parameters_ = prepared;
  return true;
}

void ZAPhotoFinalController::setPrepared() {
  setData(parameters_ ? base::Value(parameters_) : base::Value());
  // The header gets the data directly only once its view is loaded; before that the page's own
  // data is all that is set.
  if (headerController() && headerController()->isViewLoaded()) headerController()->setHeaderData(data());
}

bool ZAPhotoFinalController::widgetWillShow(bool animated) {
  // Must be read before setPrepared, which overwrites data() with the prepared photo. The photo
  // array, the index and the flags are in the opening data.
  openData_ = data();
  ZEJson open = ZEJson::jsonWithObject(openData_);
  // The flag counts whether it comes as a nonzero number or as a boolean.
  canForward_ = open.getIntForKey("canForward") != 0 || open.getBoolForKey("canForward");
  needRefresh_ = open.getIntForKey("needRefresh") != 0;
  msgid_ = idOf(open.getObjectForKey("msgid"));
  makeParameters();
  setPrepared();
  // The base class goes last, so that it starts from the prepared data.
  return ZACommonFinalController::widgetWillShow(animated);
}

// Sets the ids that inputDataDictionary puts into the comment input, so it has to run before that
// method. The photo is its own source: sourceId_ equals objectId_.
void ZAPhotoFinalController::initServiceTypeIds() {
  ZEJson photo = item();
  objectId_ = idOf(photo.getObjectForKey("pid"));
  type_ = 1;
  repeatType_ = 1;
  ownerId_ = idOf(photo.getJsonForKey("user").getObjectForKey("UNIVIEW_USER_UID"));
  bRepeated_ = false;
  sourceId_ = objectId_;
  sourceOwnerId_ = 0;
  setTitleString("");
}

void ZAPhotoFinalController::setCommentAndForwardCount() {
  ZEJson photo = item();
  headerController()->setCommentCount(photo.getCountForKey("cnum"));
  headerController()->setForwardCount(photo.getCountForKey("tnum"));
}

base::DictionaryRef ZAPhotoFinalController::inputDataDictionary() {
  ZEJson photo = item();
  base::Value name = photo.getJsonForKey("user").getObjectForKey("UNIVIEW_USER_NAME");
  // Object and source get the same id, owner, name and label, because a comment on this page is
  // about the photo itself.
  return base::Dictionary::make({{input_comment::kAppId, type_},
                                 {input_comment::kObjectId, static_cast<long long>(objectId_)},
                                 {input_comment::kSourceId, static_cast<long long>(objectId_)},
                                 {input_comment::kObjectUid, static_cast<long long>(ownerId_)},
                                 {input_comment::kSourceOUid, static_cast<long long>(ownerId_)},
                                 {input_comment::kObjectUName, name},
                                 {input_comment::kSourceUName, name},
                                 {input_comment::kObjectName, "照片"},
                                 {input_comment::kSourceName, "照片"},
                                 {input_comment::kZan, photo.getObjectForKey("zan")},
                                 {input_comment::kPrivacy, photo.getObjectForKey("privacy")}});
}

// Searches "pid", then "id", then the "pid" of "source" and "source2". "id" counts only with an
// "appid" of 1, which may be a number or text, as it needn't be a photo's id otherwise. An empty
// result keeps widgetWillAppear from sending the detail request.
std::string ZAPhotoFinalController::photoDetailPid() const {
  if (!parameters_) return "";
  ZEJson p = ZEJson::jsonWithObject(parameters_);
  if (usable(p.getObjectForKey("pid"))) return text(p.getObjectForKey("pid"));
  if (!p.getObjectForKey("appid").isAbsent() && text(p.getObjectForKey("appid")) == "1" &&
      usable(p.getObjectForKey("id")))
    return text(p.getObjectForKey("id"));
  for (const char* key : {"source", "source2"}) {
    base::Value pid = p.getJsonForKey(key).getObjectForKey("pid");
    if (p.getObjectForKey(key).isDictionary() && usable(pid)) return text(pid);
  }
  return "";
}

void ZAPhotoFinalController::widgetWillAppear() {
  ZACommonFinalController::widgetWillAppear();
  std::string name(userInfo_->get("UNIVIEW_USER_NAME").isString()
                       ? userInfo_->get("UNIVIEW_USER_NAME").stringValue()
                       : std::string_view());
  // Without a name the title is left as it is.
  if (!name.empty()) navigationItem()->setTitle(name + "的照片");

  const gfx::Image& icon = FeedElements::bundleImage("globle_chat_editor_btn_top@2x.png");
  // The second test matters when nobody is signed in: an owner id of 0 would otherwise match the
  // signed-in id of 0.
  bool own =
      idOf(userInfo_->get("UNIVIEW_USER_UID")) == ZEBaseData::signedInUid() && ZEBaseData::signedInUid() != 0;
  std::shared_ptr<ui::Button> button;
  // Forwarding goes before ownership. An owner who may forward gets the menu button, whose menu
  // also offers deletion; an owner who may not gets the delete button alone. For anyone else the
  // button stays null.
  if (canForward_) {
    button = ZANavigationButtonHelper::createNavButton(icon, {0, 3, 0, -2});
    button->addTarget(this, base::weakly(this, &ZAPhotoFinalController::onRightButtonClicked),
                      ui::kTouchUpInside);
  } else if (own) {
    button = ZANavigationButtonHelper::createNavButton(icon, {0, 3, 0, -3});
    button->addTarget(this, base::weakly(this, &ZAPhotoFinalController::deletePhoto), ui::kTouchUpInside);
  }
  setRightButton(button);

  auto& engine = ZEEngine::sharedInstance();
  auto observer = std::static_pointer_cast<ZEDataObserver>(self());
  // Observing starts before the tasks below are added, so that their answers find the page
  // listening.
  engine.addDataObserver(observer, kPhotoDetailCategory);
  engine.addDataObserver(observer, kPhotoInfoCategory);
  if (!parameters_) return;
  ZEJson p = ZEJson::jsonWithObject(parameters_);
  // Without needRefresh_ the opening data is good enough to show, and the request fetches just the
  // values that requestSuccessForTask copies in for this category. Otherwise the whole photo is
  // asked for again.
  if (!needRefresh_) {
    if (parameters_->contains("kProfileAlbumPhotoList_Int64_Fuid")) {
      auto task = ZETask::createWithSender(self(), std::string_view(kPhotoInfoCategory));
      task->setArgDict(
          base::Dictionary::make({{"uid", p.getObjectForKey("kProfileAlbumPhotoList_Int64_Fuid")},
                                  {"pid", p.getObjectForKey("pid")}}));
      task->addToEngine();
    }
    setPrepared();
    return;
  }
  std::string pid = photoDetailPid();
  // With no id to ask for, the page stays with the photo it was opened with.
  if (pid.empty()) return;
  auto task = ZETask::createWithSender(self(), std::string_view(kPhotoDetailCategory));
  task->setArgDict(base::Dictionary::make(
      {{"uid", p.getObjectForKey("kProfileAlbumPhotoList_Int64_Fuid")}, {"pid", pid}}));
  task->addToEngine();
}

void ZAPhotoFinalController::widgetDidPop() {
  ZACommonFinalController::widgetDidPop();
  // The hooks were made for this viewer, so they go first and the viewer after them, as in the
  // other places that drop it.
  detailViewHooks_.reset();
  detailView_.reset();
}

void ZAPhotoFinalController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!task) return;
  const std::string& category = task->dataCategory().text();
  // Answers to other tasks, such as those of the common page, belong to the base class.
  if (category != kPhotoInfoCategory && category != kPhotoDetailCategory) {
    ZACommonFinalController::requestSuccessForTask(task);
    return;
  }
  if (task->senders()) task->senders()->remove(this);
  auto store = ZEDataManager::sharedInstance().getZEDataForCategory(category);
  // The answer is read from the category's store under the task's data id; the task itself doesn't
  // carry it. A missing store gives an empty object.
  ZEJson answer = store ? store->getZEJsonObjectForID(task->dataID()) : ZEJson();
  if (!parameters_) return;
  if (category == kPhotoInfoCategory) {
    parameters_->set("zan", answer.getCountForKey("zan"));
    parameters_->set("activity", answer.getObjectForKey("activity"));
    setPrepared();
    // The comment input holds its own "zan" value, so it has to be built anew after the photo
    // changes.
    setActionParam(inputDataDictionary());
    return;
  }
  // The photo may lie under "photo" or be the answer itself; both forms are accepted.
  ZEJson photo = answer.getObjectForKey("photo").isDictionary() ? answer.getJsonForKey("photo") : answer;
  if (!photo.json().isDictionary()) return;
  // Wraps the photo like opening data, so that makeParameters can repeat its steps. There is no
  // "index", which relies on a missing number reading as 0, the single entry. photos_ then holds
  // this photo alone, so the viewer shows one picture. msgid_ and the flags keep the values read
  // in widgetWillShow.
  openData_ = base::Dictionary::make(
      {{"user", photo.getObjectForKey("user")}, {"photos", base::Array::make({photo.json()})}});
  if (!makeParameters()) return;
  setPrepared();
  std::string name(userInfo_->get("UNIVIEW_USER_NAME").isString()
                       ? userInfo_->get("UNIVIEW_USER_NAME").stringValue()
                       : std::string_view());
  if (!name.empty()) navigationItem()->setTitle(name + "的照片");
  setActionParam(inputDataDictionary());
}

// ---- Taps ----

bool ZAPhotoFinalController::touchUpUniview(Uniview& view, const base::Value& elementInfo,
                                            const base::Value&) {
  ZEJson touch = ZEJson::jsonWithObject(elementInfo);
  switch (touch.getIntForKey("touch_type")) {
    case 7: {
      // One viewer per tap sequence: the second tap of a double tap finds it opening.
      if (detailView_ && detailView_->isOpen()) break;
      ZALogService::sharedInstance().recordDynamicFinalActioin("lookfullphoto");
      ui::View* picture = view.viewWithTag(911);
      // The viewer opens from where the picture is on screen. If no view has the tag, the
      // rectangle is empty.
      gfx::Rect from = picture ? picture->convertRectTo(picture->bounds(), nullptr) : gfx::Rect{};
      // Hooks to an earlier, closed viewer are dropped before that viewer is replaced.
      detailViewHooks_.reset();
      detailView_ = base::ClassRegistry::createAs<ZAPictureDetailViewing>(ZAPictureDetailViewing::kClassName);
      // The viewer is created by class name, so this can come back null when no such class is
      // registered; the tap then does nothing more.
      if (!detailView_) break;
      // The hooks must be in place before the viewer is shown, because it asks this page for the
      // number of pictures and for the pictures themselves.
      detailViewHooks_ = ZAPictureDetailViewing::hook(detailView_, this);
      detailView_->showInWindowfromRect(from, gfx::Image(), ZAPictureDetailViewing::kAnimateFade);
      break;
    }
    case 29: {
      base::Value info = touch.getObjectForKey("touch_info");
      // The link is taken from "touch_info" when that is a dictionary, else from the tapped
      // element. An id of 12 gives the action name "act_uploadphoto_12".
      ZEJson link = ZEJson::jsonWithObject(info.isDictionary() ? info : elementInfo);
      std::string id = link.getStringForKey("id");
      auto arg = base::Dictionary::make({{"always", "1"},
                                         {"url", link.getObjectForKey("url")},
                                         {"id", id},
                                         {"word", link.getObjectForKey("title")},
                                         {"title", link.getObjectForKey("title")},
                                         {"actionUpload", "act_uploadphoto_" + id}});
      push("ZAPhotoAdvertViewController", base::Dictionary::make({{"argJson", arg}}));
      break;
    }
    default:
      dispatchTap(elementInfo);
      break;
  }
  return false;
}

// ---- Viewer ----

int ZAPhotoFinalController::ZAPictureDetailNumOfPicture(ZAPictureDetailViewing&) {
  return static_cast<int>(photos_.count());
}

std::string ZAPhotoFinalController::viewerUrl(const ZEJson& photo) {
  std::string url = firstUrl(photo, {"nHD", "large", "img"});
  // For a GIF the order changes to prefer "large": with a.gif as "nHD" and b.jpg as "large" the
  // result is b.jpg. If there is nothing else, the second search finds the same GIF again.
  if (endsWith(url, ".gif")) url = firstUrl(photo, {"large", "nHD", "img", "thumbnail"});
  return url;
}

ZAPictureDetailPicture ZAPhotoFinalController::ZAPictureDetailImageFromIndex(ZAPictureDetailViewing&,
                                                                             ui::IndexPath indexPath) {
  ZEJson p = photos_.getJsonForIndex(indexPath.row);
  std::string url = viewerUrl(p);
  if (url.empty()) return {};
  auto& cache = ui::ImageCache::shared();
  // A cached picture is returned at once. Otherwise the download starts and a smaller picture
  // stands in; when the download ends, imageDownloaderDidFinish reloads the viewer, which asks
  // again and can then find the full picture in the cache.
  if (auto image = cache.imageFromKey(url)) {
    ZAPictureDetailPicture out;
    out.image = *image;
    return out;
  }
  ZEWebImageManager::sharedInstance().downloadWithURL(
      url, 320, 2,
      std::static_pointer_cast<ui::ImageDownloaderDelegate>(
          std::static_pointer_cast<ZAPhotoFinalController>(self())));
  for (const char* key : {"img", "thumbnail"}) {
    if (p.getObjectForKey(key).isAbsent()) continue;
    ZAPictureDetailPicture standby;
    if (auto image = cache.imageFromKey(std::string(p.getStringForKey(key)))) standby.image = *image;
    return standby;
  }
  return {};
}

void ZAPhotoFinalController::imageDownloaderDidFinish(ui::ImageDownloader&, const ui::ImageDownloadResult&) {
  // The viewer may have been closed while the download ran.
  if (detailView_) detailView_->reload();
}

void ZAPhotoFinalController::ZAPictureDetailPictureImageClick(ZAPictureDetailViewing& viewer, int) {
  // The viewer is hidden first and not used after the reset, which may release it.
  viewer.hideInView();
  detailViewHooks_.reset();
  detailView_.reset();
}

void ZAPhotoFinalController::ZAPictureDetailPictureImageLongClick(ZAPictureDetailViewing& viewer, int) {
  // A long press can be reported again while the sheet is open. actionSheet_ marks it as open
  // until clickedButtonAtIndex clears it.
  if (actionSheet_) return;
  actionSheet_ =
      std::make_shared<ui::ActionSheet>("", this, "取消", "", std::vector<std::string>{"保存照片"});
  actionSheet_->setTag(kSaveSheet);
  actionSheet_->showInView(viewer);
}

void ZAPhotoFinalController::saveCurrentPhoto() {
  if (!detailView_) return;
  // The viewer's row is an index into photos_, the same array that supplied its pictures.
  ZEJson p = photos_.getJsonForIndex(detailView_->currentIndexPath().row);
  std::string url = firstUrl(p, {"nHD", "large"});
  if (url.empty()) url = p.getStringForKey("img");
  auto image = ZEWebImageManager::sharedInstance().downloadWithURL(
      url, 320, 3,
      std::static_pointer_cast<ui::ImageDownloaderDelegate>(
          std::static_pointer_cast<ZAPhotoFinalController>(self())));
  if (!image) return;
  if (!services::PhotoLibrary().saveImage(*image)) {
    // The alert has no delegate, so its button doesn't reach clickedButtonAtIndex and can't be
    // taken for the delete confirmation.
    alert_ = std::make_shared<ui::AlertView>("图片保存失败",
                                             "客户端无法保存照片到手机，你需要前往：设置》隐私》照片 "
                                             "界面中，打开桔瓦网的存储权限，或手机内存不足需要进行清理。",
                                             nullptr, "确定");
    alert_->show();
    return;
  }
  if (auto hud = ZALumapaneHelper::buildSuccessHUB("保存成功")) {
    detailView_->addSubview(hud);
    hud->show(true);
    hud->hide(true, 1.0);
  }
}

// ---- Menus, deletion and the album ----

void ZAPhotoFinalController::showSheet(int tag, std::vector<std::string> buttons, ui::View* in) {
  // Kept apart from actionSheet_, so that a menu doesn't block the viewer's save sheet. The tag is
  // what tells the menus apart when a button is tapped.
  menuSheet_ = std::make_shared<ui::ActionSheet>("", this, "取消", "", std::move(buttons));
  menuSheet_->setTag(tag);
  // Falls back to the key window, and to the page's own view if there is none.
  if (!in) {
    auto* window = ui::Application::shared().keyWindow();
    in = window ? static_cast<ui::View*>(window) : view().get();
  }
  menuSheet_->showInView(*in);
}

void ZAPhotoFinalController::onRightButtonClicked() {
  bool own = idOf(userInfo_->get("UNIVIEW_USER_UID")) == ZEBaseData::signedInUid();
  // The order of the buttons is fixed by clickedButtonAtIndex: index 0 opens the album and index
  // 1, in the owner's menu, deletes.
  if (own)
    showSheet(kOwnMenuSheet, {"进入相册", "删除照片"}, nullptr);
  else
    showSheet(kMenuSheet, {"进入相册"}, nullptr);
}

void ZAPhotoFinalController::deletePhoto() { showSheet(kDeleteSheet, {"删除照片"}, nullptr); }

void ZAPhotoFinalController::internalDeletePhoto() {
  alert_ =
      std::make_shared<ui::AlertView>("", "确定删除照片", this, "取消", std::vector<std::string>{"确定"});
  // The alert shares its tag with the delete sheet. They don't clash, because sheets and alerts
  // come back through different overloads.
  alert_->setTag(kDeleteSheet);
  alert_->show();
}

void ZAPhotoFinalController::toAlbumPhotoList() {
  // The list finds its way back to this page through the stack, not through the
  // photo it is given, so that the two do not hold each other.
  if (parameters_) push("ZAAlbumPhotoListController", parameters_);
}

void ZAPhotoFinalController::clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
  // The tag is read first, because clearing actionSheet_ below may release the sheet.
  int tag = sheet.tag();
  // Handled ahead of the cancel test, so that cancelling clears actionSheet_ too; otherwise later
  // long presses would be ignored.
  if (tag == kSaveSheet) {
    if (index == 0) saveCurrentPhoto();
    actionSheet_.reset();
    return;
  }
  if (index == sheet.cancelButtonIndex()) return;
  if (tag == kDeleteSheet && index == 0) internalDeletePhoto();
  if ((tag == kOwnMenuSheet || tag == kMenuSheet) && index == 0) toAlbumPhotoList();
  if (tag == kOwnMenuSheet && index == 1) internalDeletePhoto();
}

void ZAPhotoFinalController::clickedButtonAtIndex(ui::AlertView& alert, int index) {
  // Nothing is deleted unless the confirming button of the delete alert was tapped. parameters_ is
  // needed for the album id below.
  if (alert.tag() != kDeleteSheet || index == alert.cancelButtonIndex() || !parameters_) return;
  ZEJson p = photos_.getJsonForIndex(ZEJson::jsonWithObject(openData_).getIntForKey("index"));
  auto ugc = Ugc::sharedInstance();
  // The page registers as delegate before the deletion starts, so that the callbacks below reach
  // it, and keeps the registration in a member.
  ugcDelegation_ = ugc->delegation(base::sharedFrom<UgcDelegate>(this));
  ugc->deletePhoto(idOf(p.getObjectForKey("pid")), idOf(parameters_->get("albumid")),
                   ZEBaseData::signedInUid(), msgid_);
}

void ZAPhotoFinalController::deletePhotoPrepare(std::int64_t, std::int64_t, std::int64_t) {
  Ugc::sharedInstance()->startLoading();
}

void ZAPhotoFinalController::deletePhotoFinished(std::int64_t, std::int64_t, std::int64_t, bool success) {
  auto ugc = Ugc::sharedInstance();
  // After a failure the page stays open, so the user can try again.
  if (!success) {
    ugc->alertFailed();
    return;
  }
  ugc->alertSuccess();
  // Popping comes last, as nothing on the page should be touched after it leaves the stack.
  if (auto* stack = context()) stack->popWidget(this);
}
