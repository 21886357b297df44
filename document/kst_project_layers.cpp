// Project sections of the document's rasters ("RSTLIST"), height matrices
// ("MTRLIST" with the shared matrix settings), quality matrices
// ("MTQLIST"), surfaces ("TINLIST"), layer and point matrices ("MTLLIST",
// "MTDLIST") and web layers ("WMSLIST").
//
// Each item opens through the document's opener and takes the settings of
// its own keys: rasters their colours, order, scale range, corrections,
// view, transparency, mask and palette; matrices and surfaces their view,
// mask, order and scale range, quality matrices also their palette and
// corrections; web layers their order, view, range, corrections and
// transparent colour.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "document/kst_project.h"
#include "document/kst_project_items.h"
#include "foundation/kst_messages.h"
#include "foundation/kst_paths.h"
#include "foundation/kst_seams.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "matrix/kst_tinchain.h"
#include "raster/kst_rmf.h"
#include "raster/kst_rmfchain.h"
#include "raster/kst_ttif.h"
#include "render/kst_mtrpalette.h"

namespace kst {
namespace {

// The codes passed to ReportError or returned through error in this part: a COUNT out of range, a
// file or server folder that is not there, and a name that is not a server name.
enum : int { kErrorData = 60005, kErrorNotFound = 60007, kErrorParameters = 60040 };

// Takes long long so that the int, int32_t and band values of the callers pass through one format;
// 32 bytes hold its longest text, 19 digits with a sign.
void PutInt(TIniProfile& ini, const char* key, long long value) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld", value);
  ini.WriteString(key, text);
}

// A missing key comes back as "*", which the callers test before they resolve the name, so a gap
// in the numbering skips one item and not the rest of the list.
std::u16string ItemPath(const TIniProfile& ini, const char* word, int n) {
  char key[32];
  std::snprintf(key, sizeof key, "%s%i", word, n);
  char16_t value[1024];
  ini.GetString(key, value, sizeof value, "*");
  return PlatformName(value);
}

}  // namespace

int ResolveProjectItem(const TMapProject& project, const char16_t* path, const std::u16string& value, bool wcs,
                       std::u16string& out) {
  // Server and web names are answered before any disk check, because no local file stands behind
  // them for ProjectFileExists to find.
  if (TMapProject::IsSpecialName(value.c_str()) ||
      (wcs && StartsWithNoCase(std::u16string_view(value), u"WCS#"))) {
    out = value;
    return 1;
  }
  std::u16string name = value;
  // A bare name has neither a folder nor a ':' in it. "map.rsw" is bare and goes behind the server
  // folder, while "sub\map.rsw" and "C:map.rsw" are resolved as they stand.
  if (project.serverFlag && FolderOf(name).empty() && name.find(u':') == std::u16string::npos) {
    if (!project.serverFolder[0]) return -1;
    // The two texts are joined without adding a separator, so serverFolder must already end with
    // the one it needs. At most 259 characters of it are read, which matches the array of 260.
    name = std::u16string(project.serverFolder, WideLength(project.serverFolder, 259)) + name;
    if (name.size() > 1023) name.resize(1023);
    // The folder in front can turn a bare name into a server name, so the test is made again here
    // before the name is treated as a disk file.
    if (TMapProject::IsSpecialName(name.c_str())) {
      out = name;
      return 1;
    }
  }
  std::u16string full;
  // Once the full name could be built, it alone decides: a missing file gives 0 and the stored
  // value is not tried as well. The value as read is tried only when the full name does not fit.
  if (TMapProject::ResolveName(path, name.c_str(), full)) {
    if (!ProjectFileExists(full)) return 0;
    out = full;
    return 1;
  }
  if (!ProjectFileExists(name)) return 0;
  out = name;
  return 1;
}

// Works through the text token by token. "3,7,300,12;" gives 3, 7 and 12: 300 is passed over and
// takes nothing from the limit, because the limit is compared with the indexes kept so far.
std::vector<int> HiddenColourIndexes(const char* text, int limit) {
  std::vector<int> indexes;
  if (!text || limit <= 0) return indexes;
  const char* p = text;
  while (*p && static_cast<int>(indexes.size()) < limit) {
    if (*p == ';') break;
    if (*p == ',') {
      ++p;
      continue;
    }
    const char* end = p;
    while (*end && *end != ',' && *end != ';') ++end;
    // A token that no separator follows may be the front part of a number that was cut off, so it
    // is dropped instead of hiding a wrong entry. "4,12" hides 4 alone.
    if (!*end || end - p >= 14) break;
    const long index = std::strtol(std::string(p, end).c_str(), nullptr, 10);
    // Only the 256 view flags of a palette exist: other indexes, negative
    // ones too, name no entry.
    if (index >= 0 && index <= 255) indexes.push_back(static_cast<int>(index));
    p = end + 1;
  }
  return indexes;
}

int CheckProjectOnServer(const char16_t* project, char16_t* name, int size, int32_t* error) {
  // Common exit for the failures: stores the code, copies the offending name if there is one and
  // room for it, and returns 0 so that callers can return its result directly.
  auto fail = [&](int32_t code, const std::u16string* local) {
    if (error) *error = code;
    if (local && name && size >= 2) {
      // size counts bytes and one character is kept for the terminator: 520 bytes take 259
      // characters, and 2 bytes take just the terminator. A longer name is cut.
      const size_t room = size_t(size) / 2 - 1;
      const size_t n = local->size() < room ? local->size() : room;
      std::copy(local->begin(), local->begin() + std::ptrdiff_t(n), name);
      name[n] = 0;
    }
    return 0;
  };
  // The test is a function pointer that the host may leave unset; without it no name counts as a
  // server name and the check fails at the main map.
  auto isServer = [](const std::u16string& value) {
    const ServerNameAccess& names = ServerNames();
    return names.isAliasName && names.isAliasName(value.c_str()) != 0;
  };
  if (!project || !ProjectFileExists(std::u16string(project, WideLength(project, 1023))))
    return fail(kErrorNotFound, nullptr);
  {
    // The main map gets no exemption for a missing "PATH": the "*" that stands for it is tested
    // like any other name, whereas list items with "*" are passed over below.
    TIniProfile ini("MAP", project, 0);
    char16_t value[1024];
    ini.GetString("PATH", value, sizeof value, "*");
    const std::u16string main = PlatformName(value);
    if (!isServer(main)) return fail(kErrorParameters, &main);
  }
  static const char* const kSections[] = {"RSTLIST", "MTRLIST", "MTLLIST", "MTDLIST",
                                          "MTQLIST", "SITELIST", "TINLIST", "XMLIST"};
  for (const char* section : kSections) {
    TIniProfile ini(section, project, 0);
    const int count = ini.GetInt("COUNT", 0);
    // A section that is absent reads as COUNT 0 and passes, so a project need not contain all
    // eight lists. The bound also keeps a damaged COUNT from driving a very long loop.
    if (count >= 100001 || count < 0) return fail(kErrorData, nullptr);
    for (int n = 1; n <= count; ++n) {
      const std::u16string value = ItemPath(ini, "PATH", n);
      // The first local name ends the check, so the name handed back is the first one in the order
      // of kSections and then of the item numbers.
      if (value != u"*" && !isServer(value)) return fail(kErrorParameters, &value);
    }
  }
  return 1;
}

