#pragma once

// What the three list controllers (paged, grouped, custom table) do alike: the
// binding to a data category, a data id and a list registry entry; the paging
// tasks and their answers; the pull-to-refresh header; the row heights kept in
// the items; the loading view; tap dispatch; the get-more test; the double flick
// and the picture pass. Each controller derives from it, supplies its table and
// rows, and overrides the few steps in which it differs.
//
// A host binds a controller with one parameters struct:
//
//   list_ = ObjectListModelController::open({.table = tableView_,
//                                             .category = DynamicData::kCategory,
//                                             .dataId = uid,
//                                             .listId = "dynamic_list",
//                                             .delegate = this,
//                                             .context = context(),
//                                             .currentController = this});
//   list_->displayToOffset(savedOffset_);  // kNeverShown the first time
//
// and, when its screen has gone, calls removeDataObserver() and releases it (the
// engine keeps the controller alive until then).
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "layout/UniviewProtocols.h"
#include "platform/base/Object.h"
#include "platform/base/ScopedObservation.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/PullRefreshHeaderView.h"
#include "platform/ui/TableView.h"

class ZEBaseData;
class ZEFooterCell;
class ZEGetMoreCell;
class ZELoadingAnimationView;
class ZEModel2UI;
class ZENavigationController;
class Widget;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

// What every list tells its host. Every operation is optional.
class ObjectListCoreDelegate {
 public:
  virtual ~ObjectListCoreDelegate() = default;
  // A row was tapped (its tap info and index path). False keeps the list from
  // handling it; nothing means the host does not take row taps.
  virtual std::optional<bool> selectRow(const base::Value& /*univiewInfo*/, ui::IndexPath /*indexPath*/) {
    return std::nullopt;
  }
  // An element of a row was tapped; false keeps the list from handling it.
  virtual bool touchUpUniview(Uniview& /*view*/, const base::Value& /*elementInfo*/,
                              const base::Value& /*subGroupId*/) {
    return true;
  }
  virtual void doubleTapUniview(Uniview& /*view*/, const base::Value& /*elementInfo*/,
                                const base::Value& /*subGroupId*/) {}
  virtual void scrollViewDidScroll(ui::ScrollView& /*scrollView*/) {}
  // The category changed its data in place.
  virtual void requestDataModifyForTask(const std::shared_ptr<ZETask>& /*task*/) {}
};

// Options for a controller that has none.
struct ObjectListNoOptions {};

// Everything a host hands a list controller to bind it.
template <class Table, class Delegate, class Options = ObjectListNoOptions>
struct ObjectListParams {
  std::shared_ptr<Table> table{};
  std::string category{};  // the data category's name
  std::int64_t dataId = 0;
  std::string listId{};  // the list registry id
  Delegate* delegate = nullptr;
  ZENavigationController* context = nullptr;  // the host's widget stack, for taps
  Widget* currentController = nullptr;        // the host screen, for taps
  Options options{};
};

