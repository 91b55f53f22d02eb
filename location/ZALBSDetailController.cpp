/*
 * Shows a map above a list of nearby places and hands the tapped one to a delegate. Opening
 * registers the picker as an observer of the places category; once the view is loaded, the map
 * reports a position, which becomes one request, and the answer is read back from the category
 * into places_, which feeds the table. needLocation_ lets one position through per request and is
 * set again after a failure or a retry. appearMethod_ must be set before the view loads, because
 * it decides both the left button and the way out.
 */
#include "location/ZALBSDetailController.h"

#include "core/ZANavigationButtonHelper.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "frame/BarTitle.h"
#include "frame/ZA3NavigationController.h"
#include "frame/ZAActivityIndicatorView.h"
#include "layout/ZATiledImageView.h"
#include "location/ZAGetPoisData.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/base/WeakCallback.h"
#include "platform/services/LocationManager.h"
#include "platform/ui/Application.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"

namespace {

// The composers open the picker by name.
struct PlacePickerLauncher : ZALBSDetailPresenting {
  // The street flag can be set after the picker is on its way to the screen, because it is not
  // read until a position arrives and the request is built.
  std::shared_ptr<ui::ViewController> presentFromController(
      const std::shared_ptr<ui::ViewController>& controller,
      std::weak_ptr<ZALBSDetailControllerDelegate> delegate, bool includeStreet) override {
    auto picker = ZALBSDetailController::presentFromController(controller, std::move(delegate));
    if (picker) picker->setIncludeStreet(includeStreet);
    return picker;
  }
};

// A missing key or a value that is not a string gives empty text, so a number under "name" shows
// as a blank title.
std::string textIn(const base::Dictionary& place, const char* key) {
  const base::Value& v = place.get(key);
  return v.isString() ? v.stringValue() : std::string();
}

}  // namespace

TAVELO_REGISTER_CLASS_NAMED(PlacePickerLauncher, "ZALBSDetailController");

// --- Row ---

std::shared_ptr<ZALBSDetailViewCell> ZALBSDetailViewCell::instanceWithNib() {
  return std::make_shared<ZALBSDetailViewCell>();
}

// The layout is fixed for a width of 320: the texts end at x 275, 8 points before the footprint at
// 283, and the separator takes the last of the 54 points, at y 53.
ZALBSDetailViewCell::ZALBSDetailViewCell() {
  setFrame({0, 0, 320, ZALBSDetailController::kRowHeight});
  setBackgroundColor(gfx::Color::clear());
  title_ = std::make_shared<ui::Label>(gfx::Rect(15, 8, 260, 20));
  title_->setFont(gfx::Font::boldSystemFont(15));
  title_->setTextColor(gfx::Color::hex(0x333333));
  title_->setBackgroundColor(gfx::Color::clear());
  desc_ = std::make_shared<ui::Label>(gfx::Rect(15, 30, 260, 16));
  desc_->setFont(gfx::Font::systemFont(12));
  desc_->setTextColor(gfx::Color::hex(0x999999));
  desc_->setBackgroundColor(gfx::Color::clear());
  foot_ = std::make_shared<ui::ImageView>(gfx::Rect(283, 17, 20, 20));
  foot_->setImage(ui::BundleImages::named("global_icon_lbs_red@2x.png"));
  auto line = std::make_shared<ui::View>(gfx::Rect(0, ZALBSDetailController::kRowHeight - 1, 320, 1));
  line->setBackgroundColor(gfx::Color::hex(0xEDE8E3));
  for (const ui::ViewRef& v :
       {ui::ViewRef(title_), ui::ViewRef(desc_), ui::ViewRef(foot_), ui::ViewRef(line)})
    addSubview(v);
}

// Sets all three parts on each call, since a reused row still holds the texts and the mark of the
// place it showed before.
void ZALBSDetailViewCell::reload(const base::Value& place) {
  auto dict = place.dictionaryValue();
  title_->setText(dict ? textIn(*dict, "name") : "");
  desc_->setText(dict ? textIn(*dict, "location") : "");
  ZEJson json = ZEJson::jsonWithObject(place);
  foot_->setHidden(json.getJsonForKey("my_checked").getCountForKey("total") == 0);
}

