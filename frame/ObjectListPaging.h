#pragma once

// What the list controllers do alike: the paging task of a list, the test of
// whether its get-more row is far enough in view, and how they learn that their
// refresh was dropped for a newer one of the category.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace base {
class Object;
}
namespace ui {
class ScrollView;
class View;
}  // namespace ui
class ZEBaseData;
class ZETask;

class ObjectListPaging {
 public:
  // A task of the category for the id with the paging arguments: for a get-more
  // (type 1) the items held now and the category's before time, else 0 and 0; the
  // category's page size either way.
  static std::shared_ptr<ZETask> pagingTask(const std::shared_ptr<base::Object>& sender,
                                            const std::string& categoryName, ZEBaseData* category,
                                            int requestType, std::int64_t dataId);
  // Whether more than 80 % of the get-more row shows in the scroll view.
  static bool getMoreRowShows(const ui::ScrollView& scrollView, const ui::View& getMoreRow);
  // The engine lets a refresh replace every request of its category still in
  // flight, without an answer for them: whether the added task drops `pending`.
  static bool drops(const ZETask& added, const ZETask& pending, const base::Object* owner,
                    const std::string& categoryName);
  // The element-tree views keep their tag tables per context name: one stable
  // address per name, null for none.
  static const void* univiewContext(const std::optional<std::string>& name);
  // Milliseconds on the monotonic clock, for the double flick.
  static std::int64_t monotonicMs();
};
