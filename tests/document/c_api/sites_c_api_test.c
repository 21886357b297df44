/* The handle rules of the user-map interface from C: which map a document
   and user-map handle pair names, for the main map, user maps of this and
   of another document, closed, foreign and random handles. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "common/c_check.h"
#include "kstmap.h"

static char folder[4096];

static const char* Path(const char* name) {
  static char path[4200];
  snprintf(path, sizeof path, "%s/%s", folder, name);
  return path;
}

int main(int argc, char** argv) {
  HMAP doc, other;
  HSITE first, second, again, foreign, closed;
  HSITE random[3];
  void* mainMap;
  char text[256];
  WCHAR wide[64];
  int x = 5, i;
  if (argc < 2) {
    fprintf(stderr, "the folder of the maps is missing\n");
    return 2;
  }
  snprintf(folder, sizeof folder, "%s", argv[1]);
  mapMessageEnable(0);

  /* Null and unopened documents. */
  CHECK(mapGetMap(0, 0) == NULL);
  CHECK(mapGetSiteCount(0) == 0);
  CHECK(strcmp(mapGetSiteFileName(0, 0), "") == 0);
  CHECK(mapOpenSiteForMap(0, Path("first.map"), 0) == 0);
  CHECK(mapCloseSiteForMap(0, 0) == 0);
  CHECK(mapGetMap((HMAP)&x, 0) == NULL);

  doc = mapOpenData(Path("main.map"), 0);
  other = mapOpenData(Path("main.map"), 0);
  CHECK(doc != 0 && other != 0);
  if (!doc || !other) return 1;

  mainMap = mapGetMap(doc, 0);
  CHECK(mainMap != NULL);
  CHECK(mapGetMap(doc, (HSITE)doc) == mainMap);
  CHECK(mapGetSiteIdent(doc, 0) == (HSITE)doc);
  CHECK(mapGetSiteNumber(doc, (HSITE)doc) == 0);

  /* The main map's own file gives the document handle. */
  CHECK(mapOpenSiteForMap(doc, Path("main.map"), 0) == (HSITE)doc);
  CHECK(mapGetSiteCount(doc) == 0);

  first = mapOpenSiteForMap(doc, Path("first.map"), 0);
  second = mapOpenSiteForMapEx(doc, Path("second.map"), 0, 0);
  again = mapOpenSiteForMap(doc, Path("first.map"), 0);
  foreign = mapOpenSiteForMap(other, Path("first.map"), 0);
  CHECK(first != 0 && second != 0 && foreign != 0);
  CHECK(again == first);
  CHECK(mapGetSiteCount(doc) == 2);
  CHECK(mapGetSiteIdent(doc, 1) == first && mapGetSiteIdent(doc, 2) == second);
  CHECK(mapGetSiteIdent(doc, 3) == 0 && mapGetSiteIdent(doc, -1) == 0);
  CHECK(mapGetSiteNumber(doc, second) == 2);
  CHECK(mapGetSiteIdentByName(doc, Path("SECOND.MAP")) == second);
  CHECK(mapGetSiteIdentByName(doc, Path("main.map")) == (HSITE)doc);
  CHECK(mapGetSiteIdentByName(doc, Path("none.map")) == 0);

  /* Rule A: the main map, a user map of this document, nothing else. */
  random[0] = foreign;
  random[1] = (HSITE)&x;
  random[2] = (HSITE)0x10;
  CHECK(mapGetMap(doc, first) != NULL && mapGetMap(doc, first) != mainMap);
  for (i = 0; i < 3; ++i) {
    CHECK(mapGetMap(doc, random[i]) == NULL);
    CHECK(strcmp(mapGetSiteFileName(doc, random[i]), "") == 0);
    CHECK(mapGetSiteNumber(doc, random[i]) == 0);
    CHECK(mapGetSiteListCount(doc, random[i]) == 0);
    CHECK(mapGetSiteFileNameUn(doc, random[i], wide, sizeof wide) == 0);
    CHECK(mapCloseSiteForMap(doc, random[i]) == 0);
    /* Rule E: a handle that is no user map makes the main map active. */
    CHECK(mapSetActiveSite(doc, random[i]) == 0);
    CHECK(mapGetActiveSite(doc) == (HSITE)doc);
  }
  CHECK(mapGetSiteCount(doc) == 2);
  CHECK(mapSetActiveSite(doc, second) == 2 && mapGetActiveSite(doc) == second);

  /* Names of a user map, with output cutting. */
  CHECK(strcmp(mapGetSiteFileName(doc, first), Path("first.map")) == 0);
  CHECK(mapGetSiteFileNameEx(doc, first, text, 5) == 1 && strlen(text) == 4);
  CHECK(mapGetSiteFileNameUn(doc, first, wide, 8) == 1 && wide[3] == 0);
  CHECK(mapGetSiteFileNameUn(doc, first, wide, 1) == 0);
  CHECK(strcmp(mapGetSiteName(doc, first), "Valley") == 0);
  CHECK(mapGetSiteListCount(doc, first) == 1);
  CHECK(mapGetSiteNomenclature(doc, first, 1, text, sizeof text) == 1 && strcmp(text, "N-37") == 0);
  CHECK(strcmp(mapGetSiteListName(doc, first, 1), "N-37") == 0);
  CHECK(mapGetSiteNomenclatureUn(doc, first, 1, wide, sizeof wide) == 5 && wide[0] == 'N');
  {
    int sheet = 0;
    CHECK(mapGetSiteIdentByNomenclature(doc, "n-37  ", &sheet) == (HSITE)doc && sheet == 1);
    CHECK(mapGetSiteIdentByNomenclature(doc, "N-3", &sheet) == 0);
  }

  /* Closing: the document handle fails, a user map closes, 0 closes all. */
  CHECK(mapCloseSiteForMap(doc, (HSITE)doc) == 0);
  CHECK(mapCloseSiteForMap(doc, first) == 1);
  closed = first;
  CHECK(mapGetSiteCount(doc) == 1);
  CHECK(mapGetMap(doc, closed) == NULL);
  CHECK(mapCloseSiteForMap(doc, closed) == 0);
  CHECK(mapGetSiteIdent(doc, 1) == second);
  CHECK(mapCloseSiteForMapByName(doc, Path("none.map")) == 0);
  CHECK(mapCloseSiteForMapByName(doc, Path("SECOND.map")) == 1);
  CHECK(mapGetSiteCount(doc) == 0);
  first = mapOpenSiteForMap(doc, Path("first.map"), 0);
  second = mapOpenSiteForMap(doc, Path("second.map"), 0);
  CHECK(mapCloseSiteForMap(doc, 0) == 1 && mapGetSiteCount(doc) == 0);

  /* A user map of a closed document is never read through. */
  mapCloseData(other);
  CHECK(mapGetMap(other, foreign) == NULL);
  CHECK(mapGetSiteCount(other) == 0);
  CHECK(strcmp(mapGetSiteFileName(other, foreign), "") == 0);
  mapCloseData(doc);
  return failures ? 1 : 0;
}