// ---- rasters ----

namespace {

// Item keys are the word with the 1-based item number, such as "PATH12". The longest word used
// here, "TRANSPARENTCOLOR", has 16 characters, so 48 bytes leave room for any int after it.
std::string NumberedKey(const char* word, int n) {
  char key[48];
  std::snprintf(key, sizeof key, "%s%i", word, n);
  return key;
}

// "COLOR%i" of a raster or quality matrix: "%i," per hidden entry of its palette,
// "%i;" when the hidden entry is the last one; empty when none is hidden.
std::string HiddenColourList(const RMFCHAIN& item) {
  // Capped at 256 so that the loop stays within the view flags. With all 256 hidden the text has
  // 10*2 + 90*3 + 156*4 = 914 characters, which fits the 1023 that ApplyRasterSettings reads.
  const int count = std::min(item.Colors.GetColorCount(), 256);
  std::string list;
  char token[16];
  for (int k = 0; k < count; ++k) {
    if (item.ColorView[k]) continue;
    // With 16 colours and entries 3 and 15 hidden the text is "3,15;"; with 3 alone it is "3,".
    // The separator after the last token must stay, because the readers drop a token without one.
    std::snprintf(token, sizeof token, k == count - 1 ? "%i;" : "%i,", k);
    list += token;
  }
  return list;
}

// The "PALETTE<n>" key: the colours as the project's palette text.
void PutPalette(TIniProfile& ini, int n, const TBaseColors& colours) {
  // An entry takes 9 characters ("0x%06X,"), so 256 entries need 2304 and fit. The readers ask for
  // 3071 characters, the same size without the terminator.
  char palette[3072];
  palette[0] = 0;
  TMapProject::SavePalette(&colours, palette, sizeof palette);
  ini.WriteString(NumberedKey("PALETTE", n).c_str(), palette);
}

// A numbered key as a text of at most limit characters; false when missing.
bool ReadText(const TIniProfile& ini, const char* word, int n, std::string& text, int limit) {
  // One more element than limit for the terminator. A single "*" means the key is missing; a key
  // that is present with an empty value returns true with an empty text, which callers must
  // expect.
  std::vector<char> buffer(size_t(limit) + 1);
  ini.GetString(NumberedKey(word, n).c_str(), buffer.data(), limit + 1, "*");
  text = buffer.data();
  return !(text.size() == 1 && text[0] == '*');
}

// A numbered integer key read as a text of at most 9 characters (atol).
bool ReadNumber(const TIniProfile& ini, const char* word, int n, long& value) {
  std::string text;
  // Nine characters keep the value at 999999999 or below, so the callers' casts to int cannot
  // overflow. A text without digits is still accepted and gives 0.
  if (!ReadText(ini, word, n, text, 9)) return false;
  value = std::atol(text.c_str());
  return true;
}

// "COLOR%i": the listed palette indexes are hidden; at most as many as the
// raster's element size gives entries (2, 16, 256; none beyond 8 bits).
void ApplyHiddenColours(TKestrum& doc, int n, int bits, const std::string& text) {
  // The size of a raster element decides how many entries there are to hide: a 4-bit raster takes
  // at most 16 tokens, and a 24-bit raster has limit 0, so its text is not read at all.
  const int limit = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
  size_t p = 0;
  for (int tokens = 0; tokens < limit && p < text.size();) {
    if (text[p] == ';') break;
    if (text[p] == ',') {
      ++p;
      continue;
    }
    const size_t end = text.find_first_of(",;", p);
    if (end == std::string::npos || end - p >= 14) break;  // a last token without separator is not applied
    // A refused index (-1) ends the list, but the entries hidden before it stay hidden. Separators
    // in first place do not count as tokens, so ",,5," uses up one token of the limit.
    if (doc.SetRstPaletteView(n, int(std::atol(text.substr(p, end - p).c_str())), 0) == -1) break;
    ++tokens;
    p = end + 1;
  }
}

// Applies the keys independently of one another: a missing or unusable key leaves that one setting
// of the layer as the open made it, and the keys after it are still read.
void ApplyRasterSettings(TKestrum& doc, const TIniProfile& ini, int n) {
  RMFCHAIN* item = doc.GetRmfChain(&doc.rstChain, n);
  if (!item || !item->GetRmf()) return;
  std::string text;
  long value = 0, other = 0;
  if (ReadText(ini, "COLOR", n, text, 1023)) ApplyHiddenColours(doc, n, item->ElementSize(), text);
  // The first character alone is used, so "12" gives order 1. An empty value changes nothing.
  if (ReadText(ini, "OVERMAP", n, text, 9) && !text.empty() && std::atol(text.substr(0, 1).c_str()) >= 0)
    doc.RstViewOrder(n, int(std::atol(text.substr(0, 1).c_str())));
  // The two limits are taken as a pair or not at all: bottom 1000 with top 500000 is accepted,
  // while a top below the bottom, a zero or a missing half leaves the layer's own range.
  if (ReadNumber(ini, "SCALETOP", n, value) && ReadNumber(ini, "SCALEBOTTOM", n, other) && value >= 1 &&
      other >= 1 && other <= value) {
    item->ScaleTop = int32_t(value);
    item->ScaleBottom = int32_t(other);
  }
  if (ReadNumber(ini, "BRIGHT", n, value)) item->Colors.SetBright(int(value));
  if (ReadNumber(ini, "CONTRAST", n, value)) item->Colors.SetContrast(int(value));
  // The default -1 stands for a missing key here and for "VIEW" and "TRANSPARENT" below, since 0
  // is a real value that must be applied.
  const int mask = ini.GetInt(NumberedKey("MASKTYPE", n).c_str(), -1);
  if (mask >= 0) item->MaskType = mask;
  if (ReadText(ini, "PALETTE", n, text, 3071)) TMapProject::LoadPalette(&item->Colors, text.c_str());
  if (ReadNumber(ini, "NONLINEARBRIGHT", n, value)) item->Colors.SetNonlinearBright(int(value));
  const int view = ini.GetInt(NumberedKey("VIEW", n).c_str(), -1);
  if (view >= 0) item->SetView(view);
  const int transparent = ini.GetInt(NumberedKey("TRANSPARENT", n).c_str(), -1);
  if (transparent >= 0) item->Colors.SetIntensity(transparent);
  // Comes after the palette, the brightness and contrast corrections and the transparency, so that
  // the colours are built from the final settings. A new colour key has to be read above this
  // call.
  item->Colors.BuildColors();
  // The cast is needed because ReadTifIni shares its non-const profile parameter with SaveTifIni;
  // it only reads from the profile.
  TMapProject::ReadTifIni(item, n, const_cast<TIniProfile*>(&ini));
}

// The TIFF companion of a raster item when it is read through an active TIFF.
TTif* ActiveTif(RMFCHAIN* layer) {
  // Any missing link (no layer, no raster, no TIFF, TIFF not active) ends as null, which makes
  // both key functions below return 0 without touching the profile.
  TRmf* rmf = layer ? layer->GetRmf() : nullptr;
  TTif* tif = rmf ? rmf->GetTif() : nullptr;
  return tif && tif->IsActive() ? tif : nullptr;
}

}  // namespace

