/*
 * Builds the styled runs of an upload's title and decides when two entries match.
 */
#include "core/ZEUploadQueueItemDetailInfo.h"

void ZEUploadQueueItemDetailInfo::setRichdescription(base::ArrayRef runs) {
  // Null becomes a fresh empty list, because addRun pushes without checking.
  richdescription_ = runs ? std::move(runs) : base::Array::make();
}

void ZEUploadQueueItemDetailInfo::addRun(int style, base::Value content) {
  richdescription_->push(
      base::Value(base::Dictionary::make({{kStyleKey, style}, {kContentKey, std::move(content)}})));
}

bool ZEUploadQueueItemDetailInfo::isEqual(const base::Object& other) const {
  if (this == &other) return true;
  const auto* p = dynamic_cast<const ZEUploadQueueItemDetailInfo*>(&other);
  if (!p) return false;
  const auto& o = *p;
  // Wrapped in base::Value so that the runs are compared, not the two pointers.
  return description_ == o.description_ && isSilence_ == o.isSilence_ && uploadtime_ == o.uploadtime_ &&
         base::Value(richdescription_) == base::Value(o.richdescription_);
}
