// Hit tests of line and area signs: whether the pixels a sign's line or
// area would cover on the screen touch the paint context's test window
// (x from 0 to TestWidth - 1, y from 0 to TestHeight - 1, the data in test
// picture coordinates). The walks visit the pixels of the screen walkers
// and stop at the first one inside the window; they need no picture.
#ifndef KST_RENDER_HIT_TEST_H
#define KST_RENDER_HIT_TEST_H

#include <cstdint>

#include "kstmap/polydata.h"

namespace kst {

class TPaintMetric;

// The test twin of the line walker. Callers set TestWidth, TestHeight
// (and Thick for the band) and Result = 0.
struct XTestLine {
  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  int32_t CountX = 0, CountY = 0, DeltaX = 0, DeltaY = 0;
  int32_t Half = 0;
  int32_t Result = 0;
  int32_t TestWidth = 0, TestHeight = 0;
  int32_t Thick = 0;

  // One pixel wide: parts end at the first with a count of 0 or less, a
  // one-point part is a zero-length segment.
  void TestLineOneImage(const POLYDATAEX* data);
  // A band of Thick + 1 parallel lines; a one-point part tests nothing.
  void TestLineThickImage(const POLYDATAEX* data);
  // The segment in X1..Y2, x-major or y-major.
  void TestLineTransHorizontal();
  void TestLineTransVertical();

 private:
  void Load(const DRAWPOINT& a, const DRAWPOINT& b);
};

// Every line-like entry and the default entry: 1 when the one-pixel line
// touches the window; the record and the scale are not read.
int TestSingleLine(void* context, const POLYDATAEX* data, const char* parameters, float scale);
// A band whose width is the byte at offset 1 of the record, scaled.
int TestThickLine(void* context, const POLYDATAEX* data, const char* parameters, float scale);
// The band test for a width in pixels at sign scale 1: scales above 0.01
// multiply it (by at most 16), rounded; a width of 0 tests one pixel.
int TestThickBand(TPaintMetric* metric, const POLYDATAEX* data, int64_t width, float scale);

// Every area entry: 1 when an edge passes through the window (cut to 512 ×
// 512) or the window lies inside the area as it would be filled (holes and
// several parts by the even-odd rule, data->Border the frame).
int TestSquare(void* context, const POLYDATAEX* data, const char* parameters, float scale);

// The area test on its own mask of 512 rows of 544 bits.
inline constexpr int kTestMaskRows = 512;
inline constexpr int kTestMaskWords = 17;
struct XTestSquare {
  int32_t Width = 0, Height = 0;  // the window, each at most 512
  int32_t Result = 0;
  // 0 when nothing of the frame lies in the window, else 1 with Result set
  // when the area touches the window.
  int TestSquareImage(const POLYDATAEX* data);

 private:
  uint32_t mask_[kTestMaskRows][kTestMaskWords];
};

}  // namespace kst

#endif