// "VEGINDEX" selects the form: 0 or a missing key means three plain bands, any other value a
// vegetation index with its own palette, two bands and a parameter.
int TMapProject::ReadTifIni(RMFCHAIN* layer, int n, TIniProfile* profile) {
  TTif* tif = ActiveTif(layer);
  if (!tif || !profile) return 0;
  const TIniProfile& ini = *profile;
  const int kind = ini.GetInt(NumberedKey("VEGINDEX", n).c_str(), 0);
  if (kind == 0) {
    // Missing keys default to -2 because -1 is an accepted band value. The bands change together:
    // with red missing, stored green and blue values are not applied either, and the result is
    // still 1.
    const int blue = ini.GetInt(NumberedKey("MSBLUE", n).c_str(), -2);
    const int green = ini.GetInt(NumberedKey("MSGREEN", n).c_str(), -2);
    const int red = ini.GetInt(NumberedKey("MSRED", n).c_str(), -2);
    if (blue >= -1 && green >= -1 && red >= -1) {
      tif->SetGreenBand(green);
      tif->SetBlueBand(blue);
      tif->SetRedBand(red);
    }
    return 1;
  }
  const int count = ini.GetInt(NumberedKey("VICOLORCOUNT", n).c_str(), 0);
  // The upper bound is the one SaveTifIni clamps to when it writes; it also keeps the copy loop
  // below at 256 colours or fewer.
  if (count <= 0 || count > 256) return 0;
  std::string text;
  if (!ReadText(ini, "VIPALETTE", n, text, 65535)) text.clear();
  TBaseColors colours;
  colours.SetColorCount(count);
  if (TMapProject::LoadPalette(&colours, text.c_str()) <= 0) return 0;
  VEGINDEX index{};
  index.kind = kind;
  index.colorCount = count;
  for (int k = 0; k < count; ++k) {
    // Positions past the colours the set really holds become 0, so the loop fills exactly count
    // colours.
    const COLORREF c = k < colours.GetColorCount() ? colours.GetBaseColor(k) : 0;
    // COLORREF keeps red in its low byte, while RGBQUAD starts with blue. 0x00FF8000 therefore
    // becomes blue 0xFF, green 0x80 and red 0x00.
    index.colors[k] = RGBQUAD{uint8_t((c >> 16) & 0xFF), uint8_t((c >> 8) & 0xFF), uint8_t(c & 0xFF), 0};
  }
  index.bandA = ini.GetInt(NumberedKey("VIRED", n).c_str(), -2);
  index.bandB = ini.GetInt(NumberedKey("VINIR", n).c_str(), -2);
  // Everything is collected in the local index first, so a missing band returns 0 while the TIFF
  // still has the settings it had before.
  if (index.bandA == -2 || index.bandB == -2) return 0;
  index.parameterL = ReadText(ini, "VIL", n, text, 63) ? std::atof(text.c_str()) : 0.0;
  tif->SetVegIndex(&index);
  return 1;
}

int TMapProject::SaveTifIni(RMFCHAIN* layer, int n, TIniProfile* profile) {
  TTif* tif = ActiveTif(layer);
  if (!tif || !profile) return 0;
  TIniProfile& ini = *profile;
  VEGINDEX index{};
  if (!tif->GetVegIndex(&index)) {
    // The 0 is written out because ReadTifIni uses this key to choose the band form; the
    // vegetation keys are then not needed.
    ini.WriteString(NumberedKey("VEGINDEX", n).c_str(), "0");
    PutInt(ini, NumberedKey("MSRED", n).c_str(), tif->GetRedBand());
    PutInt(ini, NumberedKey("MSGREEN", n).c_str(), tif->GetGreenBand());
    PutInt(ini, NumberedKey("MSBLUE", n).c_str(), tif->GetBlueBand());
    return 1;
  }
  // Clamped before it is written, so that "VICOLORCOUNT", the palette text and the loop below
  // agree, and a count above 256 cannot run past the colours.
  const int count = std::clamp(int(index.colorCount), 0, 256);
  PutInt(ini, NumberedKey("VEGINDEX", n).c_str(), index.kind);
  PutInt(ini, NumberedKey("VICOLORCOUNT", n).c_str(), count);
  TBaseColors colours;
  colours.SetColorCount(count);
  for (int k = 0; k < count; ++k) {
    const RGBQUAD& q = index.colors[k];
    // The reverse of the conversion in ReadTifIni: red goes back to the low byte and blue to bits
    // 16 to 23, so a colour survives a save and an open unchanged.
    colours.SetColor(COLORREF(q.rgbRed) | COLORREF(q.rgbGreen) << 8 | COLORREF(q.rgbBlue) << 16, k);
  }
  std::vector<char> palette(65536);
  TMapProject::SavePalette(&colours, palette.data(), int(palette.size()));
  ini.WriteString(NumberedKey("VIPALETTE", n).c_str(), palette.data());
  PutInt(ini, NumberedKey("VIRED", n).c_str(), index.bandA);
  PutInt(ini, NumberedKey("VINIR", n).c_str(), index.bandB);
  char l[64];
  // Stored with six decimals, so 0.5 is written as "0.500000" and finer digits are lost. The
  // reader accepts up to 63 characters, the length of this buffer without its terminator.
  std::snprintf(l, sizeof l, "%lf", index.parameterL);
  ini.WriteString(NumberedKey("VIL", n).c_str(), l);
  return 1;
}

int TMapProject::OpenRstList(TKestrum* doc, const char16_t* project, int mode) {
  if (!doc) return 0;
  TIniProfile ini("RSTLIST", project, 0);
  const int count = ini.GetInt("COUNT", 0);
  if (count < 1 || count > 100000) return 0;
  // The destructor sends the end message, so leaving the loop because the host asked to stop still
  // closes the progress display.
  ProjectProgress progress(count, 5, kMessageProgress);
  // A missing server folder fails all bare names of the list for the same reason, so it is
  // reported for the first of them and the others are skipped silently.
  bool reported = false;
  for (int n = 1; n <= count; ++n) {
    const std::u16string value = ItemPath(ini, "PATH", n);
    if (value == u"*") continue;
    std::u16string name;
    const int found = ResolveProjectItem(*this, project, value, false, name);
    if (found < 0 && !reported) {
      ReportError(0, kErrorNotFound, value.c_str(), nullptr);
      reported = true;
    }
    if (found <= 0) continue;
    // Item 30 of 120 reports 25 percent and the last item 100. The message goes out before the
    // open, so the name shown is the file about to be opened.
    if (!progress.Item(kMessageProgress, int(int64_t(n) * 100 / count), name.c_str(), unsigned(n), unsigned(count)))
      break;
    int number = 0;
    RMFCHAIN* item = doc->OpenRst(name.c_str(), mode, 0, number);
    if (!item || !item->GetRmf()) continue;
    // The keys of item n go to the layer the open gave (the document's
    // own one when it showed the file already).
    ApplyRasterSettings(*doc, ini, number);
  }
  return 1;
}

