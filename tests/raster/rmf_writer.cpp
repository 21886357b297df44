/*
 * Builds a container file in memory as one byte string and moves such strings to and from disk.
 * Layout works on three buffers: the file, its header and its addition. As sections are appended,
 * their offsets and lengths are noted in the header or addition buffer, so these two can be copied
 * into place only after the last section. Contours become bytes in MetricRecord, and numbers go
 * through Put32 and PutDouble, which fix the byte order whatever the machine.
 */
#include "raster/rmf_writer.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace rmftest {

// Overwrites four bytes in place and grows the string with zeros when the field ends past it, so a
// caller may append by writing at size(). 0x00575352 is stored as 52 53 57 00.
void Put32(std::string& bytes, size_t at, uint32_t v) {
  if (bytes.size() < at + 4) bytes.resize(at + 4, '\0');
  for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}
void PutDouble(std::string& bytes, size_t at, double v) {
  uint64_t u;
  std::memcpy(&u, &v, 8);
  Put32(bytes, at, uint32_t(u));
  Put32(bytes, at + 4, uint32_t(u >> 32));
}
// The bytes at..at+3 must exist, as nothing is grown here. The uint8_t cast keeps a byte of 0x80
// or more from being sign-extended into the higher bits.
uint32_t Get32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(bytes[at + size_t(i)])) << (8 * i);
  return v;
}
double GetDouble(const std::string& bytes, size_t at) {
  uint64_t u = uint64_t(Get32(bytes, at)) | uint64_t(Get32(bytes, at + 4)) << 32;
  double v;
  std::memcpy(&v, &u, 8);
  return v;
}

std::string MetricRecord(const std::vector<Contour>& contours) {
  // The 16 bytes are three words and the first contour's descriptor, at 12. Later contours append
  // a descriptor of their own. Contours of 4 and 3 points take 16 + 32 + 4 + 24 = 76 bytes. At
  // least one contour is needed, since the count stored is size minus one.
  std::string r(16, '\0');
  Put32(r, 0, 0x7FFE7FFE);
  Put32(r, 8, uint32_t(contours.size() - 1));  // subobject count in the low 16 bits, flags 0
  for (size_t k = 0; k < contours.size(); ++k) {
    size_t desc = k == 0 ? 12 : r.size();
    if (k > 0) r.resize(r.size() + 4, '\0');
    Put32(r, desc, uint32_t(contours[k].size()) << 16);  // zero word, then the 16-bit count
    for (auto [x, y] : contours[k]) {
      size_t at = r.size();
      Put32(r, at, uint32_t(x));
      Put32(r, at + 4, uint32_t(y));
    }
  }
  // Written last, when the record has its final size.
  Put32(r, 4, uint32_t(r.size()));
  return r;
}

namespace {

// Rounds up, with at least one block: 100 by 256 gives 1, 300 by 256 gives (300 + 255) / 256 = 2.
int Blocks(int32_t size, int32_t block) { return size < block ? 1 : int((size + block - 1) / block); }

}  // namespace

