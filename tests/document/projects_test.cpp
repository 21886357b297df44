// Projects, height matrices and rasters by number, and local copies of
// maps through the document: the refusals with their codes, and a local
// map copied through the server-copy path with identical objects.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "doc_fixture.h"
#include "platform/kst_guard.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;

// Drives the exported map functions for projects, matrices, rasters and copies against files in a
// scratch directory. Most calls are refusals that return 0 and leave their reason in the access
// error, which is therefore set to a known value before a call whose code matters. The copy
// function reports through its own error argument instead. The last test takes the successful path
// and compares the copy with its source object by object.
class Projects : public DocumentTest {};

TEST_F(Projects, MissingProjectsDoNotOpen) {
  // The second name lies in a directory that does not exist; it must give the same code as a
  // missing file in an existing one.
  for (const std::string& name : {dir_.file("missing.mpt"), dir_.file("gone/missing.mpt")}) {
    SetAccessError(0);
    EXPECT_EQ(mapOpenProjectUn(U(name).c_str()), 0) << name;
    EXPECT_EQ(mapGetAccessError(), 60006) << name;
    SetAccessError(0);
    EXPECT_EQ(mapOpenProject(name.c_str()), 0) << name;
    EXPECT_EQ(mapGetAccessError(), 60006) << name;
  }
  SetAccessError(0);
  EXPECT_EQ(mapOpenProjectUn(nullptr), 0);
  EXPECT_EQ(mapGetAccessError(), 60006);
  // A nonzero marker shows that the 8-bit form leaves the code untouched for a null or
  // 1024-character name, while the wide form above sets 60006 for null.
  SetAccessError(12345);
  EXPECT_EQ(mapOpenProject(nullptr), 0);
  EXPECT_EQ(mapOpenProject(std::string(1024, 'p').c_str()), 0);
  EXPECT_EQ(mapGetAccessError(), 12345);
  // A failed open must not leave a document behind in the list.
  EXPECT_EQ(DocumentList().Count(), 0);
}

TEST_F(Projects, AppendAndSaveNeedADocumentAndAName) {
  HMAP doc = mapOpenDataUn(U(Map()).c_str(), 0);
  ASSERT_NE(doc, 0);
  EXPECT_EQ(mapIsDocProject(doc), 0);
  EXPECT_EQ(mapIsDocProject(0), 0);
  const std::u16string project = U(dir_.file("saved.mpt"));
  SetAccessError(0);
  EXPECT_EQ(mapAppendProjectUn(0, project.c_str()), 0);
  EXPECT_EQ(mapGetAccessError(), 60040);
  SetAccessError(0);
  EXPECT_EQ(mapAppendProjectUn(doc, nullptr), 0);
  EXPECT_EQ(mapGetAccessError(), 60040);
  SetAccessError(0);
  EXPECT_EQ(mapAppendProject(doc, nullptr), 0);  // no code for a missing 8-bit name
  EXPECT_EQ(mapGetAccessError(), 0);
  // The code is known to be 0 here from the check just above, so 60040 can come from this call
  // alone.
  EXPECT_EQ(mapAppendProject(0, "x.mpt"), 0);
  EXPECT_EQ(mapGetAccessError(), 60040);
  SetAccessError(0);
  EXPECT_EQ(mapSaveProjectUn(0, project.c_str()), 0);
  EXPECT_EQ(mapGetAccessError(), 60040);
  SetAccessError(0);
  EXPECT_EQ(mapSaveProject(doc, nullptr), 0);
  EXPECT_EQ(mapGetAccessError(), 60040);
  // An ordinary map document, not opened from a project, can still be saved as one.
  EXPECT_NE(mapSaveProjectUn(doc, project.c_str()), 0);
  EXPECT_TRUE(fs::exists(dir_.file("saved.mpt")));
  mapCloseData(doc);
}

TEST_F(Projects, MatricesAndRastersByNumber) {
  HMAP doc = mapOpenDataUn(U(Map()).c_str(), 0);
  ASSERT_NE(doc, 0);
  const std::u16string missing = U(dir_.file("missing.mtw"));
  SetAccessError(0);
  EXPECT_EQ(mapOpenMtrForMapUn(0, missing.c_str(), 0), 0);
  EXPECT_EQ(mapGetAccessError(), 60040);
  SetAccessError(0);
  EXPECT_EQ(mapOpenMtrForMapUn(doc, nullptr, 0), 0);
  EXPECT_EQ(mapGetAccessError(), 60040);
  EXPECT_EQ(mapOpenMtrForMapUn(doc, missing.c_str(), 0), 0);
  EXPECT_EQ(mapOpenMtrForMap(doc, nullptr, 0), 0);
  EXPECT_EQ(Doc(doc)->GetMtrCount(), 0);
  // Closing a number that is not open counts as success (1); a null document is what gives 0 and
  // 60040.
  EXPECT_EQ(mapCloseMtrForMap(doc, 7), 1);  // no such matrix
  SetAccessError(0);
  EXPECT_EQ(mapCloseMtrForMap(0, 1), 0);
  EXPECT_EQ(mapGetAccessError(), 60040);

  SetAccessError(0);
  // Here a missing file on a valid document gives 60040, unlike a missing project, which gives
  // 60006.
  EXPECT_EQ(mapOpenRstForMapUn(doc, U(dir_.file("missing.rsw")).c_str(), 0), 0);
  EXPECT_EQ(mapGetAccessError(), 60040);
  SetAccessError(0);
  EXPECT_EQ(mapOpenRstForMap(0, dir_.file("missing.rsw").c_str(), 0), 0);
  EXPECT_EQ(mapGetAccessError(), 60040);
  EXPECT_EQ(mapCloseRstForMap(doc, 3), 1);
  SetAccessError(0);
  EXPECT_EQ(mapCloseRstForMap(0, 1), 0);
  EXPECT_EQ(mapGetAccessError(), 60040);
  mapCloseData(doc);
}

