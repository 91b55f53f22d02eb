/*
 * Draws a camera frame or a still photo through one of thirteen shader programs and turns touches
 * into mask and focus settings. A picture first becomes a texture, through setupTextureFromFrame
 * or setupTextureFromImageRef; drawGL then reads filter and mask from GLProcessConfig, loads the
 * program and overlay on first use, and draws one quad. drawGL neither chooses nor presents a
 * framebuffer, so its caller does both around it. The pinch and pan handlers write to those same
 * settings and then call the mask handler, so that its owner can redraw.
 */
#include "compose/ProcessGLView.h"

#include <cstring>
#include <vector>

#include "compose/ColorTrackingCamera.h"
#include "compose/ComposeViews.h"
#include "compose/GLProcessConfig.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/media/GL.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

const float ProcessGLView::kCameraPreviewQuad[8] = {-1, -0.7888f, 1, -0.78888f, -1, 1, 1, 1};
const float ProcessGLView::kFullQuad[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
const float ProcessGLView::kPhotoPreviewQuad[8] = {-1, -0.77777f, 1, -0.77777f, -1, 1, 1, 1};
// The picture lies on its side in the texture, so s runs down the screen and t runs from right to
// left. The top left corner takes (0, 1), which for a still photo is column 0 of the last row, the
// photo's own top left pixel.
const float ProcessGLView::kBackCameraTexCoords[8] = {1, 1, 1, 0, 0, 1, 0, 0};
const float ProcessGLView::kFrontCameraTexCoords[8] = {1, 0, 1, 1, 0, 0, 0, 1};

// The index is the filter id. Overlays must stay at ids 8 to 11, since hasOverlay tests that range
// and overlays_ is indexed with id - 8; moving a row also changes what a stored id selects.
const ProcessGLView::FilterInfo ProcessGLView::kFilters[13] = {
    {"common", nullptr, "原图"},      {"white", nullptr, "美颜"},        {"gray", nullptr, "黑白"},
    {"old", nullptr, "复古"},         {"lomo", nullptr, "艳丽"},         {"elegant", nullptr, "优雅"},
    {"fresh", nullptr, "清新"},       {"beauty", nullptr, "唯美"},       {"dream", "cover.png", "幻彩"},
    {"dream1", "cover1.png", "浪漫"}, {"dream2", "cover2.png", nullptr}, {"forst", "forstcover.png", nullptr},
    {"fuzzy", nullptr, nullptr},
};

namespace {

// Must keep the order of the Uniform enum: loadVertexShader stores the location of name i in slot
// i, and drawGL looks it up by enum value.
constexpr const char* kUniformNames[ProcessGLView::kUniformCount] = {
    "videoFrame",   "coverFrame", "_ispreview", "_middletype",
    "_middlepoint", "_range",     "_type",      "_depthenable"};

// One row per filter, shared by the views of the process. It starts at -1 because glUniform calls
// ignore that location, while 0 can be a real uniform.
ProcessGLView::UniformTable& uniformTable() {
  static ProcessGLView::UniformTable table = [] {
    ProcessGLView::UniformTable t;
    for (auto& row : t) row.fill(-1);
    return t;
  }();
  return table;
}

bool hasOverlay(int id) { return id >= 8 && id <= 11; }

// OpenGL ES 2 samples textures whose sides are not powers of two only with clamped edges and no
// mipmap filter, and camera frames and photos come in such sizes.
void textureParameters(GLint filter) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Straight RGBA bytes of a premultiplied pixel.
void putRgba(std::uint8_t* out, std::uint32_t p) {
  gfx::Rgba8 c = gfx::unpremultiply(p);
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
  out[3] = c.a;
}

// The answer is kept from the first call, so a context must be current by then; without one
// glGetString returns null and the RGBA path would be used from then on.
bool bgraTextures() {
  static const bool supported = [] {
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return ext && std::strstr(ext, "GL_EXT_texture_format_BGRA8888");
  }();
  return supported;
}

}  // namespace

const ProcessGLView::UniformTable& ProcessGLView::uniforms() { return uniformTable(); }

std::shared_ptr<ProcessGLView> ProcessGLView::sharedProcessGLView() {
  // Shared while a screen holds it; once the last camera or photo screen is gone,
  // the view, its programs and textures and the GL context go with it.
  static std::weak_ptr<ProcessGLView> shared;
  static bool unavailable = false;
  if (auto view = shared.lock()) return view;
  if (unavailable) return nullptr;
  auto view = std::make_shared<ProcessGLView>(gfx::Rect(0, 0, 320, 480));
  if (!view->initGL()) {
    base::Log::warning("camera: no OpenGL ES here; the filter view is not available");
    unavailable = true;
    return nullptr;
  }
  view->setupGestures();
  shared = view;
  return view;
}

ProcessGLView::ProcessGLView(const gfx::Rect& frame) : ColorTrackingGLView(frame) {
  cameraFocusView_ = std::make_shared<ZECameraFocusView>(gfx::Rect(0, 0, 0, 0));
}

ProcessGLView::~ProcessGLView() {
  if (!context_) return;
  for (unsigned& t : overlays_)
    if (t) glDeleteTextures(1, &t);
  if (emptyOverlay_) glDeleteTextures(1, &emptyOverlay_);
  for (unsigned& p : programs_)
    if (p) glDeleteProgram(p);
}

unsigned ProcessGLView::overlayTexture(int filter) const {
  return hasOverlay(filter) ? overlays_[filter - 8] : 0;
}

// --- Programs ---

bool ProcessGLView::compileShader(unsigned* shader, unsigned type, const std::string& file) {
  auto source = base::FileUtil::readFile(file);
  if (!source) {
    base::Log::error("Failed to load vertex shader");
    return false;
  }
  const char* text = source->c_str();
  *shader = glCreateShader(type);
  glShaderSource(*shader, 1, &text, nullptr);
  glCompileShader(*shader);
  GLint status = 0;
  glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
  if (!status) {
    char log[1024] = {};
    glGetShaderInfoLog(*shader, sizeof log, nullptr, log);
    base::Log::error(std::string("shader ") + file + ": " + log);
    glDeleteShader(*shader);
    *shader = 0;
    return false;
  }
  return true;
}

bool ProcessGLView::linkProgram(unsigned program) {
  glLinkProgram(program);
  GLint status = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &status);
  return status != 0;
}

