/*
 * Keeps one screen's bar content and lays it out inside a single display view that is built on
 * demand. The stack first calls displayViewcheckItemsWithBack to get that view, then
 * positionDisplayContent to fill it. Setters store their value and go through updateIfNeeded,
 * which lays out again only while the display view has a superview; otherwise the new value waits
 * for the next positionDisplayContent. Both paths choose their views in getNeedDisplayView and
 * place them in computeItemSize, so the rules for what shows and where live in one place.
 */
#include "frame/ZENavigationItem.h"

#include <cmath>

#include "core/ZANavigationButtonHelper.h"
#include "core/ZEStretchableImageCache.h"
#include "frame/ZEBundleImage.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"

namespace {

void detach(const ui::ViewRef& v) {
  if (v) v->removeFromSuperview();
}

// Counts UTF-8 code points by skipping continuation bytes, those of the form 10xxxxxx. For "é",
// stored as C3 A9, the first byte counts and the second does not, giving 1 where size() gives 2.
std::size_t characterCount(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

}  // namespace

// The observer captures this. Its handle is the last member, so it is set up after all the state
// memoryWarning touches and is destroyed before that state.
ZENavigationItem::ZENavigationItem()
    : memoryWarning_(base::NotificationCenter::defaultCenter().observe(
          ui::Application::kDidReceiveMemoryWarning,
          [this](const base::Notification&) { memoryWarning(); })) {}

// A superview can hold its own reference to the display view, so dropping displayView_ alone could
// leave it in the bar.
ZENavigationItem::~ZENavigationItem() { detach(displayView_); }

void ZENavigationItem::setTitle(const std::string& title) {
  if (title == title_) return;
  title_ = title;
  updateIfNeeded(false, nullptr);
}

void ZENavigationItem::setTitleView(const ui::ViewRef& view) {
  if (view == titleView_) return;
  detach(titleView_);
  titleView_ = view;
  // Layout may narrow the view's frame, so the size it arrived with is kept here. A 200 point view
  // squeezed to 150 between wide side views gets its 200 back once there is room.
  rcTitleView_ = view ? view->frame() : gfx::Rect();
  updateIfNeeded(false, nullptr);
}

void ZENavigationItem::setLeftBarViewItem(const ui::ViewRef& view, bool animated) {
  if (view == left_) return;
  auto old = left_;
  left_ = view;
  // left_ already holds the new view, so the old one has to be handed over separately to be faded
  // out or removed. An old view without a superview needs neither and is passed as null.
  updateIfNeeded(animated, old && old->superview() ? old : nullptr);
}

void ZENavigationItem::setRightBarViewItem(const ui::ViewRef& view, bool animated) {
  if (view == right_) return;
  auto old = right_;
  right_ = view;
  updateIfNeeded(animated, old && old->superview() ? old : nullptr);
}

void ZENavigationItem::setHidesBackView(bool hides, bool animated) {
  if (hides == hidesBackView_) return;
  hidesBackView_ = hides;
  updateIfNeeded(animated, nullptr);
}

void ZENavigationItem::refresh() { updateIfNeeded(false, nullptr); }

std::shared_ptr<ui::Button> ZENavigationItem::textButton(const std::string& title, double width,
                                                         Action action) {
  auto& cache = ZEStretchableImageCache::sharedInstance();
  auto normal = cache.imageNamed("navigation_btn.png", 19, 19);
  auto pressed = cache.imageNamed("navigation_btn_pressed.png", 19, 19);
  // Without the picture the button keeps the bar's usual button height.
  double height = normal.isNull() ? 30 : normal.size().height;
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(0, 0, width, height));
  if (!normal.isNull()) button->setBackgroundImage(normal, ui::kStateNormal);
  if (!pressed.isNull()) button->setBackgroundImage(pressed, ui::kStateHighlighted);
  button->setTitle(title, ui::kStateNormal);
  button->setTitle(title, ui::kStateHighlighted);
  button->setTitleColor(gfx::Color::rgba(1, 1, 1, 0.75), ui::kStateDisabled);
  button->setFont(gfx::Font::boldSystemFont(14));
  button->setTitleShadowColor(gfx::Color::rgba(0, 0, 0, double(0x44) / 255), ui::kStateNormal);
  button->setTitleShadowColor(gfx::Color::rgba(0, 0, 0, double(0x33) / 255), ui::kStateDisabled);
  button->titleLabel().setShadowOffset({0, 1});
  if (action)
    button->addTarget(
        nullptr, [action](ui::Control&) { action(); }, ui::kTouchDown);
  return button;
}

