// Filling a container file by its border: every element whose centre lies
// inside the border gets the value and every other element keeps its own,
// judged by GDAL's gdal_rasterize of the same polygon and by an
// independent even-odd test of each element centre; each element width;
// edits still in the block pool; the display reader clipped by the border;
// the mask setter and bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "kstmap/rmfblocks.h"
#include "objects/kst_dataedit.h"
#include "objects/kst_objdesc.h"
#include "raster/kst_rmf.h"
#include "raster/kst_rst_show.h"
#include "raster/rmf_fixture.h"
#include "render/kst_paint_control.h"

using kst::TDataEdit;
using kst::TPaintControl;
using kst::TRmf;
using kst::test::HasProgram;
using kst::test::ReadBytes;
using kst::test::ScratchDir;
using rmftest::Wide;

namespace {

using Ring = std::vector<std::pair<double, double>>;  // (column, row) in elements

// A concave ring reaching over several blocks, with a hole, at fractional
// positions so that no element centre lies on an edge.
const std::vector<Ring> kRings = {
    {{100.25, 90.5}, {900.75, 60.25}, {960.5, 700.75}, {820.25, 880.5}, {560.5, 620.25}, {130.75, 860.5}},
    {{300.5, 560.25}, {420.75, 580.5}, {350.25, 690.75}}};

// Casts a ray from (x, y) towards greater x and flips the answer at each edge it meets. All rings
// share one flag, so a hole turns inside back to outside. At (350.5, 600.5) the ray meets the
// outer ring once, near x 951, and the hole once, near x 408: two flips, so outside.
bool Inside(const std::vector<Ring>& rings, double x, double y) {
  bool in = false;
  for (const Ring& ring : rings)
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
      const auto& a = ring[i];
      const auto& b = ring[j];
      // An end exactly at y counts as below, so a ray through a vertex is not miscounted.
      // Horizontal edges drop out here, so the division never gets two equal y values.
      if ((a.second > y) != (b.second > y) &&
          x < (b.first - a.first) * (y - a.second) / (b.second - a.second) + a.first)
        in = !in;
    }
  return in;
}

