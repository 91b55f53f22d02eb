// The filter view on OpenGL ES (llvmpipe): settings, the thirteen programs and
// their uniforms, the identity filter, captures and their orientation, still
// photos, the mask gestures and a missing overlay. Each filter's output is
// written to build/test-output/compose/filter-NN-name.png.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "CameraTestSupport.h"
#include "compose/ProcessGLView.h"
#include "frame/UIImage_Category.h"
#include "platform/base/Log.h"
#include "platform/base/Preferences.h"
#include "platform/media/GL.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/Window.h"
#include "support/OutputDir.h"

namespace camera_test {
namespace {

class FilterViewTest : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    gl_ = ProcessGLView::sharedProcessGLView();
    if (!gl_) GTEST_SKIP() << "no OpenGL ES on this machine";
    // A camera screen of an earlier test may have left its fade-in running on the shared
    // view, on a clock that no longer moves: a view in an animation takes no touches.
    gl_->cancelAnimations();
    gl_->setBackVideo(true);
  }
  unsigned frameTexture(const Frame& f) { return ProcessGLView::setupTextureFromFrame(f.view()); }
  static void release(unsigned texture) { glDeleteTextures(1, &texture); }

  std::shared_ptr<ProcessGLView> gl_;
};

TEST_F(CameraTest, FilterSettingsDefaultsResetAndSaving) {
  GLProcessConfig fresh;  // what init gives before the shared instance's own values
  EXPECT_EQ(fresh.depthType(), 0);
  EXPECT_EQ(fresh.depthRadius(), 80);
  EXPECT_EQ(fresh.depthCenter().x, 160);
  EXPECT_EQ(fresh.depthCenter().y, 240);
  EXPECT_FALSE(fresh.isDisplayDepthRange());
  EXPECT_FALSE(fresh.isDepthEnabled());
  fresh.setFilter(5);
  fresh.setDepthType(1);
  fresh.setDepthRadius(50);
  fresh.setIsDepthEnabled(true);
  fresh.reset();
  EXPECT_EQ(fresh.filter(), 0);
  EXPECT_EQ(fresh.depthType(), GLProcessConfig::kNoDepth);
  EXPECT_EQ(fresh.depthRadius(), 50);  // radius and flags stay
  EXPECT_TRUE(fresh.isDepthEnabled());
  EXPECT_TRUE(base::Preferences::standard().getDictionary(GLProcessConfig::kPreferencesKey));
  for (long long id : {-1LL, 13LL, 1LL << 40}) EXPECT_EQ(GLProcessConfig::validFilter(id), 0) << id;
  EXPECT_EQ(GLProcessConfig::validFilter(12), 12);
}

TEST_F(FilterViewTest, SharedSettingsStartWithNoFilterAndNoMask) {
  // As the shared instance is made (the fixture puts it back the same way).
  auto& config = GLProcessConfig::sharedInstance();
  EXPECT_EQ(config.filter(), 0);
  EXPECT_EQ(config.depthType(), GLProcessConfig::kNoDepth);
  EXPECT_EQ(config.depthRadius(), 80);
}

TEST_F(FilterViewTest, IdentityFilterReturnsTheInputPixels) {
  gfx::Image upright = patterned(24, 32);
  Frame f = frameFromUprightImage(upright);  // 32 × 24, lying as the back camera gives it
  unsigned texture = frameTexture(f);
  gfx::Image out = gl_->saveImageFromGLView({24, 32}, texture, 1);
  release(texture);
  ASSERT_EQ(out.pixelWidth(), 24);
  ASSERT_EQ(out.pixelHeight(), 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 24; ++x) ASSERT_EQ(out.pixel(x, y), upright.pixel(x, y)) << x << "," << y;
}

