/*
 * Runs a registry-described list on the custom table, adding to the shared core the parts that
 * depend on that table. Binding looks up the list's entry, reads its settings, creates the helper
 * views and connects the table, which then asks back for row counts, heights and cells. Rows come
 * from the category's store, followed by at most one closing row, so a row index at or past the
 * item count means that closing row. Answers reload the rows at once and their pictures a second
 * later; an answer that leaves the list empty brings up an empty view.
 */
#include "frame/ObjectCustomListModelController.h"

#include <map>

#include "core/DictionaryExtending.h"
#include "core/ZEBaseData.h"
#include "frame/ObjectListRegistry.h"
#include "layout/Uniview.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

constexpr const char* kMoreDataCell = "MoreDataCell";
constexpr const char* kFooterCell = "FooterCell";
// Names the delayed picture request, so that a newer answer can cancel the one still waiting.
constexpr const char* kPicturesLater = "picturesLater";

std::map<std::string, ObjectCustomListModelController::CustomEmptyBuilder>& customEmptyBuilders() {
  static base::Singleton<std::map<std::string, ObjectCustomListModelController::CustomEmptyBuilder>> builders;
  return *builders;
}

// Section and row as a two-entry array, the form in which the store is told what to remove:
// section 0, row 3 gives [0, 3].
base::Value indexPathValue(ui::IndexPath p) { return base::Array::make({p.section, p.row}); }

}  // namespace

// Loaded once, on the first call, and then shared by all lists of this class; the grouped list
// reads ObjectListRegistry::shared() instead.
const base::DictionaryRef& ObjectCustomListModelController::registry() {
  static base::Singleton<base::DictionaryRef> registry(
      [] { return new base::DictionaryRef(ObjectListRegistry::load()); });
  return *registry;
}

void ObjectCustomListModelController::registerCustomEmpty(const std::string& name,
                                                          CustomEmptyBuilder builder) {
  // Registering a name again replaces its earlier builder.
  customEmptyBuilders()[name] = std::move(builder);
}

// The two closing rows are made once and handed out again and again, so the core can read the
// frame and switch the spinner of the very cell the table shows.
ObjectCustomListModelController::ObjectCustomListModelController()
    : getMoreCell_(std::make_shared<ZECustomGetMoreCell>(kMoreDataCell)),
      footerCell_(std::make_shared<ZECustomFooterCell>(kFooterCell)) {}

// Must detach here: once the base destructor runs, the virtual releaseTable() would resolve to the
// core's version, which treats the table as a plain ui::TableView.
ObjectCustomListModelController::~ObjectCustomListModelController() { detachFromTable(); }

std::shared_ptr<ObjectCustomListModelController> ObjectCustomListModelController::create() {
  return std::make_shared<ObjectCustomListModelController>();
}

std::shared_ptr<ObjectCustomListModelController> ObjectCustomListModelController::open(const Params& params) {
  return openWith<ObjectCustomListModelController>(params);
}

// ---- Binding ----

void ObjectCustomListModelController::bind(const Params& params) {
  // The table comes last because connecting it reloads the rows at once, and building them already
  // reads the highlight flag and the model context.
  wire(params);
  setSupportHighLighted(params.options.highlighted);
  setModelContext(params.options.modelContext);
  setTableView(params.table, params.category, params.dataId, params.listId);
}

void ObjectCustomListModelController::setTableView(const std::shared_ptr<ZECustomTableView>& table,
                                                   const std::string& category, std::int64_t dataId,
                                                   const std::string& uuid) {
  ObjectListCore::bind(ObjectListRegistry::entry(registry(), uuid), uuid, category, dataId, table);
}

// May run again on a rebind. Views made earlier are kept, so the settings flags, not the presence
// of a view, must decide what is shown.
void ObjectCustomListModelController::setInfos(const base::DictionaryRef& entry, const std::string& uuid) {
  ObjectListCore::setInfos(entry, uuid);
  const base::Dictionary& e = *entry;
  readViewSettings(e);
  hideFooter_ = boolValueForKey(e, "hide_footer_view");
  if (!noEmptyView_ && !emptyTip_) {
    emptyTip_ = std::make_shared<ui::Label>(gfx::Rect(0, 0, 10, 20));
    emptyTip_->setBackgroundColor(gfx::Color::clear());
    emptyTip_->setTextColor(gfx::Color::rgba(0.4, 0.4, 0.4, 1));
    emptyTip_->setFont(gfx::Font::systemFont(14));
  }
  if (!noEmptyView_ && !emptyImage_) {
    auto image = ui::BundleImages::named("icon_global_content_end@2x.png");
    emptyImage_ = std::make_shared<ui::ImageView>(image);
    // A picture drawn for two pixels a point shows at half its pixel size.
    emptyImage_->setFrame({0, 0, image.pixelWidth() / 2.0, image.pixelHeight() / 2.0});
  }
  // Made even when the entry asks for no empty view, since a custom empty view is shown regardless
  // of that flag.
  if (!customEmptyView_) customEmptyView_ = std::make_shared<Uniview>();
}