class ObjectListCore : public base::Object,
                       public ZEDataObserver,
                       public ui::TableViewDelegate,
                       public UniviewDelegate,
                       public ui::PullRefreshHeaderDelegate,
                       public ui::ImageDownloaderDelegate {
 public:
  // displayToOffset() of a list that has not been shown before.
  static constexpr std::int64_t kNeverShown = std::numeric_limits<std::int32_t>::max();
  static constexpr double kExtraRowHeight = 65;
  static constexpr double kFirstDisplayPull = -80;
  static constexpr double kDoubleFlickMs = 300;
  static constexpr double kGetMoreShown = 0.8;

  // Whether more than 80 % of a list's get-more row is in view: the test every
  // paged list runs when its scrolling comes to rest.
  static bool getMoreRowShown(const ui::ScrollView& table, const ui::View& row);

  ~ObjectListCore() override;

  // --- Host wiring (none owned) ---
  void setContext(ZENavigationController* context) { context_ = context; }
  void setCurrentController(Widget* controller) { currentController_ = controller; }
  bool refreshing() const { return refreshing_; }
  void setRefreshing(bool on) { refreshing_ = on; }

  // --- Loading and showing ---
  // 0 refreshes (the first page), 1 fetches the next page.
  void loadData(int requestType);
  void getMoreData();
  // kNeverShown refreshes (through the header unless the list hides it); any other
  // value shows the held rows at that offset without loading.
  void displayToOffset(std::int64_t offset);
  void displayViews();
  void plomRefreshTableHeaderRestore();
  void refreshingWithPLOMHeader();
  void showImages();
  void removeDataObserver();

  // --- What tests and hosts look at ---
  const std::string& uuid() const { return uuid_; }
  const std::string& heightKey() const { return heightKey_; }
  const std::shared_ptr<ui::PullRefreshHeaderView>& refreshHeader() const { return header_; }
  bool hideRefreshView() const { return hideRefresh_; }

  // --- Engine observer ---
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;
  void requestDataModifyForTask(const std::shared_ptr<ZETask>& task) override;
  void taskAddedToEngine(const std::shared_ptr<ZETask>& task) override;

  // --- Scrolling ---
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool decelerate) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;

  // --- Item views ---
  void touchUpUniview(Uniview& view, const base::Value& elementInfo, const base::Value& subGroupId) override;
  void doubleTapUniview(Uniview& view, const base::Value& elementInfo,
                        const base::Value& subGroupId) override;

  // --- Header ---
  void pullRefreshHeaderDidTriggerRefresh(ui::PullRefreshHeaderView& header) override;
  bool pullRefreshHeaderIsLoading(ui::PullRefreshHeaderView& header) override;
  std::optional<double> pullRefreshHeaderLastUpdated(ui::PullRefreshHeaderView& header) override;

  // --- Pictures ---
  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;

 protected:
  ObjectListCore() = default;

  // --- Binding ---
  // Takes the entry's settings (setInfos()), binds the category and its id,
  // observes the category alone and connects the table.
  void bind(const base::DictionaryRef& entry, const std::string& uuid, const std::string& category,
            std::int64_t dataId, const std::shared_ptr<ui::ScrollView>& table);
  // The settings every list reads; a controller reads its own after these.
  virtual void setInfos(const base::DictionaryRef& entry, const std::string& uuid);
  // Leaves the previous table (which reloads empty), becomes the new one's data
  // source and delegate, puts the header on it and shows the held rows.
  void connect(const std::shared_ptr<ui::ScrollView>& table);
  // Takes the header off the table and leaves it (the controllers' destructors).
  void detachFromTable();
  // A controller of the type made and bound as the parameters say (its open()).
  template <class Controller>
  static std::shared_ptr<Controller> openWith(const typename Controller::Params& params) {
    auto list = std::make_shared<Controller>();
    list->bind(params);
    return list;
  }
  // The host wiring of a parameters struct.
  template <class Params>
  void wire(const Params& params) {
    delegate_ = params.delegate;
    context_ = params.context;
    currentController_ = params.currentController;
  }
  void setCoreDelegate(ObjectListCoreDelegate* delegate) { delegate_ = delegate; }
  ObjectListCoreDelegate* coreDelegate() const { return delegate_; }
  std::shared_ptr<ui::ScrollView> scrollView() const { return table_.lock(); }

  // --- The table: a plain table by default; the custom table's controller overrides these ---
  // The plain table's data source (the controller itself).
  void setPlainDataSource(ui::TableViewDataSource* source) { plainSource_ = source; }
  // The plain tables' closing rows, made once.
  void makePlainClosingRows();
  const std::shared_ptr<ZEGetMoreCell>& plainGetMoreCell() const { return getMoreCell_; }
  const std::shared_ptr<ZEFooterCell>& plainFooterCell() const { return footerCell_; }
  // The closing row of a plain table: the get-more cell while more can be fetched,
  // else the footer cell (each a single cell of this list, out of the reuse queue).
  ui::TableViewCellRef plainClosingCell(ui::TableView& table);
  // An item row of a plain table from the reuse queue or made from the entry's cell
  // class, filled with `info`.
  ui::TableViewCellRef plainItemCell(ui::TableView& table, const base::DictionaryRef& info);
  virtual void adoptTable(ui::ScrollView& table);
  virtual void releaseTable(ui::ScrollView& table);
  virtual void reloadTable(ui::ScrollView& table);
  virtual void reloadTableRows(ui::ScrollView& table, const std::vector<ui::IndexPath>& rows);
  virtual bool tableHasRow(ui::ScrollView& table, ui::IndexPath row);
  // The visible item rows with their download lists ("i": the picture URLs).
  struct PictureRow {
    ui::IndexPath path;
    base::Value urls;
  };
  virtual std::vector<PictureRow> visiblePictureRows(ui::ScrollView& table);
  // The get-more row, and its spinner.
  virtual ui::View& getMoreRow();
  virtual void setGetMoreLoading(bool loading);

  // --- Steps in which the controllers differ (the defaults fit most) ---
  // Before a load builds its task: the flag goes up and the loading view shows.
  virtual void willLoad();
  // The task is built; the host may add its arguments.
  virtual void taskMade(const std::shared_ptr<ZETask>& /*task*/) {}
  // An answer, a failure or a drop ended a load, before the views change.
  virtual void loadEnded() {}
  // The rows after a success or a change in place.
  virtual void reloadAfterAnswer() { objectListReloadData(); }
  // The empty views after a success (none by default).
  virtual void showEmptyViews() {}
  // What ends with a load of the type: the header (type 0) or the get-more row.
  virtual void finishLoad(int requestType, bool answered);
  // A task this list sent itself was answered or failed (before the load ends).
  virtual void ownTaskEnded(const std::shared_ptr<ZETask>& /*task*/, bool /*succeeded*/) {}
  // After the host heard of a change in place.
  virtual void dataModified() {}
  // Before displayToOffset() shows or loads.
  virtual void willDisplay(bool /*first*/) {}
  // The first display's refresh with the header shown: pulled to -80.
  virtual void startFirstRefresh();
  // An element tap the host let through; true when the list handled it itself.
  virtual bool takeElementTap(const base::Value& /*tap*/) { return false; }
  // The end of a drag, after the header.
  virtual void dragEnded(ui::ScrollView& /*scrollView*/, bool /*decelerate*/) {}
  // Scrolling came to rest: deceleration ended, or (next turn) a programmatic
  // scroll animation did.
  virtual void scrollRested(ui::ScrollView& /*scrollView*/, bool /*afterAnimation*/) {}
  // Whether the list fetches its rows' pictures once scrolling stops.
  virtual bool loadsPictures() const { return true; }
  // A downloaded picture's row was reloaded.
  virtual void pictureArrived(ui::IndexPath /*path*/) {}
  // The rows whose heights changed, after a burst of cells (by default the whole list).
  virtual void reloadheights();
  // The whole list (and its pictures).
  virtual void objectListReloadData();

  // --- Store ---
  const std::shared_ptr<ZEBaseData>& category() const { return category_; }
  std::int64_t dataId() const { return dataId_; }
  int itemCount() const;
  bool canGetMore() const;
  ZEJson listJson() const;
  std::shared_ptr<ZEModel2UI> layout() const;
  // The layout's cell info for an item (or a group of items) of `list`.
  base::DictionaryRef rowInfo(const base::ArrayRef& list, const base::Value& item, ui::IndexPath path,
                              double tableWidth, bool onlyHeight) const;
  const std::string& cellClass() const { return cellClass_; }
  const std::optional<std::string>& modelContext() const { return modelContext_; }
  // The element-tree views' tag table of the model context.
  void useModelContext() const;

  // --- Height cache ---
  // The height kept in `holder`, or the measured one, then kept there (when the
  // holder can keep it).
  int cachedHeight(ZEJson holder, const std::function<base::DictionaryRef()>& measure) const;
  // A cell was built with `info`: a kept height that differs is repaired, and the
  // heights reload once for the whole burst.
  void checkHeight(ZEJson holder, const base::DictionaryRef& info, ui::IndexPath path);
  void scheduleReloadHeights();
  std::vector<ui::IndexPath> takeChangedHeights() { return std::exchange(heightChanged_, {}); }
  void markHeightChanged(ui::IndexPath path) { heightChanged_.push_back(path); }

  // --- Taps ---
  void rowTapped(const base::Value& univiewInfo, ui::IndexPath path);
  void dispatchTap(const base::Value& touch);
  ZENavigationController* context() const { return context_; }
  Widget* currentController() const { return currentController_; }

  // --- Loading and empty views ---
  // The entry's loading and empty settings ("no_loading", "loadingCenter",
  // "no_empty_view", "emptyCenter", "customEmpty"); makes the loading view once
  // unless the entry says "no_loading".
  void readViewSettings(const base::Dictionary& entry);
  void stopLoadingView();
  void takeEmptyViewsOff();
  // Whether the entry lets an empty list show an empty view of its own.
  bool showsEmptyView() const { return !noEmptyView_ && !customEmpty_; }

  // --- Scrolling ---
  void getMoreTest(bool onlyWhenShown);
  // At the end of a drag: true when it is the second flick the same way within
  // 300 ms; `down` tells which way (towards the end of the list).
  bool doubleFlick(const ui::ScrollView& scrollView, bool& down);
  // Work on the next run-loop turn while the list lives; a named call replaces a
  // pending one of the same name, so that bursts collapse into one.
  void callNextTurn(std::function<void(ObjectListCore&)> work, const char* name = nullptr);
  std::shared_ptr<ObjectListCore> selfRef();
  // The pull-to-refresh header, made once with the list as its delegate.
  void makeHeader(const gfx::Rect& frame);

  // Set by the controller.
  int top_ = 0;
  gfx::EdgeInsets insert_;
  bool supportHighLighted_ = false;
  std::optional<std::string> modelContext_;
  // Row taps reach the dispatcher only through a host that takes them.
  bool rowTapsNeedHost_ = false;

  // Settings every list reads.
  std::string name_;
  std::string model2UI_;
  std::string cellClass_;
  bool hideRefresh_ = false;
  std::optional<std::string> emptyText_;
  bool noEmptyView_ = false;
  std::optional<std::string> customEmpty_;
  gfx::Point emptyCenter_{160, 30};

  std::shared_ptr<ui::PullRefreshHeaderView> header_;
  base::ScopedObservation headerDelegation_;
  std::shared_ptr<ZELoadingAnimationView> loadingView_;
  std::shared_ptr<ui::Label> emptyTip_;
  std::shared_ptr<ui::ImageView> emptyImage_;
  std::shared_ptr<Uniview> customEmptyView_;

 private:
  std::shared_ptr<ZETask> pagingTask(int requestType);
  bool leaveSenders(ZETask& task);
  void endLoad(int requestType, bool answered);
  void picturePass();
  void showLoadingView();

  std::weak_ptr<ui::ScrollView> table_;
  ui::TableViewDataSource* plainSource_ = nullptr;
  std::shared_ptr<ZEGetMoreCell> getMoreCell_;
  std::shared_ptr<ZEFooterCell> footerCell_;
  std::shared_ptr<ZEBaseData> category_;
  std::string categoryName_;
  std::int64_t dataId_ = 0;
  std::string uuid_;
  std::string heightKey_;
  gfx::Point loadingCenter_;
  std::vector<ui::IndexPath> heightChanged_;

  ObjectListCoreDelegate* delegate_ = nullptr;
  ZENavigationController* context_ = nullptr;
  Widget* currentController_ = nullptr;
  bool refreshing_ = false;

  // The load this list is waiting for (its answer, or the news that it was dropped).
  // The task holds the list as its sender; the engine holds the task while it runs.
  std::weak_ptr<ZETask> pending_;

  // Scroll memory: end of the last drag on the monotonic clock, its direction and
  // where the present drag began.
  std::optional<std::int64_t> lastDragEndMs_;
  bool lastDown_ = false;
  double dragStartY_ = 0;
};
