#pragma once

// The one-time coach mark: a dimmed overlay in a window of its own with a hint
// picture left undimmed. Each hint index (0 to 9) is flagged once shown, per
// version of the client, in "<Documents>/<version>_internalGuide.plist". The
// first touch anywhere hides the hint; inside the touch rectangle it passes
// through to the application.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

class ZAInternalGuideView : public ui::View {
 public:
  static constexpr int kFlagCount = 10;
  static constexpr int kLaunchHint = 8;

  // Made on first use from the main screen's bounds.
  static std::shared_ptr<ZAInternalGuideView> sharedInstance();
  // Forgets the shared instance (tests); the next use reads the flags again.
  static void purgeSharedInstance();

  explicit ZAInternalGuideView(const gfx::Rect& frame);
  ~ZAInternalGuideView() override;

  // Shows hint `index` unless it was shown before; answers whether it shows.
  bool show(int index, const gfx::Rect& touchRect, const gfx::Rect& imageFrame, double imageLeftCap,
            double imageTopCap);
  bool needShow(int index) const;
  void setItemState(int index);
  // Hides the hint a moment later.
  void hidden();
  void hiddenInternalGuideWidnow();

  // 1 portrait, 2 upside down, 3 and 4 landscape; anything else changes nothing.
  void applyOrientation(int statusBarOrientation);

  void loadConfig();
  void saveConfig() const;
  static std::string configFilePath();
  // The picture of a hint index, empty for 9 and beyond.
  static std::string imageNameForIndex(int index);

  const std::vector<bool>& configList() const { return configList_; }
  int currentType() const { return currentType_; }
  const gfx::Rect& touchRect() const { return touchRect_; }
  const gfx::Rect& imageRect() const { return imageRect_; }
  const std::shared_ptr<ui::Window>& guideWindow() const { return guideWindow_; }
  ui::ImageView& imageView() { return *imageView_; }

  View* hitTest(gfx::Point point, const ui::Event* event = nullptr) override;
  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

 private:
  std::shared_ptr<ui::Window> guideWindow_;
  std::shared_ptr<ui::ImageView> imageView_;
  std::vector<bool> configList_;
  int currentType_ = 0;
  gfx::Rect touchRect_;
  gfx::Rect imageRect_;
};
