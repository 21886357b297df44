/* Compiles the exported headers with a C compiler and calls a few functions
   through the shared library. Exits non-zero on the first failed check. */
#include <stdio.h>
#include <string.h>

#include "mapapi.h"

static int failures = 0;
#define CHECK(cond)                                                   \
  do {                                                                \
    if (!(cond)) {                                                    \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      ++failures;                                                     \
    }                                                                 \
  } while (0)

int main(void) {
  DOUBLEPOINT point = {1.0, 2.0};
  CHECK(sizeof(point) == 16);
  CHECK(sizeof(WCHAR) == 2);
  CHECK(sizeof(HMAP) == sizeof(void*));
  CHECK(mapGetAccessError() == 0);
  CHECK(mapIsNormalPath("wms#layer") == 0 && mapIsNormalPath("/data/a.sit") == 1);
  CHECK(strcmp(mapBuildShortName("/data/p.mpt", "/data/sub/a.sit"), "sub/a.sit") == 0);
  {
    char text[] = "\xC0\xE0";
    CHECK(mapWin2Dos(text, 2) == text && strcmp(text, "\x80\xA0") == 0);
    CHECK(mapDos2Win(text, 2) == text && strcmp(text, "\xC0\xE0") == 0);
  }
  if (failures == 0) printf("c_api: all checks passed\n");
  return failures ? 1 : 0;
}
