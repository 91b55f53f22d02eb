/*
 * Builds keyframes, keyframe groups and guide lines, and converts them to and from archive
 * dictionaries. Archiving a keyframe stores its class name and lets the virtual encode add the
 * fields; unarchiving picks the class from that name and lets the matching decode read them back.
 * Groups nest their keyframes' archives and are refused whole if one cannot be read. A guide line
 * computes its table of heights once, from a circle, and stores it as raw bytes.
 */
#include "compose/ZEAnimationParams.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "frame/ZAUtils_Platform.h"

namespace {

constexpr const char* kClassKey = "$class";
constexpr const char* kBytesKey = "$bytes";

std::int32_t readInt32(const base::Dictionary& in, std::string_view key) {
  return static_cast<std::int32_t>(in.get(key).intValue());
}
float readFloat(const base::Dictionary& in, std::string_view key) {
  return static_cast<float>(in.get(key).doubleValue());
}

// The names must equal what className() returns in each class. A kind that is not listed here can
// be archived but comes back as null, and a group that contains it is then refused as well.
std::shared_ptr<ZEAnimationParams> makeByName(const std::string& name) {
  if (name == "ZEAnimationParams") return std::make_shared<ZEAnimationParams>();
  if (name == "ZEAnimationParamsCenter") return std::make_shared<ZEAnimationParamsCenter>();
  if (name == "ZEAnimationParamsSize") return std::make_shared<ZEAnimationParamsSize>();
  if (name == "ZEAnimationParamsAngle") return std::make_shared<ZEAnimationParamsAngle>();
  if (name == "ZEAnimationParamsAlpha") return std::make_shared<ZEAnimationParamsAlpha>();
  if (name == "ZEAnimationParamsGuidLine") return std::make_shared<ZEAnimationParamsGuidLine>();
  return nullptr;
}

}  // namespace

// --- ZEAnimationParams ---

base::DictionaryRef ZEAnimationParams::archive() const {
  // className() and encode() are virtual, so a call through the base type still writes the
  // concrete class's name and fields.
  auto out = base::Dictionary::make({{kClassKey, className()}});
  encode(*out);
  return out;
}

std::shared_ptr<ZEAnimationParams> ZEAnimationParams::unarchive(const base::Value& archived) {
  if (!archived.isDictionary()) return nullptr;
  const auto& in = *archived.dictionaryValue();
  auto params = makeByName(in.get(kClassKey).stringValue());
  // The concrete type has to exist before decoding, because decode() is virtual and fills that
  // type's own fields.
  if (params) params->decode(in);
  return params;
}

// Overrides call this first and then add their own keys. encode and decode must use identical key
// strings; changing one makes archives already written lose that field.
void ZEAnimationParams::encode(base::Dictionary& out) const {
  out.set("ZEAnimationParamsKeyAcceleration", static_cast<double>(acceleration));
  out.set("ZEAnimationParamsKeyAcceleration2", static_cast<double>(acceleration2));
  out.set("ZEAnimationParamsKeyTime", static_cast<double>(time));
}

void ZEAnimationParams::decode(const base::Dictionary& in) {
  acceleration = readFloat(in, "ZEAnimationParamsKeyAcceleration");
  acceleration2 = readFloat(in, "ZEAnimationParamsKeyAcceleration2");
  time = readFloat(in, "ZEAnimationParamsKeyTime");
}

// --- Kinds ---

std::shared_ptr<ZEAnimationParamsCenter> ZEAnimationParamsCenter::ZEAnimationParamsCenterWithTime(
    float time, gfx::Point center, float acceleration, float acceleration2) {
  auto p = std::make_shared<ZEAnimationParamsCenter>();
  p->time = time;
  p->acceleration = acceleration;
  p->acceleration2 = acceleration2;
  // Coordinates are narrowed from double to float here, and components() widens them again for the
  // interpolation.
  p->centerX = static_cast<float>(center.x);
  p->centerY = static_cast<float>(center.y);
  return p;
}
void ZEAnimationParamsCenter::encode(base::Dictionary& out) const {
  ZEAnimationParams::encode(out);
  out.set("ZEAnimationParamsKeyCenterX", static_cast<double>(centerX));
  out.set("ZEAnimationParamsKeyCenterY", static_cast<double>(centerY));
}
void ZEAnimationParamsCenter::decode(const base::Dictionary& in) {
  ZEAnimationParams::decode(in);
  centerX = readFloat(in, "ZEAnimationParamsKeyCenterX");
  centerY = readFloat(in, "ZEAnimationParamsKeyCenterY");
}

