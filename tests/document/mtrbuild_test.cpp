// Building through the matrix-building library and optimising height
// matrices: the stand-in library in the host folder logs every argument it
// receives, so each exported function is checked end to end (the records
// built from the short and older forms byte by byte, the argument order of
// every entry, names refused before anything loads), a missing entry is
// reported as 60108, and the optimisation's branches are told apart by the
// header each leaves (processing state, compression, reduced copies).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/test_paths.h"
#include "document/doc_fixture.h"
#include "document/kst_kestrum.h"
#include "document/rst_fixture.h"
#include "foundation/kst_folders.h"
#include "kstmap.h"
#include "matrix/kst_mtr.h"
#include "platform/kst_file.h"

namespace kst::test {
namespace {

constexpr int kCount = 40;

BUILDMTW Record(uint32_t bytes, uint32_t userLabel = 5) {
  BUILDMTW b{};
  b.RecordLength = sizeof b;
  b.SkipSpaceCheck = 1;
  b.LocationX = 3000;
  b.LocationY = 4000;
  b.WidthMeters = b.HeightMeters = kCount * 2.5;
  b.MeterInElement = 2.5;
  b.ElementBytes = bytes;
  b.HeightUnit = 1;
  b.MtrType = 1;
  b.UserLabel = userLabel;
  b.Scale = 25000;
  return b;
}

// The cast to unsigned char matters: a negative char would be widened to a negative int and
// printed as ffffffcd, cut to "ff" by the three-byte buffer. That buffer holds two digits and the
// terminator, so byte 0x0A gives "0a".
std::string Hex(const void* data, size_t size) {
  std::string out;
  char byte[3];
  for (size_t i = 0; i < size; ++i) {
    std::snprintf(byte, sizeof byte, "%02x", static_cast<const unsigned char*>(data)[i]);
    out += byte;
  }
  return out;
}

class MtrBuildTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    shell_ = CopyShellFolderUn(nullptr, 0);
    log_ = dir_.file("grundel.log");
    setenv("KST_GRUNDEL_LOG", log_.c_str(), 1);
    SetShellFolderUn(U(KST_BUILD_GRUNDEL_DIR).c_str());
    const std::u16string path = U(dir_.file("document.mtw"));
    BUILDMTW b = Record(4);
    doc_ = mapCreateMtwUn(path.c_str(), &b, nullptr);
    ASSERT_NE(doc_, 0);
    // The log shows the document handle as a decimal integer, so it is kept in that form for the
    // expected lines.
    d_ = std::to_string(intptr_t(doc_));
  }
  void TearDown() override {
    if (doc_) mapCloseData(doc_);
    SetShellFolderUn(shell_.c_str());
    unsetenv("KST_GRUNDEL_LOG");
    DocumentTest::TearDown();
  }
  // Reads the whole log again at every call, so lines added since the last look are seen. A log
  // that was never created gives an empty list, which is how a test shows that no entry was
  // reached.
  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // An empty log gives an empty string, so a comparison fails with a readable message instead of
  // reading past the list.
  std::string Last() const {
    const std::vector<std::string> lines = Log();
    return lines.empty() ? "" : lines.back();
  }
  // A host folder holding neither library.
  void NoLibraries() {
    // The member owns the scratch folder, so it outlives this call and is still there while the
    // test runs with the host folder pointing at it.
    empty_ = std::make_unique<ScratchDir>("mtrbuild_no_library");
    SetShellFolderUn(U(empty_->path() + "/").c_str());
  }
  // A matrix with 1-byte, 2-byte or 4-byte elements, its processing state
  // and optionally its reduced copies.
  std::u16string Matrix(const std::string& name, uint32_t bytes, int state, bool copies) {
    const std::u16string path = U(dir_.file(name));
    TMtr m;
    BUILDMTW b = Record(bytes);
    EXPECT_EQ(m.Create(path.c_str(), &b, nullptr), 1);
    // Heights follow r + c * 0.5, from 0 to 39 + 19.5 = 58.5. They depend on the indices alone, so
    // two matrices of the same element size can be compared with each other.
    for (int r = 0; r < kCount; ++r)
      for (int c = 0; c < kCount; ++c) m.PutPointHight(r + c * 0.5, r, c);
    m.SetProcessingState(state);
    // Copies are made only after the heights are in, because they are reduced from them.
    if (copies) {
      EXPECT_EQ(m.UpdateDuplicates(nullptr), 1);
    }
    // Closed before the path is returned, since the callers open the file again by name.
    m.Close(1);
    return path;
  }
  // What optimisation may change (state, compression, number of copies) beside what it must keep
  // (the heights), so one read before and one after tell both.
  struct Header {
    int state, compression, copies;
    std::vector<double> heights;
  };
  Header Read(const std::u16string& path) {
    TMtr m(path.c_str(), 0x80000000u);
    // A file that does not open leaves -1 in all three numbers and no heights, which none of the
    // expected values match.
    Header h{-1, -1, -1, {}};
    if (!m.IsActive()) return h;
    h.state = m.GetProcessingState();
    h.compression = m.CompressNumber();
    h.copies = m.GetDuplicatesCount();
    // Every third row and column from 0 to 39 gives 14 * 14 = 196 samples, spread over the matrix
    // up to its last row and column.
    for (int r = 0; r < kCount; r += 3)
      for (int c = 0; c < kCount; c += 3) {
        double v = 0;
        m.GetPoint(v, r, c, nullptr);
        h.heights.push_back(v);
      }
    return h;
  }
  std::u16string shell_;
  std::string log_, d_;
  std::unique_ptr<ScratchDir> empty_;
  HMAP doc_ = 0;
};

