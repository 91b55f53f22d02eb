#include "app/ChatCommand.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <optional>
#include <unordered_map>

#include "core/MyUserInfo.h"
#include "core/ZAConfigs.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZEEngine.h"
#include "messages/ChatKeys.h"
#include "messages/ZAChatDBManager.h"
#include "messages/ZAChatDataManager.h"
#include "messages/ZAChatServiceManager.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/StringNumber.h"

namespace {

bool signedIn() {
  auto& configs = ZAConfigs::sharedInstance();
  if (configs.uid() && configs.accessToken()) return true;
  std::fprintf(stderr, "tavelo: nobody is signed in (run: tavelo login ACCOUNT)\n");
  return false;
}

std::optional<std::string> userId(const std::string& text) {
  auto id = base::parseInt64(text);
  if (!id || *id <= 0) {
    std::fprintf(stderr, "tavelo: %s is not a user id\n", text.c_str());
    return std::nullopt;
  }
  return std::to_string(*id);
}

// The answers of the sends, matched by the send's own number.
class SendOutcomes : public ZEDataObserver {
 public:
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override { record(task, {}); }
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override {
    record(task, error.message.empty() ? "code " + std::to_string(error.code) : error.message);
  }
  std::map<int, std::optional<std::string>> outcomes;  // number -> failure, if any

 private:
  void record(const std::shared_ptr<ZETask>& task, std::optional<std::string> failure) {
    const base::Value& id = task->argDict()->get(chat_keys::kSendTempId);
    auto number =
        base::parseInt64(ZEJson::jsonWithObject(task->argDict()).getStringForKey(chat_keys::kSendTempId));
    if (id.isAbsent() || !number) return;
    outcomes.emplace(static_cast<int>(*number), std::move(failure));
  }
};

int send(const std::string& uid, const std::vector<std::string>& texts) {
  auto outcomes = std::make_shared<SendOutcomes>();
  auto& engine = ZEEngine::sharedInstance();
  engine.addDataObserver(outcomes, "ZAChatSendSingleChat");
  auto chat = ZAChatServiceManager::sharedInstance();
  for (std::size_t i = 0; i < texts.size(); ++i)
    chat->sendChat(uid, "", texts[i], false, base::Value(static_cast<long long>(i + 1)));
  base::RunLoop::main().runUntil([&] { return outcomes->outcomes.size() == texts.size(); }, 120);
  chat->stop();
  engine.removeDataObserver(outcomes);
  int failed = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    auto it = outcomes->outcomes.find(static_cast<int>(i + 1));
    if (it != outcomes->outcomes.end() && !it->second) continue;
    ++failed;
    std::string why = it == outcomes->outcomes.end() ? "no answer in time" : *it->second;
    std::fprintf(stderr, "tavelo: message %zu (%s) was not taken: %s\n", i + 1, texts[i].c_str(),
                 why.c_str());
  }
  return failed == 0 ? 0 : 1;
}

// The read marks of what was shown, one call at a time (a new mark of a kind cancels
// one of that kind still out), each for what one conversation showed meanwhile.
class ReadMarks : public ZEDataObserver {
 public:
  static constexpr std::size_t kIdsPerMark = 50;

  void add(bool group, const std::string& conversation, const std::string& chatId, const std::string& cmid) {
    std::string key = (group ? "g" : "s") + conversation;
    auto open = open_.find(key);
    if (open == open_.end() || open->second->cmids.size() >= kIdsPerMark) {
      pending_.push_back({group, conversation, chatId, {}});
      open = open_.insert_or_assign(key, &pending_.back()).first;
    }
    open->second->cmids.push_back(cmid);
    pump();
  }
  bool idle() const { return !inFlight_ && pending_.empty(); }

  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override { answered(task); }
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override {
    if (task != inFlight_) return;
    std::fprintf(stderr, "tavelo: a read mark failed: %s\n", error.message.c_str());
    answered(task);
  }

 private:
  struct Mark {
    bool group = false;
    std::string conversation, chatId;
    std::vector<std::string> cmids;
  };

  void answered(const std::shared_ptr<ZETask>& task) {
    if (task != inFlight_) return;
    inFlight_.reset();
    pump();
  }

  void pump() {
    if (inFlight_ || pending_.empty()) return;
    Mark mark = std::move(pending_.front());
    std::string key = (mark.group ? "g" : "s") + mark.conversation;
    if (auto open = open_.find(key); open != open_.end() && open->second == &pending_.front())
      open_.erase(open);
    pending_.pop_front();
    auto task = ZETask::createWithSender(
        nullptr, mark.group ? "ZAChatClearGroupHistoryChat" : "ZAChatClearSingleHistoryChat");
    auto& args = *task->argDict();
    if (mark.group) {
      // The group's unread count goes as a whole, up to its last message.
      args.set(chat_keys::kGroupGID, mark.conversation);
      args.set(chat_keys::kGroupChatID, mark.chatId);
      args.set(chat_keys::kGroupCMID, mark.cmids.back());
    } else {
      std::string cmids;
      for (const auto& id : mark.cmids) cmids += (cmids.empty() ? "" : ",") + id;
      args.set(chat_keys::kSingleOtherUID, mark.conversation);
      args.set(chat_keys::kSingleCMIDS, cmids);
    }
    inFlight_ = task;
    if (!ZEEngine::sharedInstance().addTask(task)) {
      inFlight_.reset();
      pump();
    }
  }

