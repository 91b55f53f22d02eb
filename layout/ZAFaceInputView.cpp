/*
 * Draws the face table as one wide grid inside a paged scroll view and turns touches on it into
 * delegate calls. The grid builds its key list once, and both drawing and hit testing work from a
 * key's index in that list, so they must agree on page, row and column. On a reset the page width
 * passes from the scroll view to the grid, whose new frame then gives the content size and the
 * number of dots. The delegate is kept in the grid alone, held weakly, and the keyboard reads it
 * back from there.
 */
#include "layout/ZAFaceInputView.h"

#include <cmath>

#include "core/ZAStretchableImageCache.h"
#include "layout/LayoutResources.h"
#include "layout/ZAUtils_Emotional.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/BundleImages.h"

// --- Keys ---

std::shared_ptr<ZAFaceInputSubViewItem> ZAFaceInputSubViewItem::itemWithcommand(std::string command,
                                                                                std::string imageName) {
  auto item = std::make_shared<ZAFaceInputSubViewItem>();
  item->command = std::move(command);
  item->imageName = std::move(imageName);
  return item;
}

// --- Page dots ---

ZAUIPageControl::ZAUIPageControl(const gfx::Rect& frame) : ui::PageControl(frame) {
  activeImage_ = ui::BundleImages::named("expressions_icon_blue@2x.png");
  inactiveImage_ = ui::BundleImages::named("expressions_icon_gray@2x.png");
  updateDots();
}

void ZAUIPageControl::setActiveImage(gfx::Image image) {
  activeImage_ = std::move(image);
  updateDots();
}

void ZAUIPageControl::setInactiveImage(gfx::Image image) {
  inactiveImage_ = std::move(image);
  updateDots();
}

// Dots that are image views get this control's images and their sizes; any other
// subview is left as the platform draws it.
void ZAUIPageControl::updateDots() {
  // The counter goes up for image views and other subviews alike, so a dot's place among the
  // subviews is taken as its page number.
  int i = 0;
  for (const auto& view : subviews()) {
    if (auto* dot = dynamic_cast<ui::ImageView*>(view.get())) {
      const gfx::Image& image = i == currentPage() ? activeImage_ : inactiveImage_;
      dot->setImage(image);
      gfx::Rect f = dot->frame();
      dot->setFrame({f.x(), f.y(), image.size().width, image.size().height});
    }
    ++i;
  }
  setNeedsLayout();
}

// --- Key grid ---

ZAFaceInputSubView::ZAFaceInputSubView(const gfx::Rect& frame, int inputStyle)
    : ui::View(frame), originFrameWidth_(static_cast<int>(frame.width())), inputStyle_(inputStyle) {
  setContentMode(ui::ContentMode::Redraw);
  // The keys come first, because the width set next is the page width times pages(), which needs
  // faceCount_. With 70 faces and a 320-point frame the grid becomes 3 * 320 = 960 points wide.
  buildStyle();
  setFrame({frame.x(), frame.y(), getInputViewWidth(), frame.height()});
}

