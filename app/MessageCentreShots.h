#pragma once

// The message centre's steps of `tavelo shots`: its notices and chats tabs after the
// messages tab that the menu opened, and a private-message thread opened from a row;
// a notice banner and a reminder alert over the home feed.

#include <vector>

#include "app/ShotsWalk.h"

namespace message_centre_shots {

std::vector<ShotStep> steps();
// Over the home feed: a notice banner dropping down, then a server reminder's alert.
std::vector<ShotStep> feedSteps();

}  // namespace message_centre_shots
