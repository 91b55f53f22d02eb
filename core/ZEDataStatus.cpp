/*
 * Enters the status class in the registry for creation by name.
 */
#include "core/ZEDataStatus.h"

#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZEDataStatus);
