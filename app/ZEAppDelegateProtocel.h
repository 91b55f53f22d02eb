#pragma once

// The plug-in protocol: what the shell calls on the client's plug-in, which it
// creates by class name at launch. The shell always passes a null argument.

#include "platform/base/Object.h"

class ZEAppDelegateProtocel {
 public:
  virtual ~ZEAppDelegateProtocel() = default;
  virtual void onInitBefore(const base::ObjectRef& object) = 0;
  virtual void onInit(const base::ObjectRef& object) = 0;
  virtual void onInitAfter(const base::ObjectRef& object) = 0;
  virtual void onLogin(const base::ObjectRef& object) = 0;
  virtual void onLogout(const base::ObjectRef& object) = 0;
};
