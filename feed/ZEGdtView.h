#pragma once

// The feed's ad row (245 points high): the advertiser's icon and name, the ad's
// text and picture, and a button that opens the ad's link when its kind allows.
// The list controller creates it by name ("ZEGdtView") for its ad row.

#include <memory>
#include <string>

#include "core/ZEJson.h"
#include "frame/ObjectListModelController.h"
#include "platform/ui/View.h"

class ZAWebImageView;
namespace ui {
class Button;
class Label;
}  // namespace ui

class ZEGdtView : public ui::View, public ZEGdtViewing {
 public:
  ZEGdtView();
  static std::shared_ptr<ZEGdtView> instanceWithNib();

  void setData(const ZEJson& data) override;
  // The download button's action (both names of the original are kept alike).
  void donloadClick();
  void donwloadClick() { donloadClick(); }
  // The link the click opens: the ad's link with the act type and the click place.
  std::string clickUrl() const;

  const std::string& url() const { return url_; }
  const std::string& viewid() const { return viewid_; }
  const std::string& acttype() const { return acttype_; }
  const std::shared_ptr<ZAWebImageView>& gdtHeadImageView() const { return gdtHeadImageView_; }
  const std::shared_ptr<ZAWebImageView>& gdtContentImageView() const { return gdtContentImageView_; }
  const std::shared_ptr<ui::Label>& gdtNameText() const { return gdtNameText_; }
  const std::shared_ptr<ui::Label>& gdtContentText() const { return gdtContentText_; }
  const std::shared_ptr<ui::Button>& downButton() const { return downButton_; }

 private:
  std::shared_ptr<ZAWebImageView> gdtHeadImageView_, gdtContentImageView_;
  std::shared_ptr<ui::Label> gdtNameText_, gdtContentText_;
  std::shared_ptr<ui::Button> downButton_;
  std::string url_, viewid_, acttype_;
};
