// The exported quality-matrix functions over a document: creating,
// describing, naming, saving and reopening a quality matrix; its palette,
// the filling of palettes, two-interval palettes and diapasons as tables;
// and the answers for null, unlisted, closed and absent arguments.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/doc_fixture.h"
#include "document/kst_kestrum.h"
#include "kstmap.h"
#include "matrix/kst_mtr.h"

namespace kst::test {
namespace {

// The matrix is a square of 20 x 20 elements of 5 m, so it covers 100 m each way: plane X
// 6000..6100 and Y 8000..8100. The frame and point checks below are worked out from these numbers.
constexpr int kCount = 20;
constexpr double kSize = 5, kX0 = 6000, kY0 = 8000;
// Marks a source entry of mapMakeMtqPalette as not filled in. It is no ordinary colour, because a
// COLORREF keeps its top byte at 0.
constexpr COLORREF kEmpty = 0xFFFFFFFFu;
constexpr COLORREF kRed = 0x0000FFu, kGreen = 0x00FF00u, kBlue = 0xFF0000u;

// The braces zero all fields not set here, and the first test relies on that for UserLabel. The
// element count is never given: it follows from 100 m / 5 m = 20.
BUILDMTW Record() {
  BUILDMTW b{};
  b.RecordLength = sizeof b;
  b.SkipSpaceCheck = 1;
  b.LocationX = kX0;
  b.LocationY = kY0;
  b.WidthMeters = b.HeightMeters = kCount * kSize;
  b.MeterInElement = kSize;
  b.ElementBytes = 4;
  b.HeightUnit = 1;  // decimetres
  b.Scale = 50000;
  return b;
}

// Keeps the documents a test opens and the path of the matrix file it last created. Each handle
// still in open_ is closed at the end, so a test that opens a document itself must add it there or
// close it by hand.
class MtqApiTest : public DocumentTest {
 protected:
  // The documents close before the base fixture is torn down, so none of them is still open on its
  // files at that point.
  void TearDown() override {
    for (HMAP h : open_) mapCloseData(h);
    DocumentTest::TearDown();
  }
  // A new quality matrix of four colours over 0..40 as a document.
  HMAP Created(const std::string& name) {
    BUILDMTW b = Record();
    const COLORREF palette[4] = {kRed, kGreen, kBlue, 0x808080};
    path_ = U(dir_.file(name));
    HMAP h = mapCreateMtqUn(path_.c_str(), &b, nullptr, palette, 4);
    // The helper returns a value, so it can't use the ASSERT macros, which need a void function. A
    // failure is recorded here and 0 is returned, and the caller has to stop on it.
    EXPECT_NE(h, 0);
    if (h) {
      // With four colours the range 0..40 gives equal bands of 10, which the diapason test counts
      // on.
      EXPECT_EQ(mapSetMtqShowRange(h, 1, 0, 40), 1);
      open_.push_back(h);
    }
    return h;
  }
  // The handle also leaves open_, otherwise TearDown would close it a second time. The caller's
  // own variable keeps the old value, which the bad-argument test uses as a closed document.
  void Close(HMAP h) {
    mapCloseData(h);
    std::erase(open_, h);
  }
  // Closes first, so what is read afterwards comes from the file and not from memory. It opens
  // path_, the file last created, whichever document h was. The old handle is dead after this, so
  // callers must assign the result back.
  HMAP Reopen(HMAP h) {
    Close(h);
    HMAP again = mapOpenMtqUn(path_.c_str(), 0);
    EXPECT_NE(again, 0);
    if (again) open_.push_back(again);
    return again;
  }
  // Reads the displayed colours. The buffer starts with a marker value, so an entry the call
  // leaves unwritten shows up in a comparison. The palette functions take the matrix number last,
  // while most others take it right after the document.
  std::vector<COLORREF> Shown(HMAP h, int count) {
    std::vector<COLORREF> out(size_t(count), 0xDEADBEEF);
    EXPECT_EQ(mapGetMtqPalette(h, out.data(), count, 1), 1);
    return out;
  }
  std::u16string path_;
  std::vector<HMAP> open_;
};

TEST_F(MtqApiTest, CreateDescribeNameAndReopen) {
  BUILDMTW b = Record();
  // The check of the label after creation means something only if the record went in with 0.
  ASSERT_EQ(b.UserLabel, 0u);
  const COLORREF palette[3] = {kRed, kGreen, kBlue};
  path_ = U(dir_.file("soil.mtq"));
  HMAP h = mapCreateMtqUn(path_.c_str(), &b, nullptr, palette, 3);
  ASSERT_NE(h, 0);
  open_.push_back(h);
  EXPECT_EQ(b.UserLabel, 1u);  // a label of 0 becomes 1 in the caller's record
  // Quality matrices are counted apart from height matrices, so the same document reports one of
  // the first and none of the second.
  EXPECT_EQ(mapGetMtqCount(h), 1);
  EXPECT_EQ(mapGetMtrCount(h), 0);
  EXPECT_EQ(mapGetMtqPaletteCount(h, 1), 3);
  EXPECT_EQ(mapGetMtqElementSize(h, 1), 4);
  EXPECT_EQ(mapGetMtqWidthInElement(h, 1), kCount);
  EXPECT_EQ(mapGetMtqHeightInElement(h, 1), kCount);
  EXPECT_EQ(mapGetMtqMeasure(h, 1), 1);
  EXPECT_EQ(mapGetMtqScale(h, 1), 50000);
  EXPECT_EQ(mapGetMtqAccuracy(h, 1), 5);
  EXPECT_NE(mapGetMtqEdit(h, 1), 0);
  EXPECT_EQ(mapGetMtqFlagLocationChanged(h, 1), 0);
  int64_t size = 0;
  ASSERT_EQ(mapGetMtqFileSize(h, 1, &size), 1);
  EXPECT_EQ(size, int64_t(std::filesystem::file_size(dir_.file("soil.mtq"))));
  double x = 0, y = 0;
  ASSERT_EQ(mapWhereSouthWestMtqPlane(h, 1, &x, &y), 1);
  EXPECT_DOUBLE_EQ(x, kX0);
  EXPECT_DOUBLE_EQ(y, kY0);

  ASSERT_EQ(mapSetMtqShowRange(h, 1, 2, 30), 1);
  // The point lies 12 m and 37 m from the south-west corner, in element 2 along X and 7 along Y
  // (12 / 5 and 37 / 5). 17.5 is a whole number of tenths, the record's unit, so it can come back
  // unrounded after the reopening.
  ASSERT_EQ(mapPutMtqValue(h, 1, kX0 + 12, kY0 + 37, 17.5), 1);
  ASSERT_EQ(mapSetMtqValueName(h, 1, u"Humus"), 1);
  ASSERT_EQ(mapSetMtqUnitName(h, 1, u"per cent"), 1);
  ASSERT_EQ(mapSetMtqUserName(h, 1, "topsoil survey with a name longer than 31 bytes"), 1);
  // 31 characters are left of the longer name, which with the terminator make 32 bytes.
  EXPECT_STREQ(mapGetMtqUserName(h, 1), "topsoil survey with a name long");

  MTRDESCRIBEUN un;
  ASSERT_EQ(mapGetMtqDescribeUn(h, 1, &un), 1);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(un.Name)), path_);
  // The description reports the range set by mapSetMtqShowRange, not the single value that was put
  // into the matrix.
  EXPECT_NEAR(un.MinimumHeight, 2, 1e-9);
  EXPECT_NEAR(un.MaximumHeight, 30, 1e-9);
  EXPECT_DOUBLE_EQ(un.FrameMeters.X2, kX0 + kCount * kSize);
  EXPECT_EQ(un.UserLabel, 1);
  MTRDESCRIBE d;
  ASSERT_EQ(mapGetMtqDescribe(h, 1, &d), 1);
  EXPECT_STREQ(d.Name, Utf16ToAnsi(path_).c_str());

