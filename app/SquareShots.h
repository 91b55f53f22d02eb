#pragma once

// The square's steps of `tavelo shots`: a game opened from the game list, with its
// share sheet, its score alert and its ranking; the recommended apps and the
// enjoy-life list as square pages, a square web page opened from it; a page with
// every link kind in the browser and the video page opened from its video link; the
// square panel, the latest topics, a topic page, the hot forwards and a debate with
// its vote; the horoscope once a sign is chosen, on both periods, and its dial again.

#include <vector>

#include "app/ShotsWalk.h"

namespace square_shots {

std::vector<ShotStep> steps();
// After the horoscope's first picture: its push offer (once a launch) is declined,
// so that it does not stay over the screens that follow.
void closeFortuneOffer(ShotsWalk& w);

}  // namespace square_shots
