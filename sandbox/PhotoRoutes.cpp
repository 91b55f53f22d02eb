/*
 * Serves albums, photos, photo campaigns and profile covers. Seeded photos are not stored: an
 * album row holds just their number, and photosOf() derives ids and picture addresses from it,
 * then appends the uploads from the database. The album and photo handlers go through that list,
 * so counts, pages and lookups by id agree. Access is decided per album by refusedAccess(), which
 * the handlers that return photos call before answering. A user's cover is kept as JSON under one
 * key, whether it is a preset or a posted photo.
 */
#include "sandbox/PhotoRoutes.h"

#include <algorithm>
#include <charconv>

#include "platform/base/Id.h"
#include "platform/base/Json.h"
#include "sandbox/DemoWorld.h"
#include "sandbox/SandboxDatabase.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

using base::Array;
using base::Dictionary;
using base::Value;

constexpr std::int64_t kDemo = DemoWorld::kDemoUid;
constexpr std::int64_t kPeer = DemoWorld::kPeerUid;
constexpr std::int64_t kSeededActivityPhoto = 2900000000LL;

// The columns are owner, title, privacy, password and number of seeded photos. Privacy 0 is open,
// 1 is for friends, 2 needs the password, 3 is for the owner alone. seed() recognises an album by
// owner and title, so a title must be unique per owner, and changing one adds a second album to a
// database already seeded.
const PhotoRoutes::DemoAlbum kAlbums[] = {
    {kDemo, "手机相册", 0, "", 12},    {kDemo, "千张照片", 0, "", 1000},
    {kDemo, "私密相册", 2, "0000", 6}, {kDemo, "好友可见", 1, "", 5},
    {kPeer, "毕业旅行", 0, "", 9},     {kPeer, "密码相册", 2, PhotoRoutes::kPeerAlbumPassword, 6},
    {kPeer, "好友可见", 1, "", 4},     {kPeer, "只给自己", 3, "", 3},
    {kPeer, "签到专辑", 0, "", 2},
};

// Accepts a whole, non-negative decimal number. Empty text, "12a", "-1", "+5" and a number too
// large for 64 bits give nullopt, so callers can put a default in their place.
std::optional<std::int64_t> number(const std::string& text) {
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < 0) return std::nullopt;
  return v;
}

Value refusal(int errnoValue, const std::string& message) {
  // The error text repeats the number before the message, in the form "7:text" for errno 7.
  return Dictionary::make(
      {{"ret", 0}, {"errno", errnoValue}, {"error", std::to_string(errnoValue) + ":" + message}});
}

// Looks only in the list of a, so the caller passes the album's owner first.
bool friends(SandboxDatabase& db, std::int64_t a, std::int64_t b) {
  for (const auto& f : db.friendsOf(a))
    if (f.uid == b) return true;
  return false;
}

// Searches within one owner's albums, so a valid id sent with another owner's uid is not found.
std::optional<AlbumRow> albumOf(SandboxDatabase& db, std::int64_t owner, std::int64_t id) {
  for (auto& a : db.albumsOf(owner))
    if (a.id == id) return a;
  return std::nullopt;
}

// A photo of the album as the calls send it.
struct Photo {
  std::int64_t pid = 0;
  std::string large;
  std::string title;
};

// The size becomes part of the file name: the same pid with "640x480" and "130x130" names two
// pictures of one photo.
std::string drawn(const std::string& base, std::int64_t pid, const char* size) {
  return base + "/pic/s/f/zozododo3/photo/p" + std::to_string(pid) + "_" + size + ".png";
}

std::vector<Photo> photosOf(SandboxDatabase& db, const AlbumRow& album, const std::string& base) {
  std::vector<Photo> out;
  for (int i = 0; i < album.seededPhotos; ++i) {
    // Each album gets its own block of ids: photo i of album 3 is kSeededPhotoBase + 3 *
    // kPhotosPerAlbum + i. An album must not have more seeded photos than kPhotosPerAlbum, or its
    // ids would run into the next album's block. Ids depend on the album id and the position, so
    // likes and comments on them stay attached between calls.
    std::int64_t pid = PhotoRoutes::kSeededPhotoBase + album.id * PhotoRoutes::kPhotosPerAlbum + i;
    out.push_back({pid, drawn(base, pid, "640x480"), album.title + " " + std::to_string(i + 1)});
  }
  // Uploads follow the seeded photos. The database returns those of the whole user, so they are
  // filtered by album.
  for (const auto& p : db.photosOf(album.uid))
    if (p.albumid == album.id)
      out.push_back(
          {p.id, base + "/upload/photo/" + std::to_string(p.uid) + "/" + std::to_string(p.id), p.title});
  return out;
}

