// Slow and failing answers on demand: the calls they touch and the ones they spare.

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <vector>

#include "sandbox/EmptySandboxTest.h"
#include "sandbox/SandboxServer.h"

namespace {

// Counts failures through unsigned calls: the signature error still comes with status 200, so a
// 503 can only be a failure made on purpose.
class SandboxFaultsTest : public EmptySandboxTest {
 protected:
  // The status of one unsigned agent call: 503 when it failed on purpose, else 200
  // with the signature error.
  int agentStatus() {
    auto res = client_->Get("/mobile/agent3.json?rurl=%2Fx");
    return res ? res->status : -1;
  }
  // Makes the calls one after another, so position i of the result is the i-th call since the
  // faults were set.
  std::vector<bool> failures(int calls) {
    std::vector<bool> out;
    for (int i = 0; i < calls; ++i) out.push_back(agentStatus() == 503);
    return out;
  }
};

TEST_F(SandboxFaultsTest, TheFirstCallsFailThenCallsGoThroughAgain) {
  server_->setFaults({.failFirst = 2});
  EXPECT_EQ(failures(4), (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(server_->failedCount(), 2);
  auto res = client_->Get("/mobile/agent3.json?rurl=%2Fx");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, R"({"ret":0,"error":"40101:签名无效"})");
}

TEST_F(SandboxFaultsTest, TheSignInIsNeverFailedOnPurpose) {
  server_->setFaults({.failFirst = 1});
  auto res = client_->Post("/oauth/access_token.json", "", "application/x-www-form-urlencoded");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  // The sign-in does not use up the failure either: the one that was asked for still hits the next
  // agent call.
  EXPECT_EQ(server_->failedCount(), 0);
  EXPECT_EQ(agentStatus(), 503);
}

TEST_F(SandboxFaultsTest, AFractionFailsTheSameCallsForTheSameSeed) {
  server_->setFaults({.failFraction = 0.5, .seed = 7});
  auto first = failures(60);
  int failed = 0;
  for (bool f : first) failed += f;
  // About 30 of 60 are expected; the wide bounds only rule out a fraction that is ignored or
  // applied to nearly everything.
  EXPECT_GT(failed, 10);
  EXPECT_LT(failed, 50);
  // Setting the faults again restarts the sequence from its seed, so the same 60 results must come
  // back in order.
  server_->setFaults({.failFraction = 0.5, .seed = 7});
  EXPECT_EQ(failures(60), first);
  server_->setFaults({.failFraction = 1});
  EXPECT_EQ(failures(3), (std::vector<bool>{true, true, true}));
  // Default options switch the failures off again.
  server_->setFaults({});
  EXPECT_EQ(failures(3), (std::vector<bool>{false, false, false}));
}

TEST_F(SandboxFaultsTest, ADelayedCallIsStillAnswered) {
  // Delay and failure work together: the first call fails and the second is answered normally. How
  // long they take is not measured.
  server_->setFaults({.delayMs = 50, .failFirst = 1});
  EXPECT_EQ(failures(2), (std::vector<bool>{true, false}));
}

}  // namespace
