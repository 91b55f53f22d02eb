#pragma once

// The walk's steps for finding friends: from the friend list's add button, people
// you may know with a request sent; the friend search with its results; the
// connections (opened in the cover panel as the square's menu does) with the filter
// open, a request sent from a row, and one person's common friends.

#include <vector>

#include "app/ShotsWalk.h"

namespace find_friend_shots {

// After the friend list's own steps.
std::vector<ShotStep> steps();

}  // namespace find_friend_shots
