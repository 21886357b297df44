// Rasters opened into a document's raster chain: sharing a file the chain
// already shows, the visibility-zone rasters, placement and its repairs,
// inversion, order, closing and deleting, and bad input through the
// exported chain functions.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/cs2cs.h"
#include "common/oracle.h"
#include "common/test_paths.h"
#include "document/doc_fixture.h"
#include "document/rst_fixture.h"
#include "foundation/kst_folders.h"
#include "raster/kst_rmflist.h"

namespace kst::test {
namespace {

// Checks a document's raster chain at three levels: exported functions that take handles, TKestrum
// methods on the document behind a handle, and the RMFCHAIN items themselves. A test writes small
// raster files, patches header fields or bytes while no document holds them where it needs odd
// input, then opens them and compares the chain's answers with values worked out from the layout.
// The fixture keeps the handles its helpers open and closes them at teardown, so a test that
// closes one itself must also take it off the list. Tests on stored state close or save first and
// then read the file or project back.
class RstChainTest : public DocumentTest {
 protected:
  // A failed write is recorded but does not stop the test: the path is returned all the same, and
  // the caller's check on the opened document is what ends it.
  std::string Raster(const std::string& name, const RasterLayout& layout = RasterLayout()) {
    const std::string path = dir_.file(name);
    EXPECT_TRUE(WriteRaster(path, layout)) << name;
    return path;
  }
  // A document over the raster alone.
  HMAP OpenRasterDocument(const std::string& path) {
    const HMAP handle = mapOpenDataUn(U(path).c_str(), 0);
    // A failed open returns 0 and is not recorded, so teardown has no null handle to close.
    if (handle) handles_.push_back(handle);
    return handle;
  }
  // The document starts with a map and no raster, so the first raster opened into it gets number
  // 1. The scale picks the map's base scale, which the repair test relies on.
  HMAP OpenMapDocument(int scale) {
    const HMAP handle = mapOpenDataUn(U(Map("valley.map", scale)).c_str(), 0);
    if (handle) handles_.push_back(handle);
    return handle;
  }
  void TearDown() override {
    // Closes what is still listed before the base fixture takes down its own state. A handle
    // already closed by the test but left in the list would be closed a second time here.
    for (HMAP h : handles_) mapCloseData(h);
    DocumentTest::TearDown();
  }
  // Patches header bytes of a written raster.
  void PatchHeader(const std::string& path, const std::function<void(TRmf&)>& change) {
    TRmf rmf;
    // ASSERT_EQ leaves this helper, not the calling test, so after a failed open the test runs on
    // with the raster unpatched.
    ASSERT_EQ(rmf.Open(U(path).c_str(), 0), 1);
    change(rmf);
    // Both marks are set whatever the callback did, because some callbacks write straight into the
    // structure from GetHeader() and so go past the setters.
    rmf.IsHeader(1);
    rmf.IsAddition(1);
    rmf.Save(1);
    rmf.Close();
  }
  // Documents to close at teardown. A test that opens one by another route, such as from a
  // project, adds it by hand.
  std::vector<HMAP> handles_;
};

TEST_F(RstChainTest, OpenDataOpensARasterAsADocument) {
  const std::string path = Raster("plain.rsw");
  const HMAP handle = OpenRasterDocument(path);
  ASSERT_NE(handle, 0);
  // The cnt functions called with a leading :: take handles, as a host would. The unqualified
  // cntGetRmfChain used in other tests takes the address of the chain head and gives the RMFCHAIN
  // item itself.
  const HCHAIN chain = ::cntGetRstChainHead(handle);
  ASSERT_NE(chain, 0);
  EXPECT_NE(::cntGetRmfChain(chain, 1), 0);
  EXPECT_EQ(::cntGetRmfChain(chain, 2), 0);
  EXPECT_EQ(::cntCheckRmfView(chain, 1), 1);
  const DFRAME* frame = ::cntGetRmfFrameMeters(chain, 1);
  ASSERT_NE(frame, nullptr);
  EXPECT_DOUBLE_EQ(frame->X1, 5000000);
  EXPECT_DOUBLE_EQ(frame->Y1, 400000);
  // X runs across the rows and Y along the columns, so 48 rows of 30 m end at 5001440 and 64
  // columns at 401920.
  EXPECT_DOUBLE_EQ(frame->X2, 5000000 + 48 * 30);
  EXPECT_DOUBLE_EQ(frame->Y2, 400000 + 64 * 30);
  // The document's region is the raster's.
  DFRAME region{};
  ASSERT_NE(mapGetTotalBorder(handle, &region, 3), 0);
  // Two sides are compared, and loosely: the region may reach past the raster but may not cut into
  // it there.
  EXPECT_LE(region.X1, frame->X1);
  EXPECT_GE(region.Y2, frame->Y2);
}

TEST_F(RstChainTest, TheSameRasterTwiceGivesTheSameItem) {
  const std::string path = Raster("twice.rsw");
  const HMAP handle = OpenRasterDocument(path);
  ASSERT_NE(handle, 0);
  TKestrum* doc = Doc(handle);
  RMFCHAIN* first = cntGetRmfChain(&doc->rstChain, 1);
  ASSERT_NE(first, nullptr);
  // Both settings are moved off their opening values, so a second open that built the item anew or
  // reset it would show up below.
  first->View = 0;
  first->ViewOrder = 1;
  // Taken before the second open. The count must not grow, or closing the one item would leave the
  // file held in the list.
  const int entries = TRmfList::Instance().ReferenceCount(first->Number);
  int number = 0;
  EXPECT_EQ(doc->OpenRst(U(path).c_str(), 0, 0, number), first);
  EXPECT_EQ(number, 1);
  EXPECT_EQ(doc->GetRstCount(), 1);
  EXPECT_EQ(first->View, 0);
  EXPECT_EQ(first->ViewOrder, 1);
  EXPECT_EQ(TRmfList::Instance().ReferenceCount(first->Number), entries);
}

TEST_F(RstChainTest, AdjustingReopensARasterChangedOnDisk) {
  const std::string path = Raster("changed.rsw");
  const HMAP handle = OpenRasterDocument(path);
  ASSERT_NE(handle, 0);
  TKestrum* doc = Doc(handle);
  // With the file untouched there is nothing to do, which makes the change reported further down
  // the effect of the new file time alone.
  EXPECT_EQ(doc->AdjustData(), TMapControl::kAdjustNone);
  RMFCHAIN* item = cntGetRmfChain(&doc->rstChain, 1);
  item->MaskType = 5;
  // The contents stay the same and the time is moved by hand, so the test neither waits nor
  // depends on how finely the file system keeps times.
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(10));
  EXPECT_EQ(doc->AdjustData(), TMapControl::kAdjustChanged);
  ASSERT_NE(item->GetRmf(), nullptr);
  EXPECT_EQ(item->MaskType, 5);  // the item's settings stay
  // The second call finds nothing new, which shows that the reopened file's time has replaced the
  // old one.
  EXPECT_EQ(doc->AdjustData(), TMapControl::kAdjustNone);
  // A file that no longer opens as a raster: the item keeps no file and
  // answers its absent values.
  WriteBytes(path, RandomBytes(500, 3));
  // Rewriting puts the time back to about now, while the remembered one is about 10 seconds ahead.
  // Adding 20 lands some 10 seconds past the remembered time; adding 10 again could land right on
  // it.
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(20));
  doc->AdjustData();
  EXPECT_EQ(item->GetRmf(), nullptr);
  EXPECT_EQ(doc->CheckInversionRst(1), -1);
  // The item outlives its file: it still counts in the chain, so the numbers of other rasters
  // would not shift.
  EXPECT_EQ(doc->GetRstCount(), 1);
}

