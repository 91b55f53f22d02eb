/*
 * Breaks a list of instructions into lines and turns the placed pieces into element dictionaries.
 * A line is normally walked twice by update(): step 1 measures widths and break classes onto two
 * stacks, step 3 places as many elements as combine_to_pos_stack says. Step 2 marks an overflow
 * that checkLineEnd() settles in between. Both walks must meet the same elements in the same
 * order, since placing counts its way through the measured widths. The cursor, the remaining print
 * width and the styles live in Typesetting, the other state in a Run that lasts for one call.
 */
#include "layout/Typesetting.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "layout/LayoutResources.h"
#include "layout/UniviewValue.h"
#include "platform/base/Singleton.h"
#include "platform/base/Utf16.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/TextMeasurer.h"

using base::Array;
using base::ArrayRef;
using base::Dictionary;
using base::DictionaryRef;
using base::Value;

namespace {

// How a handler or a pass ended. kUpdateGoOn lets the pass continue and the other three end it;
// kUpdateOverflow also makes typesetting() choose the break before the next pass.
constexpr int kUpdateLineDone = 0;
constexpr int kUpdateOverflow = 1;
constexpr int kUpdateFinished = 2;
constexpr int kUpdateGoOn = 3;

constexpr std::size_t kStackGrowth = 10;

bool isHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// UTF-8 to UTF-16 units. Surrogates written as three-byte sequences (as some
// encoders emit a lone "\ud83d") come through as their unit, so the pairing rule
// below sees them; every other malformed byte becomes U+FFFD.
std::u16string decodeUnits(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    char32_t cp = base::decodeUtf8(s, i, base::Surrogates::Keep);
    if (cp >= 0x10000) {
      // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give D83D and its lower ten,
      // 0x200, give DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

// A high surrogate without its low half is paired with U+DC00, so every element
// that starts with a high surrogate is two units long.
std::u16string pairSurrogates(std::u16string units) {
  std::u16string out;
  out.reserve(units.size() + 1);
  for (std::size_t i = 0; i < units.size(); ++i) {
    out.push_back(units[i]);
    if (!isHigh(units[i])) continue;
    if (i + 1 < units.size() && isLow(units[i + 1])) {
      out.push_back(units[++i]);
    } else {
      out.push_back(0xDC00);
    }
  }
  return out;
}

// UTF-8 of the units; byteEnd (when given) receives, per unit, the byte offset after it.
std::string encodeUnits(std::u16string_view units, std::vector<std::uint32_t>* byteEnd = nullptr) {
  std::string out;
  out.reserve(units.size() * 3);
  if (byteEnd) byteEnd->assign(units.size(), 0);
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t cp = units[i];
    std::size_t first = i;
    if (isHigh(units[i]) && i + 1 < units.size() && isLow(units[i + 1])) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    }
    base::appendUtf8(out, cp);
    if (byteEnd) {
      // Both halves of a pair get the offset after the whole character: "a" followed by U+1F600
      // gives 1, 5, 5.
      for (std::size_t k = first; k <= i; ++k) (*byteEnd)[k] = static_cast<std::uint32_t>(out.size());
    }
  }
  return out;
}

// The units of valid UTF-8 text without surrogate code points, with the byte
// offset after each unit; false (nothing kept) for any other text, which takes
// the careful path above.
bool decodeWellFormed(std::string_view s, std::u16string& units, std::vector<std::uint32_t>& byteEnd) {
  units.reserve(s.size());
  byteEnd.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t start = i;
    char32_t cp = base::decodeUtf8(s, i, base::Surrogates::Keep);
    // A surrogate has to go through pairSurrogates(), which may change the text, so the original
    // bytes cannot be used in place.
    if (cp >= 0xD800 && cp <= 0xDFFF) return false;
    // U+FFFD stands for a malformed byte unless it was written as such.
    if (cp == 0xFFFD && !(i - start == 3 && s.compare(start, 3, "\xEF\xBF\xBD") == 0)) return false;
    const auto end = static_cast<std::uint32_t>(i);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
      // The extra entry for the high half keeps byteEnd as long as units.
      byteEnd.push_back(end);
    } else {
      units.push_back(static_cast<char16_t>(cp));
    }
    byteEnd.push_back(end);
  }
  return true;
}

// Anything but a number reads as 0, and so do NaN and the infinities, which have no integer value.
std::int64_t readInt(const Value& v) {
  if (v.isNumber()) {
    if (v.isDouble() && !std::isfinite(v.doubleValue())) return 0;
    return v.intValue();
  }
  return 0;
}

// The sizes found so far. A failed look-up is kept as nullopt, so it is not tried again. The lock
// covers the provider as well as the map.
struct ImageSizes {
  std::mutex lock;
  Typesetting::ImageSizeProvider provider;
  std::unordered_map<std::string, std::optional<gfx::Size>> sizes;
};

ImageSizes& imageSizes() {
  static base::Singleton<ImageSizes> sizes;
  return *sizes;
}

// Tries the name as a resource first, then as a path of its own. A name with a NUL inside is
// refused, because a file system call would read it only up to there. The error_code form of
// is_regular_file reports a failure as false and does not throw.
std::optional<gfx::Size> defaultImageSize(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos) return std::nullopt;
  std::error_code ec;
  std::filesystem::path path = LayoutResources::imagePath(name);
  if (path.empty()) path = name;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  auto image = gfx::Image::fromFile(path);
  if (!image || image->isNull()) return std::nullopt;
  return image->size();
}

}  // namespace

// Sizes already found came from the earlier provider, so they are dropped together with it, under
// one lock.
void Typesetting::setImageSizeProvider(ImageSizeProvider provider) {
  auto& cache = imageSizes();
  std::lock_guard<std::mutex> lock(cache.lock);
  cache.provider = std::move(provider);
  cache.sizes.clear();
}

// The provider runs with the lock held and must not call imageSize() or setImageSizeProvider()
// itself, since the mutex is not recursive. The answer, found or not, stays until the provider is
// replaced.
std::optional<gfx::Size> Typesetting::imageSize(const std::string& name) {
  auto& cache = imageSizes();
  std::lock_guard<std::mutex> lock(cache.lock);
  auto it = cache.sizes.find(name);
  if (it != cache.sizes.end()) return it->second;
  auto size = cache.provider ? cache.provider(name) : defaultImageSize(name);
  cache.sizes.emplace(name, size);
  return size;
}