int TMapProject::SaveRstList(TKestrum* doc, const char16_t* project) {
  if (!doc) return 0;
  TIniProfile ini("RSTLIST", project, 1);
  const int count = doc->GetRstCount();
  PutInt(ini, "COUNT", count);
  for (int n = 1; n <= count; ++n) {
    RMFCHAIN* item = doc->GetRmfChain(&doc->rstChain, n);
    if (!item) break;
    TRmf* rmf = item->GetRmf();
    // An item without a raster gets its other keys but no "PATH". COUNT still includes it, so the
    // numbers stay in step with the chain, and the reader passes over the missing path.
    if (rmf) {
      const std::u16string file(rmf->Name());
      ini.WriteString(NumberedKey("PATH", n).c_str(),
                      IsSpecialName(file.c_str()) ? file.c_str() : StoredName(project, file.c_str()).c_str());
    }
    ini.WriteString(NumberedKey("COLOR", n).c_str(), HiddenColourList(*item).c_str());
    PutInt(ini, NumberedKey("OVERMAP", n).c_str(), item->ViewOrder);
    PutInt(ini, NumberedKey("SCALEBOTTOM", n).c_str(), item->ScaleBottom);
    PutInt(ini, NumberedKey("SCALETOP", n).c_str(), item->ScaleTop);
    PutInt(ini, NumberedKey("BRIGHT", n).c_str(), item->Colors.GetBright());
    PutInt(ini, NumberedKey("CONTRAST", n).c_str(), item->Colors.GetContrast());
    PutInt(ini, NumberedKey("NONLINEARBRIGHT", n).c_str(), item->Colors.GetNonlinearBright());
    // Reduced to 0 or 1, whatever non-zero value the chain field holds.
    PutInt(ini, NumberedKey("VIEW", n).c_str(), item->View ? 1 : 0);
    PutInt(ini, NumberedKey("TRANSPARENT", n).c_str(), item->Colors.GetIntensity());
    PutInt(ini, NumberedKey("MASKTYPE", n).c_str(), item->MaskType);
    PutPalette(ini, n, item->Colors);
    SaveTifIni(item, n, &ini);
  }
  return 1;
}

// ---- height matrices and the shared matrix settings ----

namespace {

// Reads the keys of a matrix-like item that stop the rest of the item when
// missing: "OVERMAP" by its first character, then the scale pair.
// order(value) answers -1 when the layer refuses it.
template <typename Order, typename Range>
void ApplyOrderAndRange(const TIniProfile& ini, int n, Order order, Range range) {
  std::string text;
  if (!ReadText(ini, "OVERMAP", n, text, 9)) return;
  // An empty value counts as order 0. A negative order would skip the call, and a refusal by order
  // leaves the scale range untouched.
  const long first = text.empty() ? 0 : std::atol(text.substr(0, 1).c_str());
  if (first >= 0 && order(int(first)) == -1) return;
  long top = 0, bottom = 0;
  // Both halves must be present. The range is then handed over bottom first, although the keys are
  // read top first, so lambdas passed in must keep the order (bottom, top).
  if (!ReadNumber(ini, "SCALETOP", n, top) || !ReadNumber(ini, "SCALEBOTTOM", n, bottom)) return;
  if (top >= 1 && bottom >= 1 && bottom <= top) range(int32_t(bottom), int32_t(top));
}

void WriteScaleRange(TIniProfile& ini, int n, int32_t bottom, int32_t top) {
  PutInt(ini, NumberedKey("SCALEBOTTOM", n).c_str(), bottom);
  PutInt(ini, NumberedKey("SCALETOP", n).c_str(), top);
}

void WriteItemPath(TIniProfile& ini, const char16_t* project, int n, const char16_t* file, bool wcs) {
  // Without a name no "PATH" is written, and the list readers then pass over the item while the
  // numbers of the others stay the same.
  if (!file || !file[0]) return;
  const bool unchanged =
      TMapProject::IsSpecialName(file) || (wcs && StartsWithNoCase(std::u16string_view(file), u"WCS#"));
  // The text returned by StoredName is a temporary that lives until the end of this statement, so
  // its pointer may be used inside the call but must not be kept in a variable.
  ini.WriteString(NumberedKey("PATH", n).c_str(),
                  unchanged ? file : TMapProject::StoredName(project, file).c_str());
}

}  // namespace

namespace {

// The matrix palette text holds up to 260 entries of "0x%06X," each.
constexpr int kMtrPaletteText = 4095;

// Reads an unnumbered key of the shared block. "*" is returned as the text itself when the key is
// missing, so callers compare with it or let LoadPalette turn it into 0.
std::string SharedText(const TIniProfile& ini, const char* key, int limit) {
  std::vector<char> buffer(size_t(limit) + 1);
  ini.GetString(key, buffer.data(), limit + 1, "*");
  return buffer.data();
}

// The shading and height-range keys the two readers of the shared block
// have in common: "SHADOW", "SHADOWINTENSITY", "USERDIAPASON", "MINHEIGHT",
// "MAXHEIGHT", "VIEWOUTUSERDIAPASON". A range given while the user range is
// in force becomes the document's range; otherwise the matrices set it.
void ReadSharedRange(const TIniProfile& ini, TKestrum& doc) {
  doc.GetPaintControl().SetMtrShadow(ini.GetInt("SHADOW", 0));
  doc.GetPaintControl().SetMtrShadowIntensity(ini.GetInt("SHADOWINTENSITY", 50));
  const int user = ini.GetInt("USERDIAPASON", 0);
  const std::string lowest = SharedText(ini, "MINHEIGHT", 31);
  const std::string highest = SharedText(ini, "MAXHEIGHT", 31);
  const int viewOut = ini.GetInt("VIEWOUTUSERDIAPASON", 0);
  // The flag is set before the range, so that SetUserHeightRange runs on a document that already
  // has its user range switched on.
  doc.SetMtrChainUserDiapason(user);
  if (user && lowest != "*" && highest != "*") {
    const double low = std::atof(lowest.c_str());
    const double high = std::atof(highest.c_str());
    // atof also accepts "nan" and "inf", which would spoil later height comparisons, hence the
    // isfinite tests. Equal limits pass, while a reversed pair is ignored and the document keeps
    // its range.
    if (std::isfinite(low) && std::isfinite(high) && low <= high) doc.SetUserHeightRange(low, high, viewOut);
  }
  // Set outside the condition as well, because the flag has to reach the document when no usable
  // range was stored and SetUserHeightRange was not called.
  doc.SetMtrChainViewOutUserDiapason(viewOut);
}

// The palette text of the matrix palette (its base colours).
std::string MtrPaletteText(const TMtrPalette& palette) {
  // Even 260 entries of 9 characters need just 2340 bytes, so the text is not cut short. The size
  // is the one SharedText is given when the palette is read back.
  std::vector<char> buffer(kMtrPaletteText + 1);
  TMapProject::SavePalette(&palette.Colors(), buffer.data(), int(buffer.size()));
  return buffer.data();
}

void PutHeight(TIniProfile& ini, const char* key, double value) {
  char text[64];
  // Six decimals, so a height of 123.4567891 is stored as "123.456789" and read back with that
  // precision.
  std::snprintf(text, sizeof text, "%.6f", value);
  ini.WriteString(key, text);
}

}  // namespace

