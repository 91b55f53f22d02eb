#pragma once

// The launcher interface lives with the screen frame, so that lower features can open composers too.
#include "frame/ZAComposerLaunching.h"
