// Header values of a document's height matrix that the exported functions
// read and change: the user name, sizes, placement, reduced copies and the
// local cache.
#ifndef KST_DOCUMENT_MTRHEADER_H
#define KST_DOCUMENT_MTRHEADER_H

#include <cstdint>

#include "kstmap/mtr.h"

namespace kst {

class TKestrum;
class TRmf;

namespace mtrheader {

// The length field a register must carry to be written.
constexpr int32_t kRegisterLength = 208;

// The 32-byte user name in UTF-16 into size bytes (size/2 characters, the
// last one zero): the characters converted, 0 for no buffer or a size
// below 2.
int UserNameToWide(const TRmf& rmf, WCHAR* buffer, int size);
// Stores the name in the ANSI code page as the user name (at most 31 bytes
// and a zero), marking the header changed: 1, or 0 for no name.
int SetUserName(TRmf& rmf, const char16_t* name);
// The two recorded lengths of a big container, else the file's length.
uint64_t FileSize(TRmf& rmf);
// Writes the south-west corner, sets the location-changed flag, saves and
// refills the chain item of height matrix n: 1/0.
int SetLocation(TKestrum& doc, int n, const DOUBLEPOINT& location);
// The register of matrix 1 of the file opened as a document for reading
// (closed again): the register read's result, 0.
int ProjectionByName(const char16_t* name, MAPREGISTEREX* reg);
// Rebuilds the reduced copies with the document's paint context and saves:
// the rebuild's result, 0 without matrix n.
int UpdateDuplicates(TKestrum& doc, int n);
// Clears the local cache of matrix n (1), or of every height matrix for n
// of 0 or below (their count).
int ClearCache(TKestrum& doc, int n);

}  // namespace mtrheader
}  // namespace kst

#endif
