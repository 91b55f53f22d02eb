/*
 * Runs a full-screen camera: frames arrive in processNewCameraFrame and go into one GL texture,
 * drawFrame paints that texture into the shared preview view, and the shutter renders the photo
 * from the same texture. The screen is built in two stages: loadView makes the bottom bar at once,
 * and setupUI adds the preview and the controls 0.1 s later, so code that runs in between must
 * cope with a null takePhotoContros_. The camera, the filter settings and the GL view are shared
 * objects, so shutter, cancel and album all go through leave() before they report to the weakly
 * held delegate.
 */
#include "compose/ColorTrackingViewController.h"

#include <cmath>
#include <numbers>

#include "compose/ComposeViews.h"
#include "compose/GLProcessConfig.h"
#include "frame/ZAUtils_Platform.h"
#include "frame/ZEFrameShell.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/base/WeakCallback.h"
#include "platform/gfx/ImageObject.h"
#include "platform/media/SystemSound.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Device.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

// Lets code that knows only ZECameraPresenting open this camera. The options are applied after the
// presentation, so the setters must work whether or not the view is already loaded.
struct CameraLauncher : ZECameraPresenting {
  std::shared_ptr<ui::ViewController> presentFromController(
      const std::shared_ptr<ui::ViewController>& controller,
      std::weak_ptr<ZECameraPhotoPickerDelegate> delegate, const Options& options) override {
    auto camera = ColorTrackingViewController::presentFromController(controller, options.animated);
    camera->setDelegate(std::move(delegate));
    camera->setBSupportAlbum(options.albumButton);
    camera->setBSingleImage(options.singleImage);
    camera->setBSupportDepth(options.depthOfField);
    return camera;
  }
};

}  // namespace

// The launcher, not the view controller, is registered under the controller's name, so a lookup of
// that name yields an object that presents the camera.
TAVELO_REGISTER_CLASS_NAMED(CameraLauncher, "ColorTrackingViewController");

// A null presenter still yields a camera, which is then not on screen; showing it is up to the
// caller.
std::shared_ptr<ColorTrackingViewController> ColorTrackingViewController::presentFromController(
    const std::shared_ptr<ui::ViewController>& presenter, bool animated) {
  auto camera = std::make_shared<ColorTrackingViewController>();
  if (presenter) presenter->presentViewController(camera, animated);
  // Held from here so that the view is not made twice before the screen is built.
  camera->glView_ = ProcessGLView::sharedProcessGLView();
  // Centres a 320 x 480 preview on the screen's height: 568 points give y = 44, 480 give y = 0.
  // setupUI puts the view into the hierarchy without touching this frame.
  if (camera->glView_)
    camera->glView_->setFrame({0, (ui::Screen::main().bounds().size.height - 480) / 2, 320, 480});
  return camera;
}

ColorTrackingViewController::ColorTrackingViewController() = default;

// Cancels the pending setupUI call first, then undoes what a running blink or a received frame has
// left behind in the shared camera and in GL.
ColorTrackingViewController::~ColorTrackingViewController() {
  base::RunLoop::main().cancelCalls(this);
  auto& camera = ColorTrackingCamera::sharedInstance();
  if (flashTimer_.isActive()) {
    // Gone in the middle of the shutter's blink: the torch must not stay on.
    flashTimer_.cancel();
    camera.stop();
    camera.torchOnOff(false);
  }
  // The texture is a bare GL name that no member frees by itself. glView_ is released only after
  // this body, so the view is still there for the deletion.
  if (videoFrameTexture_ && glView_) {
    auto texture = videoFrameTexture_;
    ProcessGLView::setupTextureFromFrame({}, texture);  // deletes it
  }
}

// The extra 20 points by which newer systems push the bar down; loadView also uses half of it to
// lift the shutter back up.
double ColorTrackingViewController::offsetY() {
  return ZAUtils_Platform::sharedInstance().isCurrentOSMoreThan7() ? 20 : 0;
}

// --- Building ---

std::shared_ptr<ui::Button> ColorTrackingViewController::barButton(const std::string& title, double x,
                                                                   int tag) {
  auto b = compose_views::takePhotoBarButton(title, x);
  b->setTag(tag);
  return b;
}

