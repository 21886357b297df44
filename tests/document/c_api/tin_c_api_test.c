/* Surface models from a C host through the shared library.

     kst_test_document_tin_c_api <scratch folder> cases
     kst_test_document_tin_c_api <scratch folder> oracle <python3> <oracle script>

   "cases": the order of three models, names looked up in other letter
   case, name buffers, view settings and scale ranges, header setters seen
   after reopening, counts refused beyond the arrays, flags kept by a save,
   creation over files held or not, read-only models, damaged files left
   as they were, and null, freed and foreign handles.
   "oracle": a model made of SciPy's Delaunay triangles reopens with the
   same counts and records, its heights agree with SciPy's
   LinearNDInterpolator and its area with the convex hull; without SciPy it
   skips (exit 77), or fails in the checking run (KST_REQUIRE_ORACLES). */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/c_check.h"
#include "kstmap.h"

#define NO_HEIGHT (-111111.0)

static char folder[4096];

static const char* Path(const char* name) {
  static char paths[8][4300];
  static int next = 0;
  char* path = paths[next++ % 8];
  int n = snprintf(path, sizeof paths[0], "%s/%s", folder, name);
  if (n < 0 || (size_t)n >= sizeof paths[0]) {
    fprintf(stderr, "path too long: %s/%s\n", folder, name);
    exit(1);
  }
  return path;
}

static const WCHAR* Wide(const char* text) {
  static WCHAR wide[4][4300];
  static int next = 0;
  WCHAR* out = wide[next++ % 4];
  size_t i = 0;
  for (; text[i] && i + 1 < 4300; ++i) out[i] = (WCHAR)(unsigned char)text[i];
  out[i] = 0;
  return out;
}

static int WideEquals(const WCHAR* a, const char* b) {
  size_t i = 0;
  for (; b[i]; ++i)
    if (a[i] != (WCHAR)(unsigned char)b[i]) return 0;
  return a[i] == 0;
}

static long Size(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 ? (long)st.st_size : -1;
}

/* The whole file (at most room bytes): its length, -1 when unreadable. */
static long ReadAll(const char* path, unsigned char* data, long room) {
  FILE* f = fopen(path, "rb");
  long n;
  if (!f) return -1;
  n = (long)fread(data, 1, (size_t)room, f);
  fclose(f);
  return n;
}

static void WriteAll(const char* path, const unsigned char* data, long size) {
  FILE* f = fopen(path, "wb");
  if (!f) return;
  fwrite(data, 1, (size_t)size, f);
  fclose(f);
}

static TINBUILD Build(double x1, double y1, double x2, double y2) {
  TINBUILD b;
  memset(&b, 0, sizeof b);
  b.Length = sizeof b;
  b.UserLabel = 17;
  b.ModelType = 2;
  b.Method = 3;
  b.X1 = x1, b.Y1 = y1, b.X2 = x2, b.Y2 = y2;
  b.Register.Length = sizeof b.Register;
  b.Register.Scale = 25000;
  b.Register.EPSGCode = 28404;
  return b;
}

static TINVERTEX Vertex(double x, double y, double h) {
  TINVERTEX v;
  memset(&v, 0, sizeof v);
  v.X = x, v.Y = y, v.H = h;
  return v;
}

static TINTRIANGLE Triangle(int a, int b, int c) {
  TINTRIANGLE t;
  memset(&t, 0, sizeof t);
  t.Vertex1 = a, t.Vertex2 = b, t.Vertex3 = c;
  return t;
}

/* A model of one square (two triangles, heights 10 + x + 2y on 0..10)
   added to the document: its number. */
static int AppendSquare(HMAP doc, const char* name) {
  TINBUILD b = Build(0, 0, 10, 10);
  TINVERTEX v[4];
  TINTRIANGLE t[2];
  int number = mapCreateAndAppendTinUn(doc, Wide(Path(name)), &b), i;
  v[0] = Vertex(0, 0, 10), v[1] = Vertex(0, 10, 30), v[2] = Vertex(10, 10, 40), v[3] = Vertex(10, 0, 20);
  t[0] = Triangle(0, 1, 2), t[1] = Triangle(0, 2, 3);
  for (i = 0; i < 4; ++i) CHECK(mapPutTinVertex(doc, number, &v[i], i) == 1);
  for (i = 0; i < 2; ++i) CHECK(mapPutTinTriangle(doc, number, &t[i], i) == 1);
  CHECK(mapSaveTin(doc, number) == 1);
  return number;
}

/* The last letter of the file name of each model, in chain order. */
static void Order(HMAP doc, char* out) {
  int i, count = mapGetTinCount(doc);
  for (i = 1; i <= count; ++i) {
    const char* name = mapGetTinName(doc, i);
    size_t n = name ? strlen(name) : 0;
    out[i - 1] = n > 4 ? name[n - 5] : '?'; /* "...a.tin" */
  }
  out[count] = 0;
}

