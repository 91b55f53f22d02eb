#pragma once

// The item detail steps of `tavelo shots`: a record, a check-in and a photo opened
// from the home feed, each on its own detail page.

#include <vector>

#include "app/ShotsWalk.h"

namespace detail_shots {

std::vector<ShotStep> steps();

}  // namespace detail_shots
