/* Read-only file mapping with 64 KB-aligned views, and file lengths. */
#ifndef KSTMAP_FILEMAPPING_H
#define KSTMAP_FILEMAPPING_H

#include "../kstdefs.h"

/* Filled by mapOpenTheFileMappingUn, owned by the caller. */
typedef struct FILEMAPPING {
  HANDLE File;           /* the file, opened for reading */
  HANDLE Mapping;        /* the read-only mapping */
  const void* View;      /* start of the mapped view */
  uint32_t ViewOffset;   /* file offset of the view's first byte, a multiple of 64 KB */
  uint32_t ViewSize;     /* bytes mapped */
  uint32_t StartInView;  /* position of the requested start inside the view */
} FILEMAPPING;

KST_BEGIN_DECLS

/* Maps size bytes (0: the rest of the file) from the file offset; the view
   must lie inside the file. Returns the view size (at least 1), or 0: 60006
   is reported for a file that cannot be opened, 60001 for a view that cannot
   be made. */
KST_API uint32_t mapOpenTheFileMappingUn(const WCHAR* name, uint32_t size, int32_t offset, FILEMAPPING* record);
KST_API uint32_t mapOpenTheFileMapping(const char* name, int32_t size, int32_t offset, FILEMAPPING* record);
/* Address of length bytes at offset from the requested start, or null when
   they do not all lie in the view. */
KST_API const char* mapReadTheFileMapping(FILEMAPPING* record, uint32_t offset, uint32_t length);
/* Unmaps the view and closes the mapping and the file. */
KST_API void mapCloseTheFileMapping(FILEMAPPING* record);

/* Size of a file in bytes; 0 when it cannot be opened. */
KST_API double mapGetFileLengthUn(const WCHAR* name);
KST_API double mapGetFileLength(const char* name);

KST_END_DECLS

#endif /* KSTMAP_FILEMAPPING_H */