// Shortest distance to the edges of the rings, the closing edge from last point to first included.
// A ring must not repeat its first point: the edge of zero length would make t a division by zero.
double EdgeDistance(const std::vector<Ring>& rings, double x, double y) {
  double best = 1e300;
  for (const Ring& ring : rings)
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
      const double dx = ring[i].first - ring[j].first, dy = ring[i].second - ring[j].second;
      // The foot of the perpendicular along the edge, 0 at point j and 1 at point i; the clamp
      // moves a foot beyond the ends to the nearer end point.
      const double t = std::clamp(((x - ring[j].first) * dx + (y - ring[j].second) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
      best = std::min(best, std::hypot(ring[j].first + t * dx - x, ring[j].second + t * dy - y));
    }
  return best;
}

// Gives each ring a subject of its own: subject 0 is there after Create, and CreateSubject adds
// one for each further ring. Points go in as (column, row), and the first is appended again
// because the rings are kept open.
void SetBorder(TRmf& rmf, const std::vector<Ring>& rings) {
  TDataEdit border;
  ASSERT_GT(border.Create(int(kst::kIdDouble2), 0), 0);
  for (size_t k = 0; k < rings.size(); ++k) {
    if (k > 0) {
      ASSERT_GT(border.CreateSubject(), 0);
    }
    for (const auto& p : rings[k]) border.AppendPointSubject(int(k), p.first, p.second);
    border.AppendPointSubject(int(k), rings[k][0].first, rings[k][0].second);
  }
  ASSERT_EQ(rmf.SetBorder(&border), 1);
}

// The rings burnt by gdal_rasterize into a width x height byte mask (x the
// column, y minus the row); empty when GDAL is missing.
std::vector<unsigned char> GdalMask(const ScratchDir& dir, const std::vector<Ring>& rings, int width, int height) {
  if (!HasProgram("gdal_rasterize")) return {};
  {
    // The inner scope closes the stream, so the whole text is written before gdal_rasterize reads
    // it.
    std::ofstream json(dir.file("border.geojson"));
    json << "{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\",\"properties\":{},"
            "\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[";
    for (size_t k = 0; k < rings.size(); ++k) {
      json << (k ? "," : "") << "[";
      // Runs one step past the end and wraps to point 0, as a GeoJSON ring must end where it
      // began.
      for (size_t i = 0; i <= rings[k].size(); ++i) {
        const auto& p = rings[k][i % rings[k].size()];
        json << (i ? "," : "") << "[" << p.first << "," << -p.second << "]";
      }
      json << "]";
    }
    json << "]}}]}";
  }
  std::ostringstream command;
  // The -te values are xmin ymin xmax ymax, and with -ts equal to the raster size one pixel is one
  // element. ENVI data is raw bytes without a header, so byte r * width + c is element (r, c).
  command << "gdal_rasterize -q -burn 1 -ot Byte -of ENVI -init 0 -te 0 " << -height << " " << width << " 0 -ts "
          << width << " " << height << " '" << dir.file("border.geojson") << "' '" << dir.file("border.raw")
          << "' > /dev/null 2>&1";
  // A failed run gives the same empty result as a missing program; the caller then judges by
  // Inside.
  if (std::system(command.str().c_str()) != 0) return {};
  return ReadBytes(dir.file("border.raw"));
}

// Stays within 0 to 198, so no element holds the fill value 250 beforehand; row 1, column 2 gives
// 13.
int Pattern(int r, int c) { return (r * 7 + c * 3) % 199; }

// An 8-bit raster 1300 x 900 (blocks of 256: 6 x 4) holding Pattern, one
// block inside the border never written.
void MakeRaster(TRmf& rmf, const std::string& path, int skipRow, int skipColumn) {
  ASSERT_EQ(rmf.Create(Wide(path).c_str(), 1300, 900, 8, 1, 0, 1, nullptr), 1);
  rmf.Label(kst::kLabelRsw);
  for (int br = 0; br < rmf.BlockStringCount(); ++br)
    for (int bc = 0; bc < rmf.BlockColumnCount(); ++bc) {
      // A skip position of -1, -1 matches no block, so the whole raster is written.
      if (br == skipRow && bc == skipColumn) continue;
      // Blocks at the right and lower edges are cut: 1300 columns leave 20 for the sixth block,
      // 900 rows leave 132 for the fourth. The buffer follows the cut size, without padding
      // between rows.
      const int h = rmf.CurrentBlockHeight(br), w = rmf.CurrentBlockWidth(bc);
      std::vector<char> block(size_t(w) * h);
      for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) block[size_t(r) * w + c] = char(Pattern(br * 256 + r, bc * 256 + c));
      ASSERT_GT(rmf.WriteBlock(br, bc, block.data(), int(block.size())), 0);
    }
}

}  // namespace