TEST_F(MtrBuildTest, BuildRecordsReachTheLibraryAndTheMatrixOpens) {
  const std::string name = dir_.file("built.mtw");
  // Label 99 differs from the default 5, so finding it in the opened matrix shows that the
  // caller's own record went into the file.
  BUILDMTW b = Record(2, 99);
  ASSERT_EQ(mapBuildMtwUn(doc_, U(name).c_str(), nullptr, &b, 7), 1);
  EXPECT_EQ(Last(), "mtrBuildMatrix|" + d_ + "|" + name + "|(null)|7|" + Hex(&b, sizeof b));
  const HMAP built = mapOpenMtrUn(U(name).c_str(), 0);
  ASSERT_NE(built, 0);
  MTRDESCRIBEUN d;
  ASSERT_EQ(mapGetMtrDescribeUn(built, 1, &d), 1);
  EXPECT_EQ(d.UserLabel, 99);
  EXPECT_DOUBLE_EQ(d.FrameMeters.X1, 3000);
  EXPECT_DOUBLE_EQ(d.FrameMeters.Y2, 4100);
  // Element (row 2, column 3) of the library's relief: 23 m.
  EXPECT_DOUBLE_EQ(mapGetHeightValue(built, 3100 - 2 * 2.5 - 1, 4000 + 3 * 2.5 + 1), 23);
  mapCloseData(built);

  // The narrow and the UTF-16 form must produce the same log line apart from the file name.
  ASSERT_EQ(mapBuildMtw(doc_, dir_.file("b2.mtw").c_str(), "second.rsw", &b, 0), 1);
  EXPECT_EQ(Last(), "mtrBuildMatrix|" + d_ + "|" + dir_.file("b2.mtw") + "|second.rsw|0|" + Hex(&b, sizeof b));
  ASSERT_EQ(mapBuildMtwUn(doc_, U(dir_.file("b3.mtw")).c_str(), u"second.rsw", &b, 0), 1);
  EXPECT_EQ(Last(), "mtrBuildMatrix|" + d_ + "|" + dir_.file("b3.mtw") + "|second.rsw|0|" + Hex(&b, sizeof b));

  // The short record: the doubles at 8..40 and the fields at 52..72 taken,
  // 4-byte elements, nothing else read.
  unsigned char shortRecord[136];
  // Bytes the function should not use are filled with noise: 0xAB from offset 76 on and 0xCD in
  // the first eight. Any of them copied through would show in the hex dump, where zeros or the
  // proper length are expected.
  std::memset(shortRecord, 0xAB, sizeof shortRecord);
  std::memcpy(shortRecord, &b, 76);
  std::memset(shortRecord, 0xCD, 8);
  BUILDMTW expected{};
  expected.RecordLength = 136;
  std::memcpy(reinterpret_cast<unsigned char*>(&expected) + 8, &b.LocationX, 40);
  // The source record says 2-byte elements, so a 4 here proves that the value is set by the
  // function and not copied.
  expected.ElementBytes = 4;
  std::memcpy(reinterpret_cast<unsigned char*>(&expected) + 52, &b.HeightUnit, 24);
  ASSERT_EQ(mapBuildMtrEx(doc_, dir_.file("b4.mtw").c_str(), nullptr, shortRecord, 0), 1);
  EXPECT_EQ(Last(), "mtrBuildMatrix|" + d_ + "|" + dir_.file("b4.mtw") + "|(null)|0|" + Hex(&expected, 136));

  // The older record: five doubles and the matrix kind.
  struct {
    // Width 50 and height 60 differ on purpose: exchanged fields would change the dump. The kind
    // follows the five doubles at offset 40.
    double values[5];
    int32_t kind;
  } older{{3000, 4000, 50, 60, 5}, 2};
  BUILDMTW fromOlder{};
  fromOlder.RecordLength = 136;
  fromOlder.LocationX = 3000;
  fromOlder.LocationY = 4000;
  fromOlder.WidthMeters = 50;
  fromOlder.HeightMeters = 60;
  fromOlder.MeterInElement = 5;
  fromOlder.ElementBytes = 4;
  fromOlder.MtrType = 2;
  ASSERT_EQ(mapBuildMtr(doc_, dir_.file("b5.mtw").c_str(), &older, 3), 1);
  EXPECT_EQ(Last(), "mtrBuildMatrix|" + d_ + "|" + dir_.file("b5.mtw") + "|(null)|3|" + Hex(&fromOlder, 136));
  EXPECT_TRUE(FileExists(U(dir_.file("b5.mtw"))));
}