// --- Opening ---

std::shared_ptr<ZALBSDetailController> ZALBSDetailController::make(
    std::weak_ptr<ZALBSDetailControllerDelegate> delegate) {
  auto picker = std::make_shared<ZALBSDetailController>();
  picker->delegate_ = std::move(delegate);
  // Registering takes a shared pointer to the picker, which does not exist yet inside a
  // constructor, so both ways of opening go through make.
  ZEEngine::sharedInstance().addDataObserver(picker, ZAGetPoisData::kCategory);
  return picker;
}

std::shared_ptr<ZALBSDetailController> ZALBSDetailController::presentFromController(
    const std::shared_ptr<ui::ViewController>& controller,
    std::weak_ptr<ZALBSDetailControllerDelegate> delegate) {
  if (!controller) return nullptr;
  if (auto* navigation = controller->navigationController()) {
    auto picker = make(std::move(delegate));
    // Set before the push, because viewDidLoad chooses the button image from it and leave chooses
    // between popping and dismissing.
    picker->appearMethod_ = 1;
    navigation->pushViewController(picker, true);
    return picker;
  }
  return presentFromAudioViewController(controller, std::move(delegate));
}

std::shared_ptr<ZALBSDetailController> ZALBSDetailController::presentFromAudioViewController(
    const std::shared_ptr<ui::ViewController>& controller,
    std::weak_ptr<ZALBSDetailControllerDelegate> delegate) {
  if (!controller) return nullptr;
  auto picker = make(std::move(delegate));
  picker->appearMethod_ = 0;
  auto navigation = std::make_shared<ZA3NavigationController>(picker);
  ZANavigationButtonHelper::addShadow(*navigation);
  // When the presentation is refused, the registration done in make is undone, so no observer
  // remains for a picker that never showed.
  if (!controller->presentViewController(navigation, true)) {
    ZEEngine::sharedInstance().removeDataObserver(picker);
    return nullptr;
  }
  return picker;
}

// Drops the delayed calls filed under this object, which are those for making the map and
// refreshing the position.
ZALBSDetailController::~ZALBSDetailController() { base::RunLoop::main().cancelCalls(this); }

// --- Views ---

ui::ViewRef ZALBSDetailController::loadView() {
  // The order of the subviews matters: the background has index 0 and the table index 1, and
  // makeMap later inserts the map between them. The table takes what the map leaves, 416 - 163 =
  // 253 points, and grows with the view.
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 416));
  auto background = std::make_shared<ZATiledImageView>(root->bounds());
  background->setImage(ui::BundleImages::named("global_bg_tile@2x.png"));
  background->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root->addSubview(background);
  table_ =
      std::make_shared<ui::TableView>(gfx::Rect(0, kMapHeight, 320, root->bounds().height() - kMapHeight));
  table_->setBackgroundColor(gfx::Color::clear());
  table_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root->addSubview(table_);
  shadow_ = std::make_shared<ui::ImageView>(gfx::Rect(0, kMapHeight, 320, 6));
  shadow_->setImage(ui::BundleImages::named("global_top_shadow@2x.png"));
  root->addSubview(shadow_);
  denied_ = std::make_unique<LocationDeniedNotice>(*root, 90);
  failure_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(0, kMapHeight + 40, 320, 40));
  failure_->setTitle(kFailedText);
  failure_->setTitleColor(gfx::Color::hex(0x666666));
  failure_->setHidden(true);
  failure_->addTarget(this, base::weakly(this, &ZALBSDetailController::retry), ui::kTouchUpInside);
  root->addSubview(failure_);
  return root;
}

void ZALBSDetailController::viewDidLoad() {
  places_.clear();
  // Lets the first position that the map reports start a request.
  needLocation_ = true;
  tableWiring_ = ui::wiring(table_, this, this);
  if (denied()) {
    showDenied(true);
  } else {
    showDenied(false);
    // The map is made in a later run loop call, so loading the view does not wait for it. Until
    // then map_ is null, and its users have to test for that.
    base::RunLoop::main().callLater(this, 0.01, base::weakly(this, &ZALBSDetailController::makeMap));
  }
  setLeftBarItemView(ZANavigationButtonHelper::createNavView(
      ui::BundleImages::named(appearMethod_ == 0 ? "global_btn_cancel@2x.png"
                                                 : "globle_return_btn_top@2x.png"),
      {0, 3, 0, -3}, -5, this, base::weakly(this, &ZALBSDetailController::leave)));
  setTitleView(bar_title::titleLabel("选择位置"));
}

