// Saving classifiers: table placement, what a save keeps and changes, the
// answers after reloading, saving under another name, and failed saves.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_edit.h"
#include "classifier/kst_rsc_rewrite.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_catalogue.h"
#include "platform/kst_text.h"
#include "rsc_query_fixture.h"

namespace kst::test {
namespace {

using Bytes = std::vector<unsigned char>;

// Packs three letters with the first in the lowest byte and zero in the top byte, so "OBJ" gives
// 0x004A424F. The tests compare this with the four bytes in front of a table.
uint32_t Tag(const char* t) { return uint32_t(uint8_t(t[0])) | uint32_t(uint8_t(t[1])) << 8 | uint32_t(uint8_t(t[2])) << 16; }

uint32_t U32(const Bytes& b, size_t at) { return ReadU32(std::vector<uint8_t>(b.begin(), b.end()), at); }

// A fixture with every table: print signs, libraries, value-dependent
// signs, classes and formulas on top of the query classifier.
RscFileLayout FullClassifier() {
  // The description starts as the query classifier, so the object numbers of that fixture, such as
  // kLine, still hold here.
  RscFileLayout s = QueryClassifier();
  s.libraries = {{"signs.iml", "Signs", 7}};
  s.grs = {{1, 7, 3, {{10, 128, {0x00FF00FFu, 300}}, {20, 128, {0x0000FFFFu, 600}}}}};
  s.classes = {{"ROADS", 256, 1, 0, "All roads"}, {"LOCAL", 257, 2, 256, ""}};
  // Object numbers start at 1 and the vector at 0, hence the minus one. The identifier 256 is that
  // of the ROADS class above.
  s.kinds[kLine - 1].classIdent = 256;
  s.formulas = {{5, {1, 2, 3, 4, 5, 6, 7, 8}}};
  return s;
}

// A classifier file written from a description and opened read and write.
struct SavedRsc {
  // Declared before path because the constructor takes path from this directory, and members are
  // initialised in the order of declaration. The classifier comes last, so it is destroyed before
  // the directory object.
  ScratchDir dir{"rewrite"};
  std::string path;
  std::unique_ptr<TMapRsc> rsc = std::make_unique<TMapRsc>();