// The class decides where lineEndCount() may cut: runs of letters or of digits hold together, and
// a mark holds to what stands before it. Half a surrogate pair says nothing about its character,
// so characters beyond U+FFFF are kOther, as a space is.
int Typesetting::breakClass(char16_t u) {
  if (u >= '0' && u <= '9') return kDigit;
  if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) return kLetter;
  // CJK ideographs and Hangul syllables are letters: no need to ask.
  if ((u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7A3)) return kOther;
  if (!isHigh(u) && !isLow(u) && u_ispunct(static_cast<UChar32>(u))) return kPunctuation;
  return kOther;
}

// Takes the classes of a line, the overflowing element last, and returns how many elements stay on
// it. For "ab cd" overflowing at "d", N is 5; the letters run back to position 4, so j is 3 and
// "ab " stays.
std::size_t Typesetting::lineEndCount(const std::vector<int>& s) {
  const std::size_t N = s.size();
  if (N == 0) return 0;
  auto S = [&](std::size_t k) { return s[k - 1]; };  // 1-based, as the rule reads
  std::size_t n = N;
  for (;;) {
    // When the line has a single element, a mark gives 0, which lets checkLineEnd() look for a
    // better line, and anything else stays although it is too wide.
    if (n == 1) return S(1) == kPunctuation ? N - 1 : 1;
    // The two results differ only after a step back from a mark: "ab," keeps 2 and moves just the
    // comma, while a digit, a letter and a comma keep 1 and move the letter as well.
    if (n == 2) return S(1) == S(2) && S(1) != kOther ? N - 1 : 1;
    int t = S(n);
    if (t == kOther) return n - 1;
    if (t == kDigit || t == kLetter) {
      std::size_t j = n - 1;
      while (j >= 1 && S(j) == t) --j;
      // A word moves down whole only if at least two elements stay before it. Otherwise it is cut
      // before the overflowing element: "abcdef" keeps 5.
      return j >= 2 ? j : N - 1;
    }
    // Punctuation: up to three marks before it move along with it.
    std::size_t j = 0;
    // A mark must not begin a line, so the element before it goes down too. With three ideographs
    // and a mark N is 4, j becomes 3 and the next round returns 2.
    for (std::size_t k = n - 1; k >= 1 && k + 3 >= n; --k) {
      if (S(k) != kPunctuation) {
        j = k;
        break;
      }
    }
    // The three places before the mark hold nothing but marks, or the line begins among them: only
    // the overflowing mark moves down.
    if (j == 0) return N - 1;
    n = j;
  }
}

// ---------------------------------------------------------------------------

Typesetting::Instruction Typesetting::Instruction::fromValue(const Value& value) {
  Instruction ins;
  if (!value.isDictionary()) {
    // An entry that is no dictionary keeps its place, so positions still match the list it came
    // from.
    ins.skipped = true;
    return ins;
  }
  const Dictionary& d = *value.dictionaryValue();
  const Value& type = d.get("type");
  // An entry without a numeric type becomes type 0, text.
  ins.type = type ? readInt(type) : 0;
  ins.text = d.get("text");
  ins.info = d.get("info");
  if (ins.type == 10) ins.style = ins.info.objectAs<rich_style>();
  return ins;
}

Value Typesetting::Instruction::toValue() const {
  if (skipped) return Value();
  auto d = Dictionary::withCapacity(3);
  d->appendUnchecked("type", static_cast<long long>(type));
  if (text) d->appendUnchecked("text", text);
  if (info) d->appendUnchecked("info", info);
  return Value(std::move(d));
}

// Replaces the object's own instructions and makes them the ones to lay out, whatever list
// instructions_ pointed to before. A null array leaves an empty list.
void Typesetting::setInfos(const ArrayRef& infos) {
  ownInstructions_.clear();
  if (infos) {
    ownInstructions_.reserve(infos->count());
    for (const Value& v : *infos) ownInstructions_.push_back(Instruction::fromValue(v));
  }
  instructions_ = &ownInstructions_;
}

// One placed element, made into its dictionary once the layout is done.
struct Typesetting::Element {
  enum Kind : std::uint8_t { kText, kImage, kMask };
  Kind kind = kText;
  bool highlight = false;  // text: drawn in the style's highlight colour when pressed
  bool touch = false;
  std::int64_t group = -1;
  base::String text;  // text: the characters; image: the resource name
  Value kept;         // image: the instruction's text, kept by the element
  gfx::Rect frame;
  RichStyleRef style;  // text
};

// The text of one instruction as the layout reads it. Slots are reused from one
// layout to the next (reset() keeps their buffers).
struct Typesetting::TextInfo {
  bool made = false;
  bool present = false;
  std::u16string units;
  // The text as UTF-8: the instruction's own text when it is well formed, else
  // `own`, the text of the units.
  std::string_view utf8;
  std::string own;
  std::vector<std::uint32_t> byteEnd;
  // Per font: width of the first k units, shaped as one text (k = 0 ... size).
  // The first widthCount entries are this text's.
  std::vector<std::pair<gfx::Font, std::vector<double>>> widths;
  std::size_t widthCount = 0;

  void reset() {
    made = present = false;
    units.clear();
    utf8 = {};
    own.clear();
    byteEnd.clear();
    widthCount = 0;
  }

  // Shapes the text once for each font and answers from the cache afterwards. With "a" 8 wide and
  // U+1F600 20 wide the result is 0, 8, 28, 28: the bytes of a pair are used up at its high half,
  // so the low half adds nothing. The reference holds until another font is added for this text.
  const std::vector<double>& prefixWidths(gfx::TextMeasurer& measurer, const gfx::Font& font) {
    for (std::size_t k = 0; k < widthCount; ++k)
      if (widths[k].first == font) return widths[k].second;
    // Advances by the byte their cluster starts at; one buffer for every text.
    thread_local std::vector<double> atByte;
    measurer.advancesByByte(font, utf8, atByte);
    if (widthCount == widths.size()) widths.emplace_back(font, std::vector<double>());
    auto& [f, w] = widths[widthCount++];
    f = font;
    w.assign(units.size() + 1, 0.0);
    double sum = 0;
    std::size_t b = 0;
    for (std::size_t u = 0; u < units.size(); ++u) {
      for (; b < byteEnd[u]; ++b) sum += atByte[b];
      w[u + 1] = sum;
    }
    return w;
  }
};

