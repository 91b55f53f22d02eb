#include "platform/gfx/FreeTypeTextMeasurer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <cairo-ft.h>
#include <hb-ot.h>
#include <hb.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <unordered_map>

#include "platform/base/Singleton.h"
#include "platform/gfx/Utf8.h"

namespace gfx {
namespace {

// What each generation of the caches holds (two generations each): a list screen's
// words and texts fit many times over.
constexpr std::size_t kSegmentBytes = 4 << 20;
constexpr std::size_t kWidthBytes = 2 << 20;
constexpr std::size_t kAdvancesBytes = 1 << 20;
// Texts up to this many bytes have their advances kept whole.
constexpr std::size_t kShortText = 32;

// A shaped segment as the cache keeps it: its width, then its glyphs in font units.
struct PackedSegment {
  double width;  // in em
  std::uint32_t count;
  std::uint32_t unused;
};
struct PackedGlyph {
  std::uint32_t index, cluster;
  double advance;  // in em; none for a control character
  hb_position_t xOffset, yOffset;
};

// An offset in em: most glyphs have none, and need no division.
double emOf(hb_position_t units, double upem) { return units ? units / upem : 0.0; }
// Short texts' advances as kept: the size, then one advance per byte and one after.
struct PackedAdvancesHead {
  double size;
};
// A face keeps at most this many characters shaped alone: more than every CJK
// character a feed shows.
constexpr std::size_t kMaxSingles = std::size_t(1) << 17;

FT_Library freeTypeLibrary() {
  // Never released: cairo may keep faces made from it until the process ends.
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    return lib;
  }();
  return library;
}

struct ShapingBuffer {
  hb_buffer_t* buffer = hb_buffer_create();
  ~ShapingBuffer() { hb_buffer_destroy(buffer); }
};

hb_buffer_t* threadBuffer() {
  thread_local ShapingBuffer holder;
  return holder.buffer;
}

// Marks, joiners and variation selectors stay in the face of the character before them.
bool attachesToPrevious(char32_t c) {
  if (c < 0x300) return false;  // no marks or joiners below the combining diacritics
  // Nor among the ideographs and Hangul syllables, most of what CJK text holds.
  if ((c >= 0x3400 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3)) return false;
  if (c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF))
    return true;
  switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
      return true;
    default:
      return false;
  }
}

// Characters that never kern with their neighbours and are shaped one by one:
// CJK ideographs, kana, Hangul, CJK and full-width punctuation.
bool isWide(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0x20000 && c <= 0x3FFFF);
}

bool isControl(std::string_view text, std::uint32_t cluster) {
  return cluster < text.size() && static_cast<unsigned char>(text[cluster]) < 0x20;
}

// U+FE0F, the selector that asks for the emoji form of the character before it.
bool emojiSelectorAt(std::string_view text, std::size_t i) { return text.substr(i, 3) == "\xEF\xB8\x8F"; }

// Shapes the text in the font with the thread's buffer; the glyphs stay in the buffer.
hb_buffer_t* shapeInBuffer(hb_font_t* font, std::string_view text) {
  hb_buffer_t* buffer = threadBuffer();
  hb_buffer_clear_contents(buffer);
  hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(font, buffer, nullptr, 0);
  return buffer;
}

// A font file's bytes, mapped once for the process: every face of it, the
// shaper's and the drawing's, regular and bold, reads the one mapping (each
// mapping of the file would count its pages again). Null when it cannot be read.
hb_blob_t* fontFile(const std::string& path) {
  static std::mutex mutex;
  static base::Singleton<std::unordered_map<std::string, hb_blob_t*>> files;
  std::lock_guard lock(mutex);
  auto [it, added] = files->try_emplace(path, nullptr);
  if (added) it->second = hb_blob_create_from_file_or_fail(path.c_str());
  return it->second;
}

}  // namespace

