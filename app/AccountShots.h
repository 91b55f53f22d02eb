#pragma once

// The walk's account screens while nobody is signed in: the account login screen
// opened from the welcome screen's button, the captcha dialogue over it, the web
// registration page and profile completion; and the sign-in itself, typed into
// the login screen as a user does.

#include <string>
#include <vector>

#include "app/ShotsWalk.h"

std::vector<ShotStep> accountShotSteps();

// Opens the login screen from the welcome screen, types the account and password
// into its fields and presses its login button; true once the user is signed in.
bool signInThroughLoginScreen(ShotsWalk& walk, const std::string& account, const std::string& password);
