#pragma once

// The attached picture of a record or check-in at full size in a scroller, with
// delete and cancel. It decides nothing: it tells its delegate and closes; a tap
// anywhere else cancels.

#include <memory>

#include "frame/ZA3ViewController.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

class ZAWriteRecordPictureDelegate {
 public:
  virtual ~ZAWriteRecordPictureDelegate() = default;
  virtual void onClickLeftBtn(base::Object* sender) = 0;   // cancel
  virtual void onClickRightBtn(base::Object* sender) = 0;  // delete
};

class ZAWriteRecordPictureEditController : public ZA3ViewController {
 public:
  // Escape and the mouse's back button: as the cancel button.
  bool backOrCancel() override;
  static std::shared_ptr<ZAWriteRecordPictureEditController> presentFromController(
      const std::shared_ptr<ui::ViewController>& controller);

  void setDelegate(std::weak_ptr<ZAWriteRecordPictureDelegate> delegate) { delegate_ = std::move(delegate); }
  void setPicimage(const gfx::Image& image);
  const gfx::Image& picimage() const { return picimage_; }

  ui::ScrollView& scrollViewPicture() { return *scrollViewPicture_; }
  ui::ImageView& pictureView() { return *picture_view_; }
  ui::Button& deleteButton() { return *btn_delete_; }
  ui::Button& cancelButton() { return *btn_cancel_; }

  void toDelete(base::Object* sender);
  void toCancel(base::Object* sender);

 protected:
  ui::ViewRef loadView() override;

 private:
  std::shared_ptr<ui::ImageView> picture_view_;
  std::shared_ptr<ui::Button> btn_delete_, btn_cancel_;
  std::shared_ptr<ui::ScrollView> scrollViewPicture_;
  gfx::Image picimage_;
  std::weak_ptr<ZAWriteRecordPictureDelegate> delegate_;
};
