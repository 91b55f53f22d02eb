#pragma once

// Small process-wide log to stderr. Callers never pass secrets (tokens, keys,
// passwords) or whole server answers; a line says what happened, not the data.

#include <functional>
#include <string_view>

namespace base {

class Log {
 public:
  enum class Level { Debug, Info, Warning, Error };
  using Sink = std::function<void(Level level, std::string_view message)>;

  static void write(Level level, std::string_view message);
  static void debug(std::string_view message) { write(Level::Debug, message); }
  static void info(std::string_view message) { write(Level::Info, message); }
  static void warning(std::string_view message) { write(Level::Warning, message); }
  static void error(std::string_view message) { write(Level::Error, message); }

  // Lines below this level are dropped (default Info).
  static void setLevel(Level level);
  static Level level();
  // Tests: send lines to `sink` instead of stderr; an empty sink restores stderr.
  static void setSink(Sink sink);
  static const char* levelName(Level level);
};

}  // namespace base
