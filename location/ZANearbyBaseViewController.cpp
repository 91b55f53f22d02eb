/*
 * Shows nearby people or photo places in one of three styles and keeps the list, map, notices and
 * navigation button in step with that style. setListStyle() records the style and picks the
 * button; widgetWillAppear() opens the matching list controller or map, and widgetDidDisAppear()
 * saves the scroll offset and drops it. A style change made by a tap therefore goes through
 * rebuild(), which runs it between those two. Requests take their position from coordinate_, and
 * their answers end in updateEmptyState(), which adds or removes the empty state and then settles
 * the location notice.
 */
#include "location/ZANearbyBaseViewController.h"

#include "core/ZALogService.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "location/ZACheckInController.h"
#include "location/ZALBSLocationData.h"
#include "location/ZANearbyData.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Preferences.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Application.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

// createViewController() looks a tab up by the text of its class name, so both classes have to be
// registered.
TAVELO_REGISTER_CLASS(ZANearbyPeopleViewController);
TAVELO_REGISTER_CLASS(ZANearbyPhotoViewController);

namespace {

double screenHeight() { return ui::Screen::main().bounds().size.height; }

void setHeight(ui::View& view, double height) {
  auto f = view.frame();
  view.setFrame({f.x(), f.y(), f.width(), height});
}

}  // namespace

// The sheet was made with this tab as its delegate, so an open one is closed before the tab is
// gone. The index -1 is neither of the two rows that clickedButtonAtIndex() acts on.
ZANearbyBaseViewController::~ZANearbyBaseViewController() {
  if (sheet_) sheet_->dismissWithClickedButtonIndex(-1, false);
}

ui::ViewRef ZANearbyBaseViewController::loadView() {
  // The same height that widgetWillAppear() sets with 20 + 45: a 480 point screen leaves 415.
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, screenHeight() - 65));
  root->setBackgroundColor(gfx::Color::clear());
  table_ = std::make_shared<ui::TableView>(root->bounds());
  table_->setBackgroundColor(gfx::Color::clear());
  table_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root->addSubview(table_);
  denied_ = std::make_unique<LocationDeniedNotice>(*root, 80);
  return root;
}

// The style passed in is the one a tap asks for, not the current one. The callback holds the tab
// weakly because the tab itself owns the button.
std::shared_ptr<ui::View> ZANearbyBaseViewController::makeStyleButton(const char* picture,
                                                                      gfx::EdgeInsets insets, int style) {
  return ZANavigationButtonHelper::createNavView(
      ui::BundleImages::named(picture), insets, 2, this,
      base::weakly(this, [style](ZANearbyBaseViewController& self) { self.onListStyleChanged(style); }));
}

// Three buttons are made whatever allowedListStyles() says; setListStyle() later picks one that
// the mask permits.
void ZANearbyBaseViewController::viewDidLoad() {
  listButton_ = makeStyleButton("globle_chat_editor_btn_top@2x.png", {0, 2, 0, -2}, kList);
  gridButton_ = makeStyleButton("globle_chat_editor_btn_top@2x.png", {0, 2, 0, -2}, kGrid);
  mapButton_ = makeStyleButton("position_photonearby_btn_map@2x.png", {0, 3, 0, -3}, kMap);
  updateDeniedNotice();
}

int ZANearbyBaseViewController::heldRows() const {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(kCategory);
  return data ? data->objectListCountForID(dataId()) : 0;
}

void ZANearbyBaseViewController::updateDeniedNotice() {
  auto cause = LocationDeniedNotice::cause();
  // With location services off the list keeps what it holds; with nothing to show
  // the notice says why, in place of a blank page.
  if (cause == LocationDeniedNotice::Cause::ServicesOff && (heldRows() > 0 || empty_))
    cause = LocationDeniedNotice::Cause::None;
  // With services off, five held rows turn the cause into None and the table stays. With no rows
  // and no empty state the cause stands and the table gives way to the notice. Other causes hide
  // the table even when it has rows.
  denied_->showFor(cause);
  table_->setHidden(cause != LocationDeniedNotice::Cause::None);
}

