// Tokens kept beside an editor's text: only what a picker put in is sent as a
// mention or a face; typed text that looks like a token stays text.

#include <gtest/gtest.h>

#include "layout/EditorTokens.h"
#include "platform/base/Utf16.h"
#include "platform/ui/TextView.h"

namespace {

using Kind = EditorTokens::Kind;
using Wire = EditorTokens::Wire;

// The view's text view, typed into through its delegate as a user types.
class Editor : public ui::TextViewDelegate {
 public:
  Editor() { view.setTextDelegate(this); }
  bool shouldChangeText(ui::TextView& v, ui::TextRange range, const std::string& replacement) override {
    if (range.length == 1 && replacement.empty() && tokens.deleteTokenHitBy(v, range)) return false;
    tokens.willReplace(range, replacement);
    return true;
  }
  void type(const std::string& text) { view.insertText(text); }
  void mention(const char* uid, const char* name) {
    tokens.insert(view, Kind::Mention, EditorTokens::mentionText(uid, name));
  }
  void face(const char* name) { tokens.insert(view, Kind::Face, EditorTokens::faceText(name)); }
  std::string wire(Wire w = Wire::MentionEndsWithBlank) const { return tokens.wireText(view.text(), w); }

  ui::TextView view{gfx::Rect(0, 0, 300, 100)};
  EditorTokens tokens;
};

TEST(EditorTokensTest, ATypedTokenStaysTextAndIsNeverSentAsAMention) {
  Editor e;
  e.type("看 [@@1(#x#)@] 和 @2(#y#) ");
  e.mention("10003", "王芳");
  e.type("!");
  EXPECT_EQ(e.view.text(), "看 [@@1(#x#)@] 和 @2(#y#) [@@10003(#王芳#)@]!");
  // The picked friend is a mention; both typed look-alikes reach the server as text
  // it cannot read as mention codes ("@" followed by digits).
  EXPECT_EQ(e.wire(), "看 [@@\u200B1(#x#)@] 和 @\u200B2(#y#) @10003(#王芳#) !");
  EXPECT_EQ(e.wire(Wire::MarksRemoved), "看 [@@\u200B1(#x#)@] 和 @\u200B2(#y#) @10003(#王芳#)!");
  // Text with no tokens and no mention codes goes as typed.
  Editor plain;
  plain.type("mail me@x.com at 5@");
  EXPECT_EQ(plain.wire(), "mail me@x.com at 5@");
}

TEST(EditorTokensTest, TokensMoveWithEditsAroundThemAndEndWhenEditedInside) {
  Editor e;
  e.type("ab");
  e.face("微笑");  // after "ab"
  e.mention("7", "Bo");
  EXPECT_EQ(e.tokens.tokens().size(), 2u);
  // Typing before them moves both.
  e.view.setSelectedRange({0, 0});
  e.type("xx");
  EXPECT_EQ(e.wire(), "xxab(#微笑)@7(#Bo#) ");
  // Typing right behind a token leaves it whole.
  e.view.setSelectedRange({base::utf16Length(e.view.text()), 0});
  e.type("!");
  EXPECT_EQ(e.tokens.tokens().size(), 2u);
  // A selection that cuts into the face turns what is left of it into text.
  std::size_t faceStart = e.tokens.tokens()[0].start;
  e.view.setSelectedRange({faceStart + 2, 2});
  e.type("");
  ASSERT_EQ(e.tokens.tokens().size(), 1u);
  EXPECT_EQ(e.tokens.tokens()[0].kind, Kind::Mention);
  EXPECT_EQ(e.wire(), "xxab[#微笑)#]@7(#Bo#) !");
}

TEST(EditorTokensTest, OneBackspaceOnATokenRemovesItWhole) {
  struct Case {
    bool token;         // put in by the picker, or typed
    std::size_t caret;  // from the end of the text
    const char* after;
  } cases[] = {
      {true, 0, "x"},                 // right behind the token
      {true, 1, "x!"},                // on its closing mark
      {true, 5, "x!"},                // inside the name
      {false, 0, "x[@@123(#Ann#)@"},  // typed: one character
      {false, 1, "x[@@123(#Ann#)@!"},
  };
  for (const auto& c : cases) {
    Editor e;
    e.type("x");
    if (c.token)
      e.mention("123", "Ann");
    else
      e.type("[@@123(#Ann#)@]");
    if (c.caret > 0) e.type("!");
    std::size_t end = base::utf16Length(e.view.text());
    e.view.setSelectedRange({end - c.caret, 0});
    e.view.deleteBackward();
    EXPECT_EQ(e.view.text(), c.after) << c.token << " " << c.caret;
    if (c.token) {
      EXPECT_TRUE(e.tokens.tokens().empty());
      EXPECT_EQ(e.view.selectedRange().location, 1u);
    }
  }
}

TEST(EditorTokensTest, DraftsKeepTheTokensThatStillFitTheirText) {
  Editor e;
  e.type("hi ");
  e.mention("5", "Al");
  e.face("cry");
  base::Value stored = e.tokens.toValue();
  std::string text = e.view.text();
  EXPECT_EQ(EditorTokens::fromValue(stored, text), e.tokens.tokens());

  // A draft whose text changed keeps only the tokens still lying on their text.
  std::string changed = "hi [@@5(#Al#)@]" + std::string("[#(#cry)");
  auto kept = EditorTokens::fromValue(stored, changed);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].kind, Kind::Mention);
  // Damaged entries, overlaps and ranges past the end are dropped, not trusted.
  auto damaged = base::Array::make({base::Dictionary::make({{"kind", 0}, {"start", 3}, {"length", 400}}),
                                    base::Dictionary::make({{"kind", 9}, {"start", 0}, {"length", 2}}),
                                    base::Dictionary::make({{"kind", 1}, {"start", -1}, {"length", 2}}),
                                    base::Value("x")});
  EXPECT_TRUE(EditorTokens::fromValue(base::Value(damaged), text).empty());
  EditorTokens restored;
  restored.setText(text, EditorTokens::fromValue(stored, text));
  EXPECT_EQ(restored.wireText(text, Wire::MentionEndsWithBlank), "hi @5(#Al#) (#cry)");
}

}  // namespace
