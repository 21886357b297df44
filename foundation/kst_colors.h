// Palettes and colour corrections: a palette of base colours shown through
// a brightness, contrast and non-linear brightness curve that never changes
// the base colours; the integer corrections of single colours used by the
// painters; CMYK to RGB; and a 256-colour palette that merges colour sets.
#ifndef KST_FOUNDATION_COLORS_H
#define KST_FOUNDATION_COLORS_H

#include <cstdint>

#include "kstdefs.h"

namespace kst {

class KST_EXPORT TBaseColors {
 public:
  static constexpr int kMaxColors = 260;

  // The 16 built-in colours, no corrections.
  TBaseColors();
  // The given colours (n from 1 to 32000; else an empty palette).
  TBaseColors(const COLORREF* colours, int n);
  TBaseColors(const TBaseColors&) = default;
  TBaseColors& operator=(const TBaseColors& other);

  // Resets the corrections and loads min(n, 260) colours (the 16 built-in
  // ones without colours). The colour count, 0 for an n outside 1..32000
  // (then the count and the displayed colours stay as they were).
  int InitBaseColors(const COLORREF* colours, int n);
  // The displayed and the base colour i; 0 outside the count.
  COLORREF GetColor(int i) const { return i >= 0 && i < count_ ? colours_[i] : 0; }
  COLORREF GetBaseColor(int i) const { return i >= 0 && i < count_ ? base_[i] : 0; }
  // The displayed colours, GetColorCount of them.
  const COLORREF* GetColors() const { return colours_; }
  int GetColorCount() const { return count_; }
  int SetColorCount(int n);
  TBaseColors* GetPalette() { return this; }
  COLORREF* GetStandardPalette() { return base_; }
  const COLORREF* GetStandardPalette() const { return base_; }
  int GetBright() const { return bright_; }
  int GetContrast() const { return contrast_; }
  int GetNonlinearBright() const { return nonlinear_; }
  int GetColorStyle() const { return style_; }
  int IsChanged() const { return changed_; }
  int GetIntensity() const { return intensity_; }
  int SetIntensity(int percent) { return intensity_ = percent; }
  // Stores base colour i (within the count) and rebuilds; the colour, or 0.
  COLORREF SetColor(COLORREF colour, int i);
  // The corrections, clamped (brightness and contrast -16..16, non-linear
  // brightness -32..32); the value kept.
  int SetBright(int bright);
  int SetContrast(int contrast);
  int SetNonlinearBright(int bright);
  int SetColorStyle(int style);
  // Rebuilds the curve and the displayed colours.
  TBaseColors* BuildColors();
  // Computes the curve for the given corrections without keeping them. 1.
  int SetColorFunction(int bright, int contrast, int nonlinear);
  // A colour through the curve (top byte 0).
  COLORREF GetColorFunction(COLORREF colour) const;
  // A colour corrected with the palette's brightness and contrast.
  COLORREF BuildColor(COLORREF colour) const;
  // Two linear ramps first..middle over entries 0..split-1 and
  // middle..last up to entry min(n, 256) - 1. 1, or 0 when n is below 1.
  int MakeTwoIntervalPalette(COLORREF first, COLORREF middle, COLORREF last, int n, int split);

 private:
  COLORREF colours_[kMaxColors] = {};
  COLORREF base_[kMaxColors] = {};
  int32_t changed_ = 0;
  int32_t bright_ = 0;
  int32_t contrast_ = 0;
  int32_t count_ = 0;
  int32_t style_ = 0;
  int32_t nonlinear_ = 0;
  int32_t intensity_ = 100;
  uint8_t curve_[kMaxColors] = {};
};

// A palette of at most 256 colours whose entry 0 is the background.
class KST_EXPORT TMapPalette {
 public:
  TMapPalette();
  COLORREF GetBackColor() const { return back_; }
  COLORREF SetBackColor(COLORREF colour);
  TMapPalette* GetPalette() { return this; }
  int GetPaletteOrder(int i) const { return i >= 0 && i < 4 ? order_[i] : 0; }
  int GetColorCount() const { return count_; }
  // Entry i (0 to 259); outside, 0.
  COLORREF GetColor(int i) const { return i >= 0 && i < TBaseColors::kMaxColors ? colours_[i] : 0; }
  // Leaves the background alone; the back colour.
  COLORREF ClearPalette();
  // Merges n colours into the palette; indices[k] receives the entry that
  // stands for colours[k]. The new colour count (unchanged for n above 256).
  int SetPalette(int n, const COLORREF* colours, uint8_t* indices);

 private:
  COLORREF colours_[TBaseColors::kMaxColors] = {};
  int8_t order_[4] = {0, 2, 1, 3};
  COLORREF back_ = 0xCECECE;
  int32_t count_ = 1;
};

// A colour with brightness and contrast in eighths (the sign primitives).
KST_EXPORT COLORREF BuildColor(COLORREF colour, int bright, int contrast);
// CMYK bytes (cyan, magenta, yellow, black) to a COLORREF; 0 for null.
KST_EXPORT COLORREF CmykToRgb(const uint8_t* cmyk);
// A pixel's three bytes mixed with a colour by percent (not for colour
// 0xFFFFFFFF) and corrected with brightness and contrast in percent, in
// place. MixedMtrColor gives the last value computed; MixedRstColor does
// nothing for a null pixel.
KST_EXPORT int MixedMtrColor(uint8_t* pixel, int bright, int contrast, int percent, COLORREF colour);
KST_EXPORT void MixedRstColor(uint8_t* pixel, int bright, int contrast, int percent, COLORREF colour);

}  // namespace kst

#endif
