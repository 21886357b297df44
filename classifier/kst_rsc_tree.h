// The classifier as a flat list of tree nodes: one node per layer (in the
// order of the layer names) and below it the layer's object kinds, nested
// by their external codes (a code whose trailing digits are zeros is the
// parent of the codes that share its leading digits). A search context
// filters the kinds, layers and localizations shown.
#ifndef KST_CLASSIFIER_RSC_TREE_H
#define KST_CLASSIFIER_RSC_TREE_H

#include <cstdint>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "kstdefs.h"

namespace kst {

#pragma pack(push, 1)
struct ELEMTREEE {
  int32_t Ident;   // object kind identifier, 0 for a layer node
  int32_t Depth;   // 1 for a layer, 2 and more for kinds
  int32_t Layer;
  int32_t Parent;  // 0-based position of the parent node
  int32_t Reserve;
  char Text[28];
};
static_assert(sizeof(ELEMTREEE) == 48);
#pragma pack(pop)

// What the tree needs of a search context. Installed by the selection
// subsystem; until then a tree built with a search context is empty.
struct RscTreeSelectAccess {
  int (*checkObject)(HSELECT select, int incode) = nullptr;
  int (*checkLayer)(HSELECT select, int layer) = nullptr;
  int (*checkLocal)(HSELECT select, int local) = nullptr;
};
void InstallRscTreeSelectAccess(const RscTreeSelectAccess& access);
RscTreeSelectAccess CurrentRscTreeSelectAccess();

class KST_EXPORT TRscTree {
 public:
  TRscTree(TMapRsc* rsc, HSELECT select) { Load(rsc, select); }
  int Load(TMapRsc* rsc, HSELECT select);
  // Rebuilds the nodes; their number (0 without classifier or layers).
  int FillTree();
  int FillLayer(int layer, int position);
  int GetDepth(int pair, int depth);
  int GetTreeCount() const { return int(nodes_.size()); }
  // Node number (from 1) copied: 1, or 0.
  int GetElement(int number, ELEMTREEE* element) const;

 private:
  struct Pair {
    int incode;
    uint32_t code;
  };
  bool AdmitsKind(int incode) const;
  bool AdmitsLayer(int layer) const;
  bool AdmitsLocal(int local) const;
  void Append(int ident, int depth, int layer, int parent, const char* text);
  std::vector<char> Padded(uint32_t code) const;

  TMapRsc* rsc_ = nullptr;
  HSELECT select_ = 0;
  std::vector<ELEMTREEE> nodes_;
  std::vector<Pair> pairs_;
  int width_ = 1;
  // While a layer is filled: the parent chosen by GetDepth (-1 none) and
  // the first node made for each pair (-1 none).
  int parent_ = -1;
  int layerNode_ = 0;
  std::vector<int> pairNode_;
};

// Object kind count plus layer count: the most nodes a tree can have.
int RscCountTreeObjects(TMapRsc* rsc);
// Builds a tree and copies its nodes when the buffer holds 48 bytes each:
// their number, else 0.
int RscBuildTree(TMapRsc* rsc, HSELECT select, int size, char* buffer);

}  // namespace kst

#endif
