/*
 * Reads uncompressed TIFF and BigTIFF images, from a file of their own or from a part of a raster
 * container. Opening reads the header, gathers the tags of the first directory into a TIFIFD, and
 * derives from them the band, plane and block layout held in the object. The block offsets are
 * then loaded per plane and checked against the file size, and the later reads rely on that.
 * Single pixels are read through per-plane windows that CreateBufFile must set up first; whole
 * blocks of 8 and 16 bits are read straight from the file.
 */
#include "raster/kst_tif.h"

#include <climits>
#include <cstring>
#include <new>
#include <vector>

namespace kst {

namespace {

// Lies above any 16-bit value, so a missing tag can be told from a photometric of 0, which is a
// valid value (white is zero).
constexpr uint64_t kAbsentPhotometric = 1000000;
// SamplesPerPixel is a 16-bit field: no image has more bands.
constexpr uint64_t kMaxBands = 65535;

}  // namespace

// Zero stands for "tag not present" in the other fields, and the later steps test for it.
void InitTifIfd(TIFIFD* ifd) {
  if (!ifd) return;
  std::memset(ifd, 0, sizeof(*ifd));
  ifd->photometric = kAbsentPhotometric;
}

TBaseTif::~TBaseTif() { FreePlanes(); }

// Clearing the pointer makes a repeated call harmless. Null entries are allowed, so an array that
// was filled in part can be freed as well.
void TBaseTif::FreePlanes() {
  if (planes) {
    for (int i = 0; i < planeCount; ++i) delete planes[i];
    delete[] planes;
  }
  planes = nullptr;
}

// With a raster given, the image is read from inside its container and both name and write are
// ignored; otherwise the named file must already exist. False also comes back when the content is
// not a supported TIFF.
bool TBaseTif::Open(TRst* raster, int part, const char16_t* name, bool write) {
  if (raster) {
    if (!file.OpenFromQuillon(raster, part)) return false;
    SetFileName(nullptr);
  } else {
    if (!name || !file.Open(name, write, 3 /* open existing */)) return false;
    SetFileName(name);
  }
  return Init();
}

bool TBaseTif::Init() {
  uint8_t header[16];
  if (!file.Read(0, header, 8)) return false;
  if (header[0] == 'I' && header[1] == 'I')
    swap = 0;
  else if (header[0] == 'M' && header[1] == 'M')
    swap = 1;
  else
    return false;
  // The byte order has to be known before this point, because the Swap functions depend on it. In
  // an "MM" file the version bytes 00 2A load as 0x2A00 on a little-endian machine and swap to 42.
  uint16_t version;
  std::memcpy(&version, header + 2, 2);
  version = Swap16(version);
  TIFIFD ifd;
  InitTifIfd(&ifd);
  if (version == 42) {
    bigTiff = 0;
    uint32_t first;
    std::memcpy(&first, header + 4, 4);
    if (!ReadIfd(&ifd, Swap32(first))) return false;
  } else if (version == 43) {
    bigTiff = 1;
    uint64_t first;
    // BigTIFF keeps its first directory offset as 8 bytes at position 8, past the 8 header bytes
    // read above.
    if (!file.ReadBigInt(8, &first)) return false;
    first = Swap64(first);
    if (first > uint64_t(INT64_MAX) || !ReadBigTifIfd(&ifd, int64_t(first))) return false;
  } else {
    return false;
  }
  return DecodeIfd(&ifd);
}

// Stores the entry unjudged: value is the tag's own value when it fits in the entry, else the file
// offset of its array, and count tells later steps which of the two it is. Unknown tags are
// skipped, and a tag that occurs twice keeps its last value.
bool TBaseTif::StoreTag(TIFIFD* ifd, uint16_t tag, uint64_t count, uint64_t value, int64_t entryPosition) {
  switch (tag) {
    case 256: ifd->width = value; break;
    case 257: ifd->height = value; break;
    case 258: ifd->bitsValue = value; ifd->bitsCount = count; break;
    case 259: ifd->compression = value; break;
    case 262: ifd->photometric = value; break;
    case 273: ifd->stripOffsets = value; ifd->stripOffsetsCount = count; break;
    case 278: ifd->rowsPerStrip = value; break;
    case 279: ifd->stripByteCounts = value; ifd->stripByteCountsCount = count; break;
    case 284: ifd->planar = value; break;
    case 320: ifd->colorMap = value; break;
    case 322: ifd->tileWidth = value; break;
    case 323: ifd->tileLength = value; break;
    case 324: ifd->tileOffsets = value; ifd->tileOffsetsCount = count; break;
    case 325: ifd->tileByteCounts = value; ifd->tileByteCountsCount = count; break;
    case 65200: ifd->tag65200 = value; break;
    case 65201: ifd->tag65201 = value; break;
    case 65202: ifd->tag65202 = value; break;
    case 65203:
      ifd->tag65203 = value;
      ifd->tag65203Count = count;
      ifd->tag65203Position = uint64_t(entryPosition);
      break;
    case 65204: ifd->tag65204 = value; break;
    default: break;
  }
  return true;
}

// A classic directory is a 16-bit count followed by 12-byte entries: tag 2, type 2, count 4, value
// or offset 4. The table must lie wholly inside the file before memory is taken for it.
bool TBaseTif::ReadIfd(TIFIFD* ifd, uint32_t offset) {
  if (!ifd) return false;
  uint16_t count;
  if (!file.ReadWord(offset, &count)) return false;
  count = Swap16(count);
  if (count == 0) return false;
  const int64_t start = int64_t(offset) + 2;
  if (start + int64_t(count) * 12 > file.GetSize()) return false;
  std::vector<uint8_t> entries(static_cast<size_t>(count) * 12);
  if (!file.Read(start, entries.data(), int(entries.size()))) return false;
  for (int i = 0; i < count; ++i) {
    const uint8_t* e = entries.data() + size_t(i) * 12;
    uint16_t tag, type;
    uint32_t n, value;
    std::memcpy(&tag, e, 2);
    std::memcpy(&type, e + 2, 2);
    std::memcpy(&n, e + 4, 4);
    std::memcpy(&value, e + 8, 4);
    tag = Swap16(tag);
    type = Swap16(type);
    n = Swap32(n);
    if (type == 3 || type == 8) {
      // A single short fills the first two bytes of the field, so it is swapped as 16 bits. In an
      // "MM" file the value 8 is stored as 00 08 00 00; swapping all four bytes would give 524288.
      if (n == 1) {
        uint16_t first;
        std::memcpy(&first, e + 8, 2);
        value = Swap16(first);
      } else {
        value = Swap32(value);
      }
    } else if (type == 1 || type == 6) {
      if (n > 1) value = Swap32(value);
    } else if (type == 4 || type == 5 || type == 9 || type == 10 || type == 11 || type == 12) {
      value = Swap32(value);
    }
    StoreTag(ifd, tag, n, value, start + int64_t(i) * 12);
  }
  return true;
}

// The BigTIFF form has a 64-bit count and 20-byte entries: tag 2, type 2, count 8, value or offset
// 8. The count is compared with the remaining size divided by 20, so that a huge count cannot
// overflow; the product count * 20 is formed only after that test has passed.
bool TBaseTif::ReadBigTifIfd(TIFIFD* ifd, int64_t offset) {
  if (!ifd || offset < 0) return false;
  uint64_t count;
  if (!file.ReadBigInt(offset, &count)) return false;
  count = Swap64(count);
  const int64_t start = offset + 8;
  const int64_t size = file.GetSize();
  // The entries must lie inside the file (and within one read).
  if (count == 0 || start > size || count > uint64_t(size - start) / 20 || count * 20 > uint64_t(INT_MAX))
    return false;
  std::vector<uint8_t> entries(static_cast<size_t>(count) * 20);
  if (!file.Read(start, entries.data(), int(entries.size()))) return false;
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t* e = entries.data() + i * 20;
    uint16_t tag, type;
    uint64_t n, raw;
    std::memcpy(&tag, e, 2);
    std::memcpy(&type, e + 2, 2);
    std::memcpy(&n, e + 4, 8);
    std::memcpy(&raw, e + 12, 8);
    tag = Swap16(tag);
    type = Swap16(type);
    n = Swap64(n);
    uint64_t value = raw;
    if ((type == 1 || type == 6) && n < 2) {
      value = e[12];
    } else if (type == 3 || type == 8) {
      // As in the classic form, a single short or long sits at the start of the wider field and is
      // swapped at its own width, not as 8 bytes.
      if (n == 1) {
        uint16_t first;
        std::memcpy(&first, e + 12, 2);
        value = Swap16(first);
      } else {
        value = Swap64(raw);
      }
    } else if (type == 4 || type == 9 || type == 11) {
      if (n == 1) {
        uint32_t first;
        std::memcpy(&first, e + 12, 4);
        value = Swap32(first);
      } else {
        value = Swap64(raw);
      }
    } else if (type == 1 || type == 6 || type == 5 || type == 10 || type == 12 || type == 16 || type == 17) {
      value = Swap64(raw);
    }
    StoreTag(ifd, tag, n, value, start + int64_t(i) * 20);
  }
  return true;
}