void ZANearbyBaseViewController::logStyleButton(int) {}

// The button offers the first permitted style other than the current one, tried in the order grid,
// map, list. The people mask is 1 | 2 = 3, so list offers grid and grid offers list; the photo
// mask is 2 | 4 = 6, so grid offers map and map offers grid. The style passed in is stored without
// a check against the mask.
void ZANearbyBaseViewController::setListStyle(int style) {
  listStyle_ = style;
  // Loads the view first, since the buttons chosen from below are made in viewDidLoad().
  view();
  const int mask = allowedListStyles();
  std::shared_ptr<ui::View> shown;
  int shownStyle = 0;
  if (style != kGrid && (mask & kGrid)) {
    shown = gridButton_, shownStyle = kGrid;
  } else if (style != kMap && (mask & kMap)) {
    shown = mapButton_, shownStyle = kMap;
  } else if (style != kList && (mask & kList)) {
    shown = listButton_, shownStyle = kList;
  }
  if (!shown) return;
  shownStyleButton_ = shown;
  logStyleButton(shownStyle);
  if (target_) target_->navigationItem()->setRightBarViewItem(shown);
}

// While the change runs, this tab holds no list controller or map and is off the engine's
// observers. The calls are virtual, so on the people tab the last one also reads the consent again
// and sets the cover to match.
void ZANearbyBaseViewController::rebuild(const std::function<void()>& change) {
  widgetWillDisAppear();
  widgetDidDisAppear();
  change();
  widgetWillAppear();
}

void ZANearbyBaseViewController::onListStyleChanged(int tappedStyle) {
  rebuild([&] { setListStyle(tappedStyle); });
}

// Each call needs a later widgetDidDisAppear() to undo it. A style that is none of the three opens
// nothing, yet the tab still observes the category. The tab must be owned by a shared_ptr, because
// it registers itself as an observer.
void ZANearbyBaseViewController::widgetWillAppear() {
  view();
  setHeight(*view(), screenHeight() - 20 - 45);
  auto self = base::sharedFrom<ZANearbyBaseViewController>(this);
  ZENavigationController* context = target_ ? target_->context() : nullptr;
  if (listStyle_ == kMap) {
    map_ = std::make_shared<ZANearbyMapViewController>();
    map_->setTarget(target_);
    setHeight(*map_->view(), view()->bounds().height());
    view()->addSubview(map_->view());
    map_->setDataCategory(kCategory, dataId());
  } else if (listStyle_ == kGrid) {
    grid_ = ObjectGroupListModelController::open({.table = table_,
                                                  .category = kCategory,
                                                  .dataId = dataId(),
                                                  .listId = gridModelUUID(),
                                                  .delegate = this,
                                                  .context = context,
                                                  .currentController = target_});
    // List and grid share one saved offset, so a switch between them starts from the same number
    // of points.
    grid_->displayToOffset(offset_);
  } else if (listStyle_ == kList) {
    ObjectListModelController::Options options;
    options.highlighted = true;
    list_ = ObjectListModelController::open({.table = table_,
                                             .category = kCategory,
                                             .dataId = dataId(),
                                             .listId = listModelUUID(),
                                             .delegate = this,
                                             .context = context,
                                             .currentController = target_,
                                             .options = options});
    list_->displayToOffset(offset_);
  }
  ZEEngine::sharedInstance().addDataObserver(self, kCategory);
  updateDeniedNotice();
}

void ZANearbyBaseViewController::widgetDidDisAppear() {
  ZEBaseViewController::widgetDidDisAppear();
  ZEEngine::sharedInstance().removeDataObserver(base::sharedFrom<ZEDataObserver>(this));
  // Read while the controllers still exist. The fraction is cut off and a table pulled above its
  // top counts as 0: 120.7 is kept as 120, -30.5 as 0.
  if (table_) offset_ = std::max<std::int64_t>(0, static_cast<std::int64_t>(table_->contentOffset().y));
  if (list_) list_->removeDataObserver();
  if (grid_) grid_->removeDataObserver();
  if (map_) map_->removeDataObserver();
  list_.reset();
  grid_.reset();
  map_.reset();
}

