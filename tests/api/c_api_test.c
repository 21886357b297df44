/* Compiles the exported headers with a C compiler and calls a few functions
   through the shared library. Exits non-zero on the first failed check. */
#include <stdio.h>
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
  CHECK(strcmp(mapBuildShortName("/data/p.mpt", "/data/sub/a.sit"), "sub/a.sit") == 0);
  {
    char text[16];
    int key = 0;
    CHECK(mapLongToDate(20170305, text, sizeof text) == text && strcmp(text, "05/03/2017") == 0);
    CHECK(mapStringToObjectKey("1/2", &key) == 1 && key == 65538);
    CHECK(sxfMetricType(NULL) == 0);
  }
  {
    char text[] = "\xC0\xE0";
    CHECK(mapWin2Dos(text, 2) == text && strcmp(text, "\x80\xA0") == 0);
    CHECK(mapDos2Win(text, 2) == text && strcmp(text, "\xC0\xE0") == 0);
  }
  {
    char escaped[32];
    char json[16] = "a\"b";
    CHECK(ConvertStringToXmlString("<&>", escaped, sizeof escaped) == 1 && strcmp(escaped, "&lt;&amp;&gt;") == 0);
    CHECK(ConvertStringToJsonString(json, sizeof json) == 1 && strcmp(json, "a\\\"b") == 0);
  }
  {
    FILEMAPPING mapping;
    memset(&mapping, 0, sizeof mapping);
    GRIDPARM grid;
    CHECK(sizeof grid == 32 && sizeof(COMMITOBJECTPARM) == 64);
    CHECK(mapOpenTheFileMapping("/nonexistent/file", 10, 0, NULL) == 0);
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
    keys.ModelTiepointCount = 6;
    CHECK(sizeof keys == 8976);
    CHECK(GetGeoTifCoordSys(&keys, &reg, NULL, NULL, NULL, NULL, NULL, &location) == 1);
    CHECK(reg.MapType == 5 && location.X0 == 6000000 && location.Y0 == 500000 && location.B1 == -10);
  }
  if (failures == 0) printf("c_api: all checks passed\n");
  return failures ? 1 : 0;
}
