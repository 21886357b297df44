// The shared list of open container files: sharing by name without case,
// reference counts, entry reuse, lookups by bad numbers, the virtual-file
// callbacks (through a stand-in of the map server that serves files of the
// test folder), the geoid functions, and the layer chain records over it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/test_paths.h"
#include "kstmap/rmflist.h"
#include "raster/kst_rmf_server.h"
#include "raster/kst_rmfchain.h"
#include "raster/kst_rmflist.h"
#include "raster/kst_rst.h"
#include "raster/kst_ttif.h"
#include "raster/rmf_fixture.h"
#include "raster/rmf_writer.h"
#include "raster/tif_writer.h"
#include "vectormap/kst_mapstorage.h"

using kst::RMFCHAIN;
using kst::TRmfList;
using kst::test::ScratchDir;
using rmftest::Wide;

namespace {

// Writes a default 100 x 100 raster whose block table is all zero, which is enough for opening.
// The label decides whether the file is a raster or a matrix, not the extension. EXPECT is used
// because ASSERT cannot stand in a function that returns a value.
std::string MakeRaster(const ScratchDir& dir, const std::string& name, uint32_t label = 0x00575352) {
  rmftest::Image image;
  image.label = label;
  const std::string path = dir.file(name);
  EXPECT_TRUE(rmftest::WriteBytes(path, rmftest::Layout(image)));
  return path;
}

// Raises just the file name, as the folder must still be found where the file system minds case.
// Without a slash npos + 1 wraps to 0 and the whole string is raised.
std::u16string Upper(const std::string& path) {
  std::string up = path;
  const size_t slash = up.find_last_of('/');
  // toupper takes unsigned char values, so bytes of 0x80 and up are cast first.
  for (size_t i = slash + 1; i < up.size(); ++i) up[i] = char(std::toupper(static_cast<unsigned char>(up[i])));
  return Wide(up);
}

}  // namespace

TEST(RmfList, SameNameInOtherCaseSharesOneEntry) {
  ScratchDir dir("rmflist_case");
  const std::string path = MakeRaster(dir, "shared.rsw");
  TRmfList& list = TRmfList::Instance();
  const int a = list.Open(Wide(path).c_str(), 0, 0);
  ASSERT_NE(a, 0);
  const int b = list.Open(Upper(path).c_str(), 0, 0);
  EXPECT_EQ(b, a);
  EXPECT_EQ(list.ReferenceCount(a), 2);
  EXPECT_EQ(list.ItemByName(Upper(path).c_str()), a);
  list.Close(a);
  // The first Close drops the count from 2 to 1 and the file stays open. The second one frees the
  // entry, and the name is no longer found.
  EXPECT_NE(list.GetRst(a), nullptr);
  list.Close(a);
  EXPECT_EQ(list.GetRmf(a), nullptr);
  EXPECT_EQ(list.ItemByName(Wide(path).c_str()), 0);
  EXPECT_EQ(kst::GetTotalRmfCount(), list.Count());
}

// The list is shared by the whole test program, so totals are compared with one taken here rather
// than with a fixed number.
TEST(RmfList, FreedEntryIsReused) {
  ScratchDir dir("rmflist_reuse");
  TRmfList& list = TRmfList::Instance();
  int numbers[5];
  for (int i = 0; i < 5; ++i) {
    numbers[i] = list.Open(Wide(MakeRaster(dir, "r" + std::to_string(i) + ".rsw")).c_str(), 0, 0);
    ASSERT_NE(numbers[i], 0);
  }
  const int total = list.Count();
  // A gap in the middle of the list: the next Open has to fill it instead of adding an entry, so
  // the total stays the same.
  list.Close(numbers[2]);
  const int again = list.Open(Wide(MakeRaster(dir, "new.rsw")).c_str(), 0, 0);
  EXPECT_EQ(again, numbers[2]);
  EXPECT_EQ(list.Count(), total);
  EXPECT_EQ(kst::GetTotalRmfCount(), total);
  // numbers[2] now stands for the new file, so this loop closes that one too.
  for (int i = 0; i < 5; ++i) list.Close(numbers[i]);
}

