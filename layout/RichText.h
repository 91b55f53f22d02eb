#pragma once

// One piece of formatted text as a list of layout instructions, read from the
// server's segment arrays, from plain strings with face codes, or built by item
// layouts; laid out by the typesetting engine into element dictionaries.
//
// Instructions are kept as typed structs (Typesetting::Instruction); their
// dictionary form, which infos() and generateInfos() hand out and addDictionary()
// takes, has an integer "type" and the fields of that type:
//   0 text {"text"}, 1 face {"info": index, "text": name when it came from a string},
//   2 icon {"info": image name or path}, 4 paragraph break {"info": extra gap},
//   8 group start {"info": touch dictionary}, 9 group end,
//   10 push style {"info": rich_style}, 11 pop style.

#include <cfloat>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "layout/Typesetting.h"
#include "layout/rich_style.h"
#include "platform/base/Value.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry.h"

class RichText {
 public:
  enum InfoType : int {
    kText = 0,
    kFace = 1,
    kIcon = 2,
    kParagraph = 4,
    kGroupStart = 8,
    kGroupEnd = 9,
    kPushStyle = 10,
    kPopStyle = 11,
  };
  // The opaque colour of names, links and topics.
  static constexpr gfx::Color kClickableColor = gfx::Color::hex(0x397CBF);
  static constexpr double kMaxLineWidth = FLT_MAX;

  // The base style and limits of one layout. maxLines 0 or 4294967295: no limit.
  struct Layout {
    gfx::Font font = gfx::Font::systemFont(16);
    double lineSpacing = 0;
    std::optional<gfx::Color> textColor;
    std::optional<gfx::Color> shadowColor;
    gfx::Size shadowOffset;
    std::optional<gfx::Color> highLightedColor;
    double maxLineWidth = kMaxLineWidth;
    unsigned maxLines = 0;
    int lineBreakMode = 0;  // accepted and ignored
  };

  using Instruction = Typesetting::Instruction;
  using Instructions = Typesetting::Instructions;

  RichText() = default;
  // Segment array; face recognition on.
  explicit RichText(const base::Value& json);
  RichText(std::string text, bool face);

  void setText(const std::string& text);
  void setJson(const base::Value& json);
  void setFace(bool face) { face_ = face; }
  bool face() const { return face_; }
  // The instructions in their dictionary form.
  base::ArrayRef infos() const;
  const Instructions& instructions() const { return instructions_; }

  // Instructions of a segment array, or of a plain string (with face codes when asked).
  static Instructions instructionsOf(const base::Value& json);
  static Instructions instructionsOf(std::string_view text, bool face);
  // The same in their dictionary form.
  static base::ArrayRef generateInfos(const base::Value& json);
  static base::ArrayRef generateInfos(std::string_view text, bool face);

  void appendText(std::string_view text, bool face);
  void appendIcon(const std::string& name);
  void insertIcon(const std::string& name);
  void appendUserInfo(const base::DictionaryRef& user);
  void appendTeamInfo(const base::DictionaryRef& team);
  void appendNewParagraph(long long gap);
  void beginStyle(const RichStyleRef& style);
  void commitStyle();
  void inStyle(const RichStyleRef& style, const std::function<void()>& block);
  void addDictionary(base::Value instruction);
  void addInstructions(const Instructions& instructions);

  // The instructions as a plain string with inline codes.
  std::string richString() const;
  // Text and named faces as a segment array.
  base::ArrayRef jsonDesciption() const;

  // Cursor form: lines start at rect.x, the first at rect.y; the end point goes to
  // cursorPoint when given.
  base::ArrayRef generateElements(const gfx::Rect& rect, gfx::Point* cursorPoint, gfx::Rect* printFrame,
                                  const Layout& layout, unsigned* lines = nullptr);
  // Smart form: starts at smartPoint (possibly mid-line) and writes the end point back.
  base::ArrayRef generateElementsSmart(const gfx::Rect& rect, gfx::Point& smartPoint, gfx::Rect* printFrame,
                                       const Layout& layout, unsigned* lines = nullptr);
  // The common entry of item layouts: no cursor, no shadow, the largest budget.
  base::ArrayRef generateElements(const gfx::Rect& rect, gfx::Rect* printFrame, const gfx::Font& font,
                                  std::optional<gfx::Color> textColor, unsigned maxLines, unsigned* lines,
                                  int lineBreakMode = 0);

  // Runs the typesetting engine over the instructions into `array`.
  void test(double left, gfx::Point& point, double width, double printWidth, unsigned maxLine,
            int fadeoutType, gfx::Rect* printFrame, unsigned* lines, const base::ArrayRef& array);

 private:
  base::ArrayRef layoutFrom(const gfx::Rect& rect, gfx::Point& start, gfx::Rect* printFrame,
                            const Layout& layout, unsigned* lines);

  std::optional<std::string> text_;
  base::Value json_;
  bool face_ = false;
  Instructions instructions_;
  RichStyleRef top_style_;
};
