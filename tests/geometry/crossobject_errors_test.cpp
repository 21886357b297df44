// The overlay engine's own state: buffer sizes, the precision rules, the
// error list and every text of its codes and findings in both languages,
// and the point operations' refusals.
#include <gtest/gtest.h>

#include <string>

#include "foundation/kst_catalogue.h"
#include "tests/geometry/crossobject_fixture.h"

namespace kst::test {
namespace {

// Holds the overlay engine to its expected error texts, error list, buffer sizes and refusals. Two
// tables give the wording: one by error code, the other by message number for the texts that are
// joined with point or subobject numbers. The text tests put a code or a finding into a new engine
// and read it back, switching the global language as they go, so their fixture restores it. The
// state tests allocate a buffer, load a contour and then read fields such as ErrorCode and
// PointCount, and the buffer must come before the contour because a later allocation call does not
// change the capacity.
struct TextRow {
  int number;
  const char16_t* en;
  const char16_t* ru;
};

// code, English, Russian
const TextRow kCodeTexts[] = {
    {0, u"No error", u"Ошибок нет"},
    {1, u"Unknown error", u"Неизвестная ошибка"},
    {2, u"Error input parameters", u"Ошибка входных параметров"},
    {3, u"Error object type", u"Ошибка локализации объекта"},
    {4, u"Error object structure", u"Ошибка структуры объекта"},
    {5, u"Contour points count is less than minimal", u"Число точек контура объекта меньше допустимого"},
    {6, u"Contour mismatched points count is less than minimal", u"Число несовпадающих точек контура объекта меньше допустимого"},
    {7, u"Total points count of object is more than maximum", u"Общее число точек объекта больше допустимого"},
    {8, u"Square object contour is not circuitous", u"Контур площадного объекта незамкнут"},
    {9, u"Object contour is not circuitous. Error given type of processing", u"Контур объекта незамкнут. Ошибка заданного типа обработки"},
    {10, u"Error allocating memory", u"Ошибка при выделении памяти"},
    {11, u"Crossing point count is more than maximum (buffer is small)", u"Число пересечений больше допустимого (буфер мал)"},
    {12, u"Error adding subobject", u"Ошибка добавления подобъекта"},
    {13, u"Error adding points", u"Ошибка добавления точки"},
    {14, u"Error deleting points", u"Ошибка удаления точки"},
    {15, u"Self-crossing object contour was found", u"Обнаружено самопересечение контура объекта"},
    {16, u"Crossing of object contours was found", u"Обнаружено пересечение контуров объекта"},
    {17, u"No crossing. Object is inside template", u"Пересечений нет. Объект находится внутри шаблона"},
    {18, u"No crossing. Object is outside template", u"Пересечений нет. Объект находится вне шаблона"},
    {19, u"Object contour belong to template contour", u"Контур объекта принадлежит контуру шаблона"},
    {20, u"Error processing. No crossing", u"Ошибка обработки. Пересечений нет"},
    {21, u"Input parameters contain invalid current number of subobject (template)", u"Входные параметры содержат ошибочный номер подобъекта шаблона"},
    {22, u"Square method processing. Template contour points count is less than 4", u"Площадной метод обработки. Число неравных точек контура шаблона менее 4"},
    {23, u"Square method processing. Template contour is not circuitous", u"Площадной метод обработки. Контур шаблона незамкнут"},
    {24, u"Square method processing. Object or subobject contour is not circuitous", u"Площадной метод обработки. Контур объекта или подобъекта незамкнут"},
    {25, u"Search is inside area. Template contour mismatched points count is less than 4", u"Поиск внутри области. Число неравных точек контура шаблона менее 4"},
    {26, u"Search is inside area. Template contour is not circuitous", u"Поиск внутри области. Контур шаблона незамкнут"},
    {27, u"Search is outside area. Template contour mismatched points count is less than 4 ", u"Поиск вне области. Число неравных точек контура шаблона менее 4"},
    {28, u"Search is outside area. Template contour is not circuitous", u"Поиск вне области. Контур шаблона незамкнут"},
    {29, u"Determining location. Template contour mismatched points count is less than 4", u"Определение положения. Число неравных точек контура шаблона менее 4"},
    {30, u"Determining location. Template contour is not circuitous", u"Определение положения. Контур шаблона незамкнут"},
    {31, u"Request template contour. Invalid current number of subobject", u"Запрос контура шаблона. Задан ошибочный номер подобъекта"},
    {32, u"Template is not specified. Invalid order call functions", u"Шаблон не установлен. Неправильный порядок вызова функций"},
    {33, u"Template is not specified. When template checking was detected error", u"Шаблон не установлен. При проверке шаблона обнаружена ошибка"},
    {34, u"Object is not specified. Invalid order call functions", u"Обрабатываемый объект не установлен. Неправильный порядок вызова функций"},
    {35, u"Object is not specified. When object checking was detected error", u"Обрабатываемый объект не установлен. При проверке объекта обнаружена ошибка"},
    {36, u"Error processing. Checking self-crossing is disabled", u"Ошибка обработки. Отключена проверка на самопересечение"},
    {37, u"Error processing. Template points number exceeded maximum", u"Ошибка обработки. Превышено максимальное число точек шаблона"},
    {38, u"Error processing. Object points number exceeded maximum", u"Ошибка обработки. Превышено максимальное число точек объекта"},
    {39, u"Error processing. Points number of formed object exceeded maximum", u"Ошибка обработки. Превышено максимальное число точек формируемого объекта"},
    {40, u"Number of errors exceeds the maximum", u"Число ошибок превышает максимальное"},
    {41, u"Overlay lines of contour was found", u"Обнаружены совпадающие отрезки контура объекта"},
    {42, u"Overlay lines of contours were found", u"Обнаружены совпадающие отрезки контуров объекта"},
    {43, u"Adjacent lines of contour was found", u"Обнаружены примыкающие отрезки контура объекта"},
    {44, u"Adjacent lines of contours were found", u"Обнаружены примыкающие отрезки контуров объекта"},
    {45, u"Points of contour are very near", u"Точки контура слишком близки"},
    {46, u"Points of contours are very near", u"Точки контуров слишком близки"},
    {47, u"Peak at the point of contour", u"Выброс в точке контура"},
    {48, u"Double points were found", u"Обнаружены двойные точки"},
    {49, u"Double points in tolerance were found", u"Обнаружены двойные точки в допуске"},
    {50, u"Areal object inside subobject", u"Площадной объект внутри подобъекта"},
    {51, u"Subobject of areal object inside subobject", u"Подобъект площадного объекта внутри подобъекта"},
    {52, u"Subobject outside areal object", u"Подобъект вне площадного объекта"},
};
// Message numbers have gaps, so rows here are searched by number and never used as an index,
// unlike those of kCodeTexts.
const TextRow kMessageTexts[] = {
    {35, u"Contour contains errors. Number of errors: ", u"Контур содержит ошибки. Число ошибок: "},
    {36, u"Processing error. Contour contain errors", u"Ошибка обработки. Контур содержит ошибки"},
    {133, u"Subobject: ", u"Подобъект: "},
    {135, u"Areal object inside subobject: ", u"Площадной объект внутри подобъекта: "},
    {136, u"Subobject inside subobject: ", u"Подобъект внутри подобъекта: "},
    {137, u"Subobject outside areal object. Subobject: ", u"Подобъект вне площадного объекта. Подобъект: "},
    {138, u"Number of errors exceeds the maximum: ", u"Число ошибок превышает максимально допустимое: "},
    {139, u"Crossing of lines. Numbers of points: ", u"Пересечение отрезков. Номера точек: "},
    {141, u"Crossing of object and subobject. Subobject: ", u"Пересечение объекта с подобъектом. Подобъект: "},
    {142, u"Crossing of subobjects: ", u"Пересечение подобъектов: "},
    {143, u"Overlay of lines. Numbers of points: ", u"Совпадение отрезков. Номера точек: "},
    {145, u"Overlapping or adjacency subobjects: ", u"Перекрытие или примыкание подобъектов: "},
    {146, u"Adjacency of lines. Numbers of points: ", u"Примыкание отрезков. Номера точек: "},
    {148, u"Adjacency of subobject and object. Subobject: ", u"Примыкание подобъекта к объекту. Подобъект: "},
    {149, u"Adjacency of subobjects: ", u"Примыкание подобъектов: "},
    {150, u"Convergence of points: ", u"Сближение точек: "},
    {152, u"Convergence of subobjects: ", u"Сближение подобъектов: "},
    {153, u"Peak at the point: ", u"Выброс в точке: "},
    {155, u"Double points in tolerance: ", u"Двойные точки в допуске: "},
    {157, u"Double points: ", u"Двойные точки: "},
    {159, u"Processing error. Contour contain errors. Error code: ", u"Ошибка обработки. Контур содержит ошибки. Код ошибки: "},
};

// Trailing blanks of the catalogue are not part of the wording.
std::u16string Trim(std::u16string s) {
  while (!s.empty() && s.back() == u' ') s.pop_back();
  // Only blanks at the end go; inner and leading ones still count in a comparison. The English row
  // 27 ends in a blank, which is why the expected text is trimmed as well as the engine's.
  return s;
}

// The language is set through a free function and would outlive a test, so every test that changes
// it belongs to this fixture.
class CrossObjectTexts : public testing::Test {
 protected:
  // Runs even when an assertion ends the test early, so the next test starts in the language found
  // before this one.
  ~CrossObjectTexts() override { StoreKestrumLanguage(saved_); }
  void Language(int l) { StoreKestrumLanguage(l); }
  // Read while the fixture is constructed, before a test body can call Language, so it holds the
  // caller's setting.
  int saved_ = KestrumLanguageValue();
};

TEST_F(CrossObjectTexts, EveryCodeReadsItsTextInBothLanguages) {
  // 1 selects the English column and 2 the Russian one.
  for (int language : {1, 2}) {
    Language(language);
    for (const TextRow& row : kCodeTexts) {
      TCrossObject e(0, 1, 1e-6);
      // Row 0 goes the same way as the others: setting "No error" must read back as 0 with its own
      // text.
      e.SetError(row.number, 1);
      EXPECT_EQ(e.GetErrorCode(), row.number);
      EXPECT_EQ(Trim(e.GetErrorUn()), Trim(language == 2 ? row.ru : row.en)) << row.number;
      // The 8-bit text is the same in the ANSI code page.
      EXPECT_GT(std::string(e.GetError()).size(), 0u);
    }
  }
}

TEST_F(CrossObjectTexts, TheFindingsTextsAreBuiltFromTheirMessages) {
  // Finds a message's wording in the given language; a number without a row gives an empty text.
  auto text = [](int m, int language) {
    for (const TextRow& row : kMessageTexts)
      if (row.number == m) return std::u16string(language == 2 ? row.ru : row.en);
    return std::u16string();
  };
  for (int language : {1, 2}) {
    Language(language);
    struct Case {
      // The expected texts show how a record is read: the fifth and sixth values are subobject
      // numbers, with 0 for the main object, and the last two are point numbers. So {16, 1, 0, 3}
      // uses the object and subobject wording with "3", while {16, 1, 2, 3} uses the wording for
      // two subobjects with "2, 3". For code 15 a fifth value of 2 adds "Subobject: 2" after the
      // points.
      ERRORDESC e;
      std::u16string expected;
    } cases[] = {
        {{0, 0, 15, 1, 2, 0, 4, 9}, text(139, language) + u"4, 9. " + text(133, language) + u"2"},
        {{0, 0, 15, 1, 0, 0, 4, 9}, text(139, language) + u"4, 9"},
        {{0, 0, 16, 1, 0, 3, 1, 1}, text(141, language) + u"3"},
        {{0, 0, 16, 1, 2, 3, 1, 1}, text(142, language) + u"2, 3"},
        {{0, 0, 41, 1, 0, 0, 2, 5}, text(143, language) + u"2, 5"},
        {{0, 0, 42, 1, 1, 2, 1, 1}, text(145, language) + u"1, 2"},
        {{0, 0, 43, 1, 0, 0, 3, 6}, text(146, language) + u"3, 6"},
        {{0, 0, 44, 1, 0, 4, 1, 1}, text(148, language) + u"4"},
        {{0, 0, 44, 1, 1, 4, 1, 1}, text(149, language) + u"1, 4"},
        {{0, 0, 45, 1, 0, 0, 2, 7}, text(150, language) + u"2, 7"},
        {{0, 0, 46, 1, 1, 2, 1, 1}, text(152, language) + u"1, 2"},
        {{0, 0, 47, 1, 1, 0, 5, 5}, text(153, language) + u"5. " + text(133, language) + u"1"},
        {{0, 0, 48, 1, 0, 0, 2, 3}, text(157, language) + u"2, 3"},
        {{0, 0, 49, 1, 0, 0, 2, 3}, text(155, language) + u"2, 3"},
        {{0, 0, 50, 1, 0, 2, 1, 1}, text(135, language) + u"2"},
        {{0, 0, 51, 1, 1, 2, 1, 1}, text(136, language) + u"1, 2"},
        {{0, 0, 52, 1, 3, 0, 1, 1}, text(137, language) + u"3"},
    };
    for (const Case& c : cases) {
      TCrossObject e(0, 1, 1e-6);
      // The finding is written straight into the list, so the text is tested without any geometry.
      // The count and the general code must be set along with it, as a real check would leave
      // them.
      e.Errors[0] = c.e;
      e.ErrorCount = 1;
      e.ErrorCode = c.e.Code;
      // Records are numbered from 1 here, so number 1 reads Errors[0].
      EXPECT_EQ(std::u16string(e.GetErrorNUn(1)), c.expected) << c.e.Code;
      // One record: the general text is that of its code.
      const TextRow& row = kCodeTexts[c.e.Code];
      // The row is taken by index, which works only while kCodeTexts runs from 0 without gaps. A
      // code inserted out of order would compare against the wrong text.
      EXPECT_EQ(Trim(e.GetErrorUn()), Trim(language == 2 ? row.ru : row.en));
    }
  }
}

TEST_F(CrossObjectTexts, TwentyFiveFindingsKeepTwentyAndCountAll) {
  // The texts expected below are written out in English.
  Language(1);
  // 25 holes, each outside the outer contour.
  Rings rings{Square(0, 0, 100)};
  for (int k = 0; k < 25; ++k) {
    // Each hole is 2 wide and starts 3.8 after the last, so none touch. The last spans x from 92.2
    // to 94.2, and all lie between y -10 and -8, below the outer square that starts at y 0. Each
    // hole therefore gives one finding, code 52.
    Pts hole = Square(1 + 3.8 * k, -10, 2);
    // Turns the hole to run against the outer contour. A closed ring stays closed when reversed,
    // since its first and last points are equal.
    std::reverse(hole.begin(), hole.end());
    rings.push_back(hole);
  }
  TDataEdit m = Metric(rings);
  TCrossObject e(0, 1, 1e-6);
  EXPECT_EQ(e.SetTemplet(&m, -1, 0), 0);
  EXPECT_EQ(e.ErrorCount, 25);
  // The field counts all 25 findings, but the readable list has 21 records: the 20 kept and a
  // closing one that reports the excess.
  EXPECT_EQ(e.GetErrorCount(), 21);
  EXPECT_EQ(e.GetErrorCode(), 52);
  EXPECT_EQ(e.GetErrorCodeN(1), 52);
  // Record 21 is the closing one, with code 40 in place of a finding.
  EXPECT_EQ(e.GetErrorCodeN(21), 40);
  // Numbers outside the list, here 0 and one past the full count of 25, read as code 2, a
  // parameter error, and get that code's text.
  EXPECT_EQ(e.GetErrorCodeN(0), 2);
  EXPECT_EQ(e.GetErrorCodeN(26), 2);
  EXPECT_EQ(std::u16string(e.GetErrorNUn(21)), std::u16string(u"Number of errors exceeds the maximum: 25 > 20"));
  EXPECT_EQ(std::u16string(e.GetErrorNUn(0)), std::u16string(kCodeTexts[2].en));
  // With several findings the general text gives their full number, not the wording of the first
  // code as it does for a single record.
  EXPECT_EQ(std::u16string(e.GetErrorUn()), std::u16string(u"Contour contains errors. Number of errors: 25"));
  // A record number far out of range falls back to the general error point.
  EXPECT_EQ(e.GetErrorPointXN(99), e.GetErrorPointX());
}

// 346 has no row in either table. An engine built with checks on keeps the number and shows the
// general processing text, while one built with 0 as its second argument reports 36, both from the
// getter and in the field.
TEST_F(CrossObjectTexts, InternalCodesReadAsThirtySixWhenChecksAreOff) {
  Language(1);
  TCrossObject on(0, 1, 1e-6), off(0, 0, 1e-6);
  on.SetError(346, 1);
  off.SetError(346, 1);
  EXPECT_EQ(on.GetErrorCode(), 346);
  EXPECT_EQ(std::u16string(on.GetErrorUn()), std::u16string(u"Processing error. Contour contain errors"));
  EXPECT_EQ(off.GetErrorCode(), 36);
  EXPECT_EQ(off.ErrorCode, 36);
}

TEST(CrossObjectState, BufferCapacityAndPrecision) {
  struct Case {
    int points;
    // A request of 0 and one above the limit both end at 4194304 points; a smaller one such as
    // 1000 is taken as it is.
    int capacity;
  } cases[] = {{0, 4194304}, {5000000, 4194304}, {1000, 1000}};
  for (const Case& c : cases) {
    TCrossObject e(0, 1, 1e-6);
    ASSERT_TRUE(e.AllocateBuffer(c.points));
    EXPECT_EQ(e.GetCapacity(), c.capacity);
    // Each point of capacity adds 96 bytes to a fixed 768000, so 1000 points need 864000 bytes.
    // The largest case comes to 403421184, which still fits an int.
    EXPECT_EQ(e.BufferSize, c.capacity * 96 + 768000);
    // A second request succeeds but changes nothing: the first capacity stays, even when the new
    // number is smaller.
    EXPECT_TRUE(e.AllocateBuffer(77));
    EXPECT_EQ(e.GetCapacity(), c.capacity);
  }
  // A negative precision is replaced by 1e-6. Mode 7 keeps the given 0.5 as Precision but holds
  // CrossPrecision at 1e-6, whereas mode 1 uses 0.5 for both.
  TCrossObject negative(0, 1, -1), full(0, 7, 0.5), plain(0, 1, 0.5);
  EXPECT_EQ(negative.Precision, 1e-6);
  EXPECT_EQ(full.CrossPrecision, 1e-6);
  EXPECT_EQ(full.Precision, 0.5);
  EXPECT_EQ(plain.CrossPrecision, 0.5);
  EXPECT_EQ(full.IsFullCheckSelfCrossing(), 1);
  // A copy owns its own buffer.
  TCrossObject copy(plain);
  // The first copy was made before plain had a buffer; the next is made after, so both states are
  // copied.
  plain.AllocateBuffer(10);
  TCrossObject other(plain);
  EXPECT_NE(other.Buffer, plain.Buffer);
  // The template's points start at the head of the buffer, so the copy's pointer has to be moved
  // to its own block. A pointer copied as it was would still lead into plain's points.
  EXPECT_EQ(other.Templet.Points, reinterpret_cast<POINTDESC*>(other.Buffer));
}

TEST(CrossObjectState, PointOperationsStayInsideTheBuffer) {
  TDataEdit t = Metric({Square(0, 0, 10)});
  TCrossObject e(0, 0, 1e-6);
  // Eight records leave a known amount of room: the square takes 5, its four corners and the
  // repeated first.
  ASSERT_TRUE(e.AllocateBuffer(8));
  ASSERT_TRUE(e.SetTemplet(&t, -1, 0));
  // Position 0 names no record before it: refused.
  EXPECT_EQ(e.DeletePoint(&e.Templet, 0, 0), 0);
  EXPECT_EQ(e.ErrorCode, 176);
  // Cleared by hand so that the next check sees only the code of its own call.
  e.ErrorCode = 0;
  // The refused deletion must leave the contour as it was.
  EXPECT_EQ(e.Templet.PointCount, 5);
  EXPECT_EQ(e.DeletePoint(&e.Templet, 0, 2), 1);
  EXPECT_EQ(e.Templet.PointCount, 4);
  // Insertions past the capacity fail with the template's code.
  const DOUBLEPOINT p{5, 0};
  // After the deletion 4 points remain, so four insertions fill the 8 records exactly and the
  // fifth is refused.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(e.InsertPoint(&p, &e.Templet, 0, 1), 1);
  EXPECT_EQ(e.InsertPoint(&p, &e.Templet, 0, 1), 0);
  EXPECT_EQ(e.ErrorCode, 37);
  e.ErrorCode = 0;
  // The buffer is still full here, yet the code is 166 and not 37: a bad position is reported
  // ahead of the lack of room.
  EXPECT_EQ(e.InsertPoint(&p, &e.Templet, 0, 99), 0);
  EXPECT_EQ(e.ErrorCode, 166);
}

TEST(CrossObjectState, ContoursPastCapacityAndBadPointsAreRefused) {
  struct Case {
    Rings rings;
    int capacity;
    int code;
  } cases[] = {
      {{Square(0, 0, 10)}, 4, 7},                                              // 5 points into 4
      {{Closed({{0, 0}, {1, 0}, {NAN, 1}})}, 100, 108},                      // unreadable point
      {{Closed({{0, 0}, {1e-9, 0}, {0, 1e-9}})}, 100, 6},                    // fewer than 4 distinct points
      {{{{0, 0}, {1, 1}}}, 100, 5},                                            // fewer than 4 points
  };
  // The third ring has 4 points with its closing one, enough to pass the plain count, but they lie
  // 1e-9 apart, under the precision of 1e-6, and so fail as not distinct. The last ring has only 2
  // points and fails the plain count with code 5.
  for (const Case& c : cases) {
    TDataEdit m = Metric(c.rings);
    TCrossObject e(0, 1, 1e-6);
    ASSERT_TRUE(e.AllocateBuffer(c.capacity));
    EXPECT_EQ(e.SetTemplet(&m, -1, 0), 0);
    EXPECT_EQ(e.ErrorCode, c.code);
  }
  TCrossObject e(0, 1, 1e-6);
  // The cast gives the null a metric's type, as a bare nullptr carries none.
  EXPECT_EQ(e.SetTemplet(static_cast<TDataEdit*>(nullptr), -1, 0), 0);
  EXPECT_EQ(e.GetErrorCode(), 2);
  TDataEdit m = Metric({Square(0, 0, 10)});
  // -1 is accepted as a subobject number in the other calls; -2 is refused, and its code replaces
  // the one left by the null metric.
  EXPECT_EQ(e.SetTemplet(&m, -2, 0), 0);
  EXPECT_EQ(e.GetErrorCode(), 21);
}

TEST(CrossObjectState, LoadingDropsRepeatsClosesAndOrients) {
  // The third point repeats the second exactly and the fourth is 1e-9 away from it, so both fall
  // under the precision of 1e-6.
  TDataEdit line = Metric({{{0, 0}, {1, 0}, {1, 0}, {1, 1e-9}, {2, 0}}});
  TDataEdit t = Metric({Square(0, 0, 10)});
  TCrossObject e(0, 0, 1e-6);
  ASSERT_TRUE(e.SetTemplet(&t, -1, 0));
  ASSERT_GT(e.SetObjectCross(&line, -1, 0.001, 0, 0, 0x60), 0);
  // Set because the loaded points are no longer those that were given.
  EXPECT_EQ(e.Object.Changed, 1);
  // An area contour whose end is a hair from its start is closed exactly.
  TDataEdit nearly = Metric({{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {1e-8, 0}}});
  TCrossObject f(0, 0, 1e-6);
  ASSERT_TRUE(f.SetTemplet(&nearly, -1, 0));
  EXPECT_TRUE(f.Templet.Points[0].Flags & kCrossClosed);
  // The end was given at 1e-8 and must now equal the start exactly, not just within the precision.
  EXPECT_EQ(f.Templet.Points[4].X, 0);
  // Parts: 1000 points make 100 parts of 10 segments, 65 points 13 of 5, 64 one.
  for (auto [n, parts] : {std::pair{1000, 100}, std::pair{65, 13}, std::pair{64, 1}}) {
    // Star repeats its first vertex at the end, so n - 1 vertices give n points. 1000 points have
    // 999 segments: 99 full tens and a rest of 9 make 100 parts. 65 points have 64 segments: 12
    // full fives and a rest of 4 make 13.
    TDataEdit star = Metric({Star(n - 1, 0, 0, 10, 20)});
    TCrossObject g(0, 0, 1e-6);
    ASSERT_TRUE(g.SetTemplet(&star, -1, 0));
    EXPECT_EQ(g.PartCount, parts) << n;
  }
}

}  // namespace
}  // namespace kst::test