TEST_F(RstChainTest, VisibilityZoneRasterTakesItsMaskTypeAndIsShown) {
  const std::string path = Raster("zone.rsw", RasterLayout{32, 32, 4});
  // The label goes in first, through the raster class, and the raw bytes are set afterwards, so
  // saving the header cannot write over them.
  PatchHeader(path, [](TRmf& rmf) { rmf.UserLabel(RmfLabel('R', 'S', 'W', 'V')); });
  // Bytes 209 and 210 of the header: mask type 3, mask step (shown) 0.
  std::vector<unsigned char> bytes = ReadBytes(path);
  ASSERT_GT(bytes.size(), 211u);
  bytes[209] = 3;
  bytes[210] = 0;
  WriteBytes(path, bytes);
  const HMAP handle = OpenRasterDocument(path);
  ASSERT_NE(handle, 0);
  RMFCHAIN* item = cntGetRmfChain(&Doc(handle)->rstChain, 1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->MaskType, 3);
  // The 0 put in byte 210 comes out as a shown raster, that is, View 1.
  EXPECT_EQ(item->View, 1);
  // Four bits per element give 2^4 = 16 colours.
  EXPECT_EQ(Doc(handle)->GetRstColorCount(1), 16);
}

// A raster opened into a map document takes the header's mask byte, 7 when
// it is 0, whatever the file's label; the visibility-zone label also takes
// its shown flag from the header.
TEST_F(RstChainTest, OpenedRastersTakeTheHeadersMaskTypeOrSeven) {
  const HMAP handle = OpenMapDocument(25000);
  ASSERT_NE(handle, 0);
  const struct {
    const char* name;
    bool zone;
    unsigned char mask;
    int expected;
  } cases[] = {{"plain0.rsw", false, 0, 7}, {"plain3.rsw", false, 3, 3},
               {"zone0.rsw", true, 0, 7},   {"zone5.rsw", true, 5, 5}};
  // The four rasters go into one document and stay there, so each gets the next chain number. The
  // checks below use the returned n for that reason, not a fixed 1.
  for (const auto& c : cases) {
    const std::string path = Raster(c.name);
    if (c.zone) PatchHeader(path, [](TRmf& rmf) { rmf.UserLabel(RmfLabel('R', 'S', 'W', 'V')); });
    std::vector<unsigned char> bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), 211u);
    bytes[209] = c.mask;  // the header's mask type byte
    WriteBytes(path, bytes);
    const int n = mapOpenRstForMapUn(handle, U(path).c_str(), 0);
    ASSERT_GT(n, 0) << c.name;
    // The mask type is read twice, here through the exported getter and below from the item's
    // field, so the two cannot drift apart unnoticed.
    EXPECT_EQ(::cntGetRmfMaskType(::cntGetRstChainHead(handle), n), c.expected) << c.name;
    RMFCHAIN* item = cntGetRmfChain(&Doc(handle)->rstChain, n);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->MaskType, c.expected) << c.name;
    EXPECT_EQ(item->View, 1) << c.name;
  }
}

