// Helpers shared by the exported height-matrix and quality-matrix
// functions (kst_mtr_api.cpp, kst_mtq_api.cpp): the conversions of names
// and records and the document openers that both families follow.
#ifndef KST_DOCUMENT_MTR_API_SHARED_H
#define KST_DOCUMENT_MTR_API_SHARED_H

#include <string>
#include <string_view>

#include "document/kst_kestrum.h"
#include "kstmap/mtr.h"
#include "raster/kst_rmfchain.h"

namespace kst::mtrapi {

inline HMAP Handle(TKestrum* document) { return reinterpret_cast<HMAP>(document); }

// An 8-bit name (ANSI code page) in UTF-16, at most 1023 characters; false
// for null or an empty conversion.
bool Wide(const char* name, std::u16string& wide);

// The matrix file opened in a new listed document (quality: into its
// quality chain), or null with nothing left behind.
TKestrum* OpenDocument(const char16_t* name, int mode, bool quality);

// The 136-byte creation record from one laid out as its first 76 bytes
// (the first 8 not read); the 32-bit fields from offset 48 copied as they
// are, or with 4-byte elements forced.
BUILDMTW FromShort(const void* parm, bool forceFourBytes);

// The wide description from the 8-bit one: false when a name could not be
// converted.
bool DescribeToWide(const MTRDESCRIBE& d, MTRDESCRIBEUN& out);

// The name in the ANSI code page into a 1024-byte buffer (byte 1023 zero).
const char* NameToAnsi(char (&buffer)[1024], std::u16string_view name);

// The name cut to size/2 - 1 characters and terminated: 1, or 0 for no
// buffer or a size below 2.
int CopyName(std::u16string_view name, WCHAR* buffer, int size);

// The first item of the chain whose file name equals name without regard
// to case (the walk stops at an item without file): its number, 0.
int NumberByName(CHAININFO* chain, const char16_t* name);

// Copies count displayed (shown) or base colours of a palette, at most as
// many as it has when bounded: 1, or 0 for no palette or buffer or a count
// below 1.
int CopyColours(const TBaseColors* colours, COLORREF* out, int count, bool shown, bool bounded);

// The header's 32-byte user name in UTF-16 (size in bytes, size/2
// characters with the last one zero): the characters converted, 0.
int UserNameToWide(const char* field, WCHAR* buffer, int size);
// Stores a wide name in the ANSI code page as the 32-byte user name (at
// most 31 bytes and a zero), marking the header changed: 1/0.
int UserNameFromWide(TRmf& rmf, const char16_t* name);

// The visible scale range of a chain item: 1/0 for no item or no buffers.
int GetRangeScale(const RMFCHAIN* item, int32_t* lower, int32_t* upper);
// Stores it when lower is positive and not above upper: 1/0.
int SetRangeScale(RMFCHAIN* item, int32_t lower, int32_t upper);

}  // namespace kst::mtrapi

#endif
