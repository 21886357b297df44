// Document coordinates of a map: when the document that shows the map has
// another coordinate system, points pass through geodetic coordinates and
// the datum steps between the two systems.
#include "vectormap/kst_map_doc.h"

#include <mutex>

#include "vectormap/kst_map.h"

namespace kst {

namespace {

std::mutex gDocLock;
MapDocumentAccess gDoc;

// Runs a rule's datum steps on a geodetic point and adds its longitude
// shift.
void ApplyRule(TTranslateRule& rule, double& b, double& l) {
  // The source's step must run first, because the target's step starts from the point it leaves.
  // Either step is skipped when its object or its member pointer is null.
  if (rule.Source && rule.ToWGS842D) (rule.Source->*rule.ToWGS842D)(b, l);
  if (rule.Target && rule.FromWGS842D) (rule.Target->*rule.FromWGS842D)(b, l);
  l += rule.Shift;
}

}  // namespace

void InstallMapDocumentAccess(const MapDocumentAccess& access) {
  std::lock_guard<std::mutex> hold(gDocLock);
  gDoc = access;
}

MapDocumentAccess CurrentMapDocumentAccess() {
  std::lock_guard<std::mutex> hold(gDocLock);
  return gDoc;
}

TTranslate* DocumentTranslate(HMAP document) {
  return document && gDoc.translate ? gDoc.translate(document) : nullptr;
}

int* DocumentStructureDeclined(HMAP document) {
  return document && gDoc.structureDeclined ? gDoc.structureDeclined(document) : nullptr;
}

TTranslate* TMap::GetDocTranslate() { return DocumentTranslate(parent_); }

void TMap::SetParent(HMAP document, HSITE site) {
  parent_ = document;
  site_ = site;
  CheckNeedTranslate();
}

int TMap::CheckNeedTranslate() {
  // Counted up even when the answer is 0, because FactsState passes this counter out and the facts
  // may have changed either way.
  ++factsState_;
  needTranslate_ = 0;
  toDoc_ = TTranslateRule{};
  fromDoc_ = TTranslateRule{};
  TTranslate* doc = GetDocTranslate();
  // A missing document or a CompareProjection result of 0 leaves the flag at 0 and both rules
  // empty.
  if (!doc || !translate_.CompareProjection(*doc)) return 0;
  needTranslate_ = 1;
  translate_.SetTranslateRule(toDoc_, *doc);
  doc->SetTranslateRule(fromDoc_, translate_);
  return 1;
}

int TMap::SetTranslateRule(TTranslateRule& rule) {
  TTranslate* doc = GetDocTranslate();
  if (!doc) return 0;
  translate_.SetTranslateRule(rule, *doc);
  return 1;
}

void TMap::Met2MetDoc(double x, double y, double& outX, double& outY) {
  // The outputs stay untouched here, so callers put the unconverted point in them first, as
  // Dis2MetDoc does. x and y are copies, so the outputs may be the caller's input variables.
  if (!needTranslate_) return;
  TTranslate* doc = GetDocTranslate();
  if (!doc) return;
  double b = 0, l = 0;
  translate_.XY2BL(x, y, b, l);
  ApplyRule(toDoc_, b, l);
  doc->BL2XY(b, l, outX, outY);
}

int TMap::FrameToDoc(DFRAME* frame) {
  if (!frame || !needTranslate_ || !GetDocTranslate()) return 0;
  *frame = FrameOfEdgePoints(*frame, [this](double& x, double& y) { Met2MetDoc(x, y, x, y); });
  return 1;
}

void TMap::Dis2MetDoc(double x, double y, double& outX, double& outY) {
  outX = Dis2MetX(x);
  outY = Dis2MetY(y);
  Met2MetDoc(outX, outY, outX, outY);
}

void TMap::MetDoc2Dis(double x, double y, double& outX, double& outY) {
  TTranslate* doc = needTranslate_ ? GetDocTranslate() : nullptr;
  if (doc) {
    double b = 0, l = 0;
    doc->XY2BL(x, y, b, l);
    ApplyRule(fromDoc_, b, l);
    // The result goes back into the parameters, so both cases end in the same conversion from the
    // map's metres.
    translate_.BL2XY(b, l, x, y);
  }
  outX = Met2DisX(x);
  outY = Met2DisY(y);
}

void TMap::RealDis2MetDoc(double x, double y, double& outX, double& outY) {
  if (!realGeo_) {
    Dis2MetDoc(x, y, outX, outY);
    return;
  }
  // The input of a map in geodetic coordinates already is geodetic.
  TTranslate* doc = needTranslate_ ? GetDocTranslate() : nullptr;
  if (!doc) {
    translate_.BL2XY(x, y, outX, outY);
    return;
  }
  ApplyRule(toDoc_, x, y);
  doc->BL2XY(x, y, outX, outY);
}

}  // namespace kst