TEST(RmfList, BadNumbersAndNames) {
  ScratchDir dir("rmflist_bad");
  TRmfList& list = TRmfList::Instance();
  const int count = list.Count();
  // Zero, a negative number, one past the last entry and a very large one. Close has to ignore
  // them, and the lookups answer null or 0.
  for (int n : {0, -1, count + 1, 1 << 30}) {
    list.Close(n);
    EXPECT_EQ(list.GetRmf(n), nullptr) << n;
    EXPECT_EQ(list.GetRst(n), nullptr) << n;
    EXPECT_EQ(list.ReferenceCount(n), 0) << n;
    EXPECT_EQ(list.AddRef(n), 0) << n;
  }
  EXPECT_EQ(list.Open(nullptr, 0, 0), 0);
  EXPECT_EQ(list.ItemByName(nullptr), 0);
  const std::u16string longName(5000, u'a');
  EXPECT_EQ(list.Open(longName.c_str(), 0, 0), 0);
  EXPECT_EQ(list.ItemByName(longName.c_str()), 0);
  EXPECT_EQ(mapVSIGetHandleByName(longName.c_str()), 0);
  // A missing file and a height matrix leave no entry behind.
  EXPECT_EQ(list.Open(Wide(dir.file("missing.rsw")).c_str(), 0, 0), 0);
  const std::string matrix = MakeRaster(dir, "h.mtw", 0x0057544D);
  // The last argument tells the kind wanted, 0 for a raster and 1 for a matrix. A file of the
  // wrong kind is refused and its entry given back.
  EXPECT_EQ(list.Open(Wide(matrix).c_str(), 0, 0), 0);
  EXPECT_EQ(list.ItemByName(Wide(matrix).c_str()), 0);
  // Asked for as a matrix, the same file opens as one.
  const int opened = list.Open(Wide(matrix).c_str(), 0x80000000u, 1);
  ASSERT_NE(opened, 0);
  EXPECT_NE(list.GetMtr(opened), nullptr);
  EXPECT_EQ(list.GetRst(opened), nullptr);
  list.Close(opened);
  EXPECT_EQ(list.ItemByName(Wide(matrix).c_str()), 0);
  // Holds as long as the list has not become shorter than at the start; it may have grown.
  EXPECT_EQ(list.Count(), std::max(count, list.Count()));
}

TEST(RmfList, RasterEntryIsNeverAMatrix) {
  ScratchDir dir("rmflist_kind");
  const std::string path = MakeRaster(dir, "k.rsw");
  TRmfList& list = TRmfList::Instance();
  const int n = list.Open(Wide(path).c_str(), 0, 0);
  ASSERT_NE(n, 0);
  // Asking for a matrix by the name of an open raster gives its entry (as
  // the list matches names only), but never hands the raster out as one.
  const int m = list.Open(Upper(path).c_str(), 0, 1);
  EXPECT_EQ(m, n);
  EXPECT_EQ(list.GetMtr(m), nullptr);
  EXPECT_NE(list.GetRst(m), nullptr);
  RMFCHAIN chain;
  // Setting Number by hand adds no reference. The record takes over the one from the second Open
  // and gives it back when it is destroyed, so the test closes n once.
  chain.Number = m;  // the record now holds the second reference
  EXPECT_EQ(chain.GetMtr(), nullptr);
  EXPECT_NE(chain.GetRst(), nullptr);
  list.Close(n);
}

