#include "friends/ZAConnectionListViewController.h"

#include "core/ZALogService.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZAUtils_Common.h"
#include "core/ZEEngine.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "frame/ScreenImages.h"
#include "frame/ZENavigationController.h"
#include "friends/ConnectionData.h"
#include "friends/ZAMyFriendListData.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Preferences.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Screen.h"
#include "profile/ZAAddFriendData.h"

TAVELO_REGISTER_CLASS(ZAConnectionListViewController);

namespace {

void writePreference(const char* key, std::int64_t value) {
  auto& prefs = base::Preferences::standard();
  (void)prefs.set(key, static_cast<long long>(value));
  (void)prefs.synchronize();
}

}  // namespace

ZAConnectionListViewController::~ZAConnectionListViewController() {
  if (pictureLoader_) pictureLoader_->cancel();
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
}

std::shared_ptr<ZEDataObserver> ZAConnectionListViewController::selfObserver() {
  return base::sharedFrom<ZEDataObserver>(this);
}

void ZAConnectionListViewController::initWithNibName(const std::optional<std::string>& nibName) {
  ZEBaseViewController::initWithNibName(nibName);
  // Each opening starts from every gender, online only.
  writePreference(ZAConnectionListData::kGenderKey, 0);
  writePreference(ZAConnectionListData::kOnlineKey, 1);
  setIsNeedRefresh(1);
}

void ZAConnectionListViewController::setIsNeedRefresh(std::int64_t value) {
  writePreference(ZAConnectionListData::kNeedRefreshKey, value);
}

ui::ViewRef ZAConnectionListViewController::loadView() {
  auto root = ZEPullRefreshTableView::makeScreenRoot(tableView_);
  return root;
}

void ZAConnectionListViewController::viewDidLoad() {
  navigationItem()->setTitle("第二人脉");
  screen_images::tileBackground(*view(), "bg@2x.png");
  tableView_->setTableHeaderHidden(false);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  navigationItem()->setRightBarViewItem(ZANavigationButtonHelper::createNavView(
      ui::BundleImages::named("global_btn_select@2x.png"), {0, 2, 0, -2}, 0, this,
      [this](ui::Control&) { rightBarButtonDidPressed(); }));
  getMoreCell_ = std::make_shared<ZEGetMoreCell>(ui::TableViewCellStyle::Default, "GetMoreCell");
  getMoreCell_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);

  std::weak_ptr<ZAConnectionListViewController> weak = base::sharedFrom<ZAConnectionListViewController>(this);
  pictureLoader_ = TablePictureLoader::create(
      tableView_,
      [weak](ui::IndexPath row) {
        auto me = weak.lock();
        return me ? ZAConnectionListCell::getImageDownloadArray(me->getDataWithIndex(row.row))
                  : std::vector<std::string>{};
      },
      [weak](ui::IndexPath row, int slot, const gfx::Image& image) {
        auto me = weak.lock();
        if (!me) return;
        if (auto cell = std::dynamic_pointer_cast<ZAConnectionListCell>(me->tableView_->cellForRow(row)))
          cell->setImage(image, slot - 1);
      });
  friendRequest_ =
      ZAFriendRequest::create({[](const std::shared_ptr<ZETask>& task) {
                                 ZAConnectionListData::onAddFriend(task->dataID(), task->dataID());
                               },
                               [weak](const std::shared_ptr<ZETask>&, const base::Error&) {
                                 // The pressed button shows its add look again: the row is drawn from its
                                 // code.
                                 if (auto me = weak.lock(); me && me->tableView_)
                                   me->tableView_->reloadData();
                               }});
}

bool ZAConnectionListViewController::widgetWillShow(bool) {
  ZEEngine::sharedInstance().addDataObserver(selfObserver(), ZAConnectionListData::kCategory);
  return true;
}

void ZAConnectionListViewController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  if (base::Preferences::standard().getInt(ZAConnectionListData::kNeedRefreshKey) == 0) return;
  if (tableView_) tableView_->startRefresh(true);
  createTaskWithRequestType(0);
}

void ZAConnectionListViewController::widgetDidPop() {
  ZEEngine::sharedInstance().cancelAllTaskBySender(listSender_.get());
  ZEEngine::sharedInstance().cancelAllTaskBySender(this);
  if (pictureLoader_) pictureLoader_->cancel();
  ZEEngine::sharedInstance().removeDataObserver(selfObserver());
}

void ZAConnectionListViewController::createTaskWithRequestType(int type) {
  auto task = ZETask::createWithSender(listSender_, ZAConnectionListData::kCategory, type,
                                       ZAMyFriendListData::signedInUid());
  ZEEngine::sharedInstance().addTask(task);
}

ZEJson ZAConnectionListViewController::getListData() const { return ZAConnectionListData::signedInUsers(); }

base::Value ZAConnectionListViewController::getDataWithIndex(int index) const {
  ZEJson list = getListData();
  if (index < 0 || static_cast<std::size_t>(index) >= list.count()) return {};
  return list.getJsonForIndex(index).json();
}

