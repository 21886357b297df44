#include "foundation/kst_docsettings.h"

#include <cmath>

#include "foundation/kst_seams.h"

namespace kst {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegreesPerRadian = 180.0 / kPi;

int SetAxisMeridianForZone(HMAP document, double zone) {
  double axis = (zone >= 1 && zone <= 60) ? (6 * zone - 3) / kDegreesPerRadian : 0.0;
  return Documents().setMainMapAxisMeridian(document, axis);
}

bool AxisMeridianAllowed(HMAP document) {
  const DocumentAccess& access = Documents();
  if (!document || !access.mainMapTypeWithPassport || !access.setMainMapAxisMeridian) return false;
  int type = access.mainMapTypeWithPassport(document);
  return type == 1 || type == 14;
}

}  // namespace

int FlushMap(HMAP document, HSITE map) {
  const DocumentAccess& access = Documents();
  return document && access.saveMap && access.saveMap(document, map) ? 1 : 0;
}

int SetAxisMeridianByLongitude(HMAP document, double longitude) {
  if (!std::isfinite(longitude) || !AxisMeridianAllowed(document)) return 0;
  double turn = 2 * kPi;
  double normal = std::fmod(longitude, turn);
  if (normal < 0) normal += turn;
  if (normal >= turn) normal = 0;
  double zone = std::trunc(std::trunc(normal * kDegreesPerRadian) / 6) + 1;
  return SetAxisMeridianForZone(document, zone) ? 1 : 0;
}

int SetAxisMeridianByPlaneY(HMAP document, double y) {
  if (!std::isfinite(y) || !AxisMeridianAllowed(document)) return 0;
  return SetAxisMeridianForZone(document, std::trunc(y / 1000000.0)) ? 1 : 0;
}

int NodeView(HMAP document) {
  const DocumentAccess& access = Documents();
  return document && access.getNodeView ? access.getNodeView(document) : 0;
}

int SetNodeView(HMAP document, int mode) {
  const DocumentAccess& access = Documents();
  if (!document || !access.setNodeView || !access.getNodeView) return 0;
  access.setNodeView(document, mode);
  return access.getNodeView(document);
}

}  // namespace kst
