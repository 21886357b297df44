// The sign tables: which numbers draw and which draw nothing, records
// refused by their length, the sign of another object kind, the tables of
// each visual type, and a synthetic classifier and map painted into a
// 512 x 512 picture pixel for pixel equal to a reference painter.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_signs.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "objects/kst_semantic.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "raster_fixture.h"
#include "render/kst_hit_test.h"
#include "render/kst_paint_seams.h"
#include "render/kst_sign_border.h"
#include "render/kst_sign_tables.h"
#include "render/kst_thick_line.h"

namespace kst::test {
namespace {

Shape Line() { return Shape{{{5, 30}, {60, 30}}}; }

TEST(SignTables, DefaultsAndNullEntries) {
  EXPECT_EQ(LastFuncNumber, 255);
  const uint32_t record[8] = {0x0000FF, 1000, 0, 0, 0, 0, 0, 0};
  const char* parm = reinterpret_cast<const char*>(record);
  struct {
    const SignTable* table;
    int number;
    bool draws;
  } cases[] = {
      {&MainFunc, 139, true},    // no primitive: the black default line
      {&MainFunc, 0, false},     {&MainFunc, 127, false},
      {&FillFunc, 127, false},   {&SquareFunc, 131, false}, {&LineFunc, 131, false},
      {&TextFunc, 128, false},   {&SkeletFunc, 139, true},  {&MainFunc, 128, true},
      {&SkeletFunc, 128, true},  {&MainFunc, 129, true},    {&MainFunc, 136, false},  // hatching is not drawn yet
  };
  for (auto c : cases) {
    Canvas canvas(64, 64);
    canvas.Clear(0x00FFFFFF);
    Shape line = Line();
    CallSign(*c.table, c.number, &canvas.metric, line.Data(), parm, sizeof(record), 1.0f);
    EXPECT_EQ(canvas.Where(0x00FFFFFF).size() < 64u * 64u, c.draws) << c.number;
  }
  // The default line is black and 260 micrometres thick: one pixel.
  Canvas canvas(64, 64);
  canvas.Clear(0x00FFFFFF);
  Shape line = Line();
  CallSign(MainFunc, 139, &canvas.metric, line.Data(), parm, sizeof(record), 1.0f);
  EXPECT_EQ(canvas.Where(0).size(), 56u);
}

TEST(SignTables, EveryEntryIsABuiltPrimitiveOrANamedDefault) {
  // Entry 139 has no sign of its own: it is each table's default.
  const std::set<SignPrimitive> defaults = {NullFunc, EmptyFunc, SkeletEmptyFunc, pmetNullFunc, pmetEmptyFunc,
                                            TestSingleLine};
  for (const SignTable* t : {&MainFunc, &SkeletFunc, &TestTable, &FillFunc, &FillFuncPS, &GlassFunc, &ContourFunc,
                             &SquareFunc, &LineFunc, &TextFunc}) {
    EXPECT_TRUE(defaults.count((*t)[139]));
    for (SignPrimitive f : *t) EXPECT_NE(f, nullptr);
  }
  // Borders: the named entries, LineBorder everywhere else.
  const std::map<int, SignBorder> named = {
      {137, MarkBorder},     {140, CircleBorder},     {141, CircleBorder},     {142, TextBorder},        {143, MultiMarkBorder},
      {146, DecorateLineBorder1}, {147, ScreenDrawBorder}, {149, VectorBorder}, {151, TextBorder},
      {152, TextBorder},     {156, VectorBorder},     {157, DecorateLineEx},    {158, DashLineBorder},    {165, GraphicMarkBorder}, {171, PictureBorder},
      {199, GradientBorder}, {200, VectorMixBorder},  {250, LibraryBorder}};
  for (int n = 0; n <= LastFuncNumber; ++n) {
    auto it = named.find(n);
    EXPECT_EQ(BorderTable[n], it == named.end() ? LineBorder : it->second) << n;
  }
  // Drawn primitives are not the table's default.
  for (int n : {0, 127, 128, 129, 130, 131, 132, 133, 134, 135, 140, 145, 147, 148, 154, 159, 162, 163, 164, 167,
                168, 169, 201, 221, 250, 255})
    EXPECT_NE(MainFunc[n], MainFunc[139]) << n;
  for (int n : {128, 129, 130, 135, 140, 147, 148, 154, 159, 162, 163, 164, 167, 168, 169, 201, 221, 250, 255})
    EXPECT_NE(FillFunc[n], FillFunc[139]) << n;
  for (const SignTable* t : {&FillFuncPS, &GlassFunc})
    for (int n : {129, 148, 159, 169}) EXPECT_NE((*t)[n], (*t)[139]) << n;
  for (const SignTable* t : {&SquareFunc, &LineFunc})
    for (int n : {129, 148, 159}) EXPECT_NE((*t)[n], (*t)[139]) << n;
  // Lines are tested by the test table's default, TestSingleLine.
  for (int n : {135, 141, 143, 147, 159, 170, 201, 250}) EXPECT_NE(TestTable[n], TestTable[139]) << n;
  EXPECT_NE(SkeletFunc[140], SkeletFunc[139]);
  // Vector signs, nodes and fills by vector signs.
  for (const SignTable* t : {&MainFunc, &FillFunc, &FillFuncPS, &GlassFunc, &SquareFunc, &LineFunc})
    for (int n : {149, 155, 156, 161, 199, 200}) EXPECT_NE((*t)[n], (*t)[139]) << n;
  for (int n : {149, 156, 199, 200}) EXPECT_NE(TestTable[n], TestTable[139]) << n;
  EXPECT_NE(SkeletFunc[161], SkeletFunc[139]);
  // Decorated and dash lines.
  for (const SignTable* t : {&MainFunc, &FillFunc, &FillFuncPS, &GlassFunc, &SquareFunc, &LineFunc})
    for (int n : {146, 157, 158}) EXPECT_NE((*t)[n], (*t)[139]) << n;
  for (int n : {146, 157}) EXPECT_NE(TestTable[n], TestTable[139]) << n;
  EXPECT_EQ(ContourFunc[157], ContourFunc[128]);
  // Dotted signs without a device drawing of their own draw the default line.
  for (int n : {131, 132, 133, 134, 145}) EXPECT_EQ(FillFunc[n], pmetEmptyFunc) << n;
  EXPECT_EQ(SquareFunc[142], pmetNullFunc);
  EXPECT_EQ(FillFunc[131], pmetEmptyFunc);
  // The skeleton view draws numbers without a skeleton sign as the black
  // default line, the old decorated line as a thin one.
  for (int n : {0, 127, 139, 141, 255}) EXPECT_EQ(SkeletFunc[n], EmptyFunc) << n;
  // The shifted line is one entry in every device table, the texts-only
  // one included.
  for (const SignTable* t : {&FillFuncPS, &GlassFunc, &ContourFunc, &SquareFunc, &LineFunc, &TextFunc})
    EXPECT_EQ((*t)[159], FillFunc[159]);
  EXPECT_EQ(SkeletFunc[146], SkeletEmptyFunc);
}

TEST(SignTables, SkeletonDefaultLineKeepsItsThicknessAtScale) {
  const uint32_t record[8] = {0x0000FF, 1000, 0, 0, 0, 0, 0, 0};
  const char* parm = reinterpret_cast<const char*>(record);
  // 260 micrometres at scale 4: about four pixels across a horizontal line;
  // the old decorated line stays one pixel.
  for (auto [number, rows] : {std::pair{0, 4}, std::pair{127, 4}, std::pair{146, 1}}) {
    Canvas canvas(64, 64);
    canvas.Clear(0x00FFFFFF);
    Shape line{{{4, 32}, {60, 32}}};
    CallSign(SkeletFunc, number, &canvas.metric, line.Data(), parm, sizeof(record), 4.0f);
    std::set<int> lit;
    for (const auto& p : canvas.Where(0)) lit.insert(p.second);
    EXPECT_NEAR(static_cast<int>(lit.size()), rows, 1) << number;
  }
}

TEST(SignTables, RecordsShorterThanTheirFunctionAreRefused) {
  const uint32_t record[5] = {0x0000FF, 2000, 0, 0, 100};
  const char* parm = reinterpret_cast<const char*>(record);
  struct {
    int number;
    size_t length;
    bool draws;
  } cases[] = {{128, 8, true}, {128, 7, false}, {135, 3, false}, {168, 20, true}, {168, 19, false},
               {162, 11, false}, {255, 15, false}, {300, 20, false}, {-1, 20, false}};
  for (auto c : cases) {
    Canvas canvas(64, 64);
    Shape line = Line();
    CallSign(MainFunc, c.number, &canvas.metric, line.Data(), parm, c.length, 1.0f);
    EXPECT_EQ(canvas.Where(0).size() < 64u * 64u, c.draws) << c.number << " " << c.length;
  }
}

TEST(SignTables, TablesOfVisualTypes) {
  EXPECT_EQ(ScreenTableFor(1, &SkeletFunc), &MainFunc);
  EXPECT_EQ(ScreenTableFor(2, &MainFunc), &SkeletFunc);
  EXPECT_EQ(ScreenTableFor(7, &SkeletFunc), &SkeletFunc);
  struct {
    int type, technology;
    const SignTable* table;
  } cases[] = {{1, 0, &FillFunc},   {2, 0, &GlassFunc},    {3, 1, &FillFuncPS}, {6, 2, &FillFunc},
               {5, 0, &ContourFunc}, {8, 0, &ContourFunc}, {7, 0, &GlassFunc},  {9, 0, &SquareFunc},
               {10, 0, &LineFunc},  {11, 0, &TextFunc},    {15, 0, &FillFuncPS}, {42, 0, &GlassFunc}};
  for (auto c : cases) EXPECT_EQ(DeviceTableFor(c.type, c.technology), c.table) << c.type;
}

// ---- A synthetic classifier and map ---------------------------------------

constexpr uint32_t kArea = 80000001, kLine = 80000002, kWide = 80000003, kGrow = 80000004, kMiddle = 80000005,
                   kGlass = 80000006, kGlassLine = 80000007;

RscFileLayout SceneClassifier() {
  RscFileLayout s = SmallClassifier();
  auto add = [&](uint32_t code, uint8_t local, uint16_t function, std::vector<uint32_t> params) {
    RscKindLayout k = KindLayout(code, "K" + std::to_string(code % 100), "Kind", local, 1);
    k.function = function;
    k.params = std::move(params);
    s.kinds.push_back(k);
  };
  add(kArea, 1, 135, {0x0040A080});
  add(kLine, 0, 128, {0x000000FF, 1000});       // 4 pixels
  add(kWide, 0, 128, {0x00FF0000, 2500});       // 10 pixels: quadrilaterals
  add(kGrow, 0, 162, {0x0000FF00, 500, 3000});  // 2 to 12 pixels
  add(kMiddle, 0, 163, {0x00FF00FF, 500, 2500});
  add(kGlass, 1, 167, {0x00FFFF00, 0, 0, 60});
  add(kGlassLine, 0, 168, {0x00000000, 250, 0, 0, 50});
  return s;
}

struct Scene {
  ScratchDir dir{"sign_scene"};
  TMapRsc rsc;
  Scene() {
    std::string path = dir.file("scene.rsc");
    std::vector<uint8_t> bytes = SceneClassifier().Build();
    WriteBytes(path, std::vector<unsigned char>(bytes.begin(), bytes.end()));
    EXPECT_EQ(rsc.OpenRsc(Utf8ToUtf16(path).c_str(), 0), 1);
  }
  // The kind's screen sign drawn through the screen table, as the view does.
  void Draw(Canvas& canvas, uint32_t code, uint8_t local, Shape& shape) {
    int incode = rsc.GetObjIncode(code, local);
    ASSERT_GT(incode, 0);
    const char* record = rsc.GetTabPar(incode);
    ASSERT_NE(record, nullptr);
    const auto* head = reinterpret_cast<const VIEPAR*>(record);
    POLYDATAEX* d = shape.Data();
    d->MapRsc = &rsc;
    CallSign(MainFunc, head->Number, &canvas.metric, d, record + 8, head->Length - 8, 1.0f);
  }
};

// The reference painter: pixels by the rules, one by one.
struct Reference {
  std::vector<uint32_t> px;
  int w, h;
  Reference(int width, int height) : px(static_cast<size_t>(width) * height, 0x00FFFFFF), w(width), h(height) {}
  void Put(int x, int y, uint32_t v) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y) * w + x] = v;
  }
  static uint32_t Mix(uint32_t p, uint32_t c, int t) {
    uint32_t out = 0;
    for (int sh = 0; sh < 24; sh += 8) {
      int a = (p >> sh) & 0xFF, b = (c >> sh) & 0xFF;
      out |= static_cast<uint32_t>(t >= 100 ? b : (a * (100 - t) + b * t) / 100) << sh;
    }
    return out | (p & 0xFF000000u);
  }
  template <class F>
  void Walk(const Shape& s, F&& put) {
    size_t at = 0;
    for (int32_t n : s.counts) {
      for (int32_t i = 0; i + 1 < n; ++i)
        ReferenceWalk(s.points[at + i].X, s.points[at + i].Y, s.points[at + i + 1].X, s.points[at + i + 1].Y, put);
      at += n;
    }
  }
  void Line1(const Shape& s, uint32_t v) {
    Walk(s, [&](int x, int y) { Put(x, y, v); });
  }
  void GlassLine1(const Shape& s, uint32_t v, int t) {
    Walk(s, [&](int x, int y) {
      if (x >= 0 && y >= 0 && x < w && y < h) px[y * w + x] = Mix(px[y * w + x], v, t);
    });
  }
  // A band of 2..5 parallel lines, or the staircase near the diagonal.
  void Band(const Shape& s, int thick, uint32_t v) {
    int half = thick / 2;
    size_t at = 0;
    for (int32_t n : s.counts) {
      for (int32_t i = 0; i + 1 < n; ++i) {
        DRAWPOINT a = s.points[at + i], b = s.points[at + i + 1];
        int cx = std::abs(b.X - a.X) + 1, cy = std::abs(b.Y - a.Y) + 1;
        auto line = [&](int ox, int oy) {
          ReferenceWalk(a.X + ox, a.Y + oy, b.X + ox, b.Y + oy, [&](int x, int y) { Put(x, y, v); });
        };
        if (cx > cy && cx / cy >= 2) {
          for (int k = 0; k < thick; ++k) line(0, -half + k);
        } else if (cx <= cy && cy / cx >= 2) {
          for (int k = 0; k < thick; ++k) line(-half + k, 0);
        } else {
          bool pos = (b.X - a.X) * (b.Y - a.Y) > 0;
          int o = half / 2, m = (half + 1) / 2;
          int ox = cx > cy ? (pos ? o : -o) : -m, oy = cx > cy ? -m : (pos ? o : -o);
          for (int k = 0; k <= thick; ++k) {
            line(ox, oy);
            if (cx > cy) (k % 2 == 0) ? ++oy : (ox += pos ? -1 : 1);
            else (k % 2 == 0) ? ++ox : (oy += pos ? -1 : 1);
          }
        }
      }
      at += n;
    }
  }
  void Fill(Shape& s, uint32_t v, int glass = 100) {
    std::vector<char> in = ReferenceArea(*s.Data(), w, h);
    for (int i = 0; i < w * h; ++i)
      if (in[i]) px[i] = glass >= 100 ? v : Mix(px[i], v, glass);
  }
  void Area(Shape& s, uint32_t v) {
    Fill(s, v);
    Line1(s, v);
  }
  // Quadrilaterals (their corners judged by the thick-line tests), each
  // filled and outlined: the constant form outlines by the walker, the
  // widening forms by the area sign's outline.
  void Quads(Shape& s, Widening mode, double a, double b, uint32_t v) {
    BuildQuadrilaterals(s.Data(), mode, a, b, w, h, [&](const POLYDATAEX& q) {
      Shape quad;
      quad.Add(std::vector<DRAWPOINT>(q.Points, q.Points + 6));
      Area(quad, v);
    });
  }
};

