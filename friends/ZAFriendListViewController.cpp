/*
 * Drives a screen of three stacked tables, friends, public pages and search results, and shows one
 * at a time through setCurrentState. Data flows from the signed-in user's stored list through
 * FriendSections into section and key arrays, which the table callbacks read. refreshList shows
 * the stored friends and asks for new data; requestSuccessForTask rebuilds both lists from the
 * store when the answer comes. Search fills a flat array from the same store. Views are made in
 * loadView, completed in viewDidLoad and dropped in viewDidUnload, while the arrays and states
 * outlive them, so several methods test for a view first.
 */
#include "friends/ZAFriendListViewController.h"

#include <cstdio>

#include "core/ZALogService.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZAUtils_Common.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZEEngine.h"
#include "core/ZEJson.h"
#include "detail/RepasteViews.h"
#include "frame/ZAInternalGuideView.h"
#include "frame/ZENavigationController.h"
#include "friends/FriendViews.h"
#include "friends/ZAMyFriendListData.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"

TAVELO_REGISTER_CLASS(ZAFriendListViewController);

namespace {

constexpr double kWidth = 320;
// One point less than kSearchHeaderHeight, so the birthday part overlaps the last point of the
// search bar.
constexpr double kBirthViewY = 44;

std::shared_ptr<ui::TableView> plainTable(const gfx::Rect& frame) {
  auto table = std::make_shared<ui::TableView>(frame);
  table->setBackgroundColor(gfx::Color::clear());
  table->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  return table;
}

std::shared_ptr<ui::View> pane(const gfx::Rect& frame) {
  auto v = std::make_shared<ui::View>(frame);
  v->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  return v;
}

// Indexed by the value of the Table enum (MyFriends 0, PublicPages 1, Results 2), so the order of
// kIds must follow the enum.
const char* reuseIdentifierOf(int table) {
  static const char* const kIds[] = {"MyFriendCell", "PublicFriendCell", "SearchCell"};
  return kIds[table];
}

}  // namespace

// Delayed calls and bus listeners are registered under this pointer, so both are dropped before it
// dangles. widgetDidPop removes the listeners as well, but not the delayed call from viewDidLoad.
ZAFriendListViewController::~ZAFriendListViewController() {
  base::RunLoop::main().cancelCalls(this);
  ZAUtils_EventBus::removeEventListenerWithTarget(this);
}

// The views of the screen's layout: the three panes, each a table, and the friend
// table's header with its search bar and birthday part.
ui::ViewRef ZAFriendListViewController::loadView() {
  auto root =
      std::make_shared<ui::View>(gfx::Rect(0, 0, kWidth, ui::Screen::main().bounds().size.height - 64));
  gfx::Rect all = root->bounds();
  myFriendView_ = pane(all);
  myFriendTableView_ = plainTable(all);
  myFriendView_->addSubview(myFriendTableView_);
  publicFriendView_ = pane(all);
  publicFriendTableView_ = plainTable(all);
  publicFriendView_->addSubview(publicFriendTableView_);
  searchResultView_ = pane(all);
  searchResultTableView_ = plainTable(all);
  searchResultView_->addSubview(searchResultTableView_);
  // The panes share one frame, so the later ones cover the earlier; setCurrentState has to hide
  // two of them to make the third visible.
  for (const auto& v : {myFriendView_, publicFriendView_, searchResultView_}) root->addSubview(v);

  myFriendTableHeaderView_ = std::make_shared<ui::View>(gfx::Rect(0, 0, kWidth, kSearchHeaderHeight));
  searchView_ = std::make_shared<ui::View>(gfx::Rect(0, 0, kWidth, kSearchHeaderHeight));
  myFriendTableHeaderView_->addSubview(searchView_);
  birthView_ = std::make_shared<ui::View>(gfx::Rect(0, kBirthViewY, kWidth, 92));
  birthView_->setHidden(true);
  myFriendTableHeaderView_->addSubview(birthView_);
  birthInfoLabel_ = std::make_shared<ui::Label>(gfx::Rect(11, 8, 240, 18));
  birthInfoLabel_->setFont(gfx::Font::systemFont(13));
  birthInfoLabel_->setTextColor(gfx::Color::hex(0x666666));
  birthInfoLabel_->setShadowColor(gfx::Color::white().withAlpha(0.75));
  birthInfoLabel_->setShadowOffset({0, 1});
  birthInfoLabel_->setBackgroundColor(gfx::Color::clear());
  birthView_->addSubview(birthInfoLabel_);
  sendGiftButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(258, 31, 40, 40));
  sendGiftButton_->setImage(ui::BundleImages::named("dynamic_btn_gifts@2x.png"));
  sendGiftButton_->setImage(ui::BundleImages::named("dynamic_btn_gifts_pressed@2x.png"),
                            ui::kStateHighlighted);
  sendGiftButton_->addTarget(
      this, [this](ui::Control&) { sendGiftButtonPressed(); }, ui::kTouchUpInside);
  birthView_->addSubview(sendGiftButton_);
  sendGiftLabel_ = std::make_shared<ui::Label>(gfx::Rect(252, 73, 52, 14));
  sendGiftLabel_->setFont(gfx::Font::systemFont(11));
  sendGiftLabel_->setTextColor(gfx::Color::hex(0x666666));
  sendGiftLabel_->setTextAlignment(ui::TextAlignment::Center);
  sendGiftLabel_->setBackgroundColor(gfx::Color::clear());
  sendGiftLabel_->setText("送礼物");
  birthView_->addSubview(sendGiftLabel_);

  // It gets no parent here: viewDidLoad puts a search bar in it and makes it the header of the
  // public pages table.
  publicSearchView_ = std::make_shared<ui::View>(gfx::Rect(0, 0, kWidth, kSearchHeaderHeight));
  return root;
}

