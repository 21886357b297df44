// 3D sign models (M3DMODEL): the reader TDrawModel over a record someone
// else owns and the editor TEditModel with its growable buffer, the default
// model, form and submodel edits and the cut of the main body's form.
#ifndef KST_CLASSIFIER_RSC_3DMODEL_H
#define KST_CLASSIFIER_RSC_3DMODEL_H

#include <cstdint>

#include "classifier/kst_rsc_3d_records.h"
#include "kstdefs.h"

namespace kst {

class KST_EXPORT TDrawModel {
 public:
  TDrawModel() = default;
  explicit TDrawModel(M3DMODEL* model) : Model(model) {}
  explicit TDrawModel(char* model) : Model(reinterpret_cast<M3DMODEL*>(model)) {}
  explicit TDrawModel(intptr_t address) : Model(reinterpret_cast<M3DMODEL*>(address)) {}
  TDrawModel& operator=(char* model) {
    Model = reinterpret_cast<M3DMODEL*>(model);
    return *this;
  }
  TDrawModel& operator=(M3DMODEL* model) {
    Model = model;
    return *this;
  }
  bool operator==(intptr_t value) const { return reinterpret_cast<intptr_t>(Model) == value; }
  bool operator!=(intptr_t value) const { return reinterpret_cast<intptr_t>(Model) != value; }

  M3DMODEL* Address() const { return Model; }
  int IsCorrect() const { return Model && Model->Ident == kModelIdent; }
  int Length() const { return Model ? Model->Length : 0; }
  int Key() const { return Model ? Model->Key : 0; }
  int PointCount() const { return Model ? Model->PointCount : 0; }
  IMG3DPOINT* Points() const {
    return Model ? reinterpret_cast<IMG3DPOINT*>(reinterpret_cast<char*>(Model) + 72) : nullptr;
  }
  int SubmodelCount() const;
  int SubmodelLength(int n) const;
  IMAGEHEAD* SubmodelHead(int n) const;
  int SubmodelType(int n) const;
  int SubmodelPointCount(int n) const;
  IMG3DPOINT* SubmodelPoints(int n) const;

 protected:
  // Offset of the submodel block, or -1 when the base form does not fit.
  int64_t BlockAt() const;
  // Offset of submodel n (from 1) lying wholly in the record, or -1.
  int64_t SubmodelAt(int n) const;

  M3DMODEL* Model = nullptr;
  char* Owned = nullptr;
  int32_t Capacity = 0;
  int32_t Dirty = 0;
};

class KST_EXPORT TEditModel : public TDrawModel {
 public:
  TEditModel() = default;
  TEditModel(char* buffer, int capacity) { SetBuffer(buffer, capacity); }
  explicit TEditModel(const TDrawModel& reader);
  explicit TEditModel(const M3DMODEL* model) { Load(model); }
  // A copy owns a copy of an owned record.
  TEditModel(const TEditModel& other);
  TEditModel& operator=(const TEditModel& other);
  ~TEditModel();

  void SetBuffer(char* buffer, int capacity);
  int Allocate(int size);
  int Create();
  int Clear();
  int Load(const M3DMODEL* model);
  int Load(const TDrawModel& reader);
  int Load(const TEditModel* other);
  // The model of a 3D library record of the classifier.
  int Load(HRSC classifier, int key, int libraryCode);
  int GetDirty() const { return Dirty; }
  int SetDirty(int flag) { return Dirty = flag; }
  int CapacityBytes() const { return Capacity; }

  int ReplaceFormPoint(HRSC classifier, int sections, const IMG3DPOINT* points);
  int AppendFormPoint(HRSC classifier, const IMG3DPOINT* section);
  int AppendSubmodel(HRSC classifier, const IMAGEHEAD* submodel);
  int CuttingSubmodel(HRSC classifier, int count, const IMG3DPOINT* points, const FIXATION* placement);
  static int FixPoint(IMG3DPOINT* point, const FIXATION* placement);
  static int CompareSection(const IMG3DPOINT* a, const IMG3DPOINT* b);

  // Named operations that change nothing but the dirty flag.
  int AppendSubmodelWithInit(int) { return Dirty = 1; }
  int DeleteSubmodel(int) { return Dirty = 1; }
  int AppendSubFormPoint(int, IMG3DPOINT*, IMG3DPOINT*) { return Dirty = 1; }
  int DeleteSubFormPoint(int, int) { return Dirty = 1; }
  int ReplaceFixation(int, FIXATION*) { return Dirty = 1; }
  // Named operations that change nothing.
  int ReplaceSubmodel(int, int, M3DMODEL*) { return 1; }
  int CutSection(IMG3DPOINT*, IMG3DPOINT*, IMG3DPOINT*) { return 1; }
  int ReplaceFormPoint(HRSC, int, IMG3DPOINT*, IMG3DPOINT*) { return 1; }
  int DeleteFormPoint(int) { return 1; }
  int ReplaceBaseModel(int, IMG3DPOINT*, IMG3DPOINT*) { return 1; }

 private:
  void WriteDefault();
  void FreeOwned();
  bool Grow(int64_t added);
};

// The model that a 3D library record of the classifier holds: always null,
// since the classifier's 3D libraries are not searched here (their records
// are read through TMapRsc::Get3DImageParam), so a submodel cut by a
// library model (TEditModel::Load by classifier and key) cuts nothing.
const M3DMODEL* GetRsc3DImageParam(HRSC classifier, int libraryCode, int key);

}  // namespace kst

#endif