  // From here on all answers come from the file: the value, the names, the user name and the
  // palette must have been written by the close or before it.
  h = Reopen(h);
  ASSERT_NE(h, 0);
  EXPECT_NEAR(mapGetMtqValue(h, 1, kX0 + 12, kY0 + 37), 17.5, 1e-9);
  char16_t text[64];
  ASSERT_EQ(mapGetMtqValueName(h, 1, reinterpret_cast<WCHAR*>(text), sizeof text), 1);
  EXPECT_EQ(std::u16string(text), u"Humus");
  ASSERT_EQ(mapGetMtqUnitName(h, 1, reinterpret_cast<WCHAR*>(text), sizeof text), 1);
  EXPECT_EQ(std::u16string(text), u"per cent");
  // Sizes are in bytes: 12 bytes hold six 16-bit units, five characters and the terminator. The
  // result here is the length, 5, where the value and unit name getters above answer 1.
  ASSERT_EQ(mapGetMtqUserNameUn(h, 1, reinterpret_cast<WCHAR*>(text), 12), 5);  // cut to 5 characters
  EXPECT_EQ(std::u16string(text), u"topso");
  EXPECT_EQ(Shown(h, 3), (std::vector<COLORREF>{kRed, kGreen, kBlue}));
  EXPECT_EQ(mapGetMtqNumberUn(h, path_.c_str()), 1);
  EXPECT_EQ(mapGetMtqNumberByName(h, Utf16ToAnsi(path_).c_str()), 1);
  EXPECT_STREQ(mapGetMtqName(h, 1), Utf16ToAnsi(path_).c_str());
  // 8 bytes hold four units, so three characters of the path and the terminator fit. A cut name
  // still counts as success.
  ASSERT_EQ(mapGetMtqNameUn(h, 1, reinterpret_cast<WCHAR*>(text), 8), 1);
  EXPECT_EQ(std::u16string(text), path_.substr(0, 3));
}

TEST_F(MtqApiTest, ShortCreationRecordKeepsItsElementSize) {
  BUILDMTW b = Record();
  b.ElementBytes = 2;
  const COLORREF palette[2] = {kRed, kBlue};
  const std::string name = dir_.file("short.mtq");
  HMAP h = mapCreateMtqEx(name.c_str(), &b, nullptr, palette, 2);
  ASSERT_NE(h, 0);
  open_.push_back(h);
  EXPECT_EQ(mapGetMtqElementSize(h, 1), 2);
  EXPECT_EQ(mapCreateMtqEx(nullptr, &b, nullptr, palette, 2), 0);
  EXPECT_EQ(mapCreateMtqEx(name.c_str(), nullptr, nullptr, palette, 2), 0);
  EXPECT_EQ(mapCreateMtqUn(U(dir_.file("np.mtq")).c_str(), &b, nullptr, nullptr, 2), 0);  // palette required
  // The missing palette has to be noticed before the file is made, so a refused creation leaves
  // nothing on disk.
  EXPECT_FALSE(std::filesystem::exists(dir_.file("np.mtq")));
}