void ZAFaceInputSubView::buildStyle() {
  arrOfButtons_.clear();
  auto table = ZAUtils_Emotional::sharedInstance();
  faceCount_ = table->numberOfFace();
  // An unknown style leaves no keys, yet faceCount_ is already set, so the grid still spans its
  // pages.
  if (inputStyle_ < 0 || inputStyle_ > 2) return;
  for (std::size_t i = 0; i < faceCount_; ++i) {
    const std::string* name = table->faceStringForIndex(i);
    // A missing name gives an empty command, but the key keeps its slot. The picture number is the
    // face's index in the table, fixed before function keys shift the list.
    arrOfButtons_.push_back(ZAFaceInputSubViewItem::itemWithcommand(
        name ? *name : std::string(), "emotions_" + std::to_string(i) + "@2x.png"));
  }
  // A key starts out as a face, so a function key must be marked or its command would be reported
  // as a face name.
  auto function = [](const char* command, const char* image) {
    auto item = ZAFaceInputSubViewItem::itemWithcommand(command, image);
    item->itemtype = ZAFaceInputSubViewItem::kFunction;
    return item;
  };
  // Every full page of faces ends with its function keys; the last page gets none.
  for (std::size_t k = kKeysPerPage; k < faceCount_; k += kKeysPerPage) {
    // With 70 faces k takes 32 and 64, and delete lands at indices 31 and 63. Each insertion moves
    // the later faces one place on, which is why the pages are filled from the front.
    if (inputStyle_ == 1) {
      arrOfButtons_.insert(arrOfButtons_.begin() + static_cast<long>(k - 1),
                           function("delete", "global_delete_expressions_btn@2x.png"));
    } else if (inputStyle_ == 2) {
      // Return goes in first and delete behind it, at 30 and 31 on the first page; the face that
      // stood at 30 moves to 32, the start of the next page.
      arrOfButtons_.insert(arrOfButtons_.begin() + static_cast<long>(k - 2),
                           function("return", "Record_btn_lock@2x.png"));
      arrOfButtons_.insert(arrOfButtons_.begin() + static_cast<long>(k - 1),
                           function("delete", "global_delete_expressions_btn@2x.png"));
    }
  }
}

int ZAFaceInputSubView::pages() const { return static_cast<int>(faceCount_ / kKeysPerPage) + 1; }

void ZAFaceInputSubView::reset() {
  if (auto* parent = superview()) {
    gfx::Rect s = parent->frame();
    // The new page width must be stored before getInputViewWidth() multiplies it. Without a
    // superview the old width stays and the grid is only redrawn.
    originFrameWidth_ = static_cast<int>(s.width());
    setFrame({s.x(), s.y(), getInputViewWidth(), s.height()});
  }
  setNeedsDisplay();
}

void ZAFaceInputSubView::draw(gfx::Canvas& canvas, const gfx::Rect&) {
  gfx::Rect r = bounds();
  double x = r.x(), y = r.y(), w = r.width(), h = r.height();
  // A gradient from near-white at the top to light grey at the foot, in 2-point bands.
  int bands = static_cast<int>(std::floor(h * 0.5));
  // At a height of 216 there are 108 bands, the last at a level of about 0.817. Below 2 points
  // there are none, so the division by bands is not reached.
  for (int i = 0; i < bands; ++i) {
    double level = 0.9804 - (0.1648 / bands) * i;
    canvas.fillRect({x, y + 2.0 * i, w, 2}, gfx::Color::rgba(level, level, level, 1));
  }
  canvas.fillRect({x, y, w, 1}, gfx::Color::rgba(0.3568, 0.368, 0.3921, 1));
  canvas.fillRect({x, y + 1, w, 1}, gfx::Color::white());
  // Four rows of 40 plus 7 put the line at 167, just under the keys' touch area, which ends before
  // 166.
  double separator = y + 4.0 * faceRectHeight_ + 7;
  canvas.fillRect({x, separator, w, 1}, gfx::Color::rgba(0.7058, 0.7058, 0.7058, 1));
  canvas.fillRect({x, separator + 1, w, 1}, gfx::Color::white());

  for (std::size_t i = 0; i < arrOfButtons_.size(); ++i) {
    gfx::Image image = LayoutResources::image(arrOfButtons_[i]->imageName);
    // A key without a picture is left blank but keeps its slot and still answers touches.
    if (image.isNull()) continue;
    // Index 43 is page 1, column 3, row 1: on 320-point pages its cell starts at x 440, y 40, and
    // the picture is centred in it at whole points.
    int page = static_cast<int>(i) / kKeysPerPage, column = static_cast<int>(i) % kColumns;
    int row = (static_cast<int>(i) % kKeysPerPage) / kColumns;
    int iw = static_cast<int>(image.size().width), ih = static_cast<int>(image.size().height);
    double kx = std::trunc(originFrameWidth_ * page + faceRectWidth_ * column + (faceRectWidth_ - iw) * 0.5);
    double ky = std::trunc(faceRectHeight_ * row + (faceRectHeight_ - ih) * 0.5);
    canvas.drawImage(image, {kx, ky, static_cast<double>(iw), static_cast<double>(ih)});
  }
}

