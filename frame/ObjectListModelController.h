#pragma once

// A paged list on a host screen: the host owns a table and binds a controller to
// it with a data category, a data id and a list id of the list registry (see
// ObjectListCore for the parameters struct and the host's order); from then on the
// controller is the table's data source and delegate and an observer of the
// category in the request engine. It loads the first page (through the
// pull-to-refresh header, or directly when the list hides it) and further pages
// when the get-more row shows, shows a loading view while an empty list loads and
// an empty view when the answer holds no items, lays items out through the
// registry's layout class (keeping each row's height in the item itself), shows
// an ad in row 6 while it has ad data, loads the rows' pictures once scrolling
// stops, and hands taps to the host or to the shared tap dispatcher; two flicks
// the same way jump to that end of the list.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frame/ObjectListCore.h"

class ZEFooterCell;
class ZEGetMoreCell;
class ZELoadingAnimationView;
class ZENavigationController;
class Widget;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

// What a host may hear from its list. Every operation is optional.
class ObjectListModelControllerDelegate : public ObjectListCoreDelegate {
 public:
  // With the refreshing flag when a load starts and when its answer or failure arrives.
  virtual void setLoadingAnimation(bool /*loading*/) {}
  // Before a task goes to the engine: the host adds its own arguments.
  virtual void willLoadHttpDataWidthTask(const std::shared_ptr<ZETask>& /*task*/) {}
  virtual void longPressedUniview(Uniview& /*view*/, const base::Value& /*elementInfo*/,
                                  const base::Value& /*subGroupId*/) {}
  virtual void scrollViewDidEndDragging(ui::ScrollView& /*scrollView*/, bool /*decelerate*/) {}
  virtual void scrollViewDidEndDecelerating(ui::ScrollView& /*scrollView*/) {}
  // After requestDataModifyForTask(), once the list has reloaded.
  virtual void dataModify() {}
};

// The ad view the list shows in its ad row, registered by name as "ZEGdtView".
class ZEGdtViewing {
 public:
  virtual ~ZEGdtViewing() = default;
  virtual void setData(const ZEJson& data) = 0;
};

class ObjectListModelController : public ObjectListCore, public ui::TableViewDataSource {
 public:
  static constexpr int kAdRow = 6;
  static constexpr double kAdRowHeight = 245;
  static constexpr const char* kTopicCategory = "ZAPKIDInfoData";

  // What a host may set besides the binding.
  struct Options {
    int top = 0;                                // the header sits above this
    gfx::EdgeInsets insets{};                   // the table's resting insets
    bool highlighted = false;                   // rows highlight while touched
    std::optional<std::string> modelContext{};  // the element-tree views' context
    ZEJson gdtData{};                           // the ad of row 6
  };
  using Params = ObjectListParams<ui::TableView, ObjectListModelControllerDelegate, Options>;

  ObjectListModelController();
  ~ObjectListModelController() override;

  static std::shared_ptr<ObjectListModelController> create();
  // A controller bound as the parameters say.
  static std::shared_ptr<ObjectListModelController> open(const Params& params);
  void bind(const Params& params);

  // --- Binding piece by piece (open() does all of it) ---
  void setTableView(const std::shared_ptr<ui::TableView>& table, const std::string& category,
                    std::int64_t dataId, const std::string& uuid);
  void setDelegate(ObjectListModelControllerDelegate* delegate) { setCoreDelegate(delegate); }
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
  std::shared_ptr<ui::TableView> tableView() const;

  // --- Loading and showing (besides the core's) ---
  void justSetOffset(std::int64_t offset);
  using ObjectListCore::objectListReloadData;
  using ObjectListCore::reloadheights;
  void scrollToTop();
  void scrollToBottom();

  // --- What tests and hosts look at ---
  const std::shared_ptr<ZEGetMoreCell>& getMoreCell() const { return plainGetMoreCell(); }
  const std::shared_ptr<ZEFooterCell>& footerCell() const { return plainFooterCell(); }
  const std::shared_ptr<ZELoadingAnimationView>& loadingView() const { return loadingView_; }
  const std::shared_ptr<ui::Label>& emptyTipLabel() const { return emptyTip_; }
  const std::shared_ptr<ui::ImageView>& emptyImageView() const { return emptyImage_; }
  // Item index of a table row; -1 for the ad row and the rows after the items.
  int itemIndexForRow(int row) const;

  // --- Table ---
  int numberOfSections(ui::TableView&) override { return 1; }
  int numberOfRows(ui::TableView& table, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;

  // --- Item views ---
  void touchUpUniview(Uniview& view, const base::Value& elementInfo, const base::Value& subGroupId) override;
  void longPressedUniview(Uniview& view, const base::Value& elementInfo,
                          const base::Value& subGroupId) override;

 protected:
  void setInfos(const base::DictionaryRef& entry, const std::string& uuid) override;
  void adoptTable(ui::ScrollView& table) override;
  void willLoad() override;
  void taskMade(const std::shared_ptr<ZETask>& task) override;
  void loadEnded() override;
  void showEmptyViews() override;
  void finishLoad(int requestType, bool answered) override;
  void ownTaskEnded(const std::shared_ptr<ZETask>& task, bool succeeded) override;
  void dataModified() override;
  void willDisplay(bool first) override;
  bool takeElementTap(const base::Value& tap) override;
  void dragEnded(ui::ScrollView& scrollView, bool decelerate) override;
  void scrollRested(ui::ScrollView& scrollView, bool afterAnimation) override;
  void reloadheights() override;

 private:
  std::shared_ptr<ObjectListModelController> self();
  ObjectListModelControllerDelegate* delegate() const {
    return static_cast<ObjectListModelControllerDelegate*>(coreDelegate());
  }
  bool adShown() const;
  int extraRow() const;
  ZEJson itemForRow(int row) const;
  ui::IndexPath itemIndexPath(int row) const;
  ui::TableViewCellRef adCell(ui::TableView& table);
  void topicTapped(const base::Value& touch);
  void topicAnswered(const std::shared_ptr<ZETask>& task, bool succeeded);

  // Settings of the registry entry besides the core's.
  gfx::Point emptyImgCenter_{160, 30};
  std::optional<std::string> emptyImageName_;
  ZEJson gdtData_;
};