TEST(RmfFill, FillsExactlyTheElementsInsideTheBorder) {
  ScratchDir dir("rmf_fill_border");
  const int W = 1300, H = 900;
  const std::vector<unsigned char> gdal = GdalMask(dir, kRings, W, H);
  // The GDAL mask and the centre test agree wherever an element's centre
  // is clear of the edges: the oracle of the fill below.
  if (::kst::test::Wanted(!gdal.empty(), "gdal-bin (gdal_rasterize)")) {
    ASSERT_EQ(gdal.size(), size_t(W) * H);
    // Centres within 1e-6 of an edge are not compared, as rounding could decide them either way.
    int disagree = 0;
    for (int r = 0; r < H; ++r)
      for (int c = 0; c < W; ++c)
        if (EdgeDistance(kRings, c + 0.5, r + 0.5) > 1e-6)
          disagree += (gdal[size_t(r) * W + c] == 1) != Inside(kRings, c + 0.5, r + 0.5);
    EXPECT_EQ(disagree, 0);
  }
  // A null paint control is allowed for the fill, and both ways must give the same file.
  for (const bool withPaint : {true, false}) {
    SCOPED_TRACE(withPaint ? "paint control" : "own buffers");
    const std::string path = dir.file(withPaint ? "a.rsw" : "b.rsw");
    TRmf rmf;
    MakeRaster(rmf, path, 1, 2);
    SetBorder(rmf, kRings);
    // Blocks of each kind: outside, inside whole, crossed.
    int kinds[3] = {0, 0, 0};
    for (int i = 0; i < rmf.BlockCount(); ++i) ++kinds[rmf.BlockVisible(i)];
    EXPECT_GT(kinds[0], 0);
    EXPECT_GT(kinds[1], 0);
    EXPECT_GT(kinds[2], 0);
    // Block 8 is the one never written. It must lie wholly inside, or the later check that the
    // fill gave it no data would prove nothing.
    ASSERT_EQ(rmf.BlockVisible(1 * 6 + 2), 1);
    TPaintControl paint;
    ASSERT_EQ(rmf.FillVisiblePart(250, withPaint ? &paint : nullptr), 1);
    ASSERT_NE(rmf.Save(1), 0);
    rmf.Close();

    TRmf back;
    ASSERT_EQ(rmftest::OpenAndRead(back, path, kst::kLabelRsw), 1);
    EXPECT_EQ(back.BlockLength(1 * 6 + 2), 0u) << "a block never written stays so";
    int inside = 0, wrongInside = 0, wrongOutside = 0;
    for (int r = 0; r < H; ++r)
      for (int c = 0; c < W; ++c) {
        if (r / 256 == 1 && c / 256 == 2) continue;
        int v = -1;
        ASSERT_EQ(back.GetPoint(v, r, c), 1);
        const bool in = gdal.empty() ? Inside(kRings, c + 0.5, r + 0.5) : gdal[size_t(r) * W + c] == 1;
        if (in) {
          ++inside;
          wrongInside += v != 250;
        } else {
          wrongOutside += v != Pattern(r, c);
        }
      }
    EXPECT_EQ(wrongInside, 0);
    EXPECT_EQ(wrongOutside, 0);
    // About 480000 elements lie inside when the unwritten block is left out; the bound shows that
    // the loops did compare filled elements.
    EXPECT_GT(inside, 300000);
  }
}

