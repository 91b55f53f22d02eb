/*
 * Runs one shared friend picker from presentation to confirm or cancel. presentFromController sets
 * the limits, shows the picker and has it build sections from the signed-in store, or ask for the
 * list and build them when the answer comes. Row taps, select buttons and strip avatars all edit
 * selectedArray_, and the strip and table are then redrawn from it. currentState_ decides what the
 * table shows: 0 for the sections, anything else for the search results. Confirm and cancel both
 * end in resetState, which empties the lists for the next caller.
 */
#include "friends/ZAFriendSelectViewController.h"

#include <cmath>

#include "core/ZANavigationButtonHelper.h"
#include "core/ZAStretchableImageCache.h"
#include "core/ZAUtils_Common.h"
#include "core/ZEEngine.h"
#include "core/ZEJson.h"
#include "frame/BarTitle.h"
#include "frame/ZA3NavigationController.h"
#include "friends/FriendViews.h"
#include "friends/ZAFriendSelectTableViewCell.h"
#include "friends/ZAMyFriendListData.h"
#include "layout/ZATiledImageView.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Singleton.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Application.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace {

// How callers reach the picker by name: every use goes to the shared picker.
struct FriendSelectLauncher : ZAFriendSelectPresenting {
  std::shared_ptr<ui::ViewController> presentFromController(
      const std::shared_ptr<ui::ViewController>& controller, std::vector<std::string> withOut,
      int maxNum) override {
    return ZAFriendSelectViewController::presentFromController(controller, std::move(withOut), maxNum);
  }
  // The delegate is kept by the shared picker and not set by presentFromController, so a caller
  // sets it separately.
  void setDelegate(std::weak_ptr<ZAFriendSelectDelegate> delegate) override {
    ZAFriendSelectViewController::sharedInstance()->setDelegate(std::move(delegate));
  }
  // There is one tag for all callers: the last one set is read back, and resetState does not clear
  // it.
  int tag() const override { return ZAFriendSelectViewController::sharedInstance()->tag(); }
  void setTag(int tag) override { ZAFriendSelectViewController::sharedInstance()->setTag(tag); }
};

// With kStripStep at 45, avatars 35 wide stand 10 points apart.
constexpr double kStripAvatarWidth = 35, kStripAvatarHeight = 36;

}  // namespace

TAVELO_REGISTER_CLASS_NAMED(FriendSelectLauncher, ZAFriendSelectPresenting::kClassName);

std::shared_ptr<ZAFriendSelectViewController> ZAFriendSelectViewController::sharedInstance() {
  // The singleton holds a shared_ptr, not the bare picker, because shared_from_this and the weak
  // callbacks need an object owned by one.
  static base::Singleton<std::shared_ptr<ZAFriendSelectViewController>> instance(
      [] { return new std::shared_ptr(std::make_shared<ZAFriendSelectViewController>()); });
  return *instance;
}

ZAFriendSelectViewController::ZAFriendSelectViewController()
    : memoryWarning_(base::NotificationCenter::defaultCenter().observe(
          ui::Application::kDidReceiveMemoryWarning,
          [this](const base::Notification&) { memoryWarning(); })) {}

void ZAFriendSelectViewController::memoryWarning() {
  // isViewLoaded() is asked first, so a warning does not build the view just to look for its
  // window.
  if (isViewLoaded() && view()->window()) return;  // on screen: the caller's use goes on
  blackFuidArray_.clear();
  max_ = -1;
}

std::shared_ptr<ZAFriendSelectViewController> ZAFriendSelectViewController::presentFromController(
    const std::shared_ptr<ui::ViewController>& controller, std::vector<std::string> withOut, int maxNum) {
  auto picker = sharedInstance();
  // Leaves before the limit and the left-out friends are touched, so a null controller does not
  // disturb the picker's settings.
  if (!controller) return nullptr;
  picker->setMax(maxNum);
  // Must be set before prepareForShowing, which filters the sections by this list.
  picker->setBlackFuidArray(std::move(withOut));
  auto navigation = std::make_shared<ZA3NavigationController>(picker);
  ZANavigationButtonHelper::addShadow(*navigation);
  // When the presentation is refused the caller gets nullptr, and neither the sections are built
  // nor the list requested.
  if (!controller->presentViewController(navigation, true)) return nullptr;
  picker->prepareForShowing();
  return picker;
}

// --- Views ---