// Used when the shared settings are needed without the height-matrix list: OpenMatrixLayers calls
// it for a document with no height matrix. It does not look at COUNT or the items.
int TMapProject::InitMtrPalette(TKestrum* doc, const char16_t* project) {
  if (!doc) return 0;
  TIniProfile ini("MTRLIST", project, 0);
  ReadSharedRange(ini, *doc);
  const int style = ini.GetInt("STYLE", 1);
  TMtrPalette& palette = doc->GetPaintControl().GetMtrPalette();
  // The style comes first because MakePalette builds the default colours for the style in force.
  palette.Style(style);
  if (style == 1) {
    const std::string text = SharedText(ini, "PALETTE", kMtrPaletteText);
    // The first load serves to learn how many entries the text has. MakePalette then fills that
    // many with the default ramp, which overwrites them, so the text is loaded a second time on
    // top.
    const int walked = LoadPalette(&palette.Colors(), text.c_str());
    if (walked > 0) {
      palette.Count(std::min(walked, 260));
      palette.MakePalette();  // the style-1 ramp under the entries the text leaves out
      LoadPalette(&palette.Colors(), text.c_str());
    } else {
      // No usable text: the palette becomes the default ramp with 32 entries, the same number
      // ReadMtrListPalette starts from.
      palette.Count(32);
      palette.MakePalette();
    }
    const int count = palette.Colors().GetColorCount();
    std::vector<COLORREF> current(size_t(std::max(count, 1)));
    // The colours are copied out in full before InitBaseColors is called on the same set.
    // max(count, 1) above keeps the array non-empty, so data() is a valid pointer even with no
    // colours.
    for (int i = 0; i < count; ++i) current[size_t(i)] = palette.Colors().GetColor(i);
    palette.Colors().InitBaseColors(current.data(), count);
  }
  // The corrections are set after the base colours have been replaced, so they apply to the new
  // base and are not worked into it.
  palette.Colors().SetBright(ini.GetInt("BRIGHT", 0));
  palette.Colors().SetContrast(ini.GetInt("CONTRAST", 0));
  return 1;
}

// The shared block as the height-matrix list reads it: the default palette
// of the style is rebuilt with 32 entries before the stored text is laid
// over it.
static void ReadMtrListPalette(TKestrum& doc, const char16_t* project) {
  // Differs from InitMtrPalette in two ways: the "PALETTE" text is read for any style, not for
  // style 1 alone, and the colours on show are not turned into new base colours.
  TIniProfile ini("MTRLIST", project, 0);
  ReadSharedRange(ini, doc);
  const int style = ini.GetInt("STYLE", 1);
  TMtrPalette& palette = doc.GetPaintControl().GetMtrPalette();
  palette.Style(style);
  palette.Count(32);
  palette.MakePalette();
  const std::string text = SharedText(ini, "PALETTE", kMtrPaletteText);
  const int walked = TMapProject::LoadPalette(&palette.Colors(), text.c_str());
  // The count follows the stored text when there is one: a text of 16 entries reduces the 32 to
  // 16. Without a text the 32 default entries stay.
  if (walked > 0) palette.Count(std::min(walked, 260));
  palette.Colors().SetBright(ini.GetInt("BRIGHT", 0));
  palette.Colors().SetContrast(ini.GetInt("CONTRAST", 0));
  palette.Style(style);
}

// Writes the shared block; the order of the keys is the caller's.
static void WriteSharedKey(TIniProfile& ini, TKestrum& doc, const char* key) {
  const TMtrPalette& palette = doc.GetPaintControl().GetMtrPalette();
  const std::string_view k(key);
  // The comparisons are a plain chain, so a key that is not listed here writes nothing and gives
  // no error. A new shared key needs a branch here and a place in the key lists of both callers.
  if (k == "PALETTE") ini.WriteString("PALETTE", MtrPaletteText(palette).c_str());
  else if (k == "BRIGHT") PutInt(ini, key, palette.Colors().GetBright());
  else if (k == "CONTRAST") PutInt(ini, key, palette.Colors().GetContrast());
  else if (k == "STYLE") PutInt(ini, key, palette.Style());
  else if (k == "SHADOW") PutInt(ini, key, doc.GetPaintControl().GetMtrShadow());
  else if (k == "SHADOWINTENSITY") PutInt(ini, key, doc.GetPaintControl().GetMtrShadowIntensity());
  else if (k == "USERDIAPASON") PutInt(ini, key, doc.GetMtrChainUserDiapason());
  else if (k == "MINHEIGHT") PutHeight(ini, key, doc.GetHeightMin());
  else if (k == "MAXHEIGHT") PutHeight(ini, key, doc.GetHeightMax());
  else if (k == "VIEWOUTUSERDIAPASON") PutInt(ini, key, doc.GetMtrChainViewOutUserDiapason());
}

int TMapProject::SaveMtrPalette(TKestrum* doc, const char16_t* project) {
  if (!doc) return 0;
  TIniProfile ini("MTRLIST", project, 1);
  // Rewrites the shared keys alone; COUNT and the numbered item keys of the section are not
  // written, so the list of matrices is left as it is.
  for (const char* key : {"PALETTE", "BRIGHT", "CONTRAST", "STYLE", "SHADOW", "SHADOWINTENSITY", "USERDIAPASON",
                          "MINHEIGHT", "MAXHEIGHT", "VIEWOUTUSERDIAPASON"})
    WriteSharedKey(ini, *doc, key);
  return 1;
}

