/*
 * Fills a table from the item list that ObjectListCore keeps, with two kinds of rows that are not
 * items: an ad row and a closing row. Binding hands the options to the setters first and connects
 * the table last, using the registry entry of the list id. Table callbacks arrive with row
 * numbers, and heights, cells and taps share one mapping from these to item indexes. The overrides
 * for loading, empty views and scrolling act on the table and tell the delegate when there is one.
 * A topic tap takes its own path: a request goes to the engine, and its end decides which page is
 * pushed.
 */
#include "frame/ObjectListModelController.h"

#include "core/DictionaryExtending.h"
#include "core/ZAConfigs.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "frame/ObjectListRegistry.h"
#include "frame/ZEGetMoreCell.h"
#include "frame/ZELoadingAnimationView.h"
#include "frame/ZENavigationController.h"
#include "layout/Uniview.h"
#include "layout/ZECell.h"
#include "layout/ZEModel2UI.h"
#include "platform/base/ClassRegistry.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace {

// adCell() uses this identifier both to dequeue and to create; if the two differed, no ad cell
// would be found for reuse.
constexpr const char* kAdCell = "gdtIdentifier";

// The text without its first and last character (UTF-8).
std::string withoutEnds(const std::string& text) {
  // UTF-8 continuation bytes have the top bits 10, so any other byte starts a character. Cutting
  // only at such bytes keeps multi-byte characters whole.
  auto isLead = [&](std::size_t i) { return (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80; };
  if (text.empty()) return {};
  std::size_t begin = 1;
  while (begin < text.size() && !isLead(begin)) ++begin;
  // Walks back to the start of the last character. For "#abc#" begin is 1 and end is 4, which
  // leaves "abc".
  std::size_t end = text.size() - 1;
  while (end > 0 && !isLead(end)) --end;
  // One character gives begin 1 and end 0, two single-byte characters give 1 and 1; both yield an
  // empty string.
  return begin < end ? text.substr(begin, end - begin) : std::string();
}

}  // namespace

ObjectListModelController::ObjectListModelController() {
  setPlainDataSource(this);
  makePlainClosingRows();
  // setTop() reads the refresh header's frame, so the header has to exist before a host can bind.
  makeHeader(gfx::Rect(0, 0, 320, ui::Screen::main().bounds().height() - 20));
}

// The constructor handed out a plain pointer to this object as data source, which does not keep it
// alive, so the table is let go before the members are destroyed.
ObjectListModelController::~ObjectListModelController() { detachFromTable(); }

std::shared_ptr<ObjectListModelController> ObjectListModelController::create() {
  return std::make_shared<ObjectListModelController>();
}

std::shared_ptr<ObjectListModelController> ObjectListModelController::open(const Params& params) {
  return openWith<ObjectListModelController>(params);
}

// Shared ownership of this object, for topicTapped(), which gives it to the engine as observer and
// as sender of the task.
std::shared_ptr<ObjectListModelController> ObjectListModelController::self() {
  return base::sharedFrom<ObjectListModelController>(this);
}

// ---- Binding ----

void ObjectListModelController::bind(const Params& params) {
  wire(params);
  setTop(params.options.top);
  setInsert(params.options.insets);
  setSupportHighLighted(params.options.highlighted);
  setModelContext(params.options.modelContext);
  setGdtData(params.options.gdtData);
  // The table comes last because the row count and the ad cell depend on the options set above.
  setTableView(params.table, params.category, params.dataId, params.listId);
}

void ObjectListModelController::setTableView(const std::shared_ptr<ui::TableView>& table,
                                             const std::string& category, std::int64_t dataId,
                                             const std::string& uuid) {
  ObjectListCore::bind(ObjectListRegistry::entry(ObjectListRegistry::shared(), uuid), uuid, category, dataId,
                       table);
}

