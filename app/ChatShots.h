#pragma once

// The chat steps of `tavelo shots`: a one-to-one chat with its time lines, a
// message on its way, one sent and one that failed when the network dropped; a
// multi-person chat; its chat info; and a private-message thread.

#include <vector>

#include "app/ShotsWalk.h"

namespace chat_shots {

std::vector<ShotStep> steps();

}  // namespace chat_shots
