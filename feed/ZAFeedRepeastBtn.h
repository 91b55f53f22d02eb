#pragma once

// One entry of a re-share item: its kind's icon, its title and, for the first
// entry, a digest picture with the entry's abstract beside it.

#include <optional>
#include <string>

#include "core/ZEJson.h"
#include "frame/ZACommonImageView.h"
#include "layout/UniviewProtocols.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Control.h"

class ZAFeedRepeastBtn : public ui::Control, public UnivewViewRevoke, public UniviewParamClickable {
 public:
  ZAFeedRepeastBtn();
  explicit ZAFeedRepeastBtn(const gfx::Rect& frame);

  // Takes the entry in and answers the size it needs (259 wide).
  gfx::Size updateRepeateInfo(const ZEJson& entry, bool showDigestInfo);
  // The same size without a view.
  static gfx::Size sizeForEntry(const ZEJson& entry, bool showDigestInfo);
  // 10 (web page), 20 (diary), 30 (picture) or 40 (video).
  static int typeOfCategory(std::int64_t category);

  const std::string& title() const { return title_; }
  const std::optional<std::string>& digestTxt() const { return digestTxt_; }
  const std::optional<std::string>& digestImgUrl() const { return digestImgUrl_; }
  const gfx::Rect& digestTxtRect() const { return digestTxtRect_; }
  int type() const { return type_; }
  const ZACommonImageView& digestImgView() const { return *digestImgView_; }

  void setParam(base::Value param) { param_ = std::move(param); }
  void setTouchDelegate(TouchHandler handler) override { handler_ = std::move(handler); }
  const base::Value& param() const override { return param_; }
  void viewRevoked() override {}
  void setHighlighted(bool highlighted) override;

  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

 private:
  struct Layout {
    std::optional<std::string> picture, abstract;
    gfx::Rect abstractRect;
    double height = 33;
  };
  static Layout layoutOf(const ZEJson& entry, bool show);

  std::string title_;
  std::optional<std::string> digestTxt_, digestImgUrl_;
  gfx::Rect digestTxtRect_;
  int type_ = 10;
  gfx::Image typeIconImage_;
  std::shared_ptr<ZACommonImageView> digestImgView_;
  base::Value param_;
  TouchHandler handler_;
};