// A display palette set on a raster of more than 8 bits gives the colour
// count and the hidden entries as on a palette raster; before one is set
// the count is the element size's.
TEST_F(RstChainTest, ADisplayPaletteOnAWideRasterGivesItsColourCount) {
  std::vector<COLORREF> palette(256);
  // Gives each index its own colour, for example 0x050A0F at 5. Entry 255 alone passes 24 bits:
  // 255 * 0x010203 is 0x010100FD, which the mask cuts to 0x0100FD.
  for (int i = 0; i < 256; ++i) palette[size_t(i)] = COLORREF(i) * 0x010203u & 0xFFFFFFu;
  const struct {
    int bits, wide;
  } rasters[] = {{16, 65536}, {24, 16777216}, {32, 16777216}};
  // The expected counts are 2^16 for 16 bits and 2^24 for both 24 and 32 bits, so a 32-bit element
  // counts no more colours than a 24-bit one.
  for (const auto& r : rasters) {
    RasterLayout layout;
    layout.bits = r.bits;
    const HMAP handle = OpenRasterDocument(Raster("wide" + std::to_string(r.bits) + ".rsw", layout));
    ASSERT_NE(handle, 0);
    EXPECT_EQ(mapGetRstColorCount(handle, 1), r.wide) << r.bits;
    // Without a display palette there are no visibility entries to ask about, so the answer is -1
    // and not 0, which would mean hidden.
    EXPECT_EQ(mapCheckVisibilityColor(handle, 1, 3), -1) << r.bits;
    // The counts run on one open document, each palette replacing the last. The null table comes
    // after 256 colours, so the count really has to shrink back to 16.
    for (int count : {16, 256, 0}) {
      // 0 stands for the built-in palette of 16 colours (a null table).
      const COLORREF* given = count ? palette.data() : nullptr;
      const int expected = count ? count : 16;
      // The null table is passed with a count of 256 and still yields 16 colours, so the count
      // that was asked for is not simply kept.
      ASSERT_EQ(mapSetRstPalette(handle, given, count ? count : 256, 1), 1) << r.bits << " " << count;
      EXPECT_EQ(mapGetRstColorCount(handle, 1), expected) << r.bits << " " << count;
      COLORREF back[16] = {};
      ASSERT_EQ(mapGetRstStandardPalette(handle, back, 16, 1), 1);
      if (given) {
        EXPECT_EQ(back[5], palette[5]) << r.bits << " " << count;
      }
      EXPECT_EQ(mapCheckVisibilityColor(handle, 1, 3), 1) << r.bits << " " << count;
      ASSERT_EQ(mapSetVisibilityColor(handle, 1, 3, 0), 1) << r.bits << " " << count;
      EXPECT_EQ(mapCheckVisibilityColor(handle, 1, 3), 0) << r.bits << " " << count;
      // Shows entry 3 again, so the next round's check that it is visible does not hang on whether
      // a new palette resets the visibility bytes.
      ASSERT_EQ(mapSetVisibilityColor(handle, 1, 3, 1), 1);
      // Index 256 is one past the end even of the largest palette set here, so one check serves
      // all three counts.
      EXPECT_EQ(mapCheckVisibilityColor(handle, 1, 256), -1) << r.bits << " " << count;
    }
  }
}

// Restoring the palette gives it back as the file holds it: the file's
// colours for 8 bits, and for wider elements, whose file has no palette,
// no display palette at all (the count of the element size, no visibility
// bytes), whatever display palette the host had set.
TEST_F(RstChainTest, RestoringThePaletteGivesTheFilesOwn) {
  const struct {
    int bits, opened;
  } rasters[] = {{8, 256}, {16, 65536}, {24, 16777216}};
  for (const auto& r : rasters) {
    SCOPED_TRACE(r.bits);
    RasterLayout layout;
    layout.bits = r.bits;
    const HMAP handle = OpenRasterDocument(Raster("restore" + std::to_string(r.bits) + ".rsw", layout));
    ASSERT_NE(handle, 0);
    // What entry 5 should answer with the file's own palette: visible for 8 bits, no such entry
    // for the wider elements.
    const int visible = r.bits == 8 ? 1 : -1;
    ASSERT_EQ(mapGetRstColorCount(handle, 1), r.opened);
    ASSERT_EQ(mapCheckVisibilityColor(handle, 1, 5), visible);
    COLORREF file[256] = {};
    // Read before anything is changed, as the reference for the comparison after the restore.
    ASSERT_EQ(mapGetRstPaletteFromHeader(handle, file, 256, 1), 1);

    // 16 colours (the file's first for 8 bits, else the built-in ones),
    // brightened and half transparent.
    ASSERT_EQ(mapSetRstPalette(handle, nullptr, 16, 1), 1);
    ASSERT_EQ(mapGetRstColorCount(handle, 1), 16);
    ASSERT_EQ(mapCheckVisibilityColor(handle, 1, 5), 1);
    // Brightness and transparency are changed as well, because a restore that put back the colours
    // alone would leave them in force. Afterwards they must read 0 and 100.
    mapSetRstBright(handle, 5, 1);
    mapSetRstTransparent(handle, 1, 50);

    EXPECT_EQ(mapRestoreRstPalette(handle, 1), 1);
    EXPECT_EQ(mapGetRstColorCount(handle, 1), r.opened);
    EXPECT_EQ(mapCheckVisibilityColor(handle, 1, 5), visible);
    // For the wide rasters the setter must refuse, as there is no entry to hide. For 8 bits it
    // does hide entry 5, and the palette read below must still match the file: hiding an entry
    // leaves its colour alone.
    EXPECT_EQ(mapSetVisibilityColor(handle, 1, 5, 0), r.bits == 8 ? 1 : 0);
    EXPECT_EQ(mapGetRstTransparent(handle, 1), 100);
    if (r.bits == 8) {
      COLORREF shown[256] = {};
      ASSERT_EQ(mapGetRstPalette(handle, shown, 256, 1), 1);
      EXPECT_EQ(std::vector<COLORREF>(shown, shown + 256), std::vector<COLORREF>(file, file + 256));
      EXPECT_EQ(mapGetRstBright(handle, 1), 0);
    }
  }
}

