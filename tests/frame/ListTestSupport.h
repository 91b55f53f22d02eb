#pragma once

// The list tests' world: a signed-in client against the in-process sandbox, on the
// manual clock, with a paged category whose pages come from a sandbox route the
// tests control ("/test/list.php": per data id a number of items, every call
// recorded, answers held back while the gate is shut), and a layout that lays an
// item out as one line of text with its picture and counts its calls.

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "core/ZEJson.h"
#include "layout/TemplateData.h"
#include "layout/ZEModel2UI.h"
#include "sandbox/SandboxServer.h"
#include "support/TempDir.h"

namespace list_test {

inline constexpr const char* kCategory = "TestPagedData";
inline constexpr const char* kLayout = "TestRowModel2UI";
inline constexpr const char* kListRoute = "/test/list.php";

// What the page route serves and saw. Guarded by `mutex` (the sandbox answers on its own threads).
struct PageWorld {
  std::mutex mutex;
  std::condition_variable opened;
  std::map<std::int64_t, int> totals;  // items per data id; none: 0
  std::vector<std::map<std::string, std::string>> calls;
  bool gateOpen = true;
  int failNext = 0;      // the next N calls answer an error
  bool pictures = true;  // items carry "pic"

  void reset();
  void setGate(bool open);
  std::size_t callCount();
  std::map<std::string, std::string> call(std::size_t index);
};
PageWorld& world();

// A page of items from the route: item k (1-based) has "id" k, "time" 100000 - k,
// "text" "第k条", "h" (its row height; 40 + 10 × (k mod 3)) and "pic" (a sandbox picture).
class TestPagedData : public TemplateData {
 public:
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  // Removes the item and notes "id:index" in `removed`.
  void removeDataAtIndex(const base::Value& index, std::int64_t dataID) override;
  static std::vector<std::string> removed;
};

// One text line and the item's picture; the height is the item's "h" (or "h_<width>"
// when present). Counts the calls made for heights only and for whole rows.
class TestRowModel2UI : public ZEModel2UI {
 public:
  base::DictionaryRef itemData(const base::Value& item, ui::IndexPath indexPath, int width,
                               bool onlyComputeHeight) override;
  static int heightCalls;
  static int rowCalls;
};

class ListTest : public frame_test::FrameTest {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // A registry entry "test_list" (and any other id) with these settings on top of
  // the layout and cell class.
  void setEntry(const std::string& listId, base::DictionaryRef settings = nullptr);
  // Runs the main loop until the engine has nothing in flight and the loop is idle.
  bool settle(double seconds = 10);
  bool waitFor(const std::function<bool()>& predicate, double seconds = 10);
  std::string picUrl(int k) const;

  static sandbox::SandboxServer* server_;
  testing_support::TempDir dir_;
};

}  // namespace list_test
