#pragma once

// A request intent: which data category serves it, the request kind (0 = refresh or
// first page), the 64-bit data id, the arguments, and the objects that asked for it.
// Screens hand tasks to the request engine or to the upload queue; the upload queue
// stores them in their serialised form.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/CategoryName.h"
#include "core/ZEJson.h"
#include "platform/base/Error.h"
#include "platform/base/Object.h"
#include "platform/base/Value.h"

class ZETask : public base::Object {
 public:
  // The objects that asked for a task: a set by identity that keeps its members alive.
  class SenderSet {
   public:
    // False for no object or one already in the set.
    bool add(base::ObjectRef sender);
    bool remove(const base::Object* sender);
    bool contains(const base::Object* sender) const;
    std::size_t count() const { return members_.size(); }
    bool empty() const { return members_.empty(); }
    const std::vector<base::ObjectRef>& members() const { return members_; }

   private:
    std::vector<base::ObjectRef> members_;
  };
  using SenderSetRef = std::shared_ptr<SenderSet>;
  using TaskRef = std::shared_ptr<ZETask>;

  // Hooks the subsystems that own these jobs install when they load; until then the
  // operations that need them do nothing. Each returns true so that it can be called
  // from a static initialiser.
  using TaskHandler = std::function<void(const TaskRef&)>;
  // The upload queue's answer, on the main thread: no error and the item's id once
  // the task is stored, else why it was not kept.
  using UploadQueueCompletion =
      std::function<void(const std::optional<base::Error>& error, const std::string& uploadID)>;
  // Answers false when the task was not taken (the completion is then not called).
  using UploadQueueHandler = std::function<bool(const TaskRef&, UploadQueueCompletion)>;
  using CategoryResolver = std::function<base::ObjectRef(const CategoryName&)>;
  using SenderFilter = std::function<bool(const base::ObjectRef& sender)>;
  static bool setEngineHandler(TaskHandler handler);              // addToEngine -> engine's addTask
  static bool setUploadQueueHandler(UploadQueueHandler handler);  // addToUploadQueue -> queue's addTask
  // The category registry's instance for a name (nullptr when none).
  static bool setCategoryResolver(CategoryResolver resolver);
  // Answers true for a sender that must not be kept (view controllers on OS versions
  // before 5.0); without a filter every sender is kept.
  static bool setSenderFilter(SenderFilter filter);

  // The argument that names an upload for good: a client-made id that the upload queue
  // gives each task it stores and the engine sends along as a request argument of the
  // same name. A server that knows it answers a repeat with its first answer, so an
  // upload resent after a crash that came before its answer is not posted twice; a
  // server that does not know it ignores it.
  static constexpr const char* kIdempotencyKey = "idempotency_key";

  ZETask();

  // A new empty task: no category, kind 0, id 0, empty arguments and senders.
  static TaskRef task();
  // A category given as text is a name from code (CategoryName::constant).
  static TaskRef createWithSender(base::ObjectRef sender, CategoryName category, std::int32_t requestType = 0,
                                  std::int64_t dataID = 0);
  static TaskRef createWithSender(base::ObjectRef sender, std::string_view category,
                                  std::int32_t requestType = 0, std::int64_t dataID = 0);

  void addToEngine();
  // False when no upload queue took the task; otherwise `done` (when given) hears
  // whether it was stored.
  bool addToUploadQueue(UploadQueueCompletion done = {});

  // {"dataCategory", "dataRequestType" as "%d" text, "dataID" as "%lld" text and, when
  // the category class offers argument coding, "argDict"}; nullptr when the task has
  // no category name or the category fails to store its arguments.
  base::DictionaryRef serialize() const;
  // Fills the task from a stored dictionary; the category name read back is a name
  // object of its own. False when the input is no dictionary or the category cannot
  // read the stored arguments (the fields read before that point stay set).
  bool unserialize(const base::Value& stored);

  // The category registry's instance that serves this task, or nullptr.
  base::ObjectRef taskData() const;
  // That instance's data for dataID; an empty wrapper when no category serves the task.
  ZEJson taskDataJson() const;

  std::string description() const override;

  const CategoryName& dataCategory() const { return dataCategory_; }
  void setDataCategory(CategoryName category) { dataCategory_ = std::move(category); }
  std::int32_t dataRequestType() const { return dataRequestType_; }
  void setDataRequestType(std::int32_t type) { dataRequestType_ = type; }
  std::int64_t dataID() const { return dataID_; }
  void setDataID(std::int64_t id) { dataID_ = id; }
  // Kept as given, not copied; a null dictionary is replaced by a new empty one.
  const base::DictionaryRef& argDict() const { return argDict_; }
  void setArgDict(base::DictionaryRef args);
  const SenderSetRef& senders() const { return senders_; }
  void setSenders(SenderSetRef senders);
  // Progress receivers of the HTTP client; not owned.
  std::shared_ptr<base::Object> uploadProgressDelegate() const { return uploadProgressDelegate_.lock(); }
  void setUploadProgressDelegate(const std::shared_ptr<base::Object>& d) { uploadProgressDelegate_ = d; }
  std::shared_ptr<base::Object> downloadProgressDelegate() const { return downloadProgressDelegate_.lock(); }
  void setDownloadProgressDelegate(const std::shared_ptr<base::Object>& d) { downloadProgressDelegate_ = d; }

  // The patches of stored data made because this task succeeded (ZEBaseData::patchOnce),
  // by key: false when `key` was marked before, so that a patch runs once per task
  // however many screens hear of its success. Main thread; not serialised.
  bool markPatched(std::string_view key);

 private:
  TaskRef self() { return base::weakFrom<ZETask>(this).lock(); }

  CategoryName dataCategory_;
  std::int32_t dataRequestType_ = 0;
  std::int64_t dataID_ = 0;
  base::DictionaryRef argDict_;
  SenderSetRef senders_;
  std::weak_ptr<base::Object> uploadProgressDelegate_;
  std::weak_ptr<base::Object> downloadProgressDelegate_;
  std::vector<std::string> patched_;
};
