/*
 * Shows one photo under the current filter and hands the rendered picture, or a cancel, to a
 * delegate; neither button handler dismisses the screen itself. processPhoto borrows the shared GL
 * view, uploads the photo as a texture and builds the menu, which draws the first picture. From
 * then on changes come in through the mask gestures or photoConfigChanged and end in drawFrame.
 * Without OpenGL ES glView_ is null: the screen still opens, but shows no photo and its result
 * carries no image.
 */
#include "compose/ProcessPhotoController.h"

#include <cmath>

#include "compose/ComposeViews.h"
#include "compose/GLProcessConfig.h"
#include "frame/ZAUtils_Platform.h"
#include "frame/ZEFrameShell.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/base/WeakCallback.h"
#include "platform/gfx/ImageObject.h"
#include "platform/media/GL.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/Screen.h"

namespace {

// Registered below under the name ProcessPhotoController, so callers can open the screen through
// the interface without including its class.
struct ProcessPhotoLauncher : ZAProcessPhotoPresenting {
  std::shared_ptr<ui::ViewController> processPhoto(const gfx::Image& image,
                                                   const std::shared_ptr<ui::ViewController>& controller,
                                                   bool animated,
                                                   std::weak_ptr<ProcessPhotoDelegate> delegate,
                                                   gfx::Size videoFrameSize) override {
    auto screen = ProcessPhotoController::processPhoto(image, controller, animated);
    screen->setDelegate(std::move(delegate));
    screen->setVideoFrameSize(videoFrameSize);
    return screen;
  }
};

bool shortScreen() { return ZAUtils_Platform::sharedInstance().screenType() == 0; }

// The phone lifts the bars 20 points on its 480-point screen, whose status bar
// takes that much of the screen. No status bar takes room here: the screen's own
// bottom edge holds.
constexpr double kStatusBarShift = 0;

}  // namespace

TAVELO_REGISTER_CLASS_NAMED(ProcessPhotoLauncher, "ProcessPhotoController");

double ProcessPhotoController::offsetY() { return shortScreen() ? -20 : 0; }

gfx::Rect ProcessPhotoController::glViewFrame(gfx::Size screen, gfx::Size photo) {
  const double W = screen.width, H = screen.height, w = photo.width, h = photo.height;
  if (!(w > 0)) return {0, 0, W, H};
  const double C = (W * h / w) * H / (H - 58);
  if (C < H) return {0, (H - C) / 2, W, C};
  if (C == H) return {0, 0, W, H};
  const double narrow = W * H / C;
  return {(W - narrow) / 2, 0, narrow, H};
}

std::shared_ptr<ProcessPhotoController> ProcessPhotoController::processPhoto(
    const gfx::Image& photo, const std::shared_ptr<ui::ViewController>& presenter, bool animated) {
  auto screen = std::make_shared<ProcessPhotoController>();
  screen->glView_ = ProcessGLView::sharedProcessGLView();
  // The photo's pixels as stored: the camera's photos are upright already.
  if (screen->glView_) {
    screen->frameTexture_ = screen->glView_->setupTextureFromImageRef(photo);
    screen->glView_->setFrame(
        glViewFrame(ui::Screen::main().bounds().size, photo.isNull() ? gfx::Size{} : photo.size()));
  }
  screen->originImage_ = photo;
  // Draws at once, so the texture and the GL view's frame must be ready before it.
  screen->showProcessMenu();
  if (presenter) presenter->presentViewController(screen, animated);
  return screen;
}

ProcessPhotoController::ProcessPhotoController() = default;

ProcessPhotoController::~ProcessPhotoController() {
  if (glView_) {
    glView_->setMaskChangedHandler(nullptr);
    // The texture belongs to this screen rather than to the shared view. It goes while glView_
    // still holds the view, and with it the GL context.
    if (frameTexture_) glDeleteTextures(1, &frameTexture_);
  }
}