TEST(RmfListVsi, HandlesAndGeoid) {
  ScratchDir dir("rmflist_vsi");
  const std::string path = MakeRaster(dir, "v.rsw");
  TRmfList& list = TRmfList::Instance();
  const int n = list.Open(Wide(path).c_str(), 0, 0);
  ASSERT_NE(n, 0);
  // A handle is the list number plus 0x7F0010, so entry 1 has 0x7F0011. That fixed value can be
  // checked only if this file got the first entry, which depends on what else is open.
  EXPECT_EQ(mapVSIGetHandleByName(Wide(path).c_str()), n + 0x7F0010);
  if (n == 1) {
    EXPECT_EQ(mapVSIGetHandleByName(Wide(path).c_str()), 0x7F0011);
  }
  EXPECT_EQ(mapVSIGetHandleByName(Wide(dir.file("other.rsw")).c_str()), 0);
  EXPECT_EQ(mapVSIGetHandleByName(nullptr), 0);
  // A local raster has no TIFF on the server.
  char buffer[16];
  // The handle is valid, yet size and read both answer 0, because these calls serve the TIFF of a
  // raster opened through a server.
  EXPECT_EQ(mapVSIGetFileSize(n + 0x7F0010), 0);
  EXPECT_EQ(mapVSIReadFile(n + 0x7F0010, 0, buffer, 16), 0);
  EXPECT_EQ(mapVSIReadFile(0, 0, buffer, 16), 0);
  list.Close(n);

  EXPECT_EQ(mapOpenEgm2008Un(Wide(dir.file("missing.mtw")).c_str()), 0);
  EXPECT_EQ(mapOpenEgm2008(""), 0);
  // 7 is a marker: the failed reads below must leave the caller's value as it was. They cover a
  // number that no call here opened, a latitude above pi/2 (1.6) and longitudes that are infinite
  // or huge.
  double height = 7;
  EXPECT_EQ(mapReadEgm2008(0xF000F1, 1, 0.5, 0.5, &height), 0);
  EXPECT_EQ(mapReadEgm2008(0xF000F1, 1, 1.6, 0.5, &height), 0);
  EXPECT_EQ(mapReadEgm2008(0xF000F1, 1, 0.5, INFINITY, &height), 0);
  EXPECT_EQ(mapReadEgm2008(0xF000F1, 1, 0.5, 1e300, &height), 0);
  EXPECT_EQ(height, 7);
  // Closing numbers that are not open has to be ignored.
  mapCloseEgm2008(0);
  mapCloseEgm2008(0xF000F1);
}

TEST(RmfListVsi, GeoidLongitudeReduction) {
  const double pi = 3.14159265358979323846;
  struct Case {
    double latitude, longitude;
    bool ok;
    double expected;
  };
  // Angles are in radians. 3 pi less one turn is pi, -3.5 pi plus two turns is 0.5 pi, and 0.25 is
  // in range already. Latitudes beyond pi/2, infinities and NaN are refused.
  const std::vector<Case> cases = {
      {0.5, 3 * pi, true, pi},
      {0.5, -3.5 * pi, true, 0.5 * pi},
      {0.5, 0.25, true, 0.25},
      {1.6, 0.0, false, 0},
      {-1.6, 0.0, false, 0},
      {0.0, INFINITY, false, 0},
      {0.0, -INFINITY, false, 0},
      {NAN, 0.0, false, 0},
      {0.0, NAN, false, 0},
  };
  for (const Case& c : cases) {
    double lon = c.longitude;
    EXPECT_EQ(kst::GeoidLongitude(c.latitude, lon), c.ok) << c.longitude;
    if (c.ok) {
      // Magnitudes are compared because pi and -pi are the same meridian, and rounding may give
      // either for 3 pi.
      EXPECT_NEAR(std::fabs(lon), std::fabs(c.expected), 1e-9) << c.longitude;
    }
  }
  // Huge finite longitudes end quickly, inside -pi..pi.
  for (double huge : {1e300, -1e300, 1e17, 123456789.0}) {
    // Taking off 2 pi in a loop would never end for these: neighbouring doubles near 1e17 are 16
    // apart, so the subtraction rounds back to the same number.
    double lon = huge;
    ASSERT_TRUE(kst::GeoidLongitude(0.1, lon));
    EXPECT_LE(std::fabs(lon), pi + 1e-12) << huge;
  }
}

