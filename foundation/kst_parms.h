// The limits that a map applies to its commit parameters.
#ifndef KST_FOUNDATION_PARMS_H
#define KST_FOUNDATION_PARMS_H

#include "kstmap/parms.h"

namespace kst {

inline constexpr double kCommitMinPrecision = 0.000001;
inline constexpr double kCommitMinLength = 0.001;

// What a new map starts with: the smallest tolerances and zero options.
inline COMMITOBJECTPARM InitialCommitObjectParm() {
  COMMITOBJECTPARM parm;
  parm.Precision = kCommitMinPrecision;
  parm.MinLength = kCommitMinLength;
  return parm;
}

// The setter's rule: tolerances below the smallest are raised to it; the
// options pass unchanged.
inline COMMITOBJECTPARM LimitCommitObjectParm(const COMMITOBJECTPARM& given) {
  COMMITOBJECTPARM parm = given;
  if (!(parm.Precision >= kCommitMinPrecision)) parm.Precision = kCommitMinPrecision;
  if (!(parm.MinLength >= kCommitMinLength)) parm.MinLength = kCommitMinLength;
  return parm;
}

}  // namespace kst

#endif
