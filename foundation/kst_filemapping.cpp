// Views of files mapped into memory, and file lengths.
#include "foundation/kst_filemapping.h"

#include <cstring>

#include "foundation/kst_messages.h"
#include "platform/kst_disk.h"
#include "platform/kst_file.h"
#include "platform/kst_guard.h"

namespace kst {
namespace {

constexpr int kErrorOpenFile = 60006;
constexpr uint32_t kViewAlign = 65536;

}  // namespace

uint32_t OpenMapping(const char16_t* name, uint64_t size, int64_t offset, FILEMAPPING* record) {
  if (!record || !name) return 0;
  std::memset(record, 0, sizeof(*record));
  HANDLE file = OpenFile(name, kAccessRead, kShareRead, kOpenExisting);
  if (!file) {
    ReportError(0, kErrorOpenFile, name, nullptr);
    return 0;
  }
  uint64_t start = offset < 0 ? 0 : static_cast<uint64_t>(offset) % kViewAlign;
  uint64_t viewOffset = offset < 0 ? 0 : static_cast<uint64_t>(offset) - start;
  int64_t length = FileSize(file);
  // A view of 0 bytes covers the rest of the file from the view offset.
  uint64_t viewSize = size == 0 ? (length > 0 && uint64_t(length) > viewOffset ? uint64_t(length) - viewOffset : 0)
                                : (size + start + kViewAlign - 1) / kViewAlign * kViewAlign;
  const void* view = nullptr;
  HANDLE mapping = 0;
  if (offset >= 0 && viewSize > 0 && viewSize <= UINT32_MAX && viewOffset <= UINT32_MAX)
    mapping = MapFileView(file, viewOffset, viewSize, &view);
  if (!mapping) {
    CloseFile(file);
    ReportError(0, kErrorMemory, name, nullptr);
    return 0;
  }
  record->File = file;
  record->Mapping = mapping;
  record->View = view;
  record->ViewOffset = static_cast<uint32_t>(viewOffset);
  record->ViewSize = static_cast<uint32_t>(viewSize);
  record->StartInView = static_cast<uint32_t>(start);
  return record->ViewSize ? record->ViewSize : 1;
}

const char* MappedBytes(FILEMAPPING* record, uint32_t offset, uint32_t length) {
  if (!record->View || uint64_t{record->StartInView} + offset + length > record->ViewSize) return nullptr;
  return static_cast<const char*>(record->View) + record->StartInView + offset;
}

void CloseMapping(FILEMAPPING* record) {
  if (record->Mapping) UnmapFileView(record->Mapping);
  if (record->File) CloseFile(record->File);
  record->File = 0;
  record->Mapping = 0;
  record->View = nullptr;
}

double FileLength(const char16_t* name) {
  int64_t size = FileSizeOf(name);
  return size > 0 ? static_cast<double>(size) : 0.0;
}

}  // namespace kst
