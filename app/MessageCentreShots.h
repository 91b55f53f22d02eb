#pragma once

// The message centre's steps of `tavelo shots`: its notices and chats tabs after the
// messages tab that the menu opened, and a private-message thread opened from a row.

#include <vector>

#include "app/ShotsWalk.h"

namespace message_centre_shots {

std::vector<ShotStep> steps();

}  // namespace message_centre_shots