uint32_t Pix(uint32_t rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF); }

TEST(SignTables, SyntheticMapEqualsTheReferencePainter) {
  Scene scene;
  Canvas canvas(512, 512);
  canvas.Clear(0x00FFFFFF);
  Reference ref(512, 512);
  std::mt19937 rng(2027);
  std::uniform_int_distribution<int> c(-40, 550);
  // Compared after every group, so that a difference names its signs.
  auto same = [&](const char* stage) {
    std::vector<uint32_t> got = canvas.Copy();
    int differ = 0, first = -1;
    for (int i = 0; i < 512 * 512; ++i)
      if (got[i] != ref.px[i]) differ += 1, first = first < 0 ? i : first;
    EXPECT_EQ(differ, 0) << stage << ", first at " << first % 512 << "," << first / 512 << ": "
                         << std::hex << (first < 0 ? 0 : got[first]) << " against " << (first < 0 ? 0 : ref.px[first]);
    return differ == 0;
  };
  auto polyline = [&](int n) {
    std::vector<DRAWPOINT> p;
    for (int i = 0; i < n; ++i) p.push_back({c(rng), c(rng)});
    return Shape{p};
  };
  // Areas with holes, then glass over them.
  for (int i = 0; i < 6; ++i) {
    Shape area;
    std::vector<DRAWPOINT> outer, hole;
    int cx = 60 + 80 * i, cy = 60 + 70 * i, r = 50 + 5 * i;
    for (int k = 0; k < 12; ++k) {
      double a = 2 * M_PI * k / 12;
      outer.push_back({cx + static_cast<int>(r * std::cos(a)), cy + static_cast<int>(r * 0.8 * std::sin(a))});
    }
    outer.push_back(outer.front());
    hole = {{cx - 10, cy - 10}, {cx + 10, cy - 10}, {cx + 10, cy + 10}, {cx - 10, cy + 10}, {cx - 10, cy - 10}};
    area.Add(outer);
    area.Add(hole);
    scene.Draw(canvas, kArea, 1, area);
    ref.Area(area, Pix(0x0040A080));
  }
  ASSERT_TRUE(same("areas"));
  for (int i = 0; i < 3; ++i) {
    Shape glass{{{40 + 100 * i, 30}, {200 + 100 * i, 60}, {150 + 90 * i, 400}, {40 + 100 * i, 30}}};
    scene.Draw(canvas, kGlass, 1, glass);
    ref.Fill(glass, Pix(0x00FFFF00), 60);
  }
  ASSERT_TRUE(same("glass areas"));
  for (int i = 0; i < 8; ++i) {
    Shape l = polyline(5);
    scene.Draw(canvas, kLine, 0, l);
    ref.Band(l, 4, Pix(0x000000FF));
    ASSERT_TRUE(same("lines"));
    Shape o = polyline(4);
    // kLine's sign through function 255, as a graphic description names it.
    IMGOBJECT other{-1, 0, static_cast<int32_t>(kLine), 0};
    POLYDATAEX* od = o.Data();
    od->MapRsc = &scene.rsc;
    CallSign(MainFunc, 255, &canvas.metric, od, reinterpret_cast<const char*>(&other), sizeof(other), 1.0f);
    ref.Band(o, 4, Pix(0x000000FF));
    ASSERT_TRUE(same("another kind's lines"));
    Shape g = polyline(6);
    scene.Draw(canvas, kGlassLine, 0, g);
    ref.GlassLine1(g, 0, 50);
  }
  ASSERT_TRUE(same("glass lines"));
  for (int i = 0; i < 3; ++i) {
    Shape wide = polyline(4);
    scene.Draw(canvas, kWide, 0, wide);
    ref.Quads(wide, Widening::Constant, 10, 10, Pix(0x00FF0000));
    ASSERT_TRUE(same("wide lines"));
    Shape grow = polyline(4);
    scene.Draw(canvas, kGrow, 0, grow);
    ref.Quads(grow, Widening::Grow, 2, 12, Pix(0x0000FF00));
    ASSERT_TRUE(same("widening lines"));
    Shape middle = polyline(5);
    scene.Draw(canvas, kMiddle, 0, middle);
    ref.Quads(middle, Widening::Middle, 2, 10, Pix(0x00FF00FF));
  }
  same("middle-widening lines");
}