// Builds only the bar and the hidden notice. The tags set here are how setBSupportAlbum and
// adjustUIWithOrientation find the buttons again, so they must stay in step with the Tag enum.
ui::ViewRef ColorTrackingViewController::loadView() {
  const double H = ui::Screen::main().bounds().size.height;
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, H));
  root->setBackgroundColor(gfx::Color::black());
  root->setAutoresizesSubviews(false);

  // With H = 480 the bar starts at 422, or at 442 with the 20-point offset; its lower 20 points
  // then lie below the root's edge.
  bgView_ = std::make_shared<ZATiledImageView>(gfx::Rect(0, std::floor(H - 58 + offsetY()), 320, 58));
  bgView_->setImage(compose_views::image("bar_takephoto_gray@2x.png"));
  bgView_->setBackgroundColor(gfx::Color::clear());
  bgView_->setAutoresizesSubviews(false);
  bgView_->setUserInteractionEnabled(true);
  bgView_->setTag(kBarTag);
  root->addSubview(bgView_);

  auto cancel = barButton("取消", 32, kCancelTag);
  cancel->addTarget(
      this, [this](ui::Control&) { onCancelClick(); }, ui::kTouchUpInside);
  bgView_->addSubview(cancel);

  gfx::Image shutterImage = compose_views::image("bg_takephoto_do@2x.png");
  const gfx::Size shutterSize = shutterImage.isNull() ? gfx::Size{90, 70} : shutterImage.size();
  auto shutter = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                              gfx::Rect(0, 0, shutterSize.width, shutterSize.height));
  shutter->setBackgroundImage(shutterImage, ui::kStateNormal);
  shutter->setBackgroundImage(compose_views::image("bg_takephoto_do_pressed@2x.png"), ui::kStateHighlighted);
  const double barW = 320, barH = 58;
  // Moves the shutter up by its excess over the bar's height. For a 90 x 70 picture and an offset
  // of 20, the centre is 29 - 12 - 10 = 7, so the button rises 28 points above the bar.
  shutter->setCenter({barW / 2, barH / 2 - (shutterSize.height - barH) - offsetY() / 2});
  shutter->setTag(kShutterTag);
  shutter->addTarget(
      this, [this](ui::Control&) { onCaptureClick(); }, ui::kTouchUpInside);
  bgView_->addSubview(shutter);

  gfx::Image iconImage = compose_views::image("icon_takephoto_do@2x.png");
  auto icon = std::make_shared<ui::ImageView>();
  icon->setImage(iconImage);
  icon->setFrame({0, 0, iconImage.isNull() ? 30 : iconImage.size().width,
                  iconImage.isNull() ? 30 : iconImage.size().height});
  icon->setCenter(shutter->center());
  // The icon lies on top of the shutter and would otherwise take its touches. It is a separate
  // view so that it can turn with the device while the button stays put.
  icon->setUserInteractionEnabled(false);
  icon->setTag(kShutterIconTag);
  bgView_->addSubview(icon);

  auto album = barButton("相册", 216, kAlbumTag);
  // Covers a setBSupportAlbum call made before the view was loaded; later calls change the button
  // directly.
  album->setHidden(!bSupportAlbum_);
  album->addTarget(
      this, [this](ui::Control&) { onAlbumClick(); }, ui::kTouchUpInside);
  bgView_->addSubview(album);

  noCameraLabel_ = std::make_shared<ui::Label>(gfx::Rect(30, H / 2 - 60, 260, 80));
  noCameraLabel_->setText(kNoCameraText);
  noCameraLabel_->setFont(gfx::Font::systemFont(15));
  noCameraLabel_->setTextColor(gfx::Color::hex(0xB4B4B4));
  noCameraLabel_->setBackgroundColor(gfx::Color::clear());
  noCameraLabel_->setTextAlignment(ui::TextAlignment::Center);
  noCameraLabel_->setNumberOfLines(0);
  noCameraLabel_->setHidden(true);
  root->addSubview(noCameraLabel_);

  // The weak binding and the destructor's cancelCalls both keep this call from reaching a
  // controller that is gone.
  base::RunLoop::main().callLater(this, 0.1, base::weakly(this, &ColorTrackingViewController::setupUI),
                                  "setupUI");
  return root;
}