// Without the BitsPerSample tag the TIFF default holds: one band of one bit. Two bands are taken
// only when acceptTwoBands is set, and all bands must have the same depth, because one bits value
// serves the whole image.
bool TBaseTif::SetBandParm(TIFIFD* ifd) {
  const uint64_t count = ifd->bitsCount;
  uint64_t value = 0;
  if (count == 0) {
    bands = 1;
    value = 1;
  } else if ((count == 2 && !acceptTwoBands) || count > kMaxBands) {
    return false;
  } else if (count == 1) {
    bands = 1;
    value = ifd->bitsValue;
  } else {
    bands = int32_t(count);
    if (bigTiff && count < 5) {
      // Up to four shorts held in the entry's 64-bit value field.
      for (uint64_t i = 0; i < count; ++i) {
        // The field was already swapped as one 64-bit number, which puts the first short at the
        // top in an "MM" file and at the bottom in an "II" file. For bands 0, 1, 2 the shifts are
        // therefore 48, 32, 16 with swap and 0, 16, 32 without.
        const int shift = swap ? int(48 - 16 * i) : int(16 * i);
        const uint64_t bandBits = (ifd->bitsValue >> shift) & 0xFFFF;
        if (i == 0)
          value = bandBits;
        else if (bandBits != value)
          return false;
      }
    } else {
      std::vector<uint16_t> perBand(static_cast<size_t>(count));
      if (ifd->bitsValue > uint64_t(INT64_MAX) || !file.Read(int64_t(ifd->bitsValue), perBand.data(), int(count * 2)))
        return false;
      for (uint64_t i = 0; i < count; ++i) {
        const uint16_t bandBits = Swap16(perBand[i]);
        if (i == 0)
          value = bandBits;
        else if (bandBits != value)
          return false;
      }
    }
  }
  if (value != 1 && value != 4 && value != 8 && value != 16) return false;
  bits = int32_t(value);
  bytesPerSample = bits / 8;
  colorCount = 1 << bits;
  return true;
}

