#pragma once

// The gift steps of `tavelo shots`, after the menu opened the gift screen: the
// send-gift screen from a birthday friend's "赠送" (delivery on the birthday), and
// from a popular gift with two friends added through the picker.

#include <vector>

#include "app/ShotsWalk.h"

namespace gift_shots {

std::vector<ShotStep> steps();

}  // namespace gift_shots
