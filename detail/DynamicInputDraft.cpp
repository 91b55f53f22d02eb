#include "detail/DynamicInputDraft.h"

#include <sys/stat.h>
#include <sys/time.h>

#include <cmath>

#include "core/FileFunctions.h"
#include "core/ZEBaseData.h"
#include "platform/base/Clock.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Log.h"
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

std::optional<std::string> DynamicInputDraft::load(const std::string& name) {
  std::string path = pathOf(name);
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  double written = static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9;
  if (base::Clock::wallSeconds() - written >= kLifetimeSeconds) {
    if (!base::FileUtil::remove(path))
      base::Log::warning("input draft: an expired draft could not be removed");
    return std::nullopt;
  }
  return base::FileUtil::readFile(path, 1 << 20);
}

bool DynamicInputDraft::save(const std::string& name, const std::string& text) {
  std::string path = pathOf(name);
  if (path.empty() || !base::FileUtil::writeAtomically(path, text)) return false;
  // The age is measured on the client's clock.
  double now = base::Clock::wallSeconds();
  struct timeval times[2];
  times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(std::floor(now));
  times[0].tv_usec = times[1].tv_usec = static_cast<suseconds_t>((now - std::floor(now)) * 1e6);
  ::utimes(path.c_str(), times);
  return true;
}

void DynamicInputDraft::remove(const std::string& name) {
  std::string path = pathOf(name);
  if (!path.empty() && !base::FileUtil::removeIfPresent(path))
    base::Log::warning("input draft: the draft could not be removed");
}
