// A 3D sign library file (".p3d") held whole in memory: a 24-byte head and
// records back to back, each beginning with a 48-byte RECHEAD; three tables
// of descriptors index the records (images of types 1 and 6, textures of
// type 2, the other records of types 3, 4, 5 and 7). Records made or
// enlarged in this process live in the file's own memory blocks, freed all
// together. Integers are 32-bit; a result of 0 or null means failure, with
// the error code in LastErrorFlag.
#ifndef KST_CLASSIFIER_P3DFILE_H
#define KST_CLASSIFIER_P3DFILE_H

#include <cstddef>
#include <cstdint>

#include "kstdefs.h"
#include "kstmap/rsc3d.h"

namespace kst {

#pragma pack(push, 1)
struct P3DHEAD {
  uint32_t Ident;    // "P3D\0", 0x00443350
  uint32_t Length;   // the file's size
  uint32_t Version;  // 101
  uint32_t Count;    // records that follow
  uint8_t Create;    // 1 in a file just made by New3DLibrary
  uint8_t Reserve[7];
};
#pragma pack(pop)
static_assert(sizeof(P3DHEAD) == 24);
static_assert(sizeof(::RECHEAD) == 48 && offsetof(::RECHEAD, Name) == 16);
static_assert(sizeof(::ACT3DMATERIALMODE) == 72);
static_assert(sizeof(::RECRULE) == 12);

// A record descriptor: the record in memory, the library code (0 for
// records read from the file), the state (0 as read, 1 new or changed, 2
// deleted), the record type and key.
struct RSCRECORD {
  char* Record;
  int32_t Code;
  int32_t State;
  int32_t Type;
  uint32_t Key;
};
static_assert(sizeof(RSCRECORD) == 24);

inline constexpr uint32_t kP3DIdent = 0x00443350;
inline constexpr uint32_t kP3DVersion = 101;
inline constexpr uint32_t kP3DRecHead = 48;
inline constexpr uint32_t kP3DImageHead = 56;  // head, block length, value
inline constexpr uint32_t kP3DMaterialLength = 120;
// Keys by letter in the high word.
inline constexpr uint32_t kKeyImage = 0x4F0000, kKeyTexture = 0x540000, kKeyOther = 0x530000,
                          kKeyRule = 0x520000, kKeyMaterial = 0x4D0000;
// State of a descriptor.
inline constexpr int32_t kRecordRead = 0, kRecordChanged = 1, kRecordDeleted = 2;

// Error codes of the file.
enum : int {
  kP3DErrMemory = 60001,
  kP3DErrRead = 60003,
  kP3DErrBad = 60005,
  kP3DErrOpen = 60006,
  kP3DErrCreate = 60011,
  kP3DErrHead = 60040,
};

class KST_EXPORT TP3DFile {
 public:
  TP3DFile();
  ~TP3DFile();
  TP3DFile(const TP3DFile&) = delete;
  TP3DFile& operator=(const TP3DFile&) = delete;

  // Reads the file with the access mode (below 0x40000000: read and write;
  // a file that cannot be opened for writing opens read-only with
  // WriteFlag 0). The head must read "P3D", its length equal the file's
  // size, its version be 101, and every record of its count lie in the file
  // with a length its type allows; otherwise 60005. 60006 not opened, 60003
  // read failed, 60001 empty file or no memory. 1, or 0.
  int Open(const char16_t* path, uint32_t mode);
  // Writes a new file holding only the head (which must be a new head of
  // length 24 and version 101, else 60040); 60011 when it cannot be
  // written. 1, or 0. EditFlag and WriteFlag become 1.
  int Create(const char16_t* path, const P3DHEAD* head);
  void Close();
  void CloseMemory();
  // size bytes (rounded up to 8) of zeroed file memory, or null.
  char* GetMemoryBlock(uint32_t size);

  // Builds table 1 (images), 2 (textures) or 3 (others) from the image
  // when it does not exist yet, with room for expected + 20; its capacity,
  // 0 for another table or no memory.
  int CreateRecTable(int expected, int table);
  // One more descriptor (zeroed) in the table: its number, growing the
  // table by 20 when full (earlier descriptor addresses become stale).
  int GetNewRecord(int table);
  // Descriptor number (from 1) of the texture table (type 2), the image
  // table (type 1) or the other records (any other type); null outside.
  RSCRECORD* GetRecord(int number, int type);
  // Number of the first descriptor with the key (deleted ones included).
  int GetParamNumberbyKey(uint32_t key) const;
  int GetObjParamRefer(uint32_t key) const;
  int GetTextureNumberbyKey(uint32_t key) const;
  int GetOtherNumberbyKey(uint32_t key) const;
  // The image record of that number (its head), or null.
  char* GetParam(int number);

  int Set3DImageParam(uint32_t key, int value, int length, const char* parameters);
  int Create3DImage(RSCRECORD* desc, int value, int length, const char* parameters, const char* name);
  int Create3DDefaultImage(RSCRECORD* desc);
  int CreateRecordTree(RSCRECORD* desc, int type, int length, const char* data);
  int Create3DTexture(RSCRECORD* desc, const ::RECTEXTURE* texture, const char* name);
  int Replace3DTexture(RSCRECORD* desc, const ::RECTEXTURE* texture, const char* name);
  int Create3DMaterial(RSCRECORD* desc, const ::ACT3DMATERIALMODE* material, const char* name);

  // The members of the same name (defined out of line, so that the library
  // exports them with the class).
  char* GetHead() const;
  const char16_t* GetPath() const;
  int GetWriteFlag() const;
  int GetEditFlag() const;
  int SetEditFlag();
  void ClearEditFlag();
  int GetLastErrorFlag() const;
  void ClearLastErrorFlag();
  int SetLastErrorFlag(int code);
  int GetObjParamRealCount() const;
  int GetTextureRealCount() const;
  int GetOtherRecordRealCount() const;
  int GetTableCapacity(int table) const;

  // Writes the record head: length, the descriptor's type and key, and the
  // name (31 characters; a null name: the key in decimal followed by 'l'
  // when keyName is set, else empty).
  static void FillHead(char* record, uint32_t length, const RSCRECORD& desc, const char* name, bool keyName);

 private:
  struct Block;
  bool Table(int table, RSCRECORD**& array, int*& capacity, int*& count);
  char* NewBlock(uint64_t size, uint64_t capacity);
  int NumberByKey(const RSCRECORD* array, int count, uint32_t key) const;
  // The record descriptor added and the record of length bytes taken for
  // it; null with 60001.
  char* NewRecord(int table, RSCRECORD* desc, uint32_t length, int* number);
  bool Accept(uint64_t size) const;

  char16_t Path[1024];
  char* Head = nullptr;
  Block* MemoryChain = nullptr;
  RSCRECORD* ImageTable = nullptr;
  RSCRECORD* TextureTable = nullptr;
  RSCRECORD* OtherTable = nullptr;
  int ImageCapacity = 0, TextureCapacity = 0, OtherCapacity = 0;
  int ImageCount = 0, TextureCount = 0, OtherCount = 0;
  int EditFlag = 0;
  int WriteFlag = 0;
  int LastErrorFlag = 0;
  uint64_t ImageSize = 0;
};

}  // namespace kst

#endif
