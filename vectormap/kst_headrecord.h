// The 48-byte object head of a sheet's head file as the storage writes it:
// the same bytes as the object layer's header record, seen by the write
// path, which lies below that layer.
#ifndef KST_VECTORMAP_HEADRECORD_H
#define KST_VECTORMAP_HEADRECORD_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kst {

struct FVSPR;

#pragma pack(push, 1)
struct HEADRECORD {
  int32_t Next;       // next object of the draw-order chain, 0: none
  int32_t Back;       // previous object, 0: none
  uint16_t Local;     // bits 0-3 localization, 4-7 metric position unit, 8-15 layer
  uint16_t Code;      // internal code (15: the sheet's frame object)
  int32_t X1, Y1, X2, Y2;
  uint32_t Key;
  uint16_t Flags;     // 2 show above, 4 show below
  uint16_t State;     // 1 deleted, 0x20 3D metric
  uint32_t Semantic;  // record positions, 0: none
  uint32_t Metric;
  uint32_t Graphic;
};
#pragma pack(pop)
static_assert(sizeof(HEADRECORD) == 48);
static_assert(offsetof(HEADRECORD, Key) == 28 && offsetof(HEADRECORD, Flags) == 32);
static_assert(offsetof(HEADRECORD, Semantic) == 36 && offsetof(HEADRECORD, Graphic) == 44);

inline constexpr uint16_t kHeadDeleted = 0x0001;
inline constexpr uint16_t kHeadMetric3D = 0x0020;
inline constexpr uint16_t kHeadShowUp = 0x0002;
inline constexpr uint16_t kHeadShowDown = 0x0004;
inline constexpr uint16_t kHeadMetricUnit16 = 0x0010;  // bit of the word at byte 8
inline constexpr int kFrameObjectCode = 15;

inline HEADRECORD* AsHead(FVSPR* head) { return reinterpret_cast<HEADRECORD*>(head); }
inline HEADRECORD* AsHead(char* head) { return reinterpret_cast<HEADRECORD*>(head); }
inline int HeadLocal(const HEADRECORD& h) { return h.Local & 0xF; }
inline bool HeadDeleted(const HEADRECORD& h) { return (h.State & kHeadDeleted) != 0; }

// The objects a walk along a sheet's draw-order chain has passed. A sound
// chain passes each object once; a damaged one that links back to an
// object already passed would go round for as long as the zero head's count
// allows, so the walk ends where Pass answers false. The set grows with the
// numbers given, which are those of heads the sheet holds.
class ChainSeen {
 public:
  bool Pass(int number) {
    if (number <= 0) return false;
    const size_t word = static_cast<size_t>(number) / 64;
    const uint64_t bit = uint64_t{1} << (number % 64);
    if (word >= words_.size()) words_.resize(word + 1 + word / 2, 0);
    if (words_[word] & bit) return false;
    words_[word] |= bit;
    return true;
  }

 private:
  std::vector<uint64_t> words_;
};

// Parts of an object that a write touched (journal records, change notices).
enum : int { kPartHead = 1, kPartMetricBit = 2, kPartSemanticsBit = 4, kPartGraphicsBit = 8 };

// Record lengths as their first words give them; 0 for a wrong signature.
uint32_t StoredMetricLength(const char* record);
uint32_t StoredSemanticsLength(const char* record);
uint32_t StoredGraphicsLength(const char* record);

}  // namespace kst

#endif
