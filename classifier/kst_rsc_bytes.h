// Unaligned access to the fields of a loaded classifier image, turning of
// byte order in place, and bounded walks over its variable-length records.
#ifndef KST_CLASSIFIER_RSC_BYTES_H
#define KST_CLASSIFIER_RSC_BYTES_H

#include <cstdint>
#include <cstring>

namespace kst::rsc {

inline uint32_t Get32(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline uint16_t Get16(const char* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline double GetDouble(const char* p) {
  double v;
  std::memcpy(&v, p, 8);
  return v;
}
inline void Put32(char* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Records of a fixed-size table that are present: its count, never more
// than its length holds; 0 without the table.
inline uint32_t FixedRecords(const char* table, uint32_t count, uint32_t length, uint32_t size) {
  return table ? (count < length / size ? count : length / size) : 0;
}
inline void Put16(char* p, uint16_t v) { std::memcpy(p, &v, 2); }

inline void Turn32(char* p) { Put32(p, __builtin_bswap32(Get32(p))); }
inline void Turn16(char* p) { Put16(p, __builtin_bswap16(Get16(p))); }
inline void Turn64(char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  v = __builtin_bswap64(v);
  std::memcpy(p, &v, 8);
}

// Records that begin with their 32-bit length, back to back in a table.
// A record is handed out only when it holds at least `least` bytes and
// lies wholly inside the table.
class RecordWalk {
 public:
  RecordWalk(char* table, uint32_t length) : p_(table), end_(table ? table + length : nullptr) {}
  char* Peek(uint32_t least) const {
    if (!p_ || uint32_t(end_ - p_) < 4) return nullptr;
    uint32_t len = Get32(p_);
    return len >= least && len >= 4 && len <= uint32_t(end_ - p_) ? p_ : nullptr;
  }
  // Turns the length word of the next record first.
  char* PeekTurned(uint32_t least) {
    if (!p_ || uint32_t(end_ - p_) < 4) return nullptr;
    Turn32(p_);
    return Peek(least);
  }
  void Skip(uint32_t length) { p_ += length; }
  uint32_t Left() const { return p_ ? uint32_t(end_ - p_) : 0; }
  char* Here() const { return p_; }

 private:
  char* p_;
  char* end_;
};

// The eight sections of a full-name table (FNM): a 64-byte head of
// {length, count} pairs, then the records of sections 1..8 in order, each
// {length, key, wide text}. The loader has checked that the sections lie in
// the image; the walks are also held to the image's end, as another table
// lying over this one may have changed the head since.
class FnmSections {
 public:
  FnmSections(char* head, const char* imageEnd) : head_(head), end_(imageEnd) {}
  // Calls f(record) for every record of section s (1..8).
  template <class F>
  void ForEach(int s, F&& f) const {
    if (!head_ || s < 1 || s > 8 || end_ - head_ < 64) return;
    const uint64_t available = uint64_t(end_ - head_);
    uint64_t at = 64;
    for (int i = 1; i < s; ++i) at += Get32(head_ + 8 * (i - 1));
    if (at >= available) return;
    uint32_t count = Get32(head_ + 8 * (s - 1) + 4);
    uint64_t length = Get32(head_ + 8 * (s - 1));
    RecordWalk walk(head_ + at, uint32_t(length < available - at ? length : available - at));
    for (uint32_t k = 0; k < count; ++k) {
      char* r = walk.Peek(10);
      if (!r) break;
      f(r);
      walk.Skip(Get32(r));
    }
  }
  char* Find(int s, uint32_t key) const {
    char* found = nullptr;
    ForEach(s, [&](char* r) {
      if (!found && Get32(r + 4) == key) found = r;
    });
    return found;
  }

 private:
  char* head_;
  const char* end_;
};

}  // namespace kst::rsc

#endif
