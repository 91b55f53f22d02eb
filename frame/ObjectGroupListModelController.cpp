/*
 * Shows a list whose rows each hold a group of items, on a plain table. Every reload has the
 * layout class regroup the store's list into an array, and row counts, heights and cells are then
 * read from that array, so it must be current before the table reloads. One extra row follows the
 * groups while more can be fetched. Loading, paging and height repair come from the core, with
 * overrides that drop older requests, tell the host about loading and end both loading signs on
 * any answer.
 */
#include "frame/ObjectGroupListModelController.h"

#include "core/DictionaryExtending.h"
#include "core/ZEBaseData.h"
#include "core/ZEEngine.h"
#include "frame/ObjectListRegistry.h"
#include "layout/Uniview.h"
#include "layout/ZECell.h"
#include "layout/ZEModel2UI.h"

ObjectGroupListModelController::ObjectGroupListModelController() {
  // The data source and the closing rows must exist before binding, because connecting hands the
  // source to the table and reloads it.
  setPlainDataSource(this);
  makePlainClosingRows();
  // With this set, a row tap goes to the shared dispatcher only if the host answers true; without
  // a host it does nothing.
  rowTapsNeedHost_ = true;
}

// The core's destructor does not detach, so the table's pointers to this list are cleared here.
ObjectGroupListModelController::~ObjectGroupListModelController() { detachFromTable(); }

std::shared_ptr<ObjectGroupListModelController> ObjectGroupListModelController::create() {
  return std::make_shared<ObjectGroupListModelController>();
}

std::shared_ptr<ObjectGroupListModelController> ObjectGroupListModelController::open(const Params& params) {
  return openWith<ObjectGroupListModelController>(params);
}

// ---- Binding ----

void ObjectGroupListModelController::bind(const Params& params) {
  // Wiring comes first because setTableView() already reloads the rows.
  wire(params);
  setTableView(params.table, params.category, params.dataId, params.listId);
}

void ObjectGroupListModelController::setTableView(const std::shared_ptr<ui::TableView>& table,
                                                  const std::string& category, std::int64_t dataId,
                                                  const std::string& uuid) {
  ObjectListCore::bind(ObjectListRegistry::entry(ObjectListRegistry::shared(), uuid), uuid, category, dataId,
                       table);
}

void ObjectGroupListModelController::setInfos(const base::DictionaryRef& entry, const std::string& uuid) {
  ObjectListCore::setInfos(entry, uuid);
  const base::Dictionary& e = *entry;
  noPermission_ = cStringForKey(e, "no_permission");
  dataDeleted_ = cStringForKey(e, "data_deleted");
  emptyImageName_ = cStringForKey(e, "empty_data_img");
  centerX_ = hasValueForKey(e, "center_x") ? intValueForKey(e, "center_x") : ObjectListCore::kNeverShown;
  // Read as a 64-bit number and then narrowed, since a colour with full alpha exceeds a signed
  // 32-bit value: 0xFF999999 is 4288256409.
  hintColor_ = hasValueForKey(e, "hint_color")
                   ? static_cast<std::uint32_t>(longLongValueForKey(e, "hint_color"))
                   : 0xFF999999u;
}

std::shared_ptr<ui::TableView> ObjectGroupListModelController::tableView() const {
  return std::static_pointer_cast<ui::TableView>(scrollView());
}

// The grouped rows are rebuilt from the list at every reload.
void ObjectGroupListModelController::objectListReloadData() {
  auto model = layout();
  ZEJson list = listJson();
  // Without a layout or an array the groups become null, which groupCount() reports as zero rows.
  groupData_ =
      model && list.json().isArray() ? model->groupedDataOfListData(list.json().arrayValue()) : nullptr;
  if (auto table = tableView()) table->reloadData();
}

int ObjectGroupListModelController::groupCount() const {
  return groupData_ ? static_cast<int>(groupData_->count()) : 0;
}

// ---- Loading ----

// A load first drops every task the list sent, and does not raise the flag itself.
void ObjectGroupListModelController::willLoad() {
  ZEEngine::sharedInstance().cancelAllTaskBySender(this);
  // Passes the flag as it stands: a header pull has set it before the load begins, while fetching
  // a further page does not.
  if (delegate()) delegate()->setLoadingAnimation(refreshing());
}

void ObjectGroupListModelController::taskMade(const std::shared_ptr<ZETask>& task) {
  // The host gets the task before it is queued.
  if (delegate()) delegate()->willLoadHttpDataWidthTask(task);
}

// Any answer ends the header's loading and the get-more row's spinner.
void ObjectGroupListModelController::finishLoad(int, bool) {
  // The request type is ignored; restoring the header does nothing visible unless a refresh was
  // under way.
  plomRefreshTableHeaderRestore();
  setGetMoreLoading(false);
}

void ObjectGroupListModelController::scrollRested(ui::ScrollView& scrollView, bool afterAnimation) {
  // Passes on just the end of an animated scroll; the end of a flick is not forwarded here.
  if (afterAnimation && delegate()) delegate()->scrollViewDidEndDecelerating(scrollView);
}

// ---- Rows ----

int ObjectGroupListModelController::numberOfRows(ui::TableView&, int) {
  // There is no footer row, so an index equal to the group count occurs only while more can be
  // fetched: 3 groups give 4 rows, then 3 after the last page.
  return groupCount() + (canGetMore() ? 1 : 0);
}

ZEJson ObjectGroupListModelController::heightHolder(int row) const {
  ZEJson item = listJson().getJsonForIndex(row);
  // A height can be stored only in a mutable dictionary. Row 2 uses item 2 even if, at four items
  // a row, it shows items 8 to 11; one item per row index keeps rows from sharing a height.
  return item.json().isDictionary() && item.json().dictionaryValue()->isMutable() ? item : ZEJson();
}

base::DictionaryRef ObjectGroupListModelController::groupInfo(ui::TableView& table, int row,
                                                              bool onlyHeight) const {
  if (!groupData_) return nullptr;
  // The row must be below groupCount(); callers sort out the get-more row first.
  return rowInfo(groupData_, groupData_->at(static_cast<std::size_t>(row)), {0, row}, table.frame().width(),
                 onlyHeight);
}

double ObjectGroupListModelController::heightForRow(ui::TableView& table, ui::IndexPath indexPath) {
  int row = indexPath.row;
  if (row == groupCount()) return kExtraRowHeight;
  return cachedHeight(heightHolder(row), [&] { return groupInfo(table, row, true); });
}

ui::TableViewCellRef ObjectGroupListModelController::cellForRow(ui::TableView& table,
                                                                ui::IndexPath indexPath) {
  int row = indexPath.row;
  if (row == groupCount()) return plainClosingCell(table);
  auto info = groupInfo(table, row, false);
  auto cell = plainItemCell(table, info);
  // An empty holder has no stored height, so the check then leaves the row alone.
  checkHeight(heightHolder(row), info, indexPath);
  return cell;
}

// ---- Taps ----

void ObjectGroupListModelController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  // The get-more row is deselected like the others but reports no tap.
  if (indexPath.row == groupCount()) return;
  auto cell = table.cellForRow<ZECell>(indexPath);
  rowTapped(cell ? cell->uniview().univiewInfo() : base::Value(), indexPath);
}
