#pragma once

// The group topic page in `tavelo shots`: opened from a group topic item of the
// home feed, its comments, its collectors and the reply input over a comment.

#include <vector>

#include "app/ShotsWalk.h"

namespace topic_page_shots {

std::vector<ShotStep> steps();

}  // namespace topic_page_shots
