// The two message catalogues: every number has a text in both languages, the
// Russian texts are real translations that keep the English texts' format
// placeholders, line feeds and surrounding blanks.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "foundation/kst_catalogue.h"
#include "platform/kst_text.h"

namespace {

using kst::CatalogueRow;

// One message table together with what the tests expect of it.
struct Catalogue {
  const char* name;
  const CatalogueRow* rows;
  size_t count;
  std::vector<std::pair<int, int>> ranges;  // defined numbers, inclusive
  std::set<int> sameInBothLanguages;        // names and codes that read alike
};

// The gaps are deliberate parts of the expectation: in catalogue 1 the numbers 14 to 16 must not
// exist. A message added to a table needs its number added to a range here, and a text that reads
// the same in both languages needs its number in the last set.
std::vector<Catalogue> Catalogues() {
  return {
      {"catalogue 1", kst::kCatalogue1, kst::kCatalogue1Count,
       {{1, 13}, {17, 89}, {133, 216}, {220, 232}}, {211}},
      {"catalogue 2", kst::kCatalogue2, kst::kCatalogue2Count,
       {{1, 33}, {51, 91}, {101, 203}, {210, 239}, {250, 250}}, {20, 21, 32, 33}},
  };
}

std::string Utf8(const char16_t* text) { return kst::Utf16ToUtf8(text); }

// One letter from the Cyrillic block is enough, since translated texts may still hold Latin names
// and placeholders.
bool HasCyrillic(std::u16string_view text) {
  for (char16_t c : text)
    if (c >= 0x0400 && c <= 0x04FF) return true;
  return false;
}

// The printf conversions of a text, in order ("%s", "%d", "%%", ...).
std::vector<std::u16string> Placeholders(std::u16string_view text) {
  std::vector<std::u16string> out;
  for (size_t i = 0; i < text.size(); ++i) {
    // From each percent sign the scan passes over flags, width, precision and length letters up to
    // the conversion letter. "%5.2lf" is kept whole, so a changed width or precision counts as a
    // difference too. A percent sign with no conversion after it is dropped.
    if (text[i] != u'%') continue;
    size_t j = i + 1;
    while (j < text.size() && std::u16string_view(u"-+ #0123456789.lh").find(text[j]) != std::u16string_view::npos) ++j;
    if (j < text.size() && std::u16string_view(u"diuxXfeEgGcsp%").find(text[j]) != std::u16string_view::npos) {
      out.emplace_back(text.substr(i, j - i + 1));
      // Jumps to the conversion character. Without this, the second sign of "%%" would be read as
      // the start of another placeholder.
      i = j;
    }
  }
  return out;
}

size_t Count(std::u16string_view text, char16_t c) {
  size_t n = 0;
  for (char16_t x : text) n += x == c;
  return n;
}

std::u16string LeadingBlanks(std::u16string_view t) {
  // Only spaces and line feeds count as blanks. A text made of nothing else is returned whole.
  size_t n = t.find_first_not_of(u" \n");
  return std::u16string(t.substr(0, n == std::u16string_view::npos ? t.size() : n));
}

std::u16string TrailingBlanks(std::u16string_view t) {
  size_t n = t.find_last_not_of(u" \n");
  // For "Error - " the last other character is the dash, so the result is the single space after
  // it.
  return std::u16string(t.substr(n == std::u16string_view::npos ? 0 : n + 1));
}

TEST(Catalogues, DefineExactlyTheNumbersOfTheirRanges) {
  for (const auto& c : Catalogues()) {
    std::vector<int> expected;
    for (auto [first, last] : c.ranges)
      for (int n = first; n <= last; ++n) expected.push_back(n);
    std::vector<int> numbers;
    for (size_t i = 0; i < c.count; ++i) {
      numbers.push_back(c.rows[i].number);
      EXPECT_TRUE(c.rows[i].en && c.rows[i].ru) << c.name << " " << c.rows[i].number;
    }
    // Comparing the full lists catches a missing number, an extra one, a repeated one and a wrong
    // order at once. The ranges must therefore be listed in ascending order.
    EXPECT_EQ(numbers, expected) << c.name << ": numbers (sorted, each once)";
  }
}

// Every number and text of both languages, byte for byte: a digest over the
// rows, so an edit that loses or changes a text (a merge, a regenerated
// table) shows here. Change the figures only with a deliberate text change.
TEST(Catalogues, TextsStayByteForByte) {
  auto digest = [](const CatalogueRow* rows, size_t count) {
    // Each unit is mixed in by XOR and a multiplication, in the manner of FNV-1a, but as a whole
    // number and not byte by byte. The product wraps in 64 bits, which is well defined for an
    // unsigned type. The result depends on the order of the rows as well as on their content.
    uint64_t h = 0xcbf29ce484222325ull;
    auto feed = [&h](uint32_t unit) {
      h ^= unit;
      h *= 0x100000001b3ull;
    };
    for (size_t i = 0; i < count; ++i) {
      feed(static_cast<uint32_t>(rows[i].number));
      for (const char16_t* text : {rows[i].en, rows[i].ru}) {
        for (const char16_t* p = text; *p; ++p) feed(*p);
        // The zero marks the end of each text. Without it, "ab" followed by "c" would give the
        // same digest as "a" followed by "bc".
        feed(0);
      }
    }
    return h;
  };
  EXPECT_EQ(digest(kst::kCatalogue1, kst::kCatalogue1Count), 0xc5181273b0972e81ull);
  EXPECT_EQ(digest(kst::kCatalogue2, kst::kCatalogue2Count), 0xb528da670130701cull);
}

TEST(Catalogues, EnglishTextsArePlainAscii) {
  for (const auto& c : Catalogues())
    for (size_t i = 0; i < c.count; ++i)
      for (const char16_t* p = c.rows[i].en; *p; ++p)
        EXPECT_LT(*p, 0x80) << c.name << " " << c.rows[i].number << ": " << Utf8(c.rows[i].en);
}

TEST(Catalogues, RussianTextsAreTranslationsWithTheSameFormat) {
  for (const auto& c : Catalogues()) {
    for (size_t i = 0; i < c.count; ++i) {
      std::u16string en = c.rows[i].en, ru = c.rows[i].ru;
      int n = c.rows[i].number;
      std::string where = std::string(c.name) + " " + std::to_string(n) + ": " + Utf8(ru.c_str());
      // An empty English text must have an empty Russian one. The remaining checks are skipped,
      // because an empty text would fail the demand for Cyrillic letters.
      if (en.empty()) {
        EXPECT_TRUE(ru.empty()) << where;
        continue;
      }
      // The exceptions are checked in both directions: a listed number must read the same, and any
      // other must differ and hold Cyrillic.
      if (c.sameInBothLanguages.count(n)) {
        EXPECT_EQ(ru, en) << where;
      } else {
        EXPECT_NE(ru, en) << where;
        EXPECT_TRUE(HasCyrillic(ru)) << where;
      }
      // The order matters as well as the set, since printf arguments are matched to placeholders
      // by position.
      EXPECT_EQ(Placeholders(ru), Placeholders(en)) << where;
      EXPECT_EQ(Count(ru, u'\n'), Count(en, u'\n')) << where;
      EXPECT_EQ(LeadingBlanks(ru), LeadingBlanks(en)) << where;
      EXPECT_EQ(TrailingBlanks(ru), TrailingBlanks(en)) << where;
      // TrailingBlanks sees only the space after the dash, so the ending " - " gets its own check.
      // The size test comes first because size() - 3 would wrap for a shorter text and compare
      // would throw.
      bool enDash = en.size() >= 3 && en.compare(en.size() - 3, 3, u" - ") == 0;
      bool ruDash = ru.size() >= 3 && ru.compare(ru.size() - 3, 3, u" - ") == 0;
      EXPECT_EQ(ruDash, enDash) << where;
    }
  }
}

// Spot checks with the texts written out, read through the lookup functions and not from the
// tables. They also show that each function serves the right catalogue and language.
TEST(Catalogues, TextsGivenForBothLanguages) {
  struct Row {
    int catalogue, number;
    const char16_t *en, *ru;
  } rows[] = {
      {1, 1, u"Error Message", u"Обработчик ошибок"},
      {1, 2, u"Error version of  - ", u"Ошибочная версия модуля  - "},
      {1, 13, u"Unknown error - ", u"Неизвестная ошибка - "},
      {1, 18, u"Library not found - ", u"Библиотека не найдена - "},
      {1, 20, u"Invalid input data - ", u"Ошибка входных данных - "},
      {1, 37, u"No error", u"Ошибок нет"},
      {1, 181, u"Object : ", u"Объект : "},
      {1, 215, u"Union of objects", u"Объединение объектов"},
      {2, 6, u"Opening - %s, (%u from %u)", u"Открывается - %s, (%u из %u)"},
      {2, 10, u"Undefined", u"Не установлено"},
      {2, 52, u"Gauss-Kruger", u"Гаусса-Крюгера равноугольная"},
      {2, 113, u"Standard", u"Стандартная"},
      {2, 250, u"Creating overview image...", u"Создание обзорного изображения..."},
  };
  for (const auto& r : rows) {
    const char16_t* en = r.catalogue == 1 ? _alltextEN(r.number) : _alltext2EN(r.number);
    const char16_t* ru = r.catalogue == 1 ? _alltextRU(r.number) : _alltext2RU(r.number);
    EXPECT_EQ(std::u16string(en), r.en) << r.catalogue << "/" << r.number;
    EXPECT_EQ(std::u16string(ru), r.ru) << r.catalogue << "/" << r.number;
  }
  // The two languages differ in sense here: the Russian text names the
  // missing frame code.
  EXPECT_EQ(std::u16string(_alltextEN(174)), _alltextEN(173));
  // The English texts 173 and 174 are equal, so the Russian one is searched for the words that set
  // it apart.
  EXPECT_NE(std::u16string(_alltextRU(174)).find(u"Код рамки"), std::u16string::npos);
}

}  // namespace
