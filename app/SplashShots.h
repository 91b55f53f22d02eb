#pragma once

// The steps of `tavelo shots` for the launch's own windows and small pieces: the
// splash with the advertised picture, the launch coach mark, the share sheet
// over the home screen, and the background-animation settings page.

#include <vector>

#include "app/ShotsWalk.h"

namespace splash_shots {

std::vector<ShotStep> steps();

}  // namespace splash_shots