struct FreeTypeTextMeasurer::Face {
  using ShapedGlyph = FreeTypeTextMeasurer::ShapedGlyph;
  std::string path;
  int index = 0;
  bool synthesizeBold = false;
  hb_face_t* hbFace = nullptr;
  hb_font_t* hbFont = nullptr;  // null when the file could not be read
  double upem = 1000;
  FontMetrics em;  // metrics at size 1
  cairo_font_face_t* cairo = nullptr;
  bool cairoTried = false;

  // Characters shaped alone in this face, by code point (open addressing; code point
  // 0 marks a free slot). A character that shapes to anything but one glyph of its
  // own is marked complex and goes through the segment cache.
  struct Single {
    char32_t c = 0;
    std::uint32_t glyph = 0;
    double advance = 0;  // in em
    hb_position_t xOffset = 0, yOffset = 0;
  };
  static constexpr std::uint32_t kComplex = 0xFFFFFFFF;
  std::vector<Single> singles;
  std::size_t singleCount = 0;

  static std::size_t slotOf(char32_t c, std::size_t mask) {
    return (static_cast<std::size_t>(c) * 0x9E3779B97F4A7C15ULL >> 32) & mask;
  }

  const Single* findSingle(char32_t c) const {
    if (singles.empty()) return nullptr;
    const std::size_t mask = singles.size() - 1;
    for (std::size_t i = slotOf(c, mask);; i = (i + 1) & mask) {
      if (singles[i].c == c) return &singles[i];
      if (singles[i].c == 0) return nullptr;
    }
  }

  void addSingle(const Single& s) {
    if (singleCount >= kMaxSingles || findSingle(s.c)) return;
    if ((singleCount + 1) * 2 > singles.size()) {
      std::vector<Single> old(std::max<std::size_t>(1024, singles.size() * 2));
      old.swap(singles);
      for (const Single& kept : old)
        if (kept.c) place(kept);
    }
    place(s);
    ++singleCount;
  }

  void place(const Single& s) {
    const std::size_t mask = singles.size() - 1;
    std::size_t i = slotOf(s.c, mask);
    while (singles[i].c != 0) i = (i + 1) & mask;
    singles[i] = s;
  }

  // The glyph of a character shaped alone, in em.
  ShapedGlyph glyphOf(const Single& s) const {
    return {s.glyph, 0, s.advance, emOf(s.xOffset, upem), emOf(s.yOffset, upem)};
  }

  // The glyph of a CJK character shaped alone, without shaping it, when no lookup
  // of the font can change its glyph: then shaping gives the character's own glyph
  // at its advance. False when it must be shaped.
  bool plainSingle(char32_t c, Single& out) {
    // U+3164 is ignorable, and shaping hides it.
    if (!isWide(c) || c == 0x3164 || attachesToPrevious(c)) return false;
    if (!lookupsKnown) findLaidOut();
    hb_codepoint_t g;
    if (!plainShaping || !hb_font_get_nominal_glyph(hbFont, c, &g) || hb_set_has(laidOut, g) ||
        hb_ot_layout_get_glyph_class(hbFace, g) == HB_OT_LAYOUT_GLYPH_CLASS_MARK)
      return false;
    out = {c, g, hb_font_get_glyph_h_advance(hbFont, g) / upem, 0, 0};
    return true;
  }

  // Glyphs that a substitution or positioning lookup of the font may change, and
  // whether the font is shaped by OpenType lookups alone (not AAT tables).
  hb_set_t* laidOut = nullptr;
  bool plainShaping = false;
  bool lookupsKnown = false;

  void findLaidOut() {
    lookupsKnown = true;
    laidOut = hb_set_create();
    for (hb_tag_t table : {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS}) {
      const unsigned lookups = hb_ot_layout_table_get_lookup_count(hbFace, table);
      for (unsigned i = 0; i < lookups; ++i)
        hb_ot_layout_lookup_collect_glyphs(hbFace, table, i, nullptr, laidOut, nullptr, nullptr);
    }
    plainShaping = true;
    for (hb_tag_t aat :
         {HB_TAG('m', 'o', 'r', 'x'), HB_TAG('k', 'e', 'r', 'x'), HB_TAG('t', 'r', 'a', 'k')}) {
      hb_blob_t* blob = hb_face_reference_table(hbFace, aat);
      if (hb_blob_get_length(blob) > 0) plainShaping = false;
      hb_blob_destroy(blob);
    }
  }

