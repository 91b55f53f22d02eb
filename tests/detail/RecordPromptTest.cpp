// The record composer's prompt from the server: kept across a failed request and a
// restart.

#include <gtest/gtest.h>

#include "../core/EngineSandbox.h"
#include "detail/ZERecordDefaultStringData.h"
#include "sandbox/RepasteRoutes.h"

namespace {

class RecordPromptTest : public engine_test::EngineSandboxTest {
 protected:
  // The result says that the engine's request list emptied in time, not that the request
  // succeeded, so the send under a fault returns true as well.
  bool send() {
    ZETask::createWithSender(nullptr, "ZERecordDefaultStringData", 0, 0)->addToEngine();
    return waitFor([] { return ZEEngine::sharedInstance().getAllRequest().empty(); });
  }
  static std::string prompt(ZEBaseData& data) {
    return data.getZEJsonObjectForID(0).getJsonForKey("data").getStringForKey("defaultString");
  }
};

TEST_F(RecordPromptTest, ThePromptOfTheLastAnswerOutlivesAFailureAndARestart) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory("ZERecordDefaultStringData");
  ASSERT_TRUE(data);
  waitFor([&] { return data->isInitialized(); });
  EXPECT_EQ(prompt(*data), "");
  ASSERT_TRUE(send());
  EXPECT_EQ(prompt(*data), sandbox::RepasteRoutes::kPrompt);

  // The fault covers this one send and is cleared straight after, before the second data object is
  // built.
  server_->setFaults({0, 1});
  ASSERT_TRUE(send());
  server_->setFaults({});
  EXPECT_EQ(prompt(*data), sandbox::RepasteRoutes::kPrompt);

  // Lets the data thread finish its pending work first, since the next object depends on what was
  // stored.
  engine_test::flushDataThread();
  // Made outside the data manager and with no request sent, so the prompt has to come from
  // storage.
  auto again = std::make_shared<ZERecordDefaultStringData>();
  again->initializeCategory(CategoryName::constant("ZERecordDefaultStringData"));
  ASSERT_TRUE(waitFor([&] { return again->isInitialized() && !prompt(*again).empty(); }));
  EXPECT_EQ(prompt(*again), sandbox::RepasteRoutes::kPrompt);
}

}  // namespace
