/*
 * Shows a hint label behind an editable text and switches it by alpha, so the label is built once
 * and then kept. Changes arrive by two routes, the text-change notification and the setText
 * override, and both end in textChanged, which looks only at this view's own text. Resigning first
 * responder stores the selection that the insertion path for systems before 5.0 later uses.
 */
#include "layout/ZAUIPlaceHolderTextView.h"

#include <cstdlib>

#include "core/ZAUtils_EventBus.h"
#include "platform/base/Utf16.h"
#include "platform/ui/Screen.h"

ZAUIPlaceHolderTextView::ZAUIPlaceHolderTextView(const gfx::Rect& frame)
    : ui::TextView(frame), placeholderColor_(gfx::Color::rgba(0.667, 0.667, 0.667, 1)) {
  // The listener captures this, so the destructor has to remove it before the view is gone.
  ZAUtils_EventBus::addEventListener(kTextDidChangeNotification, this,
                                     [this](const base::Notification&) { textChanged(); });
}

ZAUIPlaceHolderTextView::~ZAUIPlaceHolderTextView() { ZAUtils_EventBus::removeEventListenerWithTarget(this); }

void ZAUIPlaceHolderTextView::setPlaceholder(std::string placeholder) {
  placeholder_ = std::move(placeholder);
  updateLabel();
  // A new label starts at alpha 0, so this call is what makes the hint appear over an empty text.
  textChanged();
}

void ZAUIPlaceHolderTextView::setPlaceholderColor(gfx::Color color) {
  placeholderColor_ = color;
  updateLabel();
}

// One line in the view's font, 8 points in from the top left, behind the text.
void ZAUIPlaceHolderTextView::updateLabel() {
  // An empty hint builds no label, but an existing label still goes on to have its old text
  // cleared.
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

bool ZAUIPlaceHolderTextView::resignFirstResponder() {
  selectedRange_ = selectedRange();
  return ui::TextView::resignFirstResponder();
}

bool ZAUIPlaceHolderTextView::insertText(const std::string& text) {
  if (std::strtod(ui::Screen::main().systemVersion().c_str(), nullptr) < 5.0) {
    std::size_t at = selectedRange_.location;
    const std::string& old = this->text();
    // Positions count UTF-16 units: with "abcd" and a remembered location of 2, inserting "xy"
    // gives "abxycd" and leaves the cursor at 4. A location beyond the end of the text appends
    // instead.
    std::string joined = base::utf16Length(old) >= at
                             ? base::utf16Substring(old, 0, at) + text +
                                   base::utf16Substring(old, at, base::utf16Length(old) - at)
                             : old + text;
    setText(std::move(joined));
    selectedRange_ = {at + base::utf16Length(text), 0};
    setSelectedRange(selectedRange_);
    return true;
  }
  bool inserted = ui::TextView::insertText(text);
  // The length check keeps length() - 1 from going below zero; five units give the range {4, 1}.
  if (inserted && length() > 0) scrollRangeToVisible({length() - 1, 1});
  return inserted;
}