// A stand-in of the map server for "HOST#" names: it serves the files of
// the test folder, the container for reads of its sections and blocks and
// the TIFF beside it for reads of part -101 and its overview for part -102.
namespace {

struct ServedFile {
  std::string container, tiff, tof;
};
// The callbacks below capture nothing and find their files here, so the paths must be set before a
// name is opened through the server.
ServedFile gServed;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Gives what is left when the request runs past the end: 100 bytes, offset 90 and length 16 copy
// 10. An offset at or after the end copies nothing and answers 0, as does a missing file, which
// ReadAll returns empty.
int32_t Copy(const std::string& bytes, int64_t offset, void* buffer, int32_t length) {
  if (offset < 0 || size_t(offset) >= bytes.size()) return 0;
  const size_t n = std::min(size_t(length), bytes.size() - size_t(offset));
  std::memcpy(buffer, bytes.data() + offset, n);
  return int32_t(n);
}

// Link 77 is the one that counts as up. The files are read again on each call, so nothing stays
// open between calls and closeRmf has nothing to do.
kst::RmfServerAccess ServerOf() {
  kst::RmfServerAccess a;
  a.linkByAlias = [](const char16_t*, int) -> intptr_t { return 77; };
  a.linkIsUp = [](intptr_t link, int, int) { return link == 77 ? 1 : 0; };
  // Hands over just the 320-byte header and fails on a shorter file. The returned 5 is an
  // arbitrary non-zero number that the other callbacks ignore.
  a.openRmf = [](intptr_t, const char16_t*, int32_t* flags, void* header, SYSTEMTIME* time) -> int32_t {
    const std::string bytes = ReadAll(gServed.container);
    if (bytes.size() < 320) return 0;
    std::memcpy(header, bytes.data(), 320);
    if (flags) *flags = 0;
    if (time) *time = SYSTEMTIME{2026, 1, 0, 1, 0, 0, 0, 0};
    return 5;
  };
  a.readRmf = [](intptr_t, int32_t, uint32_t offset, void* buffer, int32_t length, int32_t, int32_t) -> int32_t {
    return Copy(ReadAll(gServed.container), offset, buffer, length);
  };
  a.readRmfEx = [](intptr_t, int32_t, int64_t offset, void* buffer, int32_t length, int32_t part) -> int32_t {
    if (part == -102) return Copy(ReadAll(gServed.tof), offset, buffer, length);
    return part == -101 ? Copy(ReadAll(gServed.tiff), offset, buffer, length) : 0;
  };
  a.tiffInfo = [](intptr_t, int32_t*, kst::RMFTIFFINFO* info, int32_t*, const char16_t*) {
    info->TiffLength = int64_t(ReadAll(gServed.tiff).size());
    info->TofLength = int64_t(ReadAll(gServed.tof).size());
    return 1;
  };
  a.closeRmf = [](intptr_t, int32_t) {};
  return a;
}

}  // namespace