  ~Face() {
    if (laidOut) hb_set_destroy(laidOut);
    if (hbFont) hb_font_destroy(hbFont);
    if (hbFace) hb_face_destroy(hbFace);
    if (cairo) cairo_font_face_destroy(cairo);
  }

  void load() {
    hb_blob_t* blob = fontFile(path);
    if (!blob) {
      std::fprintf(stderr, "gfx: cannot read font file %s\n", path.c_str());
      return;
    }
    hbFace = hb_face_create(blob, static_cast<unsigned>(index));
    if (hb_face_get_glyph_count(hbFace) == 0) {
      std::fprintf(stderr, "gfx: no glyphs in font file %s\n", path.c_str());
      return;
    }
    upem = hb_face_get_upem(hbFace);
    hbFont = hb_font_create(hbFace);
    hb_font_set_scale(hbFont, static_cast<int>(upem), static_cast<int>(upem));
    hb_position_t asc = 0, desc = 0, gap = 0;
    hb_ot_metrics_get_position_with_fallback(hbFont, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &asc);
    hb_ot_metrics_get_position_with_fallback(hbFont, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &desc);
    hb_ot_metrics_get_position_with_fallback(hbFont, HB_OT_METRICS_TAG_HORIZONTAL_LINE_GAP, &gap);
    em.ascender = asc / upem;
    em.descender = -desc / upem;
    em.lineHeight = (asc - desc + gap) / upem;
  }
};

FreeTypeTextMeasurer::FreeTypeTextMeasurer() : FreeTypeTextMeasurer(std::string(kEmojiFontPath)) {}

FreeTypeTextMeasurer::FreeTypeTextMeasurer(std::string emojiFontPath)
    : emojiPath_(std::move(emojiFontPath)),
      segments_(kSegmentBytes),
      widths_(kWidthBytes),
      advances_(kAdvancesBytes) {}

FreeTypeTextMeasurer::~FreeTypeTextMeasurer() = default;

std::shared_ptr<FreeTypeTextMeasurer> FreeTypeTextMeasurer::shared() {
  static base::Singleton<std::shared_ptr<FreeTypeTextMeasurer>> instance(
      [] { return new std::shared_ptr<FreeTypeTextMeasurer>(std::make_shared<FreeTypeTextMeasurer>()); });
  return *instance;
}

FreeTypeTextMeasurer::Face* FreeTypeTextMeasurer::face(const FontFile& file, bool synthesizeBold) {
  std::string key(file.path);
  key += '#' + std::to_string(file.faceIndex) + (synthesizeBold ? "b" : "");
  auto& slot = faces_[key];
  if (!slot) {
    slot = std::make_unique<Face>();
    slot->path = std::string(file.path);
    slot->index = file.faceIndex;
    slot->synthesizeBold = synthesizeBold;
    slot->load();
  }
  return slot.get();
}

struct FreeTypeTextMeasurer::EntryFaces {
  Faces faces;
  // The face each character was found in, direct-mapped by code point: (c << 2) |
  // (face + 1), 0 while unknown. Read and written without the lock: a slot holds
  // one whole answer or none.
  static constexpr std::size_t kPicks = 8192;
  std::array<std::atomic<std::uint32_t>, kPicks> picks{};

  Face* known(char32_t c) const {
    const std::uint32_t v = picks[c & (kPicks - 1)].load(std::memory_order_relaxed);
    return v >> 2 == c && (v & 3) ? faces[(v & 3) - 1] : nullptr;
  }
  void learn(char32_t c, std::size_t face) {
    picks[c & (kPicks - 1)].store(static_cast<std::uint32_t>(c) << 2 | static_cast<std::uint32_t>(face + 1),
                                  std::memory_order_relaxed);
  }
};

