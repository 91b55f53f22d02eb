#pragma once

// The check-in flow: the place picker comes up first (modally, in a navigation
// controller of its own); a picked place pushes the composer over it with the
// place on a small map. The composer takes a short text (no line breaks, at most
// 400 characters) with friends and faces put in by their pickers, and at most one
// photo; sending queues a ZAUploadDataCheckIn and closes the flow. Back (or
// "重新选择位置") returns to the picker with text and photo kept. Openers with a
// place already chosen (the nearby screens) see the composer at once.
//
// The flow keeps itself alive from opening until it sends or the picker is left
// without a pick. Opened by name too ("ZACheckInController", ZAComposerLaunching,
// argument {"appendText"}).

#include <memory>
#include <string>

#include "compose/ComposeViews.h"
#include "compose/ComposerPhotoFlow.h"
#include "compose/ComposerTextEditing.h"
#include "compose/ZAComposerHooks.h"
#include "feed/ZAPictureDetailViewing.h"
#include "layout/ZAUIPlaceHolderTextView.h"
#include "location/ZALBSDetailController.h"
#include "location/ZEMapView.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

class ZACheckInController : public ui::ViewController,
                            public ComposerTextEditing,
                            public ZALBSDetailControllerDelegate,
                            public ui::ActionSheetDelegate,
                            public ZAPictureDetailSourceDelegate,
                            public ZAPictureDetailViewDelegate {
 public:
  // Escape and the mouse's back button: as the back button.
  bool backOrCancel() override;
  static constexpr std::size_t kMaxLength = 400;
  static constexpr int kLocationSheetTag = 1001;
  static constexpr double kInputWidth = compose_views::PictureHolder::kTextWidth,
                          kInputWidthWithPhoto = compose_views::PictureHolder::kTextWidthBesidePicture;

  // Opens the picker over `controller`; nothing without one.
  static std::shared_ptr<ZACheckInController> presentFromController(
      const std::shared_ptr<ui::ViewController>& controller);
  static std::shared_ptr<ZACheckInController> presentFromControllerAppendText(
      const std::shared_ptr<ui::ViewController>& controller, const std::string& text);
  // With a place (even an empty one) the composer shows over the picker at once.
  static std::shared_ptr<ZACheckInController> presentFromControllerCustomLocationInfo(
      const std::shared_ptr<ui::ViewController>& controller, const base::DictionaryRef& place);
  ~ZACheckInController() override;

  const base::DictionaryRef& place() const { return place_; }
  const std::shared_ptr<ZALBSDetailController>& picker() const { return picker_; }
  ZAUIPlaceHolderTextView& textViewOfInput();
  ui::Label& labelOfLocation() { return *placeBar_.label; }
  ui::Button& buttonOfLocation() { return *placeBar_.button; }
  ZEMapView* mapView() const { return map_.get(); }
  bool hasPhoto() const { return pictureHolder_.shown(); }
  const std::shared_ptr<ui::ActionSheet>& actionSheet() const { return sheet_; }
  // Alive on its own (between opening and sending or leaving).
  bool keepsItself() const { return self_ != nullptr; }

  void send();
  void toLocation();
  void toEmotion() { toggleFacePanel(); }
  void toFriend() { openFriendPicker(); }
  void toPhoto();
  void attachPhoto(const gfx::Image& photo);
  // The photo full screen; its right button takes the photo off.
  void showPhoto();
  void removePhoto();
  const std::shared_ptr<ZAPictureDetailViewing>& pictureViewer() const { return viewer_; }
  void backToPicker();

  void viewDidLoad() override;

  // The selection when there is one, else the character (or token) before the
  // cursor, as the keyboard's backspace.
  void faceInputViewBackWord(ZAFaceInputView&, const ZAFaceInputSubViewItem*) override {
    textViewOfInput_->deleteBackward();
  }
  void lbsDetailControllerDidSelected(ui::ViewController& picker, const base::DictionaryRef& place) override;
  void lbsDetailControllerWillDismiss(ui::ViewController& picker) override;
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
  int ZAPictureDetailNumOfPicture(ZAPictureDetailViewing& viewer) override;
  ZAPictureDetailPicture ZAPictureDetailImageFromIndex(ZAPictureDetailViewing& viewer,
                                                       ui::IndexPath path) override;
  void ZAPictureDetailLeftButtonClick(ZAPictureDetailViewing& viewer, int row) override;
  void ZAPictureDetailRightButtonClick(ZAPictureDetailViewing& viewer, int row) override;
  void ZAPictureDetailDidHide(ZAPictureDetailViewing& viewer) override;

  // The task of what the composer holds now (the arguments of a send).
  std::shared_ptr<ZETask> makeTask() const;

 protected:
  ui::ViewRef loadView() override;
  double facePanelRest() override { return view()->bounds().height(); }

 private:
  static std::shared_ptr<ZACheckInController> open(const std::shared_ptr<ui::ViewController>& controller,
                                                   const base::DictionaryRef* place, const std::string* text);
  void loadLocationInfo(const base::DictionaryRef& place);
  void clearLocation();
  std::shared_ptr<ZACheckInController> ref();

  std::shared_ptr<ZACheckInController> self_;
  std::shared_ptr<ZALBSDetailController> picker_;
  base::ScopedObservation pickerDelegation_;
  base::DictionaryRef place_ = base::Dictionary::make();
  base::DictionaryRef openingPlace_;
  std::string appendString_;
  std::shared_ptr<ComposerPhotoFlow> photoFlow_;
  std::shared_ptr<ZEMapView> map_;
  std::shared_ptr<ui::ActionSheet> sheet_;
  std::shared_ptr<ZAUIPlaceHolderTextView> textViewOfInput_;
  std::shared_ptr<ui::ImageView> imageViewOfInputBackground_;
  std::shared_ptr<ui::Button> buttonOfAt_, buttonOfEmotion_, buttonOfPhoto_;
  compose_views::PlaceBar placeBar_;
  compose_views::PictureHolder pictureHolder_;
  std::shared_ptr<ui::View> viewOfExitkeyBroad_;
  std::shared_ptr<ZAPictureDetailViewing> viewer_;
  base::ScopedObservation viewerHooks_;
};