// Each call makes a new button, so the equality test in setRightBarViewItem never stops it, even
// when the title is the same.
void ZENavigationItem::setRightBarButton(const std::string& title, Action action, bool animated) {
  auto n = characterCount(title);
  double width = n == 4 ? 74 : n == 3 ? 63 : 44;
  setRightBarViewItem(textButton(title, width, std::move(action)), animated);
}

void ZENavigationItem::setLeftBarButton(const std::string& title, Action action, bool animated) {
  double width = characterCount(title) == 3 ? 64 : 54;
  setLeftBarViewItem(textButton(title, width, std::move(action)), animated);
}

ui::ViewRef ZENavigationItem::buildBackButton(Action action) {
  // An empty action is accepted: it is tested on the tap, so the button then does nothing.
  return ZANavigationButtonHelper::createNavView(ZEBundleImage::named("globle_return_btn_top@2x.png"),
                                                 {0, 3, 0, -3}, -7, nullptr, [action](ui::Control&) {
                                                   if (action) action();
                                                 });
}

void ZENavigationItem::setBackBarButton(const std::string&, Action action, bool) {
  setLeftBarViewItem(buildBackButton(std::move(action)), false);
}

ui::ViewRef ZENavigationItem::displayViewcheckItemsWithBack(const std::string&, ZENavigationController* stack,
                                                            int width, int height) {
  // The button is built once, for a stack holding more than one controller or for the shell's
  // square stack itself. Later calls keep it without testing the stack again; hiding it is left to
  // getNeedDisplayView.
  if (!backBarButton_ && stack) {
    auto square = ZEFrameShell::shared().squareNavigationController();
    if (stack->getControllerStackCount() > 1 || square.get() == stack) {
      backBarButton_ = buildBackButton(base::weakly(stack, &ZENavigationController::private_navigate_back));
    }
  }
  checkTitleLabel();
  // The content comes out here and returns in positionDisplayContent, so a caller that skips the
  // second call gets a display view without these four.
  detach(left_);
  detach(titleView_);
  detach(titleLabel_);
  detach(right_);
  if (!displayView_) {
    displayView_ = ui::View::make();
    displayView_->setBackgroundColor(gfx::Color::clear());
  }
  displayView_->setFrame({0, 0, double(width), double(height)});
  return displayView_;
}

void ZENavigationItem::positionDisplayContent(int offset) {
  auto views = getNeedDisplayView();
  if (!displayView_) return;
  // Views already in place are not added again. Nothing is removed here, unlike in updateIfNeeded.
  for (const auto& v : {views.left, views.mid, views.right}) {
    if (v && v->superview() != displayView_.get()) displayView_->addSubview(v);
  }
  computeItemSize(views, offset);
}

ZENavigationItem::Resolved ZENavigationItem::getNeedDisplayView() {
  Resolved r;
  // A left view set by the owner wins over the back button, and hidesBackView_ affects only the
  // back button. With neither, the left side stays null and layout gives it zero width.
  r.left = left_ ? left_ : (!hidesBackView_ ? backBarButton_ : nullptr);
  if (titleView_) {
    r.mid = titleView_;
  } else {
    checkTitleLabel();
    r.mid = titleLabel_;
  }
  r.right = right_;
  return r;
}

// Creates the label on first use and copies title_ into it on each call. That is why setTitle need
// not touch the label, and why the label can be dropped on a memory warning without losing its
// text.
void ZENavigationItem::checkTitleLabel() {
  if (!titleLabel_) {
    titleLabel_ = std::make_shared<ui::Label>(gfx::Rect(0, 0, 30, 30));
    titleLabel_->setBackgroundColor(gfx::Color::clear());
    titleLabel_->setTextAlignment(ui::TextAlignment::Center);
    titleLabel_->setTextColor(gfx::Color::white());
    titleLabel_->setFont(gfx::Font::boldSystemFont(19));
    titleLabel_->setShadowColor(gfx::Color::rgba(0, 0, 0, 0.36));
    titleLabel_->setShadowOffset({0, 1});
  }
  titleLabel_->setText(title_);
}