TEST_F(RstChainTest, OldScaleAndElementSizesAreRepaired) {
  const HMAP handle = OpenMapDocument(50000);
  ASSERT_NE(handle, 0);
  TKestrum* doc = Doc(handle);
  ASSERT_EQ(doc->GetBaseScale(), 50000);

  // Version 0x104 with scale 0 and precision 0: the document's base scale.
  const std::string zero = Raster("zero.rsw");
  PatchHeader(zero, [](TRmf& rmf) {
    rmf.Version(0x104);
    rmf.GetHeader()->Scale = 0;
    rmf.GetHeader()->Precision = 0;
  });
  int number = 0;
  RMFCHAIN* item = doc->OpenRst(U(zero).c_str(), 0, 0, number);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(number, 1);
  // The zero scale becomes the document's 50000 and the zero precision becomes 1, so the element
  // size is 50000 / 1 = 50000 m.
  EXPECT_DOUBLE_EQ(item->Scale, 50000);
  EXPECT_DOUBLE_EQ(item->Precision, 1.0);
  EXPECT_DOUBLE_EQ(item->ElementX, 50000);
  EXPECT_DOUBLE_EQ(item->ElementY, 50000);
  // The repaired size must reach the file object too, not just the item; otherwise the two would
  // place the same element differently.
  EXPECT_DOUBLE_EQ(item->GetRmf()->MeterInElementX(), 50000);
  EXPECT_DOUBLE_EQ(item->GetRmf()->MeterInElementY(), 50000);

  // Element size 2.0 where scale / precision gives 2.5.
  const std::string off = Raster("off.rsw");
  PatchHeader(off, [](TRmf& rmf) {
    rmf.Version(0x104);
    // 2500 / 1000 gives 2.5 m, which contradicts the 2.0 stored below. The size derived from scale
    // and precision wins.
    rmf.GetHeader()->Scale = 2500;
    rmf.GetHeader()->Precision = 1000;
    rmf.MeterInElementX(2.0);
    rmf.MeterInElementY(2.0);
  });
  item = doc->OpenRst(U(off).c_str(), 0, 0, number);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(number, 2);
  EXPECT_DOUBLE_EQ(item->ElementX, 2.5);
  EXPECT_DOUBLE_EQ(item->ElementY, 2.5);
}

TEST_F(RstChainTest, ARasterWithoutLocationLiesAtTheRegionOrigin) {
  const HMAP handle = OpenMapDocument(100000);
  ASSERT_NE(handle, 0);
  TKestrum* doc = Doc(handle);
  const std::string path = Raster("nowhere.rsw");
  PatchHeader(path, [](TRmf& rmf) { rmf.GetHeader()->LocationGiven = 0; });
  // Copied by value before the raster is opened, so the comparison uses the region of the map
  // alone even if opening a raster changes it.
  const DFRAME origin = *doc->GetPaintControl().GetRegion();
  int number = 0;
  RMFCHAIN* item = doc->OpenRst(U(path).c_str(), 0, 0, number);
  ASSERT_NE(item, nullptr);
  EXPECT_DOUBLE_EQ(item->FrameMeters.X1, origin.X1);
  EXPECT_DOUBLE_EQ(item->FrameMeters.Y1, origin.Y1);
}

TEST_F(RstChainTest, InversionOfOneAndEightBitRasters) {
  const std::string one = Raster("one.rsw", RasterLayout{16, 16, 1});
  const std::string eight = Raster("eight.rsw");
  const HMAP handle = OpenRasterDocument(one);
  ASSERT_NE(handle, 0);
  TKestrum* doc = Doc(handle);
  int number = 0;
  ASSERT_NE(doc->OpenRst(U(eight).c_str(), 0, 0, number), nullptr);

  // One bit: only the negative state is recorded.
  TRmf* oneFile = cntGetRmfChain(&doc->rstChain, 1)->GetRmf();
  // Kept to show that inverting a one-bit raster leaves both palette entries as they were,
  // although its inversion state then reads 1.
  const COLORREF before0 = oneFile->Palette()[0], before1 = oneFile->Palette()[1];
  EXPECT_EQ(::cntInvertRst(handle, 1, 1), 1);
  EXPECT_EQ(doc->CheckInversionRst(1), 1);
  EXPECT_EQ(oneFile->Palette()[0], before0);
  EXPECT_EQ(oneFile->Palette()[1], before1);
  EXPECT_EQ(doc->CheckVisibilityColor(1, 0), -1);  // 2 colours

  // Eight bits: every palette entry is inverted in the file.
  EXPECT_EQ(::cntInvertRst(handle, 2, 1), 1);
  // The document is closed before the file is read again, so the check sees what was stored and
  // not what was in memory. The list is cleared because its one handle is now gone.
  mapCloseData(handle);
  handles_.clear();
  TRst reread;
  ASSERT_EQ(reread.Open(U(eight).c_str(), 0x80000000u), 1);
  EXPECT_EQ(reread.Negative(), 1);
  // The complement also sets the top byte, which the mask removes: 0x123456 would become 0xEDCBA9.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(reread.Palette()[i], ~PaletteColour(i) & 0xFFFFFFu) << i;
}

