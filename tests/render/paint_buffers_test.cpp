// The paint control's two-block cache over a counting source, its raw
// halves and decompression buffer, the raster and surface view checks and
// the web tile buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "render/kst_layer_paint.h"
#include "render/kst_paint_control.h"

using namespace kst;

namespace {

// Blocks of width x height bytes; each read writes the source's id and the
// block number into the first 8 bytes and counts the reads per block.
class CountingSource : public TBlockSource {
 public:
  CountingSource(int id, int width = 64, int height = 64, int bits = 8, int perRow = 4)
      : id_(id), width_(width), height_(height), bits_(bits), perRow_(perRow) {}
  int SourceBlockWidth() const override { return width_; }
  int SourceBlockHeight() const override { return height_; }
  int SourceElementBits() const override { return bits_; }
  int SourceBlocksPerRow() const override { return perRow_; }
  char* ReadSourceBlock(int row, int column, char* buffer, int size, char* packed, int packedSize,
                        std::unique_ptr<TBlockCoder>&) override {
    const int32_t b = row * perRow_ + column;
    ++reads[b];
    lastSize = size;
    lastPackedSize = packedSize;
    if (fail || !packed) return nullptr;
    std::memcpy(buffer, &id_, 4);
    std::memcpy(buffer + 4, &b, 4);
    return buffer;
  }
  int IsTiffBacked() const override { return tiff; }

  std::map<int, int> reads;
  int lastSize = 0, lastPackedSize = 0;
  bool fail = false;
  int tiff = 0;

 private:
  int32_t id_;
  int width_, height_, bits_, perRow_;
};

int32_t WordAt(const char* p, int at) {
  int32_t v;
  std::memcpy(&v, p + at, 4);
  return v;
}

}  // namespace

