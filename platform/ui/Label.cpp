/*
 * Lays out text as lines of whole clusters and draws them centred vertically. linesForWidth()
 * splits the text into paragraphs, wraps them and shortens what does not fit; sizing, placing and
 * drawing all start from its result, so they agree on lines and font. lineRangesForWidth() shares
 * the wrapping but reports byte ranges of the unshortened text. Nothing is cached: each call
 * measures anew.
 */
#include "platform/ui/Label.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/gfx/Canvas.h"
#include "platform/gfx/TextMeasurer.h"
#include "platform/ui/Screen.h"

namespace ui {

namespace {

const std::string kEllipsis = "\xE2\x80\xA6";  // …

// Only the plain ASCII space counts; tabs and wider Unicode spaces are handled like any other
// cluster.
bool isSpace(std::string_view s, const gfx::TextCluster& c) { return c.length == 1 && s[c.offset] == ' '; }

// Half open: `end` is the byte after the last one.
struct Span {
  std::size_t begin, end;  // bytes of the paragraph
};

// The places where the Unicode line-breaking rules let a line break: one flag per
// cluster, set when a line may begin with it (so "，" and "！" never begin one).
std::vector<bool> lineBreaks(std::string_view para, const std::vector<gfx::TextCluster>& clusters) {
  // Any failure below returns with the flags unset, and wrap() then breaks before the cluster that
  // overflows.
  std::vector<bool> allowed(clusters.size(), false);
  // Kept for reuse, one per thread, because a break iterator carries the text and position it is
  // working on.
  thread_local std::unique_ptr<icu::BreakIterator> iterator;
  UErrorCode status = U_ZERO_ERROR;
  if (!iterator) iterator.reset(icu::BreakIterator::createLineInstance(icu::Locale("zh"), status));
  if (!iterator || U_FAILURE(status)) return allowed;
  // Opened over the UTF-8 bytes, the text is indexed in bytes, so cluster offsets can be asked
  // about directly. In "ab cd" the flag is set for "c" at offset 3, not for the space at 2.
  UText* text = utext_openUTF8(nullptr, para.data(), static_cast<int64_t>(para.size()), &status);
  if (U_FAILURE(status)) return allowed;
  iterator->setText(text, status);
  if (U_SUCCESS(status)) {
    for (std::size_t k = 0; k < clusters.size(); ++k)
      allowed[k] = iterator->isBoundary(static_cast<int32_t>(clusters[k].offset));
  }
  // The iterator keeps no pointer into the text past this call.
  iterator->setText(icu::UnicodeString());
  utext_close(text);
  return allowed;
}

// Greedy line filling. Spaces hang past the edge (they never push a word
// down), and a line that wrapped does not start with the spaces it broke at.
// By word, a line ends at the last place the line-breaking rules allow, or
// before the cluster that overflowed when the line has no such place.
std::vector<Span> wrap(gfx::TextMeasurer& m, const gfx::Font& font, std::string_view para, double maxWidth,
                       bool byWord) {
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<gfx::TextCluster> cs = m.clusters(font, para);
  std::size_t n = cs.size();
  std::vector<bool> breaks = byWord ? lineBreaks(para, cs) : std::vector<bool>(n, true);
  std::vector<Span> lines;
  // The index past the last cluster stands for the end of the paragraph.
  auto offset = [&](std::size_t k) { return k < n ? cs[k].offset : para.size(); };
  std::size_t start = 0;
  while (start < n) {
    // With clusters 10 wide and a limit of 50, "one two three" overflows at the "w" (40 + 10 +
    // 10), goes back to the break before "two" and gives bytes 0-4, then 4-8 and 8-13. The
    // trailing space stays in the span; linesForWidth() trims it.
    double w = 0;
    std::size_t i = start, breakAt = kNone;
    for (; i < n; ++i) {
      if (isSpace(para, cs[i])) {
        w += cs[i].advance;
        continue;
      }
      // Noted before the overflow test, so a line may also end right before the very cluster that
      // does not fit.
      if (i > start && breaks[i]) breakAt = i;
      // `i > start` puts at least one cluster on every line; without it a limit narrower than one
      // cluster would loop for ever.
      if (i > start && w + cs[i].advance > maxWidth) break;
      w += cs[i].advance;
    }
    std::size_t end = i;
    if (i < n && byWord && breakAt != kNone && breakAt > start) end = breakAt;
    lines.push_back({offset(start), offset(end)});
    start = end;
    while (start < n && isSpace(para, cs[start])) ++start;
  }
  // An empty paragraph still takes a line, which keeps blank lines in the text visible.
  if (lines.empty()) lines.push_back({0, 0});
  return lines;
}

std::string trimTrailingSpaces(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The longest run of whole clusters from the end that fits.
std::string fittingSuffix(gfx::TextMeasurer& m, const gfx::Font& font, std::string_view s, double maxWidth) {
  std::vector<gfx::TextCluster> cs = m.clusters(font, s);
  double w = 0;
  // Starts at the end, so the result is empty when not even the last cluster fits.
  std::size_t from = s.size();
  for (auto it = cs.rbegin(); it != cs.rend(); ++it) {
    if (w + it->advance > maxWidth) break;
    w += it->advance;
    from = it->offset;
  }
  return std::string(s.substr(from));
}

std::string truncate(gfx::TextMeasurer& m, const gfx::Font& font, std::string_view s, double maxWidth,
                     LineBreakMode mode) {
  // The mark's width is set aside first. When the limit is narrower than the mark the room is 0,
  // not negative.
  double room = std::max(0.0, maxWidth - m.width(font, kEllipsis));
  switch (mode) {
    case LineBreakMode::HeadTruncation:
      return kEllipsis + fittingSuffix(m, font, s, room);
    case LineBreakMode::MiddleTruncation: {
      std::string head(s.substr(0, m.fittingLength(font, s, room / 2)));
      // The tail gets what the head left over, not a fixed half: with room 100 and a head of 42,
      // it may take 58.
      return head + kEllipsis + fittingSuffix(m, font, s, room - m.width(font, head));
    }
    default:
      // Spaces before the mark go, so a cut after "Hello " reads "Hello…".
      return trimTrailingSpaces(std::string(s.substr(0, m.fittingLength(font, s, room)))) + kEllipsis;
  }
}

// In the other modes an overlong line is left whole and draw() clips it.
bool truncates(LineBreakMode mode) {
  return mode == LineBreakMode::HeadTruncation || mode == LineBreakMode::TailTruncation ||
         mode == LineBreakMode::MiddleTruncation;
}

}  // namespace

namespace {
// Labels were white until system 7 made them clear; screens set their own colour.
gfx::Color defaultLabelBackground() {
  // Compared as a number, so "10.0" counts as later than 7; atof stops at the second dot and reads
  // "6.1.3" as 6.1.
  return std::atof(Screen::main().systemVersion().c_str()) >= 7 ? gfx::Color::clear() : gfx::Color::white();
}
}  // namespace

Label::Label() : Label(gfx::Rect()) {}

Label::Label(const gfx::Rect& frame) : View(frame) {
  setUserInteractionEnabled(false);
  setBackgroundColor(defaultLabelBackground());
}

void Label::setText(std::string text) {
  text_ = std::move(text);
  setNeedsDisplay();
}

void Label::setFont(const gfx::Font& font) {
  font_ = font;
  setNeedsDisplay();
}

// A width that is zero, negative or not finite means no limit. `usedFont` receives the font after
// any shrinking, which callers need for the matching line height.
std::vector<Label::Line> Label::linesForWidth(double maxWidth, gfx::Font* usedFont) const {
  auto measurer = gfx::TextMeasurer::current();
  gfx::TextMeasurer& m = *measurer;
  bool limited = maxWidth > 0 && std::isfinite(maxWidth);
  double limit = limited ? maxWidth : INFINITY;
  gfx::Font font = font_;

  std::vector<std::string> paragraphs;
  // Runs at least once, so there is a first paragraph even for empty text, and a final newline
  // adds an empty one.
  for (std::size_t pos = 0;;) {
    std::size_t nl = text_.find('\n', pos);
    std::string p = text_.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    // Offsets in a paragraph can therefore differ from those in text_; lineRangesForWidth() splits
    // text_ itself for that reason.
    std::erase(p, '\r');
    paragraphs.push_back(std::move(p));
    if (nl == std::string::npos) break;
    pos = nl + 1;
  }

  if (numberOfLines_ == 1 && adjustsFontSize_ && limited) {
    double w = m.width(font, paragraphs.front());
    // Scaled by the overflow and rounded down to a tenth of a point: 17 points, 200 wide, in 150
    // gives 12.75, so 12.7. At the minimum size the text may still be too wide and is then
    // shortened below.
    if (w > limit && w > 0)
      font = font.withSize(std::max(minimumFontSize_, std::floor(font.pointSize() * limit / w * 10) / 10));
  }
  if (usedFont) *usedFont = font;

  struct Placed {
    std::size_t paragraph;
    Span span;
  };
  std::vector<Placed> placed;
  if (numberOfLines_ == 1) {
    // A one-line label is not wrapped, so truncation gets the whole first paragraph to choose
    // from.
    placed.push_back({0, {0, paragraphs.front().size()}});
  } else {
    bool byWord = lineBreakMode_ != LineBreakMode::CharacterWrap;
    for (std::size_t p = 0; p < paragraphs.size(); ++p)
      for (Span s : wrap(m, font, paragraphs[p], limit, byWord)) placed.push_back({p, s});
  }

  std::size_t maxLines = numberOfLines_ > 0 ? static_cast<std::size_t>(numberOfLines_) : placed.size();
  // With one line only the first paragraph was placed, so the count alone would not show that
  // others are hidden.
  bool cut = placed.size() > maxLines || (numberOfLines_ == 1 && paragraphs.size() > 1);
  placed.resize(std::min(placed.size(), maxLines));

  std::vector<Line> lines;
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const std::string& para = paragraphs[placed[i].paragraph];
    std::string text =
        trimTrailingSpaces(para.substr(placed[i].span.begin, placed[i].span.end - placed[i].span.begin));
    bool last = i + 1 == placed.size();
    if (last && cut && truncates(lineBreakMode_)) {
      // The last line shows what it can of the rest of the text, then the mark.
      std::string rest = trimTrailingSpaces(para.substr(placed[i].span.begin));
      // The rest reaches to the end of this paragraph only. "a\nb" on one line fits with the mark
      // and becomes "a…"; a longer rest is cut at its tail in each truncating mode.
      text = m.width(font, rest + kEllipsis) <= limit
                 ? rest + kEllipsis
                 : truncate(m, font, rest, limit, LineBreakMode::TailTruncation);
    } else if (limited && truncates(lineBreakMode_) && m.width(font, text) > limit) {
      text = truncate(m, font, text, limit, lineBreakMode_);
    }
    // Measured after shortening, since draw() aligns by this width.
    lines.push_back({text, m.width(font, text)});
  }
  return lines;
}

// Ignores the line limit, truncation and font shrinking. Ranges are bytes of text_ without the
// newline: "ab\ncd" with room to spare gives 0-2 and 3-5.
std::vector<Label::LineRange> Label::lineRangesForWidth(double maxWidth) const {
  auto measurer = gfx::TextMeasurer::current();
  double limit = maxWidth > 0 && std::isfinite(maxWidth) ? maxWidth : INFINITY;
  bool byWord = lineBreakMode_ != LineBreakMode::CharacterWrap;
  std::string_view text = text_;
  std::vector<LineRange> ranges;
  for (std::size_t pos = 0;;) {
    std::size_t nl = text.find('\n', pos);
    std::size_t end = nl == std::string_view::npos ? text.size() : nl;
    for (Span s : wrap(*measurer, font_, text.substr(pos, end - pos), limit, byWord))
      ranges.push_back({pos + s.begin, pos + s.end});
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  return ranges;
}

gfx::Size Label::sizeThatFits(gfx::Size size) const {
  if (text_.empty()) return {0, 0};
  // A one-line label asks for its whole text; more lines wrap at the given width.
  double width = numberOfLines_ == 1 ? 0 : size.width;
  gfx::Font used = font_;
  std::vector<Line> lines = linesForWidth(width, &used);
  double w = 0;
  for (const Line& l : lines) w = std::max(w, l.width);
  double lineHeight = gfx::TextMeasurer::current()->metrics(used).lineHeight;
  // Rounded up, because a label made even a fraction narrower than its text would wrap or shorten
  // it.
  return {std::ceil(w), std::ceil(lineHeight * static_cast<double>(lines.size()))};
}

gfx::Rect Label::textRectForBounds(const gfx::Rect& bounds) const {
  if (text_.empty()) return {bounds.x(), bounds.y() + bounds.height() / 2, bounds.width(), 0};
  gfx::Font used = font_;
  std::vector<Line> lines = linesForWidth(bounds.width(), &used);
  double lineHeight = gfx::TextMeasurer::current()->metrics(used).lineHeight;
  // Lines that do not fit the height are dropped.
  std::size_t fit =
      lineHeight > 0 ? static_cast<std::size_t>(std::floor(bounds.height() / lineHeight + 1e-9)) : 0;
  // At least one line is counted, even when the height is too small for it. Three lines of 20 in a
  // height of 50 give two lines, 40 high, starting 5 below the top.
  double h = lineHeight * static_cast<double>(std::max<std::size_t>(1, std::min(fit, lines.size())));
  return {bounds.x(), bounds.y() + (bounds.height() - h) / 2, bounds.width(), h};
}

void Label::draw(gfx::Canvas& canvas, const gfx::Rect&) {
  if (text_.empty()) return;
  gfx::Rect b = bounds();
  gfx::Font used = font_;
  std::vector<Line> lines = linesForWidth(b.width(), &used);
  double lineHeight = gfx::TextMeasurer::current()->metrics(used).lineHeight;
  // Uses the same width as the lines above, so the box holds a whole number of them.
  gfx::Rect box = textRectForBounds(b);
  // A fully transparent highlight colour counts as not set.
  gfx::Color color = highlighted_ && highlightedTextColor_.a > 0 ? highlightedTextColor_ : textColor_;
  if (!enabled_) color = color.withAlpha(color.a * 0.44);
  gfx::Canvas::TextShadow shadow{shadowColor_, shadowOffset_};
  canvas.save();
  canvas.clipToRect(b);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    double y = box.y() + lineHeight * static_cast<double>(i);
    // Leaves out the lines the box has no room for; the 1e-9 keeps rounding from losing the last
    // one that fits.
    if (y + lineHeight > box.maxY() + 1e-9) break;
    double x = b.x();
    // A line wider than the label starts left of it: 120 in 100 begins at -10 and is clipped
    // equally on both sides.
    if (alignment_ == TextAlignment::Center) x += (b.width() - lines[i].width) / 2;
    if (alignment_ == TextAlignment::Right) x += b.width() - lines[i].width;
    canvas.drawText(lines[i].text, {x, y}, used, color, shadowColor_.a > 0 ? &shadow : nullptr);
  }
  canvas.restore();
}

}  // namespace ui
