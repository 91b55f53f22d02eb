#pragma once

// The record list steps of `tavelo shots`: the signed-in user's own records, one
// of them deleted from its detail page, and the record list and the home feed
// afterwards, without it.

#include <vector>

#include "app/ShotsWalk.h"

namespace record_list_shots {

std::vector<ShotStep> steps();

}  // namespace record_list_shots
