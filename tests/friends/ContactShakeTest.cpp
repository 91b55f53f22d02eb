// The contact shake component: its view's layout, shake detection with its 6 s
// pause, the location fix that goes with each request as the task's arguments,
// the refusal of shakes before a category is named, and the pictures' animations
// on the manual clock.

#include <gtest/gtest.h>

#include <vector>

#include "../core/EngineSandbox.h"
#include "../platform/services/LocationSupport.h"
#include "core/ZEDataManager.h"
#include "core/ZEDataRequest.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "friends/ZEContactShakeData.h"
#include "friends/ZEContactShakeObject.h"
#include "platform/base/ClassRegistry.h"
#include "support/ClockSteps.h"
#include "support/ScopedManualClock.h"

namespace {

// A category whose requests write down the arguments they were made from.
class ContactShakeProbe : public ZEContactShakeData {
 public:
  static std::vector<base::DictionaryRef>& sent() {
    static std::vector<base::DictionaryRef> s;
    return s;
  }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override {
    if (task) sent().push_back(task->argDict() ? task->argDict() : base::Dictionary::make());
    return ZEContactShakeData::getDataRequestForTask(task);
  }
};
[[maybe_unused]] const bool kProbeRegistered =
    base::ClassRegistry::add<ContactShakeProbe>("ContactShakeProbe");

ui::Acceleration reading(double x, double y, double z) { return {x, y, z, 0}; }

class ContactShakeTest : public engine_test::EngineSandboxTest {
 protected:
  void SetUp() override {
    EngineSandboxTest::SetUp();
    ContactShakeProbe::sent().clear();
  }
  void TearDown() override {
    shake_.reset();
    EngineSandboxTest::TearDown();
  }
  std::shared_ptr<ZEContactShakeObject> make(const char* category = "ContactShakeProbe") {
    shake_ = ZEContactShakeObject::create({0, 0, 320, 400});
    if (category) shake_->setDataCategory(category);
    return shake_;
  }
  void feel(const ui::Acceleration& a) { ui::Accelerometer::shared().report(a); }
  // Lets the engine take the tasks added so far.
  void settle() { base::RunLoop::main().runUntilIdle(); }
  void advance(double seconds) { testing_support::stepFor(*clock_, seconds); }

