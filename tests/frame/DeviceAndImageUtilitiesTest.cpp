/*
 * Exercises the static helpers for images, files, classes and view frames, with two temporary
 * directories taking the place of the resources and the data directory. The helpers read
 * process-wide state, so the fixture resets the screen, the platform singleton and the image cache
 * around each test; otherwise a screen size or a decoded picture would carry over. Tests write
 * small one-colour PNG files whose side length tells which file a lookup chose, then check names,
 * sizes and single pixels.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "frame/UIImage_Category.h"
#include "frame/UIImage_Resize.h"
#include "frame/UIView_XIB.h"
#include "frame/ZAUtils_Class.h"
#include "frame/ZAUtils_File.h"
#include "frame/ZAUtils_Platform.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Paths.h"
#include "platform/ui/Application.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/Screen.h"
#include "support/TempDir.h"

namespace {

class RegisteredForUtilsTest : public base::Object {};
// Makes the class reachable by its text name, which is all that createClassInstance gets to work
// with.
TAVELO_REGISTER_CLASS(RegisteredForUtilsTest);

// Pixels carry alpha in the top byte, so the default colour is fully opaque and any transparency
// in a result comes from the helper under test.
gfx::Image solid(int w, int h, std::uint32_t pixel = 0xff336699, double scale = 1) {
  return gfx::Image::fromPixels(w, h, std::vector<std::uint32_t>(std::size_t(w) * h, pixel), scale);
}

class DeviceAndImageUtilities : public ::testing::Test {
 protected:
  void SetUp() override {
    base::Paths::setResourcesDirOverride(res_.path());
    base::Paths::setDataDirOverride(home_.path());
    ui::Screen::main().reset();
    ZAUtils_Platform::purgeSharedInstance();
    ui::Application::shared().receiveMemoryWarning();  // empty image cache
  }
  void TearDown() override {
    ui::Screen::main().reset();
    ZAUtils_Platform::purgeSharedInstance();
    ui::Application::shared().receiveMemoryWarning();
    base::Paths::setResourcesDirOverride({});
    base::Paths::setDataDirOverride({});
  }
  void resource(const std::string& name, int side) { ASSERT_TRUE(solid(side, side).writePng(res_ / name)); }
  // Purges the platform object after resizing, because a screen type it has already remembered
  // would outlive the change of size.
  void onScreen(gfx::Size size) {
    ui::Screen::main().setSize(size);
    ZAUtils_Platform::purgeSharedInstance();
  }
  testing_support::TempDir res_, home_;
};

}  // namespace

TEST_F(DeviceAndImageUtilities, ScreenTypeAndSystemVersion) {
  // 400 and 480 both give 0 and 568 gives 1, while 481 and 667 fit neither and give -1.
  struct {
    double height;
    int type;
  } screens[] = {{480, 0}, {568, 1}, {667, -1}, {481, -1}, {400, 0}};
  for (auto s : screens) {
    onScreen({320, s.height});
    EXPECT_EQ(ZAUtils_Platform::sharedInstance().screenType(), s.type) << s.height;
  }
  // 0 and 1 are remembered, -1 is worked out again.
  onScreen({320, 568});
  // Called only for its effect: the object now remembers 1, so the change to 480 points, made
  // without a purge, still reads 1.
  ZAUtils_Platform::sharedInstance().screenType();
  ui::Screen::main().setSize({320, 480});
  EXPECT_EQ(ZAUtils_Platform::sharedInstance().screenType(), 1);
  onScreen({320, 667});
  // This call yields -1, which is not kept, so the same change to 480 points is noticed and gives
  // 0.
  ZAUtils_Platform::sharedInstance().screenType();
  ui::Screen::main().setSize({320, 480});
  EXPECT_EQ(ZAUtils_Platform::sharedInstance().screenType(), 0);

  struct {
    const char* version;
    float number;
    bool seven;
  } versions[] = {{"6.1.3", 6.1f, false}, {"7.0", 7.0f, true}, {"7.1", 7.1f, true}, {"6.1", 6.1f, false}};
  // There is no purge between rounds, so the version has to be read afresh on each call. Only the
  // first two parts count: "6.1.3" becomes 6.1.
  for (auto v : versions) {
    ui::Screen::main().setSystemVersion(v.version);
    EXPECT_FLOAT_EQ(ZAUtils_Platform::sharedInstance().systemVersion(), v.number) << v.version;
    EXPECT_EQ(ZAUtils_Platform::sharedInstance().isCurrentOSMoreThan7(), v.seven) << v.version;
  }
  EXPECT_EQ(ZAUtils_File::getCachesPath(), (home_.path() / "Caches").string() + "/");
  // The argument is joined to the directory as it stands, without the slash that the call with no
  // argument ends in.
  EXPECT_EQ(ZAUtils_File::getCachesPath("x"), (home_.path() / "Caches").string() + "x");
}

TEST_F(DeviceAndImageUtilities, ImageByNamePrefersHighResolutionThenTallFiles) {
  // The sides differ, 4 against 2, so a pixel width of 4 below proves that the @2x file was
  // decoded.
  resource("icon@2x.png", 4);
  resource("icon.png", 2);
  EXPECT_EQ(UIImage_Category::bestImageForImageRes("icon"), "icon@2x.png");
  // The suffix is matched regardless of case, and the answer carries the spelling of the file on
  // disk.
  EXPECT_EQ(UIImage_Category::bestImageForImageRes("icon@2X.png"), "icon@2x.png");
  EXPECT_EQ(UIImage_Category::imageNamed("icon").pixelWidth(), 4);
  EXPECT_DOUBLE_EQ(ui::BundleImages::named("icon").scale(), 2)
      << "the application's lookup serves every caller";
  ui::Screen::main().setScale(1);
  EXPECT_EQ(UIImage_Category::bestImageForImageRes("icon"), "icon.png");

  // At scale 2 on a 568-point screen the tall file wins, even when the caller's name already ends
  // in @2x.
  ui::Screen::main().setScale(2);
  onScreen({320, 568});
  resource("bg.png", 1);
  resource("bg@2x.png", 2);
  resource("bg-568h@2x.png", 3);
  EXPECT_EQ(UIImage_Category::imageNamed("bg.png").pixelWidth(), 3);
  EXPECT_EQ(UIImage_Category::imageNamed("bg@2x.png").pixelWidth(), 3);
  // With only the tall file, the lookup settles on a file that is not there.
  resource("only-568h@2x.png", 3);
  EXPECT_EQ(UIImage_Category::bestImageForImageRes("only.png"), "only.png");
  EXPECT_TRUE(UIImage_Category::imageNamed("only.png").isNull());
  EXPECT_TRUE(UIImage_Category::imageNamed("../etc/passwd").isNull());
}

TEST_F(DeviceAndImageUtilities, NamedImagesAreCachedUntilAMemoryWarning) {
  resource("c@2x.png", 2);
  auto first = UIImage_Category::imageNamed("c");
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(UIImage_Category::imageNamed("c.png").pixels(), first.pixels());
  ui::Application::shared().receiveMemoryWarning();
  EXPECT_NE(UIImage_Category::imageNamed("c").pixels(), first.pixels());
}

TEST_F(DeviceAndImageUtilities, DrawingHelpersKeepTheirGeometry) {
  // The smaller ratio decides: 60/100 = 0.6 against 60/50 = 1.2, so the picture becomes 60 by 30
  // and is centred at y = (60 - 30) / 2 = 15.
  EXPECT_EQ(UIImage_Category::scaleToSizeRect({100, 50}, {60, 60}), (gfx::Rect{0, 15, 60, 30}));
  auto fitted = UIImage_Category::scaleToSize(solid(100, 50), {60, 60});
  ASSERT_EQ(fitted.pixelWidth(), 60);
  // The picture covers rows 15 to 44, so row 10 lies in the transparent margin and row 30 inside
  // the picture.
  EXPECT_EQ(fitted.pixel(30, 10) >> 24, 0u);
  EXPECT_EQ(fitted.pixel(30, 30) >> 24, 0xffu);

  auto tiled = UIImage_Category::tiledToSize(solid(2, 2), {5, 3});
  EXPECT_EQ(tiled.pixelWidth(), 5);
  // The last pixel falls in a tile cut off by the edge, so partial tiles must be painted too.
  EXPECT_EQ(tiled.pixel(4, 2), 0xff336699u);
  EXPECT_EQ(UIImage_Category::cutImage(solid(2, 2), {7, 9}).pixelHeight(), 9);
  // Starting at 8 in a width of 10 leaves 2 columns of the 5 asked for. A rectangle wholly
  // outside, as on the next line, gives a null image.
  EXPECT_EQ(UIImage_Category::getRectImage(solid(10, 10), {8, 8, 5, 5}).pixelWidth(), 2);
  EXPECT_TRUE(UIImage_Resize::cropSubImageToRect(solid(10, 10), {20, 20, 5, 5}).isNull());

  auto grey = UIImage_Category::convertToGrayscale(solid(2, 2, gfx::premultiply(100, 200, 50, 255)));
  auto c = grey.colorAt(0, 0);
  // The weighted sum is 30 + 118 + 5.5 = 153.5; the tolerance absorbs rounding to whole channel
  // values.
  EXPECT_NEAR(c.r * 255, 0.3 * 100 + 0.59 * 200 + 0.11 * 50, 1.5);
  EXPECT_EQ(UIImage_Category::compressedImageWithMaxPX(solid(400, 100), 100).pixelWidth(), 100);
  // The limit only shrinks: 400 pixels come down to 100, but 40 stay 40.
  EXPECT_EQ(UIImage_Category::compressedImageWithMaxPX(solid(40, 10), 100).pixelWidth(), 40);
  auto round = UIImage_Category::createRoundedRectImage(solid(40, 40), {40, 40});
  EXPECT_EQ(round.pixel(0, 0) >> 24, 0u) << "corner clipped";
  EXPECT_EQ(round.pixel(20, 20) >> 24, 0xffu);

  auto bmp = UIImage_Resize::getBMPImageDataToSize(solid(5, 5), {2.7, 2.2});
  // The size is cut to whole pixels, 2 by 2, at 4 bytes each: 16 bytes after the 54 bytes of
  // headers.
  ASSERT_EQ(bmp.size(), 54u + 16u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  std::int32_t width, height;
  // Copied out bytewise because offsets 18 and 22 are not aligned for a 32-bit read. A negative
  // height in a BMP means that the rows run from top to bottom.
  std::memcpy(&width, &bmp[18], 4);
  std::memcpy(&height, &bmp[22], 4);
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, -2);
  // A width of 0.5 is cut to 0, which leaves nothing to encode.
  EXPECT_TRUE(UIImage_Resize::getBMPImageDataToSize(solid(5, 5), {0.5, 3}).empty());
}

TEST_F(DeviceAndImageUtilities, ClassesByNameAndFrameSetters) {
  EXPECT_TRUE(ZAUtils_Class::createClassInstance(base::Value("RegisteredForUtilsTest")));
  for (const base::Value& name :
       {base::Value(), base::Value::null(), base::Value(""), base::Value("NoSuchClass"), base::Value(3)})
    EXPECT_FALSE(ZAUtils_Class::createClassInstance(name));

  ui::View view(gfx::Rect{1, 2, 3, 4});
  // Each setter must leave the other parts of the frame alone: width 30 survives three later
  // calls, while x and y end at the values set last.
  UIView_XIB::setframeXY(view, 10, 20);
  UIView_XIB::setframeWidth(view, 30);
  UIView_XIB::setframeY(view, 21);
  UIView_XIB::setframeHeight(view, 40);
  UIView_XIB::setframeX(view, 11);
  EXPECT_EQ(view.frame(), (gfx::Rect{11, 21, 30, 40}));
}
