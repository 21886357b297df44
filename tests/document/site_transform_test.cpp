// User maps in another coordinate system rewritten into the document's
// system when they open: points judged by PROJ's cs2cs across zones and
// datums, objects, texts and semantics kept, progress and cancel, and the
// map's files left byte for byte as they were by a cancel or a write fault.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/cs2cs.h"
#include "common/oracle.h"
#include "doc_fixture.h"
#include "document/kst_kestrum.h"
#include "document/kst_site.h"
#include "kstmap.h"
#include "platform/kst_file.h"
#include "platform/kst_window.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;
constexpr double kDeg = 3.14159265358979323846 / 180.0;
constexpr int kIdDouble2Kind = 0x7FFC7FFC;
constexpr int kIdDouble3Kind = 0x7FF87FF8;

// The document's main map (UtmPassport): UTM zone 37 on WGS 84.
const std::string kZone37 = "+proj=utm +zone=37 +datum=WGS84 +units=m +no_defs";

struct Point3 {
  double x, y, h;
};
// One object as a host reads it: its code, texts, semantics and points by
// subobject.
struct ObjectView {
  int code = 0;
  std::vector<std::vector<Point3>> subjects;
  std::vector<std::string> texts;
  std::vector<std::string> semantics;
};

ObjectView View(HOBJ obj) {
  ObjectView v;
  v.code = int(mapObjectExcode(obj));
  const int subjects = mapPolyCount(obj);
  for (int n = 0; n < subjects; ++n) {
    std::vector<Point3> points;
    for (int k = 1; k <= mapPointCount(obj, n); ++k)
      points.push_back({mapXPlane(obj, k, n), mapYPlane(obj, k, n), mapHPlane(obj, k, n)});
    v.subjects.push_back(points);
    char text[256] = {};
    if (mapGetText(obj, text, sizeof text, n)) v.texts.push_back(text);
  }
  for (int s = 1; s <= mapSemanticAmount(obj); ++s) {
    char value[256] = {};
    mapSemanticValue(obj, s, value, sizeof value);
    v.semantics.push_back(std::to_string(mapSemanticCode(obj, s)) + "=" + value);
  }
  return v;
}

struct Progress {
  std::vector<std::pair<int, LPARAM>> messages;
  std::vector<std::u16string> titles;
  int cancelAt = -1;  // the percentage whose message is answered 0x590
};
Progress* gProgress = nullptr;

LRESULT TakeProgress(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!gProgress || message != 0x590) return 0;
  const int w = int(wparam);
  gProgress->messages.push_back({w, lparam});
  if (w == -1 && lparam) gProgress->titles.push_back(reinterpret_cast<const char16_t*>(lparam));
  return w == gProgress->cancelAt ? 0x590 : 0;
}

