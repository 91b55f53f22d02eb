#pragma once

// The walk's group posting: the post composer with pictures, then in voice mode
// with a clip recorded from a sound file, and the group page with the topic just
// posted at the top of its newest topics.

#include <vector>

#include "app/ShotsWalk.h"

namespace group_post_shots {

std::vector<ShotStep> steps();

}  // namespace group_post_shots
