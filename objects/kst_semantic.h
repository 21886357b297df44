// The semantics record of an object (SEMANTIC): the signature 0x7FFF, the
// record length (16-bit short form, or 0xFFFF and a 32-bit length), then
// blocks of a 16-bit semantic code and a typed value (TSemBase) packed one
// after another. TSemBlock is one block in memory, TObjectSemn a view of a
// stored record, TWorkSemantic the cursor over the blocks of a buffer and
// TSemnEdit the editor of a whole record.
#ifndef KST_OBJECTS_SEMANTIC_H
#define KST_OBJECTS_SEMANTIC_H

#include <cstdint>

#include "objects/kst_semvalue.h"

namespace kst {

constexpr uint16_t kSemanticIdent = 0x7FFF;
// Blocks beyond this many bytes put a record in its long form.
constexpr int32_t kSemanticShortLimit = 64999;

// Service semantic codes.
enum ServiceSemantic : uint32_t {
  kSemObjectDbId = 32798, kSemObjectGuid = 32799, kSemObjCode = 32800, kSemGrpLeader = 32801,
  kSemGrpSlave = 32802, kSemGrpPartner = 32803, kSemObjToText = 32804, kSemTextToObj = 32805,
  kSemRscName = 32809, kSemLayerName = 32810, kSemObjectName = 32811, kSemObjectIdentOld = 32812,
  kSemDateCreate = 32850, kSemTimeCreate = 32851, kSemAuthorName = 32852, kSemUpdateDate = 32853,
  kSemUpdateTime = 32854, kSemUpdateAuthor = 32855, kSemObjectIdent = 32856,
  kSemImageScale = 31001, kSemImageColor = 31002, kSemImageHeight = 31003, kSemImageFont = 31004,
  kSemLineThickness = 31005, kSemEndLineThickness = 31006, kSemColorWeight = 31007, kSemBackColor = 31013,
  kSemViewFirst = 31001, kSemViewLast = 31016,
};

#pragma pack(push, 1)
struct SEMANTIC {
  uint16_t Ident;   // 0x7FFF
  uint16_t Length;  // whole record; 0xFFFF: a 32-bit length follows
};

class TSemBlock {
 public:
  // Code 0, the 32-bit integer 0.
  TSemBlock() { value_.Value(int32_t(0)); }
  // A copy of the value (a long UTF-16 text is cut to what a block in memory
  // holds).
  TSemBlock(int code, const TSemBase& value);
  TSemBlock(int code, const TSemBase* value) : TSemBlock(code, value ? *value : TSemBase()) {}
  TSemBlock(int code, int type, const char* text, int size);

  int Code() const { return code_; }
  int Code(int n) { return code_ = uint16_t(n); }
  int Type() const { return value_.Type(); }
  TSemBase* GetData() { return &value_; }
  const TSemBase* GetData() const { return &value_; }
  int IsUnicode() const { return value_.IsUnicode(); }
  int Length() const { return value_.Length() + 2; }
  int32_t Value(int32_t v) { return value_.Value(v); }
  short Value(short v) { return value_.Value(v); }
  signed char Value(signed char v) { return value_.Value(v); }
  double Value(double v) { return value_.Value(v); }
  int Value(int type, const char* text, int size) { return value_.LoadAnyString(type, text, size); }
  char* Value(const char* text, int size) { return value_.Value(text, size); }
  char16_t* Value(const char16_t* text) { return value_.Value(text); }
  // 1 when code is below the block's code, 4 above, 2 equal.
  int CompareCode(int code) const { return uint16_t(code) < code_ ? 1 : uint16_t(code) > code_ ? 4 : 2; }
  int Compare(const TSemBlock* other) const;
  int CompareData(const TSemBase* value) const { return value_.Compare(value, 0); }
  double DoubleValue() const { return value_.DoubleValue(); }
  int32_t LongValue() const { return value_.LongValue(); }
  int StringValue(char* buffer, int size) const { return value_.StringValue(buffer, size); }
  int StringUnicode(char16_t* buffer, int size) const { return value_.StringUnicode(buffer, size); }
  int StringUnicode8(char* buffer, int size) const { return value_.StringUnicode8(buffer, size); }
  char* StringInAnsi() { return value_.StringInAnsi(); }
  char* StringInDos() { return value_.StringInDos(); }
  int QuidValue(INT64TWO* guid) const { return value_.QuidValue(guid); }