/* With models A, B, C: moves and refusals, then the names still found. */
static void ChainOrder(void) {
  static const struct {
    int from, to, result;
    const char* after;
  } moves[] = {
      {1, 3, 1, "bca"}, {3, 1, 1, "abc"}, {1, 2, 1, "bac"}, {2, 1, 1, "abc"}, {3, 2, 1, "acb"},
      {2, 3, 1, "abc"}, {2, 2, 0, "abc"}, {0, 1, 0, "abc"}, {1, 4, 0, "abc"}, {-1, 2, 0, "abc"},
  };
  TINBUILD b = Build(0, 0, 10, 10);
  HMAP doc = mapCreateTinUn(Wide(Path("a.tin")), &b);
  char order[8];
  size_t i;
  CHECK(doc != 0);
  if (!doc) return;
  CHECK(mapGetTinCount(doc) == 1);
  CHECK(AppendSquare(doc, "b.tin") == 2);
  CHECK(AppendSquare(doc, "c.tin") == 3);
  for (i = 0; i < sizeof moves / sizeof moves[0]; ++i) {
    CHECK(mapChangeOrderTinShow(doc, moves[i].from, moves[i].to) == moves[i].result);
    Order(doc, order);
    if (strcmp(order, moves[i].after) != 0)
      fprintf(stderr, "move %d -> %d: order %s, wanted %s\n", moves[i].from, moves[i].to, order, moves[i].after);
    CHECK(strcmp(order, moves[i].after) == 0);
    CHECK(mapGetTinCount(doc) == 3);
  }
  /* The chain reads both ways after the moves: close the middle one. */
  CHECK(mapChangeOrderTinShow(doc, 1, 3) == 1);
  mapCloseTin(doc, 2);
  Order(doc, order);
  CHECK(strcmp(order, "ba") == 0);
  CHECK(mapCloseTinForMap(doc, 0) == 1 && mapGetTinCount(doc) == 0);
  CHECK(mapChangeOrderTinShow(doc, 1, 1) == 0);
  mapCloseData(doc);
}

/* Names: lookups in other letter case, the shared buffer, wide buffers. */
static void Names(void) {
  TINBUILD b = Build(0, 0, 10, 10);
  HMAP doc = mapCreateTin(Path("Named.tin"), &b);
  char upper[4300];
  WCHAR wide[4300];
  const char* name;
  size_t i;
  CHECK(doc != 0);
  if (!doc) return;
  CHECK(AppendSquare(doc, "second.TIN") == 2);
  snprintf(upper, sizeof upper, "%s", Path("named.TIN"));
  CHECK(mapGetTinNumberByNameUn(doc, Wide(upper)) == 1);
  CHECK(mapGetTinNumberByName(doc, upper) == 1);
  CHECK(mapGetTinNumberByName(doc, Path("SECOND.tin")) == 2);
  CHECK(mapGetTinNumberByName(doc, Path("third.tin")) == 0);
  CHECK(mapGetTinNumberByName(doc, "") == 0 && mapGetTinNumberByName(doc, NULL) == 0);
  /* Opening a held file again, in other case, gives its number. */
  CHECK(mapOpenTinForMap(doc, upper, 0) == 1 && mapGetTinCount(doc) == 2);
  name = mapGetTinName(doc, 2);
  CHECK(name != NULL && strcmp(name, Path("second.TIN")) == 0);
  CHECK(mapGetTinName(doc, 3) == NULL && mapGetTinName(doc, 0) == NULL);
  /* Size 1 refused, size 2 the zero alone, a short buffer cut. */
  wide[0] = 'x';
  CHECK(mapGetTinNameUn(doc, 1, wide, 1) == 0 && wide[0] == 'x');
  wide[1] = 'y';
  CHECK(mapGetTinNameUn(doc, 1, wide, 2) == 1 && wide[0] == 0 && wide[1] == 'y');
  for (i = 0; i < 8; ++i) wide[i] = 'z';
  CHECK(mapGetTinNameUn(doc, 1, wide, 8) == 1 && wide[3] == 0 && wide[4] == 'z');
  CHECK(wide[0] == (WCHAR)Path("Named.tin")[0] && wide[2] == (WCHAR)Path("Named.tin")[2]);
  CHECK(mapGetTinNameUn(doc, 1, wide, (int)sizeof wide) == 1 && WideEquals(wide, Path("Named.tin")));
  CHECK(mapGetTinNameUn(doc, 1, NULL, 100) == 0 && mapGetTinNameUn(doc, 3, wide, 100) == 0);
  mapCloseData(doc);

  /* A name outside the ANSI code page: the wide description and lookups
     keep every character, the 8-bit name marks it '?'. */
  {
    static const WCHAR tail[] = {'/', 0x65E5, 'x', '.', 't', 'i', 'n', 0};
    WCHAR unicode[4300], other[4300];
    TINDESCRIBEUN du;
    TINDESCRIBE d;
    size_t n = strlen(folder), k;
    for (k = 0; k < n; ++k) unicode[k] = (WCHAR)(unsigned char)folder[k];
    for (k = 0; tail[k]; ++k) unicode[n + k] = tail[k];
    unicode[n + k] = 0;
    memcpy(other, unicode, sizeof unicode);
    other[n + 2] = 'X';
    doc = mapCreateTinUn(unicode, &b);
    CHECK(doc != 0);
    if (!doc) return;
    CHECK(mapGetTinDescribeUn(doc, 1, &du) == 1 && memcmp(du.Name, unicode, (n + k + 1) * sizeof(WCHAR)) == 0);
    CHECK(mapGetTinNameUn(doc, 1, wide, (int)sizeof wide) == 1 && memcmp(wide, unicode, (n + k + 1) * sizeof(WCHAR)) == 0);
    CHECK(mapGetTinNumberByNameUn(doc, other) == 1);
    CHECK(mapGetTinDescribe(doc, 1, &d) == 1 && strlen(d.Name) == n + 7 && d.Name[n + 1] == '?');
    mapCloseData(doc);
  }
}