TEST_F(FilterViewTest, NextFrameOfTheSameSizeGoesIntoTheSameTexture) {
  gfx::Image first = patterned(24, 32), second = scene(24, 32), other = scene(30, 40);
  Frame a = frameFromUprightImage(first), b = frameFromUprightImage(second), c = frameFromUprightImage(other);
  const unsigned texture = frameTexture(a);
  const unsigned again = ProcessGLView::setupTextureFromFrame(b.view(), texture);
  EXPECT_EQ(again, texture);
  gfx::Image out = gl_->saveImageFromGLView({24, 32}, again, 1);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 24; ++x) ASSERT_EQ(out.pixel(x, y), second.pixel(x, y)) << x << "," << y;
  // Another size needs new storage: the frame comes through whole all the same.
  const unsigned larger = ProcessGLView::setupTextureFromFrame(c.view(), again);
  out = gl_->saveImageFromGLView({30, 40}, larger, 1);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(out.pixel(x, y), other.pixel(x, y)) << x << "," << y;
  EXPECT_EQ(ProcessGLView::setupTextureFromFrame({}, larger), 0u);
  EXPECT_FALSE(glIsTexture(larger));
}

TEST(CapturedPixels, RowsTurnUprightAndAlphaIsKeptOrTakenAsOpaque) {
  // Three rows of one pixel, bottom row first as GL reads them; bytes R, G, B, A.
  auto read = [](std::initializer_list<std::array<std::uint8_t, 4>> rows) {
    std::vector<std::uint32_t> px;
    for (const auto& r : rows) {
      std::uint32_t p;
      std::memcpy(&p, r.data(), 4);
      px.push_back(p);
    }
    ColorTrackingGLView::toCapturedPixels(1, static_cast<int>(px.size()), px);
    return px;
  };
  // Some alpha: colours stay premultiplied, those above alpha are clamped to it.
  EXPECT_EQ(read({{10, 20, 30, 255}, {200, 100, 50, 128}, {0, 0, 0, 0}}),
            (std::vector<std::uint32_t>{0x00000000u, 0x80806432u, 0xff0a141eu}));
  // No alpha at all: the picture is opaque and its colours as read.
  EXPECT_EQ(read({{10, 20, 30, 0}, {200, 100, 50, 0}, {1, 2, 3, 0}}),
            (std::vector<std::uint32_t>{gfx::premultiply(1, 2, 3, 255), gfx::premultiply(200, 100, 50, 255),
                                        gfx::premultiply(10, 20, 30, 255)}));
}

TEST_F(FilterViewTest, FrontCameraMirrors) {
  gfx::Image upright = patterned(24, 32);
  Frame f = frameFromUprightImage(upright);
  unsigned texture = frameTexture(f);
  gl_->setBackVideo(false);
  gfx::Image out = gl_->saveImageFromGLView({24, 32}, texture, 1);
  release(texture);
  // The front table turns the other way and mirrors, as a selfie shows.
  EXPECT_EQ(out.pixel(0, 0), upright.pixel(23, 0));
  EXPECT_EQ(out.pixel(23, 31), upright.pixel(0, 31));
}

TEST_F(FilterViewTest, CaptureSizesAndOrientations) {
  Frame f = frameFromUprightImage(patterned(64, 85));
  unsigned texture = frameTexture(f);
  struct Case {
    int orientation, width, height;
  } cases[] = {{1, 640, 852}, {3, 852, 640}, {4, 852, 640}, {5, 640, 852}};
  for (const auto& c : cases) {
    gfx::Image out = gl_->saveImageFromGLView({640, 852}, texture, c.orientation);
    EXPECT_EQ(out.pixelWidth(), c.width) << c.orientation;
    EXPECT_EQ(out.pixelHeight(), c.height) << c.orientation;
  }
  // Landscape left turns the portrait picture a quarter counter-clockwise: its top
  // right corner ends at the top left.
  gfx::Image portrait = gl_->saveImageFromGLView({64, 85}, texture, 1);
  gfx::Image left = gl_->saveImageFromGLView({64, 85}, texture, 3);
  EXPECT_EQ(left.pixel(0, 0), portrait.pixel(63, 0));
  release(texture);
}