TEST(PaintBlockCache, AlternatingBlocksAreReadOnce) {
  TPaintControl paint;
  CountingSource a(1);
  char* first = paint.GetRmfCommonBlock(&a, 1, 1);  // block 5
  char* second = paint.GetRmfCommonBlock(&a, 1, 2);  // block 6
  char* again = paint.GetRmfCommonBlock(&a, 1, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(second, first + paint.Buffers().HalfSize());
  EXPECT_EQ(again, first);
  EXPECT_EQ(a.reads[5], 1);
  EXPECT_EQ(a.reads[6], 1);
  EXPECT_EQ(WordAt(again, 4), 5);
  EXPECT_EQ(paint.Buffers().HalfSize(), 65536);
  EXPECT_EQ(a.lastSize, 65536);
  EXPECT_GE(a.lastPackedSize, 65536);
  EXPECT_EQ(paint.Buffers().LastUsedHalf(), 1);
}

TEST(PaintBlockCache, AnotherFileTakesTheHalfNotUsedLast) {
  TPaintControl paint;
  CountingSource a(1), b(2);
  char* first = paint.GetRmfCommonBlock(&a, 1, 1);   // A5 -> first half
  char* second = paint.GetRmfCommonBlock(&a, 1, 2);  // A6 -> second half, used last
  char* other = paint.GetRmfCommonBlock(&b, 0, 3);   // B3 -> first half
  EXPECT_EQ(other, first);
  EXPECT_EQ(WordAt(other, 0), 2);
  EXPECT_EQ(paint.GetRmfCommonBlock(&b, 0, 3), first);
  EXPECT_EQ(b.reads[3], 1);
  // The second half still holds A's block 6: B's block 6 is read, not
  // taken from it, and A's block 6 is read again after B took the cache.
  char* b6 = paint.GetRmfCommonBlock(&b, 1, 2);
  EXPECT_EQ(b6, second);
  EXPECT_EQ(WordAt(b6, 0), 2);
  EXPECT_EQ(b.reads[6], 1);
  EXPECT_EQ(paint.GetRmfCommonBlock(&a, 1, 2), first);
  EXPECT_EQ(a.reads[6], 2);
}

TEST(PaintBlockCache, RawHalvesForgetTheCache) {
  TPaintControl paint;
  CountingSource a(1);
  char* block = paint.GetRmfCommonBlock(&a, 1, 1);
  int size = 100;
  EXPECT_EQ(paint.GetRmfCommonBlockAddrFirst(size), block);
  EXPECT_EQ(size, 65536);
  EXPECT_EQ(paint.Buffers().CachedFile(), nullptr);
  EXPECT_EQ(paint.Buffers().LastUsedHalf(), 0);
  paint.GetRmfCommonBlock(&a, 1, 1);
  EXPECT_EQ(a.reads[5], 2);
  size = 10;
  EXPECT_EQ(paint.GetRmfCommonBlockAddrSecond(size), block + 65536);
  EXPECT_EQ(size, 65536);

  // Without a buffer yet: small sizes are raised and written back; a larger
  // wanted size makes a larger buffer.
  TPaintControl fresh;
  size = 100;
  ASSERT_NE(fresh.GetRmfCommonBlockAddrFirst(size), nullptr);
  EXPECT_EQ(size, 65536);
  size = 200000;
  char* big = fresh.GetRmfCommonBlockAddrSecond(size);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(size, 200000);
  EXPECT_EQ(fresh.Buffers().HalfSize(), 200000);
  // The decompression buffer is at least the half size.
  size = 10;
  ASSERT_NE(fresh.GetRmfCommonDecompressBlockAddr(size), nullptr);
  EXPECT_EQ(size, 200000);
  // Block-buffer-free paint control: the decompression buffer alone.
  TPaintControl bare;
  size = 1;
  ASSERT_NE(bare.GetRmfCommonDecompressBlockAddr(size), nullptr);
  EXPECT_EQ(size, 65536);
}

TEST(PaintBlockCache, BadSizesAndFailedReadsGiveNullAndForget) {
  struct Case {
    const char* what;
    int width, height, bits;
  } cases[] = {
      {"32-bit overflow of the size", 65536, 65536, 32},
      {"above 1 GiB", 32768, 32769, 8},
      {"negative width", -64, 64, 8},
      {"zero bits", 64, 64, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TPaintControl paint;
    CountingSource good(1), bad(2, c.width, c.height, c.bits);
    ASSERT_NE(paint.GetRmfCommonBlock(&good, 1, 1), nullptr);
    EXPECT_EQ(paint.GetRmfCommonBlock(&bad, 0, 0), nullptr);
    EXPECT_TRUE(bad.reads.empty());
    EXPECT_EQ(paint.Buffers().CachedFile(), nullptr);
    paint.GetRmfCommonBlock(&good, 1, 1);
    EXPECT_EQ(good.reads[5], 2);
  }
  TPaintControl paint;
  CountingSource a(1);
  ASSERT_NE(paint.GetRmfCommonBlock(&a, 1, 1), nullptr);
  a.fail = true;
  EXPECT_EQ(paint.GetRmfCommonBlock(&a, 1, 2), nullptr);
  EXPECT_EQ(paint.Buffers().CachedFile(), nullptr);
  a.fail = false;
  paint.GetRmfCommonBlock(&a, 1, 1);
  EXPECT_EQ(a.reads[5], 2);
  EXPECT_EQ(paint.GetRmfCommonBlock(nullptr, 0, 0), nullptr);
  // Sizes with bit 30 set, and negative ones, are not allocated.
  int size = 0x40000000;
  EXPECT_EQ(paint.GetRmfCommonBlockAddrFirst(size), nullptr);
  size = -5;
  EXPECT_EQ(paint.GetRmfCommonDecompressBlockAddr(size), nullptr);
}

TEST(PaintBlockCache, BlockZeroIsNotTakenFromAnEmptyHalf) {
  // After the first read the other half still carries the number 0 of a
  // forgotten cache; block 0 must be read, not served from it.
  TPaintControl paint;
  CountingSource a(1);
  paint.GetRmfCommonBlock(&a, 1, 1);
  char* zero = paint.GetRmfCommonBlock(&a, 0, 0);
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(a.reads[0], 1);
  EXPECT_EQ(WordAt(zero, 4), 0);
}

TEST(PaintBlockCache, LargerBlocksGrowTheHalves) {
  TPaintControl paint;
  CountingSource small(1), large(2, 256, 256, 24);
  paint.GetRmfCommonBlock(&small, 0, 0);
  ASSERT_NE(paint.GetRmfCommonBlock(&large, 0, 1), nullptr);
  EXPECT_EQ(paint.Buffers().HalfSize(), 256 * 256 * 3);
  EXPECT_GE(large.lastPackedSize, 256 * 256 * 3);
}

namespace {

// One metre per pixel over plane 1000..1100 x 2000..2200; picture rows
// 10..40 and columns 20..70: the draw place is X 1060..1090, Y 2020..2070.
void PlaceView(TPaintControl& paint) {
  DFRAME region{1000, 2000, 1100, 2200};
  paint.InitRegion(&region, 3000);
  RECT r{20, 10, 70, 40};
  paint.SetDrawPlace(r);
  paint.SetMeterInElement(1, 1);
}

}  // namespace

TEST(PaintViewCheck, RasterFrames) {
  TPaintControl paint;
  PlaceView(paint);
  ASSERT_EQ(paint.GetDrawPlaceLeft(), 2020);
  ASSERT_EQ(paint.GetDrawPlaceBottom(), 1060);
  FRAME out{};
  CountingSource plain(1), tiff(2);
  tiff.tiff = 1;
  // Wholly left of the picture: hidden, unless a TIFF reader backs it.
  DFRAME left{1060.0, 1000.25, 1090.75, 2000.0};
  EXPECT_EQ(paint.CheckViewRmf(left, out, &plain), 0);
  EXPECT_EQ(paint.CheckViewRmf(left, out, nullptr), 0);
  EXPECT_EQ(paint.CheckViewRmf(left, out, &tiff), 1);
  EXPECT_DOUBLE_EQ(paint.GetSubElementOffsetY(), 0.25);
  EXPECT_DOUBLE_EQ(paint.GetSubElementOffsetX(), 0.75);
  // Overlapping: clipped to the place, lower bounds truncated, upper ones
  // rounded half away from zero.
  DFRAME inner{1070.7, 2030.9, 1080.5, 2040.4};
  EXPECT_EQ(paint.CheckViewRmf(inner, out, &plain), 1);
  EXPECT_EQ(out.X1, 1070);
  EXPECT_EQ(out.Y1, 2030);
  EXPECT_EQ(out.X2, 1081);
  EXPECT_EQ(out.Y2, 2040);
  DFRAME over{0, 0, 5000, 5000};
  EXPECT_EQ(paint.CheckViewRmf(over, out, &plain), 1);
  EXPECT_EQ(out.X1, 1060);
  EXPECT_EQ(out.Y1, 2020);
  EXPECT_EQ(out.X2, 1090);
  EXPECT_EQ(out.Y2, 2070);
  // Element factors scale the frame: 2 m elements double it.
  paint.SetMeterInElement(2, 2);
  DFRAME half{530, 1011, 540, 1020};
  EXPECT_EQ(paint.CheckViewRmf(half, out, &plain), 1);
  EXPECT_EQ(out.X1, 1060);
  EXPECT_EQ(out.Y1, 2022);
  EXPECT_EQ(out.X2, 1080);
  EXPECT_EQ(out.Y2, 2040);
}

TEST(PaintViewCheck, TurnedViewAndSurfaces) {
  TPaintControl paint;
  PlaceView(paint);
  FRAME out{1, 2, 3, 4};
  DFRAME tin{1070.4, 2030.5, 1080.5, 2040.4};
  EXPECT_EQ(paint.CheckViewTin(tin, out), 1);
  EXPECT_EQ(out.X1, 1070);
  EXPECT_EQ(out.Y1, 2031);  // lower bounds rounded half away from zero
  EXPECT_EQ(out.X2, 1081);
  EXPECT_EQ(out.Y2, 2040);
  DFRAME outside{0, 0, 10, 10};
  EXPECT_EQ(paint.CheckViewTin(outside, out), 0);
  DFRAME nan{std::nan(""), 0, 10, 10};
  EXPECT_EQ(paint.CheckViewTin(nan, out), 0);

  // Turned by 90 degrees: the frame is turned and tested against the
  // place; the out frame is left alone.
  paint.SetTurnAngle(1.5707963267948966, 0);
  ASSERT_TRUE(paint.TurnIsActive());
  out = FRAME{7, 7, 7, 7};
  // (X, Y) turns to (-Y, X): the place's own frame lands on X -2070..-2020
  // (hidden); X 2020..2070, Y -1090..-1060 lands on the place.
  DFRAME turnsOff{1060, 2020, 1090, 2070};
  DFRAME turnsOn{2020, -1090, 2070, -1060};
  EXPECT_EQ(paint.CheckViewRmf(turnsOff, out, nullptr), 0);
  EXPECT_EQ(paint.CheckViewRmf(turnsOn, out, nullptr), 1);
  EXPECT_EQ(out.X1, 7);
}

namespace {
int created = 0, deleted = 0;
int token = 0;
void* MakeWms() {
  ++created;
  return &token;
}
void FreeWms(void* p) {
  if (p == &token) ++deleted;
}
}  // namespace

TEST(PaintWebBuffer, MadeAndFreedThroughTheClient) {
  const WebLayerPaintAccess saved = WebLayerPainters();
  {
    WebLayerPaintAccess none = saved;
    none.createWmsBuffer = nullptr;
    none.deleteWmsBuffer = nullptr;
    InstallWebLayerPaintAccess(none);
    TPaintControl paint;
    EXPECT_EQ(paint.CreateWmsBuffer(), 1);
    EXPECT_EQ(paint.GetWmsBuffer(), nullptr);
    paint.DeleteWmsBuffer();
  }
  WebLayerPaintAccess client = saved;
  client.createWmsBuffer = MakeWms;
  client.deleteWmsBuffer = FreeWms;
  InstallWebLayerPaintAccess(client);
  created = deleted = 0;
  {
    TPaintControl paint;
    EXPECT_EQ(paint.CreateWmsBuffer(), 1);
    EXPECT_EQ(paint.CreateWmsBuffer(), 1);
    EXPECT_EQ(paint.GetWmsBuffer(), &token);
    EXPECT_EQ(created, 1);
    TPaintControl copy(paint);
    EXPECT_EQ(copy.GetWmsBuffer(), nullptr);
    paint.DeleteWmsBuffer();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(paint.GetWmsBuffer(), nullptr);
    paint.CreateWmsBuffer();
  }
  EXPECT_EQ(created, 2);
  EXPECT_EQ(deleted, 2);
  InstallWebLayerPaintAccess(saved);
}