struct Typesetting::Run {
  // The buffers of a run, left by one layout for the next on the same thread, so
  // that laying out text after text allocates little.
  struct Buffers {
    std::vector<TextInfo> texts;
    std::vector<Element> elements;
    std::vector<std::pair<double, double>> wh_stack;
    std::vector<int> type_stack;
    std::vector<RichStyleRef> style_stack_save;
    std::string run_text;
    std::vector<int> classes;
    // Per touch group the elements in it: the first groupCount lists.
    std::vector<std::vector<std::size_t>> groupMembers;
    std::size_t groupCount = 0;
    std::vector<std::int64_t> group_numbers;
    std::size_t textsUsed = 0;

    // Kept between layouts up to these sizes.
    static constexpr std::size_t kKeptTexts = 256, kKeptUnits = 1 << 14;

    // Drops the content and keeps the memory, except for what has grown past the limits above. The
    // per-line stacks can stay as they are, because a new Run starts both of their positions at 0.
    void clear() {
      elements.clear();
      style_stack_save.clear();
      run_text.clear();
      if (run_text.capacity() > kKeptUnits) run_text = std::string();
      for (std::size_t i = 0; i < textsUsed && i < texts.size(); ++i) {
        if (texts[i].units.capacity() > kKeptUnits) texts[i] = TextInfo();
        texts[i].reset();
      }
      textsUsed = 0;
      if (texts.size() > kKeptTexts) texts.resize(kKeptTexts);
      for (std::size_t g = 0; g < groupCount; ++g) groupMembers[g].clear();
      groupCount = 0;
      if (groupMembers.size() > kKeptTexts) groupMembers.resize(kKeptTexts);
      group_numbers.clear();
    }

    // A pool and not a single set, so that a layout started while another one runs on the same
    // thread gets buffers of its own.
    static std::vector<Buffers>& spare() {
      thread_local std::vector<Buffers> buffers;
      return buffers;
    }
    static Buffers take() {
      auto& pool = spare();
      if (pool.empty()) return {};
      Buffers b = std::move(pool.back());
      pool.pop_back();
      return b;
    }
    static void giveBack(Buffers b) {
      // Clearing comes first so that waiting buffers neither view the text of instructions that
      // may be gone by then nor keep styles alive.
      b.clear();
      spare().push_back(std::move(b));
    }
  };

  explicit Run(Typesetting& t) : t(t), measurer(gfx::TextMeasurer::current()), buffers(Buffers::take()) {}
  ~Run() { Buffers::giveBack(std::move(buffers)); }
  // The references below point into this object's own buffers, so those of a copy would go on
  // pointing into the run it was made from.
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  Typesetting& t;
  std::shared_ptr<gfx::TextMeasurer> measurer;
  Buffers buffers;
  std::vector<TextInfo>& texts = buffers.texts;
  std::vector<Element>& elements = buffers.elements;
  std::vector<std::pair<double, double>>& wh_stack = buffers.wh_stack;
  std::vector<int>& type_stack = buffers.type_stack;
  std::vector<RichStyleRef>& style_stack_save = buffers.style_stack_save;
  std::string& run_text = buffers.run_text;

  double top = 0;
  double max_width = 0;
  double line_height = 0;
  double line_spacing = 0;
  // Elements in the order placed (`elements`); per touch group its info and the elements in it.
  std::vector<Value> groupInfos;
  std::vector<std::vector<std::size_t>>& groupMembers = buffers.groupMembers;
  std::size_t& groupCount = buffers.groupCount;
  std::vector<std::int64_t>& group_numbers = buffers.group_numbers;
  std::int64_t group_index = -1;
  std::int64_t group_id_source = -1;

  // The per-line stacks (`wh_stack`, `type_stack`): reused buffers, reset at every pass.
  std::size_t wh_stack_pos = 0;
  std::size_t type_stack_pos = 0;
  // Where the current text run's measuring began in this instruction.
  double run_base = 0;
  std::size_t run_seg_start = 0;
  // The text of the current run while placing (`run_text`): pieces of the instructions'
  // own UTF-8, the open one units piece_from to piece_to of piece_text.
  const TextInfo* piece_text = nullptr;
  std::size_t piece_from = 0, piece_to = 0;

  // Measured from the left edge, so the offset of a start in mid-line is included. last_line_width
  // is the value where the current run began, and the difference of the two is the run's width.
  double line_width = 0;
  double last_line_width = 0;
  gfx::Size ellipsisTextSize;
  std::size_t infoCount = 0;
  // 1 while measuring, 2 after an overflow until checkLineEnd() has chosen the break, 3 while
  // placing.
  int step = 1;
  // Set when a last line gets its limits, and taken back when the rest of the text fits or a
  // forced break ends the line.
  bool bEllipsis = false;
  bool bLastScan = false;
  bool bHaveSomething = false;
  // Asks for one more measuring pass over a line that turned out to be the last only after it had
  // been measured.
  bool remeasureLast = false;
  bool unlimitedLines = false;
  unsigned maxLine = 0;
  std::size_t posi = 0, posj = 0;
  // The number of elements the placing pass puts on the line. A forced break stores one more than
  // was measured.
  std::size_t combine_to_pos_stack = 0;
  // Where the current pass began; posi and posj tell where the next one begins.
  std::size_t _posi = 0, _posj = 0;
  // A line overflows beyond max_line_with. ellipsis_max_line_width is the point up to which a last
  // line keeps its elements once it does overflow.
  double max_line_with = 0;
  double ellipsis_max_line_width = 0;
  std::size_t ellipsis_stack_pos = 0;
  double start_x = 0;
  double pass_start_width = 0;
  // The line height before the line's own styles raised it (for a line left empty).
  double pass_line_height = 0;
  double pass_line_spacing = 0;
  std::size_t placed = 0;

