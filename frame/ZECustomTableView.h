#pragma once

// A table on a plain scroll view: it asks its data source for sections, rows and
// whole-point row heights, keeps as subviews only the rows inside the visible band,
// remembers every cell it handed out with its index path (asking again for an
// index path gives the same cell while it lives), puts cells that leave the band
// into a reuse pool that the next run-loop turn empties, and places a header above
// and a footer below the rows. It lays itself out again on every change of its
// content offset. Cells report touches to the table, which turns them into
// selection calls on the data source.
//
// Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Value.h"
#include "platform/ui/Animation.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"

class ZECustomTableView;
class ZELoadingAnimationView;
class Uniview;

// Base of the rows; the table sets their frames.
class CustomTableViewCell : public ui::View {
 public:
  explicit CustomTableViewCell(std::string reuseIdentifier = {});
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  // For cells made by class name, which start without one.
  void setReuseIdentifier(std::string identifier) { reuseIdentifier_ = std::move(identifier); }
  // A row of the class registered under the name, or null.
  static std::shared_ptr<CustomTableViewCell> cellNamed(const std::string& className,
                                                        std::string reuseIdentifier);

 private:
  std::string reuseIdentifier_;
};

using CustomTableViewCellRef = std::shared_ptr<CustomTableViewCell>;

// A handed-out or placed cell with its index path; records are found by index path.
struct CustomTableCellAndMultiIndexPath {
  ui::IndexPath indexPath;
  CustomTableViewCellRef cell;
  bool operator==(const CustomTableCellAndMultiIndexPath& other) const {
    return indexPath == other.indexPath;
  }
  bool operator==(const ui::IndexPath& path) const { return indexPath == path; }
};

// Every operation is optional; what is left out gives no rows, no height, no cell.
class CustomTableViewDataSource {
 public:
  virtual ~CustomTableViewDataSource() = default;
  virtual int numberOfSectionsInTableView(ZECustomTableView&) { return 0; }
  virtual int numberOfRowsInSection(ZECustomTableView&, int /*section*/) { return 0; }
  virtual double heightForRowAtIndexPath(ZECustomTableView&, ui::IndexPath) { return 0; }
  virtual CustomTableViewCellRef cellForRowAtIndexPath(ZECustomTableView&, ui::IndexPath) { return nullptr; }
  // A placed cell left the view.
  virtual void cellRevoked(ZECustomTableView&, const CustomTableViewCellRef&, ui::IndexPath) {}
  // Yes when a touch begins on a row; no when it is cancelled or ends as a tap.
  virtual void selectionStatus(ZECustomTableView&, bool /*selected*/, std::optional<ui::IndexPath>) {}
  virtual void didSelectRowAtIndexPath(ZECustomTableView&, std::optional<ui::IndexPath>) {}
  virtual void deleteRowAtIndexPath(ZECustomTableView&, std::optional<ui::IndexPath>) {}
  virtual void rowDidDeleted(ZECustomTableView&, std::optional<ui::IndexPath>) {}
};

class ZECustomTableView : public ui::ScrollView, public ui::AnimationDelegate {
 public:
  static constexpr double kHeightAnimationSeconds = 0.1;
  static constexpr const char* kReloadHeightAnimationID = "kReloadHeightAnimationID";

  explicit ZECustomTableView(const gfx::Rect& frame = {});
  ~ZECustomTableView() override;

  // Not owned; the owner clears it before it goes.
  void setDataSource(CustomTableViewDataSource* dataSource) { dataSource_ = dataSource; }
  CustomTableViewDataSource* dataSource() const { return dataSource_; }

  // Rebuilds on the next run-loop turn (every call schedules one).
  void reloadData();
  void reloadDataNow();
  // The layout pass.
  void updateTableView();