void ZAFriendListViewController::viewDidLoad() {
  tabView_ = std::make_shared<ZA2TabView>(gfx::Rect(0, 6, 200, 37));
  tabView_->setDelegate(this);
  tabView_->setTab(0, "我的好友");
  tabView_->setTab(1, "公共主页");
  tabView_->resetTabTo(0);
  navigationItem()->setTitleView(tabView_);
  navigationItem()->setRightBarViewItem(ZANavigationButtonHelper::createNavView(
      ui::BundleImages::named("add_friend_btn_top@2x.png"), {0, 0, 0, 0}, 2, this,
      [this](ui::Control&) { addFriendButtonPressed(); }));

  for (const auto& pane : {myFriendView_, publicFriendView_, searchResultView_})
    repaste_views::tileBackground(*pane, "bg@2x.png");
  // The returned objects tie each table to this screen as its source and delegate, and are kept
  // until viewDidUnload clears them.
  for (const auto& table : {myFriendTableView_, publicFriendTableView_, searchResultTableView_})
    tableWirings_.push_back(ui::wiring(table, this, this));

  birthAreaView_ = std::make_shared<ZABirthAreaView>(gfx::Rect(11, 31, 270, 60));
  birthAreaView_->setDelegate(this);
  // Index 0 puts the strip beneath the label and the gift button that loadView has already added,
  // so they stay visible and the button can be touched.
  birthView_->insertSubview(birthAreaView_, 0);
  // Button and caption stay hidden until buildBirthScrollView finds at least one birthday.
  sendGiftButton_->setHidden(true);
  sendGiftLabel_->setHidden(true);
  birthLineView_ = friend_views::line({0, 0, kWidth, 1}, gfx::Color::hex(0xEDE8E3));
  birthView_->addSubview(birthLineView_);

  // Makes one search bar. The two above the lists act as buttons: their search state switches the
  // screen to the results pane, whose own bar takes the text. That third bar has no holder because
  // it is itself the table header.
  auto bar = [this](const std::shared_ptr<ui::View>& holder, bool button) {
    auto b = std::make_shared<ZASearchView>(gfx::Rect(0, 0, kWidth, kSearchHeaderHeight));
    b->setDelegate(this);
    b->setUseAsButton(button);
    if (holder) holder->addSubview(b);
    return b;
  };
  myFriendSearchBar_ = bar(searchView_, true);
  publicSearchBar_ = bar(publicSearchView_, true);
  searchSearchBar_ = bar(nullptr, false);
  myFriendTableView_->setTableHeaderView(myFriendTableHeaderView_);
  publicFriendTableView_->setTableHeaderView(publicSearchView_);
  searchResultTableView_->setTableHeaderView(searchSearchBar_);

  loadingView_ = std::make_shared<ZELoadingAnimationView>(view()->bounds());
  loadingView_->setCenter({view()->bounds().midX(), view()->bounds().midY()});
  loadingView_->setType(1);
  // The animation is started once here; afterwards the screen shows or hides the view without
  // stopping it.
  loadingView_->startLoading(true);
  view()->addSubview(loadingView_);
  loadingView_->setHidden(true);

  if (ZEJson::jsonWithObject(data()).getBoolForKey("toAddFriend")) {
    // The push waits for the run loop, so it happens after viewDidLoad has returned. The weak
    // callback and the cancelCalls in the destructor keep it from reaching a destroyed screen.
    base::RunLoop::main().callLater(this, 0,
                                    base::weakly(this, &ZAFriendListViewController::addFriendButtonPressed));
  }
}