std::string Layout(const Image& im) {
  const bool units = im.scheme != Scheme::kPlain;
  const uint64_t unit = units ? 256 : 1;
  // An image smaller than a block shrinks the block to itself: height 100 with block 256 gives bh
  // 100 and a last row of 100. Height 300 keeps 256 and leaves a last row of 44.
  const int32_t bh = im.height < im.blockHeight ? im.height : im.blockHeight;
  const int32_t bw = im.width < im.blockWidth ? im.width : im.blockWidth;
  const int rows = Blocks(im.height, im.blockHeight), columns = Blocks(im.width, im.blockWidth);
  const int32_t cutH = im.height % bh ? im.height % bh : bh;
  const int32_t cutW = im.width % bw ? im.width % bw : bw;
  const uint32_t count = uint32_t(rows * columns);

  std::string f(320, '\0');
  std::string h(320, '\0');
  std::string a(320, '\0');
  // Palette at byte 320 (unit 2), 1024 bytes; block table at byte 1344 (unit 6).
  const uint64_t paletteAt = units ? 512 : 320;
  const uint64_t tableAt = units ? 1536 : 1344;
  f.resize(paletteAt + 1024, '\0');
  for (size_t i = 0; i < im.palette.size() && i < 256; ++i) Put32(f, paletteAt + 4 * i, im.palette[i]);
  f.resize(tableAt + 8 * count, '\0');
  // Blocks beyond the table are dropped, and entries not given stay zero.
  for (size_t i = 0; i < im.blocks.size() && i < count; ++i) {
    Put32(f, tableAt + 8 * i, im.blocks[i].first);
    Put32(f, tableAt + 8 * i + 4, im.blocks[i].second);
  }
  PutDouble(a, 200, im.meterX);
  PutDouble(a, 208, im.meterY);
  // Each appended record starts at the end of the file, rounded up to the
  // offset unit; its offset goes to the header or the addition.
  uint64_t additionAt = 0;
  for (Part part : im.appended) {
    // With one block the table ends at 1352 in the plain scheme and the first section starts
    // there. In units of 256 it ends at 1544, so the section gets unit 7, byte 1792.
    const uint64_t at = (f.size() + unit - 1) / unit;
    f.resize(at * unit, '\0');
    switch (part) {
      case Part::kAddition:
        additionAt = at;
        f.resize(f.size() + 320, '\0');  // filled below, once complete
        break;
      case Part::kFlags:
        Put32(h, 212, uint32_t(at));
        Put32(h, 216, uint32_t(im.flags.size()));
        f.append(im.flags.begin(), im.flags.end());
        break;
      case Part::kBorder: {
        std::string r = MetricRecord(im.border);
        Put32(h, 88, uint32_t(at));
        Put32(h, 92, uint32_t(r.size()));
        f += r;
        break;
      }
      case Part::kGivenBorder: {
        std::string r = MetricRecord(im.border);
        Put32(a, 164, uint32_t(at));
        Put32(a, 168, uint32_t(r.size()));
        f += r;
        break;
      }
      case Part::kMask: {
        std::string r = MetricRecord(im.mask);
        Put32(a, 0, uint32_t(at));
        Put32(a, 4, uint32_t(r.size()));
        f += r;
        break;
      }
      case Part::kLimits: {
        // Room for 256 doubles, the length stored in the addition.
        std::string r(2048, '\0');
        for (size_t i = 0; i < im.limits.size(); ++i) PutDouble(r, 8 * i, im.limits[i]);
        Put32(a, 120, uint32_t(at));
        Put32(a, 124, 2048);
        f += r;
        break;
      }
    }
  }
  // If kAddition was not asked for, additionAt is still 0 and these bytes land in the header's
  // place, where the header copy below replaces them.
  std::memcpy(&f[additionAt * unit], a.data(), 320);

  // Header fields by offset.
  Put32(h, 0, im.label);
  Put32(h, 4, im.scheme == Scheme::kBig ? 0x201 : 0x200);
  Put32(h, 52, uint32_t(im.bits));
  Put32(h, 56, uint32_t(im.height));
  Put32(h, 60, uint32_t(im.width));
  Put32(h, 64, uint32_t(columns));
  Put32(h, 68, uint32_t(rows));
  Put32(h, 72, uint32_t(bh));
  Put32(h, 76, uint32_t(bw));
  Put32(h, 80, uint32_t(cutH));
  Put32(h, 84, uint32_t(cutW));
  Put32(h, 96, uint32_t(paletteAt / unit));
  Put32(h, 100, 1024);
  Put32(h, 104, uint32_t(tableAt / unit));
  Put32(h, 108, 8 * count);
  Put32(h, 124, uint32_t(im.mapType));
  Put32(h, 128, uint32_t(im.projection));
  Put32(h, 132, uint32_t(im.epsg));
  PutDouble(h, 136, im.scale);
  PutDouble(h, 144, im.precision);
  PutDouble(h, 152, im.scale / im.precision);
  PutDouble(h, 160, im.locationX);
  PutDouble(h, 168, im.locationY);
  h[228] = char(im.scheme == Scheme::kFactor ? 8 : 0);
  h[244] = 1;  // location given
  Put32(h, 312, uint32_t(additionAt));
  Put32(h, 316, 320);
  // Lengths as at the last header write.
  const uint64_t length = units ? (f.size() + 255) / 256 : f.size();
  Put32(h, 8, uint32_t(length));
  Put32(h, 220, uint32_t(im.scheme == Scheme::kBig ? length : f.size()));
  std::memcpy(&f[0], h.data(), 320);
  return f;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out);
}

// A file that cannot be opened reads as an empty string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace rmftest
