/*
 * Opens and closes the create menu's fan and turns touches into a picked item or a close. A touch
 * on the closed view enlarges its frame and plays the opening through the base view's keyframe
 * engine; when that ends, animationStoped sets bRespondsUserInterface_ and the fan starts to
 * answer touches. A close plays the closing keyframes, while a pick fades the rest and zooms the
 * chosen icon. Both endings come back to animationStoped, which shrinks the view to its corner
 * again. The two parameter lists are borrowed by pointer, and an empty list is played for one that
 * was not set.
 */
#include "compose/ZEMenuAnimationView.h"

#include <algorithm>
#include <cmath>

#include "compose/ZAComposerLaunching.h"
#include "compose/ZAVoiceTopicState.h"
#include "core/ZEDataManager.h"
#include "frame/ScreenImages.h"
#include "frame/ZEFrameShell.h"
#include "platform/base/RunLoop.h"

namespace {
constexpr const char* kBackgroundImage = "ugc_opened_bg@2x.png";
}  // namespace

ZEMenuAnimationView::ZEMenuAnimationView(const gfx::Rect& frame) : ZEAnimationView(frame) {
  setDelegate(static_cast<ZEAnimationViewDelegate*>(this));
  setClipsToBounds(true);
  setUserInteractionEnabled(true);
  const double h = frame.size.height;

  // The open fan's backdrop: read when the fan opens and let go when it has closed,
  // since the quill stays for as long as the client runs.
  auto background = std::make_shared<ui::ImageView>(gfx::Rect(0, h - 300, 320, 300));
  background->setAlpha(0);
  background->setTag(kBackground);
  background->setAutoresizingMask(ui::kFlexibleRightMargin | ui::kFlexibleTopMargin);
  addSubview(background);

  ugcAudioRecord_ = icon("ugc_icon_type_voice@2x.png", kVoice, h);
  // Label positions count up from the bottom edge. With a height of 68 this one starts at 68 - 117
  // = -49, outside the view, and the flexible top margin keeps it 117 above the bottom when the
  // frame grows.
  ugcLabelWithImageRes("ugc_icon_type_word_voice@2x.png", {79.5, h - 117}, kVoiceLabel);
  ugcPhoto_ = icon("ugc_icon_type_phote@2x.png", kPhoto, h);
  ugcLabelWithImageRes("ugc_icon_type_word_photo@2x.png", {130.5, h - 177}, kPhotoLabel);
  ugcLBSCheckin_ = icon("ugc_icon_type_lbs@2x.png", kCheckIn, h);
  ugcLabelWithImageRes("ugc_icon_type_word_lbs@2x.png", {246.5, h - 258}, kCheckInLabel);
  ugcWriteRecord_ = icon("ugc_icon_type_record@2x.png", kRecord, h);
  ugcLabelWithImageRes("ugc_icon_type_word_record@2x.png", {182.5, h - 222}, kRecordLabel);

  menuButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(0, h - 68, 74, 68));
  menuButton_->setTag(kQuill);
  menuButton_->setAlpha(0.5);
  menuButton_->setClipsToBounds(false);
  // The button takes no touches of its own, so a press on the quill reaches this view's
  // touchesBegan, which decides whether to open the fan.
  menuButton_->setUserInteractionEnabled(false);
  menuButton_->setAutoresizingMask(ui::kFlexibleRightMargin | ui::kFlexibleTopMargin);
  menuButton_->setBackgroundImage(screen_images::image("ugc_btn_quill_open@2x.png"), ui::kStateNormal);
  addSubview(menuButton_);

  auto mark = std::make_shared<ui::ImageView>(screen_images::image("internal_guide_icon_hot@2x.png"));
  mark->setFrame({69.5, h - 122, 19, 19});
  mark->setAlpha(0);
  mark->setTag(kVoiceTopicMark);
  mark->setAutoresizingMask(ui::kFlexibleTopMargin);
  addSubview(mark);
}

std::shared_ptr<ui::ImageView> ZEMenuAnimationView::icon(const std::string& name, int tag, double h) {
  auto view = std::make_shared<ui::ImageView>(screen_images::image(name));
  // The icon starts at the view's bottom edge and transparent, so with clipping on nothing of it
  // shows until the fan opens.
  view->setFrame({40, h, 44, 44});
  view->setAlpha(0);
  view->setTag(tag);
  addSubview(view);
  return view;
}

