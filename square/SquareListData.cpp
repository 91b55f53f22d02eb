/*
 * Registers the three app list classes with the class registry.
 */
#include "square/SquareListData.h"

#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZATaveloAppListData);
TAVELO_REGISTER_CLASS(ZARecommendAppListData);
TAVELO_REGISTER_CLASS(ZAPlazaGetAppList);
