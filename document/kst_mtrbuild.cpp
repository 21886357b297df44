// The matrix-building library ("GRUNDEL64.DLL") bound for each call, the
// build records handed to it, and the optimisation of height matrices:
// reduced copies built here, or the raster import library
// ("PESTRIL64.DLL") called to pack the matrix and rebuild its copies.
#include "document/kst_mtrbuild.h"

#include <cstring>

#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "foundation/kst_library.h"
#include "foundation/kst_messages.h"
#include "matrix/kst_mtr.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"

namespace kst {

namespace {

// Runs matrix work in libraries that are loaded for one call and freed again. Call loads the named
// entry through LoadedEntry, runs it and answers 0 when there is no entry. The Build functions are
// thin bindings over Call, and BuildName and the record converters prepare their arguments.
// OptimizeMtrByName opens the matrix in a document of its own, then marks it, builds its copies
// here or hands it to the import library, depending on element size and processing state.
constexpr const char* kBuilder = "GRUNDEL64.DLL";
constexpr const char* kImport = "PESTRIL64.DLL";

// A library loaded for one call, freed on every path.
class LoadedEntry {
 public:
  LoadedEntry(const char* library, const char* entry) : entry_(LoadMapLibrary(library, module_, entry, 1)) {}
  ~LoadedEntry() {
    if (module_) xwFreeLibrary(module_);
  }
  // A copy would free the same module a second time.
  LoadedEntry(const LoadedEntry&) = delete;
  LoadedEntry& operator=(const LoadedEntry&) = delete;
  // F has to match the signature the library gives that entry, since the cast cannot check it.
  template <class F>
  F As() const {
    return reinterpret_cast<F>(entry_);
  }

 private:
  // Must stay declared before entry_: members are initialised in that order, and initialising
  // entry_ fills module_. The other way round, the 0 here would overwrite the handle and the
  // library would never be freed.
  HINSTANCE module_ = 0;
  void* entry_;
};

// The library stays loaded until the result has been taken, because loaded is destroyed on return.
template <class F, class... A>
int32_t Call(const char* library, const char* entry, A... arguments) {
  LoadedEntry loaded(library, entry);
  F function = loaded.As<F>();
  return function ? function(arguments...) : 0;
}

// The document closed on every return.
class OwnDocument {
 public:
  // Takes over the document, which may be null; the destructor then closes nothing.
  explicit OwnDocument(TKestrum* document) : document_(document) {}
  ~OwnDocument() {
    if (document_) CloseDocument(Handle());
  }
  OwnDocument(const OwnDocument&) = delete;
  OwnDocument& operator=(const OwnDocument&) = delete;
  TKestrum* Get() const { return document_; }
  HMAP Handle() const { return reinterpret_cast<HMAP>(document_); }

