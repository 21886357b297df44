// Visibility zones written as 4-bit "RSWV" rasters: outline steps, refusals
// with their messages, union and intersection of two zones, the raster
// opened with its view, files kept or removed on failure, progress and
// stop; and a zone over a height matrix judged by GDAL's gdal_viewshed on
// the same heights as GeoTIFF.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "document/kst_visibility.h"
#include "platform/kst_file.h"
#include "common/paint_picture.h"
#include "document/rst_fixture.h"
#include "raster/kst_rst.h"
#include "relief_fixture.h"

namespace kst {
namespace {

using test::kNoHeight;
using test::ReliefTest;

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kZoneLabel = 0x56575352;  // "RSWV"

TBUILDZONEVISIBILITY Parm(double x, double y, double radius, int style = 1) {
  TBUILDZONEVISIBILITY p{};
  p.PointX = x;
  p.PointY = y;
  p.Radius = radius;
  p.ObserverHeight = 5;
  p.Style = style;
  p.ShowVisible = 1;
  p.Color = 0x0000FF;
  return p;
}

class Zone : public ReliefTest {
 protected:
  void SetUp() override {
    ReliefTest::SetUp();
    if (HasFatalFailure()) return;
    Matrix(DFRAME{-1000, -1000, 1000, 1000}, 10);
  }
  std::u16string Name(const std::string& file) { return U(dir_.file(file)); }
  int Build(const std::string& file, TBUILDZONEVISIBILITY p) {
    return mapVisibilityZoneUn(handle_, Name(file).c_str(), &p);
  }
  // The zone raster n of the document.
  TRst* Raster(int n) {
    RMFCHAIN* item = doc_->GetRmfChain(&doc_->rstChain, n);
    return item ? item->GetRst() : nullptr;
  }
  std::vector<int> Elements(int n) {
    TRst* r = Raster(n);
    std::vector<int> v;
    if (!r) return v;
    for (int i = 0; i < r->Height(); ++i)
      for (int j = 0; j < r->Width(); ++j) {
        int e = -1;
        r->GetPoint(e, i, j);
        v.push_back(e);
      }
    return v;
  }
  // Element (row, column) of raster n holding the plane point.
  int At(int n, double x, double y) {
    TRst* r = Raster(n);
    const int row = int(std::trunc(r->Height() - (x - r->LocationX()) / r->MeterInElementX()));
    const int column = int(std::trunc((y - r->LocationY()) / r->MeterInElementY()));
    int e = -1;
    r->GetPoint(e, row, column);
    return e;
  }
};

TEST_F(Zone, OutlineSteps) {
  Relief([](double, double) { return 10.0; });
  struct Case {
    double azimuth, angle;
    size_t steps;
  } cases[] = {{0, 0, 59}, {0, 2 * kPi, 59}, {0.3, 3.5, 59}, {0.3, 1.6, 39}, {0.3, 1.5, 19}, {-1, 0.4, 19}};
  int k = 0;
  for (const Case& c : cases) {
    TBUILDZONEVISIBILITY p = Parm(0, 0, 200, 7);  // a style that traces no rays
    p.Azimuth = c.azimuth;
    p.Angle = c.angle;
    TVisibilityZ zone;
    EXPECT_GT(zone.BuildSection(*doc_, Name("steps" + std::to_string(k++) + ".rsw").c_str(), p, nullptr), 0);
    ASSERT_EQ(zone.Outline().size(), c.steps + 3) << c.azimuth << " " << c.angle;
    // The observation point, the start of the arc, the arc, the point again.
    EXPECT_EQ(zone.Outline().front().X, 0);
    EXPECT_EQ(zone.Outline().back().Y, 0);
    EXPECT_NEAR(zone.Outline()[1].X, 200 * std::cos(c.azimuth), 1e-9);
    EXPECT_NEAR(zone.Outline()[1].Y, 200 * std::sin(c.azimuth), 1e-9);
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(Zone, RefusedParameters) {
  Relief([](double, double) { return 10.0; });
  struct Case {
    double azimuth, angle, radius;
    int message;  // 0: refused without a message
  } cases[] = {
      {0.1, 0, 500, 175}, {0, -0.5, 500, 175}, {0, 7, 500, 175}, {9, 1, 500, 175}, {NAN, 1, 500, 175},
      {0, 0, 0, 176},     {0, 0, -50, 176},    {0, 0, NAN, 0},   {0, 0, INFINITY, 0},
  };
  for (const Case& c : cases) {
    messages_.clear();
    TBUILDZONEVISIBILITY p = Parm(0, 0, c.radius);
    p.Azimuth = c.azimuth;
    p.Angle = c.angle;
    EXPECT_EQ(Build("refused.rsw", p), 0);
    EXPECT_EQ(messages_, c.message ? std::vector<int>{c.message} : std::vector<int>{});
    EXPECT_FALSE(FileExists(Name("refused.rsw"))) << c.azimuth << " " << c.angle << " " << c.radius;
  }
  // An observer without height, or outside every matrix.
  EXPECT_EQ(Build("refused.rsw", Parm(1500, 0, 100)), 0);
  EXPECT_EQ(Build("refused.rsw", Parm(NAN, 0, 100)), 0);
  EXPECT_EQ(mapVisibilityZoneUn(handle_, nullptr, nullptr), 0);
  EXPECT_FALSE(FileExists(Name("refused.rsw")));
}

TEST_F(Zone, NewRasterOpensWithItsView) {
  Relief([](double x, double) { return x > 300 ? 200.0 : 10.0; });  // a cliff to the north
  TBUILDZONEVISIBILITY p = Parm(0, 0, 600);
  p.ViewType = 1;
  const int n = Build("zone.rsw", p);
  ASSERT_GT(n, 0);
  EXPECT_EQ(mapGetRstUserLabel(handle_, n), int(kZoneLabel));
  TRst* r = Raster(n);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->ElementSize(), 4);
  EXPECT_EQ(r->MaskType(), 7);
  EXPECT_EQ(r->MaskStep(), 3);
  EXPECT_EQ(doc_->GetRstMaskType(n), 7);
  EXPECT_EQ(doc_->CheckRstView(n), 3);
  EXPECT_EQ(doc_->RstViewOrder(n, -1), 1);
  // Shown: the visible elements only.
  EXPECT_EQ(doc_->CheckVisibilityColor(n, 2), 1);
  EXPECT_EQ(doc_->CheckVisibilityColor(n, 3), 0);
  EXPECT_EQ(doc_->CheckVisibilityColor(n, 0), 0);
  EXPECT_EQ(r->Palette()[2], 0x0000FFu);
  EXPECT_EQ(r->Palette()[3], 0x0000FFu);
  // Flat ground up to the cliff is seen, the cliff face too; nothing
  // beyond the radius; the observation element marks the full circle.
  EXPECT_EQ(At(n, -200, 100), 2);
  EXPECT_EQ(At(n, 310, 0), 2);
  EXPECT_EQ(At(n, 0, 800), 0);
  EXPECT_EQ(At(n, 0, 0), 12);
  // Opened on its own, the file brings its label and mask type along.
  mapCloseRst(handle_, n);
  HMAP alone = mapOpenDataUn(Name("zone.rsw").c_str(), 0);
  ASSERT_NE(alone, 0);
  EXPECT_EQ(mapGetRstUserLabel(alone, 1), int(kZoneLabel));
  EXPECT_EQ(Doc(alone)->GetRstMaskType(1), 7);
  mapCloseData(alone);
}

// Painted alone, the zone raster shows as its view and mask type say: its
// visible elements in the zone colour at the opacity of view 5 (20
// percent) over the background, its hidden colour 0 not at all (the shown
// flag, 1, passed as the hatching density, draws no hatching for mask
// type 7).
TEST_F(Zone, PaintedAloneWithItsViewAndMaskType) {
  Relief([](double, double) { return 10.0; });
  const int n = Build("shown.rsw", Parm(250, 250, 200));
  ASSERT_GT(n, 0);
  ASSERT_EQ(doc_->GetRstMaskType(n), 7);
  ASSERT_EQ(doc_->CheckRstView(n), 5);
  test::Canvas c(500, 500);
  test::ReadyMetrePixelView(doc_->GetPaintControl(), 500, 500);
  RECT rect{0, 0, 500, 500};
  doc_->PaintRst(c.dc, 0, rect, n, 0);
  const COLORREF background = c.Plane(5, 5);
  auto channel = [](COLORREF v, int k) { return int((v >> (8 * k)) & 0xFF); };
  int inside = 0, zone = 0, outside = 0, untouched = 0;
  for (int x = 20; x < 480; ++x)
    for (int y = 20; y < 480; ++y) {
      const double d = std::hypot(x - 250.0, y - 250.0);
      const COLORREF p = c.Plane(x, y);
      if (d > 15 && d < 140) {  // the observer's element is marked 12
        ++inside;
        bool mixed = true;
        for (int k = 0; k < 3; ++k)
          mixed &= std::abs(channel(p, k) - (channel(background, k) * 80 + channel(0x0000FF, k) * 20) / 100) <= 2;
        zone += mixed;
      } else if (d > 230) {  // the outline's elements are marked 12
        ++outside;
        untouched += p == background;
      }
    }
  EXPECT_EQ(zone, inside);
  EXPECT_EQ(untouched, outside) << "colour 0 is hidden";
}

TEST_F(Zone, UnionAndIntersectionOfTwoZones) {
  // A wall along X = 0 hides the far side from each observer.
  Relief([](double, double y) { return std::fabs(y) < 10 ? 60.0 : 0.0; });
  for (int style : {1, 0}) {
    const std::string file = "styles" + std::to_string(style) + ".rsw";
    const int hidden = style == 1 ? 3 : 8;
    ASSERT_GT(Build(file, Parm(0, -150, 400, style)), 0);
    const int n1 = doc_->GetRstNumberByName(Name(file).c_str());
    const std::vector<int> first = Elements(n1);
    EXPECT_EQ(At(n1, 0, 200), hidden);
    EXPECT_EQ(At(n1, 0, -200), 2);
    ASSERT_GT(Build(file, Parm(0, 150, 400, style)), 0);
    const int n2 = doc_->GetRstNumberByName(Name(file).c_str());
    const std::vector<int> second = Elements(n2);
    ASSERT_EQ(first.size(), second.size());
    int turned = 0;
    for (size_t i = 0; i < first.size(); ++i) {
      if (style == 1) {
        EXPECT_FALSE(first[i] == 2 && second[i] == 3) << i;
        turned += first[i] == 3 && second[i] == 2;
      } else {
        EXPECT_FALSE(first[i] == 8 && second[i] == 2) << i;
        turned += first[i] == 2 && second[i] == 8;
      }
    }
    EXPECT_GT(turned, 100) << style;
    // Union: what either observer sees; intersection: what both see.
    EXPECT_EQ(At(n2, 0, 200), style == 1 ? 2 : 8);
    EXPECT_EQ(At(n2, 0, -200), style == 1 ? 2 : 8);
  }
}

TEST_F(Zone, SectorAndMissingHeights) {
  // Heights end at X = 300: rays stop there with an outline mark.
  Relief([](double x, double) { return x < 300 ? 0.0 : kNoHeight; });
  TBUILDZONEVISIBILITY p = Parm(0, 0, 500);
  p.Azimuth = -0.5;
  p.Angle = 1.0;  // north, from -0.5 to 0.5 rad
  const int n = Build("sector.rsw", p);
  ASSERT_GT(n, 0);
  // Each element is judged at its north-western corner: the one from 290
  // to 300 m has none.
  EXPECT_EQ(At(n, 150, 0), 2);
  EXPECT_EQ(At(n, 295, 0), 12);
  EXPECT_EQ(At(n, 305, 0), 0);
  EXPECT_EQ(At(n, 499, 0), 12) << "the ray's end";
  EXPECT_EQ(At(n, 0, 150), 0) << "outside the sector";
  EXPECT_EQ(At(n, 200 * std::cos(-0.5), 200 * std::sin(-0.5)), 12) << "a sector edge";
}

TEST_F(Zone, ExistingFilesAreKept) {
  Relief([](double, double) { return 0.0; });
  // An 8-bit raster over the zone: 177, and the file stays.
  {
    TRst eight;
    const DOUBLEPOINT at{-500, -500};
    ASSERT_NE(eight.Create(Name("eight.rsw").c_str(), 100, 100, 8, nullptr, 10000, 1000, 10, 10, &at), 0);
    eight.Close();
  }
  const std::vector<unsigned char> eight = test::ReadBytes(dir_.file("eight.rsw"));
  EXPECT_EQ(Build("eight.rsw", Parm(0, 0, 200)), 0);
  EXPECT_EQ(messages_, std::vector<int>{177});
  EXPECT_EQ(test::ReadBytes(dir_.file("eight.rsw")), eight);
  // A 4-bit raster elsewhere: 183, and the file stays too.
  {
    TRst far;
    const DOUBLEPOINT at{5000, 5000};
    ASSERT_NE(far.Create(Name("far.rsw").c_str(), 20, 20, 4, nullptr, 10000, 1000, 10, 10, &at), 0);
    far.Close();
  }
  const std::vector<unsigned char> far = test::ReadBytes(dir_.file("far.rsw"));
  messages_.clear();
  EXPECT_EQ(Build("far.rsw", Parm(0, 0, 200)), 0);
  EXPECT_EQ(messages_, std::vector<int>{183});
  EXPECT_EQ(test::ReadBytes(dir_.file("far.rsw")), far);
  // A new raster the zone misses (the raster starts 100 m inside the
  // region): 183, and the new file is removed.
  messages_.clear();
  Matrix(DFRAME{-1100, -1100, 1100, 1100}, 10);
  EXPECT_EQ(Build("missed.rsw", Parm(-1050, -1050, 30)), 0);
  EXPECT_EQ(messages_, std::vector<int>{183});
  EXPECT_FALSE(FileExists(Name("missed.rsw")));
  // A folder, and a read-only file, as the zone's name.
  ASSERT_EQ(std::system(("mkdir -p '" + dir_.file("folder.rsw") + "'").c_str()), 0);
  EXPECT_EQ(Build("folder.rsw", Parm(0, 0, 200)), 0);
  EXPECT_TRUE(FolderExists(Name("folder.rsw")));
  const int made = Build("readonly.rsw", Parm(0, 0, 200));
  ASSERT_GT(made, 0);
  mapCloseRst(handle_, made);
  const std::vector<unsigned char> before = test::ReadBytes(dir_.file("readonly.rsw"));
  ASSERT_EQ(std::system(("chmod a-w '" + dir_.file("readonly.rsw") + "'").c_str()), 0);
  EXPECT_EQ(Build("readonly.rsw", Parm(100, 0, 200)), 0);
  std::system(("chmod u+w '" + dir_.file("readonly.rsw") + "'").c_str());
  EXPECT_EQ(test::ReadBytes(dir_.file("readonly.rsw")), before);
}

// An existing zone raster in another system than the document's is judged
// by its frame converted into the document's: one whose own numbers hold
// the observer but whose place in the document lies elsewhere is refused
// (183) and kept; the same raster without a system takes the zone.
TEST_F(Zone, AnExistingRasterInAnotherSystemIsJudgedByItsConvertedFrame) {
  const double frame[4] = {4980000, 220000, 5000000, 240000};
  std::vector<unsigned char> passport = test::UtmPassport(100000, frame);
  test::PutDouble(passport, test::kPassportAxis, 45 * kPi / 180);
  doc_->SetMtrChainBegin(nullptr);
  doc_->SetMtrCount(0);
  mapCloseData(handle_);
  handle_ = mapOpenDataUn(U(MapOf("zone38.map", passport)).c_str(), 0);
  ASSERT_NE(handle_, 0);
  doc_ = Doc(handle_);
  Matrix(DFRAME{4980000, 220000, 5000000, 240000}, 10);
  Relief([](double, double) { return 10.0; });
  auto existing = [&](const std::string& file, bool system) {
    TRst r;
    const DOUBLEPOINT at{4989000, 229000};
    ASSERT_NE(r.Create(Name(file).c_str(), 200, 200, 4, nullptr, 100000, 10000, 10, 10, &at), 0);
    if (system) {
      MAPREGISTEREX reg = test::UtmRegister(39);  // zone 37
      ASSERT_EQ(r.SetRegister(&reg, nullptr, nullptr, 0, nullptr), 1);
    }
    r.Close();
  };
  existing("other.rsw", true);
  const std::vector<unsigned char> before = test::ReadBytes(dir_.file("other.rsw"));
  messages_.clear();
  EXPECT_EQ(Build("other.rsw", Parm(4990000, 230000, 300)), 0);
  EXPECT_EQ(messages_, std::vector<int>{183});
  EXPECT_EQ(test::ReadBytes(dir_.file("other.rsw")), before);
  existing("plain.rsw", false);
  messages_.clear();
  EXPECT_GT(Build("plain.rsw", Parm(4990000, 230000, 300)), 0);
  EXPECT_TRUE(messages_.empty());
}

// Progress goes to the notice window; a reply of 0x590 stops the build.
struct Notices {
  std::vector<std::pair<intptr_t, bool>> seen;  // wParam, text given
  bool stop = false;
};
Notices gNotices;
LRESULT NoticeProc(HWND, UINT message, WPARAM w, LPARAM l) {
  if (message != 0x590) return 0;
  gNotices.seen.push_back({intptr_t(w), l != 0});
  return gNotices.stop && intptr_t(w) >= 0 ? 0x590 : 0;
}

TEST_F(Zone, ProgressAndStop) {
  Relief([](double, double) { return 0.0; });
  HWND window = reinterpret_cast<HWND>(intptr_t(0x5A5A));
  ASSERT_EQ(kstRegisterWindow(window, NoticeProc), 1);
  const HWND previous = mapSetHandleForMessage(window);
  gNotices = Notices{};
  ASSERT_GT(Build("progress.rsw", Parm(0, 0, 200)), 0);
  ASSERT_GE(gNotices.seen.size(), 3u);
  EXPECT_EQ(gNotices.seen.front(), std::make_pair(intptr_t(-1), true));
  EXPECT_EQ(gNotices.seen.back().first, -2);
  for (size_t i = 2; i + 1 < gNotices.seen.size(); ++i)
    EXPECT_GT(gNotices.seen[i].first, gNotices.seen[i - 1].first) << "each percentage once, growing";
  // Stopped at the first percentage: a new file is removed, an existing one
  // stays.
  gNotices = Notices{};
  gNotices.stop = true;
  EXPECT_EQ(Build("stopped.rsw", Parm(0, 0, 200)), 0);
  EXPECT_FALSE(FileExists(Name("stopped.rsw")));
  ASSERT_EQ(gNotices.seen.size(), 3u);
  EXPECT_EQ(gNotices.seen[2].first, -2);
  const std::vector<unsigned char> kept = test::ReadBytes(dir_.file("progress.rsw"));
  EXPECT_EQ(Build("progress.rsw", Parm(50, 0, 200)), 0);
  EXPECT_EQ(test::ReadBytes(dir_.file("progress.rsw")), kept) << "a stopped zone leaves the file as it was";
  // Into the existing file with the notice window set: its reduced copies
  // are rebuilt, and the zone opens as before.
  gNotices.stop = false;
  const int n = Build("progress.rsw", Parm(50, 0, 200));
  ASSERT_GT(n, 0);
  EXPECT_EQ(At(n, 50, 100), 2);
  EXPECT_EQ(doc_->CheckRstView(n), 5);
  mapSetHandleForMessage(previous);
  kstUnregisterWindow(window);
}

// ---- GDAL's viewshed on the same heights ----

bool Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// An ASCII grid: its south-west corner (GDAL x is our Y, GDAL y our X),
// cell size and values, rows from the north.
struct Grid {
  double west = 0, south = 0, cell = 1;
  std::vector<std::vector<double>> values;
  // The value of the cell holding plane point (x north, y east); -1 outside.
  double At(double x, double y) const {
    const double row = std::floor((south + values.size() * cell - x) / cell);
    const double column = std::floor((y - west) / cell);
    if (row < 0 || column < 0 || row >= double(values.size()) || column >= double(values[0].size())) return -1;
    return values[size_t(row)][size_t(column)];
  }
};

Grid ReadGrid(const std::string& path) {
  std::ifstream in(path);
  Grid grid;
  int columns = 0, rows = 0;
  std::string key;
  // Header lines until the first number that starts a row.
  while (in >> key && std::isalpha(static_cast<unsigned char>(key[0]))) {
    double value = 0;
    in >> value;
    for (char& ch : key) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (key == "ncols") columns = int(value);
    if (key == "nrows") rows = int(value);
    if (key == "xllcorner") grid.west = value;
    if (key == "yllcorner") grid.south = value;
    if (key == "cellsize") grid.cell = value;
  }
  if (rows < 1 || columns < 1) return grid;
  grid.values.assign(static_cast<size_t>(rows), std::vector<double>(static_cast<size_t>(columns)));
  grid.values[0][0] = std::atof(key.c_str());
  for (size_t r = 0; r < grid.values.size(); ++r)
    for (size_t c = r == 0 ? 1 : 0; c < grid.values[r].size(); ++c) in >> grid.values[r][c];
  return grid;
}

TEST_F(Zone, AgreesWithGdalViewshed) {
  KST_NEED(Shell("command -v gdal_viewshed") && Shell("command -v gdal_translate"),
           "gdal-bin (gdal_viewshed, gdal_translate)");
  // Rolling hills on a slope, 200 x 200 elements of 10 m.
  auto hills = [](double x, double y) { return 100 + 30 * std::sin(x / 170) * std::cos(y / 130) + 0.02 * x; };
  MatrixFile("hills.mtw", -1000, -1000, 200, 200, 10, hills);
  const std::string grid = dir_.file("hills.asc"), tif = dir_.file("hills.tif"), shed = dir_.file("shed.tif"),
                    out = dir_.file("shed.asc");
  {
    std::ofstream g(grid);
    g << "ncols 200\nnrows 200\nxllcorner -1000\nyllcorner -1000\ncellsize 10\nNODATA_value -111111\n";
    g.precision(12);
    for (int r = 0; r < 200; ++r) {
      for (int c = 0; c < 200; ++c) {
        double h = kNoHeight;
        mtr_->GetPoint(h, r, c, nullptr);
        g << h << ' ';
      }
      g << '\n';
    }
  }
  const double ox = 35, oy = -25, radius = 700;  // our X north, Y east
  ASSERT_TRUE(Shell("gdal_translate -of GTiff '" + grid + "' '" + tif + "'"));
  std::ostringstream cmd;
  cmd << "gdal_viewshed -ox " << oy << " -oy " << ox << " -oz 5 -tz 0 -md " << radius
      << " -cc 0.85714 -vv 255 -iv 0 -ov 0 '" << tif << "' '" << shed << "'";
  ASSERT_TRUE(Shell(cmd.str()));
  ASSERT_TRUE(Shell("gdal_translate -of AAIGrid '" + shed + "' '" + out + "'"));
  const Grid seen = ReadGrid(out);
  ASSERT_FALSE(seen.values.empty());

  const int n = Build("hills.rsw", Parm(ox, oy, radius));
  ASSERT_GT(n, 0);
  TRst* r = Raster(n);
  ASSERT_NE(r, nullptr);
  const double ex = r->MeterInElementX(), ey = r->MeterInElementY();
  int compared = 0, agreed = 0, inRange = 0;
  for (int i = 0; i < r->Height(); ++i)
    for (int j = 0; j < r->Width(); ++j) {
      // The element's centre, and the grid cell holding it.
      const double x = r->LocationX() + (r->Height() - i - 0.5) * ex, y = r->LocationY() + (j + 0.5) * ey;
      const double d = std::hypot(x - ox, y - oy);
      if (d < 30 || d > radius - 30 || x < -970 || x > 970 || y < -970 || y > 970) continue;
      ++inRange;
      int value = 0;
      r->GetPoint(value, i, j);
      const double shed = seen.At(x, y);
      if ((value != 2 && value != 3) || shed < 0) continue;
      ++compared;
      agreed += (value == 2) == (shed > 0);
    }
  RecordProperty("agreed", agreed);
  RecordProperty("compared", compared);
  RecordProperty("inRange", inRange);
  ASSERT_GT(inRange, 1000);
  EXPECT_GT(compared, inRange * 9 / 10);
  EXPECT_GE(agreed, compared * 9 / 10) << agreed << " of " << compared;
}

// The zone over a document whose only heights are one height matrix held by
// its chain reads the matrix's heights at once; the zone is element for
// element the one built from the document's height query point by point,
// and a query that answers otherwise than the matrix is still the one
// obeyed.
TEST_F(Zone, MatrixReadAtOnceGivesTheSameZone) {
  auto hills = [](double x, double y) { return 100 + 30 * std::sin(x / 170) * std::cos(y / 130) + 0.02 * x; };
  // The matrix ends 300 m east of the observer, so part of the circle has
  // no height.
  MatrixFile("hills.mtw", -1000, -1000, 200, 150, 10, hills);
  // Written out and read again, so the chain's own opening sees the heights.
  mtr_->Close();
  ASSERT_NE(mtr_->Open(U(dir_.file("hills.mtw")).c_str(), 0x80000000u), 0);
  const Surface matrix = surface_;
  int calls = 0;
  const TBUILDZONEVISIBILITY p = Parm(35, 200, 700);
  struct Run {
    const char* what;
    bool fileInChain;
    double shift;  // added to the document's heights east of Y = 250
  } runs[] = {{"point by point", false, 0}, {"matrix at once", true, 0}, {"query differs", true, 4}};
  std::vector<int> zones, counts;
  for (const Run& run : runs) {
    SCOPED_TRACE(run.what);
    if (run.fileInChain) {
      ASSERT_NE(item_->Open(U(dir_.file("hills.mtw")).c_str(), 0, 1), 0);
    }
    ASSERT_EQ(item_->GetMtr() != nullptr, run.fileInChain);
    Relief([&, shift = run.shift](double x, double y) {
      ++calls;
      const double h = matrix(x, y);
      return h == kNoHeight || y <= 250 ? h : h + shift;
    });
    calls = 0;
    const int n = Build(std::string("zone") + std::to_string(zones.size()) + ".rsw", p);
    ASSERT_GT(n, 0);
    zones.push_back(n);
    counts.push_back(calls);
  }
  // The document's region grows by the matrix's frame once its file is in
  // the chain: the zones are compared over the same plane points, whose
  // elements lie on the same lattice in both rasters.
  TRst* first = Raster(zones[0]);
  TRst* second = Raster(zones[1]);
  ASSERT_TRUE(first && second);
  const double ex = first->MeterInElementX(), ey = first->MeterInElementY();
  ASSERT_EQ(std::remainder(first->LocationX() - second->LocationX(), ex), 0);
  ASSERT_EQ(std::remainder(first->LocationY() - second->LocationY(), ey), 0);
  int visible = 0, hidden = 0, edge = 0, changed = 0;
  for (double x = p.PointX - 750; x <= p.PointX + 750; x += ex)
    for (double y = p.PointY - 750; y <= p.PointY + 750; y += ey) {
      // The centre of the element holding (x, y) in the first raster.
      const double cx = first->LocationX() + (std::floor((x - first->LocationX()) / ex) + 0.5) * ex;
      const double cy = first->LocationY() + (std::floor((y - first->LocationY()) / ey) + 0.5) * ey;
      const int value = At(zones[0], cx, cy);
      ASSERT_EQ(value, At(zones[1], cx, cy)) << cx << ", " << cy;
      visible += value == kZoneVisible;
      hidden += value == kZoneHiddenUnion;
      edge += value == kZoneEdge;
      changed += value != At(zones[2], cx, cy);
    }
  EXPECT_GT(visible, 1000);
  EXPECT_GT(hidden, 1000);
  EXPECT_GT(edge, 100);
  // The matrix was read at once (a few sample queries), the other runs
  // asked the query for every element within the radius.
  EXPECT_GT(counts[0], 10000);
  EXPECT_LT(counts[1], 1000);
  EXPECT_GT(counts[2], 10000);
  // The raised heights change what is seen.
  EXPECT_GT(changed, 10);
}

}  // namespace
}  // namespace kst

namespace kst {
namespace {

// A deterministic pseudo-random relief: heights of 0 to 80 m at the corners
// of a 100 m lattice, bilinear between them, with up to 2 m of noise per
// 10 m element (integer hashing and plain arithmetic only).
uint32_t Mix(uint32_t v) {
  v ^= v >> 16;
  v *= 0x7feb352dU;
  v ^= v >> 15;
  v *= 0x846ca68bU;
  v ^= v >> 16;
  return v;
}
double Noise(int i, int j) { return double(Mix(uint32_t(i) * 73856093U ^ uint32_t(j) * 19349663U) % 8001) / 100; }
double RandomRelief(double x, double y) {
  const double u = (x + 1000) / 100, v = (y + 1000) / 100;
  const int i = int(std::floor(u)), j = int(std::floor(v));
  const double fu = u - i, fv = v - j;
  const double coarse = Noise(i, j) * (1 - fu) * (1 - fv) + Noise(i + 1, j) * fu * (1 - fv) +
                        Noise(i, j + 1) * (1 - fu) * fv + Noise(i + 1, j + 1) * fu * fv;
  const int ci = int(std::floor(x / 10)), cj = int(std::floor(y / 10));
  return coarse + double(Mix(uint32_t(ci) * 7919U + uint32_t(cj) * 104729U + 5U) % 201) / 100;
}

// Zones over a random relief, two into each raster (intersection, then
// union with a sector and a raised target), the heights ending 700 m east
// so rays meet elements without height: the whole rasters are the same
// with one worker and with many, and equal the zone as first recorded
// (its fingerprint below).
TEST_F(Zone, RandomReliefWholeRasterWithOneOrManyWorkers) {
  MatrixFile("random.mtw", -1000, -1000, 200, 170, 10, RandomRelief);
  mtr_->Close();
  ASSERT_NE(mtr_->Open(U(dir_.file("random.mtw")).c_str(), 0x80000000u), 0);
  ASSERT_NE(item_->Open(U(dir_.file("random.mtw")).c_str(), 0, 1), 0);
  struct Step {
    const char* file;
    double x, y, radius, azimuth, angle, target;
    int style;
  } steps[] = {{"meet", 35, -25, 700, 0, 0, 0, 0},
               {"meet", -200, 450, 600, 0, 0, 0, 0},
               {"join", 35, -25, 700, 0, 0, 0, 1},
               {"join", 300, 300, 650, 1.0, 2.0, 3, 1}};
  const int saved = TVisibilityZ::Workers();
  std::vector<std::vector<int>> rasters[2];
  const int workers[2] = {1, 8};
  for (int w = 0; w < 2; ++w) {
    TVisibilityZ::SetWorkers(workers[w]);
    for (const Step& s : steps) {
      SCOPED_TRACE(s.file);
      TBUILDZONEVISIBILITY p = Parm(s.x, s.y, s.radius, s.style);
      p.Azimuth = s.azimuth;
      p.Angle = s.angle;
      p.TargetHeight = s.target;
      const int n = Build(std::string(s.file) + std::to_string(workers[w]) + ".rsw", p);
      ASSERT_GT(n, 0);
      rasters[w].push_back(Elements(n));
      mapCloseRst(handle_, n);
    }
  }
  TVisibilityZ::SetWorkers(saved);
  uint64_t fingerprint = 1469598103934665603ULL;
  int counts[16] = {};
  for (size_t k = 0; k < rasters[0].size(); ++k) {
    ASSERT_EQ(rasters[0][k], rasters[1][k]) << "zone " << k;
    fingerprint = (fingerprint ^ rasters[0][k].size()) * 1099511628211ULL;
    for (int e : rasters[0][k]) {
      fingerprint = (fingerprint ^ uint64_t(e)) * 1099511628211ULL;
      ++counts[e & 15];
    }
  }
  EXPECT_GT(counts[kZoneVisible], 2000);
  EXPECT_GT(counts[kZoneHiddenUnion], 10000);
  EXPECT_GT(counts[kZoneHiddenIntersection], 10000);
  EXPECT_GT(counts[kZoneEdge], 1000);
  EXPECT_EQ(fingerprint, 808811209758959188ULL);
}

}  // namespace
}  // namespace kst
