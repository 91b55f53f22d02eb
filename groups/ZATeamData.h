#pragma once

// Base of the group and topic data categories: each wraps one inner "bbs" call of
// the agent endpoint and keeps the whole answer per data id.
//
// The inner path is written as a template: "{key}" is the task argument's text,
// percent-encoded (every value is: a notice or an id with "&" or "#" in it must not
// end its field); "{#key}" its 32-bit integer reading (paging numbers, flags);
// "{id:key}" its 64-bit id reading, "0" when it holds none; "{me}" the signed-in
// user's id. Group and topic ids go whole, whatever width the service's old clients
// sent them in.
//
// Answers either replace the stored dictionary of the data id, or, for paged
// lists, replace it on a first page and append the page's "data" list to the held
// one on a further page (nothing when either list is missing).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/ZAProjectData.h"

class ZATeamData : public ZAProjectData {
 public:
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
  };

  explicit ZATeamData(Shape shape) : shape_(shape) {}

  bool isAutoCache() const override { return shape_.autoCache; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  Supersedes refreshSupersedes() const override {
    return shape_.action ? Supersedes::Nothing : Supersedes::AllIDs;
  }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

  // The template filled from the task's arguments (see above).
  static std::string fill(std::string_view path, const ZETask& task);
  // The inner path of a task, before completion.
  virtual std::string innerPathForTask(const ZETask& task) const { return fill(shape_.path, task); }

  // The held list under "data" of an id, or none.
  base::ArrayRef heldList(std::int64_t dataID, std::string_view key) const;
  const Shape& shape() const { return shape_; }

 protected:
  // Appends the answer's data list to the held one; false when nothing could be.
  bool appendPage(const ZEJson& json, std::int64_t dataID);

 private:
  Shape shape_;
};
