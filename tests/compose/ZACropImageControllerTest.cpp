// The crop screen: fitting, pan and pinch with the settle that follows, the crop
// in the source's pixels, and the result handed to the delegate.

#include <gtest/gtest.h>

#include "ComposeTestSupport.h"
#include "compose/ZACropImageController.h"
#include "core/DictionaryExtending.h"
#include "platform/gfx/ImageObject.h"

namespace {

// Stands in for the owner of the crop screen: cancels are counted, and a new result replaces the
// one before. The result stays null until one arrives, so a test can tell an answer from none.
struct CropDelegate : ZACropImageDelegate {
  void cropImageControllerCancel(ZACropImageController&) override { ++cancels; }
  void cropImageControllerSelectedResult(ZACropImageController&, const base::DictionaryRef& r) override {
    result = r;
  }
  int cancels = 0;
  base::DictionaryRef result;
};

// Every pixel tells its own place: red = x, green = y (mod 256), blue = x / 256 + 16 × (y / 256).
gfx::Image patterned(int w, int h) {
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
  // No two pixels are alike while x and y stay under 4096: (300, 600) gives red 44, green 88 and
  // blue 1 + 16 × 2 = 33. With alpha 255, premultiplying leaves the colours unchanged.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[static_cast<std::size_t>(y) * w + x] =
          gfx::premultiply(x & 0xff, y & 0xff, static_cast<std::uint8_t>(x / 256 + 16 * (y / 256)), 255);
  return gfx::Image::fromPixels(w, h, std::move(px));
}

class CropTest : public compose_test::ComposeTest {
 protected:
  // Delegate, type and photo are set first; then the view gets its 320 × 480 frame and joins the
  // window, where the tests' touches start.
  void open(int type, const gfx::Image& image) {
    crop_ = std::make_shared<ZACropImageController>();
    crop_->setDelegate(delegate_);
    crop_->setCropType(type, image);
    crop_->view()->setFrame({0, 0, 320, 480});
    window_->addSubview(crop_->view());
  }
  gfx::Rect frame() { return crop_->cropImageView().srcImageView().frame(); }

