// Image libraries of a classifier (IML table): plug-in libraries that draw
// signs of their own (function 250). The classifier keeps the records; the
// process-wide table of loaded plug-ins belongs to sign drawing, which
// installs its services here once. Until then no library is loaded: the
// loaded numbers stay 0, GetImageName and GetImageList give null and
// GetUserObjectSemanticFlag 0.
#ifndef KST_CLASSIFIER_RSC_IMAGELIB_H
#define KST_CLASSIFIER_RSC_IMAGELIB_H

#include <cstdint>

#include "classifier/kst_maprsc.h"

namespace kst {

struct RscImageLibraryAccess {
  // Loads the library named by a classifier (never absolute, never "..")
  // from the classifier's folder or the plug-in folders: its number, or 0.
  int (*open)(const char16_t* folder, const char16_t* name) = nullptr;
  // Drops the classifier's reference to a loaded library.
  void (*close)(TMapRsc* rsc, int number) = nullptr;
  const char* (*imageName)(int number, int first, int second) = nullptr;
  void* (*imageList)(int number) = nullptr;
  int (*semanticFlag)(int number, int64_t image) = nullptr;
};
void InstallRscImageLibraryAccess(const RscImageLibraryAccess& access);
RscImageLibraryAccess CurrentRscImageLibraryAccess();

// True when a name from classifier data may name a plug-in: not empty, not
// absolute, no drive and no ".." step.
bool RscSafeLibraryName(const char* name);

int rscGetImlCount(TMapRsc* rsc);
const char* rscGetImlName(TMapRsc* rsc, int number);
const char* rscSetImlName(TMapRsc* rsc, int number, const char* name);
int rscGetImlIndex(TMapRsc* rsc, int number);
// The record of a library with that file name, appended and loaded when new.
char* rscAppendLibrary(TMapRsc* rsc, const char* file, const char* name);
int rscCodeAppendLibrary(TMapRsc* rsc, const char* file, const char* name);
void rscBreakUserObjectRefer(TMapRsc* rsc);

// The library's 8-bit name or file name converted into a wide buffer of
// size bytes (at least 2): the characters written, or 0.
int RscImlNameUn(TMapRsc* rsc, int number, char16_t* buffer, int size, bool file);
// The library appended from wide texts (a null text is empty): its code.
int RscAppendLibraryUn(TMapRsc* rsc, const char16_t* file, const char16_t* name);

}  // namespace kst

#endif