 private:
  uint16_t code_ = 0;
  TSemBase value_;
  char reserve_[6] = {};
};
#pragma pack(pop)
static_assert(sizeof(SEMANTIC) == 4);
static_assert(sizeof(TSemBlock) == 272);

// Head size and total length of a record by its form; 0 without the
// signature or when the head does not fit in `available` bytes.
uint32_t SemanticHeadSize(const char* record);
uint32_t SemanticRecordLength(const char* record, uint32_t available = UINT32_MAX);

// A view of a stored record.
class TObjectSemn {
 public:
  TObjectSemn() = default;
  TObjectSemn(SEMANTIC* record) : r_(reinterpret_cast<char*>(record)) {}
  explicit TObjectSemn(char* address) : r_(address) {}
  TObjectSemn& operator=(SEMANTIC* record) { return *this = TObjectSemn(record); }
  bool operator==(const TObjectSemn& other) const { return r_ == other.r_; }
  bool operator!=(const TObjectSemn& other) const { return r_ != other.r_; }
  SEMANTIC* Address() const { return reinterpret_cast<SEMANTIC*>(r_); }
  // Writes the empty record 0x7FFF, 4; 0 for an empty view.
  int Clear();
  int Create() { return Clear(); }
  int IsCorrect() const;
  int32_t Length() const { return int32_t(SemanticRecordLength(r_)); }
  int32_t DataLength() const;

 private:
  char* r_ = nullptr;
};

// The cursor over the block area of a buffer. A walk trusts only whole
// blocks: a tail of fewer than 4 bytes, or a block reaching past the end,
// ends the area after the last whole block.
class TWorkSemantic {
 public:
  TWorkSemantic() = default;
  TWorkSemantic(char* buffer, int32_t length, int32_t capacity) { Access(buffer, length, capacity); }

  // Attaches the block area of `length` bytes that may grow to `capacity`
  // (0: a read-only view, which no insertion, deletion or code change
  // alters); the end of the used area.
  char* Access(char* buffer, int32_t length, int32_t capacity);
  int32_t BufferLength() const { return capacity_; }
  int IsDirty() const { return changed_; }
  int IsDirty(int f) { return changed_ = f != 0; }
  char* GoFirst();
  char* GoNext();
  char* GoEnd();
  char* GoNumber() const { return current_; }
  char* GoNumber(int n);
  int CurrentNumber() const { return number_; }
  int32_t Length();
  int32_t Length(int32_t n);
  int Count() { return SemanticsAmount(); }
  int SemanticsAmount();
  int CheckSemLength();
  int GetCode(int n);
  char* ReplyCode(int code);
  int StringValue(int n, char* buffer, int size);
  int StringValueUn(int n, char16_t* buffer, int size);
  double DoubleValue(int n);

  char* FindCode(int code);
  char* FindCodeNext(int code);
  char* FindBlock(const TSemBlock& block);
  char* FindCodeAndValue(int code, const char* text);
  char* FindCodeAndValue(int code, int32_t value);
  char* FindCodeAndValue(int code, double value);
  int CompareCodeAndValue(int code, const char* pattern);
  int CompareCodeAndValue(int code, int32_t value);
  int CompareCodeAndValue(int code, double value);

  // Inserts at the cursor (which stays on the new block): the block's
  // length, or 0 when the view is read-only or the block does not fit.
  int Insert(const TSemBlock& block);
  // A UTF-16 value of `count` bytes (0: the whole text with its terminator):
  // type 127 up to 254 bytes, else type 128. 1 or 0.
  int Insert(int code, const char16_t* text, int count);
  int Delete();
  // Replaces the current block's value; nothing changes when the new block
  // does not fit (or the view is read-only), and `needed` (when given) then
  // receives the used length the area would need. The new block's length
  // (non-zero), or 0.
  int ReplyValue(const char* text, int size, int64_t* needed = nullptr);
  int ReplyValue(const char16_t* text, int count, int64_t* needed = nullptr);
  int Update(const TSemBlock& block);
  int Append(const TSemBlock& block) {
    GoEnd();
    return Insert(block);
  }
  int Append(int code, const char16_t* text, int count) {
    GoEnd();
    return Insert(code, text, count);
  }
  // Replaces every block by copies of the other's, as many as fit.
  int32_t Load(TWorkSemantic* other);
  void StringsInDos();
  void StringsInAnsi();

  // The block under the cursor as a value, null at the end.
  TSemBase* Value(char* block) const { return block ? reinterpret_cast<TSemBase*>(block + 2) : nullptr; }