// Clearing empty_ matters as much as removing its view: updateEmptyState() builds a new one only
// while the pointer is null, so a stale one would keep the reloaded view without an empty state.
void ZANearbyBaseViewController::viewDidUnload() {
  if (empty_ && empty_->isViewLoaded()) empty_->view()->removeFromSuperview();
  empty_.reset();
  ZEBaseViewController::viewDidUnload();
}

// The new position is stored before the map or list is told, because willLoadHttpDataWidthTask()
// copies coordinate_ into the tasks. While the tab is not shown there is neither, and the position
// just waits for the next appearance.
void ZANearbyBaseViewController::refresh(const services::Coordinate& coordinate) {
  if (coordinate == coordinate_) return;
  coordinate_ = coordinate;
  if (map_) {
    map_->refresh(coordinate);
  } else if (grid_) {
    grid_->displayToOffset(ObjectListCore::kNeverShown);
  } else if (list_) {
    list_->displayToOffset(ObjectListCore::kNeverShown);
  }
}

// Runs before a request is sent. The position is rounded to single precision, as
// ZANearbyData::positionText() does again later, so that second rounding changes nothing.
void ZANearbyBaseViewController::willLoadHttpDataWidthTask(const std::shared_ptr<ZETask>& task) {
  if (!task) return;
  task->argDict()->set("lat", static_cast<double>(static_cast<float>(coordinate_.latitude)));
  task->argDict()->set("lon", static_cast<double>(static_cast<float>(coordinate_.longitude)));
}

void ZANearbyBaseViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  // An answer that comes after the view was unloaded is dropped; going on would load the view
  // again through view().
  if (!task || !isViewLoaded()) return;
  updateEmptyState();
}

void ZANearbyBaseViewController::updateEmptyState() {
  if (heldRows() > 0) {
    if (empty_ && empty_->isViewLoaded()) empty_->view()->removeFromSuperview();
    empty_.reset();
  } else if ((dataId() == 1 || dataId() == 2) && !empty_ && mayShowEmptyState()) {
    // Reached only while empty_ is null, so repeated empty answers do not stack views. The data id
    // doubles as the type of the empty page, which has texts for 1 and 2 alone.
    empty_ = std::make_shared<ZANearbyEmptyViewController>();
    auto emptyView = empty_->view();
    setHeight(*view(), screenHeight() - 20 - 45);
    emptyView->setFrame({0, 0, 320, view()->bounds().height()});
    view()->addSubview(emptyView);
    empty_->setNearByType(static_cast<int>(dataId()));
  }
  // Comes last because the notice depends on empty_: with services off, an empty state laid just
  // now keeps the notice away.
  updateDeniedNotice();
}

// --- People ---

void ZANearbyPeopleViewController::viewDidLoad() {
  ZANearbyBaseViewController::viewDidLoad();
  // The tab is the notice's delegate and passes the confirmation on to its own delegate in
  // onConfirm().
  cover_ = std::make_shared<ZANearByNoticeViewController>();
  cover_->setDelegate(base::sharedFrom<ZANearByNoticeViewDelegate>(this));
  auto coverView = cover_->view();
  coverView->setFrame(view()->bounds());
  coverView->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  view()->addSubview(coverView);
}

// The base call comes first: it loads the view, and with it cover_, which is used here without a
// null check.
void ZANearbyPeopleViewController::widgetWillAppear() {
  ZANearbyBaseViewController::widgetWillAppear();
  bool allowed = ZANearbyConsent::allowed();
  auto coverView = cover_->view();
  // Alpha is set as well as the hidden flag because the fade after a confirmation leaves it at 0;
  // a cover needed again after a withdrawal would otherwise stay invisible.
  coverView->setAlpha(allowed ? 0 : 1);
  coverView->setHidden(allowed);
  // The empty state may have been added after the cover and would lie above it.
  view()->bringSubviewToFront(coverView.get());
}

void ZANearbyPeopleViewController::viewDidUnload() {
  cover_.reset();
  ZANearbyBaseViewController::viewDidUnload();
}

