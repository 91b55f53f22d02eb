/*
 * Keeps the sandbox's chats in one SQLite database and serves them through its routes. A send
 * stores the message and one event row for each user to be told in a single transaction, then
 * wakes the held polls, which read the events from the sequence number their client gave. One
 * mutex guards the database and the poll bookkeeping: methods ending in Locked expect it to be
 * held, and the others take it themselves, so they are called outside any locked part. The routes
 * turn call arguments into hub calls and the hub's rows into JSON, with names and pictures from
 * the server's user table.
 */
#include "sandbox/ChatRoutes.h"

#include <algorithm>
#include <ctime>
#include <regex>

#include "platform/base/Crypto.h"
#include "platform/base/Json.h"
#include "platform/base/StringNumber.h"
#include "platform/base/Strings.h"
#include "sandbox/CommentRoutes.h"
#include "sandbox/DemoWorld.h"
#include "sandbox/RouteAnswers.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

using base::Value;

std::string jsonText(const Value& v) { return base::Json::write(v).value_or("{}"); }

// "yyyy-MM-dd HH:mm:ss" in China's time (UTC+8 all year).
std::string chinaTime(std::int64_t seconds) {
  // The eight hours are added first so that the UTC conversion prints China's clock whatever the
  // machine's own zone is: 0 gives "1970-01-01 08:00:00".
  std::time_t t = static_cast<std::time_t>(seconds + 8 * 3600);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

// Commas, spaces and plus signs all separate, so "7,8+9" gives 7, 8 and 9. The space added to the
// text closes the last id, and a token that does not parse is dropped.
std::vector<std::int64_t> idsOf(const std::string& text) {
  std::vector<std::int64_t> out;
  std::string token;
  for (char c : text + " ") {
    if (c == ' ' || c == ',' || c == '+') {
      if (auto id = base::parseInt64(token)) out.push_back(*id);
      token.clear();
    } else {
      token += c;
    }
  }
  return out;
}

// Without a result the answer has no "result" key at all.
Value ok(Value result = {}) {
  auto answer = base::Dictionary::make({{"ret", 1}});
  if (result) answer->set("result", std::move(result));
  return answer;
}

}  // namespace

ChatHub::ChatHub(const std::string& dbPath) : db_(dbPath) {}

ChatHub::~ChatHub() { stop(); }

// The callback runs later with the mutex held, in messageObjectLocked and createGroup, so it must
// not call back into the hub.
void ChatHub::setPeople(People people) {
  std::lock_guard lock(mutex_);
  people_ = std::move(people);
}

bool ChatHub::open() {
  std::lock_guard lock(mutex_);
  if (!db_.open().ok()) return false;
  // Every table is made only if missing, so opening an existing database keeps its rows. In
  // messages an empty gid marks a one-to-one message and a receiver of 0 a group one.
  // AUTOINCREMENT keeps cmid growing without reuse, which the paging and the read marks depend on.
  // Events are keyed by user and number, so each user has a sequence of their own.
  return db_
      .executeScript(
          "CREATE TABLE IF NOT EXISTS cookies (cookie TEXT PRIMARY KEY, uid INTEGER NOT NULL);"
          "CREATE TABLE IF NOT EXISTS messages (cmid INTEGER PRIMARY KEY AUTOINCREMENT, sender INTEGER NOT "
          "NULL,"
          " receiver INTEGER NOT NULL DEFAULT 0, gid TEXT NOT NULL DEFAULT '', content TEXT NOT NULL,"
          " t INTEGER NOT NULL, unread INTEGER NOT NULL DEFAULT 1);"
          "CREATE INDEX IF NOT EXISTS messages_pair ON messages (sender, receiver, cmid);"
          "CREATE INDEX IF NOT EXISTS messages_group ON messages (gid, cmid);"
          "CREATE TABLE IF NOT EXISTS events (uid INTEGER NOT NULL, seq INTEGER NOT NULL, c TEXT NOT NULL,"
          " o TEXT NOT NULL, PRIMARY KEY (uid, seq));"
          "CREATE TABLE IF NOT EXISTS tgroups (gid TEXT PRIMARY KEY, chatid TEXT NOT NULL, name TEXT NOT "
          "NULL);"
          "CREATE TABLE IF NOT EXISTS thread_items (id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL,"
          " thread TEXT NOT NULL, uid INTEGER NOT NULL, content TEXT NOT NULL, t INTEGER NOT NULL);"
          "CREATE TABLE IF NOT EXISTS thread_parties (kind TEXT NOT NULL, thread TEXT NOT NULL,"
          " a INTEGER NOT NULL, b INTEGER NOT NULL, PRIMARY KEY (kind, thread));"
          "CREATE TABLE IF NOT EXISTS tgroup_members (gid TEXT NOT NULL, uid INTEGER NOT NULL,"
          " unread INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (gid, uid));")
      .ok();
}