  std::deque<Mark> pending_;
  // The last mark of each conversation not yet sent, still taking ids.
  std::unordered_map<std::string, Mark*> open_;
  std::shared_ptr<ZETask> inFlight_;
};

int listen(int count, double seconds) {
  int printed = 0;
  int token = 0;
  auto marks = std::make_shared<ReadMarks>();
  auto& engine = ZEEngine::sharedInstance();
  engine.addDataObserver(marks, "ZAChatClearSingleHistoryChat");
  engine.addDataObserver(marks, "ZAChatClearGroupHistoryChat");
  // A message is announced once it is stored, so what is marked read here is kept.
  ZAUtils_EventBus::addEventListener(chat_keys::kNewChatArrive, &token, [&](const base::Notification& n) {
    ZEJson record = ZEJson::jsonWithObject(n.object);
    if (!record.haveStringValueForKey("_uid") || record.getBoolForKey("_isme")) return;
    std::string sender = record.getStringForKey("_uid");
    std::string text = ZEJson::jsonWithJsonString(std::string(record.getStringForKey("_content")))
                           .getStringForKey("content");
    std::printf("%s\t%s\n", sender.c_str(), text.c_str());
    // Out before its read mark: a listener killed now has said what it marked.
    std::fflush(stdout);
    ++printed;
    // Shown, so read: the server stops offering it among the unread messages.
    bool group = record.getBoolForKey(chat_keys::kIsGroup);
    marks->add(group, group ? std::string(record.getStringForKey(chat_keys::kGroupID)) : sender,
               record.getStringForKey("_chatid"), record.getStringForKey("_cmid"));
  });
  // The time limit is read from the process's clock between turns of the loop; an
  // answer too big for one turn is stored over many.
  const auto deadline = base::Clock::now() + base::Clock::toDuration(seconds);
  auto timeLeft = [&] { return base::Clock::toSeconds(deadline - base::Clock::now()); };
  auto chat = ZAChatServiceManager::sharedInstance();
  chat->start();
  auto& loop = base::RunLoop::main();
  loop.runUntil([&] { return (count > 0 && printed >= count) || timeLeft() <= 0; }, seconds);
  chat->stop();
  // What is not stored yet is let go: not shown, so not marked read, it is offered
  // again next time.
  ZAChatDataManager::sharedInstance().letGo();
  // The last read marks go out within the time limit (a second more when it has
  // passed). A mark that does not go out only means the server offers the message
  // again: it is stored, so it is not shown twice. Whatever is still stored meanwhile
  // is shown too.
  loop.runUntil([&] { return marks->idle(); }, std::max(timeLeft(), 1.0));
  ZAUtils_EventBus::removeEventListenerWithTarget(&token);
  engine.removeDataObserver(marks);
  if (count > 0 && printed < count) {
    std::fprintf(stderr, "tavelo: %d of %d messages arrived in %g s\n", printed, count, seconds);
    return 1;
  }
  return 0;
}

int history(const std::string& uid) {
  const std::string me = ZAConfigs::sharedInstance().uid().value_or("");
  auto& store = *ZAChatDBManager::sharedInstance();
  // Page by page, so that a long conversation is never held whole.
  std::optional<ZAChatDBManager::Cursor> from;
  do {
    auto page = store.getChatPage(uid, false, 1000, false, from);
    for (const auto& r : page.records)
      std::printf("%s\t%s\n", (r.isMeChat ? me : r.uid).c_str(), r.text().c_str());
    from = page.next;
  } while (from);
  return 0;
}

}  // namespace

int whoamiCommand() {
  if (!signedIn()) return 1;
  auto& configs = ZAConfigs::sharedInstance();
  auto info = configs.myUserInfo();
  if (info && info->name().value_or("").empty()) {
    // A session restored without its record: the server tells the name.
    configs.refreshMyUserInfoFromeServer();
    base::RunLoop::main().runUntil([&] { return !info->name().value_or("").empty(); }, 15);
  }
  std::printf("%s\t%s\n", configs.uid()->c_str(), info ? info->name().value_or("").c_str() : "");
  return 0;
}

int chatCommand(const std::vector<std::string>& args) {
  if (args.empty()) return 2;
  if (args[0] == "send" && args.size() >= 3) {
    if (!signedIn()) return 1;
    auto uid = userId(args[1]);
    if (!uid) return 2;
    return send(*uid, std::vector<std::string>(args.begin() + 2, args.end()));
  }
  if (args[0] == "listen") {
    int count = 0;
    double seconds = 0;
    for (std::size_t i = 1; i < args.size(); i += 2) {
      if (i + 1 >= args.size()) return 2;
      auto n = base::parseInt64(args[i + 1]);
      if (!n || *n < 0 || *n > 86400 * 7) return 2;
      if (args[i] == "--count")
        count = static_cast<int>(*n);
      else if (args[i] == "--timeout")
        seconds = static_cast<double>(*n);
      else
        return 2;
    }
    if (seconds == 0) seconds = count > 0 ? 600 : 60;
    if (!signedIn()) return 1;
    return listen(count, seconds);
  }
  if (args[0] == "history" && args.size() == 2) {
    if (!signedIn()) return 1;
    auto uid = userId(args[1]);
    if (!uid) return 2;
    return history(*uid);
  }
  return 2;
}
