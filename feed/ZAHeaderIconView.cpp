/*
 * Draws an avatar as two stacked layers, a button holding the clipped picture and a frame image
 * above it, both sized from one row of a style table. The row also names a clip type, which joins
 * the URL and the sex in the key of a cached picture. setImageWithURL records the URL and passes
 * it to setURL, which finds the picture in memory, among the application images or by download;
 * the last two go through saveImage. Set the style before the picture, because clipping uses the
 * style and frame size of that moment.
 */
#include "feed/ZAHeaderIconView.h"

#include <cairo.h>

#include "core/ZAStretchableImageCache.h"
#include "core/ZEWebImageManager.h"
#include "feed/FeedElements.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Strings.h"
#include "platform/base/Url.h"
#include "platform/base/WeakCallback.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Screen.h"

namespace {

// The side and the clip type belong together: style 11 is 74 wide and uses clip type 9, whose
// picture is 70 wide at an inset of 2, and 2 + 70 + 2 = 74. Change one table only together with
// the other.
constexpr ZAHeaderIconView::Style kStyles[ZAHeaderIconView::kStyleCount] = {
    {"global_avatar_frame_effect_70X70@2x.png", 10, 45, 2, 5},
    {"select_friend_avatar_frame_70X70@2x.png", 10, 45, 2, 5},
    {"chat&sidebar_avatar_frame_effect_70X70@2x.png", 10, 45, 2, 5},
    {"global_avatar_frame_effect_50X50@2x.png", 6, 29, 1, 2},
    {"message_prompted_avatar_frame_effect_50X50@2x.png", 6, 29, 1, 2},
    {"LBS_avatar_frame_46X46@2x.png", 2, 25, 0, 1},
    {"profile_avatar_frame_effect_148X148@2x.png", 17, 84, 4, 5},
    {"global_avatar_frame_148X148@2x.png", 17, 84, 4, 5},
    {"global_avatar_frame_effect_126X126@2x.png", 7, 65, 3, 1},
    {nullptr, 0, 0, 1, 0},
    {"global_avatar_frame_effect_70X70@2x.png", 10, 45, 2, 5},
    {"menu_avatar_frame@2x.png", 10, 74, 9, 2},
    {"global_avatar@2x.png", 10, 72, 8, 1},
    {"profile_avatar_frame@2x.png", 15, 132, 10, 6},
    {"global_avatar@2x.png", 10, 52, 7, 2},
    {"photo_picture_inner_shadow@2x.png", 10, 50, 11, 0},
    {"global_avatar@2x.png", 10, 42, 6, 2},
    {"photo_avatar@2x.png", 8, 27, 5, 1},
};

// The index of a row is the clip type that kStyles refers to. The bound 11 is written out in
// clipOf and in removeRoundHeaderCacheForUrl, so a new row needs both raised.
constexpr ZAHeaderIconView::Clip kClips[] = {
    {nullptr, 0, 0, 0},
    {"global_mask_50X50@2x.png", 6, 25, 2},
    {"global_mask_70X70@2x.png", 10, 35, 5},
    {"global_mask_126X126@2x.png", 7, 64, 1},
    {"profile_mask_148X148@2x.png", 17, 74, 5},
    {"photo_avatar_mask@2x.png", 8, 25, 1},
    {"global_avatar_mask@2x.png", 10, 40, 1},
    {"global_avatar_mask@2x.png", 10, 50, 1},
    {"global_avatar_mask@2x.png", 10, 70, 1},
    {"menu_avatar_frame_mask@2x.png", 10, 70, 2},
    {"profile_avatar_frame_mask@2x.png", 15, 120, 6},
    {nullptr, 0, 50, 0},
};
// Holds the same numbers as row 0; the circle comes from clip(), which tests the clip type itself
// and draws an ellipse when there is no mask and the type is neither 0 nor 11.
constexpr ZAHeaderIconView::Clip kCircle{nullptr, 0, 0, 0};

constexpr const char* kNoAvatar = "global_no_avatar@2x.png";

}  // namespace