  // The result of the open is not reported here. A test learns of a failed open from its first
  // check of IsActive or Save.
  explicit SavedRsc(const RscFileLayout& layout) : path(dir.file("test.rsc")) {
    std::vector<uint8_t> bytes = layout.Build();
    WriteBytes(path, Bytes(bytes.begin(), bytes.end()));
    Reopen();
  }
  // The old object is destroyed before the file is opened, so nothing held in memory carries over
  // and later answers come from the file alone. Changes that were not saved are gone after this
  // call.
  bool Reopen() {
    rsc = std::make_unique<TMapRsc>();
    return rsc->OpenRsc(Utf8ToUtf16(path).c_str(), 0) == 1;
  }
  // Reads the file from disk at each call, so a result taken earlier stays as a snapshot to
  // compare with.
  Bytes File() const { return ReadBytes(path); }
};

// The answers of the queries that a save must keep.
std::string Answers(TMapRsc& r) {
  // Gathers the answers as one text, so that two states of a classifier compare with a single ==.
  // Object kinds, semantics and list entries are numbered from 1, layers and colours from 0.
  std::ostringstream o;
  o << r.GetObjCount() << ' ' << r.GetSemCount() << ' ' << r.GetSegCount() << ' ' << r.GetPaletteCount() << '\n';
  for (int i = 1; i <= r.GetObjCount(); ++i) {
    o << i << ' ' << r.GetObjExcode(i) << ' ' << r.GetObjLocal(i) << ' ' << r.GetObjSegment(i) << ' '
      << r.GetObjName(i) << ' ' << r.GetObjKey(i) << ' ' << r.GetObjIdent(i) << " f" << r.GetObjFunction(i);
    // The length goes in front of the bytes and also bounds the copy, so parameters with zero
    // bytes inside are compared in full. A length of zero or less adds an empty text.
    int n = r.GetParLength(i);
    o << " p" << n << ':' << (n > 0 ? std::string(r.GetPar(i), size_t(n)) : "");
    n = r.GetPrnLength(i);
    o << " r" << n << ':' << (n > 0 ? std::string(r.GetPrn(i), size_t(n)) : "");
    o << " s" << r.GetObjPosSemCount(i) << '/' << r.GetObjMustSemCount(i) << '/' << r.GetObjLimSemCount(i);
    for (int k = 1; k <= r.GetObjPosSemCount(i); ++k) o << ',' << r.GetObjPosSem(i, k);
    // Cleared for each object, so a call that writes nothing shows as an empty name and not as the
    // previous one.
    char16_t wide[128] = {};
    r.GetObjectFullNameUn(i, wide, sizeof wide);
    o << " n" << Utf16ToUtf8(wide) << '\n';
  }
  for (int s = 1; s <= r.GetSemCount(); ++s) {
    const char* sem = r.GetTabSemByOrder(s);
    uint32_t code = sem ? RscRead<TABSEM>(sem).Code : 0;
    // Only the first 68 bytes of the record are compared, zero bytes included. The defaults are
    // asked for object 0 and for kLine, to cover both the general value and one asked for a kind.
    o << "sem " << code << ' ' << (sem ? std::string(sem, 84).substr(0, 68) : "") << ' '
      << r.GetDefDef(0, code) << ' ' << r.GetDefDef(kLine, code);
    for (int k = 1; k <= r.GetClassificatorCount(code); ++k) {
      char16_t wide[64] = {};
      // The list is walked by entry number, but the full name is asked by the value stored in that
      // entry. The two need not be equal.
      uint32_t value = uint32_t(r.GetClassificatorValue(code, k));
      r.GetClsFullNameUn(code, value, wide, sizeof wide);
      o << ',' << value << '=' << r.GetClassificatorName(code, k) << '/' << Utf16ToUtf8(wide);
    }
    o << '\n';
  }
  for (int l = 0; l < r.GetSegCount(); ++l) {
    char16_t wide[64] = {};
    r.GetSegmentFullNameUn(l, wide, sizeof wide);
    o << "seg " << r.GetSegName(l) << ' ' << r.GetSegShortName(l) << ' ' << r.GetSegOrder(l) << ' '
      << Utf16ToUtf8(wide) << '\n';
  }
  for (int c = 0; c < 256; ++c) o << r.GetRscColor(c) << ' ';
  return o.str();
}

// Other tests replace the writer; these run with the classifier's own.
class RscSave : public ::testing::Test {
 protected:
  void SetUp() override { InstallRscRewrite(kst::RscRewrite); }
  // Runs even when an ASSERT ends a test early, so a fault set by one test cannot make the saves
  // of the next one fail.
  void TearDown() override { SetRscRewriteFault(0); }
};

TEST_F(RscSave, TablesArePlacedOnSixteenByteBoundariesAfterTheirTags) {
  SavedRsc f(FullClassifier());
  ASSERT_TRUE(f.rsc->IsActive());
  ASSERT_EQ(f.rsc->Save(1), 1);
  Bytes b = f.File();
  // Bytes 4 to 7 hold the length of the whole file.
  ASSERT_EQ(U32(b, 4), b.size());
  // The offset points past the tag: "HDR" takes bytes 328 to 331 and the header starts at 332. In
  // the same way "TAB" at 1356 comes before the table at 1360.
  EXPECT_EQ(U32(b, 304), 332u);
  EXPECT_EQ(U32(b, 328), RscTag("HDR"));
  EXPECT_EQ(U32(b, 1356), RscTag("TAB"));
  EXPECT_EQ(U32(b, 276), 1360u);
  EXPECT_EQ(U32(b, 320), 126u);
  // In the order of the file.
  const std::pair<const char*, uint32_t> tables[] = {
      {"OBJ", kRscObj}, {"CLS", kRscCls}, {"DEF", kRscDef}, {"SEM", kRscSem}, {"POS", kRscPos},
      {"SEG", kRscSeg}, {"PAR", kRscPar}, {"LIM", kRscLim}, {"PRN", kRscPrn}, {"PAL", kRscPal},
      {"TXT", kRscTxt}, {"GRS", kRscGrs}, {"IML", kRscIml}};
  // End of the table checked last. Zero lets the first table start anywhere from byte 4 on.
  uint32_t previous = 0;
  for (auto [tag, dir] : tables) {
    uint32_t offset = U32(b, dir);
    SCOPED_TRACE(tag);
    ASSERT_NE(offset, 0u);
    EXPECT_EQ(offset % 16, 0u);
    EXPECT_EQ(U32(b, offset - 4), Tag(tag));
    // The sum is made in 64 bits, as a wrong offset near the 32-bit limit would wrap round and
    // pass.
    EXPECT_LE(uint64_t(offset) + U32(b, dir + 4), b.size());
    // At least four bytes must lie between two tables, as the tag of the next one stands there.
    // More may follow from the rounding to 16.
    EXPECT_GE(offset, previous + 4);
    previous = offset + U32(b, dir + 4);
  }
  // The table at 1360 has six entries of 12 bytes: offset, length and count. A null here marks an
  // entry this fixture leaves empty.
  const char* extension[] = {"CMY", nullptr, nullptr, "FRM", "FNM", "DSJ"};
  for (int t = 0; t < 6; ++t) {
    uint32_t offset = U32(b, 1360 + 12 * t);
    if (!extension[t]) {
      EXPECT_EQ(offset, 0u);  // no 3D libraries
      continue;
    }
    SCOPED_TRACE(extension[t]);
    ASSERT_NE(offset, 0u);
    EXPECT_EQ(offset % 16, 0u);
    EXPECT_EQ(U32(b, offset - 4), Tag(extension[t]));
  }
  EXPECT_EQ(U32(b, 1360 + 4), 1024u);
  // Entry 3 starts at 1360 + 36, and its count is 8 bytes further on.
  EXPECT_EQ(U32(b, 1360 + 36 + 8), 1u);  // one formula
  EXPECT_EQ(U32(b, 1360 + 60 + 8), 2u);  // two classes of their own
}

TEST_F(RscSave, ReloadKeepsEveryAnswerAndASecondSaveIsIdentical) {
  for (const RscFileLayout& layout : {SmallClassifier(), QueryClassifier(), FullClassifier()}) {
    SavedRsc f(layout);
    ASSERT_TRUE(f.rsc->IsActive());
    // The save turns deleted kinds into placeholders; all else answers alike.
    ASSERT_EQ(f.rsc->Save(1), 1);
    // Taken after the first save, so that the placeholders are already part of the expected text.
    std::string before = Answers(*f.rsc);
    Bytes first = f.File();
    ASSERT_TRUE(f.Reopen());
    EXPECT_EQ(Answers(*f.rsc), before);
    ASSERT_EQ(f.rsc->Save(1), 1);
    Bytes second = f.File();
    ASSERT_EQ(first.size(), second.size());
    // The counter must go up by exactly one. This is checked before the bytes that hold it are
    // made equal below.
    EXPECT_EQ(U32(second, 20), U32(first, 20) + 1);
    // Only the save counter differs (and the save date on a day change).
    for (size_t at : {size_t(20), size_t(332 + 900)}) std::memcpy(&second[at], &first[at], 8);
    EXPECT_TRUE(first == second);
  }
}

TEST_F(RscSave, FixedTablesOfTheFixtureAreKeptByteForByte) {
  RscFileLayout layout = FullClassifier();
  // Built again from the description, because the save writes over the fixture's own file.
  std::vector<uint8_t> original = layout.Build();
  Bytes fixture(original.begin(), original.end());
  SavedRsc f(layout);
  ASSERT_EQ(f.rsc->Save(1), 1);
  Bytes b = f.File();
  // PAL, TXT, GRS, IML, and the CLS and DEF blocks.
  for (uint32_t dir : {kRscPal, kRscTxt, kRscGrs, kRscIml, kRscCls, kRscDef}) {
    SCOPED_TRACE(dir);
    // A table may move within the file, so each side is read at its own offset. Length, count and
    // contents must agree.
    uint32_t a = U32(fixture, dir), an = U32(fixture, dir + 4), c = U32(b, dir), cn = U32(b, dir + 4);
    ASSERT_EQ(an, cn);
    EXPECT_EQ(U32(fixture, dir + 8), U32(b, dir + 8));
    // Takes as many bytes from the saved file as the fixture's table has, which is why the lengths
    // are asserted first.
    EXPECT_TRUE(std::equal(fixture.begin() + a, fixture.begin() + a + an, b.begin() + c));
  }
}

TEST_F(RscSave, DeletedKindsLayersAndSeriesAreWrittenCompactly) {
  SavedRsc f(QueryClassifier());
  ASSERT_EQ(rscDeleteObject(f.rsc.get(), kPoint), kPoint);
  // Counted after the deletion: the deleted kind keeps its place, so the numbers of the kinds
  // behind it do not shift.
  int count = f.rsc->GetObjCount();
  ASSERT_EQ(f.rsc->Save(0), 1);
  Bytes b = f.File();
  EXPECT_EQ(U32(b, kRscObj + 8), uint32_t(count));
  // The deleted kind's record: 112 bytes, code 0, the placeholder name.
  uint32_t at = U32(b, kRscObj);
  // Records differ in length and each starts with its own, so the kPoint record is reached by
  // stepping over those before it.
  for (int i = 1; i < kPoint; ++i) at += U32(b, at);
  EXPECT_EQ(U32(b, at), 112u);
  EXPECT_EQ(U32(b, at + 4), 0u);
  char name[32] = {};
  // The expected name comes from the program's message texts, so the check does not depend on the
  // language in use.
  _alltext2(159, name, sizeof name);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[at + 48])), name);
  EXPECT_EQ(b[at + 90], 0);
  // Layers: 56 + 4 x max(codes, 1) bytes each.
  at = U32(b, kRscSeg);
  ASSERT_TRUE(f.Reopen());
  for (int l = 0; l < f.rsc->GetSegCount(); ++l) {
    // The number of codes of a layer is a 16-bit value at byte 54, low byte first. Three codes
    // make a record of 68 bytes; none still makes one of 60, with a single zero slot.
    uint32_t k = uint32_t(b[at + 54] | b[at + 55] << 8);
    EXPECT_EQ(U32(b, at), 56 + 4 * std::max(k, 1u));
    if (k == 0) {
      EXPECT_EQ(U32(b, at + 56), 0u);
    }
    at += U32(b, at);
  }
  // Two series: one LIM record each, the members share it.
  EXPECT_EQ(U32(b, kRscLim + 8), 2u);
  EXPECT_EQ(f.rsc->GetObjExcode(kPoint), 0);
  EXPECT_EQ(f.rsc->GetObjLimSemCount(kSeriesA2), f.rsc->GetObjLimSemCount(kSeriesA1));
}

