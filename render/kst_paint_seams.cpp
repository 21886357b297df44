/*
 * Keeps both tables as function-local statics, created on first use, so installing works even
 * during static initialisation. Installing overwrites the whole table, and references handed out
 * earlier see the new entries.
 */
#include "render/kst_paint_seams.h"

namespace kst {

namespace {
PaintSignAccess& Table() {
  static PaintSignAccess table;
  return table;
}
}  // namespace

void InstallPaintSignAccess(const PaintSignAccess& access) { Table() = access; }

namespace {
MapMetricAccess& MetricTable() {
  static MapMetricAccess table;
  return table;
}
}  // namespace

void InstallMapMetricAccess(const MapMetricAccess& access) { MetricTable() = access; }
const MapMetricAccess& MapMetrics() { return MetricTable(); }
const PaintSignAccess& PaintSigns() { return Table(); }

// On a 0 from these checks *colour is left unwritten.
int SemanticColour(const POLYDATAEX* data, int code, uint32_t* colour) {
  if (!data || !data->Semantic || !colour || !Table().semanticColour) return 0;
  return Table().semanticColour(data, code, colour);
}

}  // namespace kst
