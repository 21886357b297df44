// Rasters of a document as the raster interface sees them: raster files
// opened or created as documents of their own, rasters created inside an
// open document, names, lengths and the optimisation of a raster file.
// Each function answers with the failure value its exported twin names.
#ifndef KST_DOCUMENT_RSTDOC_H
#define KST_DOCUMENT_RSTDOC_H

#include <string>

#include "document/kst_kestrum.h"

namespace kst {

class TRmf;
class TRst;

// An 8-bit name of the ANSI code page in UTF-16: false for a null name, an
// empty conversion or one longer than 1023 characters (which would name
// another file).
bool RstAnsiName(const char* name, std::u16string& wide);

// Raster n of a listed document and its file (null when absent).
RMFCHAIN* RstItem(HMAP document, int n);
TRmf* RstFile(HMAP document, int n);
TRst* RstLayer(HMAP document, int n);

// The raster as a new listed document (mapOpenRstUn), or null; a document
// that failed to open or to be listed is destroyed.
TKestrum* OpenRstDocument(const char16_t* name, int mode);
TKestrum* OpenRstDocumentAnsi(const char* name, int mode);

// The creation forms of a raster file.
struct RstCreation {
  enum Form { kScale, kGeo, kElements } form = kScale;
  int width = 0;
  int height = 0;
  int bits = 0;
  const COLORREF* palette = nullptr;
  int colorCount = 0;
  double scale = 0;
  double precision = 0;
  double metersX = 0;
  double metersY = 0;
  const DOUBLEPOINT* location = nullptr;
  const MAPREGISTEREX* reg = nullptr;
  const DATUMPARAM* datum = nullptr;
  const ELLIPSOIDPARAM* ellipsoid = nullptr;
};

// Creates the file and opens it as a new document (mapCreateRstUn and its
// forms), or null.
TKestrum* CreateRstDocument(const char16_t* name, const RstCreation& parm);
TKestrum* CreateRstDocumentAnsi(const char* name, const RstCreation& parm);
// Creates the file and opens it into the document (mapCreateAndAppendRstUn
// and its forms): the raster's number, or 0.
int CreateAndAppendRst(HMAP document, const char16_t* name, const RstCreation& parm);
int CreateAndAppendRstAnsi(HMAP document, const char* name, const RstCreation& parm);

// mapCloseRst: raster n closed (0: all, the region recomputed).
void CloseDocumentRst(TKestrum& document, int n);
// mapDeleteRst.
int DeleteDocumentRst(TKestrum& document, int n);
// mapGetRstName: the name in the process-wide 8-bit buffer ("" on failure).
const char* RstNameAnsi(HMAP document, int n);
int RstNumberByNameAnsi(TKestrum& document, const char* name);
// mapRstFileLengthCalculation.
double RstFileLengthCalculation(int width, int height, int bits);
// mapClearRstCache: 1 (or 0 without raster n); for n <= 0 the count.
int ClearRstCache(TKestrum& document, int n);
// mapGetRstEdit: the write bit of the file's access mode.
int RstEdit(HMAP document, int n);
// mapSetRstUserLabel: 1, or 0.
int SetRstUserLabel(HMAP document, int n, int label);
// mapOptimizationRstByNameUn.
int OptimizeRstByName(const char16_t* name, HMESSAGE handle);
int OptimizeRstByNameAnsi(const char* name, HMESSAGE handle);

}  // namespace kst

#endif