FreeTypeTextMeasurer::EntryFaces& FreeTypeTextMeasurer::entryFaces(const FontTableEntry& entry) {
  std::lock_guard lock(mutex_);
  auto& slot = entryFaces_[&entry];
  if (!slot) {
    Face* emoji = nullptr;
    // Quietly none where the emoji font is not installed.
    if (!emojiPath_.empty() && ::access(emojiPath_.c_str(), R_OK) == 0) {
      emoji = face(FontFile{emojiPath_, 0}, false);
      if (!emoji->hbFont) emoji = nullptr;
    }
    slot = std::make_unique<EntryFaces>();
    slot->faces = {face(entry.primary, false), face(entry.fallback, false), emoji};
  }
  return *slot;
}

FreeTypeTextMeasurer::Faces FreeTypeTextMeasurer::facesFor(const FontTableEntry& entry) {
  return entryFaces(entry).faces;
}

bool FreeTypeTextMeasurer::canLoad(const Font& font) { return facesFor(font.entry())[0]->hbFont != nullptr; }

bool FreeTypeTextMeasurer::hasEmojiFace() { return facesFor(FontTable::system())[2] != nullptr; }

FontMetrics FreeTypeTextMeasurer::metrics(const Font& font) {
  Faces faces = facesFor(font.entry());
  const Face* f = faces[0]->hbFont ? faces[0] : faces[1];
  double s = font.pointSize();
  if (!f->hbFont) return {s, s * 0.2, s * 1.2};  // no font files: keep lines from collapsing
  return {f->em.ascender * s, f->em.descender * s, f->em.lineHeight * s};
}

void FreeTypeTextMeasurer::segment(const FontTableEntry& entry, std::string_view text,
                                   std::vector<Segment>& out) {
  out.clear();
  EntryFaces& known = entryFaces(entry);
  const Faces& faces = known.faces;
  Face* const primary = faces[0];
  Face* const emoji = faces[2];
  if (text.empty() || (!primary->hbFont && !faces[1]->hbFont)) return;
  Face* usable = primary->hbFont ? primary : faces[1];

  // A character asked for in its emoji form is taken from the emoji face when that has it.
  auto pick = [&](char32_t c, Face* current, bool emojiForm) -> Face* {
    if (current && (c < 0x20 || attachesToPrevious(c))) return current;
    hb_codepoint_t g;
    if (emojiForm && emoji && hb_font_get_nominal_glyph(emoji->hbFont, c, &g)) return emoji;
    if (Face* f = known.known(c)) return f;
    for (std::size_t i = 0; i < faces.size(); ++i) {
      Face* f = faces[i];
      if (f && f->hbFont && hb_font_get_nominal_glyph(f->hbFont, c, &g)) {
        known.learn(c, i);
        return f;
      }
    }
    return current ? current : usable;  // nobody has it: a missing-glyph box in the current face
  };

  Face* current = nullptr;
  bool closeAfter = false;  // the segment ends after its last character (a space, a CJK character)
  std::size_t start = 0;
  std::size_t characters = 0;  // in the segment so far
  char32_t first = 0;
  auto close = [&](std::size_t end) {
    // One well-formed character (a replacement character may stand for bad bytes).
    const bool single = characters == 1 && first != utf::kReplacement;
    out.push_back({start, end, current, single ? first : 0});
  };
  for (std::size_t i = 0; i < text.size();) {
    std::size_t at = i;
    char32_t c = utf::decodeUtf8(text, i);
    Face* f = pick(c, current, emoji && emojiSelectorAt(text, i));
    bool attaches = current && f == current && (c < 0x20 || attachesToPrevious(c));
    bool standsAlone = c == ' ' || isWide(c);
    if (current && !attaches && (f != current || closeAfter || standsAlone)) {
      close(at);
      start = at;
      characters = 0;
    }
    if (characters++ == 0) first = c;
    if (!attaches) closeAfter = standsAlone;
    current = f;
  }
  close(text.size());
}

