/*
 * Runs the second-degree contacts list: tasks fill the store, and the rows are read back from
 * there by index. List requests carry listSender_ as sender while friend requests carry the screen
 * itself, which lets the former be cancelled alone. A need-refresh flag in the preferences decides
 * whether the list loads again when the screen appears; open sets it according to the screen being
 * opened. Cells report button presses through their delegate methods, which find the person by the
 * cell's tag.
 */
#include "friends/ZAConnectionListViewController.h"

#include "core/ZALogService.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZEEngine.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "frame/ScreenImages.h"
#include "frame/TablePictureLoader.h"
#include "frame/ZENavigationController.h"
#include "friends/ConnectionData.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Preferences.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/ImageCache.h"
#include "profile/ZAAddFriendData.h"

TAVELO_REGISTER_CLASS(ZAConnectionListViewController);

namespace {

// Synchronizes after each write; the results are dropped, so a failed write goes unnoticed by the
// caller.
void writePreference(const char* key, std::int64_t value) {
  auto& prefs = base::Preferences::standard();
  (void)prefs.set(key, static_cast<long long>(value));
  (void)prefs.synchronize();
}

}  // namespace

ZAConnectionListViewController::ZAConnectionListViewController()
    : ZEListScreen({.withdrawOnPop = true, .promptsFailures = true, .getMoreWhen = GetMoreWhen::kListEnd}) {}

std::vector<std::string> ZAConnectionListViewController::listCategories() const {
  return {ZAConnectionListData::kCategory};
}

void ZAConnectionListViewController::initWithNibName(const std::optional<std::string>& nibName) {
  ZEBaseViewController::initWithNibName(nibName);
  // Each opening starts from every gender, online only.
  writePreference(ZAConnectionListData::kGenderKey, 0);
  writePreference(ZAConnectionListData::kOnlineKey, 1);
  // Makes the first widgetWillAppear load the list.
  setIsNeedRefresh(1);
}

// The flag lives in the preferences and not in the object, so it can be set without an instance of
// this screen.
void ZAConnectionListViewController::setIsNeedRefresh(std::int64_t value) {
  writePreference(ZAConnectionListData::kNeedRefreshKey, value);
}

void ZAConnectionListViewController::viewDidLoad() {
  navigationItem()->setTitle("第二人脉");
  screen_images::tileBackground(*view(), "bg@2x.png");
  tableView().setTableHeaderHidden(false);
  navigationItem()->setRightBarViewItem(ZANavigationButtonHelper::createNavView(
      ui::BundleImages::named("global_btn_select@2x.png"), {0, 2, 0, -2}, 0, this,
      base::weakly(this, &ZAConnectionListViewController::rightBarButtonDidPressed)));
  makeGetMoreRow("GetMoreCell");
  // The first callback names the pictures a row wants, the second puts an arrived one into its
  // cell. The slot is the picture's place in the first callback's array.
  setPictureLoader(TablePictureLoader::create(
      listTable(),
      base::weakly(this,
                   [](ZAConnectionListViewController& me, ui::IndexPath row) {
                     return ZAConnectionListCell::getImageDownloadArray(me.getDataWithIndex(row.row));
                   }),
      base::weakly(
          this, [](ZAConnectionListViewController& me, ui::IndexPath row, int slot, const gfx::Image& image) {
            // The row may have no cell by the time its picture arrives, and then nothing is drawn.
            // Slot 0 becomes image index -1 and slot 1 becomes 0, the same shift as in cellForRow.
            if (auto cell = me.cellAt<ZAConnectionListCell>(row)) cell->setImage(image, slot - 1);
          })));
  // The first callback records the added person in the list's data under the task's data id; the
  // second redraws the rows from that data.
  friendRequest_ =
      ZAFriendRequest::create({[](const std::shared_ptr<ZETask>& task) {
                                 ZAConnectionListData::onAddFriend(task->dataID(), task->dataID());
                               },
                               // The pressed button shows its add look again: the row is drawn from its code.
                               base::weakly(this, [](ZAConnectionListViewController& me) {
                                 if (me.listTable()) me.listTable()->reloadData();
                               })});
}

bool ZAConnectionListViewController::widgetWillShow(bool) {
  observeLists();
  return true;
}

void ZAConnectionListViewController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  // A flag of 0 keeps the list as it was, which is the case on the way back from a profile, the
  // gift screen or the common friends. Nothing here clears the flag, so it stays up until open
  // lowers it.
  if (base::Preferences::standard().getInt(ZAConnectionListData::kNeedRefreshKey) == 0) return;
  if (listTable()) listTable()->startRefresh(true);
  createTaskWithRequestType(0);
}

void ZAConnectionListViewController::widgetDidPop() {
  // These tasks were sent in listSender_'s name, not the screen's, so they are cancelled by that
  // object.
  ZEEngine::sharedInstance().cancelAllTaskBySender(listSender_.get());
  ZEListScreen::widgetDidPop();
}

void ZAConnectionListViewController::createTaskWithRequestType(int type) {
  // The separate sender is what lets getMore cancel list requests without touching a friend
  // request. The data id is the signed-in user's, whose list this is.
  auto task =
      ZETask::createWithSender(listSender_, ZAConnectionListData::kCategory, type, ZEBaseData::signedInUid());
  ZEEngine::sharedInstance().addTask(task);
}

ZEJson ZAConnectionListViewController::getListData() const { return ZAConnectionListData::signedInUsers(); }

// An index outside the list, negative ones included, gives an absent value. cellForRow takes that
// as the sign for the closing row.
base::Value ZAConnectionListViewController::getDataWithIndex(int index) const {
  ZEJson list = getListData();
  if (index < 0 || static_cast<std::size_t>(index) >= list.count()) return {};
  return list.getJsonForIndex(index).json();
}