void ZALBSDetailController::makeMap() {
  // Keeps a second call from adding another map, and a call without a loaded view from reaching
  // view().
  if (map_ || !isViewLoaded()) return;
  map_ = std::make_shared<ZEMapView>(gfx::Rect(0, 0, 320, kMapHeight), true);
  mapDelegation_ = base::delegation(map_, base::sharedFrom<ZEMapViewDelegate>(this));
  // Index 1 puts the map over the background and beneath the table, the shadow and the failure
  // button.
  view()->insertSubview(map_, 1);
}

bool ZALBSDetailController::denied() const { return LocationDeniedNotice::denied(); }

void ZALBSDetailController::showDenied(bool on) {
  denied_->setShown(on);
  shadow_->setHidden(on);
}

// Access to the location may have changed while another screen was in front, so it is looked up
// again at each appearance.
void ZALBSDetailController::viewWillAppear(bool) { showDenied(denied()); }

// Runs at each appearance, also on return from a screen pushed over the picker, and rebuilds the
// list from the places stored for id 0. With stored places there is no spinner and no refresh call
// here, though a position reported by the map can still replace them. Without any, the spinner
// starts and the map is asked for a position.
void ZALBSDetailController::viewDidAppear(bool) {
  places_.clear();
  if (denied()) {
    showDenied(true);
    return;
  }
  showDenied(false);
  for (const auto& place : *ZAGetPoisData::storedPlaces(0)) places_.push_back(place);
  if (!places_.empty()) {
    table_->reloadData();
    return;
  }
  // The spinner is found by its tag and not held in a field; this test keeps a second appearance
  // from adding another one.
  if (!view()->viewWithTag(kSpinnerTag)) {
    auto spinner = ZAActivityIndicatorView::defaultBlueActivityIndicatorView();
    spinner->setTag(kSpinnerTag);
    spinner->setCenter({table_->frame().midX(), table_->frame().midY()});
    spinner->startAnimating();
    view()->addSubview(spinner);
  }
  base::RunLoop::main().callLater(this, 0.01, base::weakly(this, [](ZALBSDetailController& self) {
                                    // Tested because the map itself comes from a delayed call and
                                    // may not exist.
                                    if (self.map_) self.map_->refreshCoordinate();
                                  }));
}

bool ZALBSDetailController::isSpinning() {
  return isViewLoaded() && view()->viewWithTag(kSpinnerTag) != nullptr;
}

void ZALBSDetailController::stopSpinner() {
  if (!isViewLoaded()) return;
  if (auto* spinner = view()->viewWithTag(kSpinnerTag)) spinner->removeFromSuperview();
}

// --- Positions and places ---

void ZALBSDetailController::didUpdateUserLocationCoordinate(ZEMapView&, const services::Coordinate& c) {
  // The map can report many positions; those after the first are ignored until a failure or a
  // retry sets the flag again. A success leaves it off, so moving about does not reload the list.
  if (!needLocation_) return;
  needLocation_ = false;
  // The task is kept in task_ so that requestFailedForTask can recognise it. It asks for data id 0
  // with request type 0, the type whose answer replaces the stored places, and its arguments must
  // be set before it goes to the engine.
  task_ = ZETask::createWithSender(shared_from_this(), ZAGetPoisData::kCategory, 0, 0);
  task_->argDict()->set(ZAGetPoisData::kLat, ZAGetPoisData::positionText(c.latitude));
  task_->argDict()->set(ZAGetPoisData::kLon, ZAGetPoisData::positionText(c.longitude));
  task_->argDict()->set(ZAGetPoisData::kStreet, includeStreet_);
  if (failure_) failure_->setHidden(true);
  task_->addToEngine();
}