TEST_F(RstChainTest, OrderMovesAndClosingRenumbers) {
  const std::string a = Raster("a.rsw"), b = Raster("b.rsw"), c = Raster("c.rsw");
  const HMAP handle = OpenRasterDocument(a);
  ASSERT_NE(handle, 0);
  TKestrum* doc = Doc(handle);
  int number = 0;
  ASSERT_NE(doc->OpenRst(U(b).c_str(), 0, 0, number), nullptr);
  ASSERT_NE(doc->OpenRst(U(c).c_str(), 0, 0, number), nullptr);
  EXPECT_EQ(number, 3);
  // Joins the base names in chain order, so one short string such as "bca" shows the whole order
  // at once.
  auto names = [&] {
    std::string s;
    for (int n = 1; n <= doc->GetRstCount(); ++n) s += Utf16ToUtf8(SplitPath(doc->GetRstName(n)).name);
    return s;
  };
  // This is a move, not a swap: a goes to place 3 while b and c each step down one, giving "bca"
  // where a swap would give "cba".
  EXPECT_EQ(doc->ChangeOrderRstShow(1, 3), 1);
  EXPECT_EQ(names(), "bca");
  EXPECT_EQ(doc->ChangeOrderRstShow(3, 1), 1);
  EXPECT_EQ(names(), "abc");
  // Moving a raster to its own place, or past the last of the three, is answered with 0.
  EXPECT_EQ(doc->ChangeOrderRstShow(2, 2), 0);
  EXPECT_EQ(doc->ChangeOrderRstShow(1, 4), 0);

  doc->CloseRst(2);
  EXPECT_EQ(doc->GetRstCount(), 2);
  EXPECT_EQ(names(), "ac");
  // With b closed, c has moved from number 3 to 2. Numbers held from before a close may therefore
  // name another raster.
  EXPECT_EQ(doc->GetRstNumberByName(U(c).c_str()), 2);
  EXPECT_EQ(TRmfList::Instance().ItemByName(U(b).c_str()), 0);  // its file is closed
  // Number 0 closes all the rasters still in the chain, and the head is left with a null pointer,
  // not an empty item.
  doc->CloseRst(0);
  EXPECT_EQ(doc->GetRstCount(), 0);
  EXPECT_EQ(doc->rstChain.Chain, nullptr);
}

TEST_F(RstChainTest, DeletingKeepsFilesAnotherDocumentHolds) {
  const std::string path = Raster("shared.rsw");
  WriteText(path + ".ini", "[RST]\n");
  // The companions are named in two ways: ".ini" is added after the full file name, while ".tof"
  // replaces the raster's extension.
  WriteText(dir_.file("shared.tof"), "overview");
  const HMAP first = OpenRasterDocument(path);
  const HMAP second = OpenRasterDocument(path);
  ASSERT_NE(first, 0);
  ASSERT_NE(second, 0);
  // The raster leaves this document's chain, yet the files stay because the second document holds
  // them. The result is -1 here and again when the files really go, so it does not tell the two
  // cases apart.
  EXPECT_EQ(Doc(first)->DeleteRst(1), -1);
  EXPECT_EQ(Doc(first)->GetRstCount(), 0);
  EXPECT_TRUE(ReadBytes(path).size() > 0);
  EXPECT_EQ(ReadText(path + ".ini"), "[RST]\n");
  // The other document still reads its raster.
  RMFCHAIN* item = cntGetRmfChain(&Doc(second)->rstChain, 1);
  ASSERT_NE(item, nullptr);
  int value = -1;
  EXPECT_EQ(item->GetRmf()->GetPoint(value, 1, 1), 1);
  EXPECT_EQ(value, (3 + 5) & 0xFF);
  // The last holder deletes the file and its companions.
  EXPECT_EQ(Doc(second)->DeleteRst(0), -1);
  for (const std::string& gone : {path, path + ".ini", dir_.file("shared.tof")})
    EXPECT_EQ(std::fopen(gone.c_str(), "rb"), nullptr) << gone;
  EXPECT_EQ(Doc(second)->DeleteRst(0), 0);  // empty chain
}

TEST_F(RstChainTest, RegisterWithoutMapTypeIsStoredAndRefused) {
  const std::string path = Raster("reg.rsw");
  const HMAP handle = OpenRasterDocument(path);
  ASSERT_NE(handle, 0);
  TKestrum* doc = Doc(handle);
  MAPREGISTEREX reg = UtmRegister(39);
  reg.MapType = 0;
  // An easily recognised value, so finding it in the file object proves that a refused register
  // was stored all the same.
  reg.FalseNorthing = 123;
  EXPECT_EQ(doc->SetRstMapRegisterEx(1, &reg), 0);
  TRmf* rmf = cntGetRmfChain(&doc->rstChain, 1)->GetRmf();
  EXPECT_DOUBLE_EQ(rmf->AxisMeridian(), 39 * kDegree);
  EXPECT_DOUBLE_EQ(rmf->FalseNorthing(), 123);
  EXPECT_EQ(rmf->IsGeo(), 0);
  // Nothing but the map type changes, so it alone decides between refusal with IsGeo 0 and
  // acceptance with IsGeo 1.
  reg.MapType = 11;
  EXPECT_EQ(doc->SetRstMapRegisterEx(1, &reg), 1);
  EXPECT_EQ(rmf->IsGeo(), 1);
  EXPECT_EQ(doc->SetRstMapRegisterEx(2, &reg), 0);
  EXPECT_EQ(doc->SetRstMapRegisterEx(1, nullptr), 0);
}

