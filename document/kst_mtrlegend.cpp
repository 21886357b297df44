// Legends of the document's height palette and of quality matrices: the
// XML text, the pictures of the entries, and the two legends over the
// document's palettes.
#include "document/kst_mtrlegend.h"

#include <algorithm>
#include <cstdio>

#include "document/kst_kestrum.h"
#include "foundation/kst_xml_escape.h"
#include "matrix/kst_mtr.h"
#include "platform/kst_file.h"
#include "platform/kst_gdi.h"
#include "platform/kst_text.h"
#include "render/kst_dib_memory.h"

namespace kst {

namespace {

// Builds a legend in two parts: one single-colour PNG per palette entry and size, and an XML text
// that lists the entries with their value ranges. The two Create functions gather LegendEntry
// records, one from the document's height range, the other from a quality matrix's colour
// descriptions. WriteLegend then writes pictures and XML in that order. Entry numbers tie the two
// together, since they name both the XML items and the picture files.
constexpr int kMaxEntries = 256;
// Bounds the pixel buffer of the extra size: 1024 x 1024 pixels of 4 bytes are 4 MiB.
constexpr int kMaxSize = 1024;
constexpr size_t kPathBytes = 1024;       // the picture path in UTF-8
constexpr size_t kDescriptionChars = 130;  // a description in UTF-16

// An attribute value: the five entities, and blanks for the control
// characters an attribute value cannot hold.
std::string Attribute(std::string utf8) {
  // The cast matters where char is signed: bytes of multi-byte characters, 0x80 and up, would
  // compare as negative and be blanked.
  for (char& c : utf8)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  // The longest entity, such as &quot;, takes six bytes, so six per input byte and one for the
  // terminator always suffice: 10 bytes need at most 61.
  std::vector<char> out(utf8.size() * 6 + 1);
  EscapeXmlText(utf8.c_str(), out.data(), int(out.size()));
  return out.data();
}

// The first bytes of a UTF-8 text that end on a character boundary.
std::string CutUtf8(std::string text, size_t bytes) {
  if (text.size() <= bytes) return text;
  // text[end] is the first byte dropped; while it continues a character, the cut moves back. With
  // bytes 61 D0 BC and a limit of 2, BC is a continuation, so end becomes 1 and only 61 remains.
  size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

std::u16string Number(double value, int decimals) {
  // Pads to seven characters: 12.5 with 3 decimals gives " 12.500".
  const std::string format = "%7." + std::to_string(decimals) + "f";
  return Utf8ToUtf16(FormatDouble(format.c_str(), value));
}

// Pixels of an s x s square of one colour: BGRA, opaque.
void Fill(std::vector<uint32_t>& pixels, COLORREF colour) {
  // COLORREF holds red in the lowest byte, the picture holds blue there. Pure red 0x0000FF becomes
  // 0xFFFF0000, stored in little-endian memory as 00 00 FF FF.
  const uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  std::fill(pixels.begin(), pixels.end(), 0xFF000000u | r << 16 | g << 8 | b);
}

// One picture: written beside its final name, then renamed over it.
bool WritePicture(const std::u16string& folder, int number, const std::vector<uint32_t>& pixels, int size) {
  const std::u16string temp = CreateTempFileName(folder, u".legend", u".tmp");
  if (temp.empty()) return false;
  const bool ok = SavePng(NativePath(temp), reinterpret_cast<const uint8_t*>(pixels.data()), size, size,
                          ptrdiff_t(size) * 4, true) &&
                  MoveFile(temp, folder + Utf8ToUtf16(std::to_string(number)) + u".png", kMoveReplaceExisting);
  // Covers both a failed save and a failed rename, so no temporary file stays in the folder.
  if (!ok) DeleteFile(temp);
  return ok;
}

// A negative size becomes 0, which means no extra picture size; 5000 becomes 1024.
int ClampSize(int size) { return std::clamp(size, 0, kMaxSize); }

bool Writable(const std::u16string& xmlName, const std::u16string& imagePath) {
  return !xmlName.empty() && !imagePath.empty() && IsWritablePlace(xmlName);
}

// Pictures first, the XML file last, so the XML names only pictures that
// were written.
int WriteLegend(const std::vector<LegendEntry>& entries, const std::u16string& xmlName,
                const std::u16string& imagePath, int size, int decimals, std::u16string_view unit) {
  // Also false for an empty list, so a palette that gave no entries leaves an existing XML file
  // untouched.
  if (!BuildImageForLegend(entries, xmlName, size)) return 0;
  const std::string xml = MtrLegendXml(imagePath, entries, decimals, unit);
  return RewriteFile(xmlName, xml.data(), xml.size()) ? 1 : 0;
}

}  // namespace

std::string MtrLegendXml(const std::u16string& imagePath, const std::vector<LegendEntry>& entries, int decimals,
                         std::u16string_view unit) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
  // The path is cut before escaping, so an entity is never split; the escaped text may be longer
  // than kPathBytes.
  xml += "<MatrixLegend ImgPath=\"" + Attribute(CutUtf8(Utf16ToUtf8(imagePath), kPathBytes)) + "\">\r\n";
  for (const LegendEntry& e : entries) {
    // For 0 to 12.5 with 3 decimals and the unit " м" the text is "  0.000 м  -  12.500 м".
    std::u16string description = Number(e.from, decimals);
    description += unit;
    description += u"  - ";
    description += Number(e.to, decimals);
    description += unit;
    const std::string number = std::to_string(unsigned(e.number));
    xml += "<Item Number=\"" + number + "\" Image=\"" + number + ".png\" Description=\"" +
           Attribute(Utf16ToUtf8(CutText(description, kDescriptionChars))) + "\"/>\r\n";
  }
  xml += "</MatrixLegend>";
  return xml;
}

bool BuildImageForLegend(const std::vector<LegendEntry>& entries, const std::u16string& xmlName, int extra) {
  if (entries.empty() || xmlName.empty()) return false;
  if (InitGDIPlus() != 1) return false;
  const std::u16string folder(FolderOf(xmlName));
  bool ok = true;
  // An extra of 16, 24 or 32 simply writes the same folder a second time, replacing the pictures.
  for (const int size : {16, 24, 32, std::max(extra, 0)}) {
    if (size == 0) continue;
    const std::u16string sizeFolder = folder + Utf8ToUtf16(std::to_string(size)) + u"/";
    CreateFolder(sizeFolder);
    std::vector<uint32_t> pixels(size_t(size) * size_t(size));
    for (const LegendEntry& e : entries) {
      Fill(pixels, e.colour);
      // WritePicture stands before ok in the condition, so the remaining pictures are still tried
      // after one has failed.
      ok = WritePicture(sizeFolder, e.number, pixels, size) && ok;
    }
  }
  return ok;
}

int CreateMtrLegendToXml(TKestrum& document, const std::u16string& xmlName, const std::u16string& imagePath,
                         int size) {
  if (!Writable(xmlName, imagePath) || document.GetMtrCount() < 1) return 0;
  const TBaseColors& colours = document.GetPaintControl().GetMtrPalette().Colors();
  const int k = std::min(colours.GetColorCount(), kMaxEntries);
  if (k < 1) return 0;
  double low = document.GetHeightMin();
  // Heights 100 to 300 over 4 colours give a step of 50 and the ranges 100-150, 150-200, 200-250
  // and 250-300.
  const double step = (document.GetHeightMax() - low) / k;
  std::vector<LegendEntry> entries;
  for (int i = 0; i < k; ++i) {
    entries.push_back({i + 1, colours.GetColor(i), low, low + step});
    low += step;
  }
  return WriteLegend(entries, xmlName, imagePath, ClampSize(size), 3, u" \u043C");
}

int CreateMtqLegendToXml(TKestrum& document, int n, const std::u16string& xmlName, const std::u16string& imagePath,
                         int size) {
  if (!Writable(xmlName, imagePath) || document.GetMtqCount() < 1 || n < 1) return 0;
  RMFCHAIN* item = document.GetMtqChain(n);
  if (!item) return 0;
  const int k = std::min(item->Colors.GetColorCount(), kMaxEntries);
  std::vector<LegendEntry> entries;
  for (int i = 0; i < k; ++i) {
    MTRCOLORDESCEX desc{};
    // An entry without a description is left out, but the others keep their palette position as
    // number: if entry 2 is missing, the legend has 1, 3, 4.
    if (!document.GetMtqColorDesc(n, i, &desc)) continue;
    entries.push_back({i + 1, item->Colors.GetBaseColor(i), desc.Value, desc.ValueTo});
  }
  return WriteLegend(entries, xmlName, imagePath, ClampSize(size), 2, u"");
}

}  // namespace kst
