#pragma once

// Two layers of snow falling behind the side panels: a quick layer every 25 s
// (and 5.9 s apart) and a slow one every 28.125 s after 2.775 s, the slow one
// first starting 9.5 s after the quick one.

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

class ZASnowBgAnimationView : public ui::View {
 public:
  static constexpr double kQuickHeight = 358;
  static constexpr double kSlowHeight = 189;

  static std::shared_ptr<ZASnowBgAnimationView> sharedInstance();
  explicit ZASnowBgAnimationView(const gfx::Rect& frame);
  ~ZASnowBgAnimationView() override;

  void startAnimation();
  void closeAnimation();
  bool isRunning() const { return running_; }
  ui::ImageView& quickLayer() { return *quickLayer_; }
  ui::ImageView& slowLayer() { return *slowLayer_; }

 private:
  void _startAnimation();
  void _startQuickAnimation();
  void _startSlowAnimation();
  struct Fall {
    std::shared_ptr<ui::ImageView> ZASnowBgAnimationView::*layer;
    double height, duration, delay, pause;
    const char* call;
  };
  void fall(const Fall& f);
  std::shared_ptr<ZASnowBgAnimationView> self();

  bool running_ = false;
  std::shared_ptr<ui::ImageView> quickLayer_, slowLayer_;
};
