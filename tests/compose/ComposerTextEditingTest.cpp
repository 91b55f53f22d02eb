// The text editing the composers share: the face panel's delete key in both of
// its forms, the face panel's two places, the tap beside the text and the
// composer's hooks.

#include <gtest/gtest.h>

#include "ComposeTestSupport.h"
#include "compose/ComposerTextEditing.h"

namespace {

class TextComposer : public ui::ViewController, public ComposerTextEditing {
 public:
  explicit TextComposer(Options options) : options_(options) {}

  using ComposerTextEditing::exitKeyboard;
  using ComposerTextEditing::toggleFacePanel;

  ZAUIPlaceHolderTextView& text() {
    view();
    return *text_;
  }
  ui::View& exitArea() {
    view();
    return *exitArea_;
  }

  void textViewDidChange(ui::TextView&) override { ++changes; }
  int changes = 0, returns = 0, tokenRemovals = 0, deleteKeys = 0;

 protected:
  ui::ViewRef loadView() override {
    auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 480));
    exitArea_ = std::make_shared<ui::View>(root->bounds());
    root->addSubview(exitArea_);
    text_ = std::make_shared<ZAUIPlaceHolderTextView>(gfx::Rect(12, 12, 287, 120));
    root->addSubview(text_);
    setUpTextEditing(*this, text_, exitArea_, options_);
    return root;
  }
  double facePanelRest() override { return kRest; }
  void returnPressed() override { ++returns; }
  void tokenRemoved(ui::TextView&) override { ++tokenRemovals; }
  void deleteKeyUsed() override { ++deleteKeys; }

 public:
  static constexpr double kRest = 400;

 private:
  Options options_;
  std::shared_ptr<ZAUIPlaceHolderTextView> text_;
  std::shared_ptr<ui::View> exitArea_;
};

using Key = ComposerTextEditing::DeleteKey;

class ComposerTextEditingTest : public compose_test::ComposeTest {
 protected:
  std::shared_ptr<TextComposer> make(Key key = Key::kSelection) {
    return std::make_shared<TextComposer>(ComposerTextEditing::Options{.maxLength = 20, .deleteKey = key});
  }
  ZAFaceInputView panel_{{0, 0, 320, ZAFaceInputView::kHeight}, {}, 1};
};

TEST_F(ComposerTextEditingTest, TheDeleteKeyTakesTheSelectionOrTheCharacterBefore) {
  struct Case {
    Key key;
    std::string text;
    ui::TextRange selection;
    std::string after;
    std::size_t caret;
    bool used;  // the composer heard of it
  };
  const Case cases[] = {
      {Key::kSelection, "abcdef", {2, 2}, "abef", 2, true},
      {Key::kFromCharBefore, "abcdef", {2, 2}, "adef", 1, true},
      {Key::kFromCharBefore, "abcdef", {0, 2}, "cdef", 0, true},  // nothing before the start
      {Key::kSelection, "abc", {2, 0}, "ac", 1, true},
      {Key::kFromCharBefore, "abc", {2, 0}, "ac", 1, true},
      {Key::kSelection, "a\xF0\x9F\x98\x80", {3, 0}, "a", 1, true},  // both halves of the pair
      {Key::kSelection, "abc", {0, 0}, "abc", 0, false},
      {Key::kSelection, "", {0, 0}, "", 0, false},
  };
  for (const Case& c : cases) {
    auto composer = make(c.key);
    auto& text = composer->text();
    text.setText(c.text);
    text.setSelectedRange(c.selection);
    composer->faceInputViewBackWord(panel_, nullptr);
    EXPECT_EQ(text.text(), c.after) << c.text;
    if (c.used) {
      EXPECT_EQ(text.selectedRange().location, c.caret) << c.text;
    }
    EXPECT_EQ(composer->deleteKeys, c.used ? 1 : 0) << c.text;
  }
}

TEST_F(ComposerTextEditingTest, TokensGoWholeAndTheComposerHearsOfEveryChange) {
  auto composer = make();
  auto& text = composer->text();
  text.setText("x");
  text.setSelectedRange({1, 0});
  composer->faceInputViewFaceSelect(panel_, "微笑");
  composer->zaFriendSelectDidSelected(
      *composer, base::Array::make({base::Dictionary::make({{"fuid", "7"}, {"fname", "Ann"}})}));
  EXPECT_EQ(text.text(), "x[#(#微笑)#][@@7(#Ann#)@]");
  EXPECT_EQ(composer->changes, 2);
  composer->zaFriendSelectDidSelected(*composer, nullptr);
  EXPECT_EQ(composer->changes, 2);
  // The delete key on a token's end takes the token; the edit itself is refused.
  composer->faceInputViewBackWord(panel_, nullptr);
  EXPECT_EQ(text.text(), "x[#(#微笑)#]");
  EXPECT_EQ(composer->tokenRemovals, 1);
  EXPECT_EQ(composer->deleteKeys, 1);
  // Return ends editing and goes to the composer; the limit holds for typing only.
  text.becomeFirstResponder();
  EXPECT_FALSE(composer->shouldChangeText(text, {1, 0}, "\n"));
  EXPECT_EQ(composer->returns, 1);
  EXPECT_FALSE(text.isFirstResponder());
  EXPECT_FALSE(composer->shouldChangeText(text, {0, 0}, std::string(20, 'a')));
  EXPECT_TRUE(composer->shouldChangeText(text, {0, 0}, "a"));
}

TEST_F(ComposerTextEditingTest, TheFacePanelAndTheTapBesideTheText) {
  auto composer = make();
  auto& text = composer->text();
  EXPECT_FALSE(composer->facePanel());
  text.becomeFirstResponder();
  // Editing leaves one tap beside the text however often it begins.
  text.resignFirstResponder();
  text.becomeFirstResponder();
  EXPECT_EQ(composer->exitArea().gestureRecognizers().size(), 1u);
  composer->exitKeyboard();
  EXPECT_TRUE(composer->exitArea().gestureRecognizers().empty());
  EXPECT_FALSE(text.isFirstResponder());

  composer->toggleFacePanel();  // up, made at its resting place under the view
  ASSERT_TRUE(composer->facePanel());
  EXPECT_EQ(composer->facePanel()->superview(), composer->view().get());
  advance(0.6);
  EXPECT_TRUE(composer->facePanelShown());
  EXPECT_EQ(composer->facePanel()->frame().y(), TextComposer::kRest - ZAFaceInputView::kHeight);
  EXPECT_FALSE(text.isFirstResponder());
  composer->toggleFacePanel();  // down, and the keyboard comes back
  advance(0.6);
  EXPECT_FALSE(composer->facePanelShown());
  EXPECT_EQ(composer->facePanel()->frame().y(), TextComposer::kRest);
  EXPECT_TRUE(text.isFirstResponder());
  composer->toggleFacePanel();
  composer->faceInputViewReturnEntered(panel_, nullptr);  // the panel's return puts it down
  EXPECT_FALSE(composer->facePanelShown());
}

}  // namespace
