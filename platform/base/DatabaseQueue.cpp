/*
 * Confines a Database to one serial queue and opens or remakes it through prepared() before work
 * given to sync() or async(). Only path_ is shared with other threads, under pathMutex_; database_
 * is replaced on the queue alone.
 */
#include "platform/base/DatabaseQueue.h"

#include "platform/base/Log.h"

namespace base {

std::shared_ptr<DatabaseQueue> DatabaseQueue::make(std::filesystem::path path, std::string label,
                                                   Database::Setup setup) {
  // The constructor is private, so std::make_shared could not call it.
  return std::shared_ptr<DatabaseQueue>(
      new DatabaseQueue(std::move(path), std::move(label), std::move(setup)));
}

DatabaseQueue::DatabaseQueue(std::filesystem::path path, std::string label, Database::Setup setup)
    : queue_(DispatchQueue::serial(std::move(label))),
      setup_(std::move(setup)),
      database_(std::make_unique<Database>(path, setup_)),
      path_(path) {}

DatabaseQueue::~DatabaseQueue() {
  // The connection closes on the thread that used it, after the queued work.
  queue_->async([this] { database_->close(); });
  queue_->finish();
}

std::filesystem::path DatabaseQueue::path() const {
  std::lock_guard lock(pathMutex_);
  return path_;
}

// A failure is only logged and the work still runs, so work must cope with a database that is not
// open: its statements then answer SQLITE_MISUSE.
Database& DatabaseQueue::prepared() {
  if (database_->isDamaged()) {
    if (auto remade = database_->remakeIfDamaged(); !remade)
      Log::warning("database: " + remade.error().message);
  } else if (!database_->isOpen()) {
    if (auto opened = database_->open(); !opened) Log::warning("database: " + opened.error().message);
  }
  return *database_;
}

void DatabaseQueue::async(std::function<void(Database&)> work) {
  queue_->async([this, work = std::move(work)] { work(prepared()); });
}

Result<> DatabaseQueue::inTransaction(const std::function<bool(Database&)>& body) {
  return sync([&](Database& db) -> Result<> {
    if (!db.isOpen()) return Error{Database::kErrorDomain, SQLITE_CANTOPEN, "the database is not open", {}};
    return db.transaction(body);
  });
}

Result<> DatabaseQueue::reopen(std::filesystem::path path) {
  {
    std::lock_guard lock(pathMutex_);
    path_ = path;
  }
  return onQueue([&]() -> Result<> {
    database_->close();
    // A new object starts with no kept statements and damaged_ false. The setup is copied from
    // setup_, so it runs on this file too.
    database_ = std::make_unique<Database>(path, setup_);
    return database_->open();
  });
}

void DatabaseQueue::close() {
  // Bypasses prepared(), which would open a closed file just to close it.
  queue_->async([this] { database_->close(); });
}

}  // namespace base
