/*
 * Builds the files of a map as byte vectors and writes them to disk. BuildSheetFiles lays a
 * sheet's objects out as head, metric, semantics and graphics images, and BuildPassport makes the
 * file that names them. WriteSheetMap joins the two: it builds the sheets first, because the
 * passport carries their record counts and graphics flags. The Put functions extend a buffer with
 * zeros when a field lies past its end, so fields can be filled in any order.
 */
#include "common/map_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace kst::test {

// Stores the low byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void Put32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4, 0);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

uint32_t Get32(const std::vector<unsigned char>& b, size_t at) {
  uint32_t v = 0;
  // at() throws std::out_of_range when the four bytes are not all there.
  for (int i = 0; i < 4; ++i) v |= uint32_t(b.at(at + i)) << (8 * i);
  return v;
}

void PutDouble(std::vector<unsigned char>& b, size_t at, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  // The low half goes first, which makes the eight bytes a little-endian double.
  Put32(b, at, static_cast<uint32_t>(bits));
  Put32(b, at + 4, static_cast<uint32_t>(bits >> 32));
}

void PutText(std::vector<unsigned char>& b, size_t at, const std::string& text) {
  // The extra byte is the terminating zero. It is not written, only left from the zero-filled
  // buffer, so the place must not have held longer text.
  if (b.size() < at + text.size() + 1) b.resize(at + text.size() + 1, 0);
  std::memcpy(b.data() + at, text.data(), text.size());
}

void PutWide(std::vector<unsigned char>& b, size_t at, const std::string& utf8) {
  // ASCII and two-byte UTF-8 sequences are enough for the fixtures.
  size_t o = at;
  for (size_t i = 0; i < utf8.size(); ++i) {
    unsigned c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0xC0 && i + 1 < utf8.size()) {
      // For example, D0 9A gives (0x10 << 6) | 0x1A = 0x041A, stored as 1A 04.
      c = ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F);
    }
    if (b.size() < o + 2) b.resize(o + 2, 0);
    b[o] = static_cast<unsigned char>(c);
    b[o + 1] = static_cast<unsigned char>(c >> 8);
    o += 2;
  }
}

void SetTransverseMercator(PassportLayout& l, double axisDegrees) {
  l.mapType = 15;
  l.projection = 17;
  l.coordinateSystem = 2;
  l.ellipsoid = 9;
  l.dataProjection = 1;
  l.scaleFactor = 1;
  l.falseEasting = 500000;
  // The passport keeps the axis in radians: 27 degrees become about 0.4712.
  l.axisMeridian = axisDegrees * 3.14159265358979323846 / 180;
}

void SetUtm(PassportLayout& l, double axisDegrees) {
  // Comes first, since the lines below replace the map type and scale that it sets.
  SetTransverseMercator(l, axisDegrees);
  l.mapType = 11;
  l.scaleFactor = 0.9996;
}

void SetUtmZone35(PassportLayout& l) {
  // Zone 35 has its axis at 35 * 6 - 183 = 27 degrees.
  SetUtm(l, 27);
  l.dataProjection = 0;
  l.zoneNumber = 35;
}

namespace {

// Writes the bytes as the whole file (nothing when it cannot be made).
void WriteWhole(const std::string& path, const std::vector<unsigned char>& bytes) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return;
  // Empty input still leaves an empty file, as fopen has already created it.
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
}

}  // namespace

std::string WriteUtm35Map(const std::string& folder, const std::vector<unsigned char>& rsc) {
  PassportLayout l;
  l.mapName = "Utm";
  l.rscName = "map.rsc";
  l.scale = 10000;
  l.placeKind = 1;
  SetUtmZone35(l);
  l.sheets = {SheetFilesLayout("0101")};
  // The inner braces are one sheet without objects; its head, metric and semantics files are still
  // written.
  const std::string name = WriteSheetMap(folder, "utm.sit", l, {{}});
  WriteWhole(folder + "/map.rsc", rsc);
  return name;
}

