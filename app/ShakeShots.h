#pragma once

// The walk's shake screens: shake-to-find from the group home's shake button, a
// shake of the device and the groups it found; then the contact shake, which no
// screen of the client opens yet, pushed in a bare screen of the walk's own and
// shaken.

#include <vector>

#include "app/ShotsWalk.h"

namespace shake_shots {

std::vector<ShotStep> steps();

}  // namespace shake_shots
