#pragma once

// The delete requests of the user's own records, diaries, repastes and check-ins:
// each a GET of the agent endpoint whose inner path carries the item's id (a
// 64-bit number argument, written in decimal). The "uid" argument is not sent;
// the deletion service reads it back from the task.

#include <string>

#include "core/AgentRequestData.h"

class UgcDeleteData : public AgentRequestData {
 public:
  UgcDeleteData() : AgentRequestData(Shape{.merge = Merge::Discard}) {}

 protected:
  std::string innerPathForTask(const ZETask& task) const override;
  // The inner path up to the id, and the argument holding the id.
  virtual const char* pathPrefix() const = 0;
  virtual const char* idKey() const = 0;
};

class ZARecordDelete : public UgcDeleteData {
  const char* pathPrefix() const override { return "/capi/rest.php?&method=Record.delete&rid="; }
  const char* idKey() const override { return "rid"; }
};

class ZADiaryDelete : public UgcDeleteData {
  const char* pathPrefix() const override { return "/capi/rest.php?&method=Diary.delete&did="; }
  const char* idKey() const override { return "did"; }
};

class ZARepasteDelete : public UgcDeleteData {
  const char* pathPrefix() const override { return "/capi/rest.php?&method=Repaste.delete&urpid="; }
  const char* idKey() const override { return "urpid"; }
};

class ZALbsDelete : public UgcDeleteData {
  const char* pathPrefix() const override { return "/capi/rest.php?&method=Lbs.delete&wid="; }
  const char* idKey() const override { return "wid"; }
};