bool ProcessGLView::validateProgram(unsigned program) {
  glValidateProgram(program);
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  if (length > 1) {
    std::string log(static_cast<std::size_t>(length), '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    base::Log::info("Program validate log:\n" + log);
  }
  GLint status = 0;
  glGetProgramiv(program, GL_VALIDATE_STATUS, &status);
  return status != 0;
}

// Builds the program and fills the uniform table's row for index, which must be 0 to 12 as it is
// not checked here. A program that is not 0 counts as built and is left alone; after a failure it
// is 0, so a later call tries again.
bool ProcessGLView::loadVertexShader(const std::string& vertex, const std::string& fragment,
                                     unsigned* program, int index) {
  if (*program) return true;
  const auto dir = base::Paths::resourcesDir();
  GLuint p = glCreateProgram();
  GLuint vs = 0, fs = 0;
  auto fail = [&] {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    glDeleteProgram(p);
    *program = 0;
    return false;
  };
  if (!compileShader(&vs, GL_VERTEX_SHADER, (dir / (vertex + ".vsh")).string())) {
    base::Log::error("Failed to compile vertex shader");
    return fail();
  }
  if (!compileShader(&fs, GL_FRAGMENT_SHADER, (dir / (fragment + ".fsh")).string())) {
    base::Log::error("Failed to compile fragment shader");
    return fail();
  }
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  // Attribute bindings take effect at the next link, so they must come before linkProgram. Fixing
  // them at 0 and 1 lets drawGL use the same two slots whichever program is active.
  glBindAttribLocation(p, 0, "position");
  glBindAttribLocation(p, 1, "inputTextureCoordinate");
  if (!linkProgram(p)) {
    base::Log::error("Failed to link program: " + std::to_string(p));
    return fail();
  }
  // Locations exist only after a successful link. A uniform the program does not use gives -1, so
  // drawGL can set it without asking.
  auto& row = uniformTable()[static_cast<std::size_t>(index)];
  for (int i = 0; i < kUniformCount; ++i) row[i] = glGetUniformLocation(p, kUniformNames[i]);
  // The shaders are still attached, so GL only marks them now and frees them together with the
  // program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  *program = p;
  ++programLoads_;
  return true;
}

bool ProcessGLView::loadShader(int filter, int) {
  if (!context_ || filter < 0 || filter >= 13) return false;
  return loadVertexShader("common", kFilters[filter].program, &programs_[filter], filter);
}

// --- Textures ---

unsigned ProcessGLView::setupTexture(const std::string& imageName) {
  gfx::Image image = ui::BundleImages::named(imageName);
  if (image.isNull()) {
    // A packaging fault, but not worth the whole client: this draw goes without it.
    base::Log::error("Failed to load image " + imageName);
    return 0;
  }
  const int w = image.pixelWidth(), h = image.pixelHeight();
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) putRgba(&rgba[(static_cast<std::size_t>(y) * w + x) * 4], image.pixel(x, y));
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  textureParameters(GL_LINEAR);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  ++overlayLoads_;
  return texture;
}

