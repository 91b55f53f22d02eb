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
#include <string>

#include "frame/ObjectListModelController.h"

class ObjectGroupListModelController : public ObjectListCore, public ui::TableViewDataSource {
 public:
  using Params = ObjectListParams<ui::TableView, ObjectListModelControllerDelegate>;

  ObjectGroupListModelController();
  ~ObjectGroupListModelController() override;
  static std::shared_ptr<ObjectGroupListModelController> create();
  // A controller bound as the parameters say.
  static std::shared_ptr<ObjectGroupListModelController> open(const Params& params);
  void bind(const Params& params);

  // --- Binding piece by piece (open() does all of it) ---
  void setTableView(const std::shared_ptr<ui::TableView>& table, const std::string& category,
                    std::int64_t dataId, const std::string& uuid);
  void setDelegate(ObjectListModelControllerDelegate* delegate) { setCoreDelegate(delegate); }
  std::shared_ptr<ui::TableView> tableView() const;

  using ObjectListCore::reloadheights;

  // --- What tests and hosts look at ---
  const base::ArrayRef& groupedData() const { return groupData_; }
  const std::shared_ptr<ZEGetMoreCell>& getMoreCell() const { return plainGetMoreCell(); }
  const std::shared_ptr<ZEFooterCell>& footerCell() const { return plainFooterCell(); }
  // Kept from the registry entry; nothing here acts on them.
  std::int64_t centerX() const { return centerX_; }
  std::uint32_t hintColor() const { return hintColor_; }

  // --- Table ---
  int numberOfSections(ui::TableView&) override { return 1; }
  int numberOfRows(ui::TableView& table, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;

 protected:
  void setInfos(const base::DictionaryRef& entry, const std::string& uuid) override;
  void willLoad() override;
  void taskMade(const std::shared_ptr<ZETask>& task) override;
  void finishLoad(int requestType, bool answered) override;
  void scrollRested(ui::ScrollView& scrollView, bool afterAnimation) override;
  bool loadsPictures() const override { return false; }
  void objectListReloadData() override;

 private:
  ObjectListModelControllerDelegate* delegate() const {
    return static_cast<ObjectListModelControllerDelegate*>(coreDelegate());
  }
  int groupCount() const;
  // The list item that keeps row r's height, when it can.
  ZEJson heightHolder(int row) const;
  base::DictionaryRef groupInfo(ui::TableView& table, int row, bool onlyHeight) const;

  std::optional<std::string> noPermission_, dataDeleted_, emptyImageName_;
  std::int64_t centerX_ = std::numeric_limits<std::int32_t>::max();
  std::uint32_t hintColor_ = 0xFF999999;

  base::ArrayRef groupData_;
};
