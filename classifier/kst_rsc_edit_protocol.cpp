// The protocol of classifier editing: growth of the object index, the check
// against changes of the classifier's source made by someone else, and the
// compaction of deleted object kinds.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "classifier/kst_rsc_bytes.h"
#include "classifier/kst_rsc_edit.h"
#include "classifier/kst_rsc_list.h"
#include "foundation/kst_catalogue.h"
#include "kstmap/messages.h"
#include "platform/kst_time.h"

namespace kst {

using namespace rsc;

namespace {

RscServerCheckFunction g_serverCheck = nullptr;

// Kinds 1..15 are the service kinds: they never move.
constexpr int kFirstMovable = 16;
// At most one full check of the source per this many milliseconds.
constexpr int64_t kAdjustPeriod = 500;

}  // namespace

void InstallRscServerCheck(RscServerCheckFunction function) { g_serverCheck = function; }
RscServerCheckFunction CurrentRscServerCheck() { return g_serverCheck; }

namespace rscedit {

bool ValidKind(TMapRsc* rsc, int incode) {
  return rsc && rsc->IsActive() && incode >= 1 && uint32_t(incode) <= rsc->GetRscId()->Obj.Count &&
         rsc->GetTabRsc(incode)->Obj;
}

char* SemRecord(TMapRsc* rsc, uint32_t code) {
  char* sem = rsc ? rsc->GetAddrSem() : nullptr;
  for (uint32_t i = 0; sem && i < rsc->GetRscId()->Sem.Count; ++i)
    if (Get32(sem + sizeof(TABSEM) * i) == code) return sem + sizeof(TABSEM) * i;
  return nullptr;
}

uint32_t PosCodeCount(const char* pos) {
  if (!pos) return 0;
  TABPOS head = RscRead<TABPOS>(pos);
  return uint32_t(head.Must) + head.Possible;
}

const uint32_t* ScaleRow(TMapRsc* rsc) { return RscTableScale[rsc->GetRscId()->ScaleTable == 1 ? 1 : 0]; }

void CopyField(char* field, size_t size, const char* text, size_t n) {
  std::memset(field, 0, size);
  if (text) std::memcpy(field, text, strnlen(text, std::min(n, size - 1)));
}

}  // namespace rscedit

// ---- Object index ---------------------------------------------------------------

int TMapRsc::ReserveObjIndex() {
  if (!index_) return 0;
  uint32_t count = head_.Obj.Count;
  if (indexSpare_ == 0 || count + 2 > indexCapacity_) {
    uint32_t room = count + 101;
    auto* grown = new (std::nothrow) RSCOBJINDEX[room]();
    if (!grown) return Error(kRscErrMemory), 0;
    std::copy_n(index_, std::min(count + 1, indexCapacity_), grown);
    delete[] index_;
    index_ = grown;
    indexCapacity_ = room;
    indexSpare_ = 100;
  }
  --indexSpare_;
  return 1;
}

// ---- Changes made by someone else ---------------------------------------------------

int rscAdjustData(TMapRsc* rsc) { return rsc ? rsc->AdjustData() : 0; }

int TMapRsc::AdjustData() {
  if (!index_) return 0;
  uint32_t now = GetTickCount();
  if (std::llabs(int64_t(now) - int64_t(lastAdjust_)) < kAdjustPeriod) return 1;
  lastAdjust_ = now;
  error_ = 0;
  if (alias_) {
    // A classifier of the map server: the link tells whether its copy changed.
    if (!g_serverCheck) return 0;
    if (g_serverCheck(this, server_, head_.Mode, head_.Style) <= 0) return 0;
    if (GetRefCountForRSC(this) != 1) {
      ClearCache();
      return 0;
    }
  } else {
    int messages = mapMessageEnable(0);
    int saved = Save(0);
    mapMessageEnable(messages);
    if (saved > 0) return 1;
    RSCHEAD file;
    if (ReadRscFile(0, &file, sizeof file) < sizeof file) return 0;
    uint32_t mode = file.Mode, style = file.Style;
    if (turned_) {
      mode = __builtin_bswap32(mode);
      style = __builtin_bswap32(style);
    }
    if (mode == head_.Mode && style <= head_.Style) return 1;
  }
  Revert();
  return -1;
}

// ---- Compaction --------------------------------------------------------------------

int rscPress(TMapRsc* rsc) { return rsc ? rsc->Press() : 0; }

int TMapRsc::Press() {
  if (!index_) return 0;
  const int n = int(head_.Obj.Count);
  // New internal code of every old one; 0 for a removed kind.
  std::vector<int> moved(size_t(n) + 1, 0);
  for (int i = 1; i < kFirstMovable && i <= n; ++i) moved[size_t(i)] = i;
  int w = kFirstMovable;
  for (int i = kFirstMovable; i <= n; ++i) {
    RSCOBJINDEX& e = index_[i];
    if (!e.Obj || e.Code == 0) continue;
    moved[size_t(i)] = w;
    if (i != w) {
      index_[w] = e;
      RSCOBJINDEX& m = index_[w];
      KST_RSC_PUT(m.Obj, TABOBJ, Incode, uint32_t(w));
      for (char* record : {m.Par, m.Prn, m.View3D[0], m.View3D[1], m.View3D[2]})
        if (record) Put16(record + 4, uint16_t(w));
      if (m.FullName) Put32(m.FullName + 4, uint32_t(w));
    }
    ++w;
  }
  if (w < n + 1) {
    uint32_t length = 0;
    for (int i = 1; i < w; ++i)
      if (index_[i].Obj) length += Get32(index_[i].Obj);
    for (int i = w; i <= n; ++i) index_[i] = RSCOBJINDEX{};
    indexSpare_ += uint32_t(n + 1 - w);
    head_.Obj.Count = uint32_t(w - 1);
    head_.Obj.Length = length;
    codes_.Changed();
    SetStyle();
  }
  if (!sem_) return 0;
  // Defaults entries follow their kinds; those of removed kinds, or of kinds
  // that can no longer carry the semantic, go.
  for (uint32_t s = 0; s < head_.Sem.Count; ++s) {
    uint32_t code = Get32(sem_ + sizeof(TABSEM) * s);
    char* list = GetAddrSemDef(code);
    for (uint32_t k = 0; list && k < KST_RSC_GET(sem_ + sizeof(TABSEM) * s, TABSEM, DefCount);) {
      char* entry = list + sizeof(TABDEF) * k;
      uint32_t kind = Get32(entry);
      if (kind == 0) {
        ++k;
        continue;
      }
      int now = kind <= uint32_t(n) ? moved[kind] : 0;
      if (now) Put32(entry, uint32_t(now));
      if (!now || rscGetObjCanSem(this, now, code) == 0) {
        // The entry that moves into its place is looked at next.
        rscedit::DeleteDefAt(this, code, k);
        list = GetAddrSemDef(code);
        continue;
      }
      ++k;
    }
  }
  for (int i = 1; i <= int(head_.Obj.Count); ++i) {
    RSCOBJINDEX& e = index_[i];
    e.Flags &= uint16_t(kIndexSeries | kIndexSeriesWritten);
    if (!e.Pos) continue;
    // Codes whose semantic is gone leave the kind's list.
    for (uint32_t k = 0; k < rscedit::PosCodeCount(e.Pos);) {
      uint32_t code = Get32(e.Pos + 16 + 4 * k);
      if (rscedit::SemRecord(this, code)) {
        ++k;
        continue;
      }
      char* before = e.Pos;
      uint32_t total = rscedit::PosCodeCount(before);
      rscDeletePosSemantic(this, i, code, 0);
      if (e.Pos == before && rscedit::PosCodeCount(e.Pos) == total) ++k;  // refused
    }
  }
  return 1;
}

}  // namespace kst
