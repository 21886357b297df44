// The zone builders' entries of ObjectZoneAccess and their install.
#include "geometry/kst_zone_entry.h"

#include <cmath>
#include <new>

#include "geometry/kst_geometry_install.h"
#include "geometry/kst_zone.h"
#include "geometry/kst_zone_half.h"
#include "geometry/kst_zone_offset.h"
#include "objects/kst_objgeom_seams.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_guard.h"

namespace kst {

namespace {

// Runs one builder; a failed run (or one that throws) leaves the metric as
// it came, since the builders thin and rewrite it as they go.
template <class Body>
int OnMetric(TObjectInfo* info, Body&& body) {
  if (!info || !info->Metric().Metric()) return 0;
  TDataEdit saved;
  // The body changes the metric in place, so the copy has to exist before it starts; without one
  // nothing could be put back, and the run is refused.
  if (!saved.Load(info->Metric())) return 0;
  const int dirty = info->Metric().IsDirty();
  int result = 0;
  try {
    result = body();
  } catch (const std::bad_alloc&) {
    SetAccessError(kErrorMemory);
    result = 0;
  } catch (...) {
    // Whatever else a builder throws becomes 0 here and goes on to the restore below, so the
    // caller sees a plain failure.
    result = 0;
  }
  if (result) {
    info->Metric().IsDirty(1);
    return result;
  }
  // The data goes back first and the flag second, so the flag ends at its value from before the
  // run whatever the load does to it.
  info->Metric().Load(saved);
  info->Metric().IsDirty(dirty);
  return 0;
}

bool Usable(double distance, double chord, double factor) {
  // A NaN or infinite argument is refused before the metric is copied.
  return std::isfinite(distance) && std::isfinite(chord) && std::isfinite(factor);
}

}  // namespace

int BuildZone(double distance, TObjectInfo* info, int subject, int round, double chord, double factor, int mode) {
  if (!Usable(distance, chord, factor) || !(distance > 0)) return 0;
  return OnMetric(info, [&] {
    TZone zone;
    return zone.Run(distance, info, subject, round, chord, factor, mode);
  });
}

int BuildHalfZone(double distance, TObjectInfo* info, int subject, int round, double chord, double factor,
                  int side) {
  if (!Usable(distance, chord, factor) || !(distance > 0)) return 0;
  return OnMetric(info, [&] {
    THalfZone zone;
    return zone.Run(distance, info, subject, round, chord, factor, side);
  });
}

int BuildOffsetLine(double distance, TObjectInfo* info, int subject, int round, double chord, double factor) {
  // The sign picks the side, so -5 is accepted like 5 and only zero is refused.
  if (!Usable(distance, chord, factor) || distance == 0) return 0;
  return OnMetric(info, [&] {
    TOffsetLine line;
    return line.Run(distance, info, subject, round, chord, factor);
  });
}

void InstallZoneServices() {
  // Starts from the current table, so entries other than these three are installed again
  // unchanged.
  ObjectZoneAccess access = ObjectZones();
  access.zone = BuildZone;
  access.halfZone = BuildHalfZone;
  access.offsetLine = BuildOffsetLine;
  InstallObjectZoneAccess(access);
}

}  // namespace kst