TEST_F(FilterViewTest, EveryProgramLinksWithItsUniformsAndDrawsItsOwnId) {
  Frame f = frameFromUprightImage(scene(240, 320));
  unsigned texture = frameTexture(f);
  auto& config = GLProcessConfig::sharedInstance();
  for (int id = 0; id < 13; ++id) {
    config.setFilter(id);
    gfx::Image out = gl_->saveImageFromGLView({240, 320}, texture, 1);
    ASSERT_FALSE(out.isNull()) << id;
    const unsigned program = gl_->program(id);
    ASSERT_NE(program, 0u) << ProcessGLView::kFilters[id].program;
    const auto& u = ProcessGLView::uniforms()[static_cast<std::size_t>(id)];
    EXPECT_GE(u[ProcessGLView::kVideoFrame], 0) << id;
    EXPECT_EQ(u[ProcessGLView::kCoverFrame] >= 0, id >= 8 && id <= 11) << id;
    for (int k : {ProcessGLView::kIsPreview, ProcessGLView::kMiddleType, ProcessGLView::kMiddlePoint,
                  ProcessGLView::kRange, ProcessGLView::kType, ProcessGLView::kDepthEnable})
      EXPECT_GE(u[k], 0) << id << " uniform " << k;
    GLint type = -1;
    glGetUniformiv(program, u[ProcessGLView::kType], &type);
    EXPECT_EQ(type, id);
    EXPECT_EQ(gl_->overlayTexture(id) != 0, id >= 8 && id <= 11) << id;
    (void)out.writePng(testing_support::outputDir("compose") /
                       ("filter-" + std::to_string(id) + "-" + ProcessGLView::kFilters[id].program + ".png"));
  }
  // Programs and overlays load once each.
  const int programs = gl_->programLoads(), overlays = gl_->overlayLoads();
  config.setFilter(8);
  gl_->saveImageFromGLView({24, 32}, texture, 1);
  EXPECT_EQ(gl_->programLoads(), programs);
  EXPECT_EQ(gl_->overlayLoads(), overlays);
  // A damaged id draws as the plain picture.
  config.setFilter(42);
  gfx::Image damaged = gl_->saveImageFromGLView({240, 320}, texture, 1);
  EXPECT_FALSE(damaged.isNull());
  release(texture);
}

TEST_F(FilterViewTest, DepthSwitchFollowsModeAndOffer) {
  Frame f = frameFromUprightImage(scene(24, 32));
  unsigned texture = frameTexture(f);
  auto& config = GLProcessConfig::sharedInstance();
  struct Case {
    bool offered;
    int type;
    int enable, middle;  // middle -1: not looked at
  } cases[] = {{true, 0, 1, 0}, {true, 1, 1, 1}, {true, 2, 0, -1}, {false, 0, 0, -1}, {false, 1, 0, -1}};
  for (const auto& c : cases) {
    config.setIsDepthEnabled(c.offered);
    config.setDepthType(c.type);
    gl_->saveImageFromGLView({24, 32}, texture, 1);
    const auto& u = ProcessGLView::uniforms()[0];
    GLint enable = -1, middle = -1;
    glGetUniformiv(gl_->program(0), u[ProcessGLView::kDepthEnable], &enable);
    glGetUniformiv(gl_->program(0), u[ProcessGLView::kMiddleType], &middle);
    EXPECT_EQ(enable, c.enable) << c.offered << " " << c.type;
    if (c.middle >= 0) {
      EXPECT_EQ(middle, c.middle) << c.type;
    }
  }
  release(texture);
}

