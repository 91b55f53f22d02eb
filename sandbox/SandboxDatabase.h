#pragma once

// The sandbox's world in SQLite: accounts, friendships and issued access tokens.
// Every statement is prepared with bound parameters.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Result.h"

struct sqlite3;

namespace sandbox {

struct UserRow {
  std::int64_t uid = 0;
  std::string account;
  std::string name;
  std::string logo90;
  std::string logo120;
  std::string state;
  std::string birthday;
  int sex = 0;
  bool semi = false;
  int online = 0;  // 0 offline, 1 online, 2 online from a phone
  int type = 0;    // 0 an ordinary user, any other value a public account
};

// One record post as it arrived: the text, the place, the attached picture and voice
// clip. Fields the client left out stay empty (nothing, not an empty text).
struct RecordRow {
  std::int64_t id = 0;
  std::int64_t uid = 0;
  std::string content;
  std::int64_t privacy = 0;
  std::int64_t status = 0;
  std::optional<std::string> location;
  std::optional<std::string> lat;
  std::optional<std::string> lon;
  std::optional<std::string> picurl;
  std::optional<std::int64_t> audioLength;
  std::optional<std::string> audioFormat;
  std::vector<std::uint8_t> picture;
  std::string pictureType;
  std::vector<std::uint8_t> audio;
};

// One entry of an uploaded usage-log batch: its common fields and the whole entry as JSON.
struct StatEntryRow {
  std::int64_t batch = 0;
  std::string logtype;
  std::string ctime;
  std::string action;
  std::string actionvalue;
  std::string json;
};

// One instant usage line of the web site.
struct InstantLineRow {
  std::string key;
  std::string uid;
  std::string objid;
};

// One install ping of the client: its device id, and the device name when one was sent.
struct InstallPingRow {
  std::string udid;
  std::optional<std::string> devicename;
};

// One splash advertisement of "Loading.getLoadingList"; the image URL may hold
// FeedWorld::kHost for the sandbox's own address.
struct SplashRow {
  std::string image;
  std::string actionLink;
  std::string actionType;
};

// One photo uploaded to an album.
struct PhotoRow {
  std::int64_t id = 0;
  std::int64_t uid = 0;
  std::string title;
  std::string srcfilename;
  std::string albumname;
  std::int64_t albumid = 0;
  std::vector<std::uint8_t> picture;
  std::string pictureType;
};

// One album of a user's photos.
struct AlbumRow {
  std::int64_t id = 0;
  std::int64_t uid = 0;
  std::string title;
  std::string description;
  int privacy = 0;         // 0 everybody, 1 friends, 2 with the password, 3 only the owner
  std::string password{};  // of a privacy 2 album
  int seededPhotos = 0;    // photos of the demo world, drawn from their place in the album
};

// One diary entry.
struct DiaryRow {
  std::int64_t id = 0;
  std::int64_t uid = 0;
  std::string title;
  std::string content;
  std::optional<std::string> location, lat, lon;
  int privacy = 0;  // 0 everybody, 1 friends, 2 with the password, 3 only the owner
  std::string password{};
  std::int64_t ctime = 0;  // 0: the time of writing
};

// One visit of a user's page.
struct VisitRow {
  std::int64_t host = 0;
  std::int64_t visitor = 0;
  std::int64_t time = 0;
};

// One item of a user's home feed: its JSON as the feed call sends it, with "{HOST}"
// standing for the sandbox's own address in picture URLs.
struct FeedItemRow {
  std::int64_t id = 0;
  std::int64_t owner = 0;  // whose feed holds it
  std::int64_t ctime = 0;
  std::string json;
};

struct TokenRow {
  std::string token;
  std::string secret;
  std::int64_t uid = 0;
};

// A client version that the upgrade check offers ("cid" 2 is the phone client's).
struct ClientVersionRow {
  std::int64_t cid = 0;
  std::string version;
  std::string tip;
  std::string download;
};

// One comment on an item: a main comment (thread 0) or a reply to the main comment
// whose id is `thread`.
struct CommentRow {
  std::int64_t id = 0;
  std::string appid;
  std::string objid;
  std::int64_t uid = 0;
  std::int64_t thread = 0;
  std::string content;
  std::int64_t ctime = 0;
};

// One forward of an item ("object") or of a record ("record").
struct ForwardRow {
  std::int64_t id = 0;
  std::string kind;
  std::string appid;
  std::string objid;
  std::int64_t uid = 0;
  std::string content;
  std::int64_t ctime = 0;
};

// What people did with one item of the demo world before anybody signed in: its
// comments (replyTo: the place in `comments` of the main comment a reply answers,
// -1 for a main comment), its forwards and who liked it.
struct ItemActivityRow {
  struct Comment {
    std::int64_t uid = 0;
    std::string content;
    std::int64_t ctime = 0;
    int replyTo = -1;
  };
  std::string appid;
  std::string objid;
  std::vector<Comment> comments;
  std::vector<ForwardRow> forwards;
  std::vector<std::int64_t> likers;
};

// One gift as it went out: from `uid` to `fuid`, with its greeting and quiet flag.
struct SentGiftRow {
  std::int64_t id = 0;
  std::int64_t uid = 0;
  std::int64_t fuid = 0;
  std::int64_t gid = 0;
  std::string message;
  int quiet = 0;
};

// A check-in at a place ("lbs.checkIn"), with its photo when one came.
struct CheckInRow {
  std::int64_t id = 0;
  std::int64_t uid = 0;
  std::string poiid;
  std::string lat, lon;
  std::string title;
  std::vector<std::uint8_t> photo;
};

class SandboxDatabase {
 public:
  SandboxDatabase() = default;
  ~SandboxDatabase();
  SandboxDatabase(const SandboxDatabase&) = delete;
  SandboxDatabase& operator=(const SandboxDatabase&) = delete;

