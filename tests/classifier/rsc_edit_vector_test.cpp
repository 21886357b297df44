// The vector sign editor over IMGVECTOREX records built byte by byte.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "classifier/kst_rsc_bytes.h"
#include "classifier/kst_rsc_edit_vector.h"

namespace kst::test {
namespace {

using rsc::Get32;
using rsc::Put32;

// A sign record: the head of an empty sign, then subjects.
struct SignBytes {
  // The buffer holds one whole record; word 0 is its total length, word 52 its number of subjects.
  std::vector<char> bytes;
  // The head takes 56 bytes, and words that are not set here stay 0. The centre is 4000, 4000
  // (words 4 and 8), so a stored X of 10 stands at absolute 4010. Scales are in ten-thousandths:
  // 10000 is a factor of 1.
  SignBytes() {
    bytes.assign(56, 0);
    Word(4, 4000);
    Word(8, 4000);
    Word(12, 500);
    Word(20, 10000);
    Word(24, 10000);
    Word(32, 10000);
    Word(36, 10000);
    Finish();
  }
  void Word(size_t at, int32_t v) { Put32(bytes.data() + at, uint32_t(v)); }
  // Appends one subject: kind byte, parameter length 4 at +2, the colour as its parameters at +4,
  // point count at +8, then X and Y words. Three points take 8 + 4 + 24 = 36 bytes. The values
  // come in pairs: room is taken for size / 2 points, while the loop stores every value, so an odd
  // count would write past the end.
  SignBytes& Subject(uint8_t kind, std::vector<int32_t> points, uint32_t colour = 0xF0000001u) {
    size_t at = bytes.size();
    bytes.resize(at + 8 + 4 + 8 * (points.size() / 2), 0);
    bytes[at] = char(kind);
    rsc::Put16(bytes.data() + at + 2, 4);
    Word(at + 4, int32_t(colour));
    Word(at + 8, int32_t(points.size() / 2));
    for (size_t k = 0; k < points.size(); ++k) Word(at + 12 + 4 * k, points[k]);
    // The count in the head has to follow the subjects really present, since the editor finds them
    // by it.
    Word(52, int32_t(Get32(bytes.data() + 52) + 1));
    return Finish();
  }
  // Called after each growth, so that the length word agrees with the vector's size.
  SignBytes& Finish() {
    Word(0, int32_t(bytes.size()));
    return *this;
  }
  // The pointer lasts until the next Subject call, whose resize may move the bytes.
  IMGVECTOREX* Record() { return reinterpret_cast<IMGVECTOREX*>(bytes.data()); }
};

// Points step by 10 in X and 1 in Y, so a test can tell them apart: Points(3, 0) is 0,100 10,101
// 20,102.
std::vector<int32_t> Points(int n, int32_t x0) {
  std::vector<int32_t> p;
  for (int i = 0; i < n; ++i) {
    p.push_back(x0 + 10 * i);
    p.push_back(100 + i);
  }
  return p;
}

TEST(VectorEdit, CreateWritesAnEmptySignIntoTheCallersBuffer) {
  std::vector<char> buffer(200, 'x');
  TVectorImageEdit edit;
  edit.SetBuffer(reinterpret_cast<IMGVECTOREX*>(buffer.data()), int(buffer.size()));
  ASSERT_EQ(edit.Create(), 1);
  EXPECT_EQ(edit.Address(), buffer.data());
  EXPECT_EQ(edit.Length(), 56);
  EXPECT_EQ(edit.PolyCount(), 0);
  EXPECT_EQ(std::memcmp(buffer.data(), SignBytes().bytes.data(), 56), 0);
  EXPECT_EQ(buffer[56], 0);  // 76 bytes cleared
  EXPECT_EQ(buffer[75], 0);
  EXPECT_EQ(buffer[76], 'x');
  // A new subject is 12 bytes.
  ASSERT_EQ(edit.CreateSubject(), 1);
  EXPECT_EQ(edit.Length(), 68);
  EXPECT_EQ(edit.PolyCount(), 1);
  EXPECT_EQ(edit.ParmLength(), 4);
  EXPECT_EQ(edit.SubjectNumber(), 1);
  // The caller's buffer never grows.
  std::vector<char> small(76, 0);
  TVectorImageEdit tight;
  tight.SetBuffer(reinterpret_cast<IMGVECTOREX*>(small.data()), int(small.size()));
  ASSERT_EQ(tight.Create(), 1);
  // 56 + 12 = 68 bytes would fit in 76, yet the subject is refused: the editor asks for more spare
  // room than the new subject itself takes.
  EXPECT_EQ(tight.CreateSubject(), 0);
  EXPECT_EQ(tight.Length(), 56);
}

TEST(VectorEdit, LoadsUpToSixtyFourKilobytes) {
  std::vector<char> big(60000, 0);
  std::memcpy(big.data(), SignBytes().bytes.data(), 56);
  Put32(big.data(), 60000);
  TVectorImageEdit edit;
  EXPECT_EQ(edit.Load(reinterpret_cast<IMGVECTOREX*>(big.data())), 60000);
  // Load copies the record into a buffer of the editor's own, unlike SetBuffer, which works in the
  // caller's memory.
  EXPECT_NE(edit.Address(), big.data());
  // The buffer of 60000 + 16384 bytes takes 16384 more bytes, and never grows.
  ASSERT_EQ(edit.Unload(big.data(), 60000), 60000);
  Put32(big.data(), 65537);
  big.resize(65537);
  TVectorImageEdit refused;
  EXPECT_EQ(refused.Load(reinterpret_cast<IMGVECTOREX*>(big.data())), 0);
  EXPECT_EQ(refused.Address(), nullptr);
  // A failed load does not keep the previous sign: the 60000-byte one is replaced by an empty sign
  // of 56 bytes, which is still too long for the 40 bytes of `out` below.
  EXPECT_EQ(edit.Load(static_cast<IMGVECTOREX*>(nullptr)), 0);
  EXPECT_EQ(edit.Length(), 56);
  char out[40];
  EXPECT_EQ(edit.Unload(out, sizeof out), 0);
}

TEST(VectorEdit, PointsAreWalkedDeletedAndFound) {
  SignBytes s;
  s.Subject(0, Points(10, 0));
  TVectorImageEdit edit(s.Record());
  ASSERT_NE(edit.GoPointSubject(3, 1), nullptr);
  // Read before the deletion, as the numbers shift afterwards: point 4 has X 30 and point 5 has X
  // 40.
  int x4 = edit.XN(4), x5 = edit.XN(5);
  edit.GoPoint(3);
  ASSERT_EQ(edit.DeletePoint(), 1);
  // The number stays 3, but it now means the former point 4, so a loop that deletes must not step
  // on as well.
  EXPECT_EQ(edit.PointNumber(), 3);
  EXPECT_EQ(edit.X(), x4);
  ASSERT_NE(edit.NextPoint(), nullptr);
  EXPECT_EQ(edit.X(), x5);
  EXPECT_EQ(edit.PointCount(), 9);
  // One point is two 4-byte words.
  EXPECT_EQ(edit.Length(), int(s.bytes.size()) - 8);
  EXPECT_EQ(edit.IsDirty(), 1);
  // The last point: the one before it becomes current.
  edit.LastPoint(1);
  ASSERT_EQ(edit.DeletePoint(), 1);
  EXPECT_EQ(edit.PointNumber(), 8);
  EXPECT_EQ(edit.NextPoint(), nullptr);

  SignBytes two;
  two.Subject(0, {0, 0, 100, 0, 200, 0}).Subject(1, {0, 50, 90, 52, 300, 50});
  TVectorImageEdit near(two.Record());
  // Without a subject number the points are counted through the whole sign: 3 of the first subject
  // plus the second point of the next, 90,52, gives 5.
  EXPECT_EQ(near.SeekNearPoint(95, 51), 5);
  // With a subject number the answer counts inside that subject, and the last argument is the
  // point to start from. Starting at 3 passes over the nearer point 2; subject 3 does not exist
  // and gives 0.
  EXPECT_EQ(near.SeekNearPoint(2, 95, 51, 1), 2);
  EXPECT_EQ(near.SeekNearPoint(2, 95, 51, 3), 3);
  EXPECT_EQ(near.SeekNearPoint(3, 95, 51, 1), 0);
  // Points added after the last and after the current one.
  ASSERT_EQ(near.AppendPoint(1, 7, 8), 1);
  EXPECT_EQ(near.PointNumber(), 4);
  near.GoPointSubject(1, 2);
  // The new point goes in behind current point 1 and becomes current as number 2, which pushes
  // 90,52 to number 3.
  ASSERT_EQ(near.InsertPoint(-1, -2), 1);
  EXPECT_EQ(near.PointNumber(), 2);
  EXPECT_EQ(near.XN(3), 90);
  // Equal neighbours go.
  SignBytes dup;
  // Runs of two and of three equal points both shrink to one point, which leaves 1,1 and 2,2.
  dup.Subject(0, {1, 1, 1, 1, 2, 2, 2, 2, 2, 2});
  TVectorImageEdit equal(dup.Record());
  EXPECT_EQ(equal.DeleteEqualPoint(), 1);
  equal.FirstPoint(1);
  EXPECT_EQ(equal.PointCount(), 2);
}

TEST(VectorEdit, SubjectsAreDeletedAndTheLastLeavesAnEmptySign) {
  SignBytes s;
  s.Subject(0, Points(3, 0)).Subject(1, Points(2, 500));
  TVectorImageEdit edit(s.Record());
  EXPECT_EQ(edit.DeleteSubject(3), 0);
  EXPECT_EQ(edit.DeleteSubject(1), 1);
  EXPECT_EQ(edit.PolyCount(), 1);
  EXPECT_EQ(edit.Type(), 1);
  // A result of 0 is not just a refusal: deleting the sole subject also returns 0, although the
  // record did change to a bare head.
  EXPECT_EQ(edit.DeleteSubject(1), 0);
  EXPECT_EQ(edit.Length(), 56);
  EXPECT_EQ(edit.PolyCount(), 0);
  // Parameters of another length move the rest of the record.
  edit.CreateSubject();
  edit.AppendPoint(1, 5, 6);
  const char parm[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_NE(edit.Parm(parm, 8), nullptr);
  EXPECT_EQ(edit.ParmLength(), 8);
  // Head 56, subject with 4-byte parameters 12, one point 8, and 4 more for the longer parameters:
  // 80. The point behind them has to move along, which the X check below confirms.
  EXPECT_EQ(edit.Length(), 56 + 12 + 8 + 4);
  EXPECT_EQ(edit.X(), 5);
  EXPECT_EQ(edit.Parm(parm, 0), nullptr);
}

TEST(VectorEdit, CorrectVectorRepairsCirclesAndPointSubjects) {
  SignBytes s;
  s.Subject(6, {100, 100, 249, 249})                 // radius too small: deleted
      .Subject(6, {100, 100, 250, 250, 1, 1, 2, 2})  // trimmed to 2 points
      .Subject(0, {0, 0, 10, 10})                    // a kind-0 subject of 2 points
      .Subject(101, {});                             // markers stay
  TVectorImageEdit edit(s.Record());
  // CorrectVector returns 0 when it mended something, 1 when there was nothing to mend, and -1
  // when the sign could not be kept and was emptied.
  EXPECT_EQ(edit.CorrectVector(), 0);
  // The first circle and the two-point subject are gone, so the marker moves from number 4 to
  // number 2.
  ASSERT_EQ(edit.PolyCount(), 2);
  edit.FirstPoint(1);
  EXPECT_EQ(edit.Type(), 6);
  EXPECT_EQ(edit.PointCount(), 2);
  EXPECT_EQ(edit.XN(2), 250);
  edit.DescPointSubject(2);
  EXPECT_EQ(edit.Type(), 101);
  EXPECT_EQ(edit.CorrectVector(), 1);  // nothing left to mend
  SignBytes outside;
  outside.Subject(0, {0, 0, 10, 0, 26001, 0});  // absolute X 30001
  TVectorImageEdit far(outside.Record());
  EXPECT_EQ(far.CorrectVector(), -1);
  EXPECT_EQ(far.PolyCount(), 0);
}

TEST(VectorEdit, CentreAndRelocationLeaveCirclePointsAlone) {
  SignBytes s;
  s.Subject(0, {0, 0, 10, 20, 30, 40}).Subject(7, {4000, 4000, 300, 300});
  TVectorImageEdit edit(s.Record());
  // Moving the centre by +1000 in X takes 1000 off ordinary points, so their absolute places stay
  // the same: 0 becomes -1000 and 30 becomes -970. Y has no shift, so 40 stays.
  LONGPOINT centre{5000, 4000};
  ASSERT_EQ(edit.SetCenter(&centre), 1);
  LONGPOINT got;
  edit.GetCenter(&got);
  EXPECT_EQ(got.X, 5000);
  EXPECT_EQ(got.Y, 4000);
  edit.FirstPoint(1);
  EXPECT_EQ(edit.X(), -1000);
  EXPECT_EQ(edit.XN(3), -970);
  EXPECT_EQ(edit.YN(3), 40);
  edit.FirstPoint(2);
  EXPECT_EQ(edit.X(), 4000);
  LONGPOINT offset{1, 2};
  ASSERT_EQ(edit.RelocateObject(&offset, 0), 1);
  EXPECT_EQ(edit.XN(1), 4001);  // point 1 of a circle moves without the flag
  EXPECT_EQ(edit.XN(2), 300);
  // Subject 1 has now been shifted by both calls: -970 + 1 + 1 = -968. The call leaves its last
  // point current, which is why X can be read straight away.
  ASSERT_EQ(edit.RelocateSubject(1, &offset), 1);
  EXPECT_EQ(edit.PointNumber(), 3);
  EXPECT_EQ(edit.X(), -968);
}

TEST(VectorEdit, SizeAndBorderUseTheScaleOfTheOtherAxisWhenOneIsMissing) {
  SignBytes s;
  s.Word(36, 20000);  // horizontal scale 2
  s.Word(24, 0);      // no vertical scale
  s.Subject(0, {-100, -50, 300, 150, 0, 0});
  TVectorImageEdit edit(s.Record());
  IMAGESIZE size = {};
  size.Flags = 0x100;
  ASSERT_EQ(edit.GetImageSize(&size), 1);
  EXPECT_EQ(size.Height, 500);
  // X runs from -100 to 300 and is doubled: offset 200, length 800. Y runs from -50 to 150 and
  // comes out as it is: offset 50, extent 200.
  EXPECT_EQ(size.OffsetA, 200);
  EXPECT_EQ(size.OffsetB, 50);
  EXPECT_EQ(size.Length, 800);
  EXPECT_EQ(size.Extent, 200);
  // The caller's 0x100 is kept, and 4 is added to it.
  EXPECT_EQ(size.Flags, 0x104);
  ASSERT_EQ(edit.Border(), 1);
  EXPECT_EQ(int32_t(Get32(edit.Address() + 48)), 600);  // |300| x 2
}

TEST(VectorEdit, ColoursTurnBetweenPaletteIndexesAndValues) {
  const uint32_t table[3] = {0x0000FF, 0x00FF00, 0xFF0000};  // red, green, blue
  SignBytes values;
  values.Subject(0, Points(3, 0), 0x000080).Subject(0, Points(3, 0), 0xF00000);
  TVectorImageEdit edit(values.Record());
  EXPECT_EQ(edit.KindPalette(), 2);
  // The sign holds colour values already (kind 2), so turning indexes into values is refused.
  EXPECT_EQ(edit.SCR2PRN(3, table), 0);
  // Each value becomes the zero-based index of the closest table colour, marked by 0xF0000000:
  // 0x000080 goes to red, index 0, and 0xF00000 to blue, index 2.
  ASSERT_EQ(edit.PRN2SCR(3, table), 1);
  EXPECT_EQ(edit.KindPalette(), 1);
  edit.DescPointSubject(1);
  EXPECT_EQ(Get32(edit.Parm()), 0xF0000000u);
  edit.DescPointSubject(2);
  EXPECT_EQ(Get32(edit.Parm()), 0xF0000002u);
  EXPECT_EQ(edit.PRN2SCR(3, table), 0);  // already palette indexes
  ASSERT_EQ(edit.SCR2PRN(2, table), 1);  // index 2 is beyond the table: its first colour
  edit.DescPointSubject(2);
  EXPECT_EQ(Get32(edit.Parm()), 0x0000FFu);
  EXPECT_EQ(TVectorImageEdit::GetIndexColor(0x00FE01, table, 3), 0xF0000001u);
  EXPECT_EQ(TVectorImageEdit::GetIndexColor(0x00FE01, table, 0), 0xF0000000u);
  // Subject 1 holds the plain value 0x0000FF at this point and comes out in index form, as index
  // 255.
  EXPECT_EQ(edit.CorrectScrColor(300), 1);
  edit.DescPointSubject(1);
  EXPECT_EQ(Get32(edit.Parm()), 0xF0000000u + 0xFF);
}

TEST(VectorEdit, BlocksRunFromAnOpeningToTheNextClosingSubject) {
  SignBytes s;
  s.Subject(0, Points(3, 0))
      .Subject(101, {})
      .Subject(0, Points(3, 10))
      .Subject(103, {})
      .Subject(101, {})
      .Subject(1, Points(1, 0))
      .Subject(102, {})
      .Subject(103, {})
      .Subject(101, {});  // no closing subject: no block
  TVectorImageEdit edit(s.Record());
  edit.DescPointSubject(1);
  // The blocks are subjects 2 to 4 and 5 to 8. Kind 101 opens and 103 closes; the 102 in subject 7
  // does not end its block, and both markers count in the size of 4.
  EXPECT_EQ(edit.GetBlockCount(), 2);
  EXPECT_EQ(edit.BlockFirstSubject(2), 5);
  EXPECT_EQ(edit.GetBlockSize(2), 4);
  EXPECT_EQ(edit.GetBlockNumber(7), 2);
  EXPECT_EQ(edit.GetBlockNumber(9), 0);
  // The block queries walk the subjects but leave the current one where it was.
  EXPECT_EQ(edit.SubjectNumber(), 1);
  // The opening marker has no points, so the first point of block 1 lies in subject 3.
  ASSERT_NE(edit.BlockFirstPoint(1), nullptr);
  EXPECT_EQ(edit.SubjectNumber(), 3);
  EXPECT_EQ(edit.X(), 10);
  EXPECT_EQ(edit.BlockFirstSubject(3), 0);
}

TEST(VectorEdit, CopiesOwnTheirBuffers) {
  SignBytes s;
  s.Subject(0, Points(3, 0));
  TVectorImageEdit a(s.Record());
  TVectorImageEdit b(a);
  ASSERT_NE(b.Address(), a.Address());
  b.FirstPoint(1);
  b.X(77);
  a.FirstPoint(1);
  EXPECT_EQ(a.X(), 0);
  // The copy's current point has the same offset but lies in the copy's own buffer.
  EXPECT_EQ(b.CurrentPoint(), b.Address() + (a.CurrentPoint() - a.Address()));
  TVectorImageEdit c;
  c = b;
  c.FirstPoint(1);
  EXPECT_EQ(c.X(), 77);
}

// Crafted lengths and counts are never walked past the record or buffer.
TEST(VectorEdit, CraftedSignsAreContained) {
  SignBytes s;
  s.Subject(0, Points(3, 0)).Subject(1, Points(4, 0)).Subject(6, {100, 100, 300, 300});
  const std::vector<char> good = s.bytes;
  // A fixed seed gives the same rounds on each run, so a round number in a failure can be
  // repeated.
  std::mt19937 random(14);
  for (int round = 0; round < 3000; ++round) {
    std::vector<char> bytes = good;
    int flips = 1 + int(random() % 4);
    for (int f = 0; f < flips; ++f) {
      size_t at = random() % bytes.size();
      bytes[at] = char(random() % 5 == 0 ? 0xFF : random());
    }
    // Every seventh round also claims up to 999 subjects where three are present.
    if (round % 7 == 0) Put32(bytes.data() + 52, random() % 1000);
    // The 64 spare bytes let a damaged length reach past the record and still lie inside the
    // buffer.
    std::vector<char> buffer(bytes.size() + 64, 0);
    std::memcpy(buffer.data(), bytes.data(), bytes.size());
    TVectorImageEdit edit;
    edit.SetBuffer(reinterpret_cast<IMGVECTOREX*>(buffer.data()), int(buffer.size()));
    // Number 0 is tried as well; the limit of 8 keeps a huge damaged count from making the loop
    // endless.
    for (int n = 0; n <= edit.PolyCount() && n < 8; ++n) {
      edit.FirstPoint(n);
      edit.LastPoint(n);
      edit.SeekNearPoint(n, 1, 1, 1);
    }
    edit.SeekNearPoint(3, 3);
    edit.KindPalette();
    edit.GetBlockCount();
    IMAGESIZE size;
    edit.GetImageSize(&size);
    edit.Border();
    int result = edit.CorrectVector();
    EXPECT_GE(result, -1);
    EXPECT_LE(result, 1);
    // After the repair every subject lies in the record.
    if (edit.Length() >= 56 && edit.Length() <= int(buffer.size())) {
      int count = edit.PolyCount();
      for (int n = 1; n <= count; ++n) ASSERT_NE(edit.DescPointSubject(n), nullptr) << round;
    }
    LONGPOINT offset{5, 5};
    edit.RelocateObject(&offset, 0);
    edit.DeleteEqualPoint();
  }
}

}  // namespace
}  // namespace kst::test
