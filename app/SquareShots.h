#pragma once

// The square's steps of `tavelo shots`: a game opened from the game list, with its
// share sheet, its score alert and its ranking; the recommended apps and the
// enjoy-life list as square pages, a square web page opened from it; a page with
// every link kind in the browser and the video page opened from its video link.

#include <vector>

#include "app/ShotsWalk.h"

namespace square_shots {

std::vector<ShotStep> steps();

}  // namespace square_shots