/* The item's view settings and scale range, the header's register. */
static void Settings(void) {
  static const struct {
    int lower, upper, result, lowerAfter, upperAfter;
  } ranges[] = {
      {1, 320000000, 1, 1, 320000000}, {5000, 200000, 1, 5000, 200000}, {50000, 10000, 0, 5000, 200000},
      {0, 10000, 0, 5000, 200000},     {-5, 10000, 0, 5000, 200000},    {7000, 0, 0, 5000, 200000},
      {10000, 10000, 1, 10000, 10000},
  };
  TINBUILD b = Build(0, 0, 10, 10);
  HMAP doc = mapCreateTinUn(Wide(Path("settings.tin")), &b);
  MAPREGISTEREX reg;
  int lower = 0, upper = 0;
  size_t i;
  CHECK(doc != 0);
  if (!doc) return;
  /* After opening: view 1, order 0, scales 1 to 320,000,000. */
  CHECK(mapCheckTinView(doc, 1) == 1 && mapGetTinViewOrder(doc, 1) == 0);
  CHECK(mapGetTinRangeScaleVisible(doc, 1, &lower, &upper) == 1 && lower == 1 && upper == 320000000);
  CHECK(mapSetTinView(doc, 1, 6) == 6 && mapCheckTinView(doc, 1) == 6);
  CHECK(mapSetTinView(doc, 1, 0) == 0 && mapCheckTinView(doc, 1) == 0);
  CHECK(mapSetTinViewOrder(doc, 1, 1) == 1 && mapGetTinViewOrder(doc, 1) == 1);
  CHECK(mapSetTinViewOrder(doc, 1, -3) == 1 && mapGetTinViewOrder(doc, 1) == 1);
  CHECK(mapSetTinViewOrder(doc, 2, 1) == 0 && mapSetTinViewOrder(doc, 2, -1) == 0);
  for (i = 0; i < sizeof ranges / sizeof ranges[0]; ++i) {
    CHECK(mapSetTinRangeScaleVisible(doc, 1, ranges[i].lower, ranges[i].upper) == ranges[i].result);
    CHECK(mapGetTinRangeScaleVisible(doc, 1, &lower, &upper) == 1);
    CHECK(lower == ranges[i].lowerAfter && upper == ranges[i].upperAfter);
  }
  CHECK(mapGetTinRangeScaleVisible(doc, 1, NULL, &upper) == 0);
  CHECK(mapSetTinRangeScaleVisible(doc, 2, 1, 2) == 0);
  /* The register: read back, a length of 200 refused. */
  memset(&reg, 0, sizeof reg);
  CHECK(mapGetTinRegister(doc, 1, &reg) == 1 && reg.Scale == 25000 && reg.EPSGCode == 28404);
  CHECK(mapGetTinScale(doc, 1) == 25000);
  reg.Scale = 50000;
  reg.Length = 200;
  CHECK(mapSetTinRegister(doc, 1, &reg) == 0 && mapGetTinScale(doc, 1) == 25000);
  reg.Length = 208;
  CHECK(mapSetTinRegister(doc, 1, &reg) == 1 && mapGetTinScale(doc, 1) == 50000);
  CHECK(mapSetTinRegister(doc, 1, NULL) == 0 && mapGetTinRegister(doc, 1, NULL) == 0);
  CHECK(mapIsTinEdit(doc, 1) != 0);
  mapCloseData(doc);
  /* The register was saved with the model. */
  doc = mapOpenTin(Path("settings.tin"), 0);
  CHECK(doc != 0 && mapGetTinScale(doc, 1) == 50000);
  if (doc) mapCloseData(doc);
}

/* Header setters show in the item's copies after reopening; counts beyond
   the arrays are refused; flags set are saved. */
