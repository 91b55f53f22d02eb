#pragma once

// The twin of the paged list that drives the custom table: the same registry,
// category binding, paging, height cache, layouts and tap dispatch, with rows the
// custom table places itself, a selection-status report and row deletion through
// the table. Its registry copy is its own, read on its first connection.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ZEDataObserver.h"
#include "frame/ObjectListModelController.h"
#include "frame/ZECustomTableView.h"
#include "layout/UniviewProtocols.h"
#include "platform/base/Object.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/PullRefreshHeaderView.h"

class ObjectCustomListModelControllerDelegate {
 public:
  virtual ~ObjectCustomListModelControllerDelegate() = default;
  // False keeps the list from handling the row tap; nothing: the host takes no row taps.
  virtual std::optional<bool> selectRow(const base::Value& /*univiewInfo*/, ui::IndexPath /*indexPath*/) {
    return std::nullopt;
  }
  virtual void setSelectionStatus(bool /*selected*/, const CustomTableViewCellRef& /*cell*/) {}
  virtual void deleteCell(const CustomTableViewCellRef& /*cell*/) {}
  virtual void rowDidDelete() {}
  virtual void requestDataModifyForTask(const std::shared_ptr<ZETask>& /*task*/) {}
  virtual bool touchUpUniview(Uniview& /*view*/, const base::Value& /*elementInfo*/,
                              const base::Value& /*subGroupId*/) {
    return true;
  }
  virtual void doubleTapUniview(Uniview& /*view*/, const base::Value& /*elementInfo*/,
                                const base::Value& /*subGroupId*/) {}
  virtual void scrollViewDidScroll(ui::ScrollView& /*scrollView*/) {}
};

