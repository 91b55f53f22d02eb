#pragma once

// The rows of the comment and forward lists. A comment row: the avatar, the name
// and "：" with the text running on after it, the time below; replies indented
// under their main comment, a reply button on main comments, and a separator
// under the last row of a thread. A forward row: avatar, name, text and time.

#include "layout/ZEModel2UI.h"

class ZACommentsModel2UI : public ZEModel2UI {
 public:
  static constexpr int kTouchReply = 21;
  static constexpr const char* kShowBottomSepline = "should_show_bottom_sepline";

  base::DictionaryRef modelListData(const base::ArrayRef& list, const base::Value& item,
                                    ui::IndexPath indexPath, int width, bool onlyComputeHeight) override;
  base::DictionaryRef itemData(const base::Value& item, ui::IndexPath indexPath, int width,
                               bool onlyComputeHeight) override;
  // The reply information of a main comment row.
  static base::DictionaryRef replyInfo(const base::Value& row, ui::IndexPath indexPath);
  static base::DictionaryRef layout(const base::Value& row, bool nextIsMain, ui::IndexPath indexPath,
                                    bool onlyComputeHeight);
};

class ZAForwardModel2UI : public ZEModel2UI {
 public:
  base::DictionaryRef itemData(const base::Value& item, ui::IndexPath indexPath, int width,
                               bool onlyComputeHeight) override;
  static base::DictionaryRef parseUserInfoOfForward(const base::Value& row);
};
