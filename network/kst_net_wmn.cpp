// The network cache file: a 176-byte header and the network's data block as
// it lay in memory. Reading lays a new block out from the header's counts,
// reads it in one piece and moves its pointers by the distance between the
// old and the new block. Every count, pointer, index and node number read
// is checked against the block before use; a cache that fails any check is
// deleted and the network built from its map again.
#include <bit>
#include <cstddef>
#include <cstring>

#include "kstmap.h"
#include "network/kst_net.h"
#include "classifier/kst_maprsc.h"
#include "objects/kst_objdesc.h"
#include "vectormap/kst_headrecord.h"
#include "vectormap/kst_map.h"
#include "platform/kst_file.h"

namespace kst {

namespace {

struct FileCloser {
  explicit FileCloser(HANDLE h) : file(h) {}
  ~FileCloser() {
    if (file) CloseFile(file);
  }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;
  HANDLE file;
};

// The place of a pointer stored in the block inside an array of the new
// block: null when it does not name a whole record of the array with room
// for count records behind it.
template <typename T>
T* Rebase(T* stored, uint64_t oldBase, unsigned char* block, size_t arrayAt, size_t arrayCount, size_t count) {
  const uint64_t value = uint64_t(reinterpret_cast<uintptr_t>(stored));
  const uint64_t offset = value - oldBase;  // wraps for a pointer below the block
  if (offset < arrayAt) return nullptr;
  const uint64_t inside = offset - arrayAt;
  if (inside % sizeof(T) != 0) return nullptr;
  const uint64_t first = inside / sizeof(T);
  if (first > arrayCount || count > arrayCount - first) return nullptr;
  return reinterpret_cast<T*>(block + arrayAt) + first;
}

// A 64-bit digest of bytes taken eight at a time: a multiply-rotate round
// per word and a final avalanche, so that a change anywhere in the network
// map's records changes it. Every piece is preceded by its length.
class MapDigestSum {
 public:
  void Mix(const void* data, size_t n) {
    Round(n);
    const auto* b = static_cast<const unsigned char*>(data);
    for (; n >= 8; b += 8, n -= 8) {
      uint64_t word;
      std::memcpy(&word, b, 8);
      Round(word);
    }
    if (n > 0) {
      uint64_t word = 0;
      std::memcpy(&word, b, n);
      Round(word);
    }
  }
  // Never 0: a zero digest is not written.
  uint64_t Value() const {
    uint64_t h = h_;
    h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDull;
    h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h ? h : 1;
  }

