/*
 * Declares a page that joins a header, one list controller at a time, a comment input bar and the
 * engine's answers, each reporting back through an interface the class implements. The opening
 * JSON stays in data(), and item() wraps it anew at each call, while ids and type numbers are kept
 * as fields that the photo page can reach too. The list number, 0 or 1, ties the header's tabs,
 * the lists and the saved scroll offsets together. Deleting passes through a sheet, an alert and
 * the Ugc callbacks.
 */
#pragma once

// The detail page of one feed item: a text or voice record (ntype 1018), a check-in
// (1192), or the forward of a photo or an album (1242 with ntypename 1 or 6). One
// table: above its content the header (the item, the visitor strip, the comment and
// forward tabs), below it the comment list or the forward list, each through its
// own list controller ("comment_list" over "ZAObjectCommentListData", "forward_list"
// over "ZARecordForwardListData" or "ZAObjectForwardListData"); the comment input
// bar ("DynamicFinalInputController", created by name) rests at the bottom.
//
// Opened by registry id "ZACommonFinalController" with the item's feed JSON. The
// photo page derives from it.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "core/FeedKind.h"
#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "detail/DynamicFinalInputControlling.h"
#include "detail/Ugc.h"
#include "detail/ZACommonFinalHeaderController.h"
#include "frame/ObjectListModelController.h"
#include "frame/ZEBaseViewController.h"
#include "platform/base/ScopedObservation.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"

// Named only, since the class holds them through shared_ptr; a source file that calls into these
// types has to include their headers itself.
class ZEBaseData;
class ZETiledImageView;
namespace ui {
class TableView;
}