 private:
  TKestrum* document_;
};

using MatrixEntry = int32_t (*)(HMAP, const char*, const char*, BUILDMTW*, HWND);
using RasterEntry = int32_t (*)(HMAP, const char*, const char*, void*, HWND);
using FloodEntry = int32_t (*)(HMAP, const char*, void*, int32_t, double, double, void*);
using MtqEntry = int32_t (*)(HMAP, const char*, void*, int32_t, void*, int32_t, double, double, double, void*);
using SurfaceEntry = int32_t (*)(HMAP, const char*, void*);
using OptimizeEntry = int32_t (*)(HWND, HMAP, const char16_t*, const char16_t*, int32_t, int32_t, int32_t, int32_t);

// Pack code of the matrix coder and the finished processing states.
constexpr int kMatrixCoder = 32;
constexpr int kStatePacked = 3;
constexpr int kStateCopies = 4;

int32_t CallImport(HWND window, HMAP document, const char16_t* name, int compression) {
  return Call<OptimizeEntry>(kImport, "LoadMtrOptimizationWithSurveyImageUn", window, document, name, name,
                             int32_t(compression), int32_t(0), int32_t(1), int32_t(0));
}

}  // namespace

// The name is converted back and compared, which catches characters the code page replaced. The
// size test keeps room for the terminator: 1024 bytes admit a name of 1023. On failure out may
// already hold a converted text.
bool BuildName(const char16_t* name, size_t bytes, std::string& out) {
  if (!name) return false;
  const std::u16string wide(name);
  out = Utf16ToAnsi(wide);
  return out.size() < bytes && AnsiToUtf16(out) == wide;
}

// Reads at most bytes characters, so a missing terminator does not run the read on. A name that
// fills all of them is then too long for the size test and is refused.
bool BuildName(const char* name, size_t bytes, std::string& out) {
  if (!name) return false;
  const std::u16string wide = AnsiToUtf16(std::string_view(name, strnlen(name, bytes)));
  return BuildName(wide.c_str(), bytes, out);
}

// Bytes 8 to 47 and 52 to 75 keep their offsets. The record length and element size are set here,
// not taken from the caller, and what is not copied or set stays zero.
BUILDMTW BuildRecordFromShort(const void* record) {
  const unsigned char* p = static_cast<const unsigned char*>(record);
  BUILDMTW b{};
  unsigned char* out = reinterpret_cast<unsigned char*>(&b);
  std::memcpy(out + 8, p + 8, 40);
  std::memcpy(out + 52, p + 52, 24);
  b.RecordLength = sizeof b;
  b.ElementBytes = 4;
  return b;
}

// Needs 44 readable bytes: the 40 of the doubles move up to offset 8, and the kind that follows
// them goes to MtrType.
BUILDMTW BuildRecordFromOlder(const void* record) {
  const unsigned char* p = static_cast<const unsigned char*>(record);
  BUILDMTW b{};
  unsigned char* out = reinterpret_cast<unsigned char*>(&b);
  std::memcpy(out + 8, p, 40);
  std::memcpy(&b.MtrType, p + 40, 4);
  b.RecordLength = sizeof b;
  b.ElementBytes = 4;
  return b;
}

int32_t BuildMatrix(HMAP document, const char* name, const char* secondName, BUILDMTW* record, HWND window) {
  return Call<MatrixEntry>(kBuilder, "mtrBuildMatrix", document, name, secondName, record, window);
}

int32_t BuildRaster(HMAP document, const char* name, const char* secondName, void* record, HWND window) {
  return Call<RasterEntry>(kBuilder, "mtrBuildRaster", document, name, secondName, record, window);
}

// Both entries share one signature, so absolute changes nothing but the name looked up.
int32_t BuildFloodZone(bool absolute, HMAP document, const char* name, void* parm, int32_t count, double first,
                       double second, void* data) {
  return Call<FloodEntry>(kBuilder, absolute ? "mtrBuildFloodZoneAbs" : "mtrBuildFloodZone", document, name, parm,
                          count, first, second, data);
}

int32_t BuildMtq(HMAP document, const char* name, void* parm, int32_t count, void* data, int32_t kind,
                 double first, double second, double third, void* extra) {
  return Call<MtqEntry>(kBuilder, "mtrBuildMtq", document, name, parm, count, data, kind, first, second, third,
                        extra);
}

int32_t BuildMatrixSurface(HMAP document, const char* name, void* parm) {
  return Call<SurfaceEntry>(kBuilder, "mtrBuildMatrixSurface", document, name, parm);
}

int32_t OptimizeMtrByName(const char16_t* name, HWND window) {
  if (!name || !*name) return 0;
  {
    // The probe is closed at the end of this block, before the document opens the same file.
    FileHandle probe(OpenFile(name, kAccessRead, kShareReadWrite, kOpenExisting));
    if (!probe) return 0;
  }
  OwnDocument document(OpenAnyData(name, 0, nullptr, nullptr, 0));
  TKestrum* doc = document.Get();
  if (!doc) return 0;
  TMtr* mtr = nullptr;
  // The first height matrix whose name matches, ignoring case, ends the search; no match means
  // there is nothing to optimise.
  for (int n = 1; n <= doc->GetMtrCount() && !mtr; ++n) {
    RMFCHAIN* item = doc->GetMtrChain(n);
    if (item && item->GetMtr() && EqualNoCase(std::u16string_view(item->GetName()), std::u16string_view(name)))
      mtr = item->GetMtr();
  }
  if (!mtr) return 0;

  const int bytes = mtr->ElementSizeBytes(), compression = mtr->CompressNumber(), state = mtr->GetProcessingState();
  if (bytes == 4) {
    // Both conditions are needed: a matrix in the packed state but with another compression number
    // is still handed to the library.
    if (state == kStatePacked && compression == kMatrixCoder) return 1;
    return CallImport(window, document.Handle(), name, kMatrixCoder);
  }
  if (state == 0) {
    // Two or more reduced copies are taken as enough, so only the state is updated.
    if (mtr->GetDuplicatesCount() >= 2) {
      mtr->SetProcessingState(kStateCopies);  // written when the document closes
      return 1;
    }
    // The caller's window receives notices during the build, and the previous one is put back
    // before returning.
    const HWND previous = SetNoticeWindow(window);
    const int built = mtr->UpdateDuplicates(&doc->GetPaintControl());
    mtr->Save(0);
    SetNoticeWindow(previous);
    return built ? 1 : 0;
  }
  // States other than 0 and this one go to the library with compression 0.
  if (state == kStateCopies) return 1;
  return CallImport(window, document.Handle(), name, 0);
}

}  // namespace kst