// Scales the longer side to 1024 and cuts the other to whole pixels: 2048 x 1536 becomes 1024 x
// 768, and 600 x 2000 becomes 307 x 1024. Pictures within 1024 on both sides keep their size.
gfx::Size ProcessGLView::stillTextureSize(int w, int h) {
  if (w > 1024 || h > 1024) {
    if (w >= h) {
      h = static_cast<int>(static_cast<double>(h) * 1024 / w);
      w = 1024;
    } else {
      w = static_cast<int>(static_cast<double>(w) * 1024 / h);
      h = 1024;
    }
  }
  return {static_cast<double>(w), static_cast<double>(h)};
}

unsigned ProcessGLView::setupTextureFromImageRef(const gfx::Image& source) {
  if (!context_ || source.isNull()) return 0;
  const gfx::Size size = stillTextureSize(source.pixelWidth(), source.pixelHeight());
  const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
  if (w <= 0 || h <= 0) return 0;
  gfx::Image image = (w == source.pixelWidth() && h == source.pixelHeight()) ? source : source.scaled(w, h);
  // Texture row r, column c hold the photo's pixel (w - 1 - r, c): the photo turned
  // a quarter counter-clockwise, as a camera frame lies.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  const std::uint32_t* px = image.pixels();
  for (int r = 0; r < w; ++r)
    for (int c = 0; c < h; ++c)
      putRgba(&rgba[(static_cast<std::size_t>(r) * h + c) * 4],
              px[static_cast<std::size_t>(c) * w + (w - 1 - r)]);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  textureParameters(GL_LINEAR);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, h, w, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return texture;
}

// Takes over reuse: it is either refilled and returned, or deleted. The caller must go on with the
// returned id alone, which is 0 for a frame without pixels or size.
unsigned ProcessGLView::setupTextureFromFrame(const media::CaptureFrame& frame, unsigned reuse) {
  // The frame texture this made last and its size: the next frame of that size is
  // written into its storage rather than into a new texture each frame.
  static struct {
    GLuint texture = 0;
    int width = 0, height = 0;
  } last;
  const bool valid = frame.bgra && frame.width > 0 && frame.height > 0;
  // Writing in place needs storage of the same size that was made in BGRA, so the id must be the
  // one recorded in last.
  const bool keep = valid && reuse && reuse == last.texture && frame.width == last.width &&
                    frame.height == last.height && bgraTextures();
  if (reuse && !keep) {
    glDeleteTextures(1, &reuse);
    // GL may hand out a deleted name again, and a stale record would then credit the new texture
    // with the old storage.
    if (reuse == last.texture) last = {};
  }
  if (!valid) return 0;
  // At 4 bytes a pixel a 360-pixel row takes 1440 bytes; a bytesPerRow of 1472 means 32 bytes of
  // padding, which GL would read as pixels if given the whole buffer at once.
  const bool padded = frame.bytesPerRow != frame.width * 4;
  if (keep) {
    glBindTexture(GL_TEXTURE_2D, reuse);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (!padded)
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, frame.width, frame.height, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                      frame.bgra);
    else
      for (int r = 0; r < frame.height; ++r)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, r, frame.width, 1, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                        frame.bgra + static_cast<std::size_t>(r) * frame.bytesPerRow);
    return reuse;
  }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  textureParameters(GL_LINEAR);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  if (bgraTextures()) {
    last = {texture, frame.width, frame.height};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, frame.width, frame.height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                 padded ? nullptr : frame.bgra);
    if (padded)  // row by row: the buffer's rows are longer than the picture's
      for (int r = 0; r < frame.height; ++r)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, r, frame.width, 1, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                        frame.bgra + static_cast<std::size_t>(r) * frame.bytesPerRow);
    return texture;
  }
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(frame.width) * frame.height * 4);
  for (int r = 0; r < frame.height; ++r) {
    const std::uint8_t* s = frame.bgra + static_cast<std::size_t>(r) * frame.bytesPerRow;
    std::uint8_t* d = rgba.data() + static_cast<std::size_t>(r) * frame.width * 4;
    for (int x = 0; x < frame.width; ++x, s += 4, d += 4) {
      d[0] = s[2];
      d[1] = s[1];
      d[2] = s[0];
      d[3] = s[3];
    }
  }
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, frame.width, frame.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               rgba.data());
  return texture;
}

