#pragma once

// The location steps of `tavelo shots`, around the demo world's position: the
// create menu's check-in opens the place picker, a place is picked and a check-in
// with a photo written and sent; the nearby screen's consent notice, people as a
// grid and a list, places with photos as a grid and on a map, the photos of one
// place, and the empty state of a place without anybody around.

#include <vector>

#include "app/ShotsWalk.h"

namespace location_shots {

std::vector<ShotStep> steps();

}  // namespace location_shots
