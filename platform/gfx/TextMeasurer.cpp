/*
 * Answers the measurer's convenience calls from the backend's width(), metrics() and clusters(),
 * and keeps the process-wide measurer in one slot behind one mutex. UTF-16 text is converted to
 * UTF-8 first and then takes the UTF-8 path. An empty slot means the FreeType backend.
 */
#include "platform/gfx/TextMeasurer.h"

#include <mutex>

#include "platform/base/Singleton.h"
#include "platform/gfx/FreeTypeTextMeasurer.h"
#include "platform/gfx/Utf8.h"

namespace gfx {
namespace {

std::mutex& currentMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<TextMeasurer>& installed() {
  static base::Singleton<std::shared_ptr<TextMeasurer>> measurer;
  return *measurer;
}

std::shared_ptr<TextMeasurer> defaultMeasurer() { return FreeTypeTextMeasurer::shared(); }

}  // namespace

double TextMeasurer::width(const Font& font, std::u16string_view utf16) {
  return width(font, utf::utf16ToUtf8(utf16));
}

Size TextMeasurer::size(const Font& font, std::string_view utf8) {
  return {width(font, utf8), metrics(font).lineHeight};
}

Size TextMeasurer::size(const Font& font, std::u16string_view utf16) {
  return size(font, utf::utf16ToUtf8(utf16));
}

void TextMeasurer::advancesByByte(const Font& font, std::string_view utf8, std::vector<double>& atByte) {
  atByte.assign(utf8.size() + 1, 0.0);
  // Adding keeps the sum when several clusters start at the same byte; the entry past the last
  // byte stays 0.
  for (const TextCluster& c : clusters(font, utf8))
    if (c.offset < utf8.size()) atByte[c.offset] += c.advance;
}

std::size_t TextMeasurer::fittingLength(const Font& font, std::string_view utf8, double maxWidth) {
  double x = 0;
  std::size_t end = 0;
  for (const TextCluster& c : clusters(font, utf8)) {
    x += c.advance;
    // A cluster that ends exactly at maxWidth still fits. With advances 5, 5, 5 and maxWidth 12, x
    // reaches 15 at the third, so the first two count.
    if (x > maxWidth) break;
    end = c.offset + c.length;
  }
  return end;
}

std::shared_ptr<TextMeasurer> TextMeasurer::current() {
  std::lock_guard lock(currentMutex());
  if (installed()) return installed();
  return defaultMeasurer();
}

void TextMeasurer::setCurrent(std::shared_ptr<TextMeasurer> measurer) {
  std::lock_guard lock(currentMutex());
  installed() = std::move(measurer);
}

// Each scope puts back what it found, so nested scopes must end in reverse order.
TextMeasurer::Scope::Scope(std::shared_ptr<TextMeasurer> measurer) {
  std::lock_guard lock(currentMutex());
  previous_ = installed();
  installed() = std::move(measurer);
}

TextMeasurer::Scope::~Scope() {
  std::lock_guard lock(currentMutex());
  installed() = std::move(previous_);
}

}  // namespace gfx
