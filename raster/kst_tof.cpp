/*
 * Turns the private tags of an overview TIFF into file positions, then reads or overwrites the
 * data at those positions. DecodeIfd has to succeed first, because the histogram,
 * coordinate-system, look-up and frame calls work from the offsets it stores and take 0 as "not
 * there". The two SaveTag methods don't use these offsets: they walk the directory again from the
 * file header. WriteFrame can move the frame block, and then updates the stored offset and size
 * for the calls that follow.
 */
#include "raster/kst_tof.h"

#include <climits>
#include <cstring>
#include <vector>

#include "platform/kst_sync.h"

namespace kst {

namespace {

// An offset read from a directory entry, usable as a file position.
bool FileOffset(uint64_t value, int64_t* out) {
  // A larger value would turn negative in the cast: 0xFFFFFFFFFFFFFFFF would become position -1.
  if (value > uint64_t(INT64_MAX)) return false;
  *out = int64_t(value);
  return true;
}

}  // namespace

bool TTofFile::DecodeIfd(TIFIFD* ifd) {
  if (!ifd || ifd->tag65202 != 2) return false;
  // Must be set before the base decoding, which would otherwise refuse a two-band overview.
  acceptTwoBands = true;
  if (!TBaseTif::DecodeIfd(ifd)) return false;
  // coordSysOffset has 32 bits, so a larger value is refused rather than cut: 0x100000000 would
  // become 0, which means no record.
  if (ifd->tag65200 == 0 || ifd->tag65201 == 0 || ifd->tag65201 > UINT32_MAX) return false;
  if (!FileOffset(ifd->tag65200, &histogramOffset)) return false;
  coordSysOffset = uint32_t(ifd->tag65201);
  // The look-up table is optional: a bad offset only drops the table, and ReadLUT then returns
  // false.
  if (!FileOffset(ifd->tag65204, &lookUpOffset)) lookUpOffset = 0;
  // A frame entry whose values make no sense counts as no frame.
  if (!FileOffset(ifd->tag65203, &frameOffset) || ifd->tag65203Count > UINT32_MAX) {
    frameOffset = 0;
    frameSize = 0;
  } else {
    frameSize = uint32_t(ifd->tag65203Count);
  }
  // Kept even when there is no frame, since WriteFrame needs the entry to register a first block.
  frameEntryPosition = int64_t(ifd->tag65203Position);
  return true;
}

bool TTofFile::ReadCoordSysFromTof(int* defined, MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum,
                                   double* c0, double* c1, double* c2, double* c3, double* c4, double* c5) {
  if (coordSysOffset == 0) return false;
  TOFCOORDSYS record;
  // Read into a local record, so a failed read or a wrong length leaves the caller's outputs
  // untouched.
  if (!file.Read(int64_t(coordSysOffset), &record, int(sizeof(record)))) return false;
  if (record.length != kTofCoordSysLength) return false;
  if (defined) *defined = record.located;
  if (reg) *reg = record.reg;
  if (ellipsoid) *ellipsoid = record.ellipsoid;
  if (datum) *datum = record.datum;
  const double values[6] = {record.coef.X0, record.coef.A1, record.coef.B1,
                            record.coef.Y0, record.coef.A2, record.coef.B2};
  double* outs[6] = {c0, c1, c2, c3, c4, c5};
  for (int i = 0; i < 6; ++i)
    if (outs[i]) *outs[i] = values[i];
  return true;
}

bool TTofFile::ReadHistogram(int count, uint32_t* counters) {
  // Three bands of 256 colours need count 768, which reads 3072 bytes.
  if (!counters || histogramOffset == 0 || count <= 0 || int64_t(count) != int64_t(bands) * colorCount) return false;
  if (int64_t(count) * 4 > INT_MAX) return false;
  return file.Read(histogramOffset, counters, count * 4);
}

bool TTofFile::ReadLUT(int length, uint8_t* table) {
  if (!table || length <= 0 || lookUpOffset == 0) return false;
  return file.Read(lookUpOffset, table, length);
}

bool TTofFile::SaveTagToTof(int tag, int length, const char* data) {
  if (!data || length <= 0) return false;
  uint8_t header[8];
  if (!file.Read(0, header, 8) || header[0] != 'I' || header[1] != 'I' || header[2] != 42 || header[3] != 0)
    return false;
  uint32_t directory;
  std::memcpy(&directory, header + 4, 4);
  uint16_t count;
  if (!file.ReadWord(directory, &count) || count == 0) return false;
  const int64_t size = file.GetSize();
  for (int i = 0; i < count; ++i) {
    // A classic directory is a 2-byte count and 12-byte entries: with the directory at 8, entry 2
    // starts at 8 + 2 + 24 = 34.
    const int64_t at = int64_t(directory) + 2 + int64_t(i) * 12;
    uint8_t entry[12];
    if (!file.Read(at, entry, 12)) return false;
    uint16_t entryTag;
    std::memcpy(&entryTag, entry, 2);
    if (entryTag != uint16_t(tag)) continue;
    // The value field is at byte 8 of the entry; its type and count stay as they were.
    if (length <= 4) return file.Write(at + 8, data, length);
    uint32_t where;
    std::memcpy(&where, entry + 8, 4);
    // The data replaces what is there; it never grows the file.
    if (where == 0 || int64_t(where) + length > size) return false;
    return file.Write(int64_t(where), data, length);
  }
  return false;
}

bool TTofFile::SaveTagToBigTof(int tag, int length, const char* data) {
  if (!data || length <= 0) return false;
  uint8_t header[16];
  if (!file.Read(0, header, 16) || header[0] != 'I' || header[1] != 'I' || header[2] != 43 || header[3] != 0)
    return false;
  uint64_t directory;
  std::memcpy(&directory, header + 8, 8);
  uint64_t count;
  const int64_t size = file.GetSize();
  if (directory > uint64_t(size) || !file.ReadBigInt(int64_t(directory), &count) || count == 0) return false;
  // Bounds the count by the bytes left, so the entry positions below can't overflow: 1000 bytes
  // allow at most 50 entries.
  if (count > uint64_t(size - int64_t(directory)) / 20) return false;
  for (uint64_t i = 0; i < count; ++i) {
    const int64_t at = int64_t(directory) + 8 + int64_t(i) * 20;
    uint8_t entry[20];
    if (!file.Read(at, entry, 20)) return false;
    uint16_t entryTag;
    std::memcpy(&entryTag, entry, 2);
    if (entryTag != uint16_t(tag)) continue;
    if (length <= 8) return file.Write(at + 12, data, length);
    uint64_t where;
    std::memcpy(&where, entry + 12, 8);
    // Compared by subtraction because where + length could wrap around in 64 bits.
    if (where == 0 || where > uint64_t(size) || uint64_t(length) > uint64_t(size) - where) return false;
    return file.Write(int64_t(where), data, length);
  }
  return false;
}

uint32_t TTofFile::CalcFrameSize(HPOINTIN frame) {
  if (!frame) return 0;
  const int contours = geomGetSubjectCount(frame);
  if (contours <= 0) return 0;
  uint64_t size = sizeof(FRAMEPARM);
  // Each contour is a 4-byte point count and 16 bytes per point: contours of 4 and 3 points give
  // 16 + 68 + 52 = 136.
  for (int i = 0; i < contours; ++i) size += 4 + 16 * uint64_t(geomGetPointCount(frame, i));
  return size > UINT32_MAX ? 0 : uint32_t(size);
}

bool TTofFile::WriteFrame(HPOINTIN frame, const FRAMEPARM* parm) {
  if (!frame || !parm || frameEntryPosition <= 0) return false;
  const uint32_t size = CalcFrameSize(frame);
  if (size == 0 || int(parm->contourCount) > geomGetSubjectCount(frame) || size > uint32_t(INT_MAX)) return false;
  // The block is assembled whole and written in one transfer.
  std::vector<uint8_t> block(sizeof(FRAMEPARM));
  std::memcpy(block.data(), parm, sizeof(FRAMEPARM));
  for (uint32_t c = 0; c < parm->contourCount; ++c) {
    const int n = geomGetPointCount(frame, int(c));
    if (n <= 0) return false;
    const int32_t count = n;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&count);
    block.insert(block.end(), p, p + 4);
    for (int i = 0; i < n; ++i) {
      double xy[2];
      if (!geomGetPoint(frame, int(c), i, &xy[0], &xy[1])) return false;
      p = reinterpret_cast<const uint8_t*>(xy);
      block.insert(block.end(), p, p + 16);
    }
  }
  // Held from taking the file end to rewriting the entry, so that both use the same position.
  file.Lock();
  bool done;
  const bool moved = frameOffset == 0 || size > frameSize;
  if (moved) {
    const int64_t end = file.GetSize();
    // The data goes first: if this write fails, the entry still points to the old block.
    done = end > 0 && file.Write(end, block.data(), int(block.size())) &&
           file.WriteTag(bigTiff != 0, frameEntryPosition, kTofTagFrame, 1, size, end);
    if (done) {
      frameOffset = end;
      frameSize = size;
    }
  } else {
    // frameSize keeps the larger recorded size, so a later frame up to that size still fits in
    // place.
    done = file.Write(frameOffset, block.data(), int(block.size()));
  }
  file.UnLock();
  return done;
}

bool TTofFile::WriteFrameParm(const FRAMEPARM* parm) {
  if (!parm || frameOffset == 0) return false;
  // Only the first 16 bytes change; the contours stored after them stay, so contourCount must
  // still match them.
  return file.Write(frameOffset, parm, int(sizeof(FRAMEPARM)));
}

bool TTofFile::ReadFrameParm(FRAMEPARM* parm) {
  if (!parm || frameOffset == 0 || frameSize < sizeof(FRAMEPARM)) return false;
  return file.Read(frameOffset, parm, int(sizeof(FRAMEPARM)));
}

}  // namespace kst