 private:
  void Round(uint64_t word) { h_ = std::rotl(h_ ^ (word * 0x9E3779B97F4A7C15ull), 31) * 0xC2B2AE3D27D4EB4Full; }
  uint64_t h_ = 0x27D4EB2F165667C5ull;
};

}  // namespace

uint64_t TNet::MapDigest() const {
  MapDigestSum sum;
  const int count = mapGetSiteObjectCount(map_, map_);
  sum.Mix(&count, sizeof count);
  TMap* map = map_ ? static_cast<TMap*>(mapGetMap(map_, mapGetSiteIdent(map_, 0))) : nullptr;
  if (map) {
    TMapRsc* rsc = map->GetResource();
    const int mode = map->LockListForRead(1);
    for (int n = 1; n <= count; ++n) {
      const char* at = map->GetHead(n, 1);
      if (!at) continue;
      sum.Mix(at, sizeof(FVSPR));
      FVSPR head;
      std::memcpy(&head, at, sizeof head);
      if (head.State & kStateCancel) continue;
      // What the build reads of a live object besides its head: the code
      // the classifier gives it, its points and its semantics.
      const int32_t excode = rsc ? rsc->GetObjExcode(head.Code) : 0;
      sum.Mix(&excode, sizeof excode);
      if (head.Metric) {
        const char* metric = map->GetData(at, 1);
        sum.Mix(metric, StoredMetricLength(metric));
      }
      if (head.Semantic) {
        const char* semantics = map->GetSemn(at, 1);
        sum.Mix(semantics, StoredSemanticsLength(semantics));
      }
    }
    map->UnLockListForRead(1, mode);
  }
  return sum.Value();
}

bool TNet::SaveToWmn() {
  if (!map_ || !block_ || blockSize_ == 0 || cacheName_.empty()) return false;
  WMNHEADER head{};
  head.Ident = kWmnIdent;
  head.Version = kWmnVersion;
  head.Valid = 1;
  head.State = mapGetSiteMode(map_, 0);
  head.Address = uint64_t(reinterpret_cast<uintptr_t>(block_));
  head.NodeCount = nodeCount_;
  head.EdgeCount = edgeCount_;
  head.NodeRefCount = nodeRefCount_;
  head.BanCount = banCount_;
  head.TypeCount = typeCount_;
  head.SheetCount = sheetCount_;
  head.PointBytes = pointBytes_;
  head.MapDigest = MapDigest();
  bool ok = false;
  {
    FileCloser file(OpenFile(cacheName_, kAccessWrite, kShareWrite, kCreateAlways));
    if (!file.file) return false;
    size_t done = 0;
    ok = WriteFile(file.file, &head, sizeof head, &done) && done == sizeof head;
    ok = ok && WriteFile(file.file, block_, blockSize_, &done) && done == blockSize_;
  }
  if (!ok) {
    DeleteFile(cacheName_);
    return false;
  }
  state_ = head.State;
  return true;
}

bool TNet::LoadFromWmn() {
  if (!map_ || cacheName_.empty()) return false;
  bool ok = false;
  bool opened = false;
  {
    FileCloser file(OpenFile(cacheName_, kAccessRead, kShareRead, kOpenExisting));
    if (!file.file) return false;
    opened = true;
    WMNHEADER head{};
    size_t done = 0;
    const int32_t state = mapGetSiteMode(map_, 0);
    if (ReadFile(file.file, &head, sizeof head, &done) && done == sizeof head && head.Ident == kWmnIdent &&
        head.Version == kWmnVersion && head.Valid != 0 && head.State == state && head.MapDigest == MapDigest()) {
      FreeArrays();
      nodeCount_ = head.NodeCount;
      edgeCount_ = head.EdgeCount;
      nodeRefCount_ = head.NodeRefCount;
      banCount_ = head.BanCount;
      typeCount_ = head.TypeCount;
      sheetCount_ = head.SheetCount;
      pointBytes_ = head.PointBytes;
      const int64_t fileSize = FileSize(file.file);
      const bool counts = nodeCount_ > 0 && edgeCount_ > 0 && nodeRefCount_ >= 0 && banCount_ >= 0 &&
                          typeCount_ > 0 && sheetCount_ >= 0 && pointBytes_ > 0 && pointBytes_ % 16 == 0;
      if (counts && fileSize >= int64_t(sizeof head) && uint64_t(fileSize) - sizeof head >= BlockSize() &&
          AllocateMemory() && ReadFile(file.file, block_, blockSize_, &done) && done == blockSize_) {
        ok = CheckBlock();
        if (ok) {
          // Rebase every pointer, then check what the records name.
          const size_t pointsAt = 0;
          const size_t nodesAt = size_t(pointBytes_);
          const size_t edgesAt = nodesAt + 24 * size_t(nodeCount_);
          const size_t refsAt = edgesAt + 112 * size_t(edgeCount_);
          const size_t bansAt = refsAt + 4 * size_t(nodeRefCount_);
          for (int n = 0; ok && n < nodeCount_; ++n) {
            NETNODE& node = nodes_[n];
            int32_t* p = Rebase(node.OutEdges, head.Address, block_, refsAt, size_t(nodeRefCount_), node.OutCount);
            if (!p) ok = node.OutCount == 0;
            node.OutEdges = p ? p : nodeRefs_;
          }
          for (int e = 0; ok && e < edgeCount_; ++e) {
            NETEDGE& edge = edges_[e];
            DOUBLEPOINT* p =
                Rebase(edge.Points, head.Address, block_, pointsAt, size_t(pointBytes_ / 16), size_t(edge.PointCount));
            ok = p != nullptr;
            edge.Points = p;
            if (edge.Bans == nullptr) {
              ok = ok && edge.BanCount == 0;
            } else {
              int32_t* b = bans_ ? Rebase(edge.Bans, head.Address, block_, bansAt, size_t(banCount_), edge.BanCount)
                                 : nullptr;
              ok = ok && b != nullptr;
              edge.Bans = b;
            }
          }
          ok = ok && CheckGraph();
        }
      }
    }
  }
  if (!ok) {
    FreeArrays();
    if (opened) DeleteFile(cacheName_);
    return false;
  }
  state_ = mapGetSiteMode(map_, 0);
  return true;
}

// Counts and plain fields of the records read from a cache.
bool TNet::CheckBlock() {
  for (int e = 0; e < edgeCount_; ++e) {
    const NETEDGE& edge = edges_[e];
    if (edge.PointCount < 0 || edge.MapLength < 1 || edge.First < 0 || edge.First >= nodeCount_ ||
        edge.Second < 0 || edge.Second >= nodeCount_ || edge.TypeIndex >= typeCount_ || edge.SheetIndex < -1 ||
        edge.SheetIndex >= sheetCount_)
      return false;
    if (e > 0 && std::abs(int64_t(edges_[e - 1].Key)) > std::abs(int64_t(edge.Key))) return false;
  }
  for (int n = 1; n < nodeCount_; ++n)
    if (nodes_[n - 1].Key > nodes_[n].Key) return false;
  // Parent sheets are bound to a document only after opening.
  for (int s = 0; s < sheetCount_; ++s) {
    sheets_[s].Site = 0;
    sheets_[s].Sheet = 0;
    sheets_[s].Nomenclature[31] = 0;
  }
  return true;
}

// The graph's invariants: every outgoing edge of a node starts there, every
// banned next edge starts where the banning edge ends.
bool TNet::CheckGraph() const {
  for (int n = 0; n < nodeCount_; ++n)
    for (int k = 0; k < nodes_[n].OutCount; ++k) {
      const int32_t e = nodes_[n].OutEdges[k];
      if (e < 0 || e >= edgeCount_ || edges_[e].First != n) return false;
    }
  for (int e = 0; e < edgeCount_; ++e)
    for (int k = 0; k < edges_[e].BanCount; ++k) {
      const int32_t b = edges_[e].Bans[k];
      if (b < 0 || b >= edgeCount_ || edges_[b].First != edges_[e].Second) return false;
    }
  return true;
}

}  // namespace kst
