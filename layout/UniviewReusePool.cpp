// The class-wide state of the element-tree views: the reuse pool of real views,
// the views remembered by tag and the key-to-tag tables of each context.

#include <deque>
#include <map>
#include <optional>
#include <unordered_map>

#include "layout/UIControl_Reuseable.h"
#include "layout/Uniview.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/ViewPrefetch.h"

namespace {

struct PoolState {
  // Created on the first return, released on a memory warning.
  // Most recently returned first.
  std::optional<std::deque<ui::ViewRef>> pool;
  bool watchingMemory = false;
  std::int64_t tagCounter = 0;
  std::unordered_map<std::int64_t, ui::ViewRef> tagTable;
  std::map<const void*, std::unordered_map<std::string, std::int64_t>> contexts;
  std::unordered_map<std::string, std::int64_t>* current = nullptr;
};

// Kept until the process ends: pooled views must not be torn down after the
// run loops and caches they use.
PoolState& state() {
  static base::Singleton<PoolState> s;
  return *s;
}

void createPool() {
  PoolState& s = state();
  if (s.pool) return;
  s.pool.emplace();
  if (s.watchingMemory) return;
  s.watchingMemory = true;
  base::NotificationCenter::defaultCenter().addObserver(
      &s, ui::Application::kDidReceiveMemoryWarning, [](const base::Notification&) { state().pool.reset(); });
}

// Classes are told apart by their type's name, one per class in the program;
// comparing the names' texts would only find what that finds.
bool exactly(const ui::ViewRef& view, std::type_index type) {
  const ui::View& v = *view;
  return typeid(v).name() == type.name();
}

// A view pushed out of the full pool is cold: it went in a hundred returns ago.
// Its memory is asked for a few returns ahead, in stages each reading only what
// the one before fetched: the view, the list of its subviews, the subviews.
void fetchAhead(const std::deque<ui::ViewRef>& pool) {
  const std::size_t n = pool.size();
  auto ahead = [&](std::size_t returns) { return n > returns ? pool[n - 1 - returns].get() : nullptr; };
  if (const ui::View* view = ahead(16)) ui::prefetchView(view);
  if (const ui::View* view = ahead(12); view && !view->subviews().empty())
    __builtin_prefetch(view->subviews().data(), 0, 3);
  if (const ui::View* view = ahead(8))
    for (const auto& sub : view->subviews()) ui::prefetchView(sub.get());
}

}  // namespace

ui::ViewRef Uniview::getCachedUIView(std::type_index type, const std::function<ui::ViewRef()>& make) {
  PoolState& s = state();
  ui::ViewRef view;
  if (s.pool) {
    auto it =
        std::find_if(s.pool->begin(), s.pool->end(), [&](const ui::ViewRef& v) { return exactly(v, type); });
    if (it != s.pool->end()) {
      view = *it;
      s.pool->erase(it);
      if (s.pool->empty()) s.pool.reset();
      if (auto* control = univiewCast<ui::Control>(view.get())) UIControl_Reuseable::perpareReuse(*control);
    }
  }
  if (!view) view = make();
  if (!view) return nullptr;
  if (auto* tagged = univiewCast<UniviewTagDelegate>(view.get())) {
    tagged->setUniviewTag(++s.tagCounter);
    s.tagTable[tagged->univiewTag()] = view;
  }
  view->setUserInteractionEnabled(true);
  return view;
}

void Uniview::revokeUIView(ui::ViewRef view) {
  if (!view) return;
  PoolState& s = state();
  if (auto* tagged = univiewCast<UniviewTagDelegate>(view.get())) {
    base::RunLoop::main().cancelCalls(view.get(), "delayRevoke");
    std::int64_t tag = tagged->univiewTag();
    s.tagTable.erase(tag);
    for (auto& [context, table] : s.contexts)
      std::erase_if(table, [&](const auto& kv) { return kv.second == tag; });
  }
  auto* cacheable = univiewCast<UniviewCacheable>(view.get());
  bool pooled = !cacheable || cacheable->canCache();
  if (pooled) {
    createPool();
    if (s.pool->size() >= kPoolLimit) {
      fetchAhead(*s.pool);
      s.pool->pop_back();
    }
  }
  if (auto* revoke = univiewCast<UnivewViewRevoke>(view.get())) revoke->viewRevoked();
  // Handed over to the pool, which holds it from here on.
  ui::View& revoked = *view;
  if (pooled) s.pool->push_front(std::move(view));
  if (auto* clickable = univiewCast<UniviewParamClickable>(&revoked)) {
    clickable->setTouchDelegate(nullptr);
    clickable->setTouchDelegateWithDoubleTap(nullptr, nullptr);
  }
  revoked.removeFromSuperview();
}

std::size_t Uniview::reusePoolCount() {
  PoolState& s = state();
  return s.pool ? s.pool->size() : 0;
}

void Uniview::rememberTagged(std::int64_t tag, const ui::ViewRef& view) { state().tagTable[tag] = view; }

void Uniview::internalRelease(ui::ViewRef view) {
  auto* tagged = univiewCast<UniviewTagDelegate>(view.get());
  if (!tagged) {
    revokeUIView(std::move(view));
    return;
  }
  rememberTagged(tagged->univiewTag(), view);
  if (tagged->univiewRetain() != 0) return;
  base::RunLoop::main().callLater(
      view.get(), 1.0,
      [view] {
        if (auto* t = univiewCast<UniviewTagDelegate>(view.get())) t->delayRevoke();
      },
      "delayRevoke");
  view->removeFromSuperview();
}

void Uniview::setContext(const void* context) {
  if (!context) return;
  PoolState& s = state();
  s.current = &s.contexts[context];
}

void Uniview::setTag(std::int64_t tag, std::string_view key) {
  PoolState& s = state();
  if (!s.current) return;
  (*s.current)[std::string(key)] = tag;
}

std::int64_t Uniview::getTagByKey(std::string_view key) {
  PoolState& s = state();
  if (!s.current) return -1;
  auto it = s.current->find(std::string(key));
  return it == s.current->end() ? -1 : it->second;
}

ui::ViewRef Uniview::viewForUniviewTag(std::int64_t tag) {
  PoolState& s = state();
  auto it = s.tagTable.find(tag);
  return it == s.tagTable.end() ? nullptr : it->second;
}
