// PROJ as the judge of the coordinate tests: one operation from a PROJ
// definition, forward from radians to northing and easting in metres, or
// through geodetic coordinates and heights.
#ifndef KST_TESTS_GEODESY_PROJ_REFERENCE_H
#define KST_TESTS_GEODESY_PROJ_REFERENCE_H

#include <proj.h>

#include <cmath>
#include <string>

namespace kst::test {

class Proj {
 public:
  explicit Proj(const std::string& definition) : ctx_(proj_context_create()) {
    pj_ = proj_create(ctx_, definition.c_str());
  }
  ~Proj() {
    if (pj_) proj_destroy(pj_);
    proj_context_destroy(ctx_);
  }
  Proj(const Proj&) = delete;
  Proj& operator=(const Proj&) = delete;
  bool Forward(double B, double L, double& X, double& Y) {
    PJ_COORD c = proj_trans(pj_, PJ_FWD, proj_coord(L, B, 0, 0));
    X = c.enu.n;
    Y = c.enu.e;
    return std::isfinite(X);
  }
  bool valid() const { return pj_ != nullptr; }
  // Geodetic radians and height through the operation, forward or inverse.
  void Trans(double& B, double& L, double& H, PJ_DIRECTION direction = PJ_FWD) {
    PJ_COORD c = proj_trans(pj_, direction, proj_coord(L, B, H, 0));
    L = c.lpz.lam;
    B = c.lpz.phi;
    H = c.lpz.z;
  }

 private:
  PJ_CONTEXT* ctx_;
  PJ* pj_ = nullptr;
};

}  // namespace kst::test

#endif
