// The functions that reach a document, its maps, the template comparison or
// the block compressor through the installed services. The tests install
// those services over a small fake document, as the owning subsystems do.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "foundation/kst_seams.h"
#include "kstmap.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
double Rad(double degrees) { return degrees * kPi / 180.0; }

// Stands in for an open document. The fake services write what they were asked to do into these
// fields, and the tests read them back directly.
struct FakeDocument {
  HWND window = 0;
  int events = 0;
  bool passport = true;
  int mapType = 1;
  // Below zero means that no axis has been saved, since the expected axes run from 0 to 357
  // degrees.
  double axis = -1;
  int axisSaves = 0;
  std::set<HSITE> sites;  // user maps
  int savedMaps = 0;
  int nodeView = 0;
};

// A handle here is simply the address of a FakeDocument, so it is valid only while that object
// lives in the test. Nothing checks for 0: the exported functions have to stop a null handle
// before they call a service.
FakeDocument* Doc(HMAP h) { return reinterpret_cast<FakeDocument*>(h); }
HMAP Handle(FakeDocument& d) { return reinterpret_cast<HMAP>(&d); }


int SetDocumentEventWindow(HMAP document, HWND window, int events) {
  Doc(document)->window = window;
  Doc(document)->events = events;
  return 1;
}
HWND GetDocumentEventWindow(HMAP document) { return Doc(document)->window; }

int SaveDocumentMap(HMAP document, HSITE site) {
  FakeDocument* d = Doc(document);
  // Site 0 and the document's own handle both name the main map; another site must be listed in
  // sites. A refused save leaves savedMaps alone.
  if (site != 0 && site != document && !d->sites.count(site)) return 0;
  ++d->savedMaps;
  return 1;
}

// A missing passport reads as type 0, so the caller learns of both conditions from one number.
int MainMapTypeWithPassport(HMAP document) { return Doc(document)->passport ? Doc(document)->mapType : 0; }
int SetMainMapAxisMeridian(HMAP document, double radians) {
  Doc(document)->axis = radians;
  ++Doc(document)->axisSaves;
  return 1;
}

int GetDocumentNodeView(HMAP document) { return Doc(document)->nodeView; }
// Keeps only the two low bits, so 7 is stored as 3. That lets a test tell the stored mode from an
// echo of the argument.
void SetDocumentNodeView(HMAP document, int mode) { Doc(document)->nodeView = mode & 3; }

// Both answers differ from 0 and 1, so a test can see that the result is passed on unchanged and
// is not the 0 of a refused call.
int CompareTemplateString(const char* text, const char* pattern) { return std::strcmp(text, pattern) == 0 ? 2 : 5; }

// A reversible stand-in for the coders: copies the block reversed.
int Reverse(const char* source, int length, char* target, int size) {
  // An empty block or a target shorter than the block gives 0 and writes nothing. Source and
  // target must not overlap, because the copy runs from opposite ends.
  if (length < 1 || size < length) return 0;
  for (int i = 0; i < length; ++i) target[i] = source[length - 1 - i];
  return length;
}
// Packing and unpacking are the same reversal, so one after the other restores the block.
int CompressBlockLzw(const char* s, int n, char* t, int size) { return Reverse(s, n, t, size); }
int DecompressBlockLzw(const char* s, int n, char* t, int size) { return Reverse(s, n, t, size); }
int CompressBlockJpeg(const char* s, int w, int h, int bits, int quality, char* t, int size) {
  // The byte count comes from the dimensions: 2 x 3 pixels of 8 bits make 6 bytes. Accepting only
  // quality 75 shows whether that argument arrives.
  return quality == 75 ? Reverse(s, w * h * bits / 8, t, size) : 0;
}
int DecompressBlockJpeg(const char* s, int w, int h, int bits, int quality, char* t, int size) {
  return Reverse(s, w * h * bits / 8, t, size);
}

// Installs the fake services for one test and removes them after it.
class Seams : public ::testing::Test {
 protected:
  void SetUp() override {
    kst::DocumentAccess document;
    document.setEventWindow = SetDocumentEventWindow;
    document.getEventWindow = GetDocumentEventWindow;
    document.saveMap = SaveDocumentMap;
    document.mainMapTypeWithPassport = MainMapTypeWithPassport;
    document.setMainMapAxisMeridian = SetMainMapAxisMeridian;
    document.getNodeView = GetDocumentNodeView;
    document.setNodeView = SetDocumentNodeView;
    kst::InstallDocumentAccess(document);
    kst::InstallObjectAccess({CompareTemplateString});
    // The entries are positional: LZW pack and unpack, then JPEG pack and unpack.
    kst::InstallBlockCoderAccess({CompressBlockLzw, DecompressBlockLzw, CompressBlockJpeg, DecompressBlockJpeg});
  }
  void TearDown() override { UninstallAll(); }

