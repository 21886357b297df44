/*
 * Checks the semantic record, a byte buffer with a short head and a row of coded values, through
 * the classes that read and edit it. The records are built by the editor or byte by byte, and the
 * tests compare both the answers of the calls and the raw bytes. Most byte counts follow from the
 * layout: a 4-byte head, or 8 bytes in the long form, then blocks of a 2-byte code, a type, one
 * more byte and the value. Many calls work on a current block, so the order of positioning,
 * searching and editing matters. The last test walks damaged records to show that reading stays
 * within their bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "objects/kst_semantic.h"
#include "objects/objects_fixture.h"

namespace kst {
namespace {

using test::Bytes;

// A short-form record from raw block bytes.
std::vector<char> Record(const Bytes& blocks) {
  Bytes b;
  // The length word counts the 4 bytes of the head as well, so 8 bytes of blocks give 12.
  b.Put(uint16_t(0x7FFF)).Put(uint16_t(blocks.size() + 4));
  b.Raw(const_cast<Bytes&>(blocks).data(), blocks.size());
  return b.vec();
}

Bytes TextBlock(uint16_t code, const std::string& text) {
  TSemBlock b(code, kSemAnsi, text.c_str(), 0);
  Bytes out;
  // A block object has the same bytes as a block in a record, and its own length says how many of
  // them are in use.
  out.Raw(&b, size_t(b.Length()));
  return out;
}

// Fields in a record can stand at odd addresses, as a 5-byte block shows, so they are copied out
// instead of read through a cast pointer.
uint16_t Word(const char* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

uint32_t Dword(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

TEST(SemanticRecord, EmptyRecordsHoldNoBlocks) {
  char empty[4];
  ASSERT_EQ(TObjectSemn(empty).Clear(), 1);
  EXPECT_EQ(Word(empty), 0x7FFF);
  EXPECT_EQ(Word(empty + 2), 4);
  TSemnEdit e(reinterpret_cast<SEMANTIC*>(empty));
  EXPECT_EQ(e.Count(), 0);
  EXPECT_EQ(e.FindCode(1), nullptr);
  EXPECT_EQ(e.Delete(), 0);
  EXPECT_EQ(e.Length(), 4);
  EXPECT_EQ(e.DataLength(), 0);
  // A data part of 4 bytes holds no block either.
  Bytes four;
  // These bytes are a code, a type and one more byte with no value behind them, so they are less
  // than the smallest block.
  four.Put(uint16_t(5)).Put(uint8_t(1)).Put(uint8_t(0));
  std::vector<char> r = Record(four);
  TSemnEdit f(reinterpret_cast<SEMANTIC*>(r.data()));
  EXPECT_EQ(f.Count(), 0);
  EXPECT_EQ(f.FindCode(5), nullptr);
  EXPECT_EQ(TObjectSemn(static_cast<char*>(nullptr)).Length(), 0);
}

TEST(SemanticRecord, StrayTailIsCutAndTheHeadRewritten) {
  Bytes blocks;
  // One whole block of 5 bytes is followed by 3 stray ones: 4 + 5 + 3 = 12 in the head, of which 9
  // are sound.
  blocks.Put(uint16_t(7)).Put(uint8_t(1)).Put(uint8_t(0)).Put(uint8_t(9)).Zero(3);
  std::vector<char> r = Record(blocks);
  ASSERT_EQ(Word(r.data() + 2), 12);
  r.resize(64);
  // The arguments are the bytes in use and the room. With room given the editor may write, so the
  // length check puts 9 into the head.
  TSemnEdit e(r.data(), 12, 64);
  EXPECT_EQ(e.Count(), 1);
  EXPECT_EQ(e.CheckLength(0), 9);
  EXPECT_EQ(Word(r.data() + 2), 9);
  // Read-only views read the same and write nothing.
  std::vector<char> ro = Record(blocks);
  // An editor made from the pointer alone has no right to write: deleting and changing the code
  // fail, and the length check answers 9 while the stored head still says 12.
  TSemnEdit v(reinterpret_cast<SEMANTIC*>(ro.data()));
  EXPECT_EQ(v.Count(), 1);
  v.GoFirst();
  EXPECT_EQ(v.Delete(), 0);
  EXPECT_EQ(v.ReplyCode(3), nullptr);
  EXPECT_EQ(v.CheckLength(0), 9);
  EXPECT_EQ(Word(ro.data() + 2), 12);
  // Appending to it moves the whole blocks into an own buffer.
  EXPECT_EQ(v.Append(8, int32_t(1)), 4 + 5 + 8);
  EXPECT_EQ(v.Count(), 2);
  EXPECT_EQ(Word(ro.data() + 2), 12);
}

TEST(SemanticRecord, BlockSizesOfTexts) {
  TSemnEdit e;
  ASSERT_EQ(e.Create(), 1);
  // The text takes 4 + 2 + 1 = 7 bytes and is padded to 8; the 4-byte head makes 12.
  EXPECT_EQ(e.Append(5, "ab", 0, kSemAnsi), 12);  // an 8-byte block
  std::u16string t126(126, u'я'), t127(127, u'я');
  // With its terminator the first text takes 254 bytes, which a one-byte length can hold, so the
  // block has 4 + 254 = 258. The second takes 256, needs the long type with an 8-byte block head,
  // and comes to 264.
  EXPECT_EQ(e.Append(6, t126.c_str(), 0), 12 + 258);
  EXPECT_EQ(e.Append(7, t127.c_str(), 0), 12 + 258 + 264);
  const char* record = reinterpret_cast<char*>(e.Address());
  EXPECT_EQ(uint8_t(record[4 + 8 + 2]), kSemUnicode);
  EXPECT_EQ(uint8_t(record[4 + 8 + 258 + 2]), kSemLongUnicode);
  char16_t back[300];
  EXPECT_EQ(e.StringValueUn(3, back, sizeof back), 1);
  EXPECT_EQ(std::u16string(back), t127);
  char ansi[8];
  // The answer counts the terminating zero, so "ab" gives 3.
  EXPECT_EQ(e.StringValue(1, ansi, sizeof ansi), 3);
  EXPECT_STREQ(ansi, "ab");

  // UTF-16 of 300 bytes with its terminator, and without it in the count.
  std::u16string t149(149, u'x'), t150(150, u'x');
  TSemnEdit w;
  w.Create();
  EXPECT_EQ(w.Append(1, t149.c_str(), 300), 4 + 308);
  // The same count of 300 covers the terminator of the first text, 149 * 2 + 2, but just the
  // letters of the second, 150 * 2. The editor then adds a terminator, and the stored length
  // becomes 302.
  EXPECT_EQ(w.Append(2, t150.c_str(), 300), 4 + 308 + 310);
  const char* wr = reinterpret_cast<char*>(w.Address());
  EXPECT_EQ(Dword(wr + 4 + 4), 300u);
  EXPECT_EQ(Dword(wr + 4 + 308 + 4), 302u);
  EXPECT_EQ(w.StringValueUn(2, back, sizeof back), 1);
  EXPECT_EQ(std::u16string(back), t150);
}

TEST(SemanticRecord, LongFormBeyondTheShortLimit) {
  TSemnEdit e;
  e.Create();
  std::string text(255, 'q');
  int32_t length = 0;
  // Each block takes 4 + 255 + 1 = 260 bytes, so 250 of them make 65000. That goes past the short
  // form, and the head grows to 8 bytes: 65008.
  for (int i = 0; i < 250; ++i) length = e.Append(10 + i % 3, text.c_str(), 0, kSemAnsi);
  EXPECT_EQ(length, 65008);
  const char* r = reinterpret_cast<char*>(e.Address());
  // The word 0xFFFF marks the long form: the real length is in the next four bytes and the blocks
  // begin at byte 8.
  EXPECT_EQ(Word(r + 2), 0xFFFF);
  EXPECT_EQ(Dword(r + 4), 65008u);
  EXPECT_EQ(Word(r + 8), 10);
  EXPECT_EQ(e.Count(), 250);
  EXPECT_EQ(e.DataLength(), 65000);
  e.GoNumber(3);
  EXPECT_EQ(e.Delete(), 1);
  e.GoFirst();
  EXPECT_EQ(e.Delete(), 1);
  EXPECT_EQ(Word(r + 2), 0xFFFF);  // stays long
  EXPECT_EQ(Dword(r + 4), 65008u - 520);
  EXPECT_EQ(e.Count(), 248);

  // A short record of 65000 to 65003 bytes keeps its blocks at byte 4.
  TSemnEdit s;
  s.Create();
  for (int i = 0; i < 249; ++i) s.Append(1, text.c_str(), 0, kSemAnsi);
  // The first 249 blocks take 64740 bytes and this one 4 + 251 + 1 = 256, so with the head the
  // record has exactly 65000 bytes and is still short.
  s.Append(3, std::string(251, 'z').c_str(), 0, kSemAnsi);
  ASSERT_EQ(s.Length(), 65000);
  std::vector<char> copy(reinterpret_cast<char*>(s.Address()), reinterpret_cast<char*>(s.Address()) + s.Length());
  ASSERT_LE(copy.size(), 65003u);
  ASSERT_GE(copy.size(), 65000u);
  EXPECT_EQ(Word(copy.data() + 2), copy.size());
  TSemnEdit v(reinterpret_cast<SEMANTIC*>(copy.data()));
  EXPECT_EQ(v.Count(), 250);
  EXPECT_EQ(v.GetObjectExcode(), 0u);
  char buffer[300];
  // This call looks up by code, not by number: block number 3 holds the letter q, and the one with
  // code 3 is the last.
  EXPECT_EQ(v.GetStringValue(3, buffer, sizeof buffer), 252);
  EXPECT_EQ(std::string(buffer), std::string(251, 'z'));
}

TEST(SemanticRecord, ObjectCodeService) {
  TSemnEdit e;
  e.Create();
  e.Append(9, "name", 0, kSemAnsi);
  // The value is above 2147483647, the largest 32-bit signed integer, so it is stored as a double.
  // The smaller code put later replaces it in the same block, and the count stays 2.
  EXPECT_EQ(e.PutObjectExcode(3000000000u), 1);
  char* p = e.FindCode(kSemObjCode);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(uint8_t(p[2]), kSemDouble);
  EXPECT_EQ(e.GetObjectExcode(), 3000000000u);
  EXPECT_EQ(e.PutObjectExcode(12345), 1);
  EXPECT_EQ(e.Count(), 2);
  EXPECT_EQ(uint8_t(e.FindCode(kSemObjCode)[2]), kSemInt32);
  EXPECT_EQ(e.GetObjectExcode(), 12345u);

  TSemnEdit seven;
  seven.Create();
  for (int i = 0; i < 7; ++i) seven.Append(kSemObjCode, int32_t(100 + i));
  // The answer is the first of the repeated codes, while the one block left is the last of them,
  // 106.
  EXPECT_EQ(seven.GetObjectExcodeAndDelete(), 100u);
  EXPECT_EQ(seven.Count(), 1);
  EXPECT_EQ(seven.GetObjectExcode(), 106u);
  TSemnEdit none;
  none.Create();
  EXPECT_EQ(none.GetObjectExcodeAndDelete(), 0u);

  // The object code alone does not count as a service value here, but the image colour does, and
  // the search leaves the cursor on it.
  EXPECT_EQ(e.ExistServiceSemantic(), 0);
  e.Append(kSemImageColor, int32_t(255));
  EXPECT_EQ(e.ExistServiceSemantic(), 1);
  EXPECT_EQ(e.CurrentNumber(), 3);
}

TEST(SemanticRecord, ReplacingValues) {
  TSemnEdit e;
  e.Create();
  e.Append(TSemBlock(4, TSemBase(short(3))));
  e.Append(5, int32_t(1));
  ASSERT_NE(e.GoNumber(1), nullptr);
  // The text is no number, so the block changes its type to text. A text such as "7" below fits
  // the stored type, and the block stays a 16-bit integer.
  EXPECT_GT(e.ReplyValue("abc", 0), 0);
  EXPECT_EQ(uint8_t(e.GoNumber(1)[2]), kSemAnsi);
  char text[8];
  e.StringValue(1, text, sizeof text);
  EXPECT_STREQ(text, "abc");
  TSemnEdit f;
  f.Create();
  f.Append(TSemBlock(4, TSemBase(short(3))));
  f.GoFirst();
  f.ReplyValue("7", 0);
  char* b = f.GoNumber(1);
  EXPECT_EQ(uint8_t(b[2]), kSemInt16);
  EXPECT_EQ(f.Walker().Value(b)->LongValue(), 7);
  // Seven UTF-16 letters take 14 bytes and the terminator 2, after the 4-byte record head and the
  // 4-byte block head.
  EXPECT_EQ(f.ReplyValue(1, u"широкий", 0), 4 + 4 + 14 + 2);
  EXPECT_EQ(f.Walker().Value(f.GoNumber(1))->Type(), kSemUnicode);
  EXPECT_EQ(f.ReplyCode(11), f.GoNumber(1));
  EXPECT_EQ(f.Walker().GetCode(1), 11);
  EXPECT_EQ(f.IsDirty(), 1);
  // Update replaces the current block and appends at the end.
  f.GoFirst();
  // The cursor stands on the only block, so this replaces it: 4 bytes of block head and 8 of the
  // double.
  EXPECT_EQ(f.Update(TSemBlock(12, TSemBase(2.5))), 4 + 12);
  // Past the last block there is nothing to replace, so the next update appends its 6 bytes.
  f.Walker().GoEnd();
  EXPECT_EQ(f.Update(TSemBlock(13, TSemBase(short(1)))), 4 + 12 + 6);
  EXPECT_EQ(f.Count(), 2);
  EXPECT_DOUBLE_EQ(f.Walker().DoubleValue(1), 2.5);
}

TEST(SemanticRecord, Searches) {
  TSemnEdit e;
  e.Create();
  e.Append(20, "river bank", 0, kSemAnsi);
  e.Append(20, "lake", 0, kSemAnsi);
  e.Append(21, int32_t(40));
  e.Append(22, 2.5);
  e.Append(23, "road", 0, kSemAnsi);
  e.Append(23, "Riverside", 0, kSemAnsi);
  TWorkSemantic& w = e.Walker();
  // The text is matched by a part of it and without regard to case.
  EXPECT_NE(w.FindCodeAndValue(20, "Riv"), nullptr);
  EXPECT_EQ(w.FindCodeAndValue(23, "Riv"), nullptr);  // only the second block holds it
  EXPECT_NE(w.FindCodeAndValue(21, int32_t(40)), nullptr);
  EXPECT_EQ(w.FindCodeAndValue(21, int32_t(41)), nullptr);
  EXPECT_NE(w.FindCodeAndValue(22, 2.5), nullptr);
  // The answers are 2 for a match, 1 when the stored value is smaller than the one asked for (40
  // against 50), 4 when it is greater (2.5 against 2.0), and 0 when nothing can be compared.
  EXPECT_EQ(w.CompareCodeAndValue(20, "riv*"), 2);
  EXPECT_EQ(w.CompareCodeAndValue(21, int32_t(50)), 1);
  EXPECT_EQ(w.CompareCodeAndValue(22, 2.0), 4);
  EXPECT_EQ(w.CompareCodeAndValue(99, 2.0), 0);
  EXPECT_EQ(w.CompareCodeAndValue(21, "4*"), 0);  // not a text
  EXPECT_NE(w.FindCode(23), nullptr);
  EXPECT_EQ(w.CurrentNumber(), 5);
  // This search goes on from the block found before, so it depends on the FindCode call above.
  EXPECT_NE(w.FindCodeNext(23), nullptr);
  EXPECT_EQ(w.CurrentNumber(), 6);
  EXPECT_EQ(w.FindCodeNext(23), nullptr);
  TSemBlock lake(20, kSemAnsi, "LAKE", 0);
  EXPECT_NE(w.FindBlock(lake), nullptr);
  EXPECT_EQ(w.CurrentNumber(), 2);
  // Here the order runs the other way: the block has code 20, and a smaller argument gives 1 and a
  // greater one 4.
  EXPECT_EQ(lake.CompareCode(10), 1);
  EXPECT_EQ(lake.CompareCode(20), 2);
  EXPECT_EQ(lake.CompareCode(200), 4);
  TSemBlock other(21, kSemAnsi, "LAKE", 0);
  EXPECT_EQ(lake.Compare(&other), 0);

  // Copies of all blocks; a read-only target takes none.
  std::vector<char> target(4 + 200);
  TWorkSemantic copy(target.data() + 4, 0, 200);
  // The sizes are those of the six blocks in turn, with texts padded to an even length: "lake"
  // takes 4 + 5 = 9 bytes and becomes 10.
  EXPECT_EQ(copy.Load(&w), 16 + 10 + 8 + 12 + 10 + 14);
  EXPECT_EQ(copy.Count(), 6);
  // The first two blocks take 26 of the 30 bytes; the third needs 8, and no block is copied in
  // part.
  TWorkSemantic small(target.data() + 4, 0, 30);
  EXPECT_EQ(small.Load(&w), 26);  // as many as fit
  EXPECT_EQ(small.Count(), 2);
  TWorkSemantic readOnly(target.data() + 4, 0, 0);
  EXPECT_EQ(readOnly.Load(&w), 0);
}

TEST(SemanticRecord, TextsRecodedInPlace) {
  TSemnEdit e;
  e.Create();
  e.Append(1, "\xc4\xee\xec", 0, kSemAnsi);  // "Дом" in 1251
  e.Append(2, int32_t(3));
  // The cursor is set on the second block to show that recoding the texts does not move it.
  e.GoNumber(2);
  e.Walker().StringsInDos();
  EXPECT_EQ(e.CurrentNumber(), 2);
  char* b = e.GoNumber(1);
  EXPECT_EQ(uint8_t(b[2]), kSemDos);
  // Both code pages use one byte for a letter, so the text keeps its length and the pointer b
  // stays good for the second recoding.
  EXPECT_STREQ(b + 4, "\x84\xae\xac");
  char text[8];
  // For a text recoded on reading the answer is the size of the buffer, 8, and not the 4 bytes
  // that the text takes.
  EXPECT_EQ(e.StringValue(1, text, sizeof text), int(sizeof text));
  EXPECT_STREQ(text, "\xc4\xee\xec");
  e.Walker().StringsInAnsi();
  EXPECT_EQ(uint8_t(b[2]), kSemAnsi);
  EXPECT_STREQ(b + 4, "\xc4\xee\xec");
}

TEST(SemanticRecord, GrowingOwnBuffers) {
  TSemnEdit e;
  EXPECT_EQ(e.ReAllocate(100), 4100);
  // The buffer gets more room than asked for, here 1024 bytes more, while the record in it remains
  // an empty head of 4 bytes.
  EXPECT_EQ(e.ReAllocate(5000), 6024);
  EXPECT_EQ(e.Length(), 4);
  // Sizes above 2 to the power of 30 are refused, and so is a buffer of 3 bytes, which cannot hold
  // the head.
  EXPECT_EQ(e.ReAllocate((1 << 30) + 1), 0);
  EXPECT_EQ(e.Allocate(3), 0);

  // A growing append to a caller's record keeps its blocks.
  Bytes blocks = TextBlock(3, "kept");
  std::vector<char> r = Record(blocks);
  TSemnEdit c(reinterpret_cast<SEMANTIC*>(r.data()));
  // The record seen through the pointer has no room to grow, so its blocks are copied to a buffer
  // of the editor's own and the new 8-byte block is added there.
  EXPECT_EQ(c.Append(4, int32_t(9)), int32_t(r.size()) + 8);
  EXPECT_EQ(c.Count(), 2);
  char text[8];
  c.StringValue(1, text, sizeof text);
  EXPECT_STREQ(text, "kept");
  EXPECT_NE(reinterpret_cast<char*>(c.Address()), r.data());
  EXPECT_EQ(Word(r.data() + 2), r.size());  // the caller's record is untouched

  // Loading copies and keeps the record's form.
  TSemnEdit l;
  EXPECT_EQ(l.Load(TObjectSemn(reinterpret_cast<SEMANTIC*>(r.data()))), int32_t(r.size()));
  EXPECT_EQ(l.Count(), 1);
  EXPECT_EQ(l.IsDirty(), 0);
  EXPECT_EQ(l.Load(TObjectSemn(static_cast<char*>(nullptr))), 0);
}

// A record loaded into a buffer of its own length takes longer values: the
// buffer grows as for an append and every other block stays. A caller's
// record seen read-only is copied and left as it was.
TEST(SemanticRecord, LongerValuesGrowTheBuffer) {
  TSemnEdit source;
  source.Create();
  const std::string text(249, 't');
  source.Append(1, "ab", 0, kSemAnsi);
  source.Append(2, "cd", 0, kSemAnsi);
  for (int i = 0; i < 19; ++i) source.Append(3, text.c_str(), 0, kSemAnsi);
  source.Append(4, "end", 0, kSemAnsi);
  // The 19 long blocks take 254 bytes each, 4826 together, and with the head and the three short
  // texts the record has 4854.
  ASSERT_GT(source.Length(), 4096);
  std::vector<char> stored(reinterpret_cast<const char*>(source.Address()),
                           reinterpret_cast<const char*>(source.Address()) + source.Length());
  auto check = [&](TSemnEdit& e) {
    ASSERT_NE(e.GoNumber(1), nullptr);
    // The block grows from 8 bytes to 4 + 7 + 1 = 12, so the record gains 4.
    EXPECT_EQ(e.ReplyValue("abcdefg", 0), int32_t(stored.size()) + 4);
    // The text is kept as UTF-16 and takes 4 + 5 * 2 + 2 = 16 bytes where 8 stood before, 8 more.
    EXPECT_EQ(e.ReplyValue(2, u"été 中", 0), int32_t(stored.size()) + 4 + 8);
    EXPECT_EQ(e.Count(), 22);
    char value[300];
    char16_t wide[16];
    e.StringValue(1, value, sizeof value);
    EXPECT_STREQ(value, "abcdefg");
    e.StringValueUn(2, wide, sizeof wide);
    EXPECT_EQ(std::u16string(wide), u"été 中");
    // Blocks 21 and 22 lie behind both grown values, so they show that the rest of the record was
    // shifted whole.
    e.StringValue(21, value, sizeof value);
    EXPECT_EQ(std::string(value), text);
    e.StringValue(22, value, sizeof value);
    EXPECT_STREQ(value, "end");
    EXPECT_EQ(e.IsDirty(), 1);
  };
  TSemnEdit loaded;
  ASSERT_EQ(loaded.Load(TObjectSemn(reinterpret_cast<SEMANTIC*>(stored.data()))), int32_t(stored.size()));
  check(loaded);
  const std::vector<char> before = stored;
  TSemnEdit view(reinterpret_cast<SEMANTIC*>(stored.data()));
  check(view);
  EXPECT_EQ(stored, before);
}

// Replacements that take the blocks past the short limit never write past
// the buffer: an own buffer of 65100 bytes with a record loaded into it.
TEST(SemanticRecord, ReplacementsAcrossTheShortLimitStayInTheBuffer) {
  TSemnEdit e;
  ASSERT_EQ(e.Allocate(65100), 1);
  TSemnEdit source;
  source.Create();
  std::string text(255, 'a');
  for (int i = 0; i < 249; ++i) source.Append(1, text.c_str(), 0, kSemAnsi);
  // The record has 4 + 249 * 260 = 64744 bytes and leaves 356 free in the buffer.
  ASSERT_EQ(e.Load(source), source.Length());
  // Fill with updates at the end until nothing more fits.
  int32_t last = 0;
  for (int i = 0; i < 10; ++i) {
    // An update at the end appends; without this step it would replace the current block and the
    // record would not grow.
    e.Walker().GoEnd();
    int32_t r = e.Update(TSemBlock(2, kSemAnsi, text.c_str(), 0));
    if (!r) break;
    last = r;
  }
  const char* rec = reinterpret_cast<char*>(e.Address());
  EXPECT_EQ(Word(rec + 2), 0xFFFF);
  // One update fits: the blocks reach 65000 bytes, and the longer head makes 65008. A second would
  // need 65268, more than the buffer has.
  EXPECT_EQ(Dword(rec + 4), uint32_t(last));
  EXPECT_LE(last, 65100);
  EXPECT_EQ(e.Count(), int((last - 8) / 260));
}

// Random and cut records: every walk stays inside the record, and every
// editor keeps a head that tells the bytes it holds.
TEST(SemanticRecord, CorruptedRecordsAreWalkedWithinTheirBytes) {
  TSemnEdit base;
  base.Create();
  base.Append(1, "text", 0, kSemAnsi);
  base.Append(2, u"wide text", 0);
  base.Append(3, 1.5);
  base.Append(4, int32_t(7));
  base.Append(5, std::u16string(200, u'w').c_str(), 0);
  base.Append(6, "dos", 0, kSemDos);
  const char* r = reinterpret_cast<char*>(base.Address());
  std::vector<char> good(r, r + base.Length());
  // The fixed seed gives the same damaged records on every run, so a failure can be repeated.
  std::mt19937 random(5);
  for (int round = 0; round < 4000; ++round) {
    std::vector<char> bytes = good;
    // Three bytes behind the head are changed; in one round out of four the length word is damaged
    // as well.
    for (int k = 0; k < 3; ++k) bytes[4 + random() % (bytes.size() - 4)] = char(random());
    if (round % 4 == 0) bytes[2] = char(random()), bytes[3] = char(random());
    // The cut leaves between 4 bytes and the whole record, so the head is present each time.
    size_t cut = 4 + random() % (bytes.size() - 3);
    // The copy holds exactly the bytes that are left, so a memory checker can notice a read past
    // them.
    std::vector<char> exact(bytes.begin(), bytes.begin() + cut);
    uint16_t word = Word(exact.data() + 2);
    // The stated length is limited to the bytes present; the long mark 0xFFFF tells no length
    // here, so the cut is taken.
    int32_t length = int32_t(std::min<size_t>(word == 0xFFFF ? cut : word, cut));
    TSemnEdit view(exact.data(), length, 0);
    int count = view.Count();
    int seen = 0;
    for (char* p = view.GoFirst(); p; p = view.GoNext(), ++seen) {
      ASSERT_GE(p, exact.data() + 4);
      // A value begins 2 bytes after its block, behind the code, and its length does not count
      // them.
      ASSERT_LE(p + 2 + view.Walker().Value(p)->Length(), exact.data() + cut);
      char text[300];
      char16_t wide[300];
      // The values are decoded too, since a damaged type or length could lead a conversion out of
      // the record even when the walk stays inside.
      view.Walker().Value(p)->StringValue(text, sizeof text);
      view.Walker().Value(p)->StringUnicode(wide, sizeof wide);
      (void)view.Walker().Value(p)->DoubleValue();
    }
    EXPECT_EQ(seen, count);
    EXPECT_EQ(view.FindCode(6) == nullptr || view.CurrentNumber() <= count, true);
    TSemnEdit copy;
    // A damaged record may be refused, but one that is loaded must hold as many blocks as the view
    // counted, and after an append its head must agree with its data.
    if (copy.Load(TObjectSemn(exact.data()), uint32_t(cut))) {
      EXPECT_EQ(copy.Count(), count);
      copy.Append(7, int32_t(1));
      EXPECT_EQ(copy.Length(), copy.DataLength() + 4);
    }
  }
}

}  // namespace
}  // namespace kst
