// Builders of later subsystems that the object interface hands an object
// handle to: the buffer zones, offset lines and splines, the heights and
// visibility of the document's matrices, and the voids of the overlay. Each
// is a table of function pointers that its subsystem installs once; a table
// never installed (or a member left null) gives the failure result named at
// each member.
#ifndef KST_OBJECTS_OBJGEOM_SEAMS_H
#define KST_OBJECTS_OBJGEOM_SEAMS_H

#include "kstmap/objmetric.h"

namespace kst {

class TDataEdit;
class TObjectInfo;

// Zones, smoothing and splines. Every member replaces the handle's metric
// by its result and answers 1, or 0; uninstalled: 0, the metric unchanged.
struct ObjectZoneAccess {
  // Around a contour (mode 0), inside it (1) or around a line (2).
  int (*zone)(double distance, TObjectInfo* info, int subject, int option, double precision, double shape,
              int mode) = nullptr;
  // One side of a line (side 1 or 2).
  int (*halfZone)(double distance, TObjectInfo* info, int subject, int option, double precision, double shape,
                  int side) = nullptr;
  // A line offset by the distance (negative: to the other side).
  int (*offsetLine)(double distance, TObjectInfo* info, int subject, int option, double precision,
                    double shape) = nullptr;
  // The smoothing spline (bend 0) or the rounding spline (bend 1) of one
  // subobject, or of the whole metric for subject -1; tolerance -1.0: the
  // default.
  int (*spline)(TObjectInfo* info, int subject, int percentage, int points, double tolerance, int bend) = nullptr;
  // Smooths count points of values per point (1 to 3) in place; fewer
  // than 4 points stay as they are.
  int (*smoothingSpline)(double* values, int count, double weight, int perPoint) = nullptr;
};
void InstallObjectZoneAccess(const ObjectZoneAccess& access);
const ObjectZoneAccess& ObjectZones();

// Heights and visibility over the document's matrices. Uninstalled: the
// length over the relief is reported as missing (-1.0, the plain length
// is taken), the area likewise (-1.0), zones and visibility 0.
struct ObjectReliefAccess {
  // Length of the object over the relief; -1.0 when no heights apply.
  double (*lengthWithHeight)(HMAP document, TObjectInfo* info) = nullptr;
  // Area of the main contour over the relief; -1.0 when no heights apply,
  // -2.0 on failure.
  double (*squareWithHeight)(HMAP document, TObjectInfo* info, double precision) = nullptr;
  // A visibility zone as a raster of that name (paint: the paint context,
  // 0 the document's own): the raster's number, 0 on failure.
  int (*visibilityZone)(HMAP document, const char16_t* name, TBUILDZONEVISIBILITY* parm, HANDLE paint) = nullptr;
  // 1 when the target is seen from the observer raised by the height.
  int (*visibilityFromPoint)(HMAP document, const DOUBLEPOINT* observer, const DOUBLEPOINT* target,
                             double height) = nullptr;
};
void InstallObjectReliefAccess(const ObjectReliefAccess& access);
const ObjectReliefAccess& ObjectRelief();

// The overlay's void maker: new objects of the user map for the parts of
// the area not covered by the objects the document's search finds; the
// number made, 0 on failure. Uninstalled: 0.
struct ObjectVoidAccess {
  int (*createVoid)(HMAP document, HSITE site, TObjectInfo* area, int option) = nullptr;
};
void InstallObjectVoidAccess(const ObjectVoidAccess& access);
const ObjectVoidAccess& ObjectVoids();

// The crossing-point insertion of the overlay: inserts into subobject
// `subject` of info the points where it crosses subobject `otherSubject` of
// other; the number inserted. Until the overlay installs its own, the
// library's insertion of the proper crossings of the sides (in document
// plane metres) serves; installing a table with a null member restores it.
struct ObjectCrossAccess {
  int (*insertPointCross)(TObjectInfo* info, TObjectInfo* other, int flag, int otherSubject, int subject) = nullptr;
};
void InstallObjectCrossAccess(const ObjectCrossAccess& access);
const ObjectCrossAccess& ObjectCrosses();
// The library's own insertion (the default of ObjectCrossAccess).
int InsertCrossPoints(TObjectInfo* info, TObjectInfo* other, int flag, int otherSubject, int subject);

// The union engine behind the object handle's group union: unites first
// and second (lines for localization 0, areas for 1; one plane, the
// caller's metrics unchanged) into united. The tolerance is the engine's
// join distance (not above 0: its own default). 1 united; 0 not united,
// with *error the engine's code (60109 when the union went over its
// limits, else any other or 0); -1 when the two could not be loaded
// together. Uninstalled: -1.
struct ObjectUnionAccess {
  int (*uniteMetrics)(TDataEdit& first, TDataEdit& second, int local, double tolerance, TDataEdit& united,
                      int* error) = nullptr;
};
void InstallObjectUnionAccess(const ObjectUnionAccess& access);
const ObjectUnionAccess& ObjectUnions();

}  // namespace kst

#endif
