// The exported block, rectangle and element functions of a document's
// height and quality matrices: the block grid of a 1000 x 1000 matrix of
// 4-byte elements, blocks written and read back after reopening (plain and
// through the matrix coder), the block buffers after a write, rectangles
// in both row orders with the header range, single elements in metres,
// saving, and the answers for null, unlisted and absent arguments and
// refused sizes, which leave the file unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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

// Tests drive the exported block, rectangle and element calls against real files in the fixture's
// directory. A test creates a matrix as a document, fills it through the exported calls, and often
// saves, closes and reopens it so that the values checked come from the file and not from memory.
// Expected contents come from one formula over row and column, so a misplaced block or swapped
// index shows up as a wrong value. The document handle owns the matrix: pointers and addresses
// taken from it are used only before the document is closed.
constexpr double kX0 = 6000, kY0 = 4000;

// Builds the creation record for a square matrix. The side in metres is count * size, so exactly
// count elements fit each way: 300 elements of 2 m give 600 m. Unit 2 stores centimetres and unit
// 1 decimetres, which fixes the factor between stored integers and the metres of the point
// functions.
BUILDMTW Record(int count, double size, int bytes = 4, int unit = 2) {
  BUILDMTW b{};
  b.RecordLength = sizeof b;
  b.SkipSpaceCheck = 1;
  b.LocationX = kX0;
  b.LocationY = kY0;
  b.WidthMeters = b.HeightMeters = count * size;
  b.MeterInElement = size;
  b.ElementBytes = uint32_t(bytes);
  b.HeightUnit = uint32_t(unit);
  b.Scale = 10000;
  return b;
}

// The stored value (centimetres) of element (r, c) of the test grids.
int32_t Value(int r, int c) { return 10000 + 37 * r - 11 * c + (r * c) % 97; }

// Reads the file as raw bytes; the stream buffer iterators skip no whitespace, so two results can
// be compared for exact equality. A file that cannot be opened gives an empty vector.
std::vector<char> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Create makes the file and remembers its path; Block computes what a given block of that matrix
// should contain. Both assume the matrix has number 1 in the document.
class MtrBlocksTest : public DocumentTest {
 protected:
  // A new height matrix of count x count elements as a document.
  HMAP Create(const std::string& name, int count, double size = 1.0, int bytes = 4) {
    // Kept in a member because the tests need the path again after closing, to reopen the file or
    // compare its bytes.
    path_ = dir_.file(name);
    BUILDMTW b = Record(count, size, bytes);
    return mapCreateMtwUn(U(path_).c_str(), &b, nullptr);
  }
  // Block (br, bc) of the grid, rows of its own width.
  static std::vector<int32_t> Block(HMAP doc, int br, int bc) {
    // Blocks in the last row and column are cut to the matrix edge, so the size is asked per
    // block. In a 300 x 300 matrix block (1, 1) is 300 - 256 = 44 elements each way.
    const int w = mapGetMtrCurrentBlockWidth(doc, 1, bc), h = mapGetMtrCurrentBlockHeight(doc, 1, br);
    std::vector<int32_t> v(size_t(w) * h);
    // The buffer is packed by the block's own width, but its origin counts full blocks of 256.
    // Element (0, 0) of block (1, 1) is therefore Value(256, 256) = 10000 + 9472 - 2816 + 61 =
    // 16717.
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c)
        v[size_t(r) * w + c] = Value(br * mapGetMtrBlockSide(doc, 1) + r, bc * mapGetMtrBlockWidth(doc, 1) + c);
    return v;
  }
  // Path of the matrix made by the latest Create call.
  std::string path_;
};

