#pragma once

// A process-wide service of another subsystem that start-up, the shell and the
// screen frame reach by its class name only ("ZAChatServiceManager",
// "ZANoticeManager"). The subsystem builds its service as a class derived from
// this one, registered under that name, and answers the operations it knows by
// their selector's first keyword ("start", "startNoticeLoopService").
//
// Until the class is built the name resolves to nothing, and every operation does
// nothing and answers nothing, as a message to nil does.

#include <memory>
#include <string>
#include <string_view>

#include "platform/base/Object.h"
#include "platform/base/Value.h"

class ZENamedService : public base::Object {
 public:
  // One operation with its argument (absent when it takes none).
  virtual void perform(std::string_view /*operation*/, const base::Value& /*argument*/) {}
  // A query; absent when the service does not answer it.
  virtual base::Value answer(std::string_view /*query*/, const base::Value& /*argument*/) { return {}; }

  // The one instance of the class registered under `className`, created on first
  // use and kept for the process; null while no such class is registered.
  static std::shared_ptr<ZENamedService> named(const std::string& className);
  // perform() / answer() of the named service; nothing without one.
  static void call(const std::string& className, std::string_view operation,
                   const base::Value& argument = {});
  static base::Value ask(const std::string& className, std::string_view query,
                         const base::Value& argument = {});
  // Forgets every instance, so that the next use looks each name up again (tests).
  static void purgeAll();
};
