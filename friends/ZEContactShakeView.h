#pragma once

// The contact shake's view: an upper part with a prompt line and two pictures side
// by side (their texts and images are the caller's), and below it a list for
// results. The upper part takes two fifths of the height.

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class ZEContactShakeView : public ui::View {
 public:
  explicit ZEContactShakeView(const gfx::Rect& frame);

  ui::View& shakeView() { return *shakeView_; }
  ui::Label& promptLabel() { return *promptLabel_; }
  ui::ImageView& shakeImageA() { return *shakeImageA_; }
  ui::ImageView& shakeImageB() { return *shakeImageB_; }
  ui::TableView& listView() { return *listView_; }

 private:
  std::shared_ptr<ui::View> shakeView_;
  std::shared_ptr<ui::Label> promptLabel_;
  std::shared_ptr<ui::ImageView> shakeImageA_, shakeImageB_;
  std::shared_ptr<ui::TableView> listView_;
};
