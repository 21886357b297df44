// The clip frame of a TIFF companion over a real TIFF and its overview
// file: a frame of a main contour and two holes clips painting at once, its
// overview tester holds the same contours at a quarter of their
// coordinates, reopening restores it with its visibility, deletion and
// visibility changes are kept in the file, and frame blocks corrupted in
// their parameters or counts are ignored or read only as far as the block
// goes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "kstgeom.h"
#include "objects/kst_dataedit.h"
#include "objects/kst_objdesc.h"
#include "platform/kst_text.h"
#include "raster/kst_ttif.h"

namespace kst {
namespace {

using test::HasProgram;
using test::ScratchDir;
using test::WriteBytes;
using test::WriteText;

bool Shell(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()) == 0; }

constexpr int kW = 80, kH = 60;

std::string MakeTif(const ScratchDir& dir) {
  std::vector<unsigned char> raw;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) raw.push_back(uint8_t(x * 3 + y * 5 + 1));
  const std::string src = dir.file("img.raw"), tif = dir.file("img.tif");
  WriteBytes(src, raw);
  WriteText(src + ".hdr", "ENVI\nsamples = 80\nlines = 60\nbands = 1\nheader offset = 0\n"
                          "file type = ENVI Standard\ndata type = 1\ninterleave = bsq\nbyte order = 0\n");
  return Shell("gdal_translate -q " + src + " " + tif) ? tif : "";
}

struct Box {
  double c1, r1, c2, r2;  // columns and rows of the corners
};
// The main contour and two holes, in pixels of the full image.
const Box kOuter{8, 4, 72, 52}, kHoleA{16, 12, 32, 28}, kHoleB{48, 32, 64, 44};

void AddBox(TDataEdit& metric, int subject, const Box& b) {
  if (subject > 0) metric.CreateSubject();
  for (auto [c, r] : {std::pair{b.c1, b.r1}, {b.c2, b.r1}, {b.c2, b.r2}, {b.c1, b.r2}, {b.c1, b.r1}})
    metric.AppendPointSubject(subject, c, r);
}

bool In(const Box& b, double c, double r) { return c > b.c1 && c < b.c2 && r > b.r1 && r < b.r2; }
bool InFrame(double c, double r) { return In(kOuter, c, r) && !In(kHoleA, c, r) && !In(kHoleB, c, r); }

std::unique_ptr<TTif> Open(const std::string& path) {
  auto t = std::make_unique<TTif>();
  if (!t->Open(Utf8ToUtf16(path).c_str())) return nullptr;
  return t;
}

// Which pixels of a full-level painting (one metre a pixel, no offset)
// were painted: 1, else 0.
std::vector<int> Painted(TTif& tif) {
  std::vector<RGBQUAD> pic(size_t(kW) * kH, RGBQUAD{1, 2, 3, 4});
  RECT rect{0, 0, kW, kH};
  tif.Paint(nullptr, pic.data(), kW, kH, &rect, kH, 0, 1.0);
  std::vector<int> out(size_t(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) out[size_t(y) * kW + x] = pic[size_t(kH - 1 - y) * kW + x].rgbReserved == 255;
  return out;
}

int ClipErrors(const std::vector<int>& painted, bool clipped) {
  int wrong = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (painted[size_t(y) * kW + x] != (clipped ? InFrame(x + 0.5, y + 0.5) : 1)) ++wrong;
  return wrong;
}

class TifFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    KST_NEED(HasProgram("gdal_translate"), "gdal-bin (gdal_translate)");
    path_ = MakeTif(dir_);
    ASSERT_FALSE(path_.empty());
  }
  ScratchDir dir_{"ttif_frame"};
  std::string path_;
};

