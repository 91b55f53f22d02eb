/*
 * Connects a text view, a sliding face panel and a friend picker so that their edits all go
 * through the same tokens. Typed edits and the panel's delete key pass through shouldChangeText,
 * while faces and mentions are inserted as tokens and then announced by textViewDidChange and
 * postTextChanged. setUpTextEditing must run first, since the other methods use the text view and
 * exit area without checking them. Keyboard and panel take turns: beginning to edit lowers the
 * panel, and raising the panel ends editing.
 */
#include "compose/ComposerTextEditing.h"

#include "compose/ZAComposerText.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Utf16.h"
#include "platform/ui/Animation.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"

void ComposerTextEditing::setUpTextEditing(ui::ViewController& composer,
                                           std::shared_ptr<ZAUIPlaceHolderTextView> text,
                                           std::shared_ptr<ui::View> exitArea, Options options) {
  options_ = options;
  if (auto ref = composer.weak_from_this().lock())
    composer_ = std::static_pointer_cast<ui::ViewController>(ref);
  textView_ = std::move(text);
  textView_->setTextDelegate(this);
  exitArea_ = std::move(exitArea);
  // The tap handler captures a bare `this`, so it first locks the composer: once that is gone, so
  // is this part of it, and nothing may be touched.
  std::weak_ptr<ui::ViewController> weak = composer_;
  exitTap_ = std::make_shared<ui::TapGestureRecognizer>([this, weak](ui::GestureRecognizer& g) {
    if (weak.lock() && g.state() == ui::GestureState::Ended) exitKeyboard();
  });
}

// The composer's own reference, as this part of it.
std::shared_ptr<ComposerTextEditing> ComposerTextEditing::editingRef() const {
  auto composer = composer_.lock();
  if (!composer) return nullptr;
  // This pointer shares the composer's ownership but points at this base part. A separate
  // shared_ptr made from `this` would have its own count and destroy the object a second time.
  return std::shared_ptr<ComposerTextEditing>(composer, const_cast<ComposerTextEditing*>(this));
}

// --- Typing ---

bool ComposerTextEditing::shouldChangeText(ui::TextView& view, ui::TextRange range,
                                           const std::string& replacement) {
  // Only a lone line break counts as the return key; pasted text that contains one among other
  // characters goes on to checkEdit.
  if (replacement == "\n") {
    view.resignFirstResponder();
    returnPressed();
    return false;
  }
  switch (composer_text::checkEdit(tokens_, view, range, replacement, options_.maxLength)) {
    case composer_text::Edit::kAllowed:
      return true;
    case composer_text::Edit::kTokenRemoved:
      // The token has already been taken out, so the view must not apply its own edit as well.
      tokenRemoved(view);
      return false;
    case composer_text::Edit::kRefused:
      break;
  }
  return false;
}

void ComposerTextEditing::textViewDidBeginEditing(ui::TextView&) {
  switchFacePanel(false);
  // Removing before adding keeps the tap attached once, however often editing begins without
  // exitKeyboard in between.
  exitArea_->removeGestureRecognizer(exitTap_.get());
  exitArea_->addGestureRecognizer(exitTap_);
}

void ComposerTextEditing::exitKeyboard() {
  exitArea_->removeGestureRecognizer(exitTap_.get());
  textView_->resignFirstResponder();
}

void ComposerTextEditing::postTextChanged() {
  textView_->textChanged();
  base::NotificationCenter::defaultCenter().post(
      ui::TextView::kTextDidChangeNotification,
      base::Value(std::static_pointer_cast<base::Object>(textView_)));
}

// --- Faces ---

void ComposerTextEditing::toggleFacePanel() {
  // The keyboard coming back already puts the panel down (textViewDidBeginEditing):
  // the panel's state is read before, so it does not come straight back up.
  const bool show = !facePanelShown_;
  if (show)
    textView_->resignFirstResponder();
  else
    textView_->becomeFirstResponder();
  switchFacePanel(show);
}

