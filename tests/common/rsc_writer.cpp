/*
 * Builds the whole byte image of a classifier file from a RscFileLayout, and adds helpers to patch
 * such an image and a ready small description. Build appends table after table to one growing
 * Image, notes the place of each in an Entry, and writes the header and its directory last, when
 * offsets and total length are known. CLS and DEF must precede SEM, which stores their offsets.
 * Put32, Put16 and PutDouble follow the layout's byte order; the LE writers and wide texts stay
 * little-endian in either case.
 */
#include "common/rsc_writer.h"

#include <cstring>
#include <stdexcept>

#include "platform/kst_text.h"

namespace kst::test {
namespace {

// Packs three letters with the first in the lowest byte, so a little-endian write keeps them in
// reading order: "OBJ" is 0x004A424F, stored as 4F 42 4A 00.
constexpr uint32_t Tag(const char* t) {
  return uint32_t(uint8_t(t[0])) | uint32_t(uint8_t(t[1])) << 8 | uint32_t(uint8_t(t[2])) << 16;
}

uint32_t Swap32(uint32_t v) { return __builtin_bswap32(v); }

// A growing file image. "Turned" writes use the file's byte order; plain
// writes are always little-endian (fields a reader leaves as stored).
class Image {
 public:
  explicit Image(bool bigEndian) : big_(bigEndian) {}
  std::vector<uint8_t> bytes;

  size_t size() const { return bytes.size(); }
  // Only grows the image, and fills with zeros, so gaps and fields that are not written read as
  // zero. The writers need it before they store through bytes[at].
  void Reserve(size_t end) {
    if (bytes.size() < end) bytes.resize(end, 0);
  }
  void PutLE32(size_t at, uint32_t v) {
    Reserve(at + 4);
    for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(v >> (8 * i));
  }
  void PutLE16(size_t at, uint16_t v) {
    Reserve(at + 2);
    bytes[at] = uint8_t(v);
    bytes[at + 1] = uint8_t(v >> 8);
  }
  // Swapping first and then writing the low byte first leaves the value big-endian: 0x01020304
  // becomes 0x04030201 and lands as 01 02 03 04.
  void Put32(size_t at, uint32_t v) { PutLE32(at, big_ ? Swap32(v) : v); }
  void Put16(size_t at, uint16_t v) { PutLE16(at, big_ ? uint16_t(v << 8 | v >> 8) : v); }
  void PutDouble(size_t at, double d) {
    uint64_t v;
    // The bits are copied in host order, so the result matches the other writers on a
    // little-endian host.
    std::memcpy(&v, &d, 8);
    if (big_) v = __builtin_bswap64(v);
    Reserve(at + 8);
    std::memcpy(&bytes[at], &v, 8);
  }
  void Put8(size_t at, uint8_t v) {
    Reserve(at + 1);
    bytes[at] = v;
  }
  void PutBytes(size_t at, const void* data, size_t n) {
    Reserve(at + n);
    // With n = 0 the position may equal the size, where bytes[at] does not exist.
    if (n) std::memcpy(&bytes[at], data, n);
  }
  // 8-bit text in a fixed field of n bytes: at most n - 1 bytes and NULs.
  void PutText(size_t at, const std::string& utf8, size_t n, int codePage) {
    std::string t = Utf16ToCodePage(Utf8ToUtf16(utf8), codePage);
    // Both code pages used here take one byte a character, so the cut cannot split one: a
    // 40-character name in a 32-byte field keeps 31 characters and a NUL.
    if (t.size() > n - 1) t.resize(n - 1);
    Reserve(at + n);
    std::memset(&bytes[at], 0, n);
    std::memcpy(&bytes[at], t.data(), t.size());
  }
  // Wide text in a fixed field of n bytes (little-endian UTF-16, never turned).
  void PutWide(size_t at, const std::string& utf8, size_t n) {
    std::u16string w = Utf8ToUtf16(utf8);
    // Counted in UTF-16 units, less one for the closing NUL: a 512-byte field holds 255 units.
    size_t max = n / 2 - 1;
    if (w.size() > max) w.resize(max);
    Reserve(at + n);
    std::memset(&bytes[at], 0, n);
    for (size_t i = 0; i < w.size(); ++i) PutLE16(at + 2 * i, w[i]);
  }
  // Starts a table: b = (length + 20) rounded down to 16, tag at b - 4.
  size_t BeginTable(const char* tag, bool turnedTag) {
    // A file of 328 bytes gives 348, rounded down to 336, with the tag at 332. The new table
    // starts 5 to 20 bytes behind the old end, so the 4-byte tag cannot overlap earlier data.
    size_t b = (size() + 20) / 16 * 16;
    Reserve(b);
    if (turnedTag)
      Put32(b - 4, Tag(tag));
    else
      PutLE32(b - 4, Tag(tag));
    return b;
  }
  bool big() const { return big_; }