int ZAFaceInputSubView::keyIndexAt(gfx::Point point) const {
  int x = static_cast<int>(point.x);
  // Row 1 starts at y 46, and y 166 falls past the last row. On 320-point pages the point (330,
  // 50) gives row 1, page 1, column 0, so index 0 + 8 * (1 + 4) = 40.
  int row = (static_cast<int>(point.y) - 6) / faceRectHeight_;
  if (row > kRows - 1 || originFrameWidth_ <= 0) return -1;
  int page = x / originFrameWidth_;
  int column = (x % originFrameWidth_) / faceRectWidth_;
  long index = column + kColumns * (row + kRows * page);
  // Compared unsigned, so a point above or left of the grid finds nothing.
  if (static_cast<unsigned long>(index) >= arrOfButtons_.size()) return -1;
  return static_cast<int>(index);
}

void ZAFaceInputSubView::touchesEnded(const ui::TouchSet& touches, const ui::Event&) {
  if (touches.empty()) return;
  // Only the first touch counts, at the place where it is lifted, so sliding to another key picks
  // that one.
  int index = keyIndexAt(touches.front()->locationInView(this));
  if (index >= 0) executeCommand(*arrOfButtons_[static_cast<std::size_t>(index)]);
}

void ZAFaceInputSubView::executeCommand(const ZAFaceInputSubViewItem& key) {
  auto d = delegate();
  if (!d || !faceInputView_) return;
  // The type is tested before the command, so a face named "delete" would still be reported as a
  // face.
  if (key.itemtype == ZAFaceInputSubViewItem::kFace) {
    d->faceInputViewFaceSelect(*faceInputView_, key.command);
  } else if (key.command == "delete") {
    d->faceInputViewBackWord(*faceInputView_, &key);
  } else if (key.command == "return") {
    d->faceInputViewReturnEntered(*faceInputView_, &key);
  }
}

// --- Keyboard ---

ZAFaceInputView::ZAFaceInputView(const gfx::Rect& frame, std::weak_ptr<ZAFaceInputViewDelegate> delegate,
                                 int inputStyle)
    : ui::View(frame), inputStyle_(inputStyle) {
  double w = frame.width(), h = frame.height();
  setBackgroundColor(gfx::Color::white());

  scrollViewFace_ = std::make_shared<ui::ScrollView>(gfx::Rect(0, 0, w, h));
  scrollViewFace_->setPagingEnabled(true);
  scrollViewFace_->setClipsToBounds(true);
  scrollDelegation_ = base::delegation(scrollViewFace_, this);
  addSubview(scrollViewFace_);

  faceInputSubView_ = std::make_shared<ZAFaceInputSubView>(gfx::Rect(0, 0, w, h), inputStyle);
  faceInputSubView_->setFaceInputView(this);
  scrollViewFace_->addSubview(faceInputSubView_);
  scrollViewFace_->setContentSize(faceInputSubView_->frame().size);

  pageControl_ = std::make_shared<ZAUIPageControl>(gfx::Rect(0, h - 50, w, 50));
  pageControl_->setNumberOfPages(1);
  pageControl_->addTarget(
      this, [this](ui::Control&) { changePage(); }, ui::kValueChanged);
  addSubview(pageControl_);

  customButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  // Centred on (286, 191). Added after the page dots, it lies over their strip, y 166 to 216 at
  // the standard height.
  customButton_->setFrame({286 - 69 / 2.0, 191 - 49 / 2.0, 69, 49});
  customButton_->setTitle("完成");
  ui::Label& title = customButton_->titleLabel();
  title.setBackgroundColor(gfx::Color::clear());
  title.setTextAlignment(ui::TextAlignment::Center);
  customButton_->setTitleColor(gfx::Color::white());
  customButton_->setFont(gfx::Font::boldSystemFont(15));
  customButton_->setTitleShadowColor(gfx::Color::rgba(0, 0, 0, 0x5B / 255.0));
  title.setShadowOffset({0, 1});
  auto& images = ZAStretchableImageCache::sharedInstance();
  customButton_->setBackgroundImage(images.imageNamed("select_friend_btn_top@2x.png", 23, 23));
  customButton_->setBackgroundImage(images.imageNamed("select_friend_btn_top_pressed@2x.png", 23, 23),
                                    ui::kStateHighlighted);
  customButton_->addTarget(
      this, [this](ui::Control&) { onClickCustomButton(); }, ui::kTouchUpInside);
  addSubview(customButton_);

  // Uses the scroll view, the grid and the page dots, so all three must exist by now.
  reset();
  setDelegate(std::move(delegate));
}

