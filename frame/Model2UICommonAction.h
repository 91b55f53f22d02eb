#pragma once

// The shared tap dispatcher: turns the touch dictionary of a tap on a laid-out
// item ({"touch_type", "touch_info"}) into the step every screen takes alike:
//   1 user        -> "ZAProfileViewController" with the user dictionary
//   2 web link    -> "ZAWebViewController" {"webUrl", "zoom", "autoTitle"}
//   3 video link  -> the video screen presented over the whole application
//   4 topic       -> "ZATopicFinalViewController" (not from that screen itself)
//   5 re-share    -> "ZADetailViewController" {"fuid", "repasteId", "repasteTitle", "image"}
//   13 check-in picture -> the full-screen photo view
//   18, 19 gifts  -> "ZASendGiftViewController"
//   31 group      -> "ZATeamDetailViewController" {"gid", "title"}
// Screens are pushed by registry id on the given stack from the given screen, so
// an id the registry lacks, or a screen that is not the top one, opens nothing;
// other codes belong to the screens and do nothing here.

#include <memory>
#include <string>

#include "platform/base/Value.h"
#include "platform/gfx/Image.h"

namespace ui {
class ViewController;
}
class ZENavigationController;
class Widget;

// The video screen, which another feature registers as "ZAWebVideoViewController".
class ZAWebVideoPresenting {
 public:
  virtual ~ZAWebVideoPresenting() = default;
  // Takes the data ("kWebVideo_Param_Str_Link", "kWebVideo_Param_Int_Type") and
  // presents itself modally over `from`.
  virtual void presentFromController(const std::shared_ptr<ui::ViewController>& from,
                                     const base::DictionaryRef& data) = 0;
};

// The full-screen photo view, which another feature registers as "ZAPhotoDetailView".
class ZAPhotoDetailShowing {
 public:
  virtual ~ZAPhotoDetailShowing() = default;
  virtual void showPhoto(const std::string& url) = 0;
  // The picture itself, full screen (a composer's attached picture).
  virtual void showPhotoWithImage(const gfx::Image& /*image*/) {}
};

class Model2UICommonAction {
 public:
  static void handleCommonMessages(const base::Value& touch, ZENavigationController* navigationController,
                                   Widget* currentViewController);
};