// The triangle reaches column 290 and row 270, past the block edges at 256, so the cut blocks, 44
// columns wide or 24 rows high, are filled too.
TEST(RmfFill, EveryElementWidthIsFilledInItsOwnLayout) {
  ScratchDir dir("rmf_fill_widths");
  // A triangle over the four blocks of a 300 x 280 image.
  const std::vector<Ring> rings = {{{20.5, 30.25}, {290.75, 100.5}, {60.25, 270.75}}};
  struct Case {
    int bits;
    uint32_t label;
    int value;
  };
  const Case cases[] = {{1, kst::kLabelRsw, 1},          {4, kst::kLabelRsw, 9},
                        {8, kst::kLabelRsw, 200},        {16, kst::kLabelRsw, 0x1234},
                        {24, kst::kLabelRsw, 0x123456},  {32, kst::kLabelRsw, 0x654321},
                        {32, kst::kLabelMtw, -5000},     {64, kst::kLabelMtw, 12345}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.bits << " bits, label " << std::hex << k.label);
    TRmf rmf;
    // Both bits and label go into the name, since 32 bits occurs with two labels.
    const std::string path = dir.file("w" + std::to_string(k.bits) + "_" + std::to_string(k.label) + ".rsw");
    ASSERT_EQ(rmf.Create(Wide(path).c_str(), 300, 280, k.bits, 1, 0, 1, nullptr), 1);
    rmf.Label(k.label);
    // Keeps the pattern within the element: 4 bits give 15, 8 bits give 255. From 32 bits on a
    // fixed mask avoids a shift that int cannot hold.
    const int mask = k.bits >= 32 ? 0x7FFFFF : (1 << std::min(k.bits, 24)) - 1;
    // With 1 bit this is a checkerboard, so about half of the elements inside differ from the fill
    // value 1 and have to change.
    auto pattern = [&](int r, int c) { return ((r * 31 + c * 17) & mask) ^ (k.value & 1); };
    for (int r = 0; r < 280; ++r)
      for (int c = 0; c < 300; ++c) {
        if (k.bits == 64) {
          ASSERT_EQ(rmf.PutPoint(double(pattern(r, c)), r, c), 1);
        } else {
          ASSERT_EQ(rmf.PutPoint(pattern(r, c), r, c), 1);
        }
      }
    // Stores the pattern first, so the single edit below is what is still pending when the fill
    // starts.
    ASSERT_EQ(rmf.SaveBuffer(), 1);
    SetBorder(rmf, rings);
    // An edit outside the border still in the pool is neither lost nor
    // overwritten by the fill.
    if (k.bits == 64) {
      ASSERT_EQ(rmf.PutPoint(3.0, 5, 5), 1);
    } else {
      ASSERT_EQ(rmf.PutPoint(k.bits == 1 ? 1 : 3, 5, 5), 1);
    }
    TPaintControl paint;
    ASSERT_EQ(rmf.FillVisiblePart(k.value, &paint), 1);
    ASSERT_NE(rmf.Save(1), 0);
    rmf.Close();
    TRmf back;
    ASSERT_EQ(rmftest::OpenAndRead(back, path, k.label), 1);
    int wrong = 0, inside = 0;
    for (int r = 0; r < 280; ++r)
      for (int c = 0; c < 300; ++c) {
        double v = 0;
        ASSERT_EQ(back.GetPoint(v, r, c), 1);
        const bool in = Inside(rings, c + 0.5, r + 0.5);
        inside += in;
        // Inside, the fill value is expected; element (5, 5) lies outside the triangle and must
        // show its edit; the rest keeps the pattern.
        int expected = in ? k.value : r == 5 && c == 5 ? (k.bits == 1 ? 1 : 3) : pattern(r, c);
        // Elements of 16 bits are compared as signed, so 0xFFFF would count as -1. The largest
        // pattern value is 279 * 31 + 299 * 17 = 13732, which the cast leaves as it is.
        if (k.bits == 16) expected = int(int16_t(uint16_t(expected)));
        wrong += v != double(expected);
      }
    EXPECT_EQ(wrong, 0);
    // The triangle covers about 31100 elements, so the bound fails if the inside test finds too
    // few.
    EXPECT_GT(inside, 20000);
  }
}