bool ZANearbyPeopleViewController::mayShowEmptyState() const { return ZANearbyConsent::allowed(); }

// A failed write to the preferences is ignored: the switch still holds for this tab, it is just
// not remembered.
void ZANearbyPeopleViewController::setListStyle(int style) {
  ZANearbyBaseViewController::setListStyle(style);
  (void)base::Preferences::standard().set(kStyleKey, style);
}

// The style logged is the one the new button offers: a switch to the list logs "psnsqa".
void ZANearbyPeopleViewController::logStyleButton(int style) {
  ZALogService::sharedInstance().addLog(114, std::string(style == kGrid ? "psnsqa" : "psnlst"));
}

// Returning true leaves the touch to the default handling. Touch type 20 opens the check-in screen
// instead and returns false.
bool ZANearbyPeopleViewController::touchUpUniview(Uniview&, const base::Value& elementInfo,
                                                  const base::Value&) {
  auto info = elementInfo.dictionaryValue();
  if (!info || ZEJson::jsonWithObject(elementInfo).getIntForKey("touch_type") != 20) return true;
  ZACheckInController::presentFromController(ZEFrameShell::shared().containerControllr());
  return false;
}

// The order of the two rows is a contract with clickedButtonAtIndex(): 0 switches the style, 1
// withdraws. Without a key window no sheet is made.
void ZANearbyPeopleViewController::showStyleSheet() {
  auto* window = ui::Application::shared().keyWindow();
  if (!window) return;
  sheet_ = std::make_shared<ui::ActionSheet>(
      "", this, "取消", "",
      std::vector<std::string>{listStyle() == kList ? "切换为九宫格显示" : "切换为列表显示",
                               "清除位置信息并退出"});
  sheet_->showInView(*window);
}

void ZANearbyPeopleViewController::clickedButtonAtIndex(ui::ActionSheet&, int index) {
  if (index == 0) {
    rebuild([&] { setListStyle(listStyle() == kList ? kGrid : kList); });
  } else if (index == 1) {
    ZALogService::sharedInstance().addLog(114, std::string("clean"));
    // Withdrawn inside rebuild(), so that the appearance that follows asks for the consent anew.
    rebuild([&] { ZANearbyConsent::withdraw(shared_from_this()); });
  }
}

// The outer delegate hears first. A coordinate still at its default means no position was set yet,
// so an empty list says nothing and no empty state is laid.
void ZANearbyPeopleViewController::onConfirm() {
  if (auto d = delegate_.lock()) d->onConfirm();
  // A list loaded empty before the user agreed gets its empty state now: the same
  // position asks for nothing new.
  if (!(coordinate() == services::Coordinate{})) updateEmptyState();
}

// --- Photos ---

void ZANearbyPhotoViewController::logStyleButton(int style) {
  ZALogService::sharedInstance().addLog(114, std::string(style == kGrid ? "phtsqa" : "phtmap"));
}

// Sorts a tap three ways: elements with a touch type go to the default handling, those with
// "islocation" 1 open the place's photos, and the rest open as a single photo.
bool ZANearbyPhotoViewController::touchUpUniview(Uniview&, const base::Value& elementInfo,
                                                 const base::Value&) {
  auto info = elementInfo.dictionaryValue();
  // Avatars carry a touch dictionary: the default handling opens the profile.
  if (!info || info->contains("touch_type")) return true;
  // Without a navigation context nothing can be pushed; the tap still counts as handled.
  if (!target_ || !target_->context()) return false;
  ZEJson item = ZEJson::jsonWithObject(elementInfo);
  if (item.getIntForKey("islocation") == 1) {
    target_->context()->pushWidget(target_, "ZANearbyPhotoDetailViewController", elementInfo);
    return false;
  }
  photoInfo_ = elementInfo;
  target_->context()->pushWidget(target_, "ZAPhotoFinalController",
                                 base::Dictionary::make({{"photos", base::Array::make({elementInfo})},
                                                         {"user", item.getObjectForKey("owner_info")},
                                                         {"canForward", "1"},
                                                         {"needRefresh", "1"}}));
  return false;
}
