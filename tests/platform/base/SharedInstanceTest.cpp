/*
 * Checks that a shared-instance accessor keeps answering the same object, and that the class
 * registry maps names to factories and types to names. Creating by name a class registered as
 * shared gives back that same instance. The two registry directions are independent: a later
 * registration can take over a name without changing what a type is called.
 */
#include <gtest/gtest.h>

#include "platform/base/ClassRegistry.h"
#include "platform/base/Singleton.h"

namespace {

// Private constructors: only the accessors make them.
class SharedByReference {
 public:
  static SharedByReference& shared();
  int uses = 0;

 private:
  SharedByReference() = default;
};

class SharedByPointer : public base::Object {
 public:
  static std::shared_ptr<SharedByPointer> sharedInstance();

 private:
  SharedByPointer() = default;
};

}  // namespace

TAVELO_SHARED_INSTANCE(SharedByReference, shared)
TAVELO_SHARED_INSTANCE(SharedByPointer, sharedInstance)
TAVELO_REGISTER_SHARED_CLASS(SharedByPointer, sharedInstance);

TEST(SharedInstance, EachAccessorAnswersOneInstanceAndItsNameCreatesNoOther) {
  ++SharedByReference::shared().uses;
  EXPECT_EQ(&SharedByReference::shared(), &SharedByReference::shared());
  // The increment went through a separate call, so the count is 1 here because both calls reached
  // the same object.
  EXPECT_EQ(SharedByReference::shared().uses, 1);

  auto one = SharedByPointer::sharedInstance();
  EXPECT_EQ(one, SharedByPointer::sharedInstance());
  EXPECT_EQ(base::ClassRegistry::create("SharedByPointer"), one);
  EXPECT_EQ(base::ClassRegistry::nameOf(typeid(SharedByPointer)), "SharedByPointer");
}

namespace {
class NamedTwice : public base::Object {};
class NamedLater : public base::Object {};
}  // namespace

// A type keeps the first name it was registered under, whether it is asked for its
// name before or after further registrations; a name registered again makes the new
// factory's objects.
TEST(ClassRegistry, ATypeKeepsItsFirstNameAcrossLaterRegistrations) {
  base::ClassRegistry::add<NamedTwice>("NamedTwiceFirst");
  EXPECT_EQ(base::ClassRegistry::nameOf(typeid(NamedTwice)), "NamedTwiceFirst");
  base::ClassRegistry::add<NamedTwice>("NamedTwiceSecond");
  base::ClassRegistry::add<NamedLater>("NamedLater");
  EXPECT_EQ(base::ClassRegistry::nameOf(typeid(NamedTwice)), "NamedTwiceFirst");
  EXPECT_EQ(base::ClassRegistry::nameOf(typeid(NamedLater)), "NamedLater");
  // The second name leads to a NamedTwice factory, yet the object reports its type's first name,
  // not the one used to create it.
  EXPECT_EQ(base::ClassRegistry::create("NamedTwiceSecond")->className(), "NamedTwiceFirst");

  // Binds a name already in use to another type: create() now builds a NamedLater under it, while
  // nameOf() still gives it for NamedTwice.
  base::ClassRegistry::add<NamedLater>("NamedTwiceFirst");
  EXPECT_NE(std::dynamic_pointer_cast<NamedLater>(base::ClassRegistry::create("NamedTwiceFirst")), nullptr);
  EXPECT_EQ(base::ClassRegistry::nameOf(typeid(NamedTwice)), "NamedTwiceFirst");
  EXPECT_EQ(base::ClassRegistry::nameOf(typeid(int)), "");
}