void ZAConnectionListViewController::createAddFriendTaskWith(int row) {
  ZEJson person = ZEJson::jsonWithObject(getDataWithIndex(row));
  auto uid = base::Id::parse(person.getStringForKey("uid"));
  // Sends nothing when the row is gone or its uid does not parse. The screen is the sender here,
  // so getMore's cancelling by listSender_ passes this request by.
  if (uid) friendRequest_->addFriend(*uid, shared_from_this());
}

// A refreshFlag of 1 raises the need-refresh flag before the push, 0 lowers it after the push, and
// other values leave it alone. Without a context nothing is pushed and the flag stays as it is.
void ZAConnectionListViewController::open(const std::string& uuid, const base::Value& data,
                                          std::int64_t refreshFlag) {
  if (!context()) return;
  if (refreshFlag == 1) setIsNeedRefresh(1);
  context()->pushWidget(this, uuid, data, true);
  if (refreshFlag == 0) setIsNeedRefresh(0);
}

void ZAConnectionListViewController::rightBarButtonDidPressed() {
  // The filter may change there, so the flag is raised and the list loads again on return.
  open("ZAConnectionScreenViewController", {}, 1);
}

void ZAConnectionListViewController::avatarButtonDidPressed(ZAConnectionListCell& cell) {
  // The tag is the row index set in cellForRow; the person is looked up afresh in the current
  // list.
  ZEJson row = ZEJson::jsonWithObject(getDataWithIndex(cell.tag()));
  open("ZAProfileViewController",
       base::Value(base::Dictionary::make({{"UNIVIEW_USER_UID", std::string(row.getStringForKey("uid"))},
                                           {"UNIVIEW_USER_NAME", std::string(row.getStringForKey("name"))},
                                           {"UNIVIEW_USER_LOGO", std::string(row.getStringForKey("logo"))}})),
       0);
}

void ZAConnectionListViewController::giftButtonDidPressed(ZAConnectionListCell& cell) {
  ZEJson row = ZEJson::jsonWithObject(getDataWithIndex(cell.tag()));
  // The gift screen is given an array of receivers, so this one person is wrapped in an array of
  // one. The row's "star" value travels as UNIVIEW_USER_TYPE.
  auto receiver = base::Dictionary::make({{"UNIVIEW_USER_NAME", std::string(row.getStringForKey("name"))},
                                          {"UNIVIEW_USER_UID", std::string(row.getStringForKey("uid"))},
                                          {"UNIVIEW_USER_LOGO", std::string(row.getStringForKey("logo"))},
                                          {"UNIVIEW_USER_GENDER", std::string(row.getStringForKey("gender"))},
                                          {"UNIVIEW_USER_TYPE", std::string(row.getStringForKey("star"))}});
  ZALogService::sharedInstance().recordGift("otherprofile");
  open("ZASendGiftViewController",
       base::Value(base::Dictionary::make(
           {{"kGiftViewController_Array_Receivers", base::Array::make({base::Value(receiver)})}})),
       0);
}

void ZAConnectionListViewController::commonButtonDidPressed(ZAConnectionListCell& cell) {
  ZEJson row = ZEJson::jsonWithObject(getDataWithIndex(cell.tag()));
  // The uid alone is enough: the common friends screen reads its person from this key.
  open("ZAConnectionCommonFriendsViewController",
       base::Value(base::Dictionary::make({{"UNIVIEW_USER_UID", std::string(row.getStringForKey("uid"))}})),
       0);
}

void ZAConnectionListViewController::addFriendButtonDidPressed(ZAConnectionListCell& cell) {
  createAddFriendTaskWith(cell.tag());
}

// The extra row is the closing one, which is there even when the list is empty.
int ZAConnectionListViewController::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(getListData().count()) + 1;
}

double ZAConnectionListViewController::heightForRow(ui::TableView&, ui::IndexPath path) {
  if (path.row < static_cast<int>(getListData().count())) return ZAConnectionListCell::height();
  // Falls back to 44 while the closing row has no height of its own yet.
  return getMoreCell().frame().height() > 0 ? getMoreCell().frame().height() : 44;
}

ui::TableViewCellRef ZAConnectionListViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  base::Value row = getDataWithIndex(path.row);
  if (row.isAbsent()) return closingRow();
  auto cell = reusableCell<ZAConnectionListCell>(table, ZAConnectionListCell::kReuseIdentifier);
  if (!cell) cell = std::make_shared<ZAConnectionListCell>();
  cell->setTag(path.row);
  cell->setDelegate(this);
  cell->setData(row);
  auto urls = ZAConnectionListCell::getImageDownloadArray(row);
  // Pictures already in memory are set at once, so known rows do not wait for the loader. Three
  // urls go to image indexes -1, 0 and 1.
  for (std::size_t i = 0; i < urls.size(); ++i)
    if (auto image = ui::ImageCache::shared().imageFromMemory(urls[i]))
      cell->setImage(*image, static_cast<int>(i) - 1);
  if (pictureLoader()) pictureLoader()->rowMade();
  return cell;
}

void ZAConnectionListViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  // A tap on the row itself opens nothing; the buttons in the cell do the work.
  table.deselectRow(path, true);
}

// Only the list's own requests give way to the next page.
void ZAConnectionListViewController::getMore(std::size_t) {
  // Must come before the new task, which carries the same sender and would otherwise be cancelled
  // with the old ones.
  ZEEngine::sharedInstance().cancelAllTaskBySender(listSender_.get());
  createTaskWithRequestType(1);
}
