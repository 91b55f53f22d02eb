#pragma once

// Lays rich-text instructions out line by line into element dictionaries: one
// text element per run of one style on one line, one image element per face or
// icon, "..." where the text is cut, and a trailing "UNGroup" table of the touch
// groups. Latin words and numbers stay whole, punctuation that does not fit moves
// to the next line with the element before it, and every line keeps at least one
// element, so any input ends.
//
// Each line is measured once (widths pushed on per-line stacks until it overflows
// or ends), the number of elements that stay is decided, and the line is placed
// from the measured widths. Instructions are read as typed structs and elements
// are placed as typed structs; the element dictionaries are made once at the end,
// each style's font and colours boxed once and shared by its elements.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "layout/rich_style.h"
#include "platform/base/Value.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry.h"

class Typesetting {
 public:
  enum FadeoutType { kFadeoutEllipsis = 0, kFadeoutMask = 1, kFadeoutNone = 2 };

  // One layout instruction (the kinds are RichText's InfoType). Its dictionary
  // form is {"type", "text", "info"}, each key present when set.
  struct Instruction {
    std::int64_t type = 0;
    base::Value text;    // text: the characters; face and icon: kept by the element
    base::Value info;    // face: index; icon: image name; paragraph: gap; group: touch info
    RichStyleRef style;  // push style
    // Not an instruction at all (anything but a dictionary): skipped.
    bool skipped = false;

    static Instruction fromValue(const base::Value& value);
    base::Value toValue() const;
  };
  using Instructions = std::vector<Instruction>;

  // Size in points of an icon image by resource name or file path; nothing when missing.
  using ImageSizeProvider = std::function<std::optional<gfx::Size>(const std::string&)>;

  Typesetting();
  ~Typesetting();
  Typesetting(const Typesetting&) = delete;
  Typesetting& operator=(const Typesetting&) = delete;

  void setLeft(double left) { left_ = left; }
  double left() const { return left_; }
  void setPoint(gfx::Point p) { point_ = p; }
  gfx::Point point() const { return point_; }
  void setWidth(double w) { width_ = w; }
  double width() const { return width_; }
  void setPrintWidth(double w) { printWidth_ = w; }
  double printWidth() const { return printWidth_; }
  // 0 and 4294967295: no limit.
  void setMaxLine(unsigned n) { maxLine_ = n; }
  unsigned maxLine() const { return maxLine_; }
  void setFadeoutType(int t) { fadeoutType_ = t; }
  int fadeoutType() const { return fadeoutType_; }
  // Without a list only the frame, line count and end point are computed.
  void setArray(base::ArrayRef a) { array_ = std::move(a); }
  const base::ArrayRef& array() const { return array_; }
  // Instructions in their dictionary form.
  void setInfos(const base::ArrayRef& infos);
  // Typed instructions, read where they are: they must outlive typesetting().
  void setInstructions(const Instructions* instructions) { instructions_ = instructions; }

  gfx::Rect printFrame() const { return printFrame_; }
  unsigned lines() const { return lines_; }

  // A missing style is ignored; a style without a font takes the current one's.
  void pushStyle(const RichStyleRef& style);
  // The first pushed (base) style is never popped.
  void popStyle();

  // Runs the whole layout; one run per engine.
  void typesetting();

  // Icon sizes come from the resource folder (or a file path) unless a test or
  // tool installs another source. Sizes are remembered per name.
  static void setImageSizeProvider(ImageSizeProvider provider);
  static std::optional<gfx::Size> imageSize(const std::string& name);

  // Break classes of one element.
  enum BreakClass { kPunctuation = 1, kDigit = 2, kLetter = 3, kOther = 4 };
  static int breakClass(char16_t unit);
  // How many of the measured elements (their break classes in order) stay on a line
  // whose last element overflowed; 0 only for a single punctuation mark.
  static std::size_t lineEndCount(const std::vector<int>& classes);

 private:
  struct Run;
  struct TextInfo;
  struct Element;
  std::unique_ptr<Run> run_;

  double left_ = 0;
  gfx::Point point_;
  double width_ = 0;
  double printWidth_ = 0;
  unsigned maxLine_ = 0;
  int fadeoutType_ = 0;
  base::ArrayRef array_;
  const Instructions* instructions_ = nullptr;
  Instructions ownInstructions_;  // read from dictionaries
  gfx::Rect printFrame_;
  unsigned lines_ = 0;

  std::vector<RichStyleRef> style_stack_;
  RichStyleRef top_style_;

  friend struct TypesettingRun;
};
