// Image-library plug-ins: the process-wide table of up to 64 loaded
// plug-in libraries that draw signs of their own (functions 221 and 250),
// shared by every classifier and reference counted, the calls into them,
// and the sign-table entries that build a drawing context and call them.
#ifndef KST_RENDER_IML_LIBRARY_H
#define KST_RENDER_IML_LIBRARY_H

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>

#include "kstmap/imglibrary.h"
#include "kstmap/signrecords.h"

namespace kst {

class TPaintMetric;

inline constexpr int kLibrarySlots = 64;
inline constexpr int kLibraryNameLength = 1024;

// One slot of the table (2144 bytes).
struct LIBRARYLIST {
  IML_IMAGENAME GetImageName;
  IML_IMAGELIST GetImageList;
  IML_BORDER GetImageBorder;
  IML_PAINT PaintImage;
  IML_EXAMPLE PaintExample;      // null when PaintExampleEx exists
  IML_EXAMPLEEX PaintExampleEx;
  IML_TEST TestVisible;
  IML_CLOSE CloseLibrary;
  IML_FREEDATA FreeData;
  void* ImageList;
  HINSTANCE Module;
  char16_t Name[kLibraryNameLength];  // the loaded file
  int32_t Count;                       // references; 0 a free slot
  int32_t Reserve;
};
static_assert(sizeof(LIBRARYLIST) == 2144 && offsetof(LIBRARYLIST, Name) == 88 &&
              offsetof(LIBRARYLIST, Count) == 2136);

// The table. One instance (Libraries()) serves the process; opening,
// closing and freeing take its lock, calls into plug-ins do not. A table
// is not copied: two copies would unload the same modules twice.
class TLibraryList {
 public:
  TLibraryList();
  ~TLibraryList();
  TLibraryList(const TLibraryList&) = delete;
  TLibraryList& operator=(const TLibraryList&) = delete;

  // Slot 1..64, or 0 (see llOpenLibrary).
  int OpenLibrary(const char16_t* name);
  // A library named by a classifier: the name (bare or relative, never
  // absolute or with "..") is looked for in the classifier's folder first,
  // then as OpenLibrary looks for it.
  int OpenLibraryIn(const char16_t* folder, const char16_t* name);
  // Drops one reference; the last unloads the slot after its close entry.
  void CloseLibrary(HRSC rsc, int number);
  void CloseLibrary(HRSC rsc, const char16_t* name);
  // Unloads a used slot at once.
  void FreeLibrary(int number);
  // References of a slot (0 outside 1..64).
  int IsLibraryActive(int number) const;
  int LibraryCount() const { return count_; }
  const char* GetImageName(int number, int first, int second) const;
  // The used slot, or null.
  const LIBRARYLIST* Slot(int number) const;

 private:
  void Unload(LIBRARYLIST& slot);
  int Open(const char16_t* name);
  int Find(std::u16string_view name) const;
  int32_t count_ = 0;
  LIBRARYLIST slots_[kLibrarySlots];
  mutable std::recursive_mutex lock_;
};

TLibraryList& Libraries();
// Makes the table serve the image libraries of classifiers; part of
// InstallSignDrawing.
void InstallRscImageLibraries();

// The process-wide table's functions.
int llOpenLibrary(const char16_t* name);
// Loads the library with the name rule and resolves its entries into the
// slot (count 1): 1, or 0 (60108 reported for a missing required entry).
int llLoadLibrary(const char16_t* name, LIBRARYLIST* slot);
// An entry of the slot's module, or null; with optional 0 a missing entry
// reports 60108 with the library's name and unloads the module.
void* llLoadFunction(LIBRARYLIST* slot, const char* entry, int optional);
int llIsLibraryActive(int number);
int llPaintImage(int number, int code, const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context);
int llPaintExample(int number, int code, const char* parameters, const IMGCONTEXT* context, HRSC rsc,
                   void* semantics);
int llTestVisible(int number, int code, const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context);
int llGetImageBorder(int number, int code, const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context,
                     FRAME* border);
int llGetImageSize(TPaintMetric* metric, const IMGLIBRARY* sign, IMAGESIZE* size);
// The image's frame in a picture of 1000 by 1000 pixels at 3000 / 1000000
// pixels per micrometre (the classifier's frame of a library sign).
int llGetImageFrame(const IMGLIBRARY* sign, FRAME* frame);
void* llGetImageList(int number);
int llGetSemanticFlag(int number, int64_t code);

// Sign-table entries (221 and 250) and the legend sample.
int CallVisual(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int pmetCallPaint(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int TestCallVisual(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int CallExample(TPaintMetric* metric, const IMGLIBRARY* sign, float scale, int device, HRSC rsc, void* semantics);

// True when a plug-in sign record of `length` bytes holds its head and an
// image parameter list (when it has one) that fits its own length.
bool LibrarySignFits(const char* parameters, size_t length);

}  // namespace kst

#endif
