// Measures of signs through the exported functions: base colours of
// primitives and kinds, the semantics that signs show, and turned frames.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <cstring>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_sign_measures.h"
#include "classifier/kst_rsc_sign_size.h"
#include "classifier/kst_rsc_signs.h"
#include "kstmap/rsc.h"
#include "kstmap/rscsigns.h"
#include "rsc_api_fixture.h"

namespace kst::test {
namespace {

using RscSignMeasures = RscApiTest;

// Builds binary parameters by appending. Numbers are copied from memory, so they have the byte
// order of the machine, and no padding is put between fields. The appending methods return the
// object itself, which lets a record be written as one chain.
class Bytes {
 public:
  Bytes& U32(uint32_t v) { return Raw(&v, 4); }
  Bytes& U16(uint16_t v) { return Raw(&v, 2); }
  Bytes& U8(uint8_t v) { return Raw(&v, 1); }
  Bytes& Zeros(size_t n) {
    b_.insert(b_.end(), n, 0);
    return *this;
  }
  Bytes& Add(const std::vector<char>& v) {
    b_.insert(b_.end(), v.begin(), v.end());
    return *this;
  }
  // Overwrites four bytes that are already there; at + 4 must not pass the current size.
  void Set32(size_t at, uint32_t v) { std::memcpy(b_.data() + at, &v, 4); }
  // The reference lives no longer than the builder. Callers that end a chain on a temporary with
  // Get() must store the result in a vector, as the tests do, and not in a reference.
  const std::vector<char>& Get() const { return b_; }
  const char* Data() const { return b_.data(); }

