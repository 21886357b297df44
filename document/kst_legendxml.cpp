// The legend XML of a classifier with PNG images of its kinds' signs,
// written under the classifier's legend lock. Existing files are left
// alone; new ones go through a temporary file renamed into place, so a
// failure never leaves a cut file that later calls would skip.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_interface.h"
#include "document/kst_doclist.h"
#include "document/kst_example.h"
#include "document/kst_kestrum.h"
#include "document/kst_legendmap.h"
#include "foundation/kst_xml_escape.h"
#include "kstmap/rsc.h"
#include "kstmap/rsclayers.h"
#include "kstmap/rscobjects.h"
#include "kstmap/selectcontext.h"
#include "kstmap/view.h"
#include "platform/kst_file.h"
#include "platform/kst_gdi.h"
#include "platform/kst_native_rename.h"
#include "platform/kst_text.h"

namespace kst {

namespace {

constexpr size_t kNameChars = 129;

// The classifier's legend lock, held for one stretch of work.
class LegendLock {
 public:
  explicit LegendLock(TMapRsc* rsc) : rsc_(rsc) { rsc_->LockLegend(); }
  ~LegendLock() { rsc_->UnLockLegend(); }
  LegendLock(const LegendLock&) = delete;
  LegendLock& operator=(const LegendLock&) = delete;