static void HeaderAndRecords(void) {
  HMAP doc = mapCreateTinUn(Wide(Path("header.tin")), NULL);
  TINBUILD b = Build(0, 0, 10, 10);
  DFRAME frame = {-5, -6, 50, 60}, got;
  TINVERTEXFLAG vf, vfOut;
  TINTRIANGLEFLAG tf, tfOut;
  TINVERTEX v;
  TINTRIANGLE t;
  TINDESCRIBE d;
  TINDESCRIBEUN du;
  double low = 0, high = 0;
  int i;
  CHECK(doc == 0); /* no creation record */
  doc = mapCreateTinUn(Wide(Path("header.tin")), &b);
  CHECK(doc != 0);
  if (!doc) return;
  CHECK(mapCloseTinForMap(doc, 1) == 1 && mapGetTinCount(doc) == 0);
  CHECK(AppendSquare(doc, "header.tin") == 1);
  CHECK(mapGetTinVertexCount(doc, 1) == 4 && mapGetTinTriangleCount(doc, 1) == 2);
  CHECK(mapGetTinFileLength(doc, 1) == Size(Path("header.tin")));
  /* Counts beyond what the model has room for, or negative: refused. */
  CHECK(mapSetTinVertexCount(doc, 1, 1000001) == 0 && mapSetTinVertexCount(doc, 1, -1) == 0);
  CHECK(mapSetTinTriangleCount(doc, 1, 3000001) == 0 && mapSetTinTriangleCount(doc, 1, -2) == 0);
  CHECK(mapGetTinVertexCount(doc, 1) == 4 && mapGetTinTriangleCount(doc, 1) == 2);
  CHECK(mapSetTinUserLabel(doc, 1, 99) == 1 && mapSetTinModelType(doc, 1, 7) == 1 && mapSetTinMethod(doc, 1, 8) == 1);
  CHECK(mapSetTinFrameMeters(doc, 1, &frame) == 1 && mapSetTinFrameMeters(doc, 1, NULL) == 0);
  CHECK(mapSetTinHeightDiapason(doc, 1, -1, 99) == 1);
  /* The item keeps its copies until the model is opened again. */
  CHECK(mapGetTinModelType(doc, 1) == 2 && mapGetTinMethod(doc, 1) == 3);
  CHECK(mapGetTinFrame(doc, 1, &got) == 1 && got.X1 == 0 && got.Y1 == 0 && got.X2 == 10 && got.Y2 == 10);
  CHECK(mapGetTinHeightValue(doc, 1, &low, &high) == 1 && low == 1e300 && high == -1e300); /* as created */
  CHECK(mapGetTinHeightValue(doc, 1, NULL, &high) == 0 && mapGetTinFrame(doc, 1, NULL) == 0);
  /* Flags of existing records only; a save writes them. */
  for (i = 0; i < 8; ++i) vf.Bytes[i] = (uint8_t)(0xA0 + i);
  for (i = 0; i < 16; ++i) tf.Bytes[i] = (uint8_t)(0x50 + i);
  CHECK(mapSetTinVertexFlags(doc, 1, 2, &vf) == 1 && mapSetTinTriangleFlags(doc, 1, 1, &tf) == 1);
  CHECK(mapSetTinVertexFlags(doc, 1, 4, &vf) == 0 && mapSetTinTriangleFlags(doc, 1, 2, &tf) == 0);
  CHECK(mapSetTinVertexFlags(doc, 1, -1, &vf) == 0 && mapSetTinVertexFlags(doc, 1, 0, NULL) == 0);
  CHECK(mapGetTinVertexFlags(doc, 1, 4, &vfOut) == 0 && mapGetTinTriangleFlags(doc, 1, -1, &tfOut) == 0);
  /* Records: numbers outside, null records. */
  CHECK(mapGetTinVertex(doc, 1, &v, 4) == 0 && mapGetTinVertex(doc, 1, &v, -1) == 0);
  CHECK(mapGetTinVertex(doc, 1, NULL, 0) == 0 && mapGetTinTriangle(doc, 1, &t, 2) == 0);
  CHECK(mapPutTinVertex(doc, 1, &v, 1000000) == 0 && mapPutTinVertex(doc, 1, &v, -1) == 0);
  CHECK(mapPutTinVertex(doc, 1, NULL, 0) == 0 && mapPutTinTriangle(doc, 1, NULL, 0) == 0);
  CHECK(mapPutTinTriangle(doc, 1, &t, 3000000) == 0);
  CHECK(mapSaveTin(doc, 1) == 1 && mapSaveTin(doc, 2) == 0);
  mapCloseData(doc);

  doc = mapOpenTin(Path("header.tin"), 0);
  CHECK(doc != 0);
  if (!doc) return;
  CHECK(mapGetTinModelType(doc, 1) == 7 && mapGetTinMethod(doc, 1) == 8);
  CHECK(mapGetTinFrame(doc, 1, &got) == 1 && got.X1 == -5 && got.Y1 == -6 && got.X2 == 50 && got.Y2 == 60);
  CHECK(mapGetTinHeightValue(doc, 1, &low, &high) == 1 && low == -1 && high == 99);
  CHECK(mapGetTinVertexFlags(doc, 1, 2, &vfOut) == 1 && memcmp(&vfOut, &vf, sizeof vf) == 0);
  CHECK(mapGetTinTriangleFlags(doc, 1, 1, &tfOut) == 1 && memcmp(&tfOut, &tf, sizeof tf) == 0);
  CHECK(mapGetTinVertex(doc, 1, &v, 2) == 1 && v.X == 10 && v.Y == 10 && v.H == 40);
  CHECK(memcmp(&v.Flag, &vf, sizeof vf) == 0);
  CHECK(mapGetTinTriangle(doc, 1, &t, 1) == 1 && t.Vertex1 == 0 && t.Vertex2 == 2 && t.Vertex3 == 3);
  /* The description: numbers of the item, the area afresh (two triangles
     turning one way: 100 square metres with its sign). */
  CHECK(mapGetTinDescribe(doc, 1, &d) == 1);
  CHECK(strcmp(d.Name, Path("header.tin")) == 0 && d.UserLabel == 99 && d.ModelType == 7 && d.Method == 8);
  CHECK(d.VertexCount == 4 && d.TriangleCount == 2 && d.View == 1 && d.Length == Size(Path("header.tin")));
  CHECK(d.X1 == -5 && d.Y2 == 60 && d.H1 == -1 && d.H2 == 99 && fabs(fabs(d.Square) - 100) < 1e-9);
  CHECK(d.Register.Length == 208 && d.Register.Scale == 25000);
  memset(&du, 0x55, sizeof du);
  CHECK(mapGetTinDescribeUn(doc, 1, &du) == 1);
  CHECK(WideEquals(du.Name, Path("header.tin")) && du.Name[1023] == 0);
  CHECK(du.X1 == d.X1 && du.Y1 == d.Y1 && du.X2 == d.X2 && du.Y2 == d.Y2 && du.H1 == d.H1 && du.H2 == d.H2);
  CHECK(du.Square == d.Square && du.Length == d.Length && du.UserLabel == 99 && du.ModelType == 7);
  CHECK(du.Method == 8 && du.VertexCount == 4 && du.TriangleCount == 2 && du.View == 1);
  CHECK(memcmp(&du.Register, &d.Register, sizeof d.Register) == 0);
  CHECK(mapGetTinDescribe(doc, 1, NULL) == 0 && mapGetTinDescribeUn(doc, 2, &du) == 0);
  /* A smaller count is kept by the save and the reopened file. */
  CHECK(mapSetTinTriangleCount(doc, 1, 1) == 1 && mapSetTinVertexCount(doc, 1, 3) == 1);
  CHECK(mapSaveTin(doc, 1) == 1);
  mapCloseData(doc);
  doc = mapOpenTin(Path("header.tin"), 0);
  CHECK(doc != 0 && mapGetTinVertexCount(doc, 1) == 3 && mapGetTinTriangleCount(doc, 1) == 1);
  CHECK(mapGetTinTriangle(doc, 1, &t, 0) == 1 && t.Vertex1 == 0 && t.Vertex2 == 1 && t.Vertex3 == 2);
  if (doc) mapCloseData(doc);
}

/* A model of a grid of side x side squares over 0..10 (two triangles each)
   on the plane base + x + 2y, added to the document: its number. */
