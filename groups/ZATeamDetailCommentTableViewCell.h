#pragma once

// One comment of a group topic's page: the author's avatar, the comment as rich
// text (its author's name first), the time and, on a comment on the topic
// itself, the reply button. A reply ("source_comment_id" other than "0") is
// indented under the comment it answers and has no reply button. The two lines
// at the row's foot stay hidden unless the page shows them.

#include <memory>
#include <string>
#include <vector>

#include "core/ZEJson.h"
#include "groups/TopicPersonCell.h"
#include "platform/ui/Button.h"

class ZATeamDetailCommentTableViewCell : public TopicPersonCell {
 public:
  static constexpr const char* kReuseIdentifier = "ZATeamDetailCommentTableViewCell";
  // The height of a row without a comment.
  static constexpr double kEmptyHeight = 56;

  ZATeamDetailCommentTableViewCell();

  static bool isMainComment(const ZEJson& comment);
  void setInfo(const ZEJson* comment);
  static double height(const ZEJson* comment);
  // The avatar address still to load, when the image cache lacks it.
  static std::vector<std::string> imageDownloadTaskArray(const ZEJson& comment);

  ui::View& lineView1() { return *lineView1_; }
  ui::View& lineView2() { return *lineView2_; }
  ui::Button& replyButton() { return *replyButton_; }

 private:
  std::shared_ptr<ui::View> lineView1_, lineView2_;
  std::shared_ptr<ui::Button> replyButton_;
};