std::vector<unsigned char> BuildPassport(const PassportLayout& l) {
  const uint32_t n = static_cast<uint32_t>(l.sheets.size());
  // The fixed part is an 848-byte head and 1728 bytes for each sheet; the names record and the
  // code table extend the buffer later. Fields not set below stay zero.
  std::vector<unsigned char> b(848 + n * 1728, 0);
  Put32(b, 0, l.signature);
  Put32(b, 4, 848);
  Put32(b, 8, static_cast<uint32_t>(l.version));
  Put32(b, 12, l.mark);
  // A negative count stands for the real number of sheets; any other is stored as given, even when
  // it disagrees with the sheets that follow.
  Put32(b, 16, static_cast<uint32_t>(l.count >= 0 ? l.count : static_cast<int32_t>(n)));
  Put32(b, 20, static_cast<uint32_t>(l.mapState));
  b[24] = l.scaleTable;
  b[25] = l.codePage;
  b[27] = l.precision;
  b[28] = l.precisionType;
  PutDouble(b, 32, l.zeroX);
  PutDouble(b, 40, l.zeroY);
  for (int k = 0; k < 4; ++k) PutDouble(b, 48 + 8 * k, l.mapFrame[k]);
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
  Put32(b, 172, static_cast<uint32_t>(l.zoneNumber));
  PutDouble(b, 192, l.axisMeridian);
  PutDouble(b, 224, l.falseEasting);
  PutDouble(b, 232, l.falseNorthing);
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
  // The names record follows the last sheet record: with two sheets it starts at 848 + 3456 = 4304
  // and takes 1032 + 3072 = 4104 bytes.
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
    // The head points to the record by offset and length; both stay zero when there is none.
    Put32(b, 824, namesAt);
    Put32(b, 828, namesLength);
  }
  if (!l.codeTable.empty()) {
    // The default place is where the names record ends, whether or not it is written: for one
    // sheet 3264 + 1880 = 5144, which is 2576 + 2568. An explicit offset must lie past what is
    // already built, because the resize below also sets the end of the file.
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

namespace {

void Put16(std::vector<unsigned char>& b, size_t at, uint16_t v) {
  if (b.size() < at + 2) b.resize(at + 2, 0);
  b[at] = static_cast<unsigned char>(v);
  b[at + 1] = static_cast<unsigned char>(v >> 8);
}

void PutBig32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4, 0);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

// Zeros fill a gap up to the wanted position. The record goes to the end of the file, so callers
// pass a position no smaller than the current size.
void Append(std::vector<unsigned char>& file, uint64_t at, const std::vector<unsigned char>& record) {
  if (file.size() < at) file.resize(at, 0);
  file.insert(file.end(), record.begin(), record.end());
}

}  // namespace

std::vector<unsigned char> MetricRecord(const SheetObjectLayout& o) {
  const uint32_t n = static_cast<uint32_t>(o.points.size() / 2);
  // A 16-byte head, then 8 bytes a point: two points without padding make 32. The points must come
  // in pairs, as both the length and the count rest on half their number.
  const uint32_t length = 16 + n * 8 + o.metricPad;
  std::vector<unsigned char> r(length, 0);
  if (o.bigEndian) {
    PutBig32(r, 0, 0x7FFE7FFE);
    PutBig32(r, 4, length);
    // The count takes two bytes in either byte order, so a record can state at most 65535 points.
    r[14] = static_cast<unsigned char>(n >> 8);
    r[15] = static_cast<unsigned char>(n);
    for (size_t i = 0; i < o.points.size(); ++i) PutBig32(r, 16 + i * 4, static_cast<uint32_t>(o.points[i]));
  } else {
    Put32(r, 0, 0x7FFE7FFE);
    Put32(r, 4, length);
    Put16(r, 14, static_cast<uint16_t>(n));
    for (size_t i = 0; i < o.points.size(); ++i) Put32(r, 16 + i * 4, static_cast<uint32_t>(o.points[i]));
  }
  return r;
}

