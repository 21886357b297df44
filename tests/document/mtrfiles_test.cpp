// Matrix files deleted, moved and copied with their companion files, and
// converted between height and quality matrices: which files each call
// touches and leaves, refusals of open files, long names and existing
// targets, and the converted header, palette, diapason and elements (the
// elements judged by gdalinfo's checksums of ASCII-grid exports of source
// and copy against the grid they were filled from).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "document/doc_fixture.h"
#include "document/kst_kestrum.h"
#include "kstmap.h"
#include "matrix/kst_mtr.h"
#include "platform/kst_file.h"

namespace kst::test {
namespace {

constexpr int kCount = 48;
constexpr double kSize = 2.0, kX0 = 6000, kY0 = 9000;

// Centimetres of element (row, column).
int Relief(int r, int c) { return int(std::lround(2500 + 600 * std::sin(r * 0.23) + 400 * std::cos(c * 0.19))); }

BUILDMTW Record(uint32_t userLabel) {
  BUILDMTW b{};
  b.RecordLength = sizeof b;
  b.SkipSpaceCheck = 1;
  b.LocationX = kX0;
  b.LocationY = kY0;
  b.WidthMeters = b.HeightMeters = kCount * kSize;
  b.MeterInElement = kSize;
  b.ElementBytes = 4;
  b.HeightUnit = 2;  // centimetres
  b.MtrType = 1;
  b.UserLabel = userLabel;
  b.Scale = 10000;
  return b;
}

uint32_t Word(const std::vector<unsigned char>& bytes, size_t offset) {
  uint32_t v = 0;
  if (bytes.size() >= offset + 4) std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

constexpr uint32_t kMtw = 0x0057544D, kMtq = 0x0051544D;

class MtrFilesTest : public DocumentTest {
 protected:
  std::string F(const std::string& name) const { return dir_.file(name); }
  std::u16string W(const std::string& name) const { return U(dir_.file(name)); }
  bool Exists(const std::string& name) const { return FileExists(W(name)); }
  void Touch(const std::string& name, const std::string& text) { WriteText(F(name), text); }

  // A height matrix filled with the relief, with reduced copies when asked.
  std::u16string Matrix(const std::string& name, uint32_t userLabel = 77, bool copies = false) {
    const std::u16string path = W(name);
    BUILDMTW b = Record(userLabel);
    HMAP doc = mapCreateMtwUn(path.c_str(), &b, nullptr);
    EXPECT_NE(doc, 0);
    if (!doc) return path;
    TMtr* m = Doc(doc)->GetMtrChain(1)->GetMtr();
    for (int r = 0; r < kCount; ++r)
      for (int c = 0; c < kCount; ++c) m->PutPointHight(Relief(r, c) / 100.0, r, c);
    m->Minimum(1000);
    m->Maximum(4000);
    if (copies) { EXPECT_EQ(m->CreateDuplicate(nullptr, 0), 1); }
    mapCloseData(doc);
    return path;
  }

  // The elements as stored, row by row.
  std::vector<int> Elements(const std::u16string& path) {
    TMtr m(path.c_str(), 0x80000000u);
    std::vector<int> out;
    if (!m.IsActive()) return out;
    for (int r = 0; r < kCount; ++r)
      for (int c = 0; c < kCount; ++c) {
        int v = 0;
        m.TRmf::GetPoint(v, r, c);
        out.push_back(v);
      }
    return out;
  }

  // An ASCII grid of the values and gdalinfo's checksum of it.
  std::string Checksum(const std::string& name, const std::vector<int>& values) {
    std::ostringstream grid;
    grid << "ncols " << kCount << "\nnrows " << kCount << "\nxllcorner " << kY0 << "\nyllcorner " << kX0
         << "\ncellsize " << kSize << "\n";
    for (size_t i = 0; i < values.size(); ++i) grid << values[i] << ((i + 1) % kCount ? " " : "\n");
    WriteText(F(name), grid.str());
    const std::string info = CommandOutput("gdalinfo -checksum " + F(name));
    const size_t at = info.find("Checksum=");
    return at == std::string::npos ? "" : info.substr(at, info.find('\n', at) - at);
  }
};

// ---- delete, move, copy ----

TEST_F(MtrFilesTest, DeleteRemovesTheFileAndEveryCompanion) {
  Matrix("a.mtw");
  for (const char* companion : {"a.mtw.01", "a.mtw.ini", "a.~~w", "a.~mw", "a.~mt", "a.~rw", "b.mtw"})
    Touch(companion, "x");
  EXPECT_EQ(mapDeleteMtrFileUn(W("a.mtw").c_str()), 1);
  for (const char* gone : {"a.mtw", "a.mtw.01", "a.mtw.ini", "a.~~w", "a.~mw", "a.~mt"}) EXPECT_FALSE(Exists(gone)) << gone;
  // Work files of rasters and other matrices are not this matrix's.
  EXPECT_TRUE(Exists("a.~rw"));
  EXPECT_TRUE(Exists("b.mtw"));

  // A missing file: 0, and its companions still go.
  Touch("c.mtq.01", "x");
  Touch("c.~mt", "x");
  EXPECT_EQ(mapDeleteMtqFileUn(W("c.mtq").c_str()), 0);
  EXPECT_FALSE(Exists("c.mtq.01"));
  EXPECT_FALSE(Exists("c.~mt"));

  EXPECT_EQ(mapDeleteMtrFileUn(nullptr), 0);
  EXPECT_EQ(mapDeleteMtrFile(nullptr), 0);
  Touch("d.mtw", "x");
  EXPECT_EQ(mapDeleteMtrFile(F("d.mtw").c_str()), 1);
  EXPECT_FALSE(Exists("d.mtw"));
}

TEST_F(MtrFilesTest, OpenMatricesAreNeitherDeletedMovedNorOverwritten) {
  const std::u16string path = Matrix("open.mtw");
  Matrix("other.mtw");
  const HMAP doc = mapOpenMtrUn(path.c_str(), 0);
  ASSERT_NE(doc, 0);
  const std::vector<unsigned char> before = ReadBytes(F("open.mtw"));
  EXPECT_EQ(mapDeleteMtrFileUn(path.c_str()), 0);
  EXPECT_EQ(mapMoveMtrFileUn(path.c_str(), W("moved.mtw").c_str()), 0);
  EXPECT_EQ(mapMoveMtrFileUn(W("other.mtw").c_str(), path.c_str()), 0);
  EXPECT_EQ(mapCopyMtrFileUn(W("other.mtw").c_str(), path.c_str(), 0), 0);
  EXPECT_EQ(ReadBytes(F("open.mtw")), before);
  EXPECT_TRUE(Exists("other.mtw"));
  EXPECT_FALSE(Exists("moved.mtw"));
  mapCloseData(doc);
}

TEST_F(MtrFilesTest, MoveCarriesTheAdditionalFileAndLeavesNothingBehind) {
  Matrix("a.mtw");
  Touch("a.mtw.01", "spill");
  const std::vector<unsigned char> main = ReadBytes(F("a.mtw"));
  EXPECT_EQ(mapMoveMtrFileUn(W("a.mtw").c_str(), W("b.mtw").c_str()), 1);
  EXPECT_FALSE(Exists("a.mtw"));
  EXPECT_FALSE(Exists("a.mtw.01"));
  EXPECT_EQ(ReadBytes(F("b.mtw")), main);
  EXPECT_EQ(ReadText(F("b.mtw.01")), "spill");

  // Without an additional file, onto an existing target, through the
  // 8-bit form and the quality twin, and with the name in another case.
  Touch("c.mtq", "old");
  EXPECT_EQ(mapMoveMtqFile(F("b.mtw").c_str(), F("c.mtq").c_str()), 1);
  EXPECT_EQ(ReadBytes(F("c.mtq")), main);
  EXPECT_EQ(ReadText(F("c.mtq.01")), "spill");
  EXPECT_EQ(mapMoveMtqFileUn(W("C.MTQ").c_str(), W("d.mtq").c_str()), 1);
  EXPECT_FALSE(Exists("c.mtq"));
  EXPECT_FALSE(Exists("c.mtq.01"));
  EXPECT_EQ(ReadText(F("d.mtq.01")), "spill");

  EXPECT_EQ(mapMoveMtrFileUn(W("missing.mtw").c_str(), W("e.mtw").c_str()), 0);
  EXPECT_EQ(mapMoveMtrFileUn(nullptr, W("e.mtw").c_str()), 0);
  EXPECT_EQ(mapMoveMtrFile(F("d.mtq").c_str(), nullptr), 0);
  EXPECT_FALSE(Exists("e.mtw"));
}

TEST_F(MtrFilesTest, AFailedMoveOfTheAdditionalFileKeepsTheSource) {
  Matrix("a.mtw");
  Touch("a.mtw.01", "spill");
  // A folder in the place of the target's additional file refuses it.
  ASSERT_EQ(mkdir(F("b.mtw.01").c_str(), 0755), 0);
  const std::vector<unsigned char> main = ReadBytes(F("a.mtw"));
  EXPECT_EQ(mapMoveMtrFileUn(W("a.mtw").c_str(), W("b.mtw").c_str()), 0);
  EXPECT_EQ(ReadBytes(F("a.mtw")), main);
  EXPECT_EQ(ReadText(F("a.mtw.01")), "spill");
  EXPECT_FALSE(Exists("b.mtw"));
}

TEST_F(MtrFilesTest, MoveAcrossFileSystems) {
  struct stat here{}, shm{};
  KST_NEED(stat(dir_.path().c_str(), &here) == 0 && stat("/dev/shm", &shm) == 0 && here.st_dev != shm.st_dev,
           "a second file system to move to (a /dev/shm apart from the build tree)");
  const std::string far = "/dev/shm/kst_mtrfiles_" + std::to_string(getpid());
  ASSERT_EQ(mkdir(far.c_str(), 0700), 0);
  Matrix("a.mtw");
  Touch("a.mtw.01", "spill");
  const std::vector<unsigned char> main = ReadBytes(F("a.mtw"));
  EXPECT_EQ(mapMoveMtrFileUn(W("a.mtw").c_str(), U(far + "/b.mtw").c_str()), 1);
  EXPECT_FALSE(Exists("a.mtw"));
  EXPECT_FALSE(Exists("a.mtw.01"));
  EXPECT_EQ(ReadBytes(far + "/b.mtw"), main);
  EXPECT_EQ(ReadText(far + "/b.mtw.01"), "spill");
  std::remove((far + "/b.mtw").c_str());
  std::remove((far + "/b.mtw.01").c_str());
  rmdir(far.c_str());
}

TEST_F(MtrFilesTest, NamesTooLongTouchNothing) {
  Matrix("a.mtw");
  // The new name takes at most 259 characters, 256 with an additional
  // file beside it.
  std::string folder = dir_.path() + "/";
  const auto named = [&](size_t length) { return folder + std::string(length - folder.size() - 4, 'n') + ".mtw"; };
  ASSERT_LT(folder.size() + 8, 256u);
  EXPECT_EQ(mapCopyMtrFileUn(W("a.mtw").c_str(), U(named(260)).c_str(), 0), 0);
  EXPECT_EQ(mapMoveMtrFileUn(W("a.mtw").c_str(), U(named(260)).c_str()), 0);
  EXPECT_EQ(mapCopyMtrFileUn(W("a.mtw").c_str(), U(named(259)).c_str(), 0), 1);
  Touch("a.mtw.01", "spill");
  EXPECT_EQ(mapMoveMtrFileUn(W("a.mtw").c_str(), U(named(257)).c_str()), 0);
  EXPECT_TRUE(Exists("a.mtw"));
  EXPECT_TRUE(Exists("a.mtw.01"));
  EXPECT_EQ(mapMoveMtrFileUn(W("a.mtw").c_str(), U(named(256)).c_str()), 1);
  // The current name: at most 1020 characters.
  const std::u16string longOld = U(folder) + std::u16string(1021 - folder.size(), u'o');
  EXPECT_EQ(mapDeleteMtrFileUn(longOld.c_str()), 0);
  EXPECT_EQ(mapCopyMtrFileUn(longOld.c_str(), W("x.mtw").c_str(), 0), 0);
}

TEST_F(MtrFilesTest, CopyFollowsTheFailIfExistsFlag) {
  Matrix("a.mtw");
  Touch("a.mtw.01", "spill");
  const std::vector<unsigned char> main = ReadBytes(F("a.mtw"));
  EXPECT_EQ(mapCopyMtrFileUn(W("a.mtw").c_str(), W("b.mtw").c_str(), 1), 1);
  EXPECT_EQ(ReadBytes(F("a.mtw")), main);
  EXPECT_EQ(ReadBytes(F("b.mtw")), main);
  EXPECT_EQ(ReadText(F("b.mtw.01")), "spill");
  EXPECT_EQ(ReadText(F("a.mtw.01")), "spill");

  struct Case {
    const char* existing;  // target file present before the copy
    int failIfExists;
    int result;
  };
  for (const Case& c : {Case{"c.mtw", 1, 0}, Case{"c.mtw.01", 1, 0}, Case{"c.mtw", 0, 1}, Case{"c.mtw.01", 0, 1}}) {
    SCOPED_TRACE(std::string(c.existing) + " flag " + std::to_string(c.failIfExists));
    std::remove(F("c.mtw").c_str());
    std::remove(F("c.mtw.01").c_str());
    Touch(c.existing, "old");
    EXPECT_EQ(mapCopyMtqFileUn(W("a.mtw").c_str(), W("c.mtw").c_str(), c.failIfExists), c.result);
    EXPECT_EQ(ReadBytes(F("a.mtw")), main);
    if (c.result) {
      EXPECT_EQ(ReadBytes(F("c.mtw")), main);
      EXPECT_EQ(ReadText(F("c.mtw.01")), "spill");
    } else {
      // Nothing copied: the one existing file is unchanged, no other made.
      EXPECT_EQ(ReadText(F(c.existing)), "old");
      EXPECT_EQ(Exists("c.mtw") + Exists("c.mtw.01"), 1);
    }
  }
  EXPECT_EQ(mapCopyMtrFile(F("a.mtw").c_str(), F("d.mtw").c_str(), 0), 1);
  EXPECT_EQ(ReadText(F("d.mtw.01")), "spill");
  EXPECT_EQ(mapCopyMtrFileUn(W("missing.mtw").c_str(), W("e.mtw").c_str(), 0), 0);
  EXPECT_EQ(mapCopyMtrFileUn(W("a.mtw").c_str(), nullptr, 0), 0);
  EXPECT_FALSE(Exists("e.mtw"));
}

// ---- conversion ----

TEST_F(MtrFilesTest, HeightMatrixBecomesQualityMatrixBesideIt) {
  const std::u16string source = Matrix("relief.mtw", 0, true);
  const std::vector<unsigned char> before = ReadBytes(F("relief.mtw"));
  ASSERT_NE(Word(before, 12), 0u) << "the source has reduced copies";

  const COLORREF palette[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0x808080};
  const double limits[4] = {12, 20, 28, 40};
  const int documents = DocumentList().Count();
  ASSERT_EQ(mapConvertMatrix(source.c_str(), 10, 40, 4, 2, palette, limits), 1);
  EXPECT_EQ(DocumentList().Count(), documents);
  EXPECT_EQ(ReadBytes(F("relief.mtw")), before);

  const std::vector<unsigned char> after = ReadBytes(F("relief.mtq"));
  EXPECT_EQ(Word(after, 0), kMtq);
  EXPECT_EQ(Word(after, 12), 0u);
  EXPECT_EQ(Word(after, 16), kMtw);  // a zero UserLabel takes the old type word
  EXPECT_EQ(Elements(W("relief.mtq")), Elements(source));
  {
    TMtr q(W("relief.mtq").c_str(), 0x80000000u);
    ASSERT_TRUE(q.IsActive());
    EXPECT_DOUBLE_EQ(q.Minimum(), 1000);  // 10 m in centimetres
    EXPECT_DOUBLE_EQ(q.Maximum(), 4000);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(q.Palette()[i], palette[i]) << i;
    EXPECT_EQ(q.Addition()->QualityPaletteCount, 4);
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(q.TopDiapason(i), limits[i]) << i;
  }
  // The copy opens as a quality matrix.
  const HMAP doc = mapOpenDataUn(W("relief.mtq").c_str(), 0);
  ASSERT_NE(doc, 0);
  EXPECT_EQ(Doc(doc)->GetMtqCount(), 1);
  EXPECT_EQ(Doc(doc)->GetMtrCount(), 0);
  mapCloseData(doc);

  // Again, with other colours and no diapason: the copy is replaced.
  const COLORREF two[2] = {0x112233, 0x445566};
  ASSERT_EQ(mapConvertMatrix(source.c_str(), 0, 0, 2, 1, two, nullptr), 1);
  TMtr q(W("relief.mtq").c_str(), 0x80000000u);
  ASSERT_TRUE(q.IsActive());
  EXPECT_EQ(q.Palette()[0], two[0]);
  EXPECT_EQ(q.Palette()[1], two[1]);
  EXPECT_EQ(q.Addition()->QualityPaletteCount, 2);
}

TEST_F(MtrFilesTest, ConvertedElementsEqualTheSourceByGdal) {
  KST_NEED(HasProgram("gdalinfo"), "gdal-bin (gdalinfo)");
  const std::u16string source = Matrix("relief.mtw");
  ASSERT_EQ(mapConvertMatrix(source.c_str(), 0, 0, 0, 0, nullptr, nullptr), 1);
  ASSERT_EQ(mapConvertMatrix(W("relief.mtq").c_str(), 0, 0, 0, 0, nullptr, nullptr), 1);
  std::vector<int> relief;
  for (int r = 0; r < kCount; ++r)
    for (int c = 0; c < kCount; ++c) relief.push_back(Relief(r, c));
  const std::string expected = Checksum("relief.asc", relief);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Checksum("source.asc", Elements(source)), expected);
  // Height to quality, and that quality matrix back to a height matrix
  // (written over the source, whose bytes then differ only in the header).
  EXPECT_EQ(Checksum("quality.asc", Elements(W("relief.mtq"))), expected);
  EXPECT_EQ(Checksum("height.asc", Elements(source)), expected);
}

TEST_F(MtrFilesTest, QualityMatrixBecomesHeightMatrix) {
  const std::u16string source = Matrix("q.mtw", 0);
  ASSERT_EQ(mapConvertMatrix(source.c_str(), 0, 0, 0, 0, nullptr, nullptr), 1);
  ASSERT_EQ(mapDeleteMtrFileUn(source.c_str()), 1);
  // The quality matrix q.mtq (UserLabel "MTW") converts to q.mtw.
  ASSERT_EQ(mapConvertMatrix(W("q.mtq").c_str(), 5, 1, 0, 0, nullptr, nullptr), 0);
  ASSERT_EQ(mapConvertMatrix(W("q.mtq").c_str(), 0, 0, 0, 0, nullptr, nullptr), 1);
  const std::vector<unsigned char> back = ReadBytes(F("q.mtw"));
  EXPECT_EQ(Word(back, 0), kMtw);
  EXPECT_EQ(Word(back, 16), kMtw);  // kept: it was not zero
  EXPECT_EQ(Elements(W("q.mtw")), Elements(W("q.mtq")));

  // A zero UserLabel of a quality source takes "MTQ".
  {
    TMtr q(W("q.mtq").c_str(), 0xC0000000u);
    ASSERT_TRUE(q.IsActive());
    q.UserLabel(0);
    q.Close(0);
  }
  ASSERT_EQ(mapConvertMatrix(W("q.mtq").c_str(), 0, 0, 0, 0, nullptr, nullptr), 1);
  EXPECT_EQ(Word(ReadBytes(F("q.mtw")), 16), kMtq);
}

TEST_F(MtrFilesTest, ConversionArgumentsAndFailures) {
  const std::u16string source = Matrix("a.mtw");
  const COLORREF palette[4] = {1, 2, 3, 4};
  const double rising[4] = {1, 5, 5, 9}, falling[3] = {1, 5, 4};
  struct Case {
    const char* what;
    double lowest, highest;
    int count, mode;
    const COLORREF* palette;
    const double* limits;
  };
  for (const Case& c : {Case{"lowest above highest", 10, 5, 0, 0, nullptr, nullptr},
                        Case{"257 colours", 0, 0, 257, 0, palette, nullptr},
                        Case{"negative count", 0, 0, -1, 0, palette, nullptr},
                        Case{"mode 3", 0, 0, 0, 3, nullptr, nullptr},
                        Case{"mode -1", 0, 0, 0, -1, nullptr, nullptr},
                        Case{"mode 2 without colours", 0, 0, 0, 2, palette, rising},
                        Case{"mode 2 without palette", 0, 0, 4, 2, nullptr, rising},
                        Case{"mode 2 without limits", 0, 0, 4, 2, palette, nullptr},
                        Case{"decreasing limits", 0, 0, 3, 2, palette, falling}}) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(mapConvertMatrix(source.c_str(), c.lowest, c.highest, c.count, c.mode, c.palette, c.limits), 0);
    EXPECT_FALSE(Exists("a.mtq"));
  }
  EXPECT_EQ(mapConvertMatrix(nullptr, 0, 0, 0, 0, nullptr, nullptr), 0);
  // Equal neighbouring limits are accepted.
  EXPECT_EQ(mapConvertMatrix(source.c_str(), 0, 10, 4, 2, palette, rising), 1);