  static constexpr const char* kErrorDomain = "sandbox.database";

  // Opens (creating when needed) the database file; ":memory:" works too.
  base::Result<> open(const std::string& path);
  // Adds the demo world (DemoWorld) when it is not there yet.
  bool seedDemoWorld();

  // Creates an account; answers its uid, or nothing when the account exists.
  std::optional<std::int64_t> addUser(const UserRow& user, const std::string& password);
  // Creates accounts that cannot sign in (no password), at once; people whose uid
  // or account is there already are left as they are.
  bool addPeople(const std::vector<UserRow>& people);
  bool addFriendship(std::int64_t a, std::int64_t b);
  bool addFriendships(const std::vector<std::pair<std::int64_t, std::int64_t>>& pairs);
  // Ends a friendship (or a following) both ways; false when there was none.
  bool removeFriendship(std::int64_t a, std::int64_t b);
  bool areFriends(std::int64_t a, std::int64_t b);

  std::optional<UserRow> userByAccount(const std::string& account);
  std::optional<UserRow> userById(std::int64_t uid);
  std::vector<UserRow> friendsOf(std::int64_t uid);
  bool checkPassword(std::int64_t uid, const std::string& password);

  // Completes a half-made account with its owner's name, gender and birthday
  // ("YYYY-MM-DD"); false when there is no such user.
  bool completeProfile(std::int64_t uid, const std::string& name, int sex, const std::string& birthday);

  // Sets the user's personal signature; false when there is no such user.
  bool setUserState(std::int64_t uid, const std::string& state);

  // Stores a record post; answers its id.
  std::optional<std::int64_t> addRecord(const RecordRow& record);
  // The user's records, oldest first.
  std::vector<RecordRow> recordsOf(std::int64_t uid);
  // The voice clip of a record; nothing when the record has none.
  std::optional<std::vector<std::uint8_t>> recordAudio(std::int64_t id);

  // Stores an album photo; answers its id.
  std::optional<std::int64_t> addPhoto(const PhotoRow& photo);
  std::vector<PhotoRow> photosOf(std::int64_t uid);

  // Albums, oldest first; an album of the user found by its title.
  std::optional<std::int64_t> addAlbum(const AlbumRow& album);
  std::vector<AlbumRow> albumsOf(std::int64_t uid);
  std::optional<std::int64_t> addDiary(const DiaryRow& diary);
  // Oldest first.
  std::vector<DiaryRow> diariesOf(std::int64_t uid);

  // Visits of a user's page: the latest visit of each visitor, newest first,
  // older than `before` when it is not 0.
  bool addVisits(const std::vector<VisitRow>& visits);
  std::vector<VisitRow> visitorsOf(std::int64_t host, std::int64_t before, std::int64_t n);
  std::int64_t visitorCount(std::int64_t host);
  std::int64_t visitCount(std::int64_t host);
  // Sets the user's avatar address (both sizes).
  bool setUserLogo(std::int64_t uid, const std::string& url);

  // Home feed items: added at once for several owners; a page is newest first, either
  // older than `before` (when not 0) or from position `start`.
  bool addFeedItems(const std::vector<FeedItemRow>& items);
  std::vector<FeedItemRow> feedPage(std::int64_t owner, std::int64_t before, std::int64_t start,
                                    std::int64_t n);
  std::int64_t feedCount(std::int64_t owner);
  // The items written by `fuid`, each once whichever feeds hold it, paged as feedPage.
  std::vector<FeedItemRow> authoredPage(std::int64_t fuid, std::int64_t before, std::int64_t start,
                                        std::int64_t n);
  // Removes, from every feed, the items of `fuid` whose JSON field `field` (a plain
  // key) reads as `id`; answers how many rows went, or nothing on a database error.
  std::optional<std::int64_t> removeFeedItems(const std::string& field, const std::string& id,
                                              std::int64_t fuid);

