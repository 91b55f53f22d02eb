/*
 * Rebuilds the whole grid on each reload: the data source gives the count and the views, the
 * delegate gives the sizes, and the views are placed by frame in the scroll view before the
 * panel's own height and the dots are set. Lookup and removal go by the tags a reload hands out,
 * so there is no separate item list to keep in step. Data source and delegate may both be null,
 * and built-in defaults then apply. Scroll events come back to the panel only to move the dots.
 */
#include "frame/ZAScrollPanel.h"

#include <cmath>

#include "platform/ui/Animation.h"

ZAScrollPanel::ZAScrollPanel(const gfx::Rect& frame) : ui::View(frame) { initializeScrollPanel(); }

ZAScrollPanel::~ZAScrollPanel() = default;

void ZAScrollPanel::initializeScrollPanel() {
  setBackgroundColor(gfx::Color::clear());
  gfx::Rect whole{0, 0, bounds().width(), bounds().height()};
  backgroundView_ = std::make_shared<ui::ImageView>(whole);
  backgroundView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  addSubview(backgroundView_);
  scrollContainer_ = std::make_shared<ui::ScrollView>(whole);
  scrollContainer_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  scrollContainer_->setPagingEnabled(true);
  // Makes the panel the scroll view's delegate, so that the two handlers at the end run and move
  // the dots after a swipe.
  scrollDelegation_ = base::delegation(scrollContainer_, this);
  addSubview(scrollContainer_);
  pageIndicator_ = std::make_shared<ZEPageIndicatorView>(
      gfx::Rect(0, bounds().height() - kIndicatorHeight, bounds().width(), kIndicatorHeight));
  pageIndicator_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleTopMargin);
  pageIndicator_->setHidden(true);
  addSubview(pageIndicator_);
}

// No answer, zero or a negative number gives 4, so the divisions by this value never meet a zero.
int ZAScrollPanel::itemNumberPerRow() {
  auto n = dataSource_ ? dataSource_->itemNumberPerRowInScrolPanel(*this) : std::nullopt;
  return n && *n > 0 ? *n : 4;
}

int ZAScrollPanel::maxRowPerPage() {
  auto n = dataSource_ ? dataSource_->maxRowNumberInScrollPanel(*this) : std::nullopt;
  return n && *n > 0 ? *n : 2;
}

// The last view counts as one more item: 7 from the data source plus an add button make 8. A
// negative answer is taken as 0.
int ZAScrollPanel::itemCount() const {
  int n = dataSource_ ? std::max(0, dataSource_->numberOfItemInScrollPanel(*const_cast<ZAScrollPanel*>(this)))
                      : 0;
  return n + (lastOprationView_ ? 1 : 0);
}

int ZAScrollPanel::rowCountOfAllPage() {
  return static_cast<int>(std::ceil(static_cast<double>(itemCount()) / itemNumberPerRow()));
}

int ZAScrollPanel::totalPage() const {
  auto* self = const_cast<ZAScrollPanel*>(this);
  return static_cast<int>(
      std::ceil(static_cast<double>(itemCount()) / (self->itemNumberPerRow() * self->maxRowPerPage())));
}

// Drops the fraction: at a width of 320, offset 300 is still page 0, although updatePageIndicator
// already marks page 1.
int ZAScrollPanel::currentPageIndex() const {
  double w = scrollContainer_->bounds().width();
  return w > 0 ? static_cast<int>(scrollContainer_->contentOffset().x / w) : 0;
}

void ZAScrollPanel::removeAllItem() {
  // Works on a copy of the list, since each removal changes the scroll view's own. The last view
  // goes too, but lastOprationView_ keeps it alive for the next reload to put back.
  auto items = scrollContainer_->subviews();
  for (const auto& v : items) v->removeFromSuperview();
}

