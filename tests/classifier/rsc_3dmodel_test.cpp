// 3D sign models and the decorated sign editor.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "classifier/kst_rsc_3dmodel.h"
#include "classifier/kst_rsc_edit_decor.h"

namespace {

using kst::FIXATION;
using kst::IMAGEHEAD;
using kst::IMG3DPOINT;
using kst::TDecorImageEdit;
using kst::TDrawModel;
using kst::TEditModel;

// The lengths fit together: 8 form points of 24 bytes make 192, the submodel takes 176 + 192 =
// 368, and 648 - 192 - 368 leaves 88 bytes ahead of them.
TEST(Model3D, DefaultModelAndLoads) {
  TEditModel model;
  ASSERT_EQ(1, model.Create());
  EXPECT_EQ(4096, model.CapacityBytes());
  TDrawModel reader(model.Address());
  EXPECT_EQ(1, reader.IsCorrect());
  EXPECT_EQ(648, reader.Length());
  EXPECT_EQ(8, reader.PointCount());
  EXPECT_EQ(1, reader.SubmodelCount());
  EXPECT_EQ(368, reader.SubmodelLength(1));
  EXPECT_EQ(8, reader.SubmodelPointCount(1));
  // Submodels are numbered from 1; a number outside the range gives a null pointer or a zero
  // length.
  EXPECT_EQ(nullptr, reader.SubmodelPoints(2));
  EXPECT_EQ(0, reader.SubmodelLength(0));
  EXPECT_DOUBLE_EQ(20.0, kst::Get3D<double>(model.Address(), 40));
  EXPECT_DOUBLE_EQ(10.0, reader.Points()[3].Z);
  EXPECT_EQ(0x4F0000, reader.SubmodelHead(1)->Key);

  // A wrong magic leaves the editor as it was.
  std::vector<char> bad(reinterpret_cast<char*>(model.Address()), reinterpret_cast<char*>(model.Address()) + 648);
  kst::Put3D<int32_t>(bad.data(), 0, 0x73DA73DB);
  // One section is two points, so the model shrinks to 88 + 48 + 368 = 504 bytes. That makes an
  // untouched model distinguishable from the 648-byte default expected after the second failed
  // load.
  model.ReplaceFormPoint(0, 1, reader.Points());
  int length = model.Length();
  EXPECT_EQ(0, model.Load(reinterpret_cast<kst::M3DMODEL*>(bad.data())));
  EXPECT_EQ(length, model.Length());
  // A reader over a wrong record leaves the default model.
  TDrawModel wrong(bad.data());
  EXPECT_EQ(0, model.Load(wrong));
  EXPECT_EQ(648, model.Length());

  // 6000 bytes into a 4096-byte buffer.
  std::vector<char> big(6000, 0);
  // The copy brings the wrong magic along, so both the magic and the length are written after it.
  std::memcpy(big.data(), bad.data(), 648);
  kst::Put3D<int32_t>(big.data(), 0, kst::kModelIdent);
  kst::Put3D<int32_t>(big.data(), 4, 6000);
  EXPECT_EQ(6000, model.Load(reinterpret_cast<kst::M3DMODEL*>(big.data())));
  EXPECT_EQ(6000, model.CapacityBytes());
}

TEST(Model3D, FormAndSubmodelEdits) {
  TEditModel model;
  model.Create();
  // Each pair of points is one section, so six points make three sections forming a closed
  // triangle.
  IMG3DPOINT three[6] = {{0, 0, 0}, {1, 1, 0}, {1, 1, 0}, {1, 0, 1}, {1, 0, 1}, {0, 0, 0}};
  ASSERT_EQ(1, model.ReplaceFormPoint(0, 3, three));
  // Two points fewer than the default eight: 648 - 2 * 24 = 600.
  EXPECT_EQ(600, model.Length());
  EXPECT_EQ(6, model.PointCount());
  EXPECT_EQ(8, model.SubmodelPointCount(1));  // the block moved down intact
  // A section rated 1 against an existing one changes nothing.
  IMG3DPOINT reversed[2] = {three[1], three[0]};
  std::vector<char> before(reinterpret_cast<char*>(model.Address()), reinterpret_cast<char*>(model.Address()) + 600);
  EXPECT_EQ(1, TEditModel::CompareSection(three, reversed));
  // A duplicate section still returns 1, so the return value does not tell whether the form grew;
  // the byte comparison does.
  EXPECT_EQ(1, model.AppendFormPoint(0, reversed));
  EXPECT_EQ(0, std::memcmp(before.data(), model.Address(), 600));
  IMG3DPOINT fresh[2] = {{-5, -5, -5}, {-6, -7, -5}};
  EXPECT_EQ(1, model.AppendFormPoint(0, fresh));
  EXPECT_EQ(648, model.Length());
  // A submodel without cut leaves the first submodel's form alone.
  std::vector<char> sub(176 + 24 * 2, 0);
  auto* head = reinterpret_cast<IMAGEHEAD*>(sub.data());
  head->Length = static_cast<int32_t>(sub.size());
  head->PointCount = 2;
  // The buffer starts zeroed, so offsets and angles are already neutral, but a scale must be 1 to
  // leave coordinates unchanged.
  head->Fixation.ScaleX = head->Fixation.ScaleY = head->Fixation.ScaleZ = 1;
  // The points are copied out first because the pointer leads into the model's own record, which
  // the append edits.
  std::vector<IMG3DPOINT> form(model.SubmodelPoints(1), model.SubmodelPoints(1) + 8);
  ASSERT_EQ(1, model.AppendSubmodel(0, head));
  EXPECT_EQ(2, model.SubmodelCount());
  EXPECT_EQ(0, std::memcmp(form.data(), model.SubmodelPoints(1), sizeof(IMG3DPOINT) * 8));
  // With two submodels the base form is not replaced.
  EXPECT_EQ(0, model.ReplaceFormPoint(0, 1, three));
  // Growth beyond 262,144 bytes fails and changes nothing.
  std::vector<char> huge(262144, 0);
  auto* large = reinterpret_cast<IMAGEHEAD*>(huge.data());
  // The submodel alone is under the limit; 262,044 bytes plus at least the 648 already held is
  // what exceeds it. The buffer really has that many bytes, so the stated length is honest.
  large->Length = 262144 - 100;
  int length = model.Length();
  EXPECT_EQ(0, model.AppendSubmodel(0, large));
  EXPECT_EQ(length, model.Length());
}

TEST(Model3D, CompareSectionAndCutting) {
  // This section runs along Z only, so its two ends coincide in X and Y. Both sections lie at Y =
  // 0, yet the rating is 0.
  IMG3DPOINT vertical[2] = {{0, 0, 0}, {0, 0, 5}};
  IMG3DPOINT other[2] = {{1, 0, 0}, {2, 0, 0}};
  EXPECT_EQ(0, TEditModel::CompareSection(vertical, other));
  IMG3DPOINT a[2] = {{0, 1, 0}, {4, 3, 0}};
  // The only near match between the two sections is in Y, 1 against 1.0005, and the rating is 2.
  IMG3DPOINT b[2] = {{7, 1.0005, 2}, {9, 8, 1}};
  EXPECT_EQ(2, TEditModel::CompareSection(a, b));
  // FixPoint: a quarter turn about Z then scale and offset.
  IMG3DPOINT p{1, 0, 0};
  // The order matters: (1, 0, 0) turns to (0, 1, 0), scales to (0, 2, 0), then moves to (10, 22,
  // 30). Moving before scaling would give (20, 42, 60).
  FIXATION f{10, 20, 30, 0, 0, 90, 2, 2, 2};
  TEditModel::FixPoint(&p, &f);
  EXPECT_NEAR(10, p.X, 1e-12);
  EXPECT_NEAR(22, p.Y, 1e-12);
  EXPECT_NEAR(30, p.Z, 1e-12);
  // A cutting form of 600 points uses its first 512 and stays in bounds.
  TEditModel model;
  model.Create();
  std::vector<IMG3DPOINT> cutting(600);
  for (size_t i = 0; i < cutting.size(); ++i)
    cutting[i] = IMG3DPOINT{static_cast<double>(i % 20), 0, static_cast<double>(i % 7)};
  FIXATION identity{0, 0, 0, 0, 0, 0, 1, 1, 1};
  EXPECT_EQ(1, model.CuttingSubmodel(0, 600, cutting.data(), &identity));
  TDrawModel reader(model.Address());
  EXPECT_LE(reader.SubmodelPointCount(1), 512);
  EXPECT_EQ(0, model.CuttingSubmodel(0, 4, nullptr, &identity));
}

// There are no expected values here: the test passes if 3000 damaged records are read and edited
// without a crash or a memory checker's report.
TEST(Model3D, DamagedModelsStayContained) {
  TEditModel good;
  good.Create();
  std::mt19937 rng(11);
  for (int round = 0; round < 3000; ++round) {
    std::vector<char> bytes(reinterpret_cast<char*>(good.Address()), reinterpret_cast<char*>(good.Address()) + 648);
    // Offsets run up to 643, so a four-byte write ends inside the 648 bytes. The random shift
    // mixes small and huge values of both signs.
    for (int k = 0; k < 3; ++k)
      kst::Put3D<int32_t>(bytes.data(), static_cast<ptrdiff_t>(rng() % 644), static_cast<int32_t>(rng()) >> (rng() % 31));
    // The magic is restored so the damage is not rejected at the first check, and the length is
    // capped at 648 because the reader gets a bare pointer and cannot know the buffer's size.
    kst::Put3D<int32_t>(bytes.data(), 0, kst::kModelIdent);
    kst::Put3D<int32_t>(bytes.data(), 4, std::min<int32_t>(kst::Get3D<int32_t>(bytes.data(), 4), 648));
    TDrawModel reader(bytes.data());
    for (int n = 0; n < 4; ++n) {
      reader.SubmodelLength(n);
      reader.SubmodelPointCount(n);
      // A non-null pointer must come with a count of at least 1, or the index becomes -1. The
      // volatile target keeps the compiler from dropping the read of the last point.
      if (IMG3DPOINT* pts = reader.SubmodelPoints(n)) {
        volatile double x = pts[reader.SubmodelPointCount(n) - 1].X;
        (void)x;
      }
    }
    TEditModel edit;
    if (edit.Load(reinterpret_cast<kst::M3DMODEL*>(bytes.data()))) {
      IMG3DPOINT s[2] = {{0, 0, 0}, {1, 1, 1}};
      edit.AppendFormPoint(0, s);
      FIXATION identity{0, 0, 0, 0, 0, 0, 1, 1, 1};
      edit.CuttingSubmodel(0, 2, s, &identity);
    }
  }
  SUCCEED();
}

// One sign is carried through the whole test, so each expected length builds on the loads before
// it, and the final loop damages copies of the result.
TEST(DecorEditor, PartsAndConversion) {
  TDecorImageEdit sign;
  ASSERT_EQ(1, sign.Create());
  EXPECT_EQ(64, sign.Length());
  for (int n = 1; n <= 8; ++n) {
    ASSERT_NE(nullptr, sign.GoPart(n));
    EXPECT_EQ(127, sign.Number());
    EXPECT_EQ(0, sign.ParmLength());
  }
  std::vector<char> line(100, 7);
  ASSERT_EQ(1, sign.LoadPart(100, 128, line.data(), 1));
  // An empty sign takes 64 bytes and the part adds its 100 bytes of parameters.
  EXPECT_EQ(164, sign.Length());
  sign.GoPart(1);
  EXPECT_EQ(100, sign.ParmLength());
  EXPECT_EQ(0, sign.IsVect());
  EXPECT_EQ(0, sign.LoadPart(100, 128, line.data(), 3));  // only 61 and 149 there
  EXPECT_EQ(164, sign.Length());
  std::vector<char> vector(56, 0);
  kst::Put3D<int32_t>(vector.data(), 0, 56);
  ASSERT_EQ(1, sign.LoadPart(56, 149, vector.data(), 3));
  // No GoPart is needed: the part just loaded is the current one.
  EXPECT_EQ(1, sign.IsVect());
  EXPECT_EQ(220, sign.Length());
  ASSERT_EQ(1, sign.LoadPart(40, 128, line.data(), 1));  // replaced
  // Replacing swaps 100 bytes for 40, so 220 becomes 160.
  EXPECT_EQ(160, sign.Length());
  char out[64];
  // A buffer one byte too small gets nothing, not a cut part; a fitting one returns the byte
  // count.
  EXPECT_EQ(0, sign.UnloadPart(out, 55, 3));
  EXPECT_EQ(56, sign.UnloadPart(out, 56, 3));
  // Growing past the own 4,096 bytes moves to 20,480.
  std::vector<char> large(5000, 1);
  ASSERT_EQ(1, sign.LoadPart(5000, 149, large.data(), 5));
  sign.GoPart(5);
  EXPECT_EQ(5000, sign.ParmLength());
  EXPECT_EQ(149, sign.Number());
  // A caller's buffer of 128 bytes does not grow.
  std::vector<char> small(128, 0);
  TDecorImageEdit fixed(small.data(), 128);
  fixed.Create();
  // The empty sign uses 64 of the 128 bytes. Another 100 cannot fit, while 60 brings the total to
  // 124.
  EXPECT_EQ(0, fixed.LoadPart(100, 128, line.data(), 1));
  EXPECT_EQ(1, fixed.LoadPart(60, 128, line.data(), 1));

  // The older form: base 300, part 6 a vector sign of nominal size 500.
  std::vector<char> old(8 + 5 * 4 + (4 + 56) + 2 * 4, 0);
  kst::Put3D<uint32_t>(old.data(), 0, static_cast<uint32_t>(old.size()));
  kst::Put3D<int32_t>(old.data(), 4, 300);
  size_t at = 8;
  for (int k = 1; k <= 8; ++k) {
    if (k == 6) {
      kst::Put3D<uint16_t>(old.data(), at, 60);
      kst::Put3D<uint16_t>(old.data(), at + 2, 149);
      kst::Put3D<int32_t>(old.data(), at + 4, 56);
      // Byte 16 of the part is byte 12 of its parameters, after the 4-byte part head.
      kst::Put3D<int32_t>(old.data(), at + 16, 500);
      at += 60;
    } else {
      kst::Put3D<uint16_t>(old.data(), at, 4);
      kst::Put3D<uint16_t>(old.data(), at + 2, 127);
      at += 4;
    }
  }
  TDecorImageEdit converted;
  // The result is the 64 bytes of an empty sign plus the 56 of part 6. The value at byte 20 is the
  // base and nominal size together, 300 + 500 = 800.
  EXPECT_EQ(120, converted.Load(reinterpret_cast<IMGDECORATELINE*>(old.data())));
  EXPECT_EQ(800, kst::Get3D<int32_t>(converted.Address(), 20));
  EXPECT_EQ(0, kst::Get3D<int32_t>(converted.Address(), 24));
  EXPECT_EQ(1, converted.Address()[28]);
  // A damaged record's parts are read within its length.
  kst::Put3D<uint16_t>(old.data(), 8 + 20, 60000);
  TDecorImageEdit damaged;
  damaged.Load(reinterpret_cast<IMGDECORATELINE*>(old.data()));
  EXPECT_GE(damaged.Length(), 64);
  std::mt19937 rng(3);
  for (int round = 0; round < 2000; ++round) {
    std::vector<char> bytes(sign.Address(), sign.Address() + sign.Length());
    for (int k = 0; k < 3; ++k) bytes[rng() % bytes.size()] = static_cast<char>(rng());
    // The record's total length is the caller's promise; the parts inside
    // it are what is damaged.
    kst::Put3D<int32_t>(bytes.data(), 0, static_cast<int32_t>(rng() % (bytes.size() + 1)));
    TDecorImageEdit e;
    e.Load(reinterpret_cast<IMGDECORATE*>(bytes.data()));
    for (int n = 1; n <= 8; ++n) e.UnloadPart(out, sizeof out, n);
    // The number may be 0, which is outside the valid 1 to 8, so deletion is tried with a bad
    // number too.
    e.DeletePart(static_cast<int>(rng() % 9));
  }
}

}  // namespace
