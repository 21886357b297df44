// Views of files mapped into memory, and file lengths, behind the exported
// file-mapping functions.
#ifndef KST_FOUNDATION_FILEMAPPING_H
#define KST_FOUNDATION_FILEMAPPING_H

#include <cstdint>

#include "kstmap/filemapping.h"

namespace kst {

// Maps size bytes (0: the rest of the file) from offset, the view aligned
// to 64 KB: the view's size (1 for an empty view), or 0 with the error
// reported (60006 no file, 60001 no view).
uint32_t OpenMapping(const char16_t* name, uint64_t size, int64_t offset, FILEMAPPING* record);
// The bytes at offset of the mapped data; null when length bytes from there
// lie outside the view.
const char* MappedBytes(FILEMAPPING* record, uint32_t offset, uint32_t length);
void CloseMapping(FILEMAPPING* record);
// The file's length in bytes; 0 when it cannot be read.
double FileLength(const char16_t* name);

}  // namespace kst

#endif