  bool measuring() const { return step == 1; }
  rich_style& style() { return *t.top_style_; }
  gfx::Font font() { return style().font().value_or(gfx::Font::systemFont(16)); }
  double textHeight() { return style().textHeight(); }

  // --- stacks ---
  void push_size(double w, double h) {
    if (wh_stack_pos == wh_stack.size()) wh_stack.resize(wh_stack.size() + kStackGrowth);
    wh_stack[wh_stack_pos++] = {w, h};
  }
  void push_type(int type) {
    if (type_stack_pos == type_stack.size()) type_stack.resize(type_stack.size() + kStackGrowth);
    type_stack[type_stack_pos++] = type;
  }
  double placedWidth() {
    // Placing reads the widths measured for this line, in order.
    double w = placed < wh_stack_pos ? wh_stack[placed].first : line_width;
    ++placed;
    return w;
  }

  // Measuring runs through pushes and pops, so the styles are put aside, the top one last, and
  // brought back before placing walks over the same instructions.
  void saveStyleStack() {
    style_stack_save = t.style_stack_;
    style_stack_save.push_back(t.top_style_);
  }
  void restoreStyleStack() {
    if (style_stack_save.empty()) return;
    t.top_style_ = style_stack_save.back();
    t.style_stack_.assign(style_stack_save.begin(), style_stack_save.end() - 1);
  }

  const Instruction* instructionAt(std::size_t i) const {
    const Instruction& ins = (*t.instructions_)[i];
    return ins.skipped ? nullptr : &ins;
  }

  // Decodes the text on first use; both passes, and later lines that begin inside the same
  // instruction, reuse the slot.
  TextInfo& textAt(std::size_t i, const Instruction& ins) {
    TextInfo& slot = texts[i];
    if (!slot.made) {
      slot.made = true;
      if (ins.text.isString()) {
        slot.present = true;
        // The instructions outlive the run, so their text is read in place.
        std::string_view text = ins.text.stringValue();
        if (decodeWellFormed(text, slot.units, slot.byteEnd)) {
          slot.utf8 = text;
        } else {
          slot.byteEnd.clear();
          // Replaces what the failed attempt left in units. The element text is then taken from
          // `own`, as offsets into the original bytes would no longer fit the units.
          slot.units = pairSurrogates(decodeUnits(text));
          slot.own = encodeUnits(slot.units, &slot.byteEnd);
          slot.utf8 = slot.own;
        }
      }
    }
    return slot;
  }

  // --- results ---
  int COMBINE_RES(std::size_t k) {
    combine_to_pos_stack = k;
    step = 3;
    // The layout is not over: the next update() places the counted elements.
    return kUpdateLineDone;
  }
  int GOTO_CHECK_LINE_END() {
    step = 2;
    return kUpdateOverflow;
  }
  int SCAN_NEXT_LINE() {
    // The print width is a budget for all lines together: of 250, lines of 95 and 90 leave 65,
    // which with a width of 100 makes the third line the last.
    t.printWidth_ -= line_width;
    if (!bLastScan) {
      t.point_ = {t.left_, t.point_.y + line_height + line_spacing};
      ++t.lines_;
    } else {
      // After the last line the cursor stays on it, right of the text, which is where "..." goes
      // and what the caller gets as the end point.
      t.point_.x = start_x;
    }
    max_width = std::max(max_width, line_width);
    step = 1;
    return kUpdateLineDone;
  }

  // --- elements ---
  double alignOffset(double h) {
    switch (style().align()) {
      case rich_style::kAlignCenter:
        return (h - textHeight()) / 2;
      case rich_style::kAlignBottom:
        return h - textHeight();
      default:
        return 0;
    }
  }

  // The index is read before the push, so it is the element's own. Inside nested groups an element
  // is listed in every open group but carries only the number of the innermost.
  void addElement(Element e) {
    if (group_index >= 0) {
      e.group = group_index;
      for (std::int64_t number : group_numbers)
        groupMembers[static_cast<std::size_t>(number)].push_back(elements.size());
    }
    elements.push_back(std::move(e));
  }

  Element styledText(std::string_view text, const gfx::Rect& frame, bool withHighlight) {
    Element e;
    e.kind = Element::kText;
    e.text = base::String(text);
    e.frame = frame;
    e.highlight = withHighlight;
    e.style = t.top_style_;
    return e;
  }

  // Copies the bytes of units piece_from up to, but not including, piece_to. The first byte is
  // found from the end of the unit before, or is 0 at the start of the text.
  void closePiece() {
    if (piece_text && piece_to > piece_from) {
      const std::vector<std::uint32_t>& ends = piece_text->byteEnd;
      const std::size_t from = piece_from ? ends[piece_from - 1] : 0;
      run_text.append(piece_text->utf8.substr(from, ends[piece_to - 1] - from));
    }
    piece_text = nullptr;
    piece_from = piece_to = 0;
  }

  void clearRun() {
    run_text.clear();
    piece_text = nullptr;
    piece_from = piece_to = 0;
  }

  // Ends the current text run; while placing its element is written first.
  void endRun() {
    if (step == 3) {
      closePiece();
      if (!run_text.empty()) {
        double w = line_width - last_line_width;
        if (t.array_) {
          gfx::Rect frame(start_x, t.point_.y + alignOffset(line_height), w, textHeight());
          addElement(styledText(run_text, frame, true));
        }
        start_x += w;
      }
    }
    clearRun();
    run_base = 0;
    last_line_width = line_width < -320 ? 0 : line_width;
  }

  // A position at the end of an instruction is moved to the start of the following one, so that
  // posi reaching infoCount means nothing is left.
  void nextFrom(std::size_t i, std::size_t j, std::size_t count) {
    if (j >= count) {
      posi = i + 1;
      posj = 0;
    } else {
      posi = i;
      posj = j;
    }
  }