// The grid is shared and may outlive the keyboard, so its plain back pointer is cleared;
// executeCommand() then drops any touch.
ZAFaceInputView::~ZAFaceInputView() { faceInputSubView_->setFaceInputView(nullptr); }

void ZAFaceInputView::setDelegate(std::weak_ptr<ZAFaceInputViewDelegate> delegate) {
  faceInputSubView_->setDelegate(std::move(delegate));
}

void ZAFaceInputView::setCustomButtonTitle(const std::string& title) { customButton_->setTitle(title); }

void ZAFaceInputView::onClickCustomButton() {
  if (auto d = delegate()) d->faceInputViewReturnEntered(*this, nullptr);
}

void ZAFaceInputView::onClickCustomDeleteButton() {
  if (auto d = delegate()) d->faceInputViewBackWord(*this, nullptr);
}

void ZAFaceInputView::reset() {
  // The grid goes first, since the content size is read from its new frame. A content width of 960
  // over 320 gives 3 pages; a zero width gives 0 instead of a division by zero.
  faceInputSubView_->reset();
  scrollViewFace_->setContentSize(faceInputSubView_->frame().size);
  double width = scrollViewFace_->bounds().width();
  pageControl_->setNumberOfPages(
      width > 0 ? static_cast<int>(std::floor(scrollViewFace_->contentSize().width / width)) : 0);
  pageControl_->setCurrentPage(0);
}

void ZAFaceInputView::needOritation() {
  if (auto* parent = superview()) {
    gfx::Rect all{0, 0, parent->bounds().width(), parent->bounds().height()};
    setFrame(all);
    // Must happen before reset(), as the grid takes its page width from the scroll view's frame.
    scrollViewFace_->setFrame(all);
  }
  reset();
}

void ZAFaceInputView::changePage() {
  int page = pageControl_->currentPage();
  pageControl_->setCurrentPage(page);
  double width = scrollViewFace_->bounds().width();
  scrollViewFace_->setContentOffset({page * width, 0}, true);
}

void ZAFaceInputView::updatePageFromOffset() {
  double width = scrollViewFace_->bounds().width();
  if (width <= 0) return;
  // Rounds down: at width 320 an offset of 639.6 is cut to 639 and is still page 1, while 640 is
  // page 2.
  pageControl_->setCurrentPage(
      static_cast<int>(std::floor(std::trunc(scrollViewFace_->contentOffset().x) / width)));
}

void ZAFaceInputView::scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) {
  // While the content still glides the page is not settled; scrollViewDidEndDecelerating() reads
  // it afterwards.
  if (!decelerate) updatePageFromOffset();
}

void ZAFaceInputView::scrollViewDidEndDecelerating(ui::ScrollView&) { updatePageFromOffset(); }