void FreeTypeTextMeasurer::resolve(std::string_view text, const std::vector<Segment>& segments,
                                   Resolved& out) {
  out.glyphs.clear();
  out.runs.assign(segments.size(), {});
  thread_local std::vector<std::size_t> misses;
  misses.clear();
  auto piece = [&](const Segment& seg) { return text.substr(seg.start, seg.end - seg.start); };
  // A shaped segment's glyphs in em.
  auto unpack = [&](std::size_t k, const PackedSegment& head, const PackedGlyph* glyphs) {
    const double upem = segments[k].face->upem;
    out.runs[k] = {out.glyphs.size(), head.count, head.width};
    for (std::uint32_t i = 0; i < head.count; ++i) {
      const PackedGlyph& g = glyphs[i];
      out.glyphs.push_back({g.index, g.cluster, g.advance, emOf(g.xOffset, upem), emOf(g.yOffset, upem)});
    }
  };
  auto one = [&](std::size_t k, const ShapedGlyph& g) {
    out.runs[k] = {out.glyphs.size(), 1, g.advance};
    out.glyphs.push_back(g);
  };
  {
    std::lock_guard lock(mutex_);
    for (std::size_t k = 0; k < segments.size(); ++k) {
      const Segment& seg = segments[k];
      if (seg.single) {
        const Face::Single* s = seg.face->findSingle(seg.single);
        if (Face::Single plain; !s && seg.face->plainSingle(seg.single, plain)) {
          seg.face->addSingle(plain);
          s = seg.face->findSingle(seg.single);
        }
        if (!s) {
          misses.push_back(k);
          continue;
        }
        if (s->glyph != Face::kComplex) {
          one(k, seg.face->glyphOf(*s));
          continue;
        }
      }
      const std::string_view p = piece(seg);
      if (auto found = segments_.find(seg.face, p, ShapeCache::hash(seg.face, p))) {
        const auto* head = reinterpret_cast<const PackedSegment*>(found.value);
        unpack(k, *head, reinterpret_cast<const PackedGlyph*>(head + 1));
        continue;
      }
      misses.push_back(k);
    }
  }
  if (misses.empty()) return;
  // Shaped without the lock, then kept: a character alone in its face's table when it
  // makes one glyph of its own, anything else in the segment cache.
  struct Shaped {
    std::size_t k;
    Face::Single single;
    std::vector<PackedGlyph> glyphs;
    double width;
  };
  thread_local std::vector<Shaped> shaped;
  shaped.resize(misses.size());
  for (std::size_t m = 0; m < misses.size(); ++m) {
    const std::size_t k = misses[m];
    const Segment& seg = segments[k];
    const std::string_view p = piece(seg);
    hb_buffer_t* buffer = shapeInBuffer(seg.face->hbFont, p);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, nullptr);
    Shaped& s = shaped[m];
    s.k = k;
    s.single = {};
    s.glyphs.clear();
    if (seg.single) {
      if (n == 1 && info[0].cluster == 0) {
        const double advance = seg.single < 0x20 ? 0.0 : pos[0].x_advance / seg.face->upem;
        s.single = {seg.single, info[0].codepoint, advance, pos[0].x_offset, pos[0].y_offset};
        one(k, seg.face->glyphOf(s.single));
        continue;
      }
      s.single = {seg.single, Face::kComplex, 0, 0, 0};
    }
    // The width adds the advances up in glyph order, as every reader of the glyphs does.
    s.width = 0;
    for (unsigned i = 0; i < n; ++i) {
      const double advance = isControl(p, info[i].cluster) ? 0.0 : pos[i].x_advance / seg.face->upem;
      s.glyphs.push_back({info[i].codepoint, info[i].cluster, advance, pos[i].x_offset, pos[i].y_offset});
      s.width += advance;
    }
    unpack(k, {s.width, static_cast<std::uint32_t>(n), 0}, s.glyphs.data());
  }
  std::lock_guard lock(mutex_);
  for (const Shaped& s : shaped) {
    const Segment& seg = segments[s.k];
    if (seg.single) seg.face->addSingle(s.single);
    if (seg.single && s.single.glyph != Face::kComplex) continue;
    const std::string_view p = piece(seg);
    const std::size_t bytes = sizeof(PackedSegment) + s.glyphs.size() * sizeof(PackedGlyph);
    std::byte* to = segments_.insert(seg.face, p, ShapeCache::hash(seg.face, p), bytes);
    const PackedSegment head{s.width, static_cast<std::uint32_t>(s.glyphs.size()), 0};
    std::memcpy(to, &head, sizeof head);
    if (!s.glyphs.empty())
      std::memcpy(to + sizeof head, s.glyphs.data(), s.glyphs.size() * sizeof(PackedGlyph));
  }
}

