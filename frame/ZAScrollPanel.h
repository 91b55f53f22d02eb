#pragma once

// A grid of equally sized item views filled from a data source: left to right and
// top to bottom in rows, rows filling pages, pages side by side in a horizontally
// paged scroll view with dots under them. The panel sets its own height to fit its
// rows (asking its delegate first). An optional last view (an add button) takes the
// place after the last item. Items are known only by their tag, 1000 + index.

#include <cstddef>
#include <functional>
#include <memory>

#include "frame/ZEPageIndicatorView.h"
#include "platform/base/ScopedObservation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

class ZAScrollPanel;

class ZAScrollPanelDataSource {
 public:
  virtual ~ZAScrollPanelDataSource() = default;
  virtual int numberOfItemInScrollPanel(ZAScrollPanel& panel) = 0;
  virtual ui::ViewRef scrollPanelViewOfIndex(ZAScrollPanel& panel, int index) = 0;
  // Rows a page; nothing: 2.
  virtual std::optional<int> maxRowNumberInScrollPanel(ZAScrollPanel&) { return std::nullopt; }
  // Items a row; nothing: 4.
  virtual std::optional<int> itemNumberPerRowInScrolPanel(ZAScrollPanel&) { return std::nullopt; }
};

class ZAScrollPanelDelegate : public ui::ScrollViewDelegate {
 public:
  // Yes lets the panel take the frame; the delegate may move its own views here.
  virtual bool scrollPanelShouldChangeFrame(ZAScrollPanel&, const gfx::Rect& /*frame*/, bool /*animated*/) {
    return true;
  }
  virtual gfx::Size pagePaddingOfScrollPanel(ZAScrollPanel&) { return {}; }
  virtual gfx::Size itemMarginOfScrollPanel(ZAScrollPanel&) { return {}; }
  virtual gfx::Size itemSizeOfScrollPanel(ZAScrollPanel&) { return {63, 82}; }
};

class ZAScrollPanel : public ui::View, public ui::ScrollViewDelegate {
 public:
  static constexpr int kItemTagBase = 1000;
  static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);
  static constexpr double kIndicatorHeight = 18;

  explicit ZAScrollPanel(const gfx::Rect& frame = {});
  ~ZAScrollPanel() override;

  // Not owned.
  void setDataSource(ZAScrollPanelDataSource* dataSource) { dataSource_ = dataSource; }
  void setDelegate(ZAScrollPanelDelegate* delegate) { delegate_ = delegate; }

  void reloadData() { reloadDataAnimated(false); }
  void reloadDataAnimated(bool animated);
  // Fades the item out, then the later items move up into the freed places.
  void removeItemAtIndex(int index, bool animated, std::function<void(bool finished)> completion = {});
  ui::View* itemViewAtIndex(int index) const;
  std::size_t indexOfItemView(const ui::View* view) const;
  int totalPage() const;
  int currentPageIndex() const;
  void removeAllItem();
  const ui::ViewRef& lastOprationView() const { return lastOprationView_; }
  void setLastOprationView(ui::ViewRef view);
  void setBackgroundImage(gfx::Image image);
  void changeFrame(const gfx::Rect& frame, bool animated);

  ui::ScrollView& scrollContainer() { return *scrollContainer_; }
  ZEPageIndicatorView& pageIndicator() { return *pageIndicator_; }

  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool decelerate) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

 private:
  void initializeScrollPanel();
  int itemNumberPerRow();
  int maxRowPerPage();
  int itemCount() const;
  int rowCountOfAllPage();
  static int itemTagOfIndex(int index) { return index + kItemTagBase; }
  void updatePageIndicator();

  std::shared_ptr<ui::ImageView> backgroundView_;
  std::shared_ptr<ui::ScrollView> scrollContainer_;
  std::shared_ptr<ZEPageIndicatorView> pageIndicator_;
  ZAScrollPanelDataSource* dataSource_ = nullptr;
  ZAScrollPanelDelegate* delegate_ = nullptr;
  ui::ViewRef lastOprationView_;
  base::ScopedObservation scrollDelegation_;
};