 private:
  TMapRsc* rsc_;
};

// An attribute value: the entities of ConvertStringToXmlString, and the
// control characters XML does not allow as blanks.
std::string Escaped(const std::string& utf8) {
  std::string clean = utf8;
  for (char& c : clean)
    if (static_cast<unsigned char>(c) < 0x20) c = c == '\r' || c == '\n' ? c : ' ';
  std::vector<char> out(clean.size() * 6 + 1);
  EscapeXmlText(clean.c_str(), out.data(), int(out.size()));
  return out.data();
}

std::string Utf8(const char16_t* text, size_t chars) { return Utf16ToUtf8(CutText(std::u16string(text), chars)); }

// An XML name: a letter, "_" or a non-ASCII character first, then those,
// digits, "-" and "."; anything else gets the layer's own name "Layer<n>".
std::string ElementName(const std::string& shortName, int layer) {
  auto nameStart = [](unsigned char c) { return c >= 0x80 || c == '_' || std::isalpha(c); };
  bool ok = !shortName.empty() && nameStart(shortName[0]);
  for (unsigned char c : shortName) ok = ok && (nameStart(c) || std::isdigit(c) || c == '-' || c == '.');
  return ok ? shortName : "Layer" + std::to_string(layer);
}

// A key usable as a file name in the image folder: not empty, no folder
// separator, no "..", no drive colon and no control character.
bool SafeFileKey(const std::u16string& key) {
  if (key.empty() || key.find(u"..") != std::u16string::npos) return false;
  for (char16_t c : key)
    if (c < 0x20 || c == u'/' || c == u'\\' || c == u':') return false;
  return true;
}

struct KindInfo {
  int code = 0;
  ::RSCOBJECT desc{};
  std::string key;      // 8-bit, as stored
  std::u16string wide;  // the key for file names
};

std::vector<KindInfo> KeyedKinds(HRSC rsc) {
  std::vector<KindInfo> kinds;
  const int count = mapGetRscObjectCount(rsc);
  for (int j = 1; j <= count; ++j) {
    KindInfo k;
    k.code = j;
    const char* key = mapGetRscObjectKey(rsc, j);
    if (!key || !key[0]) continue;
    k.key = key;
    WCHAR wide[260] = {};
    mapGetRscObjectKeyUn(rsc, j, wide, sizeof wide);
    k.wide = wide;
    if (!mapGetRscObject(rsc, j, &k.desc)) k.desc.Length = 0;
    kinds.push_back(std::move(k));
  }
  return kinds;
}

std::string LegendXml(HRSC rsc, const std::vector<KindInfo>& kinds, HSELECT filter, const char16_t* imgPath) {
  std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  x += "<MapLegend ImgPath=\"" + Escaped(CutUtf8(Utf16ToUtf8(imgPath), 1024)) + "\">\n";
  const int layers = mapGetRscSegmentCount(rsc);
  for (int layer = 0; layer < layers; ++layer) {
    if (filter && !mapCheckLayer(filter, layer)) continue;
    std::string items;
    for (const KindInfo& k : kinds) {
      if (!k.desc.Length || int(k.desc.Segment) != layer) continue;
      if (filter && !mapCheckObject(filter, k.code)) continue;
      WCHAR name[1024] = {};
      mapGetRscObjectNameUn(rsc, k.code, name, sizeof name);
      const std::string key = Escaped(Utf16ToUtf8(AnsiToUtf16(k.key)));
      char head[64];
      std::snprintf(head, sizeof head, "<Item Code=\"%lu\" Key=\"", static_cast<unsigned long>(k.desc.Code));
      char tail[48];
      std::snprintf(tail, sizeof tail, ".png\" Local=\"%lu\"/>\n", static_cast<unsigned long>(k.desc.Local));
      items += head + key + "\" Description=\"" + Escaped(Utf8(name, kNameChars)) + "\" Image=\"" + key + tail;
    }
    if (items.empty()) continue;
    WCHAR shortName[1024] = {}, layerName[1024] = {};
    mapGetRscSegmentShortNameUn(rsc, layer, shortName, sizeof shortName);
    mapGetRscSegmentNameUn(rsc, layer, layerName, sizeof layerName);
    const std::string element = ElementName(Utf8(shortName, kNameChars), layer);
    x += "<" + element + " Description=\"" + Escaped(Utf8(layerName, kNameChars)) + "\">\n" + items;
    x += "</" + element + ">\n";
  }
  x += "</MapLegend>";
  return x;
}

std::u16string WithSeparator(std::u16string path) {
  if (!path.empty() && !IsPathSeparator(path.back())) path += u'\\';
  return path;
}

std::u16string Decimal(int v) { return AnsiToUtf16(std::to_string(v)); }
std::u16string Hex(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "%x", v);
  return AnsiToUtf16(b);
}

// One w x w DIB selected into a memory device context of its own; the
// context is deleted first so that it lets go of the bitmap.
class SampleDib {
 public:
  explicit SampleDib(int w) : dc_(CreateCompatibleDC(0)), w_(w) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = w;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = 0;
    info.bmiHeader.biSizeImage = uint32_t(w) * uint32_t(w) * 4;
    if (dc_) bitmap_ = CreateDIBSection(dc_, &info, &bits_);
    if (bitmap_ && !SelectObject(dc_, bitmap_)) bits_ = nullptr;
  }
  ~SampleDib() {
    if (dc_) DeleteDC(dc_);
    if (bitmap_) DeleteObject(bitmap_);
  }
  SampleDib(const SampleDib&) = delete;
  SampleDib& operator=(const SampleDib&) = delete;
  bool Ready() const { return bitmap_ && bits_; }
  HDC Dc() const { return dc_; }
  uint32_t* Row(int y) { return static_cast<uint32_t*>(bits_) + size_t(y) * size_t(w_); }

 private:
  HDC dc_;
  int w_;
  HBITMAP bitmap_ = 0;
  void* bits_ = nullptr;
};

// A name folded for comparisons without regard to case.
std::u16string Folded(std::u16string_view name) {
  std::u16string f(name);
  for (char16_t& c : f) c = FoldNameChar(c);
  return f;
}

// The names in a folder, folded: listed once, so that looking up each new
// image does not read the folder again.
std::set<std::u16string> FolderNames(const std::u16string& folder) {
  std::set<std::u16string> names;
  FindEntry e;
  HANDLE h = FindFirstFile(folder + u"*", &e);
  if (!h) return names;
  do names.insert(Folded(e.name));
  while (FindNextFile(h, &e));
  FindClose(h);
  return names;
}

// Writes the picture (BGRA rows, top first) as a PNG into a temporary file
// of the folder and renames it to its name there; an existing file is left
// as it is.
bool SaveImage(const std::u16string& folder, const std::string& nativeFolder, const std::u16string& name,
               const std::vector<uint32_t>& pixels, int w) {
  const std::u16string temp = CreateTempFileName(folder, u".legend", u".tmp");
  if (temp.empty()) return false;
  const std::string nativeTemp = NativePath(temp);
  const bool ok =
      SavePng(nativeTemp, reinterpret_cast<const uint8_t*>(pixels.data()), w, w, ptrdiff_t(w) * 4, true) &&
      RenameNativeNoReplace(nativeTemp, nativeFolder + "/" + NativePath(name));
  if (!ok) DeleteFile(temp);
  return ok;
}

