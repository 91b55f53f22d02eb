/*
 * Stores new albums and diaries, turns a posted diary or photo into a feed item, and serves stored
 * pictures by path. install registers two inner routes and one binary page; both inner routes
 * refuse a call with uid 0 before they touch the database. Diary and photo items meet in
 * addToFeeds, which fills in the author and the counters and adds one row for each feed owner.
 * photoPosted builds the same /upload/photo/ path that the binary page takes apart, so the two
 * must change together.
 */
#include "sandbox/ComposeRoutes.h"

#include <charconv>
#include <ctime>

#include "platform/base/Json.h"
#include "sandbox/FeedWorld.h"
#include "sandbox/SandboxDatabase.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

using base::Array;
using base::Dictionary;
using base::Value;

constexpr std::int64_t kDemo = 10001;

std::string host(const std::string& path) { return std::string(FeedWorld::kHost) + path; }

// The first match wins when a key is repeated. An absent key gives nullopt, which the diary route
// keeps for location, lat and lon, while title, content and desc turn it into an empty string.
std::optional<std::string> innerArg(const InnerCall& call, const std::string& key) {
  for (const auto& [k, v] : call.query)
    if (k == key) return v;
  return std::nullopt;
}

// The whole text must be one non-negative decimal: "12" gives 12, while "", "12a", "-3" and a
// number too large for 64 bits give nullopt. The end check is what refuses "12a", since from_chars
// alone would accept its leading 12.
std::optional<std::int64_t> number(const std::string& text) {
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < 0) return std::nullopt;
  return v;
}

bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// A new feed item for the author and the author's friends (only the author for
// what only the author may see), newest first in each feed.
bool addToFeeds(SandboxDatabase& db, std::int64_t uid, const base::DictionaryRef& item,
                bool onlyAuthor = false) {
  auto author = db.userById(uid);
  if (!author) return false;
  item->set("fuid", static_cast<long long>(uid));
  item->set("fname", author->name);
  item->set("flogo", host("/pic/s/f/zozododo3/avatar/" + std::to_string(uid) + ".png"));
  item->set("fstar", 0);
  item->set("stime", "刚刚");
  item->set("cnum", 0);
  item->set("tnum", 0);
  item->set("upnum", 0);
  item->set("zan", 0);
  item->set("source", "iPhone客户端");
  item->set("comments", Array::make());
  std::vector<std::int64_t> owners{uid};
  if (!onlyAuthor)
    for (const auto& f : db.friendsOf(uid)) owners.push_back(f.uid);
  std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  std::vector<FeedItemRow> rows;
  for (std::int64_t owner : owners) {
    // Each owner gets a time of their own, later than the newest item in that feed, so the new
    // item sorts first even within one second: with now 1000 and a newest time of 1000 it gets
    // 1001.
    std::int64_t ctime = std::max(now, db.newestFeedTime(owner) + 1);
    // One dictionary is shared by all owners, so ctime is set and the item written out as JSON
    // before the next owner overwrites it.
    item->set("ctime", static_cast<long long>(ctime));
    rows.push_back({0, owner, ctime, base::Json::write(Value(item)).value_or("{}")});
  }
  return db.addFeedItems(rows);
}

std::string contentTypeOf(const std::vector<std::uint8_t>& bytes) {
  // The size test comes first so that a short or empty picture is not read past its end. Whatever
  // lacks the PNG start is sent as JPEG.
  if (bytes.size() > 3 && bytes[0] == 0x89 && bytes[1] == 'P') return "image/png";
  return "image/jpeg";
}

}  // namespace

bool ComposeRoutes::seed(SandboxDatabase& db) {
  // Without the demo account, or once it has an album, there is nothing to do and that counts as
  // success, so seeding can be repeated.
  if (!db.userById(kDemo) || !db.albumsOf(kDemo).empty()) return true;
  bool ok = db.addAlbum({0, kDemo, "旅行", "路上的风景"}).has_value();
  ok = db.addAlbum({0, kDemo, "家人", ""}).has_value() && ok;
  return ok;
}

