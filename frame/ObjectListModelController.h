#pragma once

// A paged list on a host screen: the host owns a table, binds a controller to it
// with a data category, a data id and a list id of the list registry, and from
// then on the controller is the table's data source and delegate and an observer
// of the category in the request engine. It loads the first page (through the
// pull-to-refresh header, or directly when the list hides it) and further pages
// when the get-more row shows, shows a loading view while an empty list loads and
// an empty view when the answer holds no items, lays items out through the
// registry's layout class (keeping each row's height in the item itself), loads
// the rows' pictures once scrolling stops, and hands taps to the host or to the
// shared tap dispatcher.
//
// Host order: setTableView(), setContext(), setDelegate(), setCurrentController(),
// optionally setTop(), setInsert(), setSupportHighLighted(), setGdtData(); then
// displayToOffset() with the saved offset (kNeverShown the first time); when the
// screen has gone, removeDataObserver() and release. The engine keeps the
// controller alive until removeDataObserver().
//
// Main thread only.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "layout/UniviewProtocols.h"
#include "platform/base/Object.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/PullRefreshHeaderView.h"
#include "platform/ui/TableView.h"

class Uniview;
class ZEBaseData;
class ZECell;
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

// What a host may hear from its list. Every operation is optional.
class ObjectListModelControllerDelegate {
 public:
  virtual ~ObjectListModelControllerDelegate() = default;
  // With the refreshing flag when a load starts and when its answer or failure arrives.
  virtual void setLoadingAnimation(bool /*loading*/) {}
  // Before a task goes to the engine: the host adds its own arguments.
  virtual void willLoadHttpDataWidthTask(const std::shared_ptr<ZETask>& /*task*/) {}
  // A row was tapped (its tap info and the index path of its item). False keeps
  // the list from handling it; nothing means the host does not take row taps.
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
  virtual void longPressedUniview(Uniview& /*view*/, const base::Value& /*elementInfo*/,
                                  const base::Value& /*subGroupId*/) {}
  virtual void scrollViewDidScroll(ui::ScrollView& /*scrollView*/) {}
  virtual void scrollViewDidEndDragging(ui::ScrollView& /*scrollView*/, bool /*decelerate*/) {}
  virtual void scrollViewDidEndDecelerating(ui::ScrollView& /*scrollView*/) {}
  // The category changed its data in place: first the task, then dataModify().
  virtual void requestDataModifyForTask(const std::shared_ptr<ZETask>& /*task*/) {}
  virtual void dataModify() {}
};

// The ad view the list shows in its ad row, registered by name as "ZEGdtView".
class ZEGdtViewing {
 public:
  virtual ~ZEGdtViewing() = default;
  virtual void setData(const ZEJson& data) = 0;
};