  // Measuring: the width after an element ending at newWidth; the overflow check.
  int measured(double newWidth, double height, int breakClass) {
    // Notes how many elements end within the smaller limit. With a width of 100 and "..." 12 wide
    // that limit is 88: elements of 10 cross it at 90, so 8 are noted. The number is used only if
    // the line goes on past 100.
    if (line_width <= ellipsis_max_line_width && ellipsis_max_line_width < newWidth)
      ellipsis_stack_pos = type_stack_pos;
    line_width = newWidth;
    // Pushed before the check, because lineEndCount() expects the overflowing element as the last
    // class.
    push_size(newWidth, height);
    push_type(breakClass);
    if (line_width > max_line_with)
      return bLastScan ? COMBINE_RES(ellipsis_stack_pos) : GOTO_CHECK_LINE_END();
    return kUpdateGoOn;
  }

  // --- handlers ---
  int updateText(std::size_t i, const Instruction& ins) {
    TextInfo& text = textAt(i, ins);
    if (!text.present) return kUpdateGoOn;
    const std::u16string& s = text.units;
    // Only the first instruction of a pass can begin in the middle, where the line before stopped.
    std::size_t j = i == _posi ? _posj : 0;
    const std::vector<double>* widths = measuring() ? &text.prefixWidths(*measurer, font()) : nullptr;
    // The run may have begun in an earlier instruction.
    run_base = line_width - last_line_width;
    run_seg_start = j;
    const bool placing = !measuring();
    if (placing) {
      piece_text = &text;
      piece_from = piece_to = j;
    }
    while (j < s.size()) {
      char16_t unit = s[j];
      if (unit == u'\n') {
        if (measuring()) {
          bEllipsis = false;
          // One more than measured, so that placing does not stop before it reaches the break
          // itself. With "ab\n" and a count of 2 the line would end after "b", and the break would
          // then open an empty line. It also keeps an empty line apart from a count of 0, which
          // means that nothing can be placed.
          return COMBINE_RES(type_stack_pos + 1);
        }
        endRun();
        nextFrom(i, j + 1, s.size());
        return SCAN_NEXT_LINE();
      }
      // Both halves of a pair form one element with one width and one class, so no line can end
      // between them.
      std::size_t len = isHigh(unit) && j + 1 < s.size() ? 2 : 1;
      if (placing) piece_to = j + len;
      if (!placing) {
        // Differences of prefix widths keep the shaping of the whole text. If a run began at 10
        // and an earlier instruction added 40 to it, run_base is 40, and a first unit 8 wide ends
        // at 58.
        double runWidth = run_base + (*widths)[j + len] - (*widths)[run_seg_start];
        int r = measured(last_line_width + runWidth, line_height, breakClass(unit));
        if (r != kUpdateGoOn) return r;
      } else {
        line_width = placedWidth();
        if (placed == combine_to_pos_stack) {
          // The line has its full count: the run is written out, and the next line begins with the
          // element after this one.
          endRun();
          nextFrom(i, j + len, s.size());
          return SCAN_NEXT_LINE();
        }
      }
      j += len;
    }
    // The run goes on into the next instruction.
    if (placing) closePiece();
    _posj = 0;
    return kUpdateGoOn;
  }

  // Faces and icons: one element of the given width.
  template <class MakeElement>
  int updatePicture(std::size_t i, double width, const MakeElement& makeElement) {
    if (measuring()) {
      endRun();
      int r = measured(line_width + width, textHeight(), kOther);
      if (r != kUpdateGoOn) return r;
    } else {
      // The text before the picture is written while line_width still ends at that text. After
      // placedWidth() its frame would take in the picture's width as well.
      endRun();
      line_width = placedWidth();
      if (t.array_) addElement(makeElement());
      start_x += width;
      if (placed == combine_to_pos_stack) {
        posi = i + 1;
        posj = 0;
        return SCAN_NEXT_LINE();
      }
    }
    // Text after the picture begins a new run, measured from the picture's right edge.
    last_line_width = line_width;
    clearRun();
    _posj = 0;
    return kUpdateGoOn;
  }

  // Takes a square of the text height on the line and draws the image 2 smaller and 1 lower: at a
  // height of 18 the image is 16 by 16 and the line moves on by 18.
  int updateFace(std::size_t i, const Instruction& ins) {
    double th = textHeight();
    return updatePicture(i, th, [&] {
      Element e;
      e.kind = Element::kImage;
      e.text = "emotions_" + std::to_string(readInt(ins.info)) + ".png";
      if (ins.text.isString()) e.kept = ins.text;
      e.frame = {start_x, t.point_.y + 1, th - 2, th - 2};
      return e;
    });
  }

  int updateIcon(std::size_t i, const Instruction& ins) {
    const Value& info = ins.info;
    if (!info.isString()) return kUpdateGoOn;
    std::optional<gfx::Size> size = Typesetting::imageSize(info.stringValue());
    // An icon without a usable size is left out while measuring and while placing, so the two
    // counts still agree. The negated comparisons also turn away NaN.
    if (!size || !(size->width >= 0) || !(size->height >= 0)) return kUpdateGoOn;
    double th = textHeight();
    double w = size->width, h = size->height, offset = 0;
    // Too tall an icon shrinks in proportion and a smaller one is centred: at a text height of 20,
    // 60 by 40 becomes 30 by 20, while 16 by 10 keeps its size and moves down by 5.
    if (h > th) {
      w = w * th / h;
      h = th;
    } else {
      offset = std::trunc((th - h) / 2);
    }
    return updatePicture(i, w, [&] {
      Element e;
      e.kind = Element::kImage;
      e.text = info.stringValue();
      e.kept = ins.text;
      e.frame = {start_x, t.point_.y + offset, w, h};
      return e;
    });
  }

  int updateNewParagraph(std::size_t i, const Instruction& ins) {
    if (measuring()) {
      bEllipsis = false;
      // Counted one higher for the same reason as a line break inside a text.
      return COMBINE_RES(type_stack_pos + 1);
    }
    endRun();
    posi = i + 1;
    posj = 0;
    // The gap comes on top of the line height and spacing that SCAN_NEXT_LINE() adds.
    t.point_.y += static_cast<double>(readInt(ins.info));
    return SCAN_NEXT_LINE();
  }

  // --- groups ---
  void groupStart(const Instruction& ins) {
    // The number is also the index into groupInfos and groupMembers, which is why a group without
    // info still stores a null.
    std::int64_t number = ++group_id_source;
    group_index = number;
    groupInfos.push_back(ins.info ? ins.info : Value::null());
    if (groupCount == groupMembers.size()) groupMembers.emplace_back();
    ++groupCount;
    group_numbers.push_back(number);
  }