// The photo must already be stored, as its id goes into the item, the picture entry and the URL.
// False comes back when photo.uid has no user or the rows are not added.
bool ComposeRoutes::photoPosted(SandboxDatabase& db, const PhotoRow& photo, std::int64_t id) {
  const std::string url = host("/upload/photo/" + std::to_string(photo.uid) + "/" + std::to_string(id));
  auto item = Dictionary::make(
      {{"ntype", 1},
       {"ntypename", ""},
       {"id", std::to_string(id)},
       {"intro", "上传了1张照片到《" + photo.albumname + "》"},
       {"imglist", Array::make({Dictionary::make(
                       {{"pid", std::to_string(id)},
                        {"albumid", std::to_string(photo.albumid)},
                        {"albumtitle", photo.albumname},
                        {"pos", 1},
                        {"picnum", 1},
                        {"ctime", static_cast<long long>(std::time(nullptr))},
                        {"uid", std::to_string(photo.uid)},
                        {"thumbnail", url},
                        {"large", url},
                        {"title", Array::make({Dictionary::make({{"t", 1}, {"c", photo.title}})})}})})}});
  return addToFeeds(db, photo.uid, item);
}

void ComposeRoutes::install(SandboxServer& server) {
  server.addInnerRoute("photo.createAlbum", [](const InnerCall& call, SandboxDatabase& db) -> Value {
    if (call.uid == 0) return SandboxServer::errorAnswer(40102, "令牌无效");
    std::string title = innerArg(call, "title").value_or("");
    if (blank(title)) return SandboxServer::errorAnswer(1, "专辑名称为空");
    auto id = db.addAlbum({0, call.uid, title, innerArg(call, "desc").value_or("")});
    if (!id) return SandboxServer::errorAnswer(1, "保存失败");
    return Dictionary::make({{"ret", 1}, {"album_id", static_cast<long long>(*id)}});
  });

  server.addInnerRoute("/diary/post_multipart.php", [](const InnerCall& call, SandboxDatabase& db) -> Value {
    if (call.uid == 0) return SandboxServer::errorAnswer(40102, "令牌无效");
    DiaryRow d;
    d.uid = call.uid;
    d.title = innerArg(call, "title").value_or("");
    d.content = innerArg(call, "content").value_or("");
    if (blank(d.title) || blank(d.content)) return SandboxServer::errorAnswer(1, "标题和内容不能为空");
    d.location = innerArg(call, "location");
    d.lat = innerArg(call, "lat");
    d.lon = innerArg(call, "lon");
    auto id = db.addDiary(d);
    if (!id) return SandboxServer::errorAnswer(1, "保存失败");
    auto item = Dictionary::make({{"ntype", 2},
                                  {"ntypename", ""},
                                  {"id", std::to_string(*id)},
                                  {"title", d.title},
                                  {"intro", d.content}});
    // The diary is stored by now, so the answer carries its id whatever comes of the feed rows.
    addToFeeds(db, d.uid, item);
    return Dictionary::make({{"ret", 1}, {"id", static_cast<long long>(*id)}});
  });

  // The pictures of posted records and photos: /upload/record/UID/ID, /upload/photo/UID/ID.
  server.addBinaryPage(
      R"(/upload/(record|photo)/\d+/\d+)", [&server](const std::string& path) -> std::optional<BinaryAnswer> {
        // For "/upload/photo/10001/5" parts is "photo/10001/5", the slashes are at 5 and 11, and
        // the pieces are "photo", "10001" and "5".
        auto parts = path.substr(std::string("/upload/").size());
        auto slash = parts.find('/'), second = parts.find('/', slash + 1);
        std::string kind = parts.substr(0, slash);
        // The route's pattern allows any count of digits, so a number beyond 64 bits gets this far
        // and is turned away here.
        auto uid = number(parts.substr(slash + 1, second - slash - 1));
        auto id = number(parts.substr(second + 1));
        if (!uid || !id) return std::nullopt;
        auto& db = server.database();
        if (kind == "record") {
          // Only the rows of the uid in the path are searched, so an id under another user's uid
          // finds nothing. A record without a picture is passed over as well.
          for (const auto& r : db.recordsOf(*uid))
            if (r.id == *id && !r.picture.empty())
              return BinaryAnswer{contentTypeOf(r.picture), std::string(r.picture.begin(), r.picture.end())};
        } else {
          for (const auto& p : db.photosOf(*uid))
            if (p.id == *id)
              return BinaryAnswer{contentTypeOf(p.picture), std::string(p.picture.begin(), p.picture.end())};
        }
        return std::nullopt;
      });
}

}  // namespace sandbox
