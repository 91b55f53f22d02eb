#include "square/ZAEnjoyLifeViewController.h"

#include "core/ZAConfigs.h"
#include "core/ZAUtils_Common.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "frame/ScreenImages.h"
#include "frame/TablePictureLoader.h"
#include "frame/ZENavigationController.h"
#include "layout/RichText.h"
#include "layout/Uniview.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/StringNumber.h"
#include "platform/base/Strings.h"
#include "platform/ui/Screen.h"
#include "square/SquareListData.h"
#include "square/ZAEnjoyLiftTableViewCell.h"

TAVELO_REGISTER_CLASS(ZAEnjoyLifeViewController);

namespace {

std::int64_t myUid() { return base::toInt64(ZAConfigs::sharedInstance().uid().value_or("0")); }

}  // namespace

ZAEnjoyLifeViewController::~ZAEnjoyLifeViewController() {
  if (pictureLoader_) pictureLoader_->cancel();
}

ui::ViewRef ZAEnjoyLifeViewController::loadView() {
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, ui::Screen::main().bounds().size.height - 64));
  appListTableView_ = std::make_shared<ZEPullRefreshTableView>(root->bounds());
  appListTableView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  appListTableView_->setBackgroundColor(gfx::Color::clear());
  root->addSubview(appListTableView_);
  moreInfoCell_ = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "moreInfoCell");
  moreInfoCell_->setFrame({0, 0, 320, kAdviceRowHeight});
  moreInfoCell_->setBackgroundColor(gfx::Color::clear());
  moreInfoCell_->contentView().setBackgroundColor(gfx::Color::clear());
  moreInfoCell_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  return root;
}

void ZAEnjoyLifeViewController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  screen_images::tileBackground(*view(), "bg@2x.png");
  navigationItem()->setTitle("爱生活");
  appListTableView_->setDataSource(this);
  appListTableView_->setDelegate(this);
  std::weak_ptr<ZAEnjoyLifeViewController> weak = base::sharedFrom<ZAEnjoyLifeViewController>(this);
  pictureLoader_ = TablePictureLoader::create(
      appListTableView_,
      [weak](ui::IndexPath row) {
        auto me = weak.lock();
        if (!me || row.row >= static_cast<int>(me->appListArray_.size())) return std::vector<std::string>{};
        const auto& item = me->appListArray_[row.row];
        return std::vector<std::string>{item->iconImage.isNull() ? item->icon : std::string()};
      },
      [weak](ui::IndexPath row, int, const gfx::Image& image) {
        auto me = weak.lock();
        if (!me) return;
        if (auto cell =
                std::dynamic_pointer_cast<ZAEnjoyLiftTableViewCell>(me->appListTableView_->cellForRow(row)))
          cell->setIcon(image);
      });
  refreshList();
  moreInfoView_ = std::make_shared<Uniview>(moreInfoCell_->contentView().bounds());
  moreInfoCell_->contentView().addSubview(moreInfoView_);
}

void ZAEnjoyLifeViewController::widgetDidPop() {
  ZEBaseViewController::widgetDidPop();
  ZEEngine::sharedInstance().removeDataObserver(base::sharedFrom<ZEDataObserver>(this));
  if (pictureLoader_) pictureLoader_->cancel();
}

void ZAEnjoyLifeViewController::refreshList() {
  appListTableView_->startRefresh(true);
  ZETask::createWithSender(shared_from_this(), std::string_view(ZAPlazaGetAppList::kCategory), 0, myUid())
      ->addToEngine();
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this),
                                             ZAPlazaGetAppList::kCategory);
}

ZEJson ZAEnjoyLifeViewController::storedAnswer() const {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(ZAPlazaGetAppList::kCategory);
  return data ? data->getZEJsonObjectForID(myUid()) : ZEJson();
}

std::string ZAEnjoyLifeViewController::adviceText() const {
  return appListArray_.empty() ? std::string() : std::string(storedAnswer().getStringForKey("advice"));
}

