/*
 * Checks how the byte length of a sign's parameter block is found from its function number, and
 * how a draw list is walked from element to element. The helpers build lists as little-endian
 * bytes, so the tests know where a field stands and can damage it there. SignParamLength is given
 * blocks of fixed and of self-described length, both whole and cut short. TDrawList then reads one
 * sound list and several copies with a changed length, count or signature.
 */
#include "classifier/kst_rsc_sign_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> 8 * i));
}
void Put16(Bytes& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
// The stored length counts the 4-byte head too, so 8 bytes of parameters are written as 12.
void Element(Bytes& b, uint16_t function, size_t parameters) {
  Put16(b, uint16_t(parameters + 4));
  Put16(b, function);
  b.insert(b.end(), parameters, 0);
}
Bytes Draw(const std::vector<std::pair<uint16_t, size_t>>& elements) {
  Bytes b;
  Put32(b, kst::kDrawIdent);
  Put32(b, 0);
  Put16(b, uint16_t(elements.size()));
  Put16(b, 0);
  for (auto [f, n] : elements) Element(b, f, n);
  // The length word at byte 4 can be filled in only now, when all elements are behind the 12-byte
  // head.
  uint32_t length = uint32_t(b.size());
  std::memcpy(b.data() + 4, &length, 4);
  return b;
}

TEST(SignLayout, FixedBlockLengthsFollowTheirRecords) {
  struct Case {
    int function;
    size_t length;
  } cases[] = {
      {128, sizeof(IMGLINE)},        {129, sizeof(IMGDOT)},          {130, sizeof(IMGLINEDOT)},
      {131, sizeof(IMGDOUBLELINE)},  {132, sizeof(IMGDOTDLINE)},     {133, sizeof(IMGDOUBLEDOT)},
      {134, 24},                     {135, sizeof(IMGSQUARE)},       {136, sizeof(IMGSQUARECROSS)},
      {137, sizeof(IMGMARK)},        {138, sizeof(IMGSQUAREMARK)},   {140, sizeof(IMGCIRCLE)},
      {142, sizeof(IMGTEXT)},        {145, 24},                      {148, sizeof(IMGSHIFTDOT)},
      {151, sizeof(IMGTRUETYPE)},    {152, sizeof(IMGTRUETEXT)},     {154, sizeof(IMGSQUAREGLASS)},
      {160, sizeof(IMGVECTORTEXT)},  {162, sizeof(IMGTHICKENLINE)},  {164, sizeof(IMGTONEGLASS)},
      {165, sizeof(IMGGRAPHICMARK)}, {167, sizeof(IMGPOLYGONGLASS)}, {168, sizeof(IMGLINEGLASS)},
      {169, sizeof(IMGDOTGLASS)},    {249, 4},                       {253, 8},
  };
  Bytes zeros(1024, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    EXPECT_EQ(kst::SignParamLength(c.function, zeros.data(), zeros.size()), c.length);
    // A block cut short is as long as what is there.
    EXPECT_EQ(kst::SignParamLength(c.function, zeros.data(), 3), 3u);
  }
  // Numbers without a known layout give 0 even though 1024 bytes are there; so does a null block
  // with a claimed size.
  for (int f : {0, 127, 139, 171, 200, 255}) EXPECT_EQ(kst::SignParamLength(f, zeros.data(), zeros.size()), 0u);
  EXPECT_EQ(kst::SignParamLength(128, nullptr, 8), 0u);
}

TEST(SignLayout, VariableBlocksTakeTheLengthOfTheirHead) {
  Bytes b(400, 0);
  auto set = [&](size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
  set(0, 152);
  EXPECT_EQ(kst::SignParamLength(143, b.data(), b.size()), 152u);
  EXPECT_EQ(kst::SignParamLength(149, b.data(), b.size()), 152u);
  EXPECT_EQ(kst::SignParamLength(158, b.data(), b.size()), 152u);
  EXPECT_EQ(kst::SignParamLength(149, b.data(), 100), 100u);  // cut to what is there
  // 144: the multi-colour mark behind a 4-byte head.
  set(0, 0);
  set(4, 152);
  // The mark's length word stands at byte 4, so the block is 4 + 152 = 156 bytes. Word 0 was
  // cleared first so that the old 152 there cannot pass for the answer.
  EXPECT_EQ(kst::SignParamLength(144, b.data(), b.size()), 156u);
  // 170: behind three glass values.
  set(4, 0);
  set(12, 284);
  // Three words take 12 bytes, and the mark behind them claims 284, which makes 296.
  EXPECT_EQ(kst::SignParamLength(170, b.data(), b.size()), 296u);
  // 147: a draw list gives its length in its second word.
  Bytes list = Draw({{128, 8}, {135, 4}});
  EXPECT_EQ(kst::SignParamLength(147, list.data(), list.size()), 12u + 12u + 8u);
}

TEST(SignLayout, DrawListElementsAreWalkedByTheirLengths) {
  // With their heads the elements take 12, 36 and 60 bytes and start at bytes 12, 24 and 60; the
  // list is 120 bytes long.
  Bytes list = Draw({{128, 8}, {142, 32}, {149, 56}});
  kst::TDrawList view(list.data(), list.size());
  ASSERT_TRUE(view.IsCorrect());
  EXPECT_EQ(view.Count(), 3);
  kst::DrawElement e;
  // Elements are numbered from 1, so 0 and 4 are refused below. Parameters points into the list's
  // own buffer, just behind the element's head, and that buffer must outlive it.
  ASSERT_TRUE(view.Element(2, &e));
  EXPECT_EQ(e.Number, 142);
  EXPECT_EQ(e.Length, 32u);
  EXPECT_EQ(e.Parameters, list.data() + 12 + 12 + 4);
  EXPECT_FALSE(view.Element(0, &e));
  EXPECT_FALSE(view.Element(4, &e));
  std::vector<int> numbers;
  EXPECT_EQ(view.ForEach([&](const kst::DrawElement& x) { return numbers.push_back(x.Number), true; }), 3);
  EXPECT_EQ(numbers, (std::vector<int>{128, 142, 149}));

  // An element of length 0 ends the walk; so does one that runs past the
  // record, and a count above the elements present.
  Bytes broken = list;
  // These two bytes are the length field of the second element. The first one can still be
  // reached, as the walk to it does not use that field.
  broken[12 + 12] = 0;
  broken[12 + 12 + 1] = 0;
  kst::TDrawList cut(broken.data(), broken.size());
  EXPECT_TRUE(cut.Element(1, &e));
  EXPECT_FALSE(cut.Element(2, &e));
  EXPECT_EQ(cut.ForEach([](const kst::DrawElement&) { return true; }), 1);
  Bytes longer = list;
  // The second element now claims 255 bytes from byte 24, far past the list's end at 120.
  longer[12 + 12] = 0xFF;
  EXPECT_FALSE(kst::TDrawList(longer.data(), longer.size()).Element(2, &e));
  Bytes counted = list;
  counted[8] = 9;
  EXPECT_EQ(kst::TDrawList(counted.data(), counted.size()).ForEach([](const kst::DrawElement&) { return true; }), 3);

  // A wrong signature, a length past the buffer or below the head.
  Bytes bad = list;
  bad[0] ^= 1;
  EXPECT_FALSE(kst::TDrawList(bad.data(), bad.size()).IsCorrect());
  // The list states 120 bytes but only 119 are given. Count then reports 0 and not the 3 stored in
  // the head.
  EXPECT_FALSE(kst::TDrawList(list.data(), list.size() - 1).IsCorrect());
  EXPECT_EQ(kst::TDrawList(list.data(), list.size() - 1).Count(), 0);
  EXPECT_TRUE(kst::TDrawList(Draw({}).data(), 12).IsCorrect());
}

}  // namespace
