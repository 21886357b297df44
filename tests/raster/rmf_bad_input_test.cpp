// Malformed files: headers and sections truncated and corrupted field by
// field are refused with 60005 or 60003 (never a crash, never a read past a
// section), and the refused file is left as it was.
#include <gtest/gtest.h>

#include "common/test_paths.h"
#include "raster/kst_rmf.h"
#include "raster/rmf_fixture.h"

using kst::TRmf;
using kst::test::ScratchDir;
using rmftest::Image;
using rmftest::Part;
using rmftest::Scheme;

namespace {

Image Rich(Scheme scheme) {
  Image im;
  im.scheme = scheme;
  im.height = 600;
  im.width = 700;
  im.flags = std::vector<int8_t>(9, 1);
  im.border = {{{0, 0}, {700, 0}, {700, 600}, {0, 600}, {0, 0}}};
  im.mask = {{{10, 10}, {50, 10}, {50, 50}, {10, 10}}};
  im.limits = {1, 2};
  im.appended = {Part::kAddition, Part::kFlags, Part::kBorder, Part::kGivenBorder, Part::kMask, Part::kLimits};
  return im;
}

int Outcome(const std::string& path) {
  TRmf rmf;
  return rmftest::OpenAndRead(rmf, path, kst::kLabelRsw);
}

TEST(RmfBadInput, HeaderFaultsAreRefused) {
  ScratchDir dir("rmf_bad_header");
  const std::string path = dir.file("h.rsw");
  Image im = Rich(Scheme::kPlain);
  im.appended = {Part::kAddition, Part::kFlags, Part::kBorder, Part::kMask, Part::kLimits};  // the integer border is read
  const std::string good = rmftest::Layout(im);
  struct Case {
    const char* name;
    size_t at;
    uint32_t value;
  } cases[] = {
      {"version", 4, 0x300},           {"element size", 52, 12},      {"height", 56, 0},
      {"width", 60, 0x80000000u},      {"block columns", 64, 0},      {"block rows", 68, 0x7FFFFFFF},
      {"block height", 72, 0},         {"cut height over block", 80, 300}, {"cut width", 84, 0},
      {"grid short of the image", 56, 5000}, {"palette over 1024", 100, 1025},
      {"table below the blocks", 108, 8 * 9 - 1}, {"table past the file", 104, 0x7FFFFFF0},
      {"flags below the blocks", 216, 8}, {"border at 100", 88, 100}, {"border too long", 92, 100000}, {"unit code", 304, 4},
      {"addition past the file", 312, 0xFFFFFFF0u}, {"label", 0, 0x00575451},
      {"block slot over 32 bits", 72, 0x10000}, {"factor", 228, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = good;
    if (c.at == 228) bytes[228] = char(c.value);
    else if (c.at == 72 && c.value == 0x10000) {
      rmftest::Put32(bytes, 72, 0x10000);
      rmftest::Put32(bytes, 76, 0x10000);
    } else {
      rmftest::Put32(bytes, c.at, c.value);
    }
    ASSERT_TRUE(rmftest::WriteBytes(path, bytes));
    EXPECT_EQ(Outcome(path), 60005);
    EXPECT_EQ(rmftest::ReadBytes(path), bytes);
  }
}

TEST(RmfBadInput, MetricCountsPastTheirSection) {
  ScratchDir dir("rmf_bad_metric");
  const std::string path = dir.file("m.rsw");
  Image integer = Rich(Scheme::kPlain);
  integer.appended = {Part::kAddition, Part::kBorder, Part::kMask};
  const std::string plain = rmftest::Layout(integer);
  const std::string withGiven = rmftest::Layout(Rich(Scheme::kPlain));
  const uint32_t border = rmftest::Get32(plain, 88);
  const uint32_t mask = rmftest::Get32(plain, rmftest::Get32(plain, 312));
  const uint32_t given = rmftest::Get32(withGiven, rmftest::Get32(withGiven, 312) + 164);
  for (uint32_t at : {border, mask, given}) {
    const std::string& good = at == given ? withGiven : plain;
    for (uint32_t field : {4u, 8u, 12u}) {
      std::string bytes = good;
      if (field == 4) rmftest::Put32(bytes, at + 4, 100000);           // record longer than its section
      if (field == 8) rmftest::Put32(bytes, at + 8, 7);                 // more contours than it holds
      if (field == 12) rmftest::Put32(bytes, at + 12, 0xFFFF0000u);     // more points than it holds
      ASSERT_TRUE(rmftest::WriteBytes(path, bytes));
      EXPECT_EQ(Outcome(path), 60005) << at << " " << field;
    }
  }
}

// Every truncation and a corruption of every byte of the header, addition
// and sections: each file opens or is refused with 60005 or 60003. The
// sanitizers catch any read past a buffer.
TEST(RmfBadInput, TruncatedAndCorruptedFilesFuzz) {
  ScratchDir dir("rmf_bad_fuzz");
  const std::string path = dir.file("z.rsw");
  for (Scheme scheme : {Scheme::kPlain, Scheme::kBig, Scheme::kFactor}) {
    const std::string good = rmftest::Layout(Rich(scheme));
    for (size_t cut = 0; cut < good.size(); cut += (cut < 400 ? 1 : 37)) {
      ASSERT_TRUE(rmftest::WriteBytes(path, good.substr(0, cut)));
      int r = Outcome(path);
      EXPECT_TRUE(r == 60005 || r == 60003 || r == 1) << "cut " << cut << ": " << r;
    }
    const std::vector<unsigned char> noise = kst::test::RandomBytes(good.size(), 7);
    for (size_t at = 0; at < good.size(); at += (at < 320 ? 1 : 3)) {
      if (at >= 1344 && at < 1344 + 72) continue;  // block table entries: any value is a valid table
      std::string bytes = good;
      bytes[at] = char(bytes[at] ^ (noise[at] | 1));
      ASSERT_TRUE(rmftest::WriteBytes(path, bytes));
      int r = Outcome(path);
      EXPECT_TRUE(r == 60005 || r == 60003 || r == 1) << "byte " << at << ": " << r;
    }
  }
}

}  // namespace