TEST_F(MtqApiTest, PaletteCopiesAndLoads) {
  HMAP h = Created("p.mtq");
  ASSERT_NE(h, 0);
  struct Case {
    int count;
    int result;
  };
  // Larger than the 256 entries a palette can have, so that the entry just past a full copy can be
  // checked too.
  COLORREF out[300];
  // Counts from 1 to 256 are accepted and both ends are tried, with 0 and 257 as the nearest
  // refused ones. A refused count is not clamped.
  for (const Case& c : {Case{0, 0}, Case{-1, 0}, Case{257, 0}, Case{1, 1}, Case{4, 1}, Case{256, 1}}) {
    std::fill(std::begin(out), std::end(out), 0xDEADBEEF);
    EXPECT_EQ(mapGetMtqPalette(h, out, c.count, 1), c.result) << c.count;
    EXPECT_EQ(mapGetMtqStandardPalette(h, out, c.count, 1), c.result) << c.count;
    if (c.result) {
      EXPECT_EQ(out[0], kRed);
      // 256 entries are written whatever the palette's colour count.
      for (int i = 4; i < c.count; ++i) EXPECT_EQ(out[i], 0u) << i;
      // The marker just past the requested count must survive both calls, which shows that neither
      // writes beyond what was asked for.
      EXPECT_EQ(out[c.count], 0xDEADBEEFu);
    }
  }
  std::vector<COLORREF> many(300);
  for (size_t i = 0; i < many.size(); ++i) many[i] = COLORREF(i);
  // Setting treats its count differently from reading: 300 is cut to 256 and succeeds, while a
  // count of 0 is refused further down.
  ASSERT_EQ(mapSetMtqPalette(h, many.data(), 300, 1), 1);
  EXPECT_EQ(mapGetMtqPaletteCount(h, 1), 256);
  ASSERT_EQ(mapSetMtqBright(h, 1, 40), 1);
  // Brightness is limited to 16 at the top, and the call still reports success. The contrast of -3
  // is in range and kept, sign included.
  EXPECT_EQ(mapGetMtqBright(h, 1), 16);
  ASSERT_EQ(mapSetMtqContrast(h, 1, -3), 1);
  EXPECT_EQ(mapGetMtqContrast(h, 1), -3);
  EXPECT_EQ(mapSetMtqColor(h, 1, 7, 0x123456), 0x123456u);
  ASSERT_EQ(mapGetMtqStandardPalette(h, out, 8, 1), 1);
  // The standard palette holds the base colours, so the new entry comes back exactly although
  // brightness and contrast are set.
  EXPECT_EQ(out[7], 0x123456u);
  EXPECT_EQ(mapSetMtqColor(h, 1, 256, 0x123456), 0u);
  EXPECT_EQ(mapSetMtqPalette(h, many.data(), 0, 1), 0);
  // The file keeps its palette until the matrix closes: the item's
  // palette was only loaded. Closing writes its base colours back, as many
  // as the file's palette holds.
  TMtr* m = Doc(h)->GetMtqChain(1)->GetMtr();
  EXPECT_EQ(std::vector<COLORREF>(m->Palette(), m->Palette() + 4),
            (std::vector<COLORREF>{kRed, kGreen, kBlue, 0x808080}));
  EXPECT_EQ(m->IsPalette(), 0);
  h = Reopen(h);
  EXPECT_EQ(mapGetMtqPaletteCount(h, 1), 4);
  // Entry i was set to the colour i, so the first four base colours are 0 to 3. The other 252,
  // entry 7 among them, are lost because the file's palette has room for four.
  EXPECT_EQ(Shown(h, 4), (std::vector<COLORREF>{0, 1, 2, 3}));
}

TEST_F(MtqApiTest, MakePaletteFillsEmptyEntries) {
  constexpr COLORREF kPre = 0xAAAAAAAAu;
  struct Case {
    const char* what;
    std::vector<COLORREF> source;
    int interpolate;
    std::vector<COLORREF> target;
  };
  // A gap of n empty entries is filled in n equal steps per channel, so its last entry already
  // equals the next colour. For 0 to 255 over three entries the step is 85, giving 0x55, 0xAA and
  // 0xFF. Over two entries it is 127.5, and the fraction is dropped: 0x7F, then 0xFF. Without
  // interpolation an empty entry takes the colour before it, or 0 when there is none.
  const std::vector<Case> cases = {
      {"one gap reaches the next colour", {kRed, kEmpty, kBlue}, 1, {kRed, kBlue, kBlue}},
      {"without interpolation the colour before", {kEmpty, kRed, kEmpty}, 0, {0, kRed, kRed}},
      {"three steps of 85", {0, kEmpty, kEmpty, kEmpty, kBlue}, 1, {0, 0x550000, 0xAA0000, kBlue, kBlue}},
      {"steps truncated", {0, kEmpty, kEmpty, 0x0000FF}, 1, {0, 0x00007F, 0x0000FF, 0x0000FF}},
      {"falling steps truncated", {0x0000FF, kEmpty, kEmpty, 0}, 1, {0x0000FF, 0x00007F, 0, 0}},
      {"channels ramp apart", {0x00FF00, kEmpty, 0x0000FF}, 1, {0x00FF00, 0x0000FF, 0x0000FF}},
      {"leading gap ramps from 0, entry 0 kept", {kEmpty, kEmpty, 0x000010}, 1, {kPre, 0x000010, 0x000010}},
      {"trailing gap not written", {0x10, 0x20, kEmpty}, 1, {0x10, 0x20, kPre}},
      {"trailing gap repeats without interpolation", {0x10, kEmpty, kEmpty}, 0, {0x10, 0x10, 0x10}},
  };
  for (const Case& c : cases) {
    // The target starts with a value no case produces, so kPre in an expected result means that
    // the entry must stay untouched.
    std::vector<COLORREF> target(c.source.size(), kPre);
    ASSERT_EQ(mapMakeMtqPalette(c.source.data(), target.data(), int(c.source.size()), c.interpolate), 1) << c.what;
    EXPECT_EQ(target, c.target) << c.what;
  }
  // A count below 1 fills one entry, one above 256 fills 256.
  std::vector<COLORREF> source(300, kEmpty), target(300, kPre);
  source[0] = kRed;
  ASSERT_EQ(mapMakeMtqPalette(source.data(), target.data(), 0, 0), 1);
  EXPECT_EQ(target[0], kRed);
  EXPECT_EQ(target[1], kPre);
  // Only 256 entries may be read and written here, although 1000 are asked for. Both arrays have
  // 300, so a missing limit would run past their ends.
  ASSERT_EQ(mapMakeMtqPalette(source.data(), target.data(), 1000, 0), 1);
  EXPECT_EQ(target[255], kRed);
  EXPECT_EQ(target[256], kPre);
  EXPECT_EQ(mapMakeMtqPalette(nullptr, target.data(), 3, 1), 0);
  EXPECT_EQ(mapMakeMtqPalette(source.data(), nullptr, 3, 1), 0);
}

