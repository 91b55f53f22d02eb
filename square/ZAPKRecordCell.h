#pragma once

// One opinion of a debate as a speech bubble: the author's avatar on the camp's
// side (red left, blue right) and the text in a bubble of the camp's colour,
// sized to the text (15 points, at most 180 wide).

#include <memory>
#include <string>

#include "frame/ZEUIImageView.h"
#include "platform/base/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

class ZAPKRecordCell : public ui::View {
 public:
  static constexpr int kTag = 1001;
  static constexpr double kAvatarSide = 50;
  static std::shared_ptr<ZAPKRecordCell> instanceWithNib();
  ZAPKRecordCell();

  void setPktype(const std::string& type) { pktype_ = type; }
  const std::string& pktype() const { return pktype_; }
  void setData(const base::Value& item);

  const std::shared_ptr<ZEUIImageView>& redImageview() const { return redImageview_; }
  const std::shared_ptr<ZEUIImageView>& blueImageview() const { return blueImageview_; }
  const std::shared_ptr<ui::Button>& contentButton() const { return contentButton_; }

 private:
  std::shared_ptr<ZEUIImageView> redImageview_, blueImageview_;
  std::shared_ptr<ui::Button> contentButton_;
  base::Value data_;
  std::string pktype_;
};
