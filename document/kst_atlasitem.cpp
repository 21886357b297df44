// Atlas items read from the objects of an area-list map through the map and
// object functions: the check of atlas objects, lookups by identifier and
// path, item values and the copy of user settings.
#include "document/kst_atlasitem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/kst_doclist.h"
#include "document/kst_filekind.h"
#include "document/kst_kestrum.h"
#include "kstmap.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"

namespace kst {

namespace {

constexpr int kDouble2D = 0x7FFC7FFC;
constexpr int kPathBytes = 2048;

// A work object on sheet 1 of the atlas, freed with the walk.
struct WorkObject {
  HOBJ h;
  explicit WorkObject(HMAP atlas) : h(mapCreateObject(atlas, 1, kDouble2D, 0)) {}
  ~WorkObject() {
    if (h) mapFreeObject(h);
  }
  WorkObject(const WorkObject&) = delete;
  WorkObject& operator=(const WorkObject&) = delete;
};

// Calls visit for each live object of sheet 1 read into work; visit
// answers true to stop (the object stays loaded).
template <typename F>
bool WalkAtlas(HMAP atlas, HOBJ work, F visit) {
  const int count = mapGetObjectCount(atlas, 1);
  for (int number = 1; number <= count; ++number) {
    if (mapReadObjectByNumberEx(atlas, 0, work, 1, number) != 2) continue;
    if (visit()) return true;
  }
  return false;
}

bool IsAtlasObject(HOBJ info) {
  if (mapObjectLocal(info) != 1) return false;
  const char* key = mapObjectRscKey(info);
  if (key == nullptr || std::strlen(key) < 5) return false;
  return SameNameNoCase(std::string_view(key, 5), std::string_view("ATLAS"));
}

bool HasSemantic(HOBJ info, int code) {
  char text[8];
  return mapSemanticCodeValue(info, code, text, sizeof text, 1) != 0;
}

int Truncated(double v) {
  if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
  return static_cast<int>(v);
}

std::u16string MainName(HMAP atlas) {
  char16_t name[1024] = {};
  if (mapGetMainNameUn(atlas, name, sizeof name) == 0) return {};
  return name;
}

}  // namespace

const char* AtlasKindKey(int mapType) {
  if (mapType < 0 || mapType > kAlsKeyCount) mapType = 0;
  return kAlsKeyList[mapType];
}

double AtlasNumber(HOBJ info, int code) {
  char text[64] = {};
  if (mapSemanticCodeValue(info, code, text, sizeof text, 1) == 0) return 0;
  const double v = std::strtod(text, nullptr);
  return std::isfinite(v) ? v : 0;
}

int AtlasCheckItem(HOBJ info) {
  if (info == 0 || !IsAtlasObject(info)) return 0;
  if (HasSemantic(info, kAlsItem)) return 1;
  if (HasSemantic(info, kAlsOwner)) return 2;
  return 0;
}

int AtlasItemIdent(HOBJ info) { return Truncated(AtlasNumber(info, kAlsItem)); }

int AtlasOwnerIdent(HOBJ info) {
  if (!HasSemantic(info, kAlsOwner)) return 0;
  return Truncated(AtlasNumber(info, kAlsOwner) + 0.1);
}

std::u16string AtlasStoredPath(HOBJ info) {
  std::vector<char16_t> path(kPathBytes / 2, 0);
  if (mapSemanticCodeValueUn(info, kAlsPath, path.data(), kPathBytes, 1) == 0) return {};
  path.back() = 0;
  return path.data();
}

std::u16string AtlasAbsolutePath(HMAP atlas, const std::u16string& stored) {
  if (stored.empty()) return stored;
  const std::u16string main = MainName(atlas);
  char16_t full[1024] = {};
  if (main.empty() || mapBuildLongNameUn(main.c_str(), stored.c_str(), full) == 0 || full[0] == 0) return stored;
  return full;
}

int AtlasSeekItem(HMAP atlas, HOBJ info, int ident, int number) {
  if (atlas == 0 || info == 0 || number < 0) return 0;
  int seen = 0;
  return WalkAtlas(atlas, info, [&] {
           if (!IsAtlasObject(info)) return false;
           if (number == 0) return HasSemantic(info, kAlsItem) && AtlasItemIdent(info) == ident;
           if (AtlasCheckItem(info) == 2 && AtlasOwnerIdent(info) == ident) return ++seen == number;
           return false;
         })
             ? 1
             : 0;
}

namespace {

// A name folded as file names compare.
std::u16string Folded(std::u16string_view name) {
  std::u16string out(name);
  for (char16_t& c : out) c = FoldNameChar(c);
  return out;
}

// The item names of one atlas: the folded absolute path of each live
// object of sheet 1 that has one, with its objects in order (number, kind
// as AtlasCheckItem gives it, owner's identifier). Made by the first
// look-up, again when the atlas's map, state counter or object count
// changes.
struct AtlasNames {
  struct Object {
    int number, kind, owner;
  };
  std::mutex lock;
  const void* storage = nullptr;
  int state = -1, count = -1;
  std::u16string file;
  std::unordered_map<std::u16string, std::vector<Object>> numbers;
};

std::shared_ptr<AtlasNames> NamesOf(HMAP atlas) {
  static std::mutex cacheLock;
  static std::unordered_map<HMAP, std::shared_ptr<AtlasNames>> cache;
  std::lock_guard<std::mutex> hold(cacheLock);
  // Entries of closed atlases are dropped wholesale now and then; a dropped
  // entry is only made again.
  if (cache.size() > 64) cache.clear();
  std::shared_ptr<AtlasNames>& names = cache[atlas];
  if (!names) names = std::make_shared<AtlasNames>();
  return names;
}

// Refreshes the names when the atlas changed; false when it has no map.
bool RefreshNames(HMAP atlas, HOBJ work, AtlasNames& names) {
  TKestrum* doc = Doc(atlas);
  if (!doc || !doc->mainMap.IsOpen()) return false;
  TMap& map = doc->mainMap.Map();
  const int count = mapGetObjectCount(atlas, 1);
  const std::u16string file = MainName(atlas);
  if (names.storage == map.GetStorage() && names.state == map.MapState() && names.count == count &&
      names.file == file)
    return true;
  names.numbers.clear();
  for (int number = 1; number <= count; ++number) {
    if (mapReadObjectByNumberEx(atlas, 0, work, 1, number) != 2) continue;
    const std::u16string stored = AtlasStoredPath(work);
    if (!stored.empty())
      names.numbers[Folded(AtlasAbsolutePath(atlas, stored))].push_back(
          {number, AtlasCheckItem(work), AtlasOwnerIdent(work)});
  }
  names.storage = map.GetStorage();
  names.state = map.MapState();
  names.count = count;
  names.file = file;
  return true;
}

}  // namespace

int AtlasSeekItemByName(HMAP atlas, HOBJ info, const char16_t* name, int number) {
  if (atlas == 0 || info == 0 || name == nullptr || number < 0) return 0;
  // Only objects of the name can match: they are visited in stored order,
  // as a walk over the whole atlas meets them. The file's kind is asked
  // only when some object has the name.
  std::shared_ptr<AtlasNames> names = NamesOf(atlas);
  std::lock_guard<std::mutex> hold(names->lock);
  if (!RefreshNames(atlas, info, *names)) return 0;
  auto found = names->numbers.find(Folded(name));
  if (found == names->numbers.end()) return 0;
  // The first item of the name answers number 0 whatever the file is, so
  // only a numbered look-up asks the file's kind.
  const bool project = number > 0 && static_cast<uint32_t>(mapCheckFileExUn(name)) == kKindMpt;
  const bool items = number == 0 || project;
  // The kinds and owners come from the map as the names were made; only
  // the object answered is read.
  int seen = 0;
  for (const AtlasNames::Object& o : found->second) {
    if (o.kind != (items ? 1 : 2) || (!project && number != 0 && o.owner == 0)) continue;
    // An answer that cannot be read is passed over and not counted.
    const bool answer = project ? seen == number : number == 0 || seen + 1 == number;
    if (!answer) {
      ++seen;
      continue;
    }
    if (mapReadObjectByNumberEx(atlas, 0, info, 1, o.number) == 2) return 1;
  }
  return 0;
}

int AtlasGetItemValue(HMAP atlas, HOBJ info, int32_t* values, char16_t* path, int pathSize, char16_t* name,
                      int nameSize) {
  if (values == nullptr || info == 0) return 0;
  int ident = AtlasItemIdent(info);
  if (ident == 0) ident = AtlasOwnerIdent(info);
  if (path != nullptr && pathSize >= 2) {
    std::u16string p = AtlasAbsolutePath(atlas, AtlasStoredPath(info));
    const size_t room = static_cast<size_t>(pathSize) / 2 - 1;
    if (p.size() > room) p.resize(room);
    std::memcpy(path, p.data(), p.size() * 2);
    path[p.size()] = 0;
  } else if (path != nullptr && pathSize > 0) {
    reinterpret_cast<char*>(path)[0] = 0;
  }
  if (name != nullptr && nameSize >= 2) {
    name[0] = 0;
    if (mapSemanticCodeValueUn(info, kAlsName, name, nameSize & ~1, 1) == 0) name[0] = 0;
    name[nameSize / 2 - 1] = 0;
  } else if (name != nullptr && nameSize > 0) {
    reinterpret_cast<char*>(name)[0] = 0;
  }
  const int low = Truncated(AtlasNumber(info, kAlsScaleLow));
  const int high = Truncated(AtlasNumber(info, kAlsScaleHigh));
  const int priority = Truncated(AtlasNumber(info, kAlsPriority));
  values[0] = ident;
  values[1] = Truncated(AtlasNumber(info, kAlsScale));
  values[2] = low != 0 ? low : 1;
  values[3] = high != 0 ? high : kAlsDefaultHigh;
  values[4] = priority != 0 ? priority : 1;
  return 1;
}

int AtlasGetItemRecord(HMAP atlas, HOBJ info, ALSITEM* item) {
  if (item == nullptr || info == 0) return 0;
  std::vector<char16_t> path(kPathBytes / 2, 0);
  char16_t name[260] = {};
  int32_t values[5] = {};
  if (!AtlasGetItemValue(atlas, info, values, path.data(), kPathBytes, name, sizeof name)) return 0;
  std::memset(item, 0, sizeof *item);
  item->Ident = values[0];
  item->Scale = values[1];
  item->ScaleLow = values[2];
  item->ScaleHigh = values[3];
  item->Priority = values[4];
  const std::string ansiPath = Utf16ToAnsi(path.data());
  const std::string ansiName = Utf16ToAnsi(name);
  std::strncpy(item->Name, ansiPath.c_str(), sizeof item->Name - 1);
  std::strncpy(item->ItemName, ansiName.c_str(), sizeof item->ItemName - 1);
  return 1;
}

int AtlasObjectSemanticCopy(HOBJ target, HOBJ source) {
  if (target == 0 || source == 0) return 0;
  static constexpr int kUser[] = {kAlsScaleLow, kAlsScaleHigh, kAlsPriority, kAlsGroup,
                                  kAlsNote,     kAlsOrder,     kAlsTiles};
  auto isUser = [](int code) { return std::find(std::begin(kUser), std::end(kUser), code) != std::end(kUser); };
  for (int n = mapSemanticAmount(target); n >= 1; --n) {
    if (!isUser(mapSemanticCode(target, n))) continue;
    char text[8];
    if (mapSemanticValue(target, n, text, sizeof text) != 0) mapDeleteSemantic(target, n);
  }
  int copied = 0;
  const int count = mapSemanticAmount(source);
  for (int n = 1; n <= count; ++n) {
    const int code = mapSemanticCode(source, n);
    if (!isUser(code)) continue;
    char text[260] = {};
    if (mapSemanticValue(source, n, text, sizeof text) == 0) continue;
    text[sizeof text - 1] = 0;
    if (mapAppendSemantic(target, code, text, static_cast<int>(sizeof text)) != 0) ++copied;
  }
  return copied > 0 ? 1 : 0;
}

}  // namespace kst
