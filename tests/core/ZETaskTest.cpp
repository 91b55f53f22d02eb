/*
 * Creates tasks, turns them into dictionaries and back, and passes them to handlers installed from
 * outside. The category name of a task leads to a registered class; if that class implements
 * ZETaskArgCoding, it decides how the arguments are stored, otherwise they are not stored at all.
 * Handlers, sender filter and category resolver are static on ZETask and the switches of the
 * upload class are static too, so a test that sets one must put it back before the next test runs.
 */
#include <gtest/gtest.h>

#include "core/ZETask.h"
#include "core/ZETaskArgCoding.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Paths.h"
#include "platform/base/PropertyList.h"
#include "support/TempDir.h"

using base::Dictionary;
using base::Value;

namespace {

// A category class that stores nothing of its arguments (like the base category).
class TaskTestPlainData : public base::Object {};

// A category class that stores its arguments as text, as the upload items do, and
// counts how often it is created.
class TaskTestUploadData : public base::Object, public ZETaskArgCoding {
 public:
  // The counter and both switches are static because ZETask creates the instance itself and a test
  // never gets hold of it.
  static inline int created = 0;
  static inline bool failSerialize = false;
  static inline bool failUnserialize = false;
  TaskTestUploadData() { ++created; }
  base::DictionaryRef serialize(const ZETask& task) override {
    // A null result here makes the serialize() of the whole task return null.
    if (failSerialize) return nullptr;
    auto out = Dictionary::create();
    // Text is kept, numbers become text (3 is stored as "3") and anything else is dropped, so
    // reading back does not restore the original types.
    for (const auto& [key, value] : *task.argDict()) {
      if (value.isString())
        out->set(key, value);
      else if (value.isNumber())
        out->set(key, std::to_string(value.intValue()));
    }
    return out;
  }
  base::DictionaryRef unserialize(const Value& stored) override {
    if (failUnserialize) return nullptr;
    // Anything but a dictionary gives null, which the task treats as a failed read.
    return stored.isDictionary() ? stored.dictionaryValue() : nullptr;
  }
};

// The registered name is what a task's category is matched against, so the category text has to
// equal the class name.
TAVELO_REGISTER_CLASS(TaskTestPlainData);
TAVELO_REGISTER_CLASS(TaskTestUploadData);

class Sender : public base::Object {};
class ScreenSender : public base::Object {};

}  // namespace

TEST(ZETask, CreationKeepsSendersByIdentity) {
  auto empty = ZETask::task();
  EXPECT_TRUE(empty->dataCategory().isNull());
  EXPECT_EQ(empty->dataRequestType(), 0);
  EXPECT_EQ(empty->dataID(), 0);
  EXPECT_TRUE(empty->argDict()->isMutable());
  EXPECT_TRUE(empty->senders()->empty());

  // A null sender is left out instead of being stored as an empty entry.
  EXPECT_TRUE(ZETask::createWithSender(nullptr, "ZAMyFriendListData")->senders()->empty());
  auto sender = std::make_shared<Sender>();
  auto t = ZETask::createWithSender(sender, "ZAMyFriendListData", 1, 42);
  EXPECT_TRUE(t->senders()->contains(sender.get()));
  // The set compares addresses: the same object is refused, and the return value says so.
  EXPECT_FALSE(t->senders()->add(sender));
  EXPECT_TRUE(t->senders()->add(std::make_shared<Sender>()));  // equal but another object
  // The second sender was a temporary with no other owner here, yet it still counts.
  EXPECT_EQ(t->senders()->count(), 2u);
  EXPECT_EQ(t->dataRequestType(), 1);
  EXPECT_EQ(t->dataID(), 42);

  // The device rule (view controllers before OS 5.0) plugs in as a filter.
  ZETask::setSenderFilter(
      [](const base::ObjectRef& s) { return dynamic_cast<ScreenSender*>(s.get()) != nullptr; });
  // True from the filter means the sender is left out; the task itself is still created.
  EXPECT_TRUE(ZETask::createWithSender(std::make_shared<ScreenSender>(), "X")->senders()->empty());
  EXPECT_EQ(ZETask::createWithSender(std::make_shared<Sender>(), "X")->senders()->count(), 1u);
  // The filter applies to all tasks, so it has to be cleared or later tests would lose senders.
  ZETask::setSenderFilter(nullptr);
}

