#pragma once

// A row of a topic's page that starts with a person: on a clear ground, the
// avatar at the left, a line of rich text beside it and the time under the
// text. The rows add their own lines and buttons after these.

#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class Uniview;
class ZAHeaderIconView;

class TopicPersonCell : public ui::TableViewCell {
 public:
  // The avatar as loaded for the row.
  void setLogoImage(const gfx::Image& image, int sex);

  ZAHeaderIconView& flogoView() { return *flogoView_; }
  const std::shared_ptr<ZAHeaderIconView>& flogoViewRef() const { return flogoView_; }
  Uniview& contentUniView() { return *contentUniView_; }
  const std::shared_ptr<Uniview>& contentUniViewRef() const { return contentUniView_; }
  ui::Label& timeLabel() { return *timeLabel_; }

 protected:
  // The text starts `textWidth` wide; a row sets its height when it is filled.
  TopicPersonCell(const std::string& reuseIdentifier, double textWidth);

  std::shared_ptr<ZAHeaderIconView> flogoView_;
  std::shared_ptr<Uniview> contentUniView_;
  std::shared_ptr<ui::Label> timeLabel_;
};