// Channel k of a colour.
int Ch(COLORREF c, int k) { return int((c >> (8 * k)) & 0xFF); }

TEST_F(MtqApiTest, TwoIntervalPalettes) {
  HMAP h = Created("two.mtq");
  ASSERT_NE(h, 0);
  const COLORREF first = 0x000000, middle = 0x0000F0, last = 0xF000F0;
  struct Case {
    int count, split;
    int colours, usedSplit;
  };
  // The split is forced into 0..count - 1: 1000 becomes 9 for ten colours and -5 becomes 0. A
  // count of 300 is cut to 256.
  for (const Case& c : {Case{10, 1000, 10, 9}, Case{10, -5, 10, 0}, Case{6, 3, 6, 3}, Case{300, 128, 256, 128}}) {
    ASSERT_EQ(mapSetMtqTwoIntervalPalette(h, first, middle, last, c.count, c.split, 1), 1) << c.count;
    ASSERT_EQ(mapGetMtqPaletteCount(h, 1), c.colours);
    const std::vector<COLORREF> got = Shown(h, c.colours);
    const int s = c.usedSplit, e = c.colours;
    for (int j = 0; j < e; ++j) {
      COLORREF from = j < s ? first : middle, to = j < s ? middle : last;
      // Neither divisor can be 0: s is used only when j < s, and e - s is at least 1 because the
      // split stays below the count.
      const int at = j < s ? j : j - s, steps = j < s ? s : e - s;
      COLORREF want = 0;
      // Each channel is computed apart and truncated. For count 6 and split 3, entry 1 has red 0 +
      // 240 * 1 / 3 = 80, which is 0x000050. Entry 3 is the middle colour itself, and entry 4 has
      // blue 80 on top of red 240, which is 0x5000F0.
      for (int k = 0; k < 3; ++k) want |= COLORREF(int(Ch(from, k) + double(Ch(to, k) - Ch(from, k)) * at / steps)) << (8 * k);
      // The second ramp would stop one step short of its end: with count 6 and split 3 entry 5
      // would get blue 160. The last entry is therefore the last colour itself.
      if (j == e - 1) want = last;
      EXPECT_EQ(got[size_t(j)], want) << "count " << c.count << " entry " << j;
    }
  }
  EXPECT_EQ(mapSetMtqTwoIntervalPalette(h, first, middle, last, 0, 0, 1), 0);
  EXPECT_EQ(mapSetMtqTwoIntervalPalette(h, first, middle, last, 10, 0, 2), 0);
  // The last palette is the file's.
  ASSERT_EQ(mapSetMtqTwoIntervalPalette(h, first, middle, last, 10, 1000, 1), 1);
  // The file was created with four colours. Finding ten after the reopening shows that this call
  // resizes the file's palette, which mapSetMtqPalette does not.
  const std::vector<COLORREF> before = Shown(h, 10);
  h = Reopen(h);
  EXPECT_EQ(mapGetMtqPaletteCount(h, 1), 10);
  EXPECT_EQ(Shown(h, 10), before);
}

TEST_F(MtqApiTest, SavedPalettesReachTheFile) {
  HMAP h = Created("save.mtq");
  ASSERT_NE(h, 0);
  // Another count resizes the file's palette first.
  const COLORREF six[6] = {1, 2, 3, 4, 5, 6};
  ASSERT_EQ(mapSaveMtqPalette(h, six, 6, 1), 1);
  EXPECT_EQ(mapGetMtqPaletteCount(h, 1), 6);
  // Without colours the displayed ones are written: corrected by the
  // brightness, which the refilled item applies again.
  ASSERT_EQ(mapSetMtqBright(h, 1, 8), 1);
  const std::vector<COLORREF> shown = Shown(h, 6);
  // Guards the comparison below: if the brightness did not change the colours, saved base colours
  // and saved displayed colours would look the same.
  ASSERT_NE(shown[0], 1u);
  ASSERT_EQ(mapSaveMtqPalette(h, nullptr, 0, 1), 1);
  COLORREF base[6];
  ASSERT_EQ(mapGetMtqStandardPalette(h, base, 6, 1), 1);
  // The colours displayed before are now the base ones. As the brightness stays at 8, it is
  // applied once more on top of them when they are shown.
  EXPECT_EQ(std::vector<COLORREF>(base, base + 6), shown);
  EXPECT_EQ(mapGetMtqBright(h, 1), 8);
  // A count of 0 is accepted only together with a null pointer. With colours given it is an error.
  EXPECT_EQ(mapSaveMtqPalette(h, six, 0, 1), 0);
  EXPECT_EQ(mapSaveMtqPalette(h, six, 6, 2), 0);
  h = Reopen(h);
  ASSERT_EQ(mapGetMtqStandardPalette(h, base, 6, 1), 1);
  EXPECT_EQ(std::vector<COLORREF>(base, base + 6), shown);
}

