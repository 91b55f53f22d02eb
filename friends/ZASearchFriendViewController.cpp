/*
 * Searches people by one keyword in two lists and shows them as one table. search() sends an
 * account task and a name task; each answer marks known people, moves the state to kShown and
 * reloads. The screen keeps no list of rows: recordOfRow() works each one out from the two stores,
 * so a "cellState" written into a record shows after the next reload. searchState_ governs the
 * load-more row and whether a pull refreshes. Add buttons send friend requests, whose outcome is
 * written back by uid.
 */
#include "friends/ZASearchFriendViewController.h"

#include "core/ZAUtils_Common.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "detail/ZAAddMoreFriendData.h"
#include "frame/ScreenImages.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZENavigationController.h"
#include "friends/FindFriendData.h"
#include "friends/ZAFriendDataManager.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/WeakCallback.h"

TAVELO_REGISTER_CLASS(ZASearchFriendViewController);

namespace {

// The people under "userinfos" in the signed-in user's store; with no store for the category the
// result is an empty array.
ZEJson resultsOf(const char* category) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(category);
  ZEJson list =
      data ? data->getZEJsonObjectForID(ZEBaseData::signedInUid()).getJsonForKey("userinfos") : ZEJson();
  return list.arrayOrEmpty();
}

// The user and the user's friends (and followed pages) cannot be added: state 3.
void markKnownPeople(const ZEJson& list) {
  auto friends = ZAFriendDataManager::sharedInstance();
  const std::int64_t me = ZEBaseData::signedInUid();
  for (std::size_t i = 0; i < list.count(); ++i) {
    const ZEJson& person = list.getJsonForIndex(static_cast<std::int32_t>(i));
    std::int64_t uid = person.getIdForKey("uid").value();
    // The mark goes into the record that the cell later receives. The other values are set further
    // down: "1" while a request is under way, "2" after it succeeded, "0" to bring the add button
    // back.
    if (uid == me || friends->isMyFriend(uid)) person.setDataForKey(base::Value("3"), "cellState");
  }
}

}  // namespace

ZASearchFriendViewController::ZASearchFriendViewController() : ZEListScreen({.withdrawOnPop = true}) {}

// The loading view is shown in the key window, not inside this screen's view, so it has to be
// taken down here too.
ZASearchFriendViewController::~ZASearchFriendViewController() { hideLoading(); }

std::vector<std::string> ZASearchFriendViewController::listCategories() const {
  return {ZASearchAccountData::kCategory, ZASearchNameData::kCategory};
}

void ZASearchFriendViewController::viewDidLoad() {
  screen_images::tileBackground(*view(), "bg@2x.png");
  navigationItem()->setTitle("搜索好友");
  searchBar_ = std::make_shared<ZASearchView>(gfx::Rect(0, 0, 320, 45));
  searchBar_->setFixedWidth(true);
  searchBarDelegation_ = base::delegation(searchBar_, this);
  friendListTableView().setTableHeaderView(searchBar_);
  searchBar_->inputTextFiled().becomeFirstResponder();
  makeGetMoreRow("getMoreCell");

  // The request callbacks learn the person from the uid list that addButtonPressed() put into the
  // task; a missing or empty list gives "", which markPerson() ignores.
  auto firstUid = [](const std::shared_ptr<ZETask>& task) {
    const auto& uids = task->argDict()->get(ZAAddMoreFriendData::kUidsKey).arrayValue();
    return uids && uids->count() > 0 ? base::Id::textOf(uids->at(0)) : std::string();
  };
  // A row stays under way while the captcha screen asks for its code.
  friendRequest_ = ZAFriendRequest::create(
      {.succeeded = base::weakly(
           this, [firstUid](ZASearchFriendViewController& me,
                            const std::shared_ptr<ZETask>& task) { me.markPerson(firstUid(task), "2"); }),
       .failed = base::weakly(this,
                              [firstUid](ZASearchFriendViewController& me,
                                         const std::shared_ptr<ZETask>& task, const base::Error&) {
                                // The add button comes back, and the user hears why.
                                me.markPerson(firstUid(task), "0");
                                ZALumapaneHelper::buildFailedHUB(kAddFailed)->flashInKeyWindow(2.0);
                              })},
      base::weakly(this, [firstUid](ZASearchFriendViewController& me, const std::shared_ptr<ZETask>& task) {
        // Here the add button comes back without a message.
        me.markPerson(firstUid(task), "0");
      }));
  setSearchState(kNothing);
}

