/*
 * Settles a name in stages, each reached only when the one before gives no answer. Web-service
 * prefixes are decided from the text alone and HOST# names are passed to ServerDataKind; any other
 * name is opened. The first read only looks for a reference, which swaps the open handle for that
 * of the target. The classifier then reads the file again from offset 0 and tries whole 32-bit
 * words, shorter byte patterns and finally the extension. The ANSI entry points convert the name
 * and join the same path.
 */
#include "document/kst_filekind.h"

#include <cstring>
#include <iterator>
#include <string>

#include "foundation/kst_folders.h"
#include "foundation/kst_prepare_file.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "server/kst_server_install.h"

namespace kst {
namespace {

// Also limits a reference: after the five bytes of ".REF " at most 1019 bytes of target name are
// seen.
constexpr size_t kHeadBytes = 1024;
constexpr size_t kPassportHead = 848;
constexpr size_t kSiteWord = 168;

HANDLE OpenForReading(const char16_t* name) {
  return OpenTheFileUn(name, static_cast<int>(kAccessRead), static_cast<int>(kShareReadWrite),
                       static_cast<int>(kOpenExisting));
}

// Built byte by byte, so the result depends on neither the alignment nor the byte order of the
// machine: 53 58 46 00 gives 0x00465853.
uint32_t Le32(const uint8_t* b) {
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// The whole word must match, so a three-letter signature also needs its zero byte. Several values
// may lead to one kind.
struct Signature {
  uint32_t value;
  uint32_t kind;
};

// The four first bytes as a little-endian word, with the byte-swapped forms
// of the classifier, exchange file, passport, raster and height matrix.
constexpr Signature kSignatures[] = {
    {0x00505350, kKindPassport}, {0x50535000, kKindPassport}, {0x5449532E, kKindDotSite},
    {0x58544953, kKindSitx},     {0x00575352, kKindRsw},      {0x52535700, kKindRsw},
    {0x54575352, kKindRswt},     {0x0057544D, kKindMtw},      {0x4D545700, kKindMtw},
    {0x0051544D, kKindMtq},      {0x004C544D, kKindMtl},      {0x0044544D, kKindMtd},
    {0x004E4954, kKindTin},      {0x00435352, kKindRsc},      {0x52534300, kKindRsc},
    {0x00465853, kKindSxf},      {0x53584600, kKindSxf},      {0x4658532E, kKindDotSxf},
    {0x694C5153, kKindBir},      {0x6469736D, kKindGdal},     {0x4654494E, kKindGdal},
};

struct Extension {
  const char16_t* text;
  uint32_t kind;
};

// Compared in this order; the first match decides.
constexpr Extension kExtensions[] = {
    {u".PCX", kKindPcx},  {u".SID", kKindGdal}, {u".JP2", kKindGdal},  {u".NTF", kKindGdal},
    {u".DXF", kKindDxf},  {u".MIF", kKindMif},  {u".030", kKindCell},  {u".000", kKindCell},
    {u".MPT", kKindMpt},  {u".JPG", kKindJpeg}, {u".JPEG", kKindJpeg}, {u".IMG", kKindImg},
    {u".PNG", kKindPng},  {u".GIF", kKindGif},  {u".PLN", kKindPln},   {u".SHP", kKindShp},
    {u".DGN", kKindDgn},  {u".PLS", kKindPls},  {u".TXT", kKindTxt},   {u".GRD", kKindGrd},
    {u".DBF", kKindDbf},  {u".XLS", kKindXls},  {u".XLSX", kKindXls},  {u".KML", kKindKml},
    {u".GML", kKindGml},  {u".MP", kKindMp},    {u".XML", kKindXml},   {u".DBM", kKindDbm},
    {u".ZIP", kKindZip},  {u".BIR", kKindBir},
};

// The table texts carry the leading dot, so this relies on SplitPath leaving it in the extension.
uint32_t KindByExtension(std::u16string_view name) {
  std::u16string extension = SplitPath(name).extension;
  for (const Extension& e : kExtensions)
    if (EqualNoCase(extension, e.text)) return e.kind;
  return kKindNone;
}

// The host flag is written on every call and reported apart from the kind, because a HOST# name
// has no kind of its own until the server is asked.
uint32_t PrefixKind(std::u16string_view name, bool& host) {
  host = StartsWithNoCase(name, u"HOST#");
  if (StartsWithNoCase(name, u"WFS#")) return kKindWfs;
  if (StartsWithNoCase(name, u"WCS#")) return kKindWcs;
  if (StartsWithNoCase(name, u"WMS#") || StartsWithNoCase(name, u"WMTS#")) return kKindWms;
  return kKindNone;
}

// Only the dollar sign and the two letters after it are compared, in upper case: "$GPG" passes,
// "$gpg" does not.
bool IsNmea(const uint8_t* b) {
  if (b[0] != '$') return false;
  static const char* const kTalkers[] = {"GP", "GL", "GN", "LG", "PG", "NG"};
  for (const char* t : kTalkers)
    if (b[1] == uint8_t(t[0]) && b[2] == uint8_t(t[1])) return true;
  return false;
}

// A PCX header: manufacturer 0x0A, a known version, run-length encoding.
bool IsPcx(const uint8_t* b) {
  return b[0] == 0x0A && (b[1] == 0 || (b[1] >= 2 && b[1] <= 5)) && b[2] == 1;
}

// The name serves only for its extension; the handle must already be open on the file to be
// judged. Exact words come before the two- and three-byte patterns, which are looser and could
// claim more files.
uint32_t KindOfOpenFile(HANDLE file, std::u16string_view name) {
  uint8_t b[4];
  size_t done = 0;
  // A file under four bytes ends here, so an empty .TXT gets kKindNone and its extension is not
  // consulted.
  if (!ReadFileAt(file, 0, b, sizeof b, &done) || done < sizeof b) return kKindNone;
  const uint32_t word = Le32(b);
  for (const Signature& s : kSignatures) {
    if (s.value != word) continue;
    // A passport word alone does not tell the two passport kinds apart, so it needs the second,
    // longer read below.
    if (s.kind != kKindPassport) return s.kind;
    // A user map's passport carries a non-zero word at 168 of its head.
    uint8_t head[kPassportHead];
    done = 0;
    // A file too short for the full 848 bytes stays a plain passport, since the word at 168 is
    // believed only after a complete read.
    if (ReadFileAt(file, 0, head, sizeof head, &done) && done == sizeof head && Le32(head + kSiteWord) != 0)
      return kKindSite;
    return kKindPassport;
  }
  if (b[0] == 'D' && b[1] == 'I' && b[2] == 'R') return kKindDir;
  if (b[0] == 'B' && b[1] == 'M') return kKindBmp;
  if (IsPcx(b)) return kKindPcx;
  // Must precede the TIFF test: these files also start with "II" and would be taken there first.
  if (b[0] == 0x49 && b[1] == 0x49 && b[2] == 0x2B) return kKindBigTiff;
  if ((b[0] == 'I' && b[1] == 'I') || (b[0] == 'M' && b[1] == 'M')) return kKindTiff;
  if (b[0] == '[') {
    if (EqualNoCase(SplitPath(name).extension, u".MPT")) return kKindMpt;
  } else {
    if (b[0] == 0xFF && b[1] == 0xD8) return kKindJpeg;
    if (b[0] == 0x80 && b[1] == 0x77) return kKind8077;
    if (b[0] == 0x78 && b[1] == 0x77) return kKind7877;
    // The file holds the bytes 00 00 27 0A; read as a little-endian word they appear reversed.
    if (word == 0x0A270000) return kKindShp;
    if (IsNmea(b)) return kKindNmea;
  }
  return KindByExtension(name);
}

}  // namespace

// Works on at most 4095 characters of the name; null gives kKindNone.
uint32_t CheckFileKind(const char16_t* name) {
  if (!name) return kKindNone;
  std::u16string_view text(name, WideLength(name, 4095));
  bool host = false;
  if (uint32_t kind = PrefixKind(text, host)) return kind;
  // Server names are answered by their connection's server.
  if (host) return ServerDataKind(name);

  FileHandle file(OpenForReading(name));
  if (!file) return kKindNone;
  uint8_t head[kHeadBytes];
  size_t done = 0;
  if (!ReadFileAt(file.Get(), 0, head, sizeof head, &done)) return kKindNone;
  static const char kReference[] = ".REF ";
  // A short read is no failure here, so the count is checked before the five bytes are compared.
  // The space belongs to the mark, and letter case does not matter: ".ref " matches too.
  if (done >= 5) {
    bool reference = true;
    for (size_t i = 0; i < 5 && reference; ++i) reference = ToUpperLatin(char(head[i])) == kReference[i];
    if (reference) {
      // A reference: the rest of the text, up to a zero byte, is the UTF-8
      // name of the file that is examined instead (one step, never a chain).
      const char* start = reinterpret_cast<const char*>(head) + 5;
      // The buffer has no terminating zero of its own, so the search stops at the bytes really
      // read: a 25-byte file yields at most 20.
      size_t length = strnlen(start, done - 5);
      std::u16string target = Utf8ToUtf16(std::string_view(start, length));
      if (target.size() > 1024) target.resize(1024);
      file.Close();
      file.Reset(OpenForReading(target.c_str()));
      if (!file) return kKindNone;
      // The target's name is passed on, so a fallback to the extension uses the target's and not
      // that of the reference file.
      return KindOfOpenFile(file.Get(), target);
    }
  }
  return KindOfOpenFile(file.Get(), text);
}

uint32_t CheckFileKindAnsi(const char* name) {
  if (!name) return kKindNone;
  char16_t wide[1024];
  // The buffer size is given in bytes, not characters.
  CopyToWideBuffer(wide, sizeof wide, AnsiToUtf16(std::string_view(name, strnlen(name, 4095))));
  return CheckFileKind(wide);
}

// Only these two kinds are folded; kKindDotSite passes through unchanged.
uint32_t CheckFileKindMaps(const char* name) {
  uint32_t kind = CheckFileKindAnsi(name);
  return kind == kKindSite || kind == kKindSitx ? uint32_t(kKindPassport) : kind;
}

}  // namespace kst