// The header, list, input bar, sheet and alert call this object directly through their delegate
// interfaces, so a signature changed here has to match the interface; override makes the compiler
// refuse a mismatch.
class ZACommonFinalController : public ZEBaseViewController,
                                public ObjectListModelControllerDelegate,
                                public ZEDataObserver,
                                public InputCommentManagerDelegate,
                                public ZACommonFinalHeaderDelegate,
                                public UgcDelegate,
                                public ui::ActionSheetDelegate,
                                public ui::AlertViewDelegate {
 public:
  // Marks a list whose offset has not been stored. The largest int32 is used because 0 is a real
  // offset, the top of the list, and could not tell "at the top" from "not saved".
  static constexpr std::int32_t kUnsaved = std::numeric_limits<std::int32_t>::max();
  // These two numbers do three jobs: they index offsets_, they are the listType arguments here,
  // and they equal the 0 and 1 the header passes on a tab tap. Changing a value means changing all
  // of those places.
  static constexpr int kCommentList = 0;
  static constexpr int kForwardList = 1;
  static constexpr const char* kCommentCategory = "ZAObjectCommentListData";
  static constexpr const char* kRecordForwardCategory = "ZARecordForwardListData";
  static constexpr const char* kObjectForwardCategory = "ZAObjectForwardListData";
  static constexpr const char* kForwardUploadCategory = "ZAUploadForwardPost";
  static constexpr const char* kRecordForwardUploadCategory = "ZAUploadRecordForward";
  static constexpr const char* kCommentUploadCategory = "ZAUploadCommentPost";
  static constexpr const char* kCommentListId = "comment_list";
  static constexpr const char* kForwardListId = "forward_list";
  // Arguments of list tasks.
  static constexpr const char* kCommentListType = "kCommentList_Int32_Type";
  // ZADetailViewController spells the same key texts as literals when it pushes the comment page,
  // so a key changed here has to be changed there too.
  static constexpr const char* kCommentListObjectId = "kCommentList_Int64_Objectid";
  static constexpr const char* kCommentListFuid = "kCommentList_Int64_Fuid";

  ZACommonFinalController();
  ~ZACommonFinalController() override;

  // --- Lifecycle ---
  bool widgetWillShow(bool animated) override;
  void viewDidLoad() override;
  void viewDidUnload() override;
  void widgetWillAppear() override;
  void widgetWillDisAppear() override;
  void widgetDidDisAppear() override;
  void widgetDidPop() override;

  // --- What the photo page replaces ---
  virtual void initServiceTypeIds();
  // A subclass's version runs for calls made once construction is over; a call from this class's
  // own constructor would still run the version of this class.
  virtual void setCommentAndForwardCount();
  virtual base::DictionaryRef inputDataDictionary();

  // --- Lists ---
  void regiestTableViewController(int listType);
  void unrigesterTableListController(int listType);
  void willLoadHttpDataWidthTask(const std::shared_ptr<ZETask>& task) override;
  bool touchUpUniview(Uniview& view, const base::Value& elementInfo, const base::Value& subGroupId) override;
  // An engaged optional holding true for every row, whatever the element or path; an empty
  // optional would be a third answer, distinct from false.
  std::optional<bool> selectRow(const base::Value&, ui::IndexPath) override { return true; }

  // --- Header ---
  void headerControllerWillChangeViewFrame(ZACommonFinalHeaderController& header, const gfx::Rect& frame,
                                           bool animated) override;
  // The answer steers the header: on true it selects the tab and slides the cursor, on false it
  // leaves both as they were. Return true only when the list really changed, or tab and list would
  // disagree.
  bool headerControllerWillChangeListTo(ZACommonFinalHeaderController& header, int listType) override;
  void commonFinalHeader(ZACommonFinalHeaderController& header, ui::View& icon) override;

  // --- Input bar ---
  void setActionParam(const base::DictionaryRef& param);
  void dealingCommentReply(const base::Value& info);
  void restoreContentOffset();
  void commentInputViewWillBegin(ui::View& inputView) override;
  void commentInputViewWillChangeFrame(ui::View& inputView, const gfx::Rect& frame) override;
  void commentInputViewComplete(ui::View& inputView) override;
  void commentInputViewCancel(ui::View& inputView) override;

  // --- Engine ---
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;
  void requestDataModifyForTask(const std::shared_ptr<ZETask>& task) override;

  void refreshVisitorData();

  // --- Deleting one's own record ---
  void deleteRecord();
  // Told apart from the next overload by the first argument alone, the sheet or the alert that was
  // tapped.
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int index) override;
  void deleteRecordPrepare(std::int64_t rid, std::int64_t uid) override;
  void deleteRecordFinished(std::int64_t rid, std::int64_t uid, bool success) override;
  const std::shared_ptr<ui::ActionSheet>& sheet() const { return sheet_; }
  const std::shared_ptr<ui::AlertView>& alert() const { return alert_; }

  // --- What tests and subclasses look at ---
  ZEJson item() const { return ZEJson::jsonWithObject(data()); }
  std::int64_t objectId() const { return objectId_; }
  std::int64_t ownerId() const { return ownerId_; }
  std::int64_t sourceId() const { return sourceId_; }
  std::int64_t sourceOwnerId() const { return sourceOwnerId_; }
  int type() const { return type_; }
  int repeatType() const { return repeatType_; }
  bool bRepeated() const { return bRepeated_; }
  int currentListType() const { return currentListType_; }
  const std::string& titleString() const { return titleString_; }
  const std::string& usageAction() const { return usageAction_; }
  // Indexes offsets_ without a range check, so listType has to be 0 or 1; compare the result with
  // kUnsaved before using it as an offset.
  std::int32_t savedOffset(int listType) const { return offsets_[listType]; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::View>& listWhiteBG() const { return listWhiteBG_; }
  const std::shared_ptr<ZACommonFinalHeaderController>& headerController() const { return headerController_; }
  const std::shared_ptr<ObjectListModelController>& objectListController() const {
    return objectListController_;
  }
  const std::shared_ptr<DynamicFinalInputControlling>& inputController() const { return inputController_; }
  const std::shared_ptr<ui::View>& deleteButton() const { return deleteButton_; }
  // What the list on show is bound to.
  const std::string& listCategory() const { return listCategory_; }
  std::int64_t listDataId() const { return listDataId_; }

 protected:
  ui::ViewRef loadView() override;
  std::shared_ptr<ZACommonFinalController> self();
  bool push(const std::string& uuid, const base::Value& data);
  // Taps every page handles alike: the reply (21) and the shared dispatcher.
  void dispatchTap(const base::Value& elementInfo);
  void setTitleString(std::string title) { titleString_ = std::move(title); }
  void setRightButton(std::shared_ptr<ui::View> button);

  std::int64_t objectId_ = 0;
  std::int64_t ownerId_ = 0;
  std::int64_t sourceId_ = 0;
  std::int64_t sourceOwnerId_ = 0;
  int type_ = 0;
  int repeatType_ = 0;
  bool bRepeated_ = false;

 private:
  // The cast also accepts a number that matches no FeedKind, so a switch over the result needs a
  // default branch.
  FeedKind kind() const { return static_cast<FeedKind>(type_); }
  class ElementTaps;
  void adjustWhiteBGFrame();
  void keepHeaderInset(bool showHeader);
  void keepHeaderInsetLater();
  void observeEngine();
  void countsFromStore(const std::shared_ptr<ZETask>& task, bool success);
  void forwardUploaded(const std::shared_ptr<ZETask>& task);
  void commentUploadFailed(const std::shared_ptr<ZETask>& task, const base::Error& error);
  bool isForwardOfThisItem(const std::shared_ptr<ZETask>& task) const;

  std::shared_ptr<ObjectListModelController> objectListController_;
  // Both slots are written out because a shorter list would fill the rest with 0, and the forward
  // list would then look as if it had been left at the top.
  std::array<std::int32_t, 2> offsets_{kUnsaved, kUnsaved};
  int currentListType_ = kCommentList;
  std::shared_ptr<ZEBaseData> visitorListData_;
  bool firstSwitchToForwardList_ = true;
  int offsetOfCommentListTableView_ = 0;
  std::shared_ptr<DynamicFinalInputControlling> inputController_;
  int lastContentOffsetYBeforeKeyboardUp_ = 0;
  // Held weakly: the view can go away at any time, so lock it and check for null before each use.
  std::weak_ptr<ui::View> inputAnchorView_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ZETiledImageView> tiledBgView_;
  std::shared_ptr<ui::View> listWhiteBG_;
  std::shared_ptr<ZACommonFinalHeaderController> headerController_;
  std::shared_ptr<ElementTaps> elementTaps_;
  std::shared_ptr<ui::View> deleteButton_;
  std::string titleString_;
  std::string usageAction_;
  std::string listCategory_;
  std::int64_t listDataId_ = 0;
  // Declared after the header, input bar and list controllers, and members are destroyed in
  // reverse order, so these are released first.
  base::ScopedObservation headerDelegation_, inputDelegation_, listDelegation_;

 protected:
  // The deletion this page asked for, told back to it.
  base::ScopedObservation ugcDelegation_;
  std::shared_ptr<ui::ActionSheet> sheet_;
  std::shared_ptr<ui::AlertView> alert_;
};
