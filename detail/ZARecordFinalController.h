/*
 * Holds the state that outlives the list of a tab: the ids, the current tab and one saved offset
 * for each of the two tabs. The list itself is replaced at each tab change and dropped when the
 * screen disappears, so code using list_ must allow for null. The class is at once the engine's
 * observer, the header's delegate and the list's delegate, and these roles meet in the shared
 * table.
 */
#pragma once

// A read-only detail screen of one record: the record as a header, the visitor
// strip, the comment and forward tabs, and the list of the tab; no input bar.
// Reached only by pushing its registry id "ZARecordFinalController" with the
// record's feed item; records otherwise open the shared detail page.

#include <array>
#include <cstdint>
#include <memory>

#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "detail/ZARecordHeaderController.h"
#include "frame/ObjectListModelController.h"
#include "frame/ZEBaseViewController.h"
#include "platform/base/ScopedObservation.h"

class ZEBaseData;
class ZETiledImageView;

class ZARecordFinalController : public ZEBaseViewController,
                                public ZEDataObserver,
                                public ZACommonFinalHeaderDelegate,
                                public ObjectListModelControllerDelegate {
 public:
  // Marks a tab that has not been left since the screen was shown. The largest 32-bit value is
  // used because 0 and negative offsets are real positions: with a header of 200 the table rests
  // at -200.
  static constexpr std::int32_t kUnsaved = std::numeric_limits<std::int32_t>::max();

  ZARecordFinalController();
  ~ZARecordFinalController() override;

  bool widgetWillShow(bool animated) override;
  void viewDidLoad() override;
  void widgetWillAppear() override;
  void widgetDidDisAppear() override;
  void widgetDidPop() override;

  void regiestTableViewController(int listType);
  // Takes the type being left, so call it before currentListType_ changes.
  void unrigesterTableListController(int listType);
  void refreshVisitorData();

  void headerControllerWillChangeViewFrame(ZACommonFinalHeaderController& header, const gfx::Rect& frame,
                                           bool animated) override;
  bool headerControllerWillChangeListTo(ZACommonFinalHeaderController& header, int listType) override;
  void commonFinalHeader(ZACommonFinalHeaderController&, ui::View&) override {}

  void willLoadHttpDataWidthTask(const std::shared_ptr<ZETask>& task) override;
  // Answers true for every row and opens nothing itself.
  std::optional<bool> selectRow(const base::Value&, ui::IndexPath) override { return true; }
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;

  std::int64_t recordId() const { return recordId_; }
  std::int64_t sourceRecordId() const { return sourceRecordId_; }
  bool bRepeated() const { return bRepeated_; }
  int currentListType() const { return currentListType_; }
  // listType must be 0 or 1, as it indexes the array unchecked; the result may be kUnsaved.
  std::int32_t savedOffset(int listType) const { return offsets_[listType]; }
  const std::string& listCategory() const { return listCategory_; }
  std::int64_t listDataId() const { return listDataId_; }
  const std::shared_ptr<ZARecordHeaderController>& headerController() const { return headerController_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

 protected:
  ui::ViewRef loadView() override;

 private:
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ZETiledImageView> tiledBgView_;
  std::shared_ptr<ZARecordHeaderController> headerController_;
  std::shared_ptr<ObjectListModelController> list_;
  std::shared_ptr<ZEBaseData> visitorListData_;
  std::array<std::int32_t, 2> offsets_{kUnsaved, kUnsaved};
  int currentListType_ = 0;
  bool bRepeated_ = false;
  // sourceRecordId_ equals recordId_ unless the record is a repost.
  std::int64_t recordId_ = 0, ownerId_ = 0, sourceRecordId_ = 0;
  int type_ = 0;
  std::string listCategory_;
  std::int64_t listDataId_ = 0;
  // Declared last and therefore destroyed first, before the header and list controllers they were
  // made from.
  base::ScopedObservation headerDelegation_, listDelegation_;
};