bool TBaseTif::SetWidthHeight(TIFIFD* ifd) {
  if (ifd->width == 0 || ifd->height == 0 || ifd->width > uint64_t(INT_MAX) || ifd->height > uint64_t(INT_MAX))
    return false;
  width = int32_t(ifd->width);
  height = int32_t(ifd->height);
  return true;
}

// With no photometric tag one band is taken as grey with black at zero (1) and several bands as
// RGB (2).
bool TBaseTif::DecodeColorSpace(TIFIFD* ifd) {
  if (ifd->photometric == kAbsentPhotometric)
    photometric = bands == 1 ? 1 : 2;
  else
    photometric = int32_t(ifd->photometric & 0xFFFF);
  return true;
}

bool TBaseTif::SetPlaneParm(TIFIFD* ifd) {
  // A single band is treated as planar whatever the tag says, since both layouts are then the
  // same. For several bands just the value 2 means separate planes; 1 or a missing tag means
  // interleaved samples.
  if (bands == 1) {
    planarFlag = 1;
    planeCount = 1;
  } else if (ifd->planar == 2) {
    planarFlag = 1;
    planeCount = bands;
  } else {
    planarFlag = 0;
    planeCount = 1;
  }
  return true;
}

// An image must be described by strips or by tiles; both or neither is refused. Byte counts are
// optional, but when present they must match the offsets in number. They serve for this check
// alone: read lengths come from NeededBytes.
bool TBaseTif::SetStripFlag(TIFIFD* ifd) {
  const bool strips = ifd->stripOffsets != 0 || ifd->stripOffsetsCount != 0;
  const bool tiles = ifd->tileWidth != 0 || ifd->tileLength != 0 || ifd->tileOffsets != 0 || ifd->tileOffsetsCount != 0;
  if (strips == tiles) return false;
  stripped = strips ? 1 : 0;
  uint64_t counts, countsCount, offsetsCount;
  if (strips) {
    if (ifd->stripOffsetsCount == 0 || ifd->stripOffsets == 0) return false;
    counts = ifd->stripByteCounts;
    countsCount = ifd->stripByteCountsCount;
    offsetsCount = ifd->stripOffsetsCount;
  } else {
    if (!ifd->tileWidth || !ifd->tileLength || !ifd->tileOffsets || !ifd->tileOffsetsCount) return false;
    counts = ifd->tileByteCounts;
    countsCount = ifd->tileByteCountsCount;
    offsetsCount = ifd->tileOffsetsCount;
  }
  if ((counts != 0 || countsCount != 0) && (counts == 0 || countsCount != offsetsCount)) return false;
  return true;
}