int TMapProject::OpenMtrList(TKestrum* doc, const char16_t* project, int mode) {
  if (!doc) return 0;
  {
    TIniProfile ini("MTRLIST", project, 0);
    const int count = ini.GetInt("COUNT", 0);
    if (count < 1 || count > 100000) return 0;
    // Closed before the shared block is read, because ReadMtrListPalette opens its own profile on
    // the same section; the items then get a fresh one.
    ini.Close();
    // Comes before the first matrix is opened, so the matrices enter a document that already has
    // its style, palette and height-range flags.
    ReadMtrListPalette(*doc, project);
    TIniProfile items("MTRLIST", project, 0);
    // Declared inside the block so that its end message is sent when the block closes, after
    // SetRegion below.
    ProjectProgress progress(count, 7, kMessageProgress);
    bool reported = false;
    for (int n = 1; n <= count; ++n) {
      const std::u16string value = ItemPath(items, "PATH", n);
      if (value == u"*") continue;
      std::u16string name;
      const int found = ResolveProjectItem(*this, project, value, true, name);
      if (found < 0 && !reported) {
        ReportError(0, kErrorNotFound, value.c_str(), nullptr);
        reported = true;
      }
      if (found <= 0) continue;
      // Counts the items already done: the first of 120 reports 0 percent and the last 99, unlike
      // the raster list, which includes the current one.
      if (!progress.Item(kMessageProgress, int(int64_t(n - 1) * 100 / count), name.c_str(), unsigned(n),
                         unsigned(count)))
        break;
      doc->SetAppendDataMode(1);
      const int number = doc->OpenMtr(name.c_str(), mode, 0);
      // Reset before the result is looked at, so that a failed open does not leave the document in
      // append mode.
      doc->SetAppendDataMode(0);
      RMFCHAIN* item = number ? doc->GetMtrChain(number) : nullptr;
      if (!item) continue;
      // View and mask are applied ahead of ApplyOrderAndRange, which returns early on a missing
      // "OVERMAP"; placed after a check of that kind they could be lost.
      const int view = items.GetInt(NumberedKey("VIEW", n).c_str(), -1);
      if (view >= 0) item->SetView(view);
      const int mask = items.GetInt(NumberedKey("MASKTYPE", n).c_str(), -1);
      if (mask >= 0) item->MaskType = mask;
      // The order goes through the document, which may refuse it with -1, while the scale limits
      // are written straight into the chain item.
      ApplyOrderAndRange(
          items, n, [&](int order) { return doc->MtrViewOrder(number, order); },
          [&](int32_t bottom, int32_t top) {
            item->ScaleBottom = bottom;
            item->ScaleTop = top;
          });
    }
    doc->SetRegion(doc->GetPaintControl());  // before the end notice
  }
  return 1;
}

int TMapProject::SaveMtrList(TKestrum* doc, const char16_t* project) {
  if (!doc) return 0;
  TIniProfile ini("MTRLIST", project, 1);
  const int count = doc->GetMtrCount();
  PutInt(ini, "COUNT", count);
  // Surfaces, layer matrices and point matrices use these settings too. A document with two
  // surfaces and no height matrix writes COUNT 0 and the shared keys; OpenMtrList then stops at
  // the COUNT, and InitMtrPalette picks the keys up from OpenMatrixLayers.
  const bool shared = count + doc->GetMtlCount() + doc->GetMtdCount() + doc->GetTinCount() > 0;
  if (shared) {
    for (const char* key : {"BRIGHT", "CONTRAST", "STYLE", "SHADOW", "SHADOWINTENSITY", "USERDIAPASON", "MINHEIGHT",
                            "MAXHEIGHT", "VIEWOUTUSERDIAPASON", "PALETTE"})
      WriteSharedKey(ini, *doc, key);
  }
  for (int n = 1; n <= count; ++n) {
    RMFCHAIN* item = doc->GetMtrChain(n);
    if (!item) break;
    WriteItemPath(ini, project, n, item->GetName(), true);
    // The argument -1 sets no order here; the call is made for the current order it returns.
    PutInt(ini, NumberedKey("OVERMAP", n).c_str(), doc->MtrViewOrder(n, -1));
    PutInt(ini, NumberedKey("VIEW", n).c_str(), doc->CheckMtrView(n));
    PutInt(ini, NumberedKey("MASKTYPE", n).c_str(), doc->GetMtrMaskType(n));
    WriteScaleRange(ini, n, item->ScaleBottom, item->ScaleTop);
  }
  if (shared) WriteSharedKey(ini, *doc, "STYLE");
  return 1;
}

// ---- quality matrices ----

int TMapProject::OpenMtqList(TKestrum* doc, const char16_t* project, int mode) {
  if (!doc) return 0;
  TIniProfile ini("MTQLIST", project, 0);
  const int count = ini.GetInt("COUNT", 0);
  if (count < 1 || count > 100000) return 0;
  for (int n = 1; n <= count; ++n) {
    const std::u16string value = ItemPath(ini, "PATH", n);
    if (value == u"*") continue;
    doc->SetAppendDataMode(1);
    std::u16string name;
    const int found = ResolveProjectItem(*this, project, value, false, name);
    if (found < 0) {
      ReportError(0, kErrorNotFound, value.c_str(), nullptr);
      return 0;
    }
    if (found == 0) continue;
    const int number = doc->OpenMtq(name.c_str(), mode);
    if (number == 0) continue;
    doc->SetAppendDataMode(0);
    RMFCHAIN* item = doc->GetMtqChain(number);
    if (!item) continue;
    // The colour list is not applied: the layer keeps the colour
    // visibility of its own file.
    std::string text;
    // Read outside the block below, so a stored palette is applied even when "OVERMAP" or one of
    // the corrections is missing.
    if (ReadText(ini, "PALETTE", n, text, 3071)) TMapProject::LoadPalette(&item->Colors, text.c_str());
    // A lambda called on the spot, so that return can leave the chain of keys at the first missing
    // one while BuildColors after it still runs. Without "BRIGHT", for example, contrast, view and
    // mask are not read.
    [&] {
      if (!ReadText(ini, "OVERMAP", n, text, 9)) return;
      const long first = text.empty() ? 0 : std::atol(text.substr(0, 1).c_str());
      if (cntRmfViewOrder(&doc->mtqChain, number, int(first)) == -1) return;
      long value = 0;
      if (!ReadNumber(ini, "BRIGHT", n, value)) return;
      item->Colors.SetBright(int(value));
      if (!ReadNumber(ini, "CONTRAST", n, value)) return;
      item->Colors.SetContrast(int(value));
      const int viewMask = ini.GetInt(NumberedKey("VIEWMASK", n).c_str(), -1);
      // One number holds both values: the view in bits 0 to 3 and the mask type in bits 8 to 11,
      // so 513 (0x201) gives view 1 and mask 2. Separate "VIEW" and "MASKTYPE" keys are read later
      // and win.
      if (viewMask >= 0) {
        item->SetView(viewMask & 0xF);
        item->MaskType = (viewMask >> 8) & 0xF;
      }
      const int view = ini.GetInt(NumberedKey("VIEW", n).c_str(), -1);
      if (view >= 0) item->SetView(view);
      const int mask = ini.GetInt(NumberedKey("MASKTYPE", n).c_str(), -1);
      if (mask >= 0) item->MaskType = mask;
    }();
    item->Colors.BuildColors();
  }
  return 1;
}