std::shared_ptr<ZEAnimationParamsSize> ZEAnimationParamsSize::ZEAnimationParamsSizeWithTime(
    float time, gfx::Size size, float acceleration, float acceleration2) {
  auto p = std::make_shared<ZEAnimationParamsSize>();
  p->time = time;
  p->acceleration = acceleration;
  p->acceleration2 = acceleration2;
  // This is the target size itself, not a factor. The view later divides it by the group's first
  // size to get a scale.
  p->width = static_cast<float>(size.width);
  p->height = static_cast<float>(size.height);
  return p;
}
void ZEAnimationParamsSize::encode(base::Dictionary& out) const {
  ZEAnimationParams::encode(out);
  out.set("ZEAnimationParamsKeySizeWidth", static_cast<double>(width));
  out.set("ZEAnimationParamsKeySizeHeight", static_cast<double>(height));
}
void ZEAnimationParamsSize::decode(const base::Dictionary& in) {
  ZEAnimationParams::decode(in);
  width = readFloat(in, "ZEAnimationParamsKeySizeWidth");
  height = readFloat(in, "ZEAnimationParamsKeySizeHeight");
}

std::shared_ptr<ZEAnimationParamsAngle> ZEAnimationParamsAngle::ZEAnimationParamsAngleWithTime(
    float time, float angle, float acceleration) {
  // acceleration2 stays 0: an angle has a single component, and the second acceleration applies to
  // components after the first.
  auto p = std::make_shared<ZEAnimationParamsAngle>();
  p->time = time;
  p->acceleration = acceleration;
  p->angle = angle;
  return p;
}
void ZEAnimationParamsAngle::encode(base::Dictionary& out) const {
  ZEAnimationParams::encode(out);
  out.set("ZEAnimationParamsKeyAngle", static_cast<double>(angle));
}
void ZEAnimationParamsAngle::decode(const base::Dictionary& in) {
  ZEAnimationParams::decode(in);
  angle = readFloat(in, "ZEAnimationParamsKeyAngle");
}

std::shared_ptr<ZEAnimationParamsAlpha> ZEAnimationParamsAlpha::ZEAnimationParamsAlphaWithTime(
    float time, float alpha, float acceleration) {
  // As with the angle, one component needs one acceleration, so acceleration2 keeps its default of
  // 0.
  auto p = std::make_shared<ZEAnimationParamsAlpha>();
  p->time = time;
  p->acceleration = acceleration;
  p->alpha = alpha;
  return p;
}
void ZEAnimationParamsAlpha::encode(base::Dictionary& out) const {
  ZEAnimationParams::encode(out);
  out.set("ZEAnimationParamsKeyAlpha", static_cast<double>(alpha));
}
void ZEAnimationParamsAlpha::decode(const base::Dictionary& in) {
  ZEAnimationParams::decode(in);
  alpha = readFloat(in, "ZEAnimationParamsKeyAlpha");
}

std::shared_ptr<ZEAnimationParamsGuidLine> ZEAnimationParamsGuidLine::ZEAnimationParamsGuidLineWithTime(
    float time, int guid, int x, int offsetx, int offsety) {
  // No acceleration is taken, so both stay 0 and x changes linearly between two such keyframes. x
  // and the offsets are in points, while the guide line's table counts half points; the view
  // doubles x before looking it up.
  auto p = std::make_shared<ZEAnimationParamsGuidLine>();
  p->time = time;
  p->guidid = guid;
  p->x = x;
  p->offsetx = offsetx;
  p->offsety = offsety;
  return p;
}
void ZEAnimationParamsGuidLine::encode(base::Dictionary& out) const {
  ZEAnimationParams::encode(out);
  out.set("ZEAnimationParamsKeyGuid", guidid);
  out.set("ZEAnimationParamsKeyPosX", x);
  out.set("ZEAnimationParamsKeyPosOffsetx", offsetx);
  out.set("ZEAnimationParamsKeyPosOffsety", offsety);
}
void ZEAnimationParamsGuidLine::decode(const base::Dictionary& in) {
  ZEAnimationParams::decode(in);
  guidid = readInt32(in, "ZEAnimationParamsKeyGuid");
  x = readInt32(in, "ZEAnimationParamsKeyPosX");
  offsetx = readInt32(in, "ZEAnimationParamsKeyPosOffsetx");
  offsety = readInt32(in, "ZEAnimationParamsKeyPosOffsety");
}

// --- Groups ---

std::shared_ptr<ZEAnimationParamsGroup> ZEAnimationParamsGroup::animationParamsGroupWithViewID(
    std::int64_t subviewID, int paramsType, std::vector<ZEAnimationParamsRef> paramsArray) {
  auto g = std::make_shared<ZEAnimationParamsGroup>();
  g->subviewID = subviewID;
  g->paramsType = paramsType;
  // The keyframes are stored in the order given and are not sorted. They must already ascend in
  // time, because the view searches from the front and takes the last one as the end.
  g->paramsArray = std::move(paramsArray);
  return g;
}

base::DictionaryRef ZEAnimationParamsGroup::archive() const {
  // Null entries are skipped, so the archived list can be shorter than paramsArray. Writing them
  // would make unarchive refuse the group.
  auto list = base::Array::make();
  for (const auto& p : paramsArray)
    if (p) list->push(p->archive());
  return base::Dictionary::make({{kClassKey, "ZEAnimationParamsGroup"},
                                 {"ZEAnimationParamsKeyViewID", static_cast<std::int64_t>(subviewID)},
                                 {"ZEAnimationParamsKeyAnimaType", paramsType},
                                 {"ZEAnimationParamsKeyGroup", list}});
}

