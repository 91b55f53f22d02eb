/*
 * Resolves picture names to bundle files, loads them, and makes altered copies of pictures. A name
 * passes through bestImageForImageRes, which chooses between the normal and "@2x" file, then
 * resourceFileForName, which may prefer a tall variant; ImageNotCached and imageUncached load the
 * result with or without the shared cache. A static initialiser also installs ImageNotCached as
 * the platform's own lookup. Most of the altering functions paint on a new canvas through drawn()
 * and leave their source as it was.
 */
#include "frame/UIImage_Category.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "core/ZAUtils_CacheImage.h"
#include "frame/ZAUtils_Platform.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Paths.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/Screen.h"

namespace {

// The application's lookup replaces the platform's for every caller.
[[maybe_unused]] const bool installed = [] {
  ui::BundleImages::setLookup([](const std::string& name) { return UIImage_Category::ImageNotCached(name); });
  return true;
}();

bool endsWithNoCase(const std::string& text, const std::string& ending) {
  // Without this test the comparison, which reads as many characters as the ending has, would run
  // past the front of a shorter text.
  if (text.size() < ending.size()) return false;
  return std::equal(ending.rbegin(), ending.rend(), text.rbegin(), [](char a, char b) {
    return std::tolower((unsigned char)a) == std::tolower((unsigned char)b);
  });
}

gfx::Image drawn(gfx::Size size, const std::function<void(gfx::Canvas&)>& draw) {
  // A side under 1 gives a null image, which callers pass on as their result.
  if (size.width < 1 || size.height < 1) return {};
  gfx::Canvas canvas(size, 1);
  draw(canvas);
  return canvas.makeImage();
}

}  // namespace

bool UIImage_Category::isExistsForRes(const std::string& relativeName) {
  // An absolute path would replace the resource directory when joined to it, and a ".." part could
  // climb out of it. Only whole parts count, so "a..b.png" is accepted.
  if (relativeName.empty() || relativeName.front() == '/') return false;
  std::filesystem::path rel(relativeName);
  for (const auto& part : rel)
    if (part == "..") return false;
  auto path = base::Paths::resourcesDir() / rel;
  return base::FileUtil::exists(path) && !base::FileUtil::isDirectory(path);
}

std::string UIImage_Category::bestImageForImageRes(const std::string& name) {
  std::size_t slash = name.rfind('/');
  std::size_t dot = name.rfind('.');
  // A dot counts only after the last slash: "v1.2/icon" has no extension and gets "png".
  bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  std::string ext = hasExt ? name.substr(dot + 1) : "png";
  std::string base = hasExt ? name.substr(0, dot) : name;
  if (endsWithNoCase(base, "@2x")) base.resize(base.size() - 3);
  std::string normal = base + "." + ext, high = base + "@2x." + ext;
  bool retina = ui::Screen::main().scale() != 1;
  const std::string& first = retina ? high : normal;
  const std::string& second = retina ? normal : high;
  // The second choice is returned unchecked, so callers must test that the file exists.
  return isExistsForRes(first) ? first : second;
}

std::string UIImage_Category::resourceFileForName(const std::string& name) {
  std::string file = bestImageForImageRes(name);
  static const std::string kHigh = "@2x.png";
  if (ZAUtils_Platform::sharedInstance().screenType() == 1 && file.ends_with(kHigh)) {
    std::string tall = file.substr(0, file.size() - kHigh.size()) + "-568h@2x.png";
    if (isExistsForRes(tall)) file = tall;
  }
  return file;
}

// Despite its name this reads and fills the shared cache. The key is the resolved file, so "icon"
// and "icon.png" share one entry.
gfx::Image UIImage_Category::ImageNotCached(const std::string& name) {
  std::string file = resourceFileForName(name);
  auto& cache = ZAUtils_CacheImage::sharedInstance();
  std::any cached = cache.getCacheForKey(base::Value(file));
  // The pointer form of any_cast gives null for an empty or differently typed entry, and the file
  // is then read.
  if (auto* image = std::any_cast<gfx::Image>(&cached)) return *image;
  if (!isExistsForRes(file)) return {};
  gfx::Image image = ui::BundleImages::fromResourceFile(file);
  // A null image is not stored, so a file that failed to load is tried again at the next request.
  if (!image.isNull()) cache.addCacheForKey(base::Value(file), image);
  return image;
}

gfx::Image UIImage_Category::imageUncached(const std::string& name) {
  std::string file = resourceFileForName(name);
  return isExistsForRes(file) ? ui::BundleImages::fromResourceFile(file) : gfx::Image();
}