  const int documents = DocumentList().Count();
  EXPECT_EQ(mapConvertMatrix(W("missing.mtw").c_str(), 0, 0, 0, 0, nullptr, nullptr), -1);
  // A damaged matrix: its header cut short.
  std::vector<unsigned char> cut = ReadBytes(F("a.mtw"));
  cut.resize(100);
  WriteBytes(F("cut.mtw"), cut);
  EXPECT_EQ(mapConvertMatrix(W("cut.mtw").c_str(), 0, 0, 0, 0, nullptr, nullptr), -1);
  EXPECT_EQ(ReadBytes(F("cut.mtw")), cut);
  EXPECT_FALSE(Exists("cut.mtq"));
  // A vector map opens as a document but holds neither kind.
  const std::string map = Map();
  EXPECT_EQ(mapConvertMatrix(U(map).c_str(), 0, 0, 0, 0, nullptr, nullptr), -2);
  EXPECT_FALSE(Exists("valley.mtq"));
  EXPECT_FALSE(Exists("valley.mtw"));
  // The target held open by a document: no copy over it.
  const HMAP open = mapOpenDataUn(W("a.mtq").c_str(), 0);
  ASSERT_NE(open, 0);
  const std::vector<unsigned char> held = ReadBytes(F("a.mtq"));
  EXPECT_EQ(mapConvertMatrix(source.c_str(), 0, 0, 0, 0, nullptr, nullptr), -3);
  EXPECT_EQ(ReadBytes(F("a.mtq")), held);
  mapCloseData(open);
  EXPECT_EQ(DocumentList().Count(), documents);
}

}  // namespace
}  // namespace kst::test