int TMapProject::SaveMtqList(TKestrum* doc, const char16_t* project) {
  if (!doc) return 0;
  TIniProfile ini("MTQLIST", project, 1);
  const int count = doc->GetMtqCount();
  PutInt(ini, "COUNT", count);
  for (int n = 1; n <= count; ++n) {
    RMFCHAIN* item = doc->GetMtqChain(n);
    if (!item) break;
    WriteItemPath(ini, project, n, item->GetName(), false);
    // Written for the file's sake, as OpenMtqList does not apply it. No scale range is written for
    // quality matrices, and that reader does not look for one.
    ini.WriteString(NumberedKey("COLOR", n).c_str(), HiddenColourList(*item).c_str());
    PutInt(ini, NumberedKey("OVERMAP", n).c_str(), item->ViewOrder);
    PutInt(ini, NumberedKey("BRIGHT", n).c_str(), item->Colors.GetBright());
    PutInt(ini, NumberedKey("CONTRAST", n).c_str(), item->Colors.GetContrast());
    PutInt(ini, NumberedKey("VIEW", n).c_str(), doc->CheckMtqView(n));
    PutInt(ini, NumberedKey("MASKTYPE", n).c_str(), item->MaskType);
    PutPalette(ini, n, item->Colors);
  }
  return 1;
}

// ---- surfaces, layer and point matrices ----

namespace {

// The values index kMatrixSections, so the two lines must keep the same order.
enum MatrixKind : int { kSurface = 0, kLayerMatrix = 1, kPointMatrix = 2 };
const char* const kMatrixSections[] = {"TINLIST", "MTLLIST", "MTDLIST"};

// The chain fields of item n of one kind, null when absent.
struct MatrixItem {
  int32_t* view = nullptr;  // surfaces keep the value; matrices go through their setters
  int32_t* order = nullptr;
  int32_t* mask = nullptr;
  int32_t* bottom = nullptr;
  int32_t* top = nullptr;
  const char16_t* name = nullptr;
};

MatrixItem MatrixItemOf(TKestrum& doc, int kind, int n) {
  // All fields are set together or stay null, so callers test view alone. The pointers lead into
  // the chain item itself: writing through them changes the document, and they must not outlive
  // the item.
  MatrixItem out;
  if (kind == kSurface) {
    TINCHAIN* item = doc.GetTinChain(n);
    if (!item) return out;
    out = {&item->View, &item->ViewOrder, &item->MaskType, &item->ScaleBottom, &item->ScaleTop, doc.GetTinName(n)};
  } else {
    // Layer and point matrices share the MTLCHAIN type and differ in the chain they come from,
    // which is why one branch can serve both.
    MTLCHAIN* item = kind == kLayerMatrix ? doc.GetMtlChain(n) : doc.GetMtdChain(n);
    if (!item) return out;
    out = {&item->View, &item->ViewOrder, &item->MaskType, &item->ScaleBottom, &item->ScaleTop,
           kind == kLayerMatrix ? doc.GetMtlName(n) : doc.GetMtdName(n)};
  }
  return out;
}

int MatrixView(TKestrum& doc, int kind, int n) {
  return kind == kSurface ? doc.CheckTinView(n) : kind == kLayerMatrix ? doc.CheckMtlView(n) : doc.CheckMtdView(n);
}

void SetMatrixView(TKestrum& doc, int kind, int n, int view) {
  if (kind == kSurface)
    doc.SetTinView(n, view);
  else if (kind == kLayerMatrix)
    doc.SetMtlView(n, view);
  else
    doc.SetMtdView(n, view);
}

int MatrixCount(const TKestrum& doc, int kind) {
  return kind == kSurface ? doc.GetTinCount() : kind == kLayerMatrix ? doc.GetMtlCount() : doc.GetMtdCount();
}

// One reader for three lists. kind chooses the section, the opener and the keys that apply, and
// the number returned by the opener, not the item number n, addresses the layer afterwards.
int OpenMatrixLayers(TMapProject& project, TKestrum* doc, const char16_t* path, int mode, int kind) {
  if (!doc) return 0;
  {
    TIniProfile ini(kMatrixSections[kind], path, 0);
    const int count = ini.GetInt("COUNT", 0);
    if (count < 1 || count > 10000) return 0;
    for (int n = 1; n <= count; ++n) {
      const std::u16string value = ItemPath(ini, "PATH", n);
      if (value == u"*") continue;
      // Matrices are opened in append mode, surfaces are not. From here to the end of the open,
      // each way out has to set the mode back to 0, and so must any new one.
      if (kind != kSurface) doc->SetAppendDataMode(1);
      std::u16string name;
      const int found = ResolveProjectItem(project, path, value, false, name);
      if (found < 0) {
        ReportError(0, kErrorNotFound, value.c_str(), nullptr);
        if (kind != kSurface) doc->SetAppendDataMode(0);
        return 0;
      }
      if (found == 0) {
        if (kind != kSurface) doc->SetAppendDataMode(0);
        continue;
      }
      const int number = kind == kSurface       ? doc->OpenTin(name.c_str(), mode)
                         : kind == kLayerMatrix ? doc->OpenMtl(name.c_str(), mode)
                                                : doc->OpenMtd(name.c_str(), mode);
      if (kind != kSurface) doc->SetAppendDataMode(0);
      const MatrixItem item = number ? MatrixItemOf(*doc, kind, number) : MatrixItem{};
      if (!item.view) continue;
      // Point matrices have no mask keys; SaveMatrixLayers writes none for them either.
      if (kind != kPointMatrix) {
        const int viewMask = ini.GetInt(NumberedKey("VIEWMASK", n).c_str(), -1);
        // Packed as in the quality list: 0x301 gives view 1 and mask 3. It is applied first so
        // that "VIEW" and "MASKTYPE" override it when they are present.
        if (viewMask >= 0) {
          SetMatrixView(*doc, kind, number, viewMask & 0xF);
          *item.mask = (viewMask >> 8) & 0xF;
        }
      }
      const int view = ini.GetInt(NumberedKey("VIEW", n).c_str(), -1);
      if (view >= 0) SetMatrixView(*doc, kind, number, view);
      if (kind != kPointMatrix) {
        const int mask = ini.GetInt(NumberedKey("MASKTYPE", n).c_str(), -1);
        if (mask >= 0) *item.mask = mask;
      }
      // The order is stored directly and handed back. It is 0 or more at this point, so it is
      // never taken for a refusal and the scale range is always looked at next.
      ApplyOrderAndRange(
          ini, n, [&](int order) { return *item.order = order; },
          [&](int32_t bottom, int32_t top) {
            *item.bottom = bottom;
            *item.top = top;
          });
    }
  }
  // Without a height matrix in the document no list reader has applied the shared settings, so
  // they are read here. With one present the document keeps the settings it has. The section's own
  // profile is already closed by the block above.
  if (doc->GetMtrCount() == 0) project.InitMtrPalette(doc, path);
  return 1;
}

int SaveMatrixLayers(TKestrum* doc, const char16_t* path, int kind) {
  if (!doc) return 0;
  TIniProfile ini(kMatrixSections[kind], path, 1);
  const int count = MatrixCount(*doc, kind);
  PutInt(ini, "COUNT", count);
  for (int n = 1; n <= count; ++n) {
    const MatrixItem item = MatrixItemOf(*doc, kind, n);
    // view stands for the whole item: a null pointer means the chain ended early, and the items
    // after it are not written.
    if (!item.view) break;
    WriteItemPath(ini, path, n, item.name, false);
    PutInt(ini, NumberedKey("OVERMAP", n).c_str(), *item.order);
    WriteScaleRange(ini, n, *item.bottom, *item.top);
    PutInt(ini, NumberedKey("VIEW", n).c_str(), MatrixView(*doc, kind, n));
    if (kind != kPointMatrix) PutInt(ini, NumberedKey("MASKTYPE", n).c_str(), *item.mask);
  }
  return 1;
}

}  // namespace