  testing_support::ScopedManualClock clock_;
  testing_support::ScriptedLocation location_;
  std::shared_ptr<ZEContactShakeObject> shake_;
};

TEST_F(ContactShakeTest, TheViewSplitsTwoFifthsAboveWithPromptAndTwoPictures) {
  struct Case {
    double height, upper, prompt;
  };
  for (Case c : {Case{400, 160, 32}, Case{100, 40, 10}}) {
    auto object = ZEContactShakeObject::create({0, 0, 320, c.height});
    auto& v = object->shakeView();
    EXPECT_EQ(v.shakeView().frame(), gfx::Rect(0, 0, 320, c.upper)) << c.height;
    EXPECT_EQ(v.promptLabel().frame(), gfx::Rect(0, 0, 320, c.prompt)) << c.height;
    EXPECT_EQ(v.shakeImageA().frame(), gfx::Rect(0, c.prompt, 160, c.upper - c.prompt)) << c.height;
    EXPECT_EQ(v.shakeImageB().frame(), gfx::Rect(160, c.prompt, 160, c.upper - c.prompt)) << c.height;
    EXPECT_EQ(v.listView().frame(), gfx::Rect(0, c.upper, 320, c.height * 3 / 5)) << c.height;
  }
}

// The screen keeps the view it placed; the component may go first.
TEST_F(ContactShakeTest, AViewThatOutlivesItsComponentKeepsNoPointerToIt) {
  auto view = make(nullptr)->shakeViewRef();
  ui::TableView& list = view->listView();
  EXPECT_EQ(list.dataSource(), shake_.get());
  std::weak_ptr<ZEContactShakeObject> gone = shake_;
  shake_.reset();
  ASSERT_TRUE(gone.expired());
  EXPECT_EQ(list.dataSource(), nullptr);
  EXPECT_EQ(list.delegate(), nullptr);
}

TEST_F(ContactShakeTest, AReadingOfOneAndAHalfGOnAnyAxisIsAShake) {
  location_->enabled = false;
  struct Case {
    ui::Acceleration a;
    bool shake;
  };
  for (Case c : {Case{reading(1.5, 0, 0), true}, Case{reading(0, -1.5, 0), true},
                 Case{reading(0, 0, 2.2), true}, Case{reading(1.49, -1.49, 1.49), false}}) {
    ContactShakeProbe::sent().clear();
    make();
    feel(c.a);
    settle();
    EXPECT_EQ(ContactShakeProbe::sent().size(), c.shake ? 1u : 0u) << c.a.x << " " << c.a.y << " " << c.a.z;
    EXPECT_EQ(shake_->accelerometerEnable(), !c.shake);
    EXPECT_EQ(shake_->isShakingPictures(), c.shake);
  }
}

TEST_F(ContactShakeTest, AfterAShakeReadingsRestForSixSeconds) {
  location_->enabled = false;
  make();
  feel(reading(2, 0, 0));
  advance(5.9);
  feel(reading(2, 0, 0));
  settle();
  EXPECT_EQ(ContactShakeProbe::sent().size(), 1u);
  advance(0.15);
  EXPECT_TRUE(shake_->accelerometerEnable());
  EXPECT_EQ(ui::Accelerometer::shared().updateInterval(), ZEContactShakeObject::kUpdateInterval);
  feel(reading(2, 0, 0));
  settle();
  EXPECT_EQ(ContactShakeProbe::sent().size(), 2u);
}

TEST_F(ContactShakeTest, AShakeBeforeTheCategoryIsNamedIsRefused) {
  make(nullptr);
  feel(reading(3, 0, 0));
  settle();
  EXPECT_TRUE(shake_->accelerometerEnable());
  EXPECT_FALSE(shake_->isShakingPictures());
  EXPECT_EQ(location_->starts, 0);
  EXPECT_FALSE(shake_->onShake());
  shake_->getContactInfo();
  settle();
  EXPECT_TRUE(ContactShakeProbe::sent().empty());
}

TEST_F(ContactShakeTest, EachRequestCarriesItsOwnFixAsArguments) {
  // Location off and no fix yet: at once, without coordinates.
  location_->enabled = false;
  make();
  feel(reading(2, 0, 0));
  settle();
  ASSERT_EQ(ContactShakeProbe::sent().size(), 1u);
  EXPECT_FALSE(ContactShakeProbe::sent()[0]->contains("lat"));
  EXPECT_FALSE(ContactShakeProbe::sent()[0]->contains("lng"));

  // On: the request waits for the fix, whose single-precision values it prints.
  location_->enabled = true;
  advance(6.1);
  feel(reading(2, 0, 0));
  settle();
  EXPECT_EQ(ContactShakeProbe::sent().size(), 1u);
  EXPECT_TRUE(location_->running);
  location_->fix(39.9087654321, 116.397);
  settle();
  ASSERT_EQ(ContactShakeProbe::sent().size(), 2u);
  EXPECT_EQ(ContactShakeProbe::sent()[1]->get("lat").stringValue(), "39.908764");
  EXPECT_EQ(ContactShakeProbe::sent()[1]->get("lng").stringValue(), "116.397003");
  EXPECT_FALSE(location_->running);
  // Nothing is left in the category's store for a later request to pick up.
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory("ContactShakeProbe");
  EXPECT_FALSE(data->dataDict()->contains("lat"));
  EXPECT_FALSE(data->dataDict()->contains("lng"));

  // A failed fix still asks, with the last fix.
  advance(6.1);
  feel(reading(2, 0, 0));
  location_->fail();
  settle();
  ASSERT_EQ(ContactShakeProbe::sent().size(), 3u);
  EXPECT_EQ(ContactShakeProbe::sent()[2]->get("lat").stringValue(), "39.908764");

  // A fetcher that gives up after its window sends nothing.
  advance(6.1);
  feel(reading(2, 0, 0));
  advance(ZELocation::kWindowSeconds + 0.1);
  EXPECT_EQ(ContactShakeProbe::sent().size(), 3u);
}

TEST_F(ContactShakeTest, ThePicturesShakeApartAndTheUpperPartWobblesEveryFourSeconds) {
  location_->enabled = false;
  make();
  auto& a = shake_->shakeView().shakeImageA();
  auto& b = shake_->shakeView().shakeImageB();
  gfx::Point restA = a.center(), restB = b.center();
  shake_->shakeAnimation(true);
  // The first step is 20 points apart.
  EXPECT_EQ(a.center().x, restA.x - 20);
  EXPECT_EQ(b.center().x, restB.x + 20);
  advance(3.0);
  EXPECT_TRUE(shake_->isShakingPictures());
  shake_->shakeAnimation(false);
  EXPECT_EQ(a.center(), restA);
  EXPECT_EQ(b.center(), restB);

  auto& upper = shake_->shakeView().shakeView();
  shake_->shakeAnimationByAnchorPoint(true);
  EXPECT_FALSE(upper.transform().isIdentity());
  advance(1.6);  // three swings out and back
  EXPECT_TRUE(upper.transform().isIdentity());
  advance(2.5);  // the next round at 4 s
  EXPECT_FALSE(upper.transform().isIdentity());
  shake_->shakeAnimationByAnchorPoint(false);
  EXPECT_TRUE(upper.transform().isIdentity());
  advance(5);
  EXPECT_TRUE(upper.transform().isIdentity());
}

}  // namespace
