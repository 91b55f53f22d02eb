/*
 * Turns a task into an agent request and folds the answer into what is held for the task's data
 * id. On the way out, fill puts the task's arguments into a path template; on the way back,
 * processJson applies the merge rule named by shape_. heldList and appendPage work on the "data"
 * part of a held answer.
 */
#include "groups/ZATeamData.h"

#include "core/Utils.h"
#include "core/ZETask.h"
#include "platform/base/Id.h"

// Copies the text between braces and replaces each field. With n = 3, "a={#n}&b={x" becomes
// "a=3&b={x": the closed field is filled, and the unclosed one is copied as it stands.
std::string ZATeamData::fill(std::string_view path, const ZETask& task) {
  ZEJson args = ZEJson::jsonWithObject(base::Value(task.argDict()));
  std::string out;
  out.reserve(path.size() + 32);
  std::size_t i = 0;
  while (i < path.size()) {
    std::size_t open = path.find('{', i);
    std::size_t close = open == std::string_view::npos ? open : path.find('}', open);
    // Covers both a path with no further brace and a brace that is not closed, since close takes
    // over npos from open.
    if (close == std::string_view::npos) {
      out.append(path.substr(i));
      break;
    }
    out.append(path.substr(i, open - i));
    std::string_view field = path.substr(open + 1, close - open - 1);
    if (field == "me") {
      out += Utils::urlEncodeString(std::string_view(currentUserId()));
    } else if (field.starts_with('#')) {
      // Number and id fields are appended without URL encoding, unlike "me" and plain fields.
      out += std::to_string(args.getIntForKey(field.substr(1)));
    } else if (field.starts_with("id:")) {
      out += base::Id::of(args.getObjectForKey(field.substr(3))).text();
    } else {
      out += Utils::urlEncodeString(std::string_view(args.getStringForKey(field)));
    }
    i = close + 1;
  }
  return out;
}

std::shared_ptr<ZEDataRequest> ZATeamData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  if (!task) return ZAProjectData::getDataRequestForTask(task);
  return agentRequest(task, innerPathForTask(*task));
}

base::ArrayRef ZATeamData::heldList(std::int64_t dataID, std::string_view key) const {
  const auto& held = dataDict()->get(getIDFromLongLong(dataID)).dictionaryValue();
  // Null comes back when the id has no held dictionary, when that has no "data", or when the key
  // is not a list.
  if (!held) return nullptr;
  const auto& data = held->get("data").dictionaryValue();
  return data ? data->get(key).arrayValue() : nullptr;
}

bool ZATeamData::appendPage(const ZEJson& json, std::int64_t dataID) {
  ZEJson held = getZEJsonObjectForID(dataID);
  return getMoreMergeDictionarySource(json.getJsonForKey("data").json(), held.getJsonForKey("data").json(),
                                      shape_.listKey);
}

bool ZATeamData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  // The merge needs the task's data id and request type, so without a task nothing is merged.
  if (!task) return false;
  switch (shape_.merge) {
    case Merge::Discard:
      return true;
    case Merge::Replace:
      return refreshMergeDictionarySource(json.json(), getZEJsonObjectForID(task->dataID()).json());
    case Merge::AppendPages:
      // Request type 1 adds to the held list; other types refresh the held answer as Replace does.
      if (task->dataRequestType() == 1) {
        appendPage(json, task->dataID());
        return true;
      }
      return refreshMergeDictionarySource(json.json(), getZEJsonObjectForID(task->dataID()).json());
  }
  return false;
}