 private:
  Bytes& Raw(const void* p, size_t n) {
    const char* c = static_cast<const char*>(p);
    b_.insert(b_.end(), c, c + n);
    return *this;
  }
  std::vector<char> b_;
};

// A graphic description of {function, parameters} elements.
std::vector<char> Draw(const std::vector<std::pair<int, std::vector<char>>>& elements) {
  // The head takes 12 bytes, with the total length at byte 4 and the element count at byte 8. The
  // length is written as 0 first and patched once the elements are in. One line with 8 bytes of
  // parameters gives 12 + 12 = 24.
  Bytes d;
  d.U32(0x7FFF7FFE).U32(0).U16(uint16_t(elements.size())).U16(0);
  // An element's length includes its own 4 bytes of length and function, so 8 bytes of parameters
  // are stored as 12.
  for (const auto& [f, p] : elements) d.U16(uint16_t(4 + p.size())).U16(uint16_t(f)).Add(p);
  std::vector<char> out = d.Get();
  uint32_t length = uint32_t(out.size());
  std::memcpy(out.data() + 4, &length, 4);
  return out;
}

std::vector<char> Word(uint32_t v) { return Bytes().U32(v).Get(); }

// A vector sign of subjects {image byte, parameters} with one point each.
std::vector<char> Vector(const std::vector<std::pair<int, std::vector<char>>>& subjects) {
  // The subject count follows 52 zero bytes. Unlike in Draw, the length in a subject covers the
  // parameters alone, without the 4 bytes before them. The last three words are the point count
  // and one point at zero.
  Bytes v;
  v.Zeros(52).U32(uint32_t(subjects.size()));
  for (const auto& [image, p] : subjects) v.U8(1).U8(uint8_t(image)).U16(uint16_t(p.size())).Add(p).U32(1).U32(0).U32(0);
  return v.Get();
}

// A text subject (160) showing the value of a semantic (its ninth word).
std::vector<char> TextSubject(uint32_t colour, uint32_t semantic) {
  // The colour and 28 zero bytes fill words one to eight, which puts the semantic at byte 32. Code
  // 0 there means that the text shows no semantic.
  Bytes p;
  p.U32(colour).Zeros(28).U32(semantic);
  return p.Get();
}

// A mark (143) of one layer per mask: n = size / 250 cells a side, rows of
// whole bytes, highest bit first.
std::vector<char> Mark(int size, int anchor1, int anchor2, const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& layers) {
  // Five words come before the layers. The mask sizes are not checked here, so the caller has to
  // match them: size 8000 is 32 cells a side, 4 bytes a row and 128 bytes a layer; size 2000 is 8
  // cells and 8 bytes.
  Bytes m;
  m.U32(0).U32(uint32_t(layers.size())).U32(uint32_t(size)).U32(uint32_t(anchor1)).U32(uint32_t(anchor2));
  for (const auto& [colour, mask] : layers) {
    m.U32(colour);
    for (uint8_t b : mask) m.U8(b);
  }
  return m.Get();
}

TEST_F(RscSignMeasures, BaseColoursOfPrimitives) {
  TMapRsc* r = rsc_.get();
  std::vector<uint8_t> lit(128, 0), dark(128, 0x80);  // 0x80 alone does not count
  lit[5] = 0x01;
  // The upper layer has nothing that counts as lit, so the search has to go back to the first
  // layer and its 0x11.
  std::vector<char> twoLayers = Mark(8000, 0, 0, {{0x11, lit}, {0x22, dark}});
  // Colour layers of 132 bytes for the base colour.
  struct Case {
    const char* what;
    int function;
    std::vector<char> params;
    // Two results must be kept apart: kNoColour for a function without a colour or parameters that
    // are too short, and 0 for a palette number past the end. In the draw list, function 999 has
    // no colour and is passed over, so the fill before it answers.
    uint32_t colour;
  } cases[] = {
      {"line", 128, Bytes().U32(0x123456).U32(300).Get(), 0x123456},
      {"hatch word 16", 153, Bytes().Zeros(16).U32(0xABCDEF).Get(), 0xABCDEF},
      {"mark: last layer with a lit cell", 143, twoLayers, 0x11},
      {"single-layer mark", 143, Mark(8000, 0, 0, {{0x33, dark}}), 0x33},
      {"draw list: last element with a colour", 147,
       Draw({{128, Bytes().U32(0x0000FF).U32(1).Get()}, {135, Word(0xFF0000)}, {999, Word(7)}}), 0xFF0000},
      {"vector: the last area first", 149, Vector({{135, Word(0x0A)}, {128, Word(0x0B)}}), 0x0A},
      {"vector: else the last line or text", 149, Vector({{128, Word(0x0B)}, {160, TextSubject(0x0C, 0)}}), 0x0C},
      {"palette reference", 128, Bytes().U32(0xF000000D).U32(1).Get(), 13 * 0x00101010u},
      {"palette reference beyond the colours", 128, Bytes().U32(0xF0000100).U32(1).Get(), 0},
      {"no colour", 999, Word(5), kNoColour},
      {"too short", 153, Word(5), kNoColour},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rscGetBasePrimColor(r, c.function, c.params.data(), c.params.size()), c.colour);
  }
}

TEST_F(RscSignMeasures, BaseColourOfAKindFollowsItsLocalization) {
  // The area fill stands between two lines with different colours, so the three possible picks can
  // be told apart: 0xA for the first element, 0xB for the fill, 0xC for the last.
  const std::vector<char> list =
      Draw({{128, Bytes().U32(0xA).U32(1).Get()}, {135, Word(0xB)}, {128, Bytes().U32(0xC).U32(1).Get()}});
  ASSERT_NE(rscSetTabPar(rsc_.get(), kArea, int(list.size()), 147, list.data()), nullptr);
  ASSERT_NE(rscSetTabPar(rsc_.get(), kLine, int(list.size()), 147, list.data()), nullptr);
  EXPECT_EQ(mapGetRscObjectBaseColor(h_, kArea, 0), 0xB);  // the area fill's colour
  EXPECT_EQ(mapGetRscObjectBaseColor(h_, kLine, 0), 0xC);  // the last line element's
  // A library sign's description is walked the same way.
  Bytes library;
  // The description starts at byte 16, behind the library head. The head is left zero, so the
  // colour must come from the description alone.
  library.Zeros(16).Add(list);
  ASSERT_NE(rscSetTabPar(rsc_.get(), kLine, int(library.Get().size()), 250, library.Data()), nullptr);
  EXPECT_EQ(mapGetRscObjectBaseColor(h_, kLine, 0), 0xC);
  // A simple sign gives its own colour; print flag without a print sign: the screen sign.
  const std::vector<char> line = Bytes().U32(0x77).U32(1).Get();
  ASSERT_NE(rscSetTabPar(rsc_.get(), kLine, 8, 128, line.data()), nullptr);
  EXPECT_EQ(mapGetRscObjectBaseColor(h_, kLine, 1), 0x77);
  EXPECT_EQ(mapGetRscObjectBaseColor(h_, 9999, 0), 0);
  // The error is read from the open handle right after the failed call, before another call on
  // that handle could change it.
  EXPECT_EQ(mapGetRscError(h_), 60105);
  EXPECT_EQ(mapGetRscObjectBaseColor(0, kLine, 0), 0);
}

TEST_F(RscSignMeasures, SemanticsThatSignsShow) {
  // Only one of the two texts names a semantic, and the line shows none, hence a count of 1 for
  // the screen sign.
  const std::vector<char> screen = Vector({{128, Word(1)}, {160, TextSubject(2, 9)}, {160, TextSubject(2, 0)}});
  // The texts sit in a vector sign inside a draw list, so the search has to go down two levels to
  // find 4 and 9.
  const std::vector<char> print =
      Draw({{149, Vector({{160, TextSubject(3, 4)}, {160, TextSubject(3, 9)}})}, {128, Bytes().U32(1).U32(1).Get()}});
  ASSERT_NE(rscSetTabPar(rsc_.get(), kPoint, int(screen.size()), 149, screen.data()), nullptr);
  ASSERT_NE(rscSetTabPrn(rsc_.get(), kPoint, int(print.size()), 147, print.data()), nullptr);
  int32_t codes[8] = {};
  // The third argument picks the sign: 0 for the screen, 1 for print, 2 for both, with the codes
  // of the screen sign first.
  EXPECT_EQ(mapGetRscObjectLabelSemantics(h_, kPoint, 0, 8, codes), 1);
  EXPECT_EQ(codes[0], 9);
  EXPECT_EQ(mapGetRscObjectLabelSemantics(h_, kPoint, 1, 8, codes), 2);
  EXPECT_EQ(codes[0], 4);
  EXPECT_EQ(codes[1], 9);
  // Clearing the array keeps codes left by the previous call from passing as new output.
  std::memset(codes, 0, sizeof codes);
  EXPECT_EQ(mapGetRscObjectLabelSemantics(h_, kPoint, 2, 8, codes), 2);  // each code once
  EXPECT_EQ(codes[0], 9);
  EXPECT_EQ(codes[1], 4);
  std::memset(codes, 0, sizeof codes);
  // The last place of the array gets no code: with a size of 2 one code is stored, while the
  // result still counts both. The call below, with size 0 and no array, is the way to ask for the
  // count first.
  EXPECT_EQ(mapGetRscObjectLabelSemantics(h_, kPoint, 2, 2, codes), 2);  // room for one, all counted
  EXPECT_EQ(codes[0], 9);
  EXPECT_EQ(codes[1], 0);
  EXPECT_EQ(mapGetRscObjectLabelSemantics(h_, kPoint, 2, 0, nullptr), 2);
  EXPECT_EQ(mapGetRscObjectLabelSemantics(h_, kLine, 2, 8, codes), 0);
  EXPECT_EQ(mapGetRscObjectLabelSemantics(0, kPoint, 2, 8, codes), 0);
}

// Takes exactly four corners as X, Y pairs and compares them in order, so a frame that starts at
// another corner fails. The tolerance leaves room for rounding in the sine and cosine of turned
// frames.
void ExpectCorners(const IMAGEFRAME& f, const std::vector<std::pair<double, double>>& corners) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(f.Points[i].X, corners[size_t(i)].first, 1e-6) << "corner " << i;
    EXPECT_NEAR(f.Points[i].Y, corners[size_t(i)].second, 1e-6) << "corner " << i;
  }
}

