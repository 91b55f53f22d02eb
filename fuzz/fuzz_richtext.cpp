// libFuzzer target: server text through the rich-text parser (segment arrays and
// plain strings with inline face codes) and on through the typesetting engine.
//
// Input: byte 0 flags (bit 0 face codes, bit 1 segments instead of a plain string,
// bits 2-3 line limit, bit 4 real fonts, bit 5 fade-out mask), byte 1 column width
// (value - 20, so zero and negative columns occur), byte 2 start offset; then the
// text, or segments separated by 0x1F whose first byte is the kind.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "layout/RichText.h"
#include "layout/UniviewArray.h"
#include "platform/gfx/FixedMetricsTextMeasurer.h"
#include "platform/gfx/FreeTypeTextMeasurer.h"

namespace {

base::Value segmentFrom(std::string_view piece) {
  if (piece.empty()) return base::Value("not a segment");
  int kind = static_cast<unsigned char>(piece[0]) % 12;
  std::string content(piece.substr(1));
  base::Value c;
  switch (kind) {
    case 2:
      c = base::Dictionary::make({{"uid", content}, {"name", content}, {"logo", content}, {"type", content}});
      break;
    case 3:
    case 4:
      c = base::Dictionary::make({{"title", content}, {"link", content}});
      break;
    case 9:
      c = base::Dictionary::make({{"gid", content}, {"name", content}});
      break;
    case 10:
      c = base::Value(static_cast<long long>(content.size()) * 7919);  // a number where text belongs
      break;
    default:
      c = content;
  }
  // Kinds sometimes come as strings.
  base::Value t = (piece[0] & 0x80) ? base::Value(std::to_string(kind)) : base::Value(kind);
  return base::Dictionary::make({{"t", t}, {"c", c}});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t flags = data[0];
  const double width = static_cast<double>(data[1]) - 20;
  const double startX = data[2] % 64;
  std::string_view rest(reinterpret_cast<const char*>(data + 3), size - 3);

  static auto fixed = std::make_shared<gfx::FixedMetricsTextMeasurer>();
  gfx::TextMeasurer::Scope scope((flags & 0x10)
                                     ? std::shared_ptr<gfx::TextMeasurer>(gfx::FreeTypeTextMeasurer::shared())
                                     : std::shared_ptr<gfx::TextMeasurer>(fixed));

  RichText rt;
  if (flags & 0x02) {
    auto segments = base::Array::make();
    std::size_t start = 0;
    while (start <= rest.size()) {
      std::size_t end = rest.find('\x1f', start);
      if (end == std::string_view::npos) end = rest.size();
      segments->push(segmentFrom(rest.substr(start, end - start)));
      start = end + 1;
    }
    rt.setJson(base::Value(segments));
  } else {
    rt.setFace(flags & 0x01);
    rt.setText(std::string(rest));
  }
  (void)rt.richString();
  (void)rt.jsonDesciption();

  RichText::Layout layout;
  layout.font = gfx::Font::systemFont(10 + (data[2] >> 6) * 4);
  layout.maxLines = (flags >> 2) & 0x03;
  gfx::Point point{startX, 3};
  gfx::Rect frame;
  unsigned lines = 0;
  auto elements = rt.generateElementsSmart({0, 3, width, 0}, point, &frame, layout, &lines);
  if (flags & 0x20) {
    gfx::Point p{startX, 0};
    rt.test(0, p, width, 1000, layout.maxLines, 1, nullptr, nullptr, nullptr);
  }

  // The element list must end with exactly one group table.
  auto merged = base::Array::make();
  UniviewArray::combineRichTextElementGroupInfo(*merged, elements);
  UniviewArray::combineRichTextElementGroupInfo(*merged, elements);
  if (merged->empty() || !UniviewArray::isGroupElement(merged->at(merged->count() - 1))) __builtin_trap();
  return 0;
}