std::shared_ptr<ZECustomTableView> ObjectCustomListModelController::tableView() const {
  // The cast relies on this list being bound through setTableView(), which accepts nothing but a
  // custom table.
  return std::static_pointer_cast<ZECustomTableView>(scrollView());
}

// ---- The custom table ----

void ObjectCustomListModelController::adoptTable(ui::ScrollView& table) {
  // The scroll delegation is held in a member so that releaseTable() can end it by a reset.
  custom(table).setDataSource(this);
  tableDelegation_ = base::delegation(base::sharedFrom(&table), static_cast<ui::ScrollViewDelegate*>(this));
}

void ObjectCustomListModelController::releaseTable(ui::ScrollView& table) {
  // Clears the data source only while it is still this list, so a controller that has since taken
  // over the table keeps its place.
  if (custom(table).dataSource() == this) custom(table).setDataSource(nullptr);
  tableDelegation_.reset();
}

void ObjectCustomListModelController::reloadTable(ui::ScrollView& table) { custom(table).reloadData(); }

void ObjectCustomListModelController::reloadTableRows(ui::ScrollView& table,
                                                      const std::vector<ui::IndexPath>& rows) {
  custom(table).reloadRowsAtIndexPaths(rows);
}

// Paths are kept across run loop turns and the list may shrink meanwhile, so they are checked
// against the table's present counts before a reload.
bool ObjectCustomListModelController::tableHasRow(ui::ScrollView& table, ui::IndexPath p) {
  auto& t = custom(table);
  return p.section >= 0 && p.row >= 0 && p.section < t.numberOfSectionsInColumn() &&
         p.row < t.numberOfRowsInColumn(0, p.section);
}

std::vector<ObjectListCore::PictureRow> ObjectCustomListModelController::visiblePictureRows(
    ui::ScrollView& table) {
  std::vector<PictureRow> rows;
  for (const auto& cell : custom(table).visibleCells()) {
    auto* row = dynamic_cast<ZECustomCell*>(cell.get());
    auto path = custom(table).indexPathForCell(*cell);
    // Cells of another class, and cells the table has no path for, are left out.
    if (row && path) rows.push_back({*path, row->downloadUrls()});
  }
  return rows;
}

// The row is reloaded once more with the next burst of repaired heights.
void ObjectCustomListModelController::pictureArrived(ui::IndexPath path) { markHeightChanged(path); }

// ---- Loading ----

void ObjectCustomListModelController::willDisplay(bool) {
  // Runs from displayToOffset() before an offset is restored or a first refresh starts, so neither
  // begins with leftover views on the table.
  stopLoadingView();
  takeEmptyViewsOff();
}

// Unlike the core's version this asks for no pictures; reloadAfterAnswer() does that after its
// delay.
void ObjectCustomListModelController::objectListReloadData() {
  if (auto table = tableView()) table->reloadData();
}

// The rows' pictures are asked for a second after an answer.
void ObjectCustomListModelController::reloadAfterAnswer() {
  objectListReloadData();
  auto& loop = base::RunLoop::current();
  // Restarts the wait: answers at 0 s and 0.4 s lead to a single picture pass at 1.4 s.
  loop.cancelCalls(this, kPicturesLater);
  std::weak_ptr<ObjectListCore> weak = selfRef();
  loop.callLater(
      this, kPicturesAfterAnswer,
      [weak] {
        if (auto me = weak.lock()) me->showImages();
      },
      kPicturesLater);
}

// The custom empty view when the entry names one, else the tip or else the end picture.
void ObjectCustomListModelController::showEmptyViews() {
  auto table = tableView();
  if (!table) return;
  if (customEmpty_) {
    auto it = customEmptyBuilders().find(*customEmpty_);
    auto built = it != customEmptyBuilders().end() ? it->second(*table) : nullptr;
    // A name without a builder, or a builder that returns null, shows nothing at all; there is no
    // fallback to the tip or the picture.
    if (!built) return;
    const base::Value& elements = built->get("elements");
    customEmptyView_->setElements(elements.isArray() ? elements.arrayValue() : nullptr);
    customEmptyView_->setFrame(rectValueForKey(*built, "frame"));
    table->addSubview(customEmptyView_);
    return;
  }
  if (noEmptyView_) return;
  if (emptyText_ && emptyTip_) {
    emptyTip_->setText(*emptyText_);
    // Fitted to its text before it is centred, so that the centre applies to the final size.
    emptyTip_->sizeToFit();
    emptyTip_->setCenter(emptyCenter_);
    table->addSubview(emptyTip_);
  } else if (emptyImage_) {
    emptyImage_->setCenter(emptyCenter_);
    table->addSubview(emptyImage_);
  }
}

// ---- Rows ----