std::vector<unsigned char> SemanticsRecord(uint32_t length, unsigned char fill) {
  if (length < 8) length = 8;
  std::vector<unsigned char> r(length, fill);
  Put16(r, 0, 0x7FFF);
  // The 16-bit length field holds 0xFFFF as a mark that the real length follows in 32 bits. A
  // length of 65535 itself therefore takes the long form, while 65534 is the largest short one,
  // whose bytes from 4 on keep the fill.
  if (length >= 0xFFFF) {
    Put16(r, 2, 0xFFFF);
    Put32(r, 4, length);
  } else {
    Put16(r, 2, static_cast<uint16_t>(length));
  }
  return r;
}

std::vector<unsigned char> GraphicsRecord(uint32_t length, unsigned char fill) {
  // The head fields below take 12 bytes, so a shorter record could not hold them; the fill remains
  // from byte 12 on.
  if (length < 12) length = 12;
  std::vector<unsigned char> r(length, fill);
  Put32(r, 0, 0x7FFF7FFE);
  Put32(r, 4, length);
  Put16(r, 8, 0);
  Put16(r, 10, 0);
  return r;
}

std::vector<unsigned char> OneElementGraphic(uint16_t function, std::vector<uint32_t> params) {
  // The element's length counts its own 4-byte head: two parameters give 12, and a record of 24.
  // It is stored in a single byte, so at most 62 parameters fit (252).
  const uint32_t element = 4 + 4 * static_cast<uint32_t>(params.size());
  std::vector<unsigned char> r(12 + element, 0);
  Put32(r, 0, 0x7FFF7FFE);
  Put32(r, 4, static_cast<uint32_t>(r.size()));
  r[8] = 1;
  r[12] = static_cast<unsigned char>(element);
  r[14] = static_cast<unsigned char>(function);
  for (size_t i = 0; i < params.size(); ++i) Put32(r, 16 + 4 * i, params[i]);
  return r;
}

SheetFilesImage BuildSheetFiles(const std::vector<SheetObjectLayout>& objects, bool withGraphics) {
  SheetFilesImage f;
  const uint32_t n = static_cast<uint32_t>(objects.size());
  // Slot 0 is the head of the file itself and is filled last; object number k, counted from 1, has
  // the 48 bytes at 48 * k.
  f.head.assign(48 * (n + 1), 0);
  uint32_t nextKey = 1;
  // These opening bytes also keep the first record away from offset 0, which in an object's slot
  // means that it has no such record.
  f.metric = {'D', 'A', 'T', 0, 0, 0, 0, 0};
  f.semantics = {'S', 'E', 'M', 0};
  f.graphics = {'D', 'R', 'W', 0, 0, 0, 0, 0};
  for (uint32_t i = 0; i < n; ++i) {
    const SheetObjectLayout& o = objects[i];
    const uint32_t number = i + 1;
    const size_t h = 48 * number;
    const uint32_t key = o.key ? o.key : number;
    // Stays one above the largest key used: given keys 0, 10, 0 become 1, 10, 3, and the next key
    // is 11.
    nextKey = std::max(nextKey, key + 1);
    // The slots form a chain with 0 at both ends: for three objects the next numbers are 2, 3, 0
    // and the previous ones 0, 1, 2.
    Put32(f.head, h + 0, number < n ? number + 1 : 0);
    Put32(f.head, h + 4, number > 1 ? number - 1 : 0);
    Put16(f.head, h + 8, o.local);
    Put16(f.head, h + 10, o.code);
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    for (size_t p = 0; p + 1 < o.points.size(); p += 2) {
      // The first point sets all four bounds, so the initial zeros do not widen a box lying away
      // from the origin. An object without points keeps a zero box.
      if (p == 0 || o.points[p] < x1) x1 = o.points[p];
      if (p == 0 || o.points[p] > x2) x2 = o.points[p];
      if (p == 0 || o.points[p + 1] < y1) y1 = o.points[p + 1];
      if (p == 0 || o.points[p + 1] > y2) y2 = o.points[p + 1];
    }
    Put32(f.head, h + 12, static_cast<uint32_t>(x1));
    Put32(f.head, h + 16, static_cast<uint32_t>(y1));
    Put32(f.head, h + 20, static_cast<uint32_t>(x2));
    Put32(f.head, h + 24, static_cast<uint32_t>(y2));
    Put32(f.head, h + 28, key);
    Put16(f.head, h + 34, o.state);
    // A requested position inside the data already written moves to its end; one beyond it leaves
    // a gap of zeros.
    uint64_t metricAt = o.metricAt ? std::max<uint64_t>(o.metricAt, f.metric.size()) : f.metric.size();
    if (o.noMetric) metricAt = 0;
    else Append(f.metric, metricAt, MetricRecord(o));
    f.metricAt.push_back(metricAt);
    Put32(f.head, h + 40, static_cast<uint32_t>(metricAt));
    uint64_t semAt = 0, drawAt = 0;
    if (!o.semantics.empty()) {
      semAt = f.semantics.size();
      Append(f.semantics, semAt, o.semantics);
    }
    if (!o.graphics.empty()) {
      drawAt = f.graphics.size();
      Append(f.graphics, drawAt, o.graphics);
    }
    f.semanticsAt.push_back(semAt);
    f.graphicsAt.push_back(drawAt);
    Put32(f.head, h + 36, static_cast<uint32_t>(semAt));
    Put32(f.head, h + 44, static_cast<uint32_t>(drawAt));
  }
  PutText(f.head, 0, "HDR");
  Put32(f.head, 4, n);
  Put32(f.head, 8, n ? 1 : 0);
  Put32(f.head, 12, n);
  Put32(f.head, 16, nextKey);
  Put16(f.head, 44, 0x0700);
  Put16(f.head, 46, 0x414E);
  // A size of 8 means that no object added graphics. The cleared image tells WriteSheetMap to
  // write no graphics file and leave its flag alone.
  if (f.graphics.size() == 8 && !withGraphics) f.graphics.clear();
  return f;
}