int TMapProject::OpenTinList(TKestrum* doc, const char16_t* project, int mode) {
  return OpenMatrixLayers(*this, doc, project, mode, kSurface);
}
int TMapProject::OpenMtlList(TKestrum* doc, const char16_t* project, int mode) {
  return OpenMatrixLayers(*this, doc, project, mode, kLayerMatrix);
}
int TMapProject::OpenMtdList(TKestrum* doc, const char16_t* project, int mode) {
  return OpenMatrixLayers(*this, doc, project, mode, kPointMatrix);
}
int TMapProject::SaveTinList(TKestrum* doc, const char16_t* project) {
  return SaveMatrixLayers(doc, project, kSurface);
}
int TMapProject::SaveMtlList(TKestrum* doc, const char16_t* project) {
  return SaveMatrixLayers(doc, project, kLayerMatrix);
}
int TMapProject::SaveMtdList(TKestrum* doc, const char16_t* project) {
  return SaveMatrixLayers(doc, project, kPointMatrix);
}

// ---- web layers ----

namespace {

// "OVERMAP", "VIEW", "SCALETOP" with "SCALEBOTTOM", "BRIGHT", "CONTRAST"
// and "TRANSPARENTCOLOR" of item n applied to web layer number.
void ApplyWebLayerKeys(const TIniProfile& ini, TKestrum& doc, int number, int n) {
  // Two numbers are at work: n selects the keys in the file, number the layer in the document, and
  // they differ when other web layers are already open. A missing key skips its own setting and
  // not the ones after it.
  long value = 0;
  // The whole number is used here, unlike in the raster and matrix lists, so "12" means order 12.
  if (ReadNumber(ini, "OVERMAP", n, value) && value >= 0) doc.SetWMSViewOrder(number, int(value));
  if (ReadNumber(ini, "VIEW", n, value)) doc.SetWMSView(number, int(value));
  long top = 0, bottom = 0;
  if (ReadNumber(ini, "SCALETOP", n, top) && ReadNumber(ini, "SCALEBOTTOM", n, bottom) && top > 0 && bottom > 0 &&
      bottom <= top)
    doc.SetWMSRangeScaleVisible(number, int(bottom), int(top));
  if (ReadNumber(ini, "BRIGHT", n, value)) doc.SetWMSBright(number, int(value));
  if (ReadNumber(ini, "CONTRAST", n, value)) doc.SetWMSContrast(number, int(value));
  std::string text;
  // A missing key still sets a colour, the default text. Base 16 accepts digits with or without
  // "0x", so the form SaveWMSList writes is read back as well.
  const std::string colour = ReadText(ini, "TRANSPARENTCOLOR", n, text, 31) ? text : "01010101";
  doc.SetWMSTransparentColor(number, uint32_t(std::strtoul(colour.c_str(), nullptr, 16)));
}

}  // namespace

int TMapProject::OpenWMSList(TKestrum* doc, const char16_t* project) {
  if (!doc) return 0;
  TIniProfile ini("WMSLIST", project, 0);
  const int count = ini.GetInt("COUNT", 0);
  if (count < 1 || count > 100000) return 0;
  {
    ProjectProgress progress(count, 9, kMessageProgress);
    for (int n = 1; n <= count; ++n) {
      char key[32];
      std::snprintf(key, sizeof key, "PATH%i", n);
      char value[4096];
      ini.GetString(key, value, sizeof value, "*");
      // Only the first character is compared, so any value that begins with '*' is treated as
      // missing.
      if (value[0] == '*') continue;
      doc->SetAppendDataMode(1);
      // The reverse of the Utf16ToAnsi call in SaveWMSList; the name is then cut to the 1023
      // characters also used for the other item names.
      std::u16string name = PlatformName(AnsiToUtf16(value));
      if (name.size() > 1023) name.resize(1023);
      if (!progress.Item(kMessageNotice, int(int64_t(n) * 100 / count), name.c_str(), unsigned(n), unsigned(count)))
        break;
      // The prefix chooses the opener: "WMS#" and "WMTS#" in any letter case go to the service,
      // everything else is opened as a tile store. The name is not resolved against the project
      // folder, because it was stored unchanged.
      const bool service = StartsWithNoCase(std::u16string_view(name), u"WMS#") ||
                           StartsWithNoCase(std::u16string_view(name), u"WMTS#");
      const int number = service ? doc->OpenWMS(name.c_str()) : doc->OpenBir(name.c_str());
      if (number == 0) continue;
      doc->SetAppendDataMode(0);
      if (!doc->GetWMSChain(number)) continue;
      ApplyWebLayerKeys(ini, *doc, number, n);
    }
    // Runs once after the loop, also when the host stopped it, and before progress leaves its
    // block and sends the end message.
    doc->SetRegion(doc->GetPaintControl());
  }
  return 1;
}

int TMapProject::SaveWMSList(TKestrum* doc, const char16_t* project) {
  if (!doc) return 0;
  TIniProfile ini("WMSLIST", project, 1);
  const int count = doc->GetWMSCount();
  PutInt(ini, "COUNT", count);
  for (int n = 1; n <= count; ++n) {
    const char16_t* name = doc->GetWMSName(n);
    if (!name) break;
    // Service and tile-store names are written as they are, never relative.
    ini.WriteString(NumberedKey("PATH", n).c_str(), Utf16ToAnsi(name).c_str());
    PutInt(ini, NumberedKey("OVERMAP", n).c_str(), doc->GetWMSViewOrder(n));
    int lower = 0, upper = 0;
    // A layer without a range gets limits that pass the reader's test (both above 0, bottom not
    // above top). 320000000 has nine digits, the most ReadNumber takes.
    if (!doc->GetWMSRangeScaleVisible(n, &lower, &upper)) {
      lower = 1;
      upper = 320000000;
    }
    PutInt(ini, NumberedKey("SCALEBOTTOM", n).c_str(), lower);
    PutInt(ini, NumberedKey("SCALETOP", n).c_str(), upper);
    PutInt(ini, NumberedKey("BRIGHT", n).c_str(), doc->GetWMSBright(n));
    PutInt(ini, NumberedKey("CONTRAST", n).c_str(), doc->GetWMSContrast(n));
    PutInt(ini, NumberedKey("VIEW", n).c_str(), doc->GetWMSView(n));
    char colour[16];
    // At most "0x" and eight digits, 10 characters, so the 16 bytes suffice. The second argument 0
    // of the getter is passed for all layers.
    std::snprintf(colour, sizeof colour, "0x%X", static_cast<unsigned>(doc->GetWMSTransparentColor(n, 0)));
    ini.WriteString(NumberedKey("TRANSPARENTCOLOR", n).c_str(), colour);
  }
  return 1;
}

}  // namespace kst
