/* Calls every exported accessor of a container file's header from C
   through the shared library, on a 1000 x 300 16-bit file (argument: its
   path) that the exported class creates: values, clamps and conversions,
   the marks they set, and 0 for a null handle. Exits non-zero when a check
   fails. */
#include <math.h>
#include <stdio.h>

#include "kstmap.h"

#include "common/c_check.h"

HRMF TestCreateRmf(const char* path);
int TestRmfIsHeader(HRMF rmf);
int TestRmfIsAddition(HRMF rmf);
double TestRmfMeterInElementX(HRMF rmf);
int TestRmfLocationGiven(HRMF rmf);
void TestRmfClearMarks(HRMF rmf);
void TestCloseRmf(HRMF rmf);

int main(int argc, char** argv) {
  HRMF rmf;
  if (argc < 2) return 2;
  rmf = TestCreateRmf(argv[1]);
  CHECK(rmf != 0);
  if (!rmf) return 1;
  TestRmfClearMarks(rmf);

  /* Sizes and the block grid: 1000 x 300 in blocks of 256 rows and columns. */
  CHECK(rmfGetHeight(rmf) == 300);
  CHECK(rmfGetWidth(rmf) == 1000);
  CHECK(rmfGetBlockHeight(rmf) == 256);
  CHECK(rmfGetBlockWidth(rmf) == 256);
  CHECK(rmfBlockStringCount(rmf) == 2);
  CHECK(rmfBlockColumnCount(rmf) == 4);
  CHECK(rmfCurrentBlockHeight(rmf, 0) == 256);
  CHECK(rmfCurrentBlockHeight(rmf, 1) == 44);
  CHECK(rmfCurrentBlockWidth(rmf, 3) == 1000 - 768);
  CHECK(rmfCurrentBlockWidth(rmf, 1) == 256);
  CHECK(TestRmfIsHeader(rmf) == 0);
  CHECK(rmfPutHeight(rmf, 299) == 299 && rmfGetHeight(rmf) == 299);
  CHECK(TestRmfIsHeader(rmf) == 1);
  CHECK(rmfPutWidth(rmf, 999) == 999 && rmfGetWidth(rmf) == 999);
  CHECK(rmfPutBlockHeight(rmf, 128) == 128 && rmfGetBlockHeight(rmf) == 128);
  CHECK(rmfPutBlockWidth(rmf, 64) == 64 && rmfGetBlockWidth(rmf) == 64);

  /* Value limits. */
  CHECK(rmfPutMinimum(rmf, -5.5) == -5.5 && rmfGetMinimum(rmf) == -5.5);
  CHECK(rmfPutMaximum(rmf, 99.25) == 99.25 && rmfGetMaximum(rmf) == 99.25);
  CHECK(rmfPutPseudoCode(rmf, -111111.0) == -111111.0 && rmfGetPseudoCode(rmf) == -111111.0);

  /* Scale and precision: both read at least 1; the scale is stored as given. */
  CHECK(rmfGetScale(rmf) == 5000);
  CHECK(rmfPutScale(rmf, 0.5) == 0.5);
  CHECK(rmfGetScale(rmf) == 1.0);
  CHECK(rmfPutPrecision(rmf, 0.25) == 1.0 && rmfGetPrecision(rmf) == 1.0);
  CHECK(rmfPutPrecision(rmf, 2500) == 2500 && rmfGetPrecision(rmf) == 2500);

  /* Metres per element: the header and the addition's value along X. */
  CHECK(rmfGetMeterInElement(rmf) == 2);
  TestRmfClearMarks(rmf);
  CHECK(rmfPutMeterInElement(rmf, 3.5) == 3.5);
  CHECK(rmfGetMeterInElement(rmf) == 3.5 && TestRmfMeterInElementX(rmf) == 3.5);
  CHECK(TestRmfIsHeader(rmf) == 1 && TestRmfIsAddition(rmf) == 1);

  /* Locations leave the "location given" mark as it is. */
  CHECK(TestRmfLocationGiven(rmf) == 0);
  CHECK(rmfPutLocationX(rmf, 5.0) == 5.0 && rmfGetLocationX(rmf) == 5.0);
  CHECK(rmfPutLocationY(rmf, -7.0) == -7.0 && rmfGetLocationY(rmf) == -7.0);
  CHECK(TestRmfLocationGiven(rmf) == 0);

  CHECK(rmfPutProjectionType(rmf, 17) == 17 && rmfGetProjectionType(rmf) == 17);
  CHECK(rmfGetMeasure(rmf) == 0);

  /* Access modes: the two top bits, read and write when neither is set. */
  CHECK(rmfAccessMode(rmf, 0) == 0xC0000000u);
  CHECK(rmfAccessMode(rmf, 1) == 0xC0000000u);
  CHECK(rmfAccessMode(rmf, 0x80000001u) == 0x80000000u);
  CHECK(rmfAccessMode(rmf, 0xC0000000u) == 0xC0000000u);

  /* A null handle gives 0 and changes nothing. */
  CHECK(rmfGetHeight(0) == 0 && rmfPutHeight(0, 5) == 0 && rmfGetWidth(0) == 0 && rmfPutWidth(0, 5) == 0);
  CHECK(rmfGetBlockHeight(0) == 0 && rmfPutBlockHeight(0, 1) == 0 && rmfGetBlockWidth(0) == 0 &&
        rmfPutBlockWidth(0, 1) == 0);
  CHECK(rmfBlockStringCount(0) == 0 && rmfBlockColumnCount(0) == 0 && rmfCurrentBlockHeight(0, 0) == 0 &&
        rmfCurrentBlockWidth(0, 0) == 0);
  CHECK(rmfGetMinimum(0) == 0 && rmfPutMinimum(0, 1) == 0 && rmfGetMaximum(0) == 0 && rmfPutMaximum(0, 1) == 0);
  CHECK(rmfGetPseudoCode(0) == 0 && rmfPutPseudoCode(0, 1) == 0);
  CHECK(rmfGetPrecision(0) == 0 && rmfPutPrecision(0, 1) == 0 && rmfGetScale(0) == 0 && rmfPutScale(0, 1) == 0);
  CHECK(rmfGetMeterInElement(0) == 0 && rmfPutMeterInElement(0, 1) == 0);
  CHECK(rmfGetLocationX(0) == 0 && rmfPutLocationX(0, 1) == 0 && rmfGetLocationY(0) == 0 &&
        rmfPutLocationY(0, 1) == 0);
  CHECK(rmfGetProjectionType(0) == 0 && rmfPutProjectionType(0, 1) == 0 && rmfGetMeasure(0) == 0 &&
        rmfAccessMode(0, 0) == 0);

  rmfAccessMode(rmf, 0x80000000u); /* nothing of the changes above is saved */
  TestCloseRmf(rmf);
  if (failures) fprintf(stderr, "%d checks failed\n", failures);
  return failures ? 1 : 0;
}