ui::ViewRef ZAFriendSelectViewController::loadView() {
  // The sizes are a starting layout: in 436 points the table takes 386 and the bar the last 50.
  // The autoresizing masks then let the table grow and keep the bar at the foot.
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 436));
  gfx::Rect b = root->bounds();
  friendTableView_ =
      std::make_shared<ui::TableView>(gfx::Rect(0, 0, b.width(), b.height() - kBottomBarHeight));
  friendTableView_->setBackgroundColor(gfx::Color::clear());
  friendTableView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root->addSubview(friendTableView_);
  bottomBgView_ = std::make_shared<ZATiledImageView>(
      gfx::Rect(0, b.height() - kBottomBarHeight, b.width(), kBottomBarHeight));
  bottomBgView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleTopMargin);
  root->addSubview(bottomBgView_);
  // The strip spans x 10 to 235 of the bar, which leaves 10 points before the confirm button at
  // 245.
  selectedScrollView_ = std::make_shared<ui::ScrollView>(gfx::Rect(10, 7, 225, kStripAvatarHeight));
  selectedScrollView_->setClipsToBounds(true);
  bottomBgView_->addSubview(selectedScrollView_);
  // The masks lie over the strip's two ends, at 10 to 22 and 223 to 235. They are children of the
  // bar, not of the strip, so they stay put while the avatars scroll. Interaction is off so that
  // they do not take taps meant for the avatars below.
  leftMaskImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(10, 7, 12, kStripAvatarHeight));
  leftMaskImageView_->setImage(ui::BundleImages::named("select_friend_mask_left@2x.png"));
  leftMaskImageView_->setUserInteractionEnabled(false);
  bottomBgView_->addSubview(leftMaskImageView_);
  rightMaskImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(223, 7, 12, kStripAvatarHeight));
  rightMaskImageView_->setImage(ui::BundleImages::named("select_friend_mask_right@2x.png"));
  rightMaskImageView_->setUserInteractionEnabled(false);
  bottomBgView_->addSubview(rightMaskImageView_);
  selectButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(245, 8, 67, 34));
  selectButton_->setTitle("确定");
  selectButton_->setFont(gfx::Font::boldSystemFont(16));
  selectButton_->setTitleColor(gfx::Color::white());
  selectButton_->addTarget(
      this, [this](ui::Control&) { selectButtonPressed(); }, ui::kTouchUpInside);
  bottomBgView_->addSubview(selectButton_);
  return root;
}

void ZAFriendSelectViewController::viewDidLoad() {
  auto background = std::make_shared<ZATiledImageView>(view()->bounds());
  background->setImage(ui::BundleImages::named("bg@2x.png"));
  background->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  // Index 0 puts the background under the table and the bar that loadView added; the table's own
  // background is clear, so it shows through.
  view()->insertSubview(background, 0);
  setLeftBarItemView(ZANavigationButtonHelper::createNavView(
                         ui::BundleImages::named("globle_return_btn_top@2x.png"), {0, 3, 0, -3}, -5, this,
                         [this](ui::Control&) { dismissModalViewController(); }),
                     true);
  setTitleView(bar_title::titleLabel("选择好友"));
  auto& stretch = ZAStretchableImageCache::sharedInstance();
  selectButton_->setBackgroundImage(stretch.imageNamed("select_friend_btn_top@2x.png", 24, 0));
  selectButton_->setBackgroundImage(stretch.imageNamed("select_friend_btn_top_pressed@2x.png", 24, 0),
                                    ui::kStateHighlighted);
  // Made here and not in loadView, so searchBar_ is null until the view has loaded; resetState
  // checks for that.
  searchBar_ = std::make_shared<ZASearchView>(gfx::Rect(0, 0, 320, 45));
  searchBar_->setDelegate(this);
  friendTableView_->setTableHeaderView(searchBar_);
  friendTableView_->setDataSource(this);
  friendTableView_->setTableDelegate(this);
  // Draws the strip from selectedArray_ at once; with nothing chosen, this puts up the blank frame
  // and hides both masks.
  updateSelectedFriendScrollView();
  bottomBgView_->setImage(ui::BundleImages::named("global_bottom_bg@2x.png"));
}

// --- The list ---

void ZAFriendSelectViewController::prepareForShowing() {
  // Called for its effect: it loads the view, so the table exists before the data is shown.
  view();
  // A cached list with no entries is treated like a missing one and goes on to the request.
  if (ZAMyFriendListData::signedInStore().getJsonForKey("friends").count() > 0) {
    processData();
    return;
  }
  // The answer comes back through requestSuccessForTask, which builds the sections then; until
  // that happens the table has none.
  ZAMyFriendListData::refresh(shared_from_this());
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this),
                                             ZAMyFriendListData::kCategory);
}

