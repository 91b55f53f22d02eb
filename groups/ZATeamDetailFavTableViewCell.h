#pragma once

// One user who collected a group topic: avatar, "<name>:收藏发言" and the time
// of the collection. Every row is 56 points tall.

#include <memory>
#include <string>
#include <vector>

#include "core/ZEJson.h"
#include "groups/TopicPersonCell.h"

class ZATeamDetailFavTableViewCell : public TopicPersonCell {
 public:
  static constexpr const char* kReuseIdentifier = "ZATeamDetailFavTableViewCell";
  static constexpr double kHeight = 56;

  ZATeamDetailFavTableViewCell();

  void setInfo(const ZEJson* collector);
  static double height(const ZEJson*) { return kHeight; }
  static std::vector<std::string> imageDownloadTaskArray(const ZEJson& collector);

 private:
  std::shared_ptr<ui::View> lineView1_, lineView2_;
};
