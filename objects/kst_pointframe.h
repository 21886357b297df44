// The frame of a run of stored points, for searches that pass over runs
// whose frame cannot hold a nearer point.
#ifndef KST_OBJECTS_POINTFRAME_H
#define KST_OBJECTS_POINTFRAME_H

#include <cstdint>
#include <cstring>

#include "objects/kst_objdata.h"
#include "objects/kst_objdesc.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kst {

// A reader of the stored points of one record: straight from doubles, or
// through the stored form's converter.
struct StoredReader {
  uint32_t kind;
  uint16_t flags;
  bool doubles;
  static StoredReader Of(uint32_t kind, uint16_t flags) {
    return {kind, flags, kind == kIdDouble2 || kind == kIdDouble3};
  }
  DOUBLEPOINT operator()(const char* at) const {
    DOUBLEPOINT v;
    if (doubles) {
      std::memcpy(&v.X, at, 8);
      std::memcpy(&v.Y, at + 8, 8);
    } else {
      ReadMetricPoint(at, kind, flags, &v.X, &v.Y, nullptr);
    }
    return v;
  }
};

// The frame of `count` points of plane doubles (X then Y) `step` bytes
// apart from `at`, into low (X, Y) and high (X, Y): false when one of them
// is not finite (the frame then holds nothing of use). Of finite values
// the least and the greatest do not depend on the order they are taken
// in, so four points go at once.
inline bool DoublesFrame(const char* at, int step, int count, double low[2], double high[2]) {
#if defined(__SSE2__)
  const __m128d far = _mm_set1_pd(1.7e300), zero = _mm_setzero_pd();
  __m128d lo[4] = {far, far, far, far};
  __m128d hi[4] = {_mm_sub_pd(zero, far), _mm_sub_pd(zero, far), _mm_sub_pd(zero, far), _mm_sub_pd(zero, far)};
  __m128d bad[4] = {zero, zero, zero, zero};
  int k = 0;
  for (; k + 4 <= count; k += 4, at += 4 * step) {
    for (int i = 0; i < 4; ++i) {
      const __m128d v = _mm_loadu_pd(reinterpret_cast<const double*>(at + i * step));
      lo[i] = _mm_min_pd(v, lo[i]);
      hi[i] = _mm_max_pd(v, hi[i]);
      // v - v is 0 unless v is infinite or not a number.
      bad[i] = _mm_or_pd(bad[i], _mm_cmpneq_pd(_mm_sub_pd(v, v), zero));
    }
  }
  for (; k < count; ++k, at += step) {
    const __m128d v = _mm_loadu_pd(reinterpret_cast<const double*>(at));
    lo[0] = _mm_min_pd(v, lo[0]);
    hi[0] = _mm_max_pd(v, hi[0]);
    bad[0] = _mm_or_pd(bad[0], _mm_cmpneq_pd(_mm_sub_pd(v, v), zero));
  }
  const __m128d l = _mm_min_pd(_mm_min_pd(lo[0], lo[1]), _mm_min_pd(lo[2], lo[3]));
  const __m128d h = _mm_max_pd(_mm_max_pd(hi[0], hi[1]), _mm_max_pd(hi[2], hi[3]));
  const __m128d b = _mm_or_pd(_mm_or_pd(bad[0], bad[1]), _mm_or_pd(bad[2], bad[3]));
  _mm_storeu_pd(low, l);
  _mm_storeu_pd(high, h);
  return _mm_movemask_pd(b) == 0;
#else
  double lo[2] = {1.7e300, 1.7e300}, hi[2] = {-1.7e300, -1.7e300}, spread[2] = {0, 0};
  for (int k = 0; k < count; ++k, at += step) {
    double v[2];
    std::memcpy(v, at, 16);
    for (int c = 0; c < 2; ++c) {
      lo[c] = v[c] < lo[c] ? v[c] : lo[c];
      hi[c] = v[c] > hi[c] ? v[c] : hi[c];
      spread[c] += v[c] - v[c];  // stays 0 unless a value is infinite or not a number
    }
  }
  for (int c = 0; c < 2; ++c) {
    low[c] = lo[c];
    high[c] = hi[c];
  }
  return spread[0] == 0 && spread[1] == 0;
#endif
}

}  // namespace kst

#endif