void ZAFriendSelectViewController::processData() {
  // The sections and their keys are rebuilt together, since the table matches index title i with
  // section i. selectedArray_ is left alone, so a list that arrives late does not drop the choice.
  myFriendArray_ = FriendSections::build(ZAMyFriendListData::signedInStore().getJsonForKey("friends").json(),
                                         blackFuidArray_);
  myFriendKeyArray_ = FriendSections::keys(myFriendArray_);
  reloadTable();
}

void ZAFriendSelectViewController::reloadTable() {
  if (friendTableView_) friendTableView_->reloadData();
}

void ZAFriendSelectViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  // The task only says which category arrived; processData reads the friends from the store. Null
  // tasks and other categories are ignored.
  if (task && task->dataCategory().text() == ZAMyFriendListData::kCategory) processData();
}

void ZAFriendSelectViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                        const base::Error&) {
  TAVELO_CHECK_MAIN_THREAD();
  // A failure only prompts; the sections already shown are kept.
  if (task && task->dataCategory().text() == ZAMyFriendListData::kCategory)
    (void)ZAUtils_Common::sharedInstance().promptedNetworkError();
}

const base::Value& ZAFriendSelectViewController::recordAt(ui::IndexPath path) const {
  // Static because a reference to it is returned; a local value would be gone when the caller
  // looked. Callers test the result with isAbsent().
  static const base::Value kNone;
  // In a search the section is ignored and the row counts straight into the results.
  if (currentState_ != 0)
    return path.row >= 0 && path.row < static_cast<int>(searchTempArray_.size())
               ? searchTempArray_[static_cast<std::size_t>(path.row)]
               : kNone;
  return FriendSections::recordAt(myFriendArray_, path.section, path.row);
}

bool ZAFriendSelectViewController::isChosen(const base::Value& record) const {
  // Compares whole records, not fuids, and works the same for a record found through the sections
  // or through a search.
  return std::find(selectedArray_.begin(), selectedArray_.end(), record) != selectedArray_.end();
}

// --- Choosing ---

void ZAFriendSelectViewController::chooseFriendAt(ui::IndexPath path) {
  // The reference points into the sections or the search results, not into selectedArray_, so
  // changing the choice below does not disturb it.
  const base::Value& record = recordAt(path);
  if (record.isAbsent()) return;
  auto chosen = std::find(selectedArray_.begin(), selectedArray_.end(), record);
  if (chosen != selectedArray_.end()) {
    selectedArray_.erase(chosen);
  } else if (static_cast<unsigned>(max_) > selectedArray_.size()) {  // -1 is no limit
    // The cast turns -1 into the largest unsigned value, which the size does not reach. With a
    // limit of 3, sizes 0, 1 and 2 let a friend in and a fourth tap adds nothing; a limit of 0
    // lets none in. Letting go is tested first, so it works at the limit too.
    selectedArray_.push_back(record);
  }
  updateSelectedFriendScrollView();
  // Select buttons get their state in cellForRow, so the table has to reload for the new choice to
  // show.
  reloadTable();
}

void ZAFriendSelectViewController::zaFriendLogoViewDidTouched(ui::View& stripAvatar) {
  // The tag is the avatar's place in selectedArray_. It is read first because the redraw below
  // takes this very avatar out of the strip.
  int index = stripAvatar.tag();
  if (index >= 0 && index < static_cast<int>(selectedArray_.size()))
    selectedArray_.erase(selectedArray_.begin() + index);
  // Rebuilding also renumbers the tags: with A, B and C chosen, a tap on tag 1 removes B, and C
  // comes back with tag 1.
  updateSelectedFriendScrollView();
  reloadTable();
}

std::vector<std::shared_ptr<ZAHeaderIconView>> ZAFriendSelectViewController::stripAvatars() const {
  std::vector<std::shared_ptr<ZAHeaderIconView>> out;
  if (!selectedScrollView_) return out;
  // The cast leaves out the blank frame, which is a plain image view at the end of the strip.
  for (const auto& v : selectedScrollView_->subviews())
    if (auto avatar = std::dynamic_pointer_cast<ZAHeaderIconView>(v)) out.push_back(avatar);
  return out;
}

