/* Building a height matrix through the matrix-building library from a C
   host: with the stand-in library in the host folder the library receives
   the 136-byte creation record with the caller's fields and the built
   matrix opens with the library's heights; with no library there the call
   answers 0 after the loader's report of 60107, and no file is made.
   Arguments: the stand-in's folder, a scratch folder. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/c_check.h"
#include "kstmap.h"

static char folder[2048];
static char logName[2300];
static WCHAR lastBox[1100];

static const WCHAR* Wide(const char* text) {
  static WCHAR wide[4][2300];
  static int next = 0;
  WCHAR* out = wide[next++ % 4];
  size_t i = 0;
  for (; text[i] && i + 1 < 2300; ++i) out[i] = (WCHAR)(unsigned char)text[i];
  out[i] = 0;
  return out;
}

static int Box(intptr_t parameter, HWND owner, const WCHAR* text, const WCHAR* caption, int style) {
  size_t i = 0;
  (void)parameter;
  (void)owner;
  (void)caption;
  (void)style;
  for (; text && text[i] && i + 1 < sizeof lastBox / sizeof lastBox[0]; ++i) lastBox[i] = text[i];
  lastBox[i] = 0;
  return 1;
}

/* True when text begins with prefix. */
static int StartsWith(const WCHAR* text, const WCHAR* prefix) {
  while (*prefix && *prefix == *text) ++prefix, ++text;
  return *prefix == 0;
}

static int Exists(const char* path) {
  struct stat st;
  return stat(path, &st) == 0;
}

/* The last line of the stand-in's log. */
static void LastLine(char* line, size_t size) {
  FILE* f = fopen(logName, "r");
  line[0] = 0;
  if (!f) return;
  while (fgets(line, (int)size, f)) {
  }
  fclose(f);
  line[strcspn(line, "\n")] = 0;
}

static void Hex(const void* data, size_t size, char* out) {
  const unsigned char* p = (const unsigned char*)data;
  size_t i;
  for (i = 0; i < size; ++i) sprintf(out + 2 * i, "%02x", p[i]);
}

int main(int argc, char** argv) {
  char shell[2300], name[2300], missing[2300], document[2300], expected[4096], line[4096], record[300];
  WCHAR report[1100];
  BUILDMTW b;
  MTRDESCRIBE describe;
  HMAP doc, built;
  double height = 0;
  if (argc < 3) {
    fprintf(stderr, "usage: %s <stand-in folder> <scratch folder>\n", argv[0]);
    return 2;
  }
  snprintf(folder, sizeof folder, "%s", argv[2]);
  mkdir(folder, 0755);
  snprintf(logName, sizeof logName, "%s/grundel.log", folder);
  snprintf(name, sizeof name, "%s/built.mtw", folder);
  snprintf(missing, sizeof missing, "%s/missing.mtw", folder);
  snprintf(document, sizeof document, "%s/document.mtw", folder);
  remove(logName);
  remove(name);
  remove(missing);
  setenv("KST_GRUNDEL_LOG", logName, 1);
  mapMessageEnable(1);
  mapSetMessageBoxCall(Box, 0);

  /* The document the library builds from: a small matrix of its own. */
  memset(&b, 0, sizeof b);
  b.RecordLength = sizeof b;
  b.SkipSpaceCheck = 1;
  b.LocationX = 1000;
  b.LocationY = 2000;
  b.WidthMeters = 60;
  b.HeightMeters = 40;
  b.MeterInElement = 2;
  b.ElementBytes = 4;
  b.HeightUnit = 1;
  b.MtrType = 2;
  b.UserLabel = 4242;
  b.Scale = 5000;
  doc = mapCreateMtwUn(Wide(document), &b, NULL);
  CHECK(doc != 0);

  snprintf(shell, sizeof shell, "%s/", argv[1]);
  mapSetPathShell(shell);
  CHECK(mapBuildMtw(doc, name, NULL, &b, (HWND)77) == 1);
  LastLine(line, sizeof line);
  Hex(&b, sizeof b, record);
  snprintf(expected, sizeof expected, "mtrBuildMatrix|%lld|%s|(null)|77|%s", (long long)doc, name, record);
  CHECK(strcmp(line, expected) == 0);
  CHECK(strlen(record) == 2 * 136);
  built = mapOpenMtr(name, 0);
  CHECK(built != 0);
  if (built) {
    CHECK(mapGetMtrDescribe(built, 1, &describe) == 1);
    CHECK(describe.UserLabel == 4242);
    CHECK(describe.ReliefType == 2);
    CHECK(describe.ElementInPlane == 2);
    CHECK(describe.FrameMeters.X1 == 1000 && describe.FrameMeters.Y1 == 2000);
    CHECK(describe.FrameMeters.X2 == 1040 && describe.FrameMeters.Y2 == 2060);
    /* Element (row 3, column 5): 35 m; row 3 lies 7 rows below the north. */
    height = mapGetHeightValue(built, 1040 - 3 * 2 - 1, 2000 + 5 * 2 + 1);
    CHECK(height == 35);
    mapCloseData(built);
  }

  /* No library in the host folder nor on the search path: the loader's
     report of 60107 names the library. */
  mapErrorMessageExUn(0, 60107, Wide(""), report);
  lastBox[0] = 0;
  snprintf(shell, sizeof shell, "%s/", folder);
  mapSetPathShell(shell);
  CHECK(mapBuildMtw(doc, missing, NULL, &b, 0) == 0);
  CHECK(report[0] != 0 && StartsWith(lastBox, report));
  CHECK(!Exists(missing));
  LastLine(line, sizeof line);
  CHECK(strcmp(line, expected) == 0);  /* the stand-in was not called again */

  mapCloseData(doc);
  remove(logName);
  if (failures) fprintf(stderr, "%d checks failed\n", failures);
  return failures ? 1 : 0;
}
