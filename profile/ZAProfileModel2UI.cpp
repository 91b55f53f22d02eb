/*
 * Registers the profile feed's layout class and its row class by name.
 */
#include "profile/ZAProfileModel2UI.h"

#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZAProfileModel2UI);
TAVELO_REGISTER_CLASS(ZAProfileDynamicCell);
