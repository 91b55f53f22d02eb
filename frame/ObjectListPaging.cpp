/*
 * Static helpers that a list uses at separate moments: when it asks for a page, when it scrolls,
 * when another task joins the engine and when it prepares its item views. They depend on their
 * arguments and the clock; the one thing kept between calls is the set of names in
 * univiewContext().
 */
#include "frame/ObjectListPaging.h"

#include <chrono>
#include <set>

#include "core/ZEBaseData.h"
#include "core/ZETask.h"
#include "platform/base/Clock.h"
#include "platform/base/Singleton.h"
#include "platform/ui/ScrollView.h"

std::shared_ptr<ZETask> ObjectListPaging::pagingTask(const std::shared_ptr<base::Object>& sender,
                                                     const std::string& categoryName, ZEBaseData* category,
                                                     int requestType, std::int64_t dataId) {
  auto task = ZETask::createWithSender(sender, categoryName, requestType, dataId);
  auto& args = *task->argDict();
  // A get-more without a category has no count to go on from, so it starts at 0 like a refresh.
  bool more = requestType == 1 && category;
  args.set(ZEBaseData::kBaseData_Int32_Start, more ? category->objectListCountForID(dataId) : 0);
  args.set(ZEBaseData::kBaseData_Int32_Num, category ? category->getPageSize() : 20);
  args.set(ZEBaseData::kBaseData_Int64_Before,
           static_cast<long long>(more ? category->beforeTimeForID(dataId) : 0));
  return task;
}

bool ObjectListPaging::getMoreRowShows(const ui::ScrollView& scrollView, const ui::View& getMoreRow) {
  auto row = getMoreRow.frame();
  // For a row at y 1000 with height 50 in a view 460 high, offset 590 shows 50, above the limit of
  // 40; offset 570 shows 30 and does not count.
  return scrollView.contentOffset().y + scrollView.bounds().height() - row.y() > 0.8 * row.height();
}

bool ObjectListPaging::drops(const ZETask& added, const ZETask& pending, const base::Object* owner,
                             const std::string& categoryName) {
  // Compared by address, so a task never drops itself; a refresh that has the owner among its
  // senders does not count either.
  return &added != &pending && added.dataRequestType() == 0 && added.dataCategory().text() == categoryName &&
         !added.senders()->contains(owner);
}

const void* ObjectListPaging::univiewContext(const std::optional<std::string>& name) {
  if (!name) return nullptr;
  static base::Singleton<std::set<std::string>> names;
  // Set nodes stay in place when others are added, and a known name returns its existing node, so
  // the address is stable as long as nothing is erased.
  return names->insert(*name).first->c_str();
}

std::int64_t ObjectListPaging::monotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(base::Clock::now().time_since_epoch()).count();
}
