// The records through which a classifier names its 3D sign libraries and
// the 3D signs of its object kinds: TABL3D, one record of the L3D table, and
// OBJ3DREFER, the reference of one object kind at one view level (the
// record of the classifier's P3D table). The TMapRsc members over them are
// declared in kst_maprsc.h.
#ifndef KST_CLASSIFIER_RSC_3DLIB_H
#define KST_CLASSIFIER_RSC_3DLIB_H

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kst {

class TMapRsc;

#pragma pack(push, 1)
struct TABL3D {
  uint32_t Length;     // 304
  char FileName[256];  // name and extension only, ANSI
  char Name[32];       // shown to users
  int32_t Code;        // from 1, unique in the classifier
  int32_t FileNumber;  // in the shared table at run time; stored 0
  int32_t Reserve;
};

struct OBJ3DREFER {
  uint32_t Length;    // image record length + 32
  uint16_t Object;    // internal code of the kind
  uint16_t Function;  // 10: a 3D image
  int32_t Code;       // library code
  int32_t Level;      // 0, 1 or 2
  uint32_t Key;       // image key
  int32_t FileNumber;   // run time
  int32_t ImageNumber;  // run time; stored 0
  int32_t Distance;     // display distance of levels 1 and 2
};
#pragma pack(pop)
static_assert(sizeof(TABL3D) == 304 && offsetof(TABL3D, Code) == 292 && offsetof(TABL3D, FileNumber) == 296);
static_assert(sizeof(OBJ3DREFER) == 32 && offsetof(OBJ3DREFER, Key) == 16 && offsetof(OBJ3DREFER, Distance) == 28);

inline constexpr uint16_t k3DImageFunction = 10;

// 1 when the classifier lists no library or any listed library's file is
// open, else 0.
int RscIsActive3DLibrary(TMapRsc* rsc);
// The library's name converted into a wide buffer of size bytes (size / 2
// characters, the last 0): the characters converted.
int RscLibraryNameUn(TMapRsc* rsc, int code, char16_t* buffer, int size);
// True when the file is a BMP picture ("BM") that decodes into 32-bit
// pixels (`LoadTextureBmp`); the pixels are released again.
bool IsTextureBmp(std::u16string_view name);
inline constexpr uint32_t kDefaultRuleKey = 0x520001;

}  // namespace kst

#endif