void ComposerTextEditing::switchFacePanel(bool show) {
  // Repeated calls stop here. When toggleFacePanel brings the keyboard back,
  // textViewDidBeginEditing has already lowered the panel, and the second request does nothing.
  if (show == facePanelShown_) return;
  const double rest = facePanelRest();
  // The panel is first made when it is to be shown, at its resting place, so that the animation
  // below has somewhere to slide up from.
  if (!facePanel_) {
    facePanel_ =
        std::make_shared<ZAFaceInputView>(gfx::Rect(0, rest, 320, ZAFaceInputView::kHeight),
                                          std::static_pointer_cast<ZAFaceInputViewDelegate>(editingRef()), 1);
    if (auto composer = composer_.lock()) composer->view()->addSubview(facePanel_);
  }
  // The flag changes before the animation starts: it tells where the panel is heading, not where
  // it is on screen.
  facePanelShown_ = show;
  auto panel = facePanel_;
  const double y = show ? rest - ZAFaceInputView::kHeight : rest;
  ui::Animation::animate(0.5, [panel, y] { panel->setFrame({0, y, 320, ZAFaceInputView::kHeight}); });
}

void ComposerTextEditing::faceInputViewFaceSelect(ZAFaceInputView&, const std::string& faceName) {
  tokens_.insert(*textView_, EditorTokens::Kind::Face, EditorTokens::faceText(faceName));
  textViewDidChange(*textView_);
  postTextChanged();
}

// Positions are UTF-16 units. Nothing is returned for an empty text or a cursor at the very start.
std::optional<ui::TextRange> ComposerTextEditing::deleteKeyRange() const {
  const std::string& text = textView_->text();
  if (text.empty()) return std::nullopt;
  const ui::TextRange selected = textView_->selectedRange();
  if (selected.length > 0) {
    // For a selection at 5 of length 3 this gives units 4 to 6. A selection at 0 has nothing
    // before it and is removed as it stands.
    if (options_.deleteKey == DeleteKey::kFromCharBefore && selected.location > 0)
      return ui::TextRange{selected.location - 1, selected.length};
    return selected;
  }
  if (selected.location == 0) return std::nullopt;
  ui::TextRange range{selected.location - 1, 1};
  // A character outside the basic plane is two units: both go.
  char16_t unit = base::utf16At(text, range.location);
  // With "a😀" and the cursor at 3, unit 2 is the second half of the pair, so the range grows from
  // {2, 1} to {1, 2}. Removing one half would leave broken text.
  if (range.location > 0 && unit >= 0xDC00 && unit <= 0xDFFF) range = {range.location - 1, 2};
  return range;
}

void ComposerTextEditing::faceInputViewBackWord(ZAFaceInputView&, const ZAFaceInputSubViewItem*) {
  auto range = deleteKeyRange();
  if (!range) return;
  auto& text = *textView_;
  // The panel's key does not come through the keyboard, so the editing rules are asked here and an
  // allowed edit is carried out by hand. If a token was removed instead, the text is already
  // changed.
  if (shouldChangeText(text, *range, "")) {
    std::string value = text.text();
    ui::replaceTextRange(value, *range, "");
    text.setText(value);
    text.setSelectedRange({range->location, 0});
  }
  // Runs even when the edit was refused or took out a token, but not when there was nothing to
  // delete.
  deleteKeyUsed();
}

void ComposerTextEditing::faceInputViewReturnEntered(ZAFaceInputView&, const ZAFaceInputSubViewItem*) {
  switchFacePanel(false);
}

// --- Mentions ---

void ComposerTextEditing::openFriendPicker() {
  ZAFriendSelectPresenting::open(composer_.lock(),
                                 std::static_pointer_cast<ZAFriendSelectDelegate>(editingRef()));
}

void ComposerTextEditing::zaFriendSelectDidSelected(ui::ViewController&, const base::ArrayRef& result) {
  // A null result is ignored, while an empty list still sends the change notices.
  if (!result) return;
  composer_text::insertMentions(tokens_, *textView_, result);
  textViewDidChange(*textView_);
  postTextChanged();
}