TEST_F(TifFrame, ThreeContoursClipAndComeBack) {
  {
    auto tif = Open(path_);
    ASSERT_TRUE(tif);
    EXPECT_FALSE(tif->GetFrameVisible());
    TDataEdit none;
    EXPECT_EQ(tif->GetFrame(&none), 0);
    EXPECT_EQ(tif->SetFrameVisible(true), 0);
    EXPECT_EQ(ClipErrors(Painted(*tif), false), 0);

    TDataEdit frame;
    frame.Create(int(kIdDouble2), 0);
    AddBox(frame, 0, kOuter);
    AddBox(frame, 1, kHoleA);
    AddBox(frame, 2, kHoleB);
    ASSERT_EQ(tif->SetFrame(&frame, 1), 1);
    EXPECT_TRUE(tif->GetFrameVisible());
    EXPECT_EQ(tif->frameParm.contourType, 5u);
    EXPECT_EQ(tif->frameParm.contourCount, 3u);
    EXPECT_EQ(ClipErrors(Painted(*tif), true), 0);

    // The overview's tester: the same contours at a quarter of the size.
    const HPOINTIN full = tif->MainReader()->FrameTester(), quarter = tif->TofReader()->FrameTester();
    ASSERT_TRUE(full && quarter);
    ASSERT_EQ(geomGetSubjectCount(quarter), 3);
    for (int s = 0; s < 3; ++s) {
      ASSERT_EQ(geomGetPointCount(quarter, s), geomGetPointCount(full, s));
      for (int k = 0; k < geomGetPointCount(full, s); ++k) {
        double x1, y1, x4, y4;
        ASSERT_TRUE(geomGetPoint(full, s, k, &x1, &y1) && geomGetPoint(quarter, s, k, &x4, &y4));
        EXPECT_DOUBLE_EQ(x4, x1 * 0.25);
        EXPECT_DOUBLE_EQ(y4, y1 * 0.25);
      }
    }
    EXPECT_TRUE(geomIsPointInsidePolygon(quarter, 3, 2));      // the outer box at a quarter
    EXPECT_FALSE(geomIsPointInsidePolygon(quarter, 6, 5));     // hole A at a quarter

    ASSERT_EQ(tif->SetFrameVisible(false), 1);
    EXPECT_FALSE(tif->GetFrameVisible());
    EXPECT_EQ(ClipErrors(Painted(*tif), false), 0);
  }
  {
    // Reopened: the frame and its visibility (off) from the overview file.
    auto tif = Open(path_);
    ASSERT_TRUE(tif);
    EXPECT_FALSE(tif->GetFrameVisible());
    EXPECT_EQ(tif->frameParm.absent, 0u);
    EXPECT_EQ(ClipErrors(Painted(*tif), false), 0);
    ASSERT_EQ(tif->SetFrameVisible(true), 1);
    TDataEdit back;
    ASSERT_EQ(tif->GetFrame(&back), 1);
    ASSERT_EQ(back.SubjectCount(), 2);
    const Box boxes[] = {kOuter, kHoleA, kHoleB};
    for (int s = 0; s < 3; ++s) {
      ASSERT_EQ(back.SubjectPointCount(s), 5);
      double x, y;
      ASSERT_TRUE(back.PointXY(3, s, x, y));
      EXPECT_EQ(x, boxes[s].c2);
      EXPECT_EQ(y, boxes[s].r2);
    }
  }
  {
    auto tif = Open(path_);
    ASSERT_TRUE(tif);
    EXPECT_TRUE(tif->GetFrameVisible());
    EXPECT_EQ(ClipErrors(Painted(*tif), true), 0);
    ASSERT_EQ(tif->DeleteFrame(), 1);
    TDataEdit none;
    EXPECT_EQ(tif->GetFrame(&none), 0);
    EXPECT_EQ(tif->SetFrameVisible(true), 0);
    EXPECT_EQ(ClipErrors(Painted(*tif), false), 0);
  }
  {
    auto tif = Open(path_);
    ASSERT_TRUE(tif);
    EXPECT_FALSE(tif->GetFrameVisible());
    EXPECT_EQ(tif->frameParm.absent, 1u);
    EXPECT_EQ(ClipErrors(Painted(*tif), false), 0);
  }
}

