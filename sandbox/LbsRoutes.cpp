/*
 * Answers location calls from DemoWorld's places and strangers, and keeps check-ins and shared
 * positions in SandboxDatabase. Every handler turns away uid 0 before it looks at the other
 * arguments. The two place lists share placesNear, which picks and orders the places, and all
 * lists cut their page with pageValue. The handlers hold no state of their own between calls.
 */
#include "sandbox/LbsRoutes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/StringNumber.h"
#include "sandbox/DemoWorld.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

using base::Array;
using base::Dictionary;
using base::Value;

Value badPosition() { return SandboxServer::errorAnswer(LbsRoutes::kBadPositionErrno, "位置无效"); }
Value signedOut() { return SandboxServer::errorAnswer(40102, "令牌无效"); }

std::optional<double> degrees(const std::string& text, double limit) {
  if (text.empty() || text.find_first_not_of("+-.0123456789eE") != std::string::npos) return std::nullopt;
  double v = base::toDouble(text);
  if (!std::isfinite(v) || std::abs(v) > limit) return std::nullopt;
  return v;
}

struct Position {
  double lat = 0, lon = 0;
};

// One missing or bad coordinate voids the whole position, so a caller gets nullopt and not a
// default 0 in its place.
std::optional<Position> positionOf(const InnerCall& call) {
  auto lat = degrees(call.arg("lat"), 90), lon = degrees(call.arg("lon"), 180);
  if (!lat || !lon) return std::nullopt;
  return Position{*lat, *lon};
}

// Treats the ground as flat and shrinks longitude by the cosine of the mean latitude: at 60
// degrees, one degree east is about 55.7 km, not 111.3.
double metresBetween(Position a, Position b) {
  constexpr double kPi = 3.14159265358979323846, kMetresPerDegree = 111319.49;
  double x = (b.lon - a.lon) * std::cos((a.lat + b.lat) / 2 * kPi / 180);
  return std::hypot(b.lat - a.lat, x) * kMetresPerDegree;
}

// A missing or unreadable number becomes the fallback, which is then clamped like any other value.
// most must not be negative, as std::clamp needs ordered bounds. Clamping in long long cuts a huge
// number down before it is narrowed to int.
int pageValue(const InnerCall& call, const char* key, int fallback, int most) {
  auto v = base::parseInt64(call.arg(key));
  return static_cast<int>(std::clamp<long long>(v.value_or(fallback), 0, most));
}

std::string text6(double v) {
  char out[32];
  std::snprintf(out, sizeof out, "%.6f", v);
  return out;
}

Value ownerOf(const std::string& host, const DemoStranger& s) {
  return Dictionary::make({{"uid", static_cast<long long>(s.uid)},
                           {"name", s.name},
                           {"logo", DemoWorld::avatarUrl(host, s.uid)},
                           {"gender", s.gender}});
}

// The owner follows from the place's hash and k, so both photo calls name the same owner for a
// photo while the program runs; std::hash promises nothing across runs. With 10 strangers and a
// hash of 23, photo 2 goes to (23 + 14) % 10 = 7. The list of strangers must not be empty, or the
// modulo divides by zero.
Value photoOf(const std::string& host, const DemoPlace& place, int k) {
  const auto& strangers = DemoWorld::nearbyStrangers();
  std::string name = std::string(place.poiid) + "_" + std::to_string(k);
  std::string base = host + "/pic/s/f/zozododo3/photo/" + name;
  const auto& owner = strangers[(std::hash<std::string>()(place.poiid) + k * 7) % strangers.size()];
  return Dictionary::make({{"pid", name},
                           {"thumbnail", base + "_200x200.png"},
                           {"large", base + "_640x640.png"},
                           {"owner_info", ownerOf(host, owner)}});
}

// x carries the longitude and y the latitude, both as text. checkedHere is counted by the caller,
// since this function has no database.
base::DictionaryRef placeJson(const DemoPlace& p, int checkedHere) {
  auto [lat, lon] = DemoWorld::positionOf(p);
  auto out = Dictionary::make({{"poiid", p.poiid},
                               {"name", p.name},
                               {"location", p.address},
                               {"x", text6(lon)},
                               {"y", text6(lat)},
                               {"my_checked", Dictionary::make({{"total", checkedHere}})}});
  if (*p.type) out->set("type", p.type);
  return out;
}

double fromDemo(Position at) {
  return metresBetween(at, {DemoWorld::kDemoLatitude, DemoWorld::kDemoLongitude});
}