// --- Drawing ---

void ProcessGLView::clearScreen() {
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void ProcessGLView::clearScreenAndDraw() {
  if (!context_) return;
  setDisplayFramebuffer();
  // With two display buffers a single present would leave the old picture in the other one.
  for (int i = 0; i < 2; ++i) {
    clearScreen();
    presentFramebuffer();
  }
}

// Expects the target framebuffer to be bound and leaves presenting to the caller. The vertices are
// four x, y pairs in strip order; the frame texture stays the caller's to delete.
void ProcessGLView::drawGL(const float* vertices, unsigned frameTexture) {
  if (!context_) return;
  auto& config = GLProcessConfig::sharedInstance();
  clearScreen();
  // A damaged stored choice must not index past the thirteen programs.
  const int id = GLProcessConfig::validFilter(config.filter());
  loadShader(id, 0);
  const GLuint program = programs_[static_cast<std::size_t>(id)];
  if (!program) return;  // logged at loading; tried again on the next draw
  // A missing picture is remembered, so that it is not looked up and logged again on later draws.
  if (hasOverlay(id) && !overlays_[id - 8] && !overlayMissing_[id - 8]) {
    // Done before the frame texture is bound, because setupTexture leaves its own texture bound on
    // the active unit.
    overlays_[id - 8] = setupTexture(kFilters[id].overlay);
    overlayMissing_[id - 8] = overlays_[id - 8] == 0;
  }
  const auto& u = uniformTable()[static_cast<std::size_t>(id)];
  glUseProgram(program);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, frameTexture);
  glUniform1i(u[kVideoFrame], 0);
  if (hasOverlay(id)) {
    GLuint overlay = overlays_[id - 8];
    if (!overlay) {
      // No picture: a clear one, so the program draws the frame unchanged.
      if (!emptyOverlay_) {
        const std::uint8_t clear[4] = {0, 0, 0, 0};
        glGenTextures(1, &emptyOverlay_);
        glBindTexture(GL_TEXTURE_2D, emptyOverlay_);
        textureParameters(GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
      }
      overlay = emptyOverlay_;
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, overlay);
    glUniform1i(u[kCoverFrame], 1);
    // The texture makers bind on whichever unit is active, so unit 0 has to be active again for
    // the next frame.
    glActiveTexture(GL_TEXTURE0);
  }
  glUniform1i(u[kIsPreview], config.isDisplayDepthRange() ? 1 : 0);
  glUniform1i(u[kType], id);
  // The mask needs both the switch and a type other than 2. Otherwise 0 must be sent explicitly,
  // since a program keeps its uniform values between draws.
  if (config.isDepthEnabled() && config.depthType() != GLProcessConfig::kNoDepth) {
    glUniform1i(u[kDepthEnable], 1);
    glUniform1i(u[kMiddleType], config.depthType() == 1 ? 1 : 0);
  } else {
    glUniform1i(u[kDepthEnable], 0);
  }
  glUniform2f(u[kRange], config.depthRadius(), config.depthRadius());
  glUniform2f(u[kMiddlePoint], static_cast<float>(config.depthCenter().x),
              static_cast<float>(config.depthCenter().y));
  // These pointers lead to client memory, which GL reads at glDrawArrays; this works only while no
  // buffer is bound to GL_ARRAY_BUFFER.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, vertices);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0,
                        backVideo_ ? kBackCameraTexCoords : kFrontCameraTexCoords);
  glEnableVertexAttribArray(1);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

  auto& camera = ColorTrackingCamera::sharedInstance();
  // No focus mark while the mask is previewed. The focus point is a fraction of the view: (0.5,
  // 0.5) in 320 x 480 is (160, 240), then converted for the superview that holds the mark.
  if (!config.isDisplayDepthRange() && camera.isNeedFocusAdjusting() && superview()) {
    const gfx::Point focus = camera.getFocusPoint();
    const gfx::Size size = bounds().size;
    cameraFocusView_->setCenter(convertPointTo({focus.x * size.width, focus.y * size.height}, superview()));
    superview()->addSubview(cameraFocusView_);
    if (camera.getCameraFocusMode() == media::CaptureDevice::kContinuousAutoFocus)
      cameraFocusView_->playAutoAdjustFocusAnimation();
    else
      cameraFocusView_->playManualAdjustFocusAnimation();
  }
}

gfx::Image ProcessGLView::saveImageFromGLView(gfx::Size size, unsigned frameTexture, int imageOrientation) {
  if (!context_) return {};
  // drawGL draws into whatever is bound, so the capture has to be open before it and closed after
  // it. kFullQuad fills the whole target, without the strip the preview quads leave free.
  beginTextureCapture(size);
  setImage_orientation(imageOrientation);
  drawGL(kFullQuad, frameTexture);
  return endTextureCapture();
}

