/* A host in plain C of the sign interface: the document's picture as the
   img functions describe it; a line, an area, a text and a vector sign
   drawn by imgPaintImageEx with a paint context of the document beside
   what mapPaintUserObject95 draws into the document's picture for the same
   PAINTPARM and PLACEDATA (the pictures compared pixel for pixel); the
   line walker's pixels against imgFindPointOnLine; and a palette colour. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "common/c_check.h"
#include "kstmap.h"

enum { kWhite = 0xFFFFFF, kSide = 400 };
/* Copy-free mix mode (mask pen over white) with the sign kept at its
   natural size whatever the view scale. */
#define MODE (9 | 0x2000000 | 0x4000000)

static DIBDESCRIBE picture;
static uint32_t* other; /* the paint context's picture, top row first */

/* Pixel (x, y) of the document's bottom-up picture, without its fourth
   byte. */
static uint32_t DocPixel(int x, int y) {
  const char* row = picture.Bits + (ptrdiff_t)picture.RowBytes * (picture.Height - 1 - y);
  uint32_t v;
  memcpy(&v, row + 4 * x, 4);
  return v & 0xFFFFFF;
}

static void ClearDocPicture(void) {
  int y, x;
  for (y = 0; y < picture.Height; ++y) {
    uint32_t* row = (uint32_t*)(picture.Bits + (ptrdiff_t)picture.RowBytes * y);
    for (x = 0; x < picture.Width; ++x) row[x] = kWhite;
  }
}

/* The caller's points as the document places them in picture pixels
   (rounded by adding 0.5), with their frame. */
static void Place(const PLACEDATA* place, DRAWPOINT* points, POLYDATAEX* data, char** texts) {
  int i, n = 0;
  for (i = 0; i < place->Count; ++i) n += place->PolyCounts[i];
  memset(data, 0, sizeof *data);
  for (i = 0; i < n; ++i) {
    points[i].X = (int32_t)(place->Points[i].X + 0.5);
    points[i].Y = (int32_t)(place->Points[i].Y + 0.5);
    if (i == 0 || points[i].X < data->Border.X1) data->Border.X1 = points[i].X;
    if (i == 0 || points[i].Y < data->Border.Y1) data->Border.Y1 = points[i].Y;
    if (i == 0 || points[i].X > data->Border.X2) data->Border.X2 = points[i].X;
    if (i == 0 || points[i].Y > data->Border.Y2) data->Border.Y2 = points[i].Y;
  }
  data->Points = points;
  data->PolyCounts = place->PolyCounts;
  data->Count = place->Count;
  if (texts && place->Texts) {
    const char* record = place->Texts;
    for (i = 0; i < place->Count; ++i) {
      int32_t length;
      memcpy(&length, record, 4);
      texts[i] = (char*)record + 4;
      record += length;
    }
    data->Texts = texts;
  }
}

/* Draws the sign both ways and counts the pixels of the kSide square that
   differ; *inked counts the pixels the document's drawing changed. */
static int Differences(HMAP doc, HPAINT paint, const IMGCONTEXT* context, PAINTPARM* parm, PLACEDATA* place,
                       int* inked) {
  RECT rect;
  DRAWPOINT points[16];
  char* texts[4];
  POLYDATAEX data;
  XIMAGEDESC image;
  int x, y, differ = 0;
  /* The white square wipes the paint context's picture first. */
  DRAWPOINT square[5] = {{0, 0}, {kSide, 0}, {kSide, kSide}, {0, kSide}, {0, 0}};
  int32_t five = 5;
  IMGSQUARE white = {kWhite};
  POLYDATAEX wipe;
  memset(&wipe, 0, sizeof wipe);
  wipe.Points = square;
  wipe.PolyCounts = &five;
  wipe.Count = 1;
  wipe.Border.X2 = wipe.Border.Y2 = kSide;

  rect.left = rect.top = 0;
  rect.right = picture.Width;
  rect.bottom = picture.Height;
  ClearDocPicture();
  CHECK(mapPaintUserObject95(doc, 0, &rect, parm, place, 2) == 1);

  CHECK(imgPaintImageEx(&wipe, 135, (const char*)&white, context) == 1);
  Place(place, points, &data, texts);
  CHECK(imgPaintImageEx(&data, parm->Image, parm->Parm, context) == 1);
  image.Point = (char*)other;
  image.Width = kSide;
  image.Height = kSide;
  image.Depth = 32;
  image.CellSize = 4;
  image.RowSize = kSide * 4;
  image.Reserved = 0;
  CHECK(mapCopyPaintControlToXImage(paint, &image) == 1);

  *inked = 0;
  for (y = 0; y < kSide; ++y)
    for (x = 0; x < kSide; ++x) {
      const uint32_t a = DocPixel(x, y), b = other[y * kSide + x] & 0xFFFFFF;
      *inked += a != kWhite;
      differ += a != b;
    }
  return differ;
}