TEST_F(MtqApiTest, DiapasonsSetReadAndDropped) {
  HMAP h = Created("d.mtq");
  ASSERT_NE(h, 0);
  // The lowest value starts at -1 so that the 0 expected later must have been written by the call.
  double lowest = -1, limits[4] = {};
  MTRCOLORDESCEX d{};
  EXPECT_EQ(mapGetMtqPaletteDiapason(h, &lowest, limits, 3, 1), 0);  // none yet
  ASSERT_EQ(mapGetMtqColorDescEx(h, 1, 1, &d), 1);                   // equal bands over 0..40
  EXPECT_DOUBLE_EQ(d.Value, 10);
  EXPECT_DOUBLE_EQ(d.ValueTo, 20);

  struct Case {
    std::vector<double> limits;
    int result;
  };
  // The order matters: the valid limits go in first, and the refused sets after them must leave
  // 10, 20, 30 in place, which expectLimits then checks.
  const std::vector<Case> cases = {
      {{10, 20, 30}, 1},
      {{5, 5, 30}, 0},   // not increasing: the old limits stay
      {{30, 20}, 0},
      {{}, 0},           // count 0
  };
  // An empty set passes the address of another array, so the refusal comes from the count of 0 and
  // not from a null pointer.
  for (const Case& c : cases)
    EXPECT_EQ(mapSetMtqPaletteDiapason(h, c.limits.empty() ? limits : c.limits.data(), int(c.limits.size()), 1),
              c.result);
  // The values increase strictly, so only their number, one above 256, can be the reason for the
  // refusal.
  std::vector<double> tooMany(257);
  for (size_t i = 0; i < tooMany.size(); ++i) tooMany[i] = double(i);
  EXPECT_EQ(mapSetMtqPaletteDiapason(h, tooMany.data(), 257, 1), 0);

  // Run once on the open document and once on the reopened one. Three limits make three bands,
  // each starting where the one before ends: the first goes from the lowest value 0 to 10, the
  // second from 10 to 20.
  const auto expectLimits = [&](HMAP doc) {
    ASSERT_EQ(mapGetMtqPaletteDiapason(doc, &lowest, limits, 3, 1), 1);
    EXPECT_DOUBLE_EQ(lowest, 0);
    EXPECT_EQ(std::vector<double>(limits, limits + 3), (std::vector<double>{10, 20, 30}));
    struct Band {
      int index;
      double from, to;
    };
    for (const Band& b : {Band{0, 0, 10}, Band{1, 10, 20}, Band{2, 20, 30}}) {
      MTRCOLORDESC shortDesc{};
      ASSERT_EQ(mapGetMtqColorDesc(doc, 1, b.index, &shortDesc), 1);
      EXPECT_DOUBLE_EQ(shortDesc.Value, b.from) << b.index;
      EXPECT_DOUBLE_EQ(shortDesc.ValueTo, b.to) << b.index;
    }
  };
  expectLimits(h);
  EXPECT_EQ(mapGetMtqPaletteDiapason(h, &lowest, limits, 0, 1), 0);
  EXPECT_EQ(mapGetMtqPaletteDiapason(h, &lowest, limits, 257, 1), 0);
  EXPECT_EQ(mapGetMtqPaletteDiapason(h, nullptr, limits, 3, 1), 0);
  EXPECT_EQ(mapGetMtqPaletteDiapason(h, &lowest, nullptr, 3, 1), 0);
  h = Reopen(h);
  expectLimits(h);

  ASSERT_EQ(mapUnsetMtqPaletteDiapason(h, 1), 1);
  EXPECT_EQ(mapGetMtqPaletteDiapason(h, &lowest, limits, 3, 1), 0);
  ASSERT_EQ(mapGetMtqColorDescEx(h, 1, 1, &d), 1);
  EXPECT_DOUBLE_EQ(d.ValueTo, 20);
  // The removal has to reach the file as well, or the limits would be back after opening.
  h = Reopen(h);
  EXPECT_EQ(mapGetMtqPaletteDiapason(h, &lowest, limits, 3, 1), 0);
}

