// The sheet index of an atlas: a ".shl" file beside the area-list map that
// lists the atlas's data sets by full path and the names of their sheets and
// user maps, so that a sheet name leads to its data set without opening them.
#ifndef KST_DOCUMENT_SHLATLAS_H
#define KST_DOCUMENT_SHLATLAS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kstdefs.h"

namespace kst {

#pragma pack(push, 1)
struct ShlHead {
  uint32_t signature;   // "SHL\0"
  uint32_t headLength;  // 64
  uint32_t version;     // 0x00010000
  uint32_t atlasState;  // change state of the atlas map when built
  uint32_t mapCount;
  uint32_t mapOffset;  // 64
  uint32_t mapLength;  // 12 + 4 * count + names
  uint32_t sheetCount;
  uint32_t sheetOffset;  // 64 + mapLength
  uint32_t sheetLength;  // 12 + 68 * count
  uint8_t reserved[24];
};
static_assert(sizeof(ShlHead) == 64);

struct ShlSheet {
  uint32_t map;   // data set number, from 1
  char name[64];  // UTF-8, zero-padded
};
static_assert(sizeof(ShlSheet) == 68);
#pragma pack(pop)

inline constexpr uint32_t kShlSignature = 0x004C4853u;
inline constexpr uint32_t kShlVersion = 0x00010000u;
inline constexpr uint32_t kShlMarker = 0x7F7F7F7Fu;
inline constexpr uint32_t kShlCountCap = 0x100000u;
inline constexpr uint32_t kShlLengthCap = 0x4000000u;

// What the index needs of its atlas: the change state of the atlas map, the
// number of its objects, and its data sets with their sheet names. The
// default reads an area-list map through the exported map functions.
class ShlAtlasSource {
 public:
  virtual ~ShlAtlasSource() = default;
  virtual uint32_t State() = 0;
  virtual int ObjectCount() = 0;
  struct DataSet {
    std::u16string path;  // absolute
    std::vector<std::string> sheets;  // UTF-8, sheets then user maps
  };
  // Calls take for each data set the atlas's items open, in object order;
  // take answers false to end the walk.
  template <typename F>
  void ForEach(F take) {
    Walk([](void* p, DataSet& d) { return (*static_cast<F*>(p))(d); }, &take);
  }

 protected:
  virtual void Walk(bool (*take)(void*, DataSet&), void* context) = 0;
  friend class TSHLAtlas;
};

// The source over an area-list map; indexName is the template against which
// relative item paths are made absolute.
class ShlMapSource : public ShlAtlasSource {
 public:
  explicit ShlMapSource(HMAP atlas) : atlas_(atlas) {}
  uint32_t State() override;
  int ObjectCount() override;
  void SetIndexName(const std::u16string& name) { indexName_ = name; }

 protected:
  void Walk(bool (*take)(void*, DataSet&), void* context) override;

 private:
  HMAP atlas_;
  std::u16string indexName_;
};

class TSHLAtlas {
 public:
  TSHLAtlas();
  ~TSHLAtlas();
  TSHLAtlas(const TSHLAtlas&) = delete;
  TSHLAtlas& operator=(const TSHLAtlas&) = delete;

  int Open(const char16_t* name, HMAP atlas);
  int Create(const char16_t* name, HMAP atlas);
  // The same against any source of atlas data.
  int Open(const char16_t* name, ShlAtlasSource& atlas);
  int Create(const char16_t* name, ShlAtlasSource& atlas);
  int ReadLists(ShlAtlasSource& atlas);
  int CreateLists(ShlAtlasSource& atlas);
  int AppendMap(const char* path, int length);
  int AppendSheet(int number, const char* name);
  int SaveLists();
  int SaveHead();
  int Find(const char* name, char* out, int size);
  void Close();

  bool IsReadOnly() const { return readOnly_; }
  bool IsOpen() const { return file_ != 0; }
  const ShlHead& Head() const { return head_; }

 private:
  int Invalid();
  void Report(int code);
  void FreeLists();
  // The path of data set number (from 1), null when the number or its
  // offset lies outside the map list or its names area.
  const char* MapPath(uint32_t number) const;

  ShlHead head_{};
  HANDLE file_ = 0;
  bool readOnly_ = true;
  std::u16string name_;
  ShlAtlasSource* source_ = nullptr;
  // Map list: 12-byte head and offsets; the names area either follows it in
  // the same buffer (read) or is a buffer of its own (built).
  std::vector<uint8_t> mapList_;
  uint32_t mapCapacity_ = 0;
  std::vector<char> ownNames_;
  const char* names_ = nullptr;
  uint32_t namesUsed_ = 0;  // bytes of the names area in use
  std::vector<uint8_t> sheetList_;
  uint32_t sheetCapacity_ = 0;
};

}  // namespace kst

#endif
