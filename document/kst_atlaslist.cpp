// The list of open atlases and what needs an atlas to be in it: closing and
// the lookup of a data set by sheet name through the atlas's sheet index.
#include "document/kst_atlaslist.h"

#include <cstring>
#include <memory>

#include "document/kst_atlas_ops.h"
#include "kstmap.h"
#include "platform/kst_text.h"

namespace kst {

namespace {

TAtlasList gAtlasList;

// Holds the list's lock for a scope.
struct ListLock {
  // Pairs the lock with the scope's end, so each early return in the functions below releases it
  // without a call of its own.
  ListLock() { gAtlasList.Lock(); }
  ~ListLock() { gAtlasList.UnLock(); }
};

}  // namespace

TAtlasList& AtlasList() { return gAtlasList; }

// Numbers run from 1, which leaves 0 free to mean absent. The caller holds the lock for as long as
// it uses the number or the entry, because another thread may delete entries.
int TAtlasList::FindItem(HMAP atlas) const {
  for (uint32_t n = 1; n <= Count(); ++n)
    if (reinterpret_cast<AtlasEntry*>(Item(n))->atlas == atlas) return static_cast<int>(n);
  return 0;
}

AtlasEntry* TAtlasList::GetItem(HMAP atlas) const {
  const int n = FindItem(atlas);
  return n != 0 ? reinterpret_cast<AtlasEntry*>(Item(static_cast<uint32_t>(n))) : nullptr;
}

bool AtlasListAppend(HMAP atlas) {
  ListLock lock;
  if (gAtlasList.FindItem(atlas) != 0) return true;
  const AtlasEntry entry{atlas, nullptr};
  return gAtlasList.Append(&entry, sizeof entry) != 0;
}

HMAP AtlasOpen(const char16_t* name) {
  if (name == nullptr) return 0;
  HMAP atlas = mapOpenMapUn(name, 0);
  if (atlas == 0) return 0;
  ListLock lock;
  const AtlasEntry entry{atlas, nullptr};
  // An atlas that could not be listed would be out of AtlasClose's reach, so it is closed here and
  // the caller gets 0.
  if (gAtlasList.Append(&entry, sizeof entry) == 0) {
    mapCloseData(atlas);
    return 0;
  }
  return atlas;
}

void AtlasClose(HMAP atlas) {
  if (atlas == 0) return;
  {
    // The entry goes first and the lock ends with this block, before the map is closed: a lookup
    // can no longer find the atlas, and a second close of the same handle stops at FindItem.
    ListLock lock;
    const int n = gAtlasList.FindItem(atlas);
    if (n == 0) return;
    auto* entry = reinterpret_cast<AtlasEntry*>(gAtlasList.Item(static_cast<uint32_t>(n)));
    delete entry->index;
    gAtlasList.Delete(static_cast<uint32_t>(n));
  }
  AtlasForgetPicks(atlas);
  mapCloseData(atlas);
}

int AtlasFindMapBySheetName(HMAP atlas, const char16_t* name, char16_t* path, int size) {
  if (atlas == 0 || name == nullptr || path == nullptr) return 0;
  // Held to the end, so that AtlasClose cannot delete the index while Find reads it.
  ListLock lock;
  AtlasEntry* entry = gAtlasList.GetItem(atlas);
  if (entry == nullptr) return 0;
  if (entry->index == nullptr) {
    char16_t mapPath[1024] = {};
    if (mapGetMainNameUn(atlas, mapPath, sizeof mapPath) == 0 || mapPath[0] == 0) return 0;
    const std::u16string indexName = std::u16string(mapPath) + u".shl";
    auto index = std::make_unique<TSHLAtlas>();
    index->Open(indexName.c_str(), atlas);  // a failed open leaves an empty index
    // Even an empty index is kept, so the file is not tried again until the atlas is closed and
    // reopened.
    entry->index = index.release();
  }
  const std::string utf8 = CutUtf8(Utf16ToUtf8(name), 1023);
  char found[1024] = {};
  if (entry->index->Find(utf8.c_str(), found, sizeof found) == 0) return 0;
  if (size < 2) return 0;
  std::u16string wide = Utf8ToUtf16(found);
  // size counts bytes: 20 gives room for 9 characters and the terminator. A size below 2 would
  // wrap this subtraction, hence the test above.
  const size_t room = static_cast<size_t>(size) / 2 - 1;
  if (wide.size() > room) wide.resize(room);
  std::memcpy(path, wide.data(), wide.size() * 2);
  path[wide.size()] = 0;
  return 1;
}

}  // namespace kst