TEST_F(MtqApiTest, RangesOrderAndViewSettings) {
  HMAP h = Created("r.mtq");
  ASSERT_NE(h, 0);
  // Lowest above highest is kept as given.
  ASSERT_EQ(mapSetMtqShowRange(h, 1, 30, 5), 1);
  MTRDESCRIBE d;
  ASSERT_EQ(mapGetMtqDescribe(h, 1, &d), 1);
  EXPECT_NEAR(d.MinimumHeight, 30, 1e-9);
  EXPECT_NEAR(d.MaximumHeight, 5, 1e-9);
  // The first switch is for values above the range and the second for values below it. They get
  // different values so that swapped ones would be noticed in the file below.
  ASSERT_EQ(mapSetMtqViewOutRange(h, 1, 1, 0), 1);
  // The result is the value actually taken: 20 turns into 4, while 9 is kept as given.
  EXPECT_EQ(mapSetMtqShadow(h, 1, 20), 4);
  EXPECT_EQ(mapSetMtqShadow(h, 1, 9), 9);
  EXPECT_EQ(mapGetMtqShadow(h, 1), 9);
  EXPECT_EQ(mapSetMtqViewOrder(h, 1, 5), 1);
  EXPECT_EQ(mapGetMtqViewOrder(h, 1), 1);
  EXPECT_EQ(mapSetMtqView(h, 1, 0), 0);
  EXPECT_EQ(mapGetMtqView(h, 1), 0);
  EXPECT_EQ(mapSetMtqView(h, 1, 3), 3);
  EXPECT_EQ(mapGetMtqView(h, 1), 3);
  // A lower bound of 0 and a lower bound above the upper one are both refused.
  EXPECT_EQ(mapSetMtqRangeScaleVisible(h, 1, 0, 10), 0);
  EXPECT_EQ(mapSetMtqRangeScaleVisible(h, 1, 20, 10), 0);
  ASSERT_EQ(mapSetMtqRangeScaleVisible(h, 1, 1000, 90000), 1);
  int lower = 0, upper = 0;
  ASSERT_EQ(mapGetMtqRangeScaleVisible(h, 1, &lower, &upper), 1);
  EXPECT_EQ(lower, 1000);
  EXPECT_EQ(upper, 90000);
  EXPECT_EQ(mapSetActiveMtq(h, 1), 1);
  EXPECT_EQ(mapGetActiveMtq(h), 1);

  // A second matrix in the same document, then moved first.
  BUILDMTW b = Record();
  const COLORREF palette[2] = {kRed, kBlue};
  const std::u16string second = U(dir_.file("r2.mtq"));
  HMAP other = mapCreateMtqUn(second.c_str(), &b, nullptr, palette, 2);
  ASSERT_NE(other, 0);
  // This handle was never put into open_, so it is closed by hand. The file is then attached to
  // the first document, where it becomes number 2.
  mapCloseData(other);
  ASSERT_EQ(mapOpenMtqForMapUn(h, reinterpret_cast<const WCHAR*>(second.c_str()), 0), 2);
  ASSERT_EQ(mapChangeOrderMtqShow(h, 2, 1), 1);
  // Numbers are positions in the list and change with the order. After the move number 1 is the
  // second file, recognised by its path and its two colours.
  EXPECT_EQ(mapGetMtqNumberUn(h, second.c_str()), 1);
  EXPECT_EQ(mapGetMtqPaletteCount(h, 1), 2);
  EXPECT_EQ(mapChangeOrderMtqShow(h, 1, 1), 0);

  // The out-of-range switches and the range reach the file.
  h = Reopen(h);
  EXPECT_EQ(mapGetMtqCount(h), 1);
  TMtr* m = Doc(h)->GetMtqChain(1)->GetMtr();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Addition()->ViewOutMaximum, 1);
  EXPECT_EQ(m->Addition()->ViewOutMinimum, 0);
  // Reading the raw bytes ties the two switches to offsets 128 and 129 of the record. A change of
  // its layout would fail here even if the named fields still agreed.
  const auto* bytes = reinterpret_cast<const unsigned char*>(m->Addition());
  EXPECT_EQ(bytes[128], 1);
  EXPECT_EQ(bytes[129], 0);
  ASSERT_EQ(mapGetMtqDescribe(h, 1, &d), 1);
  EXPECT_NEAR(d.MinimumHeight, 30, 1e-9);
}

TEST_F(MtqApiTest, ProjectionValues) {
  HMAP h = Created("g.mtq");
  ASSERT_NE(h, 0);
  MAPREGISTEREX reg{};
  // The register is read first and two fields changed, so the others go back as they were.
  ASSERT_EQ(mapGetMtqProjectionDataEx(h, 1, &reg), 1);
  reg.EllipsoideKind = 9;
  reg.AxisMeridian = 0.5;
  ASSERT_EQ(mapSetMtqProjectionData(h, 1, &reg), 1);
  EXPECT_EQ(mapSetMtqProjectionData(h, 1, nullptr), 0);
  ELLIPSOIDPARAM e{};
  e.SemiMajorAxis = 6378137.0;
  e.InverseFlattening = 298.257223563;
  ASSERT_EQ(mapSetMtqEllipsoidParam(h, 1, &e), 1);
  DATUMPARAM datum{};
  datum.DX = 25;
  ASSERT_EQ(mapSetMtqDatumParam(h, 1, &datum), 1);
  h = Reopen(h);
  MAPREGISTEREX back{};
  DATUMPARAM datumBack{};
  ELLIPSOIDPARAM ellipsoidBack{};
  // The last two output pointers may be null when their values are not wanted.
  ASSERT_EQ(mapGetMtqProjectionDataPro(h, 1, &back, &datumBack, &ellipsoidBack, nullptr, nullptr), 1);
  EXPECT_EQ(back.EllipsoideKind, 9);
  EXPECT_DOUBLE_EQ(back.AxisMeridian, 0.5);
  EXPECT_DOUBLE_EQ(datumBack.DX, 25);
  EXPECT_DOUBLE_EQ(ellipsoidBack.SemiMajorAxis, 6378137.0);
  // The separate getters must give the same ellipsoid and datum as the combined call above.
  ASSERT_EQ(mapGetMtqEllipsoidParam(h, 1, &e), 1);
  EXPECT_DOUBLE_EQ(e.InverseFlattening, 298.257223563);
  ASSERT_EQ(mapGetMtqDatumParam(h, 1, &datum), 1);
  EXPECT_DOUBLE_EQ(datum.DX, 25);
  MTRPROJECTIONDATA data{};
  ASSERT_EQ(mapGetMtqProjectionData(h, 1, &data), 1);
  EXPECT_DOUBLE_EQ(data.AxisMeridian, 0.5);
}