TEST_F(FilterViewTest, StillPhotosAreLimitedTo1024AndLieLikeCameraFrames) {
  EXPECT_EQ(ProcessGLView::stillTextureSize(3264, 2448), (gfx::Size{1024, 768}));
  EXPECT_EQ(ProcessGLView::stillTextureSize(2448, 3264), (gfx::Size{768, 1024}));
  EXPECT_EQ(ProcessGLView::stillTextureSize(1024, 600), (gfx::Size{1024, 600}));
  gfx::Image photo = patterned(30, 40);
  unsigned texture = gl_->setupTextureFromImageRef(photo);
  ASSERT_NE(texture, 0u);
  gfx::Image out = gl_->saveImageFromGLView({30, 40}, texture, 1);
  release(texture);
  for (int y = 0; y < 40; y += 7)
    for (int x = 0; x < 30; x += 5) EXPECT_EQ(out.pixel(x, y), photo.pixel(x, y)) << x << "," << y;
}

TEST_F(FilterViewTest, DepthCentreFromAPan) {
  auto& config = GLProcessConfig::sharedInstance();
  struct Case {
    int type;
    bool back;
    gfx::Point stored;
  } cases[] = {{0, true, {50, 220}},
               {1, true, {220, 50}},
               {0, false, {50, 100}},
               {1, false, {100, 50}},
               {2, true, {100, 50}}};
  for (const auto& c : cases) {
    config.setDepthType(c.type);
    gl_->setBackVideo(c.back);
    gl_->convertDepthCenterToGLView({100, 50});
    EXPECT_EQ(config.depthCenter().x, c.stored.x) << c.type << c.back;
    EXPECT_EQ(config.depthCenter().y, c.stored.y) << c.type << c.back;
  }
}

TEST_F(FilterViewTest, PinchSizesTheMaskOnlyStrictlyBetweenHalfAndDouble) {
  gl_->setFrame({0, 0, 320, 480});
  window_->addSubview(gl_);
  auto& config = GLProcessConfig::sharedInstance();
  struct Case {
    double to;  // finger distance after starting 100 apart
    float radius;
  } cases[] = {{60, 48}, {50, 80}, {200, 80}, {150, 120}};
  for (const auto& c : cases) {
    config.setDepthRadius(80);
    auto a = window_->beginTouch({110, 240});
    auto b = window_->beginTouch({210, 240});
    window_->moveTouch(b, {110 + c.to, 240});
    EXPECT_TRUE(config.isDisplayDepthRange()) << c.to;
    EXPECT_FLOAT_EQ(config.depthRadius(), c.radius) << c.to;
    window_->endTouch(b);
    window_->endTouch(a);
    EXPECT_FALSE(config.isDisplayDepthRange());
  }
}

TEST_F(FilterViewTest, MissingOverlayDrawsWithoutItAndIsLogged) {
  // A bundle without the filter's picture.
  ui::BundleImages::setLookup([](const std::string& name) {
    return name == "forstcover.png" ? gfx::Image() : UIImage_Category::ImageNotCached(name);
  });
  std::string logged;
  base::Log::setSink([&](base::Log::Level, std::string_view line) { logged += std::string(line) + "\n"; });
  // A view of its own: the shared one may have the picture loaded already.
  auto view = std::make_shared<ProcessGLView>(gfx::Rect(0, 0, 32, 48));
  ASSERT_TRUE(view->initGL());
  Frame f = frameFromUprightImage(patterned(24, 32));
  unsigned texture = frameTexture(f);
  GLProcessConfig::sharedInstance().setFilter(11);
  gfx::Image out = view->saveImageFromGLView({24, 32}, texture, 1);
  ui::BundleImages::setLookup([](const std::string& name) { return UIImage_Category::ImageNotCached(name); });
  base::Log::setSink(nullptr);
  EXPECT_FALSE(out.isNull());
  EXPECT_NE(logged.find("Failed to load image forstcover.png"), std::string::npos) << logged;
  EXPECT_EQ(view->overlayTexture(11), 0u);
  release(texture);
}

}  // namespace
}  // namespace camera_test
