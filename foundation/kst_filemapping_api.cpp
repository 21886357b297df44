// Exported file-mapping functions.
#include "foundation/kst_filemapping.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"

extern "C" {

KST_API uint32_t mapOpenTheFileMappingUn(const WCHAR* name, uint32_t size, int32_t offset, FILEMAPPING* record) {
  return KST_TRY(0u, name && record, kst::OpenMapping(name, size, offset, record));
}

KST_API uint32_t mapOpenTheFileMapping(const char* name, int32_t size, int32_t offset, FILEMAPPING* record) {
  return KST_TRY(0u, name && record && size >= 0,
                 kst::OpenMapping(kst::AnsiToUtf16(name).c_str(), static_cast<uint32_t>(size), offset, record));
}

KST_API const char* mapReadTheFileMapping(FILEMAPPING* record, uint32_t offset, uint32_t length) {
  return KST_TRY_PTR(record, kst::MappedBytes(record, offset, length));
}

KST_API void mapCloseTheFileMapping(FILEMAPPING* record) { KST_TRY_VOID(record, kst::CloseMapping(record)); }

KST_API double mapGetFileLengthUn(const WCHAR* name) { return KST_TRY(0.0, name, kst::FileLength(name)); }
KST_API double mapGetFileLength(const char* name) {
  return KST_TRY(0.0, name, kst::FileLength(kst::AnsiToUtf16(name).c_str()));
}

}  // extern "C"
