// Device paint context: devices, palettes, colours, polling, script table.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/kst_time.h"
#include "foundation/kst_font_table.h"
#include "render/kst_paint_metric.h"

namespace kst {
namespace {

// Checks the state a paint context keeps between drawing calls: scale factors taken from a device,
// palettes turned into print, fill and screen colours, and time-driven polling of the host. Each
// test builds its own TPaintMetric, sets it through the setters and reads the derived values back,
// so no map is needed. Setters act on what was set before them, so the order of calls inside a
// test is part of what it checks. The tests also share process-wide state: the tick source, this
// counter, the callback counters and PaintQualityFlag. The counter is not reset between tests, so
// they move it by differences and do not rely on its absolute value.
uint32_t fakeNow = 1000;
uint32_t FakeTicks() { return fakeNow; }

// Swaps the tick source for the lifetime of the object. The destructor puts the former one back
// even when an ASSERT leaves the test early, so later tests do not run on a frozen clock.
struct FakeClock {
  TickSource old;
  FakeClock() : old(SetTickSource(FakeTicks)) {}
  ~FakeClock() { SetTickSource(old); }
};

TEST(PaintMetric, DevicesSetFactorsAndRestore) {
  TPaintMetric m;
  HDC printer = CreatePrinterDC(200, 100, 600);
  ASSERT_NE(printer, 0);
  m.SetHDCMap(printer, 0, 0);
  EXPECT_EQ(m.GetTechnology(), kDtRasPrinter);
  EXPECT_DOUBLE_EQ(m.GetDeviceFactorX(), 600.0 / 25400);
  EXPECT_DOUBLE_EQ(m.GetScreenToDevice(), 600.0 / 96);
  // Micrometres to pixels, rounded by adding a half: 250 * 600 / 25400 is 5.9, which gives 6.
  EXPECT_EQ(m.Metric2Device(250), static_cast<int>(250 * 600.0 / 25400 + 0.5));
  EXPECT_DOUBLE_EQ(m.GetHorPixDeviceInMetr(), 600.0 / 25400 * 1e6);
  EXPECT_EQ(m.RestoreHDCMap(), 0);
  EXPECT_EQ(m.GetCurrentDC(), 0);
  // A 300-dpi printer and a screen-to-device factor of 2 for negative halves.
  HDC p300 = CreatePrinterDC(10, 10, 192);
  m.SetHDCMap(p300, 0, 0);
  // The factor is 192 / 96 = 2, so -1.5 gives exactly -3.
  EXPECT_EQ(m.Screen2Device(-1.5f), -3);
  m.RestoreHDCMap();
  // A display context without resolutions takes the screen precision.
  HDC mem = CreateCompatibleDC(0);
  m.SetHDCMap(mem, 0, 0);
  EXPECT_DOUBLE_EQ(m.GetDeviceFactorX(), HorPixelInMeter / 1e6);
  EXPECT_EQ(m.GetScreenToDevice(), 1.0);
  // With factor 1 the product is a real half, -1.5, and it rounds away from zero to -2. Adding 0.5
  // and truncating would give -1.
  EXPECT_EQ(m.Screen2Device(-1.5f), -2);
  m.RestoreHDCMap();
  DeleteDC(mem);
  DeleteDC(p300);
  DeleteDC(printer);
}

TEST(PaintMetric, ColourModelsAndMapPalettes) {
  TPaintMetric m;
  EXPECT_EQ(m.SetColorModel(5), 0);
  EXPECT_EQ(m.GetColorModel(), 0);
  EXPECT_EQ(m.GetBackColor(), 0xFFFFFFu);
  m.SetColorModel(1);
  EXPECT_EQ(m.GetBackColor(), 0u);
  m.SetColorModel(0);
  std::vector<COLORREF> pal(300, 0x00204080);
  pal[1] = 0;
  m.SetPaletteMap(300, pal.data(), 100);
  EXPECT_EQ(m.FillColorAt(0), 0x00204080u);
  EXPECT_EQ(m.PrintColorAt(255), 0x00204080u);  // only the first 256 used
  m.SetPaletteMap(2, pal.data(), 0);
  EXPECT_EQ(m.FillColorAt(0), 0x00FFFFFFu);  // every non-black fill colour is white
  EXPECT_EQ(m.FillColorAt(1), 0u);
  m.SetPaletteMap(2, pal.data(), 150);
  EXPECT_DOUBLE_EQ(m.GetMixFactor(), 0.5);
  EXPECT_EQ(m.PrintColorAt(1), 0xFFFFFFFFu);  // black entries become none
  // Intensity 150 moves each channel half way to white and drops the fraction: 0x20 = 32 becomes
  // 32 + 223 * 0.5 = 143.5, so 0x8F. In the same way 0x40 gives 0x9F and 0x80 gives 0xBF.
  EXPECT_EQ(m.FillColorAt(0), 0x008F9FBFu);
  std::vector<COLORREF> mono = {0x00FFFFFF, 0x00101010, 0};
  // Mode -2 prints every entry but white as black and makes the fills white; mode -4 below swaps
  // the two print colours.
  m.SetPaletteMap(3, mono.data(), -2);
  EXPECT_EQ(m.PrintColorAt(0), 0xFFFFFFu);
  EXPECT_EQ(m.PrintColorAt(1), 0u);
  EXPECT_EQ(m.FillColorAt(1), 0xFFFFFFu);
  m.SetPaletteMap(3, mono.data(), -4);
  EXPECT_EQ(m.PrintColorAt(0), 0u);
  EXPECT_EQ(m.PrintColorAt(1), 0xFFFFFFu);
}

TEST(PaintMetric, ScreenPrintAndFillColours) {
  TPaintMetric m;
  COLORREF pal[2] = {0x000000FF, 0x00FF0000};
  m.SetPaletteDib(pal, 2);
  EXPECT_EQ(m.ScreenColorAt(0), 0x00FF0000u);  // red in picture order
  // An index past the two palette entries falls back to entry 0.
  EXPECT_EQ(m.ScreenColorAt(200), m.ScreenColorAt(0));
  // A value with 0xF in the top bits is a palette reference with the entry in its low bits. Entry
  // 1 is blue, 0x00FF0000 as a COLORREF, and comes back with red and blue swapped.
  EXPECT_EQ(m.GetScreenColor(0xF0000001), 0x000000FFu);
  EXPECT_EQ(m.GetScreenColor(0x00123456), 0x00563412u);
  EXPECT_EQ(m.GetColorText(0xF0000000), 0x000000FFu);
  EXPECT_EQ(m.GetColorText(0xFFFFFFFF), 0xFFFFFFFFu);
  m.SetOutTextWithAlpha(7);
  // The palette is set again because the alpha goes into the screen colours when they are built.
  m.SetPaletteDib(pal, 2);
  EXPECT_EQ(m.ScreenColorAt(0) >> 24, 0xFFu);
  m.SetPaletteMap(2, pal, 100);
  EXPECT_EQ(m.GetPrintColor(0xF0000001), 0x00FF0000u);
  EXPECT_EQ(m.GetPrintColor(0x00123456), 0x00123456u);
  // An object colour replaces palette references in both print and fill colours until 0xFFFFFFFF
  // removes it.
  m.SetObjectColor(0x00ABCDEF);
  EXPECT_EQ(m.GetPrintColor(0xF0000001), 0x00ABCDEFu);
  EXPECT_EQ(m.GetColorMapFill(1), 0x00ABCDEFu);
  m.SetObjectColor(0xFFFFFFFF);
  m.SetFillIntensity(50);
  m.SetPaletteMap(2, pal, -1);  // -1 takes the saved intensity
  EXPECT_EQ(m.GetFillIntensity(), 50);
  EXPECT_EQ(m.GetColorFill(0), 0u);  // black stays black
  // Only pure black is exempt from lightening. Here the zero channels rise to 127 (0x7F) and 0x80
  // to 191 (0xBF).
  EXPECT_EQ(m.GetColorFill(0x00000080), 0x007F7FBFu);
  m.SetFillIntensity(-3);
  EXPECT_EQ(m.GetPrintColor(0x00000080), 0xFFFFFFu);
  EXPECT_EQ(m.GetColorFill(0), 0u);
  m.SetColorModel(1);
  m.SetFillIntensity(100);
  EXPECT_EQ(m.GetPrintColor(0x00000080), 0x00010080u);  // CMYK models mark RGB values
}

// Setting a palette again, as every legend sample does, gives the colours a
// first setting gives, whatever came between: another palette, another
// intensity, a CMYK palette, the alpha of texts.
TEST(PaintMetric, APaletteSetAgainGivesTheSameColours) {
  COLORREF pal[3] = {0x00102030, 0x00FF0000, 0x000000FF};
  COLORREF other[3] = {0x00FFFFFF, 0x00000000, 0x00808080};
  uint32_t cmyk[3] = {0x10203040, 0, 0xF0000000};
  auto colours = [](const TPaintMetric& m) {
    std::vector<uint32_t> v;
    for (int i = 0; i < 3; ++i) v.insert(v.end(), {m.PrintColorAt(i), m.FillColorAt(i), m.ScreenColorAt(i)});
    return v;
  };
  // The reference object sees one setting only, so its colours cannot carry anything over from an
  // earlier palette.
  TPaintMetric fresh;
  fresh.SetPaletteMap(3, pal, 40);
  fresh.SetPaletteDib(pal, 3);
  const std::vector<uint32_t> want = colours(fresh);
  const double mix = fresh.GetMixFactor();
  TPaintMetric m;
  m.SetPaletteMap(3, pal, 40);
  m.SetPaletteDib(pal, 3);
  ASSERT_EQ(colours(m), want);
  // Each step disturbs something different: the colours, the intensity alone, the entry count, the
  // colour model of the palette, and a null palette.
  const std::vector<std::function<void(TPaintMetric&)>> between = {
      [&](TPaintMetric& p) { p.SetPaletteMap(3, other, 40), p.SetPaletteDib(other, 3); },
      [&](TPaintMetric& p) { p.SetPaletteMap(3, pal, 90); },
      [&](TPaintMetric& p) { p.SetPaletteMap(2, pal, 40), p.SetPaletteDib(pal, 2); },
      [&](TPaintMetric& p) { p.SetPaletteCMYK(3, cmyk, 2, 150); },
      [&](TPaintMetric& p) { p.SetPaletteMap(3, nullptr, 40), p.SetPaletteDib(nullptr, 3); },
  };
  for (size_t k = 0; k < between.size(); ++k) {
    SCOPED_TRACE(k);
    between[k](m);
    m.SetPaletteMap(3, pal, 40);
    m.SetPaletteDib(pal, 3);
    EXPECT_EQ(colours(m), want);
    EXPECT_EQ(m.GetMixFactor(), mix);
  }
  m.SetOutTextWithAlpha(255);
  // Same colours and count as the last call, yet the result must change, so comparing the palette
  // alone is not enough to skip the rebuild.
  m.SetPaletteDib(pal, 3);
  EXPECT_EQ(m.ScreenColorAt(1) >> 24, 0xFFu) << "the alpha of texts is not kept from before";
}

TEST(PaintMetric, CmykPalettesGiveReferences) {
  TPaintMetric m;
  uint32_t cmyk[3] = {0x10203040, 0, 0xF0000000};  // K bytes 0x10, 0, 0xF0
  m.SetPaletteCMYK(3, cmyk, 2, 150);
  // The low byte of a reference is the entry number: 0 here, 1 and 2 below.
  EXPECT_EQ(m.PrintColorAt(0), 0xF0000300u);
  EXPECT_EQ(m.PrintColorAt(2), 0xFFFFFFFFu);  // dark entry above intensity 100
  m.SetPaletteCMYK(3, cmyk, 2, -3);
  EXPECT_EQ(m.PrintColorAt(0), 0xF0000301u);  // the white entry is entry 1
  EXPECT_EQ(m.PrintColorAt(2), 0xF0000302u);  // the black entry
}

TEST(PaintMetric, SettingsAndPaintSteps) {
  FakeClock clock;
  TPaintMetric m;
  EXPECT_EQ(m.SetTransparent(150), 100);
  EXPECT_EQ(m.SetTransparent(-3), 0);
  EXPECT_TRUE(m.IsTransparent());
  EXPECT_EQ(m.SetPaintStep(1), 330);
  EXPECT_EQ(m.GetPaintStep(), 330);
  m.SetPaintStep(-5);
  EXPECT_EQ(m.GetPaintStep(), 330);
  // Step 0 turns the paint step off, so even 5000 ticks make nothing due.
  m.SetPaintStep(0);
  m.InitPaintCount();
  fakeNow += 5000;
  EXPECT_EQ(m.CheckPaintStep(), 0);
  m.SetPaintStep(100);
  // The 5000 ticks since InitPaintCount make the new step due at once; a positive answer restarts
  // the period, so the next call gives 0.
  EXPECT_EQ(m.CheckPaintStep(), 1);
  EXPECT_EQ(m.CheckPaintStep(), 0);
  fakeNow -= 2000;  // the counter went backwards
  // A backward jump gives no refresh but restarts the period from the lower value, otherwise
  // polling would stall until the clock caught up.
  EXPECT_EQ(m.CheckPaintStep(), 0);
  fakeNow += 100;
  EXPECT_EQ(m.CheckPaintStep(), 1);
  // The break period is counted apart from the paint step, which has just fired; 200 ticks later
  // it is not yet due.
  EXPECT_EQ(m.CheckBreakStep(), 1);
  fakeNow += 200;
  EXPECT_EQ(m.CheckBreakStep(), 0);
  EXPECT_EQ(m.SetOutTextWithAlpha(3), 255);
  EXPECT_EQ(m.SetOutTextWithAlpha(0), 0);
}

int calls = 0, refreshes = 0, answer = 0;
// The extended callback is told whether a refresh is due, and the sum of that argument counts the
// refreshes.
int32_t BreakEx(void*, int32_t refresh) {
  ++calls;
  refreshes += refresh;
  return answer;
}
int32_t BreakSimple(void*) {
  ++calls;
  return answer;
}

TEST(PaintMetric, BreakPollingCallsTheHostAtMostOncePerPeriod) {
  FakeClock clock;
  TPaintMetric m;
  m.SetPaintStep(0);
  m.SetBreakCallAndParmEx(BreakEx, nullptr);
  m.InitPaintCount();
  calls = refreshes = answer = 0;
  fakeNow += 400;
  EXPECT_EQ(m.CheckPaintAndBreak(), 0);
  fakeNow += 100;
  // Only 100 ticks after the first call, so the host is not asked again and calls stays 1.
  EXPECT_EQ(m.CheckPaintAndBreak(), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(refreshes, 0);
  answer = 1;
  fakeNow += 330;
  EXPECT_EQ(m.CheckPaintAndBreak(), -1);
  m.SetPaintStep(50);
  fakeNow += 60;
  answer = 0;
  // 60 ticks are too few for the break period but exceed the step of 50, so this third call comes
  // from the refresh.
  EXPECT_EQ(m.CheckPaintAndBreak(), 0);
  EXPECT_EQ(refreshes, 1);
  m.SetHideBreakPaint(1);
  fakeNow += 1000;
  EXPECT_EQ(m.CheckPaintAndBreak(), 0);
  EXPECT_EQ(calls, 3);
  m.SetHideBreakPaint(0);
  m.SetBreakCallAndParm(BreakSimple, nullptr);
  answer = 1;
  fakeNow += 60;
  EXPECT_EQ(m.CheckPaintAndBreak(), -1);
  m.SetPaintStep(0);
  fakeNow += 1000;
  EXPECT_EQ(m.CheckPaintAndBreak(), 0);  // the simple callback runs only with refreshes
}

TEST(PaintMetric, ScriptTableAndGraphicsHandOver) {
  TPaintMetric m;
  SCRIPTTABLEPRO table{};
  int data = 0;
  EXPECT_EQ(m.SetScriptTable(&table, 7, &data), -1);
  EXPECT_EQ(m.SetScriptTable(&table, 0, &data), 1);
  EXPECT_EQ(m.GetScriptData(), &data);
  m.ClearScriptTable();
  EXPECT_EQ(m.GetScriptMode(), 0);
  EXPECT_EQ(m.GetScriptData(), nullptr);
  GraphicsHolder holder;
  m.SetGraphics(&holder);
  EXPECT_EQ(m.GetGraphics(), &holder);
  PaintQualityFlag = 0;
  EXPECT_EQ(m.GetGraphics(), nullptr);
  // Set back before the holder is cleared, so that the null below comes from the holder and not
  // from the flag, and later tests find it on.
  PaintQualityFlag = 1;
  m.SetGraphics(nullptr);
  EXPECT_EQ(m.GetGraphics(), nullptr);
  TPaintMetric copy(m);  // a copy owns its own picture memory
  ASSERT_NE(copy.Dib().CreateDibDC(), 0);
  EXPECT_FALSE(m.Dib().IsActive());
}

}  // namespace
}  // namespace kst
