/*
 * Shows the photos of one place in a grouped table and offers a check-in there. The place
 * dictionary in data() yields the poiid, and from it the data ID under which the photo list is
 * stored and looked up. loadView builds the table and the bottom bar, widgetWillAppear opens a
 * list controller on the table, and widgetDidDisAppear drops it again. Between those two, offset_
 * carries the scroll position, or kRefreshOffset for a fresh start.
 */
#include "location/ZANearbyPhotoDetailViewController.h"

#include "core/ZEDataManager.h"
#include "core/ZEJson.h"
#include "frame/ScreenImages.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "layout/ZATiledImageView.h"
#include "location/ZACheckInController.h"
#include "location/ZANearbyData.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Id.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/ImageCache.h"

TAVELO_REGISTER_CLASS(ZANearbyPhotoDetailViewController);

namespace {
constexpr double kBarHeight = 50;
}

ZANearbyPhotoDetailViewController::~ZANearbyPhotoDetailViewController() { forgetPictures(); }

// Reads the photo URLs from the data store and not from list_, so it still works after
// widgetDidDisAppear has reset the list. It runs on pop and again from the destructor, which
// covers a controller destroyed without a pop.
void ZANearbyPhotoDetailViewController::forgetPictures() const {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(ZANearbyData::kCategory);
  if (!data) return;
  ZEJson photos = data->getZEJsonObjectForID(dataId()).getJsonForKey("photos");
  auto& cache = ui::ImageCache::shared();
  // The array test sits in the loop condition, so a missing "photos" entry ends the loop before
  // count() is asked.
  for (int i = 0; photos.json().isArray() && i < static_cast<int>(photos.count()); ++i) {
    std::string url(photos.getJsonForIndex(i).getStringForKey("large"));
    if (!url.empty()) cache.removeImage(url, false);
  }
}

// The id may come as text or as another value type. Text is returned as it stands, anything else
// is converted to text first.
std::string ZANearbyPhotoDetailViewController::poiid() const {
  const base::Value& id = ZEJson::jsonWithObject(data()).getObjectForKey("poiid");
  if (id.isString()) return id.stringValue();
  return base::Id::textOf(id);
}

std::int64_t ZANearbyPhotoDetailViewController::dataId() const { return ZANearbyData::placeDataID(poiid()); }

ui::ViewRef ZANearbyPhotoDetailViewController::loadView() {
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 416));
  // The table takes the upper 416 - 50 = 366 points and the bar starts at y = 366. On a taller
  // screen the table grows, while the bar keeps its height and stays at the bottom.
  table_ = std::make_shared<ui::TableView>(gfx::Rect(0, 0, 320, 416 - kBarHeight));
  table_->setBackgroundColor(gfx::Color::clear());
  table_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root->addSubview(table_);
  bar_ = std::make_shared<ui::View>(gfx::Rect(0, 416 - kBarHeight, 320, kBarHeight));
  bar_->setAutoresizingMask(ui::kFlexibleTopMargin | ui::kFlexibleWidth);
  root->addSubview(bar_);
  checkIn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(90, 8, 140, 34));
  checkIn_->setBackgroundImage(screen_images::stretchable("guide_btn_red@2x.png", 10, 10));
  checkIn_->setTitle("在这里签到");
  checkIn_->setTitleColor(gfx::Color::white());
  checkIn_->addTarget(this, base::weakly(this, &ZANearbyPhotoDetailViewController::onCheckinClick),
                      ui::kTouchUpInside);
  bar_->addSubview(checkIn_);
  return root;
}

void ZANearbyPhotoDetailViewController::viewDidLoad() {
  screen_images::tileBackground(*view(), "bg@2x.png");
  std::string name(ZEJson::jsonWithObject(data()).getStringForKey("name"));
  navigationItem()->setTitle(name + "的照片");
  // Index 0 puts the tiles behind the check-in button, which loadView has already added to the
  // bar.
  auto tiles = std::make_shared<ZATiledImageView>(bar_->bounds());
  tiles->setImage(ui::BundleImages::named("global_bottom_bg@2x.png"));
  bar_->insertSubview(tiles, 0);
}

bool ZANearbyPhotoDetailViewController::widgetWillShow(bool) {
  offset_ = kRefreshOffset;
  return true;
}

void ZANearbyPhotoDetailViewController::widgetWillAppear() {
  // Forces the view to load, because table_ is null until loadView has run.
  view();
  list_ = ObjectGroupListModelController::open({.table = table_,
                                                .category = ZANearbyData::kCategory,
                                                .dataId = dataId(),
                                                .listId = kListId,
                                                .delegate = this,
                                                .context = context(),
                                                .currentController = this});
  list_->displayToOffset(offset_);
}

void ZANearbyPhotoDetailViewController::widgetDidDisAppear() {
  ZEBaseViewController::widgetDidDisAppear();
  // Saved in whole points, so 120.7 is kept as 120. The next widgetWillAppear hands it to the new
  // list controller.
  if (table_) offset_ = static_cast<std::int64_t>(table_->contentOffset().y);
  // The observer is removed by hand because a caller of listModelController() may still hold the
  // list after the reset below.
  if (list_) list_->removeDataObserver();
  list_.reset();
}

void ZANearbyPhotoDetailViewController::widgetDidPop() {
  ZEBaseViewController::widgetDidPop();
  // Replaces the position saved on disappearing, so a controller that is shown again after a pop
  // does not resume halfway down.
  offset_ = kRefreshOffset;
  forgetPictures();
}

void ZANearbyPhotoDetailViewController::willLoadHttpDataWidthTask(const std::shared_ptr<ZETask>& task) {
  if (task) task->argDict()->set("poiid", poiid());
}

// Returns false once it has opened the photo screen itself, and true when it did nothing because
// the element is no dictionary or there is no context. The tapped photo is passed on as a list of
// one.
bool ZANearbyPhotoDetailViewController::touchUpUniview(Uniview&, const base::Value& elementInfo,
                                                       const base::Value&) {
  if (!elementInfo.isDictionary() || !context()) return true;
  photoInfo_ = elementInfo;
  ZEJson photo = ZEJson::jsonWithObject(elementInfo);
  context()->pushWidget(this, "ZAPhotoFinalController",
                        base::Dictionary::make({{"photos", base::Array::make({elementInfo})},
                                                {"user", photo.getObjectForKey("owner_info")},
                                                {"canForward", "1"},
                                                {"needRefresh", "1"}}));
  return false;
}

void ZANearbyPhotoDetailViewController::onCheckinClick() {
  // Place data that is no dictionary becomes an empty one, so the composer is not handed a null
  // reference.
  auto place = data().dictionaryValue();
  ZACheckInController::presentFromControllerCustomLocationInfo(ZEFrameShell::shared().containerControllr(),
                                                               place ? place : base::Dictionary::make());
}