class SiteTransform : public OpenedDocumentTest {
 protected:
  void TearDown() override {
    mapSetHandleForMessage(0);
    RegisterWindow(kWindow, nullptr);
    gProgress = nullptr;
    ClearWriteFault();
    OpenedDocumentTest::TearDown();
  }
  // A one-sheet user map of the map type with the axis meridian holding a
  // line, an area with a hole, a well with semantics, a line with heights,
  // a label and a deleted line, all placed by the plane origin (x north,
  // y east).
  std::u16string UserMap(const std::string& file, int mapType, double axisDegrees, double x0, double y0,
                         int ellipsoid = 0, const DATUMPARAM* datum = nullptr) {
    const std::u16string name = U(dir_.file(file));
    SITEPARMEXUN parm{};
    parm.Length = sizeof parm;
    std::memcpy(parm.Name, u"Plan", 10);
    parm.MapType = mapType;
    parm.Scale = 10000;
    parm.AxisMeridian = axisDegrees * kDeg;
    parm.EllipsoideKind = ellipsoid;
    HMAP h = mapCreateSiteUn(reinterpret_cast<const WCHAR*>(name.c_str()),
                             reinterpret_cast<const WCHAR*>(U(dir_.file("map.rsc")).c_str()), &parm);
    EXPECT_NE(h, 0);
    if (!h) return name;
    if (datum) {
      EXPECT_EQ(mapSetSiteDatum(h, 0, datum), 1);
    }
    auto add = [&](int code, int local, int kind, int text, const std::vector<std::vector<Point3>>& subjects,
                   const char* label = nullptr, bool remove = false) {
      HOBJ obj = mapCreateObject(h, 1, kind, text);
      ASSERT_NE(obj, 0);
      ASSERT_NE(mapRegisterObject(obj, code, local), 0);
      for (size_t n = 0; n < subjects.size(); ++n) {
        if (n > 0) {
          ASSERT_NE(mapCreateSubject(obj), 0);
        }
        for (const Point3& p : subjects[n]) {
          if (kind == kIdDouble3Kind) {
            ASSERT_NE(mapAppendPointPlane3D(obj, x0 + p.x, y0 + p.y, p.h, int(n)), 0);
          } else {
            ASSERT_NE(mapAppendPointPlane(obj, x0 + p.x, y0 + p.y, int(n)), 0);
          }
        }
        if (label) mapPutText(obj, label, int(n));
      }
      if (code == 31410000) {
        mapAppendSemantic(obj, 9, "Well", 5);
        mapAppendSemantic(obj, 4, "12.5", 5);
      }
      ASSERT_NE(mapCommitObject(obj), 0);
      if (remove) {
        ASSERT_NE(mapDeleteObject(obj), 0);
      }
      mapFreeObject(obj);
    };
    add(62131000, 0, kIdDouble2Kind, 0, {{{0, 0, 0}, {1500.25, 2200.5, 0}, {4000, 3000, 0}}});
    add(71111110, 1, kIdDouble2Kind, 0,
        {{{0, 0, 0}, {0, 3000, 0}, {3000, 3000, 0}, {3000, 0, 0}, {0, 0, 0}},
         {{1000, 1000, 0}, {1000, 2000, 0}, {2000, 2000, 0}, {1000, 1000, 0}}});
    add(31410000, 2, kIdDouble2Kind, 0, {{{2500, 500, 0}}});
    add(62131000, 0, kIdDouble3Kind, 0, {{{100, 100, 150.5}, {900, 4000, 212.25}}});
    add(91000000, 3, kIdDouble2Kind, 1, {{{3500, 3500, 0}, {3500, 4500, 0}}}, "Ford");
    add(62131000, 0, kIdDouble2Kind, 0, {{{-500, -500, 0}, {-400, -300, 0}}}, nullptr, true);
    mapCloseData(h);
    return name;
  }
  // Every object of the map as the document or the map alone reads it.
  static std::vector<ObjectView> Objects(HMAP h, HSITE site) {
    std::vector<ObjectView> all;
    HOBJ obj = mapCreateSiteObject(h, site, kIdDouble2Kind, 0);
    for (int n = 1; n <= mapGetSiteObjectCountInList(h, site, 1); ++n)
      if (mapReadObjectByNumber(h, site, obj, 1, n)) all.push_back(View(obj));
    mapFreeObject(obj);
    return all;
  }
  static std::vector<ObjectView> ObjectsOf(const std::u16string& name) {
    HMAP h = mapOpenDataUn(reinterpret_cast<const WCHAR*>(name.c_str()), int(0x80000000u));
    EXPECT_NE(h, 0);
    std::vector<ObjectView> all = h ? Objects(h, 0) : std::vector<ObjectView>{};
    if (h) mapCloseData(h);
    return all;
  }
  // The bytes of every file of the map's folder (work folders left aside).
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
      if (!entry.is_regular_file()) continue;
      const std::string rel = fs::relative(entry.path(), dir_.path()).string();
      // The map's log records every opening; the folder "Copy" keeps the
      // previous sheet files of a rewrite.
      if (rel.rfind("Copy/", 0) == 0 || rel.rfind("LOG/", 0) == 0) continue;
      files[rel] = ReadBytesAsString(entry.path().string());
    }
    return files;
  }
  // The names of the files that differ from the snapshot, are new or gone.
  std::vector<std::string> Changed(const std::map<std::string, std::string>& before) const {
    std::vector<std::string> changed;
    const std::map<std::string, std::string> now = Files();
    for (const auto& [name, bytes] : now) {
      auto at = before.find(name);
      if (at == before.end() || at->second != bytes) changed.push_back(name);
    }
    for (const auto& entry : before)
      if (!now.count(entry.first)) changed.push_back(entry.first + " (gone)");
    return changed;
  }
  static std::string ReadBytesAsString(const std::string& path) {
    std::string bytes;
    ReadWholeFile(Utf8ToUtf16(path), &bytes);
    return bytes;
  }
  // Opens the map into the document without a rewrite, reads its objects
  // and closes it. The first time, the map completes what its sheet record
  // and code table keep.
  void OpenAndClose(const std::u16string& name) {
    HSITE site = Open(name, 0);
    ASSERT_NE(site, 0);
    EXPECT_EQ(Objects(handle_, site).size(), 6u);
    mapCloseSiteForMap(handle_, site);
  }
  HSITE Open(const std::u16string& name, int transform = 1) {
    return mapOpenSiteForMapExUn(handle_, reinterpret_cast<const WCHAR*>(name.c_str()), 0, transform);
  }
  // The object counts, texts and semantics agree; every point agrees with
  // cs2cs from the source system within a millimetre and keeps its height.
  // A geodetic source (semi-major axis geodetic > 0) holds latitude and
  // longitude times that axis.
  void ExpectConverted(const std::vector<ObjectView>& before, const std::vector<ObjectView>& after,
                       const std::string& from, double geodetic = 0) {
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(after[i].code, before[i].code) << i;
      EXPECT_EQ(after[i].texts, before[i].texts) << i;
      EXPECT_EQ(after[i].semantics, before[i].semantics) << i;
      ASSERT_EQ(after[i].subjects.size(), before[i].subjects.size()) << i;
      for (size_t n = 0; n < before[i].subjects.size(); ++n) {
        ASSERT_EQ(after[i].subjects[n].size(), before[i].subjects[n].size()) << i << "/" << n;
        for (size_t k = 0; k < before[i].subjects[n].size(); ++k) {
          const Point3& p = before[i].subjects[n][k];
          double a = p.y, b = p.x, east = 0, north = 0;
          if (geodetic > 0) {
            a = p.y / geodetic / kDeg;
            b = p.x / geodetic / kDeg;
          }
          ASSERT_TRUE(Cs2csPoint(from, kZone37, a, b, &east, &north));
          EXPECT_NEAR(after[i].subjects[n][k].x, north, 0.001) << i << "/" << n << "/" << k;
          EXPECT_NEAR(after[i].subjects[n][k].y, east, 0.001) << i << "/" << n << "/" << k;
          EXPECT_NEAR(after[i].subjects[n][k].h, p.h, 0.001) << i << "/" << n << "/" << k;
        }
      }
    }
  }
  static constexpr HWND kWindow = 0x5901;
};

