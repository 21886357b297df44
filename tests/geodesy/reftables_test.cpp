// Reference tables for coordinate-system dialogs in English and Russian.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "kstmap.h"
#include "platform/kst_text.h"

namespace {
// Runs a test body in a language and restores English after it.
class Language {
 public:
  explicit Language(int language) { mapSetKestrumLanguage(language); }
  // Resets to 1 whatever was set before, so nested objects would not bring back an outer language.
  // Running in the destructor, it also covers a body that leaves early.
  ~Language() { mapSetKestrumLanguage(1); }
};

// Turns 8-bit results into UTF-16, so that one u"" literal can serve as the expected value for
// both the narrow and the wide call.
std::u16string Ansi(const char* text) { return kst::AnsiToUtf16(text); }
}  // namespace

TEST(ReferenceTables, CountsByLanguage) {
  EXPECT_EQ(mapGetEllipsoidCount(), 48);
  EXPECT_EQ(mapGetProjectionCount(), 25);
  EXPECT_EQ(mapGetHeightSystemCount(), 28);
  EXPECT_EQ(mapGetMapTypeCount(), 13);
  // Declared after the first four checks on purpose: those run in English, and only what follows
  // sees the Russian list with its two extra map types.
  Language russian(2);
  EXPECT_EQ(mapGetMapTypeCount(), 15);
}

TEST(ReferenceTables, NamesByCodeInBothLanguages) {
  struct Case {
    // Both callbacks take the code, the buffer and its size in bytes, but report differently: the
    // narrow one returns the bytes written, the wide one a plain 1.
    int (*byCode)(int, char*, int);
    int (*byCodeUn)(int, WCHAR*, int);
    int code;
    const char16_t* english;
    // A null name leaves the row out of the pass for that language.
    const char16_t* russian;
  } cases[] = {
      {mapGetMapTypeByCode, mapGetMapTypeByCodeUn, 1, u"Pulkovo 42", u"Топографическая СК-42"},
      {mapGetMapTypeByCode, mapGetMapTypeByCodeUn, 0, u"Undefined", u"Не установлено"},
      {mapGetMapTypeByCode, mapGetMapTypeByCodeUn, 24, u"Undefined", u"Не установлено"},
      {mapGetProjectionNameByCode, mapGetProjectionNameByCodeUn, 40, u"Pseudoconic equal area Bonne", nullptr},
      {mapGetProjectionNameByCode, mapGetProjectionNameByCodeUn, 41, u"Undefined", u"Не установлена"},
      {mapGetHeightSystemNameByCode, mapGetHeightSystemNameByCodeUn, 1,
       u"Baltic height system (based on Kronstadt graduated pole)",
       u"Балтийская система высот (от нуля Кронштадтского футштока)"},
      {mapGetHeightSystemNameByCode, mapGetHeightSystemNameByCodeUn, -3, u"Undefined", u"Не установлена"},
  };
  for (int language : {1, 2}) {
    // Lives for one pass of the outer loop, so English is back before the buffer checks that
    // follow the loop.
    Language set(language);
    for (const Case& c : cases) {
      const char16_t* expected = language == 2 ? c.russian : c.english;
      if (!expected) continue;
      SCOPED_TRACE(std::to_string(language) + " " + std::to_string(c.code));
      char narrow[256];
      int bytes = c.byCode(c.code, narrow, sizeof narrow);
      EXPECT_EQ(Ansi(narrow), expected);
      // The terminator is counted: "Undefined" gives 10. An unknown code therefore also returns a
      // positive number, and only the text tells it from a known one.
      EXPECT_EQ(bytes, static_cast<int>(std::strlen(narrow)) + 1);
      WCHAR wide[256];
      EXPECT_EQ(c.byCodeUn(c.code, wide, sizeof wide), 1);
      EXPECT_EQ(std::u16string(wide), expected);
    }
  }
  // Wide buffers: size 2 holds the terminator only; size 1 nothing.
  WCHAR two[1] = {u'x'};
  // The size is in bytes, not characters. Two bytes are one WCHAR, so the call succeeds with an
  // empty string.
  EXPECT_EQ(mapGetMapTypeByCodeUn(1, two, 2), 1);
  EXPECT_EQ(two[0], 0);
  two[0] = u'x';
  // One byte cannot hold even the terminator, so the call fails and must not touch the buffer; the
  // 'x' put there beforehand proves it.
  EXPECT_EQ(mapGetMapTypeByCodeUn(1, two, 1), 0);
  EXPECT_EQ(two[0], u'x');
  // A name that does not fit an 8-bit buffer is cut and reported as 0.
  char small[6];
  // Six bytes take five characters and the terminator. The cut text is still written, so a result
  // of 0 does not mean that the buffer is unchanged.
  EXPECT_EQ(mapGetMapTypeByCode(1, small, sizeof small), 0);
  EXPECT_STREQ(small, "Pulko");
  EXPECT_EQ(mapGetMapTypeByCode(1, nullptr, 10), 0);
}

