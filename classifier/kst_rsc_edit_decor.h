// The decorated sign editor: a decorated line sign (IMGDECORATE: a 32-byte
// head and eight parts, part 1 the line's own sign, parts 2 to 8 vector
// signs) in a buffer of its own or of the caller; loads the older form
// (IMGDECORATELINE) by converting it. Walks over a given record stay inside
// its total length.
#ifndef KST_CLASSIFIER_RSC_EDIT_DECOR_H
#define KST_CLASSIFIER_RSC_EDIT_DECOR_H

#include <cstdint>
#include <vector>

#include "kstdefs.h"
#include "kstmap/signrecords.h"

namespace kst {

class KST_EXPORT TDecorImageEdit {
 public:
  TDecorImageEdit() = default;
  TDecorImageEdit(char* buffer, int size) { SetBuffer(buffer, size); }
  explicit TDecorImageEdit(TDecorImageEdit* other) { Load(other); }
  // A copy owns a copy of an owned buffer.
  TDecorImageEdit(const TDecorImageEdit& other);
  TDecorImageEdit& operator=(const TDecorImageEdit& other);
  ~TDecorImageEdit();

  IMGDECORATE* operator=(IMGDECORATE* record) { return Load(record) ? record : nullptr; }
  IMGDECORATELINE* operator=(IMGDECORATELINE* record) { return Load(record) ? record : nullptr; }
  TDecorImageEdit* operator=(TDecorImageEdit* other) { return Load(other) ? other : nullptr; }
  char* operator=(char* buffer) { return Base = buffer; }

  void SetBuffer(char* buffer, int size);
  int Allocate(int size);
  int Create();
  int Clear();
  int Load(const IMGDECORATE* record);
  int Load(const IMGDECORATELINE* record);
  int Load(TDecorImageEdit* other);
  int Realloc();
  char* GoPart(int n);
  char* DatePart(int n);
  int LoadPart(int length, int function, const char* parameters, int n);
  int DeletePart(int n);
  int UnloadPart(char* buffer, int size, int n);
  int Unload(char* buffer, int size);
  int IsVect() const;

  char* Address() const { return Base; }
  int Length() const;
  int IsDirty() const { return Dirty; }
  int IsDirty(int flag) { return Dirty = flag; }
  int NumberPart() const { return PartNo; }
  int Number() const;
  int ParmLength() const;

 private:
  void MakeEmpty();
  bool EnsureBuffer();
  // Loads the eight parts of a record whose parts begin at first.
  void LoadParts(const char* record, int64_t first, int64_t total);
  // The start of both loads: the record's bytes (at most `most`) copied and
  // the sign emptied; the record's total length, or -1 for a null record
  // (the sign made empty) or no buffer.
  int64_t BeginLoad(const void* record, int64_t most, std::vector<char>& copy);
  void FreeOwned();

  char* Base = nullptr;
  int32_t Size = 0;
  int32_t PartNo = 0;
  char* PartPos = nullptr;
  char* Owned = nullptr;
  int32_t Dirty = 0;
};

}  // namespace kst

#endif