struct SystemCase {
  const char* label;
  int mapType;
  int ellipsoid;  // 0: the map type's
  double axis;
  double x0, y0;  // degrees for a geodetic map
  std::string proj;
  double geodetic = 0;  // the semi-major axis of a geodetic map
  const DATUMPARAM* datum = nullptr;  // stored in the passport; null: the map type's
};

// SK-42's datum is the route through SGS 1985 (23.93, -141.03, -79.98 and
// then -0.36, +0.08, +0.18), equal to EPSG's "Pulkovo 1942 to WGS 84 (20)":
// its rotations are of the coordinate-frame form, PROJ's towgs84 of the
// position-vector form, so they stand negated there.
const std::string kSk42Datum = "+ellps=krass +towgs84=23.57,-140.95,-79.8,0,0.35,0.79,-0.22";

// The same datum as EPSG's seven parameters.
constexpr DATUMPARAM kSk42Seven{23.57, -140.95, -79.8, 0, -0.35, -0.79, -2.2e-7, 7, 0};

const SystemCase kSystems[] = {
    {"zone 38", 11, 0, 45, 5000000, 400000, "+proj=utm +zone=38 +datum=WGS84 +units=m +no_defs"},
    {"zone 36", 11, 0, 33, 5000000, 700000, "+proj=utm +zone=36 +datum=WGS84 +units=m +no_defs"},
    {"SK-42 zone 7", 1, 0, 39, 6200000, 7500000,
     "+proj=tmerc +lat_0=0 +lon_0=39 +k=1 +x_0=7500000 +y_0=0 " + kSk42Datum + " +units=m +no_defs"},
    {"SK-42 zone 8", 1, 0, 45, 5500000, 8300000,
     "+proj=tmerc +lat_0=0 +lon_0=45 +k=1 +x_0=8500000 +y_0=0 " + kSk42Datum + " +units=m +no_defs"},
    {"SK-42 zone 7, seven parameters", 1, 0, 39, 6150000, 7450000,
     "+proj=tmerc +lat_0=0 +lon_0=39 +k=1 +x_0=7500000 +y_0=0 " + kSk42Datum + " +units=m +no_defs", 0,
     &kSk42Seven},
    {"SK-42 geodetic", 16, 1, 0, 55, 39, "+proj=longlat " + kSk42Datum + " +no_defs", 6378245},
    {"WGS 84 geodetic", 16, 0, 0, 48, 41.5, "+proj=longlat +datum=WGS84 +no_defs", 6378137},
};