bool TBaseTif::SetTilesParm(TIFIFD* ifd) {
  uint64_t blockW, rows, offsetsCount;
  if (stripped) {
    offsetsCount = ifd->stripOffsetsCount;
    blockW = uint64_t(width);
    // RowsPerStrip may be far larger than the image (4294967295 is the TIFF way to say one strip),
    // so it is cut to the height before it becomes a 32-bit block height.
    if (ifd->rowsPerStrip != 0)
      rows = ifd->rowsPerStrip < uint64_t(height) ? ifd->rowsPerStrip : uint64_t(height);
    else
      rows = uint64_t(height) / offsetsCount;  // zero with more strips than rows: refused below
    blocksAcross = 1;
  } else {
    offsetsCount = ifd->tileOffsetsCount;
    blockW = ifd->tileWidth;
    rows = ifd->tileLength;
    if (blockW > uint64_t(INT_MAX) || rows > uint64_t(INT_MAX)) return false;
    // Rounded up, so a part tile at the right edge counts: width 1000 with tiles of 256 gives
    // (1000 + 255) / 256 = 4.
    blocksAcross = int32_t((uint64_t(width) + blockW - 1) / blockW);
  }
  if (rows == 0 || blockW == 0) return false;
  blockWidth = int32_t(blockW);
  blockHeight = int32_t(rows);
  blocksDown = int32_t((uint64_t(height) + rows - 1) / rows);
  // With separate planes the offsets of all planes share one array: 60 offsets for 3 planes give
  // 20 blocks each.
  const uint64_t perPlane = planarFlag ? offsetsCount / uint64_t(planeCount) : offsetsCount;
  if (perPlane == 0 || perPlane > uint64_t(INT_MAX)) return false;
  // An offsets array must fit in the file before anything is allocated for it.
  if (offsetsCount > 1 && offsetsCount > uint64_t(file.GetSize()) / (bigTiff ? 8 : 4)) return false;
  offsetsPerPlane = int32_t(perPlane);
  uint64_t rowBytes;
  // Each block row starts on a whole byte: 10 pixels of 1 bit take 2 bytes, 5 pixels of 4 bits
  // take 3.
  switch (bits) {
    case 1: rowBytes = (blockW + 7) / 8; break;
    case 4: rowBytes = (blockW + 1) / 2; break;
    case 8: rowBytes = blockW; break;
    default: rowBytes = blockW * 2; break;
  }
  if (!planarFlag) rowBytes *= uint64_t(bands);
  // A block is read in one transfer of at most INT_MAX bytes.
  if (rowBytes > uint64_t(INT_MAX) || rowBytes * rows > uint64_t(INT_MAX)) return false;
  bytesPerBlockRow = int32_t(rowBytes);
  bytesPerBlock = int32_t(rowBytes * rows);
  return true;
}