std::shared_ptr<ui::ImageView> ZEMenuAnimationView::ugcLabelWithImageRes(const std::string& name,
                                                                         gfx::Point origin, int tag) {
  auto view = std::make_shared<ui::ImageView>(screen_images::image(name));
  // A missing picture gives a label of zero size; the size of a null image is not asked for.
  gfx::Size size = view->image().isNull() ? gfx::Size{} : view->image().size();
  view->setFrame({origin, size});
  view->setAlpha(0);
  view->setTag(tag);
  view->setBackgroundColor(gfx::Color::clear());
  view->setAutoresizingMask(ui::kFlexibleTopMargin);
  addSubview(view);
  return view;
}

// The pointer is borrowed from this view, and tags other than the four items' give nullptr.
ui::ImageView* ZEMenuAnimationView::icon(int tag) const {
  switch (tag) {
    case kVoice:
      return ugcAudioRecord_.get();
    case kPhoto:
      return ugcPhoto_.get();
    case kCheckIn:
      return ugcLBSCheckin_.get();
    case kRecord:
      return ugcWriteRecord_.get();
    default:
      return nullptr;
  }
}

// Before the view is in a superview its own height has to serve.
double ZEMenuAnimationView::superHeight() const {
  return superview() ? superview()->bounds().size.height : frame().size.height;
}

std::vector<GuidLineRef> ZEMenuAnimationView::guideLines() const {
  return {GuidLine::GuidLineWithBeginX(760, 287, 169, 760)};
}

// --- Opening and closing ---

void ZEMenuAnimationView::_checkVoiceTopic() {
  // Both lists are required, because the mark's opening and closing groups are added or removed
  // together.
  if (!openAnimationParams_ || !closeAnimationParams_) return;
  // category has to stay in scope: topic is a plain pointer into the object it holds.
  auto category = ZEDataManager::sharedInstance().getZEDataForCategory("ZAVoiceTopic");
  auto* topic = dynamic_cast<ZAVoiceTopicState*>(category.get());
  auto place = [](std::vector<ZEAnimationParamsGroupRef>& list, const ZEAnimationParamsGroupRef& g, bool on) {
    if (!g) return;
    // The search comes first because this runs on every opening; without it the same group would
    // pile up in the controller's list.
    auto it = std::find(list.begin(), list.end(), g);
    if (on && it == list.end()) list.push_back(g);
    if (!on && it != list.end()) list.erase(it);
  };
  // Missing data, or data of another type, makes topic null and counts as having no topic.
  bool on = topic && topic->hasTopic();
  place(*openAnimationParams_, voiceTopicOpenAnimation_, on);
  place(*closeAnimationParams_, voiceTopicCloseAnimation_, on);
}

void ZEMenuAnimationView::startAnimation() {
  // This has to run before the list is copied into the engine's argument below, or a change of
  // topic would miss this opening.
  _checkVoiceTopic();
  if (auto* background = static_cast<ui::ImageView*>(viewWithTag(kBackground));
      background && background->image().isNull())
    background->setImage(screen_images::ownImage(kBackgroundImage));
  std::weak_ptr<ui::Button> quill = menuButton_;
  ui::Animation::animate(0.4, [quill] {
    if (auto q = quill.lock()) q->setAlpha(1);
  });
  setBackImage();
  ZEAnimationView::startAnimation(
      openAnimationParams_ ? *openAnimationParams_ : std::vector<ZEAnimationParamsGroupRef>{}, kOpenAnimation,
      guideLines());
}

void ZEMenuAnimationView::startCloseAnimation() {
  // While the fan is not yet answering touches, the request is only remembered; animationStoped
  // carries it out when the opening ends.
  if (!bRespondsUserInterface_) {
    bClickedAnimating_ = true;
    return;
  }
  // A second request during a running close would restart its keyframes.
  if (flag_isAnmation_) return;
  std::weak_ptr<ui::Button> quill = menuButton_;
  ui::Animation::animate(0.4, [quill] {
    if (auto q = quill.lock()) q->setAlpha(0.5);
  });
  flag_isAnmation_ = true;
  ZEAnimationView::startAnimation(
      closeAnimationParams_ ? *closeAnimationParams_ : std::vector<ZEAnimationParamsGroupRef>{},
      kCloseAnimation, guidLines());
}

