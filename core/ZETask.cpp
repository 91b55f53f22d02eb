/*
 * Holds a request intent and connects it to the subsystems that carry it out. The engine, the
 * upload queue and the category lookup are reached through hooks in one shared, mutex-guarded
 * record, so this code does not depend on them directly. A task is filled by createWithSender() or
 * the setters and then handed over, or stored by serialize() and restored by unserialize().
 * Arguments pass through a coder that is created by category name, because their form differs
 * between categories.
 */
#include "core/ZETask.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <mutex>

#include "core/ZEBaseData.h"
#include "core/ZETaskArgCoding.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Singleton.h"
#include "platform/base/StringNumber.h"

namespace {

// One mutex guards all four hooks; hook() and setHook() are the way to them.
struct Hooks {
  std::mutex mutex;
  ZETask::TaskHandler engine;
  ZETask::UploadQueueHandler uploadQueue;
  ZETask::CategoryResolver resolver;
  ZETask::SenderFilter senderFilter;
};

Hooks& hooks() {
  static base::Singleton<Hooks> h;
  return *h;
}

template <class F>
F hook(F Hooks::*member) {
  // The hook is copied under the lock and called by the caller after the lock is released, so a
  // hook may itself read or install hooks without a deadlock.
  auto& h = hooks();
  std::lock_guard lock(h.mutex);
  return h.*member;
}

template <class F>
bool setHook(F Hooks::*member, F value) {
  auto& h = hooks();
  std::lock_guard lock(h.mutex);
  h.*member = std::move(value);
  return true;
}

// The integer reading of a stored number: text is read like the platform's
// longLongValue (leading spaces and sign, digits, saturating; anything else 0).
std::int64_t storedInteger(const base::Value& v) {
  if (v.isString()) return base::toInt64(v.stringValue());
  return v.isNumber() ? v.intValue() : 0;
}

std::int32_t saturate32(std::int64_t v) {
  // Clamps instead of cutting off the high bits: a stored 5000000000 reads as 2147483647, not as
  // 705032704.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

bool ZETask::SenderSet::add(base::ObjectRef sender) {
  // Senders are compared by address, so two equal but distinct objects are both kept.
  if (!sender || contains(sender.get())) return false;
  members_.push_back(std::move(sender));
  return true;
}

bool ZETask::SenderSet::remove(const base::Object* sender) {
  auto it = std::find_if(members_.begin(), members_.end(), [&](auto& m) { return m.get() == sender; });
  if (it == members_.end()) return false;
  members_.erase(it);
  return true;
}

bool ZETask::SenderSet::contains(const base::Object* sender) const {
  return std::any_of(members_.begin(), members_.end(), [&](auto& m) { return m.get() == sender; });
}

bool ZETask::setEngineHandler(TaskHandler handler) { return setHook(&Hooks::engine, std::move(handler)); }
bool ZETask::setUploadQueueHandler(UploadQueueHandler handler) {
  return setHook(&Hooks::uploadQueue, std::move(handler));
}
bool ZETask::setCategoryResolver(CategoryResolver resolver) {
  return setHook(&Hooks::resolver, std::move(resolver));
}
bool ZETask::setSenderFilter(SenderFilter filter) { return setHook(&Hooks::senderFilter, std::move(filter)); }

// argDict_ and senders_ are non-null from here on. Their setters replace null with an empty
// object, so other code may dereference them unchecked.
ZETask::ZETask() : argDict_(base::Dictionary::create()), senders_(std::make_shared<SenderSet>()) {}

ZETask::TaskRef ZETask::task() { return std::make_shared<ZETask>(); }

ZETask::TaskRef ZETask::createWithSender(base::ObjectRef sender, CategoryName category,
                                         std::int32_t requestType, std::int64_t dataID) {
  auto t = task();
  t->dataCategory_ = std::move(category);
  t->dataRequestType_ = requestType;
  t->dataID_ = dataID;
  if (sender) {
    auto filter = hook(&Hooks::senderFilter);
    // A filtered sender is merely not recorded; the task is still made and returned.
    if (!filter || !filter(sender)) t->senders_->add(std::move(sender));
  }
  return t;
}

ZETask::TaskRef ZETask::createWithSender(base::ObjectRef sender, std::string_view category,
                                         std::int32_t requestType, std::int64_t dataID) {
  return createWithSender(std::move(sender), CategoryName::constant(category), requestType, dataID);
}

void ZETask::addToEngine() {
  // self() is null for a task that no shared_ptr owns, and such a task is not handed over.
  auto me = self();
  if (auto handler = hook(&Hooks::engine); handler && me) handler(me);
}

bool ZETask::addToUploadQueue(UploadQueueCompletion done) {
  auto me = self();
  auto handler = hook(&Hooks::uploadQueue);
  // When there is no handler or no owner the test stops early, and the completion is dropped
  // without being called.
  return handler && me && handler(me, std::move(done));
}

base::DictionaryRef ZETask::serialize() const {
  if (!dataCategory_) return nullptr;
  auto out = base::Dictionary::create();
  out->set("dataCategory", dataCategory_.text());
  // The numbers are stored as text; storedInteger() reads them back and accepts real numbers as
  // well.
  out->set("dataRequestType", std::to_string(dataRequestType_));
  out->set("dataID", std::to_string(dataID_));
  // A fresh instance, not the registry's: its data takes no part.
  if (auto coder = base::ClassRegistry::createAs<ZETaskArgCoding>(dataCategory_.text())) {
    base::DictionaryRef args = coder->serialize(*this);
    // Missing arguments fail the whole task rather than storing one that would later run without
    // them.
    if (!args) return nullptr;
    out->set("argDict", base::Value(std::move(args)));
  }
  return out;
}

bool ZETask::unserialize(const base::Value& stored) {
  if (!stored.isDictionary()) return false;
  const auto& d = *stored.dictionaryValue();
  const base::Value& name = d.get("dataCategory");
  // Anything but text leaves the task without a category, and that alone does not make the reading
  // fail.
  dataCategory_ = name.isString() ? CategoryName::fresh(name.stringValue()) : CategoryName();
  dataRequestType_ = saturate32(storedInteger(d.get("dataRequestType")));
  dataID_ = storedInteger(d.get("dataID"));
  // Without a coder the stored arguments are ignored and argDict_ keeps what it held.
  if (auto coder = base::ClassRegistry::createAs<ZETaskArgCoding>(dataCategory_.text())) {
    base::DictionaryRef args = coder->unserialize(d.get("argDict"));
    if (!args) return false;
    // Later code may add arguments to the task, so a read-only result is replaced by a mutable
    // deep copy.
    if (!args->isMutable()) args = base::Value(args).deepCopy(true).dictionaryValue();
    argDict_ = std::move(args);
  }
  return true;
}

base::ObjectRef ZETask::taskData() const {
  auto resolver = hook(&Hooks::resolver);
  return resolver && dataCategory_ ? resolver(dataCategory_) : nullptr;
}

ZEJson ZETask::taskDataJson() const {
  // A category object that is not a ZEBaseData gives a null pointer here and so the empty wrapper,
  // just as a missing one does.
  auto data = std::dynamic_pointer_cast<ZEBaseData>(taskData());
  return data ? data->getZEJsonObjectForID(dataID_) : ZEJson();
}

std::string ZETask::description() const {
  return "<" + className() +
         " dataCategory:" + (dataCategory_ ? dataCategory_.text() : std::string("(null)")) +
         " dataRequestType:" + std::to_string(dataRequestType_) +
         ">\nargDict:" + base::Value(argDict_).description();
}

void ZETask::setArgDict(base::DictionaryRef args) {
  argDict_ = args ? std::move(args) : base::Dictionary::create();
}

void ZETask::setSenders(SenderSetRef senders) {
  senders_ = senders ? std::move(senders) : std::make_shared<SenderSet>();
}

bool ZETask::markPatched(std::string_view key) {
  // A linear search over the keys marked so far; the first call for a key records it and answers
  // true, a repeat changes nothing.
  if (std::find(patched_.begin(), patched_.end(), key) != patched_.end()) return false;
  patched_.emplace_back(key);
  return true;
}