bool TBaseTif::NewPlanes() {
  FreePlanes();
  // The trailing parentheses set all pointers to null, so that FreePlanes can run after a failure
  // part way through the loop.
  planes = new (std::nothrow) TTifPlane*[size_t(planeCount)]();
  if (!planes) return false;
  for (int i = 0; i < planeCount; ++i) {
    planes[i] = new (std::nothrow) TTifPlane();
    if (!planes[i] || !planes[i]->Init(0, offsetsPerPlane)) return false;
  }
  return true;
}

// The last block row counts just the image rows left in it: height 600 with blocks of 256 gives 3
// block rows, the last with 600 - 512 = 88 rows. A file that ends right after those rows is thus
// accepted.
int64_t TBaseTif::NeededBytes(int blockRow) const {
  if (blockRow == blocksDown - 1) return int64_t(height - (blocksDown - 1) * blockHeight) * bytesPerBlockRow;
  return bytesPerBlock;
}

bool TBaseTif::ReadTilesOffsets(TIFIFD* ifd) {
  const uint64_t total = stripped ? ifd->stripOffsetsCount : ifd->tileOffsetsCount;
  const uint64_t where = stripped ? ifd->stripOffsets : ifd->tileOffsets;
  const int64_t size = file.GetSize();
  const uint64_t blocks = uint64_t(blocksDown) * uint64_t(blocksAcross);
  // A lone offset is held in the directory entry itself, so the tag value is the block position
  // and no array is read.
  if (total == 1) {
    if (blocks != 1) return false;
    planes[0]->offsets[0] = where;
  } else {
    // More offsets than blocks are accepted and the surplus is not used; fewer would leave blocks
    // without a position.
    if (uint64_t(offsetsPerPlane) < blocks) return false;
    const uint64_t entry = bigTiff ? 8 : 4;
    const uint64_t perPlaneBytes = uint64_t(offsetsPerPlane) * entry;
    // All arrays must lie in the file; each is read in one transfer.
    if (perPlaneBytes > uint64_t(INT_MAX) || where > uint64_t(size) ||
        perPlaneBytes * uint64_t(planeCount) > uint64_t(size) - where)
      return false;
    std::vector<uint8_t> raw(static_cast<size_t>(perPlaneBytes));
    for (int p = 0; p < planeCount; ++p) {
      // The planes' arrays follow one another, so plane p starts p * perPlaneBytes after the
      // first.
      if (!file.Read(int64_t(where + uint64_t(p) * perPlaneBytes), raw.data(), int(perPlaneBytes))) return false;
      uint64_t* out = planes[p]->offsets;
      for (int i = 0; i < offsetsPerPlane; ++i) {
        if (bigTiff) {
          uint64_t v;
          std::memcpy(&v, raw.data() + size_t(i) * 8, 8);
          out[i] = Swap64(v);
        } else {
          uint32_t v;
          std::memcpy(&v, raw.data() + size_t(i) * 4, 4);
          out[i] = Swap32(v);
        }
      }
    }
  }
  for (int p = 0; p < planeCount; ++p)
    for (int r = 0; r < blocksDown; ++r) {
      const uint64_t needed = uint64_t(NeededBytes(r));
      for (int c = 0; c < blocksAcross; ++c) {
        const uint64_t at = planes[p]->offsets[size_t(r) * size_t(blocksAcross) + size_t(c)];
        // The offset is compared with the size before the subtraction, which would otherwise wrap
        // around in unsigned arithmetic. GetBlock depends on this check, as it does not test the
        // offsets again.
        if (at > uint64_t(size) || needed > uint64_t(size) - at) return false;
      }
    }
  return true;
}

// The order matters: the plane layout needs the band count, and SetTilesParm needs the size, the
// planes and the strip flag. It in turn gives offsetsPerPlane, by which NewPlanes sizes the arrays
// that ReadTilesOffsets fills. Only uncompressed data passes: compression 1 or no tag.
bool TBaseTif::DecodeIfd(TIFIFD* ifd) {
  if (!ifd) return false;
  if (!SetBandParm(ifd) || !SetWidthHeight(ifd) || !DecodeColorSpace(ifd) || !SetPlaneParm(ifd) ||
      !SetStripFlag(ifd))
    return false;
  colorMapOffset = ifd->colorMap > uint64_t(INT64_MAX) ? 0 : int64_t(ifd->colorMap);
  if (!SetTilesParm(ifd)) return false;
  if (ifd->compression != 0 && ifd->compression != 1) return false;
  return NewPlanes() && ReadTilesOffsets(ifd);
}