ui::ViewRef ProcessPhotoController::loadView() {
  const double H = ui::Screen::main().bounds().size.height;
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, H));
  root->setBackgroundColor(gfx::Color::black());
  // What the screen's layout holds: the bottom bar for the two buttons and the
  // top bar that the lomo button slides in and out.
  bottomBgView_ = std::make_shared<ui::View>(gfx::Rect(0, H - 58, 320, 58));
  bottomBgView_->setBackgroundColor(gfx::Color::clear());
  // Starts its full height above the top edge, the place onLomoClick slides it back to.
  topBgView_ = std::make_shared<ui::View>(gfx::Rect(0, -77, 320, 77));
  topBgView_->setBackgroundColor(gfx::Color::rgba(0, 0, 0, 0.6));
  topBgView_->setHidden(true);
  lomoButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(270, 10, 40, 33));
  lomoButton_->setHidden(true);  // the layout gives it no picture of its own
  lomoButton_->addTarget(
      this, [this](ui::Control&) { onLomoClick(); }, ui::kTouchUpInside);
  root->addSubview(topBgView_);
  root->addSubview(lomoButton_);
  root->addSubview(bottomBgView_);
  return root;
}

void ProcessPhotoController::setupUI() {
  auto root = view();
  const double H = ui::Screen::main().bounds().size.height;
  bar_ =
      std::make_shared<ZATiledImageView>(gfx::Rect(0, std::floor(root->bounds().size.height - 58), 320, 58));
  bar_->setImage(compose_views::image("bar_takephoto_gray@2x.png"));
  root->addSubview(bar_);
  bar_->setFrame({0, H - 58 + kStatusBarShift, 320, 58});
  const double barHeight = bottomBgView_->bounds().size.height;
  bottomBgView_->setFrame({0, std::floor(H - barHeight) + kStatusBarShift, 320, barHeight});

  auto button = [&](const char* title, double x) {
    auto b = compose_views::takePhotoBarButton(title, x);
    bottomBgView_->addSubview(b);
    return b;
  };
  cancelButton_ = button("取消", 32);
  useButton_ = button("使用", 216);
  cancelButton_->addTarget(
      this, [this](ui::Control&) { onCancelClick(); }, ui::kTouchUpInside);
  useButton_->addTarget(
      this, [this](ui::Control&) { onUseClick(); }, ui::kTouchUpInside);
}

void ProcessPhotoController::showProcessMenu() {
  auto root = view();
  const double H = ui::Screen::main().bounds().size.height;
  if (glView_) {
    root->insertSubview(glView_, 0);
    // The mask gestures change the settings: the still photo is drawn again for
    // them, so the preview shows what "使用" will render.
    glView_->setMaskChangedHandler(base::weakly(this, &ProcessPhotoController::drawFrame));
  }
  takePhotoControls_ = std::make_shared<ZETakePhotoControls>(root);
  controlsDelegation_ = base::delegation(takePhotoControls_, this);
  // On a 480-point screen the selector runs from 337 to 427, so it reaches 5 points into the bar
  // that starts at 422.
  takePhotoControls_->filterSelectorLayout()->setFrame({0, H - 143 + kStatusBarShift, 320, 90});
  takePhotoControls_->onFilterButtonClicked();
  takePhotoControls_->hideControllButton(false);
  takePhotoControls_->synthesize();
  // setupUI adds bar_ to the root above bottomBgView_ and over the same strip; unless raised, the
  // view with the two buttons would lie beneath it.
  root->bringSubviewToFront(bottomBgView_.get());
  drawFrame();
}

void ProcessPhotoController::drawFrame() {
  if (!glView_ || !frameTexture_) return;
  // This order is needed: drawGL paints into the bound framebuffer, and the result shows after
  // presenting.
  glView_->setDisplayFramebuffer();
  // The photo lies in its texture the way a back-camera frame does.
  glView_->setBackVideo(true);
  glView_->drawGL(ProcessGLView::kPhotoPreviewQuad, frameTexture_);
  glView_->presentFramebuffer();
}

void ProcessPhotoController::photoConfigChanged() {
  drawFrame();
  if (indicator_ && !indicator_->isHidden()) indicator_->removeFromSuperview();
}

void ProcessPhotoController::onMaskPinch(ui::GestureRecognizer& recognizer) {
  if (glView_) glView_->onMaskPinch(recognizer);
  drawFrame();
}

void ProcessPhotoController::onMaskPan(ui::GestureRecognizer& recognizer) {
  if (glView_) glView_->onMaskPan(recognizer);
  drawFrame();
}