TEST(SignTables, OtherKindNotInTheClassifierDrawsNothing) {
  Scene scene;
  Canvas canvas(64, 64);
  canvas.Clear(0x00FFFFFF);
  Shape line = Line();
  POLYDATAEX* d = line.Data();
  d->MapRsc = &scene.rsc;
  IMGOBJECT missing{0x0000FF, 0, 12345678, 0};
  ImgObject(&canvas.metric, d, reinterpret_cast<const char*>(&missing), 1.0f);
  EXPECT_EQ(canvas.Where(0x00FFFFFF).size(), 64u * 64u);
  // With a colour the other kind is drawn, and the object colour is reset.
  IMGOBJECT other{0x00FF00, 0, static_cast<int32_t>(kLine), 0};
  ImgObject(&canvas.metric, d, reinterpret_cast<const char*>(&other), 1.0f);
  EXPECT_LT(canvas.Where(0x00FFFFFF).size(), 64u * 64u);
  EXPECT_EQ(canvas.metric.GetObjectColor(), 0xFFFFFFFFu);
  // Without a classifier nothing is drawn.
  d->MapRsc = nullptr;
  canvas.Clear(0x00FFFFFF);
  ImgObject(&canvas.metric, d, reinterpret_cast<const char*>(&other), 1.0f);
  EXPECT_EQ(canvas.Where(0x00FFFFFF).size(), 64u * 64u);
}

