// Document services: the limits on open data, the marker with its
// callback, copies of a map by name onto itself and with names too long,
// and quality matrices of a document with bad arguments.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "doc_fixture.h"
#include "kstmap.h"

namespace kst {
namespace {

using test::OpenedDocumentTest;

int MarkerCalls = 0;
// Adds the int behind `parm` instead of counting by one, so the total shows both that the call
// came and that it got the registered pointer: with a weight of 3, one call gives 3 and two give
// 6.
int32_t CountMarker(void* parm) {
  MarkerCalls += *static_cast<int*>(parm);
  return 0;
}

TEST(OpenDataLimits, AreStoredAndReadBack) {
  int count = 0;
  intptr_t size = 0;
  mapGetOpenDataParams(&count, &size);
  // These first values are the defaults, so the test holds only while nothing earlier in the
  // process has changed the limits.
  EXPECT_EQ(count, 1024);
  EXPECT_EQ(size, intptr_t(0x20000000));
  mapSetOpenDataLimit(7, 4096);
  // Either output may be null; reading the two apart shows that each is filled without the other.
  mapGetOpenDataParams(&count, nullptr);
  mapGetOpenDataParams(nullptr, &size);
  EXPECT_EQ(count, 7);
  EXPECT_EQ(size, 4096);
  // The limits outlive this test, so the defaults are put back for whatever runs next in the
  // process.
  mapSetOpenDataLimit(1024, 0x20000000);
}

using DocServices = OpenedDocumentTest;

TEST_F(DocServices, TheMarkerIsSetCalledAndCleared) {
  DOUBLEPOINT point{};
  EXPECT_EQ(mapGetMarkerPosition(handle_, &point), 0);
  int weight = 3;
  MarkerCalls = 0;
  mapSetMarkerPositionCallAndParm(handle_, CountMarker, &weight);
  const DOUBLEPOINT at{5000100, 400200};
  mapSetMarkerPosition(handle_, &at, 0);
  EXPECT_EQ(MarkerCalls, 3);
  ASSERT_EQ(mapGetMarkerPosition(handle_, &point), 1);
  EXPECT_EQ(point.X, at.X);
  EXPECT_EQ(point.Y, at.Y);
  // A null point clears the marker without calling back, so the total stays 3.
  mapSetMarkerPosition(handle_, nullptr, 0);
  EXPECT_EQ(mapGetMarkerPosition(handle_, &point), 0);
  EXPECT_EQ(MarkerCalls, 3);
  // With the callback removed, setting a point again leaves the total at 3 rather than 6.
  mapSetMarkerPositionCallAndParm(handle_, nullptr, nullptr);
  mapSetMarkerPosition(handle_, &at, 0);
  EXPECT_EQ(MarkerCalls, 3);
  EXPECT_EQ(mapGetMarkerPosition(handle_, nullptr), 0);
  // The address of a local serves as a handle that belongs to no open document.
  int foreign = 0;
  mapSetMarkerPosition(HMAP(&foreign), &at, 0);
  EXPECT_EQ(mapGetMarkerPosition(HMAP(&foreign), &point), 0);
}

TEST_F(DocServices, CopiesOntoTheSameNameOrWithOverlongNamesWriteNothing) {
  const std::string map = MetreMap("copy.map", {"a"}, {{}});
  std::string upper = map;
  // `COPY.MAP` has 8 characters, so only the file name changes case and the directory stays as it
  // was.
  upper.replace(upper.size() - 8, 8, "COPY.MAP");
  // Counted after the source map is written, so the equal count at the end shows that no call left
  // a file under any name.
  const auto before = std::distance(std::filesystem::directory_iterator(dir_.path()), {});
  EXPECT_EQ(mapCopyMapUn(U(map).c_str(), U(upper).c_str()), 1);
  EXPECT_EQ(mapCopyMap(map.c_str(), upper.c_str()), 1);
  EXPECT_FALSE(std::filesystem::exists(upper));
  // A target longer than 1023 bytes is refused, not cut to another name.
  const std::string longName = dir_.path() + "/" + std::string(1030, 'b') + ".map";
  EXPECT_EQ(mapCopyMap(map.c_str(), longName.c_str()), 0);
  EXPECT_EQ(mapDeleteMapByName(longName.c_str()), 0);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), before);
}

TEST_F(DocServices, QualityMatricesRefuseBadArguments) {
  EXPECT_EQ(mapOpenMtqForMapUn(handle_, nullptr, 0), 0);
  EXPECT_EQ(mapOpenMtqForMap(0, "x.mtq", 0), 0);
  EXPECT_EQ(mapOpenMtqForMap(handle_, std::string(1100, 'q').c_str(), 0), 0);
  EXPECT_EQ(mapOpenMtqForMapUn(handle_, U(dir_.file("missing.mtq")).c_str(), 0), 0);
  EXPECT_EQ(mapCloseMtqForMap(0, 0), 0);
  // With a valid document, a matrix handle of 0 is accepted; only the zero document above fails.
  EXPECT_EQ(mapCloseMtqForMap(handle_, 0), 1);
}

}  // namespace
}  // namespace kst
