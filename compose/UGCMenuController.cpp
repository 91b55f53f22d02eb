/*
 * Builds the keyframe tables that open and close the fan of menu icons, and drives the single
 * animation view that plays them. The public calls that change the menu go through initialize(),
 * which on its first run builds both tables, creates the view and hands it the tables; later runs
 * return at once. show() puts the view on the side panel, while the other calls only change its
 * alpha, hidden flag or touch handling. The view is given the addresses of this object's two group
 * vectors, so the vectors must stay in place for as long as the view may use them.
 */
#include "compose/UGCMenuController.h"

#include <numbers>

#include "compose/ZAComposerLaunching.h"
#include "frame/ZAUtils_Platform.h"
#include "frame/ZEFrameShell.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Screen.h"

TAVELO_REGISTER_CLASS(UGCMenuController);

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
using Params = std::vector<ZEAnimationParamsRef>;
using Group = ZEAnimationParamsGroup;

ZEAnimationParamsRef angle(float t, float a, float acc = 0) {
  return ZEAnimationParamsAngle::ZEAnimationParamsAngleWithTime(t, a, acc);
}
ZEAnimationParamsRef alpha(float t, float a) {
  return ZEAnimationParamsAlpha::ZEAnimationParamsAlphaWithTime(t, a);
}

bool newerOS() { return ZAUtils_Platform::sharedInstance().isCurrentOSMoreThan7(); }

// A guide-line keyframe on line 0; the status bar of newer systems moves every point down 20.
ZEAnimationParamsRef guide(float t, int x, int offsetx = 0) {
  return ZEAnimationParamsGuidLine::ZEAnimationParamsGuidLineWithTime(t, 0, x, offsetx, newerOS() ? 20 : 0);
}

// The order of the groups, the same for opening and closing: quill, background,
// then per item its icon's alpha, angle and path and its label's alpha.
struct Item {
  int icon, label;
};
constexpr Item kItems[] = {{ZEMenuAnimationView::kVoice, ZEMenuAnimationView::kVoiceLabel},
                           {ZEMenuAnimationView::kPhoto, ZEMenuAnimationView::kPhotoLabel},
                           {ZEMenuAnimationView::kRecord, ZEMenuAnimationView::kRecordLabel},
                           {ZEMenuAnimationView::kCheckIn, ZEMenuAnimationView::kCheckInLabel}};

// Returns 2 + 4 × 4 = 18 groups. Row i of `paths` belongs to kItems[i], so the rows must stay in
// the order voice, photo, record, check-in; the photo item, for example, fills places 6 to 9 of
// the result.
std::vector<ZEAnimationParamsGroupRef> groups(const Params& quill, const Params& fade, const Params& label,
                                              const Params& spin, const Params (&paths)[4]) {
  std::vector<ZEAnimationParamsGroupRef> out;
  out.push_back(
      Group::animationParamsGroupWithViewID(ZEMenuAnimationView::kQuill, ZEAnimationParams::kAngle, quill));
  out.push_back(Group::animationParamsGroupWithViewID(ZEMenuAnimationView::kBackground,
                                                      ZEAnimationParams::kAlpha, fade));
  for (int i = 0; i < 4; ++i) {
    out.push_back(Group::animationParamsGroupWithViewID(kItems[i].icon, ZEAnimationParams::kAlpha, fade));
    out.push_back(Group::animationParamsGroupWithViewID(kItems[i].icon, ZEAnimationParams::kAngle, spin));
    out.push_back(
        Group::animationParamsGroupWithViewID(kItems[i].icon, ZEAnimationParams::kGuidLine, paths[i]));
    out.push_back(Group::animationParamsGroupWithViewID(kItems[i].label, ZEAnimationParams::kAlpha, label));
  }
  return out;
}

// The second key repeats alpha 0 at 0.6, which holds the label back until the icon paths (done at
// 0.45) and spins (done at 0.5) are over.
Params labelIn() { return {alpha(0, 0), alpha(0.6f, 0), alpha(1.0f, 1)}; }
// Two keys share the time 0.2 with values 1 and 0, so the label drops out in one step instead of
// fading.
Params labelOut() { return {alpha(0, 1), alpha(0.2f, 1), alpha(0.2f, 0)}; }

}  // namespace

UGCMenuController::UGCMenuController() = default;
// The view is shared and the side panel can keep it after this object is gone. Clearing both
// pointers stops it from reading the vectors that are destroyed here.
UGCMenuController::~UGCMenuController() {
  if (menuAnimationView_) {
    menuAnimationView_->setOpenAnimationParams(nullptr);
    menuAnimationView_->setCloseAnimationParams(nullptr);
  }
}

// Null when the base class has no shared instance or when it is of another type, so check the
// result before use.
std::shared_ptr<UGCMenuController> UGCMenuController::sharedInstance() {
  return std::dynamic_pointer_cast<UGCMenuController>(ZEUGCMenu::sharedInstance());
}

void UGCMenuController::purgeSharedInstance() { ZEUGCMenu::purgeSharedInstance(); }