// The colour semantics of an object, read from the semantics record its
// paint data points to: integer and text values, a missing code, a damaged
// record and data without semantics.
TEST(SignTables, SignColoursComeFromTheObjectsColourSemantics) {
  InstallSignDrawing();  // other tests may have replaced the table
  TSemnEdit semantics;
  ASSERT_NE(semantics.Allocate(512), 0);
  ASSERT_NE(semantics.Append(31002, int32_t(0x00336699)), 0);
  ASSERT_NE(semantics.Append(31013, "255", 3, 0), 0);
  POLYDATAEX data{};
  data.Semantic = semantics.Address();
  uint32_t colour = 7;
  EXPECT_EQ(SemanticColour(&data, 31002, &colour), 1);
  EXPECT_EQ(colour, 0x00336699u);
  EXPECT_EQ(SemanticColour(&data, 31013, &colour), 1);
  EXPECT_EQ(colour, 255u) << "a text value is read as a number";
  colour = 7;
  EXPECT_EQ(SemanticColour(&data, 31007, &colour), 0);
  EXPECT_EQ(colour, 7u);
  data.Semantic = nullptr;
  EXPECT_EQ(SemanticColour(&data, 31002, &colour), 0);
  // A record without its signature holds no colour.
  std::vector<char> damaged(reinterpret_cast<char*>(semantics.Address()),
                            reinterpret_cast<char*>(semantics.Address()) + semantics.Length());
  damaged[0] = 0;
  data.Semantic = damaged.data();
  EXPECT_EQ(SemanticColour(&data, 31002, &colour), 0);
  EXPECT_EQ(colour, 7u);
}

}  // namespace
}  // namespace kst::test
