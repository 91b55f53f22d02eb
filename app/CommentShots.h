#pragma once

// The comment steps of `tavelo shots`: a record's detail page with the bar open for
// typing, and the same page after a comment went through the upload queue and
// joined the list.

#include <vector>

#include "app/ShotsWalk.h"

namespace comment_shots {

std::vector<ShotStep> steps();

}  // namespace comment_shots