  CustomTableViewCellRef cellForRowAtIndexPath(ui::IndexPath indexPath);
  CustomTableViewCellRef dequeueReusableCellWithIdentifier(const std::string& identifier);
  void addIntoReuse(const CustomTableViewCellRef& cell);
  // Empties the pool and forgets handed-out cells that nothing else holds.
  void checkExist();
  std::optional<ui::IndexPath> indexPathForCell(const CustomTableViewCell& cell) const;
  std::vector<CustomTableViewCellRef> visibleCells() const;
  std::vector<ui::IndexPath> visibleIndexPath() const;
  int numberOfSectionsInColumn(int column = 0) const;
  int numberOfRowsInColumn(int column, int section) const;
  gfx::Rect rectForRowAtIndexPath(ui::IndexPath indexPath) const;
  int heightForIndexPath(ui::IndexPath indexPath) const;
  // An animated height change of a row that does not scroll.
  void setHeightForIndexPath(ui::IndexPath indexPath, int height);
  // An animated height change that scrolls: type 1 centres the row, type 0 brings
  // its top into view, any other type does not scroll.
  void relaodHeightAtIndexPath(std::optional<ui::IndexPath> indexPath, int height, int animationType);
  void reloadRowsAtIndexPaths(const std::vector<ui::IndexPath>& indexPaths);

  const ui::ViewRef& tableHeaderView() const { return header_; }
  void setTableHeaderView(ui::ViewRef view);
  const ui::ViewRef& tableFooterView() const { return footer_; }
  void setTableFooterView(ui::ViewRef view);
  int offsetX() const { return offsetX_; }
  void setOffsetX(int x) { offsetX_ = x; }
  int offsetY() const { return offsetY_; }
  void setOffsetY(int y) { offsetY_ = y; }

  // --- From the cells ---
  void doSelectionStatus(CustomTableViewCell& cell);
  void didUnselectionStatus(CustomTableViewCell& cell);
  void didSelectRows(CustomTableViewCell& cell);
  void deleteCell(CustomTableViewCell& cell);

  // After every layout pass that a change of the offset caused; for subclasses.
  virtual void didScroll() {}

  std::size_t reusePoolCount() const { return resuleable_.size(); }
  std::size_t handedOutCount() const { return existCells_.size(); }

  void animationDidStop(const std::string& name, bool finished, const std::any& context) override;

 protected:
  void contentOffsetDidChange() override;

 private:
  void scheduleCheckExist();
  int headerHeight() const;
  int contentHeight() const;
  void revoke(const CustomTableCellAndMultiIndexPath& record);
  std::weak_ptr<ZECustomTableView> weakSelf();

  CustomTableViewDataSource* dataSource_ = nullptr;
  std::vector<CustomTableViewCellRef> resuleable_;
  std::vector<CustomTableCellAndMultiIndexPath> visibleCells_;
  std::vector<CustomTableCellAndMultiIndexPath> existCells_;
  int sections_ = 0;
  std::vector<int> rows_;
  std::vector<std::vector<int>> rowsHeight_;
  ui::ViewRef header_;
  ui::ViewRef footer_;
  int offsetX_ = 0;
  int offsetY_ = 0;
  bool inPass_ = false;
};

// An item row: an element-tree view filled from a cell-info dictionary.
class ZECustomCell : public CustomTableViewCell {
 public:
  explicit ZECustomCell(std::string reuseIdentifier = {});
  Uniview& uniview() const { return *uniview_; }
  // The view gets the frame (0, 0, "size"), the "elements" and the "univiewInfo";
  // "r" becomes the download list. The animation flag is not used.
  void setCellInfo(const base::DictionaryRef& info, bool animation = false);
  const base::Value& downloadUrls() const { return downloadUrls_; }
  bool supportHighLighted() const { return supportHighLighted_; }
  void setSupportHighLighted(bool on) { supportHighLighted_ = on; }
  bool touchDown() const { return touchDown_; }

  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

 private:
  ZECustomTableView* table() const;
  void unpress();

  std::shared_ptr<Uniview> uniview_;
  base::Value downloadUrls_;
  bool touchDown_ = false;
  bool supportHighLighted_ = false;
};

// The row after the items while more can be loaded.
class ZECustomGetMoreCell : public CustomTableViewCell {
 public:
  explicit ZECustomGetMoreCell(std::string reuseIdentifier = {});
  void startLoading(bool loading);
  const std::shared_ptr<ZELoadingAnimationView>& loadingView() const { return loadingView_; }

 private:
  std::shared_ptr<ZELoadingAnimationView> loadingView_;
};

// The row after the items when nothing more comes: the end mark.
class ZECustomFooterCell : public CustomTableViewCell {
 public:
  explicit ZECustomFooterCell(std::string reuseIdentifier = {});
};