// Fills an empty database with the demo chats, groups and threads, dated back from nowSeconds.
// addThread takes the mutex itself, so the parties are written before the lock below.
bool ChatHub::seed(double nowSeconds) {
  // The parties first: a database seeded before they were kept gets them too.
  for (const auto& thread : DemoWorld::threads())
    if (!addThread(thread.kind, thread.thread, thread.a, thread.b)) return false;
  std::lock_guard lock(mutex_);
  // A count that cannot be read is taken as 1, and then nothing is seeded.
  if (db_.intForQuery("SELECT COUNT(*) FROM messages").value_or(1) > 0) return true;
  const auto now = static_cast<std::int64_t>(nowSeconds);
  // All in one transaction, because the test above only asks whether there are messages: a seeding
  // that stopped halfway and kept some of them would not be taken up again.
  return db_
      .transaction([&](base::Database& db) {
        // Rows go in with unread 0, so a seeded one-to-one message does not show up as unread. For
        // a group's line the receiver is 0 and gid names the group.
        auto add = [&](std::int64_t from, std::int64_t to, const std::string& gid, const std::string& text,
                       std::int64_t t) {
          return db
              .execute(
                  "INSERT INTO messages (sender, receiver, gid, content, t, unread) VALUES (?, ?, ?, ?, ?, "
                  "0)",
                  {Value(from), Value(to), Value(gid), Value(text), Value(t)})
              .ok();
        };
        for (const auto& line : DemoWorld::chatLines())
          if (!add(line.from, line.to, "", line.text, now - line.minutesAgo * 60LL)) return false;
        for (const auto& group : DemoWorld::chatGroups()) {
          if (!db.execute("INSERT INTO tgroups (gid, chatid, name) VALUES (?, ?, ?)",
                          {Value(group.gid), Value(group.chatid), Value(group.name)})
                   .ok())
            return false;
          for (auto uid : group.members)
            if (!db.execute("INSERT INTO tgroup_members (gid, uid) VALUES (?, ?)",
                            {Value(group.gid), Value(uid)})
                     .ok())
              return false;
          for (const auto& line : group.lines)
            if (!add(line.from, 0, group.gid, line.text, now - line.minutesAgo * 60LL)) return false;
          // What the others wrote after a member's own last line is unread to that member.
          for (auto uid : group.members) {
            std::int64_t unread = 0;
            // Each line by the member sets the count back to 0 and each by another adds 1. For
            // lines by A, B, A, C this leaves 1 for A, 2 for B and 0 for C; a member who wrote
            // nothing would get 4.
            for (const auto& line : group.lines) unread = line.from == uid ? 0 : unread + 1;
            if (!db.execute("UPDATE tgroup_members SET unread = ? WHERE gid = ? AND uid = ?",
                            {Value(unread), Value(group.gid), Value(uid)})
                     .ok())
              return false;
          }
        }
        for (const auto& thread : DemoWorld::threads())
          for (std::size_t i = 0; i < thread.lines.size(); ++i)
            if (!db.execute("INSERT INTO thread_items (kind, thread, uid, content, t) VALUES (?, ?, ?, ?, ?)",
                            {Value(thread.kind), Value(thread.thread), Value(thread.lines[i].from),
                             Value(thread.lines[i].text), Value(now - thread.lines[i].minutesAgo * 60LL)})
                     .ok())
              return false;
        // The long conversation: one message a minute, up to a day before seeding.
        const int n = DemoWorld::kLongChatMessages;
        // Inserted oldest first, because history pages by cmid and not by time. Even indexes are
        // the demo user's messages and odd ones the partner's.
        for (int i = 0; i < n; ++i) {
          bool mine = i % 2 == 0;
          std::string text =
              "第" + std::to_string(i + 1) + "条消息" + (i % 7 == 0 ? "，说说今天的事情吧" : "");
          // With n = 3 the messages would lie 180, 120 and 60 seconds before the mark one day
          // back, so time rises along with cmid.
          if (!add(mine ? DemoWorld::kDemoUid : DemoWorld::kLongChatUid,
                   mine ? DemoWorld::kLongChatUid : DemoWorld::kDemoUid, "", text,
                   now - 86400 - (n - i) * 60LL))
            return false;
        }
        return true;
      })
      .ok();
}

// A uid of 0 marks the next poll to begin, whoever's it is. A poll already held wakes only for its
// own uid, which is why the waiters are notified here.
void ChatHub::failNextPoll(std::int64_t uid) {
  std::lock_guard lock(mutex_);
  failNext_.insert(uid);
  changed_.notify_all();
}

// A poll already waiting keeps the time it began with; the new value counts from the next one that
// has to wait.
void ChatHub::setHoldSeconds(double seconds) {
  std::lock_guard lock(mutex_);
  holdSeconds_ = seconds;
}

int ChatHub::heldPolls() const {
  std::lock_guard lock(mutex_);
  return held_;
}