// Throws the strip away and builds it again from selectedArray_, so places and tags match the
// array after any change. Before the view is loaded there is no strip, and nothing happens.
void ZAFriendSelectViewController::updateSelectedFriendScrollView() {
  if (!selectedScrollView_) return;
  // Loops over a copy, because removing a view changes the list of subviews. Other kinds of
  // subview are left in place.
  for (const auto& v : std::vector<ui::ViewRef>(selectedScrollView_->subviews()))
    if (std::dynamic_pointer_cast<ZAHeaderIconView>(v) || std::dynamic_pointer_cast<ui::ImageView>(v))
      v->removeFromSuperview();
  double n = static_cast<double>(selectedArray_.size());
  for (std::size_t i = 0; i < selectedArray_.size(); ++i) {
    double x = kStripStep * static_cast<double>(i);
    auto avatar = std::make_shared<ZAHeaderIconView>(gfx::Rect(x, 0, kStripAvatarWidth, kStripAvatarHeight));
    avatar->setIconTypeFrameOriginAnchor(1, {x, 0});
    avatar->setBackgroundColor(gfx::Color::clear());
    avatar->setTag(static_cast<int>(i));
    // A weak callback, so an avatar does not keep the picker alive.
    avatar->setTouchDelegate(base::weakly(this, &ZAFriendSelectViewController::zaFriendLogoViewDidTouched));
    avatar->setImageWithURL(
        base::Value(std::string(ZEJson::jsonWithObject(selectedArray_[i]).getStringForKey("flogo_120"))), 0);
    selectedScrollView_->addSubview(avatar);
  }
  // The blank frame marks the next free place: with 4 chosen it stands at x 180.
  auto blank =
      std::make_shared<ui::ImageView>(gfx::Rect(kStripStep * n, 0, kStripAvatarWidth, kStripAvatarHeight));
  blank->setImage(ui::BundleImages::named("select_friend_avatar_frame_blank@2x.png"));
  selectedScrollView_->addSubview(blank);
  // One step for each chosen friend and one for the blank frame. In the 225-point strip, 4 friends
  // need 225 and just fit: no masks, offset 0. 5 friends need 270, an overflow of 45, so both
  // masks show and the strip scrolls 45 to bring the blank frame into view.
  double contentWidth = kStripStep * n + kStripStep;
  selectedScrollView_->setContentSize({contentWidth, kStripAvatarHeight});
  double overflow = contentWidth - selectedScrollView_->frame().width();
  leftMaskImageView_->setHidden(overflow <= 0);
  rightMaskImageView_->setHidden(overflow <= 0);
  selectedScrollView_->setContentOffset({overflow > 0 ? std::floor(overflow) : 0, 0}, true);
}

// --- Ending a use ---

void ZAFriendSelectViewController::dismissAnimated() {
  // presentFromController wraps the picker, so the navigation controller is what must be
  // dismissed. The other branch serves a picker presented without one; with neither, nothing
  // happens.
  if (auto* navigation = navigationController()) {
    navigation->dismissViewController(true);
  } else if (presentingViewController()) {
    dismissViewController(true);
  }
}

void ZAFriendSelectViewController::selectButtonPressed() {
  dismissAnimated();
  if (auto delegate = delegate_.lock()) {
    // The records are copied into a new array, so the resetState below does not empty what the
    // delegate received. With nothing chosen the delegate gets an empty array; if it is gone, the
    // choice is simply dropped.
    auto result = base::Array::make();
    for (const auto& record : selectedArray_) result->push(record);
    delegate->zaFriendSelectDidSelected(*this, result);
  }
  resetState();
}

bool ZAFriendSelectViewController::backOrCancel() {
  // Cancels the use only when backOrCancelInView() answers false. The result is true either way,
  // so the caller takes the key as handled.
  if (!backOrCancelInView()) dismissModalViewController();
  return true;
}

void ZAFriendSelectViewController::dismissModalViewController() {
  // The delegate hears of the cancel before the reset, so it can still read the choice from the
  // picker it is given.
  if (auto delegate = delegate_.lock()) delegate->zaFriendSelectCancelSelecte(*this);
  resetState();
  dismissAnimated();
}

// Clears what belongs to one use. The limit, the tag and the delegate stay as they are until they
// are set again.
void ZAFriendSelectViewController::resetState() {
  currentState_ = 0;
  myFriendArray_.clear();
  myFriendKeyArray_.clear();
  searchTempArray_.clear();
  selectedArray_.clear();
  blackFuidArray_.clear();
  if (searchBar_) searchBar_->setInSearchState(false);
  // Reloading after the arrays are emptied keeps the table from asking for rows that no longer
  // exist.
  reloadTable();
  updateSelectedFriendScrollView();
}

// --- Search ---