void ZAFriendListViewController::viewDidUnload() {
  // The wirings go first, while the tables they connect still exist.
  tableWirings_.clear();
  myFriendView_.reset();
  myFriendTableView_.reset();
  myFriendTableHeaderView_.reset();
  searchView_.reset();
  birthView_.reset();
  birthInfoLabel_.reset();
  sendGiftButton_.reset();
  sendGiftLabel_.reset();
  publicFriendView_.reset();
  publicFriendTableView_.reset();
  publicSearchView_.reset();
  searchResultView_.reset();
  searchResultTableView_.reset();
  birthAreaView_.reset();
  birthLineView_.reset();
  myFriendSearchBar_.reset();
  publicSearchBar_.reset();
  searchSearchBar_.reset();
  loadingView_.reset();
  tabView_.reset();
  ZEBaseViewController::viewDidUnload();
}

bool ZAFriendListViewController::widgetWillShow(bool) {
  // Called for its effect: the views must be loaded before the search bar and loading view are
  // used below.
  view();
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this),
                                             ZAMyFriendListData::kCategory);
  setCurrentState(beforeState_);
  searchSearchBar_->setInSearchState(false);
  myFriendArray_.clear();
  myFriendKeyArray_.clear();
  publicFriendArray_.clear();
  publicFriendKeyArray_.clear();
  searchResultArray_.clear();
  refreshList();
  // Builds a keyboard listener that holds the screen weakly. Showing passes the height of the
  // keyboard's end frame to keyboardChanged; hiding passes 0, whatever frame the notification
  // carries.
  auto follow = [this](bool rising) {
    return base::weakly(this, [rising](ZAFriendListViewController& self, const base::Notification& note) {
      gfx::Rect end = ui::Keyboard::frameFromUserInfo(note.userInfo, ui::Keyboard::kFrameEndKey);
      self.keyboardChanged(rising ? end.height() : 0);
    });
  };
  ZAUtils_EventBus::addEventListener(ui::Keyboard::kWillShow, this, follow(true));
  ZAUtils_EventBus::addEventListener(ui::Keyboard::kWillHide, this, follow(false));
  return true;
}

void ZAFriendListViewController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  setupDesktopNavigationItem();
  buildMyFriendTableHeaderView();
}

void ZAFriendListViewController::widgetWillDisAppear() {
  // The bar is tested because viewDidUnload may already have released it.
  if (searchSearchBar_) searchSearchBar_->setInSearchState(false);
  ZAInternalGuideView::sharedInstance()->hidden();
}

void ZAFriendListViewController::widgetDidDisAppear() {
  // Drops the requests sent in this screen's name once it is off screen; widgetWillShow asks again
  // through refreshList.
  ZEEngine::sharedInstance().cancelAllTaskBySender(this);
}