void ChatHub::stop() {
  {
    // The flag changes under the mutex so that a poll between its test and its wait cannot miss
    // it. It stays set, and a later poll with nothing to deliver answers at once instead of being
    // held.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
}

// The "msg" field is JSON text inside the JSON answer: the text hi travels as the string
// {"content":"hi"}, which the receiver has to parse again.
std::string ChatHub::body(const std::string& text) {
  return jsonText(base::Dictionary::make({{"content", text}}));
}

// One more than the user's highest number: 1 for a user without events, 5 after event 4. The
// caller must keep the mutex until the row is inserted, or two events could claim the same number.
std::int64_t ChatHub::nextSeqLocked(std::int64_t uid) {
  return db_.intForQuery("SELECT COALESCE(MAX(seq), 0) + 1 FROM events WHERE uid = ?", {Value(uid)})
      .value_or(1);
}

// Only stores the row. The caller notifies changed_ afterwards, or a held poll would not see the
// event until something else woke it. The object is kept as text and parsed again in poll.
void ChatHub::addEventLocked(std::int64_t uid, const std::string& kind, const Value& object) {
  (void)db_.execute("INSERT INTO events (uid, seq, c, o) VALUES (?, ?, ?, ?)",
                    {Value(uid), Value(nextSeqLocked(uid)), Value(kind), Value(jsonText(object))});
}

// The cookie is 16 random bytes written as 32 hex digits. A user's earlier cookies stay in the
// table, so a new one does not end the other sessions.
std::pair<std::string, std::int64_t> ChatHub::issueCookie(std::int64_t uid) {
  std::string cookie = base::hexEncode(base::randomBytes(16));
  std::lock_guard lock(mutex_);
  (void)db_.execute("INSERT INTO cookies (cookie, uid) VALUES (?, ?)", {Value(cookie), Value(uid)});
  // This is the number the next event will take, so a client that starts polling from it gets what
  // happens from now on and none of the older events.
  return {cookie, nextSeqLocked(uid)};
}

// Looks for the chat cookie among the header's parts, the last one winning if it occurs twice, and
// accepts it only when it was issued to this very uid. Without one the lookup runs on an empty
// string, which issueCookie does not store.
bool ChatHub::cookieOfLocked(std::int64_t uid, const std::string& cookieHeader) {
  std::string cookie;
  std::size_t start = 0;
  while (start <= cookieHeader.size()) {
    std::size_t end = cookieHeader.find(';', start);
    if (end == std::string::npos) end = cookieHeader.size();
    std::string p = base::trimmed(std::string_view(cookieHeader).substr(start, end - start));
    // On the last part end equals the header's size, so start moves past it and the loop ends.
    start = end + 1;
    if (p.rfind(std::string(kCookieName) + "=", 0) == 0)
      cookie = p.substr(std::string(kCookieName).size() + 1);
  }
  auto owner = db_.intForQuery("SELECT uid FROM cookies WHERE cookie = ?", {Value(cookie)});
  return owner && *owner == uid;
}

// Tells where polling should begin without waiting for anything. A wrong cookie still gets status
// 200, as in poll: the client learns of it from the body.
std::pair<int, std::string> ChatHub::context(std::int64_t uid, const std::string& cookieHeader) {
  std::lock_guard lock(mutex_);
  if (!cookieOfLocked(uid, cookieHeader)) return {200, R"({"t":"error"})"};
  return {200, jsonText(base::Dictionary::make({{"t", "ctx"}, {"seq", nextSeqLocked(uid)}}))};
}

// Answers at once when there are events from seq on. Otherwise it waits until one arrives, the
// hold time runs out, the hub stops, a newer poll of the user begins or a failure is set for them.
// seq is the first number wanted, not the last one seen, hence the >= in the queries.
std::pair<int, std::string> ChatHub::poll(std::int64_t uid, std::int64_t seq,
                                          const std::string& cookieHeader) {
  const std::string error = R"({"t":"error"})";
  std::unique_lock lock(mutex_);
  if (!cookieOfLocked(uid, cookieHeader)) return {200, error};
  // Erasing uses the mark up, so it spoils a single poll. The user's own mark is taken before the
  // shared one under 0.
  if (failNext_.erase(uid) || failNext_.erase(0)) return {200, error};
  // A newer poll of the user's releases the older ones, which are answered as they stand.
  const auto generation = ++pollGeneration_[uid];
  // The older polls must wake to compare their number with the new one: a poll held as generation
  // 3 gives up once the count is 4.
  changed_.notify_all();
  // The wait below runs this test with the mutex taken again, so it may query the database each
  // time.
  auto pending = [&] {
    return db_.intForQuery("SELECT COUNT(*) FROM events WHERE uid = ? AND seq >= ?", {Value(uid), Value(seq)})
               .value_or(0) > 0;
  };
  if (!pending()) {
    // A poll just released by this one still counts here, since it cannot leave its wait until the
    // mutex is free. The limits apply only to polls that would have to wait; one with events ready
    // is answered whatever the load.
    if (heldOf_[uid] >= kMaxHeldPollsPerUser || held_ >= kMaxHeldPolls) return {503, "busy"};
    ++held_;
    ++heldOf_[uid];
    // The mutex is free during the wait, so sends and other polls go on. The test runs before the
    // first sleep too, and then after every wake-up.
    changed_.wait_for(lock, std::chrono::duration<double>(holdSeconds_), [&] {
      return stopping_ || pending() || pollGeneration_[uid] != generation || failNext_.count(uid);
    });
    --held_;
    // Dropping the entry at 0 keeps the map down to users who are waiting, instead of growing with
    // everyone who ever did.
    if (--heldOf_[uid] == 0) heldOf_.erase(uid);
    if (failNext_.erase(uid)) return {200, error};
  }
  auto infos = base::Array::make();
  // Moves to one past the last event delivered. An answer carries at most 100, so a client at 1
  // with 250 events waiting gets 101, 201 and 251 as its next numbers over three polls and skips
  // none.
  std::int64_t next = seq;
  auto rows = db_.query("SELECT seq, c, o FROM events WHERE uid = ? AND seq >= ? ORDER BY seq LIMIT 100",
                        {Value(uid), Value(seq)});
  while (rows.ok() && rows->next()) {
    next = rows->int64ForColumn("seq") + 1;
    infos->push(
        base::Dictionary::make({{"c", rows->stringForColumn("c")},
                                {"o", base::Json::parse(rows->stringForColumn("o")).value_or(Value())}}));
  }
  // Nothing came, so the client gets its own number back and asks again from the same place.
  if (infos->empty()) return {200, jsonText(base::Dictionary::make({{"t", "refresh"}, {"seq", seq}}))};
  return {200, jsonText(base::Dictionary::make({{"t", "inform"}, {"seq", next}, {"infos", infos}}))};
}

// Builds the object used both for events and for the unread list. Ids go out as strings, while the
// time stays a number. Without a people callback the name and picture are empty.
Value ChatHub::messageObjectLocked(std::int64_t cmid, std::int64_t from, std::int64_t to,
                                   const std::string& gid, const std::string& chatid, const std::string& text,
                                   std::int64_t time) {
  auto [name, logo] = people_ ? people_(from) : std::pair<std::string, std::string>();
  auto o = base::Dictionary::make({{"chatid", chatid},
                                   {"cmid", std::to_string(cmid)},
                                   {"msg", body(text)},
                                   {"uid", std::to_string(from)},
                                   {"t", time},
                                   {"real_name", name},
                                   {"logo120", logo}});
  // Both parties get the same object, so "otheruid" is the receiver even in the receiver's own
  // copy; the sender is in "uid".
  if (gid.empty())
    o->set("otheruid", std::to_string(to));
  else
    o->set("gid", gid);
  return o;
}

// Stores a message, unread by the column's default, and tells both parties by an event. A message
// to oneself makes one event, not two.
Value ChatHub::sendSingle(std::int64_t from, std::int64_t to, const std::string& text, std::int64_t time) {
  Value o;
  {
    std::lock_guard lock(mutex_);
    (void)db_.transaction([&](base::Database& db) {
      if (!db.execute("INSERT INTO messages (sender, receiver, content, t) VALUES (?, ?, ?, ?)",
                      {Value(from), Value(to), Value(text), Value(time)})
               .ok())
        return false;
      // The row id has to be read before addEventLocked, whose own insert would replace it.
      o = messageObjectLocked(db.lastInsertRowId(), from, to, "", "", text, time);
      addEventLocked(to, "chat.msg", o);
      // The sender's other sessions hear of it too.
      if (to != from) addEventLocked(from, "chat.msg", o);
      return true;
    });
  }
  // Notified after the transaction is done and the mutex free, so a woken poll can go straight on
  // and finds the event.
  changed_.notify_all();
  return o;
}

std::optional<Value> ChatHub::sendGroup(std::int64_t from, const std::string& gid, const std::string& text,
                                        std::int64_t time) {
  // members takes the mutex itself, so the list is read before the lock below. Someone outside the
  // group gets no value back, and nothing is stored.
  auto people = members(gid);
  if (std::find(people.begin(), people.end(), from) == people.end()) return std::nullopt;
  Value o;
  {
    std::lock_guard lock(mutex_);
    std::string chatid;
    if (auto rows = db_.query("SELECT chatid FROM tgroups WHERE gid = ?", {Value(gid)});
        rows.ok() && rows->next())
      chatid = rows->stringForColumn("chatid");
    (void)db_.transaction([&](base::Database& db) {
      // A group message is stored as read because one flag cannot serve several readers; their
      // counts are kept per member in tgroup_members.
      if (!db.execute("INSERT INTO messages (sender, gid, content, t, unread) VALUES (?, ?, ?, ?, 0)",
                      {Value(from), Value(gid), Value(text), Value(time)})
               .ok())
        return false;
      o = messageObjectLocked(db.lastInsertRowId(), from, 0, gid, chatid, text, time);
      // The sender gets the event as well, for their other sessions, but their unread count is
      // left alone.
      for (auto uid : people) {
        addEventLocked(uid, "tchat.msg", o);
        if (uid != from)
          (void)db.execute("UPDATE tgroup_members SET unread = unread + 1 WHERE gid = ? AND uid = ?",
                           {Value(gid), Value(uid)});
      }
      return true;
    });
  }
  changed_.notify_all();
  return o;
}

// Makes a group of the owner and the given people, named after its members, and tells each of
// them, the owner included, by a "tchat.added" event.
std::string ChatHub::createGroup(std::int64_t owner, const std::vector<std::int64_t>& people, std::int64_t) {
  std::string gid;
  {
    std::lock_guard lock(mutex_);
    // Numbers follow from the count of groups: the first is 9101 with gid "9101T", and with two
    // present the next is 9103. This holds as long as group rows are not deleted, for a lower
    // count would give out a gid already in use. quitGroup therefore leaves the row even when the
    // last member goes.
    auto n = db_.intForQuery("SELECT COUNT(*) FROM tgroups").value_or(0) + 9101;
    gid = std::to_string(n) + "T";
    std::string name;
    // The set drops repeated ids and an owner who is also listed, and it puts the members, and so
    // the names in the group's name, in order of uid.
    std::set<std::int64_t> all(people.begin(), people.end());
    all.insert(owner);
    for (auto uid : all) {
      if (!name.empty()) name += "、";
      name += people_ ? people_(uid).first : std::to_string(uid);
    }
    (void)db_.execute("INSERT INTO tgroups (gid, chatid, name) VALUES (?, ?, ?)",
                      {Value(gid), Value(std::to_string(n)), Value(name)});
    for (auto uid : all) {
      (void)db_.execute("INSERT OR IGNORE INTO tgroup_members (gid, uid) VALUES (?, ?)",
                        {Value(gid), Value(uid)});
      addEventLocked(uid, "tchat.added",
                     base::Dictionary::make({{"gid", gid}, {"uid", std::to_string(uid)}, {"name", name}}));
    }
  }
  changed_.notify_all();
  return gid;
}

// Returns false for an unknown group and adds nothing. Only the people passed in get an event; the
// members already there are not told.
bool ChatHub::addMembers(const std::string& gid, const std::vector<std::int64_t>& people) {
  {
    std::lock_guard lock(mutex_);
    if (db_.intForQuery("SELECT COUNT(*) FROM tgroups WHERE gid = ?", {Value(gid)}).value_or(0) == 0)
      return false;
    // Someone already in the group keeps their row, and with it their unread count and place in
    // the order, but is sent the event again.
    for (auto uid : people) {
      (void)db_.execute("INSERT OR IGNORE INTO tgroup_members (gid, uid) VALUES (?, ?)",
                        {Value(gid), Value(uid)});
      addEventLocked(uid, "tchat.added",
                     base::Dictionary::make({{"gid", gid}, {"uid", std::to_string(uid)}}));
    }
  }
  changed_.notify_all();
  return true;
}

bool ChatHub::quitGroup(std::int64_t uid, const std::string& gid) {
  // groupName takes the mutex itself, so the name is fetched before the lock below.
  std::string name = groupName(gid);
  {
    std::lock_guard lock(mutex_);
    // A delete that matches no row still succeeds, so the number of changed rows is what tells a
    // member from an outsider.
    if (!db_.execute("DELETE FROM tgroup_members WHERE gid = ? AND uid = ?", {Value(gid), Value(uid)}).ok() ||
        db_.changes() == 0)
      return false;
    std::vector<std::int64_t> left;
    // Read after the delete, so the one who left is not counted and gets no event: when one of
    // four quits, three members are each told "member" 3.
    auto rows = db_.query("SELECT uid FROM tgroup_members WHERE gid = ? ORDER BY rowid", {Value(gid)});
    while (rows.ok() && rows->next()) left.push_back(rows->int64ForColumn("uid"));
    for (auto member : left)
      addEventLocked(member, "tchat.quit",
                     base::Dictionary::make({{"gid", gid},
                                             {"uid", std::to_string(uid)},
                                             {"member", static_cast<long long>(left.size())},
                                             {"name", name}}));
  }
  changed_.notify_all();
  return true;
}

// Sorted by rowid, which is the order of joining. An unknown group gives an empty list.
std::vector<std::int64_t> ChatHub::members(const std::string& gid) {
  std::lock_guard lock(mutex_);
  std::vector<std::int64_t> out;
  auto rows = db_.query("SELECT uid FROM tgroup_members WHERE gid = ? ORDER BY rowid", {Value(gid)});
  while (rows.ok() && rows->next()) out.push_back(rows->int64ForColumn("uid"));
  return out;
}

std::string ChatHub::groupName(const std::string& gid) {
  std::lock_guard lock(mutex_);
  auto rows = db_.query("SELECT name FROM tgroups WHERE gid = ?", {Value(gid)});
  return rows.ok() && rows->next() ? rows->stringForColumn("name") : std::string();
}

// An unknown group gives an empty string, as in groupName.
std::string ChatHub::groupChatId(const std::string& gid) {
  std::lock_guard lock(mutex_);
  auto rows = db_.query("SELECT chatid FROM tgroups WHERE gid = ?", {Value(gid)});
  return rows.ok() && rows->next() ? rows->stringForColumn("chatid") : std::string();
}

std::vector<std::string> ChatHub::groupsOf(std::int64_t uid) {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  auto rows = db_.query("SELECT gid FROM tgroup_members WHERE uid = ? ORDER BY rowid", {Value(uid)});
  while (rows.ok() && rows->next()) out.push_back(rows->stringForColumn("gid"));
  return out;
}

// The latest 100 at most, newest first. Reading them here does not mark them as read; markRead
// does that.
std::vector<Value> ChatHub::unreadFrom(std::int64_t uid, std::int64_t from) {
  std::lock_guard lock(mutex_);
  std::vector<Value> out;
  auto rows = db_.query(
      "SELECT cmid, content, t FROM messages WHERE receiver = ? AND sender = ? AND gid = '' AND unread = 1 "
      "ORDER BY cmid DESC LIMIT 100",
      {Value(uid), Value(from)});
  while (rows.ok() && rows->next())
    out.push_back(messageObjectLocked(rows->int64ForColumn("cmid"), from, uid, "", "",
                                      rows->stringForColumn("content"), rows->int64ForColumn("t")));
  return out;
}

// Each sender comes once, the one with the latest unread message first: with unread 3 and 9 from
// one and 7 from another, the first sender leads because of 9.
std::vector<std::int64_t> ChatHub::unreadSenders(std::int64_t uid) {
  std::lock_guard lock(mutex_);
  std::vector<std::int64_t> out;
  auto rows = db_.query(
      "SELECT sender, MAX(cmid) AS last FROM messages WHERE receiver = ? AND gid = '' AND unread = 1 "
      "GROUP BY sender ORDER BY last DESC",
      {Value(uid)});
  while (rows.ok() && rows->next()) out.push_back(rows->int64ForColumn("sender"));
  return out;
}

// Each id marks itself and everything older from that sender, so 12 also settles an unread 10 and
// 11. An empty list changes nothing.
void ChatHub::markRead(std::int64_t uid, std::int64_t from, const std::vector<std::int64_t>& cmids) {
  std::lock_guard lock(mutex_);
  for (auto cmid : cmids)
    (void)db_.execute("UPDATE messages SET unread = 0 WHERE receiver = ? AND sender = ? AND cmid <= ?",
                      {Value(uid), Value(from), Value(cmid)});
}

// Gives 0 for someone who is not in the group, the same as for a member who has read everything.
std::int64_t ChatHub::groupUnread(std::int64_t uid, const std::string& gid) {
  std::lock_guard lock(mutex_);
  return db_
      .intForQuery("SELECT unread FROM tgroup_members WHERE gid = ? AND uid = ?", {Value(gid), Value(uid)})
      .value_or(0);
}

void ChatHub::clearGroupUnread(std::int64_t uid, const std::string& gid) {
  std::lock_guard lock(mutex_);
  (void)db_.execute("UPDATE tgroup_members SET unread = 0 WHERE gid = ? AND uid = ?",
                    {Value(gid), Value(uid)});
}

// Newest first, both directions together. A maxcmid of 0 starts at the latest message; otherwise
// the page begins strictly below it, so 41 gives 40 and older. The numbered parameters let both
// ids and the limit be used more than once in the query.
std::vector<ChatHub::Row> ChatHub::history(std::int64_t uid, std::int64_t other, std::int64_t maxcmid,
                                           int count) {
  std::lock_guard lock(mutex_);
  std::vector<Row> out;
  auto rows = db_.query(
      "SELECT cmid, sender, receiver, content, t FROM messages WHERE gid = '' AND "
      "((sender = ?1 AND receiver = ?2) OR (sender = ?2 AND receiver = ?1)) AND (?3 = 0 OR cmid < ?3) "
      "ORDER BY cmid DESC LIMIT ?4",
      {Value(uid), Value(other), Value(maxcmid), Value(count)});
  while (rows.ok() && rows->next())
    out.push_back({rows->int64ForColumn("cmid"), rows->int64ForColumn("sender"),
                   rows->int64ForColumn("receiver"), rows->int64ForColumn("t"),
                   rows->stringForColumn("content")});
  return out;
}

// The latest messages, newest first, with no way to page further back. The receiver is set to 0,
// as it is stored for group messages.
std::vector<ChatHub::Row> ChatHub::groupHistory(const std::string& gid, int count) {
  std::lock_guard lock(mutex_);
  std::vector<Row> out;
  auto rows =
      db_.query("SELECT cmid, sender, content, t FROM messages WHERE gid = ? ORDER BY cmid DESC LIMIT ?",
                {Value(gid), Value(count)});
  while (rows.ok() && rows->next())
    out.push_back({rows->int64ForColumn("cmid"), rows->int64ForColumn("sender"), 0, rows->int64ForColumn("t"),
                   rows->stringForColumn("content")});
  return out;
}

// Returns the new item's id, or 0 when the insert fails, which is no id since they start at 1. It
// does not ask whether uid belongs to the thread: the caller checks that first. No event is
// written, so held polls are not woken.
std::int64_t ChatHub::addThreadItem(const std::string& kind, const std::string& thread, std::int64_t uid,
                                    const std::string& text, std::int64_t time) {
  std::lock_guard lock(mutex_);
  if (!db_.execute("INSERT INTO thread_items (kind, thread, uid, content, t) VALUES (?, ?, ?, ?, ?)",
                   {Value(kind), Value(thread), Value(uid), Value(text), Value(time)})
           .ok())
    return 0;
  return db_.lastInsertRowId();
}

// A thread that already has its parties keeps them, so seed can repeat this on every start without
// harm.
bool ChatHub::addThread(const std::string& kind, const std::string& thread, std::int64_t a, std::int64_t b) {
  std::lock_guard lock(mutex_);
  return db_
      .execute("INSERT OR IGNORE INTO thread_parties (kind, thread, a, b) VALUES (?, ?, ?, ?)",
               {Value(kind), Value(thread), Value(a), Value(b)})
      .ok();
}

bool ChatHub::isThreadParty(const std::string& kind, const std::string& thread, std::int64_t uid) {
  std::lock_guard lock(mutex_);
  return db_.intForQuery(
                "SELECT COUNT(*) FROM thread_parties WHERE kind = ?1 AND thread = ?2 AND (a = ?3 OR b = ?3)",
                {Value(kind), Value(thread), Value(uid)})
             .value_or(0) > 0;
}

// Parties or items alone are enough, so a thread nobody has written in yet exists too.
bool ChatHub::threadExists(const std::string& kind, const std::string& thread) {
  std::lock_guard lock(mutex_);
  return db_.intForQuery(
                "SELECT (SELECT COUNT(*) FROM thread_parties WHERE kind = ?1 AND thread = ?2) +"
                " (SELECT COUNT(*) FROM thread_items WHERE kind = ?1 AND thread = ?2)",
                {Value(kind), Value(thread)})
             .value_or(0) > 0;
}

// pos is the smallest id of the page before, or 0 for the latest items.
std::vector<ChatHub::Row> ChatHub::threadPage(const std::string& kind, const std::string& thread,
                                              std::int64_t pos, int n) {
  std::lock_guard lock(mutex_);
  std::vector<Row> out;
  auto rows = db_.query(
      "SELECT id, uid, content, t FROM thread_items WHERE kind = ?1 AND thread = ?2 AND (?3 = 0 OR id < ?3) "
      "ORDER BY id DESC LIMIT ?4",
      {Value(kind), Value(thread), Value(pos), Value(n)});
  // The query runs newest first to get the items nearest to pos, and putting each row at the front
  // turns the page round. With ids 1 to 5 and n = 2, pos 0 gives 4, 5 and then pos 4 gives 2, 3.
  while (rows.ok() && rows->next())
    out.insert(out.begin(), {rows->int64ForColumn("id"), rows->int64ForColumn("uid"), 0,
                             rows->int64ForColumn("t"), rows->stringForColumn("content")});
  return out;
}

// Counts both directions. With a and b equal both halves of the condition match the same rows, and
// each is still counted once.
std::size_t ChatHub::messageCount(std::int64_t a, std::int64_t b) {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(
      db_.intForQuery("SELECT COUNT(*) FROM messages WHERE gid = '' AND ((sender = ? AND receiver = ?) OR "
                      "(sender = ? AND receiver = ?))",
                      {Value(a), Value(b), Value(b), Value(a)})
          .value_or(0));
}

// ---- Routes ----

namespace {

std::int64_t now() { return static_cast<std::int64_t>(std::time(nullptr)); }

// "member" is the size of the whole group, while "uids" repeats just the ids passed in, which
// after an invitation are the people invited.
Value groupInfo(ChatHub& hub, const std::string& gid, const std::vector<std::int64_t>& uids) {
  auto list = base::Array::make();
  for (auto uid : uids) list->push(std::to_string(uid));
  return base::Dictionary::make({{"gid", gid},
                                 {"member", static_cast<long long>(hub.members(gid).size())},
                                 {"name", hub.groupName(gid)},
                                 {"uids", list}});
}

bool isMember(ChatHub& hub, const std::string& gid, std::int64_t uid) {
  auto people = hub.members(gid);
  return std::find(people.begin(), people.end(), uid) != people.end();
}

// A seeded avatar is drawn by the sandbox; an uploaded one is served as it came.
std::string logoOf(const std::optional<UserRow>& user, const std::string& host) {
  if (!user) return "";
  return user->logo120.rfind(host, 0) == 0 ? user->logo120 : DemoWorld::avatarUrl(host, user->uid);
}

}  // namespace

// Registers the chat calls, the two older kinds of thread and the addresses the client polls. The
// handlers keep references to the server and the hub, so both must outlive the routes.
void ChatRoutes::install(SandboxServer& server, ChatHub& hub) {
  hub.setPeople([&server](std::int64_t uid) {
    auto user = server.database().userById(uid);
    return user ? std::make_pair(user->name, logoOf(user, server.baseUrl()))
                : std::make_pair(std::string(), std::string());
  });
  auto route = [&server](const char* method, std::function<Value(const InnerCall&, SandboxDatabase&)> work) {
    server.addInnerRoute(method,
                         [work = std::move(work)](const InnerCall& call, SandboxDatabase& db) -> Value {
                           // Refused here once, so the handlers registered through route can count
                           // on a uid that is not 0.
                           if (call.uid == 0) return notSignedIn();
                           return work(call, db);
                         });
  };
  // Gives the client what polling needs in one answer: the address, the cookie's name and value,
  // and the sequence number to begin with.
  route("IM.getIMCookie", [&server, &hub](const InnerCall& call, SandboxDatabase&) -> Value {
    auto [cookie, seq] = hub.issueCookie(call.uid);
    return base::Dictionary::make({{"ret", 1},
                                   {"host", server.baseUrl() + "/chat"},
                                   {"ckey", ChatHub::kCookieName},
                                   {"cookie", cookie},
                                   {"imseq", seq}});
  });
  // The state a client starts from: unread one-to-one messages grouped by sender, then the user's
  // groups and their unread counts. Nothing is marked as read by asking; the "IM.clear" and
  // "IM.clearTgroupUnread" calls do that.
  route("IM.initChat", [&server, &hub](const InnerCall& call, SandboxDatabase& db) -> Value {
    auto fusers = base::Array::make();
    auto fmsgs = base::Dictionary::make();
    for (auto from : hub.unreadSenders(call.uid)) {
      auto msgs = base::Array::make();
      for (auto& o : hub.unreadFrom(call.uid, from)) msgs->push(o);
      auto user = db.userById(from);
      // The list keeps the senders in order, latest first, while the dictionary beside it holds
      // each one's messages under the same id.
      fusers->push(std::to_string(from));
      fmsgs->set(std::to_string(from), base::Dictionary::make({{"otheruid", std::to_string(from)},
                                                               {"real_name", user ? user->name : ""},
                                                               {"logo120", logoOf(user, server.baseUrl())},
                                                               {"msgs", msgs}}));
    }
    auto tgroups = base::Dictionary::make();
    auto tunreads = base::Dictionary::make();
    for (const auto& gid : hub.groupsOf(call.uid)) {
      tgroups->set(gid,
                   base::Dictionary::make(
                       {{"gid", gid},
                        {"chatid", hub.groupChatId(gid)},
                        {"ginfo", base::Dictionary::make(
                                      {{"name", hub.groupName(gid)},
                                       {"member", static_cast<std::int64_t>(hub.members(gid).size())}})}}));
      // Only the chats with something unread: the client lists each of them.
      if (auto unread = hub.groupUnread(call.uid, gid); unread > 0)
        tunreads->set(gid, base::Dictionary::make({{"chat", unread}}));
    }
    return base::Dictionary::make(
        {{"ret", 1},
         {"messages", base::Dictionary::make({{"fusers", fusers}, {"fmsgs", fmsgs}})},
         {"tgroups", tgroups},
         {"tunreads", tunreads},
         {"gunreads", base::Dictionary::make()},
         {"groups", base::Dictionary::make()},
         {"chatid", ""}});
  });
  route("IM.sendMsg", [&hub](const InnerCall& call, SandboxDatabase& db) -> Value {
    auto to = base::parseInt64(call.arg("otheruid"));
    std::string text = call.arg("content");
    if (!to || !db.userById(*to)) return SandboxServer::errorAnswer(1, "用户不存在");
    if (text.empty()) return SandboxServer::errorAnswer(1, "内容不能为空");
    Value o = hub.sendSingle(call.uid, *to, text, now());
    // The id and time are taken from the very object sent as the event, so the sender's answer and
    // the event agree.
    const auto& d = *o.dictionaryValue();
    return ok(base::Dictionary::make({{"cmid", d.get("cmid")}, {"t", d.get("t")}}));
  });
  route("IM.sendTgroupMsg", [&hub](const InnerCall& call, SandboxDatabase&) -> Value {
    std::string text = call.arg("content");
    if (text.empty()) return SandboxServer::errorAnswer(1, "内容不能为空");
    // No value means that the caller is not a member, or that the group does not exist.
    auto o = hub.sendGroup(call.uid, call.arg("gid"), text, now());
    if (!o) return SandboxServer::errorAnswer(1, "不在该会话中");
    const auto& d = *o->dictionaryValue();
    return ok(base::Dictionary::make({{"cmid", d.get("cmid")}, {"t", d.get("t")}}));
  });
  route("IM.createTgroup", [&hub](const InnerCall& call, SandboxDatabase&) -> Value {
    auto uids = idsOf(call.arg("uids"));
    // The caller need not be listed, since createGroup adds the owner. A list in which no id
    // parses is refused like an empty one.
    if (uids.empty()) return SandboxServer::errorAnswer(1, "参数错误");
    std::string gid = hub.createGroup(call.uid, uids, now());
    return ok(base::Dictionary::make(
        {{"gid", gid}, {"chatid", hub.groupChatId(gid)}, {"name", hub.groupName(gid)}}));
  });
  route("IM.quitTgroup", [&hub](const InnerCall& call, SandboxDatabase&) -> Value {
    if (!hub.quitGroup(call.uid, call.arg("gid"))) return SandboxServer::errorAnswer(1, "不在该会话中");
    return ok();
  });
  route("IM.getTgroupUsers", [&hub](const InnerCall& call, SandboxDatabase&) -> Value {
    std::string gid = call.arg("gid");
    if (!isMember(hub, gid, call.uid)) return SandboxServer::errorAnswer(1, "不在该会话中");
    return ok(groupInfo(hub, gid, hub.members(gid)));
  });
  route("IM.invite2Tgroup", [&hub](const InnerCall& call, SandboxDatabase&) -> Value {
    std::string gid = call.arg("gid");
    auto uids = idsOf(call.arg("uids"));
    if (!isMember(hub, gid, call.uid) || uids.empty()) return SandboxServer::errorAnswer(1, "参数错误");
    // Done before groupInfo, so that the member count in the answer takes in the newcomers.
    hub.addMembers(gid, uids);
    return ok(groupInfo(hub, gid, uids));
  });
  route("IM.clear", [&hub](const InnerCall& call, SandboxDatabase&) -> Value {
    auto from = base::parseInt64(call.arg("otheruid"));
    if (!from) return SandboxServer::errorAnswer(1, "参数错误");
    // A missing or unreadable list of ids gives an empty one: nothing is marked, and the call
    // still succeeds.
    hub.markRead(call.uid, *from, idsOf(call.arg("cmids")));
    return ok();
  });
  route("IM.getBuddyMessage", [&server, &hub](const InnerCall& call, SandboxDatabase& db) -> Value {
    auto other = base::parseInt64(call.arg("otheruid"));
    if (!other) return SandboxServer::errorAnswer(1, "参数错误");
    auto user = db.userById(*other);
    auto msgs = base::Array::make();
    // Without "maxcmid" the latest 20 come back. A client that then passes the smallest cmid it
    // has gets the 20 before it.
    for (const auto& row :
         hub.history(call.uid, *other, base::parseInt64(call.arg("maxcmid")).value_or(0), 20))
      msgs->push(base::Dictionary::make({{"direction", row.from == call.uid ? "send" : "recv"},
                                         {"ctime", chinaTime(row.time)},
                                         {"content", row.text},
                                         {"cmid", std::to_string(row.cmid)},
                                         {"otheruid", std::to_string(*other)},
                                         {"logo120", logoOf(user, server.baseUrl())}}));
    return base::Dictionary::make({{"ret", 1}, {"data", base::Dictionary::make({{"msgs", msgs}})}});
  });
  route("IM.clearTgroupUnread", [&hub](const InnerCall& call, SandboxDatabase&) -> Value {
    hub.clearGroupUnread(call.uid, call.arg("gid"));
    return ok();
  });
  route("IM.getTgroupChats", [&server, &hub](const InnerCall& call, SandboxDatabase& db) -> Value {
    std::string gid = call.arg("gid");
    if (!isMember(hub, gid, call.uid)) return SandboxServer::errorAnswer(1, "不在该会话中");
    auto msgs = base::Array::make();
    auto users = base::Dictionary::make();
    for (const auto& row : hub.groupHistory(gid, 20))
      msgs->push(base::Dictionary::make({{"uid", std::to_string(row.from)},
                                         {"ctime", chinaTime(row.time)},
                                         {"content", row.text},
                                         {"cmid", std::to_string(row.cmid)}}));
    // Built from the present members, so a message by someone who has since left the group has no
    // entry here.
    for (auto uid : hub.members(gid))
      if (auto user = db.userById(uid))
        users->set(
            std::to_string(uid),
            base::Dictionary::make({{"name", user->name}, {"icon120", logoOf(user, server.baseUrl())}}));
    return ok(base::Dictionary::make({{"msgs", msgs}, {"users", users}}));
  });
  // The older threads: a page of items oldest first, and replies.
  auto thread = [&server, &hub](const char* kind, const char* threadKey, const char* idKey) {
    // Makes the handler for one kind of thread. threadKey names the argument that holds the
    // thread's id, and idKey the field under which each item's own id is returned.
    return [&server, &hub, kind, threadKey, idKey](const InnerCall& call, SandboxDatabase& db) -> Value {
      // These handlers are registered without route, so they have to refuse a missing sign-in
      // themselves.
      if (call.uid == 0) return notSignedIn();
      std::string id = call.arg(threadKey);
      // The position is required, unlike the count: 0 asks for the latest items, and a call
      // without one is refused below.
      auto pos = base::parseInt64(call.arg("pos"));
      auto n = base::parseInt64(call.arg("n")).value_or(10);
      // Another's thread is answered as one that does not exist.
      if (!pos || !hub.isThreadParty(kind, id, call.uid)) return SandboxServer::errorAnswer(1, "参数错误");
      auto items = base::Array::make();
      // The count is held between 1 and 50 before it is narrowed to int: 0 becomes 1 and 200
      // becomes 50.
      for (const auto& row :
           hub.threadPage(kind, id, *pos, static_cast<int>(std::clamp<std::int64_t>(n, 1, 50)))) {
        auto user = db.userById(row.from);
        auto intro = base::Array::make({base::Dictionary::make({{"t", "1"}, {"c", row.text}})});
        // For threads the cmid field of the row holds the item's id, which the client sends back
        // as "pos" for the older page.
        items->push(base::Dictionary::make({{idKey, std::to_string(row.cmid)},
                                            {"ctime", row.time},
                                            {"fuid", std::to_string(row.from)},
                                            {"fname", user ? user->name : ""},
                                            {"flogo", logoOf(user, server.baseUrl())},
                                            {"flogo50", logoOf(user, server.baseUrl())},
                                            {"detail_info", base::Dictionary::make({{"intro", intro}})}}));
      }
      return base::Dictionary::make({{"ret", 1}, {"data", items}});
    };
  };
  // In this kind the argument for the thread and the field for an item's id are both called "mid",
  // though they hold different numbers.
  server.addInnerRoute("/msg/view.php", thread("msg", "mid", "mid"));
  server.addInnerRoute("/comment/uindex_view.php", thread("leave", "thread_cid", "cid"));
  auto reply = [&hub](const char* kind, const char* threadKey, const char* textKey) {
    return [&hub, kind, threadKey, textKey](const InnerCall& call, SandboxDatabase&) -> Value {
      if (call.uid == 0) return notSignedIn();
      std::string id = call.arg(threadKey);
      std::string text = call.arg(textKey);
      // An empty text, an unknown thread and one between other people all get the same answer, so
      // the caller cannot tell them apart.
      if (text.empty() || !hub.isThreadParty(kind, id, call.uid))
        return SandboxServer::errorAnswer(1, "参数错误");
      auto item = hub.addThreadItem(kind, id, call.uid, text, now());
      return base::Dictionary::make({{"ret", 1}, {"id", std::to_string(item)}});
    };
  };
  server.addInnerRoute("/msg/post.php", reply("msg", "mid", "msgcont"));
  // A leave-word thread's reply shares the call with the replies to comments.
  server.addInnerRoute("/comment/reply.php",
                       [&hub, leave = reply("leave", "thread_cid", "replycont")](
                           const InnerCall& call, SandboxDatabase& db) -> Value {
                         // Existence is asked here, not membership: a thread between other people
                         // still goes to the leave-word handler, which refuses it, instead of
                         // being taken for a comment.
                         if (hub.threadExists("leave", call.arg("thread_cid"))) return leave(call, db);
                         return CommentRoutes::reply(call, db);
                       });
  server.addHeldGet(R"(/chat/k/(\d+)/(\d+)/(-?\d+))",
                    [&hub](const std::string& path, const std::string& cookie) {
                      // The path is matched again to get at its numbers: "/chat/k/5/1001/7" means
                      // uid 1001 from sequence 7, and the first number is not used. The pattern is
                      // static so that it is compiled once and not for every poll.
                      static const std::regex pattern(R"(/chat/k/(\d+)/(\d+)/(-?\d+))");
                      std::smatch m;
                      WebAnswer answer;
                      answer.contentType = "application/json; charset=utf-8";
                      if (!std::regex_match(path, m, pattern)) {
                        answer.status = 404;
                        return answer;
                      }
                      auto uid = base::parseInt64(m[2].str()).value_or(0);
                      auto seq = base::parseInt64(m[3].str()).value_or(0);
                      // May block for the whole hold time. The uid from the path counts only when
                      // the cookie was issued to it, which poll checks.
                      auto [status, body] = hub.poll(uid, seq, cookie);
                      answer.status = status;
                      answer.body = std::move(body);
                      return answer;
                    });
  // The sequence the next poll should carry, asked for on its own.
  server.addHeldGet(R"(/chat/g/(\d+)/(\d+)/ctx)", [&hub](const std::string& path, const std::string& cookie) {
    static const std::regex pattern(R"(/chat/g/(\d+)/(\d+)/ctx)");
    std::smatch m;
    WebAnswer answer;
    answer.contentType = "application/json; charset=utf-8";
    if (!std::regex_match(path, m, pattern)) {
      answer.status = 404;
      return answer;
    }
    // The second number of the path is the uid here too. Unlike poll this returns at once, so it
    // does not count among the held ones.
    auto [status, body] = hub.context(base::parseInt64(m[2].str()).value_or(0), cookie);
    answer.status = status;
    answer.body = std::move(body);
    return answer;
  });
}

}  // namespace sandbox
