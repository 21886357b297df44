/*
 * Builds a vector sign in an editor and stores it in a classifier. CreateVectorMark gives the
 * editor, AppendFrameToVectorMark adds subjects one call at a time, and AppendVectorToObjectImage
 * hands the finished bytes to the classifier as a sign of function 149. The caller owns the mark
 * throughout and releases it with FreeVectorMark.
 */
#include "classifier/kst_rsc_vectormark.h"

#include <algorithm>
#include <new>

#include "classifier/kst_rsc_bytes.h"
#include "classifier/kst_rsc_signs.h"

namespace kst {

namespace {

// The fixed parameter size of a subject's function, 0 for another function.
int SubjectParmSize(int function) {
  switch (function) {
    case 128: return 8;
    case 129: return 16;
    case 135: return 4;
    case 160: return 68;
    default: return 0;
  }
}

bool SubjectKind(int kind) { return kind == 0 || kind == 1 || kind == 6 || kind == 7 || (kind >= 64 && kind <= 68); }

// Kinds whose second point is a pair of extents around the first.
bool ExtentKind(int kind) { return kind == 6 || kind == 7 || (kind >= 64 && kind <= 67); }

// Also the starting value in the search for the smallest coordinate, so the lowest found cannot
// exceed it.
constexpr int32_t kMarkLimit = 30000;

}  // namespace

TVectorImageEdit* CreateVectorMark() {
  auto* mark = new (std::nothrow) TVectorImageEdit;
  if (mark && !mark->Create()) {
    delete mark;
    return nullptr;
  }
  return mark;
}

int FreeVectorMark(TVectorImageEdit* mark) {
  delete mark;
  return 1;
}

// parameters may be longer than the function needs; the extra bytes are not stored.
int AppendFrameToVectorMark(TVectorImageEdit* mark, int kind, int function, const char* parameters, int length,
                            const int32_t* points, int count) {
  if (!mark || !parameters || !points || count < 1 || !SubjectKind(kind)) return 0;
  const int size = SubjectParmSize(function);
  if (!size || length < size || !mark->Address()) return 0;
  int64_t lowX = kMarkLimit, lowY = kMarkLimit;
  for (int i = 0; i < count; ++i) {
    int64_t x = points[2 * i], y = points[2 * i + 1];
    if (i == 1 && ExtentKind(kind)) {
      // Both sides of the centre are tried because an extent may be negative: centre X 10 with
      // extent 25 reaches down to -15.
      lowX = std::min({lowX, int64_t(points[0]) - x, int64_t(points[0]) + x});
      lowY = std::min({lowY, int64_t(points[1]) - y, int64_t(points[1]) + y});
      continue;
    }
    lowX = std::min(lowX, x);
    lowY = std::min(lowY, y);
  }
  char* head = mark->Address();
  int64_t b3 = int32_t(rsc::Get32(head + 8)), b2 = int32_t(rsc::Get32(head + 4));
  if (lowX + b3 > kMarkLimit || lowY + b2 > kMarkLimit) return 0;
  if (lowX + b3 < 0 || lowY + b2 < 0) {
    // Subjects already in the mark were placed with the old base, so they move by the difference:
    // lowX -15 with base 5 shifts them by 10 and makes the base 15.
    const int64_t dx = -lowX - b3, dy = -lowY - b2;
    if (dx < INT32_MIN || dx > INT32_MAX || dy < INT32_MIN || dy > INT32_MAX) return 0;
    LONGPOINT offset{int32_t(dx), int32_t(dy)};
    if (mark->PolyCount() > 0) mark->RelocateObject(&offset, 0);
    b3 = -lowX;
    b2 = -lowY;
    head = mark->Address();
    rsc::Put32(head + 8, uint32_t(int32_t(b3)));
    rsc::Put32(head + 4, uint32_t(int32_t(b2)));
  }
  if (!mark->CreateSubject()) return 0;
  const int subject = mark->PolyCount();
  mark->Type(kind);
  mark->Image(function);
  if (!mark->Parm(parameters, size)) return 0;
  // Points beyond what the kind uses are dropped: two are kept for 6, 7, 64, 65 and 68, four for
  // 66 and 67, and the whole list for 0 and 1.
  int taken = count;
  if (kind == 6 || kind == 7 || kind == 64 || kind == 65 || kind == 68) taken = std::min(count, 2);
  if (kind == 66 || kind == 67) taken = std::min(count, 4);
  for (int i = 0; i < taken; ++i) {
    int64_t x = points[2 * i], y = points[2 * i + 1];
    // The base is added to positions of these kinds but not to point 1, whose numbers are extents
    // and not a place.
    if (ExtentKind(kind) && i != 1) {
      x += b3;
      y += b2;
    }
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) return 0;
    if (!mark->AppendPoint(subject, int32_t(x), int32_t(y))) return 0;
  }
  mark->Border();
  return 1;
}

int AppendVectorToObjectImage(TMapRsc* rsc, int incode, TVectorImageEdit* mark, int print) {
  if (!rsc || incode == 0 || !mark || !mark->Address()) return 0;
  const char* vector = mark->Address();
  const int length = int32_t(rsc::Get32(vector));
  // The sign's first word is its length; it must cover the header and stay within the editor's
  // buffer, as that many bytes are handed on.
  if (length < int(sizeof(IMGVECTOREX)) || length > mark->Length()) return 0;
  char* record = print == 1 ? rscSetTabPrn(rsc, incode, length, 149, vector)
                            : rscSetTabPar(rsc, incode, length, 149, vector);
  return record ? incode : 0;
}

}  // namespace kst