TEST_F(RscSignMeasures, FramesOfMarksVectorsAndLibrarySigns) {
  IMAGEFRAME f;
  const std::vector<char> line = Bytes().U32(1).U32(1).Get();
  // A line has no extent of its own as a mark and gets a fixed square of 8000; the angle of 1.0
  // leaves it unturned.
  ASSERT_EQ(mapGetRscMarkFrame(h_, 128, line.data(), 1.0, &f), 1);
  ExpectCorners(f, {{0, 0}, {0, 8000}, {8000, 8000}, {8000, 0}});

  // An 8 by 8 mark with cells lit at row 2 column 3 and row 5 column 6.
  std::vector<uint8_t> mask(8, 0);
  // The highest bit is column 0, so column 3 is 0x80 >> 3 = 0x10, and with one byte a row the
  // index is the row.
  mask[2] = 0x80 >> 3;
  mask[5] = 0x80 >> 6;
  const std::vector<char> mark = Mark(2000, 1000, 500, {{1, mask}});
  ASSERT_EQ(mapGetRscMarkFrame(h_, 143, mark.data(), 0.7, &f), 1);  // the angle is not applied
  // X is the first anchor minus row * 250, Y is column * 250 minus the second anchor. Rows 2 and 5
  // give 1000 - 500 = 500 and 1000 - 1250 = -250; columns 3 and 6 give 750 - 500 = 250 and 1500 -
  // 500 = 1000.
  ExpectCorners(f, {{500, 250}, {500, 1000}, {-250, 1000}, {-250, 250}});
  const std::vector<char> list = Draw({{128, line}, {143, mark}});
  ASSERT_EQ(mapGetRscMarkFrame(h_, 147, list.data(), 0, &f), 1);
  // The line's square of 8000 does not widen the result: the mark in the list decides the frame.
  ExpectCorners(f, {{500, 250}, {500, 1000}, {-250, 1000}, {-250, 250}});
  const std::vector<char> blank = Mark(2000, 1000, 500, {{1, std::vector<uint8_t>(8, 0)}});
  ASSERT_EQ(mapGetRscMarkFrame(h_, 143, blank.data(), 0, &f), 1);
  // Without a lit cell both bounds fall on row 0 and column 0, so the four corners meet in one
  // point, 1000 - 0 and 0 - 500.
  ExpectCorners(f, {{1000, -500}, {1000, -500}, {1000, -500}, {1000, -500}});

  // Vector and library signs are measured by the subsystems that own them.
  TSignSizeServices saved = SignSizeServices();
  SignSizeServices().VectorSize = [](const IMGVECTOREX*, size_t, IMAGESIZE* s, TMapRsc*) {
    s->OffsetA = 100, s->OffsetB = 200, s->Length = 1000, s->Extent = 400;
    return 1;
  };
  SignSizeServices().LibraryFrame = [](const IMGLIBRARY*, size_t, FRAME* r) {
    *r = FRAME{-10, -20, 30, 40};
    return 1;
  };
  const std::vector<char> vector = Vector({{128, Word(1)}});
  ASSERT_EQ(mapGetRscMarkFrame(h_, 149, vector.data(), 0, &f), 1);
  // Y runs from -OffsetA to Length - OffsetA, that is -100 to 900, and X from OffsetB to OffsetB -
  // Extent, that is 200 to -200.
  ExpectCorners(f, {{200, -100}, {200, 900}, {-200, 900}, {-200, -100}});
  ASSERT_EQ(mapGetRscMarkFrame(h_, 149, vector.data(), std::numbers::pi / 2, &f), 1);
  // A quarter turn takes (x, y) to (-y, x): the corner (200, -100) becomes (100, 200).
  ExpectCorners(f, {{100, 200}, {-900, 200}, {-900, -200}, {100, -200}});
  const std::vector<char> library = Bytes().U32(16).U32(0).U32(1).U32(5).Get();
  ASSERT_EQ(mapGetRscMarkFrame(h_, 250, library.data(), 0, &f), 1);
  // The second and fourth frame values become X as they are; the first and third become Y with the
  // sign changed, so -10 and 30 give 10 and -30.
  ExpectCorners(f, {{-20, 10}, {40, 10}, {40, -30}, {-20, -30}});
  SignSizeServices().LibraryFrame = [](const IMGLIBRARY*, size_t, FRAME*) { return 0; };
  // A failure of the measuring function is passed on as 0.
  EXPECT_EQ(mapGetRscMarkFrame(h_, 250, library.data(), 0, &f), 0);
  SignSizeServices() = saved;

  EXPECT_EQ(mapGetRscMarkFrame(h_, 128, nullptr, 0, &f), 0);
  EXPECT_EQ(mapGetRscMarkFrame(h_, 128, line.data(), 0, nullptr), 0);
  EXPECT_EQ(mapGetRscMarkFrame(0, 128, line.data(), 0, &f), 0);
}

}  // namespace
}  // namespace kst::test
