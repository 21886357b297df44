// Writing a temporary sheet back over a sheet of the map: the one sheet of
// a temporary storage, built elsewhere, replaces the sheet's files. The new
// files are written whole beside the old ones and renamed into place only
// after every one of them was written, so a failure leaves the old sheet.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "vectormap/kst_filecopy.h"
#include "vectormap/kst_mapstorage.h"

namespace kst {
namespace {

constexpr int kChunk = 0x40000;

bool LocalHandle(HANDLE h) { return h != 0 && (h < kRequestHead || h > kRequestBackLast); }

// Which of the source's sheet streams a staged file is read from.
enum class Stream { kHead, kData, kSemn, kDraw, kVector };

int ReadSource(TMapStorage* source, Stream stream, int64_t at, void* buffer, int length) {
  switch (stream) {
    case Stream::kHead: return source->ReadDescBuffer(1, at, buffer, length);
    case Stream::kData: return source->ReadData(1, at, buffer, length);
    case Stream::kSemn: return source->ReadSemn(1, at, buffer, length);
    case Stream::kDraw: return source->ReadDraw(1, at, buffer, length);
    default: return source->ReadVectBuffer(1, at, buffer, length);
  }
}

// Stages the target with length bytes of the source stream. 0, or the
// error code (60003 read, 60004 write).
int StageStream(StagedFiles& staged, const std::u16string& target, TMapStorage* source, Stream stream,
                int64_t length, std::vector<char>& buffer) {
  HANDLE out = OpenFile(staged.Stage(target), kAccessReadWrite, 0, kCreateAlways);
  if (!out) return 60004;
  int code = 0;
  for (int64_t at = 0; at < length && code == 0;) {
    const int want = static_cast<int>(std::min<int64_t>(kChunk, length - at));
    const int got = ReadSource(source, stream, at, buffer.data(), want);
    if (got != want) {
      code = 60003;
      break;
    }
    size_t put = 0;
    if (!WriteFile(out, buffer.data(), static_cast<size_t>(got), &put) || put != static_cast<size_t>(got))
      code = 60004;
    at += got;
  }
  if (code == 0 && !FlushFile(out)) code = 60004;
  CloseFile(out);
  return code;
}

// The first bytes of a file (its head), or empty.
std::vector<char> FileHeadBytes(const std::u16string& name, size_t length) {
  std::vector<char> bytes(length);
  HANDLE in = OpenFile(name, kAccessRead, kShareReadWrite, kOpenExisting);
  size_t got = 0;
  if (!in || !ReadFileAt(in, 0, bytes.data(), bytes.size(), &got)) got = 0;
  if (in) CloseFile(in);
  bytes.resize(got);
  return bytes;
}

}  // namespace

int TMapStorage::SaveTempList(int sheet, TMapStorage* source, int /*value*/, int move) {
  if (sheet < 1 || !source) return 0;
  source->CloseStackItem(1);
  if ((serverMap_ != 0 && source->serverMap_ != 0) || !source->IsActive()) return 0;
  SHEETDESC* d = GetListDesc(sheet);
  if (!d || !GetListStack(sheet)) return Error(60040), 0;
  if (sitxActive_) {
    // The single file takes the source's file whole: it is copied beside
    // the map and renamed over it (or moved), never written in place.
    CloseList(sheet);
    const std::u16string from(source->GetFileName());
    if (SameNameNoCase(from, name_)) return Error(60040), 0;
    sitx_.Close();
    const bool replaced = TransferFile(from, name_, move);
    if (!sitx_.Open(name_.c_str(), 0)) return Error(60004), 0;
    if (!replaced) return Error(60004), 0;
    if (!OpenPasp(nullptr, accessMode_)) return 0;
    return OpenList(sheet) ? 1 : 0;
  }
  // A server map's sheet files are the server's: a temporary sheet is not
  // written back over them (60004).
  if (serverMap_ != 0) return Error(60004), 0;
  const std::vector<std::u16string> own = SheetFileNames(sheet);
  if (own.size() < 6) return Error(60005), 0;

  if (move && source->IsMapLocal() && !source->IsSitXActive()) {
    // The source's files take the sheet's names: each is first moved beside
    // its target, then all are renamed into place together.
    const std::vector<std::u16string> from = source->SheetFileNames(1);
    if (from.size() < 6) return Error(60005), 0;
    source->CloseList(1);
    CloseList(sheet);
    StagedFiles staged;
    const int order[] = {1, 2, 3, 5, 0};  // metrics, semantics, graphics, show index, heads last
    for (int i : order) {
      const std::u16string& f = from[static_cast<size_t>(i)];
      if (!FileExists(f)) {
        if (i <= 1) return Error(60005), 0;
        continue;
      }
      const std::u16string& part = staged.Stage(own[static_cast<size_t>(i)]);
      if (!MoveFile(f, part, kMoveReplaceExisting | kMoveCopyAllowed | kMoveWriteThrough) && !CopyBlocks(f, part))
        return Error(60004), 0;
    }
    if (!staged.Commit()) return Error(60004), 0;
    dirty_ = 1;
    return OpenList(sheet) ? 1 : 0;
  }

  if (!OpenList(sheet)) return 0;
  int32_t lengths[4] = {};
  if (!source->GetSheetFilesLength(1, &lengths[0], &lengths[1], &lengths[2], &lengths[3])) {
    ErrorMessage(60003, u"SaveDataFromStorage");
    return Error(60003), 0;
  }
  if (lengths[0] == 0 || lengths[1] == 0) {
    ErrorMessage(60005, u"SaveDataFromStorage");
    return Error(60005), 0;
  }
  std::vector<char> buffer;
  try {
    buffer.resize(kChunk);
  } catch (const std::bad_alloc&) {
    return Error(60001), 0;
  }
  LISTSTACK* s = GetListStack(sheet);
  HANDLE head = s->files[kSlotHead];
  // Another process may be linking objects into this sheet: without the
  // head lock the sheet is left as it is.
  const bool lockable = !tempMap_ && LocalHandle(head);
  if (lockable && !LockHead(head)) return Error(60004), 0;
  uint8_t flags = static_cast<uint8_t>(d->FileFlags | kSheetMetric);
  StagedFiles staged;
  int code = StageStream(staged, own[1], source, Stream::kData, lengths[1], buffer);
  if (code == 0) {
    if (lengths[2] > 0) {
      code = StageStream(staged, own[2], source, Stream::kSemn, lengths[2], buffer);
      flags |= kSheetSemantics;
    } else if (FileExists(own[2])) {
      const std::vector<char> front = FileHeadBytes(own[2], 4);
      if (!staged.Write(own[2], front.data(), front.size())) code = 60004;
    }
  }
  if (code == 0) {
    if (lengths[3] > 0) {
      code = StageStream(staged, own[3], source, Stream::kDraw, lengths[3], buffer);
      flags |= kSheetGraphics;
    } else {
      flags = static_cast<uint8_t>(flags & ~kSheetGraphics);
      if (FileExists(own[3])) {
        const std::vector<char> front = FileHeadBytes(own[3], 4);
        if (!staged.Write(own[3], front.data(), front.size())) code = 60004;
      }
    }
  }
  // Vector records belong to the objects of their sheet: the source's
  // replace the sheet's, and without any the old ones go.
  bool dropVectors = false;
  if (code == 0) {
    int64_t vectors = 0;
    const std::vector<std::u16string> from = source->SheetFileNames(1);
    if (source->IsMapLocal() && !source->IsSitXActive() && from.size() > 4 && FileExists(from[4]))
      vectors = source->GetVectFileLength(1);
    if (vectors > 0)
      code = StageStream(staged, own[4], source, Stream::kVector, vectors, buffer);
    else
      dropVectors = true;
  }
  if (code == 0) code = StageStream(staged, own[0], source, Stream::kHead, lengths[0], buffer);
  if (lockable) UnLockHead(head);
  if (code != 0) return Error(code), 0;
  // Every new file is whole: the sheet's files are closed and replaced,
  // heads last.
  CloseList(sheet);
  if (!staged.Commit()) return Error(60004), 0;
  if (dropVectors) DeleteFile(own[4]);
  d->FileFlags = flags;
  dirty_ = 1;
  if (!OpenList(sheet)) return 0;
  // The sheet record counts the objects the new head file holds, which count
  // from the origin of the sheet they were written in.
  if (const FVZER* zero = GetZeroHead(sheet)) d->RecordCount = zero->Count;
  TakeOrigin(sheet, *source, 1);
  return 1;
}

}  // namespace kst