void ObjectListModelController::setInfos(const base::DictionaryRef& entry, const std::string& uuid) {
  ObjectListCore::setInfos(entry, uuid);
  // The entry must not be null; for an unknown list id ObjectListRegistry::entry() supplies an
  // empty dictionary instead.
  const base::Dictionary& e = *entry;
  readViewSettings(e);
  emptyImageName_ = cStringForKey(e, "empty_data_img");
  // Without a readable point under this key, the picture is centred where the tip is.
  emptyImgCenter_ = ObjectListRegistry::pointForKey(e, "emptyImgCenter").value_or(emptyCenter_);
  if (!noEmptyView_ && !emptyTip_) {
    // Made once and kept over later calls. The size here is provisional, since showEmptyViews()
    // fits the label to its text.
    emptyTip_ = std::make_shared<ui::Label>(gfx::Rect(0, 0, 10, 20));
    emptyTip_->setBackgroundColor(gfx::Color::clear());
    emptyTip_->setTextColor(gfx::Color::rgba(180 / 255.0, 180 / 255.0, 180 / 255.0, 1));
    emptyTip_->setFont(gfx::Font::systemFont(12));
    emptyTip_->setShadowColor(gfx::Color::white());
    emptyTip_->setShadowOffset({0, 1});
  }
  if (!noEmptyView_ && emptyImageName_ && !emptyImage_) emptyImage_ = std::make_shared<ui::ImageView>();
}

// The unchecked cast relies on setTableView() accepting nothing but a ui::TableView. The result
// may be null, which callers test for.
std::shared_ptr<ui::TableView> ObjectListModelController::tableView() const {
  return std::static_pointer_cast<ui::TableView>(scrollView());
}

void ObjectListModelController::setTop(int top) {
  top_ = top;
  auto f = refreshHeader()->frame();
  // Keeps the header's lower edge at -top, just above the resting content: a header 460 high has y
  // = -460 for top 0 and y = -504 for top 44.
  refreshHeader()->setFrame({f.x(), -top - f.height(), f.width(), f.height()});
}

void ObjectListModelController::adoptTable(ui::ScrollView& table) {
  table.setOpaque(true);
  ObjectListCore::adoptTable(table);
}

// ---- Store ----

bool ObjectListModelController::adShown() const { return gdtData_.json() && itemCount() > kAdRow; }

// Counts the item rows and the ad row, and so is also the index of the closing row. Ten items with
// an ad give 11: rows 0 to 10 are taken and row 11 closes the list. Six items are too few for the
// ad, so the result is 6.
int ObjectListModelController::extraRow() const { return itemCount() + (adShown() ? 1 : 0); }

// The ad takes a row of its own, so every item keeps a row.
int ObjectListModelController::itemIndexForRow(int row) const {
  if (row < 0 || row >= extraRow()) return -1;
  if (!adShown() || row < kAdRow) return row;
  // With ten items and an ad, row 5 is item 5, row 6 has no item, row 7 is item 6 and row 10 is
  // item 9.
  return row == kAdRow ? -1 : row - 1;
}

// Callers rule out the closing row and the ad row first, because those map to index -1.
ZEJson ObjectListModelController::itemForRow(int row) const {
  return listJson().getJsonForIndex(itemIndexForRow(row));
}

ui::IndexPath ObjectListModelController::itemIndexPath(int row) const {
  int item = itemIndexForRow(row);
  // A row without an item falls back to its table row instead of the mapping's -1.
  return {0, item < 0 ? row : item};
}

// ---- Loading ----

void ObjectListModelController::willLoad() {
  setRefreshing(true);
  if (delegate()) delegate()->setLoadingAnimation(true);
  ObjectListCore::willLoad();
}

void ObjectListModelController::taskMade(const std::shared_ptr<ZETask>& task) {
  if (delegate()) delegate()->willLoadHttpDataWidthTask(task);
}

void ObjectListModelController::loadEnded() {
  // Passes the flag as it stands rather than a plain false, so the host may still hear true after
  // finishLoad() has left it set.
  if (delegate()) delegate()->setLoadingAnimation(refreshing());
}

// A refresh answered while the header is hidden leaves the flag as it is.
void ObjectListModelController::finishLoad(int requestType, bool answered) {
  // Only an answered refresh (type 0) stops here; a failed refresh and a get-more (type 1) go on
  // to the core.
  if (answered && requestType == 0 && hideRefreshView()) return;
  ObjectListCore::finishLoad(requestType, answered);
}

void ObjectListModelController::willDisplay(bool first) {
  setRefreshing(false);
  // With first set, the loading view and the empty views stay where they are.
  if (first) return;
  stopLoadingView();
  takeEmptyViewsOff();
}

void ObjectListModelController::justSetOffset(std::int64_t offset) {
  if (auto table = tableView()) table->setContentOffset({0, static_cast<double>(offset)}, false);
}

void ObjectListModelController::reloadheights() {
  // Changed heights are taken over before the reload, because the reload makes the table ask
  // heightForRow() again, and that answers from the height cached for the item.
  takeChangedHeights();
  objectListReloadData();
  ObjectListCore::reloadheights();
}

