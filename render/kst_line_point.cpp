#include "render/kst_line_point.h"

#include <algorithm>
#include <cstdlib>

namespace kst {

namespace {
// Major axis steps by count; the minor axis steps each time the error
// term, starting at the major count and reduced by the minor one, drops
// below 1. Minor steps come once per major/minor steps, so the loop
// advances whole periods at a time.
void Walk(int64_t* major, int64_t* minor, int64_t lenMajor, int64_t lenMinor, int64_t diffMajor, int64_t diffMinor,
          int32_t count) {
  if (count < 1) return;
  const int64_t dirMajor = diffMajor < 0 ? -1 : 1;
  if (diffMinor != 0) {
    const int64_t dirMinor = diffMinor > 0 ? 1 : -1;
    // After k steps the error is lenMajor - k * lenMinor + s * lenMajor,
    // with s the least count of minor steps keeping it at 1 or more.
    const __int128 need = static_cast<__int128>(count) * lenMinor - lenMajor + 1;  // s * lenMajor >= need
    const int64_t s = need <= 0 ? 0 : static_cast<int64_t>((need + lenMajor - 1) / lenMajor);
    *minor += dirMinor * s;
  }
  *major += dirMajor * count;
}
}  // namespace

void XFindPoint::FindLineHorizontal(int32_t count) { Walk(&X, &Y, LenX, LenY, DiffX, DiffY, count); }
void XFindPoint::FindLineVertical(int32_t count) { Walk(&Y, &X, LenY, LenX, DiffY, DiffX, count); }

DRAWPOINT FindPointOnLine(const DRAWLINE* line, int32_t count) {
  if (!line) return {0, 0};
  XFindPoint f;
  f.X = line->First.X, f.Y = line->First.Y;
  f.End = line->Second;
  f.DiffX = static_cast<int64_t>(line->Second.X) - line->First.X;
  f.DiffY = static_cast<int64_t>(line->Second.Y) - line->First.Y;
  f.LenX = std::llabs(f.DiffX) + 1;
  f.LenY = std::llabs(f.DiffY) + 1;
  if (f.LenX > f.LenY) f.FindLineHorizontal(count);
  else f.FindLineVertical(count);
  auto hold = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  return {hold(f.X), hold(f.Y)};
}

}  // namespace kst
