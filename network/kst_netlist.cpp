// The list of open road networks.
#include "network/kst_netlist.h"

#include <cstring>
#include <memory>
#include <string_view>

#include "platform/kst_file.h"

namespace kst {

// Keeps one entry per open network and shares it by count. Open looks a name up first and either
// raises the count of the entry it finds or loads a new network and stores it with a count of 1;
// Close lowers the count and destroys the network on the last reference. A closed entry stays as a
// slot with a null Net, which a later Append fills, so item numbers stay put. The TNetList methods
// take the recursive lock themselves and call each other while holding it, whereas TNetSimpleList
// leaves locking to its caller.
TNetSimpleList::TNetSimpleList(int itemSize, int step) : itemSize_(itemSize < 1 ? 32 : itemSize), step_(step < 1 ? 256 : step) {}

void TNetSimpleList::Clear() {
  items_.clear();
  items_.shrink_to_fit();
  count_ = 0;
}

int TNetSimpleList::Append(const void* item, int size) {
  if (!item) return 0;
  // An empty list takes the size of its next item, so a list can change item size after Clear;
  // with size below 1 it keeps the size it has.
  if (count_ == 0) {
    if (size >= 1) itemSize_ = size;
  } else if (size != itemSize_) {
    return 0;
  }
  const int64_t need = int64_t(itemSize_) * (count_ + 1);
  if (int64_t(items_.size()) < need) {
    // One step is always enough, as the buffer already holds the counted items. With 16-byte items
    // and a step of 256 the first append makes 4096 bytes and the 257th, needing 4112, makes 8192.
    // Growing may move the buffer, so pointers got from Item do not outlive an append.
    const int64_t grow = int64_t(itemSize_) * step_;
    if (grow < 0 || int64_t(items_.size()) + grow > (int64_t(1) << 31)) return 0;
    items_.resize(size_t(int64_t(items_.size()) + grow));
  }
  std::memcpy(items_.data() + size_t(itemSize_) * size_t(count_), item, size_t(itemSize_));
  return ++count_;
}

int TNetSimpleList::Allocate(int64_t bytes) {
  if (bytes < int64_t(items_.size()) || bytes > (int64_t(1) << 31)) return 0;
  items_.resize(size_t(bytes));
  return 1;
}

void TNetSimpleList::Delete(int n) {
  if (n < 1 || n > count_) return;
  unsigned char* at = items_.data() + size_t(itemSize_) * size_t(n - 1);
  // Later items move down, so their numbers drop by one; the capacity stays.
  std::memmove(at, at + itemSize_, size_t(itemSize_) * size_t(count_ - n));
  --count_;
}

void* TNetSimpleList::Item(int n) {
  if (n < 1 || n > count_) return nullptr;
  return items_.data() + size_t(itemSize_) * size_t(n - 1);
}

TNetList::~TNetList() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  for (int n = 1; n <= Count(); ++n) Close(n);
  Clear();
}

int TNetList::ItemByName(const WCHAR* name) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (!name || !*name) return 0;
  const std::u16string_view wanted(name);
  for (int n = 1; n <= Count(); ++n) {
    auto* item = static_cast<NETITEM*>(Item(n));
    if (item->Net && item->Net->GetMapName().size() == wanted.size() &&
        SameNameNoCase(std::u16string_view(item->Net->GetMapName()), wanted))
      return n;
  }
  return 0;
}

int TNetList::ItemByNet(const TNet* net) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (!net) return 0;
  for (int n = 1; n <= Count(); ++n)
    if (static_cast<NETITEM*>(Item(n))->Net == net) return n;
  return 0;
}

int TNetList::Append(const NETITEM* item) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  for (int n = 1; n <= Count(); ++n) {
    auto* slot = static_cast<NETITEM*>(Item(n));
    if (!slot->Net) {
      *slot = *item;
      return n;
    }
  }
  return TNetSimpleList::Append(item, sizeof(NETITEM));
}

TNet* TNetList::Open(const WCHAR* name, const OPENNETPARM* parm) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  // A network already open is returned as it is, and parm plays no part.
  if (const int n = ItemByName(name)) {
    auto* item = static_cast<NETITEM*>(Item(n));
    ++item->Count;
    return item->Net;
  }
  auto net = std::make_unique<TNet>();
  if (!net->Load(name, parm)) return nullptr;
  NETITEM item{1, net.get()};
  // The slot holds a bare pointer, so ownership leaves the unique_ptr only once the append has
  // succeeded; a refused append destroys the network.
  if (!Append(&item)) return nullptr;
  return net.release();
}

void TNetList::Close(int n) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  auto* item = static_cast<NETITEM*>(Item(n));
  if (!item || !item->Net) return;
  if (item->Count <= 1) {
    delete item->Net;
    item->Net = nullptr;
    item->Count = 0;
  } else {
    --item->Count;
  }
}

void TNetList::Close(const TNet* net) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (const int n = ItemByNet(net)) Close(n);
}

void TNetList::CloseByName(const WCHAR* name) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (const int n = ItemByName(name)) Close(n);
}

int TNetList::GetReferCount(const TNet* net) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  const int n = ItemByNet(net);
  return n ? static_cast<NETITEM*>(Item(n))->Count : 0;
}

void TNetList::CloseAll() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  for (int n = 1; n <= Count(); ++n) {
    auto* item = static_cast<NETITEM*>(Item(n));
    // Free slots hold null, which delete accepts.
    delete item->Net;
    item->Net = nullptr;
    item->Count = 0;
  }
}

void CloseProcessNetworks() { ProcessNetList().CloseAll(); }

TNetList& ProcessNetList() {
  static TNetList* list = new TNetList;
  return *list;
}

}  // namespace kst
