// Atlas items read from the objects of an area-list map through the map and
// object functions: the check of atlas objects, lookups by identifier and
// path, item values and the copy of user settings.
#include "document/kst_atlasitem.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/kst_doclist.h"
#include "document/kst_filekind.h"
#include "document/kst_kestrum.h"
#include "foundation/kst_paths.h"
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

std::u16string AtlasAbsolutePath(HMAP atlas, const std::u16string& value) {
  // An atlas made elsewhere may join the folders of its paths with '\'.
  const std::u16string stored = PlatformName(value);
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

// FoldNameChar with the ASCII case inline: paths are mostly ASCII.
inline char16_t FoldChar(char16_t c) {
  if (c < 0x80) {
    if (c == u'\\') return u'/';
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 0x20) : c;
  }
  return FoldNameChar(c);
}

// 64-bit FNV-1a over the UTF-16 units of a folded name.
constexpr uint64_t kNameHashSeed = 0xCBF29CE484222325ull;
inline uint64_t NameHashStep(uint64_t h, char16_t c) { return (h ^ c) * 0x100000001B3ull; }
uint64_t NameHash(const char16_t* text, size_t length) {
  uint64_t h = kNameHashSeed;
  for (size_t i = 0; i < length; ++i) h = NameHashStep(h, text[i]);
  return h;
}

// The item names of one atlas: the folded absolute path of each live
// object of sheet 1 that has one, with its objects in order (number, kind
// as AtlasCheckItem gives it, owner's identifier). Made by the first
// look-up, again when the atlas's map, state counter, object count or main
// file name changes.
//
// The names sit in one open-addressing table keyed by their hash; the
// folded names are held end to end in one store and each name's objects
// in one run of one array, so a look-up is one probe and one compare.
struct AtlasNames {
  struct Object {
    int number, kind, owner;
  };
  struct Slot {
    uint64_t hash;
    size_t text;              // the folded name in `text` (a store of any size)
    uint32_t length;          // at most a path's 1024 units
    uint32_t first, objects;  // its objects in `list` (fewer than the map's count); 0 objects: empty
  };
  std::mutex lock;
  const void* storage = nullptr;
  int state = -1, count = -1;
  std::u16string file;
  std::vector<Slot> slots;  // a power of two long, at most half full
  std::u16string text;
  std::vector<Object> list;

  static size_t Start(uint64_t hash, size_t mask) { return static_cast<size_t>(hash ^ (hash >> 29)) & mask; }

  // Asks the memory for the first slot of a hash early, so that its fetch
  // overlaps the check that the table is current.
  void Prefetch(uint64_t hash) const {
    if (!slots.empty()) __builtin_prefetch(&slots[Start(hash, slots.size() - 1)]);
  }

  // The objects of a folded name with its hash, or null with none.
  const Slot* Find(const char16_t* name, size_t length, uint64_t hash) const {
    if (slots.empty()) return nullptr;
    const size_t mask = slots.size() - 1;
    for (size_t i = Start(hash, mask);; i = (i + 1) & mask) {
      const Slot& s = slots[i];
      if (s.objects == 0) return nullptr;
      if (s.hash == hash && s.length == length &&
          std::memcmp(text.data() + s.text, name, length * sizeof(char16_t)) == 0)
        return &s;
    }
  }

  // Lays out the names gathered in first-met order.
  void Build(const std::vector<std::pair<std::u16string, std::vector<Object>>>& names) {
    size_t size = 16;
    while (size < names.size() * 2) size *= 2;
    slots.assign(size, Slot{});
    text.clear();
    list.clear();
    const size_t mask = size - 1;
    for (const auto& [name, objects] : names) {
      Slot s{NameHash(name.data(), name.size()), text.size(),
             static_cast<uint32_t>(name.size()), static_cast<uint32_t>(list.size()),
             static_cast<uint32_t>(objects.size())};
      text += name;
      list.insert(list.end(), objects.begin(), objects.end());
      size_t i = Start(s.hash, mask);
      while (slots[i].objects != 0) i = (i + 1) & mask;
      slots[i] = s;
    }
  }
};