TEST_F(RscSave, CommitOfAnUnchangedClassifierLeavesTheFile) {
  SavedRsc f(QueryClassifier());
  ASSERT_EQ(f.rsc->Save(1), 1);  // the open adds system semantics
  Bytes saved = f.File();
  // With nothing changed since the save, commit gives 0 and the file keeps its counter too. The
  // rscSave call below writes all the same and moves the counter on.
  EXPECT_EQ(rscCommit(f.rsc.get()), 0);
  EXPECT_TRUE(f.File() == saved);
  EXPECT_EQ(rscSave(f.rsc.get(), 1), 1);
  EXPECT_EQ(U32(f.File(), 20), U32(saved, 20) + 1);
  EXPECT_EQ(f.rsc->IsModify(), 0);
}

TEST_F(RscSave, SaveCounterWrapsAfter65535) {
  RscFileLayout layout = SmallClassifier();
  layout.mode = 65535;
  SavedRsc f(layout);
  ASSERT_EQ(f.rsc->Save(1), 1);
  // Read as 32 bits, so a counter that ran on to 65536 would be seen here.
  EXPECT_EQ(U32(f.File(), 20), 0u);
  EXPECT_EQ(f.rsc->Mode(), 0);
}

TEST_F(RscSave, SaveAsLeavesTheClassifiersOwnFileUntouched) {
  SavedRsc f(FullClassifier());
  ASSERT_EQ(f.rsc->Save(1), 1);
  Bytes own = f.File();
  std::string other = f.dir.file("copy.rsc");
  ASSERT_EQ(f.rsc->SaveAs(Utf8ToUtf16(other).c_str()), 1);
  // Saving under another name must not even move the counter in the classifier's own file.
  EXPECT_TRUE(f.File() == own);
  TMapRsc copy;
  ASSERT_EQ(copy.OpenRsc(Utf8ToUtf16(other).c_str(), 0), 1);
  EXPECT_EQ(Answers(copy), Answers(*f.rsc));
}