// Divides the caller's buffer evenly among the planes and gives each a window on the file;
// 3,000,000 bytes for 3 planes make 1,000,000 each. Call it after a successful Open and before
// GetPixel, which fails on a plane without a window.
bool TBaseTif::CreateBufFile(int size, uint8_t* buffer, void** ownerSlot, void* ownerTag) {
  if (!planes || !buffer || size <= 0) return false;
  int64_t share = planarFlag ? size / planeCount : size;
  const int64_t fileSize = file.GetSize();
  if (share > fileSize) share = fileSize;
  // The largest sample is a 16-bit word, so a window must hold at least two bytes.
  if (share < 2) return false;
  for (int i = 0; i < planeCount; ++i) {
    delete planes[i]->window;
    planes[i]->window =
        new (std::nothrow) TBufFile(&file, int(share), buffer + int64_t(i) * share, ownerSlot, ownerTag);
    if (!planes[i]->window) return false;
  }
  return true;
}

// Turns a pixel into a block number within its plane and a byte offset within that block. With
// tiles of 256, four across, pixel (300, 70) falls in block 1 at column 44, row 70. Output
// pointers that are null are skipped.
bool TBaseTif::ImageToFileOffset(int x, int y, int* block, int* offset, uint8_t* mask, int* shift) {
  if (x < 0 || y < 0 || x >= width || y >= height || blockHeight <= 0 || blockWidth <= 0) return false;
  int b = y / blockHeight;
  if (!stripped) {
    b = b * blocksAcross + x / blockWidth;
    x %= blockWidth;
  }
  const int row = y % blockHeight;
  int64_t sx = x;
  if (!planarFlag) sx *= bands;
  int64_t at = int64_t(row) * bytesPerBlockRow;
  uint8_t m = 0xFF;
  int s = 0;
  switch (bits) {
    // The leftmost pixel is the highest bit: sample 10 is in byte 1 with mask 0x20 and shift 5. In
    // the 4-bit case the even sample is the high half of its byte.
    case 1: at += sx / 8; m = uint8_t(0x80 >> (sx % 8)); s = int(7 - sx % 8); break;
    case 4:
      at += sx / 2;
      if (sx % 2 == 0) { m = 0xF0; s = 4; } else { m = 0x0F; s = 0; }
      break;
    case 8: at += sx; break;
    case 16: at += 2 * sx; break;
    default: return false;
  }
  if (block) *block = b;
  if (offset) *offset = int(at);
  if (mask) *mask = m;
  if (shift) *shift = s;
  return true;
}

// Gives the raw byte or the swapped 16-bit word; for depths under 8 bits the byte still holds
// several pixels, and GetPixel cuts out the right one.
bool TBaseTif::ReadByteOrWordFromTile(TTifPlane* plane, int block, int offset, int* value) {
  if (!plane || !plane->window || !plane->offsets || !value || block < 0 || block >= offsetsPerPlane) return false;
  const int64_t at = int64_t(plane->offsets[block]) + offset;
  if (bits == 16) {
    uint16_t word;
    if (!plane->window->ReadWordToWord(at, &word)) return false;
    *value = Swap16(word);
    return true;
  }
  return plane->window->ReadByteToInt(at, value);
}

bool TBaseTif::GetPixel(int x, int y, int band, int* value) {
  if (!value || band < 0 || band >= bands || !planes) return false;
  int block = 0, offset = 0, shift = 0;
  uint8_t mask = 0xFF;
  if (!ImageToFileOffset(x, y, &block, &offset, &mask, &shift)) return false;
  TTifPlane* plane;
  if (planarFlag) {
    plane = Plane(band);
  } else {
    plane = planes[0];
    // Interleaved samples of a pixel lie side by side: with 16 bits, band 2 is 4 bytes past band
    // 0.
    offset += band * bytesPerSample;
  }
  int sample = 0;
  if (!ReadByteOrWordFromTile(plane, block, offset, &sample)) return false;
  *value = bits < 8 ? (sample & mask) >> shift : sample;
  return true;
}