void ObjectListModelController::scrollToTop() {
  // The resting position lies above zero by the top inset: an inset of 44 gives the offset -44.
  if (auto table = tableView()) table->setContentOffset({0, -table->contentInset().top}, true);
}

void ObjectListModelController::scrollToBottom() {
  if (auto table = tableView())
    table->setContentOffset({0, table->contentSize().height - table->bounds().height()}, true);
}

// The tip and the picture may show together.
void ObjectListModelController::showEmptyViews() {
  auto table = tableView();
  if (!table || !showsEmptyView()) return;
  if (emptyText_ && emptyTip_) {
    emptyTip_->setText(*emptyText_);
    emptyTip_->sizeToFit();
    // Centred only after sizeToFit(), since a later change of size would move the centre away. The
    // picture below follows the same order.
    emptyTip_->setCenter(emptyCenter_);
    table->addSubview(emptyTip_);
  }
  if (emptyImageName_ && emptyImage_) {
    auto image = ui::BundleImages::named(*emptyImageName_);
    emptyImage_->setImage(image);
    emptyImage_->setFrame({0, 0, image.size().width, image.size().height});
    emptyImage_->setCenter(emptyImgCenter_);
    table->addSubview(emptyImage_);
  }
}

void ObjectListModelController::ownTaskEnded(const std::shared_ptr<ZETask>& task, bool succeeded) {
  if (task->dataCategory().text() == kTopicCategory) topicAnswered(task, succeeded);
}

void ObjectListModelController::dataModified() {
  // The empty views go before the reload, and the host hears of the change last, when the table
  // has been told to reload.
  takeEmptyViewsOff();
  objectListReloadData();
  if (delegate()) delegate()->dataModify();
}

// ---- Rows ----

int ObjectListModelController::numberOfRows(ui::TableView&, int) {
  // An empty list still has one row. extraRow() is 0 then, so row 0 is treated as the closing row
  // by the methods below.
  if (itemCount() == 0) return 1;
  return extraRow() + (canGetMore() ? 1 : 0);
}

double ObjectListModelController::heightForRow(ui::TableView& table, ui::IndexPath indexPath) {
  int row = indexPath.row;
  // Tested before any item lookup, as this row has no item behind it.
  if (row == extraRow()) return kExtraRowHeight;
  if (adShown() && row == kAdRow) return kAdRowHeight;
  ZEJson item = itemForRow(row);
  // The layout sits in a lambda so that cachedHeight() can do without it when the item already
  // carries a height.
  return cachedHeight(item, [&] {
    return rowInfo(listJson().json().arrayValue(), item.json(), itemIndexPath(row), table.frame().width(),
                   true);
  });
}

ui::TableViewCellRef ObjectListModelController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  int row = indexPath.row;
  if (row == extraRow()) return plainClosingCell(table);
  if (adShown() && row == kAdRow) return adCell(table);
  useModelContext();
  ZEJson item = itemForRow(row);
  auto info =
      rowInfo(listJson().json().arrayValue(), item.json(), itemIndexPath(row), table.frame().width(), false);
  auto cell = plainItemCell(table, info);
  // Takes the table's own index path, with the ad counted, whereas rowInfo() got the item's path.
  // With an ad, table row 9 is item 8, so the two must not be swapped.
  checkHeight(item, info, indexPath);
  return cell;
}

ui::TableViewCellRef ObjectListModelController::adCell(ui::TableView& table) {
  // A reused cell keeps the ad view it was made with; the ad data is handed over only on creation.
  if (auto cell = table.dequeueReusableCell(kAdCell)) return cell;
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kAdCell);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setBackgroundColor(gfx::Color::clear());
  // The view is made by registered name, so this file needs no link to its class. If none is
  // registered, the row stays an empty clear cell.
  if (auto view = base::ClassRegistry::createAs<ui::View>("ZEGdtView")) {
    if (auto* ad = dynamic_cast<ZEGdtViewing*>(view.get())) ad->setData(gdtData_);
    cell->contentView().addSubview(view);
  }
  return cell;
}

// ---- Taps ----

void ObjectListModelController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  int row = indexPath.row;
  if (row == extraRow() || (adShown() && row == kAdRow)) return;
  auto cell = table.cellForRow<ZECell>(indexPath);
  // The table has no cell for a row out of view; the tap then goes on with an absent value.
  rowTapped(cell ? cell->uniview().univiewInfo() : base::Value(), itemIndexPath(row));
}

