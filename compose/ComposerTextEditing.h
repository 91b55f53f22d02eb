#pragma once

// The text of a composer with the face panel that slides up under it and the
// friend picker for mentions. Faces and mentions go in as editor tokens (see
// ZAComposerText.h); a tap beside the text ends editing; the face panel goes
// down when typing begins. The composer derives from it, hands over its text
// view and the area whose tap ends editing once its view is built, and keeps its
// own differences: the length limit, where the panel rests, what the return key
// and the delete key do, and what follows a change.
//
// Main thread only.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "layout/EditorTokens.h"
#include "layout/ZAFaceInputView.h"
#include "layout/ZAFriendSelectPresenting.h"
#include "layout/ZAUIPlaceHolderTextView.h"
#include "platform/ui/GestureRecognizer.h"

namespace ui {
class ViewController;
}

class ComposerTextEditing : public ui::TextViewDelegate,
                            public ZAFaceInputViewDelegate,
                            public ZAFriendSelectDelegate {
 public:
  // What the face panel's delete key removes when text is selected.
  enum class DeleteKey {
    kSelection,       // the selection
    kFromCharBefore,  // as long a range, from the character before the selection on
  };
  struct Options {
    std::size_t maxLength = 400;
    DeleteKey deleteKey = DeleteKey::kSelection;
  };

  bool facePanelShown() const { return facePanelShown_; }
  ZAFaceInputView* facePanel() const { return facePanel_.get(); }

  // Return ends editing (and calls returnPressed); typing past the limit is
  // refused; a backspace on a token removes the whole token.
  bool shouldChangeText(ui::TextView& view, ui::TextRange range, const std::string& replacement) override;
  void textViewDidBeginEditing(ui::TextView& view) override;
  // The face goes in as a token; then textViewDidChange and the change notice.
  void faceInputViewFaceSelect(ZAFaceInputView& panel, const std::string& faceName) override;
  // Removes the selection (see DeleteKey) or the character before the cursor, by
  // the editing rules above; then deleteKeyUsed.
  void faceInputViewBackWord(ZAFaceInputView& panel, const ZAFaceInputSubViewItem* key) override;
  void faceInputViewReturnEntered(ZAFaceInputView& panel, const ZAFaceInputSubViewItem* key) override;
  // The chosen friends go in as mention tokens in their order; then
  // textViewDidChange and the change notice.
  void zaFriendSelectDidSelected(ui::ViewController& picker, const base::ArrayRef& result) override;

 protected:
  ComposerTextEditing() = default;
  ~ComposerTextEditing() override = default;

  // Called from the composer's loadView, once the text view exists: the composer
  // becomes its text delegate. `exitArea` takes the tap that ends editing.
  void setUpTextEditing(ui::ViewController& composer, std::shared_ptr<ZAUIPlaceHolderTextView> text,
                        std::shared_ptr<ui::View> exitArea, Options options);

  // The face panel comes up (the keyboard goes) or goes down (the keyboard comes).
  void toggleFacePanel();
  void switchFacePanel(bool show);
  // Detaches the tap that ends editing and ends it.
  void exitKeyboard();
  void openFriendPicker();
  // The placeholder follows, and the change notice goes out with the text view.
  void postTextChanged();

  // Where the top of the face panel rests while it is down (the panel is made at
  // the first switch).
  virtual double facePanelRest() = 0;
  // After return ended editing.
  virtual void returnPressed() {}
  // After a backspace removed a whole token (the edit itself was refused).
  virtual void tokenRemoved(ui::TextView&) {}
  // After the face panel's delete key was used on text.
  virtual void deleteKeyUsed() {}

  EditorTokens tokens_;

 private:
  std::shared_ptr<ComposerTextEditing> editingRef() const;
  std::optional<ui::TextRange> deleteKeyRange() const;

  Options options_;
  std::weak_ptr<ui::ViewController> composer_;
  std::shared_ptr<ZAUIPlaceHolderTextView> textView_;
  std::shared_ptr<ui::View> exitArea_;
  std::shared_ptr<ui::GestureRecognizer> exitTap_;
  std::shared_ptr<ZAFaceInputView> facePanel_;
  bool facePanelShown_ = false;
};
