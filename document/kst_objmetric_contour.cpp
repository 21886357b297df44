// The outline around the objects of a document's total search: the
// contour tracer of geometry/ fed by the document's search, first object
// then each next one.
#include "document/kst_objmetric.h"
#include "geometry/kst_contour.h"

namespace kst {
namespace {

class TTotalSeekObjects : public TContourObjects {
 public:
  explicit TTotalSeekObjects(TKestrum& doc) : doc_(doc) {}
  bool Seek(TObjectInfo& info, bool first) override { return doc_.TotalSeekObject(info, first ? 0 : 4, 0) != nullptr; }

 private:
  TKestrum& doc_;
};

}  // namespace

int ContourTotalSeekObjects(TKestrum& doc, TObjectInfo& info, double step) {
  TTotalSeekObjects objects(doc);
  TContour contour;
  return contour.Run(objects, info, step);
}

}  // namespace kst