 private:
  friend class TSemnEdit;
  // Length of the whole block at p, 0 when it does not lie whole before the end.
  int32_t BlockAt(const char* p) const;
  void First();
  void WalkKeeping();
  void Trim(char* at);
  // Recodes every 8-bit text block in place, keeping the cursor.
  void Recode(char* (TSemBase::*recode)());
  // Inserts raw block bytes at the cursor.
  int InsertBytes(const char* bytes, int32_t length);
  // Whether the block at the cursor of `old` bytes may give way to one of
  // `length` bytes; when not, `needed` receives the used length that
  // replacement needs.
  bool Fits(int32_t old, int64_t length, int64_t* needed) const;
  char* current_ = nullptr;
  char* end_ = nullptr;
  char* begin_ = nullptr;
  int growable_ = 0;
  int checked_ = 0;
  int32_t used_ = 0;
  int32_t capacity_ = 0;
  int number_ = 0;
  int changed_ = 0;
  int sized_ = 0;  // attached with a capacity: may grow again after a trim
};

class TSemnEdit {
 public:
  TSemnEdit() = default;
  explicit TSemnEdit(SEMANTIC* record) { Access(record); }
  explicit TSemnEdit(TObjectSemn record) { Access(record); }
  TSemnEdit(char* buffer, int32_t length, int32_t capacity) { Access(buffer, length, capacity); }
  ~TSemnEdit() { Access(static_cast<char*>(nullptr), 0, 0); }
  TSemnEdit(const TSemnEdit&) = delete;
  TSemnEdit& operator=(const TSemnEdit&) = delete;
  TSemnEdit& operator=(SEMANTIC* record) {
    Access(record);
    return *this;
  }
  bool operator==(const SEMANTIC* record) const { return Address() == record; }
  bool operator!=(const SEMANTIC* record) const { return Address() != record; }
  operator TObjectSemn() const { return TObjectSemn(Address()); }

  // Attaches a caller's record (a capacity of 0 makes it read-only); 1, or 0
  // for a null record.
  int Access(char* record, int32_t length, int32_t capacity);
  int Access(SEMANTIC* record) { return Access(reinterpret_cast<char*>(record), 0, 0); }
  int Access(TObjectSemn record) { return Access(record.Address()); }
  // Attaches an outside buffer of `size` bytes for editing: a record in it
  // is taken by its own length, else the empty record is written into it.
  int SetBuffer(char* buffer, int32_t size);
  int Allocate(int32_t size);
  int32_t ReAllocate(int32_t needed);
  // Copies a stored record into the own buffer (at most `available` bytes
  // of it are read); its length, or 0.
  int32_t Load(TObjectSemn record, uint32_t available = UINT32_MAX);
  int32_t CheckLength(int flag);
  int Clear();
  int Create() { return Clear(); }

  SEMANTIC* Address() const { return reinterpret_cast<SEMANTIC*>(record_); }
  int IsCorrect() const { return TObjectSemn(record_).IsCorrect(); }
  int32_t Length() const { return TObjectSemn(record_).Length(); }
  int32_t DataLength() const { return TObjectSemn(record_).DataLength(); }
  int Count() { return walker_.Count(); }
  int CurrentNumber() const { return walker_.CurrentNumber(); }
  char* GoFirst() { return walker_.GoFirst(); }
  char* GoNext() { return walker_.GoNext(); }
  char* GoNumber(int n) { return walker_.GoNumber(n); }
  char* FindCode(int code) { return walker_.FindCode(code); }
  char* FindCodeNext(int code) { return walker_.FindCodeNext(code); }
  int IsDirty() const { return walker_.IsDirty(); }
  char* ReplyCode(int code) { return walker_.ReplyCode(code); }
  int StringValue(int n, char* buffer, int size) { return walker_.StringValue(n, buffer, size); }
  int StringValueUn(int n, char16_t* buffer, int size) { return walker_.StringValueUn(n, buffer, size); }
  TWorkSemantic& Walker() { return walker_; }

  int32_t Insert(const TSemBlock& block);
  int32_t Append(const TSemBlock& block);
  int32_t Append(int code, const char16_t* text, int count);
  int32_t Append(int code, int32_t value);
  int32_t Append(int code, double value);
  int32_t Append(int code, const char* text, int size, int type);
  int32_t Update(const TSemBlock& block);
  int Delete();
  // Replace a value; a longer one grows the buffer as an append does, and
  // when growing fails the old value stays. The head's length, or 0.
  int32_t ReplyValue(int n, const char16_t* text, int count);
  int32_t ReplyValue(const char* text, int size);

  uint32_t GetObjectExcode();
  uint32_t GetObjectExcodeAndDelete();
  int PutObjectExcode(uint32_t code);
  int GetStringValue(int code, char* buffer, int size);
  int ExistServiceSemantic();

 private:
  void FreeOwn();
  // Makes room to grow: 0 when the buffer cannot take `needed` bytes.
  bool Room(int32_t needed);
  // Grows the own buffer so that the block area can hold `used` bytes.
  bool GrowFor(int64_t used);
  // Rewrites the head after a deletion in the record's present form.
  void WriteLength();
  int DeleteCode(int code, int times);
  char* record_ = nullptr;
  char* own_ = nullptr;
  TWorkSemantic walker_;
  int32_t ownSize_ = 0;
  int32_t bufferSize_ = 0;  // bytes of the attached buffer that may be written, 0: read-only
};

}  // namespace kst

#endif