TEST_F(RscSave, AFailedWriteLeavesTheOldClassifier) {
  // A classifier of several 32 KB pieces, so that every piece can fail.
  RscFileLayout layout = QueryClassifier();
  // The codes run from 70000000 to 70001499, so each added kind has its own.
  for (int i = 0; i < 1500; ++i) layout.kinds.push_back(KindLayout(70000000 + i, "K" + std::to_string(i), "Kind", 0, 1));
  SavedRsc f(layout);
  ASSERT_EQ(f.rsc->Save(1), 1);
  Bytes old = f.File();
  std::string answers = Answers(*f.rsc);
  // More than 98304 bytes means at least four pieces, so faults in the middle of the file are
  // tried as well as at its ends.
  ASSERT_GT(old.size(), 3u * 32768);
  // Makes memory differ from the file. Without it, a save that wrongly went through would be
  // harder to tell from one that failed.
  ASSERT_EQ(rscDeleteObject(f.rsc.get(), kArea), kArea);
  // Rounds up: 98305 bytes give 4 pieces. The loop goes one fault further than that, and the save
  // must fail there too.
  int pieces = int((old.size() + 32767) / 32768);
  for (int n = 1; n <= pieces + 1; ++n) {
    SCOPED_TRACE(n);
    SetRscRewriteFault(n);
    EXPECT_EQ(f.rsc->Save(1), 0);
    EXPECT_TRUE(f.File() == old);
  }
  SetRscRewriteFault(0);
  // No temporary file is left behind.
  EXPECT_EQ(CommandOutput("ls -A " + f.dir.path()), "test.rsc\n");
  TMapRsc again;
  ASSERT_EQ(again.OpenRsc(Utf8ToUtf16(f.path).c_str(), kRscReadOnly), 1);
  // The text was taken before the deletion, so the file must still hold the deleted kind.
  EXPECT_EQ(Answers(again), answers);
  ASSERT_EQ(f.rsc->Revert(), 1);
}

TEST_F(RscSave, BackCopyIsMadeAndRestored) {
  SavedRsc f(SmallClassifier());
  Bytes old = f.File();
  // The second argument chooses the direction: 0 makes the copy, 1 puts it back.
  ASSERT_EQ(rscBackCopy(f.rsc.get(), 0), 1);
  EXPECT_TRUE(ReadBytes(f.dir.file("test.~rs")) == old);
  ASSERT_EQ(f.rsc->Save(1), 1);
  f.rsc->CloseRsc();
  // Shows that the save did change the file; otherwise the restore below would prove nothing.
  EXPECT_FALSE(f.File() == old);
  ASSERT_EQ(rscBackCopy(f.rsc.get(), 1), 1);
  EXPECT_TRUE(f.File() == old);
  std::remove(f.dir.file("test.~rs").c_str());
  // With the copy removed there is nothing to restore, and the call gives 0.
  EXPECT_EQ(rscBackCopy(f.rsc.get(), 1), 0);
}

}  // namespace
}  // namespace kst::test