void ZAEnjoyLifeViewController::_buildAppListArray() {
  appListArray_.clear();
  appListArray_.reserve(10);
  appListArray_.push_back(ZAEnjoyLifeObject::nearbyEntry());
  ZEJson items = storedAnswer().getJsonForKey("data");
  for (std::size_t i = 0; i < items.count(); ++i)
    appListArray_.push_back(ZAEnjoyLifeObject::convertJsonToObj(items.getJsonForIndex(i)));
}

void ZAEnjoyLifeViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  if (task->dataCategory().text() != ZAPlazaGetAppList::kCategory || !appListTableView_) return;
  _buildAppListArray();
  layOutAdvice();
  appListTableView_->refreshFinished();
  appListTableView_->reloadData();
  if (pictureLoader_) pictureLoader_->loadVisibleRows();
}

void ZAEnjoyLifeViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                     const base::Error&) {
  if (task->dataCategory().text() == ZAPlazaGetAppList::kCategory && appListTableView_)
    appListTableView_->refreshFinished();
  ZAUtils_Common::sharedInstance().promptedNetworkError();
}

void ZAEnjoyLifeViewController::layOutAdvice() {
  if (!moreInfoView_) return;
  RichText text(adviceText(), true);
  gfx::Rect printed;
  auto elements = text.generateElements({0, 0, 300, 20}, &printed, gfx::Font::systemFont(12),
                                        gfx::Color::hex(0xB4B4B4), 1, nullptr);
  moreInfoView_->setElements(elements);
  moreInfoView_->setFrame({0, 0, printed.width(), printed.height()});
  moreInfoView_->setCenter(moreInfoCell_->contentView().center());
}

int ZAEnjoyLifeViewController::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(appListArray_.size()) + (_showMoreInfoCell() ? 1 : 0);
}

double ZAEnjoyLifeViewController::heightForRow(ui::TableView&, ui::IndexPath path) {
  return path.row < static_cast<int>(appListArray_.size()) ? ZAEnjoyLiftTableViewCell::height()
                                                           : kAdviceRowHeight;
}

ui::TableViewCellRef ZAEnjoyLifeViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  if (path.row >= static_cast<int>(appListArray_.size())) return moreInfoCell_;
  auto cell = std::dynamic_pointer_cast<ZAEnjoyLiftTableViewCell>(
      table.dequeueReusableCell(ZAEnjoyLiftTableViewCell::kIdentifier));
  if (!cell) cell = std::make_shared<ZAEnjoyLiftTableViewCell>();
  cell->setTag(path.row);
  cell->setInfo(appListArray_[path.row]);
  if (pictureLoader_) pictureLoader_->rowMade();
  return cell;
}

void ZAEnjoyLifeViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  if (path.row >= static_cast<int>(appListArray_.size()) || !context()) return;
  const auto& item = *appListArray_[path.row];
  if (item.style == "local") {
    context()->pushWidget(this, "ZANearbyViewController", base::Value(), true);
    return;
  }
  if (!base::isDigits(item.style)) return;
  switch (base::toInt32(item.style)) {
    case 1:
      context()->pushWidget(
          this, "ZAWebViewController",
          base::Value(base::Dictionary::make(
              {{"webTitle", item.name}, {"webUrl", item.url}, {"zoom", false}, {"autoTitle", true}})),
          true);
      return;
    case 0:
      context()->pushWidget(this, "ZASquareWebViewController",
                            base::Value(base::Dictionary::make({{"SQUARE_WEB_VIEW_DISPLAY_TITLE", item.name},
                                                                {"SQUARE_WEB_VIEW_URL", item.url}})),
                            true);
      return;
    default:
      return;
  }
}

void ZAEnjoyLifeViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
  if (pictureLoader_) pictureLoader_->scrollViewWillBeginDragging();
}
void ZAEnjoyLifeViewController::scrollViewWillBeginDecelerating(ui::ScrollView&) {
  if (pictureLoader_) pictureLoader_->scrollViewWillBeginDecelerating();
}
void ZAEnjoyLifeViewController::scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) {
  if (pictureLoader_) pictureLoader_->scrollViewDidEndDragging(decelerate);
}
void ZAEnjoyLifeViewController::scrollViewDidEndDecelerating(ui::ScrollView&) {
  if (pictureLoader_) pictureLoader_->scrollViewDidEndDecelerating();
}
