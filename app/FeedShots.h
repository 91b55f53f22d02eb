#pragma once

// The home feed steps of `tavelo shots`: the feed scrolled by a finger, a feed
// picture opened in the paging picture viewer by a tap, and a snowfall started by
// a keyword falling over the feed.

#include <vector>

#include "app/ShotsWalk.h"

namespace feed_shots {

std::vector<ShotStep> steps();

}  // namespace feed_shots