static int AppendPlane(HMAP doc, const char* name, int side, double base) {
  TINBUILD b = Build(0, 0, 10, 10);
  int number = mapCreateAndAppendTin(doc, Path(name), &b), i, j, k = 0;
  for (i = 0; i <= side; ++i)
    for (j = 0; j <= side; ++j) {
      const double x = 10.0 * i / side, y = 10.0 * j / side;
      TINVERTEX v = Vertex(x, y, base + x + 2 * y);
      CHECK(mapPutTinVertex(doc, number, &v, i * (side + 1) + j) == 1);
    }
  for (i = 0; i < side; ++i)
    for (j = 0; j < side; ++j) {
      const int a = i * (side + 1) + j, c = a + side + 1;
      TINTRIANGLE t1 = Triangle(a, a + 1, c + 1), t2 = Triangle(a, c + 1, c);
      CHECK(mapPutTinTriangle(doc, number, &t1, k++) == 1 && mapPutTinTriangle(doc, number, &t2, k++) == 1);
    }
  CHECK(mapSaveTin(doc, number) == 1);
  return number;
}

/* Heights: from a model, from the finest of several whatever their order,
   from a model of unknown spacing when none other answers, outside and
   absent. */
static void Heights(void) {
  static const struct {
    const char *first, *second;
    double base; /* the answer's plane */
  } pairs[] = {
      {"coarse.tin", "fine.tin", 1000}, {"fine.tin", "coarse.tin", 1000},
      {"coarse.tin", "single.tin", 0},  {"single.tin", "coarse.tin", 0},
  };
  TINBUILD b = Build(0, 0, 10, 10);
  HMAP doc = mapCreateTinUn(Wide(Path("h1.tin")), &b);
  size_t i;
  CHECK(doc != 0);
  if (!doc) return;
  mapCloseTin(doc, 1);
  CHECK(AppendSquare(doc, "h1.tin") == 1);
  /* The four vertices lie on the plane 10 + x + 2y; the model is new, its
     spacing not known yet, and it answers the document alone. */
  CHECK(fabs(mapGetTinSurfaceHeight(doc, 1, 2, 5) - (10 + 2 + 10)) < 1e-9);
  CHECK(fabs(mapGetTinSurfaceHeight(doc, 1, 8, 3) - (10 + 8 + 6)) < 1e-9);
  CHECK(fabs(mapGetSurfaceHeight(doc, 8, 3) - (10 + 8 + 6)) < 1e-9);
  CHECK(mapGetTinSurfaceHeight(doc, 1, 11, 3) == NO_HEIGHT && mapGetSurfaceHeight(doc, -1, 3) == NO_HEIGHT);
  CHECK(mapGetTinSurfaceHeight(doc, 0, 2, 5) == NO_HEIGHT && mapGetTinSurfaceHeight(doc, 2, 2, 5) == NO_HEIGHT);
  /* Spacings 5 (one square), 10/3 (three by three) and unknown (one
     triangle of three vertices), known once the files are opened again. */
  CHECK(AppendPlane(doc, "coarse.tin", 1, 0) == 2);
  CHECK(AppendPlane(doc, "fine.tin", 3, 1000) == 3);
  {
    TINVERTEX v[3];
    TINTRIANGLE t = Triangle(0, 1, 2);
    int n = mapCreateAndAppendTin(doc, Path("single.tin"), &b), k;
    v[0] = Vertex(0, 0, 500), v[1] = Vertex(0, 10, 520), v[2] = Vertex(10, 0, 510);
    CHECK(n == 4);
    for (k = 0; k < 3; ++k) CHECK(mapPutTinVertex(doc, n, &v[k], k) == 1);
    CHECK(mapPutTinTriangle(doc, n, &t, 0) == 1);
  }
  mapCloseData(doc);
  for (i = 0; i < sizeof pairs / sizeof pairs[0]; ++i) {
    doc = mapOpenTin(Path(pairs[i].first), 0);
    CHECK(doc != 0);
    if (!doc) continue;
    CHECK(mapOpenTinForMap(doc, Path(pairs[i].second), 0) == 2);
    CHECK(fabs(mapGetSurfaceHeight(doc, 2, 1) - (pairs[i].base + 2 + 2)) < 1e-9);
    /* Where only the single triangle's other side lies: the coarse or fine
       model still answers. */
    CHECK(fabs(mapGetSurfaceHeight(doc, 9, 9) - (pairs[i].base + 9 + 18)) < 1e-9);
    mapCloseData(doc);
  }
}

