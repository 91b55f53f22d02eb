/*
 * Builds a platform action sheet with three picture buttons, then rearranges it after the platform
 * has shown it. showInView runs the base presentation first, puts a dimmed view beneath the sheet,
 * lets layoutRows give the rows known sizes, and finally moves the rows found by those sizes.
 * Picture buttons go through clickButton to the delegate, while the cancelling ways end in
 * dismissWithClickedButtonIndex, which also takes the dimmed view away.
 */
#include "frame/ShareActionSheet.h"

#include <cmath>

#include "frame/UIImage_Category.h"
#include "frame/ZAUtils_Platform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {

bool isModern() { return ZAUtils_Platform::sharedInstance().isCurrentOSMoreThan7(); }

}  // namespace

// The base is initialised before modern_, so its arguments must ask isModern() again and cannot
// read the member.
ShareActionSheet::ShareActionSheet(std::weak_ptr<ShareActionSheetDelegate> delegate)
    : ui::ActionSheet("", nullptr, isModern() ? "" : "取消", "",
                      isModern() ? std::vector<std::string>{"取消", "", ""} : std::vector<std::string>{}),
      modern_(isModern()),
      actionSheetDelegate_(std::move(delegate)) {
  // The x positions step by 94: a 57-point button and a gap of 37.
  shareWXButton_ = makeShareButton(37, "share_weixin@2x.png");
  shareWXCircleFriend_ = makeShareButton(131, "share_circle_of_friends@2x.png");
  shareQQButton_ = makeShareButton(225, "share_qq@2x.png");
}

std::shared_ptr<ui::Button> ShareActionSheet::makeShareButton(double x, const char* image) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                             gfx::Rect(x, 30, kShareButtonSize, kShareButtonSize));
  button->setImage(UIImage_Category::imageNamed(image));
  ui::Button* raw = button.get();
  // The handler holds a raw pointer: a shared one would make the button own itself through its own
  // handler and never be freed.
  button->addTarget(
      this, [this, raw](ui::Control&) { clickButton(*raw); }, ui::kTouchUpInside);
  addSubview(button);
  return button;
}

void ShareActionSheet::clickButton(ui::Button& button) {
  if (auto delegate = actionSheetDelegate_.lock()) delegate->shareButtonClick(*this, button);
}

void ShareActionSheet::showInView(ui::View& view) {
  ui::ActionSheet::showInView(view);
  // The sheet keeps only its own frame below; the rest of the screen is dimmed and
  // a tap there cancels, as "取消" does.
  if (outside_) outside_->removeFromSuperview();
  outside_ = ui::View::make(view.bounds());
  outside_->setBackgroundColor(gfx::Color::rgba(0, 0, 0, 0.4));
  std::weak_ptr<base::Object> weak = weak_from_this();
  outside_->addGestureRecognizer(
      std::make_shared<ui::TapGestureRecognizer>([this, weak](ui::GestureRecognizer&) {
        // The lock keeps the sheet alive through its own dismissal; a tap after it is gone or
        // hidden does nothing.
        if (auto keep = weak.lock(); keep && isVisible())
          dismissWithClickedButtonIndex(cancelRowIndex(), true);
      }));
  view.insertSubviewBelow(outside_, this);
  gfx::Rect screen = ui::Screen::main().bounds();
  double sw = screen.width(), sh = screen.height();
  // Sets every row's position afresh, so the push of 100 points below does not add up when the
  // sheet is shown again.
  layoutRows(modern_);
  if (!modern_) {
    setFrame({0, sh - 200, sw, 200});
    for (const auto& sub : subviews()) {
      gfx::Rect f = sub->frame();
      // Rows are told by their height: 46 here, 44 in the modern layout. The picture buttons are
      // 57 high and stay put. The first row moves from y 10 to 110.
      if (f.height() == 46) sub->setFrame({f.x(), f.y() + 100, f.width(), f.height()});
    }
    return;
  }
  setFrame({0, sh - 170, sw, 200});
  for (const auto& sub : subviews()) {
    gfx::Rect f = sub->frame();
    if (f.height() != 44) continue;
    // Collected first and removed afterwards, because removing a line while walking the row's
    // subviews would change the list under the loop.
    std::vector<ui::View*> lines;
    for (const auto& inner : sub->subviews())
      if (inner->frame().height() == 0.5) lines.push_back(inner.get());
    for (auto* line : lines) line->removeFromSuperview();
    sub->setFrame({f.x(), f.y() + 100, f.width(), f.height()});
  }
}

void ShareActionSheet::dismissWithClickedButtonIndex(int index, bool animated) {
  // Holds the sheet until the base call returns, since dismissal may let go of the last other
  // reference.
  auto keep = ref();
  if (outside_) outside_->removeFromSuperview();
  outside_.reset();
  ui::ActionSheet::dismissWithClickedButtonIndex(index, animated);
}

// The result tells the caller whether the sheet used the event; a hidden sheet leaves it to
// others.
bool ShareActionSheet::backOrCancel() {
  if (!isVisible()) return false;
  dismissWithClickedButtonIndex(cancelRowIndex(), true);
  return true;
}

// The rows as the phone's sheet stands them in its own frame: from OS 7 on,
// rows of 44 points across the whole width, each with a hairline at its top;
// before, 46-point buttons inside a margin.
void ShareActionSheet::layoutRows(bool modern) {
  double w = ui::Screen::main().bounds().width();
  setBackgroundColor(modern ? gfx::Color::rgba(0.97, 0.97, 0.97, 0.98)
                            : gfx::Color::rgba(0.1, 0.1, 0.12, 0.85));
  for (int i = 0; i < numberOfButtons(); ++i) {
    ui::Button* row = buttonAtIndex(i);
    if (modern) {
      row->setFrame({0, 44.0 * i, w, 44});
      row->setBackgroundColor(gfx::Color::clear());
      row->setTitleColor(gfx::Color::rgba(0, 0.48, 1, 1));
      auto line = std::make_shared<ui::View>(gfx::Rect(0, 0, w, 0.5));
      line->setBackgroundColor(gfx::Color::rgba(0.8, 0.8, 0.8, 1));
      row->addSubview(line);
    } else {
      // Row 1 starts at 10 + 54 = 64, which leaves 8 points after row 0. The heights 46 and 44
      // must match the tests in showInView.
      row->setFrame({20, 10 + 54.0 * i, w - 40, 46});
    }
  }
}