PassportSheetLayout SheetFilesLayout(const std::string& base) {
  PassportSheetLayout s;
  s.nomenclature = "M-" + base;
  s.name = base;
  s.registerFile = base;
  s.headFile = base + ".hdr";
  s.metricFile = base + ".dat";
  s.semanticsFile = base + ".sem";
  s.graphicsFile = base + ".gra";
  // Bit 0x08 is left out here; WriteSheetMap adds it when there is a graphics image.
  s.fileFlags = 0x01 | 0x02 | 0x04;
  s.wideNomenclature = s.nomenclature;
  s.wideName = base;
  s.wideFile = base;
  return s;
}

std::string WriteSheetMap(const std::string& folder, const std::string& mapFile, PassportLayout layout,
                          const std::vector<std::vector<SheetObjectLayout>>& sheets, bool withGraphics) {
  // Sheets are matched by index up to the shorter list; a layout without an object list keeps its
  // passport entry but gets no files. An empty list does get them.
  for (size_t i = 0; i < layout.sheets.size() && i < sheets.size(); ++i) {
    PassportSheetLayout& s = layout.sheets[i];
    SheetFilesImage f = BuildSheetFiles(sheets[i], withGraphics);
    s.recordCount = static_cast<int32_t>(sheets[i].size());
    if (!f.graphics.empty()) s.fileFlags |= 0x08;
    auto write = [&](const std::string& name, const std::vector<unsigned char>& bytes) {
      WriteWhole(folder + "/" + name, bytes);
    };
    write(s.headFile, f.head);
    write(s.metricFile, f.metric);
    write(s.semanticsFile, f.semantics);
    if (!f.graphics.empty()) write(s.graphicsFile, f.graphics);
  }
  const std::string path = folder + "/" + mapFile;
  // Written last, since the loop above completes the record counts and flags in this function's
  // own copy of the layout.
  WriteWhole(path, BuildPassport(layout));
  return path;
}

}  // namespace kst::test