/* Creation over existing files; read-only models; damaged files. */
static void FilesAndDamage(void) {
  static unsigned char good[4096], before[4096], after[4096];
  /* Two 32-bit values written into a good file (the signature again where
     one is enough), the file cut to a size (0 keeps it). */
  static const struct {
    const char* what;
    long offset1;
    uint32_t value1;
    long offset2;
    uint32_t value2;
    long size;
  } damages[] = {
      {"not a model", 0, 0x004E4953u, 0, 0x004E4953u, 0},
      {"header cut short", 0, 0x004E4954u, 0, 0x004E4954u, 300},
      {"vertex count beyond the file", 0x118, 5000, 0, 0x004E4954u, 0},
      {"negative vertex count", 0x118, 0xFFFFFFF0u, 0, 0x004E4954u, 0},
      {"negative triangle count", 0x124, 0x80000000u, 0, 0x004E4954u, 0},
      {"triangle count beyond the file", 0x124, 70000000, 0, 0x004E4954u, 0},
      {"vertex offset beyond the file", 0x11C, 0x7FFFFFF0u, 0, 0x004E4954u, 0},
      {"vertex offset inside the header", 0x11C, 16, 0, 0x004E4954u, 0},
      {"triangle offset beyond the file", 0x128, 0xFFFFFF00u, 0, 0x004E4954u, 0},
      {"vertex normals beyond the file", 0x120, 700, 0, 0x004E4954u, 0},
      {"triangles cut off", 0, 0x004E4954u, 0, 0x004E4954u, 512 + 4 * 40 + 40},
      {"palette of 300 colours", 0x130, 300, 0x134, 512, 0},
      {"palette beyond the file", 0x130, 200, 0x134, 512, 0},
  };
  TINBUILD b = Build(0, 0, 10, 10);
  HMAP doc = mapCreateTinUn(Wide(Path("held.tin")), &b), other;
  long goodSize, n, beforeSize;
  size_t i;
  int number;
  TINVERTEX v = Vertex(1, 1, 1);
  CHECK(doc != 0);
  if (!doc) return;
  mapCloseTin(doc, 0);
  CHECK(AppendSquare(doc, "held.tin") == 1);
  goodSize = ReadAll(Path("held.tin"), good, sizeof good);
  CHECK(goodSize == 512 + 4 * 40 + 2 * 40);
  /* A file the document holds is not replaced. */
  CHECK(mapCreateAndAppendTinUn(doc, Wide(Path("HELD.tin")), &b) == 0);
  CHECK(mapCreateAndAppendTin(doc, Path("held.tin"), &b) == 0);
  n = ReadAll(Path("held.tin"), after, sizeof after);
  CHECK(n == goodSize && memcmp(after, good, (size_t)n) == 0);
  CHECK(mapGetTinCount(doc) == 1 && mapGetTinVertexCount(doc, 1) == 4);
  /* A file it does not hold is replaced by an empty model, the new last. */
  WriteAll(Path("other.tin"), good, goodSize);
  number = mapCreateAndAppendTinUn(doc, Wide(Path("other.tin")), &b);
  CHECK(number == 2 && mapGetTinCount(doc) == 2);
  CHECK(mapGetTinVertexCount(doc, 2) == 0 && mapGetTinTriangleCount(doc, 2) == 0);
  CHECK(Size(Path("other.tin")) == 512);
  /* Refused creation records and null arguments create nothing. */
  b.Length = 327;
  CHECK(mapCreateAndAppendTinUn(doc, Wide(Path("bad1.tin")), &b) == 0 && Size(Path("bad1.tin")) < 0);
  b.Length = 328;
  b.X2 = b.X1;
  CHECK(mapCreateTin(Path("bad2.tin"), &b) == 0 && Size(Path("bad2.tin")) < 0);
  b.X2 = 10;
  b.Register.Scale = 0;
  CHECK(mapCreateTinUn(Wide(Path("bad3.tin")), &b) == 0 && Size(Path("bad3.tin")) < 0);
  b.Register.Scale = 25000;
  CHECK(mapCreateAndAppendTinUn(doc, NULL, &b) == 0 && mapCreateAndAppendTinUn(doc, Wide(""), &b) == 0);
  CHECK(mapCreateTinUn(NULL, &b) == 0 && mapCreateTin(NULL, &b) == 0);
  CHECK(mapGetTinCount(doc) == 2);
  mapCloseData(doc);

  /* Opened for reading only: nothing put, nothing saved, the file as it was. */
  doc = mapOpenTin(Path("held.tin"), (int)0x80000000u);
  CHECK(doc != 0);
  if (doc) {
    CHECK(mapIsTinEdit(doc, 1) == 0);
    CHECK(mapPutTinVertex(doc, 1, &v, 4) == 0 && mapGetTinVertexCount(doc, 1) == 4);
    CHECK(mapSaveTin(doc, 1) == 0);
    mapCloseData(doc);
  }
  n = ReadAll(Path("held.tin"), after, sizeof after);
  CHECK(n == goodSize && memcmp(after, good, (size_t)n) == 0);

  /* Damaged files: no document, no item, the file unchanged. */
  other = mapCreateTinUn(Wide(Path("host.tin")), &b);
  CHECK(other != 0);
  for (i = 0; i < sizeof damages / sizeof damages[0]; ++i) {
    memcpy(before, good, (size_t)goodSize);
    memcpy(before + damages[i].offset1, &damages[i].value1, 4);
    memcpy(before + damages[i].offset2, &damages[i].value2, 4);
    beforeSize = damages[i].size ? damages[i].size : goodSize;
    WriteAll(Path("damaged.tin"), before, beforeSize);
    doc = mapOpenTin(Path("damaged.tin"), 0);
    if (doc) fprintf(stderr, "damaged file opened: %s\n", damages[i].what);
    CHECK(doc == 0);
    if (doc) mapCloseData(doc);
    if (other) {
      CHECK(mapOpenTinForMapUn(other, Wide(Path("damaged.tin")), 0) == 0);
      CHECK(mapGetTinCount(other) == 1);
    }
    n = ReadAll(Path("damaged.tin"), after, sizeof after);
    if (n != beforeSize || memcmp(after, before, (size_t)beforeSize) != 0)
      fprintf(stderr, "damaged file changed: %s\n", damages[i].what);
    CHECK(n == beforeSize && memcmp(after, before, (size_t)beforeSize) == 0);
  }
  CHECK(mapOpenTin(Path("missing.tin"), 0) == 0 && mapOpenTin(NULL, 0) == 0);
  if (other) mapCloseData(other);

  /* Triangles naming vertices that do not exist: no height, no crash. */
  memcpy(before, good, (size_t)goodSize);
  {
    int32_t badVertex = 77;
    memcpy(before + 512 + 4 * 40 + 8, &badVertex, 4); /* third vertex of triangle 0 */
    memcpy(before + 512 + 4 * 40 + 40 + 4, &badVertex, 4);
  }
  WriteAll(Path("badref.tin"), before, goodSize);
  doc = mapOpenTin(Path("badref.tin"), 0);
  CHECK(doc != 0);
  if (doc) {
    TINDESCRIBE d;
    CHECK(mapGetTinSurfaceHeight(doc, 1, 2, 5) == NO_HEIGHT && mapGetSurfaceHeight(doc, 8, 3) == NO_HEIGHT);
    CHECK(mapGetTinDescribe(doc, 1, &d) == 1 && d.Square == 0);
    mapCloseData(doc);
  }
  n = ReadAll(Path("badref.tin"), after, sizeof after);
  CHECK(n == goodSize && memcmp(after, before, (size_t)n) == 0);
}