const ZAHeaderIconView::Style& ZAHeaderIconView::styleOf(int iconType) {
  return iconType >= 0 && iconType < kStyleCount ? kStyles[iconType] : kStyles[9];
}

const ZAHeaderIconView::Clip& ZAHeaderIconView::clipOf(int clipType) {
  return clipType >= 0 && clipType <= 11 ? kClips[clipType] : kCircle;
}

ZAHeaderIconView::ZAHeaderIconView() : ZAHeaderIconView(gfx::Rect()) {}

ZAHeaderIconView::ZAHeaderIconView(const gfx::Rect& frame) : ui::View(frame) { build(); }

ZAHeaderIconView::~ZAHeaderIconView() {
  // A delayed setImage from saveImage may still be queued under this view as its owner.
  base::RunLoop::main().cancelCalls(this);
  ZEWebImageManager::sharedInstance().cancelForDelegate(this);
}

void ZAHeaderIconView::build() {
  setBackgroundColor(gfx::Color::clear());
  pictureButton_ = std::make_shared<ui::Control>();
  pictureView_ = std::make_shared<ui::ImageView>();
  pictureView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  pictureView_->setClipsToBounds(true);
  pictureView_->setUserInteractionEnabled(false);
  pictureView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  pictureButton_->addSubview(pictureView_);
  frameView_ = std::make_shared<ui::ImageView>();
  // The frame image covers the button, so it must let touches through for a tap to reach
  // clicked().
  frameView_->setUserInteractionEnabled(false);
  // Both layers must exist by now, as this call writes to them. iconType_ starts at -1, so the
  // call passes the same-type test and makes the view 29 by 29, whatever size the constructor was
  // given.
  setIconType(3);
  pictureButton_->addTarget(
      this, [this](ui::Control&) { clicked(); }, ui::kTouchUpInside);
  addSubview(pictureButton_);
  addSubview(frameView_);
}

void ZAHeaderIconView::setIconType(int type) {
  // A repeated type changes nothing, so a frame set from outside in the meantime keeps its size.
  if (type == iconType_) return;
  if (groupBadge_) groupBadge_->setHidden(true);
  iconType_ = type;
  const Style& s = styleOf(type);
  // Without a frame image the new type is already stored and the badge hidden, but the old frame
  // and size stay. Later pictures are clipped by row 9's clip type 1.
  if (!s.frameImage) return;
  gfx::Image frameImage =
      type == 0 || type == 10
          ? FeedElements::bundleImage(s.frameImage).stretchable(s.cap, s.cap)
          : ZAStretchableImageCache::sharedInstance().imageNamed(s.frameImage, s.cap, s.cap);
  frameView_->setImage(frameImage);
  gfx::Rect square{0, 0, s.side, s.side};
  frameView_->setFrame(square);
  // Style 5 keeps a border of 1 around the button: 1 + 23 + 1 gives its side of 25.
  pictureButton_->setFrame(type == 5 ? gfx::Rect{1, 1, 23, 23} : square);
  pictureView_->setFrame(pictureButton_->bounds());
  setFrame({frame().origin, square.size});
  if (type == 10) {
    // Only a group's style shows the badge; it is made the first time one does.
    if (!groupBadge_) {
      groupBadge_ = std::make_shared<ui::ImageView>(FeedElements::bundleImage("globle_icon_class@2x.png"));
      insertSubviewBelow(groupBadge_, frameView_.get());
    }
    groupBadge_->setFrame({20, 20, 20, 20});
    groupBadge_->setHidden(false);
  }
}

// The style goes first because it sets the size, which the move then keeps. With style 11 the
// shift is 2, so an anchor of (10, 10) puts the view at (8, 8) and the picture, inset by 2, at
// (10, 10).
void ZAHeaderIconView::setIconTypeFrameOriginAnchor(int type, gfx::Point anchor) {
  setIconType(type);
  double shift = styleOf(type).anchorShift;
  setFrame({{anchor.x - shift, anchor.y - shift}, frame().size});
}