  // Likes, once per user and object: kind "praise" (app id and item id) or "topic"
  // (group id and topic id). False when the user had liked it already.
  bool addLike(std::int64_t uid, const std::string& kind, const std::string& group, const std::string& item);
  std::int64_t likeCount(const std::string& kind, const std::string& group, const std::string& item);
  bool liked(std::int64_t uid, const std::string& kind, const std::string& group, const std::string& item);
  // The newest item's time, 0 for an empty feed.
  std::int64_t newestFeedTime(std::int64_t owner);

  // Issues a new random token pair for the user.
  TokenRow issueToken(std::int64_t uid);
  std::optional<TokenRow> token(const std::string& token);

  // Usage log: a batch is stored whole or not at all; answers the batch number.
  std::optional<std::int64_t> addStatBatch(const std::vector<StatEntryRow>& entries);
  std::vector<StatEntryRow> statEntries();
  bool addInstantLine(const InstantLineRow& line);
  bool addInstallPing(const InstallPingRow& ping);
  std::vector<InstallPingRow> installPings();
  std::vector<InstantLineRow> instantLines();
  // The splash list, in order; replacing it with none makes the answer empty.
  std::vector<SplashRow> splashItems();
  bool setSplashItems(const std::vector<SplashRow>& items);

  // Client settings: the push token and configuration last sent, feedback
  // messages, and the client versions the upgrade check offers.
  bool setPushToken(std::int64_t uid, const std::string& token);
  std::optional<std::string> pushToken(std::int64_t uid);
  bool setPushConfig(std::int64_t uid, const std::string& key, const std::string& value);
  std::vector<std::pair<std::string, std::string>> pushConfig(std::int64_t uid);
  bool addFeedback(std::int64_t uid, const std::string& content);
  // Gifts sent: one row per receiver, all or none; the sender's, oldest first.
  bool addSentGifts(const std::vector<SentGiftRow>& rows);
  // Check-ins and the positions users share ("lbs" calls).
  std::optional<std::int64_t> addCheckIn(const CheckInRow& row);
  std::vector<CheckInRow> checkInsOf(std::int64_t uid);
  bool setPosition(std::int64_t uid, double lat, double lon);
  bool removePosition(std::int64_t uid);
  std::optional<std::pair<double, double>> positionOf(std::int64_t uid);
  std::vector<SentGiftRow> sentGiftsOf(std::int64_t uid);
  std::vector<std::string> feedbacks(std::int64_t uid);
  bool setClientVersion(const ClientVersionRow& row);
  bool clearClientVersions();
  std::vector<ClientVersionRow> clientVersions();

  // Comments and forwards of items; answers the new id.
  std::optional<std::int64_t> addComment(const CommentRow& comment);
  // Every comment of the item, oldest first.
  std::vector<CommentRow> commentsOf(const std::string& appid, const std::string& objid);
  std::optional<CommentRow> commentById(std::int64_t id);
  std::optional<std::int64_t> addForward(const ForwardRow& forward);
  // Newest first.
  std::vector<ForwardRow> forwardsOf(const std::string& kind, const std::string& appid,
                                     const std::string& objid);
  // The activity of several items, stored all at once or not at all.
  bool addItemActivity(const std::vector<ItemActivityRow>& items);
  // Marks of a user on a repaste ("vote", "share", "deleted"): false when it was
  // marked already.
  bool addRepasteMark(const std::string& kind, std::int64_t uid, std::int64_t item);
  bool hasRepasteMark(const std::string& kind, std::int64_t uid, std::int64_t item);

  // Files users posted with group topics (pictures, voice clips), kept as they came:
  // the new file's id; a file's content type and bytes.
  std::optional<std::int64_t> addMedia(const std::string& contentType, const std::string& bytes);
  std::optional<std::pair<std::string, std::string>> media(std::int64_t id);

  // The first answer given to a user's call under an idempotency key, kept for repeats.
  // Web games: each player's best score per game (a game is its page's path and
  // query), and the ranking of a game, best first (ties by who scored first).
  bool addGameScore(std::int64_t uid, const std::string& game, std::int64_t score);
  std::vector<std::pair<std::int64_t, std::int64_t>> gameRanking(const std::string& game);
  std::optional<std::string> keyedAnswer(std::int64_t uid, const std::string& key);
  bool keepKeyedAnswer(std::int64_t uid, const std::string& key, const std::string& answer);
  // Replaces what is kept under the key.
  bool setKeyedAnswer(std::int64_t uid, const std::string& key, const std::string& answer);

 private:
  std::optional<std::int64_t> insertUser(const UserRow& user, const std::optional<std::string>& password);
  bool createCommentTables();
  bool exec(const char* sql);
  bool createSettingsTables();
  bool createGameTables();

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
};

}  // namespace sandbox