// Lets another view drive the mask. A pan hands over its location in that view's own coordinates,
// unconverted, so the target should share the GL view's 320-point space.
void ProcessPhotoController::setupGestures(ui::View& target) {
  auto pinch = std::make_shared<ui::PinchGestureRecognizer>();
  pinch->addTarget(this, [this](ui::GestureRecognizer& r) { onMaskPinch(r); });
  target.addGestureRecognizer(pinch);
  auto pan = std::make_shared<ui::PanGestureRecognizer>();
  pan->addTarget(this, [this](ui::GestureRecognizer& r) { onMaskPan(r); });
  target.addGestureRecognizer(pan);
  target.setMultipleTouchEnabled(true);
}

void ProcessPhotoController::checkAndSetFilterPanal() {
  if (GLProcessConfig::sharedInstance().filter() == 0 && takePhotoControls_)
    takePhotoControls_->setFilterPannelDisplay(true);
}

void ProcessPhotoController::onUseClick() {
  ui::Application::shared().setStatusBarHidden(false);
  ZEFrameShell::shared().resetContainerFrame();
  indicator_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::WhiteLarge);
  indicator_->setCenter({view()->bounds().size.width / 2, view()->bounds().size.height / 2});
  view()->addSubview(indicator_);
  indicator_->startAnimating();
  gfx::Image image;
  // Renders the texture anew at videoFrameSize_, so the result does not depend on the size of the
  // preview.
  if (glView_) image = glView_->saveImageFromGLView(videoFrameSize_, frameTexture_, imageOrientation_);
  // The block holds its own copy of the image, so the save can outlast this screen, and the
  // delegate does not wait for it.
  if (saveToAlbum_ && !image.isNull())
    base::DispatchQueue::global().async([image] {
      if (!services::PhotoLibrary().saveImage(image))
        base::Log::warning("photo filter: the photo was not saved to the album");
    });
  auto result = base::Dictionary::make();
  // A result without this key means that nothing was rendered; the delegate is called in that case
  // too.
  if (!image.isNull()) result->set("image", base::Value(gfx::ImageObject::make(image)));
  // The delegate may drop the last reference to the screen during the call.
  auto keep = shared_from_this();
  if (auto delegate = delegate_.lock()) delegate->useProcessPhoto(result);
}

bool ProcessPhotoController::backOrCancel() {
  // What is open inside the screen gets the first chance; the press counts as handled either way.
  if (!backOrCancelInView()) onCancelClick();
  return true;
}

void ProcessPhotoController::onCancelClick() {
  auto keep = shared_from_this();
  // The view is shared, so the frame fitted to this photo is undone before another screen takes
  // it.
  if (glView_) glView_->setFrame(view()->bounds());
  ui::Application::shared().setStatusBarHidden(false);
  ZEFrameShell::shared().resetContainerFrame();
  originImage_ = {};
  if (glView_) {
    glView_->setMaskChangedHandler(nullptr);
    // Otherwise the next screen to show the shared view could start with this photo.
    glView_->clearScreenAndDraw();
  }
  if (auto delegate = delegate_.lock()) delegate->cancelProcessPhoto();
}

void ProcessPhotoController::onLomoClick() {
  auto top = topBgView_;
  auto lomo = lomoButton_;
  // Read before the flip at the end, since the animation block needs the old state. Showing moves
  // the bar from -77 to 0 and the button to 77 + 10 = 87; hiding puts the button back at 10.
  const bool hidden = top->isHidden();
  ui::AnimationOptions easeIn;
  easeIn.curve = ui::AnimationCurve::EaseIn;
  ui::Animation::animate(0.2, 0, easeIn, [top, lomo, hidden] {
    auto f = lomo->frame();
    auto t = top->frame();
    if (hidden) {
      lomo->setFrame({f.origin.x, t.size.height + 10, f.size.width, f.size.height});
      top->setFrame({t.origin.x, 0, t.size.width, t.size.height});
    } else {
      lomo->setFrame({f.origin.x, 10, f.size.width, f.size.height});
      top->setFrame({t.origin.x, -77, t.size.width, t.size.height});
    }
  });
  top->setHidden(!hidden);
}