  std::shared_ptr<ZACropImageController> crop_;
  std::shared_ptr<CropDelegate> delegate_ = std::make_shared<CropDelegate>();
};

TEST_F(CropTest, AvatarCropOfALandscapePhotoWithoutGestures) {
  open(ZACropImageController::kAvatar, gfx::Image::create(1280, 960));
  // The photo is fitted to a height of 323, so it is 323 × 1280 / 960 = 430.67 wide, and centring
  // gives x = (320 − 430.67) / 2 = −55.33.
  EXPECT_NEAR(frame().size.width, 430.67, 0.01);
  EXPECT_DOUBLE_EQ(frame().size.height, 323);
  EXPECT_NEAR(frame().origin.x, -55.33, 0.01);
  EXPECT_DOUBLE_EQ(frame().origin.y, 53);
  crop_->useButton().sendActionsForControlEvents(ui::kTouchUpInside);
  ASSERT_TRUE(delegate_->result);
  gfx::Rect r = rectValueForKey(*delegate_->result, ZACropImageController::kCroppedRect);
  // One point is 960 / 323 = 2.972 source pixels: the 55.33 points hidden on the left become
  // 164.5, the 320 visible ones 951.
  EXPECT_NEAR(r.origin.x, 164.5, 0.1);
  EXPECT_NEAR(r.origin.y, 0, 1e-6);
  EXPECT_NEAR(r.size.width, 951, 0.5);
  EXPECT_NEAR(r.size.height, 960, 1e-6);
  auto cropped = delegate_->result->get(ZACropImageController::kCroppedImage).objectAs<gfx::ImageObject>();
  ASSERT_TRUE(cropped);
  EXPECT_EQ(cropped->image().pixelHeight(), 960);
  EXPECT_TRUE(delegate_->result->get(ZACropImageController::kSourceImage).objectAs<gfx::ImageObject>());
  crop_->cancelButton().sendActionsForControlEvents(ui::kTouchUpInside);
  EXPECT_EQ(delegate_->cancels, 1);
}

TEST_F(CropTest, PanSnapsBackToTheNearerEdge) {
  open(ZACropImageController::kAvatar, gfx::Image::create(1280, 960));
  auto touch = window_->beginTouch({160, 200});
  // The finger moves by (100, 30) and the photo follows at full rate, even past the edge: x
  // reaches 44.67 before the release.
  window_->moveTouch(touch, {260, 230});
  EXPECT_NEAR(frame().origin.x, -55.33 + 100, 0.01);
  window_->endTouch(touch);
  advance(0.5);
  EXPECT_DOUBLE_EQ(frame().origin.x, 0);   // dragged right: the left edge comes back
  EXPECT_DOUBLE_EQ(frame().origin.y, 53);  // and the top edge
}

TEST_F(CropTest, PinchScalesAtHalfRateAndCropsExactPixels) {
  gfx::Image source = patterned(640, 920);
  open(ZACropImageController::kCover, source);
  EXPECT_EQ(frame(), gfx::Rect(0, 0, 320, 460));
  auto a = window_->beginTouch({110, 230});
  auto b = window_->beginTouch({210, 230});
  window_->moveTouch(a, {10, 230});   // distance 100 → 200: √2
  window_->moveTouch(b, {410, 230});  // 200 → 400: √2 again
  EXPECT_NEAR(frame().size.width, 640, 1e-6);
  // Doubling about the middle gives (320 − 640) / 2 = −160; the midpoint of the fingers went from
  // 160 to 210, and those 50 points make −110.
  EXPECT_NEAR(frame().origin.x, -110, 1e-6);
  window_->endTouch(a);  // one finger up ends the gesture
  window_->moveTouch(b, {500, 230});
  EXPECT_NEAR(frame().origin.x, -110, 1e-6);
  window_->endTouch(b);
  advance(0.5);
  EXPECT_NEAR(frame().origin.x, -110, 1e-6);  // it covers the rectangle: nothing moves

  crop_->useButton().sendActionsForControlEvents(ui::kTouchUpInside);
  gfx::Rect r = rectValueForKey(*delegate_->result, ZACropImageController::kCroppedRect);
  // At 640 points wide the photo is as large as its source, so one point is one pixel and the
  // negated origin is the crop's corner.
  EXPECT_EQ(r, gfx::Rect(110, 230, 320, 460));
  auto out =
      delegate_->result->get(ZACropImageController::kCroppedImage).objectAs<gfx::ImageObject>()->image();
  ASSERT_EQ(out.pixelWidth(), 320);
  ASSERT_EQ(out.pixelHeight(), 460);
  // The corners would show a shift by one pixel; (157, 201) is source (267, 431), where both
  // coordinates are past 256 and blue matters too.
  for (auto [x, y] : {std::pair{0, 0}, {319, 0}, {0, 459}, {319, 459}, {157, 201}})
    EXPECT_EQ(out.pixel(x, y), source.pixel(110 + x, 230 + y)) << x << "," << y;
}

TEST_F(CropTest, PinchedSmallerGrowsBackAndZeroDistanceIsSkipped) {
  open(ZACropImageController::kCover, gfx::Image::create(640, 920));
  auto a = window_->beginTouch({100, 230});
  auto b = window_->beginTouch({100, 230});  // both fingers on one point
  window_->moveTouch(a, {50, 230});
  EXPECT_EQ(frame(), gfx::Rect(0, 0, 320, 460));  // no scale from a zero distance
  window_->moveTouch(b, {150, 230});              // 50 → 100 apart... then pinch in
  window_->moveTouch(b, {75, 230});               // 100 → 25: a quarter, half the rate: 0.5
  // The width is now 320 × √2 × 0.5, about 226, too narrow for the rectangle until the release.
  EXPECT_LT(frame().size.width, 320);
  window_->endTouch(a);
  advance(0.5);
  EXPECT_NEAR(frame().size.width, 320, 1e-6);  // grown back to cover the rectangle
  EXPECT_NEAR(frame().size.height, 460, 1e-6);
}

TEST_F(CropTest, OtherTypesShowNoPhoto) {
  open(7, gfx::Image::create(64, 64));
  EXPECT_TRUE(crop_->cropImageView().isHidden());
  EXPECT_FALSE(crop_->cropImageView().cropPatView());
  // Use still answers for a type without a photo, with an all-zero rectangle.
  crop_->useButton().sendActionsForControlEvents(ui::kTouchUpInside);
  EXPECT_EQ(rectValueForKey(*delegate_->result, ZACropImageController::kCroppedRect), gfx::Rect());
}

}  // namespace