// Without element info, a view that knows long presses stands in with its own.
void ObjectListModelController::touchUpUniview(Uniview& view, const base::Value& elementInfo,
                                               const base::Value& subGroupId) {
  bool none = elementInfo.isAbsent() || elementInfo.isNull();
  ObjectListCore::touchUpUniview(view, none && view.supportLongPressed() ? view.univiewInfo() : elementInfo,
                                 subGroupId);
}

void ObjectListModelController::longPressedUniview(Uniview& view, const base::Value& elementInfo,
                                                   const base::Value& subGroupId) {
  if (delegate()) delegate()->longPressedUniview(view, elementInfo, subGroupId);
}

// Topics (touch code 4) open the topic's page once the server has told which kind it is.
bool ObjectListModelController::takeElementTap(const base::Value& tap) {
  if (!tap.isDictionary() || intValueForKey(*tap.dictionaryValue(), "touch_type") != 4) return false;
  // The tap counts as taken even when topicTapped() returns without sending a request.
  topicTapped(tap);
  return true;
}

void ObjectListModelController::topicTapped(const base::Value& touch) {
  auto current = context() ? context()->currentWidget() : nullptr;
  // On the topic page itself a topic tap does nothing, so the page is not stacked on itself.
  if (current && current->className() == "ZATopicFinalViewController") return;
  const base::Value& touchInfo = touch.dictionaryValue()->get("touch_info");
  std::string title = touchInfo.isDictionary()
                          ? cStringForKey(*touchInfo.dictionaryValue(), "UINVIEW_TOPIC_TITLE").value_or("")
                          : "";
  // Drops the title's enclosing characters, so "#abc#" asks for "abc". A title of two characters
  // or fewer leaves nothing, and no request is sent.
  std::string name = withoutEnds(title);
  if (name.empty()) return;
  std::int64_t userId = ZEBaseData::signedInUid();
  // Registered before the task is added, so that this controller is already an observer when the
  // task ends.
  ZEEngine::sharedInstance().addDataObserver(self(), kTopicCategory);
  auto task = ZETask::createWithSender(self(), kTopicCategory, 0, userId);
  task->argDict()->set("topic", name);
  // The tap's info travels with the task, so topicAnswered() gets the right one without a member
  // to hold it, even with several topics under way.
  task->argDict()->set("topicinfo", touchInfo);
  ZEEngine::sharedInstance().addTask(task);
}

void ObjectListModelController::topicAnswered(const std::shared_ptr<ZETask>& task, bool succeeded) {
  if (!context()) return;
  const base::Value& topicInfo = task->argDict()->get("topicinfo");
  if (succeeded) {
    auto topics = ZEDataManager::sharedInstance().getZEDataForCategory(kTopicCategory);
    ZEJson data = topics ? topics->getZEJsonObjectForID(task->dataID()).getJsonForKey("data") : ZEJson();
    std::string id = data.getStringForKey("id");
    // Only a successful answer with an id and type "3" opens the activity page. A failure, missing
    // data or another type falls through to the topic page below.
    if (!id.empty() && data.getStringForKey("type") == "3") {
      context()->pushWidget(
          currentController(), "ZAPKActivityController",
          base::Dictionary::make({{"topicid", id}, {"topic", task->argDict()->get("topic")}}));
      return;
    }
  }
  context()->pushWidget(currentController(), "ZATopicFinalViewController", topicInfo);
}

// ---- Scrolling ----

void ObjectListModelController::dragEnded(ui::ScrollView& scrollView, bool decelerate) {
  auto table = tableView();
  bool down = false;
  // doubleFlick() comes last in the condition, so it is not consulted for a table without rows.
  if (table && table->numberOfRows(0) > 0 && doubleFlick(scrollView, down)) {
    // The jump waits for the next turn, so the end of this drag is handled and the host told
    // before the list starts to move.
    callNextTurn([down](ObjectListCore& me) {
      auto& list = static_cast<ObjectListModelController&>(me);
      if (down) {
        list.scrollToBottom();
      } else {
        list.scrollToTop();
      }
    });
  }
  if (delegate()) delegate()->scrollViewDidEndDragging(scrollView, decelerate);
}

// The unnamed flag is ignored: the host gets the same call whether or not an animation brought the
// list to rest.
void ObjectListModelController::scrollRested(ui::ScrollView& scrollView, bool) {
  if (delegate()) delegate()->scrollViewDidEndDecelerating(scrollView);
}