gfx::Image UIImage_Category::fixOrientation(const gfx::Image& image) {
  if (image.orientation() == gfx::ImageOrientation::Up) return image;
  return image.orientedUp();
}

// Fits the picture inside the size with its proportions kept, and centres it. A 200 by 100 picture
// in 100 by 100 has f = 0.5 and becomes 100 by 50 at y 25.
gfx::Rect UIImage_Category::scaleToSizeRect(gfx::Size imageSize, gfx::Size size) {
  if (imageSize.width <= 0 || imageSize.height <= 0) return {};
  double f = std::min(size.width / imageSize.width, size.height / imageSize.height);
  double w = imageSize.width * f, h = imageSize.height * f;
  return {std::trunc((size.width - w) / 2), std::trunc((size.height - h) / 2), w, h};
}

gfx::Image UIImage_Category::scaleToSize(const gfx::Image& image, gfx::Size size) {
  if (image.isNull()) return {};
  return drawn(size, [&](gfx::Canvas& c) { c.drawImage(image, scaleToSizeRect(image.size(), size)); });
}

// Draws the whole picture into the size without cropping, so other proportions distort it;
// scaleToSize keeps them.
gfx::Image UIImage_Category::cutImage(const gfx::Image& image, gfx::Size size) {
  if (image.isNull()) return {};
  return drawn(size, [&](gfx::Canvas& c) { c.drawImage(image, {{0, 0}, size}); });
}

gfx::Image UIImage_Category::tiledToSize(const gfx::Image& image, gfx::Size size) {
  if (image.isNull()) return {};
  return drawn(size, [&](gfx::Canvas& c) { c.drawTiledImage(image, {{0, 0}, size}); });
}

gfx::Image UIImage_Category::getRectImage(const gfx::Image& image, const gfx::Rect& rect) {
  // The casts drop fractions, so an x of 1.9 crops from 1.
  return image.cropped(int(rect.origin.x), int(rect.origin.y), int(rect.size.width), int(rect.size.height));
}

gfx::Image UIImage_Category::convertToGrayscale(const gfx::Image& image) {
  if (image.isNull()) return {};
  gfx::Size size{std::trunc(image.size().width), std::trunc(image.size().height)};
  gfx::Image flat = drawn(size, [&](gfx::Canvas& c) { c.drawImage(image, {{0, 0}, size}); });
  return flat.isNull() ? flat : flat.grayscale();
}

// A picture within the limit comes back as it is. Otherwise the longer side is brought to maxPX:
// 2000 by 1000 with 1000 gives 1000 by 500. The copy goes through JPEG at quality 20 and back, so
// it loses detail and transparency. A very thin picture can end up null: 4000 by 2 would become
// 1000 by 0.5, which drawn() refuses.
gfx::Image UIImage_Category::compressedImageWithMaxPX(const gfx::Image& image, int maxPX) {
  double w = image.size().width, h = image.size().height;
  if ((w <= maxPX && h <= maxPX) || w == 0 || h == 0) return image;
  double f = std::min(maxPX / w, maxPX / h);
  gfx::Size size{w * f, h * f};
  gfx::Image small = drawn(size, [&](gfx::Canvas& c) { c.drawImage(image, {{0, 0}, size}); });
  if (small.isNull()) return {};
  auto jpeg = small.encodeJpeg(20);
  if (!jpeg) return {};
  return gfx::Image::decode(*jpeg).value_or(gfx::Image());
}

void UIImage_Category::addRoundedRectToPath(gfx::Canvas& canvas, const gfx::Rect& rect, double ovalWidth,
                                            double ovalHeight) {
  // A zero side means square corners, and would be a divisor below.
  if (ovalWidth == 0 || ovalHeight == 0) return canvas.addRect(rect);
  // A unit corner in a space stretched by the oval's sides gives elliptical corners.
  canvas.save();
  canvas.translate(rect.origin.x, rect.origin.y);
  canvas.scaleBy(ovalWidth, ovalHeight);
  // For 100 by 50 with an oval of 10 by 10 this is a 10 by 5 rectangle, whose radius of 1 is
  // scaled back to 10.
  canvas.addRoundedRect({0, 0, rect.size.width / ovalWidth, rect.size.height / ovalHeight}, 1);
  canvas.restore();
}

gfx::Image UIImage_Category::createRoundedRectImage(const gfx::Image& image, gfx::Size size) {
  if (image.isNull()) return {};
  return drawn(size, [&](gfx::Canvas& c) {
    c.beginPath();
    addRoundedRectToPath(c, {{0, 0}, size}, 10, 10);
    // Must come before the drawing, which it limits to the rounded shape; the corners stay
    // unpainted.
    c.clip();
    c.drawImage(image, {{0, 0}, size});
  });
}
