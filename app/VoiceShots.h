#pragma once

// The voice steps of `tavelo shots`: the voice composer opened as the create
// menu opens it, a clip recorded from a sound file on SDL's disk driver, posted
// through the upload queue, and the home feed showing the new voice item with
// its player bar.
//
// The sound file is TAVELO_VOICE_PCM when set (8000 Hz mono 16-bit PCM), else the
// voice fixture of the source tree; SDL's driver is chosen only when the
// environment chose none.

#include <vector>

#include "app/ShotsWalk.h"

namespace voice_shots {

std::vector<ShotStep> steps();

ShotStep::Outcome openComposer(ShotsWalk& w);
ShotStep::Outcome recordClip(ShotsWalk& w);
ShotStep::Outcome postAndShowFeed(ShotsWalk& w);

}  // namespace voice_shots
