/*
 * Draws PNG pictures in memory and serves them on two URL patterns, map tiles and paths under
 * "/pic/". A "/pic/" path is reduced to a folder, a size and a seed hashed from the file name; the
 * folder picks a draw function, which paints a Canvas from back to front, and Canvas::encode packs
 * the pixels with zlib. Colours and positions come from the seed rather than from a random source,
 * so a repeated URL gives the same picture. Finished "/pic/" pictures are shared between requests
 * in a cache behind a mutex, while tiles are drawn anew each time.
 */
#include "sandbox/Pictures.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

#include "platform/base/StringNumber.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

struct Rgb {
  int r, g, b;
};

// An RGB picture, three bytes per pixel, row after row from the top. The shapes all paint through
// set(), so a later shape covers an earlier one and the order of the calls is the depth of the
// scene.
class Canvas {
 public:
  // The cast comes before the products so that they are worked out in size_t, not int. The picture
  // starts black.
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h * 3, 0) {}
  int w() const { return w_; }
  int h() const { return h_; }
  // Points outside the canvas are dropped and channels are cut to 0..255, so shapes may hang over
  // the edge and colour sums may overshoot: the sixth captcha digit asks for a red of 260 and gets
  // 255.
  void set(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    auto* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 3];
    p[0] = static_cast<std::uint8_t>(std::clamp(c.r, 0, 255));
    p[1] = static_cast<std::uint8_t>(std::clamp(c.g, 0, 255));
    p[2] = static_cast<std::uint8_t>(std::clamp(c.b, 0, 255));
  }
  void fill(const std::function<Rgb(int x, int y)>& shade) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) set(x, y, shade(x, y));
  }
  void disc(double cx, double cy, double r, Rgb c) {
    for (int y = static_cast<int>(cy - r); y <= cy + r; ++y)
      for (int x = static_cast<int>(cx - r); x <= cx + r; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) set(x, y, c);
  }
  void rect(int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) set(x, y, c);
  }
  // Everything below the line from (x0, y) up to the peak and down to (x1, y).
  void mountain(double x0, double x1, double peakY, Rgb c) {
    double mid = (x0 + x1) / 2;
    for (int x = static_cast<int>(x0); x <= x1; ++x) {
      // t is 0 at either foot and 1 in the middle. With a height of 120 and a peak at 54, a column
      // halfway up the slope (t = 0.5) starts at 120 - 0.5 * 66 = 87 and is filled down to the
      // bottom row.
      double t = 1 - std::fabs(x - mid) / ((x1 - x0) / 2);
      int top = static_cast<int>(h_ - t * (h_ - peakY));
      for (int y = top; y < h_; ++y) set(x, y, c);
    }
  }

  std::string encode() const {
    std::string raw;
    raw.reserve(static_cast<std::size_t>(h_) * (w_ * 3 + 1));
    for (int y = 0; y < h_; ++y) {
      // PNG wants a filter type in front of each row; 0 means the bytes follow unfiltered. This is
      // the extra 1 per row in the reserve above.
      raw.push_back('\0');
      raw.append(reinterpret_cast<const char*>(&px_[static_cast<std::size_t>(y) * w_ * 3]),
                 static_cast<std::size_t>(w_) * 3);
    }
    // compressBound gives the worst case, so the buffer can hold the result; compress2 then puts
    // the true length into size, and the resize cuts off the unused tail.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string z(size, '\0');
    compress2(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 6);
    z.resize(size);
    // The length is passed explicitly, here and for the header bytes below; those contain zeros,
    // at which a plain C string would end.
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    be32(ihdr, static_cast<std::uint32_t>(w_));
    be32(ihdr, static_cast<std::uint32_t>(h_));
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", "");
    return out;
  }

 private:
  // PNG numbers are big-endian, so the highest byte goes out first, whatever the byte order of the
  // machine.
  static void be32(std::string& s, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (i * 8)) & 0xFF));
  }
  // The length field counts the data alone, but the CRC covers the type and the data, which is why
  // the two are joined in body first.
  static void chunk(std::string& out, const char* type, const std::string& data) {
    be32(out, static_cast<std::uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    be32(out, static_cast<std::uint32_t>(
                  crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
  }

  int w_, h_;
  std::vector<std::uint8_t> px_;
};

// Goes from a (t = 0) to b (t = 1), channel by channel, dropping fractions.
Rgb mix(Rgb a, Rgb b, double t) {
  return {static_cast<int>(a.r + (b.r - a.r) * t), static_cast<int>(a.g + (b.g - a.g) * t),
          static_cast<int>(a.b + (b.b - a.b) * t)};
}

// `light` is the percentage of white mixed into the palette colour: seed 0 with light 55 turns
// {231, 111, 81} into {244, 190, 176}. Only the low three bits of the seed count, so callers shift
// it to get a second colour that can differ from the first.
Rgb hue(std::uint32_t seed, int light) {
  static const Rgb palette[] = {{231, 111, 81}, {42, 157, 143}, {233, 196, 106}, {38, 70, 83},
                                {244, 162, 97}, {106, 76, 147}, {25, 130, 196},  {138, 201, 38}};
  Rgb c = palette[seed % 8];
  return mix(c, {255, 255, 255}, light / 100.0);
}

void drawAvatar(Canvas& c, std::uint32_t seed) {
  Rgb bg = hue(seed, 55), fg = hue(seed, 0);
  c.fill([&](int, int) { return bg; });
  // All proportions hang on the width, so in a picture that is not square the figure keeps its
  // shape and the height only decides how much of it shows.
  double s = c.w();
  c.disc(s / 2, s * 0.40, s * 0.20, fg);
  for (int y = static_cast<int>(s * 0.66); y < c.h(); ++y)
    for (int x = 0; x < c.w(); ++x) {
      // The shoulders are the upper part of an ellipse centred near the bottom of a square
      // picture; a pixel is inside when its distance, scaled by the two radii, is at most 1.
      double dx = (x - s / 2) / (s * 0.36), dy = (y - s * 0.98) / (s * 0.34);
      if (dx * dx + dy * dy <= 1) c.set(x, y, fg);
    }
}

// Sky, sun, two mountains and the strip at the bottom, in that order: the mountains may hide the
// sun, and the strip covers their feet.
void drawPhoto(Canvas& c, std::uint32_t seed) {
  Rgb skyTop = hue(seed, 20), skyLow = hue(seed >> 3, 75);
  c.fill([&](int, int y) { return mix(skyTop, skyLow, static_cast<double>(y) / c.h()); });
  // The seed moves the sun between 0.2 and 0.79 of the width.
  c.disc(c.w() * (0.2 + (seed % 60) / 100.0), c.h() * 0.3, std::min(c.w(), c.h()) * 0.09, {255, 236, 160});
  c.mountain(-c.w() * 0.2, c.w() * 0.7, c.h() * 0.45, mix(hue(seed >> 5, 0), {20, 40, 30}, 0.5));
  c.mountain(c.w() * 0.3, c.w() * 1.3, c.h() * 0.55, mix(hue(seed >> 7, 10), {10, 30, 20}, 0.3));
  c.rect(0, static_cast<int>(c.h() * 0.85), c.w(), c.h(), mix(skyTop, {30, 60, 90}, 0.6));
}

void drawIcon(Canvas& c, std::uint32_t seed, bool ribbon) {
  Rgb bg = hue(seed, ribbon ? 85 : 10), fg = ribbon ? hue(seed, 0) : Rgb{255, 255, 255};
  c.fill([&](int, int) { return bg; });
  int s = std::min(c.w(), c.h());
  if (ribbon) {
    // Integer sizes from the shorter side s: for 36 the box spans 6 to 30 across and 12 to 30
    // down, with the upright band from 15 to 21. The bands must follow the box, or it would cover
    // them.
    c.rect(s / 6, s / 3, s * 5 / 6, s * 5 / 6, fg);
    c.rect(s * 5 / 12, s / 3, s * 7 / 12, s * 5 / 6, {250, 220, 90});
    c.rect(s / 6, s / 2, s * 5 / 6, s * 2 / 3, {250, 220, 90});
    c.disc(s / 2.0, s / 3.5, s / 9.0, {250, 220, 90});
  } else {
    for (int i = 0; i < 3; ++i) c.disc(s * (0.3 + 0.2 * i), s * (0.45 + 0.1 * (i % 2)), s * 0.12, fg);
  }
}

void drawVideo(Canvas& c, std::uint32_t seed) {
  Rgb a = mix(hue(seed, 0), {0, 0, 0}, 0.4), b = hue(seed >> 2, 40);
  c.fill([&](int x, int y) { return mix(a, b, static_cast<double>(x + y) / (c.w() + c.h())); });
  c.disc(c.w() * 0.7, c.h() * 0.4, std::min(c.w(), c.h()) * 0.15, hue(seed >> 4, 60));
}

void drawMap(Canvas& c, std::uint32_t seed) {
  c.fill([&](int x, int y) {
    // The seed shifts the road grid, but the blocks of 90 x 70 that decide on parks stay put.
    // Roads win where the two meet.
    bool road = (x + static_cast<int>(seed % 40)) % 60 < 5 || (y + static_cast<int>(seed % 25)) % 48 < 4;
    bool park = ((x / 90) + (y / 70)) % 5 == 0;
    return road ? Rgb{255, 255, 255} : (park ? Rgb{200, 230, 190} : Rgb{240, 236, 226});
  });
  c.disc(c.w() / 2.0, c.h() / 2.0, 7, {220, 60, 60});
}

// A wide banner without words: a diagonal two-colour ground with bubbles. The
// banners the feed offers are drawn art with their words (media/banner).
void drawBanner(Canvas& c, std::uint32_t seed) {
  Rgb a = hue(seed, 0), b = hue(seed >> 3, 30);
  c.fill([&](int x, int y) { return mix(a, b, static_cast<double>(x + 2 * y) / (c.w() + 2 * c.h())); });
  for (int i = 0; i < 7; ++i) {
    // Each bubble reads other bits of the seed: the radius is 0.12 to 0.27 of the height, the
    // centre sits at 0.3 or 0.7 of it, and the seven are spread evenly over the width.
    double r = c.h() * (0.12 + 0.05 * ((seed >> i) % 4));
    c.disc(c.w() * (0.08 + 0.14 * i), c.h() * (0.3 + 0.4 * ((seed >> (i + 2)) % 2)), r,
           mix(hue(seed >> (i + 1), 60), {255, 255, 255}, 0.3));
  }
}

// The drawn banner of that name, when there is one.
std::optional<std::string> bannerArt(const std::string& name) {
  // The name becomes part of a file path, so it may hold only these characters; a slash or a dot
  // makes the caller fall back to the generated banner.
  if (name.empty() || name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
    return std::nullopt;
  std::ifstream in(std::string(TAVELO_SANDBOX_MEDIA_DIR) + "/banner/" + name + ".png", std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Digits as 3 x 5 cells, one bit per cell, top row first.
constexpr std::uint16_t kDigits[10] = {0x7B6F, 0x2C97, 0x73E7, 0x73CF, 0x5BC9,
                                       0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF};

// Draws the digits of `text` (other characters as gaps) from (x0, y0) in cells of `cell`
// points; answers the x after the text.
int drawDigits(Canvas& c, const std::string& text, int x0, int y0, int cell, Rgb colour) {
  for (char ch : text) {
    if (ch >= '0' && ch <= '9') {
      // The highest of the 15 bits, 0x4000, is the top left cell; i % 3 is the column and i / 3
      // the row.
      std::uint16_t bits = kDigits[ch - '0'];
      for (int i = 0; i < 15; ++i)
        if (bits & (0x4000 >> i))
          c.rect(x0 + (i % 3) * cell, y0 + (i / 3) * cell, x0 + (i % 3 + 1) * cell, y0 + (i / 3 + 1) * cell,
                 colour);
    }
    // Three cells of digit and one of space; characters that are not digits move on by the same
    // width.
    x0 += 4 * cell;
  }
  return x0;
}

// "name_640x480" -> 640, 480 (clamped); no size: the default.
void sizeOf(const std::string& name, int& w, int& h) {
  std::size_t us = name.rfind('_'), x = name.rfind('x');
  // The 'x' must follow the last underscore, otherwise the length of the width's substring would
  // wrap around. On each early return both sizes keep the caller's values.
  if (us == std::string::npos || x == std::string::npos || x < us) return;
  auto pw = base::parseInt64(std::string_view(name).substr(us + 1, x - us - 1));
  auto ph = base::parseInt64(std::string_view(name).substr(x + 1));
  if (!pw || !ph || *pw < 1 || *ph < 1) return;
  w = static_cast<int>(std::min<std::int64_t>(*pw, Pictures::kMaxSide));
  h = static_cast<int>(std::min<std::int64_t>(*ph, Pictures::kMaxSide));
}

}  // namespace

std::optional<std::string> Pictures::png(const std::string& path) {
  static const std::string prefix = "/pic/";
  if (path.compare(0, prefix.size(), prefix) != 0 || path.size() < 4 ||
      path.substr(path.size() - 4) != ".png")
    return std::nullopt;
  std::size_t slash = path.rfind('/');
  // The 5 stands for the slash and ".png": "/pic/photo/p1_640x480.png" gives the name "p1_640x480"
  // and, below, the folder "photo".
  std::string name = path.substr(slash + 1, path.size() - slash - 5);
  std::string folder = path.substr(0, slash);
  folder = folder.substr(folder.rfind('/') + 1);
  // Only the name feeds the seed, including its size suffix; the directories above it do not.
  auto seed = static_cast<std::uint32_t>(std::hash<std::string>()(name) * 2654435761u);
  int w = 120, h = 120;
  // A sized avatar or group icon ("/t/s80x80/") asks for that size.
  if (auto t = path.find("/t/s"); t != std::string::npos) {
    std::int32_t side = base::toInt32(std::string_view(path).substr(t + 4));
    if (side > 0) w = h = std::min(side, kMaxSide);
  }
  // Runs after the "/t/s" size, so a size in the name wins over one in the directory.
  sizeOf(name, w, h);
  Canvas c(w, h);
  if (folder == "avatar")
    drawAvatar(c, seed);
  else if (folder == "photo")
    drawPhoto(c, seed);
  else if (folder == "group")
    drawIcon(c, seed, false);
  else if (folder == "gift")
    drawIcon(c, seed, true);
  else if (folder == "video")
    drawVideo(c, seed);
  else if (folder == "map")
    drawMap(c, seed);
  else if (folder == "banner") {
    // Drawn art goes out as stored, at its own size, without passing through the canvas.
    if (auto art = bannerArt(name)) return art;
    drawBanner(c, seed);
  } else
    return std::nullopt;
  return c.encode();
}

std::string Pictures::captchaPng(const std::string& code) {
  constexpr int kCell = 6;
  // Each character takes 24 points and the margins 12, so four digits make a picture 108 wide;
  // shorter codes get at least 60. The height of 42 holds a 30 point digit with its shift of 2 up
  // or down.
  Canvas c(std::max<int>(static_cast<int>(code.size()) * 4 * kCell + 2 * kCell, 60), 7 * kCell);
  std::uint32_t noise = 7;
  c.fill([&](int, int) {
    // A fixed start and fill's fixed order of pixels make the noise repeatable: the same code
    // gives the same bytes.
    noise = noise * 1103515245u + 12345u;
    int v = 220 + static_cast<int>((noise >> 16) % 30);
    return Rgb{v, v - 10, v - 25};
  });
  for (std::size_t i = 0; i < code.size(); ++i)
    drawDigits(c, std::string(1, code[i]), kCell + static_cast<int>(i) * 4 * kCell, kCell + (i % 2 ? 2 : -2),
               kCell, Rgb{60 + 40 * static_cast<int>(i), 70, 150});
  return c.encode();
}

std::optional<std::string> Pictures::tilePng(int z, std::int64_t x, std::int64_t y) {
  // Zoom z has 2^z tiles each way, so at zoom 3 x and y run from 0 to 7. z is checked first
  // because the shifts depend on it.
  if (z < 0 || z > kMaxTileZoom || x < 0 || y < 0 || x >= (std::int64_t(1) << z) ||
      y >= (std::int64_t(1) << z))
    return std::nullopt;
  constexpr int kSide = 256;
  Canvas c(kSide, kSide);
  // Land, a little lighter or darker by tile; streets every 64 points of the world,
  // so that neighbouring tiles join; the tile's edge; its number, z x y, at the top left.
  auto seed = static_cast<std::uint32_t>((x * 73856093) ^ (y * 19349663) ^ (z * 83492791));
  int shade = static_cast<int>(seed % 9) - 4;
  c.fill([&](int px, int py) {
    bool street = px % 64 < 2 || py % 64 < 2;
    bool park = ((px / 64) * 7 + (py / 64) * 3 + static_cast<int>(seed % 5)) % 11 == 0;
    if (street) return Rgb{255, 255, 255};
    return park ? Rgb{205 + shade, 228 + shade, 196 + shade} : Rgb{238 + shade, 234 + shade, 224 + shade};
  });
  // Only the top and left edges are drawn; the other two come from the neighbouring tiles.
  c.rect(0, 0, kSide, 1, Rgb{200, 195, 185});
  c.rect(0, 0, 1, kSide, Rgb{200, 195, 185});
  drawDigits(c, std::to_string(z) + " " + std::to_string(x) + " " + std::to_string(y), 8, 8, 2,
             Rgb{150, 140, 125});
  return c.encode();
}

void Pictures::install(SandboxServer& server) {
  server.addBinaryPage(
      R"(/tiles/\d+/\d+/\d+\.png)", [](const std::string& path) -> std::optional<BinaryAnswer> {
        int z = 0;
        long long x = 0, y = 0;
        char end = 0;
        // sscanf does not report whether text after the last conversion matched, so the final
        // letter is read as a conversion of its own and compared.
        if (std::sscanf(path.c_str(), "/tiles/%d/%lld/%lld.pn%c", &z, &x, &y, &end) != 4 || end != 'g')
          return std::nullopt;
        auto bytes = tilePng(z, x, y);
        if (!bytes) return std::nullopt;
        return BinaryAnswer{"image/png", *bytes};
      });
  server.addBinaryPage(R"(/pic/.+)", [](const std::string& path) -> std::optional<BinaryAnswer> {
    // Drawing a big picture takes a while; the same URLs come back again and again.
    static std::mutex mutex;
    static std::map<std::string, std::string> cache;
    {
      // The lock is held for the lookup and again for the insert, not while drawing, so a slow
      // picture does not hold up others. Two requests may then draw the same path; emplace keeps
      // the first result.
      std::lock_guard lock(mutex);
      if (auto it = cache.find(path); it != cache.end()) return BinaryAnswer{"image/png", it->second};
    }
    auto bytes = png(path);
    if (!bytes) return std::nullopt;
    std::lock_guard lock(mutex);
    // The whole cache is dropped once it holds 401 pictures, which bounds the memory without
    // tracking use.
    if (cache.size() > 400) cache.clear();
    cache.emplace(path, *bytes);
    return BinaryAnswer{"image/png", *bytes};
  });
}

}  // namespace sandbox
