// An object's own graphic description (IMGDRAW): the signature 0x7FFF7FFE,
// the record length, an element count and a flags word, then elements of a
// 16-bit length, a sign function number and that function's parameters.
// TObjectDraw reads a stored description; TDrawEdit edits one in a buffer of
// its own (growing up to 262144 bytes) or in a caller's buffer.
#ifndef KST_OBJECTS_OBJDRAW_H
#define KST_OBJECTS_OBJDRAW_H

#include <cstdint>

namespace kst {

constexpr uint32_t kDrawIdent = 0x7FFF7FFE;
constexpr uint32_t kDrawLimit = 0x40000;  // largest description, bytes

#pragma pack(push, 1)
struct IMGDRAW {
  uint32_t Ident;   // 0x7FFF7FFE
  uint32_t Length;  // whole record, 12 when empty
  uint16_t Count;   // elements
  uint16_t Flags;   // bit 0: spline
};
#pragma pack(pop)
static_assert(sizeof(IMGDRAW) == 12);

class TObjectDraw {
 public:
  TObjectDraw() = default;
  TObjectDraw(IMGDRAW* record, uint32_t available = UINT32_MAX)
      : r_(reinterpret_cast<char*>(record)), available_(available) {}
  explicit TObjectDraw(char* address, uint32_t available = UINT32_MAX) : r_(address), available_(available) {}
  TObjectDraw& operator=(IMGDRAW* record) { return *this = TObjectDraw(record); }
  TObjectDraw& operator=(char* address) { return *this = TObjectDraw(address); }
  bool operator==(const TObjectDraw& other) const { return r_ == other.r_; }
  bool operator!=(const TObjectDraw& other) const { return r_ != other.r_; }

  IMGDRAW* Address() const { return reinterpret_cast<IMGDRAW*>(r_); }
  char* BeginData() const { return r_ ? r_ + 12 : nullptr; }
  uint32_t Length() const { return Has(8) ? Address()->Length : 0; }
  uint32_t DataLength() const { return Length() >= 12 ? Length() - 12 : 0; }
  int Count() const { return Has(12) ? Address()->Count : 0; }
  int IsCorrect() const { return Has(4) && Address()->Ident == kDrawIdent ? 1 : 0; }
  // Element n (from 1); null when an element on the way is empty or any
  // element would pass the record's end.
  char* ElementAddress(int n) const;
  int ElementIdent(int n) const;
  static int ElementIdent(const char* element);
  static char* ElementParmAddress(char* element) { return element ? element + 4 : nullptr; }
  static int ElementLength(const char* element);
  static int ElementLength(int function, const char* parameters);
  // Parameter length of a function; variable lengths are read from the
  // parameters (0 without them, or for a function that has none).
  static int ElementParmLength(int function, const char* parameters);
  // 1 for the functions an object's own description may hold.
  static int CheckElementFunction(int function);

 private:
  friend class TDrawEdit;
  bool Has(uint32_t n) const { return r_ && available_ >= n; }
  uint32_t Limit() const;
  char* r_ = nullptr;
  uint32_t available_ = UINT32_MAX;
};

class TDrawEdit {
 public:
  TDrawEdit() = default;
  TDrawEdit(char* buffer, int size) { SetBuffer(buffer, size); }
  explicit TDrawEdit(TObjectDraw draw);
  TDrawEdit(int function, const char* parameters) { Load(function, parameters); }
  ~TDrawEdit() { FreeOwn(); }
  TDrawEdit(const TDrawEdit&) = delete;
  TDrawEdit& operator=(const TDrawEdit&) = delete;
  // Attaches the record with its length field as size; null detaches.
  TDrawEdit& operator=(IMGDRAW* record);

  // Attaches an outside buffer of `size` bytes holding a description.
  int SetBuffer(char* buffer, int size);
  int Load(int function, const char* parameters);
  int Load(TObjectDraw draw);
  int Load(const TDrawEdit& other) { return Load(TObjectDraw(other.record_, other.Limit())); }
  int Load(const TDrawEdit* other) { return other ? Load(*other) : Load(TObjectDraw()); }
  int Create();
  int Clear();

  IMGDRAW* Address() const { return reinterpret_cast<IMGDRAW*>(record_); }
  char* BeginData() const { return View().BeginData(); }
  uint32_t Length() const { return View().Length(); }
  uint32_t DataLength() const { return View().DataLength(); }
  int Count() const { return View().Count(); }
  int IsCorrect() const { return View().IsCorrect(); }
  int IsDirty() const { return changed_; }
  int IsDirty(int f) { return changed_ = f != 0; }
  int CurrentNumber() const { return current_; }
  int IsSpline() const { return record_ && size_ >= 12 ? Address()->Flags & 1 : 0; }
  int SetSpline(int f);
  static int IsElement(int f) { return TObjectDraw::CheckElementFunction(f); }
  static int IsPaintElement(int f);

  char* ElementAddress(int n);
  int ElementIdent(int n);
  char* ElementParmAddress(int n);
  int ElementParmLength(int n);
  int ElementLength(int n);

  int AppendElement(int function, const char* parameters);
  int InsertElement(int n, int function, const char* parameters);
  int DeleteElement(int n);
  int ReplaceElement(int n, int function, const char* parameters);
  int ElementMove(int n, int m);
  // Writes the function's default parameters (at most 312 bytes); 1, or 0
  // for a function without defaults.
  static int Init(int function, char* buffer);
  int AppendElementWithInit(int function);
  int InsertElementWithInit(int n, int function);
  int ReplaceElementWithInit(int n, int function);
  int ReplaceInit(int n, int function, char* buffer);
  int Func2Elements(int function, const char* parameters);
  // Replaces the colour of the topmost coloured element; the old colour, or
  // the new one when no element has one.
  uint32_t SetTopColor(uint32_t colour);

 private:
  TObjectDraw View() const { return TObjectDraw(record_, Limit()); }
  uint32_t Limit() const { return record_ ? uint32_t(size_) : 0; }
  void FreeOwn();
  // An own buffer of n bytes holding the empty description.
  bool Allocate(int n);
  // Room for `needed` bytes, growing an own or outside buffer into a new own one.
  bool Room(uint64_t needed);
  // The record is a description whose length lies inside its buffer.
  bool Sound() const;
  char* record_ = nullptr;
  char* own_ = nullptr;
  int size_ = 0;
  int current_ = 0;
  int changed_ = 0;
  int spare_ = 0;
};

}  // namespace kst

#endif