// The places by distance from `at`; the whole city stands fifth, as the service lists it.
std::vector<const DemoPlace*> placesNear(Position at, bool streets, bool withPhotos) {
  // These pointers lead into DemoWorld::places(), so that list must outlive them and stay
  // unchanged while they are used.
  std::vector<const DemoPlace*> near;
  const DemoPlace* city = nullptr;
  auto distance = [&](const DemoPlace* p) {
    auto [lat, lon] = DemoWorld::positionOf(*p);
    return metresBetween(at, {lat, lon});
  };
  const double reach = withPhotos ? LbsRoutes::kNearbyMetres : LbsRoutes::kPlacesMetres;
  for (const auto& p : DemoWorld::places()) {
    if (distance(&p) > reach) continue;
    // The city is held back from the sort, because its own distance must not decide its row. It
    // still has to be within reach.
    if (std::string(p.type) == "city") {
      city = &p;
    } else if ((streets || std::string(p.type) != "street") && (!withPhotos || p.photos > 0)) {
      near.push_back(&p);
    }
  }
  // Places at equal distance keep their order from DemoWorld, so pages of the same query fit
  // together.
  std::stable_sort(near.begin(), near.end(), [&](auto* a, auto* b) { return distance(a) < distance(b); });
  // Index 4 is the fifth row; with only three other places the city goes last, at index 3. The
  // photo list leaves it out.
  if (city && !withPhotos) near.insert(near.begin() + std::min<std::size_t>(4, near.size()), city);
  return near;
}

}  // namespace