void ZAFriendSelectViewController::search(const std::string& keyword) {
  // An empty keyword leaves the last results as they are; leaving the search state is what clears
  // them.
  if (keyword.empty()) return;
  searchTempArray_.clear();
  // Searches the stored list, not the sections, so the left-out friends have to be passed again to
  // keep them out of the results.
  searchTempArray_ = FriendSections::searchInListOrder(
      ZAMyFriendListData::signedInStore().getJsonForKey("friends").json(), keyword, blackFuidArray_);
}

void ZAFriendSelectViewController::zaSearchViewInSearchState(ZASearchView&, bool inSearch) {
  currentState_ = inSearch ? 1 : 0;
  // The sections were not touched by the search, so going back to state 0 and reloading is enough
  // to show them again.
  if (!inSearch) searchTempArray_.clear();
  reloadTable();
}

void ZAFriendSelectViewController::zaSearchViewShouldSearchKeyword(ZASearchView&,
                                                                   const std::string& keyword) {
  // Sets the state itself, so the results are shown even if the bar has not reported entering a
  // search.
  currentState_ = 1;
  search(keyword);
  reloadTable();
}

void ZAFriendSelectViewController::zaSearchViewFinishInputKeyword(ZASearchView&, const std::string& keyword) {
  currentState_ = 1;
  search(keyword);
  reloadTable();
}

// --- Table ---

int ZAFriendSelectViewController::numberOfSections(ui::TableView&) {
  // A search shows one section even with no results; it then has 0 rows.
  return currentState_ == 0 ? static_cast<int>(myFriendArray_.size()) : 1;
}

int ZAFriendSelectViewController::numberOfRows(ui::TableView&, int section) {
  if (currentState_ != 0) return static_cast<int>(searchTempArray_.size());
  if (section < 0 || section >= static_cast<int>(myFriendArray_.size())) return 0;
  return static_cast<int>(myFriendArray_[static_cast<std::size_t>(section)].records.size());
}

ui::TableViewCellRef ZAFriendSelectViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  auto cell = std::dynamic_pointer_cast<ZAFriendSelectTableViewCell>(
      table.dequeueReusableCell(ZAFriendSelectTableViewCell::kReuseIdentifier));
  if (!cell) {
    cell = std::make_shared<ZAFriendSelectTableViewCell>();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // Held weakly because the cell owns the button and the button owns this callback; a shared
    // pointer here would be a cycle that keeps the cell alive. The index path is read at the tap,
    // not captured: a cell made for row 2 and reused for row 9 chooses row 9.
    std::weak_ptr<ZAFriendSelectTableViewCell> row = cell;
    // The row knows where it stands, in any section and row.
    auto choose = base::weakly(this, [row](ZAFriendSelectViewController& self) {
      if (auto shown = row.lock()) self.chooseFriendAt(shown->indexPath());
    });
    // Added only when the cell is made. Adding it again on reuse would run the toggle twice for
    // one tap, choosing the friend and letting it go at once.
    cell->selectButton().addTarget(this, std::move(choose), ui::kTouchUpInside);
  }
  const base::Value& record = recordAt(path);
  cell->setIndexPath(path);
  cell->setInfo(record);
  // A reused cell still carries its last state, so this is set for unchosen rows as well.
  cell->setSelectedState(!record.isAbsent() && isChosen(record));
  return cell;
}

std::vector<std::string> ZAFriendSelectViewController::sectionIndexTitles(ui::TableView&) {
  // The titles are the section keys, which have no sections to point to during a search.
  return currentState_ == 0 ? myFriendKeyArray_ : std::vector<std::string>{};
}

double ZAFriendSelectViewController::heightForRow(ui::TableView&, ui::IndexPath) {
  return ZAFriendSelectTableViewCell::height();
}

double ZAFriendSelectViewController::heightForHeader(ui::TableView&, int) {
  return currentState_ == 0 ? friend_views::kSectionHeaderHeight : 0;
}

ui::ViewRef ZAFriendSelectViewController::viewForHeader(ui::TableView&, int section) {
  // Also guards against a section number outside the current list.
  if (currentState_ != 0 || section < 0 || section >= static_cast<int>(myFriendArray_.size())) return nullptr;
  return friend_views::sectionHeader(myFriendArray_[static_cast<std::size_t>(section)].key, 27);
}

void ZAFriendSelectViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  // The table's own selection is dropped at once; the choice lives in selectedArray_, and the row
  // goes through the same toggle as its button.
  table.deselectRow(path, true);
  chooseFriendAt(path);
}
