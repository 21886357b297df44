// Dash lines (function 158): a repeating sequence of up to 32 elements laid
// end to end along each part of the object's polyline (solid pieces,
// blanks, vector marks and TrueType signs), each with its own length. The
// lengths of lines and blanks are fitted per part so that a whole number of
// repetitions fits (an open line may end after a chosen element); marks
// keep theirs. Solid pieces are drawn as thin lines or as band polygons,
// marks by their own primitives, on the screen picture or on the current
// device. Segments beyond the clip frame (the picture or page grown by the
// record's margin) only advance the sequence, and the parts of a segment
// outside it are passed over by whole repetitions, so that far-off
// coordinates cost no walk. Nothing is allocated.
#ifndef KST_RENDER_DASH_LINE_H
#define KST_RENDER_DASH_LINE_H

#include <cstddef>
#include <cstdint>

#include "kstmap/imglibrary.h"
#include "kstmap/polydata.h"
#include "kstmap/signrecords.h"

namespace kst {

class TPaintMetric;

inline constexpr int kDashElements = 32;
inline constexpr int kDashMinimumRecord = 36;

// Kinds of dash elements.
enum class DashKind : uint8_t { Blank, Line, Vector, TrueType };

struct DashElement {
  DashKind kind = DashKind::Blank;
  int32_t function = 0;
  double s = 0;      // length along the line in pixels
  double width = 0;  // band width of a line element in pixels
  const char* params = nullptr;
  size_t paramBytes = 0;
};

// The elements of a record in pixels of the screen (device false) or the
// current device at a sign scale, with the sums over all elements (C over
// blanks and lines, V over marks) and over the elements up to the
// effective Last (Cl, Vl; C and V when those come to 0).
struct DashSequence {
  DashElement e[kDashElements];
  int count = 0;
  int last = 0;
  bool lastNegative = false;
  double margin = 0;
  double C = 0, V = 0, Cl = 0, Vl = 0;
  float scale = 1.0f;
};

// Reads a record whose own Length the caller holds: false when it draws
// nothing (Length below 36, a negative Count, no element, sums of 0 or
// less). Each element must hold its 12-byte head and the parameters its
// function reads within the record; the list ends before one that does not.
bool ReadDashSequence(TPaintMetric* metric, const IMGDASH* record, float scale, bool device,
                      DashSequence* out);

// The fitted lengths of one part of length `length` pixels: d for every
// used element, the number used, the end element, the repetitions n and
// the line and mark totals K and M; skip when the part draws nothing.
struct DashFitting {
  double d[kDashElements] = {};
  int used = 0;
  int end = 0;
  int64_t n = 0;
  double K = 0, M = 0;
  bool skip = false;
};
DashFitting FitDashPart(const DashSequence& sequence, double length, bool closed);

// True when `length` bytes hold a dash record: its 20-byte head and its
// own Length within them.
bool DashRecordFits(const char* parameters, size_t length);

// Screen entries, with or without a caller's mix.
int DashLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGDASH* record, float scale);
int DashLineMixed(TPaintMetric* metric, const POLYDATAEX* data, const IMGDASH* record, float scale,
                  const VECTORMIX* mix);
// Device entries.
int pmetDashLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGDASH* record, float scale);
int pmetDashLineMixed(TPaintMetric* metric, const POLYDATAEX* data, const IMGDASH* record, float scale,
                      const VECTORMIX* mix);

}  // namespace kst

#endif
