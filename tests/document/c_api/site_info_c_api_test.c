/* The user-map information, border and sample functions driven from C
   through the shared library: a classifier and a user map made in the
   folder given as the argument. Exits non-zero on the first failed check. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kstmap.h"
#include "kstplatform.h"

#include "common/c_check.h"

int main(int argc, char** argv) {
  char rscName[512], siteName[512];
  RSCCREATE create;
  HRSC rsc;
  HMAP doc;
  HOBJ obj;
  MAPREGISTEREX reg;
  DFRAME frame;
  DOUBLEPOINT corners[2];
  RECT rect = {0, 0, 32, 32};
  void* bits = NULL;
  HDC dc;
  int date = -1, time = -1;
  if (argc < 2) return 2;
  snprintf(rscName, sizeof rscName, "%s/site_c.rsc", argv[1]);
  snprintf(siteName, sizeof siteName, "%s/site_c.sit", argv[1]);
  remove(siteName);
  memset(&create, 0, sizeof create);
  strcpy(create.Name, "C sites");
  strcpy(create.Type, "CSITE");
  strcpy(create.Code, "C2");
  create.Scale = 10000;
  create.Language = 1;
  rsc = mapCreateRsc(rscName, &create, NULL);
  CHECK(rsc != 0);
  CHECK(mapCloseRsc(rsc) == 1);

  doc = mapCreateSite(siteName, rscName, NULL);
  CHECK(doc != 0);
  /* Refusals: no handle, no object, a sheet below 1, no rectangle. */
  CHECK(mapGetSiteDateAndTime(0, 0, 1, &date, &time) == 0);
  CHECK(mapGetSiteDateAndTime(doc, 0, 2, &date, &time) == 0);
  CHECK(mapGetSiteListFrameObject(doc, 0, 1, 0) == 0);
  CHECK(mapSetSiteBorder(0, 0, NULL, 3) == 0);
  CHECK(mapUpdateSiteInfoPro(doc, 0, NULL, NULL, NULL, NULL, 1, NULL, NULL, 0) == 0);
  CHECK(mapPaintExampleSiteObject(doc, 0, 0, NULL, 1) == 0);
  CHECK(mapPaintExampleRscObject(doc, 0, 0, &rect, 1) == 0);

  /* An object changed on the sheet dates it. */
  obj = mapCreateObject(doc, 1, 0x7FFC7FFC, 0);
  CHECK(obj != 0);
  CHECK(mapAppendPointPlane(obj, 100, 100, 0) && mapAppendPointPlane(obj, 200, 300, 0));
  CHECK(mapCommitObject(obj) != 0);
  CHECK(mapAppendPointPlane(obj, 400, 300, 0) && mapCommitObject(obj) != 0);
  CHECK(mapGetSiteDateAndTime(doc, 0, 1, &date, &time) == 1);
  CHECK(date > 20200101 && date < 30000101 && time >= 0 && time < 86400);
  CHECK(mapGetSiteDateAndTime(doc, 0, 1, NULL, NULL) == 1);
  /* A user map in plane metres has no frame object, and none is built. */
  CHECK(mapGetSiteListFrameObject(doc, 0, 1, obj) == 0);
  mapFreeObject(obj);

  /* The sheet's frame from two plane corners. */
  corners[0].X = 1000;
  corners[0].Y = 2000;
  corners[1].X = 5000;
  corners[1].Y = 7000;
  CHECK(mapSetSiteBorder(doc, 0, corners, 3) == 1);
  CHECK(mapGetSiteListFrame(doc, 0, 1, &frame) == 1);
  CHECK(frame.X1 == 1000 && frame.Y1 == 2000 && frame.X2 == 5000 && frame.Y2 == 7000);
  CHECK(mapSetSiteBorder(doc, 0, NULL, 3) == 1);

  /* A new scale through the description. */
  memset(&reg, 0, sizeof reg);
  CHECK(mapGetSiteInfoPro(doc, 0, &reg, NULL, NULL, 1) != 0);
  reg.Scale = 25000;
  CHECK(mapUpdateSiteInfoPro(doc, 0, &reg, NULL, NULL, NULL, 1, NULL, NULL, 0) == 1);
  memset(&reg, 0, sizeof reg);
  CHECK(mapGetSiteInfoPro(doc, 0, &reg, NULL, NULL, 1) != 0 && reg.Scale == 25000);
  reg.Scale = 50000;
  CHECK(mapUpdateSiteInfoEx(doc, 0, &reg, NULL, 1, NULL, NULL, 0) == 1);
  CHECK(mapGetSiteInfoPro(doc, 0, &reg, NULL, NULL, 1) != 0 && reg.Scale == 50000);

  /* Samples of the map's classifier and of a classifier handle. */
  dc = kstCreateDibDC(32, 32, &bits);
  CHECK(dc != 0);
  CHECK(mapPaintExampleSiteObject(doc, 0, dc, &rect, 1) == 1);
  CHECK(mapPaintExampleSiteObjectEx(doc, 0, dc, &rect, 1, 1) == 1);
  CHECK(mapPaintExampleRscObject(doc, mapGetRscIdent(doc, 0), dc, &rect, 1) == 1);
  kstDeleteDC(dc);
  mapCloseData(doc);
  remove(siteName);
  remove(rscName);
  return failures ? 1 : 0;
}