// A photo with what people did with it (photos are app 1): the counts the photo
// page shows before and after it asks for its comments agree.
Value photoJson(SandboxDatabase& db, const Photo& p, const AlbumRow& album, std::int64_t viewer) {
  // Likes, comments and forwards are looked up by the id as text.
  std::string pid = std::to_string(p.pid);
  return Dictionary::make({{"pid", static_cast<long long>(p.pid)},
                           {"uid", static_cast<long long>(album.uid)},
                           {"albumid", static_cast<long long>(album.id)},
                           {"title", p.title},
                           {"thumbnail", p.large},
                           {"large", p.large},
                           {"upnum", static_cast<long long>(db.likeCount("praise", "1", pid))},
                           {"zan", db.liked(viewer, "praise", "1", pid) ? 1 : 0},
                           {"cnum", static_cast<long long>(db.commentsOf("1", pid).size())},
                           {"tnum", static_cast<long long>(db.forwardsOf("object", "1", pid).size())},
                           {"privacy", album.privacy}});
}

Value albumJson(SandboxDatabase& db, const AlbumRow& a, const std::string& base) {
  auto photos = photosOf(db, a, base);
  // The cover is drawn from the first photo's id, also when that photo is an upload. An empty
  // album gets a picture named after the album instead.
  std::string cover = photos.empty() ? std::string() : drawn(base, photos.front().pid, "130x130");
  if (photos.empty() && a.seededPhotos == 0)
    cover = base + "/pic/s/f/zozododo3/photo/album" + std::to_string(a.id) + "_130x130.png";
  // The day in "mtime" comes from the id: 8 gives "12-09" and 9 gives "12-01". The remainder plus
  // one is a single digit, which is why a fixed "0" can stand before it.
  return Dictionary::make({{"albumid", static_cast<long long>(a.id)},
                           {"title", a.title},
                           {"description", a.description},
                           {"picnum", static_cast<long long>(photos.size())},
                           {"privacy", a.privacy},
                           {"coverpic130", cover},
                           {"mtime", "12-0" + std::to_string(1 + a.id % 9) + " 09:30"}});
}

// Who may see the album's photos: its owner; friends for a friends' album; anyone
// with the password for a protected one; only the owner for a locked one.
std::optional<Value> refusedAccess(SandboxDatabase& db, const AlbumRow& a, std::int64_t viewer,
                                   const std::string& password) {
  // nullopt means access is granted. The owner passes first and so needs no password for a
  // protected album.
  if (viewer == a.uid) return std::nullopt;
  // A wrong or missing password has its own number, which lets a client tell it from an album that
  // is closed to the viewer.
  if (a.privacy == 2 && password != a.password) return refusal(PhotoRoutes::kWrongPassword, "密码错误");
  if (a.privacy == 3 || (a.privacy == 1 && !friends(db, a.uid, viewer)))
    return refusal(PhotoRoutes::kNoAccess, "无权限访问");
  return std::nullopt;
}

// The album and photo of a photo id, when the viewer may see it.
struct Found {
  AlbumRow album;
  Photo photo;
};
// Builds the photo list of one album after another until the id turns up, so the cost grows with
// the owner's photos. It does not look at privacy; lookUp applies that to the result.
std::optional<Found> findPhoto(SandboxDatabase& db, std::int64_t owner, std::int64_t pid,
                               const std::string& base) {
  for (const auto& a : db.albumsOf(owner))
    for (const auto& p : photosOf(db, a, base))
      if (p.pid == pid) return Found{a, p};
  return std::nullopt;
}

