// 3D sign trees: the reader TDrawTree (navigation, descriptions, heights,
// the axis length, new functions and nodes, and the geometry of elements,
// nodes and marks) and the editor TEditTree. Every walk stays inside the
// item that holds it: an item whose stored length or count reaches past
// its function, node, description or the tree's length is not walked.
#ifndef KST_CLASSIFIER_RSC_3DTREE_H
#define KST_CLASSIFIER_RSC_3DTREE_H

#include <cstdint>

#include "classifier/kst_rsc_3d_records.h"
#include "kstdefs.h"

namespace kst {

class KST_EXPORT TDrawTree {
 public:
  TDrawTree() = default;
  explicit TDrawTree(F3DTREE* tree) : Tree(tree) {}
  explicit TDrawTree(char* tree) : Tree(reinterpret_cast<F3DTREE*>(tree)) {}
  TDrawTree& operator=(char* tree) {
    Tree = reinterpret_cast<F3DTREE*>(tree);
    return *this;
  }
  TDrawTree& operator=(F3DTREE* tree) {
    Tree = tree;
    return *this;
  }
  bool operator==(char* tree) const { return reinterpret_cast<char*>(Tree) == tree; }
  bool operator!=(char* tree) const { return reinterpret_cast<char*>(Tree) != tree; }

  F3DTREE* Address() const { return Tree; }
  int32_t StateValue() const { return State; }
  int IsCorrect() const { return Tree != nullptr; }
  int Length() const;
  int FunctionCount() const;

  char* PartAddress(const DTREEPLACE* place) const;
  int PartCount(const DTREEPLACE* place) const;
  int PartLength(const DTREEPLACE* place) const;
  int ElementType(const DTREEPLACE* place) const;
  char* ElementMetricAddress(const DTREEPLACE* place) const;
  int FunctionParametersType(int n) const;
  int FunctionIdent(int n) const;
  int GetNodeCount(const F3DHEAD* head) const;
  int GetParamLength(const F3DHEAD* head) const;
  static int IsTreeFunction(int type);
  static int IsTreeNode(int type);
  // A new function or node in the caller's buffer of size bytes: its
  // length, or 0.
  static int InitTreeFunction(int type, int size, char* out);
  static int InitTreeNode(int type, int size, char* out);

  int DescribeCount() const;
  char* GetDescribe(int n) const;
  int ClearDescription();
  int FunctionHeigth(int n, float* elevation, float* height) const;
  int Heigth(float* bottom, float* height) const;
  int CanHeigthRefer(int a, int b) const;
  double Get3DAxis() const;

  // Geometry of the items passed in (the held tree is not used).
  static int RotatePointAnyAxe(const IMG3DROTATION* rotation, const IMG3DPOINT* in, IMG3DPOINT* out);
  static int TransformFrame(const IMG3DTRANSFORM* transform, IMG3DPOINT* lower, IMG3DPOINT* upper);
  static int MatrixFrame(const IMG3DMATRIX* matrix, IMG3DPOINT* lower, IMG3DPOINT* upper);
  static int ExactElementSize(const IMG3DELEMENT* element, IMG3DPOINT* lower, IMG3DPOINT* upper);
  static int ExactNodeSize(IMG3DNODE* node, IMG3DPOINT* lower);
  static int ExactMarkSize(F3DMARK* mark);
  static int ChangeNodeSize(IMG3DNODE* node, const IMG3DPOINT* factors, const IMG3DPOINT* origin);
  static int ChangeMarkSize(F3DMARK* mark, const IMG3DPOINT* factors);
  static int MoveNode(IMG3DNODE* node, const IMG3DPOINT* offset);
  static int RotatePoint(IMG3DPOINT* point, int axis, float angle, const IMG3DPOINT* centre);
  static int RotateNode(IMG3DNODE* node, int axis, float angle, const IMG3DPOINT* centre);
  static int RotateGluObject(IMG3DROTATION* rotation, int axis, int angle);
  static int RotateGluObjectAnyAngle(IMG3DROTATION* first, const IMG3DROTATION* second);

 protected:
  // Offset of function n (1-based) lying wholly in the tree, or -1.
  int64_t FunctionAt(int n) const;

  F3DTREE* Tree = nullptr;
  char* Owned = nullptr;
  int32_t State = 0;
  int32_t Capacity = 0;
  int32_t Dirty = 0;
  int32_t Reserve = 0;
  char ReserveArea[64] = {};
};

class KST_EXPORT TEditTree : public TDrawTree {
 public:
  TEditTree() = default;
  TEditTree(char* buffer, int capacity) { SetBuffer(buffer, capacity); }
  explicit TEditTree(const TDrawTree& reader);
  explicit TEditTree(const F3DTREE* tree) { Load(tree); }
  // A copy owns a copy of an owned tree.
  TEditTree(const TEditTree& other);
  TEditTree& operator=(const TEditTree& other);
  ~TEditTree();

  void SetBuffer(char* buffer, int capacity);
  int Allocate(int size);
  int Clear();
  int Create();
  int Load(const F3DTREE* tree);
  int Load(const TDrawTree& reader);
  int Load(const TEditTree* other);
  int GetDirty() const { return Dirty; }
  int SetDirty(int flag) { return Dirty = flag; }
  int CapacityBytes() const { return Capacity; }

  int AppendFunction(int type, int length, F3DHEAD* head);
  int AppendFunctionWithInit(int type);
  int InsertFunction(int position, int length, F3DHEAD* head);
  int ReplaceFunction(int number, int type, int length, F3DHEAD* head);
  int MoveFunction(int from, int to);
  int DeleteFunction(int number);
  int ChangeFunctionRefer();
  int AppendNode(int number, int length, const char* node);
  int AppendNodeWithInit(int number, int type);
  int AddNodeCount(F3DHEAD* head);
  int DeleteNode(const DTREEPLACE* place);
  int ReplaceMark(int number, const F3DMARK* mark, int length);
  int AppendNodeTransform(const DTREEPLACE* place, const IMG3DTRANSFORM* transform);
  int AppendMarkTransform(const DTREEPLACE* place, const IMG3DTRANSFORM* transform);

 private:
  // Makes room for added bytes (growing into an own buffer of needed +
  // 4096 bytes up to 4 MiB, extra spare bytes on request): false leaves
  // everything as it was.
  bool Grow(int64_t added, int64_t spare = 4096);
  void FreeOwned();
  // Combines a transform into one already in place.
  static void CombineTransform(IMG3DTRANSFORM* target, const IMG3DTRANSFORM* added);
};

}  // namespace kst

#endif