// Checks the arithmetic of the block grid: 1000 elements need four blocks of 256 (1024), and the
// last one holds 1000 - 3 * 256 = 232.
TEST_F(MtrBlocksTest, BlockGridOfAThousandSquareMatrix) {
  const HMAP doc = Create("grid.mtw", 1000);
  ASSERT_NE(doc, 0);
  EXPECT_EQ(mapGetMtrElementSize(doc, 1), 4);
  EXPECT_EQ(mapGetMtrBlockSide(doc, 1), 256);
  EXPECT_EQ(mapGetMtrBlockWidth(doc, 1), 256);
  EXPECT_EQ(mapGetMtrBlockRow(doc, 1), 4);
  EXPECT_EQ(mapGetMtrBlockColumn(doc, 1), 4);
  EXPECT_EQ(mapGetMtrBlockSize(doc, 1), 256 * 256 * 4);
  struct Case {
    int row, column, bytes, width, height;
  };
  // Corner, edge and inner blocks. The two mixed cases tell the axes apart: block (3, 0) is cut in
  // height only and block (0, 3) in width only, so exchanging row and column would give the wrong
  // width and height although the byte counts agree.
  const Case cases[] = {
      {0, 0, 256 * 256 * 4, 256, 256},
      {3, 3, 232 * 232 * 4, 232, 232},
      {3, 0, 256 * 232 * 4, 256, 232},
      {0, 3, 232 * 256 * 4, 232, 256},
      {2, 1, 256 * 256 * 4, 256, 256},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.row << "," << k.column);
    EXPECT_EQ(mapGetMtrCurrentBlockSize(doc, 1, k.row, k.column), k.bytes);
    EXPECT_EQ(mapGetMtrCurrentBlockWidth(doc, 1, k.column), k.width);
    EXPECT_EQ(mapGetMtrCurrentBlockHeight(doc, 1, k.row), k.height);
  }
  // A new matrix keeps a flag per block: shown, and none past the grid.
  for (int index : {0, 15}) EXPECT_EQ(mapCheckMtrBlockVisible(doc, 1, index), 1) << index;
  // The grid has 4 * 4 = 16 blocks, so 15 is the last valid index and 16 the first one past it.
  for (int index : {16, 100000, -1}) EXPECT_EQ(mapCheckMtrBlockVisible(doc, 1, index), 0) << index;
  // Without visibility flags every index counts as visible, far beyond
  // the grid too.
  Doc(doc)->GetMtrChain(1)->GetMtr()->AllocateBlockFlags(0);
  for (int index : {0, 15, 16, 100000, -1}) EXPECT_EQ(mapCheckMtrBlockVisible(doc, 1, index), 1) << index;
  mapCloseData(doc);
}

// Covers both ways of filling a block: handing over a whole buffer, and editing a created block in
// place through its address. Everything is then checked from the reopened file.
TEST_F(MtrBlocksTest, BlocksWrittenComeBackAfterReopening) {
  HMAP doc = Create("blocks.mtw", 300, 2.0);
  ASSERT_NE(doc, 0);
  ASSERT_EQ(mapGetMtrBlockRow(doc, 1), 2);
  // Block (1, 1) is 44 x 44; block (0, 1) stays unwritten.
  for (auto [br, bc] : {std::pair{0, 0}, {1, 0}, {1, 1}}) {
    const std::vector<int32_t> v = Block(doc, br, bc);
    const int size = mapGetMtrCurrentBlockSize(doc, 1, br, bc);
    ASSERT_EQ(size, int(v.size() * 4));
    // The answer is the number of bytes stored. No compression is set here, so it equals the
    // block's full size.
    EXPECT_EQ(mapWriteMtrBlock(doc, 1, br, bc, reinterpret_cast<const char*>(v.data()), size), size);
  }
  // This has to come before the creating call below, which makes the block exist and would turn
  // the null answer into an address.
  EXPECT_EQ(mapGetMtrBlockAddress(doc, 1, 0, 1), nullptr);  // never written
  char* created = mapGetMtrBlockAndCreate(doc, 1, 0, 1);
  ASSERT_NE(created, nullptr);
  int32_t first = 0;
  // Copied with memcpy because the block is handed out as plain char memory; this avoids reading
  // it through a pointer of another type.
  std::memcpy(&first, created, 4);
  EXPECT_EQ(first, -32767000);  // a new block holds the empty value
  first = 4242;
  std::memcpy(created, &first, 4);  // written back by the save
  EXPECT_NE(mapSaveMtr(doc, 1), 0);
  mapCloseData(doc);

  doc = mapOpenMtrUn(U(path_).c_str(), 0);
  ASSERT_NE(doc, 0);
  for (auto [br, bc] : {std::pair{0, 0}, {1, 0}, {1, 1}}) {
    const std::vector<int32_t> v = Block(doc, br, bc);
    const char* block = mapGetMtrBlockAddress(doc, 1, br, bc);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::memcmp(block, v.data(), v.size() * 4), 0) << br << "," << bc;
  }
  const char* made = mapGetMtrBlockAddress(doc, 1, 0, 1);
  ASSERT_NE(made, nullptr);
  std::memcpy(&first, made, 4);
  EXPECT_EQ(first, 4242);
  double h = 0;
  // Element (299, 299) is the last one of block (1, 1). Its stored value is 10000 + 11063 - 3289 +
  // 64 = 17838 centimetres, read back as 178.38 m.
  ASSERT_EQ(mapGetMtrPoint(doc, 1, &h, 299, 299), 1);
  EXPECT_DOUBLE_EQ(h, Value(299, 299) / 100.0);
  // Outside the grid: no address.
  for (auto [br, bc] : {std::pair{2, 0}, {0, 2}, {-1, 0}, {0, -1}})
    EXPECT_EQ(mapGetMtrBlockAddress(doc, 1, br, bc), nullptr) << br << "," << bc;
  mapCloseData(doc);
}

