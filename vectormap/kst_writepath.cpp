// The object write path of a storage: records placed over their old ones or
// at the end of the sheet files, appends with their place in the draw-order
// chain, head rewrites, and the caches kept coherent with every byte
// written.
#include <algorithm>
#include <cstring>

#include "platform/kst_file.h"
#include "platform/kst_time.h"
#include "vectormap/kst_mapstorage.h"
#include "vectormap/kst_server_seam.h"

namespace kst {

namespace {

uint32_t U32(const char* p, int at) {
  uint32_t v;
  std::memcpy(&v, p + at, 4);
  return v;
}
uint16_t U16(const char* p, int at) {
  uint16_t v;
  std::memcpy(&v, p + at, 2);
  return v;
}

// Slots of a server or single-file map hold request codes, not handles.
bool LocalFile(HANDLE h) { return h != 0 && (h < kRequestHead || h > kRequestBackLast); }
constexpr HANDLE kSitxSlot = kRequestHead;  // a single-file map's head slot

constexpr int kSlotOf[4] = {kSlotHead, kSlotData, kSlotSemn, kSlotDraw};
constexpr int kRequestOf[4] = {kRequestHead, kRequestMetric, kRequestSemantics, kRequestGraphics};

// Graphic descriptions longer than this are refused by the storage; the
// object editors share the limit (the graphics cache blocks are 64 KiB).
constexpr uint32_t kGraphicsLimit = 0x7FF1;

}  // namespace

uint32_t StoredMetricLength(const char* record) {
  if (!record || (U32(record, 0) & 0xFFF0FFF0u) != 0x7FF07FF0u) return 0;
  return U32(record, 4);
}

uint32_t StoredSemanticsLength(const char* record) {
  if (!record || U16(record, 0) != 0x7FFF) return 0;
  uint16_t length = U16(record, 2);
  return length == 0xFFFF ? U32(record, 4) : length;
}

uint32_t StoredGraphicsLength(const char* record) {
  if (!record || U32(record, 0) != 0x7FFF7FFEu) return 0;
  return U32(record, 4);
}

// ---- Files --------------------------------------------------------------------

namespace {

// What a sheet's files may hold gathered, each.
constexpr size_t kGatherLimit = size_t(1) << 20;
constexpr int kRecordSlots[4] = {kSlotHead, kSlotData, kSlotSemn, kSlotDraw};

}  // namespace

int TMapStorage::GatherListWrites(int sheet) {
  LISTSTACK* s = GetListStack(sheet);
  if (!s || sitxActive_ || serverMap_ != 0 || !LocalFile(s->files[kSlotHead])) return 0;
  gatherSheet_ = sheet;
  for (int slot : kRecordSlots)
    if (LocalFile(s->files[slot])) GatherWrites(s->files[slot], kGatherLimit);
  return 1;
}

int TMapStorage::FlushListWrites(int sheet) {
  LISTSTACK* s = GetListStack(sheet);
  if (!s) return Error(60040), 0;
  for (int slot : kRecordSlots)
    if (LocalFile(s->files[slot]) && !FlushGathered(s->files[slot])) return Error(60004), 0;
  return 1;
}

int64_t TMapStorage::RecordFileLength(int sheet, int stream) {
  LISTSTACK* s = GetListStack(sheet);
  if (!s || stream < 1 || stream > 3) return -1;
  if (serverMap_ != 0) {
    // The server's files: their lengths as the server reports them now.
    int32_t lengths[3] = {};
    if (!GetSheetFilesLength(sheet, nullptr, &lengths[0], &lengths[1], &lengths[2])) return -1;
    return static_cast<uint32_t>(lengths[stream - 1]);
  }
  if (sitxActive_) {
    return stream == 1 ? sitx_.GetDataSize() : stream == 2 ? sitx_.GetSemnSize() : sitx_.GetDrawSize();
  }
  HANDLE h = s->files[kSlotOf[stream]];
  if (!LocalFile(h)) return -1;
  return FileLength(h);
}

namespace {

// Opens or creates a record file as the storage's mode asks.
HANDLE OpenRecordFile(const std::u16string& name, bool temp, bool work, int shareMode, bool exclusive) {
  HANDLE h = 0;
  if (temp) {
    h = OpenFile(name, kAccessReadWrite, 0, kCreateNew);
    if (!h) h = OpenFile(name, kAccessReadWrite, kShareReadWrite, kOpenAlways);
    return h;
  }
  if (work && shareMode != 1) return OpenFile(name, kAccessReadWrite, kShareReadWrite, kOpenAlways);
  return OpenFile(name, kAccessReadWrite, exclusive ? kShareRead : kShareReadWrite, kOpenAlways);
}

}  // namespace

int TMapStorage::CreateSemnFile(int sheet) { return CreateRecordFile(sheet, kStreamSemn); }

int TMapStorage::CreateDrawFile(int sheet) { return CreateRecordFile(sheet, kStreamDraw); }

int TMapStorage::CreateRecordFile(int sheet, int stream) {
  LISTSTACK* s = GetListStack(sheet);
  SHEETDESC* d = GetListDesc(sheet);
  if (!s || !d || serverMap_ != 0) return 0;
  static const char kHeads[2][8] = {{'S', 'E', 'M', 0, 0, 0, 0, 0}, {'D', 'R', 'W', 0, 0, 0, 0, 0}};
  const bool semantics = stream == kStreamSemn;
  const char* fileHead = kHeads[semantics ? 0 : 1];
  const int headLength = semantics ? 4 : 8;
  HANDLE& slot = s->files[kSlotOf[stream]];
  if (sitxActive_) {
    if (sitx_.WriteStream(stream, 0, fileHead, headLength) != headLength) return Error(60004), 0;
    slot = kSitxSlot + stream;
  } else {
    char16_t name[1024];
    if ((semantics ? GetSemnName(sheet, name, sizeof name) : GetDrawName(sheet, name, sizeof name)) == 0) return 0;
    if (LocalFile(slot)) CloseFile(slot);
    slot = 0;
    HANDLE h = OpenRecordFile(name, tempMap_, workMode_, shareMode_, shareMode_ == 1);
    if (!h) return Error(60011), 0;
    slot = h;
    if (sheet == gatherSheet_) GatherWrites(h, kGatherLimit);
    if (Write(h, 0, fileHead, headLength) != headLength) return Error(60004), 0;
  }
  TRecordBuffer& cache = semantics ? static_cast<TRecordBuffer&>(s->semn) : static_cast<TRecordBuffer&>(s->draw);
  cache.Init(this);
  cache.Allocate(0, this, headLength);
  return 1;
}

// ---- Locks --------------------------------------------------------------------

int TMapStorage::LockData(HANDLE file) {
  if (serverMap_ != 0 || tempMap_ || sitxActive_ || shareMode_ == 1) return 1;
  if (!file) return 0;
  return LockHead(file);
}

void TMapStorage::UnLockData(HANDLE file) {
  if (serverMap_ != 0 || tempMap_ || sitxActive_ || shareMode_ == 1 || !file) return;
  UnLockHead(file);
}

int TMapStorage::LockListData(int sheet) {
  if (serverMap_ != 0 || tempMap_ || sitxActive_ || shareMode_ == 1) return 1;
  LISTSTACK* s = GetListStack(sheet);
  if (!s || !LocalFile(s->files[kSlotData])) return 0;
  return LockData(s->files[kSlotData]);
}

void TMapStorage::UnLockListData(int sheet) {
  LISTSTACK* s = GetListStack(sheet);
  if (s) UnLockData(s->files[kSlotData]);
}

// ---- Records ------------------------------------------------------------------

int TMapStorage::PlaceRecord(int sheet, int stream, HEADRECORD* head, const char* record, uint32_t length) {
  LISTSTACK* s = GetListStack(sheet);
  if (!s) return 0;
  uint32_t* slot = stream == kStreamData ? &head->Metric : stream == kStreamSemn ? &head->Semantic : &head->Graphic;
  int64_t p = *slot;
  if (stream == kStreamData && (head->Local & 0xF0)) p *= 16;
  auto patch = [&](int64_t at) {
    if (stream == kStreamData) s->data.Update(at, record, sheet);
    else if (stream == kStreamSemn) s->semn.Update(static_cast<uint32_t>(at), record, sheet);
    else s->draw.Update(static_cast<uint32_t>(at), record, sheet);
  };

  if (serverMap_ != 0) {
    int64_t at = p ? p : 0xFFFFFFFFLL;
    if (WriteServer(sheet, kRequestOf[stream], &at, record, static_cast<int>(length)) <= 0) return Error(60004), 0;
    if (stream == kStreamData) head->Local &= static_cast<uint16_t>(~0xF0);
    *slot = static_cast<uint32_t>(at);
    if (at != p) {
      // A record the server placed elsewhere (at the end): the cache is
      // made to reach it, so that this client reads it back as written.
      const int64_t newEnd = at + length;
      const int sheets = head_.Count;
      if (stream == kStreamData) {
        if (newEnd <= 0x7FFFF && sheets <= 511) s->data.Reallocate(static_cast<uint64_t>(newEnd), newEnd);
      } else if (newEnd < 0x40000 || sheets <= 511) {
        if (stream == kStreamSemn) s->semn.Reallocate(static_cast<uint32_t>(newEnd), newEnd);
        else s->draw.Reallocate(static_cast<uint32_t>(newEnd), newEnd);
      }
    }
    patch(at);
    return static_cast<int>(length);
  }

  int64_t end = RecordFileLength(sheet, stream);
  if (end <= 0) {
    int made = stream == kStreamData ? CreateDataFile(sheet) : stream == kStreamSemn ? CreateSemnFile(sheet)
                                                                                      : CreateDrawFile(sheet);
    if (!made) return 0;
    end = RecordFileLength(sheet, stream);
    if (end <= 0) return Error(60004), 0;
  }
  auto write = [&](int64_t at) {
    if (sitxActive_) return sitx_.WriteStream(stream, at, record, static_cast<int>(length)) == static_cast<int>(length);
    return Write(s->files[kSlotOf[stream]], at, record, static_cast<int>(length)) == static_cast<int>(length);
  };

  const bool inside = p != 0 && (stream == kStreamDraw ? p <= end : p < end);
  if (inside) {
    if (!write(p)) return Error(60004), 0;
    patch(p);
    lastError_ = 0;
    return static_cast<int>(length);
  }

  int64_t q;
  if (stream == kStreamData) {
    q = end < 0xFF000000LL ? (end + 7) / 8 * 8 : (end + 15) / 16 * 16;
  } else {
    q = (end + 3) / 4 * 4;
    if (q > 0xFFFFFFFFLL) return Error(60004), 0;
    if (length <= 64999 && int64_t{length} > (65536 - (q % 65536)) - 16) q = (q / 65536 + 1) * 65536;
  }
  if (stream == kStreamData && q / 16 > 0xFFFFFFFFLL) return Error(60004), 0;
  if (stream != kStreamData && q + length > 0xFFFFFFFFLL) return Error(60004), 0;
  if (!write(q)) return Error(60004), 0;
  if (stream == kStreamData) {
    if (q <= 0xFEFFFFFFLL) {
      head->Metric = static_cast<uint32_t>(q);
      head->Local &= static_cast<uint16_t>(~kHeadMetricUnit16);
    } else {
      head->Metric = static_cast<uint32_t>(q / 16);
      head->Local |= kHeadMetricUnit16;
      if (SHEETDESC* d = GetListDesc(sheet)) d->LargeMetric = 1;
    }
  } else {
    *slot = static_cast<uint32_t>(q);
  }
  const int64_t newEnd = q + length;
  const int sheets = head_.Count;
  if (sheet == gatherSheet_) {
    // The records of a sheet that gathers its writes stay in memory there:
    // the caches are not widened to hold them all.
  } else if (stream == kStreamData) {
    if ((sheets == 1 && newEnd < 0x2000000) || (newEnd <= 0x3FFFFF && sheets <= 511))
      s->data.Reallocate(static_cast<uint64_t>(newEnd), newEnd);
  } else if (newEnd < 0x40000 || sheets <= 511) {
    if (stream == kStreamSemn) s->semn.Reallocate(static_cast<uint32_t>(newEnd), newEnd);
    else s->draw.Reallocate(static_cast<uint32_t>(newEnd), newEnd);
  }
  patch(q);
  lastError_ = 0;
  return static_cast<int>(length);
}

int TMapStorage::WriteObjectData(int sheet, HEADRECORD* head, const char* metric) {
  if (!head || !GetListStack(sheet)) return 0;
  if (!metric) {
    if (HeadLocal(*head) == 2) {
      head->Metric = 0;
      return 0;
    }
    return Error(60005), 0;
  }
  const uint32_t length = CheckMetric(head, metric);
  if (length == 0) return 0;
  return PlaceRecord(sheet, kStreamData, head, metric, length);
}

uint32_t TMapStorage::CheckMetric(HEADRECORD* head, const char* metric) {
  const uint32_t kind = U32(metric, 0);
  if ((kind & 0xFFF0FFF0u) != 0x7FF07FF0u) return Error(60005), 0;
  if (kind == 0x7FF87FF8u || kind == 0x7FF97FF9u || kind == 0x7FFB7FFBu || kind == 0x7FFA7FFAu)
    head->State |= kHeadMetric3D;
  else
    head->State &= static_cast<uint16_t>(~kHeadMetric3D);
  const uint32_t length = U32(metric, 4);
  if (length < 10 || length > 0x1FFFFFF || (U16(metric, 8) == 0 && U32(metric, 12) == 0)) return Error(60005), 0;
  return length;
}

int TMapStorage::WriteObjectSemn(int sheet, HEADRECORD* head, const char* semantics) {
  if (!head || !semantics || !GetListStack(sheet)) return 0;
  if (U16(semantics, 0) != 0x7FFF) return Error(60005), 0;
  const uint32_t length = StoredSemanticsLength(semantics);
  if (length <= 4) {
    head->Semantic = 0;
    return 0;
  }
  if (length > 0x3FFFFFF) return Error(60005), 0;
  return PlaceRecord(sheet, kStreamSemn, head, semantics, length);
}

int TMapStorage::WriteObjectDraw(int sheet, HEADRECORD* head, const char* graphics) {
  if (!head || !graphics || !GetListStack(sheet)) return 0;
  if (U32(graphics, 0) != 0x7FFF7FFEu) return Error(60005), 0;
  const uint32_t length = U32(graphics, 4);
  if (length <= 19) {
    head->Graphic = 0;
    return 0;
  }
  if (length >= kGraphicsLimit) return Error(60005), 0;
  return PlaceRecord(sheet, kStreamDraw, head, graphics, length);
}

// ---- Heads --------------------------------------------------------------------

int TMapStorage::WriteObjectDesc(int sheet, int number, HEADRECORD* head) {
  LISTSTACK* s = GetListStack(sheet);
  if (!head || !s || number < 0 || number > s->zero.Count) return 0;
  if (!sitxActive_ && !LocalFile(s->files[kSlotHead])) return 0;
  if (number != 0 && head->Key == 0 && !HeadDeleted(*head)) {
    head->Key = static_cast<uint32_t>(s->zero.NextKey);
    ++s->zero.NextKey;
    WriteObjectDesc(sheet, 0, reinterpret_cast<HEADRECORD*>(&s->zero));
  }
  if (number == 0 && std::memcmp(head, "HDR", 4) != 0) return 0;
  const int64_t at = static_cast<int64_t>(number) * kObjectHeadSize;
  int done = sitxActive_ ? sitx_.WriteHead(at, head, kObjectHeadSize) : Write(s->files[kSlotHead], at, head, kObjectHeadSize);
  if (done != kObjectHeadSize) return Error(60004), 0;
  return kObjectHeadSize;
}

int TMapStorage::WriteHeadPair(int sheet, int number, const HEADRECORD& first, const HEADRECORD& second) {
  LISTSTACK* s = GetListStack(sheet);
  if (!s || number < 1 || number + 1 > s->zero.Count || sitxActive_ || !LocalFile(s->files[kSlotHead])) return 0;
  HEADRECORD pair[2] = {first, second};
  const int64_t at = static_cast<int64_t>(number) * kObjectHeadSize;
  const int done = Write(s->files[kSlotHead], at, pair, sizeof pair);
  if (done != static_cast<int>(sizeof pair)) Error(60004);
  return std::max(done, 0);
}

int TMapStorage::ReadObjectDesc(int sheet, int number, HEADRECORD* head) {
  LISTSTACK* s = GetListStack(sheet);
  if (!head || !s || number < 0 || number > s->zero.Count) return 0;
  return ReadDescBuffer(sheet, static_cast<int64_t>(number) * kObjectHeadSize, head, kObjectHeadSize) ==
                 kObjectHeadSize
             ? kObjectHeadSize
             : 0;
}

void TMapStorage::PatchHead(int sheet, int number, const HEADRECORD* head) {
  if (IsLoadState()) return;
  LISTSTACK* s = GetListStack(sheet);
  if (s) s->head.Update(number, reinterpret_cast<const char*>(head), sheet);
}

void TMapStorage::JournalRecord(uint32_t key, int number, int back, int operation, int parts, int sheet) {
  if (!workMode_ || IsLoadState()) return;
  ACTIONRECORD r{};
  r.Key = key;
  r.Object = static_cast<uint32_t>(number);
  r.Back = static_cast<uint32_t>(back);
  r.Operation = static_cast<uint8_t>(operation);
  r.Parts = static_cast<uint8_t>(parts);
  r.List = static_cast<uint16_t>(sheet);
  PutActionRecord(&r);
}

// ---- Counts and flags ---------------------------------------------------------

int TMapStorage::RealObjectCount(int sheet) {
  SHEETDESC* d = GetListDesc(sheet);
  if (!d) return 0;
  int count = d->RecordCount;
  if (count == 0) {
    count = GetZeroHead(sheet)->Count;
    if (count != d->RecordCount) {
      d->RecordCount = count;
      dirty_ = 1;
    }
  }
  if (count > 0) {
    if (d->DeletedCount > count) {
      d->DeletedCount = 0;
      return count;
    }
    count -= d->DeletedCount;
  }
  return std::max(count, 0);
}

int TMapStorage::ClearDeleteObjectCount(int sheet) {
  SHEETDESC* d = GetListDesc(sheet);
  if (!d) return 0;
  d->DeletedCount = 0;
  dirty_ = 1;
  return 1;
}

int TMapStorage::IsFreeAppend(int sheet) {
  return sheet >= 1 && sheet <= static_cast<int>(freeAppend_.size()) ? freeAppend_[sheet - 1] : 0;
}

int TMapStorage::IsFreeAppend(int sheet, int value) {
  if (sheet < 1 || sheet > head_.Count) return 0;
  if (static_cast<int>(freeAppend_.size()) < sheet) freeAppend_.resize(static_cast<size_t>(sheet), 0);
  return freeAppend_[sheet - 1] = value ? 1 : 0;
}

// ---- Chain end ----------------------------------------------------------------

// A change cut short between linking a head and writing the zero head
// leaves the zero head's last object behind the true end of the chain: the
// end is found again by following the next links from it.
bool TMapStorage::HealChainEnd(int sheet, LISTSTACK* s, HEADRECORD* end, int* fileHeads) {
  if (fileHeads) *fileHeads = -1;
  FVZER& z = s->zero;
  if (z.Last <= 0 || z.Last > z.Count) return false;
  int last = z.Last;
  for (int steps = 0; steps <= z.Count; ++steps) {
    HEADRECORD h{};
    bool atEnd = false;
    if (!ReadChainHead(sheet, s, last, &h, &atEnd)) return false;
    if (h.Next <= 0 || h.Next > z.Count || h.Next == last) {
      z.Last = last;
      if (end) *end = h;
      if (fileHeads && atEnd) *fileHeads = last;
      return true;
    }
    last = h.Next;
  }
  z.Last = last;
  return false;
}

bool TMapStorage::ReadChainHead(int sheet, LISTSTACK* s, int number, HEADRECORD* head, bool* atEnd) {
  *atEnd = false;
  HANDLE file = s->files[kSlotHead];
  if (sitxActive_ || serverMap_ != 0 || !LocalFile(file) || number < 1 || number > s->zero.Count)
    return ReadObjectDesc(sheet, number, head) == kObjectHeadSize;
  // The chain's end is most often the file's last head: the one read that
  // brings it also shows that nothing follows, which saves a seek for the
  // file's length.
  char two[2 * kObjectHeadSize];
  size_t done = 0;
  if (!ReadFileAtOnce(file, static_cast<uint64_t>(number) * kObjectHeadSize, two, sizeof two, &done) ||
      done < kObjectHeadSize) {
    lastError_ = 60003;
    return false;
  }
  std::memcpy(head, two, kObjectHeadSize);
  *atEnd = done == kObjectHeadSize;
  lastError_ = 0;
  return true;
}

// The number of head records the sheet's head file holds (the zero head's
// count for a single-file map).
int TMapStorage::StoredHeadCount(LISTSTACK* s) {
  if (sitxActive_) return s->zero.Count;
  const int64_t inFile = FileLength(s->files[kSlotHead]) / kObjectHeadSize - 1;
  return inFile >= 0 && inFile < INT32_MAX ? static_cast<int>(inFile) : s->zero.Count;
}

// ---- Append -------------------------------------------------------------------

int TMapStorage::AppendObjectData(int sheet, HEADRECORD* head, const char* metric, const char* semantics,
                                  const char* graphics, int parts, TMapRsc* rsc) {
  SHEETDESC* d = GetListDesc(sheet);
  LISTSTACK* s = GetListStack(sheet);
  if (!IsEdit() || !head || !d || !s || sheet > head_.Count) return 0;
  if (serverMap_ != 0) return AppendServer(sheet, s, d, head, metric, semantics, graphics, parts);
  if (!sitxActive_ && !LocalFile(s->files[kSlotHead])) return 0;
  bool dataLocked = false;
  if (!sitxActive_ && shareMode_ != 1 && !IsLoadState()) {
    if (!LockListData(sheet)) return 0;
    dataLocked = true;
  }
  d->Sorted = 0;
  // A new object never overwrites records: every record goes to the end.
  head->Metric = head->Semantic = head->Graphic = 0;
  head->Local &= static_cast<uint16_t>(~0xF0);
  auto releaseData = [&] {
    if (dataLocked) UnLockListData(sheet);
  };
  if (graphics) {
    if (WriteObjectDraw(sheet, head, graphics) > 0 && !(d->FileFlags & kSheetGraphics)) {
      d->FileFlags |= kSheetGraphics;
      dirty_ = 1;
    }
    if (lastError_ == 60004 || lastError_ == 60011) return releaseData(), 0;
    if (head->Graphic) parts |= kPartGraphicsBit;
  }
  if (metric) {
    if (WriteObjectData(sheet, head, metric) <= 0) return releaseData(), 0;
    parts |= kPartMetricBit;
  } else if (!HeadDeleted(*head) && HeadLocal(*head) != 2) {
    Error(60005);
    return releaseData(), 0;
  }
  if (semantics) {
    if (WriteObjectSemn(sheet, head, semantics) > 0 && !(d->FileFlags & kSheetSemantics)) {
      d->FileFlags |= kSheetSemantics;
      dirty_ = 1;
    }
    if (lastError_ == 60004 || lastError_ == 60011 || lastError_ == 60005) return releaseData(), 0;
    if (head->Semantic) parts |= kPartSemanticsBit;
  }
  releaseData();
  return AppendLocked(sheet, s, d, head, parts, rsc, dataLocked);
}

// The server appends the head with its metric and links it in; the
// graphics and semantics go first through the record writers. The caches
// take the zero head, the neighbours and the new head the server answers.
int TMapStorage::AppendServer(int sheet, LISTSTACK* s, SHEETDESC* d, HEADRECORD* head, const char* metric,
                              const char* semantics, const char* graphics, int parts) {
  const ServerLinkAccess& server = GetServerLinkAccess();
  if (!link_ || !server.appendObject) return Error(60004), 0;
  d->Sorted = 0;
  head->Metric = head->Semantic = head->Graphic = 0;
  head->Local &= static_cast<uint16_t>(~0xF0);
  if (metric) {
    if (CheckMetric(head, metric) == 0) return 0;
    parts |= kPartMetricBit;
  } else if (!HeadDeleted(*head) && HeadLocal(*head) != 2) {
    return Error(60005), 0;
  }
  if (graphics) {
    if (WriteObjectDraw(sheet, head, graphics) > 0 && !(d->FileFlags & kSheetGraphics)) {
      d->FileFlags |= kSheetGraphics;
      dirty_ = 1;
    }
    if (lastError_ == 60004 || lastError_ == 60005) return 0;
    if (head->Graphic) parts |= kPartGraphicsBit;
  }
  if (semantics) {
    if (WriteObjectSemn(sheet, head, semantics) > 0 && !(d->FileFlags & kSheetSemantics)) {
      d->FileFlags |= kSheetSemantics;
      dirty_ = 1;
    }
    if (lastError_ == 60004 || lastError_ == 60005) return 0;
    if (head->Semantic) parts |= kPartSemanticsBit;
  }
  const int before = s->zero.Count;
  HEADRECORD previous{}, next{};
  FVZER zero = s->zero;
  const int encipher = rights_ & 0x20;
  HideAdjust();
  const int N = ServerRetry([&] {
    return server.appendObject(link_, serverMap_, sheet, head, metric, parts, encipher, &previous, &next, &zero);
  });
  FreeAdjust();
  if (N <= 0) return Error(60004), 0;
  d->RecordCount = N;
  UpdateModes(sheet);
  s->zero = zero;
  s->zero.Count = std::max(zero.Count, N);
  PatchHead(sheet, 0, reinterpret_cast<const HEADRECORD*>(&s->zero));
  if (N < 11184810) s->head.Reallocate(static_cast<uint32_t>(N + 1) * kObjectHeadSize,
                                       static_cast<int64_t>(N + 1) * kObjectHeadSize);
  if (head->Back > 0 && previous.Next == N) PatchHead(sheet, head->Back, &previous);
  if (head->Next > 0 && next.Back == N) PatchHead(sheet, head->Next, &next);
  const int held = IsLoadState() ? 1 : s->head.Update(N, reinterpret_cast<const char*>(head), sheet);
  lastError_ = 0;
  // Another user appended meanwhile, or the cache no longer holds the
  // block of the new head: the caller reads the sheet again.
  return N > before + 1 || held != 1 ? -N : N;
}

// Links an appended head into the chain under the head file's lock.
int TMapStorage::AppendLocked(int sheet, LISTSTACK* s, SHEETDESC* d, HEADRECORD* head, int parts, TMapRsc* rsc,
                              bool dataLocked) {
  const bool lockable = dataLocked && !tempMap_;
  if (lockable && !LockHead(s->files[kSlotHead])) {
    // Two writers linking at once would break the chain: the append stops.
    WriteToLog("Append object fault. Data is locked", 0);
    return Error(60004), 0;
  }
  auto unlock = [&] {
    if (lockable) UnLockHead(s->files[kSlotHead]);
  };
  if (!tempMap_ && dataLocked) {
    FVZER zero{};
    if (ReadDescBuffer(sheet, 0, &zero, sizeof zero) == static_cast<int>(sizeof zero) &&
        zero.Ident == kHeadFileSignature) {
      s->zero = zero;
    } else {
      Error(60003);
      WriteToLog("Read zero head error", 0);
    }
  }
  // The end of the chain is where most appends go: its head, read here
  // under the lock, serves as the predecessor below.
  HEADRECORD end{};
  int fileHeads = -1;
  const bool haveEnd = HealChainEnd(sheet, s, &end, &fileHeads);
  const FVZER before = s->zero;
  auto fail = [&](const char* text) {
    if (text) WriteToLog(text, 0);
    s->zero = before;
    unlock();
    return 0;
  };
  FVZER zero = s->zero;
  int groupSet = 0;
  bool byIndex = false;
  const int P = InsertionPoint(sheet, s, head, rsc, &groupSet, &byIndex);
  // The head file's length numbers the new head: heads that an interrupted
  // append left behind the count keep their numbers, and a count beyond the
  // file leaves no gap.
  const int N = (fileHeads >= 0 ? fileHeads : StoredHeadCount(s)) + 1;
  zero.Count = N;
  s->zero.Count = N;  // WriteObjectDesc admits numbers up to the count
  head->Next = head->Back = 0;
  if (P == 0) {
    head->Next = zero.First;
    zero.First = N;
  }
  // The drawing group remembers its last object.
  const int local = HeadLocal(*head);
  if (!(head->Flags & kHeadShowUp)) {
    int32_t* group = nullptr;
    if (groupSet) {
      group = nullptr;  // the table put the object after the group below; that group is set
    } else if (head->Flags & kHeadShowDown || local == 1) {
      group = &zero.LastA;
    } else if (local == 0) {
      group = &zero.LastB;
    } else if (local == 4) {
      group = &zero.LastC;
    } else if (local == 2) {
      group = &zero.LastD;
    } else if (local == 3 || local == 5) {
      group = &zero.LastE;
    }
    if (group) *group = N;
    if (groupSet == 1) zero.LastA = N;
    if (groupSet == 2) zero.LastB = N;
    if (groupSet == 3) zero.LastC = N;
  }
  // Key.
  if (head->Key != 0) {
    if (static_cast<int64_t>(head->Key) >= zero.NextKey) zero.NextKey = static_cast<int32_t>(head->Key + 1);
  } else if (!HeadDeleted(*head)) {
    head->Key = static_cast<uint32_t>(zero.NextKey++);
  }
  s->zero.NextKey = zero.NextKey;
  // The new head is written first and linked in afterwards, so that a
  // failed write leaves no link to a head that is not there; a link already
  // written is taken back and the new head marked deleted.
  HEADRECORD prev{}, next{};
  if (P != 0) {
    if (haveEnd && P == before.Last) prev = end;
    else if (ReadObjectDesc(sheet, P, &prev) != kObjectHeadSize) return Error(60003), fail("Read object head error");
    head->Next = prev.Next;
    head->Back = P;
  }
  const int M = head->Next;
  if (M != 0 && (M >= N || ReadObjectDesc(sheet, M, &next) != kObjectHeadSize)) return Error(60003), fail(nullptr);
  // Until it is linked in and counted, the new head stands deleted in the
  // file: an append cut short leaves no live head outside the chain.
  const bool live = !HeadDeleted(*head);
  HEADRECORD pending = *head;
  pending.State |= kHeadDeleted;
  // A predecessor right before the new number (a run of appends of one
  // kind) is linked by the same write that puts the new head in place;
  // WriteObjectDesc would give a predecessor without key one of its own.
  const bool together = !sitxActive_ && P != 0 && P == N - 1 && (prev.Key != 0 || HeadDeleted(prev));
  if (!together && WriteObjectDesc(sheet, N, live ? &pending : head) != kObjectHeadSize) return fail(nullptr);
  auto abandon = [&](bool prevWritten, bool nextWritten, const char* text) {
    if (nextWritten) {
      next.Back = P;
      WriteObjectDesc(sheet, M, &next);
      PatchHead(sheet, M, &next);
    }
    if (prevWritten) {
      prev.Next = M;
      WriteObjectDesc(sheet, P, &prev);
      PatchHead(sheet, P, &prev);
    }
    HEADRECORD dead = *head;
    dead.Next = dead.Back = 0;
    dead.State |= kHeadDeleted;
    WriteObjectDesc(sheet, N, &dead);
    return fail(text);
  };
  if (together) {
    prev.Next = N;
    const int done = WriteHeadPair(sheet, P, prev, live ? pending : *head);
    if (done == 0) return fail("Write object head error");
    // A part written may have linked the predecessor already.
    if (done != 2 * kObjectHeadSize) return abandon(true, false, "Write object head error");
    PatchHead(sheet, P, &prev);
  } else if (P != 0) {
    prev.Next = N;
    if (WriteObjectDesc(sheet, P, &prev) != kObjectHeadSize) return abandon(false, false, "Write object head error");
    PatchHead(sheet, P, &prev);
  }
  if (M != 0) {
    next.Back = N;
    if (WriteObjectDesc(sheet, M, &next) != kObjectHeadSize) return abandon(P != 0, false, nullptr);
    PatchHead(sheet, M, &next);
  } else {
    zero.Last = N;
  }
  s->zero = zero;
  if (WriteObjectDesc(sheet, 0, reinterpret_cast<HEADRECORD*>(&s->zero)) != kObjectHeadSize) {
    // A part of it may be on disk: the zero head from before goes back
    // first, so that neither the chain's end nor a group names the new head.
    FVZER old = before;
    WriteObjectDesc(sheet, 0, reinterpret_cast<HEADRECORD*>(&old));
    s->zero = before;
    s->zero.Count = N;  // the head written at N stays addressable until it is marked
    return abandon(P != 0, M != 0, nullptr);
  }
  PatchHead(sheet, 0, reinterpret_cast<HEADRECORD*>(&s->zero));
  if (live && WriteObjectDesc(sheet, N, head) != kObjectHeadSize) {
    // Linked and counted, but still marked deleted: the object is not
    // there. A part of the live head may have gone over the pending one.
    WriteObjectDesc(sheet, N, &pending);
    PatchHead(sheet, N, &pending);
    d->RecordCount = N;
    unlock();
    return 0;
  }
  unlock();
  JournalRecord(head->Key, N, 0, 1, parts, sheet);
  d->RecordCount = N;
  if (N < 0x200000 && !IsLoadState()) {
    if (head_.Count != 1 || s->head.Reallocate(static_cast<uint32_t>(before.Count) * kObjectHeadSize + 96,
                                                static_cast<int64_t>(N + 1) * kObjectHeadSize) != 0)
      PatchHead(sheet, N, head);
  }
  UpdateMode();
  if (!IsLoadState()) {
    if (byIndex) s->showIndex.SetIndex(reinterpret_cast<const FVSPR*>(head), N);
    if (sitxActive_) {
      uint32_t now = GetTickCount();
      if (now - lastSitxCommit_ > 500 || now < lastSitxCommit_) {
        sitx_.Commit();
        lastSitxCommit_ = now;
      }
    }
  }
  return N;
}

// ---- Head rewrite -------------------------------------------------------------

int TMapStorage::UpdateObjectData(int sheet, int number, HEADRECORD* head, int parts, int back) {
  SHEETDESC* d = GetListDesc(sheet);
  LISTSTACK* s = GetListStack(sheet);
  if (!head || !IsEdit() || !d || !s || sheet > head_.Count) return 0;
  if (serverMap_ != 0) {
    if (number < 1 || number > s->zero.Count) return Error(60040), 0;
    const ServerLinkAccess& server = GetServerLinkAccess();
    if (!link_ || !server.updateObject) return Error(60004), 0;
    UpdateModes(sheet);
    HideAdjust();
    const int result =
        ServerRetry([&] { return server.updateObject(link_, serverMap_, sheet, number, head, parts, back); });
    // Only a head the server took goes into the cache: after a failure
    // the cache keeps showing what the server holds.
    if (result != 0) PatchHead(sheet, number, head);
    FreeAdjust();
    if (result == 0) return Error(60004), 0;
    return result;
  }
  if (!sitxActive_ && !LocalFile(s->files[kSlotHead])) return 0;
  if (number < 1 || number > s->zero.Count) return Error(60040), 0;
  UpdateModes(sheet);
  const bool lockable = !tempMap_ && !sitxActive_;
  if (lockable && !LockHead(s->files[kSlotHead])) {
    // Without the lock another writer may relink the chain meanwhile.
    WriteToLog("Update object fault. Data is locked", 0);
    return Error(60004), 0;
  }
  if (!tempMap_ && !GetExclusiveAccess()) {
    HEADRECORD stored{};
    if (ReadObjectDesc(sheet, number, &stored) == kObjectHeadSize) {
      head->Next = stored.Next;
      head->Back = stored.Back;
    }
  }
  const int written = WriteObjectDesc(sheet, number, head);
  if (written == kObjectHeadSize) PatchHead(sheet, number, head);
  if (lockable) UnLockHead(s->files[kSlotHead]);
  if (written != kObjectHeadSize) return 0;
  JournalRecord(head->Key, number, back, HeadDeleted(*head) ? 2 : 4, parts, sheet);
  if (sitxActive_ && !IsLoadState()) {
    uint32_t now = GetTickCount();
    if (now - lastSitxCommit_ > 1000 || now < lastSitxCommit_) {
      sitx_.Commit();
      lastSitxCommit_ = now;
    }
  }
  return number;
}

}  // namespace kst