void ZAFriendListViewController::widgetDidPop() {
  myFriendArray_.clear();
  myFriendKeyArray_.clear();
  publicFriendArray_.clear();
  publicFriendKeyArray_.clear();
  searchResultArray_.clear();
  ZAUtils_EventBus::removeEventListenerWithTarget(this);
  // Undoes the addDataObserver of widgetWillShow. Merely going off screen keeps the observer, so
  // an answer can still arrive then, even with the views unloaded.
  ZEEngine::sharedInstance().removeDataObserver(base::sharedFrom<ZEDataObserver>(this));
}

// --- State ---

void ZAFriendListViewController::setCurrentState(int state) {
  if (state < kMyFriends || state > kSearchResults) return;
  // Search results are never recorded here, so beforeState_ always names a list to go back to.
  // Opening search from the public pages (1) gives beforeState_ 1 and currentState_ 2; closing it
  // calls setCurrentState(1), which leaves beforeState_ at 1.
  if (currentState_ != kSearchResults) beforeState_ = currentState_;
  currentState_ = state;
  // Without views the new state is still recorded; just the showing and hiding is skipped.
  if (!searchResultView_) return;
  searchResultView_->setHidden(state != kSearchResults);
  publicFriendView_->setHidden(state != kPublicPages);
  myFriendView_->setHidden(state != kMyFriends);
  searchSearchBar_->setInSearchState(state == kSearchResults);
}

void ZAFriendListViewController::tabWillChangeTo(ZA2TabView& tab, int index, int) {
  // Tab positions equal the State values, 0 for friends and 1 for public pages, so the index
  // serves as the state unchanged.
  if (&tab == tabView_.get()) setCurrentState(index);
}

// --- Data ---

void ZAFriendListViewController::refreshList() {
  // The cached list is sorted once and shown as it is.
  myFriendArray_ = FriendSections::build(ZAMyFriendListData::signedInStore().getJsonForKey("friends").json());
  if (!myFriendArray_.empty()) {
    loadingView_->setHidden(true);
    showFriendData();
  } else {
    // Nothing is stored to show, so the animation fills the wait until an answer hides it.
    loadingView_->setHidden(false);
  }
  // Asked for in both cases: a stored list is shown first and then replaced by the answer.
  ZAMyFriendListData::refresh(shared_from_this());
}

void ZAFriendListViewController::processFriendData() {
  myFriendArray_ = FriendSections::build(ZAMyFriendListData::signedInStore().getJsonForKey("friends").json());
  showFriendData();
}

void ZAFriendListViewController::showFriendData() {
  ZEJson store = ZAMyFriendListData::signedInStore();
  // The keys are derived from the sections, so they must be rebuilt whenever myFriendArray_ is
  // replaced, or the index would no longer match the table.
  myFriendKeyArray_ = FriendSections::keys(myFriendArray_);
  if (!myFriendArray_.empty()) loadingView_->setHidden(true);
  std::size_t birthdays = store.getJsonForKey("birthlist").count();
  if (birthdays > 0) {
    // This call unhides the birthday part; buildBirthScrollView below then fills the strip and
    // sets the heights from it.
    buildMyFriendTableHeaderView();
    // Large enough for any count: in UTF-8 the fixed text takes 27 bytes, a 64-bit number at most
    // 20 digits and the terminator one, 48 in all.
    char text[64];
    std::snprintf(text, sizeof text, "最近有%zu名好友过生日", birthdays);
    birthInfoLabel_->setText(text);
    buildBirthScrollView();
  } else {
    // Without birthdays the header is the search bar alone, as when the screen opened.
    buildMyFriendTableHeaderView();
  }
  myFriendTableView_->reloadData();
}

void ZAFriendListViewController::processPublicData() {
  // Sections and keys are both replaced before reloadData, because the table callbacks read them
  // to lay out the rows.
  publicFriendArray_ =
      FriendSections::build(ZAMyFriendListData::signedInStore().getJsonForKey("starfriends").json());
  publicFriendKeyArray_ = FriendSections::keys(publicFriendArray_);
  publicFriendTableView_->reloadData();
}

void ZAFriendListViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  // An answer may come after viewDidUnload. The friend table stands for all the views here, as
  // they are made and released together.
  if (!task || task->dataCategory().text() != ZAMyFriendListData::kCategory || !myFriendTableView_) return;
  processFriendData();
  processPublicData();
  // Needed for an empty answer: showFriendData hides the animation just when there are friends.
  loadingView_->setHidden(true);
}

void ZAFriendListViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                      const base::Error&) {
  TAVELO_CHECK_MAIN_THREAD();
  // A failure leaves arrays and tables untouched, so friends already on screen remain there.
  if (!task || task->dataCategory().text() != ZAMyFriendListData::kCategory) return;
  (void)ZAUtils_Common::sharedInstance().promptedNetworkError();
}

// --- Header: search bar, birthdays ---

void ZAFriendListViewController::buildMyFriendTableHeaderView() {
  if (!myFriendTableHeaderView_) return;
  if (ZAMyFriendListData::signedInStore().getJsonForKey("birthlist").count() == 0) {
    // Without birthdays the header shrinks back to the search bar. With them its height is left
    // alone here, since it depends on the strip and is set by layOutBirthHeader.
    myFriendTableHeaderView_->setFrame({0, 0, kWidth, kSearchHeaderHeight});
    birthView_->setHidden(true);
  } else {
    birthView_->setHidden(false);
  }
  // The header is handed over again after its frame may have changed, so that the table lays its
  // rows out below the new height.
  myFriendTableView_->setTableHeaderView(myFriendTableHeaderView_);
}

// Places the header's parts around a strip of the given height. For 60 points the header is 135
// high, and the birthday part starts at 44 and is 92 high; inside it the strip runs from 31 to 91
// and the line sits at 91. A change to one of these offsets has to be carried through to the
// others.
void ZAFriendListViewController::layOutBirthHeader(double stripHeight) {
  myFriendTableHeaderView_->setFrame({0, 0, kWidth, stripHeight + 75});
  birthView_->setFrame({0, kBirthViewY, kWidth, stripHeight + 32});
  gfx::Rect strip = birthAreaView_->frame();
  birthAreaView_->setFrame({strip.x(), strip.y(), strip.width(), stripHeight});
  birthLineView_->setFrame({0, stripHeight + 31, kWidth, 1});
}

void ZAFriendListViewController::buildBirthScrollView() {
  ZEJson list = ZAMyFriendListData::signedInStore().getJsonForKey("birthlist");
  // setInfo fills the strip and returns the height it needs, so it must run before
  // layOutBirthHeader.
  double h = birthAreaView_->setInfo(list.json());
  bool any = list.count() > 0;
  sendGiftButton_->setHidden(!any);
  sendGiftLabel_->setHidden(!any);
  layOutBirthHeader(h);
  myFriendTableView_->setTableHeaderView(myFriendTableHeaderView_);
}

// The strip reports a new height of its own. The layout of the first fill runs again inside a
// half-second animation, and the table then gets the header anew so the rows below follow.
void ZAFriendListViewController::zaBirthAreaViewHeightChange(ZABirthAreaView&, double newHeight) {
  ui::Animation::animate(0.5, [this, newHeight] { layOutBirthHeader(newHeight); });
  myFriendTableView_->setTableHeaderView(myFriendTableHeaderView_);
}

void ZAFriendListViewController::sendGiftButtonPressed() {
  auto receivers = base::Array::make();
  ZEJson list = ZAMyFriendListData::signedInStore().getJsonForKey("birthlist");
  // The receivers are read from the store at the moment of the press, not from the strip, and
  // include each friend on the birthday list.
  for (std::size_t i = 0; i < list.count(); ++i) {
    ZEJson entry = list.getJsonForIndex(static_cast<std::int32_t>(i));
    // The uid is sent as a number here, whereas openProfile sends it as a string; each matches
    // what its call passes on, so the two dictionaries are not interchangeable.
    receivers->push(base::Dictionary::make(
        {{"UNIVIEW_USER_NAME", std::string(entry.getStringForKey("fname"))},
         {"UNIVIEW_USER_UID", static_cast<long long>(entry.getLongLongForKey("fuid"))},
         {"UNIVIEW_USER_LOGO", std::string(entry.getStringForKey("flogo"))},
         {"UNIVIEW_USER_BIRTHDAY_DISPLAY", std::string(entry.getStringForKey("birthday"))}}));
  }
  ZALogService::sharedInstance().recordGift("friend");
  if (context())
    context()->pushWidget(
        this, "ZASendGiftViewController",
        base::Value(base::Dictionary::make(
            {{"kGiftViewController_Array_Receivers", receivers}, {"kGiftViewControllerArrayIndex", -1}})));
}

