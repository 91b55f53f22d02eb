#include <gtest/gtest.h>

#include "platform/gfx/Image.h"
#include "sandbox/Pictures.h"

// The pictures the sandbox draws for its world decode, in the size their name asks.

namespace {

TEST(SandboxPictures, NamesGiveDecodablePicturesOfTheirSize) {
  struct Case {
    const char* path;
    int w, h;
  };
  const Case cases[] = {
      {"/pic/s/f/zozododo3/photo/p1_640x480.png", 640, 480},
      {"/pic/s/f/zozododo3/avatar/10002.png", 120, 120},
      {"/pic/t/s80x80/f/zozododo3/group/1.png", 80, 80},
      {"/pic/s/f/zozododo3/gift/g1_0_70x70.png", 70, 70},
      {"/pic/s/f/zozododo3/map/m1_99999x0.png", 120, 120},     // a size it cannot draw is ignored
      {"/pic/s/f/zozododo3/video/v1_5000x2.png", 1200, 2},     // ... a huge one is capped
      {"/pic/s/f/zozododo3/banner/b1_640x140.png", 640, 140},  // drawn art
      {"/pic/s/f/zozododo3/banner/b9_640x140.png", 640, 140},  // no art: a plain ground
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto png = sandbox::Pictures::png(c.path);
    ASSERT_TRUE(png);
    auto image = gfx::Image::decode({reinterpret_cast<const std::uint8_t*>(png->data()), png->size()});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), c.w);
    EXPECT_EQ(image->pixelHeight(), c.h);
  }
  EXPECT_EQ(sandbox::Pictures::png("/pic/s/f/zozododo3/other/x.png"), std::nullopt);
  EXPECT_EQ(sandbox::Pictures::png("/pic/s/f/zozododo3/banner/../b1_640x140.png"), std::nullopt);
  EXPECT_EQ(sandbox::Pictures::png("/pic/s/f/zozododo3/photo/x.jpg"), std::nullopt);
}

TEST(SandboxPictures, TheFeedsBannersCarryTheirWords) {
  for (int i = 1; i <= 6; ++i) {
    std::string path = "/pic/s/f/zozododo3/banner/b" + std::to_string(i) + "_640x140.png";
    SCOPED_TRACE(path);
    auto png = sandbox::Pictures::png(path);
    ASSERT_TRUE(png);
    auto image = gfx::Image::decode({reinterpret_cast<const std::uint8_t*>(png->data()), png->size()});
    ASSERT_TRUE(image);
    // White letters in the right half, where the title stands.
    int white = 0;
    for (int y = 20; y < 120; ++y)
      for (int x = 240; x < 560; ++x) {
        gfx::Color c = image->colorAt(x, y);
        if (c.r > 0.95 && c.g > 0.95 && c.b > 0.95) ++white;
      }
    EXPECT_GT(white, 800);
  }
}

}  // namespace
