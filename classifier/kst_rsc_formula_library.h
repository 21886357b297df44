// The process-wide list of semantic-calculation plug-ins: 64 slots shared by
// every classifier, each holding one loaded plug-in with a count of users.
// A plug-in exports "semGetSemLibList", "semOpenGisLibrary64",
// "semBuildSemanticValue" and "semCloseGisLibrary64".
#ifndef KST_CLASSIFIER_RSC_FORMULA_LIBRARY_H
#define KST_CLASSIFIER_RSC_FORMULA_LIBRARY_H

#include <cstdint>
#include <mutex>

#include "kstdefs.h"

namespace kst {

class TObjectInfo;

inline constexpr int kSemLibrarySlots = 64;

// Entries of a plug-in.
using SemGetSemLibList = void* (*)();
using SemOpenGisLibrary = int (*)(const char* library);
// (function number, object, semantic code, UTF-16 text buffer, buffer size
// in bytes): 0 no value, 8 a real number as text, 4 an integer as text,
// another value a text.
using SemBuildSemanticValue = int (*)(int function, TObjectInfo* object, int code, char16_t* text, int size);
using SemCloseGisLibrary = int (*)();

// One slot; a reference count of 0 marks a free slot.
struct SEMLIBRARYLIST {
  SemGetSemLibList List;
  SemBuildSemanticValue Value;
  SemCloseGisLibrary Close;
  void* Functions;  // what "semGetSemLibList" returned
  HINSTANCE Handle;
  int32_t RefCount;
  char16_t Name[1024];
};

class KST_EXPORT TSemLibraryList {
 public:
  TSemLibraryList();
  ~TSemLibraryList();
  TSemLibraryList(const TSemLibraryList&) = delete;
  TSemLibraryList& operator=(const TSemLibraryList&) = delete;

  // The slot number 1..64 of the plug-in, loading it when it is not loaded
  // yet (required: failures are reported); 0 on failure or when all 64
  // slots are taken.
  int OpenLibrary(const char16_t* name, int required);
  // Lowers slot n's count; at 1 the plug-in is closed and unloaded.
  void CloseLibrary(int n);
  // Closes and unloads the plug-in of slot n and frees the slot.
  void FreeLibrary(int n);
  // Loads a plug-in into a slot record; 1 or 0.
  int LoadLibraryW(const char16_t* name, SEMLIBRARYLIST* slot, int report);
  // A named entry of the slot's library; a missing one (optional 0) reports
  // 60108 with the slot's name and unloads the library.
  void* LoadFunction(SEMLIBRARYLIST* slot, const char* name, int optional);
  // Slot n's value entry; 0 when n is outside 1..64, free, or without it.
  int BuildSemanticValue(int n, int function, TObjectInfo* object, int code, char16_t* text, int size);

  int Count() const { return count_; }
  // Slot n (1..64) in use, or null.
  const SEMLIBRARYLIST* Slot(int n) const;
  void* Functions(int n) const;
  const char16_t* Name(int n) const;

 private:
  void Unload(SEMLIBRARYLIST& slot);
  SEMLIBRARYLIST slots_[kSemLibrarySlots] = {};
  std::recursive_mutex section_;
  int count_ = 0;
};

// The one list of the process.
TSemLibraryList& SemLibraries();

// A plug-in name taken from a classifier: accepted only as a plain file
// name (no "..", no folder separators, not absolute, not empty).
bool IsPlainLibraryName(const char16_t* name);

}  // namespace kst

#endif