TEST_F(TifFrame, RefusedContoursKeepThePreviousFrame) {
  auto tif = Open(path_);
  ASSERT_TRUE(tif);
  TDataEdit frame;
  frame.Create(int(kIdDouble2), 0);
  AddBox(frame, 0, kOuter);
  ASSERT_EQ(tif->SetFrame(&frame, 0), 1);
  EXPECT_EQ(tif->frameParm.contourType, 0u);
  const HPOINTIN before = tif->MainReader()->FrameTester();
  TDataEdit empty;
  EXPECT_EQ(tif->SetFrame(&empty, 1), 0);  // no metric record
  EXPECT_EQ(tif->SetFrame(nullptr, 1), 0);
  TDataEdit hollow;
  hollow.Create(int(kIdDouble2), 0);
  AddBox(hollow, 0, kOuter);
  hollow.CreateSubject();  // a contour without points
  EXPECT_EQ(tif->SetFrame(&hollow, 1), 0);
  EXPECT_EQ(tif->MainReader()->FrameTester(), before);
  EXPECT_EQ(tif->frameParm.contourCount, 1u);
  EXPECT_TRUE(tif->GetFrameVisible());
}

// Patches of the stored frame block: parameters out of range are ignored
// (no tester, painting does not clip); counts beyond the block are held to
// it, and the contours read before the bad one stay.
TEST_F(TifFrame, CorruptFrameBlocksAreIgnoredOrCut) {
  int64_t offset = 0;
  uint32_t size = 0;
  {
    auto tif = Open(path_);
    ASSERT_TRUE(tif);
    TDataEdit frame;
    frame.Create(int(kIdDouble2), 0);
    AddBox(frame, 0, kOuter);
    AddBox(frame, 1, kHoleA);
    ASSERT_EQ(tif->SetFrame(&frame, 1), 1);
    offset = tif->TofReader()->frameOffset;
    size = tif->TofReader()->frameSize;
    ASSERT_GT(offset, 0);
    ASSERT_EQ(size, 16u + 2 * (4 + 5 * 16));
  }
  const std::string tof = dir_.file("img.tof");
  auto patch = [&](int64_t at, uint32_t value) {
    std::fstream f(tof, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    f.write(reinterpret_cast<const char*>(&value), 4);
  };
  struct Case {
    const char* name;
    int64_t at;  // from the frame offset
    uint32_t value;
    int contours;  // contours in effect after reopening; 0 none
  } cases[] = {
      {"type 6", 8, 6, 0},
      {"absent 2", 0, 2, 0},
      {"visible 2", 4, 2, 0},
      {"no contours", 12, 0, 0},
      {"contour count past the block", 12, 0x7FFFFFFF, 2},
      {"second contour longer than the block", 16 + 4 + 80, 0x10000000, 1},
      {"first contour of no points", 16, 0, 0},
      {"first contour longer than the file", 16, 0xFFFFFFFF, 0},
      {"intact", 0, 0, 2},
  };
  const std::vector<unsigned char> good = test::ReadBytes(tof);
  for (const Case& c : cases) {
    WriteBytes(tof, good);
    if (std::string(c.name) != "intact") patch(offset + c.at, c.value);
    auto tif = Open(path_);
    ASSERT_TRUE(tif) << c.name;
    const HPOINTIN tester = tif->MainReader()->FrameTester();
    EXPECT_EQ(tester ? geomGetSubjectCount(tester) : 0, c.contours) << c.name;
    EXPECT_EQ(tif->GetFrameVisible(), c.contours > 0) << c.name;
    EXPECT_EQ(ClipErrors(Painted(*tif), false) == 0, c.contours == 0) << c.name;
  }
}

}  // namespace
}  // namespace kst
