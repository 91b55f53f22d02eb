#pragma once

// The profile and photo steps of `tavelo shots`: the own profile from the left
// menu (visitors, friends, albums), a friend's page from the home feed's avatar
// with its menu, the second account's page with its diaries and the password
// diary's prompt, a public account's page; the albums of the second account as its
// profile's album button opens them, its password album asking for the password,
// the album's photos once the password is given, one of them enlarged and zoomed
// and its save sheet, the demo user's album of 1,000 photos and the photo
// activities.

#include <vector>

#include "app/ShotsWalk.h"

namespace profile_shots {

std::vector<ShotStep> steps();

}  // namespace profile_shots