void ZEMenuAnimationView::startCloseAnimation(ui::View* item) {
  if (!item) return;
  auto self = std::static_pointer_cast<ZEMenuAnimationView>(ref());
  ui::Animation::begin(kPickAnimation);
  ui::Animation::setDuration(0.3);
  ui::Animation::setDelegate(std::static_pointer_cast<ui::AnimationDelegate>(self));
  // These changes belong to the named animation of 0.3 s, whose end arrives through
  // animationDidStop and resets the view.
  for (int tag : {kPhoto, kCheckIn, kRecord, kVoice})
    if (tag != item->tag())
      if (auto* v = viewWithTag(tag)) v->setAlpha(0);
  for (int tag : {kPhotoLabel, kCheckInLabel, kRecordLabel, kVoiceLabel, kVoiceTopicMark, kBackground})
    if (auto* v = viewWithTag(tag)) v->setAlpha(0);
  ui::Animation::commit();
  menuIndex_ = item->tag();
  // The chosen icon was left out of the fading above and zooms in an animation of its own.
  ui::Animation::animate(0.5, [item] {
    item->setAlpha(0);
    item->setTransform(gfx::AffineTransform::makeScale(2.5, 2.5));
  });
  const int tag = item->tag();
  std::weak_ptr<ZEMenuAnimationView> weak = self;
  // The tag is copied and the view held weakly, so the delayed call needs neither the item nor
  // this view to be alive; if the view has gone, no composer opens.
  base::RunLoop::current().callLater(this, 0.2, [weak, tag] {
    if (auto s = weak.lock()) s->openMenu(tag);
  });
}

void ZEMenuAnimationView::goIntoMenuItem(ui::View* item) {
  if (!bRespondsUserInterface_) return;
  startCloseAnimation(item);
}

void ZEMenuAnimationView::openMenu(int tag) {
  // The composers are launched on the shell's container and not on this view, and a tag that is
  // not an item's launches nothing.
  auto container = ZEFrameShell::shared().containerControllr();
  switch (tag) {
    case kPhoto:
      ZAComposerLaunching::launch("ZAAlbumController", container);
      break;
    case kCheckIn:
      ZAComposerLaunching::launch("ZACheckInController", container);
      break;
    case kRecord:
      ZAComposerLaunching::launch("ZAWriteRecordController", container);
      break;
    case kVoice:
      ZAComposerLaunching::launch("ZAAudioViewController", container,
                                  base::Dictionary::make({{"topicTitle", ""}, {"checkTopic", true}}));
      break;
    default:
      break;
  }
}

void ZEMenuAnimationView::resetViewState() {
  // The transforms left by the magnifying and the pick's zoom are cleared here, so the next
  // opening starts from icons at their normal size.
  for (auto* v : {ugcAudioRecord_.get(), ugcPhoto_.get(), ugcLBSCheckin_.get(), ugcWriteRecord_.get()}) {
    v->setTransform(gfx::AffineTransform::identity());
    v->setAlpha(0);
  }
  // Back to the bottom-left corner: in a superview 480 high the view starts at y = 412.
  setFrame({0, superHeight() - 68, 66, 68});
  if (auto* background = static_cast<ui::ImageView*>(viewWithTag(kBackground)))
    background->setImage(gfx::Image());
}

void ZEMenuAnimationView::setBackImage() {
  menuButton_->setBackgroundImage(screen_images::image("ugc_btn_quill_close@2x.png"), ui::kStateNormal);
  menuButton_->setBackgroundImage(screen_images::image("ugc_btn_quill_close_pressed@2x.png"),
                                  ui::kStateHighlighted);
}

void ZEMenuAnimationView::setDefalutImage() {
  // Both states are set, since the pressed picture from setBackImage would otherwise stay on the
  // closed quill.
  menuButton_->setBackgroundImage(screen_images::image("ugc_btn_quill_open@2x.png"), ui::kStateNormal);
  menuButton_->setBackgroundImage(screen_images::image("ugc_btn_quill_open@2x.png"), ui::kStateHighlighted);
}

