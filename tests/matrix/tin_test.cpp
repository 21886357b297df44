// Surface model files: the layout CreateByTin writes (offsets, section
// order, Length), sections and normals carried byte for byte, the counts
// of repeated puts, the creation refusals and palette limit, the spacing
// of models of either turn, damaged files, and the accessors of the
// header fields and state.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "common/file_modes.h"
#include "common/test_paths.h"
#include "matrix/kst_tin.h"
#include "platform/kst_text.h"
#include "raster/rmf_writer.h"

namespace kst {
namespace {

using test::RunBoundByFileModes;
using rmftest::Get32;
using rmftest::GetDouble;

// With the default mark, byte 7 of Flag is still 1, so a vertex at the origin with height 0
// differs from the zeroed bytes of a new file. The mark goes into Reserve[0] and mark + 1 into the
// flag byte, which wraps to 0 for a mark of 255.
TINVERTEX Vertex(double x, double y, double h, uint8_t mark = 0) {
  TINVERTEX v{};
  v.X = x;
  v.Y = y;
  v.H = h;
  v.Reserve[0] = mark;
  v.Flag.Bytes[7] = uint8_t(mark + 1);
  return v;
}

// Flag byte 2 is set in each triangle, so a test can check on reading back that a field other than
// the vertex numbers survived. The vertex numbers count from 0 and are not checked here.
TINTRIANGLE Triangle(int a, int b, int c, int32_t other = 0) {
  TINTRIANGLE t{};
  t.Vertex1 = a;
  t.Vertex2 = b;
  t.Vertex3 = c;
  t.Other[2] = other;
  t.Flag.Bytes[2] = 1;
  return t;
}

// A description that Create accepts: a 100 x 100 extent, scale 5000 and Length 328. The refusal
// test changes one field at a time from this state, so a field made invalid here would hide what
// each case proves. The height fields stay zero.
TINBUILD Build() {
  TINBUILD b{};
  b.Length = 328;
  b.UserLabel = 77;
  b.ModelType = 3;
  b.Method = 4;
  b.X1 = 0;
  b.Y1 = 0;
  b.X2 = 100;
  b.Y2 = 100;
  b.Register.Scale = 5000;
  return b;
}

// GoogleTest makes a new fixture object for each test, so a scratch directory object is never
// shared between tests. Models are written through TTin, then their bytes are read straight from
// disk, which makes it matter when a model goes out of scope.
class TinTest : public ::testing::Test {
 protected:
  std::u16string Name(const std::string& file) { return Utf8ToUtf16(dir_.file(file)); }
  // A model of four vertices (a 10 x 10 square at the origin) and two
  // triangles, of either turn, written by CreateByTin.
  std::u16string Square(const std::string& file, bool clockwise) {
    // There is no Save call here. The callers open or read the file after the local model is
    // destroyed, so they rely on its destruction to leave the records in the file.
    const std::u16string name = Name(file);
    TIN tin{};
    tin.Label = 0x004E4954u;
    tin.VertexCount = 4;
    tin.TriangleCount = 2;
    tin.X1 = tin.Y1 = 0;
    tin.X2 = tin.Y2 = 10;
    TTin model;
    EXPECT_EQ(model.CreateByTin(name.c_str(), &tin, nullptr), 1);
    const TINVERTEX v[] = {Vertex(0, 0, 1), Vertex(10, 0, 2), Vertex(10, 10, 3), Vertex(0, 10, 4)};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(model.PutVertex(&v[i], i), 1);
    // The turn is meant with X pointing north and Y east: vertices 0, 1, 2 go north along X and
    // then east along Y, which is clockwise. Drawn with X to the right, the same order looks
    // counterclockwise. Both triangles share the diagonal 0-2 and have the same turn, so their
    // signed areas add up instead of cancelling.
    const TINTRIANGLE a = clockwise ? Triangle(0, 1, 2) : Triangle(0, 2, 1);
    const TINTRIANGLE b = clockwise ? Triangle(0, 2, 3) : Triangle(0, 3, 2);
    EXPECT_EQ(model.PutTriangle(&a, 0), 1);
    EXPECT_EQ(model.PutTriangle(&b, 1), 1);
    return name;
  }
  test::ScratchDir dir_{"tin"};
};

TEST_F(TinTest, CreateByTinLaysOutEverySectionInOrder) {
  const std::u16string name = Name("layout.tin");
  TIN tin{};
  tin.Label = 0x004E4954u;
  tin.UserLabel = 5;
  tin.ModelType = 6;
  tin.Method = 7;
  tin.ModelRegister.Scale = 0;  // raised to 1
  tin.X1 = 1;
  tin.Y1 = 2;
  tin.X2 = 3;
  tin.Y2 = 4;
  tin.H1 = 5;
  tin.H2 = 6;
  tin.VertexCount = 3;
  tin.TriangleCount = 2;
  // Two colours take 8 bytes after the 512-byte header, so the vertices start at 520 and not at
  // 512. That shows the later offsets are computed from the palette's size.
  tin.PaletteColorCount = 2;
  const uint32_t palette[2] = {0x11223344u, 0x55667788u};
  {
    TTin model;
    ASSERT_EQ(model.CreateByTin(name.c_str(), &tin, palette), 1) << model.Error();
    // The capacity is in step with bytes and not records: 3 vertices of 40 bytes make 120.
    EXPECT_EQ(model.VertexCapacity(), 120);
  }
  const std::string f = rmftest::ReadBytes(dir_.file("layout.tin"));
  // Each section starts where the one before ends: 512 + 2 x 4 = 520, + 3 x 40 = 640, + 2 x 40 =
  // 720, + 3 x 24 = 792, + 2 x 24 = 840. A change to a record size or to the section order moves
  // all offsets after it.
  const uint32_t palette0 = 512, vertices = 520, triangles = 640, vnormals = 720, tnormals = 792, end = 840;
  ASSERT_EQ(f.size(), end);
  struct Field {
    size_t offset;
    uint32_t value;
  } fields[] = {{0x000, 0x004E4954u}, {0x004, 0x00010000u}, {0x008, end},       {0x00C, 5},
                {0x010, 6},           {0x014, 7},           {0x03C, 1},         {0x118, 3},
                {0x11C, vertices},    {0x120, vnormals},    {0x124, 2},         {0x128, triangles},
                {0x12C, tnormals},    {0x130, 2},           {0x134, palette0},  {0x138, 0},
                {0x13C, 0},           {palette0, 0x11223344u}, {palette0 + 4, 0x55667788u}};
  for (const Field& field : fields) EXPECT_EQ(Get32(f, field.offset), field.value) << std::hex << field.offset;
  EXPECT_EQ(GetDouble(f, 0xE8), 1.0);
  EXPECT_EQ(GetDouble(f, 0x110), 6.0);
  EXPECT_EQ(GetDouble(f, 0x140), 0.0);
  // The named fields end at 0x148 = 328, and 328 + 184 = 512, so this covers the rest of the
  // header. The next check does the same for the records and normals, which must read as zeros
  // before anything is put.
  EXPECT_EQ(f.substr(0x148, 184), std::string(184, '\0'));
  EXPECT_EQ(f.substr(vertices), std::string(end - vertices, '\0'));
}

TEST_F(TinTest, RecordsAndNormalsAreCarriedByteForByte) {
  const std::u16string name = Square("carry.tin", false);
  {
    // An open for editing and a close come before the bytes are taken, so anything this pair may
    // write is already part of the expected content.
    TTin model;
    ASSERT_EQ(model.Open(name.c_str(), 0), 1);
  }
  // Patterned normals and reserved bytes written into the file.
  std::string f = rmftest::ReadBytes(dir_.file("carry.tin"));
  const uint32_t vn = Get32(f, 0x120), tn = Get32(f, 0x12C);
  ASSERT_NE(vn, 0u);
  ASSERT_NE(tn, 0u);
  // Steps of 7 and 5 give different values to all 96 and all 48 bytes, so normals shifted by even
  // one byte, or swapped between records, would fail the final comparison.
  for (size_t i = 0; i < 4 * 24; ++i) f[vn + i] = char(i * 7 + 1);
  for (size_t i = 0; i < 2 * 24; ++i) f[tn + i] = char(i * 5 + 3);
  rmftest::WriteBytes(dir_.file("carry.tin"), f);
  {
    TTin model;
    ASSERT_EQ(model.Open(name.c_str(), 0), 1);
    EXPECT_EQ(model.VertexCount(), 4);
    // A number put again is no new record.
    const TINVERTEX again = Vertex(10, 10, 3);
    // Vertex 2 and, below, triangle 1 are put with the same content Square gave them. The counts
    // must stay at 4 and 2, and the whole file can then be compared with the bytes from before.
    EXPECT_EQ(model.PutVertex(&again, 2), 1);
    EXPECT_EQ(model.VertexCount(), 4);
    const TINTRIANGLE t = Triangle(0, 3, 2);
    EXPECT_EQ(model.PutTriangle(&t, 1), 1);
    EXPECT_EQ(model.TriangleCount(), 2);
    TINTRIANGLE back{};
    ASSERT_EQ(model.GetTriangle(&back, 1), 1);
    EXPECT_EQ(back.Flag.Bytes[2], 1);
    EXPECT_EQ(model.Save(1), 1);
  }
  // The comparison runs after the model's scope has ended, so it covers what closing writes as
  // well as what Save wrote.
  EXPECT_EQ(rmftest::ReadBytes(dir_.file("carry.tin")), f);
}

TEST_F(TinTest, CreateThenTwoVerticesAndSave) {
  const std::u16string name = Name("two.tin");
  const TINBUILD build = Build();
  TTin model;
  ASSERT_EQ(model.Create(name.c_str(), &build, nullptr, 0), 1) << model.Error();
  // Without a palette a new model is the header alone. Two vertices then bring the length to 512 +
  // 2 x 40 = 592, and the member, the header field and the file size must agree on it.
  EXPECT_EQ(model.Length(), 512u);
  const TINVERTEX a = Vertex(10, 20, 30), b = Vertex(40, 50, -5);
  ASSERT_EQ(model.PutVertex(&a, 0), 1);
  ASSERT_EQ(model.PutVertex(&b, 1), 1);
  ASSERT_EQ(model.Save(0), 1);
  EXPECT_EQ(model.VertexCount(), 2);
  // The description left the height limits at zero, so -5 and 30 can only come from the two
  // vertices put.
  EXPECT_EQ(model.H1(), -5.0);
  EXPECT_EQ(model.H2(), 30.0);
  const std::string f = rmftest::ReadBytes(dir_.file("two.tin"));
  EXPECT_EQ(model.Length(), f.size());
  EXPECT_EQ(Get32(f, 8), f.size());
  ASSERT_EQ(f.size(), 512u + 80);
  EXPECT_EQ(Get32(f, 0x11C), 512u);
  // This is the H of the second record: skip the header (512) and one vertex (40), then X and Y at
  // 8 bytes each.
  EXPECT_EQ(GetDouble(f, 512 + 40 + 16), -5.0);
  // Numbers outside 0..999,999 are refused.
  for (int number : {-1, 1000000}) {
    EXPECT_EQ(model.PutVertex(&a, number), 0);
    EXPECT_EQ(model.Error(), 60040);
  }
  // A triangle put after the vertices moves with them when more come.
  const TINTRIANGLE t = Triangle(0, 1, 2);
  const TINVERTEX c = Vertex(0, 90, 1);
  // The triangle names vertex 2 while only 0 and 1 exist, and the put accepts it; the vertex
  // follows after the save. With triangles already saved behind two vertices, the third vertex
  // needs 40 more bytes in front of them.
  ASSERT_EQ(model.PutTriangle(&t, 0), 1);
  ASSERT_EQ(model.Save(0), 1);
  ASSERT_EQ(model.PutVertex(&c, 2), 1);
  ASSERT_EQ(model.Save(0), 1);
  // The model is still in scope, so it has to be closed explicitly before a second object opens
  // the same file.
  model.Close(1);
  TTin again;
  ASSERT_EQ(again.Open(name.c_str(), 0x80000000), 1);
  EXPECT_EQ(again.VertexCount(), 3);
  TINTRIANGLE back{};
  ASSERT_EQ(again.GetTriangle(&back, 0), 1);
  EXPECT_EQ(back.Vertex3, 2);
  TINVERTEX v{};
  ASSERT_EQ(again.GetVertex(&v, 2), 1);
  EXPECT_EQ(v.Y, 90.0);
}

TEST_F(TinTest, CreateRefusalsAndThePaletteLimit) {
  struct Case {
    const char* what;
    TINBUILD build;
  } cases[] = {{"X1 = X2", Build()}, {"length 327", Build()}, {"scale 0", Build()}, {"Y1 > Y2", Build()}};
  // Each case breaks one rule: no extent along X, a length one byte short of 328, a zero scale,
  // and Y1 = 200 above Y2 = 100. Create refuses the zero scale, while CreateByTin raises it to 1.
  cases[0].build.X2 = cases[0].build.X1;
  cases[1].build.Length = 327;
  cases[2].build.Register.Scale = 0;
  cases[3].build.Y1 = 200;
  for (const Case& c : cases) {
    TTin model;
    EXPECT_EQ(model.Create(Name("refused.tin").c_str(), &c.build, nullptr, 0), 0) << c.what;
    EXPECT_EQ(model.Error(), 60040);
    // A refusal must come before the file is created, or an empty or partial model would be left
    // on disk.
    EXPECT_FALSE(std::filesystem::exists(dir_.file("refused.tin"))) << c.what;
  }
  std::vector<uint32_t> colours(300);
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = uint32_t(i);
  const TINBUILD build = Build();
  TTin model;
  ASSERT_EQ(model.Create(Name("palette.tin").c_str(), &build, colours.data(), 300), 1);
  // Of 300 colours the first 256 are kept. The vertices then start at 512 + 256 x 4 = 1536, and
  // since each colour equals its index, entry 255 shows that the order is kept.
  EXPECT_EQ(model.PaletteColorCount(), 256);
  EXPECT_EQ(model.VertexOffset(), 1536u);
  EXPECT_EQ(model.Palette()[255], 255u);
  // CreateByTin counts beyond the arrays are refused before a file exists.
  TIN huge{};
  huge.Label = 0x004E4954u;
  huge.VertexCount = -1;
  EXPECT_EQ(model.CreateByTin(Name("huge.tin").c_str(), &huge, nullptr), 0);
  // The vertex count is made valid again, so the second refusal rests on the triangle count alone.
  huge.VertexCount = 3;
  huge.TriangleCount = 3000001;
  EXPECT_EQ(model.CreateByTin(Name("huge.tin").c_str(), &huge, nullptr), 0);
  EXPECT_EQ(model.Error(), 60040);
  EXPECT_FALSE(std::filesystem::exists(dir_.file("huge.tin")));
}

TEST_F(TinTest, SpacingOfModelsOfEitherTurnAndTheSouthWestVertex) {
  double squares[2] = {};
  for (bool clockwise : {false, true}) {
    const std::u16string name = Square(clockwise ? "cw.tin" : "ccw.tin", clockwise);
    TTin model;
    ASSERT_EQ(model.Open(name.c_str(), 0), 1);
    squares[clockwise] = model.ModelSquare();
    EXPECT_NEAR(std::fabs(model.ModelSquare()), 100.0, 1e-9);
    // The spacing ranks models whatever their turn.
    EXPECT_NEAR(model.MeterInElement(), 5.0, 1e-12) << clockwise;
  }
  // A negative product says the two areas have opposite signs, without fixing which turn is the
  // positive one.
  EXPECT_LT(squares[0] * squares[1], 0);
  // Three vertices: no spacing.
  const std::u16string name = Name("three.tin");
  TIN tin{};
  tin.Label = 0x004E4954u;
  tin.VertexCount = 3;
  tin.TriangleCount = 1;
  {
    TTin model;
    ASSERT_EQ(model.CreateByTin(name.c_str(), &tin, nullptr), 1);
    // Vertex 1 lies 1 unit from the corner (0, 0), the other two about 14.1 and 40, so it is the
    // expected south-west vertex although vertex 2 has the smaller Y.
    const TINVERTEX v[] = {Vertex(10, 10, 5), Vertex(0, 1, 7), Vertex(40, 0, 1)};
    for (int i = 0; i < 3; ++i) model.PutVertex(&v[i], i);
    const TINTRIANGLE t = Triangle(0, 1, 2);
    model.PutTriangle(&t, 0);
    model.X1(0);
    model.Y1(0);
  }
  TTin model;
  ASSERT_EQ(model.Open(name.c_str(), 0x80000000), 1);
  // 1e300 stands for "no spacing", so a caller must test for it before using the value as a
  // distance.
  EXPECT_EQ(model.MeterInElement(), 1e300);
  XYHDOUBLE sw{1, 1, 1};
  ASSERT_EQ(model.GetSouthWestVertex(&sw), 1);
  EXPECT_EQ(sw.X, 0.0);
  EXPECT_EQ(sw.Y, 1.0);
  // The starting 1 is overwritten with 0: the height of vertex 1, which is 7, is not passed on.
  EXPECT_EQ(sw.H, 0.0);
  // Read only: puts give 0 with no error, nothing saved.
  EXPECT_EQ(model.IsTinEdit(), 0);
  const TINVERTEX v = Vertex(1, 1, 1);
  // A code is planted first, so the 0 read afterwards proves that the refused put cleared the
  // error and did not merely leave it alone.
  model.Error(12);
  EXPECT_EQ(model.PutVertex(&v, 3), 0);
  EXPECT_EQ(model.Error(), 0);
  EXPECT_EQ(model.Save(1), 0);
}

TEST_F(TinTest, AReadOnlyFileFallsBackToReading) {
  const std::u16string name = Square("locked.tin", false);
  std::filesystem::permissions(dir_.file("locked.tin"), std::filesystem::perms::owner_read);
  const std::string before = rmftest::ReadBytes(dir_.file("locked.tin"));
  // The result depends on the file mode being enforced, which it is not for a superuser. An ASSERT
  // that fails in the lambda leaves only the lambda, so the byte comparison below still runs.
  RunBoundByFileModes([&] {
    TTin model;
    ASSERT_EQ(model.Open(name.c_str(), 0), 1);
    EXPECT_EQ(model.IsTinEdit(), 0);
    const TINVERTEX v = Vertex(1, 1, 1);
    EXPECT_EQ(model.PutVertex(&v, 0), 0);
    EXPECT_EQ(model.Error(), 0);
    EXPECT_EQ(model.Save(1), 0);
  });
  EXPECT_EQ(rmftest::ReadBytes(dir_.file("locked.tin")), before);
}

TEST_F(TinTest, DamagedFilesAreRefusedOrReadWithinTheirArrays) {
  Square("sound.tin", false);
  const std::string sound = rmftest::ReadBytes(dir_.file("sound.tin"));
  // Each case overwrites one 32-bit header field of a file that opens. The overflow case is chosen
  // for its product: 0x6666667 x 40 is 2^32 + 24, so in 32 bits it would shrink to 24 bytes and
  // seem to fit.
  struct Case {
    const char* what;
    size_t offset;
    uint32_t value;
    int error;
  } cases[] = {
      {"signature", 0x000, 0x004E4955u, 60005},
      {"negative vertex count", 0x118, 0xFFFFFFFFu, 60005},
      {"huge vertex count", 0x118, 0x7FFFFFFFu, 60005},
      {"vertex count past the file", 0x118, 40, 60005},
      {"vertices beyond the file", 0x11C, 0x01000000u, 60005},
      {"vertices in the header", 0x11C, 8, 60005},
      {"negative triangle count", 0x124, 0x80000000u, 60005},
      {"triangle count whose bytes overflow", 0x124, 0x6666667u, 60005},
      {"triangles beyond the file", 0x128, 0xFFFFFF00u, 60005},
      {"vertex normals beyond the file", 0x120, 0x00100000u, 60005},
      {"triangle normals beyond the file", 0x12C, 0x00100000u, 60005},
      {"palette count past its room", 0x130, 257, 60005},
      {"negative palette count", 0x130, 0xFFFFFFFFu, 60005},
  };
  for (const Case& c : cases) {
    std::string bytes = sound;
    rmftest::Put32(bytes, c.offset, c.value);
    // The square was written without colours, so the palette offset is set as well, and the count
    // is judged for a palette that claims to start at 512.
    if (c.offset == 0x130) rmftest::Put32(bytes, 0x134, 512);
    rmftest::WriteBytes(dir_.file("bad.tin"), bytes);
    TTin model;
    EXPECT_EQ(model.Open(Name("bad.tin").c_str(), 0), 0) << c.what;
    EXPECT_EQ(model.Error(), c.error) << c.what;
    EXPECT_FALSE(model.IsActive());
    // The open asked for editing, yet a refused file must keep its bytes exactly.
    EXPECT_EQ(rmftest::ReadBytes(dir_.file("bad.tin")), bytes) << c.what;
  }
  // Cut at every length and random bytes in the header and records.
  std::mt19937 random(5);
  // The file has 512 + 160 + 80 + 96 + 48 = 896 bytes, so steps of three give 299 cuts, from an
  // empty file to 894 bytes.
  for (size_t cut = 0; cut <= sound.size(); cut += 3) {
    rmftest::WriteBytes(dir_.file("cut.tin"), sound.substr(0, cut));
    TTin model;
    // Either outcome is accepted. A shortened file that opens must get through a height search,
    // and one that is refused must report one of three codes.
    if (model.Open(Name("cut.tin").c_str(), 0x80000000)) {
      double h = 0;
      model.GetPlaneSurfaceHeight(h, 3, 4);
    } else {
      EXPECT_TRUE(model.Error() == 60003 || model.Error() == 60005 || model.Error() == 60006) << cut << " " << model.Error();
    }
  }
  for (int round = 0; round < 300; ++round) {
    std::string bytes = sound;
    // Changes start at 0x118, the vertex count, so the signature and extent stay intact and the
    // damage falls on counts, offsets, records and normals. The generator's fixed seed repeats the
    // same files on each run.
    for (int k = 0; k < 3; ++k) bytes[0x118 + random() % (bytes.size() - 0x118)] = char(random());
    rmftest::WriteBytes(dir_.file("noise.tin"), bytes);
    TTin model;
    if (model.Open(Name("noise.tin").c_str(), 0x80000000)) {
      double h = 0;
      // The results are not checked, because random coordinates and vertex numbers have no
      // expected height. The calls only have to return.
      model.GetPlaneSurfaceHeight(h, 3, 4);
      model.GetPlaneSurfaceHeight(h, 7, 2);
      model.CalcModelSquare();
    }
  }
}

TEST(TinAccessors, SettersStoreTheirOwnFieldAndMarkTheHeader) {
  TTin model;
  struct Mode {
    uint32_t given, stored;
  } modes[] = {{0, 0xC0000000u}, {0x3FFFFFFFu, 0xC0000000u}, {0x80000001u, 0x80000000u},
               {0x40000000u, 0x40000000u}, {0xC0000007u, 0xC0000000u}};
  // Only the top two bits are kept. When neither is given, both are set, so 0 and 0x3FFFFFFF
  // become 0xC0000000. Bit 0x40000000 decides whether the model can be edited, which is why the
  // tests open with 0 to edit and with 0x80000000 to read.
  for (const Mode& m : modes) {
    EXPECT_EQ(model.AccessMode(m.given), m.stored) << m.given;
    EXPECT_EQ(model.AccessMode(), m.stored) << m.given;
    EXPECT_EQ(model.IsTinEdit(), (m.stored & 0x40000000u) ? 1 : 0) << m.given;
  }
  // Each setter returns what it stored, its getter reads it back on its
  // own (the normal offsets apart from the array offsets), and the header
  // is marked changed.
  struct Field {
    const char* name;
    std::function<double(TTin&)> set;
    std::function<double(TTin&)> get;
  };
  // Every setter gets a different value, so a getter wired to another field reads back the wrong
  // number. Passing them as double is exact for 32-bit integers and lets one table hold all types.
  const Field fields[] = {
      {"Label", [](TTin& t) { return t.Label(11); }, [](TTin& t) { return t.Label(); }},
      {"Version", [](TTin& t) { return t.Version(12); }, [](TTin& t) { return t.Version(); }},
      {"Length", [](TTin& t) { return t.Length(13); }, [](TTin& t) { return t.Length(); }},
      {"UserLabel", [](TTin& t) { return t.UserLabel(14); }, [](TTin& t) { return t.UserLabel(); }},
      {"ModelType", [](TTin& t) { return t.ModelType(15); }, [](TTin& t) { return t.ModelType(); }},
      {"Method", [](TTin& t) { return t.Method(16); }, [](TTin& t) { return t.Method(); }},
      {"VertexCount", [](TTin& t) { return t.VertexCount(17); }, [](TTin& t) { return t.VertexCount(); }},
      {"TriangleCount", [](TTin& t) { return t.TriangleCount(18); }, [](TTin& t) { return t.TriangleCount(); }},
      {"VertexOffset", [](TTin& t) { return t.VertexOffset(19); }, [](TTin& t) { return t.VertexOffset(); }},
      {"TriangleOffset", [](TTin& t) { return t.TriangleOffset(20); }, [](TTin& t) { return t.TriangleOffset(); }},
      {"VertexNormalOffset", [](TTin& t) { return t.VertexNormalOffset(21); },
       [](TTin& t) { return t.VertexNormalOffset(); }},
      {"TriangleNormalOffset", [](TTin& t) { return t.TriangleNormalOffset(22); },
       [](TTin& t) { return t.TriangleNormalOffset(); }},
      {"PaletteOffset", [](TTin& t) { return t.PaletteOffset(23); }, [](TTin& t) { return t.PaletteOffset(); }},
      {"PaletteColorCount", [](TTin& t) { return t.PaletteColorCount(24); },
       [](TTin& t) { return t.PaletteColorCount(); }},
      {"BorderOffset", [](TTin& t) { return t.BorderOffset(25); }, [](TTin& t) { return t.BorderOffset(); }},
      {"BorderLength", [](TTin& t) { return t.BorderLength(26); }, [](TTin& t) { return t.BorderLength(); }},
      {"X1", [](TTin& t) { return t.X1(27.5); }, [](TTin& t) { return t.X1(); }},
      {"Y1", [](TTin& t) { return t.Y1(28.5); }, [](TTin& t) { return t.Y1(); }},
      {"X2", [](TTin& t) { return t.X2(29.5); }, [](TTin& t) { return t.X2(); }},
      {"Y2", [](TTin& t) { return t.Y2(30.5); }, [](TTin& t) { return t.Y2(); }},
      {"H1", [](TTin& t) { return t.H1(31.5); }, [](TTin& t) { return t.H1(); }},
      {"H2", [](TTin& t) { return t.H2(32.5); }, [](TTin& t) { return t.H2(); }},
  };
  for (const Field& f : fields) {
    // A new model for each field is needed, because the header mark and the zeros in the other
    // fields only prove something from an untouched state.
    TTin fresh;
    EXPECT_EQ(fresh.IsHeader(), 0) << f.name;
    const double stored = f.set(fresh);
    EXPECT_EQ(fresh.IsHeader(), 1) << f.name;
    EXPECT_EQ(f.get(fresh), stored) << f.name;
    // The other fields keep their values.
    for (const Field& other : fields) {
      // H1 and H2 are not held to starting at 0, so they are left out as neighbours; their own
      // setters and getters are still checked in their turn.
      if (&other == &f || std::string(other.name) == "H1" || std::string(other.name) == "H2") continue;
      EXPECT_EQ(other.get(fresh), 0) << f.name << " changed " << other.name;
    }
  }
  TTin bordered;
  bordered.BorderOffset(5);
  // A nonzero offset alone makes the model report a border. The height accessors below must follow
  // H1 and H2, not values of their own.
  EXPECT_EQ(bordered.IsBorder(), 1);
  EXPECT_EQ(bordered.MinHeightMeter(), bordered.H1());
  EXPECT_EQ(bordered.H2(7), 7);
  EXPECT_EQ(bordered.MaxHeightMeter(), 7);
  // Nothing fills the border yet.
  EXPECT_NE(bordered.GetBorder(), nullptr);
  EXPECT_EQ(bordered.BorderPoints(), nullptr);

  // Names: at most 1023 characters; a null name stores nothing.
  EXPECT_EQ(std::u16string(model.Name(u"one.tin")), u"one.tin");
  // Null returns null but leaves the stored name, as the next line shows.
  EXPECT_EQ(model.Name(nullptr), nullptr);
  EXPECT_EQ(std::u16string(model.Name()), u"one.tin");
  const std::u16string longName(1500, u'n');
  EXPECT_EQ(std::u16string(model.Name(longName.c_str())).size(), 1023u);
  // Storing a name or an access mode opens nothing; the model is still inactive after all the
  // calls above.
  EXPECT_EQ(model.IsActive(), 0);
}

}  // namespace
}  // namespace kst