  // Marks the elements once the group's content is known; a group whose info is no dictionary
  // stays untouchable.
  void enableTouches(std::int64_t number) {
    const auto n = static_cast<std::size_t>(number);
    if (!groupInfos[n].isDictionary()) return;
    for (std::size_t e : groupMembers[n]) elements[e].touch = true;
  }

  void groupEnd() {
    if (group_numbers.empty()) return;  // an end without a start
    enableTouches(group_numbers.back());
    group_numbers.pop_back();
    // Elements that follow belong to the enclosing group again, or to none.
    group_index = group_numbers.empty() ? -1 : group_numbers.back();
  }

  // Whether a push or pop ends the current run.
  void checkStatusChanged(std::int64_t type, const Instruction& ins) {
    // Runs before the instruction takes effect, so the finished run is still written with its own
    // style. A change to an equal style does not part the text, and both sides share one element.
    switch (type) {
      case 8:
      case 9:
        endRun();
        break;
      case 10: {
        if (ins.style && !ins.style->isEqualStyle(t.top_style_.get())) endRun();
        break;
      }
      case 11:
        if (!t.style_stack_.empty() && !t.style_stack_.back()->isEqualStyle(t.top_style_.get())) endRun();
        break;
      default:
        break;
    }
  }

  // --- passes ---
  void setLastLineLimits() {
    bLastScan = true;
    // The last line may be shorter than the others, when less than a full width is left of the
    // print budget.
    double limit = std::min(t.width_, t.printWidth_);
    max_line_with = limit;
    if (t.fadeoutType_ == kFadeoutEllipsis) {
      ellipsis_max_line_width = limit - ellipsisTextSize.width;
      bEllipsis = true;
    } else {
      // Just below the limit, so an element that ends exactly on it is given up when more text
      // follows: with a limit of 100 and elements of 10, the tenth crosses 99.99999 and 9 are
      // kept.
      ellipsis_max_line_width = limit - 0.00001;
    }
    if (ellipsis_max_line_width < 0) ellipsis_max_line_width = 0;
  }

  // Uses up one of the allowed lines before a line is measured. With maxLine 3, two lines count it
  // down to 1 and the third gets the limits of a last line. A print budget smaller than the width
  // makes a line the last one earlier, with or without a line limit.
  void isScanLastLine() {
    if (t.printWidth_ < max_line_with) {
      setLastLineLimits();
      return;
    }
    if (unlimitedLines) return;
    if (maxLine == 1) {
      bLastScan = true;
      if (t.fadeoutType_ == kFadeoutEllipsis) {
        ellipsis_max_line_width -= ellipsisTextSize.width;
        bEllipsis = true;
      } else {
        ellipsis_max_line_width = max_line_with - 0.00001;
      }
      if (ellipsis_max_line_width < 0) ellipsis_max_line_width = 0;
    }
    if (maxLine > 0) --maxLine;
  }

  // Stands between measuring and placing. It puts back the styles the line began with, then
  // decides whether to place the line, measure again or stop.
  int checkNeedTypsetting() {
    restoreStyleStack();
    if (bLastScan) {
      // Either no elements are left, or the last line has no room for even one before its limit.
      if (combine_to_pos_stack == 0) return kUpdateFinished;
    } else {
      if (combine_to_pos_stack == 0) {
        // A mark that fits nowhere on a line that began mid-way: try the next line,
        // which starts at the left edge and has more room.
        t.point_ = {t.left_, t.point_.y + pass_line_height + pass_line_spacing};
        ++t.lines_;
        step = 1;
        return kUpdateLineDone;
      }
      // The measured width, the overflowing element included, must leave room for "..." in the
      // print budget. With 120 left and a line measured to 104, only 16 remain; if "..." is 18
      // wide, this line becomes the last and is measured again with the limits of one.
      double after = wh_stack_pos > 0 ? wh_stack[wh_stack_pos - 1].first : line_width;
      if (t.fadeoutType_ != kFadeoutNone && t.printWidth_ - after < ellipsisTextSize.width) {
        bLastScan = true;
        remeasureLast = true;
        step = 1;
        return kUpdateLineDone;
      }
    }
    bHaveSomething = true;
    return kUpdateGoOn;
  }

  int beforeUpdate() {
    _posi = posi;
    _posj = posj;
    max_line_with = t.width_;
    // A start in mid-line counts the room left of the cursor as used.
    line_width = t.point_.x - t.left_;
    ellipsis_max_line_width = t.width_;
    ellipsis_stack_pos = 0;
    last_line_width = line_width;
    pass_start_width = line_width;
    if (measuring()) {
      line_height = std::trunc(textHeight());
      line_spacing = std::trunc(style().lineSpacing());
      pass_line_height = line_height;
      pass_line_spacing = line_spacing;
      saveStyleStack();
      // The last line has already been placed, so only its "..." or mask is left to do.
      if (bLastScan && !remeasureLast) {
        checkFinishWithEllipsis();
        restoreStyleStack();
        return kUpdateFinished;
      }
      if (remeasureLast) {
        remeasureLast = false;
        setLastLineLimits();
      } else {
        isScanLastLine();
      }
    } else {
      int r = checkNeedTypsetting();
      if (r != kUpdateGoOn) return r;
    }
    // Placing reads back the widths this line's measuring pass left on the stacks.
    if (measuring()) wh_stack_pos = type_stack_pos = 0;
    placed = 0;
    clearRun();
    run_base = 0;
    start_x = t.point_.x;
    return kUpdateGoOn;
  }