// --- Mask gestures ---

void ProcessGLView::convertDepthCenterToGLView(gfx::Point p) {
  auto& config = GLProcessConfig::sharedInstance();
  gfx::Point c = p;
  // Maps the touched point to the centre the program is given. With the back camera (100, 200)
  // becomes (220, 200) for type 1 and (200, 220) for type 0; with the front camera it stays (100,
  // 200) for type 1 and becomes (200, 100) for type 0. Other types store the point as it is.
  switch (config.depthType()) {
    case 1:
      c = backVideo_ ? gfx::Point{320 - p.x, p.y} : p;
      break;
    case 0:
      c = backVideo_ ? gfx::Point{p.y, 320 - p.x} : gfx::Point{p.y, p.x};
      break;
    default:
      break;
  }
  config.setDepthCenter(c);
}

void ProcessGLView::setupGestures() {
  auto pinch = std::make_shared<ui::PinchGestureRecognizer>();
  pinch->addTarget(this, [this](ui::GestureRecognizer& r) { onMaskPinch(r); });
  addGestureRecognizer(pinch);
  auto pan = std::make_shared<ui::PanGestureRecognizer>();
  pan->addTarget(this, [this](ui::GestureRecognizer& r) { onMaskPan(r); });
  addGestureRecognizer(pan);
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addTarget(this, [this](ui::GestureRecognizer& r) { onMaskTap(r); });
  addGestureRecognizer(tap);
  setMultipleTouchEnabled(true);
}

namespace {
// Begins and ends the mask preview with the gesture.
void followGesture(ui::GestureState state) {
  auto& config = GLProcessConfig::sharedInstance();
  if (state == ui::GestureState::Began) config.setIsDisplayDepthRange(true);
  if (state == ui::GestureState::Ended || state == ui::GestureState::Cancelled)
    config.setIsDisplayDepthRange(false);
}
}  // namespace

void ProcessGLView::onMaskPinch(ui::GestureRecognizer& recognizer) {
  // Must come first: it raises the flag on Began, so that event already counts, and drops it at
  // the end, so the last event no longer changes the radius.
  followGesture(recognizer.state());
  auto& config = GLProcessConfig::sharedInstance();
  auto* pinch = dynamic_cast<ui::PinchGestureRecognizer*>(&recognizer);
  if (pinch && config.isDisplayDepthRange()) {
    // The scale counts from the start of each pinch, so the radius always derives from 80.
    const double scale = pinch->scale();
    // Both bounds are open, so the radius set here stays between 40 and 160: a scale of 1.5 gives
    // 120, while 2 or more keeps the last accepted radius.
    if (scale > 0.5 && scale < 2) config.setDepthRadius(static_cast<float>(80 * scale));
  }
  // Also called for the final event, when the preview flag has just gone off and a still picture
  // must lose its mask preview.
  if (maskChanged_) maskChanged_();
}

void ProcessGLView::onMaskPan(ui::GestureRecognizer& recognizer) {
  followGesture(recognizer.state());
  if (GLProcessConfig::sharedInstance().isDisplayDepthRange())
    convertDepthCenterToGLView(recognizer.locationInView(recognizer.view()));
  if (maskChanged_) maskChanged_();
}

void ProcessGLView::onMaskTap(ui::GestureRecognizer& recognizer) {
  auto& camera = ColorTrackingCamera::sharedInstance();
  if (recognizer.state() != ui::GestureState::Ended || !camera.isFocusPointOfInterestSupported()) return;
  const gfx::Point p = convertPointFrom(recognizer.locationInView(recognizer.view()), recognizer.view());
  const gfx::Size size = bounds().size;
  if (size.width <= 0 || size.height <= 0) return;
  // The camera is given fractions of the view: a tap at (80, 120) in a 320 x 480 view sets (0.25,
  // 0.25).
  camera.setFocusPoint({p.x / size.width, p.y / size.height});
  if (!superview()) return;
  cameraFocusView_->cancelAnimations();
  const gfx::Point focus = camera.getFocusPoint();
  cameraFocusView_->setCenter(convertPointTo({focus.x * size.width, focus.y * size.height}, superview()));
  superview()->addSubview(cameraFocusView_);
  cameraFocusView_->playManualAdjustFocusAnimation();
}

void ProcessGLView::resetDisp() { GLProcessConfig::sharedInstance().setIsDisplayDepthRange(false); }
