// Matrix legends behind kstmap/mtrlegend.h: the XML text of a legend and
// its pictures in the size folders beside the XML file.
#ifndef KST_DOCUMENT_MTRLEGEND_H
#define KST_DOCUMENT_MTRLEGEND_H

#include <string>
#include <vector>

#include "kstdefs.h"

namespace kst {

class TKestrum;

// One palette entry of a legend: its number from 1, its colour (red in the
// lowest byte) and its value range.
struct LegendEntry {
  int number = 0;
  COLORREF colour = 0;
  double from = 0, to = 0;
};

// The legend XML: the header, the root with the picture path, one item per
// entry described as "from<unit>  - to<unit>" with both values printed as
// "%7.<decimals>f", and the root's end; lines end in CR LF except the last.
std::string MtrLegendXml(const std::u16string& imagePath, const std::vector<LegendEntry>& entries, int decimals,
                         std::u16string_view unit);
// Writes the pictures of the entries for the sizes 16, 24, 32 and extra
// (0 or less: none) into the size folders beside xmlName: true when every
// picture was written.
bool BuildImageForLegend(const std::vector<LegendEntry>& entries, const std::u16string& xmlName, int extra);

// The exported functions: 1 or 0.
int CreateMtrLegendToXml(TKestrum& document, const std::u16string& xmlName, const std::u16string& imagePath,
                         int size);
int CreateMtqLegendToXml(TKestrum& document, int n, const std::u16string& xmlName, const std::u16string& imagePath,
                         int size);

}  // namespace kst

#endif
