// TRmfList: the process-wide list of open block container files (rasters
// and height or quality matrices) that the documents share by name with a
// reference count. Entries are numbered from 1 and keep their number while
// they live; a freed entry is reused by the next file opened. One critical
// section guards every access to the list.
#ifndef KST_RASTER_RMFLIST_H
#define KST_RASTER_RMFLIST_H

#include <cstdint>
#include <vector>

#include "kstdefs.h"
#include "platform/kst_sync.h"

namespace kst {

class TRmf;
class TRst;
class TMtr;

// Kinds of files the list holds.
enum : int32_t { kRmfItemRaster = 0, kRmfItemMatrix = 1 };

// One entry: the file object (null while free), its reference count and
// whether it was opened as a raster or a matrix.
struct RMFITEM {
  TRmf* Rmf;
  int32_t Count;
  int32_t Kind;
};
static_assert(sizeof(RMFITEM) == 16);

class KST_EXPORT TRmfList {
 public:
  // The longest name a file is kept by (characters).
  static constexpr int kMaxName = 1023;

  static TRmfList& Instance();

  // The entry of the file opened by that name (compared without case; any
  // kind), its count raised; else a new raster (kind <= 0) or matrix
  // (kind >= 1, through MatrixFileAccess) opened with mode (0x80000000 read
  // only). 0 on failure, with no entry left behind.
  int Open(const char16_t* name, uint32_t mode, int kind, int reserved = 0);
  // Releases one reference; the last closes and destroys the file and
  // frees the entry. Numbers without a file are ignored.
  void Close(int number);
  // Takes one more reference of an entry in use: 1, or 0 for a number
  // without a file.
  int AddRef(int number);
  // The entry of the open file with that name (without case), 0 when none.
  int ItemByName(const char16_t* name);
  // Places the item in the first free entry, else at the end: its number,
  // 0 when the list cannot grow.
  int Append(const RMFITEM& item);

  // The entry's file, null for 0, unknown or free numbers; GetRst and
  // GetMtr give null as well for an entry of the other kind.
  TRmf* GetRmf(int number);
  TRst* GetRst(int number);
  TMtr* GetMtr(int number);
  int ReferenceCount(int number);
  // 1 when a listed file was opened through that server connection.
  int GetRmfOnServer(intptr_t link);
  // Entries in the list, free ones included.
  int Count();
  // The list's lock, for callers that must take it before a lock of their
  // own which an open may take under it (the server connection list).
  CriticalSection& ListLock() { return lock_; }
  // 1 when a listed file has that name (without case); its file may not be
  // deleted while it is held.
  int IsOpen(const char16_t* name) { return ItemByName(name) != 0 ? 1 : 0; }

  // The count of entries as the vector map storage counts open data.
  static int TotalCount() { return Instance().Count(); }

 private:
  TRmfList() { items_.reserve(256); }
  bool InList(int number) const { return number >= 1 && size_t(number) <= items_.size(); }
  int FindLocked(const char16_t* name);
  void Destroy(RMFITEM& item);

  CriticalSection lock_;
  std::vector<RMFITEM> items_;
};

// The height and quality matrices of the list, which matrix/ (above this
// folder) serves: InstallMatrixFileAccess, called by InstallMatrixServices.
// Until it is installed no matrix is created (TRmfList::Open of kind 1 or
// more gives 0), GetMtr gives null and the geoid read gives 0.
struct MatrixFileAccess {
  // A new empty matrix object, null when memory is short.
  TRmf* (*create)() = nullptr;
  // TMtr::Open(name, mode): 1, or 0 with the matrix's error code.
  int (*open)(TRmf* matrix, const char16_t* name, uint32_t mode) = nullptr;
  // TMtr::Close(0), then the object is destroyed.
  void (*destroy)(TRmf* matrix) = nullptr;
  // The object as the matrix class (the list made it through create).
  TMtr* (*asMatrix)(TRmf* matrix) = nullptr;
  // TMtr::GetInterpValue(method, x, y) without paint context: 1 with the
  // height in metres written, 0 with *height untouched.
  int (*interpolate)(TRmf* matrix, int method, double x, double y, double* height) = nullptr;
};
void InstallMatrixFileAccess(const MatrixFileAccess& access);
const MatrixFileAccess& MatrixFiles();

// The arguments of a geoid read: false for a non-finite latitude or
// longitude or a latitude outside -pi/2..pi/2; else true with the longitude
// brought into -pi..pi by whole turns (3 pi reads as pi).
bool GeoidLongitude(double latitude, double& longitude);

}  // namespace kst

#endif
