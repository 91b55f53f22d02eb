/*
 * Connects taps on the photo screen's buttons and filter entries to the camera, the sliding panel
 * and a single delegate. An entry reports its tap through a Target that receives the button, and
 * ZETakePhotoControls::filterIconClicked takes the same argument, so it fits as that callback. The
 * controls share ownership of their views and camera but hold the delegate by plain pointer. Panel
 * visibility is a flag, while the frame functions take visibility as an argument, so a caller can
 * ask for the layout of either state.
 */
#pragma once

// The controls over the camera and the photo filter screen: flash, front/back
// switch, depth-of-field and filter buttons, and the sliding panel of ten
// filters. A plain object that puts its views into the screen's view; it writes
// the shared filter settings, remembers the chosen entry and the panel's scroll
// position in the preferences, drives the camera and asks its delegate to redraw.

#include <memory>
#include <string>
#include <vector>

#include "compose/ColorTrackingCamera.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

// Receiver of the controls' events. ZETakePhotoControls keeps a plain pointer to it, so the
// implementer must outlive the controls or be cleared with setDelegate(nullptr) before it goes.
class ZETakePhotoDelegate {
 public:
  virtual ~ZETakePhotoDelegate() = default;
  virtual void photoConfigChanged() = 0;
  virtual void onMaskPinch(ui::GestureRecognizer& recognizer) = 0;
  virtual void onMaskPan(ui::GestureRecognizer& recognizer) = 0;
};

// One panel entry: icon button, frame, title.
class FilterImageView : public ui::View {
 public:
  using Target = std::function<void(ui::Button&)>;
  // The title comes by pointer here but by reference in the constructor, so the factory has to
  // turn it into a string before it builds the view.
  static std::shared_ptr<FilterImageView> filterImageViewWithIcon(const gfx::Image& icon,
                                                                  const std::string* title, int tag,
                                                                  Target target);
  FilterImageView(const gfx::Image& icon, const std::string& title, int tag, Target target);

  void filterIconClicked(ui::Button& button);
  void setHorizonal(bool horizonal);
  bool horizonal() const { return horizonal_; }
  ui::Label& myTitle() { return *myTitle_; }
  ui::Button& myButton() { return *myButton_; }

 private:
  std::shared_ptr<ui::Button> myButton_;
  std::shared_ptr<ui::ImageView> myImage_;
  std::shared_ptr<ui::Label> myTitle_;
  std::string title_;
  Target filterTarget_;
  bool horizonal_ = false;
};

// Must already be owned by a std::shared_ptr when shared_from_this() is called; a call from the
// constructor, or on a stack object, throws std::bad_weak_ptr.
class ZETakePhotoControls : public std::enable_shared_from_this<ZETakePhotoControls> {
 public:
  // This key and the next name values kept in the preferences, so renaming one leaves the earlier
  // saved value unread.
  static constexpr const char* kFilterIndexKey = "filter_index";
  static constexpr const char* kFilterScrollOffsetKey = "filter_scroll_view_offset";
  static constexpr int kEntries = 10;
  // Unscoped, so these values pass as the int tag of makeButton without a cast.
  enum Tag {
    kFilterButtonTag = 104,
    kDepthButtonTag = 105,
    kFlashButtonTag = 106,
    kSwitchButtonTag = 107,
    kScrollViewTag = 108,
    kSelectionMarkTag = 101,
    kFirstEntryTag = 102
  };

  explicit ZETakePhotoControls(const std::shared_ptr<ui::View>& superView);
  ~ZETakePhotoControls();

  void setFilterIndex(int index);
  void filterIconClicked(ui::Button& button);
  void setDepthFieldIndex(int type);
  void onDepthFieldClicked();
  void resetDisp();
  void synthesize();
  void onLightClick();
  void onSwitchClick();
  void onFilterButtonClicked();
  void setFilterPannelDisplay(bool shown);
  // Sets the flag alone, as hideFilterView() does; neither moves a view, so the panel's frame has
  // to be changed separately.
  void setFilterViewVisible(bool visible) { filterViewVisible_ = visible; }
  void hideFilterView() { filterViewVisible_ = false; }
  void setDeviceOrientaion(int orientation);

  gfx::Rect flashBtnPosition() const;
  gfx::Rect switchBtnPosition() const;
  gfx::Rect filterBtnPosition(bool visible) const;
  gfx::Rect depthBtnPostion(bool visible) const;
  gfx::Rect scrollViewFrame(bool visible) const;

  void showControllButton(bool animated);
  void hideControllButton(bool animated);
  void hideTopButton(bool animated);
  void hideEffectControll(bool hide);
  void setHidden(bool hidden);

  void start();
  void stop();
  void shutCaptureStop();
  int currentDevicePosition() const;
  bool filterEffectUsed() const { return true; }
  void anchorSubViewsTo(const std::shared_ptr<ui::View>& view);
  void setDepthFieldIcons(std::vector<gfx::Image> icons);
  void onMaskPinch(ui::GestureRecognizer& recognizer);
  void onMaskPan(ui::GestureRecognizer& recognizer);
  static double offsetY();

  void setDelegate(ZETakePhotoDelegate* delegate) { delegate_ = delegate; }
  ZETakePhotoDelegate* delegate() const { return delegate_; }
  // Returns a reference to the member, so copy the pointer to keep the layout alive longer than
  // the controls.
  const std::shared_ptr<ui::View>& filterSelectorLayout() const { return filterSelectorLayout_; }
  ui::ScrollView& filterScrollView() { return *filterScrollView_; }
  bool filterViewVisible() const { return filterViewVisible_; }
  int deviceOrientaion() const { return deviceOrientaion_; }
  int filterIndex() const { return filterIndex_; }
  bool hidden() const { return false; }
  const std::shared_ptr<ui::Button>& flashButton() const { return flashButton_; }
  const std::shared_ptr<ui::Button>& switchButton() const { return switchButton_; }
  const std::shared_ptr<ui::Button>& filterButton() const { return filterButton_; }
  const std::shared_ptr<ui::Button>& depthFieldButton() const { return depthFieldButton_; }

 private:
  void moveEffectViews();
  std::shared_ptr<ui::Button> makeButton(const gfx::Rect& frame, int tag, std::function<void()> action);

  // Declared ahead of camera_ because members are initialised in this order, and the pointer must
  // be set before a reference can bind to the camera it holds. A reference cannot be rebound, so
  // replacing this pointer later would leave camera_ on the former camera.
  std::shared_ptr<ColorTrackingCamera> cameraRef_;
  ColorTrackingCamera& camera_;
  std::shared_ptr<ui::Button> flashButton_, switchButton_, filterButton_, depthFieldButton_;
  std::shared_ptr<ui::View> filterSelectorLayout_;
  std::shared_ptr<ui::ScrollView> filterScrollView_;
  std::vector<gfx::Image> depthFieldIcons_;
  bool filterViewVisible_ = false;
  int deviceOrientaion_ = 0;
  int filterIndex_ = 0;
  double screenHeight_ = 480;
  // Not owned, and null until setDelegate() is called, so test it before use.
  ZETakePhotoDelegate* delegate_ = nullptr;
};