void ZAConnectionListViewController::createAddFriendTaskWith(int row) {
  ZEJson person = ZEJson::jsonWithObject(getDataWithIndex(row));
  auto uid = base::Id::parse(person.getStringForKey("uid"));
  if (uid) friendRequest_->addFriend(*uid, shared_from_this());
}

void ZAConnectionListViewController::open(const std::string& uuid, const base::Value& data,
                                          std::int64_t refreshFlag) {
  if (!context()) return;
  if (refreshFlag == 1) setIsNeedRefresh(1);
  context()->pushWidget(this, uuid, data, true);
  if (refreshFlag == 0) setIsNeedRefresh(0);
}

void ZAConnectionListViewController::rightBarButtonDidPressed() {
  open("ZAConnectionScreenViewController", {}, 1);
}

void ZAConnectionListViewController::avatarButtonDidPressed(ZAConnectionListCell& cell) {
  ZEJson row = ZEJson::jsonWithObject(getDataWithIndex(cell.tag()));
  open("ZAProfileViewController",
       base::Value(base::Dictionary::make({{"UNIVIEW_USER_UID", std::string(row.getStringForKey("uid"))},
                                           {"UNIVIEW_USER_NAME", std::string(row.getStringForKey("name"))},
                                           {"UNIVIEW_USER_LOGO", std::string(row.getStringForKey("logo"))}})),
       0);
}

void ZAConnectionListViewController::giftButtonDidPressed(ZAConnectionListCell& cell) {
  ZEJson row = ZEJson::jsonWithObject(getDataWithIndex(cell.tag()));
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
  open("ZAConnectionCommonFriendsViewController",
       base::Value(base::Dictionary::make({{"UNIVIEW_USER_UID", std::string(row.getStringForKey("uid"))}})),
       0);
}

void ZAConnectionListViewController::addFriendButtonDidPressed(ZAConnectionListCell& cell) {
  createAddFriendTaskWith(cell.tag());
}

int ZAConnectionListViewController::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(getListData().count()) + 1;
}

double ZAConnectionListViewController::heightForRow(ui::TableView&, ui::IndexPath path) {
  if (path.row < static_cast<int>(getListData().count())) return ZAConnectionListCell::height();
  return getMoreCell_->frame().height() > 0 ? getMoreCell_->frame().height() : 44;
}

ui::TableViewCellRef ZAConnectionListViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  base::Value row = getDataWithIndex(path.row);
  if (row.isAbsent()) {
    getMoreCell_->startLoading(false);
    return getMoreCell_;
  }
  auto cell = std::dynamic_pointer_cast<ZAConnectionListCell>(
      table.dequeueReusableCell(ZAConnectionListCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<ZAConnectionListCell>();
  cell->setTag(path.row);
  cell->setDelegate(this);
  cell->setData(row);
  auto urls = ZAConnectionListCell::getImageDownloadArray(row);
  for (std::size_t i = 0; i < urls.size(); ++i)
    if (auto image = ui::ImageCache::shared().imageFromMemory(urls[i]))
      cell->setImage(*image, static_cast<int>(i) - 1);
  if (pictureLoader_) pictureLoader_->rowMade();
  return cell;
}

void ZAConnectionListViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
}

void ZAConnectionListViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
  if (pictureLoader_) pictureLoader_->scrollViewWillBeginDragging();
}

void ZAConnectionListViewController::scrollViewWillBeginDecelerating(ui::ScrollView&) {
  if (pictureLoader_) pictureLoader_->scrollViewWillBeginDecelerating();
}

void ZAConnectionListViewController::scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) {
  if (pictureLoader_) pictureLoader_->scrollViewDidEndDragging(decelerate);
}

void ZAConnectionListViewController::scrollViewDidEndDecelerating(ui::ScrollView&) {
  if (pictureLoader_) pictureLoader_->scrollViewDidEndDecelerating();
  if (!getMoreCell_ || getMoreCell_->superview() == nullptr) return;
  double contentHeight = tableView_->contentSize().height, frameHeight = tableView_->frame().height();
  if (tableView_->contentOffset().y < contentHeight - frameHeight || contentHeight <= frameHeight) return;
  // Only the list's own requests give way to the next page.
  ZEEngine::sharedInstance().cancelAllTaskBySender(listSender_.get());
  getMoreCell_->startLoading(true);
  createTaskWithRequestType(1);
}

void ZAConnectionListViewController::endLoading() {
  tableView_->reloadData();
  tableView_->refreshFinished();
  // The header closes by its inset; the rows come back under the title bar too.
  if (tableView_->contentOffset().y < 0 && !tableView_->isDragging())
    tableView_->setContentOffset({0, 0}, true);
  getMoreCell_->startLoading(false);
}

void ZAConnectionListViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  if (task->dataCategory().text() != ZAConnectionListData::kCategory || !tableView_) return;
  endLoading();
  if (pictureLoader_) pictureLoader_->loadVisibleRows();
}

void ZAConnectionListViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                          const base::Error&) {
  if (task->dataCategory().text() != ZAConnectionListData::kCategory || !tableView_) return;
  endLoading();
  (void)ZAUtils_Common::sharedInstance().promptedNetworkError();
}
