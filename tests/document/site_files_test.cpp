// The disk files of a map of a document: the passport record out of a map
// and into a new one (judged by cs2cs for its system), refused records
// that write nothing, copies of a user map with their new sheet names, the
// classifier kept beside the target, the change between the ".sit" and
// ".sitx" forms, failed copies that leave nothing behind, and data sizes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/cs2cs.h"
#include "common/oracle.h"
#include "doc_fixture.h"
#include "geodesy/kst_register.h"
#include "kstmap.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_mapstorage.h"

namespace kst {
namespace {

namespace fs = std::filesystem;
using test::SheetObjectLayout;
// Radians in one degree. Dividing an angle in radians by it gives degrees, so 0.5 becomes about
// 28.65.
constexpr double kDeg = 3.14159265358979323846 / 180.0;

// Points are a flat list of coordinate pairs, so {0, 0, 0, 10} is a line of two points and an odd
// count would leave half a point.
SheetObjectLayout Line(std::vector<int32_t> points) {
  SheetObjectLayout o;
  o.local = 0, o.code = 2, o.points = std::move(points);
  return o;
}

class SiteFiles : public test::DocumentTest {
 protected:
  // The documents are closed before the base fixture is torn down. User maps opened into a
  // document are not listed in docs_, as they go with their document.
  void TearDown() override {
    for (HMAP h : docs_) mapCloseData(h);
    DocumentTest::TearDown();
  }
  // Lists a handle for closing in TearDown and hands it back. A zero handle passes through
  // unlisted, so the caller can assert on it.
  HMAP Keep(HMAP h) {
    if (h) docs_.push_back(h);
    return h;
  }
  std::u16string File(const std::string& name) { return U(dir_.file(name)); }
  // Names are relative to the scratch folder even when another folder is walked, and subfolders
  // count as entries too. Comparing two of these sets shows files that appeared or vanished, but
  // not changed contents.
  std::set<std::string> Files(const std::string& folder = "") {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder.empty() ? dir_.path() : folder))
      names.insert(fs::relative(e.path(), dir_.path()).string());
    return names;
  }
  // A Gauss-Krüger map of sheet N-37-001.
  HMAP Hills(const std::string& name) { return Keep(HillsMap(name, 0)); }
  // A document over a main map with a user map of one sheet and three
  // lines ("user.map" with sheet files "user.*").
  void OpenWithUser() {
    doc_ = Keep(mapOpenDataUn(U(MetreMap("main.map", {"main"}, {{Line({0, 0, 0, 10})}})).c_str(), 0));
    ASSERT_NE(doc_, 0);
    site_ = mapOpenSiteForMapExUn(
        doc_,
        U(MetreMap("user.map", {"user"}, {{Line({0, 0, 0, 100}), Line({5, 5, 50, 50, 90, 5}), Line({-7, 3, 8, 9})}}))
            .c_str(),
        0, 0);
    ASSERT_NE(site_, 0);
  }
  // Every point of every object of map hSite in document plane metres.
  std::vector<std::vector<double>> Points(HMAP doc, HSITE site) {
    std::vector<std::vector<double>> all;
    HOBJ obj = mapCreateSiteObject(doc, site, 0x7FFC7FFC, 0);
    HSELECT select = mapCreateSiteSelectContext(doc, site);
    // The first search passes 0 and the later ones 4, which goes on from the object just found.
    // Repeating 0 would start over and never end the loop.
    for (int flags = 0; mapSeekSiteSelectObject(doc, site, obj, select, flags); flags = 4) {
      std::vector<double> points;
      // Points are numbered from 1, so the count itself is the last valid number.
      for (int k = 1; k <= mapPointCount(obj, 0); ++k) {
        points.push_back(mapXPlane(obj, k, 0));
        points.push_back(mapYPlane(obj, k, 0));
      }
      all.push_back(points);
    }
    mapDeleteSelectContext(select);
    mapFreeObject(obj);
    return all;
  }
  std::vector<HMAP> docs_;
  HMAP doc_ = 0;
  HSITE site_ = 0;
};