bool TBaseTif::ReadPalette(RGBQUAD* palette) {
  if (!palette || colorMapOffset == 0 || bits > 8) return false;
  const int n = colorCount > 256 ? 256 : colorCount;
  // A TIFF colour map lists all reds, then all greens, then all blues as 16-bit values. With n =
  // 16, colour 5 takes entries 5, 21 and 37, and the high byte of each is kept.
  std::vector<uint16_t> values(static_cast<size_t>(3 * n));
  if (!file.Read(colorMapOffset, values.data(), int(values.size() * 2))) return false;
  for (int i = 0; i < n; ++i) {
    palette[i].rgbRed = BYTE(Swap16(values[size_t(i)]) >> 8);
    palette[i].rgbGreen = BYTE(Swap16(values[size_t(n + i)]) >> 8);
    palette[i].rgbBlue = BYTE(Swap16(values[size_t(2 * n + i)]) >> 8);
  }
  return true;
}

// Spreads the grey levels over 0 to 255: with 4 bits the step is 17, so index 5 gives 85 when
// rising and 170 when falling. At 16 bits the palette is left untouched.
void TBaseTif::SetGrayPalette(RGBQUAD* palette) {
  if (!palette) return;
  const bool rising = photometric == 1;
  int n, step;
  switch (bits) {
    case 8: n = 256; step = 1; break;
    case 4: n = 16; step = 17; break;
    case 1: n = 2; step = 255; break;
    default: return;
  }
  for (int i = 0; i < n; ++i) {
    const int v = rising ? i * step : 255 - i * step;
    SetRGBQuad(v, v, v, &palette[i]);
  }
}

bool TTifFile::GetBlock(int row, int col, char* buffer, int length) {
  if (!buffer || !planes || row < 0 || col < 0 || row >= blocksDown || col >= blocksAcross) return false;
  // Packed pixels are unpacked to one byte each, so the buffer must hold blockWidth * blockHeight
  // bytes rather than the packed size. This path goes through GetPixel and so needs the windows of
  // CreateBufFile.
  if (bits == 1 || bits == 4) {
    if (bands != 1) return false;
    if (int64_t(length) < int64_t(blockWidth) * blockHeight) return false;
    const int x0 = col * blockWidth, y0 = row * blockHeight;
    for (int r = 0; r < blockHeight; ++r)
      for (int c = 0; c < blockWidth; ++c) {
        int v = 0;
        if (!GetPixel(x0 + c, y0 + r, 0, &v)) return false;
        buffer[int64_t(r) * blockWidth + c] = char(v);
      }
    return true;
  }
  if (int64_t(length) < int64_t(planeCount) * bytesPerBlock) return false;
  const int block = col + row * blocksAcross;
  // Plane p starts at p * share, which depends on the length passed in and not on the block size:
  // 300000 bytes for 3 planes place them 100000 apart. The length check above ensures that a share
  // holds at least one full block.
  const int share = planarFlag ? length / planeCount : length;
  // The last strip or tile row may hold only the rows that remain.
  const int64_t needed = NeededBytes(row);
  for (int p = 0; p < planeCount; ++p) {
    char* out = buffer + int64_t(p) * share;
    if (!file.Read(int64_t(planes[p]->offsets[block]), out, int(needed))) return false;
    // Clears what the file did not fill, so that rows below the image and spare room hold zeros
    // instead of old buffer content.
    if (needed < share) std::memset(out + needed, 0, size_t(share - needed));
  }
  // The file's bytes were read as they are, so big-endian samples are swapped in place across all
  // planes at once.
  if (bits == 16 && swap) {
    const int64_t words = (int64_t(share) * (planarFlag ? planeCount : 1)) / 2;
    for (int64_t i = 0; i < words; ++i) {
      uint16_t w;
      std::memcpy(&w, buffer + i * 2, 2);
      w = uint16_t((w >> 8) | (w << 8));
      std::memcpy(buffer + i * 2, &w, 2);
    }
  }
  return true;
}

}  // namespace kst
