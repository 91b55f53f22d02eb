#pragma once

// The walk's group screens, after the left menu opened the group home: the user's
// groups and often-visited groups from the home's buttons, a category's groups
// from its row, the welcome a first-run user sees, a group's info page with its
// members and the notice editor, and the groups of a feed item that says a friend
// joined some.

#include <vector>

#include "app/ShotsWalk.h"

namespace group_shots {

std::vector<ShotStep> steps();

}  // namespace group_shots
