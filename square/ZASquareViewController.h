#pragma once

// The square: the right-hand side panel. The signed-in user's cover picture
// fills it and a grid of large buttons (three to a row, from the bundle's
// "square" list) opens the square's pages on the square's own widget stack,
// which the side-panel container then slides over the panel.

#include <memory>
#include <string>

#include "platform/base/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

class ZASquareButton : public ui::View {
 public:
  ZASquareButton();
  static std::shared_ptr<ZASquareButton> createSquareBuutonWithBgImage(const gfx::Image& bgImage,
                                                                       const gfx::Image& bgPressedImage,
                                                                       const gfx::Image& iconImage,
                                                                       const std::string& title);
  const std::shared_ptr<ui::Button>& button() const { return button_; }
  const std::shared_ptr<ui::Label>& label() const { return label_; }

 private:
  std::shared_ptr<ui::Button> button_;
  std::shared_ptr<ui::Label> label_;
};

class ZASquareViewController : public ui::ViewController, public ui::ImageDownloaderDelegate {
 public:
  static constexpr int kMenuTag = 89;
  static constexpr const char* kVoiceTopic = "#手机桔瓦发语音#";

  ZASquareViewController();
  ~ZASquareViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void squareButtonPressed(int tag);
  void setCoverUrl(const std::string& url);
  void addObserverOnMyUserInfo();
  void removeObserverOnMyUserInfo();
  void createSquareMenu();
  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;

  // The top of row `row` (0 first) on a screen of the height.
  static double rowTop(int row, double screenHeight);

  const base::ArrayRef& buttonArray() const { return buttonArray_; }
  const std::shared_ptr<ui::ImageView>& bgImageView() const { return bgImageView_; }
  const std::shared_ptr<ui::ScrollView>& menuScrollView() const { return menuScrollView_; }

 protected:
  ui::ViewRef loadView() override;

 private:
  base::ArrayRef buttonArray_;
  std::shared_ptr<ui::ImageView> bgImageView_;
  std::shared_ptr<ui::ScrollView> menuScrollView_;
  int userInfoObservation_ = -1;
};