/* Null, freed and foreign documents. */
static void Handles(void) {
  TINBUILD b = Build(0, 0, 10, 10);
  int x = 5;
  HMAP freed = mapCreateTinUn(Wide(Path("freed.tin")), &b);
  HMAP docs[3];
  TINVERTEX v = Vertex(1, 1, 1);
  TINTRIANGLE t = Triangle(0, 0, 0);
  TINVERTEXFLAG vf;
  TINTRIANGLEFLAG tf;
  TINDESCRIBE d;
  TINDESCRIBEUN du;
  DFRAME frame = {0, 0, 1, 1};
  MAPREGISTEREX reg;
  WCHAR wide[16];
  double low, high;
  int lower, upper, i;
  CHECK(freed != 0);
  mapCloseData(freed);
  docs[0] = 0;
  docs[1] = freed;
  docs[2] = (HMAP)&x;
  memset(&reg, 0, sizeof reg);
  reg.Length = 208;
  memset(&vf, 0, sizeof vf);
  memset(&tf, 0, sizeof tf);
  for (i = 0; i < 3; ++i) {
    HMAP doc = docs[i];
    CHECK(mapOpenTinForMap(doc, Path("freed.tin"), 0) == 0);
    CHECK(mapOpenTinForMapUn(doc, Wide(Path("freed.tin")), 0) == 0);
    CHECK(mapCreateAndAppendTin(doc, Path("n.tin"), &b) == 0 && mapCreateAndAppendTinUn(doc, Wide(Path("n.tin")), &b) == 0);
    CHECK(Size(Path("n.tin")) < 0);
    CHECK(mapSaveTin(doc, 1) == 0 && mapCloseTinForMap(doc, 1) == 0);
    mapCloseTin(doc, 0);
    CHECK(mapGetTinCount(doc) == 0 && mapChangeOrderTinShow(doc, 1, 2) == 0);
    CHECK(mapGetTinDescribe(doc, 1, &d) == 0 && mapGetTinDescribeUn(doc, 1, &du) == 0);
    CHECK(mapGetTinName(doc, 1) == NULL && mapGetTinNameUn(doc, 1, wide, 32) == 0);
    CHECK(mapGetTinNumberByName(doc, "freed.tin") == 0 && mapGetTinNumberByNameUn(doc, Wide("freed.tin")) == 0);
    CHECK(mapSetTinView(doc, 1, 6) == 0 && mapCheckTinView(doc, 1) == 0);
    CHECK(mapSetTinViewOrder(doc, 1, 1) == 0 && mapGetTinViewOrder(doc, 1) == 0);
    CHECK(mapSetTinRangeScaleVisible(doc, 1, 1, 2) == 0 && mapGetTinRangeScaleVisible(doc, 1, &lower, &upper) == 0);
    CHECK(mapGetTinFrame(doc, 1, &frame) == 0 && mapGetTinHeightValue(doc, 1, &low, &high) == 0);
    CHECK(mapGetTinModelType(doc, 1) == 0 && mapGetTinMethod(doc, 1) == 0);
    CHECK(mapGetTinFileLength(doc, 1) == 0 && mapGetTinVertexCount(doc, 1) == 0);
    CHECK(mapGetTinTriangleCount(doc, 1) == 0 && mapGetTinScale(doc, 1) == 0);
    CHECK(mapGetTinRegister(doc, 1, &reg) == 0 && mapIsTinEdit(doc, 1) == 0);
    CHECK(mapSetTinUserLabel(doc, 1, 1) == 0 && mapSetTinModelType(doc, 1, 1) == 0 && mapSetTinMethod(doc, 1, 1) == 0);
    CHECK(mapSetTinVertexCount(doc, 1, 1) == 0 && mapSetTinTriangleCount(doc, 1, 1) == 0);
    CHECK(mapSetTinFrameMeters(doc, 1, &frame) == 0 && mapSetTinHeightDiapason(doc, 1, 0, 1) == 0);
    CHECK(mapSetTinRegister(doc, 1, &reg) == 0);
    CHECK(mapPutTinVertex(doc, 1, &v, 0) == 0 && mapGetTinVertex(doc, 1, &v, 0) == 0);
    CHECK(mapPutTinTriangle(doc, 1, &t, 0) == 0 && mapGetTinTriangle(doc, 1, &t, 0) == 0);
    CHECK(mapSetTinVertexFlags(doc, 1, 0, &vf) == 0 && mapGetTinVertexFlags(doc, 1, 0, &vf) == 0);
    CHECK(mapSetTinTriangleFlags(doc, 1, 0, &tf) == 0 && mapGetTinTriangleFlags(doc, 1, 0, &tf) == 0);
    CHECK(mapGetSurfaceHeight(doc, 0, 0) == NO_HEIGHT && mapGetTinSurfaceHeight(doc, 1, 0, 0) == NO_HEIGHT);
  }
}

/* ---- the SciPy oracle ---- */

