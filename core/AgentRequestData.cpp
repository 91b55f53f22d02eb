/*
 * Builds requests from path templates and merges replies into held data, as directed by shape_.
 * getDataRequestForTask uses the base class's request for types outside shape_.sends, and
 * otherwise passes the path from innerPathForTask to agentRequest. fill expands a template by
 * handing each braced name to field. When a reply arrives, processJson runs the base handling
 * first, then discards, appends or replaces for the types in shape_.keeps.
 */
#include "core/AgentRequestData.h"

#include <optional>

#include "core/Utils.h"
#include "core/ZETask.h"
#include "platform/base/Id.h"
#include "platform/base/Strings.h"

namespace {

bool covers(AgentRequestData::Types types, std::int32_t requestType) {
  switch (types) {
    case AgentRequestData::Types::All:
      return true;
    case AgentRequestData::Types::Refresh:
      return requestType == 0;
    case AgentRequestData::Types::RefreshAndMore:
      return requestType == 0 || requestType == 1;
  }
  return false;
}

std::string encoded(std::string_view text) { return Utils::urlEncodeString(text); }

// Each item gets a trailing space and the trim drops the last one, so a and b become "a b"; an
// empty list gives empty text.
std::string joinedList(const ZEJson& list) {
  std::string joined;
  for (std::size_t i = 0; i < list.count(); ++i)
    joined += std::string(list.getStringForIndex(static_cast<std::int32_t>(i))) + " ";
  return base::trimmed(joined);
}

// One field of a template; nothing when a required field is missing.
std::optional<std::string> field(std::string_view name, const ZEJson& args) {
  // The mark is stripped before the kind is tested, so it combines with any prefix, but it can
  // refuse a value just for id: and plain text fields.
  const bool required = name.starts_with('!');
  if (required) name.remove_prefix(1);
  if (name == "me") {
    std::int64_t me = ZEBaseData::signedInUid();
    // With nobody signed in the field becomes empty text, not a failure, so the path is still
    // built.
    return me ? std::to_string(me) : std::string();
  }
  if (name.starts_with('#')) return std::to_string(args.getIntForKey(name.substr(1)));
  if (name.starts_with("id:")) {
    base::Id id = base::Id::of(args.getObjectForKey(name.substr(3)));
    if (required && id.value() <= 0) return std::nullopt;
    return id.text();
  }
  if (name.starts_with("ids:")) return encoded(joinedList(args.getJsonForKey(name.substr(4))));
  std::string text(args.getStringForKey(name));
  if (required && text.empty()) return std::nullopt;
  return encoded(text);
}

}  // namespace

// With n = 2 and signed-in uid 7, "/list?n={#n}&me={me}" becomes "/list?n=2&me=7".
std::string AgentRequestData::fill(std::string_view path, const ZETask& task) {
  ZEJson args = ZEJson::jsonWithObject(base::Value(task.argDict()));
  std::string out;
  out.reserve(path.size() + 32);
  std::size_t i = 0;
  while (i < path.size()) {
    std::size_t open = path.find('{', i);
    // With no opening brace, close becomes npos too, so the one test below handles both that and
    // an unclosed brace by copying the rest literally.
    std::size_t close = open == std::string_view::npos ? open : path.find('}', open);
    if (close == std::string_view::npos) {
      out.append(path.substr(i));
      break;
    }
    out.append(path.substr(i, open - i));
    auto value = field(path.substr(open + 1, close - open - 1), args);
    // One missing required field empties the whole path, the value getDataRequestForTask takes to
    // mean no request.
    if (!value) return {};
    out += *value;
    i = close + 1;
  }
  return out;
}

std::shared_ptr<ZEDataRequest> AgentRequestData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  std::shared_ptr<ZEDataRequest> request;
  // A null task also goes to the base class, which keeps the other branch free to dereference it.
  if (!task || !covers(shape_.sends, task->dataRequestType())) {
    request = ZAProjectData::getDataRequestForTask(task);
    if (request && shape_.plainToAgent) {
      request->setHttpMethod(ZEDataRequest::kHttpGet);
      request->setRequestApi("/mobile/agent3.json");
    }
  } else {
    std::string path = innerPathForTask(*task);
    if (path.empty()) return nullptr;
    request = agentRequest(task, path);
  }
  // Applies to both branches; the general queue needs no call.
  if (request && shape_.queue != ZEDataRequest::kQueueGeneral) request->setQueueType(shape_.queue);
  return request;
}

ZEJson AgentRequestData::held(std::int64_t dataID) const {
  return ZEJson::jsonWithObject(dataDict()->get(getIDFromLongLong(dataID)));
}

// Looks under "data" in the held dictionary and returns null as soon as a level is missing.
base::ArrayRef AgentRequestData::heldList(std::int64_t dataID, std::string_view key) const {
  const auto& held = dataDict()->get(getIDFromLongLong(dataID)).dictionaryValue();
  if (!held) return nullptr;
  const auto& data = held->get("data").dictionaryValue();
  return data ? data->get(key).arrayValue() : nullptr;
}

// Merges just shape_.listKey, taken from the "data" object of both the reply and the held entry.
bool AgentRequestData::appendPage(const ZEJson& json, std::int64_t dataID) {
  ZEJson held = getZEJsonObjectForID(dataID);
  return getMoreMergeDictionarySource(json.getJsonForKey("data").json(), held.getJsonForKey("data").json(),
                                      shape_.listKey);
}

bool AgentRequestData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  if (!task || !covers(shape_.keeps, task->dataRequestType())) return false;
  switch (shape_.merge) {
    case Merge::Discard:
      return true;
    case Merge::AppendPages:
      if (task->dataRequestType() == 1) {
        appendPage(json, task->dataID());
        return true;
      }
      // Under AppendPages, any type other than 1 starts the list afresh, so type 0 is merged
      // exactly as Replace does.
      [[fallthrough]];
    case Merge::Replace:
      return refreshMergeDictionarySource(json.json(), getZEJsonObjectForID(task->dataID()).json());
  }
  return false;
}