TEST(RmfListVsi, ServerTiffReadsTheSameBytes) {
  ScratchDir dir("rmflist_server");
  rmftest::Image image;
  image.label = 0x54575352;  // "RSWT": the container of a TIFF-backed raster
  std::string bytes = rmftest::Layout(image);
  gServed.container = dir.file("t.rsw");
  ASSERT_TRUE(rmftest::WriteBytes(gServed.container, bytes));
  // Mark the addition's TIFF access flag (offset 198 of the addition).
  kst::TRst probe;
  // Opened just to learn where the addition lies, and closed before the file is written again. In
  // this plain layout the offset is in bytes: 320 + 1024 + 8 = 1352, so the flag is byte 1550.
  ASSERT_EQ(probe.Open(Wide(gServed.container).c_str()), 1);
  const uint32_t addition = probe.AdditionOffset();
  probe.Close();
  ASSERT_NE(addition, 0u);
  bytes[addition + 198] = 1;
  ASSERT_TRUE(rmftest::WriteBytes(gServed.container, bytes));
  // The TIFF behind the raster and its overview, built beside it.
  gServed.tiff = dir.file("t.tif");
  gServed.tof = dir.file("t.tof");
  kst::test::TifImage picture(300, 250, 1, 8);
  // A pattern that depends on the position, so a pixel read from the wrong place shows up.
  for (size_t i = 0; i < picture.samples.size(); ++i) picture.samples[i] = uint16_t((i * 31 + 7) & 0xFF);
  ASSERT_TRUE(picture.Write(gServed.tiff));
  {
    kst::TTif local;
    ASSERT_EQ(local.Open(Wide(gServed.tiff).c_str()), 1);
  }
  const std::string tiff = ReadAll(gServed.tiff);
  // The 300 x 250 samples take 75000 bytes. The read below covers 65000..69999, across the 65536
  // mark, and needs at least 70000.
  ASSERT_GE(tiff.size(), 70000u);

  // Has to be in place before the HOST# name is opened, as it is what answers for that name.
  kst::InstallRmfServerAccess(ServerOf());
  const std::u16string name = u"HOST#localhost#t.rsw";
  TRmfList& list = TRmfList::Instance();
  const int n = list.Open(name.c_str(), 0, 0);
  ASSERT_NE(n, 0);
  // Prefix and host are in another case than at Open and must still find the same entry.
  const int32_t handle = mapVSIGetHandleByName(u"host#LOCALHOST#t.rsw");
  EXPECT_EQ(handle, n + 0x7F0010);
  EXPECT_EQ(mapVSIGetFileSize(handle), int64_t(tiff.size()));
  std::vector<char> got(5000);
  EXPECT_EQ(mapVSIReadFile(handle, 65000, got.data(), 5000), 5000);
  EXPECT_EQ(std::string(got.data(), 5000), tiff.substr(65000, 5000));
  // The raster reads its TIFF and overview through the server.
  kst::TRmf* opened = list.GetRmf(n);
  ASSERT_NE(opened, nullptr);
  ASSERT_NE(opened->GetTif(), nullptr);
  int value = -1;
  EXPECT_EQ(opened->GetTif()->GetPixel(5, 2, 0, &value), 1);
  // Sample 2 * 300 + 5 = 605 gives 605 * 31 + 7 = 18762, whose low byte is 74.
  EXPECT_EQ(value, int(((2 * 300 + 5) * 31 + 7) & 0xFF));
  EXPECT_EQ(list.GetRmfOnServer(77), 1);
  EXPECT_EQ(list.GetRmfOnServer(78), 0);
  list.Close(n);
  kst::InstallRmfServerAccess(kst::RmfServerAccess{});
}

TEST(RmfChain, RecordsWithoutAFile) {
  RMFCHAIN r;
  r.View = 1;
  r.ColorView[255] = 3;
  // 255 is the last colour index. 256 is outside the table and answers 0 instead of reading past
  // it.
  EXPECT_EQ(r.CheckColorView(256), 0);
  EXPECT_EQ(r.CheckColorView(255), 3);
  EXPECT_EQ(r.IsRmfEdit(), 0);
  EXPECT_EQ(r.FileLength(), 0);
  EXPECT_EQ(r.GetName(), nullptr);
  EXPECT_EQ(r.MinHeightValue(), 0.0);
  EXPECT_EQ(r.MaxHeightValue(), 0.0);
  EXPECT_EQ(r.UserLabel(), 0u);
  EXPECT_EQ(r.ElementSize(), 0);
  EXPECT_EQ(r.IsRmfView(), 1);
  EXPECT_EQ(r.GetRmf(), nullptr);

  kst::CHAININFO empty;
  for (int n : {-1, 0, 1}) EXPECT_EQ(empty.Find(n), nullptr);
  // Linked by hand, so Count has to be set by hand as well. Find needs both: a number within Count
  // and a link that is there.
  RMFCHAIN a, b;
  a.Next = &b;
  b.Prev = &a;
  kst::CHAININFO head;
  head.Chain = &a;
  head.Count = 2;
  EXPECT_EQ(head.Find(1), &a);
  EXPECT_EQ(head.Find(2), &b);
  for (int n : {0, -1, 3}) EXPECT_EQ(head.Find(n), nullptr);
  head.Count = 3;  // a link missing before record 3
  EXPECT_EQ(head.Find(3), nullptr);
}