  // One pass from posi and posj, measuring or placing as step says. Text, pictures and paragraph
  // breaks can end it early; groups and styles only change state.
  int update() {
    int r = beforeUpdate();
    if (r != kUpdateGoOn) return r;
    for (std::size_t i = _posi; i < infoCount; ++i) {
      const Instruction* ins = instructionAt(i);
      if (!ins) continue;
      const std::int64_t type = ins->type;
      checkStatusChanged(type, *ins);
      switch (type) {
        case 0:
          r = updateText(i, *ins);
          break;
        case 1:
          r = updateFace(i, *ins);
          break;
        case 2:
          r = updateIcon(i, *ins);
          break;
        case 4:
          r = updateNewParagraph(i, *ins);
          break;
        case 8:
          // Groups are opened and closed only while placing; measuring them too would number each
          // one more than once.
          if (step == 3) groupStart(*ins);
          break;
        case 9:
          if (step == 3) groupEnd();
          break;
        case 10: {
          const RichStyleRef& s = ins->style;
          t.pushStyle(s);
          if (s && measuring()) {
            // The tallest style met while measuring sets the height of the whole line, even if its
            // text then moves down. Placing aligns its first element by this value, so it cannot
            // be worked out on the way.
            line_height = std::max(line_height, std::trunc(s->textHeight()));
            line_spacing = std::max(line_spacing, std::trunc(s->lineSpacing()));
          }
          break;
        }
        case 11:
          t.popStyle();
          break;
        default:
          break;
      }
      if (type == 0 || type == 1 || type == 2 || type == 4) {
        if (r != kUpdateGoOn) return r;
      }
      if (i == _posi) _posj = 0;
    }
    if (measuring()) {
      // Everything left fits on this line, so it needs no "..." and is the last. If nothing was
      // measured the count is 0, and the next update() finishes.
      bEllipsis = false;
      bLastScan = true;
      return COMBINE_RES(type_stack_pos);
    }
    // Placing ran out of instructions before its count (not expected): close the line.
    endRun();
    posi = infoCount;
    posj = 0;
    return SCAN_NEXT_LINE();
  }

  void checkLineEnd() {
    std::vector<int>& classes = buffers.classes;
    classes.assign(type_stack.begin(), type_stack.begin() + static_cast<std::ptrdiff_t>(type_stack_pos));
    // The result is 0 only when the line consists of a single mark that does not fit.
    std::size_t k = Typesetting::lineEndCount(classes);
    // Every line keeps at least one element, unless it began right of the left edge
    // and the next line offers more room.
    if (k == 0 && pass_start_width <= 0) k = 1;
    COMBINE_RES(k);
  }

  bool textRemains() {
    if (posi >= infoCount) return false;
    if (posi + 1 == infoCount) {
      const Instruction* ins = instructionAt(posi);
      if (ins && ins->type == 0) {
        TextInfo& text = textAt(posi, *ins);
        if (posj >= text.units.size()) return false;
      }
    }
    return true;
  }

  void checkFinishWithEllipsis() {
    // With posi at the end nothing was cut, and SCAN_NEXT_LINE() has already counted the width of
    // the line.
    if (posi >= infoCount || !bHaveSomething) return;
    if (bEllipsis) {
      gfx::Rect frame(t.point_.x, t.point_.y + alignOffset(ellipsisTextSize.height), ellipsisTextSize.width,
                      textHeight());
      if (t.array_) addElement(styledText("...", frame, false));
      t.point_.x += ellipsisTextSize.width;
      t.printWidth_ -= ellipsisTextSize.width;
    }
    max_width = std::max(max_width, t.point_.x - t.left_);
    if (t.fadeoutType_ == kFadeoutMask && textRemains() && t.array_) {
      // The mask is 75/18 of the text height wide, but no wider than the line: at a height of 18
      // that is 75, or 40 on a line of 40. It goes straight onto the list of elements and so
      // belongs to no group.
      double w = std::min(t.point_.x - t.left_, textHeight() * 75 / 18);
      Element e;
      e.kind = Element::kMask;
      e.frame = {t.point_.x - w, t.point_.y, w, line_height};
      elements.push_back(std::move(e));
    }
    // Placing stops with the line's last element, so the end of an open group may not have been
    // reached. For a start, a text and an end, posi stops at 2 of 3, and the group becomes
    // touchable here.
    if (!group_numbers.empty()) enableTouches(group_numbers.back());
  }

  // --- the element dictionaries ---
  // The boxed font and colours of one style, made once for all its elements.
  struct Boxes {
    const rich_style* style;
    Value font, textColor, shadowColor, highlightColor;
  };

  // Styles are told apart by address. The returned reference holds only until the next call, which
  // may make the vector grow; output() uses it up before that.
  const Boxes& boxesOf(std::vector<Boxes>& made, const rich_style& s) {
    for (const Boxes& b : made)
      if (b.style == &s) return b;
    Boxes b{&s, {}, {}, {}, {}};
    if (s.font()) b.font = UniviewValue::fromFont(*s.font());
    if (s.textColor()) b.textColor = UniviewValue::fromColor(*s.textColor());
    if (s.shadowColor()) b.shadowColor = UniviewValue::fromColor(*s.shadowColor());
    if (s.highLightedColor()) b.highlightColor = UniviewValue::fromColor(*s.highLightedColor());
    made.push_back(std::move(b));
    return made.back();
  }