TEST_F(SiteFiles, PassportRecordMakesAMapOfTheSameSystemAndSheet) {
  HMAP hills = Hills("hills.map");
  ASSERT_NE(hills, 0);
  EXPECT_EQ(mapGetMapPassportRecordLength(), 760);
  // The buffer is larger than the record and filled with 0xEE, so a refused call that still wrote
  // its first byte would show. The length 759 is one byte short of what is needed.
  std::vector<unsigned char> record(800, 0xEE);
  EXPECT_EQ(mapGetMapPassportRecord(hills, 0, record.data(), 759), 0);
  EXPECT_EQ(record[0], 0xEE);  // nothing written
  ASSERT_EQ(mapGetMapPassportRecord(hills, 0, record.data(), 760), 1);
  EXPECT_EQ(std::memcmp(record.data(), "LSR\0", 4), 0);
  // The record's length is stored low byte first from byte 4: 0xF8 + (0x02 << 8) = 248 + 512 =
  // 760.
  EXPECT_EQ(record[4] | record[5] << 8, 760);
  // With 0 as the document the new map opens as a document of its own, so it has to be kept for
  // closing.
  HMAP copy = Keep(mapPutMapPassportRecordUn(0, File("again.map").c_str(), File("map.rsc").c_str(), record.data(), 760));
  ASSERT_NE(copy, 0);
  MAPREGISTEREX a{}, b{};
  LISTREGISTER sa{}, sb{};
  ASSERT_NE(mapGetMapInfoEx(hills, 1, &a, &sa), 0);
  ASSERT_NE(mapGetMapInfoEx(copy, 1, &b, &sb), 0);
  EXPECT_EQ(a.MapType, b.MapType);
  EXPECT_EQ(a.Scale, b.Scale);
  EXPECT_EQ(a.EllipsoideKind, b.EllipsoideKind);
  EXPECT_DOUBLE_EQ(a.AxisMeridian, b.AxisMeridian);
  EXPECT_STREQ(sa.Nomenclature, sb.Nomenclature);
  const double ca[8] = {sa.X1, sa.Y1, sa.X2, sa.Y2, sa.X3, sa.Y3, sa.X4, sa.Y4};
  const double cb[8] = {sb.X1, sb.Y1, sb.X2, sb.Y2, sb.X3, sb.Y3, sb.X4, sb.Y4};
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(ca[k], cb[k], 1e-6) << k;
  KST_NEED(test::HaveCs2cs(), "proj-bin (cs2cs)");
  // The registers give latitude and longitude in radians and X as the northing. cs2cs is given
  // degrees with longitude first and answers easting first, hence the swapped indexes below. The
  // projection is Gauss-Krüger zone 7, with its central meridian at 7 * 6 - 3 = 39 degrees and a
  // false easting of 7500000.
  const double bl[4][2] = {{sb.B1, sb.L1}, {sb.B2, sb.L2}, {sb.B3, sb.L3}, {sb.B4, sb.L4}};
  const double xy[4][2] = {{sb.X1, sb.Y1}, {sb.X2, sb.Y2}, {sb.X3, sb.Y3}, {sb.X4, sb.Y4}};
  for (int k = 0; k < 4; ++k) {
    double east = 0, north = 0;
    ASSERT_TRUE(test::Cs2csPoint("+proj=longlat +ellps=krass +no_defs",
                                 "+proj=tmerc +ellps=krass +lat_0=0 +lon_0=39 +k=1 +x_0=7500000 +y_0=0 +no_defs",
                                 bl[k][1] / kDeg, bl[k][0] / kDeg, &east, &north));
    EXPECT_NEAR(xy[k][0], north, 0.01) << k;
    EXPECT_NEAR(xy[k][1], east, 0.01) << k;
  }
}

TEST_F(SiteFiles, BadPassportRecordsWriteNothing) {
  HMAP hills = Hills("hills.map");
  ASSERT_NE(hills, 0);
  std::vector<unsigned char> good(760);
  ASSERT_EQ(mapGetMapPassportRecord(hills, 0, good.data(), 760), 1);
  const std::set<std::string> before = Files();
  struct Case {
    const char* what;
    size_t at;
    int32_t value;
    int length;
  } cases[] = {
      {"signature", 0, 0x0052534D, 760}, {"length field", 4, 759, 760},   {"short length", 4, 760, 759},
      {"map register length", 8, 200, 760}, {"sheet register length", 216, 543, 760},
  };
  // Each case overwrites four bytes of a fresh copy of the good record, so one fault is tried at a
  // time. In "short length" the field keeps 760 and the length passed to the call is the wrong
  // part.
  for (const Case& c : cases) {
    std::vector<unsigned char> bad = good;
    std::memcpy(&bad[c.at], &c.value, 4);
    EXPECT_EQ(mapPutMapPassportRecordUn(0, File("bad.map").c_str(), File("map.rsc").c_str(), bad.data(), c.length),
              0)
        << c.what;
    // The narrow-string form of the call has to refuse the same records.
    EXPECT_EQ(mapPutMapPassportRecord(0, dir_.file("bad.map").c_str(), dir_.file("map.rsc").c_str(), bad.data(),
                                      c.length),
              0)
        << c.what;
  }
  EXPECT_EQ(mapPutMapPassportRecordUn(0, nullptr, File("map.rsc").c_str(), good.data(), 760), 0);
  EXPECT_EQ(mapPutMapPassportRecordUn(0, File("bad.map").c_str(), File("map.rsc").c_str(), nullptr, 760), 0);
  // The address of a local variable serves as a handle that belongs to no open document or map.
  int foreign = 0;
  EXPECT_EQ(mapPutMapPassportRecordUn(HMAP(&foreign), File("bad.map").c_str(), File("map.rsc").c_str(), good.data(),
                                      760),
            0);
  // The refused calls above would have left a bad.map or its sheet files behind, and comparing the
  // names catches either.
  EXPECT_EQ(Files(), before);
  // A map without a sheet gives the signature only; foreign handles 0.
  std::vector<unsigned char> record(760, 0xEE);
  EXPECT_EQ(mapGetMapPassportRecord(HMAP(&foreign), 0, record.data(), 760), 0);
  EXPECT_EQ(record[0], 0xEE);
  // This call must follow the check for an untouched buffer: with a known document and a foreign
  // map it returns 0 yet writes the signature into the same record.
  EXPECT_EQ(mapGetMapPassportRecord(hills, HSITE(&foreign), record.data(), 760), 0);
  EXPECT_EQ(std::memcmp(record.data(), "LSR\0", 4), 0);
}

