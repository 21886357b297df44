// The process-wide list of open road networks: one network per network map
// name, shared by its openers through a reference count.
#ifndef KST_NETWORK_NETLIST_H
#define KST_NETWORK_NETLIST_H

#include <cstdint>
#include <mutex>
#include <vector>

#include "network/kst_net.h"

namespace kst {

// A growable array of fixed-size items numbered from 1; it does not lock.
class TNetSimpleList {
 public:
  TNetSimpleList(int itemSize, int step);
  ~TNetSimpleList() = default;
  void Clear();
  // Copies the item in: the new count, or 0 when refused (another size
  // than the first item's, or a growth that cannot be had).
  int Append(const void* item, int size);
  // Reallocates to exactly bytes (not below the capacity): 1, or 0.
  int Allocate(int64_t bytes);
  void Delete(int n);
  void* Item(int n);
  int Count() const { return count_; }
  int64_t Capacity() const { return int64_t(items_.size()); }

 protected:
  std::recursive_mutex lock_;

 private:
  int count_ = 0;
  std::vector<unsigned char> items_;
  int itemSize_;
  int step_;
};

#pragma pack(push, 8)
struct NETITEM {
  int32_t Count;  // references
  TNet* Net;      // null for a free slot
};
#pragma pack(pop)
static_assert(sizeof(NETITEM) == 16);

class TNetList : public TNetSimpleList {
 public:
  TNetList() : TNetSimpleList(16, 256) {}
  ~TNetList();
  TNetList(const TNetList&) = delete;
  TNetList& operator=(const TNetList&) = delete;

  TNet* Open(const WCHAR* name, const OPENNETPARM* parm);
  int ItemByName(const WCHAR* name);
  int ItemByNet(const TNet* net);
  int Append(const NETITEM* item);
  void Close(int n);
  void Close(const TNet* net);
  void CloseByName(const WCHAR* name);
  int GetReferCount(const TNet* net);
  // Destroys every listed network whatever its count (the process ends, so
  // no opener is left to close it); each closes its own network map.
  void CloseAll();
  // True while the network is listed; the caller keeps the list locked
  // through Hold while it uses the network.
  bool Listed(const TNet* net) { return ItemByNet(net) != 0; }
  std::unique_lock<std::recursive_mutex> Hold() { return std::unique_lock<std::recursive_mutex>(lock_); }
};

// The process's list of networks. It is never destroyed by a static
// destructor, which could run after the process lists that a network's map
// document is closed through; the library's exit closes its networks
// instead (CloseProcessNetworks).
TNetList& ProcessNetList();

// The library's exit step for networks (document/kst_library_install.cpp):
// closes every network still open, while the document list, the map
// storages and the classifiers they were opened through still stand.
void CloseProcessNetworks();

}  // namespace kst

#endif
