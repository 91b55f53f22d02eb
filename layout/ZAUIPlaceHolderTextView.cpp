#include "layout/ZAUIPlaceHolderTextView.h"

#include "core/ZAUtils_EventBus.h"

ZAUIPlaceHolderTextView::ZAUIPlaceHolderTextView(const gfx::Rect& frame)
    : ui::TextView(frame), placeholderColor_(gfx::Color::rgba(0.667, 0.667, 0.667, 1)) {
  ZAUtils_EventBus::addEventListener(kTextDidChangeNotification, this,
                                     [this](const base::Notification&) { textChanged(); });
}

ZAUIPlaceHolderTextView::~ZAUIPlaceHolderTextView() { ZAUtils_EventBus::removeEventListenerWithTarget(this); }

void ZAUIPlaceHolderTextView::setPlaceholder(std::string placeholder) {
  placeholder_ = std::move(placeholder);
  updateLabel();
  textChanged();
}

void ZAUIPlaceHolderTextView::setPlaceholderColor(gfx::Color color) {
  placeholderColor_ = color;
  updateLabel();
}

// One line in the view's font, 8 points in from the top left, behind the text.
void ZAUIPlaceHolderTextView::updateLabel() {
  if (placeholder_.empty() && !placeholderLabel_) return;
  if (!placeholderLabel_) {
    placeholderLabel_ =
        std::make_shared<ui::Label>(gfx::Rect(kInset, kInset, bounds().width() - 2 * kInset, 0));
    placeholderLabel_->setLineBreakMode(ui::LineBreakMode::TailTruncation);
    placeholderLabel_->setNumberOfLines(1);
    placeholderLabel_->setBackgroundColor(gfx::Color::clear());
    placeholderLabel_->setAlpha(0);
    placeholderLabel_->setTag(kPlaceholderTag);
    addSubview(placeholderLabel_);
  }
  placeholderLabel_->setFont(font());
  placeholderLabel_->setTextColor(placeholderColor_);
  placeholderLabel_->setText(placeholder_);
  placeholderLabel_->sizeToFit();
  sendSubviewToBack(placeholderLabel_.get());
}

void ZAUIPlaceHolderTextView::textChanged() {
  if (placeholder_.empty() || !placeholderLabel_) return;
  placeholderLabel_->setAlpha(text().empty() ? 1 : 0);
}

void ZAUIPlaceHolderTextView::setText(std::string text) {
  ui::TextView::setText(std::move(text));
  textChanged();
}

bool ZAUIPlaceHolderTextView::insertText(const std::string& text) {
  bool inserted = ui::TextView::insertText(text);
  if (inserted && length() > 0) scrollRangeToVisible({length() - 1, 1});
  return inserted;
}