TEST_F(RstChainTest, ProjectsKeepEachRastersSettings) {
  const HMAP handle = OpenMapDocument(100000);
  ASSERT_NE(handle, 0);
  TKestrum* doc = Doc(handle);
  const std::string first = Raster("first.rsw"), second = Raster("second.rsw");
  int number = 0;
  ASSERT_NE(doc->OpenRst(U(first).c_str(), 0, 0, number), nullptr);
  RMFCHAIN* item = doc->OpenRst(U(second).c_str(), 0, 0, number);
  ASSERT_NE(item, nullptr);
  // The second raster gets values away from the defaults for its settings, while the first is left
  // alone. A setting lost in the project, or saved under the wrong raster's number, then shows up
  // after reopening.
  item->ColorView[3] = item->ColorView[7] = 0;
  item->ViewOrder = 1;
  item->ScaleBottom = 1000;
  item->ScaleTop = 500000;
  item->Colors.SetBright(5);
  item->Colors.SetContrast(-3);
  item->Colors.SetNonlinearBright(7);
  // Given as 3, the view state is expected back from the project as plain 1.
  item->SetView(3);
  item->Colors.SetIntensity(40);
  item->MaskType = 4;
  item->Colors.SetColor(0x123456, 1);
  const std::string project = dir_.file("rasters.mpt");
  ASSERT_NE(mapSaveProjectUn(handle, U(project).c_str()), 0);
  // Hidden entries are listed "%i," each, ";" only after the last entry.
  std::ifstream in(project, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The 2 in COLOR2 is the raster's chain number. Either line ending is accepted.
  EXPECT_TRUE(text.find("COLOR2=3,7,\r\n") != std::string::npos || text.find("COLOR2=3,7,\n") != std::string::npos);
  EXPECT_EQ(text.find("COLOR1="), std::string::npos);  // nothing hidden: an empty list, not written

  const HMAP reopened = mapOpenProjectUn(U(project).c_str());
  ASSERT_NE(reopened, 0);
  handles_.push_back(reopened);
  TKestrum* back = Doc(reopened);
  ASSERT_EQ(back->GetRstCount(), 2);
  RMFCHAIN* again = cntGetRmfChain(&back->rstChain, 2);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Utf16ToUtf8(again->GetName()), second);
  // Goes through all 256 entries, so one hidden by mistake is caught as well as one that was lost.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(again->ColorView[i], i == 3 || i == 7 ? 0 : 1) << i;
  EXPECT_EQ(again->ViewOrder, 1);
  EXPECT_EQ(again->ScaleBottom, 1000);
  EXPECT_EQ(again->ScaleTop, 500000);
  EXPECT_EQ(again->Colors.GetBright(), 5);
  EXPECT_EQ(again->Colors.GetContrast(), -3);
  EXPECT_EQ(again->Colors.GetNonlinearBright(), 7);
  EXPECT_EQ(again->View, 1);
  EXPECT_EQ(again->Colors.GetIntensity(), 40);
  EXPECT_EQ(again->MaskType, 4);
  EXPECT_EQ(again->Colors.GetBaseColor(1), 0x123456u);
  // The neighbour of the changed entry must still hold the file's colour, which rules out an index
  // off by one.
  EXPECT_EQ(again->Colors.GetBaseColor(2), PaletteColour(2));
  // The first raster kept its defaults.
  RMFCHAIN* plain = cntGetRmfChain(&back->rstChain, 1);
  EXPECT_EQ(plain->ViewOrder, 0);
  EXPECT_EQ(plain->Colors.GetIntensity(), 100);
  EXPECT_EQ(plain->ScaleTop, 320000000);
}