 public:
  // Static and public because the test without subsystems calls it without using this fixture.
  // Value-initialised structures replace the installed ones.
  static void UninstallAll() {
    kst::InstallDocumentAccess({});
    kst::InstallObjectAccess({});
    kst::InstallBlockCoderAccess({});
  }
};

TEST_F(Seams, DocumentEventWindow) {
  FakeDocument d;
  // The fake would dereference the null handle, so this 0 has to come from the exported function
  // itself.
  EXPECT_EQ(mapSetHandleForEvent(0, 42, 1), 0);
  EXPECT_EQ(mapSetHandleForEvent(Handle(d), 42, 1), 1);
  EXPECT_EQ(d.window, 42);
  EXPECT_EQ(d.events, 1);
  EXPECT_EQ(mapGetHandleForEvent(Handle(d)), 42);
  EXPECT_EQ(mapGetHandleForEvent(0), 0);
}

TEST_F(Seams, FlushSavesTheNamedMap) {
  FakeDocument d;
  d.sites.insert(777);
  EXPECT_EQ(mapFlushData(0, 0), 0);
  EXPECT_EQ(mapFlushData(Handle(d), 0), 1);
  EXPECT_EQ(mapFlushData(Handle(d), Handle(d)), 1);
  EXPECT_EQ(mapFlushData(Handle(d), 777), 1);
  EXPECT_EQ(mapFlushData(Handle(d), 778), 0);
  // Three accepted names, three saves; the unknown site 778 added none.
  EXPECT_EQ(d.savedMaps, 3);
}

TEST_F(Seams, AxisMeridianByZone) {
  // Axes follow six-degree zones, with the axis at 6 x zone - 3. Longitude 37.6 lies in zone 7, so
  // the axis is 39. Longitudes are first brought into one turn: -3 becomes 357, in zone 60, and
  // 725.5 becomes 5.5, in zone 1.
  struct Case {
    int mapType;
    bool passport;
    bool byY;
    // For plane Y the zone is the count of whole millions: 7500000 gives zone 7 and axis 39.
    // Outside zones 1 to 60, as with 500000 or 61000000, the axis is saved as 0 and the call still
    // succeeds.
    double value;  // longitude in degrees, or plane Y in metres
    int result;
    double axisDegrees;  // -1: unchanged
  } cases[] = {
      {1, true, false, 37.6, 1, 39},    {14, true, false, 0, 1, 3},     {1, true, false, -3, 1, 357},
      {1, true, false, 360, 1, 3},      {1, true, false, 725.5, 1, 3},  {1, true, false, 359.9, 1, 357},
      {2, true, false, 37.6, 0, -1},    {1, false, false, 37.6, 0, -1},
      {1, true, true, 7500000, 1, 39},  {14, true, true, 60999999, 1, 357},
      {1, true, true, 500000, 1, 0},    {1, true, true, 61000000, 1, 0}, {1, true, true, -7500000, 1, 0},
      {21, true, true, 7500000, 0, -1},
  };
  for (const auto& c : cases) {
    // A fresh document for each case, so axisSaves counts the saves of this case alone.
    FakeDocument d;
    d.mapType = c.mapType;
    d.passport = c.passport;
    int r = c.byY ? mapSetAxisMeridianByPlaneY(Handle(d), c.value)
                  : mapSetAxisMeridianByMeridian(Handle(d), Rad(c.value));
    EXPECT_EQ(r, c.result) << c.value;
    // Compared with zero rather than tested for nonzero, because an axis of 0 is a real saved
    // value.
    if (c.axisDegrees < 0) {
      EXPECT_EQ(d.axisSaves, 0) << c.value;
    } else {
      EXPECT_NEAR(d.axis, Rad(c.axisDegrees), 1e-12) << c.value;
      EXPECT_EQ(d.axisSaves, 1) << c.value;
    }
  }
  EXPECT_EQ(mapSetAxisMeridianByMeridian(0, 1.0), 0);
  FakeDocument d;
  // NaN and infinity belong to no zone; they must be refused without a save.
  EXPECT_EQ(mapSetAxisMeridianByMeridian(Handle(d), std::nan("")), 0);
  EXPECT_EQ(mapSetAxisMeridianByPlaneY(Handle(d), INFINITY), 0);
  EXPECT_EQ(d.axisSaves, 0);
}