void ZAHeaderIconView::setTouchEnable(bool on) {
  touchEnable_ = on;
  setUserInteractionEnabled(on);
}

void ZAHeaderIconView::viewRevoked() {
  // With the URL gone, the answer of a load still running no longer matches and is dropped.
  iconURL_.clear();
  setTouchEnable(true);
}

void ZAHeaderIconView::clicked() {
  if (handler_) handler_(*this);
}

// ---- Pictures ----

std::string ZAHeaderIconView::cacheKey(const std::string& url, int clipType, int sex) {
  return url + "_" + std::to_string(clipType) + "_" + std::to_string(sex);
}

// Paints the shape first (a stretched mask, a white square or a white ellipse) and then the
// picture with the IN operator, which multiplies it by the alpha already on the canvas. The shape
// must therefore be drawn before the operator changes, and save and restore keep the operator to
// that one drawing. An empty size gives a null image, which callers must expect.
gfx::Image ZAHeaderIconView::clip(const gfx::Image& image, int clipType, gfx::Size size) {
  if (size.width <= 0 || size.height <= 0) return {};
  double scale = ui::Screen::main().scale();
  if (scale <= 0) scale = 1;
  gfx::Canvas canvas(size, scale);
  const Clip& c = clipOf(clipType);
  gfx::Rect area{0, 0, size.width, size.height};
  gfx::Rect picture = area;
  if (c.mask) {
    canvas.drawImage(FeedElements::bundleImage(c.mask).stretchable(c.cap, c.cap), area);
    picture = {c.inset, c.inset, c.side, c.side};
  } else if (clipType == 0 || clipType == 11) {
    canvas.fillRect(area, gfx::Color::white());
    if (clipType == 11) picture = {0, 0, 50, 50};
  } else {
    canvas.beginPath();
    canvas.addEllipse(area);
    canvas.fill(gfx::Color::white());
  }
  // Only where the mask is opaque does the picture remain.
  canvas.save();
  cairo_set_operator(canvas.cairo(), CAIRO_OPERATOR_IN);
  canvas.drawImage(image.isNull() ? FeedElements::bundleImage(kNoAvatar) : image, picture);
  canvas.restore();
  return canvas.makeImage();
}

gfx::Image ZAHeaderIconView::saveDefalutImage() const {
  // The width is part of this key, as one clip type can serve several sizes. Clip type 2, sex 0
  // and width 45 give "none_2_0_45.000000".
  std::string key = cacheKey("none", icon_clip_type(), sex_) + "_" + std::to_string(frame().size.width);
  auto& cache = ui::ImageCache::shared();
  if (auto cached = cache.imageFromMemory(cacheKey("none", icon_clip_type(), sex_))) return *cached;
  // Every avatar of a list shows it until its own picture arrives: clipped once per
  // size and kept, so a thousand rows share one picture.
  if (auto cached = cache.imageFromMemory(key)) return *cached;
  gfx::Image clipped = clip(FeedElements::bundleImage(kNoAvatar), icon_clip_type(), frame().size);
  if (!clipped.isNull()) cache.storeImage(key, clipped);
  return clipped;
}

void ZAHeaderIconView::setImage(const gfx::Image& image) {
  // Fades only from an empty view to a real picture; replacing a shown picture or clearing it
  // takes effect at once.
  if (!pictureView_->image().isNull() || !useAnimation_ || image.isNull()) {
    pictureView_->setImage(image);
    return;
  }
  pictureView_->setImage(image);
  pictureButton_->setAlpha(0);
  // The animation holds the button by its own shared pointer, so it doesn't depend on the view's
  // lifetime.
  auto button = pictureButton_;
  ui::Animation::animate(kFadeDuration, [button] { button->setAlpha(1); });
}

