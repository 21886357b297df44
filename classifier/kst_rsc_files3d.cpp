// The save of edited 3D sign libraries.
#include "classifier/kst_rsc_files3d.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classifier/kst_rsc_bytes.h"
#include "foundation/kst_ini.h"
#include "kstmap/messages.h"
#include "platform/kst_file.h"

namespace kst {

using namespace rsc;

namespace {

Rsc3DLibraryAccess g_libraries;
constexpr size_t kHeadSize = 24, kFileNumberAt = 296;
constexpr int kErrShortWrite = 60002;

std::u16string BackCopyName(const std::u16string& file) {
  size_t slash = file.find_last_of(u"/\\"), dot = file.find_last_of(u'.');
  bool extension = dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash);
  return (extension ? file.substr(0, dot) : file) + u".~3D";
}

}  // namespace

void InstallRsc3DLibraryAccess(const Rsc3DLibraryAccess& access) { g_libraries = access; }

const Rsc3DLibraryAccess& CurrentRsc3DLibraryAccess() { return g_libraries; }

namespace {

// Builds the new file of one library into a temporary file beside it and
// makes the back copy; the step that renames it into place goes to
// pending. 1 (also when nothing is to be written), or 0 after a message.
int Prepare(TMapRsc* rsc, const char* tabl3d, const TRSCSAVEDATA* data, std::vector<std::function<int()>>* pending) {
  const Rsc3DLibraryAccess& a = g_libraries;
  if (!tabl3d || !a.writeFlag || !a.editFlag || !a.path || !a.head || !a.recordCount || !a.record) return 1;
  const int number = int(Get32(tabl3d + kFileNumberAt));
  if (a.writeFlag(number) != 1 || !a.editFlag(number)) return 1;
  // Only the file that was opened and edited is written: a library missing
  // at its path is not looked for, or written, anywhere else.
  const char16_t* where = a.path(number);
  const char* head = a.head(number);
  auto fail = [rsc](int code, const std::u16string& name) {
    mapErrorMessageUn(code, name.c_str());
    if (rsc) rsc->Error(code);
    return 0;
  };
  if (!where || !head) return fail(kRscErrWrite, data ? data->Name : std::u16string());
  const std::u16string file(where);
  if (!FileExists(file)) return fail(kRscErrWrite, file);

  std::string image(head, kHeadSize);
  image[16] = 0;
  uint32_t written = 0;
  for (int group = 1; group <= 3; ++group)
    for (int n = 1, count = a.recordCount(number, group); n <= count; ++n) {
      const char* bytes = nullptr;
      uint32_t state = 0;
      if (!a.record(number, group, n, &bytes, &state) || !bytes || state == 2) continue;
      uint32_t length = Get32(bytes);
      if (length == 0) continue;
      if (length < 4) return fail(kErrShortWrite, file);
      image.append(bytes, length);
      ++written;
    }
  Put32(&image[4], uint32_t(image.size()));
  Put32(&image[12], written);

  // The old bytes are kept in the back copy before anything replaces them;
  // without it the library is not written.
  const std::u16string back = BackCopyName(file);
  if (FileExists(back)) DeleteFile(back);
  if (!CopyFileW(file.c_str(), back.c_str())) return fail(kRscErrWrite, file);
  auto rewrite = std::make_shared<FileRewrite>();
  if (!rewrite->Begin(file) || !rewrite->Write(image.data(), image.size())) return fail(kRscErrWrite, file);
  pending->push_back([rewrite, number, file, fail] {
    if (!rewrite->Commit()) return fail(kRscErrWrite, file);
    g_libraries.clearEditFlag(number);
    return 1;
  });
  return 1;
}

}  // namespace

int rscGethFiles3D(TMapRsc* rsc, const char* tabl3d, TRSCSAVEDATA* data) {
  std::vector<std::function<int()>> pending;
  if (!Prepare(rsc, tabl3d, data, &pending)) return 0;
  for (auto& step : pending)
    if (!step()) return 0;
  return 1;
}

int rscPrepareFiles3D(TMapRsc* rsc, const char* tabl3d, TRSCSAVEDATA* data) {
  return data ? Prepare(rsc, tabl3d, data, &data->Pending3D) : rscGethFiles3D(rsc, tabl3d, data);
}

int rscCommitFiles3D(TMapRsc*, TRSCSAVEDATA* data) {
  if (!data) return 1;
  int ok = 1;
  for (auto& step : data->Pending3D)
    if (!step()) ok = 0;
  data->Pending3D.clear();
  return ok;
}

}  // namespace kst
