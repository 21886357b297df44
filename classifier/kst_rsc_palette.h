// Palettes, the CMYK table and the font table of a classifier: editing them
// and keeping the font references of the signs valid. Editing functions
// need the classifier open for editing (rscEditGate) and count one change on
// success unless noted; they return 0 or null when refused.
#ifndef KST_CLASSIFIER_RSC_PALETTE_H
#define KST_CLASSIFIER_RSC_PALETTE_H

#include <cstdint>

#include "classifier/kst_maprsc.h"

namespace kst {

#pragma pack(push, 1)
// A font as applications exchange it: typeface, shown name, character set.
struct RSCFONT {
  char Font[32];
  char Name[32];
  uint8_t CharSet;
  uint8_t Reserve[3];
};
static_assert(sizeof(RSCFONT) == 68);
#pragma pack(pop)

// Fixed-character byte of fonts appended or replaced here ("0").
inline constexpr uint8_t kFontFixedChar = 48;

// ---- Palettes ------------------------------------------------------------------
// A palette count rounded to the steps 16, 32, 64 and 256.
int RoundColorCount(int count);
// Replaces palette number (appends above the count) with up to 256 colours;
// the palette's colours. The colour count rises to the colours copied.
char* rscReplacePalette(TMapRsc* rsc, int number, const uint32_t* colours, int count, const char* name);
int rscSetPaletteName(TMapRsc* rsc, int number, const char* name);
// Refused for the only palette; the following palettes move down.
int rscDeletePalette(TMapRsc* rsc, int number);
// CMYK bytes (cyan, magenta, yellow, black) of count RGB colours; 1.
int rscCreateCMYK(int count, const uint32_t* colours, uint32_t* cmyk);
// Needs an open classifier only; counts no change. 1, or 0 (60005 without table).
int rscSetCMYKPalette(TMapRsc* rsc, int count, const uint32_t* cmyk);
uint32_t* rscGetCMYKPalette(TMapRsc* rsc);

// The colour of an entry of a palette: the entry is 0xF0000000 + index
// (from 0) or a plain number from 1, below the colour count; 0 when out of
// range.
uint32_t RscPaletteColor(TMapRsc* rsc, uint32_t entry, int palette);
// Stores a colour in entry 1..colour count of palette 1..count; 1, or 0.
int RscSetPaletteColor(TMapRsc* rsc, uint32_t colour, int entry, int palette);
// Grows the colour count to the rounded count: 1, or 0 when it is no growth.
int RscGrowColorCount(TMapRsc* rsc, int count);
// Appends a palette of the rounded count of colours: 1, or 0.
int RscAppendRoundedPalette(TMapRsc* rsc, const uint32_t* colours, int count, const char* name);
int RscAppendRoundedPaletteUn(TMapRsc* rsc, const uint32_t* colours, int count, const char16_t* name);
// The CMYK entry 1..colour count; 0 without a CMYK table.
uint32_t RscCmykColor(TMapRsc* rsc, int entry);
int RscSetCmykColor(TMapRsc* rsc, uint32_t value, int entry);

// ---- Fonts ---------------------------------------------------------------------
// The code of an equal font, or of a new one (the lowest code 1..255 free).
int rscAppendFont(TMapRsc* rsc, const RSCFONT* font);
// Deletes font code 2..255, switching its texts to the replacement (to 1
// when the replacement is the font itself or names no font); 1, or 0.
int rscDeleteFont(TMapRsc* rsc, int code, int replacement);

}  // namespace kst

#endif