TEST_F(SiteFiles, ARecordMadeIntoADocumentOpensAsAUserMap) {
  HMAP hills = Hills("hills.map");
  ASSERT_NE(hills, 0);
  std::vector<unsigned char> record(760);
  ASSERT_EQ(mapGetMapPassportRecord(hills, 0, record.data(), 760), 1);
  // Given an open document, the call adds the new map to it. The result is used as a user map of
  // hills, so it is not passed to Keep.
  const HMAP site = mapPutMapPassportRecordUn(hills, File("user2.map").c_str(), File("map.rsc").c_str(),
                                              record.data(), 760);
  ASSERT_NE(site, 0);
  EXPECT_EQ(mapGetSiteNumber(hills, HSITE(site)), 1);
}

TEST_F(SiteFiles, CopyNamesTheSheetFilesAfterTheTargetAndKeepsEveryObject) {
  OpenWithUser();
  // A classifier of the same name already beside the target stays.
  fs::create_directories(dir_.file("other"));
  test::WriteBytes(dir_.file("other/map.rsc"), test::SmallClassifier().Build());
  // The classifier is dated two days back so that rewriting it would visibly change its time. With
  // a fresh time, a quick overwrite could go unnoticed.
  const fs::file_time_type old = fs::file_time_type::clock::now() - std::chrono::hours(48);
  fs::last_write_time(dir_.file("other/map.rsc"), old);
  ASSERT_EQ(mapCopySiteUn(doc_, site_, File("other/copy.sit").c_str()), 1);
  EXPECT_EQ(fs::last_write_time(dir_.file("other/map.rsc")), old);
  for (const char* ext : {".shd", ".sda", ".sse"}) EXPECT_TRUE(fs::exists(dir_.file(std::string("other/copy") + ext)));
  {
    // The copy is opened on its own to read the sheet name stored in its passport, which must
    // follow the target and not stay "user.shd". The block closes it before the next copies.
    TMap copy;
    ASSERT_NE(copy.OpenData(File("other/copy.sit").c_str(), 0), 0);
    EXPECT_STREQ(copy.NameHDR(1), "copy.shd");
  }
  // A bare name goes into the source's folder; the classifier is copied
  // when none is there.
  ASSERT_EQ(mapCopySiteUn(doc_, site_, u"bare.sit"), 1);
  EXPECT_TRUE(fs::exists(dir_.file("bare.sit")));
  EXPECT_TRUE(fs::exists(dir_.file("bare.shd")));
  const std::vector<std::vector<double>> source = Points(doc_, site_);
  ASSERT_EQ(source.size(), 3u);
  HSITE bare = mapOpenSiteForMapExUn(doc_, File("bare.sit").c_str(), 0, 0);
  ASSERT_NE(bare, 0);
  // Exact equality is intended: the copy holds the same stored coordinates and they pass through
  // the same conversion. The order of objects and points is compared as well.
  EXPECT_EQ(Points(doc_, bare), source);
  // Onto itself, onto an open map, into a missing folder: 0, nothing new.
  const std::set<std::string> before = Files();
  EXPECT_EQ(mapCopySiteUn(doc_, site_, File("user.map").c_str()), 0);
  // This refusal rests on bare.sit having been opened in the document above.
  EXPECT_EQ(mapCopySiteUn(doc_, site_, File("bare.sit").c_str()), 0);
  EXPECT_EQ(mapCopySiteUn(doc_, site_, File("missing/x.sit").c_str()), 0);
  EXPECT_EQ(mapCopySiteUn(doc_, site_, nullptr), 0);
  int foreign = 0;
  EXPECT_EQ(mapCopySiteUn(doc_, HSITE(&foreign), File("y.sit").c_str()), 0);
  EXPECT_EQ(Files(), before);
}