class ObjectListModelController : public base::Object,
                                  public ZEDataObserver,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public UniviewDelegate,
                                  public ui::PullRefreshHeaderDelegate,
                                  public ui::ImageDownloaderDelegate {
 public:
  // displayToOffset() of a list that has not been shown before.
  static constexpr std::int64_t kNeverShown = std::numeric_limits<std::int32_t>::max();
  static constexpr double kExtraRowHeight = 65;
  static constexpr int kAdRow = 6;
  static constexpr double kAdRowHeight = 245;
  static constexpr double kFirstDisplayPull = -80;
  static constexpr double kDoubleFlickMs = 300;
  static constexpr const char* kTopicCategory = "ZAPKIDInfoData";

  ObjectListModelController();
  ~ObjectListModelController() override;

  static std::shared_ptr<ObjectListModelController> create();

  // --- Binding ---
  void setTableView(const std::shared_ptr<ui::TableView>& table, const std::string& category,
                    std::int64_t dataId, const std::string& uuid);
  void setInfos(const base::DictionaryRef& entry, const std::string& uuid);
  void connctUIAndData(const std::shared_ptr<ui::TableView>& table, const std::string& category,
                       std::int64_t dataId);
  void displayViews();
  void removeDataObserver();

  // --- Host wiring (none owned) ---
  void setDelegate(ObjectListModelControllerDelegate* delegate) { delegate_ = delegate; }
  void setContext(ZENavigationController* context) { context_ = context; }
  void setCurrentController(Widget* controller) { currentController_ = controller; }
  int top() const { return top_; }
  void setTop(int top);
  gfx::EdgeInsets insert() const { return insert_; }
  void setInsert(gfx::EdgeInsets insets) { insert_ = insets; }
  bool supportHighLighted() const { return supportHighLighted_; }
  void setSupportHighLighted(bool on) { supportHighLighted_ = on; }
  const std::optional<std::string>& modelContext() const { return modelContext_; }
  void setModelContext(std::optional<std::string> context) { modelContext_ = std::move(context); }
  const ZEJson& gdtData() const { return gdtData_; }
  void setGdtData(ZEJson data) { gdtData_ = std::move(data); }
  bool refreshing() const { return refreshing_; }
  void setRefreshing(bool on) { refreshing_ = on; }
  std::shared_ptr<ui::TableView> tableView() const { return table_.lock(); }

  // --- Loading and showing ---
  // 0 refreshes (the first page), 1 fetches the next page.
  void loadData(int requestType);
  void getMoreData();
  void displayToOffset(std::int64_t offset);
  void justSetOffset(std::int64_t offset);
  void plomRefreshTableHeaderRestore();
  void refreshingWithPLOMHeader();
  void objectListReloadData();
  void reloadheights();
  void showImages();
  void scrollToTop();
  void scrollToBottom();

  // --- What tests and hosts look at ---
  const std::string& uuid() const { return uuid_; }
  const std::string& heightKey() const { return heightKey_; }
  const std::shared_ptr<ui::PullRefreshHeaderView>& refreshHeader() const { return header_; }
  const std::shared_ptr<ZEGetMoreCell>& getMoreCell() const { return getMoreCell_; }
  const std::shared_ptr<ZEFooterCell>& footerCell() const { return footerCell_; }
  const std::shared_ptr<ZELoadingAnimationView>& loadingView() const { return loadingView_; }
  const std::shared_ptr<ui::Label>& emptyTipLabel() const { return emptyTip_; }
  const std::shared_ptr<ui::ImageView>& emptyImageView() const { return emptyImage_; }
  bool hideRefreshView() const { return hideRefresh_; }
  // Item index of a table row; -1 for the ad row and the rows after the items.
  int itemIndexForRow(int row) const;

  // --- Engine observer ---
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;
  void requestDataModifyForTask(const std::shared_ptr<ZETask>& task) override;
  void taskAddedToEngine(const std::shared_ptr<ZETask>& task) override;

  // --- Table ---
  int numberOfSections(ui::TableView&) override { return 1; }
  int numberOfRows(ui::TableView& table, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool decelerate) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;

  // --- Item views ---
  void touchUpUniview(Uniview& view, const base::Value& elementInfo, const base::Value& subGroupId) override;
  void doubleTapUniview(Uniview& view, const base::Value& elementInfo,
                        const base::Value& subGroupId) override;
  void longPressedUniview(Uniview& view, const base::Value& elementInfo,
                          const base::Value& subGroupId) override;

  // --- Header ---
  void pullRefreshHeaderDidTriggerRefresh(ui::PullRefreshHeaderView& header) override;
  bool pullRefreshHeaderIsLoading(ui::PullRefreshHeaderView& header) override;
  std::optional<double> pullRefreshHeaderLastUpdated(ui::PullRefreshHeaderView& header) override;

  // --- Pictures ---
  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;

 private:
  std::shared_ptr<ObjectListModelController> self();
  std::shared_ptr<ZEBaseData> category() const { return category_; }
  int itemCount() const;
  bool canGetMore() const;
  bool adShown() const;
  int extraRow() const;
  ZEJson itemForRow(int row) const;
  ui::IndexPath itemIndexPath(int row) const;
  std::shared_ptr<ZEModel2UI> layout() const;
  ui::TableViewCellRef adCell(ui::TableView& table);
  void takeEmptyViewsOff();
  void showEmptyViews();
  void stopLoadingView();
  void leaveLoad(const std::shared_ptr<ZETask>& task);
  void getMoreTest(bool onlyWhenShown);
  void doubleFlickCheck(ui::ScrollView& scrollView);
  void picturePass();
  void topicTapped(const base::Value& touch);
  void topicAnswered(const std::shared_ptr<ZETask>& task, bool succeeded);
  void dispatchTap(const base::Value& touch);
  void detachFromTable();

  // Binding.
  std::weak_ptr<ui::TableView> table_;
  std::shared_ptr<ZEBaseData> category_;
  std::string categoryName_;
  std::int64_t dataId_ = 0;
  std::string uuid_;
  std::string model2UI_;
  std::string cellClass_;
  std::string heightKey_;

  // Settings of the registry entry.
  std::string name_;
  bool hideRefresh_ = false;
  bool noLoading_ = false;
  bool noEmptyView_ = false;
  bool hideFooter_ = true;
  gfx::Point loadingCenter_;
  gfx::Point emptyCenter_{160, 30};
  gfx::Point emptyImgCenter_{160, 30};
  std::optional<std::string> emptyText_;
  std::optional<std::string> emptyImageName_;
  std::optional<std::string> customEmpty_;

  // Views.
  std::shared_ptr<ZEGetMoreCell> getMoreCell_;
  std::shared_ptr<ZEFooterCell> footerCell_;
  std::shared_ptr<ui::PullRefreshHeaderView> header_;
  std::shared_ptr<ZELoadingAnimationView> loadingView_;
  std::shared_ptr<ui::Label> emptyTip_;
  std::shared_ptr<ui::ImageView> emptyImage_;

  // Host wiring.
  ObjectListModelControllerDelegate* delegate_ = nullptr;
  ZENavigationController* context_ = nullptr;
  Widget* currentController_ = nullptr;
  int top_ = 0;
  gfx::EdgeInsets insert_;
  bool supportHighLighted_ = false;
  std::optional<std::string> modelContext_;
  ZEJson gdtData_;
  bool refreshing_ = false;

  // The load this list is waiting for (its answer, or the news that it was dropped).
  // The task holds the list as its sender; the engine holds the task while it runs.
  std::weak_ptr<ZETask> pending_;

  // Scroll memory: end of the last drag on the monotonic clock, its direction and
  // where the present drag began.
  std::optional<std::int64_t> lastDragEndMs_;
  int lastDirection_ = 0;
  double dragStartY_ = 0;
};