 private:
  bool big_;
};

// Place, byte length and record count of one table, as the directory stores them. An entry left at
// zeros stands for a table that was not written.
struct Entry {
  uint32_t offset = 0, length = 0, count = 0;
};

// Length of a value-key record: 80 fixed bytes, then the full name with its NUL, rounded up to 4.
// "Shallow water" has 13 units, so 80 + 28 = 108; an empty name adds nothing.
size_t ValueKeyLength(const RscValueLayout& v) {
  if (v.fullName.empty()) return 80;
  size_t bytes = (Utf8ToUtf16(v.fullName).size() + 1) * 2;
  return 80 + (bytes + 3) / 4 * 4;
}

}  // namespace

// Reads little-endian whatever the file's byte order, so a turned field of a big-endian image
// comes back with its bytes swapped.
uint32_t ReadU32(const std::vector<uint8_t>& bytes, size_t offset) {
  if (offset + 4 > bytes.size()) throw std::out_of_range("ReadU32");
  return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
         uint32_t(bytes[offset + 3]) << 24;
}

// The counterpart of ReadU32 for patching a built image. It changes bytes in place and throws
// rather than growing the image.
void WriteU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  if (offset + 4 > bytes.size()) throw std::out_of_range("WriteU32");
  for (int i = 0; i < 4; ++i) bytes[offset + i] = uint8_t(value >> (8 * i));
}

