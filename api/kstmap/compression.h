/* Block compression of raster data. */
#ifndef KSTMAP_COMPRESSION_H
#define KSTMAP_COMPRESSION_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* Block compression with the library's block compressor (LZW-type coder and
   JPEG for 8- or 24-bit blocks through the sibling library JURNEL64.DLL):
   the output length, 0 on failure. The LZW-type coder packs only below
   80 % of the length; size must be at least the length. mapDecompressJPEG
   passes its arguments on in their order: the decoder reads them as the
   source, its length in bytes, the block's width and height in elements
   and the bits per element (8 or 24), and gives the decoded width. */
KST_API int mapCompressLZW(const char* source, int length, char* target, int size);
KST_API int mapDecompressLZW(const char* source, int length, char* target, int size);
KST_API int mapCompressJPEG(const char* source, int width, int height, int bits, int quality,
                            char* target, int size);
KST_API int mapDecompressJPEG(const char* source, int width, int height, int bits, int quality,
                              char* target, int size);

KST_END_DECLS

#endif