TEST_F(RstChainTest, ARasterAloneGivesTheDocumentItsCoordinateSystem) {
  KST_NEED(HaveCs2cs(), "proj-bin (cs2cs)");
  // The host's own table with the one system: WGS 84 / UTM zone 37N,
  // transverse Mercator (kind 17) on the axis 39° E, false easting
  // 500000 m, scale 0.9996.
  char line[256];
  // The axis is written in radians. Seventeen significant digits bring a double back exactly, so
  // reading the table adds no rounding of its own.
  std::snprintf(line, sizeof line, "32637 4326 9001 9807 1 2 17 0 0 %.17g 0 500000 0 0.9996\n", 39 * kDegree);
  WriteText(dir_.file("epsg.csp"), std::string(".CSP 1.0 test\n") + line + "WGS 84 / UTM zone 37N\n");
  // The text is copied, not kept as a pointer, because the path is about to be replaced and has to
  // be put back afterwards.
  const std::u16string shell = reinterpret_cast<const char16_t*>(mapGetPathShellUnicode());
  mapSetPathShellUn(reinterpret_cast<const WCHAR*>(U(dir_.path() + "/").c_str()));
  MAPREGISTEREX reg{};
  DATUMPARAM datum{};
  ELLIPSOIDPARAM ellipsoid{};
  const int kind = mapGetParametersForEPSG(32637, &reg, &datum, &ellipsoid);
  // Restored before the result is checked: a failing assertion leaves the test at once and would
  // otherwise leave later tests with this directory as their path.
  mapSetPathShellUn(reinterpret_cast<const WCHAR*>(shell.c_str()));
  ASSERT_EQ(kind, 1);
  reg.Length = sizeof reg;

  // 400 columns by 300 rows of 2.5 m elements from (6200000, 450000).
  const std::string path = dir_.file("utm.rsw");
  std::vector<COLORREF> palette(256);
  HMAP made = mapCreateRstUn(reinterpret_cast<const WCHAR*>(U(path).c_str()), 400, 300, 8, palette.data(), 256,
                             10000, 1000);
  ASSERT_NE(made, 0);
  const DOUBLEPOINT corner{6200000, 450000};
  // Scale 10000 over precision 4000 is 2.5, in step with the element sizes passed here, so there
  // is no mismatch for the opening code to repair.
  EXPECT_EQ(mapSetRstParameters(made, 1, 10000, 4000, 2.5, 2.5), 1);
  EXPECT_EQ(mapSetRstLocation(made, 1, &corner), 1);
  EXPECT_NE(mapSetRstProjectionDataPro(made, 1, &reg, &datum, &ellipsoid, 0, nullptr), 0);
  EXPECT_NE(mapSaveRst(made, 1), 0);
  mapCloseData(made);

  const HMAP doc = OpenRasterDocument(path);
  ASSERT_NE(doc, 0);
  ASSERT_EQ(mapIsGeoSupported(doc), 1);
  MAPREGISTEREX taken{};
  ASSERT_NE(mapGetRstProjectionData(doc, 1, &taken), 0);
  EXPECT_EQ(taken.MaterialProjection, 17);
  EXPECT_DOUBLE_EQ(taken.AxisMeridian, 39 * kDegree);
  DFRAME frame{};
  ASSERT_EQ(mapGetRstFrameMeters(doc, &frame, 1), 1);
  // Rows go with X and columns with Y: 6200000 + 300 * 2.5 = 6200750 and 450000 + 400 * 2.5 =
  // 451000.
  const double x2 = corner.X + 300 * 2.5, y2 = corner.Y + 400 * 2.5;
  EXPECT_NEAR(frame.X1, corner.X, 1e-6);
  EXPECT_NEAR(frame.Y1, corner.Y, 1e-6);
  EXPECT_NEAR(frame.X2, x2, 1e-6);
  EXPECT_NEAR(frame.Y2, y2, 1e-6);
  double ex = 0, ey = 0, sx = 0, sy = 0;
  ASSERT_EQ(mapGetRstMeterInElementX(doc, 1, &ex), 1);
  ASSERT_EQ(mapGetRstMeterInElementY(doc, 1, &ey), 1);
  EXPECT_DOUBLE_EQ(ex, 2.5);
  EXPECT_DOUBLE_EQ(ey, 2.5);
  mapWhereSouthWestRstPlane(doc, 1, &sx, &sy);
  EXPECT_NEAR(sx, corner.X, 1e-6);
  EXPECT_NEAR(sy, corner.Y, 1e-6);

  // The geodetic corners against PROJ within a millimetre on the ground.
  const char* const utm37 = "+proj=utm +zone=37 +datum=WGS84 +units=m +no_defs";
  const char* const wgs84 = "+proj=longlat +datum=WGS84 +no_defs";
  for (double x : {corner.X, x2})
    for (double y : {corner.Y, y2}) {
      double b = x, l = y, lon = 0, lat = 0;
      // The conversion works in place, so b and l start as the plane corner and end as latitude
      // and longitude in radians.
      ASSERT_EQ(mapPlaneToGeo(doc, &b, &l), 1);
      // PROJ takes the easting first, so y goes before x, and it answers in degrees with the
      // longitude first.
      ASSERT_TRUE(Cs2csPoint(utm37, wgs84, y, x, &lon, &lat));
      // Multiplying radians by the equatorial radius of 6378137 m turns the angle into metres, so
      // 1e-3 means a millimetre. The longitude below is also scaled by cos(b), as meridians draw
      // together away from the equator.
      EXPECT_NEAR(b * 6378137, lat * kDegree * 6378137, 1e-3) << x << " " << y;
      EXPECT_NEAR(l * 6378137 * std::cos(b), lon * kDegree * 6378137 * std::cos(b), 1e-3) << x << " " << y;
      double bx = b, ly = l;
      ASSERT_EQ(mapGeoToPlane(doc, &bx, &ly), 1);
      EXPECT_NEAR(bx, x, 1e-3);
      EXPECT_NEAR(ly, y, 1e-3);
    }
}

