#pragma once

// One database file and the serial queue that alone touches it: every piece of work
// runs on the queue's own thread, one at a time, in the order given, so callers on
// any thread never share the connection. The file opens on the queue before each
// piece of work when it is not open (a connection closed after a failure comes back
// by itself), and reopen() moves the queue to another file, as a sign-out moves the
// client from one user's file to the next. A file found damaged by earlier work is
// set aside and made anew before the next piece of work; `setup` runs on every file
// opened (the tables its owner relies on).
//
//   auto queue = base::DatabaseQueue::make(dir / "__chat_42.db");
//   queue->inTransaction([&](base::Database& db) {
//     return db.execute("INSERT INTO t(a) VALUES(?)", {base::Value(1)}).ok();
//   });
//   queue->async<std::int64_t>([](base::Database& db) { return *db.intForQuery("SELECT 1"); },
//                              [](std::int64_t n) { /* on the caller's run loop */ });

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/base/Database.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/RunLoop.h"

namespace base {

class DatabaseQueue {
 public:
  static std::shared_ptr<DatabaseQueue> make(std::filesystem::path path, std::string label = "database",
                                             Database::Setup setup = {});
  // Runs the work already queued, then closes the file.
  ~DatabaseQueue();
  DatabaseQueue(const DatabaseQueue&) = delete;
  DatabaseQueue& operator=(const DatabaseQueue&) = delete;

  std::filesystem::path path() const;
  // True on the queue's own thread (inside work given to it).
  bool isCurrent() const { return queue_->isCurrent(); }

  // Runs `work` with the database and waits for it; answers what it answers. From
  // inside work of this queue it runs at once (it would wait for itself otherwise).
  template <class F>
  std::invoke_result_t<F, Database&> sync(F&& work) {
    return onQueue([&] { return work(prepared()); });
  }

  // Runs `work` later, after what was queued before it.
  void async(std::function<void(Database&)> work);

  // Runs `work` on the queue; `done` gets its answer on the run loop of the calling
  // thread (nothing when that loop has ended).
  template <class T>
  void async(std::function<T(Database&)> work, std::function<void(T)> done) {
    std::weak_ptr<RunLoop> caller = RunLoop::currentRef();
    async([work = std::move(work), done = std::move(done), caller](Database& db) mutable {
      auto answer = std::make_shared<T>(work(db));
      if (auto loop = caller.lock())
        loop->post([done = std::move(done), answer] { done(std::move(*answer)); });
    });
  }

  // Runs `body` in a transaction (Database::transaction) and waits for the outcome.
  Result<> inTransaction(const std::function<bool(Database&)>& body);

  // After the work already queued: closes the current file and opens `path`.
  // Waits; answers whether the new file opened (the queue keeps `path` either way).
  Result<> reopen(std::filesystem::path path);
  // After the work already queued: closes the file (the next work opens it again).
  void close();

 private:
  DatabaseQueue(std::filesystem::path path, std::string label, Database::Setup setup);
  // The queue's database, opened when it is not (queue thread only).
  Database& prepared();
  template <class F>
  std::invoke_result_t<F> onQueue(F&& work) {
    using T = std::invoke_result_t<F>;
    if (isCurrent()) return work();
    std::packaged_task<T()> task(std::forward<F>(work));
    auto result = task.get_future();
    queue_->async([&task] { task(); });
    return result.get();
  }

  std::shared_ptr<DispatchQueue> queue_;
  Database::Setup setup_;
  std::unique_ptr<Database> database_;  // queue thread only
  mutable std::mutex pathMutex_;
  std::filesystem::path path_;
};

}  // namespace base