// The names of each atlas by handle. Entries of closed atlases are dropped
// wholesale now and then (a dropped entry is only made again); each drop
// moves the generation on, so that a thread's last entry is known to stand
// without the lock.
std::atomic<uint64_t> cacheGeneration{0};

struct LastNames {
  HMAP atlas = 0;
  uint64_t generation = ~0ull;
  std::shared_ptr<AtlasNames> names;
};

// The names of the atlas; the thread's last entry keeps them alive until
// the thread asks for another atlas's.
AtlasNames& NamesOf(HMAP atlas) {
  thread_local LastNames last;
  if (last.atlas == atlas && last.names && last.generation == cacheGeneration.load(std::memory_order_acquire))
    return *last.names;
  static std::mutex cacheLock;
  static std::unordered_map<HMAP, std::shared_ptr<AtlasNames>> cache;
  std::lock_guard<std::mutex> hold(cacheLock);
  if (cache.size() > 64) {
    cache.clear();
    cacheGeneration.fetch_add(1, std::memory_order_acq_rel);
  }
  std::shared_ptr<AtlasNames>& names = cache[atlas];
  if (!names) names = std::make_shared<AtlasNames>();
  last.atlas = atlas;
  last.names = names;
  last.generation = cacheGeneration.load(std::memory_order_acquire);
  return *names;
}

// Whether two terminated texts are equal, in one pass.
bool SameText(const char16_t* a, const char16_t* b) {
  while (*a == *b && *a != 0) ++a, ++b;
  return *a == *b;
}

// Refreshes the names when the atlas changed; false when it has no map.
bool RefreshNames(HMAP atlas, HOBJ work, AtlasNames& names) {
  TKestrum* doc = Doc(atlas);
  if (!doc || !doc->mainMap.IsOpen()) return false;
  TMap& map = doc->mainMap.Map();
  const int count = mapGetObjectCount(atlas, 1);
  const char16_t* file = doc->GetMainNameUn();
  if (names.storage == map.GetStorage() && names.state == map.MapState() && names.count == count &&
      SameText(names.file.c_str(), file))
    return true;
  std::vector<std::pair<std::u16string, std::vector<AtlasNames::Object>>> gathered;
  std::unordered_map<std::u16string, size_t> index;
  for (int number = 1; number <= count; ++number) {
    if (mapReadObjectByNumberEx(atlas, 0, work, 1, number) != 2) continue;
    const std::u16string stored = AtlasStoredPath(work);
    if (stored.empty()) continue;
    std::u16string name = Folded(AtlasAbsolutePath(atlas, stored));
    auto [at, added] = index.try_emplace(name, gathered.size());
    if (added) gathered.emplace_back(std::move(name), std::vector<AtlasNames::Object>{});
    gathered[at->second].second.push_back({number, AtlasCheckItem(work), AtlasOwnerIdent(work)});
  }
  names.Build(gathered);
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
  // The name folded and hashed in one pass, on the stack unless it is long.
  char16_t shortName[512];
  thread_local std::u16string longName;
  const size_t length = WideLength(name);
  char16_t* folded = shortName;
  if (length > std::size(shortName)) {
    longName.resize(length);
    folded = longName.data();
  }
  uint64_t hash = kNameHashSeed;
  for (size_t i = 0; i < length; ++i) hash = NameHashStep(hash, folded[i] = FoldChar(name[i]));
  AtlasNames& names = NamesOf(atlas);
  std::lock_guard<std::mutex> hold(names.lock);
  names.Prefetch(hash);
  if (!RefreshNames(atlas, info, names)) return 0;
  const AtlasNames::Slot* found = names.Find(folded, length, hash);
  if (found == nullptr) return 0;
  // The first item of the name answers number 0 whatever the file is, so
  // only a numbered look-up asks the file's kind.
  const bool project = number > 0 && static_cast<uint32_t>(mapCheckFileExUn(name)) == kKindMpt;
  const bool items = number == 0 || project;
  // The kinds and owners come from the map as the names were made; only
  // the object answered is read.
  int seen = 0;
  const AtlasNames::Object* objects = names.list.data() + found->first;
  for (uint32_t k = 0; k < found->objects; ++k) {
    const AtlasNames::Object& o = objects[k];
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
