// Exported block compression, through the raster subsystem's block coders.
#include "foundation/kst_seams.h"
#include "kstmap/compression.h"
#include "platform/kst_guard.h"

extern "C" {

KST_API int mapCompressLZW(const char* source, int length, char* target, int size) {
  return KST_TRY(0, source && target && kst::BlockCoders().compressLzw,
                 kst::BlockCoders().compressLzw(source, length, target, size));
}

KST_API int mapDecompressLZW(const char* source, int length, char* target, int size) {
  return KST_TRY(0, source && target && kst::BlockCoders().decompressLzw,
                 kst::BlockCoders().decompressLzw(source, length, target, size));
}

KST_API int mapCompressJPEG(const char* source, int width, int height, int bits, int quality, char* target,
                            int size) {
  return KST_TRY(0, source && target && kst::BlockCoders().compressJpeg,
                 kst::BlockCoders().compressJpeg(source, width, height, bits, quality, target, size));
}

KST_API int mapDecompressJPEG(const char* source, int width, int height, int bits, int quality, char* target,
                              int size) {
  return KST_TRY(0, source && target && kst::BlockCoders().decompressJpeg,
                 kst::BlockCoders().decompressJpeg(source, width, height, bits, quality, target, size));
}

}  // extern "C"
