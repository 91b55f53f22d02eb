#pragma once

// The sandbox's "lbs" calls, answered from the demo world's places and strangers
// around the demo position: places near a position, places with photos, the photos
// of one place, strangers' check-ins, check-ins (kept with their photo) and the
// positions users share.

namespace sandbox {

class SandboxServer;

class LbsRoutes {
 public:
  static constexpr long long kBadPositionErrno = 6001;
  static constexpr long long kNoSuchPlaceErrno = 6002;
  // The most photos a place shows in the places-with-photos list.
  static constexpr int kPhotosPerPlace = 8;
  // How far away places and strangers' check-ins are found: places with photos and
  // strangers within kNearbyMetres of the position asked about, places within kPlacesMetres.
  static constexpr double kNearbyMetres = 5000;
  static constexpr double kPlacesMetres = 50000;
  static void install(SandboxServer& server);
};

}  // namespace sandbox
