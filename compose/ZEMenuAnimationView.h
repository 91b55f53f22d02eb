#pragma once

// The floating create menu's view: the quill in the bottom-left corner and the
// fan of four items (voice, photo, check-in, record) with their labels, which
// fly out along an arc played by the keyframe engine. A touch on the quill opens
// the fan; lifting the finger on an item picks it (the item zooms away and its
// composer opens 0.2 s later); a touch anywhere else closes the fan.
//
// Closed, the view covers only the quill's corner; open, the whole side panel.

#include <memory>
#include <string>
#include <vector>

#include "compose/ZEAnimationView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

class ZEMenuAnimationView : public ZEAnimationView,
                            public ZEAnimationViewDelegate,
                            public ui::AnimationDelegate {
 public:
  enum Tag {
    kQuill = 101,
    kPhoto = 102,
    kCheckIn = 103,
    kRecord = 104,
    kVoice = 105,
    kPhotoLabel = 112,
    kCheckInLabel = 113,
    kRecordLabel = 114,
    kVoiceLabel = 115,
    kBackground = 201,
    kVoiceTopicMark = 901,
  };
  static constexpr const char* kOpenAnimation = "OPENANIMATIONID";
  static constexpr const char* kCloseAnimation = "CLOSEANIMATIONID";
  static constexpr const char* kPickAnimation = "CLOSEANIMATIONID2";
  // Within this distance of an icon's centre the icon is under the finger.
  static constexpr double kScaleFactor = 0.00019753086419753088;

  explicit ZEMenuAnimationView(const gfx::Rect& frame);

  void setOpenAnimationParams(std::vector<ZEAnimationParamsGroupRef>* list) { openAnimationParams_ = list; }
  void setCloseAnimationParams(std::vector<ZEAnimationParamsGroupRef>* list) { closeAnimationParams_ = list; }
  void setVoiceTopicOpenAnimation(ZEAnimationParamsGroupRef g) { voiceTopicOpenAnimation_ = std::move(g); }
  void setVoiceTopicCloseAnimation(ZEAnimationParamsGroupRef g) { voiceTopicCloseAnimation_ = std::move(g); }

  void startAnimation();
  void startCloseAnimation();
  void startCloseAnimation(ui::View* item);
  void goIntoMenuItem(ui::View* item);
  void openMenu(int tag);
  void resetViewState();
  void setBackImage();
  void setDefalutImage();
  void _checkVoiceTopic();

  // The item icon under the touch (nullptr for none); magnifies the icons near it.
  ui::View* hitTestButton(const ui::TouchSet& touches);
  static double distanceFrom(gfx::Point a, gfx::Point b);
  static double scaleBalanceOfDistance(double distance);

  // Both delegate families announce a start; the keyframe one is the one this view answers.
  using ui::AnimationDelegate::animationWillStart;
  void animationWillStart(const std::string&) override {}
  void animationStoped(const std::string& name, float finished) override;
  void animationDidStop(const std::string& name, bool finished, const std::any& context) override;

  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesCancelled(const ui::TouchSet&, const ui::Event&) override {}
  // Escape and the mouse's back button close the open fan, as a touch beside it does.
  bool backOrCancel() override;

  bool bRespondsUserInterface() const { return bRespondsUserInterface_; }
  bool bClickedAnimating() const { return bClickedAnimating_; }
  bool bStartedClose() const { return bStartedClose_; }
  bool flagIsAnimation() const { return flag_isAnmation_; }
  int menuIndex() const { return menuIndex_; }
  ui::Button& menuButton() { return *menuButton_; }
  ui::ImageView* icon(int tag) const;

 private:
  std::shared_ptr<ui::ImageView> ugcLabelWithImageRes(const std::string& name, gfx::Point origin, int tag);
  std::shared_ptr<ui::ImageView> icon(const std::string& name, int tag, double h);
  std::vector<GuidLineRef> guideLines() const;
  double superHeight() const;

  std::shared_ptr<ui::ImageView> ugcAudioRecord_, ugcPhoto_, ugcLBSCheckin_, ugcWriteRecord_;
  bool bRespondsUserInterface_ = false;
  int menuIndex_ = 0;
  bool bClickedAnimating_ = false;
  bool bStartedClose_ = false;
  std::shared_ptr<ui::Button> menuButton_;
  bool flag_isAnmation_ = false;
  ZEAnimationParamsGroupRef voiceTopicOpenAnimation_, voiceTopicCloseAnimation_;
  // The controller's lists (the controller outlives its view).
  std::vector<ZEAnimationParamsGroupRef>* openAnimationParams_ = nullptr;
  std::vector<ZEAnimationParamsGroupRef>* closeAnimationParams_ = nullptr;
};