// The service's photo campaigns: every fifth has no photo yet, every fifth after
// that three, the others ten.
Value activity(int i, const std::string& base) {
  static const char* kTitles[] = {"秋日街拍", "我家的猫", "城市夜景", "一碗好面", "周末去爬山"};
  // install() numbers campaigns from 1: number 1 has three photos, 2 to 4 have ten, 5 has none, 6
  // has three again. Picture ids step by 100 per campaign, so ten photos leave no overlap.
  int photos = i % 5 == 0 ? 0 : (i % 5 == 1 ? 3 : 10);
  auto details = Array::make();
  for (int k = 0; k < photos; ++k)
    details->push(
        Dictionary::make({{"wapimgurl", drawn(base, kSeededActivityPhoto + i * 100 + k, "200x200")}}));
  // The number of people is i * 37, so 111 for campaign 3; campaign 2 alone has a five-digit one.
  return Dictionary::make({{"id", std::to_string(i)},
                           {"title", std::string(kTitles[i % 5]) + " 第" + std::to_string(i) + "期"},
                           {"peonum", i == 2 ? 12345 : i * 37},
                           {"url", base + "/web/photoact?from=client"},
                           {"photo_details", details}});
}

constexpr const char* kCoverKey = "profile-cover";

// The address is built from the number alone, so a preset can be redrawn from its id.
Value presetCover(int i, const std::string& base) {
  std::string name = base + "/pic/cover/photo/c" + std::to_string(i);
  return Dictionary::make({{"id", i}, {"url", name + "_640x920.png"}, {"thumb", name + "_202x202.png"}});
}

// Gives the default when nothing is kept, the kept text does not parse, or its id is 0. The result
// can be above kCovers, namely for a posted photo.
std::int64_t currentCover(SandboxDatabase& db, std::int64_t uid) {
  auto kept = db.keyedAnswer(uid, kCoverKey);
  if (!kept) return PhotoRoutes::kDefaultCover;
  auto cover = base::Json::parse(*kept);
  std::int64_t id = cover ? base::Id::of(cover->dictionaryValue()->get("id")).value() : 0;
  return id ? id : PhotoRoutes::kDefaultCover;
}

}  // namespace

// The id is moved up by kCovers so that it cannot be taken for a preset: photo 1 becomes kCovers +
// 1. coverOf() relies on this, and it holds for photo ids from 1 up.
Value PhotoRoutes::coverPosted(SandboxDatabase& db, std::int64_t uid, std::int64_t photoId,
                               const std::string& url) {
  auto cover = Dictionary::make({{"id", static_cast<long long>(kCovers + photoId)}, {"url", url}});
  db.keepKeyedAnswer(uid, kCoverKey, base::Json::write(Value(cover)).value_or("{}"));
  return cover;
}

Value PhotoRoutes::coverOf(SandboxDatabase& db, std::int64_t uid, const std::string& base) {
  if (auto kept = db.keyedAnswer(uid, kCoverKey)) {
    auto cover = base::Json::parse(*kept);
    // An id above kCovers marks a posted photo, whose address cannot be derived from the id, so
    // the kept object is returned as it is. A preset is rebuilt below and so follows the current
    // base address.
    if (cover && cover->isDictionary() && base::Id::of(cover->dictionaryValue()->get("id")).value() > kCovers)
      return *cover;
  }
  return presetCover(static_cast<int>(currentCover(db, uid)), base);
}

// Newest means last in order, without comparing times: the last photo of the last open album that
// has one. Albums with a privacy other than 0 are passed over; with no open photo the result is
// empty.
std::string PhotoRoutes::newestPhoto(SandboxDatabase& db, std::int64_t uid, const std::string& base) {
  std::string newest;
  for (const auto& album : db.albumsOf(uid)) {
    if (album.privacy != 0) continue;
    auto photos = photosOf(db, album, base);
    if (!photos.empty()) newest = photos.back().large;
  }
  return newest;
}

std::int64_t PhotoRoutes::photoCount(SandboxDatabase& db, std::int64_t uid) {
  std::int64_t n = 0;
  // Closed albums count too. The base address is empty because only the size of the list is used.
  for (const auto& album : db.albumsOf(uid)) n += static_cast<std::int64_t>(photosOf(db, album, "").size());
  return n;
}