std::shared_ptr<ZEAnimationParamsGroup> ZEAnimationParamsGroup::unarchive(const base::Value& archived) {
  if (!archived.isDictionary()) return nullptr;
  const auto& in = *archived.dictionaryValue();
  if (in.get(kClassKey).stringValue() != "ZEAnimationParamsGroup") return nullptr;
  auto g = std::make_shared<ZEAnimationParamsGroup>();
  g->subviewID = in.get("ZEAnimationParamsKeyViewID").intValue();
  g->paramsType = readInt32(in, "ZEAnimationParamsKeyAnimaType");
  const base::Value& list = in.get("ZEAnimationParamsKeyGroup");
  // A group without a keyframe list is refused, while an empty list is accepted and gives an empty
  // group.
  if (!list.isArray()) return nullptr;
  for (const auto& item : *list.arrayValue()) {
    auto p = ZEAnimationParams::unarchive(item);
    // One unreadable keyframe discards the whole group. Skipping it instead would silently join
    // its neighbours into one longer segment with a different motion.
    if (!p) return nullptr;
    g->paramsArray.push_back(std::move(p));
  }
  return g;
}

// --- Guide line ---

std::shared_ptr<GuidLine> GuidLine::GuidLineWithBeginX(int beginX, int endX, int beginY, int raduis) {
  auto line = std::make_shared<GuidLine>();
  // A reversed range gives an empty table rather than null, so callers can use the result without
  // a check; heightAt then returns 0.
  if (beginX < endX) return line;
  // The screen's height in pixels plus 10.
  const std::int64_t base = ZAUtils_Platform::sharedInstance().screenType() == 1 ? 1146 : 970;
  // Widening before the subtraction keeps extreme arguments from overflowing int. Equal begin and
  // end give a length of 1, which is entry 0 alone.
  const std::int64_t length = static_cast<std::int64_t>(beginX) - endX + 1;
  // Entry 0 stands for no point of the arc; it is zero rather than left unset.
  line->ys.assign(static_cast<std::size_t>(length), 0);
  // Squared as double because an int would overflow early: a radius of 50000 already gives
  // 2,500,000,000.
  const double r2 = static_cast<double>(raduis) * raduis;
  // With base 970, beginX 4, endX 0, beginY 0 and radius 5 the length is 5. X runs 4, 3, 2, 1 and
  // the truncated roots are 3, 4, 4, 4, so ys becomes 0, 967, 966, 966, 966.
  for (std::int64_t i = 1; i < length; ++i) {
    const double x = static_cast<double>(beginX + 1 - i);
    const double under = r2 - x * x;
    // A radius below the begin X has no point here; such a line keeps the centre's height.
    const double root = under > 0 ? std::trunc(std::sqrt(under)) : 0;
    line->ys[static_cast<std::size_t>(i)] =
        static_cast<std::int32_t>(base + beginY - static_cast<std::int64_t>(root));
  }
  return line;
}

std::int32_t GuidLine::heightAt(std::int64_t h) const {
  // This return also protects the clamp below, which needs first <= last; an empty table would put
  // last one before first.
  if (ys.empty()) return 0;
  const std::int64_t first = startX, last = static_cast<std::int64_t>(startX) + length() - 1;
  // h counts from startX, not from 0. With startX 10 and 5 entries the range is 10 to 14, so h =
  // 20 reads ys[4] and h = 3 reads ys[0].
  h = std::clamp(h, first, last);
  return ys[static_cast<std::size_t>(h - startX)];
}

base::DictionaryRef GuidLine::archive() const {
  // Four bytes for each height, copied straight from memory and therefore in the machine's own
  // byte order.
  base::Bytes bytes(ys.size() * 4);
  if (!ys.empty()) std::memcpy(bytes.data(), ys.data(), bytes.size());
  return base::Dictionary::make({{kClassKey, "GuidLine"}, {"startX", startX}, {kBytesKey, std::move(bytes)}});
}

std::shared_ptr<GuidLine> GuidLine::unarchive(const base::Value& archived) {
  if (!archived.isDictionary()) return nullptr;
  const auto& in = *archived.dictionaryValue();
  if (in.get(kClassKey).stringValue() != "GuidLine") return nullptr;
  auto line = std::make_shared<GuidLine>();
  line->startX = readInt32(in, "startX");
  if (const auto& data = in.get(kBytesKey).dataValue()) {
    // The division drops an incomplete last height: 10 bytes give 2 entries. The copy uses the
    // table's size rather than the data's, so it cannot write past the table. Without data the
    // line is still returned, with an empty table.
    line->ys.resize(data->size() / 4);
    if (!line->ys.empty()) std::memcpy(line->ys.data(), data->data(), line->ys.size() * 4);
  }
  return line;
}
