#pragma once

// One row of the outbox: the item's thumbnail, its styled title, a state icon and
// text, and a button that retries a failed item or cancels any other one.

#include <functional>
#include <memory>
#include <string>

#include "core/ZEUploadQueueItemDetailInfo.h"
#include "layout/Uniview.h"
#include "layout/rich_style.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class ZAUploadQueueViewCell : public ui::View, public UniviewDelegate {
 public:
  using DeleteAction = std::function<void(ZAUploadQueueViewCell&)>;
  static constexpr double kWidth = 320;
  static constexpr double kHeight = 54;

  // A row view with its outlets in place and set up (the interface file, in code).
  static std::shared_ptr<ZAUploadQueueViewCell> instance();
  ZAUploadQueueViewCell();

  // Shows the item (no detail info: no texts) in the display state.
  void loadinfo(const ZEUploadQueueItemDetailInfoRef& info, int state);
  // State icon, state text and button title of the display state.
  void loadinfostate(int state);
  void setEditing(bool editing) { setEditing(editing, false); }
  void setEditing(bool editing, bool animated);
  bool isEditing() const { return Editing_; }
  // Who is told when the action button is pressed; the target only names the registration.
  void deleteAction(const void* target, DeleteAction action);
  void toDelete();

  const std::string& itemId() const { return itemId_; }
  void setItemId(std::string id) { itemId_ = std::move(id); }
  int state() const { return state_; }

  ui::ImageView& pic_icon() { return *pic_icon_; }
  ui::Label& title() { return *title_; }
  ui::ImageView& Item_Icon() { return *Item_Icon_; }
  ui::Label& Item_State_label() { return *Item_State_label_; }
  ui::Button& DeleteBtn() { return *DeleteBtn_; }
  Uniview& titileUniview() { return *titileUniview_; }

 private:
  void awakeFromNib();

  std::shared_ptr<ui::ImageView> pic_icon_;
  std::shared_ptr<ui::ImageView> thumbnail_;
  std::shared_ptr<ui::Label> title_;
  std::shared_ptr<ui::ImageView> Item_Icon_;
  std::shared_ptr<ui::Label> Item_State_label_;
  std::shared_ptr<ui::Button> outletButton_;
  std::shared_ptr<ui::Button> DeleteBtn_;
  std::shared_ptr<Uniview> titileUniview_;
  bool Editing_ = false;
  std::string itemId_;
  int state_ = 0;
  const void* deleteTarget_ = nullptr;
  DeleteAction deleteTargetSel_;
  RichStyleRef tilteStyleBlack_;
  RichStyleRef titleStyleBlue_;
};