TEST(ZETask, NamesFromCodeAreOneObjectNamesReadBackAreNot) {
  auto a = ZETask::createWithSender(nullptr, "ZAUploadDataRecord");
  // The name is put together at run time, so it cannot share storage with the literal above. The
  // two are still equal, which means names are matched up by their text when a task is created.
  auto b = ZETask::createWithSender(nullptr, std::string("ZAUpload") + "DataRecord");
  EXPECT_EQ(a->dataCategory(), b->dataCategory());
  auto stored = ZETask::task();
  ASSERT_TRUE(stored->unserialize(Value(a->serialize())));
  // Equality of names is identity, not text. A task read back from storage therefore differs from
  // one made in code, and code that has to match both needs sameText().
  EXPECT_FALSE(stored->dataCategory() == a->dataCategory());
  EXPECT_TRUE(stored->dataCategory().sameText(a->dataCategory()));
  EXPECT_FALSE(CategoryName::fresh("x") == CategoryName::fresh("x"));
  // A null name and an empty name are two different things.
  EXPECT_FALSE(CategoryName() == CategoryName::constant(""));
}

TEST(ZETask, CategoryWithoutCodingStoresThreeEntriesAsText) {
  // 4294967296 is 2^32, which would become 0 in 32 bits, so the id has to pass through the text
  // form in full width. The type -1 checks the sign.
  auto t = ZETask::createWithSender(nullptr, "TaskTestPlainData", -1, 4294967296LL);
  t->argDict()->set("uploadID", "0007");
  auto d = t->serialize();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->keys(), (std::vector<std::string>{"dataCategory", "dataRequestType", "dataID"}));
  EXPECT_EQ(d->get("dataRequestType"), Value("-1"));
  EXPECT_EQ(d->get("dataID"), Value("4294967296"));

  auto back = ZETask::task();
  // This reference is kept to show later that unserialize() left the very same dictionary in place
  // and did not swap in an equal one.
  auto before = back->argDict();
  before->set("kept", 1);
  d->set("argDict", Value(Dictionary::make({{"ignored", 1}})));  // not read without coding
  ASSERT_TRUE(back->unserialize(Value(d)));
  EXPECT_EQ(back->dataCategory().text(), "TaskTestPlainData");
  EXPECT_EQ(back->dataRequestType(), -1);
  EXPECT_EQ(back->dataID(), 4294967296LL);
  EXPECT_EQ(back->argDict(), before);
  EXPECT_EQ(back->argDict()->keys(), std::vector<std::string>{"kept"});

  EXPECT_FALSE(ZETask::task()->serialize());  // no category name, nothing to store
}

TEST(ZETask, CodingCategoryRoundTripsThroughAnItemFile) {
  testing_support::TempDir tmp;
  // The counter runs on across tests, so only the difference from here means anything.
  int createdBefore = TaskTestUploadData::created;
  auto t = ZETask::createWithSender(nullptr, "TaskTestUploadData", 2, -5);
  t->argDict()->set("content", "你好");
  t->argDict()->set("privacy", 3);
  t->argDict()->set("image", Value(std::make_shared<Sender>()));  // no text form: dropped
  auto d = t->serialize();
  ASSERT_TRUE(d);
  EXPECT_EQ(TaskTestUploadData::created, createdBefore + 1);  // a fresh instance per call
  // Going through a real file shows that the dictionary holds only values a property list can
  // store.
  ASSERT_TRUE(base::PropertyList::writeFile(tmp / "0001.dat", Value(d)));

  auto back = ZETask::task();
  ASSERT_TRUE(back->unserialize(Value(base::PropertyList::readDictionary(tmp / "0001.dat"))));
  EXPECT_EQ(back->dataRequestType(), 2);
  EXPECT_EQ(back->dataID(), -5);
  // The image is gone and the privacy value 3 has come back as the text "3".
  EXPECT_EQ(*back->argDict(), *Dictionary::make({{"content", "你好"}, {"privacy", "3"}}));
  EXPECT_TRUE(back->argDict()->set("UPLOAD_TIME", "1.0"));  // still a changeable dictionary

  TaskTestUploadData::failSerialize = true;
  // A category that cannot store its arguments fails the whole task; no partial dictionary comes
  // out.
  EXPECT_FALSE(t->serialize());
  TaskTestUploadData::failSerialize = false;
  TaskTestUploadData::failUnserialize = true;
  auto keep = ZETask::task();
  auto args = keep->argDict();
  EXPECT_FALSE(keep->unserialize(Value(d)));
  // After a failed read the task still has its old argument dictionary, the same object as before.
  EXPECT_EQ(keep->argDict(), args);
  TaskTestUploadData::failUnserialize = false;
}

