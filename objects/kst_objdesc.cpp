/*
 * Packs values into the shared bit fields of an object header and fills a header from the
 * classifier. The setters replace just their own bits of the Local, Flags or State word, so
 * neighbouring fields in the same word survive. Registration goes from an external code to the
 * internal code that a classifier query finds, and odRegisterDescRsc then writes that kind's
 * properties through a TObjectDesc view. The header itself belongs to the caller.
 */
#include "objects/kst_objdesc.h"

#include <cstring>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_access.h"
#include "classifier/kst_rsc_query.h"
#include "objects/kst_semantic_reader.h"

namespace kst {

int TObjectDesc::Local(int n) {
  if (!d_) return 0;
  d_->Local = uint16_t((d_->Local & 0xFFF0) | (n & 0xF));
  return n & 0xF;
}

int TObjectDesc::Segment(int n) {
  if (!d_) return 0;
  d_->Local = uint16_t((d_->Local & 0x00FF) | ((n & 0xFF) << 8));
  return n & 0xFF;
}

int TObjectDesc::FlagBit(uint16_t bit, int f) {
  if (!d_) return 0;
  if (f) return d_->Flags |= bit;
  d_->Flags &= uint16_t(~bit);
  return 0;
}

int TObjectDesc::StateBit(uint16_t bit, int f) {
  if (!d_) return 0;
  if (f)
    d_->State |= bit;
  else
    d_->State &= uint16_t(~bit);
  return f ? 1 : 0;
}

int TObjectDesc::Bot(int n) {
  if (!d_) return 0;
  d_->State = uint16_t((d_->State & 0xF0FF) | ((n & 0xF) << 8));
  return n & 0xF;
}

// The index is stored inverted in bits 12-15, so a zeroed header reads back as top 15. For n = 3
// the field holds 12, and Top() gives 12 ^ 15 = 3.
int TObjectDesc::Top(int n) {
  if (!d_) return 0;
  d_->State = uint16_t((d_->State & 0x0FFF) | (((15 - n) & 0xF) << 12));
  return n;
}

uint32_t TObjectDesc::DatKind(uint32_t kind) {
  DatDimension(IsMetric3D(kind) ? 1 : 0);
  return kind;
}

int TObjectDesc::Clear() { return odInit(d_); }

int TObjectDesc::Load(const TObjectDesc& other) {
  if (!d_ || !other.d_ || d_ == other.d_) return 0;
  *d_ = *other.d_;
  return 1;
}

int TObjectDesc::RegisterDesc(int code, TMapRsc* rsc) { return odRegisterDescRsc(d_, code, rsc); }

int TObjectDesc::RegisterDesc(uint32_t excode, int local, TMapRsc* rsc, const char* semantics) {
  return odRegisterDesc(d_, excode, local, rsc, semantics);
}

int odInit(FVSPR* desc) {
  if (!desc) return 0;
  *desc = FVSPR{};
  return 1;
}

int odDatDimension(FVSPR* desc, int f) { return desc ? TObjectDesc(desc).DatDimension(f) : 0; }
uint32_t odDatKind(FVSPR* desc, uint32_t kind) {
  TObjectDesc(desc).DatKind(kind);
  return kind;
}
int odExtLoc(FVSPR* desc, int f) { return desc ? TObjectDesc(desc).ExtLoc(f) : 0; }
int odIsBotTop(FVSPR* desc, int f) { return desc ? TObjectDesc(desc).IsBotTop(f) : 0; }
int odScale(FVSPR* desc, int f) { return desc ? TObjectDesc(desc).Scale(f) : 0; }
int odPress(FVSPR* desc, int f) { return desc ? TObjectDesc(desc).Press(f) : 0; }

// Only the classifier-derived fields are written, so the links, frame, key and record positions of
// an existing header survive a new registration.
int odRegisterDescRsc(FVSPR* desc, int code, TMapRsc* rsc) {
  if (!desc || code == 0) return 0;
  TObjectDesc d(desc);
  // A missing classifier answers as for a code it does not have.
  auto ask = [&](int (TMapRsc::*query)(int), int none) { return rsc ? (rsc->*query)(code) : none; };
  d.Code(code);
  d.Local(ask(&TMapRsc::GetObjLocal, 0) & 0xF);
  d.Segment(ask(&TMapRsc::GetObjSegment, 0));
  d.Bot(ask(&TMapRsc::GetObjBot, 0) & 0xF);
  d.Top(ask(&TMapRsc::GetObjTop, 15));
  // No query feeds this bit: registration leaves it clear, and a caller that needs it sets it
  // afterwards.
  d.IsBotTop(0);
  d.Scale(ask(&TMapRsc::GetObjScale, 0) & 1);
  d.Press(ask(&TMapRsc::GetObjPress, 0) & 1);
  d.ExtLoc(ask(&TMapRsc::GetObjExtloc, 0) & 1);
  return 1;
}

int odRegisterDesc(FVSPR* desc, uint32_t excode, int local, TMapRsc* rsc, const char* semantics) {
  if (!desc) return 0;
  int code = 0;
  if (semantics) {
    ObjectSemanticsReader reader(semantics);
    code = rscGetObjIncodeSem(rsc, excode, local, &reader);
  } else {
    code = rscGetObjIncode(rsc, excode, local);
  }
  if (code) return odRegisterDescRsc(desc, code, rsc);
  int service = rscGetServObjIncode(rsc, local);
  // The result stays 0 even when the service kind was written, so 0 does not mean that the header
  // is unchanged.
  if (service) odRegisterDescRsc(desc, service, rsc);
  return 0;
}

}  // namespace kst
