/*
 * Lists the latest topics and pages through them. Both a refresh and a next page are tasks for
 * ZALatestTopicData, told apart by the request type, 0 or 1. The screen keeps no copy of the
 * topics: row count, cells and taps each read the stored list again, so they follow the store as
 * pages are merged in. A row index equal to the list's count is the closing get-more row, which
 * the screen offers from its first refresh on.
 */
#include "square/ZAHotTopicsViewController.h"

#include "core/ZEDataManager.h"
#include "core/ZETask.h"
#include "frame/ScreenImages.h"
#include "frame/ZENavigationController.h"
#include "frame/ZENavigationItem.h"
#include "platform/base/ClassRegistry.h"
#include "square/ZALatestTopicData.h"

TAVELO_REGISTER_CLASS(ZAHotTopicsViewController);

namespace {

std::shared_ptr<ZALatestTopicData> topics() {
  return ZEDataManager::sharedInstance().getZEDataForCategory<ZALatestTopicData>(
      ZALatestTopicData::kCategory);
}

}  // namespace

// ---- Cell ----

ZAHotTopicCell::ZAHotTopicCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setFrame({0, 0, 320, height()});
  setBackgroundColor(gfx::Color::clear());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  ui::View& content = contentView();
  content.setBackgroundColor(gfx::Color::clear());
  auto top = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 1));
  top->setBackgroundColor(gfx::Color::rgba(1, 1, 1, 0.3));
  content.addSubview(top);
  auto bottom = std::make_shared<ui::View>(gfx::Rect(0, height() - 1, 320, 1));
  bottom->setBackgroundColor(gfx::Color::hex(0xEDE8E3));
  content.addSubview(bottom);
  topicTitleLabel_ =
      std::make_shared<ui::Label>(gfx::Rect(8, 0, content.bounds().width() - 16, content.bounds().height()));
  topicTitleLabel_->setFont(gfx::Font::systemFont(16));
  topicTitleLabel_->setBackgroundColor(gfx::Color::clear());
  content.addSubview(topicTitleLabel_);
  // Added last, so the pressed picture lies over the label and the lines; the selection style is
  // None, and this view is what shows a press.
  selectedImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, 320, content.bounds().height()));
  selectedImageView_->setAutoresizingMask(ui::kFlexibleHeight);
  selectedImageView_->setImage(screen_images::image("global_list_grain_bg_pressed@2x.png"));
  selectedImageView_->setHidden(true);
  content.addSubview(selectedImageView_);
}

void ZAHotTopicCell::setInfo(const ZEJson& topic) {
  topicTitleLabel_->setText("#" + std::string(topic.getStringForKey("tword")) + "#");
}

void ZAHotTopicCell::setHighlighted(bool highlighted, bool animated) {
  ui::TableViewCell::setHighlighted(highlighted, animated);
  selectedImageView_->setHidden(!highlighted);
}

// ---- Screen ----

std::vector<std::string> ZAHotTopicsViewController::listCategories() const {
  return {ZALatestTopicData::kCategory};
}

void ZAHotTopicsViewController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  screen_images::tileBackground(*view(), "bg@2x.png");
  navigationItem()->setTitle("热门话题");
  // The closing row is made before the refresh, which turns showsGetMore on and so lets the table
  // ask for it.
  makeGetMoreRow("TopicGetMoreCell");
  _refreshList();
}

void ZAHotTopicsViewController::_refreshList() {
  haveGetMore_ = true;
  topicsTableView().startRefresh(true);
  ZETask::createWithSender(shared_from_this(), std::string_view(ZALatestTopicData::kCategory), 0,
                           ZEBaseData::signedInUid())
      ->addToEngine();
  observeLists();
}

void ZAHotTopicsViewController::_listGetMore() {
  // Type 1 asks for a next page; ZALatestTopicData works out the start from the topics it holds,
  // so no offset is passed here.
  ZETask::createWithSender(shared_from_this(), std::string_view(ZALatestTopicData::kCategory), 1,
                           ZEBaseData::signedInUid())
      ->addToEngine();
  observeLists();
}

ZEJson ZAHotTopicsViewController::_getTopicListData() {
  auto data = topics();
  return data ? data->topicList(ZEBaseData::signedInUid()) : ZEJson();
}

int ZAHotTopicsViewController::numberOfRows(ui::TableView&, int) {
  // 20 stored topics give 21 rows while the get-more row shows; index 20 is then the closing row.
  return static_cast<int>(_getTopicListData().count()) + (showsGetMore() ? 1 : 0);
}

ui::TableViewCellRef ZAHotTopicsViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  ZEJson list = _getTopicListData();
  if (path.row >= static_cast<int>(list.count())) return closingRow();
  auto cell = reusableCell<ZAHotTopicCell>(table, ZAHotTopicCell::kIdentifier);
  if (!cell) cell = std::make_shared<ZAHotTopicCell>();
  cell->setInfo(list.getJsonForIndex(path.row));
  return cell;
}

void ZAHotTopicsViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  ZEJson list = _getTopicListData();
  // A tap on the closing row ends here, since there is no topic at its index.
  if (path.row >= static_cast<int>(list.count()) || !context()) return;
  // The topic page gets the title with its # signs, just as the row shows it.
  std::string title = "#" + std::string(list.getJsonForIndex(path.row).getStringForKey("tword")) + "#";
  context()->pushWidget(this, "ZATopicFinalViewController",
                        base::Value(base::Dictionary::make({{"UINVIEW_TOPIC_TITLE", title}})), true);
}

// A failed page leaves the rows as they were, drawn again.
void ZAHotTopicsViewController::listFailed(std::size_t list, const std::shared_ptr<ZETask>& task) {
  ZEListScreen::listFailed(list, task);
  topicsTableView().reloadData();
}