// Returns the finished image. The tables are written in a fixed sequence, each behind the end of
// the previous one, so every record loop must leave the image reaching its last record's end
// before the next BeginTable measures the size.
std::vector<uint8_t> RscFileLayout::Build() const {
  Image f(bigEndian);
  const int ansi = kCodePage1251;
  const int conv = koi8 ? kCodePageKoi8r : kCodePage1251;  // fields a reader converts
  // Keeps the 328 header bytes free, so that the first table starts behind them; they are filled
  // in at the end.
  f.Reserve(328);

  Entry obj, sem, cls, def, posE, seg, lim, par, prn, pal, txt, iml, grsE, tab;
  Entry cmy, l3d, p3d, frm, fnm, dsj;
  uint32_t hdrOffset = 0;

  if (withHdr) {
    // Without a BeginTable call, the tag stands at 328 and the data at 332, directly behind the
    // header. The block takes 1024 bytes and ends at 1356.
    hdrOffset = 332;
    f.PutLE32(328, Tag("HDR"));
    f.PutWide(332 + 4, description, 512);
    f.PutWide(332 + 516, wideType, 128);
    f.PutWide(332 + 644, computer, 256);
    f.Reserve(332 + 1024);
    f.PutBytes(332 + 900, saveDate.data(), std::min<size_t>(saveDate.size(), 16));
  }
  size_t tabAt = 0;
  if (withTab) {
    // Behind the HDR block the tag goes straight to its end at 1356 and the data to 1360;
    // BeginTable would have moved the data on to 1376.
    tabAt = withHdr ? 1360 : f.BeginTable("TAB", true);
    if (withHdr) f.Put32(1356, Tag("TAB"));
    f.Reserve(tabAt + 72);
    // Room for six offset, length and count triples of 12 bytes, filled in once the extension
    // tables are written.
    tab = {uint32_t(tabAt), 72, 1};
  }

  // OBJ
  obj.offset = uint32_t(f.BeginTable("OBJ", true));
  {
    size_t at = obj.offset;
    for (size_t i = 0; i < kinds.size(); ++i) {
      const RscKindLayout& k = kinds[i];
      // A zero code marks a deleted kind only behind the first fifteen places; such a record keeps
      // its place, so later kinds keep their numbers.
      bool deleted = k.code == 0 && i >= 15;
      size_t nrel = deleted ? 0 : k.relations.size();
      // One 16-byte relation slot is kept even when there are no relations: none and one both give
      // 112 bytes, three give 144.
      uint32_t len = uint32_t(96 + 16 * std::max<size_t>(nrel, 1));
      f.Put32(at, len);
      f.Put32(at + 4, k.code);
      f.Put32(at + 8, uint32_t(i + 1));
      // A zero ident is replaced by one made from the place: the first kind gets 1001.
      f.Put32(at + 12, k.ident ? k.ident : uint32_t(i + 1 + 1000));
      f.PutText(at + 16, k.key, 32, ansi);
      f.PutText(at + 48, deleted ? std::string("Deleted") : k.name, 32, conv);
      f.Put8(at + 80, k.local);
      f.Put8(at + 81, k.layer);
      f.Put8(at + 82, k.scaleFlag);
      f.Put8(at + 83, k.lowBound);
      // The upper bound is stored as its distance from 15, so a bound of 15 is written as 0.
      f.Put8(at + 84, uint8_t(15 - k.highBound));
      f.Put8(at + 85, k.extLocal);
      f.Put8(at + 86, k.direction);
      f.Put8(at + 87, k.semanticDepend);
      f.Put16(at + 88, k.seriesNumber);
      f.Put8(at + 90, uint8_t(nrel));
      f.Put8(at + 91, k.pressFlag);
      f.Put8(at + 92, k.scaleLimit);
      f.Put8(at + 93, k.pressLimit);
      f.Put8(at + 94, k.boundInclusion);
      // The writes above may stop short of the record's end, for instance when the relation slot
      // is empty.
      f.Reserve(at + len);
      for (size_t r = 0; r < nrel; ++r) {
        size_t ra = at + 96 + 16 * r;
        f.Put32(ra, k.relations[r].labelIdent);
        f.Put32(ra + 4, k.relations[r].semanticCode);
        // This word and the half after it stay little-endian in a big-endian file, unlike the two
        // codes before them.
        f.PutLE32(ra + 8, k.relations[r].word);
        f.PutLE16(ra + 12, k.relations[r].half);
        f.Put8(ra + 15, k.relations[r].limit);
      }
      at += len;
    }
    obj.length = uint32_t(at - obj.offset);
    obj.count = uint32_t(kinds.size());
  }

  // CLS: for each semantic with values, entries then value-key records.
  std::vector<uint32_t> clsOffsets(semantics.size(), 0);
  cls.offset = uint32_t(f.BeginTable("CLS", true));
  {
    size_t at = cls.offset;
    for (size_t s = 0; s < semantics.size(); ++s) {
      const auto& values = semantics[s].values;
      if (values.empty()) continue;
      // Absolute file offset, for the SEM record. Zero can mean "no values" because no table
      // starts inside the header.
      clsOffsets[s] = uint32_t(at);
      for (const auto& v : values) {
        f.Put32(at, v.code);
        f.PutText(at + 4, v.name, 32, conv);
        at += 36;
      }
      // The key records follow all the 36-byte entries of the same semantic, in the same order of
      // values.
      if (valueKeys) {
        for (const auto& v : values) {
          size_t len = ValueKeyLength(v);
          f.Put32(at, uint32_t(len));
          f.Put32(at + 4, v.code);
          // An empty key falls back to the decimal code, so value 2 gets the key "2".
          f.PutText(at + 8, v.key.empty() ? std::to_string(v.code) : v.key, 72, ansi);
          f.Reserve(at + len);
          if (len > 80) f.PutWide(at + 80, v.fullName, len - 80);
          at += len;
        }
      }
      // Counts values only: the key records add to the table's length but not to its count.
      cls.count += uint32_t(values.size());
    }
    cls.length = uint32_t(at - cls.offset);
  }

  // DEF
  std::vector<uint32_t> defOffsets(semantics.size(), 0);
  def.offset = uint32_t(f.BeginTable("DEF", true));
  {
    size_t at = def.offset;
    for (size_t s = 0; s < semantics.size(); ++s) {
      if (semantics[s].limits.empty()) continue;
      // Noted like the CLS offsets; a semantic without limits keeps 0 and adds no records.
      defOffsets[s] = uint32_t(at);
      for (const auto& l : semantics[s].limits) {
        f.Put32(at, l.kind);
        f.Put32(at + 4, semantics[s].code);
        f.PutDouble(at + 8, l.minimum);
        f.PutDouble(at + 16, l.byDefault);
        f.PutDouble(at + 24, l.maximum);
        at += 32;
        ++def.count;
      }
    }
    def.length = uint32_t(at - def.offset);
  }

  // SEM
  sem.offset = uint32_t(f.BeginTable("SEM", true));
  for (size_t s = 0; s < semantics.size(); ++s) {
    const auto& m = semantics[s];
    // Records of 84 bytes stand in list order, so the index s also finds the CLS and DEF offsets
    // gathered above.
    size_t at = sem.offset + 84 * s;
    f.Put32(at, m.code);
    f.Put16(at + 4, m.type);
    f.Put8(at + 6, m.repeat);
    f.Put8(at + 7, m.service);
    f.PutText(at + 8, m.name, 32, conv);
    f.PutText(at + 40, m.key, 16, ansi);
    f.PutText(at + 56, m.unit, 8, conv);
    f.Put16(at + 64, m.size);
    f.Put8(at + 66, m.decimals);
    f.Put8(at + 67, m.flags);
    f.Put32(at + 68, clsOffsets[s]);
    // The count is written only with an offset, so a semantic without values has both words zero.
    f.Put32(at + 72, clsOffsets[s] ? uint32_t(m.values.size()) : 0);
    f.Put32(at + 76, defOffsets[s]);
    f.Put32(at + 80, defOffsets[s] ? uint32_t(m.limits.size()) : 0);
  }
  f.Reserve(sem.offset + 84 * semantics.size());
  sem.length = uint32_t(84 * semantics.size());
  sem.count = uint32_t(semantics.size());

  // POS
  posE.offset = uint32_t(f.BeginTable("POS", true));
  {
    size_t at = posE.offset;
    for (const auto& p : pos) {
      size_t n = p.obligatory.size() + p.possible.size();
      // An entry that lists no semantics is left out and not counted, so the table's count can be
      // lower than the size of pos.
      if (n == 0) continue;
      // Order words are written only for two or more semantics. Two codes with an order take 16 +
      // 8 + 8 = 32 bytes, without it 24.
      bool withOrder = !p.order.empty() && n > 1;
      uint32_t len = uint32_t(16 + 4 * n + (withOrder ? 4 * n : 0));
      f.Put32(at, len);
      f.Put32(at + 4, p.code);
      f.Put8(at + 8, p.local);
      f.Put16(at + 12, uint16_t(p.obligatory.size()));
      f.Put16(at + 14, uint16_t(p.possible.size()));
      size_t c = at + 16;
      for (auto v : p.obligatory) f.Put32(c, v), c += 4;
      for (auto v : p.possible) f.Put32(c, v), c += 4;
      // Order words are not turned; those missing from a short order are written as 0.
      if (withOrder)
        for (size_t i = 0; i < n; ++i) f.PutLE32(c + 4 * i, i < p.order.size() ? p.order[i] : 0);
      f.Reserve(at + len);
      at += len;
      ++posE.count;
    }
    posE.length = uint32_t(at - posE.offset);
  }

  // SEG with its layer-extension block.
  seg.offset = uint32_t(f.BeginTable("SEG", true));
  {
    size_t at = seg.offset;
    for (const auto& l : layers) {
      size_t k = l.semantics.size();
      // As in OBJ, one slot is kept for an empty list: a layer with no semantics or with one takes
      // 60 bytes.
      uint32_t len = uint32_t(56 + 4 * std::max<size_t>(k, 1));
      f.Put32(at, len);
      f.PutText(at + 4, l.name, 32, conv);
      f.PutText(at + 36, l.key, 16, ansi);
      f.Put8(at + 52, l.number);
      f.Put8(at + 53, l.order);
      f.Put16(at + 54, uint16_t(k));
      f.Reserve(at + len);
      for (size_t i = 0; i < k; ++i) f.Put32(at + 56 + 4 * i, l.semantics[i]);
      at += len;
    }
    seg.length = uint32_t(at - seg.offset);
    seg.count = uint32_t(layers.size());
    size_t items = 0;
    for (const auto& l : layers)
      if (!l.seekSemantics.empty()) ++items;
    // The extension starts right at the end of SEG, without a table tag before it, and SEG's
    // length and count leave it out. Its words are little-endian in either byte order.
    if (items) {
      f.PutLE32(at, 0x00534953);
      // The length includes the 16-byte head: two layers with seek semantics give 112.
      f.PutLE32(at + 4, uint32_t(16 + 48 * items));
      f.PutLE32(at + 8, uint32_t(items));
      f.PutLE32(at + 12, 0);
      size_t it = at + 16;
      for (const auto& l : layers) {
        if (l.seekSemantics.empty()) continue;
        f.PutText(it, l.key, 16, ansi);
        f.Reserve(it + 48);
        // An item has room for four codes; further ones are dropped and unused places stay zero.
        for (size_t i = 0; i < 4 && i < l.seekSemantics.size(); ++i) f.PutLE32(it + 32 + 4 * i, l.seekSemantics[i]);
        it += 48;
      }
    }
  }

  // PAR: one record per kind.
  par.offset = uint32_t(f.BeginTable("PAR", true));
  {
    size_t at = par.offset;
    for (size_t i = 0; i < kinds.size(); ++i) {
      const auto& k = kinds[i];
      // A kind without a function, or a deleted one, still gets a record: 12 bytes with function 0
      // and one zero word. That keeps PAR at one record for each kind.
      bool sign = k.function != 0 && !(k.code == 0 && i >= 15);
      uint32_t len = sign ? uint32_t(8 + 4 * k.params.size()) : 12;
      f.Put32(at, len);
      // The same number, counted from 1, that the kind's OBJ record carries at offset 8.
      f.Put16(at + 4, uint16_t(i + 1));
      f.Put16(at + 6, sign ? k.function : 0);
      f.Reserve(at + len);
      if (sign)
        for (size_t w = 0; w < k.params.size(); ++w) f.Put32(at + 8 + 4 * w, k.params[w]);
      at += len;
    }
    par.length = uint32_t(at - par.offset);
    par.count = uint32_t(kinds.size());
  }

  // LIM
  lim.offset = uint32_t(f.BeginTable("LIM", true));
  {
    size_t at = lim.offset;
    for (const auto& s : series) {
      size_t a = s.gates1.size(), b = s.gates2.size();
      // With two semantics the table has a cell for each pair of gates, with one semantic a cell
      // for each gate.
      size_t tableBytes = b ? a * b : a;
      // Rounded up to 8, which keeps the doubles of the next record aligned. For 3 and 2 gates: 32
      // + 40 + 6 = 78, so 80.
      uint32_t len = uint32_t((32 + 8 * (a + b) + tableBytes + 7) / 8 * 8);
      f.Put32(at, len);
      f.Put32(at + 4, s.code);
      f.Put8(at + 8, s.local);
      f.Put32(at + 16, s.semantic1);
      f.Put16(at + 20, uint16_t(a));
      f.Put16(at + 22, s.default1);
      f.Put32(at + 24, s.semantic2);
      f.Put16(at + 28, uint16_t(b));
      f.Put16(at + 30, s.default2);
      size_t g = at + 32;
      for (double v : s.gates1) f.PutDouble(g, v), g += 8;
      for (double v : s.gates2) f.PutDouble(g, v), g += 8;
      f.Reserve(at + len);
      // A table shorter than the gates call for leaves its last cells zero, and surplus cells are
      // dropped.
      for (size_t t = 0; t < tableBytes && t < s.table.size(); ++t) f.Put8(g + t, s.table[t]);
      at += len;
      ++lim.count;
    }
    lim.length = uint32_t(at - lim.offset);
  }

  // PRN: only kinds with a print sign; absent when there are none.
  {
    bool any = false;
    for (const auto& k : kinds) any |= k.printFunction != 0;
    // When no kind has a print sign, not even a tag is written and the directory entry stays zero.
    if (any) {
      prn.offset = uint32_t(f.BeginTable("PRN", true));
      size_t at = prn.offset;
      for (size_t i = 0; i < kinds.size(); ++i) {
        const auto& k = kinds[i];
        if (!k.printFunction) continue;
        uint32_t len = uint32_t(8 + 4 * k.printParams.size());
        f.Put32(at, len);
        // Kinds without a print sign are skipped, so this number, not the record's position, ties
        // the record to its kind.
        f.Put16(at + 4, uint16_t(i + 1));
        f.Put16(at + 6, k.printFunction);
        f.Reserve(at + len);
        for (size_t w = 0; w < k.printParams.size(); ++w) f.Put32(at + 8 + 4 * w, k.printParams[w]);
        at += len;
        ++prn.count;
      }
      prn.length = uint32_t(at - prn.offset);
    }
  }

  // PAL
  pal.offset = uint32_t(f.BeginTable("PAL", true));
  for (size_t p = 0; p < palettes.size(); ++p) {
    // A palette is 256 colour words and a 32-byte name, 1056 bytes; colours not given stay zero.
    size_t at = pal.offset + 1056 * p;
    f.Reserve(at + 1056);
    for (size_t c = 0; c < 256 && c < palettes[p].colors.size(); ++c) f.PutLE32(at + 4 * c, palettes[p].colors[c]);
    f.PutText(at + 1024, palettes[p].name, 32, conv);
  }
  pal.length = uint32_t(1056 * palettes.size());
  pal.count = uint32_t(palettes.size());

  // TXT
  txt.offset = uint32_t(f.BeginTable("TXT", true));
  for (size_t i = 0; i < fonts.size(); ++i) {
    size_t at = txt.offset + 72 * i;
    f.PutText(at, fonts[i].face, 32, ansi);
    f.PutText(at + 32, fonts[i].name, 32, conv);
    f.Put32(at + 64, fonts[i].code);
    f.Put8(at + 68, fonts[i].attribute);
    f.Put8(at + 69, fonts[i].charset);
    f.Reserve(at + 72);
  }
  txt.length = uint32_t(72 * fonts.size());
  txt.count = uint32_t(fonts.size());

  // GRS
  grsE.offset = uint32_t(f.BeginTable("GRS", true));
  {
    size_t at = grsE.offset;
    for (const auto& g : grs) {
      // A group without items takes no record and is not counted.
      if (g.items.empty()) continue;
      size_t itemsLen = 0;
      // Each item is 12 bytes and its parameters: items of 1 and 3 parameters take 16 + 24, so
      // their record is 60 bytes.
      for (const auto& it : g.items) itemsLen += 12 + 4 * it.params.size();
      f.Put32(at, uint32_t(20 + itemsLen));
      f.Put32(at + 4, g.group);
      f.Put32(at + 8, g.semantic);
      f.Put32(at + 12, uint32_t(g.items.size()));
      f.Put32(at + 16, g.keyValue);
      size_t it = at + 20;
      for (const auto& item : g.items) {
        f.Put32(it, uint32_t(12 + 4 * item.params.size()));
        f.Put32(it + 4, item.word);
        f.Put32(it + 8, item.function);
        for (size_t w = 0; w < item.params.size(); ++w) f.Put32(it + 12 + 4 * w, item.params[w]);
        it += 12 + 4 * item.params.size();
      }
      f.Reserve(it);
      at = it;
      ++grsE.count;
    }
    grsE.length = uint32_t(at - grsE.offset);
  }

  // IML: absent when empty.
  if (!libraries.empty()) {
    iml.offset = uint32_t(f.BeginTable("IML", true));
    for (size_t i = 0; i < libraries.size(); ++i) {
      size_t at = iml.offset + 120 * i;
      f.PutText(at, libraries[i].file, 80, ansi);
      f.PutText(at + 80, libraries[i].name, 32, conv);
      f.Put32(at + 112, libraries[i].code);
      f.Put32(at + 116, 0);
    }
    iml.length = uint32_t(120 * libraries.size());
    iml.count = uint32_t(libraries.size());
  }

  // The six extension tables are found through TAB, so without it none of them is written, even
  // when the layout has formulas or classes.
  if (withTab) {
    if (withCmy) {
      cmy.offset = uint32_t(f.BeginTable("CMY", true));
      f.Reserve(cmy.offset + 1024);
      cmy.length = 1024;
      cmy.count = 1;
    }
    if (!formulas.empty()) {
      frm.offset = uint32_t(f.BeginTable("FRM", true));
      size_t at = frm.offset;
      for (const auto& fm : formulas) {
        // Bodies are stored as given, without padding, so the next record can start at an odd
        // offset.
        uint32_t len = uint32_t(8 + fm.body.size());
        f.Put32(at, len);
        f.Put32(at + 4, fm.code);
        f.PutBytes(at + 8, fm.body.data(), fm.body.size());
        at += len;
        ++frm.count;
      }
      frm.length = uint32_t(at - frm.offset);
    }
    // The two tables are written as a pair: if one list is empty, its table has an offset but zero
    // length and count.
    if (!libraries3d.empty() || !refers3d.empty()) {
      l3d.offset = uint32_t(f.BeginTable("L3D", true));
      size_t at = l3d.offset;
      for (const auto& lib : libraries3d) {
        f.Put32(at, 304);
        f.PutText(at + 4, lib.fileName, 256, kCodePage1251);
        f.PutText(at + 260, lib.name, 32, kCodePage1251);
        f.Put32(at + 292, uint32_t(lib.code));
        f.Reserve(at + 304);
        at += 304;
      }
      l3d.length = uint32_t(at - l3d.offset);
      l3d.count = uint32_t(libraries3d.size());
      p3d.offset = uint32_t(f.BeginTable("P3D", true));
      at = p3d.offset;
      for (const auto& r : refers3d) {
        f.Put32(at, 32);
        f.PutLE16(at + 4, r.object);
        f.PutLE16(at + 6, 10);
        f.Put32(at + 8, uint32_t(r.code));
        f.Put32(at + 12, uint32_t(r.level));
        f.Put32(at + 16, r.key);
        f.Put32(at + 28, uint32_t(r.distance));
        f.Reserve(at + 32);
        at += 32;
      }
      p3d.length = uint32_t(at - p3d.offset);
      p3d.count = uint32_t(refers3d.size());
    }
    if (withFnm) {
      fnm.offset = uint32_t(f.BeginTable("FNM", true));
      struct Rec { uint32_t key; std::string text; };
      // Names grouped by section. The key is the kind's number from 1, the semantic's code, the
      // layer's index from 0 or the class ident; sections 3, 6 and 7 stay empty.
      std::vector<Rec> sections[8];
      for (size_t i = 0; i < kinds.size(); ++i)
        if (!kinds[i].fullName.empty()) sections[0].push_back({uint32_t(i + 1), kinds[i].fullName});
      for (const auto& m : semantics) {
        if (!m.fullName.empty()) sections[1].push_back({m.code, m.fullName});
        if (!m.wideKey.empty()) sections[5].push_back({m.code, m.wideKey});
      }
      for (size_t i = 0; i < layers.size(); ++i)
        if (!layers[i].fullName.empty()) sections[2].push_back({uint32_t(i), layers[i].fullName});
      for (const auto& c : classes)
        if (!c.fullName.empty()) sections[4].push_back({c.ident, c.fullName});
      // Records start behind the head of eight length and count pairs, which is filled in as each
      // section ends.
      size_t at = fnm.offset + 64;
      uint32_t counted = 64;
      for (int s = 0; s < 8; ++s) {
        // Sections 1..5 have their head words and records turned; 6..8 do not.
        bool turned = s < 5;
        size_t start = at;
        for (const auto& r : sections[s]) {
          std::u16string w = Utf8ToUtf16(r.text);
          // Includes the closing NUL but no padding: a name of 5 units takes 8 + 12 = 20 bytes.
          uint32_t len = uint32_t(8 + (w.size() + 1) * 2);
          if (turned) {
            f.Put32(at, len);
            f.Put32(at + 4, r.key);
          } else {
            f.PutLE32(at, len);
            f.PutLE32(at + 4, r.key);
          }
          f.Reserve(at + len);
          for (size_t i = 0; i < w.size(); ++i) f.PutLE16(at + 8 + 2 * i, w[i]);
          at += len;
        }
        uint32_t sectionLength = uint32_t(at - start);
        // The first ten head words (pairs 1..5) are turned.
        if (s < 5) {
          f.Put32(fnm.offset + 8 * s, sectionLength);
          f.Put32(fnm.offset + 8 * s + 4, uint32_t(sections[s].size()));
        } else {
          f.PutLE32(fnm.offset + 8 * s, sectionLength);
          f.PutLE32(fnm.offset + 8 * s + 4, uint32_t(sections[s].size()));
        }
        // The wide keys of section 5 are written but not added here, so the table's length in TAB
        // can be smaller than the bytes it takes. Their own length stands in their head pair.
        if (s == 0 || s == 1 || s == 2 || s == 4) counted += sectionLength;
      }
      f.Reserve(fnm.offset + 64);
      fnm.length = counted;
      fnm.count = 1;
    }
    if (!classes.empty()) {
      // This tag is the one passed as not turned, so it stays little-endian in a big-endian file.
      dsj.offset = uint32_t(f.BeginTable("DSJ", false));
      size_t at = dsj.offset;
      // First comes one 16-byte entry for each kind, in kind order, giving its class; the class
      // records follow. The kinds are not part of the table's count.
      for (const auto& k : kinds) {
        f.Put32(at, k.classIdent);
        f.Reserve(at + 16);
        at += 16;
      }
      for (const auto& c : classes) {
        f.Put32(at, 48);
        f.PutText(at + 4, c.key, 32, ansi);
        f.Put32(at + 36, c.ident);
        f.Put32(at + 40, c.level);
        f.Put32(at + 44, c.parent);
        at += 48;
      }
      f.Reserve(at);
      dsj.length = uint32_t(at - dsj.offset);
      dsj.count = uint32_t(classes.size());
    }
    // The order fixes each table's slot: FRM, the fourth, has its triple at TAB + 36. Tables not
    // written give three zeros.
    const Entry* ext[6] = {&cmy, &l3d, &p3d, &frm, &fnm, &dsj};
    for (int i = 0; i < 6; ++i) {
      f.Put32(tabAt + 12 * i, ext[i]->offset);
      f.Put32(tabAt + 12 * i + 4, ext[i]->length);
      f.Put32(tabAt + 12 * i + 8, ext[i]->count);
    }
  }

  // Header, last, with the final length.
  f.PutLE32(0, 0);
  f.Put32(0, Tag("RSC"));
  // The header fields lie within the 328 bytes kept at the start, so the size does not change
  // after this.
  f.Put32(4, uint32_t(f.size()));
  f.Put32(8, version);
  f.Put32(12, bigEndian ? 19256u : 16718u);
  f.Put32(16, style);
  f.Put32(20, mode);
  f.Put32(24, language);
  f.Put32(28, maxKey);
  f.PutBytes(32, date.data(), std::min<size_t>(date.size(), 8));
  f.PutText(40, type, 32, conv);
  f.PutText(72, name, 32, conv);
  f.PutText(104, code, 8, ansi);
  f.Put32(112, scale);
  f.Put32(116, scaleTable);
  // The order of the pointers is the order of the directory. Fourteen triples from 120 end at 288,
  // where the single-byte fields begin; TAB's is at 276.
  const Entry* dir[14] = {&obj, &sem, &cls, &def, &posE, &seg, &lim, &par, &prn, &pal, &txt, &iml, &grsE, &tab};
  for (int i = 0; i < 14; ++i) {
    f.Put32(120 + 12 * i, dir[i]->offset);
    f.Put32(120 + 12 * i + 4, dir[i]->length);
    f.Put32(120 + 12 * i + 8, dir[i]->count);
  }
  f.Put8(288, objectCodeType);
  f.Put8(289, colourStyle);
  f.Put32(300, exampleScale);
  // Zero when there is no HDR block.
  f.PutLE32(304, hdrOffset);
  // Follows the same flag that chose conv, so this word and the encoding of the texts change
  // together.
  f.Put32(320, koi8 ? 125u : 126u);
  f.Put32(324, colourCount);
  return f.bytes;
}