TEST(RmfChain, ViewIntensity) {
  struct Case {
    int v, result, view, intensity;
  };
  const std::vector<Case> cases = {{0, 0, 0, 55}, {1, 1, 1, 100}, {-1, 1, 1, 55}, {2, 2, 1, 80},
                                   {3, 3, 1, 62}, {4, 4, 1, 37},  {5, 5, 1, 20}};
  for (const Case& c : cases) {
    RMFCHAIN r;
    // 55 belongs to none of the views, so it shows which calls leave the intensity alone: 0 and -1
    // do, 1 to 5 replace it. Views 2 to 5 store View as 1 and keep their level in the intensity
    // alone.
    r.Colors.SetIntensity(55);
    EXPECT_EQ(r.SetView(c.v), c.result) << c.v;
    EXPECT_EQ(r.View, c.view) << c.v;
    EXPECT_EQ(r.Colors.GetIntensity(), c.intensity) << c.v;
  }
}

TEST(RmfChain, OpenCopiesAndRelease) {
  ScratchDir dir("rmfchain_open");
  const std::string path = MakeRaster(dir, "c.rsw");
  TRmfList& list = TRmfList::Instance();
  // Declared outside the block, so the entry can be looked up after the record is destroyed.
  int number = 0;
  {
    RMFCHAIN r;
    number = r.Open(Wide(path).c_str(), 0, 0);
    ASSERT_NE(number, 0);
    EXPECT_EQ(r.IsRmfEdit(), 0x40000000);
    EXPECT_EQ(r.ElementSize(), 8);
    EXPECT_GT(r.FileLength(), 0);
    ASSERT_NE(r.GetName(), nullptr);
    EXPECT_EQ(std::u16string(r.GetName()), Wide(path));
    {
      // A copy holds a reference of its own: both may release.
      RMFCHAIN copy(r);
      EXPECT_EQ(copy.Number, number);
      EXPECT_EQ(list.ReferenceCount(number), 2);
      RMFCHAIN assigned;
      assigned = r;
      EXPECT_EQ(list.ReferenceCount(number), 3);
      // Self-assignment must neither add a reference nor release the one it holds.
      assigned = assigned;
      EXPECT_EQ(list.ReferenceCount(number), 3);
    }
    EXPECT_EQ(list.ReferenceCount(number), 1);
    EXPECT_NE(r.GetRst(), nullptr);
    // Reopening releases the old reference first.
    EXPECT_EQ(r.Open(Wide(path).c_str(), 0, 0), number);
    // A reference kept from the first Open would make this 2.
    EXPECT_EQ(list.ReferenceCount(number), 1);
  }
  // Destroying the last record closes the file.
  EXPECT_EQ(list.GetRmf(number), nullptr);
}

TEST(RmfList, CreatingOverAnOpenFileLeavesIt) {
  ScratchDir dir("rmflist_create");
  const std::string path = MakeRaster(dir, "held.rsw");
  const std::string before = rmftest::ReadBytes(path);
  TRmfList& list = TRmfList::Instance();
  const int n = list.Open(Wide(path).c_str(), 0, 0);
  ASSERT_NE(n, 0);
  kst::TRst other;
  // The upper-case name shows that the refusal comes from the list's comparison without case, even
  // where the file system sees two different names. The file must not be truncated before that
  // check, so its bytes are compared afterwards.
  EXPECT_EQ(other.Create(Upper(path).c_str(), 40, 40, 8, nullptr, 1, 1), 0);
  EXPECT_EQ(other.Error(), 60006);
  EXPECT_EQ(rmftest::ReadBytes(path), before);
  EXPECT_NE(list.GetRst(n), nullptr);
  list.Close(n);
  // With the reference gone the same object can create over the file.
  EXPECT_EQ(other.Create(Wide(path).c_str(), 40, 40, 8, nullptr, 1, 1), 1);
}
