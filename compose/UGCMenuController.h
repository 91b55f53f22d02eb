#pragma once

// The floating create menu: the one controller of the quill and its fan, built
// once with its keyframe data, put over the side panel by the shell and shown,
// hidden or dimmed as the panels move.

#include <memory>
#include <vector>

#include "compose/ZEMenuAnimationView.h"
#include "frame/ZEUGCMenu.h"

class UGCMenuController : public ZEUGCMenu {
 public:
  UGCMenuController();
  ~UGCMenuController() override;

  // The shared controller (the one the screen frame reaches by name).
  static std::shared_ptr<UGCMenuController> sharedInstance();
  static void purgeSharedInstance();

  void show() override;
  void setHide(bool hide, bool animated) override;
  void setMenuAlpha(float alpha) override;
  float getMenuAlpha() const override;
  void setMenuEnable(bool enable) override;
  void setDelayHide() override;
  void setDelayShow();

  const std::shared_ptr<ZEMenuAnimationView>& menuAnimationView() const { return menuAnimationView_; }
  const std::vector<ZEAnimationParamsGroupRef>& openAnimationData() const { return openAnimationData_; }
  const std::vector<ZEAnimationParamsGroupRef>& closeAnimationData() const { return closeAnimationData_; }

 private:
  void initialize();
  void buildOpenData();
  void buildCloseData();

  std::shared_ptr<ZEMenuAnimationView> menuAnimationView_;
  std::vector<ZEAnimationParamsGroupRef> openAnimationData_, closeAnimationData_;
  bool openBuilt_ = false, closeBuilt_ = false;
  ZEAnimationParamsGroupRef voiceOpenAnimationParams_, voiceCloseAnimationParams_;
};