void ZEMenuAnimationView::animationStoped(const std::string& name, float) {
  std::weak_ptr<ZEMenuAnimationView> weak = std::static_pointer_cast<ZEMenuAnimationView>(ref());
  // The quill's picture changes in a later turn of the run loop, and the weak reference drops the
  // change if the view is gone by then.
  auto quillBack = [weak] {
    base::RunLoop::current().post([weak] {
      if (auto s = weak.lock()) s->setDefalutImage();
    });
  };
  if (name == kOpenAnimation) {
    // This has to be set before the remembered close is replayed, or startCloseAnimation would
    // only remember it again.
    bRespondsUserInterface_ = true;
    if (bClickedAnimating_) {
      bClickedAnimating_ = false;
      startCloseAnimation();
    }
  } else if (name == kCloseAnimation) {
    bStartedClose_ = true;
    // With this cleared, the next touch counts as one on the closed quill and opens the fan.
    bRespondsUserInterface_ = false;
    flag_isAnmation_ = false;
    resetViewState();
    quillBack();
  } else if (name == kPickAnimation) {
    bRespondsUserInterface_ = false;
    resetViewState();
    quillBack();
  }
}

void ZEMenuAnimationView::animationDidStop(const std::string& name, bool, const std::any&) {
  // The pick runs on the UI animation system and not on the keyframe engine, so its end is passed
  // on to the common handler here.
  if (name == kPickAnimation) animationStoped(name, 1);
}

// --- Touches ---

double ZEMenuAnimationView::distanceFrom(gfx::Point a, gfx::Point b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

double ZEMenuAnimationView::scaleBalanceOfDistance(double distance) {
  // The scale falls with the square of the distance: 1.6 at the centre, about 1.52 at 20 points, 1
  // at about 55 and 0 at 90.
  return static_cast<float>(1.6 - kScaleFactor * distance * distance);
}

ui::View* ZEMenuAnimationView::hitTestButton(const ui::TouchSet& touches) {
  if (touches.empty()) return nullptr;
  gfx::Point p = touches.front()->locationInView(this);
  ui::View* hit = nullptr;
  for (auto* v : {ugcPhoto_.get(), ugcLBSCheckin_.get(), ugcWriteRecord_.get(), ugcAudioRecord_.get()}) {
    double s = scaleBalanceOfDistance(distanceFrom(p, v->center()));
    // The lower limit of 1 keeps distant icons at their normal size, where the formula alone would
    // shrink them.
    v->setTransform(gfx::AffineTransform::makeScale(std::max(s, 1.0), std::max(s, 1.0)));
    // Above 1.46 the finger is within about 26.6 points of the centre. If several icons qualify,
    // the later one in the list wins, so voice goes before the others.
    if (s > 1.46) {
      hit = v;
      if (v == ugcAudioRecord_.get()) return v;
    }
  }
  return hit;
}

void ZEMenuAnimationView::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
  if (animationStarted()) return;
  if (bRespondsUserInterface_) {
    // The flag stays set once a close has completed, so in later openings a press does nothing
    // here and touchesEnded decides.
    if (bStartedClose_) return;
    if (hitTestButton(touches)) return;
    startCloseAnimation();
    return;
  }
  // The frame has to grow first: the view clips its content, and the fan would be cut off at the
  // quill's corner.
  setFrame({0, 0, 320, superHeight()});
  startAnimation();
}

bool ZEMenuAnimationView::backOrCancel() {
  // Closed (only the quill shows) or still opening: not for the fan.
  if (!bRespondsUserInterface_) return false;
  startCloseAnimation();  // once: a running close ignores it
  return true;
}

void ZEMenuAnimationView::touchesMoved(const ui::TouchSet& touches, const ui::Event&) {
  if (!animationStarted() && bRespondsUserInterface_) hitTestButton(touches);
}

void ZEMenuAnimationView::touchesEnded(const ui::TouchSet& touches, const ui::Event&) {
  if (animationStarted() || !bRespondsUserInterface_) return;
  // The test is repeated at the lift, so what counts is where the finger leaves the screen, not
  // where it went down.
  if (auto* item = hitTestButton(touches))
    goIntoMenuItem(item);
  else
    startCloseAnimation();
}
