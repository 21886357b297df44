// Service objects of a map of a document (lines, frames with a filled
// border, titles cut to their text's length) and the marginal
// representation of a sheet read from a text template. Coordinates are
// plane metres of the document; the objects go through temporary object
// handles of the exported object interface and are stored by its commit.
#ifndef KST_DOCUMENT_SITESERVICE_H
#define KST_DOCUMENT_SITESERVICE_H

#include <string>

#include "kstdefs.h"

namespace kst {

// A rotation applied to each finished object (none when angle is 0 or
// there is no centre).
struct SiteTurn {
  double angle = 0;
  const DOUBLEPOINT* centre = nullptr;
};

// 1 when the object was stored, else 0 (also for hSite 0).
int CreateLineSite(HMAP hMap, HSITE hSite, int code, DOUBLEPOINT p1, DOUBLEPOINT p2, SiteTurn turn);
int CreateFrameFillSite(HMAP hMap, HSITE hSite, int frameCode, int fillCode, int outerCode, double offset,
                        const DFRAME& frame, SiteTurn turn);
int CreateTitleSite(HMAP hMap, HSITE hSite, int code, const char* text, DOUBLEPOINT p1, DOUBLEPOINT p2, int kind,
                    int topAligned, SiteTurn turn);

// mapPreSscanf (toFF false) and mapPostSscanf (toFF true).
int SubstituteFF(char* text, int length, int substitute, bool toFF);

// The graticule label of an angle (radians) rounded to whole arc minutes,
// in the ANSI code page (degree sign 0xB0).
std::string GraticuleLabel(double radians);

// mapAddMarginalRepresentationSiteEx over a native file name.
int AddMarginalRepresentation(HMAP hMap, HSITE hSite, const std::string& nativePath, const DFRAME& frame,
                              SiteTurn turn);

}  // namespace kst

#endif
