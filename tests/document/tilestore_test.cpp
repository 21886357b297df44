// Tile stores of heights behind ".BIR" names: an SQLite store written here
// by python3's sqlite3 module becomes a height matrix (".mtw", kind
// "MTWS") beside it whose elements, read through the block container, are
// the stored heights (both blocks of the finest zoom, the cut edge block
// too); the store's parameters and range become the matrix's. Stores that
// cannot be read make no matrix and report 60114.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/oracle.h"
#include "document/web_fixture.h"
#include "kstmap.h"
#include "matrix/kst_mtr.h"
#include "platform/kst_file.h"

namespace kst::test {
namespace {

constexpr int kWidth = 300, kHeight = 200;  // elements at the finest zoom (1)

// Stored heights in decimetres.
int Stored(int row, int column) { return (row * 3 + column * 7) % 2000 - 500; }

class TileStoreTest : public WebClientTest {
 protected:
  void SetUp() override {
    WebClientTest::SetUp();
    KST_NEED(std::system("python3 -c 'import sqlite3' > /dev/null 2>&1") == 0, "python3 (its sqlite3 module)");
  }
  // Writes a store; a metadata entry may be left out by name, and the tile
  // at zoom 1, row 0, column 1 may be cut short.
  std::string WriteStore(const std::string& name, const std::string& without = "", bool cutTile = false) {
    const std::string path = dir_.file(name), script = dir_.file(name + ".py");
    std::ofstream py(script);
    py << "import sqlite3, struct, sys\n"
       << "db = sqlite3.connect(sys.argv[1])\n"
       << "db.execute('CREATE TABLE metadata (name TEXT, value TEXT)')\n"
       << "db.execute('CREATE TABLE tiles (zoom INTEGER, row INTEGER, col INTEGER, data BLOB)')\n"
       << "meta = {'format': 'int16', 'width': '300', 'height': '200', 'resolution': '10', 'maxzoom': '1',\n"
       << "        'x': '6000000', 'y': '500000', 'unit': '1', 'min': '-50', 'max': '149.9', 'scale': '50000'}\n"
       << "meta.pop('" << without << "', None)\n"
       << "db.executemany('INSERT INTO metadata VALUES (?, ?)', meta.items())\n"
       << "def h(r, c): return (r * 3 + c * 7) % 2000 - 500\n"
       << "for zoom, step in ((1, 1), (0, 2)):\n"
       << "  w, hh = (300 + step - 1) // step, (200 + step - 1) // step\n"
       << "  for tr in range((hh + 255) // 256):\n"
       << "    for tc in range((w + 255) // 256):\n"
       << "      v = []\n"
       << "      for r in range(256):\n"
       << "        for c in range(256):\n"
       << "          R, C = tr * 256 + r, tc * 256 + c\n"
       << "          v.append(h(R * step, C * step) if R < hh and C < w else -32767)\n"
       << "      db.execute('INSERT INTO tiles VALUES (?, ?, ?, ?)', (zoom, tr, tc, struct.pack('<65536h', *v)))\n"
       << (cutTile ? "db.execute('UPDATE tiles SET data = substr(data, 1, 1000) WHERE zoom = 1 AND col = 1')\n" : "")
       << "db.commit()\n";
    py.close();
    EXPECT_EQ(std::system(("python3 " + script + " " + path).c_str()), 0);
    return path;
  }
  static std::string Matrix(const std::string& store) { return store.substr(0, store.rfind('.')) + ".mtw"; }
};

TEST_F(TileStoreTest, AStoreBecomesAHeightMatrixReadFromTheStore) {
  const std::string store = WriteStore("relief.bir");
  const HMAP doc = mapOpenDataUn(U(Map()).c_str(), 0);
  ASSERT_NE(doc, 0);
  Doc(doc)->OpenBir(U(store).c_str());
  mapCloseData(doc);
  ASSERT_TRUE(FileExists(U(Matrix(store)))) << "the matrix beside the store";
  TMtr matrix;
  ASSERT_EQ(matrix.Open(U(Matrix(store)).c_str(), 0), 1);
  EXPECT_EQ(matrix.Label(), 0x5357544Du) << "MTWS";
  EXPECT_EQ(matrix.Width(), kWidth);
  EXPECT_EQ(matrix.Height(), kHeight);
  EXPECT_NEAR(matrix.HeightUnitToMeter(matrix.Minimum()), -50, 1e-9);
  EXPECT_NEAR(matrix.HeightUnitToMeter(matrix.Maximum()), 149.9, 1e-9);
  // Corners of both blocks, across the block edge and in the cut block.
  for (auto [row, column] : {std::pair{0, 0}, {0, 255}, {0, 256}, {199, 299}, {17, 260}, {150, 100}}) {
    SCOPED_TRACE(std::to_string(row) + ", " + std::to_string(column));
    double height = 0;
    ASSERT_EQ(matrix.GetPoint(height, row, column, nullptr), 1);
    EXPECT_NEAR(height, Stored(row, column) / 10.0, 1e-9);
  }
  matrix.Close();

  // The matrix beside the store is taken as it is: a store that cannot be
  // read any more makes no new one.
  std::ofstream(store, std::ios::trunc) << "not a store";
  const HMAP again = mapOpenDataUn(U(Map()).c_str(), 0);
  ASSERT_NE(again, 0);
  Doc(again)->OpenBir(U(store).c_str());
  EXPECT_TRUE(FileExists(U(Matrix(store))));
  mapCloseData(again);
}

TEST_F(TileStoreTest, ATileCutShortReadsAsNoBlock) {
  const std::string store = WriteStore("cuttile.bir", "", true);
  const HMAP doc = mapOpenDataUn(U(Map()).c_str(), 0);
  ASSERT_NE(doc, 0);
  Doc(doc)->OpenBir(U(store).c_str());
  mapCloseData(doc);
  TMtr matrix;
  ASSERT_EQ(matrix.Open(U(Matrix(store)).c_str(), 0), 1);
  double height = 0;
  EXPECT_EQ(matrix.GetPoint(height, 5, 5, nullptr), 1) << "the whole tile reads";
  EXPECT_EQ(matrix.GetPoint(height, 5, 260, nullptr), 0) << "the cut tile gives no heights";
  matrix.Close();
}

// A project made elsewhere names a store with '\' in its web-layer list:
// the store opens, and the layer it gives has its name with '/' only.
TEST_F(TileStoreTest, AStoreNamedInAProjectWithABackslashIsGivenWithTheSlash) {
  std::filesystem::create_directories(dir_.file("tiles"));
  const std::string store = WriteStore("tiles/relief.bir");
  const std::string project = dir_.file("tiles.mpt");
  std::ofstream(project, std::ios::binary) << "[WMSLIST]\r\nCOUNT=1\r\nPATH1=" << dir_.file("tiles\\relief.bir")
                                           << "\r\n";
  const HMAP doc = mapOpenDataUn(U(Map()).c_str(), 0);
  ASSERT_NE(doc, 0);
  ASSERT_EQ(mapAppendProjectUn(doc, U(project).c_str()), 1);
  ASSERT_EQ(mapGetMtrCount(doc), 1);
  char16_t name[1024] = {};
  ASSERT_NE(mapGetMtrNameUn(doc, 1, name, sizeof name), 0);
  EXPECT_EQ(std::u16string(name), U(Matrix(store)));
  mapCloseData(doc);
}

TEST_F(TileStoreTest, StoresThatCannotBeReadMakeNoMatrix) {
  const std::string whole = WriteStore("whole.bir");
  const std::string noRange = WriteStore("norange.bir", "min"), noFormat = WriteStore("noformat.bir", "format");
  // A store cut short is no SQLite database any more.
  std::string bytes;
  {
    std::ifstream in(whole, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string cut = dir_.file("cut.bir");
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, 10);
  const HMAP doc = mapOpenDataUn(U(Map()).c_str(), 0);
  ASSERT_NE(doc, 0);
  for (const std::string& path : {noRange, noFormat, cut}) {
    SCOPED_TRACE(path);
    BoxHost host({1});
    EXPECT_EQ(Doc(doc)->OpenBir(U(path).c_str()), 0);
    EXPECT_FALSE(FileExists(U(Matrix(path))));
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_TRUE(Has(host.boxes[0].text, path.substr(path.rfind('/') + 1)));
  }
  mapCloseData(doc);
}

}  // namespace
}  // namespace kst::test
