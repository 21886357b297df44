// The overview file (".tof") beside a TIFF: a little-endian tiled TIFF or
// BigTIFF of a quarter of the image's width and height, with private tags
// for the coordinate-system record (65201), the histogram (65200), the
// format mark 2 (65202), the frame block (65203) and the look-up table
// (65204). TTofFile reads it like any TIFF and rewrites its private data in
// place. Every call answers false on failure; nothing stores an error code.
#ifndef KST_RASTER_TOF_H
#define KST_RASTER_TOF_H

#include <cstdint>

#include "kstgeom.h"
#include "kstmap/geodesy.h"
#include "raster/kst_tif.h"

namespace kst {

// The clip frame state, the first 16 bytes of the frame block.
struct FRAMEPARM {
  uint32_t absent;        // 1 when no frame is stored
  uint32_t visible;       // 1 when painting clips by the frame
  uint32_t contourType;   // 0..5, the point-in-polygon tester's contour type
  uint32_t contourCount;  // number of contours, above 0
};
static_assert(sizeof(FRAMEPARM) == 16, "FRAMEPARM");

// Private tags of the overview file.
enum : uint16_t {
  kTofTagHistogram = 65200,
  kTofTagCoordSys = 65201,
  kTofTagMark = 65202,
  kTofTagFrame = 65203,
  kTofTagLookUp = 65204,
};
// Length of the coordinate-system record (its first int32).
inline constexpr int kTofCoordSysLength = 344;

// The 344-byte coordinate-system record of tag 65201.
#pragma pack(push, 1)
struct TOFCOORDSYS {
  int32_t length;  // 344
  int32_t located;
  MAPREGISTEREX reg;
  ELLIPSOIDPARAM ellipsoid;
  DATUMPARAM datum;
  AFFINCOEF coef;
};
#pragma pack(pop)
static_assert(sizeof(TOFCOORDSYS) == 344, "TOFCOORDSYS");

class KST_EXPORT TTofFile final : public TBaseTif {
 public:
  // Format mark 2 first, then the whole TIFF decoding, then a non-zero
  // histogram and coordinate-system offset; remembers the look-up table,
  // the frame block and the position of the 65203 entry.
  bool DecodeIfd(TIFIFD* ifd) override;

  // The 344-byte record; false when unreadable or its length is not 344.
  // Null outputs are skipped.
  bool ReadCoordSysFromTof(int* defined, MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum,
                           double* c0, double* c1, double* c2, double* c3, double* c4, double* c5);
  // count 32-bit counters; false unless count is bands x 2^bits.
  bool ReadHistogram(int count, uint32_t* counters);
  // length bytes at the look-up table; false when the file has none.
  bool ReadLUT(int length, uint8_t* table);
  // Replaces the data of a tag of the first directory (classic or BigTIFF
  // form): data longer than the entry's value field goes to its offset,
  // shorter data into the field itself. False for a missing tag.
  bool SaveTagToTof(int tag, int length, const char* data);
  bool SaveTagToBigTof(int tag, int length, const char* data);
  // 16 + sum(4 + 16 n) over the tester's contours; 0 for no tester.
  static uint32_t CalcFrameSize(HPOINTIN frame);
  // Writes the frame block from a point-in-polygon tester; a block larger
  // than the recorded one is appended and the 65203 entry rewritten as
  // BYTE, block size, offset.
  bool WriteFrame(HPOINTIN frame, const FRAMEPARM* parm);
  // The 16-byte FRAMEPARM at the frame offset; false without a frame block.
  bool WriteFrameParm(const FRAMEPARM* parm);
  bool ReadFrameParm(FRAMEPARM* parm);

  int64_t histogramOffset = 0;
  int64_t frameEntryPosition = 0;
  uint32_t frameSize = 0;
  uint32_t coordSysOffset = 0;
  int64_t frameOffset = 0;
  int64_t lookUpOffset = 0;
};

}  // namespace kst

#endif