TEST_F(Seams, NodeView) {
  FakeDocument d;
  EXPECT_EQ(mapSetNodeView(Handle(d), 2), 2);
  EXPECT_EQ(mapGetNodeView(Handle(d)), 2);
  EXPECT_EQ(mapSetNodeView(Handle(d), 7), 3);  // what the document keeps
  EXPECT_EQ(mapSetNodeView(0, 2), 0);
  EXPECT_EQ(mapGetNodeView(0), 0);
}

TEST_F(Seams, ComparisonAndCompressionPassThrough) {
  EXPECT_EQ(mapCompareString("Moscow", "Moscow"), 2);
  EXPECT_EQ(mapCompareString("Moscow", "Kiev"), 5);
  EXPECT_EQ(mapCompareString(nullptr, "x"), 0);
  EXPECT_EQ(mapCompareString("x", nullptr), 0);

  const char block[6] = {1, 2, 3, 4, 5, 6};
  char packed[6] = {}, unpacked[6] = {};
  EXPECT_EQ(mapCompressLZW(block, 6, packed, 6), 6);
  EXPECT_EQ(mapDecompressLZW(packed, 6, unpacked, 6), 6);
  EXPECT_EQ(std::memcmp(block, unpacked, 6), 0);
  // The block needs 6 bytes, so the fake coder itself refuses a target of 5 and its 0 comes
  // through.
  EXPECT_EQ(mapCompressLZW(block, 6, packed, 5), 0);
  EXPECT_EQ(mapCompressLZW(nullptr, 6, packed, 6), 0);
  EXPECT_EQ(mapDecompressLZW(packed, 6, nullptr, 6), 0);
  // width, height, bits and quality reach the coder in that order
  EXPECT_EQ(mapCompressJPEG(block, 2, 3, 8, 75, packed, 6), 6);
  EXPECT_EQ(mapCompressJPEG(block, 2, 3, 8, 50, packed, 6), 0);
  // 1 x 2 pixels of 24 bits are again 6 bytes, matching the block packed above.
  EXPECT_EQ(mapDecompressJPEG(packed, 1, 2, 24, 75, unpacked, 6), 6);
  EXPECT_EQ(mapDecompressJPEG(nullptr, 1, 2, 24, 75, unpacked, 6), 0);
}

// Without the subsystems every service fails and nothing is reached.
TEST(SeamsMissing, FunctionsFailWithoutTheirSubsystems) {
  // Removes the services here as well, so the outcome does not depend on which tests ran before.
  Seams::UninstallAll();
  FakeDocument d;
  const char block[6] = {1, 2, 3, 4, 5, 6};
  char out[6] = {};
  EXPECT_EQ(mapSetHandleForEvent(Handle(d), 42, 1), 0);
  EXPECT_EQ(mapGetHandleForEvent(Handle(d)), 0);
  EXPECT_EQ(mapFlushData(Handle(d), 0), 0);
  EXPECT_EQ(mapSetAxisMeridianByMeridian(Handle(d), Rad(37.6)), 0);
  EXPECT_EQ(mapSetAxisMeridianByPlaneY(Handle(d), 7500000), 0);
  EXPECT_EQ(mapSetNodeView(Handle(d), 2), 0);
  EXPECT_EQ(mapGetNodeView(Handle(d)), 0);
  // Equal texts give 2 with the fake comparison installed; here 0 means that there was nothing to
  // ask.
  EXPECT_EQ(mapCompareString("Moscow", "Moscow"), 0);
  EXPECT_EQ(mapCompressLZW(block, 6, out, 6), 0);
  EXPECT_EQ(mapDecompressLZW(block, 6, out, 6), 0);
  EXPECT_EQ(mapCompressJPEG(block, 2, 3, 8, 75, out, 6), 0);
  EXPECT_EQ(mapDecompressJPEG(block, 2, 3, 8, 75, out, 6), 0);
  // The handle was valid throughout, so the zeros above come from the absent services and not from
  // a null check.
  EXPECT_EQ(d.window, 0);
  EXPECT_EQ(d.savedMaps + d.axisSaves + d.nodeView, 0);
}

}  // namespace
