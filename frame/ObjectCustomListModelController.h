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

#include "frame/ObjectListCore.h"
#include "frame/ZECustomTableView.h"

class ObjectCustomListModelControllerDelegate : public ObjectListCoreDelegate {
 public:
  virtual void setSelectionStatus(bool /*selected*/, const CustomTableViewCellRef& /*cell*/) {}
  virtual void deleteCell(const CustomTableViewCellRef& /*cell*/) {}
  virtual void rowDidDelete() {}
};

class ObjectCustomListModelController : public ObjectListCore, public CustomTableViewDataSource {
 public:
  static constexpr double kPicturesAfterAnswer = 1.0;
  // What a "customEmpty" name builds for an empty list: a dictionary with
  // "elements" and "frame" for the list's own element-tree view.
  using CustomEmptyBuilder = std::function<base::DictionaryRef(ZECustomTableView& table)>;
  static void registerCustomEmpty(const std::string& name, CustomEmptyBuilder builder);
  // This list's own copy of the list registry, read on first use.
  static const base::DictionaryRef& registry();

  // What a host may set besides the binding.
  struct Options {
    bool highlighted = false;                   // rows highlight while touched
    std::optional<std::string> modelContext{};  // the element-tree views' context
  };
  using Params = ObjectListParams<ZECustomTableView, ObjectCustomListModelControllerDelegate, Options>;

  ObjectCustomListModelController();
  ~ObjectCustomListModelController() override;
  static std::shared_ptr<ObjectCustomListModelController> create();
  // A controller bound as the parameters say.
  static std::shared_ptr<ObjectCustomListModelController> open(const Params& params);
  void bind(const Params& params);

  // --- Binding piece by piece (open() does all of it) ---
  void setTableView(const std::shared_ptr<ZECustomTableView>& table, const std::string& category,
                    std::int64_t dataId, const std::string& uuid);
  void setDelegate(ObjectCustomListModelControllerDelegate* delegate) { setCoreDelegate(delegate); }
  void setSupportHighLighted(bool on) { supportHighLighted_ = on; }
  void setModelContext(std::optional<std::string> context) { modelContext_ = std::move(context); }
  std::shared_ptr<ZECustomTableView> tableView() const;

  void objectListReloadData() override;
  using ObjectListCore::reloadheights;
  // Present for hosts; the list itself never calls them.
  void scrollCheck(ui::ScrollView& scrollView);
  void scrollToTop(ui::ScrollView& scrollView);
  void scrollToBottom(ui::ScrollView& scrollView);

  const std::shared_ptr<ZECustomGetMoreCell>& getMoreCell() const { return getMoreCell_; }
  const std::shared_ptr<ZECustomFooterCell>& footerCell() const { return footerCell_; }
  const std::shared_ptr<ui::Label>& emptyTipLabel() const { return emptyTip_; }
  const std::shared_ptr<ui::ImageView>& emptyImageView() const { return emptyImage_; }
  const std::shared_ptr<Uniview>& customEmptyView() const { return customEmptyView_; }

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

 protected:
  void setInfos(const base::DictionaryRef& entry, const std::string& uuid) override;
  void adoptTable(ui::ScrollView& table) override;
  void releaseTable(ui::ScrollView& table) override;
  void reloadTable(ui::ScrollView& table) override;
  void reloadTableRows(ui::ScrollView& table, const std::vector<ui::IndexPath>& rows) override;
  bool tableHasRow(ui::ScrollView& table, ui::IndexPath row) override;
  std::vector<PictureRow> visiblePictureRows(ui::ScrollView& table) override;
  ui::View& getMoreRow() override { return *getMoreCell_; }
  void setGetMoreLoading(bool loading) override { getMoreCell_->startLoading(loading); }
  void reloadAfterAnswer() override;
  void showEmptyViews() override;
  void willDisplay(bool first) override;
  void startFirstRefresh() override { refreshingWithPLOMHeader(); }
  void pictureArrived(ui::IndexPath path) override;

 private:
  ObjectCustomListModelControllerDelegate* delegate() const {
    return static_cast<ObjectCustomListModelControllerDelegate*>(coreDelegate());
  }
  static ZECustomTableView& custom(ui::ScrollView& table) { return static_cast<ZECustomTableView&>(table); }

  bool hideFooter_ = false;
  std::shared_ptr<ZECustomGetMoreCell> getMoreCell_;
  std::shared_ptr<ZECustomFooterCell> footerCell_;
  base::ScopedObservation tableDelegation_;
};
