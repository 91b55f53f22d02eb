#pragma once

// Base of the categories whose calls are one GET of the agent endpoint, the inner
// call in "rurl". A category states its call as a small table (Shape): the inner
// path as a template, which request types carry the call, which answers it keeps
// and how, and where the request travels.
//
// The template is filled from the task's arguments:
//   "{key}"     the argument's text, percent-encoded (a value with "&" or "#" in it
//               must not end its field);
//   "{#key}"    its 32-bit integer reading (paging numbers, flags);
//   "{id:key}"  its 64-bit id reading, "0" when it holds none (ids go whole,
//               whatever width the service's old clients sent them in);
//   "{ids:key}" a list argument: its items' texts joined by single spaces,
//               trimmed, percent-encoded;
//   "{me}"      the signed-in user's id, "" when nobody is signed in.
// A "!" in front of a field ("{!key}", "{!id:key}") makes it required: an empty
// text, or an id that is not positive, leaves the whole path empty.
//
// Request types outside `sends` get the plain request, without a call; a task
// whose path comes out empty sends nothing. Answers of types outside `keeps` count
// as failed. A kept answer replaces the stored dictionary of the data id; for
// paged lists a further page (type 1) appends its "data" list to the held one
// instead (nothing when either list is missing); a discarded answer is only
// acknowledged.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/ZAProjectData.h"

class AgentRequestData : public ZAProjectData {
 public:
  // Sets of request types: every type, the refresh (0) only, or the refresh and
  // the further page (0 and 1).
  enum class Types { All, Refresh, RefreshAndMore };
  enum class Merge { Replace, AppendPages, Discard };
  struct Shape {
    const char* path = "";
    bool autoCache = false;
    Merge merge = Merge::Replace;
    // Under "data": the list a further page appends to.
    const char* listKey = "";
    // One-shot actions (join, like, collect...): each request counts, so a new one
    // never cancels one still running.
    bool action = false;
    Types sends = Types::All;
    Types keeps = Types::All;
    ContainerKind container = ContainerKind::Dictionary;
    std::int32_t queue = ZEDataRequest::kQueueGeneral;
    // Whether the plain request of other types is still a GET of the agent
    // endpoint (without a call).
    bool plainToAgent = false;
  };

  AgentRequestData() = default;
  explicit AgentRequestData(Shape shape) : shape_(shape) {}

  bool isAutoCache() const override { return shape_.autoCache; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return shape_.container; }
  Supersedes refreshSupersedes() const override {
    return shape_.action ? Supersedes::Nothing : Supersedes::AllIDs;
  }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

  // The template filled from the task's arguments (see above).
  static std::string fill(std::string_view path, const ZETask& task);
  // The inner path of a task, before completion; empty when the task sends nothing.
  virtual std::string innerPathForTask(const ZETask& task) const { return fill(shape_.path, task); }

  // What is held for an id, read without making a place for it (empty when none).
  ZEJson held(std::int64_t dataID) const;
  // The held list under "data" of an id, or none.
  base::ArrayRef heldList(std::int64_t dataID, std::string_view key) const;
  const Shape& shape() const { return shape_; }

 protected:
  // Appends the answer's data list to the held one; false when nothing could be.
  bool appendPage(const ZEJson& json, std::int64_t dataID);

 private:
  Shape shape_;
};