int main(int argc, char** argv) {
  char path[4096];
  HMAP doc;
  HPAINT paint;
  IMGCONTEXT context;
  int inked = 0;
  if (argc < 2) return 2;
  mapMessageEnable(0);
  snprintf(path, sizeof path, "%s/paint.sit", argv[1]);
  doc = mapOpenData(path, 0);
  CHECK(doc != 0);
  if (!doc) return 1;
  mapSetViewType(doc, 1);

  /* The document's picture: bits, width = row / 4, height, 32, 4, row. */
  memset(&picture, 0, sizeof picture);
  CHECK(imgGetDibDescribeEx(doc, NULL) == 0);
  CHECK(imgGetDibDescribeEx(0, &picture) == 0 && picture.Bits == NULL);
  CHECK(imgGetDibDescribeEx(doc, &picture) == 1);
  CHECK(picture.Bits != NULL && picture.Width == picture.RowBytes / 4 && picture.Height > 0);
  CHECK(picture.BitCount == 32 && picture.PixelBytes == 4 && picture.RowBytes >= 4 * kSide);
  CHECK(picture.Height >= kSide);
  if (!picture.Bits || picture.Height < kSide || picture.Width < kSide) return 1;

  /* A paint context of the document, as a plug-in receives one. */
  paint = mapCreatePaintControl(doc);
  CHECK(paint != 0 && mapGetPaintControlDC(paint) != 0);
  memset(&context, 0, sizeof context);
  context.Length = sizeof context;
  context.Kind = 1;
  context.Hdc = mapGetPaintControlDC(paint); /* the picture's own */
  context.Control = (void*)paint;
  context.PictureWidth = picture.Width;
  context.PictureHeight = picture.Height;
  context.Scale = 1.0f;
  context.HorFactor = context.VerFactor = 3000 / 1e6;
  context.TurnCos = 1.0;
  context.ViewScale = 1.0;
  other = (uint32_t*)calloc((size_t)kSide * kSide, 4);

  {
    /* A line of two parts. */
    IMGLINE line = {0x0000FF, 750};
    PAINTPARM parm = {128, MODE, (char*)&line};
    DOUBLEPOINT points[5] = {{20.4, 30.6}, {300, 80}, {350, 250}, {40, 200}, {60, 380}};
    int32_t counts[2] = {3, 2};
    PLACEDATA place = {points, counts, 2, 0, NULL};
    CHECK(Differences(doc, paint, &context, &parm, &place, &inked) == 0);
    CHECK(inked > 300);
  }
  {
    /* A solid area. */
    IMGSQUARE fill = {0x00C000};
    PAINTPARM parm = {135, MODE, (char*)&fill};
    DOUBLEPOINT points[5] = {{50, 50}, {250, 70}, {300, 300}, {80, 260}, {50, 50}};
    int32_t counts[1] = {5};
    PLACEDATA place = {points, counts, 1, 0, NULL};
    CHECK(Differences(doc, paint, &context, &parm, &place, &inked) == 0);
    CHECK(inked > 20000);
  }
  {
    /* A text along two points. */
    IMGTEXT text;
    char chain[16] = {0};
    const int32_t length = 4 + 6;
    PAINTPARM parm = {142, MODE, (char*)&text};
    DOUBLEPOINT points[2] = {{40, 200}, {300, 200}};
    int32_t counts[1] = {2};
    PLACEDATA place = {points, counts, 1, 0, chain};
    memset(&text, 0, sizeof text);
    text.Color = 0x800000;
    text.BkgndColor = text.ShadeColor = 0xFFFFFFFFu;
    text.Height = 6000;
    text.Weight = 700;
    text.Horizontal = 1;
    memcpy(chain, &length, 4);
    memcpy(chain + 4, "Kestr", 6);
    CHECK(Differences(doc, paint, &context, &parm, &place, &inked) == 0);
    CHECK(inked > 50);
  }
  {
    /* A vector sign of one line subject: head, then the subject's
       description, parameters, point count and points. */
    char record[128];
    IMGVECTOREX head;
    IMGPOLYDESC subject = {1, 128, 8};
    const uint32_t parms[2] = {0x008080, 500};
    const int32_t count = 2, xy[4] = {0, 0, 4500, 1500};
    size_t at = sizeof head;
    PAINTPARM parm = {149, MODE, record};
    DOUBLEPOINT points[1] = {{150, 150}};
    int32_t counts[1] = {1};
    PLACEDATA place = {points, counts, 1, 0, NULL};
    memset(&head, 0, sizeof head);
    memset(record, 0, sizeof record);
    head.PosV = 500, head.PosH = 500, head.Extent = 4500;
    head.VMax = head.VSize = 2500, head.HMax = head.HSize = 2500;
    memcpy(record + at, &subject, sizeof subject), at += sizeof subject;
    memcpy(record + at, parms, sizeof parms), at += sizeof parms;
    memcpy(record + at, &count, 4), at += 4;
    memcpy(record + at, xy, sizeof xy), at += sizeof xy;
    head.Length = (int32_t)at;
    head.Count = 1;
    memcpy(record, &head, sizeof head);
    CHECK(Differences(doc, paint, &context, &parm, &place, &inked) == 0);
    CHECK(inked > 10);
  }
  {
    /* The line walker: a one-pixel line from (10, 10) to (110, 45) holds
       the pixel imgFindPointOnLine reaches after n steps, n columns on. */
    IMGLINE line = {0x000000, 250};
    PAINTPARM parm = {128, MODE, (char*)&line};
    DOUBLEPOINT points[2] = {{10, 10}, {110, 45}};
    int32_t counts[1] = {2};
    PLACEDATA place = {points, counts, 1, 0, NULL};
    DRAWLINE segment = {{10, 10}, {110, 45}};
    RECT rect = {0, 0, 0, 0};
    int n;
    rect.right = picture.Width, rect.bottom = picture.Height;
    ClearDocPicture();
    CHECK(mapPaintUserObject95(doc, 0, &rect, &parm, &place, 2) == 1);
    for (n = 0; n < 100; n += 7) {
      const DRAWPOINT p = imgFindPointOnLine(&segment, n);
      CHECK(p.X == 10 + n);
      CHECK(DocPixel(p.X, p.Y) == 0x000000);
    }
  }
  /* Palette index 5 is the paint context's screen colour 5, which the
     document's main map gives it once the context has painted the
     document; an RGB value stays as it is. */
  {
    void* bits = NULL;
    HDC dc = kstCreateDibDC(100, 100, &bits);
    DFRAME frame = {0, 0, 1000, 1000};
    CHECK(dc != 0 && mapPaintByFramePro(doc, dc, 0, &frame, 100, 100, 0, 0, paint) == 1);
    kstDeleteDC(dc);
  }
  CHECK(mapGetMapColor(doc, 5) != 0);
  CHECK(imgGetTrueColorByColor(&context, 0xF0000005u) == mapGetMapColor(doc, 5));
  CHECK(imgGetTrueColorByColor(&context, 0x123456) == 0x123456);
  CHECK(imgGetTrueColorByColor(NULL, 0xF0000005u) == 0xF0000005u);

  free(other);
  mapFreePaintControl(paint);
  mapCloseData(doc);
  printf("%d failed\n", failures);
  return failures ? 1 : 0;
}