// Viewed on the fly (rule 0) and rewritten (rule 1), the map's points land
// where cs2cs puts them.
TEST_F(SiteTransform, OnTheFlyAndRewrittenPointsAgreeWithProj) {
  KST_NEED(HaveCs2cs(), "proj-bin (cs2cs)");
  for (const SystemCase& c : kSystems) {
    SCOPED_TRACE(c.label);
    const bool geodetic = c.geodetic > 0;
    const double x0 = geodetic ? c.x0 * kDeg * c.geodetic : c.x0;
    const double y0 = geodetic ? c.y0 * kDeg * c.geodetic : c.y0;
    const std::u16string name =
        UserMap(std::string("u") + std::to_string(&c - kSystems) + ".sit", c.mapType, c.axis, x0, y0, c.ellipsoid,
                c.datum);
    const std::vector<ObjectView> before = ObjectsOf(name);
    ASSERT_EQ(before.size(), 6u);
    HSITE site = Open(name, 0);
    ASSERT_NE(site, 0);
    {
      SCOPED_TRACE("on the fly");
      ExpectConverted(before, Objects(handle_, site), c.proj, c.geodetic);
    }
    mapCloseSiteForMap(handle_, site);

    site = Open(name);
    ASSERT_NE(site, 0);
    MAPREGISTEREX reg{};
    mapGetSiteInfoPro(handle_, site, &reg, nullptr, nullptr, 1);
    EXPECT_EQ(reg.MapType, 11);
    EXPECT_NEAR(reg.AxisMeridian, 39 * kDeg, 1e-12);
    EXPECT_STREQ(reg.Name, "Plan");
    EXPECT_EQ(reg.Scale, 10000);
    // The map takes the document's datum: its points need no more change.
    DATUMPARAM datum{}, docDatum{};
    ASSERT_EQ(mapGetSiteDatum(handle_, site, &datum), 1);
    ASSERT_EQ(mapGetSiteDatum(handle_, 0, &docDatum), 1);
    EXPECT_EQ(datum.Count, docDatum.Count);
    {
      SCOPED_TRACE("rewritten");
      ExpectConverted(before, Objects(handle_, site), c.proj, c.geodetic);
    }
    mapCloseSiteForMap(handle_, site);
    // The rewrite is stored: the map alone reads the new points.
    ExpectConverted(before, ObjectsOf(name), c.proj, c.geodetic);
  }
}

TEST_F(SiteTransform, ProgressPerSheetAndCancelLeaveTheFilesAsTheyWere) {
  const std::u16string name = UserMap("east.sit", 11, 45, 5000000, 400000);
  // Opened, read and closed as it is, the map stays as it was.
  OpenAndClose(name);
  const std::map<std::string, std::string> files = Files();
  OpenAndClose(name);
  EXPECT_EQ(Changed(files), std::vector<std::string>{});
  Progress progress;
  gProgress = &progress;
  RegisterWindow(kWindow, TakeProgress);
  mapSetHandleForMessage(kWindow);
  progress.cancelAt = 50;
  EXPECT_EQ(Open(name), 0);
  EXPECT_EQ(mapGetSiteCount(handle_), 0);
  EXPECT_EQ(Changed(files), std::vector<std::string>{});
  ASSERT_FALSE(progress.messages.empty());
  EXPECT_EQ(progress.messages.front().first, -1);
  EXPECT_EQ(progress.messages.back().first, -2);
  ASSERT_EQ(progress.titles.size(), 1u);
  EXPECT_NE(progress.titles[0].find(u" - Transformation of the map"), std::u16string::npos);

  // Without a cancel: percentages that grow to 100 on a sheet of six
  // objects, then the end of the sheet.
  progress = Progress{};
  HSITE site = Open(name);
  ASSERT_NE(site, 0);
  std::vector<int> percents;
  for (const auto& m : progress.messages)
    if (m.first >= 0) percents.push_back(m.first);
  EXPECT_EQ(percents, (std::vector<int>{16, 33, 50, 66, 83, 100}));
  EXPECT_EQ(progress.messages.back().first, -2);
}

