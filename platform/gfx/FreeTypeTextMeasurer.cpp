#include "platform/gfx/FreeTypeTextMeasurer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <cairo-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cstdio>

#include "platform/gfx/Utf8.h"

namespace gfx {
namespace {

// Caches are dropped whole when they reach this many texts: simple, and a list
// screen's texts fit many times over.
constexpr std::size_t kCacheLimit = 50000;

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
  if (c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF)) return true;
  switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK: return true;
    default: return false;
  }
}

std::string cacheKey(const FontTableEntry& entry, std::string_view text) {
  std::string key(reinterpret_cast<const char*>(&entry), sizeof(&entry));
  key.append(text);
  return key;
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
  static std::shared_ptr<FreeTypeTextMeasurer> instance = std::make_shared<FreeTypeTextMeasurer>();
  return instance;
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

bool FreeTypeTextMeasurer::canLoad(const Font& font) {
  std::lock_guard lock(mutex_);
  return face(font.entry().primary, false)->hbFont != nullptr;
}

FontMetrics FreeTypeTextMeasurer::metrics(const Font& font) {
  const Face* f;
  {
    std::lock_guard lock(mutex_);
    f = face(font.entry().primary, false);
    if (!f->hbFont) f = face(font.entry().fallback, false);
  }
  double s = font.pointSize();
  if (!f->hbFont) return {s, s * 0.2, s * 1.2};  // no font files: keep lines from collapsing
  return {f->em.ascender * s, f->em.descender * s, f->em.lineHeight * s};
}

FreeTypeTextMeasurer::Shaped FreeTypeTextMeasurer::shapeUncached(const FontTableEntry& entry,
                                                                  std::string_view text) {
  Face* faces[2];
  {
    std::lock_guard lock(mutex_);
    faces[0] = face(entry.primary, false);
    faces[1] = face(entry.fallback, false);
  }
  Shaped out;
  if (text.empty() || (!faces[0]->hbFont && !faces[1]->hbFont)) return out;
  const int usable = faces[0]->hbFont ? 0 : 1;

  auto pick = [&](char32_t c, int current) {
    if (current >= 0 && (c < 0x20 || attachesToPrevious(c))) return current;
    hb_codepoint_t g;
    for (int k = 0; k < 2; ++k)
      if (faces[k]->hbFont && hb_font_get_nominal_glyph(faces[k]->hbFont, c, &g)) return k;
    return current >= 0 ? current : usable;  // nobody has it: a missing-glyph box in the current face
  };

  hb_buffer_t* buffer = threadBuffer();
  auto shapeRun = [&](int k, std::size_t start, std::size_t end) {
    const Face& f = *faces[k];
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), static_cast<unsigned>(start),
                       static_cast<int>(end - start));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(f.hbFont, buffer, nullptr, 0);
    unsigned n = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, nullptr);
    for (unsigned i = 0; i < n; ++i) {
      bool control = isControl(text, info[i].cluster);
      ShapedGlyph g{info[i].codepoint, info[i].cluster, static_cast<std::uint8_t>(k),
                    control ? 0.0 : pos[i].x_advance / f.upem, pos[i].x_offset / f.upem, pos[i].y_offset / f.upem};
      out.width += g.advance;
      out.glyphs.push_back(g);
    }
  };

  int runFace = -1;
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t at = i;
    char32_t c = utf::decodeUtf8(text, i);
    int k = pick(c, runFace);
    if (k != runFace) {
      if (runFace >= 0) shapeRun(runFace, runStart, at);
      runFace = k;
      runStart = at;
    }
  }
  shapeRun(runFace, runStart, text.size());
  return out;
}

std::shared_ptr<const FreeTypeTextMeasurer::Shaped> FreeTypeTextMeasurer::shape(const FontTableEntry& entry,
                                                                              std::string_view text) {
  std::string key = cacheKey(entry, text);
  {
    std::lock_guard lock(mutex_);
    if (auto it = shapeCache_.find(key); it != shapeCache_.end()) return it->second;
  }
  auto shaped = std::make_shared<const Shaped>(shapeUncached(entry, text));
  std::lock_guard lock(mutex_);
  if (shapeCache_.size() >= kCacheLimit) shapeCache_.clear();
  shapeCache_.emplace(std::move(key), shaped);
  return shaped;
}

double FreeTypeTextMeasurer::width(const Font& font, std::string_view utf8) {
  if (utf8.empty()) return 0;
  std::string key = cacheKey(font.entry(), utf8);
  {
    std::lock_guard lock(mutex_);
    if (auto it = widthCache_.find(key); it != widthCache_.end()) return it->second * font.pointSize();
  }
  double em = shapeUncached(font.entry(), utf8).width;
  std::lock_guard lock(mutex_);
  if (widthCache_.size() >= kCacheLimit) widthCache_.clear();
  widthCache_.emplace(std::move(key), em);
  return em * font.pointSize();
}

std::vector<TextCluster> FreeTypeTextMeasurer::clusters(const Font& font, std::string_view utf8) {
  auto shaped = shape(font.entry(), utf8);
  std::vector<std::pair<std::uint32_t, double>> starts;
  starts.reserve(shaped->glyphs.size());
  for (const auto& g : shaped->glyphs) starts.emplace_back(g.cluster, g.advance);
  std::stable_sort(starts.begin(), starts.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<TextCluster> out;
  for (const auto& [offset, advance] : starts) {
    if (!out.empty() && out.back().offset == offset) {
      out.back().advance += advance * font.pointSize();
      continue;
    }
    out.push_back({offset, 0, advance * font.pointSize()});
  }
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i].length = (i + 1 < out.size() ? out[i + 1].offset : utf8.size()) - out[i].offset;
  return out;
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
  auto shaped = shape(font.entry(), utf8);
  cairo_font_face_t* faces[2];
  {
    std::lock_guard lock(mutex_);
    faces[0] = cairoFace(*face(font.entry().primary, font.isBold()));
    faces[1] = cairoFace(*face(font.entry().fallback, font.isBold()));
  }
  DrawRuns out;
  double s = font.pointSize();
  double pen = 0;
  for (const auto& g : shaped->glyphs) {
    cairo_font_face_t* cf = faces[g.face];
    if (cf && !isControl(utf8, g.cluster)) {
      if (out.runs.empty() || out.runs.back().face != cf) out.runs.push_back({cf, s, {}});
      out.runs.back().glyphs.push_back({g.index, (pen + g.xOffset) * s, -g.yOffset * s});
    }
    pen += g.advance;
  }
  out.width = pen * s;
  return out;
}

}  // namespace gfx
