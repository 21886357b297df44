// Back copies of edited objects: four files per sheet in the log folder
// (heads, metrics, semantics, graphic descriptions). Copy n is the head at
// n x 48 of the back head file; its record positions name the saved records
// in the other three files, or, with bit 31 of its first word set, the
// records of the sheet files at the time (a head-only copy).
#include <algorithm>
#include <cstring>

#include "platform/kst_file.h"
#include "vectormap/kst_mapstorage.h"
#include "vectormap/kst_server_seam.h"

namespace kst {

namespace {

// Keeps earlier states of objects as numbered copies, finds and reads them again, and flags them
// as deleted. SaveBackObject writes the records first and the head last, so a number it returns
// stands for a copy whose records are already stored. Readers of heads go through ReadBackObject,
// which reports a head-only copy as a negative number. When serverMap_ is not 0 the work goes over
// the server link; otherwise OpenBackFiles opens the files on demand, and the sheet's LISTSTACK
// holds their handles and the cached end positions.
constexpr int kBackSlot = 5;  // heads, metrics, semantics, graphics follow
// Shares the Next field with the chain link, so it has to be masked out before Next serves as a
// head number: link 7 is stored as 0x80000007.
constexpr uint32_t kHeadOnly = 0x80000000u;

// The folder is cut first, so a dot in a folder name does no harm; only the last extension goes:
// maps/a.b.hdr gives a.b.
std::u16string_view BaseName(std::u16string_view path) {
  size_t slash = path.find_last_of(u"/\\");
  if (slash != std::u16string_view::npos) path = path.substr(slash + 1);
  size_t dot = path.rfind(u'.');
  return dot == std::u16string_view::npos ? path : path.substr(0, dot);
}

// Values from kRequestHead to kRequestBackLast are request codes for the server, not open files,
// and must not reach CloseFile.
bool LocalBack(HANDLE h) { return h != 0 && (h < kRequestHead || h > kRequestBackLast); }

}  // namespace

// The base name comes from the sheet's own file of the same kind, the folder from logPath_. The
// result is empty when that name cannot be got; which must be 0 to 3, as it indexes the extension
// tables.
std::u16string TMapStorage::BackFileName(int sheet, int which) {
  static constexpr const char16_t* kSheetExt[4] = {u".^HD", u".^DA", u".^SE", u".^GR"};
  static constexpr const char16_t* kPlaceExt[4] = {u".^SH", u".^SD", u".^SS", u".^SG"};
  char16_t name[1024];
  int got = which == 0 ? GetHeadName(sheet, name, sizeof name)
            : which == 1 ? GetDataName(sheet, name, sizeof name)
            : which == 2 ? GetSemnName(sheet, name, sizeof name)
                         : GetDrawName(sheet, name, sizeof name);
  if (got == 0) return {};
  std::u16string folder = logPath_;
  if (!folder.empty() && folder.back() != u'/' && folder.back() != u'\\') folder += u'/';
  return folder + std::u16string(BaseName(name)) + (IsRealPlace() ? kPlaceExt[which] : kSheetExt[which]);
}

// Slots already open are left as they are, so each local operation can begin with this call. A
// failure at the head file returns directly, since the loop has opened nothing yet; a later one
// closes the whole set, so that it does not stay half open.
int TMapStorage::OpenBackFiles(int sheet) {
  LISTSTACK* s = GetListStack(sheet);
  if (!s || !GetListDesc(sheet)) return 0;
  if (serverMap_ != 0) return 1;
  for (int i = 0; i < 4; ++i) {
    HANDLE& slot = s->files[kBackSlot + i];
    if (slot) continue;
    const std::u16string name = BackFileName(sheet, i);
    if (name.empty()) return i == 0 ? 0 : (CloseBackFiles(sheet), 0);
    HANDLE h = 0;
    // In share mode 1 a handle that keeps other writers out is tried first; the shared open below
    // is the fallback.
    if (shareMode_ == 1) h = OpenFile(name, kAccessReadWrite, kShareRead, kOpenExisting);
    if (!h) h = OpenFile(name, kAccessReadWrite, kShareReadWrite, kOpenExisting);
    bool fresh = false;
    if (!h) {
      h = OpenFile(name, kAccessReadWrite, kShareReadWrite, kOpenAlways);
      fresh = h != 0;
    }
    if (!h) {
      if (i == 0) return 0;
      CloseBackFiles(sheet);
      return 0;
    }
    bool ok = true;
    if (i == 0) {
      // A zero head takes number 0, so copies count from 1 and 0 is free to mean failure. A file
      // shorter than one head is emptied and started again.
      if (fresh || FileSize(h) < kObjectHeadSize) {
        FVZER zero = NewZeroHead();
        SetFileSize(h, 0);
        ok = Write(h, 0, &zero, sizeof zero) == static_cast<int>(sizeof zero);
      }
    } else if (fresh || FileSize(h) == 0) {
      // The four bytes keep the first record off position 0, which in a copy's head means that no
      // such record was saved.
      static const char kHeads[3][4] = {{'D', 'A', 'T', 0}, {'S', 'E', 'M', 0}, {'D', 'R', 'W', 0}};
      ok = Write(h, 0, kHeads[i - 1], 4) == 4;
    }
    if (!ok) {
      // The handle is not in its slot yet, so CloseBackFiles would not find it.
      CloseFile(h);
      if (i == 0) return 0;
      CloseBackFiles(sheet);
      return 0;
    }
    slot = h;
  }
  return 1;
}

void TMapStorage::CloseBackFiles(int sheet) {
  if (serverMap_ != 0) return;
  if (sheet == -1) {
    for (int i = 1; i <= static_cast<int>(states_.size()); ++i) CloseBackFiles(i);
    return;
  }
  LISTSTACK* s = GetListStack(sheet);
  if (!s) return;
  for (int i = 0; i < 4; ++i) {
    HANDLE& h = s->files[kBackSlot + i];
    if (LocalBack(h)) CloseFile(h);
    h = 0;
    // The cached ends hold only for the open files; 0 makes the next save ask for the file length.
    s->backEnds[i] = 0;
  }
  s->backEmptySemantics = 0;
}

int TMapStorage::DeleteBackFiles(int sheet) {
  if (!GetListDesc(sheet)) return 0;
  if (serverMap_ != 0) {
    const ServerLinkAccess& server = GetServerLinkAccess();
    if (serverMap_ < 0 || !link_ || !server.deleteBackFiles) return 0;
    server.deleteBackFiles(link_, serverMap_, sheet);
    return 1;
  }
  CloseBackFiles(sheet);
  for (int i = 0; i < 4; ++i) {
    const std::u16string name = BackFileName(sheet, i);
    if (!name.empty()) DeleteFile(name);
  }
  CreateAction(kActionBarrier);
  CommitAction(0, nullptr);
  return 1;
}

// Returns the number of the new copy, 0 on failure. With all three records null the copy is
// head-only; if just some are given, the positions of the others are 0 in the copy. The caller's
// head stays unchanged.
int TMapStorage::SaveBackObject(int sheet, const HEADRECORD* head, const char* metric, const char* semantics,
                                const char* graphics) {
  if (serverMap_ != 0) {
    const ServerLinkAccess& server = GetServerLinkAccess();
    if (!head || serverMap_ < 0 || !link_ || !server.saveBackObject || !GetListDesc(sheet)) return 0;
    return ServerRetry(
        [&] { return server.saveBackObject(link_, serverMap_, sheet, head, metric, semantics, graphics); });
  }
  if (!head || !OpenBackFiles(sheet)) return 0;
  LISTSTACK* s = GetListStack(sheet);
  if (!s) return 0;
  HANDLE heads = s->files[kBackSlot];
  // The lock spans reading the length and writing the head, so that two writers do not take the
  // same number.
  const bool lock = !tempMap_ && !sitxActive_;
  if (lock && !LockHead(heads)) return 0;
  HEADRECORD copy = *head;
  bool whole = true;
  int64_t* ends = s->backEnds;
  const int64_t headsAt = FileLength(heads);
  auto forget = [&] {
    std::fill(ends, ends + 4, int64_t{0});
    s->backEmptySemantics = 0;
  };
  // The cached ends are good only while the head file still ends where the last save here left it.
  // Any other length means that someone else has appended, so the record files are asked for their
  // lengths again.
  if (headsAt <= 0 || headsAt != ends[0]) forget();
  ends[0] = 0;
  if (metric || semantics || graphics) {
    copy.Metric = copy.Semantic = copy.Graphic = 0;
    copy.Local &= static_cast<uint16_t>(~0xF0);
    struct Part {
      const char* record;
      uint32_t length;
      uint32_t* position;
      HANDLE file;
      int64_t* end;
    } parts[3] = {
        {metric, StoredMetricLength(metric), &copy.Metric, s->files[kBackSlot + 1], &ends[1]},
        {semantics, StoredSemanticsLength(semantics), &copy.Semantic, s->files[kBackSlot + 2], &ends[2]},
        {graphics, StoredGraphicsLength(graphics), &copy.Graphic, s->files[kBackSlot + 3], &ends[3]},
    };
    static const char kEmptySemantics[4] = {'\xFF', '\x7F', 4, 0};
    for (Part& p : parts) {
      if (!p.record || p.length == 0) continue;
      const bool empty = p.record == semantics && p.length == 4 && std::memcmp(p.record, kEmptySemantics, 4) == 0;
      // Copies with empty semantics share one stored record: if the first was written at 4, later
      // ones also name 4 and the file does not grow.
      if (empty && s->backEmptySemantics > 0) {
        *p.position = static_cast<uint32_t>(s->backEmptySemantics);
        continue;
      }
      // Records are appended: one of 100 bytes at 4 moves the cached end to 104, where the next
      // one goes. Heads hold positions in 32 bits, hence the limit below.
      const int64_t at = *p.end > 0 ? *p.end : FileLength(p.file);
      *p.end = 0;
      // A copy whose record is not kept would lose the earlier state on undo.
      if (at <= 0 || at + p.length > 0xFFFFFFFFLL ||
          Write(p.file, at, p.record, static_cast<int>(p.length)) != static_cast<int>(p.length)) {
        // Parts written before this one remain in their files, but no head is written, so nothing
        // names them.
        whole = false;
        break;
      }
      *p.end = at + p.length;
      *p.position = static_cast<uint32_t>(at);
      if (empty) s->backEmptySemantics = at;
    }
  } else {
    // Metric, Semantic and Graphic keep the positions in the sheet's own files, and the mark tells
    // a reader to look there.
    copy.Next = static_cast<int32_t>(static_cast<uint32_t>(copy.Next) | kHeadOnly);
  }
  int n = 0;
  if (whole) {
    const int64_t at = headsAt;
    if (at >= kObjectHeadSize && at / kObjectHeadSize < 0x7FFFFFFF) {
      // A length that is no multiple of 48 is rounded down, so a cut head at the end is
      // overwritten: length 100 gives place 96 and number 2. The end is then not cached, and the
      // next save starts from the file lengths.
      const int64_t place = at / kObjectHeadSize * kObjectHeadSize;
      if (Write(heads, place, &copy, kObjectHeadSize) == kObjectHeadSize) {
        n = static_cast<int>(place / kObjectHeadSize);
        if (place == at) ends[0] = at + kObjectHeadSize;
      }
    }
  }
  if (n == 0) forget();
  if (lock) UnLockHead(heads);
  return n;
}

int TMapStorage::SaveBackHead(int sheet, const HEADRECORD* head) {
  return SaveBackObject(sheet, head, nullptr, nullptr, nullptr);
}

// Returns n for a full copy, -n for a head-only one and 0 on failure, so test the result against
// 0, not for being positive. Next comes back without the mark; DeleteObjectCopy sets it again
// before writing.
int TMapStorage::ReadBackObject(int sheet, int n, HEADRECORD* head) {
  if (n < 1 || !head) return 0;
  if (serverMap_ != 0) {
    const ServerLinkAccess& server = GetServerLinkAccess();
    if (serverMap_ < 0 || !link_ || !server.readBackObject || !GetListDesc(sheet)) return 0;
    if (!ServerRetry([&] { return server.readBackObject(link_, serverMap_, sheet, n, head); })) return 0;
  } else {
    if (!OpenBackFiles(sheet)) return 0;
    HANDLE heads = GetListStack(sheet)->files[kBackSlot];
    // Widened before the multiplication, since n x 48 leaves the int range from n = 44739243.
    const int64_t at = static_cast<int64_t>(n) * kObjectHeadSize;
    if (at + kObjectHeadSize > FileLength(heads)) return 0;
    if (Read(heads, at, head, kObjectHeadSize) != kObjectHeadSize) return 0;
  }
  if (static_cast<uint32_t>(head->Next) & kHeadOnly) {
    head->Next = static_cast<int32_t>(static_cast<uint32_t>(head->Next) & ~kHeadOnly);
    return -n;
  }
  return n;
}

// The zero head is not counted: a length of 144 gives 3 - 1 = 2. A local failure gives -1 and a
// refused server call 0; loops running from the count down to 1 end at once on both.
int TMapStorage::GetBackObjectCount(int sheet) {
  if (serverMap_ != 0) {
    const ServerLinkAccess& server = GetServerLinkAccess();
    if (serverMap_ < 0 || !link_ || !server.backObjectCount || !GetListDesc(sheet)) return 0;
    return ServerRetry([&] { return server.backObjectCount(link_, serverMap_, sheet); });
  }
  if (!OpenBackFiles(sheet)) return -1;
  const int64_t size = FileLength(GetListStack(sheet)->files[kBackSlot]);
  if (size < 0) return -1;
  return static_cast<int>(size / kObjectHeadSize - 1);
}

// k counts undeleted copies of the key from the newest back. With copies 1, 3 and 5 of the key and
// 5 deleted, k = 1 finds 3 and k = 2 finds 1. A failed read ends the search, and head is filled
// only on success.
int TMapStorage::ReadBackObjectHeadByNumber(int sheet, int k, HEADRECORD* head, uint32_t key) {
  if (k < 1 || !head) return 0;
  const int count = GetBackObjectCount(sheet);
  for (int n = count; n >= 1; --n) {
    HEADRECORD copy{};
    int r = ReadBackObject(sheet, n, &copy);
    if (!r) return 0;
    if (HeadDeleted(copy) || copy.Key != key) continue;
    if (--k == 0) {
      *head = copy;
      return r;
    }
  }
  return 0;
}

namespace {
int ReadBackPart(TMapStorage& storage, int sheet, int part, int64_t position, void* buffer, int length) {
  if (!storage.OpenBackFiles(sheet)) return 0;
  return storage.Read(storage.GetListStack(sheet)->files[kBackSlot + part], position, buffer, length);
}
}  // namespace

// The back files of a server sheet are read with the request codes 721
// (metrics), 722 (semantics) and 723 (graphics).
int TMapStorage::ReadBackData(int sheet, int64_t position, void* buffer, int length) {
  if (serverMap_) return ReadServer(sheet, kRequestBackFirst + 1, position, buffer, length);
  return ReadBackPart(*this, sheet, 1, position, buffer, length);
}
int TMapStorage::ReadBackSemn(int sheet, int64_t position, void* buffer, int length) {
  if (serverMap_) return ReadServer(sheet, kRequestBackFirst + 2, position, buffer, length);
  return ReadBackPart(*this, sheet, 2, position, buffer, length);
}
int TMapStorage::ReadBackDraw(int sheet, int64_t position, void* buffer, int length) {
  if (serverMap_) return ReadServer(sheet, kRequestBackFirst + 3, position, buffer, length);
  return ReadBackPart(*this, sheet, 3, position, buffer, length);
}

int TMapStorage::MarkBackObject(int sheet, int n) {
  HEADRECORD copy{};
  if (!ReadBackObject(sheet, n, &copy)) return 0;
  if (serverMap_ != 0) {
    const ServerLinkAccess& server = GetServerLinkAccess();
    if (!link_ || !server.markBackObject) return 0;
    // The server's answer is turned into the byte count that the local write returns on success.
    return ServerRetry([&] { return server.markBackObject(link_, serverMap_, sheet, n); }) ? kObjectHeadSize : 0;
  }
  copy.State |= kHeadDeleted;
  return Write(GetListStack(sheet)->files[kBackSlot], static_cast<int64_t>(n) * kObjectHeadSize, &copy,
               kObjectHeadSize);
}

// The key guards against a number that belongs to another object's copy. A copy already deleted
// counts as success, so a repeated call is harmless.
int TMapStorage::DeleteObjectCopy(int sheet, int n, uint32_t key) {
  HEADRECORD copy{};
  const int r = ReadBackObject(sheet, n, &copy);
  if (!r || copy.Key != key) return 0;
  if (HeadDeleted(copy)) return 1;
  if (serverMap_ != 0) return MarkBackObject(sheet, n) ? 1 : 0;
  copy.State |= kHeadDeleted;
  // A head-only copy keeps its mark, so that it still reads as one.
  if (r < 0) copy.Next = static_cast<int32_t>(static_cast<uint32_t>(copy.Next) | kHeadOnly);
  return Write(GetListStack(sheet)->files[kBackSlot], static_cast<int64_t>(n) * kObjectHeadSize, &copy,
               kObjectHeadSize) == kObjectHeadSize
             ? 1
             : 0;
}

// Deletes the k newest undeleted copies of the key: with copies 2, 4 and 6 and k = 2, 6 and 4 go
// and 2 stays. If there are fewer than k the result is 0, but those found are already deleted.
int TMapStorage::DeleteObjectCopyToNumber(int sheet, int k, uint32_t key) {
  if (k < 1) return 0;
  int n = GetBackObjectCount(sheet);
  for (; k > 0; --k) {
    bool found = false;
    for (; n >= 1; --n) {
      HEADRECORD copy{};
      if (!ReadBackObject(sheet, n, &copy)) return 0;
      if (HeadDeleted(copy) || copy.Key != key) continue;
      if (!DeleteObjectCopy(sheet, n, key)) return 0;
      found = true;
      // The break skips the loop's own step, so without this the next round would read the same
      // copy again.
      --n;
      break;
    }
    if (!found) return 0;
  }
  return 1;
}

}  // namespace kst