TEST_F(Projects, ServerCopyRefusesKindsThatAreNoVectorMap) {
  const std::u16string target = U(dir_.file("copy.map"));
  struct Case {
    const char16_t* name;
    int kind;
  };
  // Kind 0 is accepted for a local .map in the last test, so the second row is refused for its
  // name and not for the kind alone.
  const Case cases[] = {{u"HOST#127.0.0.1#MAP#valley.map", 2},
                        {u"HOST#127.0.0.1#RST#photo.rsw", 0},
                        {u"HOST#127.0.0.1#MTW#relief.mtw", -1}};
  for (const Case& c : cases) {
    int32_t error = 0;
    EXPECT_EQ(mapCopyDataFromServer(0, c.name, c.kind, target.c_str(), &error), 0) << c.kind;
    EXPECT_EQ(error, 60040) << c.kind;
  }
  int32_t error = 0;
  EXPECT_EQ(mapCopyDataFromServer(0, nullptr, 1, target.c_str(), &error), 0);
  EXPECT_EQ(error, 60040);
  error = 0;
  EXPECT_EQ(mapCopyDataFromServer(0, u"x.map", 1, nullptr, &error), 0);
  EXPECT_EQ(error, 60040);
  // The error pointer is optional: a refusal without one must still return 0.
  EXPECT_EQ(mapCopyDataFromServer(0, nullptr, 1, nullptr, nullptr), 0);
  // A vector map that cannot be opened.
  error = 0;
  // Kind and both names are acceptable, so the call gets as far as opening the source and the code
  // changes from 60040 to 60006.
  EXPECT_EQ(mapCopyDataFromServer(0, U(dir_.file("none.map")).c_str(), 1, target.c_str(), &error), 0);
  EXPECT_EQ(error, 60006);
  // The refusals above that named a target shared this one, so none of them may have created it.
  EXPECT_FALSE(fs::exists(dir_.file("copy.map")));
}

TEST_F(Projects, LocalMapCopiedWithKindZeroHasTheSameObjects) {
  // Two sheets with two objects and one object, 2 + 1 = 3 in total.
  const std::string source = MetreMap("parcels.map", {"a", "b"},
                                      {Contours({{0, 0, 100, 0, 100, 100}, {10, 10, 20, 30}}),
                                       Contours({{-500, -500, 500, 500}})});
  // The copy keeps the source's file name, so it needs a directory of its own.
  fs::create_directories(dir_.file("copy"));
  const std::string target = dir_.file("copy/parcels.map");
  int32_t error = -1;
  ASSERT_EQ(mapCopyDataFromServer(0, U(source).c_str(), 0, U(target).c_str(), &error), 1);
  HMAP a = mapOpenDataUn(U(source).c_str(), 0);
  HMAP b = mapOpenDataUn(U(target).c_str(), 0);
  ASSERT_TRUE(a && b);
  ASSERT_EQ(mapGetListCount(b), mapGetListCount(a));
  // One object per document is reused for the reads below and freed before its document is closed.
  HOBJ oa = mapCreateObject(a, 1, 1, 0), ob = mapCreateObject(b, 1, 1, 0);
  int objects = 0;
  for (int sheet = 1; sheet <= mapGetListCount(a); ++sheet) {
    ASSERT_EQ(mapGetObjectCount(b, sheet), mapGetObjectCount(a, sheet)) << sheet;
    for (int n = 1; n <= mapGetObjectCount(a, sheet); ++n, ++objects) {
      ASSERT_NE(mapReadObjectByNumber(a, 0, oa, sheet, n), 0);
      ASSERT_NE(mapReadObjectByNumber(b, 0, ob, sheet, n), 0);
      EXPECT_EQ(mapObjectKey(ob), mapObjectKey(oa));
      // The counts must agree before points are compared, since the loop runs to the source's
      // count and indexes both objects.
      ASSERT_EQ(mapPointCount(ob, 0), mapPointCount(oa, 0));
      for (int p = 1; p <= mapPointCount(oa, 0); ++p) {
        // Coordinates are compared exactly, without a tolerance: the copy may not round them.
        EXPECT_EQ(mapXPlane(ob, p, 0), mapXPlane(oa, p, 0));
        EXPECT_EQ(mapYPlane(ob, p, 0), mapYPlane(oa, p, 0));
      }
    }
  }
  // Guards against loops that pass because they compared nothing.
  EXPECT_EQ(objects, 3);
  mapFreeObject(oa);
  mapFreeObject(ob);
  mapCloseData(a);
  mapCloseData(b);
}

}  // namespace
}  // namespace kst::test
