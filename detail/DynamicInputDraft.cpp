/*
 * Keeps unsent input text on disk under names built from action and ids. Load, save and remove all
 * turn the name into a path through pathOf and give up when it is empty. Save writes a property
 * list and stamps its time; load tries that list first and the plain file second, each through
 * readFresh, which applies the lifetime.
 */
#include "detail/DynamicInputDraft.h"

#include <sys/stat.h>
#include <sys/time.h>

#include <cmath>

#include "core/FileFunctions.h"
#include "core/ZEBaseData.h"
#include "platform/base/Clock.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Log.h"
#include "platform/base/PropertyList.h"
#include "platform/base/Regex.h"

namespace {

std::string number(std::int64_t n) { return std::to_string(n); }

}  // namespace

std::string DynamicInputDraft::managerName(int actionType, std::int64_t objectId) {
  return "dynamic_input_type" + std::to_string(actionType) + "_object" + number(objectId) + ".data";
}

std::string DynamicInputDraft::barName(int actionType, std::int64_t objectId, std::int64_t threadId) {
  return "dynamic_final_input_type" + std::to_string(actionType) + "_object" + number(objectId) +
         "_threadid" + number(threadId) + ".data";
}

bool DynamicInputDraft::isDraftName(const std::string& name) {
  // This has to stay in step with managerName and barName: a name it does not match gets no path,
  // so its draft is neither saved nor found. Ten digits hold an int and twenty a 64-bit id, each
  // with an optional minus; a slash cannot match.
  static const base::Regex pattern = *base::Regex::compile(
      "^dynamic_(input_type-?\\d{1,10}_object-?\\d{1,20}|final_input_type-?\\d{1,10}"
      "_object-?\\d{1,20}_threadid-?\\d{1,20})\\.data$");
  return pattern.matches(name);
}

std::string DynamicInputDraft::pathOf(const std::string& name) {
  std::string uid = ZEBaseData::currentUserId();
  if (!ZEBaseData::isSafeUserId(uid) || !isDraftName(name)) return {};
  return documents_dir_path() + "/" + uid + "/" + name;
}

namespace {

// The file's text when it is younger than the lifetime; an older one is deleted.
std::optional<std::string> readFresh(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  double written = static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9;
  // A draft written at 1000.5 is still read at 2200.4, when its age is 1199.9; at 2200.5 the age
  // is exactly 1200 and it is deleted.
  if (base::Clock::wallSeconds() - written >= DynamicInputDraft::kLifetimeSeconds) {
    if (!base::FileUtil::remove(path))
      base::Log::warning("input draft: an expired draft could not be removed");
    return std::nullopt;
  }
  return base::FileUtil::readFile(path, 1 << 20);
}

}  // namespace

std::optional<DynamicInputDraft::Content> DynamicInputDraft::load(const std::string& name) {
  std::string path = pathOf(name);
  if (path.empty()) return std::nullopt;
  if (auto stored = readFresh(path + ".plist")) {
    base::Value draft = base::PropertyList::parse(*stored);
    const base::DictionaryRef& dict = draft.dictionaryValue();
    const base::Value& text = dict ? dict->get("text") : base::Value();
    // A list without a text string counts as an empty draft, so the plain file is not tried.
    if (!text.isString()) return Content{};
    std::string content(text.stringValue());
    // The tokens are built against the text, so this must come before content is moved.
    auto tokens = EditorTokens::fromValue(dict->get("tokens"), content);
    return Content{std::move(content), std::move(tokens)};
  }
  if (auto plain = readFresh(path)) return Content{std::move(*plain), {}};
  return std::nullopt;
}

bool DynamicInputDraft::save(const std::string& name, const Content& content) {
  std::string path = pathOf(name);
  if (path.empty()) return false;
  EditorTokens tokens;
  tokens.setText(content.text, content.tokens);
  auto bytes = base::PropertyList::serialize(
      base::Value(base::Dictionary::make({{"text", content.text}, {"tokens", tokens.toValue()}})));
  std::string file = path + ".plist";
  if (!bytes || !base::FileUtil::writeAtomically(file, *bytes)) return false;
  // The age is measured on the client's clock.
  double now = base::Clock::wallSeconds();
  // readFresh compares the file time with this same clock, which may differ from the system's.
  // 1000.25 is stored as 1000 s and 250000 µs.
  struct timeval times[2];
  times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(std::floor(now));
  times[0].tv_usec = times[1].tv_usec = static_cast<suseconds_t>((now - std::floor(now)) * 1e6);
  ::utimes(file.c_str(), times);
  // The plain file goes only after the new one is written, so a failed write leaves it in place.
  if (!base::FileUtil::removeIfPresent(path))
    base::Log::warning("input draft: an earlier draft could not be removed");
  return true;
}

void DynamicInputDraft::remove(const std::string& name) {
  std::string path = pathOf(name);
  if (path.empty()) return;
  // Both forms have to go, or load would fall back to the plain one.
  if (!base::FileUtil::removeIfPresent(path + ".plist") || !base::FileUtil::removeIfPresent(path))
    base::Log::warning("input draft: the draft could not be removed");
}