void ZALBSDetailController::didFailToLocateUser(ZEMapView&, const base::Error&) {
  alert_ = std::make_shared<ui::AlertView>("", kLocationOffMessage, this, "取消",
                                           std::vector<std::string>{"设置"});
  alertDelegation_ = base::delegation(alert_, this);
  alert_->show();
}

// Index 0 is the cancel button, which closes the picker; index 1 is the first of the other buttons
// and opens the settings, with the picker left open.
void ZALBSDetailController::clickedButtonAtIndex(ui::AlertView&, int index) {
  if (index == 1) {
    ui::Application::shared().openURL(kSettingsURL);
  } else if (index == 0) {
    leave();
  }
}

// Takes any answer of the places category, also one that another screen asked for, and reads the
// places from the store under the task's data id. They are copied into places_ because the stored
// array is emptied and refilled in place, which would otherwise change the row count behind the
// table. An answer without places gives an empty list, not the failure line.
void ZALBSDetailController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!task || task->dataCategory().text() != ZAGetPoisData::kCategory) return;
  places_.clear();
  for (const auto& place : *ZAGetPoisData::storedPlaces(task->dataID())) places_.push_back(place);
  if (table_) table_->reloadData();
  stopSpinner();
  if (failure_) failure_->setHidden(true);
}

void ZALBSDetailController::requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error&) {
  TAVELO_CHECK_MAIN_THREAD();
  // Only this picker's own request: another screen's failure says nothing of this list.
  if (!task || task != task_) return;
  task_.reset();
  // Set before the return below, so the next position asks again even when the failure is not
  // shown because older places are still listed.
  needLocation_ = true;
  if (!places_.empty() || !failure_) return;
  stopSpinner();
  failure_->setHidden(false);
}

// Sends no request itself: it sets the flag and asks the map for a position, and
// didUpdateUserLocationCoordinate then builds the new task.
void ZALBSDetailController::retry() {
  needLocation_ = true;
  if (failure_) failure_->setHidden(true);
  if (map_) map_->refreshCoordinate();
}

// --- Rows ---

int ZALBSDetailController::numberOfRows(ui::TableView&, int) { return static_cast<int>(places_.size()); }

// The place row is added once, when a cell is made, and found again by its tag in a reused cell.
// An index outside places_ leaves the cell as it is.
ui::TableViewCellRef ZALBSDetailController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  auto cell = table.dequeueReusableCell("tableViewFlag");
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "tableViewFlag");
    auto row = ZALBSDetailViewCell::instanceWithNib();
    row->setTag(ZALBSDetailViewCell::kTag);
    cell->contentView().addSubview(row);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  }
  if (auto* row =
          dynamic_cast<ZALBSDetailViewCell*>(cell->contentView().viewWithTag(ZALBSDetailViewCell::kTag));
      row && path.row >= 0 && path.row < static_cast<int>(places_.size()))
    row->reload(places_[static_cast<std::size_t>(path.row)]);
  return cell;
}

void ZALBSDetailController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  if (path.row < 0 || path.row >= static_cast<int>(places_.size())) return;
  // A place that is not a dictionary gives null here, and the delegate is not called.
  auto place = places_[static_cast<std::size_t>(path.row)].dictionaryValue();
  if (auto d = delegate_.lock(); d && place) d->lbsDetailControllerDidSelected(*this, place);
}

// --- Leaving ---

bool ZALBSDetailController::backOrCancel() {
  if (!backOrCancelInView()) leave();
  return true;
}

// The local reference keeps the picker alive to the end, as popping or dismissing may release its
// last owner while delegate_ is still needed. The delegate is told last, after the pop or
// dismissal has been asked for. A modal picker is dismissed through its own navigation controller
// when it has one.
void ZALBSDetailController::leave() {
  auto keep = shared_from_this();
  if (appearMethod_ == 0) {
    if (auto* navigation = navigationController())
      navigation->dismissViewController(true);
    else
      dismissViewController(true);
  } else if (auto* navigation = navigationController()) {
    navigation->popViewController(true);
  }
  if (auto d = delegate_.lock()) d->lbsDetailControllerWillDismiss(*this);
}