  // Takes the element's text.
  static DictionaryRef dictionaryOf(Element& e, const Boxes* boxes) {
    // Literals: an element's keys are neither copied nor counted.
    using base::String;
    static const String kElementType = String::literal("element_type"),
                        kTextColor = String::literal("textColor"),
                        kShadowColor = String::literal("shado_color"),
                        kHighlightColor = String::literal("highlighted_color"),
                        kTextOffset = String::literal("text_offset"),
                        kResourceName = String::literal("resource_name"),
                        kTouchEnabled = String::literal("touch_enabled"),
                        kEllipsis = String::literal("ellipsis"), kText = String::literal("text"),
                        kFont = String::literal("font"), kFrame = String::literal("frame"),
                        kGroup = String::literal("group"), kUNText = String::literal("UNText"),
                        kUNImage = String::literal("UNImage");
    // Exactly the room the element's entries take, in the dictionary's own allocation.
    std::size_t count = 2 + (e.group >= 0) + e.touch;
    // This count has to agree with the entries appended below: a text with only a font and a
    // colour gives 5, for type, text, font, colour and frame. A new entry must be counted here
    // too.
    switch (e.kind) {
      case Element::kText: {
        const gfx::Size off = e.style->shadowOffset();
        count += 1 + bool(boxes->font) + bool(boxes->textColor) + bool(boxes->shadowColor) +
                 (e.highlight && boxes->highlightColor) + (off.width != 0 || off.height != 0);
        break;
      }
      case Element::kImage:
        count += 1 + bool(e.kept);
        break;
      case Element::kMask:
        break;
    }
    auto d = Dictionary::withCapacity(count);
    switch (e.kind) {
      case Element::kText: {
        d->appendUnchecked(kElementType, Value(kUNText));
        d->appendUnchecked(kText, Value(std::move(e.text)));
        if (boxes->font) d->appendUnchecked(kFont, boxes->font);
        if (boxes->textColor) d->appendUnchecked(kTextColor, boxes->textColor);
        if (boxes->shadowColor) d->appendUnchecked(kShadowColor, boxes->shadowColor);
        if (e.highlight && boxes->highlightColor) d->appendUnchecked(kHighlightColor, boxes->highlightColor);
        gfx::Size off = e.style->shadowOffset();
        if (off.width != 0 || off.height != 0) d->appendUnchecked(kTextOffset, UniviewValue::sizeValue(off));
        break;
      }
      case Element::kImage:
        d->appendUnchecked(kElementType, Value(kUNImage));
        d->appendUnchecked(kResourceName, Value(std::move(e.text)));
        if (e.kept) d->appendUnchecked(kText, std::move(e.kept));
        break;
      case Element::kMask:
        d->appendUnchecked(kElementType, Value(kEllipsis));
        break;
    }
    d->appendUnchecked(kFrame, UniviewValue::rectValue(e.frame));
    if (e.group >= 0) d->appendUnchecked(kGroup, static_cast<long long>(e.group));
    if (e.touch) d->appendUnchecked(kTouchEnabled, true);
    return d;
  }

  // The placed elements onto the list, then the table of touch groups.
  void output(base::Array* list) {
    std::vector<Boxes> made;
    // The list may already hold elements, while the indices in groupMembers start at 0 for this
    // layout, so the group table adds this offset.
    const std::size_t first = list->count();
    list->reserve(first + elements.size() + 1);
    for (Element& e : elements) {
      const Boxes* boxes = e.kind == Element::kText ? &boxesOf(made, *e.style) : nullptr;
      list->push(dictionaryOf(e, boxes));
    }
    auto members = Array::create();
    members->reserve(groupCount);
    for (std::size_t g = 0; g < groupCount; ++g) {
      const auto& group = groupMembers[g];
      auto inGroup = Array::create();
      inGroup->reserve(group.size());
      for (std::size_t e : group) inGroup->push(list->at(first + e));
      members->push(std::move(inGroup));
    }
    // Moves the infos out of the run, so output() can be called only once for it.
    auto infos = Array::create(std::move(groupInfos));
    auto table = Dictionary::withCapacity(3);
    table->appendUnchecked("element_type", "UNGroup");
    table->appendUnchecked("element_info", std::move(members));
    table->appendUnchecked("group_info", std::move(infos));
    if (list) list->push(std::move(table));
  }

  // Returns false when the first line cannot start and only one line is allowed.
  bool initVariables() {
    top = t.point_.y;
    t.lines_ = 0;
    max_width = 0;
    unlimitedLines = t.maxLine_ == 0 || t.maxLine_ == 4294967295u;
    maxLine = t.maxLine_;
    line_height = std::trunc(textHeight());
    line_spacing = std::trunc(style().lineSpacing());
    // The line height serves as the least width worth starting in: with a width of 300, a cursor
    // 290 from the left and a height of 19, only 10 remain, so the layout begins one line lower
    // and that first line counts as used.
    if (t.width_ - (t.point_.x - t.left_) < line_height || t.printWidth_ < line_height) {
      if (!unlimitedLines && maxLine == 1) return false;
      if (!unlimitedLines && maxLine > 0) --maxLine;
      t.point_ = {t.left_, t.point_.y + line_height + line_spacing};
      t.lines_ = 1;
    }
    ellipsisTextSize = {
        measurer->width(t.top_style_->font().value_or(gfx::Font::systemFont(16)), std::string_view("...")),
        0};
    ellipsisTextSize.height = t.top_style_->font() ? t.top_style_->font()->lineHeight() : 0;
    // The text slots below are sized before any text is read. Later growth would move them, while
    // piece_text points at a slot and utf8 may view the string inside one.
    infoCount = t.instructions_->size();
    // Slots left by an earlier layout were reset when it ended.
    if (texts.size() < infoCount) texts.resize(infoCount);
    buffers.textsUsed = infoCount;
    return true;
  }
};

Typesetting::Typesetting() = default;
Typesetting::~Typesetting() = default;

// A style without a font takes over the font of the one below it. The font is set on the style
// object itself, so everyone who holds that object sees it, and it is still there in the placing
// pass. A null style changes nothing.
void Typesetting::pushStyle(const RichStyleRef& style) {
  if (!style) return;
  if (top_style_) {
    if (!style->font() && top_style_->font()) style->setFont(top_style_->font());
    style_stack_.push_back(top_style_);
  }
  top_style_ = style;
}

void Typesetting::popStyle() {
  // A pop without a matching push leaves the base style in place, so a top style always remains
  // once one has been set.
  if (style_stack_.empty()) return;
  top_style_ = style_stack_.back();
  style_stack_.pop_back();
}

void Typesetting::typesetting() {
  // The handlers read the top style without checking it, so there has to be one before the run
  // starts.
  if (!top_style_) pushStyle(rich_style::make());
  if (!instructions_) instructions_ = &ownInstructions_;
  run_ = std::make_unique<Run>(*this);
  Run& r = *run_;
  if (r.initVariables()) {
    int result;
    // Each update() is one pass. An overflow must be settled before the next one, since
    // checkLineEnd() sets the count and moves step on to placing.
    while ((result = r.update()) != kUpdateFinished) {
      if (result == kUpdateOverflow) r.checkLineEnd();
    }
  }
  if (array_) r.output(array_.get());
  if (r.bHaveSomething) {
    printFrame_ = {left_, r.top, r.max_width, point_.y - r.top + r.line_height};
    ++lines_;
  } else {
    printFrame_ = {left_, r.top, 0, 0};
  }
  // Ending the run hands its buffers back to the pool for the next layout on this thread.
  run_.reset();
  style_stack_.clear();
}
