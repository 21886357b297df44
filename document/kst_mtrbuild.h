// Building matrices through the matrix-building library and optimising
// height matrices (kst_mtrbuild.cpp), behind kstmap/mtrbuild.h.
#ifndef KST_DOCUMENT_MTRBUILD_H
#define KST_DOCUMENT_MTRBUILD_H

#include <cstdint>
#include <string>

#include "kstdefs.h"
#include "kstmap/mtr.h"

namespace kst {

// Buffers of the 8-bit names handed to the library (bytes with the
// terminator).
inline constexpr size_t kBuildNameBytes = 1024;
inline constexpr size_t kBuildWideNameBytes = 2048;

// An 8-bit name of the ANSI code page for the library: false for a name the
// code page cannot hold exactly or one longer than bytes - 1.
bool BuildName(const char16_t* name, size_t bytes, std::string& out);
// An 8-bit name taken through UTF-16 and back (the 8-bit forms of the wide
// functions).
bool BuildName(const char* name, size_t bytes, std::string& out);

// The 136-byte record from the short record (its first 76 bytes) and from
// the older record of five doubles and the matrix kind.
BUILDMTW BuildRecordFromShort(const void* record);
BUILDMTW BuildRecordFromOlder(const void* record);

// The entries of the matrix-building library, each loaded, called and
// freed; 0 when the library or the entry is missing (60107 / 60108).
int32_t BuildMatrix(HMAP document, const char* name, const char* secondName, BUILDMTW* record, HWND window);
int32_t BuildRaster(HMAP document, const char* name, const char* secondName, void* record, HWND window);
int32_t BuildFloodZone(bool absolute, HMAP document, const char* name, void* parm, int32_t count, double first,
                       double second, void* data);
int32_t BuildMtq(HMAP document, const char* name, void* parm, int32_t count, void* data, int32_t kind,
                 double first, double second, double third, void* extra);
int32_t BuildMatrixSurface(HMAP document, const char* name, void* parm);

// mapOptimizationMtrByNameUn.
int32_t OptimizeMtrByName(const char16_t* name, HWND window);

}  // namespace kst

#endif