// Sets the identifying fields only; the rest keep the layout's defaults until the caller changes
// them.
RscKindLayout KindLayout(uint32_t code, const std::string& key, const std::string& name, uint8_t local, uint8_t layer) {
  RscKindLayout k;
  k.code = code;
  k.key = key;
  k.name = name;
  k.local = local;
  k.layer = layer;
  return k;
}

RscSemanticLayout SemanticLayout(uint32_t code, uint16_t type, const std::string& name, const std::string& key,
                                 uint16_t size) {
  RscSemanticLayout s;
  s.code = code;
  s.type = type;
  s.name = name;
  s.key = key;
  s.size = size;
  return s;
}

// A description of nineteen kinds, two semantics and three layers, which callers can extend before
// Build. New kinds belong at the end, because a kind's number is its place in the list.
RscFileLayout SmallClassifier() {
  RscFileLayout s;
  // Fifteen service kinds come first (internal codes 1..15); 15 is the
  // sheet frame.
  for (int i = 1; i <= 15; ++i)
    s.kinds.push_back(KindLayout(1000000 + i, "S" + std::to_string(i), "Service " + std::to_string(i),
                                 i <= 6 ? uint8_t(i - 1) : 0, 0));
  // The frame has the same code as the label kind below; their localizations, 0 and 3, tell them
  // apart.
  s.kinds[14].code = 91000000;
  s.kinds[14].name = "Frame";
  s.kinds[14].function = 128;
  s.kinds[14].params = {0xF0000000u, 250};
  RscKindLayout point = KindLayout(31410000, "P1", "Колодец", 2, 1);
  point.function = 143;
  point.params = {0x000000FF, 1000};
  // Full names go only to the FNM table, so they reach the file only when withTab and withFnm are
  // set.
  point.fullName = "Колодец питьевой";
  s.kinds.push_back(point);
  RscKindLayout line = KindLayout(62131000, "L1", "Road", 0, 1);
  line.function = 128;
  line.params = {0x00808080, 500};
  s.kinds.push_back(line);
  RscKindLayout area = KindLayout(71111110, "A1", "Lake", 1, 2);
  area.function = 129;
  area.params = {0x00FF0000};
  s.kinds.push_back(area);
  RscKindLayout label = KindLayout(91000000, "T1", "Label", 3, 2);
  label.function = 142;
  label.params = {0x00000000, 0, 3000, 1};
  s.kinds.push_back(label);

  // Code 9 stands before code 4, so a semantic's place in the list does not follow from its code.
  s.semantics.push_back(SemanticLayout(9, 0, "Name", "NAME", 64));
  RscSemanticLayout depth = SemanticLayout(4, 1, "Глубина", "DEPTH", 8);
  depth.unit = "м";
  depth.decimals = 1;
  // The second value leaves texts empty on purpose of coverage: its key is written as "2" and its
  // key record is the bare 80 bytes.
  depth.values = {{1, "Shallow", "SHALLOW", "Shallow water"}, {2, "Deep", "", ""}};
  depth.limits = {{0, 0.0, 1.0, 100.0}, {18, 0.0, 2.0, 50.0}};
  s.semantics.push_back(depth);

  s.pos = {{31410000, 2, {9}, {4}, {}}, {71111110, 1, {}, {9, 4}, {2, 1}}};
  s.layers = {{"System", "SYS", 0, 0, {}, "System layer", {}},
              {"Roads", "ROADS", 1, 1, {9}, "Roads and wells", {9}},
              {"Hydrography", "HYDRO", 2, 2, {9, 4}, "", {}}};
  RscPaletteLayout palette;
  palette.name = "Main";
  // Sixteen greys from 0 to 0x00F0F0F0; Build leaves the other 240 entries zero.
  for (uint32_t c = 0; c < 16; ++c) palette.colors.push_back(c * 0x00101010u);
  s.palettes.push_back(palette);
  s.fonts = {{"Arial", "Main font", 1, 0, 204}};
  return s;
}

}  // namespace kst::test
