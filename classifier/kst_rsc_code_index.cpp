/*
 * Answers lookups by code from two hash tables, one over the object index and one over the SEM
 * records. Both lookups first go through Ready, which rebuilds the tables under a mutex when a
 * change was announced or the addresses or counts of the source tables differ from those of the
 * last build. An edit that alters codes in place keeps that shape, so it must be announced through
 * Changed.
 */
#include "classifier/kst_rsc_code_index.h"

#include <bit>
#include <new>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_access.h"
#include "classifier/kst_rsc_bytes.h"

namespace kst {

namespace {

// The localization fills the low 8 bits, so different pairs never share a key: code 5 with
// localization 2 gives 1282.
uint64_t KindKey(uint32_t excode, uint8_t local) { return uint64_t(excode) << 8 | local; }

}  // namespace

void RscCodeIndex::Table::Reset(size_t items) {
  // At least half the slots stay empty, which ends every probe: 3 items give 8 slots, 0 items give
  // 2.
  size_t size = std::bit_ceil(2 * items + 2);
  slots_.assign(size, Slot{0, 0});
  mask_ = size - 1;
  shift_ = 64 - std::countr_zero(size);
}

void RscCodeIndex::Table::AddFirst(uint64_t key, uint32_t value) {
  for (size_t i = Home(key);; i = (i + 1) & mask_) {
    Slot& s = slots_[i];
    if (s.value == 0) {
      s = Slot{key, value};
      return;
    }
    if (s.key == key) return;
  }
}

uint32_t RscCodeIndex::Table::Find(uint64_t key) const {
  if (slots_.empty()) return 0;
  for (size_t i = Home(key);; i = (i + 1) & mask_) {
    const Slot& s = slots_[i];
    if (s.value == 0 || s.key == key) return s.value;
  }
}

RscCodeIndex::Shape RscCodeIndex::ShapeOf(TMapRsc* rsc) {
  const RSCHEAD* h = rsc->GetRscId();
  return Shape{rsc->GetTabRsc(0), h->Obj.Count, rsc->GetAddrSem(), h->Sem.Count};
}

bool RscCodeIndex::Ready(TMapRsc* rsc) {
  Shape shape = ShapeOf(rsc);
  if (fresh_.load(std::memory_order_acquire) && shape == shape_) return built_;
  std::lock_guard<std::mutex> lock(build_);
  if (!fresh_.load(std::memory_order_relaxed) || !(shape == shape_)) {
    try {
      Build(rsc, shape);
      built_ = true;
    } catch (const std::bad_alloc&) {
      // A failed build is also marked fresh below, so lookups scan the tables until the next
      // change instead of retrying each time.
      built_ = false;
    }
    shape_ = shape;
    fresh_.store(true, std::memory_order_release);
  }
  return built_;
}

void RscCodeIndex::Build(TMapRsc* rsc, const Shape& shape) {
  kinds_.Reset(shape.index ? shape.objects : 0);
  for (uint32_t i = 1; shape.index && i <= shape.objects; ++i) {
    const RSCOBJINDEX& e = shape.index[i];
    if (e.Obj) kinds_.AddFirst(KindKey(e.Code, e.Local), i);
  }
  semantics_.Reset(shape.sem ? shape.semantics : 0);
  for (uint32_t i = 0; shape.sem && i < shape.semantics; ++i)
    semantics_.AddFirst(KST_RSC_GET(shape.sem + sizeof(TABSEM) * size_t(i), TABSEM, Code), i + 1);
}

int RscCodeIndex::Kind(TMapRsc* rsc, uint32_t excode, uint8_t local) {
  if (!Ready(rsc)) return rscScanObjIncode(rsc, excode, local);
  return int(kinds_.Find(KindKey(excode, local)));
}

char* RscCodeIndex::Semantic(TMapRsc* rsc, uint32_t code) {
  if (!Ready(rsc)) return rscScanSemRecord(rsc, code);
  uint32_t n = semantics_.Find(code);
  return n ? rsc->GetAddrSem() + sizeof(TABSEM) * size_t(n - 1) : nullptr;
}

}  // namespace kst
