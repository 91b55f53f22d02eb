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
  EXPECT_EQ(SharedByReference::shared().uses, 1);

  auto one = SharedByPointer::sharedInstance();
  EXPECT_EQ(one, SharedByPointer::sharedInstance());
  EXPECT_EQ(base::ClassRegistry::create("SharedByPointer"), one);
  EXPECT_EQ(base::ClassRegistry::nameOf(typeid(SharedByPointer)), "SharedByPointer");
}
