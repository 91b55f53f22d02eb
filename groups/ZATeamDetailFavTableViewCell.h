#pragma once

// One user who collected a group topic: avatar, "<name>:收藏发言" and the time
// of the collection. Every row is 56 points tall.

#include <memory>
#include <string>
#include <vector>

#include "core/ZEJson.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class Uniview;
class ZAHeaderIconView;

class ZATeamDetailFavTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "ZATeamDetailFavTableViewCell";
  static constexpr double kHeight = 56;

  ZATeamDetailFavTableViewCell();

  void setInfo(const ZEJson* collector);
  static double height(const ZEJson*) { return kHeight; }
  static std::vector<std::string> imageDownloadTaskArray(const ZEJson& collector);
  void setLogoImage(const gfx::Image& image, int sex);

  ZAHeaderIconView& flogoView() { return *flogoView_; }
  const std::shared_ptr<ZAHeaderIconView>& flogoViewRef() const { return flogoView_; }
  Uniview& contentUniView() { return *contentUniView_; }
  const std::shared_ptr<Uniview>& contentUniViewRef() const { return contentUniView_; }
  ui::Label& timeLabel() { return *timeLabel_; }

 private:
  std::shared_ptr<ZAHeaderIconView> flogoView_;
  std::shared_ptr<Uniview> contentUniView_;
  std::shared_ptr<ui::Label> timeLabel_;
  std::shared_ptr<ui::View> lineView1_, lineView2_;
};
