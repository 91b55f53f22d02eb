#include <gtest/gtest.h>

#include "core/ZETask.h"
#include "profile/ZADeletePhoto.h"

namespace {

// The inner path of a deletion of the photo given as "pid", or "" when no request is built.
std::string deletionPath(const base::Value& pid) {
  ZADeletePhoto data;
  auto task = ZETask::createWithSender(nullptr, "ZADeletePhoto", 0, 0);
  if (!pid.isAbsent()) task->argDict()->set("pid", pid);
  auto request = data.getDataRequestForTask(task);
  return request ? std::string(request->requestParams()->get("rurl").stringValue()) : std::string();
}

TEST(ZADeletePhotoTest, SendsThePhotoIdWholeAndNothingWithoutOne) {
  // Past 2^31 the 32-bit form of 2147483649 would be -2147483647: another photo.
  for (const base::Value& pid : {base::Value(2147483649LL), base::Value("2147483649")}) {
    std::string path = deletionPath(pid);
    EXPECT_EQ(path.rfind("/capi/rest.php?&method=photo.deletePhoto", 0), 0u) << path;
    EXPECT_NE(path.find("&pid=2147483649"), std::string::npos) << path;
  }
  EXPECT_NE(deletionPath(base::Value(6442450945LL)).find("&pid=6442450945"), std::string::npos);
  EXPECT_EQ(deletionPath(base::Value()), "");
  EXPECT_EQ(deletionPath(base::Value("12abc")), "");
}

}  // namespace