// Second stage of building. The order matters for stacking: the preview goes under the bar, the
// controls are given the root, then the bar and the notice are raised again.
void ColorTrackingViewController::setupUI() {
  auto root = view();
  // Already set when the camera came from presentFromController; fetched here for a controller
  // made in another way.
  glView_ = ProcessGLView::sharedProcessGLView();
  if (glView_) {
    glView_->setAutoresizesSubviews(false);
    glView_->setAlpha(0);
    root->insertSubviewBelow(glView_, bgView_.get());
  }
  takePhotoContros_ = std::make_shared<ZETakePhotoControls>(root);
  root->bringSubviewToFront(bgView_.get());
  // Connected before synthesize() and setCamera(true), so the controls have their delegate by the
  // time they are built and started.
  controlsDelegation_ = base::delegation(takePhotoContros_, this);
  takePhotoContros_->synthesize();
  auto& camera = ColorTrackingCamera::sharedInstance();
  // Nothing to show: said the way the phone says access to the camera is denied.
  noCameraLabel_->setHidden(camera.hasCamera() && glView_);
  root->bringSubviewToFront(noCameraLabel_.get());
  // viewWillAppear may have run before the controls existed, when its setCamera(true) did nothing;
  // this call makes up for it.
  setCamera(true);
  if (glView_) {
    auto gl = glView_;
    ui::AnimationOptions easeIn;
    easeIn.curve = ui::AnimationCurve::EaseIn;
    // The animation holds its own reference to the preview, so it can finish even if this
    // controller goes away.
    ui::Animation::animate(0.5, 0, easeIn, [gl] { gl->setAlpha(1); });
  }
}

void ColorTrackingViewController::setBSupportAlbum(bool on) {
  bSupportAlbum_ = on;
  if (!isViewLoaded()) return;
  if (auto* album = bgView_->viewWithTag(kAlbumTag)) album->setHidden(!on);
}

void ColorTrackingViewController::setBSupportDepth(bool on) {
  // Kept in the member and also written to the shared settings; controls that already exist are
  // rebuilt to match.
  bSupportDepth_ = on;
  GLProcessConfig::sharedInstance().setIsDepthEnabled(on);
  if (takePhotoContros_) takePhotoContros_->synthesize();
}

// --- Appearing ---

void ColorTrackingViewController::viewWillAppear(bool) {
  showUIButtons(true);
  // With a delegate still attached to the camera, the last texture is drawn again at once instead
  // of waiting for the next frame.
  if (ColorTrackingCamera::sharedInstance().delegate()) drawFrame();
  setCamera(true);
}

void ColorTrackingViewController::viewWillDisappear(bool) { setCamera(false); }

void ColorTrackingViewController::showUIButtons(bool show) {
  bgView_->setHidden(!show);
  if (takePhotoContros_) takePhotoContros_->setHidden(!show);
}

// Attaches or detaches this object as the camera's delegate together with starting or stopping the
// controls. Attaching comes before the start and detaching before the stop, so frames have a
// receiver while the controls run.
void ColorTrackingViewController::setCamera(bool on) {
  if (!takePhotoContros_) return;  // set up 0.1 s after the view
  if (on) {
    cameraDelegation_ = base::delegation(ColorTrackingCamera::sharedInstance(), this);
    takePhotoContros_->start();
  } else {
    cameraDelegation_.reset();
    takePhotoContros_->stop();
  }
}

// --- Frames ---

void ColorTrackingViewController::processNewCameraFrame(const media::CaptureFrame& frame) {
  if (!glView_) return;
  // The previous texture name is passed in and the returned one kept, so a single member follows
  // the texture from frame to frame; 0 means no frame has come yet.
  videoFrameTexture_ = ProcessGLView::setupTextureFromFrame(frame, videoFrameTexture_);
  frameWidth_ = frame.width;
  frameHeight_ = frame.height;
  noCameraLabel_->setHidden(true);
  // At the 1280x720 preset the frame is stored for the shutter but not drawn, so the preview keeps
  // its last picture.
  if (ColorTrackingCamera::sharedInstance().getSessionPreset() != media::kCaptureSessionPreset1280x720)
    drawFrame();
  const int orientation = ui::Device::orientation();
  // Orientation is polled once per frame, so the bar does not turn while no frames arrive.
  if (orientation != currentOrientation_) {
    currentOrientation_ = orientation;
    adjustUIWithOrientation(orientation);
  }
}

void ColorTrackingViewController::drawFrame() {
  if (!glView_) return;
  // The display framebuffer must be bound before drawing, and presenting comes last because it
  // reads the finished pixels back.
  glView_->setDisplayFramebuffer();
  // Until the controls exist, the picture is treated as coming from the back camera.
  glView_->setBackVideo(!takePhotoContros_ ||
                        takePhotoContros_->currentDevicePosition() == media::CaptureDevice::kPositionBack);
  glView_->drawGL(ProcessGLView::kCameraPreviewQuad, videoFrameTexture_);
  glView_->presentFramebuffer();
}

void ColorTrackingViewController::onMaskPinch(ui::GestureRecognizer& recognizer) {
  if (glView_) glView_->onMaskPinch(recognizer);
}

void ColorTrackingViewController::onMaskPan(ui::GestureRecognizer& recognizer) {
  if (glView_) glView_->onMaskPan(recognizer);
}

