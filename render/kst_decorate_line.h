// Decorated lines (functions 146 and 157): a line sign assembled from up
// to seven other sign elements: a base line along the whole object, signs
// at its start and end, a sign at the start and one at the end of every
// segment, and two signs repeated along the line at fixed steps,
// alternating. Each element is drawn through the function tables on a
// two-point line whose first point is the sign's place and whose second
// gives its direction. Repeated signs go segment by segment with the steps
// stretched to fit each segment (mode 0), or continuously along each part
// carrying the distance over the vertices (mode 1); a record may leave the
// choice to the first drawing (mode 255), which stores it into the record.
// The stored mode and step are written and read as single atomic values,
// so documents sharing one classifier may draw it from several threads.
#ifndef KST_RENDER_DECORATE_LINE_H
#define KST_RENDER_DECORATE_LINE_H

#include <cstddef>
#include <cstdint>

#include "kstmap/imglibrary.h"
#include "kstmap/polydata.h"
#include "kstmap/signrecords.h"

namespace kst {

class TPaintMetric;

inline constexpr int kDecorElements = 7;
inline constexpr int32_t kDecorPartPoints = 262144;  // a longer part ends the drawing
inline constexpr int64_t kDecorSegmentPixels = 256000;  // a longer segment gets no repeated signs (mode 0)

// One element of a decorated line as read from its record: absent when its
// length is below 5 or it would not lie within the record.
struct DecorElement {
  bool present = false;
  int number = 0;
  const char* params = nullptr;
  size_t bytes = 0;
  // The int32 at `offset` of the parameters, 0 when they are shorter.
  int32_t Param(size_t offset) const;
};
struct DecorElements {
  DecorElement e[kDecorElements];
};
// Reads the elements from `begin` up to `end` (the record's own end).
DecorElements ReadDecorElements(const char* begin, const char* end);

// True when `length` bytes hold the record's head and its own Length.
bool DecorateRecordFits(const char* parameters, size_t length);  // 157
bool DecorateOldRecordFits(const char* parameters, size_t length);  // 146

// The head of a 146 record as drawing builds it (mode 255), and whether
// such a record draws at all.
IMGDECORHEAD OldDecorateHead(const IMGDECORATELINE* record, const DecorElements& elements, bool* draws);

// Screen entries.
int DecorateVectorLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGDECORATELINE* record, float scale);
int DecorateVectorLineEx(TPaintMetric* metric, const POLYDATAEX* data, const IMGDECORHEAD* record, float scale);
int DecorateVectorLineMix(TPaintMetric* metric, const POLYDATAEX* data, const IMGDECORHEAD* record, float scale,
                          const VECTORMIX* mix);
// `head` may be the record itself (157: the chosen mode is stored into it)
// or a copy (146); elements as read from the record.
int DecorateLine(TPaintMetric* metric, const POLYDATAEX* data, IMGDECORHEAD* head, const DecorElements& elements,
                 float scale, const VECTORMIX* mix);

// Device entries.
int pmetDecorateVectorLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGDECORATELINE* record,
                           float scale);
int pmetDecorateVectorLineEx(TPaintMetric* metric, const POLYDATAEX* data, const IMGDECORHEAD* record, float scale);
int pmetDecorateVectorLineMixed(TPaintMetric* metric, const POLYDATAEX* data, const IMGDECORHEAD* record,
                                float scale, const VECTORMIX* mix);
int pmetDecorateLine(TPaintMetric* metric, const POLYDATAEX* data, IMGDECORHEAD* head, const DecorElements& elements,
                     float scale, const VECTORMIX* mix);

// Hit tests: 1 when the base line or a start or end sign covers the test
// window.
int TestDecorateLineOld(TPaintMetric* metric, const POLYDATAEX* data, const IMGDECORATELINE* record, float scale);
int TestDecorateLineEx(TPaintMetric* metric, const POLYDATAEX* data, const IMGDECORHEAD* record, float scale);
int TestDecorateLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGDECORHEAD* head,
                     const DecorElements& elements, float scale);

}  // namespace kst

#endif