// Guards the agreement between buffered blocks and direct block writes. The matrix is exactly one
// block, so each call touches the same 256 x 256 elements.
TEST_F(MtrBlocksTest, TheBlockBuffersHoldABlockJustWritten) {
  const HMAP doc = Create("buffers.mtw", 256);
  ASSERT_NE(doc, 0);
  const int size = mapGetMtrBlockSize(doc, 1);
  // Two uniform fills, 5 m and 9 m in centimetres, so the value read at the end tells which write
  // won.
  std::vector<int32_t> a(size / 4, 500), b(size / 4, 900);
  ASSERT_EQ(mapWriteMtrBlock(doc, 1, 0, 0, reinterpret_cast<const char*>(a.data()), size), size);
  // Read into the buffers and changed there, then replaced by a write:
  // the read and the save give the written block, not the buffer's.
  char* pooled = mapGetMtrBlockAddress(doc, 1, 0, 0);
  ASSERT_NE(pooled, nullptr);
  // Leaves an unsaved change in the buffered block: element (0, 0) becomes 100 centimetres. The
  // next write must discard it.
  ASSERT_EQ(mapPutMtrPoint(doc, 1, 0, 0, 1.0), 1);
  ASSERT_EQ(mapWriteMtrBlock(doc, 1, 0, 0, reinterpret_cast<const char*>(b.data()), size), size);
  const char* again = mapGetMtrBlockAddress(doc, 1, 0, 0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(std::memcmp(again, b.data(), size_t(size)), 0);
  // If the changed buffer were still pending, this save would put it over the block just written.
  EXPECT_NE(mapSaveMtr(doc, 1), 0);
  mapCloseData(doc);
  const HMAP reopened = mapOpenMtrUn(U(path_).c_str(), 0);
  ASSERT_NE(reopened, 0);
  double h = 0;
  ASSERT_EQ(mapGetMtrPoint(reopened, 1, &h, 0, 0), 1);
  // 900 centimetres from the second write. A result of 1.0 would mean the old buffer was saved,
  // and 5.0 that the second write was lost.
  EXPECT_DOUBLE_EQ(h, 9.0);
  mapCloseData(reopened);
}

// Takes both routes to a packed block: the library packs a plain block as it writes it, or the
// host packs first and passes the shorter data. Both must unpack to the same bytes after
// reopening.
TEST_F(MtrBlocksTest, TheMatrixCoderPacksBlocksThatReadBack) {
  HMAP doc = Create("packed.mtw", 300);
  ASSERT_NE(doc, 0);
  // Only code 32 is taken; another leaves the code as it was.
  EXPECT_EQ(mapSetMtrCompressNumber(doc, 1, 0), 0);
  EXPECT_EQ(mapSetMtrCompressNumber(doc, 1, 1), 0);
  EXPECT_EQ(Doc(doc)->GetMtrChain(1)->GetMtr()->CompressNumber(), 0);
  ASSERT_EQ(mapSetMtrCompressNumber(doc, 1, 32), 1);
  EXPECT_EQ(Doc(doc)->GetMtrChain(1)->GetMtr()->CompressNumber(), 32);

  const std::vector<int32_t> v = Block(doc, 0, 0);
  const int size = int(v.size() * 4);
  // With code 32 set the answer is the packed length, not the length passed in, so callers cannot
  // compare it with size to detect success.
  const int stored = mapWriteMtrBlock(doc, 1, 0, 0, reinterpret_cast<const char*>(v.data()), size);
  EXPECT_GT(stored, 0);
  EXPECT_LT(stored, size);  // the smooth grid packs
  // A block packed by the host is stored as given.
  const std::vector<int32_t> w = Block(doc, 1, 1);
  const int wsize = int(w.size() * 4);
  // Block (1, 1) takes 44 * 44 * 4 = 7744 bytes. The target is larger than that because the coder
  // refuses one smaller than the source, however well the data would pack.
  std::vector<char> packed(size_t(wsize) + 64);
  const int length = mapCompressMtrBlock(reinterpret_cast<const char*>(w.data()), wsize, packed.data(),
                                         int(packed.size()), INT32_MIN + 1);
  ASSERT_GT(length, 0);
  ASSERT_LT(length, wsize);
  // Data shorter than the block is accepted here because the matrix has a compression code;
  // without one a short block is refused, as the test of refused writes checks.
  EXPECT_EQ(mapWriteMtrBlock(doc, 1, 1, 1, packed.data(), length), length);
  EXPECT_NE(mapSaveMtr(doc, 1), 0);
  mapCloseData(doc);

  doc = mapOpenMtrUn(U(path_).c_str(), 0);
  ASSERT_NE(doc, 0);
  const char* a = mapGetMtrBlockAddress(doc, 1, 0, 0);
  // The second address is asked for only if the first call succeeded, so the one assertion below
  // covers both.
  const char* b = a ? mapGetMtrBlockAddress(doc, 1, 1, 1) : nullptr;
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(std::memcmp(b, w.data(), size_t(wsize)), 0);
  // Asked for again instead of using the earlier pointer, since another block was fetched in
  // between and the first address is not relied on to stay valid.
  a = mapGetMtrBlockAddress(doc, 1, 0, 0);
  EXPECT_EQ(std::memcmp(a, v.data(), size_t(size)), 0);
  mapCloseData(doc);
  // The coder's refusals: null buffers, a target smaller than the source.
  EXPECT_EQ(mapCompressMtrBlock(nullptr, 16, packed.data(), 64, 0), 0);
  EXPECT_EQ(mapCompressMtrBlock(reinterpret_cast<const char*>(w.data()), wsize, nullptr, 64, 0), 0);
  EXPECT_EQ(mapCompressMtrBlock(reinterpret_cast<const char*>(w.data()), wsize, packed.data(), wsize / 2, 0), 0);
}

// Each refusal must return 0 and also leave no trace, which is proved by comparing the whole file
// with a copy taken before.
TEST_F(MtrBlocksTest, RefusedWritesLeaveTheFileUnchanged) {
  HMAP doc = Create("refused.mtw", 300);
  ASSERT_NE(doc, 0);
  const std::vector<int32_t> v = Block(doc, 0, 0);
  const int size = int(v.size() * 4);
  ASSERT_EQ(mapWriteMtrBlock(doc, 1, 0, 0, reinterpret_cast<const char*>(v.data()), size), size);
  ASSERT_NE(mapSaveMtr(doc, 1), 0);
  // Taken after a save, so that the valid block is already in the file and any later difference
  // comes from the refused calls.
  const std::vector<char> before = Bytes(path_);
  // Really holds size + 8 bytes, so the oversized case passes a valid buffer and tests only the
  // size check.
  std::vector<char> big(size_t(size) + 8, 1);
  struct Case {
    const char* what;
    int row, column;
    const char* data;
    int size;
  };
  const char* data = reinterpret_cast<const char*>(v.data());
  const Case cases[] = {
      {"size 0", 0, 0, data, 0},
      {"negative size", 0, 0, data, -4},
      {"larger than the block", 0, 0, big.data(), size + 8},
      {"short block of a file without compression", 0, 0, data, size - 4},
      {"block row past the grid", 2, 0, data, size},
      {"block column past the grid", 0, 2, data, size},
      {"negative block row", -1, 0, data, size},
      {"null data", 0, 0, nullptr, size},
  };
  for (const Case& k : cases) EXPECT_EQ(mapWriteMtrBlock(doc, 1, k.row, k.column, k.data, k.size), 0) << k.what;
  EXPECT_EQ(mapWriteMtrBlock(doc, 2, 0, 0, data, size), 0);
  EXPECT_EQ(mapWriteMtrBlock(doc, 0, 0, 0, data, size), 0);
  EXPECT_EQ(mapWriteMtqBlock(doc, 1, 0, 0, data, size), 0);  // no quality matrix
  // Saving again gives a wrongly accepted write the chance to reach the file before the
  // comparison.
  EXPECT_NE(mapSaveMtr(doc, 1), 0);
  mapCloseData(doc);
  EXPECT_EQ(Bytes(path_), before);

  // A matrix open for reading refuses writes.
  doc = mapOpenMtrUn(U(path_).c_str(), int(0x80000000u));
  ASSERT_NE(doc, 0);
  EXPECT_EQ(mapWriteMtrBlock(doc, 1, 0, 0, data, size), 0);
  EXPECT_EQ(mapPutMtrPoint(doc, 1, 0, 0, 5.0), 0);
  // Block (1, 1) was never written, so answering with an address would mean adding a block to a
  // read-only matrix.
  EXPECT_EQ(mapGetMtrBlockAndCreate(doc, 1, 1, 1), nullptr);
  mapCloseData(doc);
  EXPECT_EQ(Bytes(path_), before);
}

// Rectangles are written across two blocks and read back, while the header's minimum and maximum
// are watched after each write.
TEST_F(MtrBlocksTest, FramesInBothRowOrdersWidenTheRange) {
  const HMAP doc = Create("frames.mtw", 300);
  ASSERT_NE(doc, 0);
  TMtr* mtr = Doc(doc)->GetMtrChain(1)->GetMtr();
  // Both limits start at the same value, so every later change of the range comes from the
  // rectangles written.
  mtr->Minimum(5000);
  mtr->Maximum(5000);
  // 3 x 2 elements across the block seam at column 256: top-down at row
  // 10, and the same rows given bottom-up at row 20.
  const int32_t rows[2][3] = {{4000, 4100, 4200}, {7000, -32767000, 7200}};
  // The rectangle calls take the column before the row, here column 255 and row 10, while the
  // point calls take the row first. Column 255 belongs to the first block, columns 256 and 257 to
  // the second.
  ASSERT_EQ(mapPutMtrFrame(doc, 1, reinterpret_cast<const char*>(rows), 255, 10, 3, 2, 0), 1);
  EXPECT_DOUBLE_EQ(mtr->Minimum(), 4000);
  EXPECT_DOUBLE_EQ(mtr->Maximum(), 7200);  // the empty element does not count
  const int32_t reversed[2][3] = {{7000, 7100, 7300}, {3000, 3100, 3200}};
  // Bottom-up: the data points at the top row, the next row lies before it.
  ASSERT_EQ(mapPutMtrFrame(doc, 1, reinterpret_cast<const char*>(reversed[1]), 255, 20, 3, 2, 1), 1);
  EXPECT_DOUBLE_EQ(mtr->Minimum(), 3000);
  EXPECT_DOUBLE_EQ(mtr->Maximum(), 7300);

  int32_t got[2][3] = {};
  ASSERT_EQ(mapGetMtrFrame(doc, 1, reinterpret_cast<char*>(got), 255, 10, 3, 2, 0), 1);
  EXPECT_EQ(std::memcmp(got, rows, sizeof got), 0);
  ASSERT_EQ(mapGetMtrFrame(doc, 1, reinterpret_cast<char*>(got), 255, 20, 3, 2, 0), 1);
  EXPECT_EQ(got[0][0], 3000);
  EXPECT_EQ(got[0][2], 3200);
  EXPECT_EQ(got[1][1], 7100);
  double h = 0;
  EXPECT_EQ(mapGetMtrPoint(doc, 1, &h, 11, 256), 0);  // the empty element
  EXPECT_DOUBLE_EQ(h, -111111.0);
  // Row length given: a wider buffer row.
  int32_t wide[2][5] = {};
  // The last argument is the length of a buffer row in bytes: 5 elements of 4 bytes are 20, so the
  // second row starts at wide[1]. The earlier calls pass 0 for rows packed without a gap.
  ASSERT_EQ(mapGetMtrFrame(doc, 1, reinterpret_cast<char*>(wide), 255, 10, 3, 2, 20), 1);
  EXPECT_EQ(wide[1][0], 7000);
  EXPECT_EQ(wide[1][2], 7200);
  // Refused: null buffers, a rectangle wholly outside, sizes 0.
  EXPECT_EQ(mapPutMtrFrame(doc, 1, nullptr, 0, 0, 1, 1, 0), 0);
  EXPECT_EQ(mapGetMtrFrame(doc, 1, nullptr, 0, 0, 1, 1, 0), 0);
  EXPECT_EQ(mapPutMtrFrame(doc, 1, reinterpret_cast<const char*>(rows), 400, 400, 3, 2, 0), 0);
  EXPECT_EQ(mapPutMtrFrame(doc, 1, reinterpret_cast<const char*>(rows), 0, 0, 0, 2, 0), 0);
  EXPECT_EQ(mapGetMtrFrame(doc, 1, reinterpret_cast<char*>(got), 0, 0, 3, 0, 0), 0);
  mapCloseData(doc);
}

// Heights go in and come out in metres but are stored as whole centimetres, so a value read back
// is the rounded one.
TEST_F(MtrBlocksTest, SingleElementsInMetres) {
  const HMAP doc = Create("points.mtw", 40);
  ASSERT_NE(doc, 0);
  struct Case {
    int row, column;
    double height, stored;  // metres, centimetres
  };
  // Halves round away from zero: 12.345 m is 1234.5 and becomes 1235, and -0.005 m is -0.5 and
  // becomes -1. 0.004 m becomes 0, which still counts as a height and not as an empty element.
  const Case cases[] = {{0, 0, 12.345, 1235}, {39, 39, -0.005, -1}, {5, 7, 1000.0, 100000}, {20, 3, 0.004, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.row << "," << k.column);
    ASSERT_EQ(mapPutMtrPoint(doc, 1, k.row, k.column, k.height), 1);
    double h = 0;
    ASSERT_EQ(mapGetMtrPoint(doc, 1, &h, k.row, k.column), 1);
    EXPECT_DOUBLE_EQ(h, k.stored / 100.0);
    // A paint context of 0 is accepted and gives the same answer as the plain call.
    ASSERT_EQ(mapGetMtrPointEx(doc, 1, &h, k.row, k.column, 0), 1);
    EXPECT_DOUBLE_EQ(h, k.stored / 100.0);
  }
  const HPAINT paint = mapCreatePaintControl(doc);
  ASSERT_NE(paint, 0);
  double h = 0;
  EXPECT_EQ(mapGetMtrPointEx(doc, 1, &h, 5, 7, paint), 1);
  EXPECT_DOUBLE_EQ(h, 1000.0);
  mapFreePaintControl(paint);
  h = 1;
  EXPECT_EQ(mapGetMtrPointEx(doc, 1, &h, 5, 7, paint), 0);  // freed paint context
  // An element never written is empty; outside the matrix nothing is read.
  h = 0;
  EXPECT_EQ(mapGetMtrPoint(doc, 1, &h, 1, 1), 0);
  EXPECT_DOUBLE_EQ(h, -111111.0);
  for (auto [r, c] : {std::pair{40, 0}, {0, 40}, {-1, 0}}) {
    EXPECT_EQ(mapGetMtrPoint(doc, 1, &h, r, c), 0);
    EXPECT_EQ(mapPutMtrPoint(doc, 1, r, c, 1.0), 0);
  }
  // NaN has no whole number of centimetres to store, so it is refused.
  EXPECT_EQ(mapPutMtrPoint(doc, 1, 2, 2, std::nan("")), 0);
  EXPECT_EQ(mapGetMtrPoint(doc, 1, nullptr, 0, 0), 0);
  mapCloseData(doc);
}

// Repeats the block, rectangle and point checks through the quality matrix functions. Quality
// matrices are numbered apart from height matrices, so number 1 here is values.mtq although the
// document also has a height matrix 1.
TEST_F(MtrBlocksTest, QualityMatrixTwins) {
  const HMAP doc = Create("base.mtw", 40);
  ASSERT_NE(doc, 0);
  const std::string qpath = dir_.file("values.mtq");
  {
    // The matrix is made on its own and closed within this scope, so the file is complete before
    // the document opens it.
    BUILDMTW b = Record(300, 1.0, 4, 1);  // decimetres
    TMtr m;
    const COLORREF colours[3] = {0x0000FF, 0x00FF00, 0xFF0000};
    ASSERT_EQ(m.CreateMtqFileEx(U(qpath).c_str(), &b, nullptr, colours, 3), 1);
    m.Close();
  }
  ASSERT_EQ(mapOpenMtqForMap(doc, qpath.c_str(), 0), 1);
  EXPECT_EQ(mapGetMtqElementSize(doc, 1), 4);
  EXPECT_EQ(mapGetMtqBlockSide(doc, 1), 256);
  EXPECT_EQ(mapGetMtqBlockWidth(doc, 1), 256);
  EXPECT_EQ(mapGetMtqBlockRow(doc, 1), 2);
  EXPECT_EQ(mapGetMtqBlockColumn(doc, 1), 2);
  EXPECT_EQ(mapGetMtqCurrentBlockSize(doc, 1, 1, 1), 44 * 44 * 4);
  EXPECT_EQ(mapGetMtqCurrentBlockWidth(doc, 1, 1), 44);
  EXPECT_EQ(mapGetMtqCurrentBlockHeight(doc, 1, 0), 256);
  EXPECT_EQ(mapCheckMtqBlockVisible(doc, 1, 3), 1);
  EXPECT_EQ(mapCheckMtqBlockVisible(doc, 1, 4), 0);

  std::vector<int32_t> block(44 * 44);
  for (size_t i = 0; i < block.size(); ++i) block[i] = int32_t(i % 50);
  ASSERT_EQ(mapWriteMtqBlock(doc, 1, 1, 1, reinterpret_cast<const char*>(block.data()), 44 * 44 * 4), 44 * 44 * 4);
  const int32_t frame[2] = {17, 23};
  ASSERT_EQ(mapPutMtqFrame(doc, 1, reinterpret_cast<const char*>(frame), 10, 3, 2, 1, 0), 1);
  // The code is set after the block and the rectangle were written; both must still read back
  // unchanged after the save.
  ASSERT_EQ(mapSetMtqCompressNumber(doc, 1, 32), 1);
  EXPECT_EQ(mapSetMtqCompressNumber(doc, 1, 2), 0);
  EXPECT_NE(mapSaveMtq(doc, 1), 0);
  // Only the quality matrix is closed and opened again, so the checks below read from the file
  // while the document stays open.
  mapCloseMtqForMap(doc, 1);
  ASSERT_EQ(mapOpenMtqForMap(doc, qpath.c_str(), 0), 1);
  double v = 0;
  ASSERT_EQ(mapGetMtqPoint(doc, 1, &v, 3, 11), 1);
  EXPECT_DOUBLE_EQ(v, 2.3);  // decimetres to metres
  ASSERT_EQ(mapGetMtqPoint(doc, 1, &v, 256 + 1, 256 + 2), 1);
  // Element (1, 2) of block (1, 1) has index 1 * 44 + 2 = 46 in the packed block, so it holds 46
  // decimetres, or 4.6 m.
  EXPECT_DOUBLE_EQ(v, double((44 + 2) % 50) / 10);
  const char* address = mapGetMtqBlockAddress(doc, 1, 1, 1);
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(std::memcmp(address, block.data(), block.size() * 4), 0);
  int32_t got[2] = {};
  ASSERT_EQ(mapGetMtqFrame(doc, 1, reinterpret_cast<char*>(got), 10, 3, 2, 1, 0), 1);
  EXPECT_EQ(got[0], 17);
  EXPECT_EQ(got[1], 23);
  v = 5;
  EXPECT_EQ(mapGetMtqPoint(doc, 1, &v, 300, 0), 0);
  EXPECT_DOUBLE_EQ(v, 5.0);  // nothing written on failure
  EXPECT_EQ(mapGetMtqPoint(doc, 2, &v, 0, 0), 0);
  mapCloseData(doc);
}

// Every call must answer 0 or null for a null handle, a handle that is no open document, and a
// matrix number that does not exist.
TEST_F(MtrBlocksTest, NullUnlistedAndAbsentArguments) {
  const HMAP doc = Create("absent.mtw", 40);
  ASSERT_NE(doc, 0);
  const HMAP foreign = HMAP(0x5A5A5A50);
  int32_t buffer[4] = {};
  char* b = reinterpret_cast<char*>(buffer);
  // A marker: the point calls must leave it alone when there is no document, unlike an empty
  // element, which sets the height to -111111.
  double h = 7;
  for (HMAP hMap : {HMAP(0), foreign}) {
    for (int n : {1, 0, 2}) {
      SCOPED_TRACE(testing::Message() << hMap << " " << n);
      EXPECT_EQ(mapGetMtrElementSize(hMap, n), 0);
      EXPECT_EQ(mapGetMtqElementSize(hMap, n), 0);
      EXPECT_EQ(mapGetMtrBlockSize(hMap, n), 0);
      EXPECT_EQ(mapGetMtrCurrentBlockSize(hMap, n, 0, 0), 0);
      EXPECT_EQ(mapGetMtqCurrentBlockSize(hMap, n, 0, 0), 0);
      EXPECT_EQ(mapGetMtrCurrentBlockWidth(hMap, n, 0), 0);
      EXPECT_EQ(mapGetMtqCurrentBlockHeight(hMap, n, 0), 0);
      EXPECT_EQ(mapGetMtrBlockSide(hMap, n), 0);
      EXPECT_EQ(mapGetMtqBlockWidth(hMap, n), 0);
      EXPECT_EQ(mapGetMtrBlockRow(hMap, n), 0);
      EXPECT_EQ(mapGetMtqBlockColumn(hMap, n), 0);
      EXPECT_EQ(mapCheckMtrBlockVisible(hMap, n, 0), 0);
      EXPECT_EQ(mapCheckMtqBlockVisible(hMap, n, 0), 0);
      EXPECT_EQ(mapGetMtrBlockAddress(hMap, n, 0, 0), nullptr);
      EXPECT_EQ(mapGetMtqBlockAddress(hMap, n, 0, 0), nullptr);
      EXPECT_EQ(mapGetMtrBlockAndCreate(hMap, n, 0, 0), nullptr);
      EXPECT_EQ(mapSetMtrCompressNumber(hMap, n, 32), 0);
      EXPECT_EQ(mapPutMtrFrame(hMap, n, b, 0, 0, 1, 1, 0), 0);
      EXPECT_EQ(mapGetMtqFrame(hMap, n, b, 0, 0, 1, 1, 0), 0);
      EXPECT_EQ(mapGetMtrPoint(hMap, n, &h, 0, 0), 0);
      EXPECT_EQ(mapGetMtrPointEx(hMap, n, &h, 0, 0, 0), 0);
      EXPECT_EQ(mapGetMtqPoint(hMap, n, &h, 0, 0), 0);
      EXPECT_EQ(mapPutMtrPoint(hMap, n, 0, 0, 1.0), 0);
      EXPECT_EQ(mapSaveMtr(hMap, n), 0);
      EXPECT_EQ(mapSaveMtq(hMap, n), 0);
      EXPECT_DOUBLE_EQ(h, 7.0);
    }
  }
  // The listed document without the matrix numbers asked for.
  for (int n : {0, 2, -1}) {
    EXPECT_EQ(mapGetMtrElementSize(doc, n), 0) << n;
    EXPECT_EQ(mapGetMtrBlockAddress(doc, n, 0, 0), nullptr) << n;
    EXPECT_EQ(mapSaveMtr(doc, n), 0) << n;
    EXPECT_EQ(mapGetMtqElementSize(doc, 1), 0) << n;
  }
  // After this the handle value is used once more, only to show that it is no longer recognised.
  mapCloseData(doc);
  // A closed document is unlisted.
  EXPECT_EQ(mapGetMtrElementSize(doc, 1), 0);
}

}  // namespace
}  // namespace kst::test