// --- Shutter ---

void ColorTrackingViewController::onCaptureClick() {
  // Before the first frame there is nothing to photograph (the texture would be
  // undefined): the press is ignored.
  if (!glView_ || !videoFrameTexture_ || frameWidth_ <= 0 || frameHeight_ <= 0) return;
  // Comes first so that the camera stops, or the blink begins, before the slower rendering. The
  // photo does not wait for the blink: it uses the texture already uploaded.
  shutCapture();
  if (auto* window = view()->window()) {
    // Added to the window rather than to this view, so the white flash can fade out even while the
    // camera is being closed.
    auto flash = std::make_shared<ui::View>(glView_->convertRectTo(glView_->bounds(), window));
    flash->setBackgroundColor(gfx::Color::white());
    window->addSubview(flash);
    ui::Animation::animate(
        0.4, [flash] { flash->setAlpha(0); }, [flash](bool) { flash->removeFromSuperview(); });
  }
  int w = frameWidth_, h = frameHeight_;
  // The photo is always portrait: a 640 x 480 frame is rendered at 480 x 640.
  if (h < w) std::swap(w, h);
  gfx::Image photo = glView_->saveImageFromGLView({static_cast<double>(w), static_cast<double>(h)},
                                                  videoFrameTexture_, currentOrientation_);
  auto result = base::Dictionary::make();
  // When rendering fails the delegate is still called, with a dictionary that has no "image"
  // entry.
  if (!photo.isNull()) result->set("image", base::Value(gfx::ImageObject::make(photo)));
  // The delegate closes the camera and may drop the last reference; this one keeps the object
  // alive until the method returns.
  auto keep = shared_from_this();
  // Must follow the rendering, since it resets the filter settings and clears the preview.
  leave();
  if (auto delegate = delegate_.lock()) delegate->cameraDidFinishPicking(*this, result);
}

// With the flash on, the camera has to keep running for the torch to blink, so stopping it is left
// to the last tick().
void ColorTrackingViewController::shutCapture() {
  auto& camera = ColorTrackingCamera::sharedInstance();
  if (camera.isFlashOn()) {
    blinkFlash(kShutterBlinkSequence);
  } else {
    camera.stop();
    cameraDelegation_.reset();
  }
}

// Plays one step every 0.05 s. The twelve entries of kShutterBlinkSequence last about 0.6 s, and
// the tick after them ends the blink. A blink already running is replaced.
void ColorTrackingViewController::blinkFlash(const std::string& sequence) {
  flashTimer_.cancel();
  seqArray_ = ColorTrackingCamera::flashSteps(sequence);
  timerSeq_ = 0;
  flashTimer_ = base::Timer::every(0.05, base::weakly(this, &ColorTrackingViewController::tick));
}

void ColorTrackingViewController::tick() {
  auto& camera = ColorTrackingCamera::sharedInstance();
  // Past the last step: the timer is emptied so that the destructor sees no active blink, then the
  // camera stops, the torch goes off and the shutter sound plays.
  if (timerSeq_ >= static_cast<int>(seqArray_.size())) {
    flashTimer_.cancel();
    flashTimer_ = {};
    seqArray_.clear();
    camera.stop();
    cameraDelegation_.reset();
    camera.torchOnOff(false);
    media::SystemSound::play(media::SystemSound::kCameraShutter);
    return;
  }
  camera.torchOnOff(ColorTrackingCamera::flashStepLit(seqArray_[static_cast<std::size_t>(timerSeq_)]));
  ++timerSeq_;
}

// --- Ways out ---

void ColorTrackingViewController::leave() {
  ZEFrameShell::shared().resetContainerFrame();
  GLProcessConfig::sharedInstance().reset();
  if (glView_) glView_->clearScreenAndDraw();
}

bool ColorTrackingViewController::backOrCancel() {
  // An open panel or similar gets the first chance to handle the key; only if nothing did is the
  // camera cancelled. Either way the event counts as used.
  if (!backOrCancelInView()) onCancelClick();
  return true;
}

void ColorTrackingViewController::onCancelClick() {
  // Guards against the delegate releasing the camera in its callback, as dismissViewController
  // still runs on this object afterwards.
  auto keep = shared_from_this();
  leave();
  if (auto delegate = delegate_.lock()) delegate->cameraDidCancel(*this);
  dismissViewController(true);
}

void ColorTrackingViewController::onAlbumClick() {
  // Unlike cancel, this does not dismiss the camera; what happens to the screen is left to the
  // delegate.
  auto keep = shared_from_this();
  leave();
  if (auto delegate = delegate_.lock()) delegate->onselectAlbum(*this);
}