TEST_F(MtqApiTest, GeoSupportFollowsTheRegister) {
  HMAP h = Created("utm.mtq");
  ASSERT_NE(h, 0);
  // The register as created is not enough for geographic coordinates. Support appears only after
  // the projection values below are set.
  EXPECT_EQ(mapIsMtqGeoSupported(h, 1), 0);
  MAPREGISTEREX reg{};
  ASSERT_EQ(mapGetMtqProjectionDataEx(h, 1, &reg), 1);
  reg.MapType = 11;
  reg.MaterialProjection = 17;
  reg.EllipsoideKind = 9;
  reg.AxisMeridian = kAxis39;
  // The scale factor 0.9996 and the false easting of 500 000 m are those of the UTM projection.
  reg.ScaleFactor = 0.9996;
  reg.FalseEasting = 500000;
  ASSERT_EQ(mapSetMtqProjectionDataEx(h, 1, &reg, nullptr, nullptr), 1);
  EXPECT_EQ(mapIsMtqGeoSupported(h, 1), 1);
  EXPECT_EQ(mapIsMtqGeoSupported(h, 0), 0);
}

TEST_F(MtqApiTest, ReducedCopiesRebuiltAndSaved) {
  BUILDMTW b = Record();
  // 3000 elements a side instead of 20, a size at which reduced copies are expected.
  b.WidthMeters = b.HeightMeters = 3000 * kSize;
  const COLORREF palette[2] = {kRed, kBlue};
  path_ = U(dir_.file("big.mtq"));
  HMAP h = mapCreateMtqUn(path_.c_str(), &b, nullptr, palette, 2);
  ASSERT_NE(h, 0);
  open_.push_back(h);
  ASSERT_EQ(mapPutMtqValue(h, 1, kX0 + 7, kY0 + 7, 3.5), 1);
  ASSERT_EQ(mapUpdateMtqDuplicates(h, 1), 1);
  h = Reopen(h);
  TMtr* m = Doc(h)->GetMtqChain(1)->GetMtr();
  ASSERT_NE(m, nullptr);
  // Counted after the reopening, so the reduced copies must be in the file and not just in memory.
  EXPECT_GT(m->GetDuplicatesCount(), 0);
  EXPECT_NEAR(mapGetMtqValue(h, 1, kX0 + 7, kY0 + 7), 3.5, 1e-9);
}

