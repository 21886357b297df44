/*
 * Checks growing memory pools: 8-bit and wide text buffers, string arrays addressed by number, and
 * blocks of fixed-size records. Text buffers may move when they grow, so the tests fetch the
 * buffer again after an append, while records must keep their addresses. Lengths exclude the
 * closing terminator, and numbering starts at 1, which leaves 0 free to mean failure. Wide text
 * put into an 8-bit pool is stored as UTF-8, and wide pools measure lengths in bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/kst_pools.h"

namespace {
// Uses the stored length, so zero bytes inside the pool take part in the comparison.
std::string Text(const TLongStringKst& pool) { return std::string(pool.getBuffer(), pool.getLength()); }
}  // namespace

TEST(LongString, GrowthFollowsPagesAndStep) {
  TLongStringKst pool(100);
  // The requested step of 100 is raised to 4096, and no memory is taken before the first append.
  EXPECT_EQ(pool.getStep(), 4096u);
  EXPECT_EQ(pool.getBuffer(), nullptr);
  EXPECT_EQ(pool.getCurrentPoint(), nullptr);
  ASSERT_NE(pool.addValue("abc"), nullptr);
  // 3 + 4096 + 4095 rounded down to a page multiple is 8192, less 16 gives 8176. The three text
  // bytes leave 8173 free; the terminator is not counted as used.
  EXPECT_EQ(pool.getSize(), 8176u);
  EXPECT_EQ(pool.getFree(), 8173u);
  EXPECT_STREQ(pool.getBuffer(), "abc");

  // A second growth: 8176 + 8176 + max(2044, 4096) + 4095 rounded down.
  std::string big(9000, 'x');
  ASSERT_NE(pool.addValue(big.c_str()), nullptr);
  // The sum is 25367, rounded down to 24576, less 16: 24560 bytes.
  EXPECT_EQ(pool.getSize(), ((9000u + 8176u + 4096u + 4095u) & ~4095u) - 16u);
  EXPECT_EQ(pool.getLength(), 9003u);
  EXPECT_EQ(Text(pool), "abc" + big);
  EXPECT_EQ(pool.getBuffer()[pool.getLength()], 0);

  pool.freeMemory();
  EXPECT_EQ(pool.getSize(), 0u);
  EXPECT_EQ(pool.getFree(), 0u);
}

TEST(LongString, AppendsConcatenateOrKeepTerminators) {
  TLongStringKst pool(0);
  EXPECT_EQ(pool.addValue(static_cast<const char*>(nullptr)), nullptr);
  EXPECT_EQ(pool.addValue(""), nullptr);
  pool.addValue("ab");
  pool.addValue("cd");
  EXPECT_STREQ(pool.getBuffer(), "abcd");

  TLongStringKst separate(0);
  // A length of 3 takes the terminator in as data, so the next text starts behind it and the pool
  // holds two separate strings.
  separate.addValue("ab", 3);
  separate.addValue("cd");
  EXPECT_EQ(separate.getLength(), 5u);
  EXPECT_STREQ(separate.getBuffer(), "ab");
  EXPECT_STREQ(separate.getBuffer() + 3, "cd");

  TLongStringKst wide(0);
  EXPECT_NE(wide.addValue(u"Мир"), nullptr);
  EXPECT_EQ(Text(wide), "\xD0\x9C\xD0\xB8\xD1\x80");
}

TEST(LongString, Numbers) {
  // Halves round away from zero, a negative value that rounds to zero loses its sign, and a
  // precision of 20 does not produce twenty digits.
  struct { double value; int precision; const char* text; } cases[] = {
      {2.5, 0, "3"}, {-2.5, 0, "-3"}, {-0.4, 0, "0"}, {1.0 / 3, 2, "0.33"},
      {1.0 / 3, 20, "0.3333333333333333"}, {12.0, 1, "12.0"}, {1e20, 0, "100000000000000000000"}};
  for (auto c : cases) {
    TLongStringKst pool(0);
    EXPECT_EQ(pool.addValue(c.value, c.precision), 1);
    EXPECT_EQ(Text(pool), c.text) << c.value << " " << c.precision;
  }
  TLongStringKst pool(0);
  // Written as a subtraction because 2147483648 does not fit an int. The next number follows
  // without a separator.
  pool.addValue(-2147483647 - 1);
  pool.addValue(42);
  EXPECT_EQ(Text(pool), "-214748364842");
}

TEST(LongString, EditsInsideTheText) {
  TLongStringKst pool(0);
  pool.addValue("abcd");
  // Both pointers are inclusive: offsets 1 and 2 remove "bc". Afterwards offset 2 lies at the
  // terminator, so the same call is refused.
  EXPECT_EQ(pool.deleteString(pool.getBuffer() + 1, pool.getBuffer() + 2), 1);
  EXPECT_EQ(Text(pool), "ad");
  EXPECT_EQ(pool.deleteString(pool.getBuffer() + 1, pool.getBuffer() + 2), 0);  // past the text
  EXPECT_EQ(pool.deleteString(pool.getBuffer() + 1, pool.getBuffer()), 0);      // reversed

  // Overwrites without ever extending: one byte at offset 1 fits the length of 2, three bytes
  // would need 4.
  EXPECT_EQ(pool.updateString("X", 1), 1);
  EXPECT_EQ(Text(pool), "aX");
  EXPECT_EQ(pool.updateString("XYZ", 1), 0);  // would pass the used length
  EXPECT_EQ(pool.updateString("", 0), 0);

  // Unlike updateString this may extend the text, and it returns the bytes written. With 2 bytes
  // used, offset 4 leaves two zeros between, and the length becomes 4 + 4. A write inside the text
  // does not shorten it.
  EXPECT_EQ(pool.putString("tail", 4), 4);  // gap filled with zeros
  EXPECT_EQ(pool.getLength(), 8u);
  EXPECT_EQ(std::string(pool.getBuffer() + 4, 4), "tail");
  EXPECT_EQ(pool.putString("q", 0), 1);
  EXPECT_EQ(pool.getLength(), 8u);

  std::string far(20000, 'z');
  EXPECT_EQ(pool.putString(far.c_str(), 100), 20000);
  EXPECT_EQ(pool.getLength(), 20100u);

  // Keeps what stands before the pointer. The buffer is fetched anew because the long write above
  // may have moved it.
  EXPECT_EQ(pool.cutString(pool.getBuffer() + 2), 1);
  EXPECT_EQ(Text(pool), "qX");
  EXPECT_EQ(pool.cutString(pool.getBuffer() + 3), 0);
  EXPECT_EQ(pool.cutString(pool.getBuffer() + 2), 1);  // just past the end is allowed

  // The five bytes count as used at once, so the caller has to fill them; the next append starts
  // at 2 + 5 = 7.
  char* place = pool.getPlace(5);
  ASSERT_NE(place, nullptr);
  std::memcpy(place, "12345", 5);
  EXPECT_EQ(Text(pool), "qX12345");
  EXPECT_EQ(pool.getCurrentPoint(), pool.getBuffer() + 7);
}

TEST(LongStringUn, AppendsWithTwoTerminatorBytes) {
  TLongStringUnKst pool;
  ASSERT_NE(pool.addValue(u"ab"), nullptr);
  // The length is in bytes, so 4 takes "cd" from "cde". A single byte is less than one character
  // and is refused.
  ASSERT_NE(pool.addValue(u"cde", 4), nullptr);  // 2 characters
  EXPECT_EQ(pool.getLength(), 8u);
  EXPECT_EQ(std::u16string(pool.getBuffer()), u"abcd");
  EXPECT_EQ(pool.addValue(u"x", 1), nullptr);
  std::u16string big(30000, u'w');
  ASSERT_NE(pool.addValue(big.c_str()), nullptr);
  EXPECT_EQ(std::u16string(pool.getBuffer()), u"abcd" + big);
}

TEST(StringArray, SplitSeekAndUpdate) {
  TLongStringArrayKst array;
  EXPECT_EQ(array.Add(nullptr, ";"), 0);
  EXPECT_EQ(array.Add("", ";"), 0);
  ASSERT_EQ(array.Add("a;;b", ";"), 1);
  // The empty piece keeps its number but reads as null and takes no bytes, which is why "b" starts
  // right after the terminator of "a".
  ASSERT_EQ(array.Count(), 3);
  EXPECT_STREQ(array.GetValue(1), "a");
  EXPECT_EQ(array.GetValue(2), nullptr);
  EXPECT_STREQ(array.GetValue(3), "b");
  EXPECT_EQ(array.GetValue(0), nullptr);
  EXPECT_EQ(array.GetValue(4), nullptr);
  EXPECT_EQ(array.GetValue(3) - array.GetValue(1), 2);  // "a" and its terminator, then "b"

  array.ClearArray();
  // A delimiter at the end opens no further entry.
  array.Add("a;b;", ";");
  EXPECT_EQ(array.Count(), 2);
  array.Add("whole;text", nullptr);
  EXPECT_STREQ(array.GetValue(3), "whole;text");
  array.Add("x--y", "--");
  EXPECT_STREQ(array.GetValue(5), "y");

  // The new text is longer than the old one, so entry 2 is read afterwards to show that it was not
  // overwritten.
  EXPECT_EQ(array.Update(1, "longer text"), 1);
  EXPECT_EQ(array.Update(9, "x"), 0);
  EXPECT_STREQ(array.GetValue(1), "longer text");
  EXPECT_STREQ(array.GetValue(2), "b");
  EXPECT_EQ(array.Update(2, u"Дом"), 1);
  char16_t wide[8];
  EXPECT_EQ(array.GetValueUn(2, wide, sizeof(wide)), 1);
  EXPECT_EQ(std::u16string(wide), u"Дом");
  // 4 bytes hold one character and the terminator; cutting the value still counts as success.
  EXPECT_EQ(array.GetValueUn(2, wide, 4), 1);  // one character fits
  EXPECT_EQ(std::u16string(wide), u"Д");
  // Later entries move down by one, so numbers kept from before a deletion no longer match.
  array.Delete(1);
  EXPECT_STREQ(array.GetValue(1), "\xD0\x94\xD0\xBE\xD0\xBC");
  EXPECT_EQ(array.Count(), 4);
}

TEST(StringArray, UniqueAndCaseInsensitiveSeek) {
  TLongStringArrayKst array;
  EXPECT_EQ(array.AddUnique("x,y,x", ","), 1);
  EXPECT_EQ(array.Count(), 2);
  // Returns 0 when nothing new was added; "X" equals the stored "x" because case is ignored.
  EXPECT_EQ(array.AddUnique("X", ","), 0);
  EXPECT_EQ(array.AddUnique("y,,z", ","), 1);  // empty pieces are not added
  EXPECT_EQ(array.Count(), 3);
  EXPECT_EQ(array.AddUnique(u"Z,w", ","), 1);
  EXPECT_EQ(array.Count(), 4);

  TLongStringArrayKst words;
  words.AddPoint("abc");
  words.AddPoint("\xC4\xEE\xEC");  // CP1251 capital letters fold to small ones
  // A search matches the beginning of an entry: "ab" finds "abc", but "abcd" is longer than the
  // entry and does not.
  EXPECT_EQ(words.Seek("ab"), 1);
  EXPECT_EQ(words.Seek("ABC"), 1);
  EXPECT_EQ(words.Seek("abcd"), 0);
  EXPECT_EQ(words.Seek("\xE4\xEE\xEC"), 2);
  EXPECT_EQ(words.Seek("xyz", 1), 0);
  EXPECT_EQ(words.Seek(""), 0);
  words.AddPoint("");  // an empty entry ends the search
  words.AddPoint("tail");
  EXPECT_EQ(words.Seek("tail"), 0);
}

TEST(StringArrayUn, SameOperationsOnWideText) {
  TLongStringArrayUnKst array;
  EXPECT_EQ(array.AddPoint(u"one"), 1);
  EXPECT_EQ(array.Add(u"два||три", u"|"), 1);
  ASSERT_EQ(array.Count(), 4);
  EXPECT_EQ(std::u16string(array.GetValueUn(2)), u"два");
  EXPECT_EQ(array.GetValueUn(3), nullptr);
  EXPECT_EQ(array.Seek(u"ДВ"), 2);
  EXPECT_EQ(array.AddUnique(u"ONE|five", u"|"), 1);
  EXPECT_EQ(array.Count(), 5);
  // Each of these letters takes two UTF-8 bytes, so four bytes and a terminator hold "дв".
  char utf8[5];
  EXPECT_EQ(array.GetValue(2, utf8, sizeof(utf8)), 1);
  EXPECT_STREQ(utf8, "\xD0\xB4\xD0\xB2");  // cut at a character boundary
  char16_t small[3];
  EXPECT_EQ(array.GetValueUn(5, small, sizeof(small)), 1);
  EXPECT_EQ(std::u16string(small), u"fi");
  EXPECT_EQ(array.Update(1, u"uno"), 1);
  EXPECT_EQ(std::u16string(array.GetValueUn(1)), u"uno");
  std::vector<std::u16string> many;
  // Enough appends to make the pool grow; entry 2 must still read the same, and the last number is
  // 5 + 3000.
  for (int i = 0; i < 3000; ++i) array.AddPoint(u"entry number that is long enough");
  EXPECT_EQ(std::u16string(array.GetValueUn(2)), u"два");
  EXPECT_EQ(std::u16string(array.GetValueUn(3005)), u"entry number that is long enough");
  array.ClearArray();
  EXPECT_EQ(array.Count(), 0);
  EXPECT_EQ(array.AddPoint(u"again"), 1);
}

TEST(DataArray, RecordsFillBlocksAndNeverMove) {
  TDataArrayKst array(16, 256);
  unsigned char record[16];
  std::vector<void*> addresses;
  for (int i = 1; i <= 11; ++i) {
    std::memset(record, i, sizeof(record));
    ASSERT_EQ(array.Append(record, 16, 9), i);
    // Kept at append time and compared after the second block exists, since callers may hold
    // record pointers.
    addresses.push_back(array.Item(i));
    EXPECT_EQ(array.ChainCount(), i <= 10 ? 1 : 2) << i;
  }
  for (int i = 1; i <= 11; ++i) {
    EXPECT_EQ(array.Item(i), addresses[i - 1]);
    EXPECT_EQ(static_cast<unsigned char*>(array.Item(i))[15], i);
  }
  DATACHAINKst* last = array.GetLastChain();
  ASSERT_NE(last, nullptr);
  // Size includes the block header, Free does not: ten record slots, one of them used by the
  // eleventh record.
  EXPECT_EQ(last->Size, sizeof(DATACHAINKst) + 16u * 10);
  EXPECT_EQ(last->Free, 16u * 9);
  ASSERT_NE(last->Prev, nullptr);
  EXPECT_EQ(last->Prev->Free, 0u);

  // A length other than the array's record size of 16 is refused, and so is number 12 while only
  // 11 exist.
  EXPECT_EQ(array.Append(record, 8, 0), 0);
  EXPECT_EQ(array.Update(12, record, 16), 0);
  std::memset(record, 0xAB, sizeof(record));
  EXPECT_EQ(array.Update(3, record, 16), 1);
  EXPECT_EQ(static_cast<unsigned char*>(array.Item(3))[0], 0xAB);

  // Hands out space without numbering a record, so Count stays at 11. Free stood at 144 bytes
  // before, yet a request for 144 after this call gets null.
  void* free = array.GetFreeItem(16);
  EXPECT_NE(free, nullptr);
  EXPECT_EQ(array.Count(), 11);
  EXPECT_EQ(array.GetFreeItem(16 * 9), nullptr);

  EXPECT_EQ(array.Allocate(16, 0, 0), 0);
  EXPECT_EQ(array.Allocate(16, 1, -1), 0);
  EXPECT_EQ(array.Allocate(15, 1, 0), 0);
  // Returns the number of the first new record; the three become 12 to 14.
  EXPECT_EQ(array.Allocate(16, 3, 0), 12);
  EXPECT_EQ(array.Count(), 14);
  EXPECT_EQ(static_cast<unsigned char*>(array.Item(14))[0], 0);  // zero-filled

  array.Clear();
  EXPECT_EQ(array.Count(), 0);
  EXPECT_EQ(array.GetLastChain(), nullptr);
  EXPECT_EQ(array.Allocate(16, 2, 0), 1);  // a first block again restarts the numbering
}
