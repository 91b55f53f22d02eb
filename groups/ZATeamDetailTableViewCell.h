#pragma once

// The card of one group topic in the topic lists and the collected posts: the
// author's avatar (with the administrator badge), name and unread-reply badge, the
// post time, up to six lines of text, the pictures in a grid of three columns, the
// voice clip's player, the comment and like buttons with their counts and, for a
// topic with comments, a one-line strip that steps through the latest comments.
//
// The list wires the controls (tags, targets, the name and text views' delegate,
// the picture target); the cell only lays out. Row heights and the pictures a list
// fetches come from the item alone, without a cell.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ZEJson.h"
#include "platform/base/ScopedObservation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

class Uniview;
namespace ui {
class TableView;
}
class ZAHeaderIconView;
class ZAMsgTabNewTagView;

class ZATeamDetailTableViewCell : public ui::TableViewCell, public ui::ScrollViewDelegate {
 public:
  static constexpr const char* kReuseIdentifier = "ZATeamDetailTableViewCell";
  static constexpr double kCommentLineHeight = 19;
  // What a list takes a row to be until it measures it: a few lines and comments.
  static constexpr double kEstimatedHeight = 150;
  // The tag by which a row's voice player is found again.
  static constexpr int kPlayerTag = 3;

  explicit ZATeamDetailTableViewCell(const std::string& reuseIdentifier = kReuseIdentifier);
  ~ZATeamDetailTableViewCell() override;

  // Lays the cell out for a topic item; nothing for a value that is not one.
  void setInfo(const ZEJson& item);
  // The row height of a topic item; 100 for a value that is not one.
  static double height(const ZEJson& item);
  // What the list downloads before it draws the row again: the author's avatar and
  // the item's "pic", each when non-empty and not in the picture cache's memory.
  static std::vector<std::string> imageDownloadTaskArray(const ZEJson& item);
  // "99+" past 99, else the number.
  static std::string countText(long long count);

  // Steps the comment strip one line (the list's 2 s ticker).
  void nextCommentWithAnimation();
  // Steps the comment strips of the topic rows in sight, unless the table is moving.
  static void nextCommentsInSight(ui::TableView& table);
  void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;

  // The liked look of the like button.
  void setLikeState();

  // A tap on a picture: its button (tagged with the picture's index) and the
  // item's pictures. The handler should hold its owner weakly.
  using ImageClick = std::function<void(ui::Button& button, const ZEJson& images)>;
  void addImageClickTarget(ImageClick click) { imageClick_ = std::move(click); }
  void imageButtonClicked(ui::Button& button);

  ZAHeaderIconView& flogoView() { return *flogoView_; }
  Uniview& fnameView() { return *fnameView_; }
  Uniview& recordView() { return *recordView_; }
  ui::ImageView& bgImageView() { return *bgImageView_; }
  ui::ImageView& admin() { return *admin_; }
  ZAMsgTabNewTagView& replyView() { return *replyView_; }
  ui::Label& timeLabel() { return *timeLabel_; }
  ui::Button& commentButton() { return *commentButton_; }
  ui::Label& commentLabel() { return *commentLabel_; }
  ui::ImageView& intervalImageView() { return *intervalImageView_; }
  ui::Button& likeButton() { return *likeButton_; }
  ui::Label& likeLabel() { return *likeLabel_; }
  ui::ImageView& bottomBgImageView() { return *bottomBgImageView_; }
  ui::ImageView& moreImageView() { return *moreImageView_; }
  ui::ScrollView& commentScrollView() { return *commentScrollView_; }
  const ZEJson& commentListJson() const { return commentListJson_; }
  int commentIndex() const { return commentIndex_; }
  const ZEJson& images() const { return images_; }
  // The picture views and their buttons, in that order per picture.
  const std::vector<ui::ViewRef>& imageViewArray() const { return imageViewArray_; }
  // The voice player shown, or null.
  ui::ViewRef playerView() const;

 private:
  void layoutComments(const ZEJson& comments, double& bottom);

  std::shared_ptr<ui::ImageView> bgImageView_, admin_, intervalImageView_, bottomBgImageView_, moreImageView_;
  std::shared_ptr<ZAHeaderIconView> flogoView_;
  std::shared_ptr<Uniview> fnameView_, recordView_;
  std::shared_ptr<ZAMsgTabNewTagView> replyView_;
  std::shared_ptr<ui::Label> timeLabel_, commentLabel_, likeLabel_;
  std::shared_ptr<ui::Button> commentButton_, likeButton_;
  std::shared_ptr<ui::ScrollView> commentScrollView_;
  base::ScopedObservation commentScrolling_;
  ZEJson commentListJson_;
  int commentIndex_ = 0;
  std::string topicid_;
  ZEJson images_;
  std::vector<ui::ViewRef> imageViewArray_;
  ImageClick imageClick_;
};