void LbsRoutes::install(SandboxServer& server) {
  server.addInnerRoute("lbs.getPois", [](const InnerCall& call, SandboxDatabase& db) -> Value {
    if (call.uid == 0) return signedOut();
    auto at = positionOf(call);
    if (!at) return badPosition();
    auto near = placesNear(*at, call.arg("includestreet") == "1", false);
    // start is clamped first so that the room left for n cannot be negative. With 25 places,
    // start=20 and n=20 give rows 20 to 24; start=99 becomes 25 and gives an empty page, with
    // total still 25.
    int start = pageValue(call, "start", 0, static_cast<int>(near.size()));
    int n = pageValue(call, "n", 20, static_cast<int>(near.size()) - start);
    // Fetched once for the page and counted per place below, so my_checked covers the caller's own
    // check-ins only.
    auto checkins = db.checkInsOf(call.uid);
    auto pois = Array::make();
    for (int i = start; i < start + n; ++i) {
      const DemoPlace& p = *near[static_cast<std::size_t>(i)];
      int here = static_cast<int>(std::count_if(checkins.begin(), checkins.end(),
                                                [&](const CheckInRow& c) { return c.poiid == p.poiid; }));
      pois->push(placeJson(p, here));
    }
    return Dictionary::make({{"ret", 1}, {"total", static_cast<long long>(near.size())}, {"pois", pois}});
  });

  server.addInnerRoute("lbs.getPoiPhotos", [&server](const InnerCall& call, SandboxDatabase&) -> Value {
    if (call.uid == 0) return signedOut();
    auto at = positionOf(call);
    if (!at) return badPosition();
    auto near = placesNear(*at, false, true);
    int start = pageValue(call, "start", 0, static_cast<int>(near.size()));
    int n = pageValue(call, "n", 10, static_cast<int>(near.size()) - start);
    auto pois = Array::make();
    for (int i = start; i < start + n; ++i) {
      const DemoPlace& p = *near[static_cast<std::size_t>(i)];
      auto photos = Array::make();
      // A place with 20 photos shows 0 to 7 here. lbs.getPhotos reaches the rest with the same
      // numbering, so the pids agree.
      for (int k = 0; k < std::min(p.photos, kPhotosPerPlace); ++k)
        photos->push(photoOf(server.baseUrl(), p, k));
      auto json = placeJson(p, 0);
      json->set("poiphotos", Dictionary::make({{"0", photos}}));
      pois->push(json);
    }
    return Dictionary::make({{"ret", 1}, {"total", static_cast<long long>(near.size())}, {"pois", pois}});
  });

  server.addInnerRoute("lbs.getPhotos", [&server](const InnerCall& call, SandboxDatabase&) -> Value {
    if (call.uid == 0) return signedOut();
    const DemoPlace* p = DemoWorld::place(call.arg("poiid"));
    if (!p) return SandboxServer::errorAnswer(kNoSuchPlaceErrno, "地点不存在");
    // Pages run over photo numbers, as photos are built on demand: of 30 photos, start=20 and n=20
    // build 20 to 29.
    int start = pageValue(call, "start", 0, p->photos);
    int n = pageValue(call, "n", 20, p->photos - start);
    auto photos = Array::make();
    for (int k = start; k < start + n; ++k) photos->push(photoOf(server.baseUrl(), *p, k));
    return Dictionary::make({{"ret", 1}, {"total", p->photos}, {"photos", photos}});
  });

  server.addInnerRoute(
      "lbs.getStrangerCheckin", [&server](const InnerCall& call, SandboxDatabase& db) -> Value {
        if (call.uid == 0) return signedOut();
        auto at = positionOf(call);
        if (!at) return badPosition();
        // The strangers checked in around the demo position.
        const std::vector<DemoStranger> none;
        // The position only decides between all strangers and none; the distances sent below are
        // the strangers' own values, not measured from it.
        const auto& strangers = fromDemo(*at) <= kNearbyMetres ? DemoWorld::nearbyStrangers() : none;
        const int total = static_cast<int>(strangers.size());
        // The first row of the client's list is its own: a later page's start counts it.
        int start = pageValue(call, "start", 0, total + 1);
        // Takes the client's own row off again: start=0 and start=1 both begin at stranger 0,
        // start=21 at stranger 20.
        int from = std::min(start > 0 ? start - 1 : 0, total);
        int n = pageValue(call, "n", 20, total - from);
        auto users = Array::make();
        // The caller comes first among the users, where anybody checked in.
        if (auto me = strangers.empty() ? std::nullopt : db.userById(call.uid))
          users->push(Dictionary::make({{"uid", static_cast<long long>(me->uid)},
                                        {"name", me->name},
                                        {"logo", DemoWorld::avatarUrl(server.baseUrl(), me->uid)},
                                        {"gender", me->sex == 2 ? 1 : 0},
                                        {"online", 2},
                                        {"state", me->state}}));
        auto checks = Array::make();
        // Read once, so that all times on the page count back from the same moment; 5 minutes ago
        // is now - 300.
        const long long now = static_cast<long long>(std::time(nullptr));
        for (int i = from; i < from + n; ++i) {
          const DemoStranger& s = strangers[static_cast<std::size_t>(i)];
          // A check and its user are matched by uid, which is text here but a number in the users
          // list.
          checks->push(Dictionary::make({{"uid", std::to_string(s.uid)},
                                         {"ctime", now - s.minutesAgo * 60LL},
                                         {"distance", s.distance}}));
          auto user = ownerOf(server.baseUrl(), s).dictionaryValue();
          user->set("online", s.online);
          user->set("state", s.state);
          users->push(Value(user));
        }
        // Counts the caller's row to agree with start: 30 strangers give 31, none gives 0.
        return Dictionary::make(
            {{"ret", 1}, {"total", total ? total + 1 : 0}, {"checks", checks}, {"users", users}});
      });

  server.addInnerRoute("lbs.checkIn", [](const InnerCall& call, SandboxDatabase& db) -> Value {
    if (call.uid == 0) return signedOut();
    CheckInRow row;
    row.uid = call.uid;
    row.poiid = call.arg("poiid");
    row.lat = call.arg("lat");
    row.lon = call.arg("lon");
    row.title = call.arg("title");
    // A check-in may name no place, but one it names must exist, and this is settled before
    // anything is stored.
    if (!row.poiid.empty() && !DemoWorld::place(row.poiid))
      return SandboxServer::errorAnswer(kNoSuchPlaceErrno, "地点不存在");
    // The photo is optional; of several parts with this name, the last one replaces the others.
    for (const auto& f : call.files)
      if (f.name == "photo") row.photo.assign(f.content.begin(), f.content.end());
    auto id = db.addCheckIn(row);
    if (!id) return SandboxServer::errorAnswer(1, "签到失败");
    return Dictionary::make({{"ret", 1}, {"id", static_cast<long long>(*id)}});
  });

  server.addInnerRoute("lbs.addLocationByLonLat", [](const InnerCall& call, SandboxDatabase& db) -> Value {
    if (call.uid == 0) return signedOut();
    auto at = positionOf(call);
    if (!at) return badPosition();
    // The parsed numbers are stored, not the caller's text, so only coordinates within range get
    // this far.
    if (!db.setPosition(call.uid, at->lat, at->lon)) return SandboxServer::errorAnswer(1, "保存失败");
    return Dictionary::make({{"ret", 1}});
  });

  server.addInnerRoute("lbs.removeSelfLocationByLonLat",
                       [](const InnerCall& call, SandboxDatabase& db) -> Value {
                         if (call.uid == 0) return signedOut();
                         if (!db.removePosition(call.uid)) return SandboxServer::errorAnswer(1, "删除失败");
                         return Dictionary::make({{"ret", 1}});
                       });
}

}  // namespace sandbox
