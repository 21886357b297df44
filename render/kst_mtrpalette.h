// The relief palette of a document's paint context: the colours with which
// heights are coloured, lowest first, as a relief ramp (dark blue-green,
// green, yellow, orange to dark brown) or as a grey ramp.
#ifndef KST_RENDER_MTRPALETTE_H
#define KST_RENDER_MTRPALETTE_H

#include "foundation/kst_colors.h"

namespace kst {

class KST_EXPORT TMtrPalette {
 public:
  // 32 colours of the relief ramp.
  TMtrPalette();
  TMtrPalette(const TMtrPalette&) = default;
  TMtrPalette& operator=(const TMtrPalette&) = default;

  int Count() const { return colours_.GetColorCount(); }
  // Clamps to 1..260 and stores the count; the colours change at the next
  // MakePalette. The count kept.
  int Count(int count);
  // 0 for the grey ramp, any other value for the relief ramp.
  int Style() const { return colours_.GetColorStyle(); }
  // A new style is stored and the palette rebuilt; an equal one changes
  // nothing (brightness and contrast set since the last build stay).
  void Style(int style);
  // Builds Count() colours of the current style and loads them, which
  // resets brightness and contrast. The count loaded, 0 when refused.
  int MakePalette();
  int RestorePalette() { return MakePalette(); }

  TBaseColors& Colors() { return colours_; }
  const TBaseColors& Colors() const { return colours_; }

  // The ramps alone: up to n colours (n 1..260) into out; the count written.
  static int ReliefRamp(int n, COLORREF* out);
  static int GreyRamp(int n, COLORREF* out);

 private:
  TBaseColors colours_;
};

}  // namespace kst

#endif