double FreeTypeTextMeasurer::width(const Font& font, std::string_view utf8) {
  if (utf8.empty()) return 0;
  const FontTableEntry* entry = &font.entry();
  const std::uint64_t hash = ShapeCache::hash(entry, utf8);
  {
    std::lock_guard lock(mutex_);
    if (auto found = widths_.find(entry, utf8, hash)) {
      double em;
      std::memcpy(&em, found.value, sizeof em);
      return em * font.pointSize();
    }
  }
  thread_local std::vector<Segment> segments;
  thread_local Resolved glyphs;
  segment(*entry, utf8, segments);
  resolve(utf8, segments, glyphs);
  double em = 0;
  for (const auto& run : glyphs.runs) em += run.width;
  std::lock_guard lock(mutex_);
  std::memcpy(widths_.insert(entry, utf8, hash, sizeof em), &em, sizeof em);
  return em * font.pointSize();
}

std::vector<TextCluster> FreeTypeTextMeasurer::clusters(const Font& font, std::string_view utf8) {
  thread_local std::vector<Segment> segments;
  thread_local Resolved glyphs;
  thread_local std::vector<std::pair<std::size_t, double>> starts;
  segment(font.entry(), utf8, segments);
  resolve(utf8, segments, glyphs);
  std::vector<TextCluster> out;
  out.reserve(utf8.size());
  const double s = font.pointSize();
  for (std::size_t k = 0; k < segments.size(); ++k) {
    const Segment& seg = segments[k];
    starts.clear();
    for (const auto& g : glyphs.of(k)) starts.emplace_back(seg.start + g.cluster, g.advance);
    auto byOffset = [](auto& x, auto& y) { return x.first < y.first; };
    if (!std::is_sorted(starts.begin(), starts.end(), byOffset))  // right-to-left text
      std::stable_sort(starts.begin(), starts.end(), byOffset);
    for (const auto& [offset, advance] : starts) {
      if (!out.empty() && out.back().offset == offset) {
        out.back().advance += advance * s;
        continue;
      }
      out.push_back({offset, 0, advance * s});
    }
  }
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i].length = (i + 1 < out.size() ? out[i + 1].offset : utf8.size()) - out[i].offset;
  return out;
}

