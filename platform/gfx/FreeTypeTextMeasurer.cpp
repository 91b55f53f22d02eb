#include "platform/gfx/FreeTypeTextMeasurer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <cairo-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cstdio>

#include "platform/base/Singleton.h"
#include "platform/gfx/Utf8.h"

namespace gfx {
namespace {

// The segment cache is dropped whole when it reaches this many segments: simple, and a list
// screen's texts fit many times over.
constexpr std::size_t kCacheLimit = 100000;
// Texts up to this many bytes have their advances kept whole, up to this many texts.
constexpr std::size_t kShortText = 32;
constexpr std::size_t kShortTextLimit = 4096;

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

}  // namespace

struct FreeTypeTextMeasurer::Face {
  std::string path;
  int index = 0;
  bool synthesizeBold = false;
  hb_face_t* hbFace = nullptr;
  hb_font_t* hbFont = nullptr;  // null when the file could not be read
  double upem = 1000;
  FontMetrics em;  // metrics at size 1
  cairo_font_face_t* cairo = nullptr;
  bool cairoTried = false;

  ~Face() {
    if (hbFont) hb_font_destroy(hbFont);
    if (hbFace) hb_face_destroy(hbFace);
    if (cairo) cairo_font_face_destroy(cairo);
  }

  void load() {
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (!blob) {
      std::fprintf(stderr, "gfx: cannot read font file %s\n", path.c_str());
      return;
    }
    hbFace = hb_face_create(blob, static_cast<unsigned>(index));
    hb_blob_destroy(blob);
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

FreeTypeTextMeasurer::FreeTypeTextMeasurer() = default;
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

std::pair<FreeTypeTextMeasurer::Face*, FreeTypeTextMeasurer::Face*> FreeTypeTextMeasurer::facesFor(
    const FontTableEntry& entry) {
  std::lock_guard lock(mutex_);
  auto [it, added] = entryFaces_.try_emplace(&entry);
  if (added) it->second = {face(entry.primary, false), face(entry.fallback, false)};
  return it->second;
}

bool FreeTypeTextMeasurer::canLoad(const Font& font) {
  return facesFor(font.entry()).first->hbFont != nullptr;
}

FontMetrics FreeTypeTextMeasurer::metrics(const Font& font) {
  auto [primary, fallback] = facesFor(font.entry());
  const Face* f = primary->hbFont ? primary : fallback;
  double s = font.pointSize();
  if (!f->hbFont) return {s, s * 0.2, s * 1.2};  // no font files: keep lines from collapsing
  return {f->em.ascender * s, f->em.descender * s, f->em.lineHeight * s};
}

void FreeTypeTextMeasurer::segment(const FontTableEntry& entry, std::string_view text,
                                   std::vector<Segment>& out) {
  out.clear();
  auto [primary, fallback] = facesFor(entry);
  Face* faces[2] = {primary, fallback};
  if (text.empty() || (!primary->hbFont && !fallback->hbFont)) return;
  Face* usable = primary->hbFont ? primary : fallback;

  auto pick = [&](char32_t c, Face* current) -> Face* {
    if (current && (c < 0x20 || attachesToPrevious(c))) return current;
    hb_codepoint_t g;
    for (Face* f : faces)
      if (f->hbFont && hb_font_get_nominal_glyph(f->hbFont, c, &g)) return f;
    return current ? current : usable;  // nobody has it: a missing-glyph box in the current face
  };

  Face* current = nullptr;
  bool closeAfter = false;  // the segment ends after its last character (a space, a CJK character)
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t at = i;
    char32_t c = utf::decodeUtf8(text, i);
    Face* f = pick(c, current);
    bool attaches = current && f == current && (c < 0x20 || attachesToPrevious(c));
    bool standsAlone = c == ' ' || isWide(c);
    if (current && !attaches && (f != current || closeAfter || standsAlone)) {
      out.push_back({start, at, current});
      start = at;
    }
    if (!attaches) closeAfter = standsAlone;
    current = f;
  }
  out.push_back({start, text.size(), current});
}

std::shared_ptr<const FreeTypeTextMeasurer::Shaped> FreeTypeTextMeasurer::shapeSegment(
    Face& f, std::string_view text) {
  {
    std::lock_guard lock(mutex_);
    if (auto it = segments_.find(SegmentKeyView{&f, text}); it != segments_.end()) return it->second;
  }
  auto shaped = std::make_shared<Shaped>();
  hb_buffer_t* buffer = threadBuffer();
  hb_buffer_clear_contents(buffer);
  hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(f.hbFont, buffer, nullptr, 0);
  unsigned n = 0;
  hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
  hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, nullptr);
  shaped->glyphs.reserve(n);
  for (unsigned i = 0; i < n; ++i) {
    bool control = isControl(text, info[i].cluster);
    ShapedGlyph g{info[i].codepoint, info[i].cluster, control ? 0.0 : pos[i].x_advance / f.upem,
                  pos[i].x_offset / f.upem, pos[i].y_offset / f.upem};
    shaped->width += g.advance;
    shaped->glyphs.push_back(g);
  }
  std::lock_guard lock(mutex_);
  if (segments_.size() >= kCacheLimit) segments_.clear();
  segments_.emplace(SegmentKey{&f, std::string(text)}, shaped);
  return shaped;
}

double FreeTypeTextMeasurer::width(const Font& font, std::string_view utf8) {
  if (utf8.empty()) return 0;
  const FontTableEntry* entry = &font.entry();
  {
    std::lock_guard lock(mutex_);
    if (auto it = widths_.find(WidthKeyView{entry, utf8}); it != widths_.end())
      return it->second * font.pointSize();
  }
  thread_local std::vector<Segment> segments;
  thread_local std::vector<const Segment*> misses;
  segment(*entry, utf8, segments);
  misses.clear();
  double em = 0;
  {
    std::lock_guard lock(mutex_);
    for (const Segment& seg : segments) {
      auto it = segments_.find(SegmentKeyView{seg.face, utf8.substr(seg.start, seg.end - seg.start)});
      if (it != segments_.end())
        em += it->second->width;
      else
        misses.push_back(&seg);
    }
  }
  for (const Segment* seg : misses)
    em += shapeSegment(*seg->face, utf8.substr(seg->start, seg->end - seg->start))->width;
  std::lock_guard lock(mutex_);
  if (widths_.size() >= kCacheLimit) widths_.clear();
  widths_.emplace(WidthKey{entry, std::string(utf8)}, em);
  return em * font.pointSize();
}

std::vector<TextCluster> FreeTypeTextMeasurer::clusters(const Font& font, std::string_view utf8) {
  thread_local std::vector<Segment> segments;
  thread_local std::vector<std::pair<std::size_t, double>> starts;
  segment(font.entry(), utf8, segments);
  std::vector<TextCluster> out;
  out.reserve(utf8.size());
  const double s = font.pointSize();
  for (const Segment& seg : segments) {
    auto shaped = shapeSegment(*seg.face, utf8.substr(seg.start, seg.end - seg.start));
    starts.clear();
    for (const auto& g : shaped->glyphs) starts.emplace_back(seg.start + g.cluster, g.advance);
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
  if (keep) {
    std::lock_guard lock(mutex_);
    auto it = advances_.find(WidthKeyView{entry, utf8});
    if (it != advances_.end() && it->second.size == font.pointSize()) {
      atByte.assign(it->second.atByte.begin(), it->second.atByte.end());
      return;
    }
  }
  thread_local std::vector<Segment> segments;
  segment(*entry, utf8, segments);
  atByte.assign(utf8.size() + 1, 0.0);
  const double s = font.pointSize();
  // Glyphs of one cluster add up in the order clusters() sums them.
  for (const Segment& seg : segments) {
    auto shaped = shapeSegment(*seg.face, utf8.substr(seg.start, seg.end - seg.start));
    for (const auto& g : shaped->glyphs) {
      const std::size_t offset = seg.start + g.cluster;
      if (offset < utf8.size()) atByte[offset] += g.advance * s;
    }
  }
  if (!keep) return;
  std::lock_guard lock(mutex_);
  if (advances_.size() >= kShortTextLimit) advances_.clear();
  Advances& kept = advances_[WidthKey{entry, std::string(utf8)}];
  kept.size = font.pointSize();
  kept.atByte.assign(atByte.begin(), atByte.end());
}

cairo_font_face_t* FreeTypeTextMeasurer::cairoFace(Face& f) {
  if (f.cairoTried) return f.cairo;
  f.cairoTried = true;
  FT_Library lib = freeTypeLibrary();
  FT_Face ft = nullptr;
  if (!lib || FT_New_Face(lib, f.path.c_str(), f.index, &ft) != 0) return nullptr;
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
  segment(font.entry(), utf8, segments);
  Face* primary = facesFor(font.entry()).first;
  cairo_font_face_t* cairoFaces[2];
  {
    std::lock_guard lock(mutex_);
    cairoFaces[0] = cairoFace(*face(font.entry().primary, font.isBold()));
    cairoFaces[1] = cairoFace(*face(font.entry().fallback, font.isBold()));
  }
  DrawRuns out;
  const double s = font.pointSize();
  double pen = 0;
  for (const Segment& seg : segments) {
    std::string_view piece = utf8.substr(seg.start, seg.end - seg.start);
    auto shaped = shapeSegment(*seg.face, piece);
    cairo_font_face_t* cf = seg.face == primary ? cairoFaces[0] : cairoFaces[1];
    for (const auto& g : shaped->glyphs) {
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