void MakeImages(TKestrum& doc, HMAP hMap, TMapRsc* rsc, const std::vector<KindInfo>& kinds,
                const std::vector<int>& sizes, const std::u16string& base, bool sizeFolders, bool keyFolder,
                uint32_t key) {
  const int visual = mapGetViewType(hMap);
  const uint32_t keyRgb = key & 0x00FFFFFF;
  {
    LegendLock lock(rsc);
    for (const int w : sizes) {
      std::u16string folder = base;
      if (sizeFolders) {
        folder += Decimal(w) + u"\\";
        if (key && keyFolder) folder += Hex(key) + u"\\";
      }
      CreateFolders(folder);
      const std::string nativeFolder = FindExistingPath(folder);
      SampleDib dib(w);
      if (nativeFolder.empty() || !dib.Ready()) continue;
      const std::set<std::u16string> existing = FolderNames(folder);
      std::vector<uint32_t> pixels(size_t(w) * size_t(w));
      for (const KindInfo& k : kinds) {
        if (!SafeFileKey(k.wide)) continue;
        const std::u16string name = k.wide + u".png";
        if (existing.count(Folded(name))) continue;
        for (int y = 0; y < w; ++y) std::fill_n(dib.Row(y), w, 0x00FFFFFFu);
        const RECT rect{0, 0, w, w};
        if (!PaintExampleObjectKind(doc, dib.Dc(), rect, k.code, rsc, visual, nullptr, 0, nullptr)) continue;
        // The DIB's last row is the image's first.
        for (int y = 0; y < w; ++y) {
          const uint32_t* src = dib.Row(w - 1 - y);
          uint32_t* dst = pixels.data() + size_t(y) * size_t(w);
          for (int x = 0; x < w; ++x) {
            const uint32_t rgb = src[x] & 0x00FFFFFF;
            dst[x] = rgb | (key && rgb == keyRgb ? 0u : 0xFF000000u);
          }
        }
        SaveImage(folder, nativeFolder, name, pixels, w);
      }
    }
  }
}

}  // namespace

int CreateLegendFromXml(HMAP hMap, HSITE hSite, HSELECT select, const char16_t* xmlName, const char16_t* imgPath,
                        int useAll, int size, uint32_t colourKey) {
  TKestrum* doc = Doc(hMap);
  HRSC rsc = mapGetRscIdent(hMap, hSite);
  if (!doc || !rsc || !imgPath || !imgPath[0]) return 0;
  TMapRsc* classifier = RscOfHandle(rsc);
  size = std::clamp(size, 0, 1024);
  const HSELECT filter = select && !useAll ? select : 0;
  const std::vector<KindInfo> kinds = KeyedKinds(rsc);

  if (xmlName && xmlName[0]) {
    LegendLock lock(classifier);
    if (!FileExists(xmlName)) {
      const std::string xml = LegendXml(rsc, kinds, filter, imgPath);
      if (!RewriteFile(xmlName, xml.data(), xml.size())) return 0;
    }
  }
  if (xmlName && filter) return 1;

  std::vector<int> sizes{16, 24, 32};
  std::u16string base;
  bool sizeFolders = true, keyFolder = true;
  if (xmlName && xmlName[0]) {
    if (size > 0) sizes.push_back(size);
    base = std::u16string(FolderOf(xmlName));
  } else if (xmlName) {
    // An empty XML name: the image path is the base for every size.
    if (size > 0) sizes.push_back(size);
    base = WithSeparator(imgPath);
  } else if (size == 0) {
    base = WithSeparator(imgPath);
    keyFolder = false;
  } else {
    sizes = {size};
    base = WithSeparator(imgPath);
    sizeFolders = false;
  }
  if (!base.empty()) CreateFolders(base);
  MakeImages(*doc, hMap, classifier, kinds, sizes, base, sizeFolders, keyFolder, colourKey);
  return 1;
}

}  // namespace kst