TEST_F(MtqApiTest, ReadOnlyMatrixRefusesChangesAndKeepsItsFile) {
  HMAP h = Created("ro.mtq");
  ASSERT_NE(h, 0);
  Close(h);
  const auto bytes = [&] {
    std::ifstream in(dir_.file("ro.mtq"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // Taken after the close, because closing can still write to the file.
  const std::string before = bytes();
  // The mode is a signed 32-bit number, so the top bit needs the cast. Opened this way, the matrix
  // reports that it can't be edited.
  h = mapOpenMtqUn(path_.c_str(), int32_t(0x80000000u));
  ASSERT_NE(h, 0);
  open_.push_back(h);
  EXPECT_EQ(mapGetMtqEdit(h, 1), 0);
  const COLORREF two[2] = {1, 2};
  const double limits[2] = {1, 2};
  EXPECT_EQ(mapSetMtqValueName(h, 1, u"Clay"), 0);
  EXPECT_EQ(mapSaveMtqPalette(h, two, 2, 1), 0);
  EXPECT_EQ(mapSaveMtqPalette(h, nullptr, 0, 1), 0);
  EXPECT_EQ(mapSetMtqTwoIntervalPalette(h, 1, 2, 3, 8, 4, 1), 0);
  EXPECT_EQ(mapSetMtqPaletteDiapason(h, limits, 2, 1), 0);
  // The comparison waits for the close: that is when a writable matrix stores its palette, and
  // this one must not.
  Close(h);
  EXPECT_EQ(bytes(), before);
}

TEST_F(MtqApiTest, DeleteClosesAndRemovesTheFile) {
  HMAP h = Created("del.mtq");
  ASSERT_NE(h, 0);
  EXPECT_EQ(mapDeleteMtq(h, 0), 0);  // number 0 finds nothing, nothing closed
  EXPECT_EQ(mapDeleteMtq(h, 2), 0);
  // The failed deletions must leave the matrix attached. After the successful one the document
  // itself stays open, answers with a count of 0 and is closed by TearDown.
  EXPECT_EQ(mapGetMtqCount(h), 1);
  ASSERT_EQ(mapDeleteMtq(h, 1), 1);
  EXPECT_EQ(mapGetMtqCount(h), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_.file("del.mtq")));
}

TEST_F(MtqApiTest, BadArgumentsFailWithoutChange) {
  HMAP h = Created("bad.mtq");
  ASSERT_NE(h, 0);
  HMAP closed = Created("closed.mtq");
  ASSERT_NE(closed, 0);
  // The variable keeps its value, which now names a document no longer listed. path_ points to
  // this second file from here on.
  Close(closed);
  const HMAP foreign = HMAP(0x1234560);
  COLORREF colours[4] = {1, 2, 3, 4};
  double lowest = 0, limits[3] = {1, 2, 3};
  char16_t text[32];
  WCHAR* w = reinterpret_cast<WCHAR*>(text);
  MTRDESCRIBE d;
  MTRDESCRIBEUN un;
  MTRCOLORDESCEX desc;
  int64_t size = 0;
  double x = 0, y = 0;
  ELLIPSOIDPARAM e{};
  // Every document that is not a listed one and every absent number.
  struct Target {
    HMAP doc;
    int n;
  };
  // Three documents that are not listed, each with a plausible number, then the open document with
  // the numbers just outside its single matrix and a negative one.
  for (const Target& t : {Target{0, 1}, Target{foreign, 1}, Target{closed, 1}, Target{h, 0}, Target{h, 2},
                          Target{h, -1}}) {
    SCOPED_TRACE(testing::Message() << "document " << t.doc << " number " << t.n);
    EXPECT_EQ(mapGetMtqName(t.doc, t.n), nullptr);
    EXPECT_EQ(mapGetMtqNameUn(t.doc, t.n, w, sizeof text), 0);
    EXPECT_EQ(mapGetMtqDescribe(t.doc, t.n, &d), 0);
    EXPECT_EQ(mapGetMtqDescribeUn(t.doc, t.n, &un), 0);
    // Failure is -1 here because 0 is a valid answer, a matrix that is switched off.
    EXPECT_EQ(mapGetMtqView(t.doc, t.n), -1);
    EXPECT_EQ(mapSetMtqView(t.doc, t.n, 1), -1);
    EXPECT_EQ(mapGetMtqViewOrder(t.doc, t.n), 0);
    EXPECT_EQ(mapGetMtqPaletteCount(t.doc, t.n), 0);
    EXPECT_EQ(mapGetMtqPalette(t.doc, colours, 4, t.n), 0);
    EXPECT_EQ(mapSetMtqPalette(t.doc, colours, 4, t.n), 0);
    EXPECT_EQ(mapSaveMtqPalette(t.doc, colours, 4, t.n), 0);
    EXPECT_EQ(mapSetMtqTwoIntervalPalette(t.doc, 1, 2, 3, 4, 1, t.n), 0);
    EXPECT_EQ(mapSetMtqPaletteDiapason(t.doc, limits, 3, t.n), 0);
    EXPECT_EQ(mapUnsetMtqPaletteDiapason(t.doc, t.n), 0);
    EXPECT_EQ(mapGetMtqPaletteDiapason(t.doc, &lowest, limits, 3, t.n), 0);
    EXPECT_EQ(mapGetMtqColorDescEx(t.doc, t.n, 0, &desc), 0);
    EXPECT_EQ(mapSetMtqColor(t.doc, t.n, 0, 5), 0u);
    EXPECT_EQ(mapSetMtqShowRange(t.doc, t.n, 0, 1), 0);
    EXPECT_EQ(mapSetMtqViewOutRange(t.doc, t.n, 1, 1), 0);
    EXPECT_EQ(mapSetMtqShadow(t.doc, t.n, 3), 0);
    EXPECT_EQ(mapSetMtqValueName(t.doc, t.n, u"x"), 0);
    EXPECT_EQ(mapGetMtqValueName(t.doc, t.n, w, sizeof text), 0);
    EXPECT_EQ(mapSetMtqUserNameUn(t.doc, t.n, u"x"), 0);
    EXPECT_EQ(mapGetMtqUserName(t.doc, t.n), nullptr);
    EXPECT_EQ(mapGetMtqUserNameUn(t.doc, t.n, w, sizeof text), 0);
    EXPECT_EQ(mapGetMtqMeasure(t.doc, t.n), -1);
    EXPECT_EQ(mapGetMtqFileSize(t.doc, t.n, &size), 0);
    EXPECT_EQ(mapGetMtqElementSize(t.doc, t.n), 0);
    EXPECT_EQ(mapWhereSouthWestMtqPlane(t.doc, t.n, &x, &y), 0);
    EXPECT_EQ(mapGetMtqEllipsoidParam(t.doc, t.n, &e), 0);
    EXPECT_EQ(mapSetMtqEllipsoidParam(t.doc, t.n, &e), 0);
    EXPECT_EQ(mapUpdateMtqDuplicates(t.doc, t.n), 0);
    EXPECT_EQ(mapDeleteMtq(t.doc, t.n), 0);
    // mapCloseMtq gives no result to check, so its effect shows only in the count after the loop,
    // which must still be 1. Number 0 on the open document is left out.
    if (t.doc != h)
      mapCloseMtq(t.doc, 1);
    else if (t.n != 0)
      mapCloseMtq(h, t.n);
  }
  for (HMAP doc : {HMAP(0), foreign, closed}) {
    EXPECT_EQ(mapGetMtqCount(doc), 0);
    EXPECT_EQ(mapSetActiveMtq(doc, 1), 0);
    EXPECT_EQ(mapChangeOrderMtqShow(doc, 1, 2), 0);
    EXPECT_EQ(mapGetMtqNumberUn(doc, path_.c_str()), 0);
  }
  // Null pointers and too-small buffers.
  EXPECT_EQ(mapGetMtqNameUn(h, 1, w, 1), 0);
  EXPECT_EQ(mapGetMtqNameUn(h, 1, nullptr, 10), 0);
  EXPECT_EQ(mapGetMtqValueName(h, 1, w, 1), 0);
  EXPECT_EQ(mapGetMtqDescribe(h, 1, nullptr), 0);
  EXPECT_EQ(mapGetMtqFileSize(h, 1, nullptr), 0);
  EXPECT_EQ(mapGetMtqNumberUn(h, nullptr), 0);
  EXPECT_EQ(mapGetMtqNumber(h, nullptr), 0);
  EXPECT_EQ(mapSetMtqValueName(h, 1, nullptr), 0);
  EXPECT_EQ(mapSetMtqUserName(h, 1, nullptr), 0);
  EXPECT_EQ(mapGetMtqRangeScaleVisible(h, 1, nullptr, nullptr), 0);
  EXPECT_EQ(mapOpenMtq(nullptr, 0), 0);
  EXPECT_EQ(mapOpenMtqUn(nullptr, 0), 0);
  EXPECT_EQ(mapOpenMtqUn(u"", 0), 0);
  EXPECT_EQ(mapOpenMtqUn(U(dir_.file("none.mtq")).c_str(), 0), 0);
  // The matrix is still whole.
  EXPECT_EQ(mapGetMtqCount(h), 1);
  // The loop offered the colours 1 to 4 several times, so the original palette shows that none of
  // those calls reached this matrix.
  EXPECT_EQ(Shown(h, 4), (std::vector<COLORREF>{kRed, kGreen, kBlue, 0x808080}));
}

}  // namespace
}  // namespace kst::test