void ZAScrollPanel::reloadDataAnimated(bool animated) {
  removeAllItem();
  gfx::Size pad, mar, item{63, 82};
  if (delegate_) {
    pad = delegate_->pagePaddingOfScrollPanel(*this);
    mar = delegate_->itemMarginOfScrollPanel(*this);
    item = delegate_->itemSizeOfScrollPanel(*this);
  }
  gfx::Rect f = frame();
  int pages = totalPage(), perRow = itemNumberPerRow(), count = itemCount(), rows = maxRowPerPage();
  double height;
  if (pages < 2) {
    int r = static_cast<int>(std::ceil(static_cast<double>(count) / perRow));
    height = 2 * pad.height + r * item.height + (r - 1) * mar.height;
    pageIndicator_->setHidden(true);
  } else {
    // The dots take the place of the bottom padding.
    height = pad.height + rows * item.height + (rows - 1) * mar.height + kIndicatorHeight;
    pageIndicator_->setHidden(false);
  }
  // updatePageIndicator divides by the scroll view's width, so the sizes from the delegate must
  // add up to that width for pages and dots to agree.
  double pageWidth = std::trunc(2 * pad.width + perRow * item.width + (perRow - 1) * mar.width);
  scrollContainer_->setContentSize({pages * pageWidth, height});
  for (int i = 0; i < count; ++i) {
    // With 4 a row and 2 rows, item 13 gives page 1 and k 5, hence row 1, column 1.
    int page = i / (perRow * rows), k = i % (perRow * rows);
    int row = k / perRow, column = k % perRow;
    // Without a data source the count is at most 1, and that one is the last view, so the null
    // pointer is not reached.
    ui::ViewRef view = lastOprationView_ && i == count - 1 ? lastOprationView_
                                                           : dataSource_->scrollPanelViewOfIndex(*this, i);
    if (!view) continue;
    view->setFrame({pad.width + page * pageWidth + column * (item.width + mar.width),
                    pad.height + row * (item.height + mar.height), item.width, item.height});
    view->setTag(itemTagOfIndex(i));
    scrollContainer_->addSubview(view);
  }
  changeFrame({f.x(), f.y(), f.width(), height}, animated);
  updatePageIndicator();
}

void ZAScrollPanel::changeFrame(const gfx::Rect& target, bool animated) {
  // A refusal keeps only the old frame; a reload has already placed the items by then.
  if (delegate_ && !delegate_->scrollPanelShouldChangeFrame(*this, target, animated)) return;
  if (animated) {
    ui::Animation::animate(0.4, [&] { setFrame(target); });
  } else {
    setFrame(target);
  }
}

void ZAScrollPanel::updatePageIndicator() {
  pageIndicator_->setTotalPageSize(totalPage());
  int w = static_cast<int>(scrollContainer_->bounds().width());
  if (w <= 0) return;
  double x = scrollContainer_->contentOffset().x;
  // Rounds to the nearest page: at width 320, offset 150 gives 0 and offset 170 gives 1.
  pageIndicator_->changePageTo(static_cast<int>(std::floor((x - w / 2) / w)) + 1);
}

ui::View* ZAScrollPanel::itemViewAtIndex(int index) const {
  for (const auto& v : scrollContainer_->subviews())
    if (v->tag() == itemTagOfIndex(index)) return v.get();
  return nullptr;
}

std::size_t ZAScrollPanel::indexOfItemView(const ui::View* view) const {
  // The pointer is only compared until it matches, so null or a view from elsewhere ends in
  // kNotFound.
  for (const auto& v : scrollContainer_->subviews())
    if (v.get() == view) return static_cast<std::size_t>(view->tag() - kItemTagBase);
  return kNotFound;
}

void ZAScrollPanel::setLastOprationView(ui::ViewRef view) {
  lastOprationView_ = std::move(view);
  reloadDataAnimated(false);
}

void ZAScrollPanel::setBackgroundImage(gfx::Image image) { backgroundView_->setImage(std::move(image)); }

void ZAScrollPanel::removeItemAtIndex(int index, bool animated,
                                      std::function<void(bool finished)> completion) {
  // Taken before anything moves and still counting the item to be removed. If the data source has
  // dropped it already, the last view falls outside the range and stays where it was.
  int count = itemCount();
  ui::View* removed = itemViewAtIndex(index);
  auto move = [this, index, count] {
    // Every later item takes the place and the tag its predecessor had.
    std::vector<std::pair<ui::View*, gfx::Rect>> places;
    // Views and frames are gathered before any change, because lookups go by tag and retagging
    // midway would make two views share one. Removing 2 of 5 gives view 3 the frame of 2 and tag
    // 1002, then view 4 the old frame of 3 and tag 1003.
    for (int j = index; j < count; ++j) {
      auto* v = itemViewAtIndex(j);
      places.push_back({v, v ? v->frame() : gfx::Rect()});
    }
    if (places.empty()) return;
    if (places.front().first) places.front().first->removeFromSuperview();
    for (std::size_t k = 1; k < places.size(); ++k) {
      if (!places[k].first) continue;
      places[k].first->setFrame(places[k - 1].second);
      places[k].first->setTag(itemTagOfIndex(index + static_cast<int>(k) - 1));
    }
  };
  if (!animated) {
    move();
    if (completion) completion(true);
    return;
  }
  if (!removed) {
    ui::Animation::animate(0.3, move, completion);
    return;
  }
  // The move uses the bare panel pointer, so this reference keeps the panel alive until the fade
  // has ended.
  auto keep = ref();
  ui::Animation::animate(
      0.3, [&] { removed->setAlpha(0); },
      [keep, move, completion](bool) { ui::Animation::animate(0.3, move, completion); });
}

void ZAScrollPanel::scrollViewDidEndDragging(ui::ScrollView&, bool) { updatePageIndicator(); }

void ZAScrollPanel::scrollViewDidEndDecelerating(ui::ScrollView&) { updatePageIndicator(); }
