/* The creators, projects, layers and map properties of the document
   interface from C with null, closed and foreign handles: the codes in the
   access error, and nothing created. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "common/c_check.h"
#include "kstmap.h"

static char folder[4096];

/* Four buffers in turn, so that two paths can be passed to one call. */
static const char* Path(const char* name) {
  static char paths[4][4200];
  static int next = 0;
  char* path = paths[next++ % 4];
  snprintf(path, sizeof paths[0], "%s/%s", folder, name);
  return path;
}

/* An ASCII text as UTF-16. */
static const WCHAR* Wide(const char* text) {
  static WCHAR wide[4200];
  size_t i = 0;
  for (; text[i] && i + 1 < sizeof wide / sizeof wide[0]; ++i) wide[i] = (WCHAR)(unsigned char)text[i];
  wide[i] = 0;
  return wide;
}

static int Exists(const char* path) {
  FILE* f = fopen(path, "rb");
  if (f) fclose(f);
  return f != NULL;
}

int main(int argc, char** argv) {
  HMAP doc, closed;
  HSITE site;
  int foreign = 7;
  HMAP alien = (HMAP)&foreign;
  HMAP handles[3];
  LISTREGISTER sheet;
  MAPREGISTEREX reg;
  DATUMPARAM datum;
  int32_t error = 0;
  int i;
  if (argc < 2) {
    fprintf(stderr, "the folder of the maps is missing\n");
    return 2;
  }
  snprintf(folder, sizeof folder, "%s", argv[1]);
  mapMessageEnable(0);
  memset(&sheet, 0, sizeof sheet);
  memset(&reg, 0, sizeof reg);

  /* Creators with missing arguments. */
  CHECK(mapCreateMapPro(NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0) == 0);
  CHECK(mapGetAccessError() == 60040);
  CHECK(mapCreateTempSite(NULL) == 0);
  CHECK(mapGetAccessError() == 60040);
  CHECK(mapCreateSiteUn(Wide(Path("c_none.sit")), NULL, NULL) == 0);
  CHECK(mapGetAccessError() == 60040);
  CHECK(!Exists(Path("c_none.sit")));
  CHECK(mapOpenProject(Path("c_none.mpt")) == 0);
  CHECK(mapGetAccessError() == 60006);

  doc = mapCreateSite(Path("c_user.sit"), Path("map.rsc"), NULL);
  CHECK(doc != 0);
  closed = mapCreateSite(Path("c_closed.sit"), Path("map.rsc"), NULL);
  CHECK(closed != 0);
  if (!doc || !closed) return 1;
  CHECK(mapGetAccessError() == 0);
  CHECK(mapIsTempSite(doc, 0) == 0);
  CHECK(mapIsSiteSitX(doc, 0) == 0);
  memset(&datum, 0x33, sizeof datum);
  /* A map of no known projection has no geodetic support. */
  CHECK(mapGetSiteDatum(doc, 0, &datum) == 0);
  CHECK(((unsigned char*)&datum)[0] == 0x33);
  CHECK(mapDeleteMap(closed) == 1);
  CHECK(!Exists(Path("c_closed.sit")));

  /* Null, closed and foreign documents. */
  handles[0] = 0;
  handles[1] = closed;
  handles[2] = alien;
  for (i = 0; i < 3; ++i) {
    HMAP h = handles[i];
    CHECK(mapCreateList(h, &sheet) == 0);
    CHECK(mapGetAccessError() == 60040);
    CHECK(mapDeleteList(h, 1) == 0);
    CHECK(mapGetAccessError() == 60040);
    CHECK(mapAppendProjectUn(h, Wide("x.mpt")) == 0);
    CHECK(mapGetAccessError() == 60040);
    CHECK(mapSaveProject(h, Path("c_saved.mpt")) == 0);
    CHECK(mapGetAccessError() == 60040);
    CHECK(mapCloseMtrForMap(h, 1) == 0);
    CHECK(mapGetAccessError() == 60040);
    CHECK(mapOpenRstForMap(h, Path("none.rsw"), 0) == 0);
    CHECK(mapGetAccessError() == 60040);
    CHECK(mapCreateAndAppendSite(h, Path("c_app.sit"), Path("map.rsc"), NULL) == 0);
    CHECK(mapGetAccessError() == 60040);
    CHECK(mapCreateAndAppendSiteForMapUn(h, Wide(Path("c_app.sit")), NULL, 0) == 0);
    CHECK(mapGetAccessError() == 60040);
    CHECK(mapCreateAndAppendTempSiteUn(h, NULL) == 0);
    CHECK(mapIsDocProject(h) == 0);
    CHECK(mapIsDocProjection(h) == 0);
    CHECK(mapClearDocProjection(h) == 0);
    CHECK(mapGetMapPrecision(h) == 0);
    CHECK(mapIsTempSite(h, 0) == 0);
    CHECK(mapGetSiteDatum(h, 0, &datum) == 0);
    CHECK(mapSetSiteDatum(h, 0, &datum) == 0);
  }
  CHECK(!Exists(Path("c_app.sit")));
  CHECK(!Exists(Path("c_saved.mpt")));

  /* A user-map handle that is not one of the document's. */
  CHECK(mapIsTempSite(doc, (HSITE)&foreign) == 0);
  site = mapCreateAndAppendTempSiteUn(doc, NULL);
  CHECK(site != 0);
  CHECK(mapIsTempSite(doc, site) == 1);

  /* The server copy refuses a kind that is no vector map untouched. */
  error = 0;
  CHECK(mapCopyDataFromServer(0, Wide("HOST#127.0.0.1#MAP#x.map"), 2, Wide(Path("c_copy.map")), &error) == 0);
  CHECK(error == 60040);
  CHECK(!Exists(Path("c_copy.map")));

  CHECK(mapDeleteMap(doc) == 1);
  CHECK(!Exists(Path("c_user.sit")));
  return failures ? 1 : 0;
}
