#include "common/map_writer.h"

#include <cstring>

namespace kst::test {

void Put32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4, 0);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

uint32_t Get32(const std::vector<unsigned char>& b, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(b.at(at + i)) << (8 * i);
  return v;
}

void PutDouble(std::vector<unsigned char>& b, size_t at, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  Put32(b, at, static_cast<uint32_t>(bits));
  Put32(b, at + 4, static_cast<uint32_t>(bits >> 32));
}

void PutText(std::vector<unsigned char>& b, size_t at, const std::string& text) {
  if (b.size() < at + text.size() + 1) b.resize(at + text.size() + 1, 0);
  std::memcpy(b.data() + at, text.data(), text.size());
}

void PutWide(std::vector<unsigned char>& b, size_t at, const std::string& utf8) {
  // ASCII and two-byte UTF-8 sequences are enough for the fixtures.
  size_t o = at;
  for (size_t i = 0; i < utf8.size(); ++i) {
    unsigned c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0xC0 && i + 1 < utf8.size()) {
      c = ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F);
    }
    if (b.size() < o + 2) b.resize(o + 2, 0);
    b[o] = static_cast<unsigned char>(c);
    b[o + 1] = static_cast<unsigned char>(c >> 8);
    o += 2;
  }
}

std::vector<unsigned char> BuildPassport(const PassportLayout& l) {
  const uint32_t n = static_cast<uint32_t>(l.sheets.size());
  std::vector<unsigned char> b(848 + n * 1728, 0);
  Put32(b, 0, l.signature);
  Put32(b, 4, 848);
  Put32(b, 8, static_cast<uint32_t>(l.version));
  Put32(b, 12, l.mark);
  Put32(b, 16, static_cast<uint32_t>(l.count >= 0 ? l.count : static_cast<int32_t>(n)));
  Put32(b, 20, static_cast<uint32_t>(l.mapState));
  b[24] = l.scaleTable;
  b[25] = l.codePage;
  b[27] = l.precision;
  b[28] = l.precisionType;
  PutDouble(b, 32, l.zeroX);
  PutDouble(b, 40, l.zeroY);
  Put32(b, 80, 208);
  PutText(b, 84, l.mapName);
  Put32(b, 116, static_cast<uint32_t>(l.scale));
  Put32(b, 120, static_cast<uint32_t>(l.epsg));
  Put32(b, 124, static_cast<uint32_t>(l.ellipsoid));
  Put32(b, 128, static_cast<uint32_t>(l.heightSystem));
  Put32(b, 132, static_cast<uint32_t>(l.projection));
  Put32(b, 136, static_cast<uint32_t>(l.coordinateSystem));
  Put32(b, 148, static_cast<uint32_t>(l.frameKind));
  PutDouble(b, 240, l.scaleFactor);
  Put32(b, 152, static_cast<uint32_t>(l.mapType));
  Put32(b, 156, static_cast<uint32_t>(l.deviceCapability));
  Put32(b, 160, static_cast<uint32_t>(l.dataProjection));
  Put32(b, 168, static_cast<uint32_t>(l.placeKind));
  PutText(b, 288, l.rscName);
  Put32(b, 548, static_cast<uint32_t>(l.rscState));
  Put32(b, 632, static_cast<uint32_t>(l.epsg));
  for (uint32_t i = 0; i < n; ++i) {
    const PassportSheetLayout& s = l.sheets[i];
    const size_t r = 848 + i * 1728;
    Put32(b, r, 0x7F7F7F7F);
    Put32(b, r + 4, static_cast<uint32_t>(s.recordCount));
    Put32(b, r + 8, static_cast<uint32_t>(s.storedNumber));
    for (int k = 0; k < 4; ++k) PutDouble(b, r + 16 + 8 * k, s.frame[k]);
    Put32(b, r + 96, 544);
    PutText(b, r + 100, s.nomenclature);
    PutText(b, r + 132, s.name);
    PutText(b, r + 164, s.registerFile);
    for (int k = 0; k < 8; ++k) PutDouble(b, r + 424 + 8 * k, s.corners[k]);
    Put32(b, r + 96 + 456, static_cast<uint32_t>(s.registerFlag1));
    Put32(b, r + 96 + 460, static_cast<uint32_t>(s.registerFlag2));
    PutText(b, r + 96 + 468, s.registerDate1);
    PutText(b, r + 96 + 504, s.registerDate2);
    PutText(b, r + 640, s.date);
    PutText(b, r + 656, s.headFile);
    PutText(b, r + 920, s.metricFile);
    PutText(b, r + 1184, s.semanticsFile);
    PutText(b, r + 1448, s.graphicsFile);
    b[r + 1713] = s.fileFlags;
  }
  const uint32_t namesAt = 848 + n * 1728;
  const uint32_t namesLength = 1032 + n * 1536;
  if (l.namesRecord) {
    b.resize(namesAt + namesLength, 0);
    Put32(b, namesAt, 0x7E7E7E7E);
    Put32(b, namesAt + 4, namesLength);
    PutWide(b, namesAt + 8, l.wideRscName);
    PutWide(b, namesAt + 520, l.wideMapName);
    for (uint32_t i = 0; i < n; ++i) {
      const size_t s = namesAt + 1032 + i * 1536;
      PutWide(b, s, l.sheets[i].wideNomenclature);
      PutWide(b, s + 512, l.sheets[i].wideName);
      PutWide(b, s + 1024, l.sheets[i].wideFile);
    }
    Put32(b, 824, namesAt);
    Put32(b, 828, namesLength);
  }
  if (!l.codeTable.empty()) {
    const uint32_t at = l.codeTableOffset ? l.codeTableOffset : n * 3264 + 1880;
    b.resize(at + 48 + l.codeTable.size(), 0);
    Put32(b, at, 0x7EEE7EEE);
    Put32(b, at + 4, static_cast<uint32_t>(48 + l.codeTable.size()));
    std::memcpy(b.data() + at + 48, l.codeTable.data(), l.codeTable.size());
    Put32(b, 816, at);
    Put32(b, 820, static_cast<uint32_t>(48 + l.codeTable.size()));
  }
  return b;
}

}  // namespace kst::test