static int Oracle(const char* python, const char* script) {
  char command[9000], out[4300];
  FILE* in;
  int n = 0, m = 0, k = 0, i, status, number, bad = 0;
  double area = 0, low = 1e300, high = -1e300, x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300, tolerance;
  TINVERTEX* vertices;
  TINTRIANGLE* triangles;
  double* queries;
  TINBUILD b;
  HMAP doc;
  snprintf(out, sizeof out, "%s", Path("oracle.txt"));
  snprintf(command, sizeof command, "'%s' '%s' '%s'", python, script, out);
  status = system(command);
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) == 127) return Missing("python3");
  if (WEXITSTATUS(status) == 3) return Missing("python3-scipy and python3-numpy");
  CHECK(WEXITSTATUS(status) == 0);
  in = fopen(out, "r");
  CHECK(in != NULL);
  if (!in) return 1;
  CHECK(fscanf(in, "%d %d %d %lf", &n, &m, &k, &area) == 4);
  CHECK(n > 3 && m > 0 && k > 1000);
  if (n <= 3 || m <= 0 || k <= 1000) {
    fclose(in);
    return 1;
  }
  vertices = calloc((size_t)n, sizeof *vertices);
  triangles = calloc((size_t)m, sizeof *triangles);
  queries = calloc((size_t)k * 3, sizeof *queries);
  if (!vertices || !triangles || !queries) exit(1);
  for (i = 0; i < n; ++i) {
    TINVERTEX* v = &vertices[i];
    if (fscanf(in, "%lf %lf %lf", &v->X, &v->Y, &v->H) != 3) bad = 1;
    v->Flag.Bytes[0] = (uint8_t)i; /* flags and reserve travel with the record */
    v->Reserve[7] = (uint8_t)(i * 3);
    low = fmin(low, v->H), high = fmax(high, v->H);
    x1 = fmin(x1, v->X), x2 = fmax(x2, v->X), y1 = fmin(y1, v->Y), y2 = fmax(y2, v->Y);
  }
  for (i = 0; i < m; ++i) {
    TINTRIANGLE* t = &triangles[i];
    if (fscanf(in, "%d %d %d", &t->Vertex1, &t->Vertex2, &t->Vertex3) != 3) bad = 1;
    t->Other[1] = i;
    t->Flag.Bytes[15] = (uint8_t)(i + 1);
  }
  for (i = 0; i < k; ++i)
    if (fscanf(in, "%lf %lf %lf", &queries[3 * i], &queries[3 * i + 1], &queries[3 * i + 2]) != 3) bad = 1;
  fclose(in);
  CHECK(!bad);

  /* A document of a small first model; the Delaunay model appended. */
  b = Build(0, 0, 10, 10);
  doc = mapCreateTinUn(Wide(Path("first.tin")), &b);
  CHECK(doc != 0);
  if (!doc) return 1;
  /* A creation frame inside the points: the frame becomes theirs. */
  b = Build((x1 + x2) / 2, (y1 + y2) / 2, (x1 + x2) / 2 + 0.001, (y1 + y2) / 2 + 0.001);
  number = mapCreateAndAppendTinUn(doc, Wide(Path("delaunay.tin")), &b);
  CHECK(number == 2);
  for (i = 0; i < n; ++i) CHECK(mapPutTinVertex(doc, number, &vertices[i], i) == 1);
  for (i = 0; i < m; ++i) CHECK(mapPutTinTriangle(doc, number, &triangles[i], i) == 1);
  CHECK(mapSaveTin(doc, number) == 1);
  CHECK(mapGetTinFileLength(doc, number) == Size(Path("delaunay.tin")));
  CHECK(Size(Path("delaunay.tin")) == 512 + 40L * n + 40L * m);
  mapCloseData(doc);

  doc = mapOpenTin(Path("DELAUNAY.tin"), 0);
  CHECK(doc != 0);
  if (doc) {
    TINDESCRIBE d;
    DFRAME frame;
    double smallest = 0, largest = 0;
    tolerance = 1e-9 * (high - low);
    CHECK(mapGetTinVertexCount(doc, 1) == n && mapGetTinTriangleCount(doc, 1) == m);
    for (i = 0; i < n; ++i) {
      TINVERTEX v;
      CHECK(mapGetTinVertex(doc, 1, &v, i) == 1 && memcmp(&v, &vertices[i], sizeof v) == 0);
    }
    for (i = 0; i < m; ++i) {
      TINTRIANGLE t;
      CHECK(mapGetTinTriangle(doc, 1, &t, i) == 1 && memcmp(&t, &triangles[i], sizeof t) == 0);
    }
    CHECK(mapGetTinHeightValue(doc, 1, &smallest, &largest) == 1 && smallest == low && largest == high);
    CHECK(mapGetTinFrame(doc, 1, &frame) == 1);
    CHECK(frame.X1 == x1 && frame.Y1 == y1 && frame.X2 == x2 && frame.Y2 == y2);
    CHECK(mapGetTinDescribe(doc, 1, &d) == 1 && d.VertexCount == n && d.TriangleCount == m);
    /* SciPy's triangles all turn one way: the area is the hull's. */
    CHECK(fabs(fabs(d.Square) - area) < 1e-6 * area);
    for (i = 0; i < k; ++i) {
      const double* q = &queries[3 * i];
      double h = mapGetTinSurfaceHeight(doc, 1, q[0], q[1]), all = mapGetSurfaceHeight(doc, q[0], q[1]);
      if (fabs(h - q[2]) > tolerance || all != h) {
        fprintf(stderr, "height at %.17g %.17g: %.17g (document %.17g), SciPy %.17g\n", q[0], q[1], h, all, q[2]);
        CHECK(0);
        break;
      }
    }
    /* Outside the hull: no height. */
    CHECK(mapGetTinSurfaceHeight(doc, 1, x1 - 1, y1 - 1) == NO_HEIGHT);
    mapCloseData(doc);
  }
  free(vertices);
  free(triangles);
  free(queries);
  return failures ? 1 : 0;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s <scratch folder> cases | oracle <python3> <script>\n", argv[0]);
    return 2;
  }
  snprintf(folder, sizeof folder, "%s", argv[1]);
  mkdir(folder, 0755);
  mapMessageEnable(0);
  if (strcmp(argv[2], "oracle") == 0) {
    int result;
    if (argc < 5) return 2;
    result = Oracle(argv[3], argv[4]);
    if (failures) fprintf(stderr, "%d checks failed\n", failures);
    return result;
  }
  ChainOrder();
  Names();
  Settings();
  HeaderAndRecords();
  Heights();
  FilesAndDamage();
  Handles();
  if (failures) fprintf(stderr, "%d checks failed\n", failures);
  return failures ? 1 : 0;
}
