// Frames of drawn signs (BorderTable and the img interface): the frame of
// each bounded sign holds every pixel the sign draws, the walks of compound
// and decorated signs, text alignment, and bad records and arguments.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"

#include "kstmap/imgsigns.h"
#include "kstmap/signrecords.h"
#include "foundation/kst_font_table.h"
#include "raster_fixture.h"
#include "render/kst_dib_memory.h"
#include "render/kst_img_signs.h"
#include "render/kst_line_point.h"
#include "render/kst_sign_border.h"
#include "render/kst_sign_tables.h"
#include "text_record.h"
#include "vector_sign_builder.h"

namespace kst::test {
namespace {

constexpr FRAME kEmpty{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};

IMGCONTEXT ScreenContext(TPaintMetric* metric) {
  IMGCONTEXT c{};
  c.Length = sizeof c;
  c.Kind = 1;
  c.Control = metric;
  c.Scale = 1.0f;
  // Screen signs are drawn at 250 micrometres a pixel.
  c.HorFactor = c.VerFactor = 1.0 / 250;
  c.TurnCos = 1;
  c.ViewScale = 1;
  return c;
}

// The box of every pixel that is not the background; empty frame if none.
FRAME InkBox(Canvas& canvas, uint32_t background) {
  FRAME f = kEmpty;
  for (int y = 0; y < canvas.height; ++y)
    for (int x = 0; x < canvas.width; ++x)
      if (canvas.At(x, y) != background) f = {std::min(f.X1, x), std::min(f.Y1, y), std::max(f.X2, x), std::max(f.Y2, y)};
  return f;
}

// The same box as ImageMagick's trim finds it in the picture written out as
// a PPM file (the trimmed width and height and the offset of the trimmed
// part); false when convert cannot be run.
bool TrimBox(Canvas& canvas, const std::string& folder, FRAME* box) {
  const std::string ppm = folder + "/ink.ppm", out = folder + "/ink.txt";
  {
    std::ofstream f(ppm, std::ios::binary);
    f << "P6\n" << canvas.width << " " << canvas.height << "\n255\n";
    for (int y = 0; y < canvas.height; ++y)
      for (int x = 0; x < canvas.width; ++x) {
        const uint32_t v = canvas.At(x, y);
        const char rgb[3] = {char(v >> 16), char(v >> 8), char(v)};
        f.write(rgb, 3);
      }
  }
  if (std::system(("convert " + ppm + " -trim -format \"%w %h %X %Y\" info: > " + out + " 2> /dev/null").c_str()) != 0) return false;
  std::ifstream in(out);
  std::string text;
  std::getline(in, text);
  int w = 0, h = 0, x = 0, y = 0;
  if (std::sscanf(text.c_str(), "%d %d %d %d", &w, &h, &x, &y) != 4) return false;
  *box = {x, y, x + w - 1, y + h - 1};
  return true;
}

// A record of bytes put together from pieces.
struct Bytes {
  std::vector<char> b;
  template <class T>
  Bytes& Add(const T& v) {
    const char* p = reinterpret_cast<const char*>(&v);
    b.insert(b.end(), p, p + sizeof v);
    return *this;
  }
  Bytes& Element(uint16_t number, const Bytes& params) {
    Add(static_cast<uint16_t>(params.b.size() + 4)).Add(number);
    b.insert(b.end(), params.b.begin(), params.b.end());
    return *this;
  }
  void Put32(size_t offset, uint32_t v) { std::memcpy(b.data() + offset, &v, 4); }
  const char* data() const { return b.data(); }
};

IMGMARK FullMark(int size) {
  IMGMARK m{};
  m.Color = 0x0000FF;
  m.Size = size;
  m.PosV = size / 2;
  m.PosH = size / 2;
  std::memset(m.Bits, 0xFF, sizeof m.Bits);
  return m;
}

TEST(SignBorder, FramesHoldEveryDrawnPixel) {
  const IMGMARK mark = FullMark(8000);
  const IMGCIRCLE disc{0x00FF00, 0, 6000};
  const IMGCIRCLE ring{0x00FF00, 1500, 6000};
  const IMGLINE line{0xFF0000, 0};
  Bytes draw;
  draw.Add(IMGDRAW{0x7FFF7FFE, 0, 2, 0});
  draw.Element(128, Bytes().Add(line)).Element(137, Bytes().Add(mark));
  draw.Put32(4, static_cast<uint32_t>(draw.b.size()));
  // A vector sign of a square outline and a diagonal, 4 mm across.
  vectortest::SignBuilder sign = vectortest::SignBuilder::Default();
  sign.subjects.clear();
  sign.head.PosV = sign.head.PosH = 0;
  sign.head.VMax = sign.head.VSize = sign.head.HMax = sign.head.HSize = sign.head.Extent = 4000;
  sign.Add(1, 128, {0x000000FFu, 500}, {{0, 0}, {4000, 0}, {4000, 4000}, {0, 4000}, {0, 0}})
      .Add(1, 128, {0x00FF0000u, 300}, {{0, 0}, {4000, 4000}});
  const std::vector<char> vector = sign.Build();
  struct Case {
    int number;
    const char* record;
    size_t length;
    bool point;
    int slack;  // the border's margin: a mark is bounded by the square of its size
  } cases[] = {
      {137, reinterpret_cast<const char*>(&mark), sizeof mark, true, 32},
      {140, reinterpret_cast<const char*>(&disc), sizeof disc, true, 2},
      {140, reinterpret_cast<const char*>(&ring), sizeof ring, true, 2},
      {128, reinterpret_cast<const char*>(&line), sizeof line, false, 2},
      {147, draw.data(), draw.b.size(), false, 32},
      // Bounded at the context's 250 micrometres a pixel, drawn at the
      // picture's 3000 pixels a metre.
      {149, vector.data(), vector.size(), true, 5},
      // On a line the frame reaches the line's second point as well.
      {149, vector.data(), vector.size(), false, 100},
  };
  const bool magick = std::system("convert -version > /dev/null 2>&1") == 0;
  ScratchDir dir("sign_border");
  for (const Case& c : cases) {
    Canvas canvas(160, 120);
    canvas.Clear(0xFFFFFF);
    Shape shape = c.point ? Shape{{{70, 60}}} : Shape{{{20, 30}, {120, 90}}};
    ASSERT_EQ(CallSign(MainFunc, c.number, &canvas.metric, shape.Data(), c.record, c.length, 1.0f), 1) << c.number;
    const FRAME ink = InkBox(canvas, 0xFFFFFF);
    ASSERT_LE(ink.X1, ink.X2) << c.number;
    if (magick) {
      // The box read from the picture's memory is the one ImageMagick trims to.
      FRAME trimmed{};
      ASSERT_TRUE(TrimBox(canvas, dir.path(), &trimmed)) << c.number;
      EXPECT_EQ(trimmed.X1, ink.X1) << c.number;
      EXPECT_EQ(trimmed.Y1, ink.Y1) << c.number;
      EXPECT_EQ(trimmed.X2, ink.X2) << c.number;
      EXPECT_EQ(trimmed.Y2, ink.Y2) << c.number;
    }
    IMGCONTEXT context = ScreenContext(&canvas.metric);
    FRAME frame = kEmpty;
    ASSERT_EQ(imgPrepareBorderEx(shape.Data(), c.number, c.record, &context, &frame), 1) << c.number;
    // Within a pixel: a vector sign's lines are bounded by their axes.
    EXPECT_LE(frame.X1, ink.X1 + 1) << c.number;
    EXPECT_LE(frame.Y1, ink.Y1 + 1) << c.number;
    EXPECT_GE(frame.X2, ink.X2 - 1) << c.number;
    EXPECT_GE(frame.Y2, ink.Y2 - 1) << c.number;
    // No wider than the sign plus its margin.
    EXPECT_GE(frame.X1, ink.X1 - c.slack) << c.number;
    EXPECT_GE(frame.Y1, ink.Y1 - c.slack) << c.number;
    EXPECT_LE(frame.X2, ink.X2 + c.slack) << c.number;
    EXPECT_LE(frame.Y2, ink.Y2 + c.slack) << c.number;
  }
}

TEST(SignBorder, InterfaceEdges) {
  Canvas canvas(64, 64);
  canvas.Clear(0xFFFFFF);
  IMGCONTEXT context = ScreenContext(&canvas.metric);
  Shape line{{{4, 4}, {50, 40}}};
  const IMGLINE black{0, 260};
  const char* rec = reinterpret_cast<const char*>(&black);
  // Painting: 126 is refused and draws nothing; 127 calls its entry (nothing drawn).
  EXPECT_EQ(imgPaintImageEx(line.Data(), 126, rec, &context), 0);
  EXPECT_EQ(imgPaintImageEx(line.Data(), 127, rec, &context), 1);
  EXPECT_EQ(canvas.Where(0xFFFFFF).size(), 64u * 64u);
  EXPECT_EQ(imgPaintImageEx(line.Data(), 128, rec, &context), 1);
  EXPECT_LT(canvas.Where(0xFFFFFF).size(), 64u * 64u);
  for (int n : {-1, 126, 256, INT_MIN, INT_MAX}) {
    EXPECT_EQ(imgPaintImageEx(line.Data(), n, rec, &context), 0) << n;
    EXPECT_EQ(imgTestVisibleEx(line.Data(), n, rec, &context), 0) << n;
  }
  EXPECT_EQ(imgTestVisibleEx(line.Data(), 127, rec, &context), 0);
  EXPECT_EQ(imgPaintImageEx(nullptr, 128, rec, &context), 0);
  EXPECT_EQ(imgPaintImageEx(line.Data(), 128, nullptr, &context), 0);
  EXPECT_EQ(imgPaintImageEx(line.Data(), 128, rec, nullptr), 0);
  // Without parameters: the points' extent grown from the caller's frame.
  FRAME frame{0, 10, 30, 20};
  EXPECT_EQ(imgPrepareBorderEx(line.Data(), 137, nullptr, &context, &frame), 1);
  EXPECT_EQ(frame.X1, 0);
  EXPECT_EQ(frame.Y1, 4);
  EXPECT_EQ(frame.X2, 50);
  EXPECT_EQ(frame.Y2, 40);
  EXPECT_EQ(imgPrepareBorderEx(line.Data(), 137, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(imgPrepareBorderEx(nullptr, 128, rec, &context, &frame), 0);
  // Numbers outside the table are bounded as lines.
  for (int n : {-1, 256, INT_MIN}) {
    FRAME f = kEmpty;
    EXPECT_EQ(imgPrepareBorderEx(line.Data(), n, rec, &context, &f), 1) << n;
    EXPECT_EQ(f.X1, 4);
    EXPECT_EQ(f.Y2, 40);
  }
  // A negative point count fails and leaves the frame as it was.
  Shape broken{{{1, 1}, {2, 2}}, {{9, 9}}};
  broken.Data();
  broken.counts[1] = -3;
  FRAME kept{5, 5, 6, 6};
  EXPECT_EQ(imgPrepareBorderEx(&broken.data, 128, rec, &context, &kept), 0);
  EXPECT_EQ(kept.X1, 5);
  EXPECT_EQ(kept.X2, 6);
  broken.data.Count = -1;
  EXPECT_EQ(imgPrepareBorderEx(&broken.data, 128, nullptr, nullptr, &kept), 0);
  // Colours and points.
  canvas.metric.SetPaletteDib(std::vector<COLORREF>(256, 0x123456).data(), 256);
  EXPECT_EQ(imgGetTrueColorByColor(&context, 0xF0000005u), canvas.metric.ScreenColorAt(5));
  EXPECT_EQ(imgGetTrueColorByColor(&context, 0x00ABCDEFu), 0x00ABCDEFu);
  EXPECT_EQ(imgGetTrueColorByColor(nullptr, 0xF0000005u), 0xF0000005u);
  const DRAWLINE seg{{3, 7}, {40, 19}};
  for (int k : {0, 1, 5, 37, 80}) {
    const DRAWPOINT a = imgFindPointOnLine(&seg, k), b = FindPointOnLine(&seg, k);
    EXPECT_EQ(a.X, b.X) << k;
    EXPECT_EQ(a.Y, b.Y) << k;
  }
  DIBDESCRIBE d{};
  static_assert(sizeof(DIBDESCRIBE) == 28);
  EXPECT_EQ(imgGetDibDescribe(&d), 1);
  EXPECT_EQ(d.Width, ScreenWidth);
  EXPECT_EQ(d.RowBytes, ScreenWidth * 4);
  EXPECT_EQ(imgGetDibDescribe(nullptr), 0);
  TDibMemory dib;
  ASSERT_EQ(DibMemoryDescribe(dib, &d), 1);
  EXPECT_EQ(d.Width, dib.RowBytes() / 4);
  EXPECT_EQ(d.Height, dib.Height());
  EXPECT_EQ(d.PixelBytes, 4);
  EXPECT_NE(d.Bits, nullptr);
}

TEST(SignBorder, CompoundStopsAtTheFirstElementThatCannotBeBounded) {
  const IMGCIRCLE disc{0x00FF00, 0, 5000};
  Bytes bad;  // a decorated line whose own length is below its head
  bad.Add(IMGDECORHEAD{8, 0, 0, 0, 0, 0, 0, 0, {}});
  Bytes draw;
  draw.Add(IMGDRAW{0x7FFF7FFE, 0, 2, 0});
  draw.Element(140, Bytes().Add(disc)).Element(157, bad);
  draw.Put32(4, static_cast<uint32_t>(draw.b.size()));
  Shape point{{{100, 100}}};
  IMGCONTEXT context = ScreenContext(nullptr);
  context.HorFactor = context.VerFactor = 0.001;  // a pixel a millimetre
  FRAME frame = kEmpty;
  EXPECT_EQ(imgPrepareBorderEx(point.Data(), 147, draw.data(), &context, &frame), 0);
  EXPECT_EQ(frame.X1, 95);
  EXPECT_EQ(frame.Y2, 105);
}

TEST(SignBorder, DecoratedLineStartSignOnEachPart) {
  const IMGCIRCLE disc{0x00FF00, 0, 5000};
  Bytes rec;
  rec.Add(IMGDECORHEAD{0, 0, 0, 0, 0, 0, 0, 0, {}});
  rec.Element(128, Bytes().Add(IMGLINE{0, 0})).Element(140, Bytes().Add(disc));
  rec.Put32(0, static_cast<uint32_t>(rec.b.size()));
  Shape parts{{{10, 10}, {30, 10}}, {{100, 200}, {150, 210}}, {{300, 50}, {320, 60}, {340, 70}}};
  IMGCONTEXT context = ScreenContext(nullptr);
  context.HorFactor = context.VerFactor = 0.001;
  FRAME frame = kEmpty;
  ASSERT_EQ(imgPrepareBorderEx(parts.Data(), 157, rec.data(), &context, &frame), 1);
  EXPECT_EQ(frame.X1, 5);
  EXPECT_EQ(frame.Y1, 5);
  EXPECT_EQ(frame.X2, 340);
  EXPECT_EQ(frame.Y2, 210);
  // Each part's first point got the sign's square: probe with single parts.
  for (const DRAWPOINT p : {DRAWPOINT{100, 200}, DRAWPOINT{300, 50}}) {
    Shape one{{p, {p.X + 20, p.Y + 1}}};
    FRAME f = kEmpty;
    ASSERT_EQ(imgPrepareBorderEx(one.Data(), 157, rec.data(), &context, &f), 1);
    EXPECT_EQ(f.X1, p.X - 5);
    EXPECT_EQ(f.Y1, p.Y - 5);
  }
  // The older form: same elements after an 8-byte head; elements that
  // claim more than the record holds are not read.
  Bytes old;
  old.Add(IMGDECORATELINE{0, 0});
  old.Element(128, Bytes().Add(IMGLINE{0, 0})).Element(140, Bytes().Add(disc));
  old.Put32(0, static_cast<uint32_t>(old.b.size()));
  FRAME f = kEmpty;
  ASSERT_EQ(imgPrepareBorderEx(parts.Data(), 146, old.data(), &context, &f), 1);
  EXPECT_EQ(f.X1, 5);
  old.Put32(0, static_cast<uint32_t>(old.b.size() - 4));  // the start sign now reaches past the record
  f = kEmpty;
  ASSERT_EQ(imgPrepareBorderEx(parts.Data(), 146, old.data(), &context, &f), 1);
  EXPECT_EQ(f.X1, 10);
}

// Decorated lines (both forms) and dash lines: the painted ink, read from
// the picture's memory and through ImageMagick's trim, lies within a pixel
// of the sign's frame, on a slanted line, a polyline and two parts.
TEST(SignBorder, DecoratedAndDashLineFramesHoldTheirInk) {
  const IMGLINE base{0xFF0000, 250};
  const IMGCIRCLE disc{0x00FF00, 0, 2000}, ring{0x0000FF, 250, 1500};
  Bytes none;  // an absent element: a length of 4, no parameters
  // 146: base line, start and end signs, a sign at the corners.
  Bytes old;
  old.Add(IMGDECORATELINE{0, 6000});
  old.Element(128, Bytes().Add(base)).Element(140, Bytes().Add(disc)).Element(140, Bytes().Add(ring));
  old.Element(140, Bytes().Add(disc));
  old.Put32(0, static_cast<uint32_t>(old.b.size()));
  // 157: the seven elements, with periodic signs A and B between the ends.
  Bytes decor;
  decor.Add(IMGDECORHEAD{0, 0, 0, 0, 0, 8000, 8000, 0, {}});
  decor.Element(128, Bytes().Add(base)).Element(140, Bytes().Add(disc)).Element(140, Bytes().Add(disc));
  decor.Element(0, none).Element(0, none).Element(140, Bytes().Add(ring)).Element(140, Bytes().Add(ring));
  decor.Put32(0, static_cast<uint32_t>(decor.b.size()));
  // 158: 3 mm dashes 1 mm apart, then a thick 2 mm dash.
  Bytes dash;
  dash.Add(IMGDASH{0, 3, 0, 0, 0});
  auto element = [&](int32_t function, int32_t step, const Bytes& params) {
    dash.Add(IMGDASHELEMENT{int32_t(sizeof(IMGDASHELEMENT) + params.b.size()), function, step});
    dash.b.insert(dash.b.end(), params.b.begin(), params.b.end());
  };
  element(128, 3000, Bytes().Add(base));
  element(127, 1000, Bytes());
  element(128, 2000, Bytes().Add(IMGLINE{0x0000FF, 1500}));
  dash.Put32(0, static_cast<uint32_t>(dash.b.size()));
  struct Sign {
    int number;
    const Bytes* record;
  } signs[] = {{146, &old}, {157, &decor}, {158, &dash}};
  const std::vector<Shape> shapes = {Shape{{{20, 30}, {150, 100}}}, Shape{{{20, 100}, {60, 20}, {110, 90}, {170, 40}}},
                                     Shape{{{15, 15}, {90, 15}}, {{40, 110}, {175, 80}}}};
  const bool magick = Wanted(std::system("convert -version > /dev/null 2>&1") == 0, "imagemagick (convert)");
  ScratchDir dir("line_border");
  for (const Sign& sign : signs)
    for (size_t n = 0; n < shapes.size(); ++n) {
      const std::string what = std::to_string(sign.number) + " shape " + std::to_string(n);
      Canvas canvas(200, 130);
      canvas.Clear(0xFFFFFF);
      Shape shape = shapes[n];
      ASSERT_EQ(CallSign(MainFunc, sign.number, &canvas.metric, shape.Data(), sign.record->data(),
                         sign.record->b.size(), 1.0f),
                1)
          << what;
      const FRAME ink = InkBox(canvas, 0xFFFFFF);
      ASSERT_LE(ink.X1, ink.X2) << what;
      if (magick) {
        FRAME trimmed{};
        ASSERT_TRUE(TrimBox(canvas, dir.path(), &trimmed)) << what;
        EXPECT_EQ(trimmed.X1, ink.X1) << what;
        EXPECT_EQ(trimmed.Y1, ink.Y1) << what;
        EXPECT_EQ(trimmed.X2, ink.X2) << what;
        EXPECT_EQ(trimmed.Y2, ink.Y2) << what;
      }
      IMGCONTEXT context = ScreenContext(&canvas.metric);
      FRAME frame = kEmpty;
      ASSERT_EQ(imgPrepareBorderEx(shape.Data(), sign.number, sign.record->data(), &context, &frame), 1) << what;
      EXPECT_LE(frame.X1, ink.X1 + 1) << what;
      EXPECT_LE(frame.Y1, ink.Y1 + 1) << what;
      EXPECT_GE(frame.X2, ink.X2 - 1) << what;
      EXPECT_GE(frame.Y2, ink.Y2 - 1) << what;
    }
}

TEST(SignBorder, PointerRecordsAreRefusedFromStoredSigns) {
  Bytes vector;
  IMGVECTOREX v{};
  v.Length = sizeof v;
  v.Border = 3000;
  vector.Add(v);
  const IMGVECTOREX* address = reinterpret_cast<const IMGVECTOREX*>(vector.data());
  char mix[32] = {};
  std::memcpy(mix, &address, sizeof address);
  Shape point{{{50, 50}}};
  IMGCONTEXT context = ScreenContext(nullptr);
  context.HorFactor = context.VerFactor = 0.001;
  FRAME f = kEmpty;
  EXPECT_EQ(PrepareSignBorder(point.Data(), 200, mix, &context, &f), 1);
  EXPECT_EQ(f.X1, 47);
  f = kEmpty;
  EXPECT_EQ(PrepareStoredSignBorder(point.Data(), 200, mix, &context, &f), 0);
  EXPECT_EQ(PrepareStoredSignBorder(point.Data(), 199, mix, &context, &f), 0);
  EXPECT_EQ(f.X1, INT32_MAX);
}

// Texts, true texts and TrueType symbols: the frame holds every drawn
// pixel (read back through ImageMagick's trim) for a label on a point, on
// a level line and on a slanted one, in every stored alignment.
TEST(SignBorder, TextFramesHoldTheirInk) {
  const int font = AllocateFont("DejaVu Sans", 204, 0);
  IMGTEXT text = DejaVuText(4000, 0);
  text.FontIndex = static_cast<uint16_t>(font);
  IMGTRUETEXT named{};
  named.Text = text;
  std::snprintf(named.FontName, sizeof named.FontName, "DejaVu Sans");
  IMGTRUETYPE symbol{};
  symbol.Text = text;
  symbol.Text.Height = 6000;
  std::snprintf(symbol.FontName, sizeof symbol.FontName, "DejaVu Sans");
  symbol.Code = 'W';
  symbol.Top = -6000, symbol.Left = -3000, symbol.Bottom = 1500, symbol.Right = 6000;
  struct Sign {
    int number;
    const char* record;
    size_t length;
  } signs[] = {{142, reinterpret_cast<const char*>(&text), sizeof text},
               {152, reinterpret_cast<const char*>(&named), sizeof named},
               {151, reinterpret_cast<const char*>(&symbol), sizeof symbol}};
  const bool magick = Wanted(std::system("convert -version > /dev/null 2>&1") == 0, "imagemagick (convert)");
  ScratchDir dir("text_border");
  const std::vector<std::vector<DRAWPOINT>> places = {{{80, 60}}, {{40, 60}, {140, 60}}, {{40, 40}, {130, 90}}};
  for (const Sign& sign : signs)
    for (size_t place = 0; place < places.size(); ++place)
      for (int code = 20; code <= 31; ++code) {
        const std::string what = std::to_string(sign.number) + " place " + std::to_string(place) + " code " +
                                 std::to_string(code);
        Canvas canvas(200, 140);
        canvas.Clear(0xFFFFFF);
        canvas.metric.InitHDC(canvas.metric.Dib().CreateDibDC());
        std::vector<char> stored = {7, 'W', 'a', 'y', ' ', 'g', 'o', 0, static_cast<char>(code)};
        char* texts[1] = {stored.data() + 1};
        Shape shape{places[place]};
        POLYDATAEX* d = shape.Data();
        d->Texts = texts;
        d->IsMetric = 1;
        ASSERT_EQ(CallSign(MainFunc, sign.number, &canvas.metric, d, sign.record, sign.length, 1.0f), 1) << what;
        FRAME ink = InkBox(canvas, 0xFFFFFF);
        ASSERT_LE(ink.X1, ink.X2) << what;
        if (magick) {
          FRAME trimmed{};
          ASSERT_TRUE(TrimBox(canvas, dir.path(), &trimmed)) << what;
          EXPECT_EQ(trimmed.X1, ink.X1) << what;
          EXPECT_EQ(trimmed.Y2, ink.Y2) << what;
          ink = trimmed;
        }
        IMGCONTEXT context = ScreenContext(&canvas.metric);
        FRAME frame = kEmpty;
        ASSERT_EQ(imgPrepareBorderEx(d, sign.number, sign.record, &context, &frame), 1) << what;
        EXPECT_LE(frame.X1, ink.X1 + 1) << what;
        EXPECT_LE(frame.Y1, ink.Y1 + 1) << what;
        EXPECT_GE(frame.X2, ink.X2 - 1) << what;
        EXPECT_GE(frame.Y2, ink.Y2 - 1) << what;
      }
}

// Texts: vertical alignment from the stored code after the text.
TEST(SignBorder, StoredAlignmentCodeSelectsTheVerticalAlignment) {
  IMGTEXT text{};
  text.Height = 4000;
  text.Weight = 400;
  text.Horizontal = 1;  // a baseline text then reaches a quarter height below its points
  IMGCONTEXT context = ScreenContext(nullptr);
  context.HorFactor = context.VerFactor = 0.004;
  auto frameWith = [&](int code, bool inside) {
    // Length byte L (the record is L + 1 bytes), text, terminator, code.
    char record[8] = {static_cast<char>(inside ? 4 : 3), 'A', '\n', 'B', 0, static_cast<char>(code), 0, 0};
    char* texts[1] = {record + 1};
    Shape shape{{{100, 100}, {120, 40}}};
    POLYDATAEX* d = shape.Data();
    d->Texts = texts;
    d->IsMetric = 1;
    FRAME f = kEmpty;
    EXPECT_EQ(imgPrepareBorderEx(d, 142, reinterpret_cast<const char*>(&text), &context, &f), 1);
    return f;
  };
  const FRAME top = frameWith(26, true), bottom = frameWith(29, true), base = frameWith(20, true);
  EXPECT_EQ(base.Y2, 100 + 16 / 4);
  EXPECT_EQ(bottom.Y2, 100 + 16);
  EXPECT_EQ(top.Y2, bottom.Y2);
  // A code outside the text's record is not read: baseline.
  const FRAME outside = frameWith(26, false);
  EXPECT_EQ(outside.Y2, base.Y2);
}

}  // namespace
}  // namespace kst::test