TEST_F(MtrBuildTest, OtherEntriesTakeTheirArgumentsInOrder) {
  // Only the addresses of these variables are used, as recognisable values in the log. A null
  // pointer is logged as 0, while a null name is logged as (null).
  int parm = 0, data = 0, extra = 0;
  const std::string p = std::to_string(intptr_t(&parm)), q = std::to_string(intptr_t(&data)),
                    x = std::to_string(intptr_t(&extra));
  const std::string n = dir_.file("zone.mtw");
  // Each kind of entry answers with its own number (21, 31, 32, 41, 51), so the result shows both
  // which entry ran and that its answer is passed back unchanged.
  EXPECT_EQ(mapBuildRsw(doc_, n.c_str(), nullptr, &parm, 9), 21);
  EXPECT_EQ(Last(), "mtrBuildRaster|" + d_ + "|" + n + "|(null)|" + p + "|9");
  EXPECT_EQ(mapBuildRswUn(doc_, U(n).c_str(), u"source.map", &parm, 9), 21);
  EXPECT_EQ(Last(), "mtrBuildRaster|" + d_ + "|" + n + "|source.map|" + p + "|9");
  // The fractions used here are exact in binary, so their printed form is predictable, and the
  // unequal values reveal exchanged arguments.
  EXPECT_EQ(mapBuildFloodZoneUn(doc_, U(n).c_str(), &parm, 3, 1.5, -2.25, &data), 31);
  EXPECT_EQ(Last(), "mtrBuildFloodZone|" + d_ + "|" + n + "|" + p + "|3|1.5|-2.25|" + q);
  EXPECT_EQ(mapBuildFloodZone(doc_, n.c_str(), &parm, 4, 0.5, 8, nullptr), 31);
  EXPECT_EQ(Last(), "mtrBuildFloodZone|" + d_ + "|" + n + "|" + p + "|4|0.5|8|0");
  EXPECT_EQ(mapBuildFloodZoneAbsUn(doc_, U(n).c_str(), &parm, 5, 1, 2, &data), 32);
  EXPECT_EQ(Last(), "mtrBuildFloodZoneAbs|" + d_ + "|" + n + "|" + p + "|5|1|2|" + q);
  EXPECT_EQ(mapBuildFloodZoneAbs(doc_, n.c_str(), nullptr, 6, 3, 4, &data), 32);
  EXPECT_EQ(Last(), "mtrBuildFloodZoneAbs|" + d_ + "|" + n + "|0|6|3|4|" + q);
  EXPECT_EQ(mapBuildMtqUn(doc_, U(n).c_str(), &parm, 7, &data, 8, 0.25, 0.5, 0.75, &extra), 41);
  EXPECT_EQ(Last(), "mtrBuildMtq|" + d_ + "|" + n + "|" + p + "|7|" + q + "|8|0.25|0.5|0.75|" + x);
  EXPECT_EQ(mapBuildMtq(doc_, n.c_str(), &parm, 1, &data, 2, 3, 4, 5, nullptr), 41);
  EXPECT_EQ(Last(), "mtrBuildMtq|" + d_ + "|" + n + "|" + p + "|1|" + q + "|2|3|4|5|0");
  EXPECT_EQ(mapBuildMatrixSurfaceUn(doc_, U(n).c_str(), &parm), 51);
  EXPECT_EQ(Last(), "mtrBuildMatrixSurface|" + d_ + "|" + n + "|" + p);
  EXPECT_EQ(mapBuildMatrixSurface(doc_, n.c_str(), &parm), 51);
  EXPECT_EQ(Last(), "mtrBuildMatrixSurface|" + d_ + "|" + n + "|" + p);
  // Ten calls, ten lines: comparing only the last line would not notice an entry called twice.
  EXPECT_EQ(Log().size(), 10u);
}

