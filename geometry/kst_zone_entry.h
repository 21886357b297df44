// The zone builders as the object interface calls them: one run on the
// handle's metric, put back as it was when the run fails.
#ifndef KST_GEOMETRY_ZONE_ENTRY_H
#define KST_GEOMETRY_ZONE_ENTRY_H

namespace kst {

class TObjectInfo;

// TZone (mode 0 outer contour, 1 inside zone, 2 with holes); 1 or 0.
int BuildZone(double distance, TObjectInfo* info, int subject, int round, double chord, double factor, int mode);
// THalfZone (side 1 right, 2 left); 1 or 0.
int BuildHalfZone(double distance, TObjectInfo* info, int subject, int round, double chord, double factor,
                  int side);
// TOffsetLine (a positive distance on the right, negative on the left); 1 or 0.
int BuildOffsetLine(double distance, TObjectInfo* info, int subject, int round, double chord, double factor);

}  // namespace kst

#endif