struct Box {
  int calls = 0, style = 0;
  HWND owner = 1;
  std::u16string text, caption;
};
int TakeBox(intptr_t parameter, HWND owner, const WCHAR* text, const WCHAR* caption, int style) {
  Box& box = *reinterpret_cast<Box*>(parameter);
  ++box.calls;
  box.owner = owner;
  box.text = reinterpret_cast<const char16_t*>(text);
  box.caption = reinterpret_cast<const char16_t*>(caption);
  box.style = style;
  return 1;
}

// A map that another document holds shares its storage with the new user
// map: it is not rewritten under that document, and the opening fails with
// the box that says why.
TEST_F(SiteTransform, AMapHeldByAnotherDocumentIsNotRewritten) {
  const std::u16string name = UserMap("EAST.sit", 11, 45, 5000000, 400000);
  OpenAndClose(name);
  const std::map<std::string, std::string> files = Files();
  int32_t error = 0;
  HMAP other = mapOpenAnyData(reinterpret_cast<const WCHAR*>(name.c_str()), 0, &error);
  ASSERT_NE(other, 0);
  Box box;
  mapSetMessageBoxCall(TakeBox, reinterpret_cast<intptr_t>(&box));
  mapMessageEnable(1);
  const HSITE site = Open(name);
  mapMessageEnable(0);
  mapSetMessageBoxCall(nullptr, 0);
  EXPECT_EQ(site, 0);
  EXPECT_EQ(mapGetSiteCount(handle_), 0);
  ASSERT_EQ(box.calls, 1);
  EXPECT_EQ(box.owner, HWND(0));
  EXPECT_EQ(box.caption, u"Transformation of the map");
  EXPECT_EQ(box.text, u"Prepare failure. Map is already open - \n\n" + name);
  EXPECT_EQ(box.style, 0x2010);
  // Without messages the opening fails the same way, silently.
  EXPECT_EQ(Open(name), 0);
  EXPECT_EQ(box.calls, 1);
  mapCloseData(other);
  EXPECT_EQ(Changed(files), std::vector<std::string>{});
  // Released by the other document, the map is rewritten as usual.
  const HSITE alone = Open(name);
  EXPECT_NE(alone, 0);
  EXPECT_NE(Changed(files), std::vector<std::string>{});
}

// A write that fails anywhere in the rewrite leaves the map's files as they
// were (a write whose failure the rewrite may pass over, such as the log's,
// leaves a complete rewrite); past the last write the rewrite is complete.
TEST_F(SiteTransform, AWriteFaultAnywhereLeavesTheMapWhole) {
  KST_NEED(HaveCs2cs(), "proj-bin (cs2cs)");
  const std::string from = "+proj=utm +zone=38 +datum=WGS84 +units=m +no_defs";
  const std::u16string name = UserMap("east.sit", 11, 45, 5000000, 400000);
  const std::vector<ObjectView> before = ObjectsOf(name);
  OpenAndClose(name);
  const std::map<std::string, std::string> files = Files();
  int failed = 0, k = 1;
  for (; k < 5000; ++k) {
    SCOPED_TRACE(testing::Message() << "write " << k);
    SetWriteFault(WriteFault::kFail, k);
    HSITE site = Open(name);
    const bool struck = !WriteFaultPending();
    ClearWriteFault();
    if (!site) {
      ASSERT_TRUE(struck);
      ++failed;
      ASSERT_EQ(Changed(files), std::vector<std::string>{});
      continue;
    }
    ExpectConverted(before, Objects(handle_, site), from);
    mapCloseSiteForMap(handle_, site);
    if (!struck) break;
    // Back to the map as it was for the next write.
    for (const auto& [file, bytes] : files) WriteBytes(dir_.file(file), std::vector<unsigned char>(bytes.begin(), bytes.end()));
  }
  EXPECT_LT(k, 5000);
  EXPECT_GT(failed, 5);
  ExpectConverted(before, ObjectsOf(name), from);
}

}  // namespace
}  // namespace kst::test