// --- Orientation ---

void ColorTrackingViewController::adjustUIWithOrientation(int o) {
  // Repeats are skipped. Orientations other than portrait and the two landscapes change nothing on
  // screen but are still remembered at the end, so coming back to portrait runs that branch again.
  if (o == tmpOrientation_) return;
  auto* cancel = static_cast<ui::Button*>(bgView_->viewWithTag(kCancelTag));
  auto* album = static_cast<ui::Button*>(bgView_->viewWithTag(kAlbumTag));
  auto* icon = bgView_->viewWithTag(kShutterIconTag);
  auto iconRef = icon ? icon->ref() : nullptr;
  // Covers the same three states takePhotoBarButton fills, so no state keeps an old title.
  auto setTitles = [&](const std::string& c, const std::string& a) {
    for (unsigned state : {ui::kStateNormal, ui::kStateHighlighted, ui::kStateSelected}) {
      cancel->setTitle(c, state);
      album->setTitle(a, state);
    }
  };
  if (o == ui::Device::kPortrait) {
    setTitles("取消", "相册");
    cancel->titleLabel().setNumberOfLines(1);
    cancel->titleLabel().setLineBreakMode(ui::LineBreakMode::Clip);
    album->titleLabel().setNumberOfLines(1);
    album->titleLabel().setLineBreakMode(ui::LineBreakMode::Clip);
    for (int tag : {kCancelLabelTag, kAlbumLabelTag})
      if (auto* label = bgView_->viewWithTag(tag)) label->setHidden(true);
    ui::Animation::animate(0.1, [iconRef] { iconRef->setTransform({}); });
    if (takePhotoContros_) takePhotoContros_->setDeviceOrientaion(1);
  } else if (o == ui::Device::kLandscapeLeft || o == ui::Device::kLandscapeRight) {
    // A button's own title stays upright, so it is blanked and a turned label is laid over the
    // button instead.
    setTitles("", "");
    auto label = [&](ui::Button* button, int tag, const char* text, bool startHidden) {
      auto* existing = bgView_->viewWithTag(tag);
      // Each label is made on the first landscape turn and reused afterwards; portrait merely
      // hides it.
      if (existing) return std::static_pointer_cast<ui::Label>(existing->ref());
      auto l = std::make_shared<ui::Label>(gfx::Rect(0, 0, button->bounds().size.width, 60));
      l->setFont(button->font());
      l->setTextColor(button->titleColor(ui::kStateNormal));
      l->setShadowColor(button->titleShadowColor(ui::kStateNormal));
      l->setShadowOffset({0, 1});
      l->setText(text);
      l->setNumberOfLines(0);
      l->setLineBreakMode(ui::LineBreakMode::WordWrap);
      l->setTextAlignment(ui::TextAlignment::Center);
      l->setBackgroundColor(gfx::Color::clear());
      // Lets presses pass through to the button underneath.
      l->setUserInteractionEnabled(false);
      l->setTag(tag);
      l->setHidden(startHidden);
      bgView_->addSubview(l);
      return l;
    };
    auto cancelLabel = label(cancel, kCancelLabelTag, "取\n消", false);
    auto albumLabel = label(album, kAlbumLabelTag, "相\n册", true);
    const bool left = o == ui::Device::kLandscapeLeft;
    // A quarter turn, opposite for the two sides. The two lines of a label then lie side by side
    // across the button.
    const double turn = left ? std::numbers::pi / 2 : -std::numbers::pi / 2;
    const double shift = left ? 9 : -10;
    for (auto& [l, b] : {std::pair{cancelLabel, cancel}, std::pair{albumLabel, album}}) {
      l->setTransform(gfx::AffineTransform::makeRotation(turn));
      // With a 34-point button at y = 15 the centre is 32, so the label goes to 41 for landscape
      // left and 22 for landscape right.
      l->setCenter({b->center().x, b->center().y + shift});
    }
    cancelLabel->setHidden(false);
    // Read anew on every turn, so a reused label follows the current album setting.
    albumLabel->setHidden(!bSupportAlbum_);
    if (left)
      iconRef->setTransform(gfx::AffineTransform::makeRotation(turn));
    else
      ui::Animation::animate(
          0.1, [iconRef, turn] { iconRef->setTransform(gfx::AffineTransform::makeRotation(turn)); });
    if (takePhotoContros_) takePhotoContros_->setDeviceOrientaion(o);
  }
  tmpOrientation_ = o;
}
