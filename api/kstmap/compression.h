/* Block compression of raster data. */
#ifndef KSTMAP_COMPRESSION_H
#define KSTMAP_COMPRESSION_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* Block compression with the library's block compressor (LZW-type coder and
   JPEG for 8- or 24-bit blocks): the output length, 0 on failure.
   Each answers 0 until the raster subsystem installs its block coders
   (BlockCoderAccess in foundation/kst_seams.h). */
KST_API int mapCompressLZW(const char* source, int length, char* target, int size);
KST_API int mapDecompressLZW(const char* source, int length, char* target, int size);
KST_API int mapCompressJPEG(const char* source, int width, int height, int bits, int quality,
                            char* target, int size);
KST_API int mapDecompressJPEG(const char* source, int width, int height, int bits, int quality,
                              char* target, int size);

KST_END_DECLS

#endif
