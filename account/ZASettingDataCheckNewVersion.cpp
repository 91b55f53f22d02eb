/*
 * Builds the request that asks the server about an upgrade, files the matching entry of the answer
 * and compares version strings. processJson() copies the entry's fields into the dictionary of the
 * task's id, where the requester reads them after success. isNewerVersion() then tells whether the
 * version found there is worth offering.
 */
#include "account/ZASettingDataCheckNewVersion.h"

#include <charconv>
#include <vector>

#include "core/ZAUtils_URL.h"
#include "core/ZETask.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZASettingDataCheckNewVersion);

namespace {

// The numeric parts of a version, or nothing when one is not a number.
std::optional<std::vector<long long>> parts(const std::string& version) {
  std::vector<long long> out;
  if (version.empty()) return std::nullopt;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = version.find('.', start);
    std::string_view part(version.data() + start, (dot == std::string::npos ? version.size() : dot) - start);
    long long n = 0;
    auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), n);
    // from_chars has to consume the whole part, so "3.8b", "3..8", "3." and a number too large for
    // long long each give nothing.
    if (part.empty() || ec != std::errc() || ptr != part.data() + part.size() || n < 0) return std::nullopt;
    out.push_back(n);
    if (dot == std::string::npos) return out;
    start = dot + 1;
  }
}

}  // namespace

bool ZASettingDataCheckNewVersion::isNewerVersion(const std::string& offered, const std::string& current) {
  auto a = parts(offered);
  auto b = parts(current);
  if (!a) return false;
  // An unreadable current version counts as all zeros: "1.0" is later than it, "0.0" is not.
  if (!b) b = std::vector<long long>{};
  for (std::size_t i = 0; i < std::max(a->size(), b->size()); ++i) {
    long long x = i < a->size() ? (*a)[i] : 0;
    long long y = i < b->size() ? (*b)[i] : 0;
    // The first differing part decides: "2.1" against "2.0.9" ties on 2, then 1 > 0 gives true.
    // "3.8" and "3.8.0" tie throughout and give false.
    if (x != y) return x > y;
  }
  return false;
}

std::shared_ptr<ZEDataRequest> ZASettingDataCheckNewVersion::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  auto request = ZAProjectData::getDataRequestForTask(task);
  if (task->dataRequestType() != 0 && task->dataRequestType() != 1) return request;
  request->setHttpMethod(ZEDataRequest::kHttpPost);
  request->setRequestApi("/mobile/agent3.json");
  request->requestParams()->set(
      "rurl", ZAUtils_URL::sharedInstance().convertTo20URL("/zeapi/upgrade.php?&uid=&verify="));
  return request;
}

bool ZASettingDataCheckNewVersion::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  if (task->dataRequestType() != 0) return true;
  auto dest = getZEJsonObjectForID(task->dataID()).json().dictionaryValue();
  if (!dest) return true;
  // Cleared before the answer is examined, so an answer without a matching client leaves an empty
  // dictionary and not the previous result.
  dest->clear();
  const base::Value& clients = json.getObjectForKey("clients");
  if (!clients.isArray()) return true;
  for (const auto& entry : *clients.arrayValue()) {
    // The type is tested as well as the value, so a "cid" sent as the string "2" does not match.
    if (!entry.isDictionary() || entry.dictionaryValue()->get("cid").intValue() != 2 ||
        !entry.dictionaryValue()->get("cid").isNumber())
      continue;
    for (const auto& key : entry.dictionaryValue()->keys()) dest->set(key, entry.dictionaryValue()->get(key));
    break;
  }
  return true;
}