void ZAHeaderIconView::setImageSex(const gfx::Image& image, int sex) {
  sex_ = sex;
  setImage(clip(image, icon_clip_type(), frame().size));
}

void ZAHeaderIconView::setImageWithURL(const base::Value& url, int sex) {
  if (!url.isString()) return;
  iconURL_ = std::string(url.stringValue());
  sex_ = sex;
  // This path cancels no load; an answer for the earlier URL is dropped by the comparison with
  // iconURL_.
  if (iconURL_.empty()) {
    pictureView_->setImage(saveDefalutImage());
    return;
  }
  setURL(iconURL_);
}

void ZAHeaderIconView::setURL(const std::string& url) {
  auto& manager = ZEWebImageManager::sharedInstance();
  // Comes before the cache lookup, so that an earlier load can't replace a picture served from
  // memory.
  manager.cancelForDelegate(this);
  std::string key = cacheKey(url, icon_clip_type(), sex_);
  // A clipped picture in memory serves whatever the text is, so a row laid out
  // again looks at no address.
  if (auto cached = ui::ImageCache::shared().imageFromMemory(key)) {
    pictureView_->setImage(*cached);
    return;
  }
  if (base::isWebAddress(url)) {
    // The default picture is set directly, without a fade. The answer is later compared with
    // iconURL_, which setImageWithURL stores before it calls here.
    pictureView_->setImage(saveDefalutImage());
    // Only a view owned by a shared pointer can hear the answer.
    if (auto self = base::weakFrom<ui::ImageDownloaderDelegate>(this).lock())
      manager.downloadWithURL(url, frame().size.width, 2, self);
    return;
  }
  // Any other text names an application image, never a path.
  if (!base::Paths::isSafeComponent(url)) return;
  // A name that finds no image leaves the current picture in place.
  gfx::Image named = FeedElements::bundleImage(url);
  if (!named.isNull()) saveImage(named, url);
}

void ZAHeaderIconView::saveImage(const gfx::Image& image, const std::string& url) {
  if (image.isNull() || url.empty()) return;
  std::string key = cacheKey(url, icon_clip_type(), sex_);
  auto& cache = ui::ImageCache::shared();
  gfx::Image clipped;
  // Another view may have clipped and stored the same picture while this one was waiting.
  if (auto cached = cache.imageFromMemory(key)) {
    clipped = *cached;
  } else {
    clipped = clip(image, icon_clip_type(), frame().size);
    if (clipped.isNull()) return;
    cache.storeImage(key, clipped);
  }
  // Emptying the view first is what lets the later setImage fade, since it skips the fade when a
  // picture is already shown. The delayed call holds the view weakly.
  pictureView_->setImage({});
  base::RunLoop::main().callLater(
      this, 0, base::weakly(this, [clipped](ZAHeaderIconView& self) { self.setImage(clipped); }));
}

void ZAHeaderIconView::imageDownloaderDidFinish(ui::ImageDownloader&, const ui::ImageDownloadResult& result) {
  gfx::Image image = result.image;
  if (image.isNull() && result.data)
    if (auto decoded = gfx::Image::decode(*result.data)) image = *decoded;
  // A late answer for an address this view no longer shows is dropped.
  if (result.url != iconURL_) return;
  // A failed load arrives here as a null image, which saveImage ignores, so the default picture
  // stays.
  saveImage(image, iconURL_);
}

// Rebuilds each possible key, 12 clip types times sexes 0 and 1, so 24 removals per URL. Views
// already showing the picture keep it.
void ZAHeaderIconView::removeRoundHeaderCacheForUrl(const std::string& url) {
  if (url.empty()) return;
  auto& cache = ui::ImageCache::shared();
  for (int clipType = 0; clipType <= 11; ++clipType)
    for (int sex = 0; sex <= 1; ++sex) cache.removeImage(cacheKey(url, clipType, sex), false);
}