void UGCMenuController::buildOpenData() {
  if (openBuilt_) return;
  openBuilt_ = true;
  // The icons leave the quill at x 35, shoot 18 past their resting place, swing 9 short of it and
  // settle: voice runs 35, 80, 53, 62. The last x of a row is where the closing path has to pick
  // the icon up.
  const Params paths[4] = {
      {guide(0, 35), guide(0.3f, 80), guide(0.39f, 53), guide(0.45f, 62, 2)},
      {guide(0, 35), guide(0.3f, 127), guide(0.39f, 100), guide(0.45f, 109, 2)},
      {guide(0, 35), guide(0.3f, 179), guide(0.39f, 152), guide(0.45f, 161, 2)},
      {guide(0, 35), guide(0.3f, 243), guide(0.39f, 216), guide(0.45f, 225, 2)},
  };
  openAnimationData_ = groups({angle(0, 0, -10), angle(0.2f, kPi), angle(0.4f, 2 * kPi)},
                              {alpha(0, 0), alpha(0.2f, 0), alpha(0.5f, 1)}, labelIn(),
                              {angle(0, 0), angle(0.5f, 2 * kPi)}, paths);
  voiceOpenAnimationParams_ = Group::animationParamsGroupWithViewID(ZEMenuAnimationView::kVoiceTopicMark,
                                                                    ZEAnimationParams::kAlpha, labelIn());
}

void UGCMenuController::buildCloseData() {
  if (closeBuilt_) return;
  closeBuilt_ = true;
  // The rows start at the x where the opening rows end and all reach the quill at 0.5. Icons
  // farther out start earlier: the one at 225 leaves at 0.32, the one at 62 only at 0.48. Move a
  // resting place in both tables or the icon jumps.
  const Params paths[4] = {
      {guide(0.48f, 62), guide(0.5f, 35)},
      {guide(0.44f, 109), guide(0.5f, 35)},
      {guide(0.38f, 161), guide(0.5f, 35)},
      {guide(0.32f, 225), guide(0.5f, 35)},
  };
  // Negative angles turn the quill and icons the other way round from opening; the icons make two
  // turns here against one there.
  closeAnimationData_ = groups({angle(0, 0, -10), angle(0.2f, -kPi), angle(0.5f, -2 * kPi)},
                               {alpha(0, 1), alpha(0.2f, 1), alpha(0.5f, 0)}, labelOut(),
                               {angle(0, 0), angle(0.5f, -4 * kPi)}, paths);
  voiceCloseAnimationParams_ = Group::animationParamsGroupWithViewID(ZEMenuAnimationView::kVoiceTopicMark,
                                                                     ZEAnimationParams::kAlpha, labelOut());
}

void UGCMenuController::initialize() {
  // The view itself marks the work as done, so its frame is also worked out just once, from the
  // panel height at that moment.
  if (menuAnimationView_) return;
  buildOpenData();
  buildCloseData();
  auto panel = ZEFrameShell::shared().sidePanelView();
  double height = panel ? panel->bounds().size.height : ui::Screen::main().bounds().size.height;
  // The frame is anchored to the bottom edge: at height 568 with h 88 its top lies at 480.
  double h = newerOS() ? 88 : 68;
  menuAnimationView_ = std::make_shared<ZEMenuAnimationView>(gfx::Rect(0, height - h, 66, h));
  menuAnimationView_->setCloseAnimationParams(&closeAnimationData_);
  menuAnimationView_->setOpenAnimationParams(&openAnimationData_);
  menuAnimationView_->setVoiceTopicOpenAnimation(voiceOpenAnimationParams_);
  menuAnimationView_->setVoiceTopicCloseAnimation(voiceCloseAnimationParams_);
}

void UGCMenuController::show() {
  initialize();
  // Without a side panel the view is still prepared below but stays unattached; a later show()
  // attaches it. When already on the panel it is only raised above views added since.
  if (auto panel = ZEFrameShell::shared().sidePanelView()) {
    if (menuAnimationView_->superview() != panel.get()) {
      menuAnimationView_->removeFromSuperview();
      panel->addSubview(menuAnimationView_);
    } else {
      panel->bringSubviewToFront(menuAnimationView_.get());
    }
  }
  // Undoes what setHide, setMenuAlpha and setMenuEnable may have left behind.
  menuAnimationView_->setHidden(false);
  menuAnimationView_->setAlpha(1);
  menuAnimationView_->setUserInteractionEnabled(true);
}

void UGCMenuController::setHide(bool hide, bool animated) {
  initialize();
  // The animation blocks hold the view and not `this`, so they can finish even if the controller
  // has been purged meanwhile.
  auto view = menuAnimationView_;
  if (!animated) {
    view->setAlpha(hide ? 0 : 1);
    return;
  }
  ui::Animation::animate(
      0.3, [view, hide] { view->setAlpha(hide ? 0 : 1); }, [view, hide](bool) { view->setHidden(hide); });
}

void UGCMenuController::setMenuAlpha(float alpha) {
  initialize();
  menuAnimationView_->setAlpha(alpha);
  // A menu that is dimmed at all takes no touches: 0.99 turns them off and only 1 turns them on.
  menuAnimationView_->setUserInteractionEnabled(alpha >= 1);
}

float UGCMenuController::getMenuAlpha() const {
  // Reads 0 before the view exists, and unlike the setters does not create it.
  return menuAnimationView_ ? static_cast<float>(menuAnimationView_->alpha()) : 0.0f;
}

void UGCMenuController::setMenuEnable(bool enable) {
  initialize();
  menuAnimationView_->setUserInteractionEnabled(enable);
}

void UGCMenuController::setDelayHide() {
  // Calls still pending for this controller are dropped first, so that an earlier request cannot
  // reverse this one later.
  base::RunLoop::current().cancelCalls(this);
  setHide(true, true);
}

void UGCMenuController::setDelayShow() {
  base::RunLoop::current().cancelCalls(this);
  setHide(false, true);
}
