#pragma once

// The walk's steps through the create menu and the composers: the menu opened by
// touches, a record written with a picture from the pictures folder and sent
// (then the feed with it), the photo upload composer with its album chooser, the
// crop screen and the diary composer.

#include <vector>

#include "app/ShotsWalk.h"

std::vector<ShotStep> composeShotSteps();
