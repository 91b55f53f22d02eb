/*
 * Runs one album's photo grid, from asking for its pages to opening a photo. The album and owner
 * ids from readEntry, and the password still in the entry data, are written into the album's tasks
 * before they load. A success copies the held photos into jsonOfPhotos_, the list openPhoto hands
 * on; a failure shows a message and plans the return to the root. The destructor drops that
 * planned call and clears the album's pictures from memory.
 */
#include "profile/ZAAlbumPhotoListController.h"

#include "core/ZEDataManager.h"
#include "core/ZETask.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZENavigationController.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Id.h"
#include "platform/base/RunLoop.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/ImageCache.h"
#include "profile/ZAAlbumPhotoListData.h"

TAVELO_REGISTER_CLASS(ZAAlbumPhotoListController);

ZAAlbumPhotoListController::~ZAAlbumPhotoListController() {
  // requestFailedForTask queues its delayed call under this pointer, so the call must leave the
  // run loop before the object is gone.
  base::RunLoop::main().cancelCalls(this);
  forgetPictures();
}

// The grid's pictures are whole photos, a megabyte or more each in memory, that
// only the grid showed; they go with it (their files stay for the next visit).
void ZAAlbumPhotoListController::forgetPictures() const {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(ZAAlbumPhotoListData::kCategory);
  if (!data || albumId_ == 0) return;
  ZEJson photos = data->getZEJsonObjectForID(albumId_).getJsonForKey("photos");
  auto& cache = ui::ImageCache::shared();
  // The array test sits in the loop condition, so an album with nothing held, or without a
  // "photos" array, ends the loop at once.
  for (int i = 0; photos.json().isArray() && i < static_cast<int>(photos.count()); ++i) {
    std::string url(photos.getJsonForIndex(i).getStringForKey("large"));
    if (!url.empty()) cache.removeImage(url, false);
  }
}

void ZAAlbumPhotoListController::readEntry(const base::Value& data) {
  ZEJson entry = ZEJson::jsonWithObject(data);
  ownerId_ = base::Id::of(entry.getObjectForKey(kFuid)).value();
  albumId_ = base::Id::of(entry.getObjectForKey(kAlbumId)).value();
}

std::vector<std::string> ZAAlbumPhotoListController::observedCategories() const {
  return {ZAAlbumPhotoListData::kCategory};
}

ZAProfileListScreen::Binding ZAAlbumPhotoListController::binding() const {
  return {ZAAlbumPhotoListData::kCategory, albumId_, "profile_album_photo_list", true};
}

void ZAAlbumPhotoListController::viewDidLoad() {
  ZAProfileListScreen::viewDidLoad();
  setTitle(std::string(ZEJson::jsonWithObject(data()).getStringForKey(kAlbumTitle)));
}

void ZAAlbumPhotoListController::willLoadHttpDataWidthTask(const std::shared_ptr<ZETask>& task) {
  // A task of another category or album passes untouched, so the password is added to this album's
  // requests only.
  if (!task || task->dataCategory().text() != ZAAlbumPhotoListData::kCategory || task->dataID() != albumId_)
    return;
  auto& args = *task->argDict();
  args.set(ZAAlbumPhotoListData::kFuid, static_cast<long long>(ownerId_));
  args.set(ZAAlbumPhotoListData::kAlbumId, static_cast<long long>(albumId_));
  const base::Value& password = ZEJson::jsonWithObject(data()).getObjectForKey(kAlbumPassword);
  // Without a password string the argument stays absent. That matters on a refresh, because
  // ZAAlbumPhotoListData empties the held photos as soon as the argument is a string, even an
  // empty one.
  if (password.isString()) args.set(ZAAlbumPhotoListData::kPassword, password);
}

void ZAAlbumPhotoListController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!task || task->dataID() != albumId_) return;
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(ZAAlbumPhotoListData::kCategory);
  if (!data) return;
  ZEJson photos = data->getZEJsonObjectForID(albumId_).getJsonForKey("photos");
  // The copy is deep because countUp changes the held photos in place; the list given to a photo
  // page must not change with them. The next success for this album replaces it. Without an array
  // it becomes an absent value.
  jsonOfPhotos_ = ZEJson::jsonWithObject(photos.json().isArray() ? photos.json().deepCopy() : base::Value());
}

std::string ZAAlbumPhotoListController::refusalText(const base::Error& error) {
  // The server's answer travels in the error's user info. An error without one gives an absent
  // answer, which ends in the general text; an answer with errno -5 gives "密码错误".
  base::Value answer = error.userInfo ? error.userInfo->get("errorJson") : base::Value();
  return ZEJson::jsonWithObject(answer).getIntForKey("errno") == kWrongPassword ? "密码错误" : "无权限访问";
}

void ZAAlbumPhotoListController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                      const base::Error& error) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!task || task->dataCategory().text() != ZAAlbumPhotoListData::kCategory) return;
  ZALumapaneHelper::buildFailedHUB(refusalText(error))->flashInKeyWindow(kRefusalSeconds);
  // The wait is as long as the time given to the message. By then the grid may be gone or off its
  // stack, hence the weak call and the test of context().
  base::RunLoop::main().callLater(this, kRefusalSeconds,
                                  base::weakly(this, [](ZAAlbumPhotoListController& self) {
                                    if (self.context()) self.context()->popToRootWidget(&self, true);
                                  }));
}

bool ZAAlbumPhotoListController::touchUpUniview(Uniview&, const base::Value& elementInfo,
                                                const base::Value&) {
  ZEJson tap = ZEJson::jsonWithObject(elementInfo);
  // Photo 0 is a valid choice, so the test is for the key being there, not for its value.
  if (tap.json().isDictionary() && !tap.getObjectForKey("photoIndex").isAbsent())
    openPhoto(tap.getIntForKey("photoIndex"));
  return false;
}

// The photo page that opened the grid: the one in the entry data, else the page
// just below the grid on its stack.
WidgetRef ZAAlbumPhotoListController::parentPage() const {
  if (auto parent = ZEJson::jsonWithObject(data()).getObjectForKey(kParent).objectAs<Widget>()) return parent;
  auto* stack = context();
  int n = stack ? stack->getControllerStackCount() : 0;
  // The grid must be the top page and have one below it: with 3 pages on the stack, index 2 has to
  // be this grid and index 1 is the page looked at.
  if (n < 2 || stack->getControllerWithIndex(n - 1).get() != this) return nullptr;
  auto below = stack->getControllerWithIndex(n - 2);
  // Another kind of page below, such as the album list, does not count as a parent, and openPhoto
  // then pushes a new photo page.
  return below && below->uuid() == kPhotoPage ? below : nullptr;
}

void ZAAlbumPhotoListController::openPhoto(int index) {
  ZEJson entry = ZEJson::jsonWithObject(data());
  auto open = base::Dictionary::make({{"albumid", static_cast<long long>(albumId_)},
                                      {"albumname", entry.getObjectForKey(kAlbumTitle)},
                                      {"index", index},
                                      {"photos", jsonOfPhotos_.json()},
                                      {"user", entry.getObjectForKey(kUser)}});
  // A photo page that opened the grid shows the chosen photo itself.
  if (auto parent = parentPage()) {
    open->set("canForward", true);
    // The order matters: the page gets its new data, then is told it will show, and only then does
    // the grid leave the stack.
    parent->setData(base::Value(open));
    parent->widgetWillShow(false);
    if (context()) context()->popWidget(this, true);
    return;
  }
  open->set("canForward", false);
  if (context()) context()->pushWidget(this, kPhotoPage, base::Value(open), true);
}
