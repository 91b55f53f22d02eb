#pragma once

// A row of the group search: the group row (ZATeamListViewCell) in the search's
// look, 82 points high; "加入" shows for a group the user has not joined.

#include <string>

#include "groups/ZATeamListViewCell.h"

class ZATeamSearchTableViewCell : public ZATeamListViewCell {
 public:
  explicit ZATeamSearchTableViewCell(const std::string& reuseIdentifier)
      : ZATeamListViewCell(reuseIdentifier, Look::kSearch) {}
  static double height() { return rowHeight(); }

  // Fills the row from a group; nothing for a group that is not there.
  void setData(const ZEJson& group) {
    if (group.json().isDictionary()) ZATeamListViewCell::setData(group);
  }

  ui::Button& addButton() { return button(); }
};