void FreeTypeTextMeasurer::advancesByByte(const Font& font, std::string_view utf8,
                                          std::vector<double>& atByte) {
  const FontTableEntry* entry = &font.entry();
  const bool keep = !utf8.empty() && utf8.size() <= kShortText;
  const std::uint64_t hash = keep ? ShapeCache::hash(entry, utf8) : 0;
  const std::size_t keptBytes = sizeof(PackedAdvancesHead) + (utf8.size() + 1) * sizeof(double);
  if (keep) {
    std::lock_guard lock(mutex_);
    auto found = advances_.find(entry, utf8, hash);
    PackedAdvancesHead head{};
    if (found && found.size == keptBytes) std::memcpy(&head, found.value, sizeof head);
    if (found && found.size == keptBytes && head.size == font.pointSize()) {
      atByte.resize(utf8.size() + 1);
      std::memcpy(atByte.data(), found.value + sizeof head, (utf8.size() + 1) * sizeof(double));
      return;
    }
  }
  thread_local std::vector<Segment> segments;
  thread_local Resolved glyphs;
  segment(*entry, utf8, segments);
  resolve(utf8, segments, glyphs);
  atByte.assign(utf8.size() + 1, 0.0);
  const double s = font.pointSize();
  // Glyphs of one cluster add up in the order clusters() sums them.
  for (std::size_t k = 0; k < segments.size(); ++k) {
    for (const auto& g : glyphs.of(k)) {
      const std::size_t offset = segments[k].start + g.cluster;
      if (offset < utf8.size()) atByte[offset] += g.advance * s;
    }
  }
  if (!keep) return;
  std::lock_guard lock(mutex_);
  std::byte* to = advances_.insert(entry, utf8, hash, keptBytes);
  const PackedAdvancesHead head{font.pointSize()};
  std::memcpy(to, &head, sizeof head);
  std::memcpy(to + sizeof head, atByte.data(), atByte.size() * sizeof(double));
}

cairo_font_face_t* FreeTypeTextMeasurer::cairoFace(Face& f) {
  if (f.cairoTried) return f.cairo;
  f.cairoTried = true;
  FT_Library lib = freeTypeLibrary();
  FT_Face ft = nullptr;
  hb_blob_t* file = fontFile(f.path);
  unsigned size = 0;
  const char* bytes = file ? hb_blob_get_data(file, &size) : nullptr;
  if (!lib || !bytes ||
      FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(bytes), static_cast<FT_Long>(size), f.index,
                         &ft) != 0)
    return nullptr;
  cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(ft, 0);
  static cairo_user_data_key_t key;
  if (cairo_font_face_set_user_data(cf, &key, ft, [](void* p) { FT_Done_Face(static_cast<FT_Face>(p)); }) !=
      CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(cf);
    FT_Done_Face(ft);
    return nullptr;
  }
  if (f.synthesizeBold && !(ft->style_flags & FT_STYLE_FLAG_BOLD))
    cairo_ft_font_face_set_synthesize(cf, CAIRO_FT_SYNTHESIZE_BOLD);
  f.cairo = cf;
  return cf;
}

FreeTypeTextMeasurer::DrawRuns FreeTypeTextMeasurer::drawRuns(const Font& font, std::string_view utf8) {
  thread_local std::vector<Segment> segments;
  thread_local Resolved glyphs;
  segment(font.entry(), utf8, segments);
  resolve(utf8, segments, glyphs);
  const Faces faces = facesFor(font.entry());
  cairo_font_face_t* cairoFaces[3] = {nullptr, nullptr, nullptr};
  {
    std::lock_guard lock(mutex_);
    // Bold fonts draw their Latin and Chinese faces bolder where the files are not bold.
    cairoFaces[0] = cairoFace(*face(font.entry().primary, font.isBold()));
    cairoFaces[1] = cairoFace(*face(font.entry().fallback, font.isBold()));
    if (faces[2]) cairoFaces[2] = cairoFace(*faces[2]);
  }
  DrawRuns out;
  const double s = font.pointSize();
  double pen = 0;
  for (std::size_t k = 0; k < segments.size(); ++k) {
    const Segment& seg = segments[k];
    std::string_view piece = utf8.substr(seg.start, seg.end - seg.start);
    cairo_font_face_t* cf = seg.face == faces[0]   ? cairoFaces[0]
                            : seg.face == faces[2] ? cairoFaces[2]
                                                   : cairoFaces[1];
    for (const auto& g : glyphs.of(k)) {
      if (cf && !isControl(piece, g.cluster)) {
        if (out.runs.empty() || out.runs.back().face != cf) out.runs.push_back({cf, s, {}});
        out.runs.back().glyphs.push_back({g.index, (pen + g.xOffset) * s, -g.yOffset * s});
      }
      pen += g.advance;
    }
  }
  out.width = pen * s;
  return out;
}

}  // namespace gfx
