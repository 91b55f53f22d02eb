/*
 * Gives the repaste screens the signed-in user's id from ZEBaseData.
 */
#include "detail/RepasteViews.h"

#include "core/ZEBaseData.h"

namespace repaste_views {

std::int64_t currentUid() { return ZEBaseData::signedInUid(); }

}  // namespace repaste_views
