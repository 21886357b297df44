/* Compiles the exported headers with a C compiler and calls a few functions
   through the shared library. Exits non-zero on the first failed check. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kstmap.h"
#include "kstsxf.h"

#include "common/c_check.h"

int main(void) {
  DOUBLEPOINT point = {1.0, 2.0};
  CHECK(sizeof(point) == 16);
  CHECK(sizeof(WCHAR) == 2);
  CHECK(sizeof(HMAP) == sizeof(void*));
  CHECK(mapGetAccessError() == 0);
  CHECK(mapIsNormalPath("wms#layer") == 0 && mapIsNormalPath("/data/a.sit") == 1);
  /* The second path is expressed relative to the folder of the first: "/data/" is dropped and
     "sub/a.sit" remains. */
  CHECK(strcmp(mapBuildShortName("/data/p.mpt", "/data/sub/a.sit"), "sub/a.sit") == 0);
  {
    char text[16];
    int key = 0;
    /* The number is year, month, day in decimal places: 20170305 gives 2017, 03 and 05, written
       day first. The result is the caller's own buffer. */
    CHECK(mapLongToDate(20170305, text, sizeof text) == text && strcmp(text, "05/03/2017") == 0);
    /* The part before the slash goes to the high 16 bits and the part after it to the low ones: 1
       * 65536 + 2 = 65538. */
    CHECK(mapStringToObjectKey("1/2", &key) == 1 && key == 65538);
    CHECK(sxfMetricType(NULL) == 0);
  }
  {
    char text[] = "\xC0\xE0";
    CHECK(mapWin2Dos(text, 2) == text && strcmp(text, "L\xF0") == 0);
    /* Both conversions work in place, and this one starts from the output of the first. It expects
       L to stay L, so the pair is not a round trip back to the starting bytes. */
    CHECK(mapDos2Win(text, 2) == text && strcmp(text, "L\xA8") == 0);
  }
  {
    char escaped[32];
    char json[16] = "a\"b";
    CHECK(ConvertStringToXmlString("<&>", escaped, sizeof escaped) == 1 && strcmp(escaped, "&lt;&amp;&gt;") == 0);
    /* The JSON conversion has no size argument and replaces the double quote by an apostrophe, so
       the text keeps its length. The XML one grows "<&>" from 3 to 13 characters and therefore
       takes the buffer size. */
    CHECK(ConvertStringToJsonString(json) == 1 && strcmp(json, "a'b") == 0);
  }
  {
    FILEMAPPING mapping;
    memset(&mapping, 0, sizeof mapping);
    GRIDPARM grid;
    CHECK(sizeof grid == 32 && sizeof(COMMITOBJECTPARM) == 64);
    CHECK(mapOpenTheFileMapping("/nonexistent/file", 10, 0, NULL) == 0);
    /* The mapping is still all zeros here, so reading must give null and the close below must cope
       with a mapping that was never opened. */
    CHECK(mapReadTheFileMapping(&mapping, 0, 1) == NULL);
    mapCloseTheFileMapping(&mapping);
    CHECK(mapGetFileLength(NULL) == 0.0);
  }
  {
    /* A GeoTIFF record laid out by a C compiler: one tie point and its
       pixel scale give the location of an undefined system. */
    static GEOTIFFPARAM keys;
    MAPREGISTEREX reg;
    AFFINCOEF location;
    memset(&keys, 0, sizeof keys);
    keys.Length = GEOTIFFPARAM_LENGTH;
    keys.ModelPixelScale[0] = keys.ModelPixelScale[1] = 10;
    keys.ModelPixelScaleIsSet = 1;
    keys.ModelTiepoint[3] = 500000;
    keys.ModelTiepoint[4] = 6000000;
    /* A GeoTIFF tie point is six values: raster I, J, K, then model X, Y, Z. The raster part stays
       0 from the memset, which ties the first pixel corner or centre to 500000, 6000000. */
    keys.ModelTiepointCount = 6;
    CHECK(sizeof keys == 8976);
    CHECK(GetGeoTifCoordSys(&keys, &reg, NULL, NULL, NULL, NULL, NULL, &location) == 1);
    /* The axes are exchanged: X0 takes the northing from tie point element 4 and Y0 the easting
       from element 3. B1 is the pixel scale of 10 with its sign reversed. */
    CHECK(reg.MapType == 5 && location.X0 == 6000000 && location.Y0 == 500000 && location.B1 == -10);
  }
  {
    /* A layer matrix and a point matrix made, filled, saved, reopened and
       described through the C functions, in a folder of their own. */
    char folder[] = "/tmp/kst_c_mtl_XXXXXX";
    char mtl[64], mtd[64];
    BUILDMTL parm;
    MTLDESCRIBEUN wide;
    MTLDESCRIBE narrow;
    XYZC point;
    HMAP doc;
    static int counts[25 * 25];
    int i;
    /* Pins the structure sizes as a C compiler sees them; a changed field or packing in the
       headers shows up here before the calls below pass such records to the library. */
    CHECK(sizeof(BUILDMTL) == 160 && sizeof(MTLDESCRIBEUN) == 4192 && sizeof(XYZC) == 32);
    /* mkdtemp writes the unique suffix into the array itself, so folder must be a writable array
       and the file names can be built only afterwards. */
    CHECK(mkdtemp(folder) != NULL);
    snprintf(mtl, sizeof mtl, "%s/a.mtl", folder);
    snprintf(mtd, sizeof mtd, "%s/a.mtd", folder);
    memset(&parm, 0, sizeof parm);
    parm.Length = 160;
    parm.X1 = 1000;
    parm.Y1 = 2000;
    parm.X2 = 1200;
    parm.Y2 = 2200;
    parm.ElementInPlane = 4;
    parm.LayerCount = 1;
    parm.HeightSizeBytes = 2;
    parm.LayerSizeBytes = 2;
    parm.Scale = 10000;
    parm.BlockSide = 16;
    doc = mapCreateMtlEx(mtl, &parm);
    CHECK(doc != 0);
    CHECK(mapPutElementHeight(doc, 1, 1101, 2101, 33) == 1);
    /* The height must be saved before the close, because the checks after reopening read it from
       the file. */
    CHECK(mapSaveMtl(doc, 1) != 0);
    mapCloseData(doc);
    doc = mapOpenMtl(mtl, 0);
    CHECK(doc != 0);
    CHECK(mapGetElementHeight(doc, 1101, 2101) == 33);
    CHECK(mapGetMtlDescribeUn(doc, 1, &wide) == 1 && wide.LayerCount == 1 && wide.ElementInPlane == 4);
    CHECK(mapGetMtlDescribe(doc, 1, &narrow) == 1 && strcmp(narrow.Name, mtl) == 0);
    mapCloseData(doc);

    /* The record is reused: the extent, scale and block side set for the layer matrix still apply,
       which is why X1 is again expected to be 1000 below. */
    parm.HeightSizeBytes = 0;
    parm.LayerSizeBytes = 4;
    parm.CodeCount = 2;
    for (i = 0; i < 25 * 25; ++i) counts[i] = 8;
    doc = mapCreateMtdByBlockPointCount(mtd, &parm, counts, NULL);
    CHECK(doc != 0);
    point.X = 1100;
    point.Y = 2100;
    point.Z = 75.5;
    point.Code = 1;
    CHECK(mapPutMtdDot(doc, 1, &point) == 1);
    CHECK(mapSetMtdDensity(doc, 1, 0.1) == 1);
    CHECK(mapSaveMtd(doc, 1) != 0);
    mapCloseData(doc);
    doc = mapOpenMtd(mtd, 0);
    CHECK(doc != 0);
    CHECK(mapGetMtdPointCount(doc, 1) == 1);
    /* The stored height may be rounded, so 75.5 is accepted within 0.01 either way. */
    CHECK(mapGetMtdHeight(doc, 1100, 2100) > 75.49 && mapGetMtdHeight(doc, 1100, 2100) < 75.51);
    CHECK(mapGetMtdDescribeUn(doc, 1, &wide) == 1 && wide.X1 == 1000);
    mapCloseData(doc);
    remove(mtl);
    remove(mtd);
    /* The folder goes last, since a directory can be removed only when it is empty. */
    remove(folder);
  }
  {
    /* A height matrix created, filled through the C functions, reopened as
       a document and asked its description and heights. */
    char folder[] = "/tmp/kst_c_mtw_XXXXXX";
    char mtw[64];
    BUILDMTW parm;
    MTRDESCRIBEUN wide;
    CALC_ABSOLUTE_HEIGHT calc;
    HMAP doc;
    CHECK(sizeof(BUILDMTW) == 136 && sizeof(MTRDESCRIBE) == 324 && sizeof(MTRDESCRIBEUN) == 2116);
    CHECK(sizeof(CALC_ABSOLUTE_HEIGHT) == 64);
    CHECK(mkdtemp(folder) != NULL);
    snprintf(mtw, sizeof mtw, "%s/a.mtw", folder);
    memset(&parm, 0, sizeof parm);
    parm.RecordLength = 136;
    parm.SkipSpaceCheck = 1;
    parm.LocationX = 1000;
    parm.LocationY = 2000;
    /* An 80 metre side at 10 metres per element gives 8 elements, and the far edge checked below
       is 1000 + 80 = 1080. */
    parm.WidthMeters = parm.HeightMeters = 80;
    parm.MeterInElement = 10;
    parm.ElementBytes = 4;
    parm.HeightUnit = 1;
    parm.Scale = 10000;
    doc = mapCreateMtw(mtw, &parm, NULL);
    CHECK(doc != 0);
    CHECK(mapPutHeightValue(doc, 1, 1015, 2025, 12.3) == 1);
    CHECK(mapSetMtrShowRange(doc, 1, 0, 100) == 1);
    /* No save call comes before this close, so the value must reach the file through the put and
       the close alone. */
    mapCloseData(doc);
    doc = mapOpenMtr(mtw, 0);
    CHECK(doc != 0);
    CHECK(mapGetMtrCount(doc) == 1);
    CHECK(mapGetMtrDescribeUn(doc, 1, &wide) == 1 && wide.ElementInPlane == 10 && wide.FrameMeters.X2 == 1080);
    CHECK(mapGetHeightValue(doc, 1015, 2025) > 12.29 && mapGetHeightValue(doc, 1015, 2025) < 12.31);
    /* Compared exactly, without a tolerance: both calls must give the very same double for the
       stored element. */
    CHECK(mapGetPrecisionHeightValue(doc, 1015, 2025) == mapGetHeightValue(doc, 1015, 2025));
    memset(&calc, 0, sizeof calc);
    CHECK(mapGetAbsoluteHeight(doc, 1015, 2025, &calc, 0) == mapGetHeightValue(doc, 1015, 2025));
    /* With the modes zeroed the absolute height equals the plain one; with these four bytes set to
       255 the call must give -111111, the value that stands for no height. */
    memset(calc.Modes, 255, 4);
    CHECK(mapGetAbsoluteHeight(doc, 1015, 2025, &calc, 0) == -111111.0);
    /* X = 3000 lies beyond the matrix edge at 1080; a zero document on the next line must give the
       same no-height value. */
    CHECK(mapGetHeightValue(doc, 3000, 2025) == -111111.0);
    CHECK(mapGetHeightValue(0, 1015, 2025) == -111111.0);
    mapCloseData(doc);
    remove(mtw);
    remove(folder);
  }
  if (failures == 0) printf("c_api: all checks passed\n");
  /* The count is reduced to 0 or 1 because an exit status keeps only its low 8 bits: 256 failures
     returned directly would read as success. */
  return failures ? 1 : 0;
}