void ZASearchFriendViewController::setSearchState(int state) {
  searchState_ = state;
  // The state is recorded even while there is no table; only the view updates are skipped.
  if (state > kLoadingMore || !listTable()) return;
  // True for kNothing (0) and kSearching (1), false from kShown (2) on, so the order of the enum
  // values matters.
  listTable()->setTableHeaderHidden(state < kShown);
  // Searching, refreshing and loading more all end in kShown, after an answer or a failure, so
  // this is the place to end the pull.
  if (state == kShown) listTable()->refreshFinished();
  if (getMoreRow()) getMoreRow()->startLoading(state == kLoadingMore);
}

ZEJson ZASearchFriendViewController::accountResults() const {
  return resultsOf(ZASearchAccountData::kCategory);
}
ZEJson ZASearchFriendViewController::nameResults() const { return resultsOf(ZASearchNameData::kCategory); }

void ZASearchFriendViewController::search(const std::string& keyword) {
  // On a pull-to-refresh `keyword` is searchKeyWord_ itself; the self-assignment leaves it
  // unchanged.
  searchKeyWord_ = keyword;
  const std::int64_t me = ZEBaseData::signedInUid();
  for (const char* category : {ZASearchAccountData::kCategory, ZASearchNameData::kCategory}) {
    auto task = ZETask::createWithSender(shared_from_this(), category, 0, me);
    task->argDict()->set(ZASearchAccountData::kKeyword, keyword);
    // The observer is added before its task, so that no answer can come unobserved.
    ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this), category);
    ZEEngine::sharedInstance().addTask(task);
  }
  // Without this a second search would replace the pointer while the first loading view is still
  // in the window.
  hideLoading();
  loadingView_ = ZALumapaneHelper::buildLumapaneWithLoadingLabel("正在加载");
  loadingView_->showInKeyWindow();
}

void ZASearchFriendViewController::listGetMore() {
  // Only the names are continued, with 1 where search() passes 0; the account list is not asked
  // for again.
  auto task =
      ZETask::createWithSender(shared_from_this(), ZASearchNameData::kCategory, 1, ZEBaseData::signedInUid());
  // The keyword saved by search() is used, not what the search bar holds by now, so the added
  // names belong to the list on screen.
  task->argDict()->set(ZASearchAccountData::kKeyword, searchKeyWord_);
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this),
                                             ZASearchNameData::kCategory);
  ZEEngine::sharedInstance().addTask(task);
}

void ZASearchFriendViewController::clearData() {
  for (const char* category : {ZASearchAccountData::kCategory, ZASearchNameData::kCategory})
    if (auto data = ZEDataManager::sharedInstance().getZEDataForCategory(category))
      data->clearAllCacheSynchronize();
  if (listTable()) listTable()->reloadData();
}

base::Value ZASearchFriendViewController::recordOfRow(int row) const {
  ZEJson account = accountResults(), names = nameResults();
  bool hasAccount = account.count() > 0;
  // However many account matches are stored, only the first gets a row.
  if (hasAccount && row == 0) return account.getJsonForIndex(0).json();
  // With an account match and 3 names, row 0 is the account, rows 1 to 3 are names 0 to 2, and row
  // 4 gives index 3, which is out of range and so has no record. Without an account match row 0 is
  // already name 0.
  int index = hasAccount ? row - 1 : row;
  if (index < 0 || static_cast<std::size_t>(index) >= names.count()) return {};
  return names.getJsonForIndex(index).json();
}

int ZASearchFriendViewController::numberOfRows(ui::TableView&, int) {
  int rows = (hasAccountRow() ? 1 : 0) + static_cast<int>(nameResults().count());
  // An account match and 3 names make 1 + 3 + 1 = 5 rows. The sum has to agree with recordOfRow(),
  // since cellForRow() shows the load-more cell for any row without a record.
  return rows + (searchState_ != kNothing ? 1 : 0);
}

ui::TableViewCellRef ZASearchFriendViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  base::Value record = recordOfRow(path.row);
  if (record.isAbsent()) {
    getMoreCell().startLoading(searchState_ == kLoadingMore);
    return getMoreRow();
  }
  auto cell = reusableCell<ZASearchFriendTableViewCell>(table, "SearchFriendCell");
  if (!cell) {
    cell = std::make_shared<ZASearchFriendTableViewCell>("SearchFriendCell");
    // Attached once, when the cell is made. The handler reads the tag at the moment of the press,
    // so setting the tag on each reuse is enough to point it at the right row.
    cell->addButton().addTarget(
        this, [this](ui::Control& button) { addButtonPressed(button.tag()); }, ui::kTouchUpInside);
  }
  cell->addButton().setTag(path.row);
  cell->setInfo(record);
  return cell;
}

void ZASearchFriendViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  base::Value record = recordOfRow(path.row);
  // The load-more row has no record, so a tap on it opens nothing.
  if (record.isAbsent() || !context()) return;
  ZEJson person = ZEJson::jsonWithObject(record);
  auto data = base::Dictionary::make({{"UNIVIEW_USER_UID", std::string(person.getStringForKey("uid"))},
                                      {"UNIVIEW_USER_NAME", std::string(person.getStringForKey("name"))},
                                      {"UNIVIEW_USER_TYPE", std::string(person.getStringForKey("isstar"))},
                                      {"UNIVIEW_USER_LOGO", std::string(person.getStringForKey("icon120"))}});
  context()->pushWidget(this, "ZAProfileViewController", base::Value(data), true);
}

void ZASearchFriendViewController::getMore(std::size_t) {
  // Lasts until processSearchCallBack() or listFailed() sets kShown again.
  setSearchState(kLoadingMore);
  listGetMore();
}

void ZASearchFriendViewController::tableViewNeedRefresh(ZEPullRefreshTableView&) {
  // A pull during a search, a refresh or a load-more starts no second search.
  if (searchState_ != kShown) return;
  setSearchState(kRefreshing);
  search(searchKeyWord_);
}

void ZASearchFriendViewController::addButtonPressed(int row) {
  base::Value record = recordOfRow(row);
  if (record.isAbsent()) return;
  ZEJson person = ZEJson::jsonWithObject(record);
  std::string uid(person.getStringForKey("uid"));
  auto task = ZETask::createWithSender(shared_from_this(), ZAAddMoreFriendData::kCategory, 0, 0);
  task->argDict()->set(ZAAddMoreFriendData::kUidsKey, base::Value(base::Array::make({base::Value(uid)})));
  // When send() returns false the row keeps the state it had, and its button stays as it was.
  if (!friendRequest_->send(task)) return;
  person.setDataForKey(base::Value("1"), "cellState");
  friendListTableView().reloadData();
}

// Finds the person by uid, not by row, because the rows may have changed since the request was
// sent.
void ZASearchFriendViewController::markPerson(const std::string& uid, const char* state) {
  if (uid.empty()) return;
  // `found` will point into `account` or `names`, so both have to stay in scope until the state is
  // written.
  ZEJson account = accountResults();
  const ZEJson* found = nullptr;
  if (account.count() > 0 && account.getJsonForIndex(0).getStringForKey("uid") == uid)
    found = &account.getJsonForIndex(0);
  ZEJson names = nameResults();
  for (std::size_t i = 0; !found && i < names.count(); ++i)
    if (names.getJsonForIndex(static_cast<std::int32_t>(i)).getStringForKey("uid") == uid)
      found = &names.getJsonForIndex(static_cast<std::int32_t>(i));
  // The results may have been cleared or replaced by another search meanwhile; then there is
  // nothing to mark.
  if (!found) return;
  found->setDataForKey(base::Value(state), "cellState");
  if (listTable()) listTable()->reloadData();
}

// Runs once per answered list, so a search with two answers passes here twice: the first already
// shows its rows and removes the loading view, the second adds its own. Marking comes before the
// reload so that the cells are filled with the final state.
void ZASearchFriendViewController::processSearchCallBack() {
  markKnownPeople(nameResults());
  markKnownPeople(accountResults());
  setSearchState(kShown);
  friendListTableView().reloadData();
  hideLoading();
}

void ZASearchFriendViewController::hideLoading() {
  if (!loadingView_) return;
  loadingView_->hide(true);
  loadingView_.reset();
}

void ZASearchFriendViewController::listFailed(std::size_t, const std::shared_ptr<ZETask>&) {
  (void)ZAUtils_Common::sharedInstance().promptedNetworkError();
  // A failure ends in kShown as well, which stops the pull and load-more indicators and lets the
  // user pull again; the stored results are left alone.
  setSearchState(kShown);
  hideLoading();
}

void ZASearchFriendViewController::zaSearchViewInSearchState(ZASearchView&, bool inSearch) {
  if (!inSearch && listTable()) listTable()->reloadData();
}

void ZASearchFriendViewController::zaSearchViewFinishInputKeyword(ZASearchView&, const std::string& keyword) {
  // Set before the tasks go out, so that the kShown of an answer or failure comes after it.
  setSearchState(kSearching);
  search(keyword);
}

void ZASearchFriendViewController::zaSearchViewShouldDeleteKeyword(ZASearchView&, bool) { clearData(); }

void ZASearchFriendViewController::widgetWillDisAppear() { hideLoading(); }

void ZASearchFriendViewController::widgetDidPop() {
  // The results live in the shared stores, not in this object, so they would outlast the screen
  // and turn up at the next visit.
  for (const char* category : {ZASearchAccountData::kCategory, ZASearchNameData::kCategory})
    if (auto data = ZEDataManager::sharedInstance().getZEDataForCategory(category))
      data->clearAllCacheSynchronize();
  ZEListScreen::widgetDidPop();
}