TEST_F(SiteFiles, AFailedCopyRemovesWhatItWroteOnly) {
  OpenWithUser();
  // The semantics file cannot be written (a folder stands at its name): the
  // copy fails, and the passport, heads and metrics it wrote go again.
  fs::create_directories(dir_.file("out/copy.sse"));
  // A file with one of the copy's possible names exists beforehand. The clean-up must leave it,
  // since the failed copy did not write it.
  test::WriteBytes(dir_.file("out/copy.sgr"), {9});
  const std::set<std::string> before = Files();
  EXPECT_EQ(mapCopySiteUn(doc_, site_, File("out/copy.sit").c_str()), 0);
  EXPECT_EQ(Files(), before);
  // The set of names would not reveal a replaced file, so the size confirms that the single byte
  // is still there.
  EXPECT_EQ(fs::file_size(dir_.file("out/copy.sgr")), 1u);
}

TEST_F(SiteFiles, CopiesChangeBetweenTheTwoForms) {
  OpenWithUser();
  const std::vector<std::vector<double>> source = Points(doc_, site_);
  // The target's extension chooses the form. A ".sitx" map keeps its sheet inside the one file, so
  // no separate heads file appears.
  ASSERT_EQ(mapCopySiteUn(doc_, site_, File("single.sitx").c_str()), 1);
  EXPECT_FALSE(fs::exists(dir_.file("single.shd")));
  // The value is the first four bytes read low byte first: 53 49 54 58 spell the letters in order.
  EXPECT_EQ(mapCheckFileExUn(File("single.sitx").c_str()), int(0x58544953));  // "SITX"
  HSITE single = mapOpenSiteForMapExUn(doc_, File("single.sitx").c_str(), 0, 0);
  ASSERT_NE(single, 0);
  EXPECT_EQ(Points(doc_, single), source);
  // The source here is the single-file copy, so the data makes the full round trip. The upper-case
  // extension must be recognised as the ".sit" form too.
  ASSERT_EQ(mapCopySiteUn(doc_, single, File("back.SIT").c_str()), 1);
  EXPECT_NE(mapCheckFileExUn(File("back.SIT").c_str()), int(0x58544953));
  HSITE back = mapOpenSiteForMapExUn(doc_, File("back.SIT").c_str(), 0, 0);
  ASSERT_NE(back, 0);
  EXPECT_EQ(Points(doc_, back), source);
}

TEST_F(SiteFiles, DataSizeSumsThePassportClassifierAndSheetFiles) {
  OpenWithUser();
  const std::string user = dir_.file("user.map");
  double expected = double(fs::file_size(user)) + double(fs::file_size(dir_.file("map.rsc")));
  {
    TMap map;
    ASSERT_NE(map.OpenData(U(user).c_str(), 0x80000000u), 0);
    // The names come from the map's own storage instead of being spelled out here. Of the first
    // four, those without a file on disk are skipped, because file_size throws for a missing file.
    const std::vector<std::u16string> files = map.GetStorage()->SheetFileNames(1);
    ASSERT_GE(files.size(), 4u);
    for (size_t k = 0; k < 4; ++k)
      if (fs::exists(Utf16ToUtf8(files[k]))) expected += double(fs::file_size(Utf16ToUtf8(files[k])));
  }
  // Exact comparison of doubles holds because whole byte counts up to 2^53 are represented without
  // rounding.
  EXPECT_EQ(mapGetDataSizeUn(U(user).c_str()), expected);
  EXPECT_EQ(mapGetDataSizeUn(nullptr), 0.0);
  EXPECT_EQ(mapGetDataSizeUn(File("missing.map").c_str()), 0.0);
  // Eight bytes are too few for a passport, so there is no classifier or sheet to add and the
  // result is the file's own size.
  test::WriteBytes(dir_.file("short.map"), std::vector<unsigned char>{'P', 'S', 'P', 0, 1, 2, 3, 4});
  EXPECT_EQ(mapGetDataSize(dir_.file("short.map").c_str()), 8.0);
}

}  // namespace
}  // namespace kst
