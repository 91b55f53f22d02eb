#pragma once

// The friend steps of `tavelo shots`: the friend list from the menu with its
// birthday strip unfolded, its search, the followed public pages; and the friend
// picker opened from the record composer's "@" with three friends chosen, then the
// composer with their mentions.

#include <vector>

#include "app/ShotsWalk.h"

namespace friend_shots {

// After the menu opened the friend list.
std::vector<ShotStep> listSteps();
// After the record composer opened.
std::vector<ShotStep> pickerSteps();

}  // namespace friend_shots