int ObjectCustomListModelController::numberOfRowsInSection(ZECustomTableView&, int) {
  int n = itemCount();
  // An empty list gets no closing row either, which leaves the table to the empty view. With 12
  // items the count is 13 when more can be fetched or the footer is shown, and 12 when neither
  // holds.
  if (n == 0) return 0;
  if (canGetMore()) return n + 1;
  return n + (hideFooter_ ? 0 : 1);
}

double ObjectCustomListModelController::heightForRowAtIndexPath(ZECustomTableView& table, ui::IndexPath p) {
  if (p.row >= itemCount()) return kExtraRowHeight;
  ZEJson list = listJson();
  ZEJson item = list.getJsonForIndex(p.row);
  // Lays the row out for its height alone, and just when the item holds no height for this layout
  // and width yet.
  return cachedHeight(
      item, [&] { return rowInfo(list.json().arrayValue(), item.json(), p, table.frame().width(), true); });
}

CustomTableViewCellRef ObjectCustomListModelController::cellForRowAtIndexPath(ZECustomTableView& table,
                                                                              ui::IndexPath p) {
  if (p.row >= itemCount()) {
    if (canGetMore()) {
      // The spinner starts as soon as the row is asked for, ahead of the scroll test that fetches
      // the page.
      getMoreCell_->startLoading(true);
      return getMoreCell_;
    }
    return footerCell_;
  }
  // Tries a pooled cell, then the class the entry names, then a plain ZECustomCell. A cell of an
  // unsuitable type fails the cast and falls through to the next choice.
  auto cell = std::dynamic_pointer_cast<ZECustomCell>(table.dequeueReusableCellWithIdentifier(uuid()));
  if (!cell)
    cell = std::dynamic_pointer_cast<ZECustomCell>(CustomTableViewCell::cellNamed(cellClass(), uuid()));
  if (!cell) cell = std::make_shared<ZECustomCell>(uuid());
  if (supportHighLighted_) cell->setSupportHighLighted(true);
  // The context is set on the Uniview class, not on one view, so it has to be set again before
  // this list builds a row.
  useModelContext();
  ZEJson list = listJson();
  ZEJson item = list.getJsonForIndex(p.row);
  auto info = rowInfo(list.json().arrayValue(), item.json(), p, table.frame().width(), false);
  cell->uniview().setDelegate(std::static_pointer_cast<UniviewDelegate>(selfRef()));
  // Compares the full layout's height with the stored one; a difference is stored and the row
  // reloaded on a later turn rather than during this callback.
  checkHeight(item, info, p);
  cell->setCellInfo(info, false);
  return cell;
}

// ---- Rows from the table ----

void ObjectCustomListModelController::didSelectRowAtIndexPath(ZECustomTableView& table,
                                                              std::optional<ui::IndexPath> p) {
  // Taps without a path and taps on the closing row are ignored.
  if (!p || p->row >= itemCount()) return;
  auto cell = std::dynamic_pointer_cast<ZECustomCell>(table.cellForRowAtIndexPath(*p));
  // A tap on a row whose cell is not available is still reported, with an empty value as its info.
  rowTapped(cell ? cell->uniview().univiewInfo() : base::Value(), *p);
}

void ObjectCustomListModelController::selectionStatus(ZECustomTableView& table, bool selected,
                                                      std::optional<ui::IndexPath> p) {
  if (delegate()) delegate()->setSelectionStatus(selected, p ? table.cellForRowAtIndexPath(*p) : nullptr);
}

void ObjectCustomListModelController::deleteRowAtIndexPath(ZECustomTableView& table,
                                                           std::optional<ui::IndexPath> p) {
  // The item leaves the store before the delegate hears of it, so a host that reads the list in
  // deleteCell() finds it already updated.
  if (category() && p) category()->removeDataAtIndex(indexPathValue(*p), dataId());
  if (delegate()) delegate()->deleteCell(p ? table.cellForRowAtIndexPath(*p) : nullptr);
}

void ObjectCustomListModelController::rowDidDeleted(ZECustomTableView&, std::optional<ui::IndexPath>) {
  if (delegate()) delegate()->rowDidDelete();
}

// ---- Scrolling ----

void ObjectCustomListModelController::scrollCheck(ui::ScrollView& scrollView) {
  bool down = false;
  // Acts on the second of two quick flicks the same way; doubleFlick() fills in the direction.
  if (!doubleFlick(scrollView, down)) return;
  if (down) {
    scrollToBottom(scrollView);
  } else {
    scrollToTop(scrollView);
  }
}

void ObjectCustomListModelController::scrollToTop(ui::ScrollView& scrollView) {
  scrollView.setContentOffset({0, 0}, true);
}

void ObjectCustomListModelController::scrollToBottom(ui::ScrollView& scrollView) {
  // The offset that puts the content's end at the view's lower edge: 2000 points of content in a
  // 480-point view gives 1520.
  scrollView.setContentOffset({0, scrollView.contentSize().height - scrollView.bounds().height()}, true);
}
