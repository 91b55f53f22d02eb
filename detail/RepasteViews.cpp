#include "detail/RepasteViews.h"

#include "core/ZEBaseData.h"
#include "platform/base/StringNumber.h"

namespace repaste_views {

std::int64_t currentUid() { return base::toInt64(ZEBaseData::currentUserId()); }

}  // namespace repaste_views