TEST_F(RstChainTest, BadHandlesAndNumbersGiveAbsentValues) {
  const std::string path = Raster("bad.rsw");
  const HMAP handle = OpenRasterDocument(path);
  ASSERT_NE(handle, 0);
  const HCHAIN chain = ::cntGetRstChainHead(handle);
  // Compared with the file at the very end, to show that none of the refused calls in between
  // wrote to it.
  const std::vector<unsigned char> before = ReadBytes(path);

  // A freed document's handle and head, a foreign address, null.
  const HMAP freed = OpenRasterDocument(path);
  ASSERT_NE(freed, 0);
  const HCHAIN freedChain = ::cntGetRstChainHead(freed);
  mapCloseData(freed);
  // The closed document was the last one added, so removing the last entry keeps teardown from
  // closing it again.
  handles_.pop_back();
  int foreign = 0;
  // The foreign address points at a live int: readable memory that is no document. A null check
  // alone would not turn it away.
  for (HMAP document : {HMAP(0), freed, HMAP(&foreign)}) {
    EXPECT_EQ(::cntGetRstChainHead(document), 0);
    EXPECT_EQ(::cntGetRstFrame(document, 1), nullptr);
    EXPECT_EQ(::cntGetRstFrameMeters(document, 1), nullptr);
    EXPECT_EQ(::cntGetRstBright(document, 1), 0);
    EXPECT_EQ(::cntSetRstPrecision(document, 1, 2.0), 0);
    EXPECT_EQ(::cntSetRstColor(document, 1, 0, 1), 0);
    EXPECT_EQ(::cntRestoreRstPalette(document, 1), 0);
    EXPECT_EQ(::cntInvertRst(document, 1, 1), 0);
    EXPECT_EQ(::cntShowRstByBorder(document, 1, 1), 0);
    EXPECT_EQ(::cntTurnRstViewOrder(document), 0);
    EXPECT_EQ(::cntGetRstBorderPlane(document, 1), nullptr);
    // The item passed here is a valid one, so the 0 can come only from the bad document handle.
    EXPECT_EQ(::cntCheckMtrTypeRmf(document, ::cntGetRmfChain(chain, 1), 2), 0);
  }
  for (HCHAIN head : {HCHAIN(0), freedChain, HCHAIN(&foreign)}) {
    EXPECT_EQ(::cntGetRmfChain(head, 1), 0);
    // Calls on a chain head mostly report failure as -1, where the calls on a document above
    // answer 0. Callers cannot test both families in the same way.
    EXPECT_EQ(::cntCheckRmfView(head, 1), -1);
    EXPECT_EQ(::cntSetRmfView(head, 1, 1), -1);
    EXPECT_EQ(::cntSetRmfTransparent(head, 1, 1), -1);
    EXPECT_EQ(::cntRmfViewOrder(head, 1, -1), -1);
    EXPECT_EQ(::cntTurnRmfViewOrder(head), 0);
    EXPECT_EQ(::cntSetRmfPrecision(head, 1, 2.0), -1);
    EXPECT_EQ(::cntGetRmfPalette(head, 1), nullptr);
    // The point lies 10 m inside the raster's corner at (5000000, 400000), so a good head would
    // have a raster to find there.
    EXPECT_EQ(::cntGetRmfNumberInPoint(head, 5000010, 400010, 1), 0);
  }
  // Item numbers 0, negative and past the count.
  for (int n : {0, -1, 2, 1000}) {
    EXPECT_EQ(::cntGetRmfChain(chain, n), 0);
    EXPECT_EQ(::cntCheckRmfView(chain, n), -1);
    EXPECT_EQ(::cntSetRmfMaskType(chain, n, 3), -1);
    EXPECT_EQ(::cntGetRmfFrame(chain, n), nullptr);
    EXPECT_EQ(::cntInvertRst(handle, n, 1), 0);
    EXPECT_EQ(::cntSetRstPrecision(handle, n, 2.0), 0);
    EXPECT_EQ(Doc(handle)->SetRstView(n, 1), 0);
    EXPECT_EQ(Doc(handle)->GetRstName(n), nullptr);
    EXPECT_EQ(Doc(handle)->CheckInversionRst(n), -1);
  }
  EXPECT_EQ(Doc(handle)->ChangeOrderRstShow(0, 1), 0);
  // A number past the end closes nothing. It must not be taken like 0, which empties the chain.
  Doc(handle)->CloseRst(5);
  EXPECT_EQ(Doc(handle)->GetRstCount(), 1);
  // Palettes of 300 colours: indexes past 255 change nothing.
  EXPECT_EQ(::cntSetRstColor(handle, 1, 0x123456, 300), 0);
  EXPECT_EQ(::cntSetRmfPaletteView(chain, 1, 300, 0), 0);
  EXPECT_EQ(Doc(handle)->SetVisibilityColor(1, 300, 0), 0);
  EXPECT_EQ(Doc(handle)->CheckVisibilityColor(1, 300), -1);
  // An over-long name opens nothing.
  int number = 0;
  const std::u16string longName(5000, u'x');
  EXPECT_EQ(Doc(handle)->OpenRst(longName.c_str(), 0, -1, number), nullptr);
  EXPECT_EQ(Doc(handle)->OpenRst(static_cast<const char16_t*>(nullptr), 0, -1, number), nullptr);
  EXPECT_EQ(number, 0);
  EXPECT_EQ(Doc(handle)->GetRstCount(), 1);
  char16_t small[1];
  EXPECT_EQ(Doc(handle)->GetRstNameUn(1, small, 1), 0);
  // An item whose file is gone answers its absent values.
  RMFCHAIN* item = cntGetRmfChain(&Doc(handle)->rstChain, 1);
  // The change fails, but the item has already lost its old file. It stays in the chain without
  // one, and even a search by the old path no longer finds it.
  EXPECT_EQ(Doc(handle)->ChangeRst(item, U(dir_.file("missing.rsw")).c_str(), 0), 0);
  EXPECT_EQ(item->GetRmf(), nullptr);
  EXPECT_EQ(Doc(handle)->InvertRst(1, 1), 0);
  EXPECT_EQ(Doc(handle)->GetRstNameUn(1, small, 2), 0);
  EXPECT_EQ(Doc(handle)->CheckInversionRst(1), -1);
  EXPECT_EQ(Doc(handle)->GetRstNumberByName(U(path).c_str()), 0);
  EXPECT_EQ(Doc(handle)->CheckMapTypeRmf(item), 0);
  EXPECT_EQ(::cntCheckMtrTypeRmf(handle, ::cntGetRmfChain(chain, 1), 2), 0);
  // Removing the item still answers -1 with no file behind it, and the raster it once showed must
  // remain on disk, as the last check confirms.
  EXPECT_EQ(Doc(handle)->DeleteRst(1), -1);
  // Nothing was written to the file.
  EXPECT_EQ(ReadBytes(path), before);
}

}  // namespace
}  // namespace kst::test
