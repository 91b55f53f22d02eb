#pragma once

// The photo steps of `tavelo shots`: the albums of the second account as its
// profile's album button opens them, its password album asking for the password,
// the album's photos once the password is given, one of them enlarged and zoomed
// and its save sheet, the demo user's album of 1,000 photos and the photo
// activities.

#include <vector>

#include "app/ShotsWalk.h"

namespace profile_shots {

std::vector<ShotStep> steps();

}  // namespace profile_shots