void ZENavigationItem::computeItemSize(const Resolved& views, int offset) {
  ++layoutCount_;
  if (!displayView_) return;
  double dw = displayView_->bounds().width(), dh = displayView_->bounds().height();
  gfx::Rect l = views.left ? views.left->frame() : gfx::Rect();
  gfx::Rect r = views.right ? views.right->frame() : gfx::Rect();
  gfx::Size m;
  if (views.mid) {
    // A title view uses the size saved in setTitleView, since its current frame may already be
    // narrowed; the label is measured afresh from its text.
    m = views.mid == titleView_ ? rcTitleView_.size : views.mid->sizeThatFits({0, 0});
  }
  if (views.left) views.left->setFrame({7, std::trunc((dh - l.height()) / 2), l.width(), l.height()});
  if (views.right) {
    views.right->setFrame({dw - r.width() - 7, std::trunc((dh - r.height()) / 2), r.width(), r.height()});
  }
  if (!views.mid) return;
  // The 24 points are a 7 point margin at each edge and a 5 point gap on each side of the middle
  // view.
  double space = std::trunc(dw - 24 - l.width() - r.width());
  double mw = std::min(m.width, space);
  double y = std::trunc((dh - m.height) / 2);
  double c = (dw - mw) / 2;
  // The middle view is centred on the whole bar if that clears both sides, otherwise in the space
  // between them. With a bar of 320, left 44 and right 54, space is 198. A 100 wide title has c =
  // 110 and stays there; a 198 wide one has c = 61 and would end at 259, too close to the right
  // view, so it starts at 44 + 12 = 56.
  double x = (c > 7 + l.width() + 5 && c + mw + 5 < dw - r.width() - 7)
                 ? offset + c
                 : offset + l.width() + 12 + std::trunc((space - mw) / 2);
  views.mid->setFrame({x, y, mw, m.height});
}

void ZENavigationItem::updateIfNeeded(bool animated, ui::ViewRef removeView) {
  // Off the bar there is nothing to lay out or animate, but the replaced view must still go.
  if (!displayView_ || !displayView_->superview()) {
    detach(removeView);
    return;
  }
  auto views = getNeedDisplayView();
  if (!animated) {
    // An earlier animated change may have left a view at alpha 0, so the chosen ones are made
    // opaque again.
    for (const auto& v : {views.left, views.mid, views.right}) {
      if (v) v->setAlpha(1);
    }
    // Everything is taken out before the chosen views go back in, so a label replaced by a title
    // view, or a back button replaced by a left view, does not stay behind.
    detach(left_);
    detach(titleView_);
    detach(titleLabel_);
    detach(right_);
    if (backBarButton_ && backBarButton_ != views.left) detach(backBarButton_);
    for (const auto& v : {views.left, views.right, views.mid}) {
      if (v) displayView_->addSubview(v);
    }
    computeItemSize(views, 0);
    detach(removeView);
    return;
  }
  for (const auto& v : {views.left, views.right, views.mid}) {
    if (!v) continue;
    // A view that already has a superview keeps full alpha; a newcomer starts transparent. This
    // must be read before addSubview, which gives every view a superview.
    v->setAlpha(v->superview() ? 1 : 0);
    displayView_->addSubview(v);
  }
  computeItemSize(views, 0);
  auto self = base::sharedFrom<ZENavigationItem>(this);
  // The completion runs after this call has returned, so it copies the views it needs and holds
  // the item only weakly. The replaced view is detached even if the item is gone by then.
  std::weak_ptr<ZENavigationItem> weak = self;
  ui::Animation::animate(
      0.3,
      [&] {
        if (removeView) removeView->setAlpha(0);
        if (backBarButton_) backBarButton_->setAlpha(backBarButton_ == views.left ? 1 : 0);
        if (left_) left_->setAlpha(left_ == views.left ? 1 : 0);
        if (titleView_) titleView_->setAlpha(titleView_ == views.mid ? 1 : 0);
        if (titleLabel_) titleLabel_->setAlpha(titleLabel_ == views.mid ? 1 : 0);
      },
      [weak, removeView, views](bool) {
        auto item = weak.lock();
        detach(removeView);
        if (!item) return;
        if (item->backBarButton_ && item->backBarButton_ != views.left) detach(item->backBarButton_);
        if (item->left_ && item->left_ != views.left) detach(item->left_);
        if (item->titleView_ && item->titleView_ != views.mid) detach(item->titleView_);
        if (item->titleLabel_ && item->titleLabel_ != views.mid) detach(item->titleLabel_);
      });
}

void ZENavigationItem::memoryWarning() {
  // A display view in use is left alone. Otherwise it and the label are dropped, as both can be
  // rebuilt, while the views supplied by the owner are kept and only detached from the old display
  // view.
  if (displayView_ && displayView_->superview()) return;
  displayView_.reset();
  titleLabel_.reset();
  detach(left_);
  detach(titleView_);
  detach(right_);
}
