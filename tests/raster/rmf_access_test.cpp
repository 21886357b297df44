// The accessors of an open container file: clamps, conversions, the marks
// they set and their answers out of range; a server file through a fake
// map-server client installed for the test.
#include <gtest/gtest.h>

#include <cstring>

#include "common/test_paths.h"
#include "raster/kst_rmf.h"
#include "raster/kst_rmf_server.h"
#include "raster/rmf_fixture.h"

using kst::TRmf;
using kst::test::ScratchDir;
using rmftest::Wide;

namespace {

// The checks share one file and build on each other: the header mark is cleared just before the
// setters it is tested with, and values set early hold for later lines.
TEST(RmfAccess, ClampsMarksAndRanges) {
  ScratchDir dir("rmf_access");
  TRmf rmf;
  ASSERT_EQ(rmf.Create(Wide(dir.file("a.mtw")).c_str(), 300, 1000, 32, 1, 0, 1, nullptr), 1);
  rmf.IsHeader(0);
  EXPECT_DOUBLE_EQ(rmf.Scale(0.5), 1.0);
  EXPECT_EQ(rmf.IsHeader(), 1);
  rmf.IsHeader(0);
  // 150 is cut to 100. Setting the quality leaves the header mark cleared above at 0, while the
  // addition mark reads 1.
  EXPECT_EQ(rmf.CompressJpegQuality(150), 100);
  EXPECT_EQ(rmf.CompressJpegQuality(75), 75);
  EXPECT_EQ(rmf.IsHeader(), 0);
  EXPECT_EQ(rmf.IsAddition(), 1);
  // Set first, since TopDiapason answers with it for numbers outside 0 to 255, here 256 and -1.
  EXPECT_DOUBLE_EQ(rmf.PseudoCode(-111111.0), -111111.0);
  EXPECT_DOUBLE_EQ(rmf.TopDiapason(256), -111111.0);
  EXPECT_EQ(rmf.Error(), 60005);
  EXPECT_DOUBLE_EQ(rmf.TopDiapason(-1, 3.0), -111111.0);
  EXPECT_DOUBLE_EQ(rmf.TopDiapason(255, 3.0), 3.0);
  // Only the top two bits, read and write, survive: 0 and 1 have neither and give both, while
  // 0x80000001 just loses its low bit.
  EXPECT_EQ(rmf.AccessMode(0), 0xC0000000u);
  EXPECT_EQ(rmf.AccessMode(1), 0xC0000000u);
  EXPECT_EQ(rmf.AccessMode(0x80000001u), 0x80000000u);
  rmf.AccessMode(0xC0000000u);
  for (int n : {0, 3, 1000}) EXPECT_EQ(rmf.BlockVisible(n), 1);  // no flags
  EXPECT_EQ(rmf.BlockVisible(0, 2), 0);
  EXPECT_EQ(rmf.BlockOffset(4), 0u);  // 4 blocks: 0..3
  EXPECT_EQ(rmf.BlockOffset(3, 77), 77u);
  EXPECT_EQ(rmf.BlockOffset(3), 77u);
  // Three blocks of 256 rows cover 768 of the 1000, leaving 232 for the last.
  EXPECT_EQ(rmf.CurrentBlockHeight(3), 1000 - 768);
  EXPECT_EQ(rmf.CurrentBlockHeight(2), 256);
  rmf.GetHeader()->LocationGiven = 0;
  EXPECT_DOUBLE_EQ(rmf.LocationX(5.0), 5.0);
  EXPECT_EQ(rmf.GetHeader()->LocationGiven, 1);
  EXPECT_EQ(rmf.UserName(nullptr), nullptr);
  EXPECT_STREQ(rmf.UserName("short"), "short");
  EXPECT_EQ(rmf.ElementSizeBytes(), 4);
  EXPECT_EQ(rmf.ColorCount(), 1u);  // 1 << 32 wraps to 1 << 0
  // Code 3 counts 1000 units to the metre, so it is set before the two conversions; code 4 is
  // refused.
  EXPECT_EQ(rmf.Measure(3), 1);
  EXPECT_DOUBLE_EQ(rmf.HeightMeterToUnit(2.5), 2500);
  EXPECT_DOUBLE_EQ(rmf.HeightUnitToMeter(2500), 2.5);
  EXPECT_EQ(rmf.Measure(4), 0);
  EXPECT_EQ(rmf.IsTiffAccess(1), 1);
  EXPECT_EQ(rmf.Label(), kst::kLabelRswTiff);
  char16_t name[4];
  // The size is in bytes: 8 hold three characters and the terminator, while 1 cannot hold even a
  // terminator.
  EXPECT_EQ(rmf.GetName(name, sizeof name), 1);
  EXPECT_EQ(std::u16string(name).size(), 3u);
  EXPECT_EQ(rmf.GetName(name, 1), 0);
}

// A map-server client that knows one file.
int32_t gReads = 0;
intptr_t FakeLink(const char16_t* name, int) { return 1; }
int FakeUp(intptr_t, int, int) { return 1; }
// Describes a 10 x 10 raster of 8 bits in one block. The 8-byte block table at 1344 ends at 1352,
// inside the stated 2000 bytes, and 7 is the handle the test expects back.
int32_t FakeOpen(intptr_t, const char16_t*, int32_t* flags, void* header, SYSTEMTIME* time) {
  kst::RMFHEADER h{};
  h.Label = kst::kLabelRsw;
  h.Version = 0x200;
  h.ElementSize = 8;
  h.Height = h.Width = h.BlockHeight = h.BlockWidth = h.CutBlockHeight = h.CutBlockWidth = 10;
  h.BlockColumnCount = h.BlockStringCount = 1;
  h.MainFileLength = 2000;
  h.BlockDescOffset = 1344;
  h.BlockDescLength = 8;
  std::memcpy(header, &h, sizeof h);
  *flags = 8;
  time->wYear = 2024;
  return 7;
}
// Counts the call, then the comma operator returns 0: nothing is delivered and the buffer stays
// untouched.
int32_t FakeRead(intptr_t, int32_t, uint32_t, void*, int32_t, int32_t, int32_t) { return ++gReads, 0; }

TEST(RmfAccess, ServerFilesAreNeverEdited) {
  // The file's local block cache goes to a scratch folder.
  ScratchDir cacheDir("rmf_access_cache");
  ASSERT_EQ(kst::SetCachePath(cacheDir.path().c_str()), 1);
  kst::RmfServerAccess fake;
  fake.linkByAlias = FakeLink;
  fake.linkIsUp = FakeUp;
  fake.openRmf = FakeOpen;
  fake.readRmf = FakeRead;
  kst::InstallRmfServerAccess(fake);
  TRmf rmf;
  ASSERT_EQ(rmf.Open(u"HOST#server#raster.rsw"), 1);
  EXPECT_EQ(rmf.GetAliasHandle(), 7);
  EXPECT_EQ(rmf.IsRmfLocal(), 0);
  EXPECT_EQ(rmf.GetPrintFlag(), 0);
  EXPECT_EQ(rmf.Verify(kst::kLabelRsw), 1);
  // Asking for write access does not make a server file editable, so the write below is refused.
  rmf.AccessMode(0xC0000000u);
  EXPECT_EQ(rmf.IsRmfEdit(), 0);
  EXPECT_EQ(rmf.WriteFile(400, "x", 1), 0);
  EXPECT_EQ(rmf.ReadBlockDesc(), 0);  // the fake delivers nothing
  EXPECT_EQ(rmf.Error(), 60003);
  EXPECT_GT(gReads, 0);
  // Closed while the fake client is still installed; then an empty client and the reset cache path
  // keep later tests from meeting the fake.
  rmf.Close();
  kst::InstallRmfServerAccess(kst::RmfServerAccess{});
  kst::ResetCachePath();
}

}  // namespace