void ZAFriendListViewController::addFriendButtonPressed() {
  if (context()) context()->pushWidget(this, "ZAAddFriendViewController");
}

// --- Search ---

void ZAFriendListViewController::search(const std::string& keyword) {
  // An empty keyword keeps the current results; clearing them is done by
  // zaSearchViewInSearchState.
  if (keyword.empty()) return;
  // The tab decides which list is searched, because currentState_ is kSearchResults by then and no
  // longer tells. Without a tab view the friends are searched.
  const char* key = tabView_ && tabView_->currentTabIndex() == 1 ? "starfriends" : "friends";
  searchResultArray_ = FriendSections::searchByNameThenLetter(
      ZAMyFriendListData::signedInStore().getJsonForKey(key).json(), keyword);
}

void ZAFriendListViewController::zaSearchViewInSearchState(ZASearchView& bar, bool inSearch) {
  // The results bar clears its text and results on entering as well as on leaving, so each search
  // starts empty; leaving also returns to the list that was shown before.
  if (&bar == searchSearchBar_.get()) {
    if (!inSearch) setCurrentState(beforeState_);
    searchSearchBar_->inputTextFiled().setText("");
    searchResultArray_.clear();
    searchResultTableView_->reloadData();
    return;
  }
  // The bars above the lists can just open the results pane; their leaving the search state
  // changes nothing.
  if (inSearch) setCurrentState(kSearchResults);
}

void ZAFriendListViewController::zaSearchViewShouldSearchKeyword(ZASearchView&, const std::string& keyword) {
  search(keyword);
  searchResultTableView_->reloadData();
}

void ZAFriendListViewController::zaSearchViewFinishInputKeyword(ZASearchView&, const std::string& keyword) {
  search(keyword);
  searchResultTableView_->reloadData();
}

// Keeps the results above the keyboard by shortening their table. In a view 416 points high, a
// keyboard of 216 leaves 200, and a height of 0 restores the full 416.
void ZAFriendListViewController::keyboardChanged(double keyboardHeight) {
  if (!searchResultTableView_) return;
  gfx::Rect f = searchResultTableView_->frame();
  searchResultTableView_->setFrame({f.x(), f.y(), f.width(), view()->bounds().height() - keyboardHeight});
}

// --- Tables ---

ZAFriendListViewController::Table ZAFriendListViewController::tableOf(const ui::TableView& table) const {
  if (&table == publicFriendTableView_.get()) return Table::PublicPages;
  if (&table == searchResultTableView_.get()) return Table::Results;
  // A table that is neither of the other two counts as the friend table.
  return Table::MyFriends;
}

// Results have no sections, and asking for them here would yield the friends' sections, so callers
// must deal with Table::Results first.
const std::vector<FriendSection>& ZAFriendListViewController::sectionsOf(Table table) const {
  return table == Table::PublicPages ? publicFriendArray_ : myFriendArray_;
}

// Returns a reference into the arrays, valid until they are next rebuilt, so callers use it at
// once. The static kNone gives an out-of-range search row something lasting to refer to, an absent
// value.
const base::Value& ZAFriendListViewController::recordAt(Table table, ui::IndexPath path) const {
  static const base::Value kNone;
  if (table == Table::Results)
    return path.row >= 0 && path.row < static_cast<int>(searchResultArray_.size())
               ? searchResultArray_[static_cast<std::size_t>(path.row)]
               : kNone;
  return FriendSections::recordAt(sectionsOf(table), path.section, path.row);
}

int ZAFriendListViewController::numberOfSections(ui::TableView& table) {
  Table t = tableOf(table);
  return t == Table::Results ? 1 : static_cast<int>(sectionsOf(t).size());
}