TEST(RmfFill, TheDisplayReaderIsClippedByTheBorder) {
  ScratchDir dir("rmf_fill_reader");
  TRmf rmf;
  MakeRaster(rmf, dir.file("r.rsw"), 1, 2);
  SetBorder(rmf, kRings);
  TPaintControl paint;
  int lastIndex = -1;
  char* lastBlock = nullptr;
  int shown = 0, wrong = 0;
  for (int r = 0; r < 900; r += 3)
    for (int c = 0; c < 1300; c += 2) {
      // Starts at -1, so the 0 expected outside the border has to come from the reader.
      int value = -1;
      // lastIndex and lastBlock are handed on from call to call, so neighbouring elements can use
      // the block fetched last.
      const int got = rmf.GetRswPointByBorder(value, r, c, lastIndex, lastBlock, &paint);
      const bool never = r / 256 == 1 && c / 256 == 2;
      const bool in = Inside(kRings, c + 0.5, r + 0.5);
      if (in && !never) {
        ++shown;
        wrong += got != 1 || value != Pattern(r, c);
      } else {
        wrong += got != 0 || value != 0;
      }
    }
  EXPECT_EQ(wrong, 0);
  // One element in six is sampled, which leaves about 80000 inside the border.
  EXPECT_GT(shown, 60000);
  // The block kept is reused only while its number and address are given.
  int value = -1;
  ASSERT_EQ(rmf.GetRswPointByBorder(value, 300, 300, lastIndex, lastBlock, &paint), 1);
  // 300 / 256 is 1 for both row and column, so the block number is 1 * 6 + 1 = 7.
  EXPECT_EQ(lastIndex, 1 * 6 + 1);
  char* kept = lastBlock;
  ASSERT_EQ(rmf.GetRswPointByBorder(value, 301, 301, lastIndex, lastBlock, &paint), 1);
  EXPECT_EQ(lastBlock, kept);
  EXPECT_EQ(value, Pattern(301, 301));
  // Outside the image, or without a paint control.
  EXPECT_EQ(rmf.GetRswPointByBorder(value, -1, 0, lastIndex, lastBlock, &paint), 0);
  EXPECT_EQ(rmf.Error(), 60005);
  EXPECT_EQ(rmf.GetRswPointByBorder(value, 0, 1300, lastIndex, lastBlock, &paint), 0);
  EXPECT_EQ(rmf.Error(), 60005);
  // The position is valid again, so the null paint control is the only reason left to refuse.
  EXPECT_EQ(rmf.GetRswPointByBorder(value, 300, 300, lastIndex, lastBlock, nullptr), 0);
  EXPECT_EQ(rmf.Error(), 60040);
}

TEST(RmfFill, BadInputChangesNothing) {
  ScratchDir dir("rmf_fill_bad");
  const std::string path = dir.file("r.rsw");
  {
    TRmf rmf;
    MakeRaster(rmf, path, -1, -1);
    SetBorder(rmf, kRings);
    TPaintControl paint;
    // The block helpers refuse what they cannot address.
    EXPECT_EQ(rmf.FillBlock(-1, 0, &paint), nullptr);
    EXPECT_EQ(rmf.Error(), 60040);
    // Block columns run from 0 to 5, so 6 is the first one out of range.
    EXPECT_EQ(rmf.FillBlock(0, 6, &paint), nullptr);
    EXPECT_EQ(rmf.FillBlock(0, 0, nullptr), nullptr);
    rmf.PseudoCode(17);
    // The buffer returned is filled with the pseudo code set above, checked at its first and last
    // byte.
    char* filled = rmf.FillBlock(0, 0, &paint);
    ASSERT_NE(filled, nullptr);
    EXPECT_EQ(filled[0], 17);
    EXPECT_EQ(filled[256 * 256 - 1], 17);
    kst::RMFSHOWSTATE state;
    std::vector<char> block(256 * 256, 0);
    EXPECT_EQ(rmf.FillVisiblePartBlock256(0, 0, 5, block.data(), &paint, state), 0);  // no mask
    EXPECT_EQ(rmf.Error(), 60040);
    // One bit per element: a row of 256 takes 8 words of 32 bits, and 256 rows take 2048 words.
    std::vector<uint32_t> bits(256 / 32 * 256, 0);
    EXPECT_EQ(rmf.BuildBorderMask(0, 6, bits.data(), 256), 0);
    EXPECT_EQ(rmf.BuildBorderMask(0, 0, bits.data(), 200), 0);  // pitch not a multiple of 32
    ASSERT_EQ(rmf.BuildBorderMask(0, 0, bits.data(), 256), 1);
    // The mask reaches the block fill through the state, and Pitch must cover the 256 columns of
    // the block; 256 is also the pitch the mask was built with.
    state.BitMask = bits.data();
    state.Pitch = 128;  // narrower than the block
    EXPECT_EQ(rmf.FillVisiblePartBlock256(0, 0, 5, block.data(), &paint, state), 0);
    state.Pitch = 256;
    EXPECT_GT(rmf.FillVisiblePartBlock256(0, 0, 5, block.data(), &paint, state), 0);
    ASSERT_NE(rmf.Save(1), 0);
    rmf.Close();
  }
  // Read after the writable file was saved and closed, as the baseline for the read-only part.
  const std::vector<unsigned char> before = ReadBytes(path);
  TRmf rmf;
  ASSERT_EQ(rmftest::OpenAndRead(rmf, path, kst::kLabelRsw, 0x80000000u), 1);
  TPaintControl paint;
  EXPECT_EQ(rmf.FillVisiblePart(1, &paint), 0);
  EXPECT_EQ(rmf.Error(), 60004);
  TRmf closed;
  EXPECT_EQ(closed.FillVisiblePart(1, &paint), 0);
  EXPECT_EQ(closed.Error(), 60006);
  rmf.Close();
  EXPECT_EQ(ReadBytes(path), before);
}