class ObjectCustomListModelController : public base::Object,
                                        public ZEDataObserver,
                                        public CustomTableViewDataSource,
                                        public ui::ScrollViewDelegate,
                                        public UniviewDelegate,
                                        public ui::PullRefreshHeaderDelegate,
                                        public ui::ImageDownloaderDelegate {
 public:
  static constexpr std::int64_t kNeverShown = ObjectListModelController::kNeverShown;
  static constexpr double kExtraRowHeight = 65;
  static constexpr double kPicturesAfterAnswer = 1.0;
  // What a "customEmpty" name builds for an empty list: a dictionary with
  // "elements" and "frame" for the list's own element-tree view.
  using CustomEmptyBuilder = std::function<base::DictionaryRef(ZECustomTableView& table)>;
  static void registerCustomEmpty(const std::string& name, CustomEmptyBuilder builder);
  // This list's own copy of the list registry, read on first use.
  static const base::DictionaryRef& registry();

  ObjectCustomListModelController();
  ~ObjectCustomListModelController() override;
  static std::shared_ptr<ObjectCustomListModelController> create();

  void setTableView(const std::shared_ptr<ZECustomTableView>& table, const std::string& category,
                    std::int64_t dataId, const std::string& uuid);
  void setInfos(const base::DictionaryRef& entry, const std::string& uuid);
  void connctUIAndData(const std::shared_ptr<ZECustomTableView>& table, const std::string& category,
                       std::int64_t dataId);
  void displayViews();
  void removeDataObserver();

  void setDelegate(ObjectCustomListModelControllerDelegate* delegate) { delegate_ = delegate; }
  void setContext(ZENavigationController* context) { context_ = context; }
  void setCurrentController(Widget* controller) { currentController_ = controller; }
  void setSupportHighLighted(bool on) { supportHighLighted_ = on; }
  void setModelContext(std::optional<std::string> context) { modelContext_ = std::move(context); }
  bool refreshing() const { return refreshing_; }
  std::shared_ptr<ZECustomTableView> tableView() const { return table_.lock(); }

  void loadData(int requestType);
  void getMoreData();
  void displayToOffset(std::int64_t offset);
  void plomRefreshTableHeaderRestore();
  void refreshingWithPLOMHeader();
  void objectListReloadData();
  void reloadheights();
  void showImages();
  // Present for hosts; the list itself never calls them.
  void scrollCheck(ui::ScrollView& scrollView);
  void scrollToTop(ui::ScrollView& scrollView);
  void scrollToBottom(ui::ScrollView& scrollView);

  const std::shared_ptr<ui::PullRefreshHeaderView>& refreshHeader() const { return header_; }
  const std::shared_ptr<ZECustomGetMoreCell>& getMoreCell() const { return getMoreCell_; }
  const std::shared_ptr<ZECustomFooterCell>& footerCell() const { return footerCell_; }
  const std::shared_ptr<ui::Label>& emptyTipLabel() const { return emptyTip_; }
  const std::shared_ptr<ui::ImageView>& emptyImageView() const { return emptyImage_; }
  const std::shared_ptr<Uniview>& customEmptyView() const { return customEmptyView_; }

  // --- Engine observer ---
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;
  void requestDataModifyForTask(const std::shared_ptr<ZETask>& task) override;
  void taskAddedToEngine(const std::shared_ptr<ZETask>& task) override;

  // --- Custom table ---
  int numberOfSectionsInTableView(ZECustomTableView&) override { return 1; }
  int numberOfRowsInSection(ZECustomTableView& table, int section) override;
  double heightForRowAtIndexPath(ZECustomTableView& table, ui::IndexPath indexPath) override;
  CustomTableViewCellRef cellForRowAtIndexPath(ZECustomTableView& table, ui::IndexPath indexPath) override;
  void didSelectRowAtIndexPath(ZECustomTableView& table, std::optional<ui::IndexPath> indexPath) override;
  void selectionStatus(ZECustomTableView& table, bool selected,
                       std::optional<ui::IndexPath> indexPath) override;
  void deleteRowAtIndexPath(ZECustomTableView& table, std::optional<ui::IndexPath> indexPath) override;
  void rowDidDeleted(ZECustomTableView& table, std::optional<ui::IndexPath> indexPath) override;

  // --- Scrolling ---
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool decelerate) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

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

 private:
  std::shared_ptr<ObjectCustomListModelController> self();
  int itemCount() const;
  bool canGetMore() const;
  void stopLoadingView();
  void takeEmptyViewsOff();
  void showEmptyViews();
  void leaveLoad(int requestType);
  void getMoreTest();
  void picturePass();
  void scheduleReloadHeights();
  void detachFromTable();

  std::weak_ptr<ZECustomTableView> table_;
  std::shared_ptr<ZEBaseData> category_;
  std::string categoryName_;
  std::int64_t dataId_ = 0;
  std::string uuid_;
  std::string heightKey_;

  std::string name_;
  std::optional<std::string> emptyText_;
  bool noLoading_ = false;
  gfx::Point loadingCenter_;
  bool noEmptyView_ = false;
  gfx::Point emptyCenter_{160, 30};
  std::optional<std::string> customEmpty_;
  std::string model2UI_;
  std::string cellClass_;
  bool hideRefresh_ = false;
  bool hideFooter_ = false;

  std::shared_ptr<ZECustomGetMoreCell> getMoreCell_;
  std::shared_ptr<ZECustomFooterCell> footerCell_;
  std::shared_ptr<ui::PullRefreshHeaderView> header_;
  std::shared_ptr<ZELoadingAnimationView> loadingView_;
  std::shared_ptr<ui::Label> emptyTip_;
  std::shared_ptr<ui::ImageView> emptyImage_;
  std::shared_ptr<Uniview> customEmptyView_;
  std::vector<ui::IndexPath> heightChanged_;

  ObjectCustomListModelControllerDelegate* delegate_ = nullptr;
  ZENavigationController* context_ = nullptr;
  Widget* currentController_ = nullptr;
  bool supportHighLighted_ = false;
  std::optional<std::string> modelContext_;
  bool refreshing_ = false;
  std::shared_ptr<ZETask> pending_;

  std::optional<std::int64_t> lastDragEndMs_;
  int lastDirection_ = 0;
  double dragStartY_ = 0;
};