TEST_F(MtrBuildTest, RefusedArgumentsLoadNothing) {
  BUILDMTW b = Record(4);
  int parm = 0;
  const std::u16string n = U(dir_.file("r.mtw"));
  // Names the ANSI code page cannot hold, or too long for their buffer.
  const std::u16string foreign = U(dir_.path()) + u"/\u4E2D.mtw";
  // Both lengths leave no place for the terminator in a buffer of the same size, so they are the
  // shortest names to be refused.
  const std::u16string long2048(2048, u'a'), long1024(1024, u'a');
  EXPECT_EQ(mapBuildMtwUn(doc_, foreign.c_str(), nullptr, &b, 0), 0);
  EXPECT_EQ(mapBuildMtwUn(doc_, n.c_str(), foreign.c_str(), &b, 0), 0);
  EXPECT_EQ(mapBuildMtwUn(doc_, long2048.c_str(), nullptr, &b, 0), 0);
  // A null source map is refused by the UTF-16 raster form, while the narrow mapBuildRsw hands it
  // on and it is logged as (null).
  EXPECT_EQ(mapBuildRswUn(doc_, n.c_str(), nullptr, &parm, 0), 0);
  EXPECT_EQ(mapBuildRswUn(doc_, nullptr, n.c_str(), &parm, 0), 0);
  EXPECT_EQ(mapBuildFloodZoneUn(doc_, long1024.c_str(), &parm, 1, 0, 0, nullptr), 0);
  EXPECT_EQ(mapBuildFloodZoneUn(doc_, foreign.c_str(), &parm, 1, 0, 0, nullptr), 0);
  EXPECT_EQ(mapBuildMtqUn(doc_, nullptr, &parm, 1, nullptr, 0, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(mapBuildMatrixSurface(doc_, nullptr, &parm), 0);
  EXPECT_EQ(mapBuildMtw(doc_, nullptr, nullptr, &b, 0), 0);
  EXPECT_EQ(mapBuildMtw(doc_, dir_.file("r.mtw").c_str(), nullptr, nullptr, 0), 0);
  EXPECT_EQ(mapBuildMtrEx(0, dir_.file("r.mtw").c_str(), nullptr, &b, 0), 0);
  EXPECT_EQ(mapBuildMtr(doc_, dir_.file("r.mtw").c_str(), nullptr, 0), 0);
  // One check after all the refusals is enough, as any call that got through would have left a
  // line.
  EXPECT_TRUE(Log().empty());
  // The longest names that fit reach the library.
  EXPECT_EQ(mapBuildFloodZoneUn(doc_, std::u16string(1023, u'a').c_str(), &parm, 1, 0, 0, nullptr), 31);
  EXPECT_EQ(mapBuildMtqUn(doc_, std::u16string(1023, u'b').c_str(), &parm, 1, nullptr, 0, 0, 0, 0, nullptr), 41);
  EXPECT_EQ(Log().size(), 2u);
  EXPECT_FALSE(FileExists(n));
}

TEST_F(MtrBuildTest, FailingAndMissingEntries) {
  // The library's 0 comes back unchanged, and no matrix is left.
  BUILDMTW failing = Record(4, 13);
  EXPECT_EQ(mapBuildMtwUn(doc_, U(dir_.file("f.mtw")).c_str(), nullptr, &failing, 0), 0);
  // The single line shows that the library was really called, so the 0 is its own answer and not a
  // refused argument.
  EXPECT_EQ(Log().size(), 1u);
  EXPECT_FALSE(FileExists(U(dir_.file("f.mtw"))));

  // Without the stand-in in the host folder the library on the search path
  // has no building entry: 60108 with the library and entry.
  NoLibraries();
  BUILDMTW b = Record(4);
  // Collects the messages raised by the two calls below, in call order, so box 0 belongs to the
  // matrix and box 1 to the surface.
  BoxHost host({1});
  EXPECT_EQ(mapBuildMtwUn(doc_, U(dir_.file("g.mtw")).c_str(), nullptr, &b, 0), 0);
  EXPECT_EQ(mapBuildMatrixSurfaceUn(doc_, U(dir_.file("g.mtw")).c_str(), nullptr), 0);
  ASSERT_EQ(host.boxes.size(), 2u);
  EXPECT_NE(Utf16ToUtf8(host.boxes[0].text).find("GRUNDEL64.DLL : mtrBuildMatrix"), std::string::npos)
      << Utf16ToUtf8(host.boxes[0].text);
  EXPECT_NE(Utf16ToUtf8(host.boxes[1].text).find("GRUNDEL64.DLL : mtrBuildMatrixSurface"), std::string::npos);
  EXPECT_FALSE(FileExists(U(dir_.file("g.mtw"))));
  EXPECT_EQ(Log().size(), 1u);
}

TEST_F(MtrBuildTest, OptimisationOfMatricesWithoutFourByteElements) {
  NoLibraries();
  // State 0 with two reduced copies: finished here, state 4.
  const std::u16string withCopies = Matrix("copies.mtw", 2, 0, true);
  ASSERT_GE(Read(withCopies).copies, 2);
  // Taken before the call, because the optimisation works on the same file and the earlier heights
  // would otherwise have nothing to be compared with.
  const Header before = Read(withCopies);
  EXPECT_EQ(mapOptimizationMtrByNameUn(withCopies.c_str(), 0), 1);
  Header after = Read(withCopies);
  EXPECT_EQ(after.state, 4);
  EXPECT_EQ(after.heights, before.heights);

  // State 0 without copies: built here.
  const std::u16string bare = Matrix("bare.mtw", 2, 0, false);
  ASSERT_EQ(Read(bare).copies, 0);
  EXPECT_EQ(mapOptimizationMtrByName(dir_.file("bare.mtw").c_str(), 0), 1);
  EXPECT_GE(Read(bare).copies, 2);
  // The heights of the other file serve here too: both matrices were filled by the same formula
  // with 2-byte elements.
  EXPECT_EQ(Read(bare).heights, before.heights);

  // State 4: finished; another state needs the import library.
  EXPECT_EQ(mapOptimizationMtrByNameUn(Matrix("done.mtw", 1, 4, false).c_str(), 0), 1);
  const std::u16string other = Matrix("other.mtw", 2, 2, false);
  EXPECT_EQ(mapOptimizationMtrByNameUn(other.c_str(), 0), 0);
  // The refused optimisation leaves the state at 2, so the same file can be tried again once the
  // library is within reach.
  EXPECT_EQ(Read(other).state, 2);
  SetShellFolderUn(shell_.c_str());
  EXPECT_EQ(mapOptimizationMtrByNameUn(other.c_str(), 0), 1);
  after = Read(other);
  EXPECT_EQ(after.state, 4);
  // Elements of 2 bytes end uncompressed in state 4, unlike the 4-byte matrices, which end packed
  // in state 3.
  EXPECT_EQ(after.compression, 0);
  EXPECT_GE(after.copies, 2);
}

TEST_F(MtrBuildTest, OptimisationOfFourByteMatricesPacksThem) {
  const std::u16string path = Matrix("packed.mtw", 4, 0, false);
  const Header before = Read(path);
  NoLibraries();
  // State 0 is finished without a library for 2-byte elements but not for 4-byte ones; the call
  // fails and the state stays 0, ready for the second attempt.
  EXPECT_EQ(mapOptimizationMtrByNameUn(path.c_str(), 0), 0);
  EXPECT_EQ(Read(path).state, 0);
  // The raster import library beside the test programs packs the matrix
  // with the matrix coder and rebuilds its copies.
  SetShellFolderUn(shell_.c_str());
  ASSERT_EQ(mapOptimizationMtrByNameUn(path.c_str(), 0), 1);
  const Header after = Read(path);
  EXPECT_EQ(after.state, 3);
  EXPECT_EQ(after.compression, 32);
  EXPECT_GE(after.copies, 2);
  // Exact equality of the doubles: packing must not lose any precision.
  EXPECT_EQ(after.heights, before.heights);
  // Finished: nothing loaded.
  NoLibraries();
  // Reaching 1 without libraries shows that state 3 with compression 32 is accepted as finished
  // and not packed again.
  EXPECT_EQ(mapOptimizationMtrByNameUn(path.c_str(), 0), 1);

  // Not a height matrix, missing, null.
  {
    // The inner scope ends the raster object's life before its file is passed by name, so the
    // refusal concerns the kind of file and not one still held open here.
    TRmf raster(U(dir_.file("picture.rsw")).c_str(), 16, 16, 8, nullptr, 10000, 100);
    ASSERT_TRUE(raster.IsActive());
  }
  EXPECT_EQ(mapOptimizationMtrByNameUn(U(dir_.file("picture.rsw")).c_str(), 0), 0);
  EXPECT_EQ(mapOptimizationMtrByNameUn(U(dir_.file("missing.mtw")).c_str(), 0), 0);
  EXPECT_EQ(mapOptimizationMtrByNameUn(nullptr, 0), 0);
  EXPECT_EQ(mapOptimizationMtrByName(nullptr, 0), 0);
}

}  // namespace
}  // namespace kst::test