TEST(RmfFill, TheMaskSetterTakesIntegerMetricsOfWritableFiles) {
  ScratchDir dir("rmf_fill_mask");
  const std::string path = dir.file("m.rsw");
  TRmf rmf;
  ASSERT_EQ(rmf.Create(Wide(path).c_str(), 64, 64, 8, 1, 0, 1, nullptr), 1);
  rmf.Label(kst::kLabelRsw);
  HRMF h = reinterpret_cast<HRMF>(&rmf);
  TDataEdit wrongKind;
  ASSERT_GT(wrongKind.Create(int(kst::kIdDouble2), 0), 0);
  wrongKind.AppendPoint(1, 2);
  TDataEdit mask;
  ASSERT_GT(mask.Create(int(kst::kIdLong2), 0), 0);
  // Four subjects of two points each; subject r runs along row r from column 2 to column 10 + r.
  for (int r = 0; r < 4; ++r) {
    if (r > 0) {
      ASSERT_GT(mask.CreateSubject(), 0);
    }
    mask.AppendPointSubject(r, 2, r);
    mask.AppendPointSubject(r, 10 + r, r);
  }
  EXPECT_EQ(rmfSetMask(0, &mask), 0);
  EXPECT_EQ(rmfSetMask(h, nullptr), 0);
  EXPECT_EQ(rmfSetMask(h, &wrongKind), 0);
  // None of the three refused calls may switch on the display by mask.
  EXPECT_EQ(rmf.GetShowByMask(), 0);
  ASSERT_EQ(rmfSetMask(h, &mask), 1);
  EXPECT_EQ(rmf.GetShowByMask(), 1);
  // Four subjects give 3, because the count leaves out subject 0.
  EXPECT_EQ(rmf.GetMask()->SubjectCount(), 3);
  // The file's own mask editor is taken as it is.
  rmf.ShowByMask(0);
  // Source and target are the same object here; a setter that cleared its mask before copying
  // would lose it.
  ASSERT_EQ(rmfSetMask(h, rmf.GetMask()), 1);
  EXPECT_EQ(rmf.GetShowByMask(), 1);
  EXPECT_EQ(rmf.GetMask()->SubjectCount(), 3);
  ASSERT_NE(rmf.Save(1), 0);
  rmf.Close();
  // A read-only file: 0, the error code cleared, the mask kept.
  TRmf ro;
  ASSERT_EQ(rmftest::OpenAndRead(ro, path, kst::kLabelRsw, 0x80000000u), 1);
  // Plants an error code so that its clearing by the refused call can be seen.
  ro.Error(60003);
  TDataEdit other;
  ASSERT_GT(other.Create(int(kst::kIdLong2), 0), 0);
  other.AppendPoint(0, 0);
  other.AppendPoint(5, 0);
  // The mask offered is of the accepted kind, so the read-only file is the reason for the refusal.
  // It has one subject and would bring the count to 0 if it were taken.
  EXPECT_EQ(rmfSetMask(reinterpret_cast<HRMF>(&ro), &other), 0);
  EXPECT_EQ(ro.Error(), 0);
  EXPECT_EQ(ro.GetMask()->SubjectCount(), 3);
}