TEST(ReferenceTables, EllipsoidNames) {
  char name[128];
  WCHAR wide[128];
  // Unlike the map type call, this one returns the ellipsoid code and not a length.
  EXPECT_EQ(mapGetEllipsoidNameByCode(1, name, sizeof name), 1);
  EXPECT_STREQ(name, "Krassowsky 1940");
  EXPECT_EQ(mapGetEllipsoidNameByCode(1000, name, sizeof name), 1000);
  EXPECT_STREQ(name, "User defined");
  // Codes outside the table return -1 yet still fill the buffer with "Undefined". A null buffer or
  // zero size, checked below, returns 0 instead.
  for (int code : {0, 48, -5}) {
    EXPECT_EQ(mapGetEllipsoidNameByCode(code, name, sizeof name), -1);
    EXPECT_STREQ(name, "Undefined");
  }
  // The wide variant returns characters with the terminator, not the code: six for "WGS 84" plus
  // one.
  EXPECT_EQ(mapGetEllipsoidNameByCodeUn(9, wide, sizeof wide), 7);
  EXPECT_EQ(std::u16string(wide), u"WGS 84");
  EXPECT_EQ(mapGetEllipsoidNameByCode(1, nullptr, 10), 0);
  EXPECT_EQ(mapGetEllipsoidNameByCode(1, name, 0), 0);

  Language russian(2);
  EXPECT_EQ(mapGetEllipsoidNameByCode(1, name, sizeof name), 1);
  EXPECT_EQ(Ansi(name), u"Красовский 1940");
  EXPECT_EQ(mapGetEllipsoidNameByCodeUn(1000, wide, sizeof wide), 17);
  EXPECT_EQ(std::u16string(wide), u"Пользовательский");
  // A row without a Russian name keeps its English one.
  EXPECT_EQ(mapGetEllipsoidNameByCodeUn(9, wide, 8), 4);
  EXPECT_EQ(std::u16string(wide), u"WGS");
}

TEST(ReferenceTables, EntriesByDisplayPosition) {
  LONG code = -1;
  char name[128];
  WCHAR wide[128];
  // Positions count from 1 in display order, which is unrelated to the code: position 8 holds code
  // 1000. The code comes back both as the result and through the pointer.
  EXPECT_EQ(mapGetEllipsoidByNumber(8, &code, name, sizeof name), 1000);
  EXPECT_EQ(code, 1000);
  EXPECT_STREQ(name, "User defined");
  EXPECT_EQ(mapGetEllipsoidByNumber(1, &code, name, sizeof name), 9);
  EXPECT_EQ(code, 9);
  EXPECT_EQ(mapGetEllipsoidByNumber(48, &code, name, sizeof name), 45);
  // The 48 positions match mapGetEllipsoidCount, so 49 and 0 are the first values outside on
  // either side.
  EXPECT_EQ(mapGetEllipsoidByNumber(49, &code, name, sizeof name), 0);
  EXPECT_EQ(mapGetEllipsoidByNumber(0, &code, name, sizeof name), 0);
  EXPECT_EQ(mapGetEllipsoidByNumber(1, nullptr, name, sizeof name), 0);
  EXPECT_GT(mapGetEllipsoidByNumberUn(6, &code, wide, sizeof wide), 0);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(std::u16string(wide), u"Krassowsky 1940");

  // Map types: beyond the English list the code is 0 and the buffer stays.
  std::strcpy(name, "keep");
  // English has 13 map types, so position 14 fails here, while the same call succeeds below once
  // Russian is set.
  EXPECT_EQ(mapGetMapTypeByNumber(14, &code, name, sizeof name), 0);
  EXPECT_EQ(code, 0);
  EXPECT_STREQ(name, "keep");
  EXPECT_GT(mapGetMapTypeByNumber(1, &code, name, sizeof name), 0);
  EXPECT_EQ(code, 19);
  EXPECT_STREQ(name, "World Mercator (EPSG:3395, EPSG:3857)");
  EXPECT_GT(mapGetMapTypeByNumberUn(13, &code, wide, sizeof wide), 0);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(std::u16string(wide), u"Pulkovo 42");
  {
    Language russian(2);
    EXPECT_GT(mapGetMapTypeByNumber(14, &code, name, sizeof name), 0);
    EXPECT_EQ(code, 18);
    EXPECT_EQ(Ansi(name), u"Местная система на основе СК-42");
  }

  // Projections and height systems.
  EXPECT_EQ(mapGetProjectionByNumber(1, &code, name, sizeof name), 1);
  EXPECT_EQ(code, 33);
  EXPECT_EQ(mapGetProjectionByNumber(25, &code, name, sizeof name), 1);
  EXPECT_EQ(code, 40);
  EXPECT_STREQ(name, "Pseudoconic equal area Bonne");
  std::strcpy(name, "keep");
  EXPECT_EQ(mapGetProjectionByNumber(26, &code, name, sizeof name), 0);
  EXPECT_EQ(code, 0);
  EXPECT_STREQ(name, "keep");
  wide[0] = u'x';
  // On failure the wide call empties the buffer, whereas the narrow call above leaves "keep" in
  // place.
  EXPECT_EQ(mapGetProjectionByNumberUn(26, &code, wide, sizeof wide), 0);
  EXPECT_EQ(wide[0], 0);
  EXPECT_EQ(mapGetHeightSystemByNumber(1, &code, name, sizeof name), 1);
  EXPECT_EQ(code, 25);
  EXPECT_EQ(mapGetHeightSystemByNumberUn(28, &code, wide, sizeof wide), 1);
  EXPECT_EQ(code, 26);
  EXPECT_EQ(mapGetHeightSystemByNumber(29, &code, name, sizeof name), 0);
  EXPECT_EQ(mapGetHeightSystemByNumber(0, &code, name, sizeof name), 0);
  {
    Language russian(2);
    EXPECT_EQ(mapGetHeightSystemByNumberUn(5, &code, wide, sizeof wide), 1);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(std::u16string(wide), u"Австралийская система высот 1971 года");
  }
}

TEST(ReferenceTables, ProjectionParameterFlags) {
  // 0x73 is 1 + 2 + 16 + 32 + 64, that is five parameter flags. Codes outside the table give an
  // empty mask rather than an error value.
  EXPECT_EQ(mapGetProjectionParameters(17), 0x73);
  EXPECT_EQ(mapGetProjectionParameters(0), 0);
  EXPECT_EQ(mapGetProjectionParameters(41), 0);
}
