// The colour set of a vector map (TMapColors): a palette bound to its map,
// loaded from the palettes of the map's classifier.
#ifndef KST_VECTORMAP_MAPCOLORS_H
#define KST_VECTORMAP_MAPCOLORS_H

#include "foundation/kst_colors.h"
#include "kstdefs.h"

namespace kst {

class TMap;
class TMapRsc;

class KST_EXPORT TMapColors : public TBaseColors {
 public:
  // The built-in palette, bound to the map, with the map's colours.
  explicit TMapColors(TMap* map = nullptr);
  TMapColors(const TMapColors&) = default;
  TMapColors& operator=(const TMapColors&) = default;

  TMap* GetMap() const { return map_; }
  // The colours of the classifier's palette n (at most kMaxColors, the
  // classifier's colour count): the count, -1 when it has no such palette.
  static int ClassifierPalette(TMapRsc* rsc, int n, COLORREF* colours);
  // Loads the classifier's palette n, keeping brightness and contrast. 1,
  // or 0 when the classifier has no such palette.
  int LoadPalette(TMapRsc* rsc, int n);
  // Reloads the colours from the classifier palette of the bound map's
  // palette number, keeping brightness and contrast; nothing when unbound
  // or when the classifier has no such palette.
  void RestoreColors();
  // The services below act only while the bound map has an open passport
  // and at least one sheet (else 0, an empty name or null).
  int GetPaletteCount() const;
  const char* GetPaletteName(int n) const;
  // The name in UTF-16 (size in bytes). 1, or 0.
  int GetPaletteName(int n, char16_t* buffer, int size) const;
  // Applies palette n to the map: the map's colour set, or null.
  TMapColors* GetPaletteByNumber(int n);

 private:
  bool Ready() const;
  TMap* map_ = nullptr;
};

}  // namespace kst

#endif