int ZAFriendListViewController::numberOfRows(ui::TableView& table, int section) {
  Table t = tableOf(table);
  if (t == Table::Results) return static_cast<int>(searchResultArray_.size());
  const auto& sections = sectionsOf(t);
  if (section < 0 || section >= static_cast<int>(sections.size())) return 0;
  return static_cast<int>(sections[static_cast<std::size_t>(section)].records.size());
}

ui::TableViewCellRef ZAFriendListViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  Table t = tableOf(table);
  // Each table has its own identifier, used both to ask for a reusable row and to create one.
  const char* reuse = reuseIdentifierOf(static_cast<int>(t));
  auto cell = std::dynamic_pointer_cast<ZAFriendListTableViewCell>(table.dequeueReusableCell(reuse));
  if (!cell) {
    cell = std::make_shared<ZAFriendListTableViewCell>(reuse);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  }
  // Set on reused rows too: an avatar tap finds its friend through this path, and an old one would
  // open another friend's profile.
  cell->setIndexPath(path);
  cell->setDelegate(this);
  cell->setInfo(recordAt(t, path));
  return cell;
}

std::vector<std::string> ZAFriendListViewController::sectionIndexTitles(ui::TableView& table) {
  switch (tableOf(table)) {
    case Table::MyFriends:
      return myFriendKeyArray_;
    case Table::PublicPages:
      return publicFriendKeyArray_;
    case Table::Results:
      // Results are one flat list, so they get no letter index.
      break;
  }
  return {};
}

double ZAFriendListViewController::heightForRow(ui::TableView&, ui::IndexPath) {
  return ZAFriendListTableViewCell::height();
}

double ZAFriendListViewController::heightForHeader(ui::TableView& table, int) {
  // Must agree with viewForHeader, which gives the results table no header view.
  return tableOf(table) == Table::Results ? 0 : friend_views::kSectionHeaderHeight;
}

ui::ViewRef ZAFriendListViewController::viewForHeader(ui::TableView& table, int section) {
  Table t = tableOf(table);
  if (t == Table::Results) return nullptr;
  const auto& sections = sectionsOf(t);
  if (section < 0 || section >= static_cast<int>(sections.size())) return nullptr;
  return friend_views::sectionHeader(sections[static_cast<std::size_t>(section)].key);
}

void ZAFriendListViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, false);
  openProfile(tableOf(table), path, false);
}

void ZAFriendListViewController::zaFriendListTableViewCellFriendLogoTouched(ZAFriendListTableViewCell& cell) {
  // The tap brings the row but not its table, so the table is taken from the state, which names
  // the pane on screen.
  Table t = Table::MyFriends;
  if (currentState_ == kSearchResults)
    t = Table::Results;
  else if (currentState_ == kPublicPages)
    t = Table::PublicPages;
  openProfile(t, cell.indexPath(), true);
}

// Opens the profile for a row of one of the three tables. Row selection and avatar taps both end
// here; avatar taps ask for the birthday to be passed along.
void ZAFriendListViewController::openProfile(Table table, ui::IndexPath path, bool withBirthday) {
  const base::Value& record = recordAt(table, path);
  // A path that no longer leads to a record, such as a row past the end of shortened results,
  // opens nothing.
  if (record.isAbsent()) return;
  ZEJson friendJson = ZEJson::jsonWithObject(record);
  auto open =
      base::Dictionary::make({{"UNIVIEW_USER_UID", std::string(friendJson.getStringForKey("fuid"))},
                              {"UNIVIEW_USER_NAME", std::string(friendJson.getStringForKey("fname"))},
                              {"UNIVIEW_USER_LOGO", std::string(friendJson.getStringForKey("flogo_120"))}});
  if (withBirthday)
    open->set("UNIVIEW_USER_BIRTHDAY_DISPLAY", std::string(friendJson.getStringForKey("birthday")));
  // A search result carries no mark of its list, so the tab tells: results found under tab 1 came
  // from "starfriends" and open as public pages.
  bool publicPage = table == Table::PublicPages ||
                    (table == Table::Results && tabView_ && tabView_->currentTabIndex() == 1);
  if (publicPage) open->set("UNIVIEW_USER_TYPE", "1");
  if (context()) context()->pushWidget(this, "ZAProfileViewController", base::Value(open));
}