const PhotoRoutes::DemoAlbum* PhotoRoutes::demoAlbums(std::size_t* count) {
  // The count may be left out by passing null; the array itself carries no end mark.
  if (count) *count = std::size(kAlbums);
  return kAlbums;
}

// Can run again on a filled database: an album whose title the owner already holds is skipped, as
// is one whose owner does not exist. Neither makes the result false.
bool PhotoRoutes::seed(SandboxDatabase& db) {
  bool ok = true;
  for (const auto& d : kAlbums) {
    if (!db.userById(d.owner)) continue;
    auto held = db.albumsOf(d.owner);
    if (std::any_of(held.begin(), held.end(), [&](const AlbumRow& a) { return a.title == d.title; }))
      continue;
    AlbumRow a;
    a.uid = d.owner;
    a.title = d.title;
    a.privacy = d.privacy;
    a.password = d.password;
    a.seededPhotos = d.photos;
    // addAlbum() stands on the left of && so that it still runs after an earlier album has failed.
    ok = db.addAlbum(a).has_value() && ok;
  }
  return ok;
}

void PhotoRoutes::install(SandboxServer& server) {
  server.addInnerRoute(
      "/photo/albumlist.php", [&server](const InnerCall& call, SandboxDatabase& db) -> Value {
        if (call.uid == 0) return SandboxServer::errorAnswer(40102, "令牌无效");
        std::string fuidText = call.arg("fuid");
        auto fuid = fuidText.empty() ? std::optional<std::int64_t>(call.uid) : number(fuidText);
        // A missing, zero or unreadable "fuid" means the caller's own albums.
        if (!fuid || *fuid == 0) fuid = call.uid;
        auto start = number(call.arg("start")).value_or(0);
        auto n = number(call.arg("n")).value_or(1000);
        auto all = db.albumsOf(*fuid);
        auto albums = Array::make();
        // A start past the end is brought back to the size and gives an empty page, while "total"
        // still reports the full number.
        for (std::size_t i = static_cast<std::size_t>(std::min<std::int64_t>(start, all.size()));
             i < all.size() && static_cast<std::int64_t>(albums->count()) < n; ++i)
          albums->push(albumJson(db, all[i], server.baseUrl()));
        return Dictionary::make(
            {{"ret", 1}, {"total", static_cast<long long>(all.size())}, {"albums", albums}});
      });

  server.addInnerRoute(
      "/photo/albumphotos.php", [&server](const InnerCall& call, SandboxDatabase& db) -> Value {
        if (call.uid == 0) return SandboxServer::errorAnswer(40102, "令牌无效");
        auto albumId = number(call.arg("albumid"));
        // Both ids are required here, as the album is looked up among its owner's.
        auto fuid = number(call.arg("fuid"));
        if (!albumId || !fuid) return refusal(kNoAccess, "相册不存在");
        auto album = albumOf(db, *fuid, *albumId);
        if (!album) return refusal(kNoAccess, "相册不存在");
        // Checked before the photo list is built, so a refused caller does not learn the number of
        // photos from this answer.
        if (auto refused = refusedAccess(db, *album, call.uid, call.arg("passwd"))) return *refused;
        auto photos = photosOf(db, *album, server.baseUrl());
        auto start = number(call.arg("start")).value_or(0);
        auto n = std::min<std::int64_t>(number(call.arg("n")).value_or(40), 200);
        auto page = Array::make();
        // The size is tested before start + n is computed, so a huge start ends the loop without
        // an overflow. With start 40 and n 40 the page holds photos 40 to 79, counted from 0.
        for (std::int64_t i = start; i < static_cast<std::int64_t>(photos.size()) && i < start + n; ++i)
          page->push(photoJson(db, photos[static_cast<std::size_t>(i)], *album, call.uid));
        return Dictionary::make(
            {{"ret", 1}, {"total", static_cast<long long>(photos.size())}, {"photos", page}});
      });

  server.addInnerRoute("photo.getPhotoActTop", [&server](const InnerCall& call, SandboxDatabase&) -> Value {
    if (call.uid == 0) return SandboxServer::errorAnswer(40102, "令牌无效");
    auto start = number(call.arg("start")).value_or(0);
    auto n = std::min<std::int64_t>(number(call.arg("n")).value_or(20), 50);
    auto result = Array::make();
    // start counts from 0 and campaigns from 1, so start 20 begins with campaign 21.
    for (std::int64_t i = start; i < kActivities && i < start + n; ++i)
      result->push(activity(static_cast<int>(i + 1), server.baseUrl()));
    return Dictionary::make(
        {{"ret", 1}, {"actlist", Dictionary::make({{"total", kActivities}, {"result", result}})}});
  });

  server.addInnerRoute("setting.getCover", [&server](const InnerCall& call, SandboxDatabase& db) -> Value {
    if (call.uid == 0) return SandboxServer::errorAnswer(40102, "令牌无效");
    auto list = Array::make();
    for (int i = 1; i <= kCovers; ++i) list->push(presetCover(i, server.baseUrl()));
    return Dictionary::make(
        {{"ret", 1},
         {"total", kCovers},
         {"list", list},
         {"default", Dictionary::make({{"id", static_cast<long long>(currentCover(db, call.uid))}})}});
  });
  server.addInnerRoute("setting.setCover", [&server](const InnerCall& call, SandboxDatabase& db) -> Value {
    if (call.uid == 0) return SandboxServer::errorAnswer(40102, "令牌无效");
    auto id = number(call.arg("id"));
    // Only presets can be chosen by number; a posted photo becomes the cover through
    // coverPosted().
    if (!id || *id < 1 || *id > kCovers) return SandboxServer::errorAnswer(1, "背景不存在");
    db.keepKeyedAnswer(
        call.uid, kCoverKey,
        base::Json::write(presetCover(static_cast<int>(*id), server.baseUrl())).value_or("{}"));
    return Dictionary::make({{"ret", 1}});
  });

  // One photo with its owner, and its counts: only of a photo the caller may see.
  auto lookUp = [&server](const InnerCall& call, SandboxDatabase& db) -> std::optional<Found> {
    auto owner = number(call.arg("ouid")), pid = number(call.arg("pid"));
    if (!owner || !pid) return std::nullopt;
    auto found = findPhoto(db, *owner, *pid, server.baseUrl());
    // The album's own rule: a photo of a friends' album is not a stranger's by its id.
    if (!found || refusedAccess(db, found->album, call.uid, call.arg("passwd"))) return std::nullopt;
    return found;
  };
  server.addInnerRoute("Photo.getPhotoDetail", [lookUp](const InnerCall& call, SandboxDatabase& db) -> Value {
    if (call.uid == 0) return SandboxServer::errorAnswer(40102, "令牌无效");
    auto found = lookUp(call, db);
    if (!found) return SandboxServer::errorAnswer(1, "照片不存在");
    auto photo = photoJson(db, found->photo, found->album, call.uid).dictionaryValue();
    // If the owner's row is gone the photo is still shown, with an empty name and logo.
    auto user = db.userById(found->album.uid);
    photo->set("albumname", found->album.title);
    photo->set("user", Dictionary::make({{"uid", static_cast<long long>(found->album.uid)},
                                         {"name", user ? user->name : std::string()},
                                         {"logo", user ? user->logo90 : std::string()}}));
    return Dictionary::make({{"ret", 1}, {"data", Value(photo)}});
  });
  server.addInnerRoute("Photo.getPhotoInfo", [lookUp](const InnerCall& call, SandboxDatabase& db) -> Value {
    if (call.uid == 0) return SandboxServer::errorAnswer(40102, "令牌无效");
    auto found = lookUp(call, db);
    if (!found) return SandboxServer::errorAnswer(1, "照片不存在");
    // Here "zan" is the number of likes, while in photoJson() it tells with 0 or 1 whether the
    // viewer liked the photo.
    return Dictionary::make(
        {{"ret", 1},
         {"data", Dictionary::make({{"zan", db.likeCount("praise", "1", std::to_string(found->photo.pid))},
                                    {"activity", Value()}})}});
  });
}

}  // namespace sandbox
