// A user map (TSite): a vector map whose coordinates are plane metres, so
// that its units convert to themselves.
#ifndef KST_VECTORMAP_SITE_H
#define KST_VECTORMAP_SITE_H

#include "vectormap/kst_map.h"

namespace kst {

class KST_EXPORT TSite : public TMap {
 public:
  double GetMetInDis() const { return 1.0; }
  double MetersInDis() const { return 1.0; }
  double GetMapX() const { return 0; }
  double GetMapY() const { return 0; }
  double Dis2MetX(double x) const { return x; }
  double Dis2MetY(double y) const { return y; }
  double Met2DisX(double x) const { return x; }
  double Met2DisY(double y) const { return y; }
  int Dis2MetX(int x) const { return x; }
  int Dis2MetY(int y) const { return y; }
  int Met2DisX(int x) const { return x; }
  int Met2DisY(int y) const { return y; }
  double Dis2MetLine(double d) const { return d; }
  double Met2DisLine(double d) const { return d; }
  double Dis2MetSquare(double s) const { return s; }
  // The plane point to geodetic radians (1, or 0 without a geodetic system).
  int Dis2Geo(double& x, double& y) {
    XY2BL(x, y);
    return IsGeo();
  }
};

}  // namespace kst

#endif
