#pragma once

// The advertisement of an outside ad network for the feed's seventh row. Nothing
// in the client sends this request yet, so the row never shows; the request, the
// answer's handling and the row are complete apart from that.
//
// The device description tells the network the kind of client and screen only: no
// device name, network address or advertising identifier leaves the phone.

#include <string>

#include "core/ZAProjectData.h"
#include "core/ZEJson.h"

class GdtAdData : public ZAProjectData {
 public:
  static constexpr const char* kCategory = "GdtAdData";
  // The network's slot of the feed (also the key of its ads in the answer), the
  // client's id at the network, and where the network answers.
  static constexpr const char* kPlacementId = "1000000000000000001";
  static constexpr const char* kAppId = "1000000001";
  static constexpr const char* kHostUrl = "https://ad.tavelo.com";

  bool isAutoCache() const override { return false; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

  // {"req": {...}} as JSON text.
  static std::string gdtAdRequest();
  // The first ad of the slot in an answer ("ret" and "rpt" both "0"), or nothing.
  static ZEJson firstAd(const ZEJson& answer);
};
