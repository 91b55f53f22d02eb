/*
 * Drops lines below the process-wide level, then hands the rest to the sink if one is set, or else
 * to stderr. The level is an atomic tested before anything else, so a dropped line takes no lock.
 * What follows runs under one mutex, which keeps lines from mixing and the sink from changing
 * during a call.
 */
#include "platform/base/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/base/Singleton.h"

namespace base {
namespace {

std::atomic<Log::Level> g_level{Log::Level::Info};

struct SinkSlot {
  std::mutex mutex;
  Log::Sink sink;
};

SinkSlot& slot() {
  static Singleton<SinkSlot> s;
  return *s;
}

}  // namespace

void Log::write(Level level, std::string_view message) {
  if (level < g_level.load(std::memory_order_relaxed)) return;
  auto& s = slot();
  std::lock_guard lock(s.mutex);
  if (s.sink) {
    // Runs with the mutex held, so a sink must not call setSink or log a line that passes the
    // level: the mutex is not recursive.
    s.sink(level, message);
    return;
  }
  std::string line = "tavelo ";
  line += levelName(level);
  line += ": ";
  line += message;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void Log::setLevel(Level level) { g_level.store(level, std::memory_order_relaxed); }

Log::Level Log::level() { return g_level.load(std::memory_order_relaxed); }

void Log::setSink(Sink sink) {
  auto& s = slot();
  std::lock_guard lock(s.mutex);
  s.sink = std::move(sink);
}

const char* Log::levelName(Level level) {
  switch (level) {
    case Level::Debug:
      return "debug";
    case Level::Info:
      return "info";
    case Level::Warning:
      return "warning";
    case Level::Error:
      return "error";
  }
  return "?";
}

}  // namespace base
