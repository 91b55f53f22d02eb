#pragma once

// The tokens an editor put into its text from a picker: a mention of a friend
// ("[@@uid(#name#)@]"), a face ("[#(#name)#]") or a topic. They are kept beside
// the text, by position, and only they are sent as mentions, faces and topics:
// what the user typed stays text, even when it looks like a token, and is sent
// so that the server cannot read it as one. The text view shows the tokens as
// they stand; one backspace into a token removes all of it.
//
// The table follows the edits the text view asks its delegate about (willReplace);
// text set by code replaces the table (setText). Positions are UTF-16 units, as
// the text views count them.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Value.h"
#include "platform/ui/TextField.h"

namespace ui {
class TextView;
}

class EditorTokens {
 public:
  enum class Kind { Mention, Face, Topic };
  struct Token {
    Kind kind = Kind::Mention;
    std::size_t start = 0;
    std::size_t length = 0;
    bool operator==(const Token&) const = default;
  };
  // How the sent text writes a token's closing mark "@]": a blank (records,
  // comments) or nothing (diaries).
  enum class Wire { MentionEndsWithBlank, MarksRemoved };

  static std::string mentionText(std::string_view uid, std::string_view name);
  static std::string faceText(std::string_view name);
  // A topic as it stands in the text: "#title#".
  static std::string topicText(std::string_view title);

  // Puts a token at the view's caret (the whole text when it is empty) and keeps
  // it; the caret goes behind it. Nothing for empty text.
  void insert(ui::TextView& view, Kind kind, const std::string& text);
  // An edit the view is about to make: tokens behind the range move with it, the
  // tokens it touches are no tokens any more (what is left of them is text).
  void willReplace(ui::TextRange range, std::string_view replacement);
  // A deletion of `range` (a backspace) that falls inside a token removes the whole
  // token from the view, the caret where it began; true when it did (the view's
  // own edit must then not happen).
  bool deleteTokenHitBy(ui::TextView& view, ui::TextRange range);
  // The text was replaced by code: the tokens are those given (checked against the
  // text; see fromValue), none by default.
  void setText(std::string_view text, const std::vector<Token>& tokens = {});
  void clear() { tokens_.clear(); }
  const std::vector<Token>& tokens() const { return tokens_; }

  // What is sent for the editor's text: each token in its wire form, the typed text
  // with every "@" that the server would read as the start of a mention made inert
  // (a zero-width space after it), the rest as typed.
  std::string wireText(std::string_view editorText, Wire wire) const;

  // For drafts: [{"kind", "start", "length"}] and back. Entries that do not lie on
  // the text as a token of their kind (a changed or damaged draft) are dropped.
  base::Value toValue() const;
  static std::vector<Token> fromValue(const base::Value& stored, std::string_view text);

 private:
  std::vector<Token> tokens_;
};