TEST(ZETask, ReadsOddStoredFieldsWithoutFailing) {
  struct Case {
    Value type, id;
    std::int32_t wantType;
    std::int64_t wantID;
  };
  // Text is read as far as it makes a number: leading blanks and a plus sign are accepted, "
  // 12abc" gives 12 and "abc" gives 0. Values too large stop at the limit, so "99999999999" as a
  // type becomes 2147483647 and does not wrap.
  const Case cases[] = {
      {Value(), Value(), 0, 0},
      {Value(" 12abc"), Value("+77"), 12, 77},
      {Value("abc"), Value(""), 0, 0},
      {Value("99999999999"), Value("99999999999999999999"), INT32_MAX, INT64_MAX},
      {Value(3), Value(4294967296LL), 3, 4294967296LL},  // numbers instead of text
  };
  for (const auto& c : cases) {
    // The trace names the case in a failure message, which the line number alone could not do
    // inside a loop.
    SCOPED_TRACE(c.type.description() + " " + c.id.description());
    auto d = Dictionary::make({{"dataRequestType", c.type}, {"dataID", c.id}});
    auto t = ZETask::task();
    ASSERT_TRUE(t->unserialize(Value(d)));
    // A missing category is no reason to fail: the read succeeds and leaves the name null.
    EXPECT_TRUE(t->dataCategory().isNull());
    EXPECT_EQ(t->dataRequestType(), c.wantType);
    EXPECT_EQ(t->dataID(), c.wantID);
  }
  auto t = ZETask::createWithSender(nullptr, "Kept", 4, 5);
  // Only a dictionary is accepted. An array or a null value is refused before any field changes.
  EXPECT_FALSE(t->unserialize(Value(base::Array::make({1}))));
  EXPECT_FALSE(t->unserialize(Value()));
  EXPECT_EQ(t->dataCategory().text(), "Kept");
  EXPECT_EQ(t->dataID(), 5);
}

TEST(ZETask, HandsItselfToInstalledHandlers) {
  auto t = ZETask::createWithSender(nullptr, "ZARecordDelete");
  t->addToEngine();  // nothing installed: nothing happens
  std::vector<std::shared_ptr<ZETask>> engine, queue;
  // The handlers capture local vectors by reference, so they must be removed before this test
  // returns.
  ZETask::setEngineHandler([&](const auto& task) { engine.push_back(task); });
  ZETask::setUploadQueueHandler([&](const auto& task, auto) {
    queue.push_back(task);
    return true;
  });
  t->addToEngine();
  EXPECT_TRUE(t->addToUploadQueue());
  ZETask::setEngineHandler(nullptr);
  ZETask::setUploadQueueHandler(nullptr);
  // Without a handler the call answers false, so a caller can tell that nobody took the task.
  EXPECT_FALSE(t->addToUploadQueue());
  ASSERT_EQ(engine.size(), 1u);
  EXPECT_EQ(engine[0], t);
  ASSERT_EQ(queue.size(), 1u);

  EXPECT_EQ(t->taskData(), nullptr);  // no registry installed
  auto instance = std::make_shared<Sender>();
  ZETask::setCategoryResolver(
      [&](const CategoryName& n) { return n.text() == "ZARecordDelete" ? instance : nullptr; });
  EXPECT_EQ(t->taskData(), instance);
  ZETask::setCategoryResolver(nullptr);

  t->argDict()->set("rid", 9);
  // The first line names category and type but not the data id; the arguments follow after the
  // line break.
  EXPECT_EQ(t->description().substr(0, t->description().find('\n')),
            "<ZETask dataCategory:ZARecordDelete dataRequestType:0>");
  EXPECT_EQ(t->description().substr(t->description().find('\n')),
            "\nargDict:" + Value(t->argDict()).description());
}
