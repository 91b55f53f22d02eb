#pragma once

// The twin of the paged list for lists that show several consecutive items per row
// (four photos, four people): the registry's layout class groups the category's
// items into rows, and each row is laid out and drawn as one cell. It pages,
// refreshes through the pull-to-refresh header and keeps row heights in the items
// like the paged list; it has no loading, empty or ad views and loads no pictures.
// A row's height is kept in the list item of the same index (rows and items need
// not match one to one; a row without such an item is measured each time).
//
// Main thread only.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ZEDataObserver.h"
#include "frame/ObjectListModelController.h"
#include "layout/UniviewProtocols.h"
#include "platform/base/Object.h"
#include "platform/ui/PullRefreshHeaderView.h"
#include "platform/ui/TableView.h"

class ObjectGroupListModelController : public base::Object,
                                       public ZEDataObserver,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public UniviewDelegate,
                                       public ui::PullRefreshHeaderDelegate {
 public:
  static constexpr std::int64_t kNeverShown = ObjectListModelController::kNeverShown;
  static constexpr double kExtraRowHeight = 65;

  ObjectGroupListModelController();
  ~ObjectGroupListModelController() override;
  static std::shared_ptr<ObjectGroupListModelController> create();

  // --- Binding ---
  void setTableView(const std::shared_ptr<ui::TableView>& table, const std::string& category,
                    std::int64_t dataId, const std::string& uuid);
  void setInfos(const base::DictionaryRef& entry, const std::string& uuid);
  void connctUIAndData(const std::shared_ptr<ui::TableView>& table, const std::string& category,
                       std::int64_t dataId);
  void displayViews();
  void removeDataObserver();

  void setDelegate(ObjectListModelControllerDelegate* delegate) { delegate_ = delegate; }
  void setContext(ZENavigationController* context) { context_ = context; }
  void setCurrentController(Widget* controller) { currentController_ = controller; }
  bool refreshing() const { return refreshing_; }
  std::shared_ptr<ui::TableView> tableView() const { return table_.lock(); }

  // --- Loading and showing ---
  void loadData(int requestType);
  void getMoreData();
  void displayToOffset(std::int64_t offset);
  void plomRefreshTableHeaderRestore();
  void refreshingWithPLOMHeader();
  void reloadheights();

  // --- What tests and hosts look at ---
  const base::ArrayRef& groupedData() const { return groupData_; }
  const std::string& heightKey() const { return heightKey_; }
  const std::shared_ptr<ui::PullRefreshHeaderView>& refreshHeader() const { return header_; }
  const std::shared_ptr<ZEGetMoreCell>& getMoreCell() const { return getMoreCell_; }
  const std::shared_ptr<ZEFooterCell>& footerCell() const { return footerCell_; }
  // Kept from the registry entry; nothing here acts on them.
  std::int64_t centerX() const { return centerX_; }
  std::uint32_t hintColor() const { return hintColor_; }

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

 private:
  std::shared_ptr<ObjectGroupListModelController> self();
  int groupCount() const;
  bool canGetMore() const;
  void rebuildGroups();
  // The list item that keeps row r's height, when it can.
  ZEJson heightHolder(int row) const;
  base::DictionaryRef rowInfo(ui::TableView& table, int row, bool onlyHeight) const;
  void leaveLoad();
  void getMoreTest(bool onlyWhenShown);

  std::weak_ptr<ui::TableView> table_;
  std::shared_ptr<ZEBaseData> category_;
  std::string categoryName_;
  std::int64_t dataId_ = 0;
  std::string uuid_;
  std::string heightKey_;

  std::string name_;
  std::optional<std::string> noPermission_, dataDeleted_, emptyText_, emptyImageName_;
  std::int64_t centerX_ = std::numeric_limits<std::int32_t>::max();
  std::uint32_t hintColor_ = 0xFF999999;
  std::string model2UI_;
  std::string cellClass_;
  bool hideRefresh_ = false;

  base::ArrayRef groupData_;
  std::vector<ui::IndexPath> heightChanged_;

  std::shared_ptr<ZEGetMoreCell> getMoreCell_;
  std::shared_ptr<ZEFooterCell> footerCell_;
  std::shared_ptr<ui::PullRefreshHeaderView> header_;

  ObjectListModelControllerDelegate* delegate_ = nullptr;
  ZENavigationController* context_ = nullptr;
  Widget* currentController_ = nullptr;
  bool refreshing_ = false;
  // Not owned: the task holds the list as its sender (see ObjectListModelController).
  std::weak_ptr<ZETask> pending_;
};
