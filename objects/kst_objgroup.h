// A set of objects spread over the sheets of a map (TObjectGroup), held as
// one growable record (HEADRECGDX): per sheet, the numbers and keys of the
// member objects. The record lives in memory only.
#ifndef KST_OBJECTS_OBJGROUP_H
#define KST_OBJECTS_OBJGROUP_H

#include <cstdint>

namespace kst {

constexpr uint32_t kGroupIdent = 0x7FFF7FFF;
constexpr int32_t kGroupLimit = 262144;

#pragma pack(push, 1)
struct HEADRECGDX {
  uint32_t Ident;    // 0x7FFF7FFF
  uint32_t Length;   // whole record, 20 when empty
  int32_t Number;
  int32_t Type;
  int32_t Count;     // sheet entries
};

// An object number (low 32 bits) and its key (high 32 bits).
struct NUMBERKEY {
  int32_t Number;
  uint32_t Key;
};
#pragma pack(pop)
static_assert(sizeof(HEADRECGDX) == 20);
static_assert(sizeof(NUMBERKEY) == 8);

class TObjectGroup {
 public:
  TObjectGroup() = default;
  explicit TObjectGroup(const HEADRECGDX* record) { Load(record); }
  explicit TObjectGroup(const TObjectGroup* other) { Load(other); }
  // Copies hold a record of their own.
  TObjectGroup(const TObjectGroup& other) { Load(&other); }
  TObjectGroup& operator=(const TObjectGroup& other);
  ~TObjectGroup() { Record(nullptr, 0); }

  // Copies a stored group (read within `available` bytes) into the own
  // buffer; 1, or 0.
  int Load(const HEADRECGDX* record, uint32_t available = UINT32_MAX);
  int Load(const TObjectGroup* other);
  int Clear() { return Record(nullptr, 0); }
  // Uses an outside record of `size` bytes as it stands (it is never freed
  // and cannot grow); with size < 1 the group is left without record.
  int Record(HEADRECGDX* record, int size);
  int Create(int number, int type);
  // Grows the own buffer by `extra` bytes; the new size, 0 past 262144
  // bytes or without an own buffer.
  int Realloc(int extra);

  int IsActive() const { return r_ ? 1 : 0; }
  HEADRECGDX* Address() const { return r_; }
  int Check() const { return r_ && size_ >= 20 && r_->Ident == kGroupIdent ? 1 : 0; }
  int Number() const { return Check() ? r_->Number : 0; }
  int Number(int n) { return Check() ? r_->Number = n : 0; }
  int Type() const { return Check() ? r_->Type : 0; }
  int Type(int n) { return Check() ? r_->Type = n : 0; }
  int Length() const { return Check() ? int(r_->Length) : 0; }
  int FullLength() const { return Check() ? int(r_->Length) + 4 : 0; }
  int ListCount() const { return Check() ? r_->Count : 0; }
  int ObjectCountGroup() const { return total_; }
  int SetObjectCountAll();

  int AppendObject(int sheet, NUMBERKEY member);
  int DeleteObject(int sheet, int number);
  int ListNumber(int i);
  int ObjectCount(int sheet);
  int ObjectNumber(int sheet, int k);
  uint32_t ObjectKey(int sheet, int k);
  uint32_t ObjectKeyNumber(int sheet, int number);
  int FindObjectNumber(int sheet, int number);
  int NextObjectNumber(int sheet, int number);

 private:
  // The record's entries as far as they lie whole inside its length.
  struct Entry {
    char* at;
    int32_t sheet, count;
    int index;
  };
  bool Sound() const;
  bool NextEntry(Entry& e, bool first) const;
  bool FindEntry(int sheet, Entry& e);
  int FindMember(const Entry& e, int number) const;
  char* Bytes() const { return reinterpret_cast<char*>(r_); }
  void FreeOwn();
  HEADRECGDX* r_ = nullptr;
  char* position_ = nullptr;
  char* own_ = nullptr;
  int index_ = 0;
  int size_ = 0;
  int total_ = 0;
};

}  // namespace kst

#endif
