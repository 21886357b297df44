// Shared pieces of the object record tests: a small classifier written to a
// scratch file and opened, and little-endian byte builders for records.
#ifndef KST_TESTS_OBJECTS_OBJECTS_FIXTURE_H
#define KST_TESTS_OBJECTS_OBJECTS_FIXTURE_H

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "common/opened_rsc.h"
#include "common/rsc_writer.h"

namespace kst::test {

// Service kinds 1..15 (1..6 of localizations 0..5, 15 the sheet frame); kind 16: a point of code 31410000
// on layer 5 with scales 2..12, scale and press flags; kind 17: a line of code
// 62131000 with extended localization; kinds 18 and 19: two points of code
// 500 told apart by semantic 7 (up to 10, and above 10 up to 20).
enum ObjectsKind : int { kObjPoint = 16, kObjLine = 17, kObjSeries1 = 18, kObjSeries2 = 19 };

RscFileLayout ObjectsClassifier();

class ObjectsRsc : public OpenedRsc {
 public:
  ObjectsRsc() : OpenedRsc(ObjectsClassifier(), 0, "objects") {}
};

// Little-endian byte builder.
class Bytes {
 public:
  template <class T>
  Bytes& Put(T v) {
    const char* p = reinterpret_cast<const char*>(&v);
    b_.insert(b_.end(), p, p + sizeof v);
    return *this;
  }
  Bytes& Raw(const void* p, size_t n) {
    const char* c = static_cast<const char*>(p);
    b_.insert(b_.end(), c, c + n);
    return *this;
  }
  Bytes& Zero(size_t n) {
    b_.insert(b_.end(), n, 0);
    return *this;
  }
  template <class T>
  void At(size_t offset, T v) {
    std::memcpy(b_.data() + offset, &v, sizeof v);
  }
  size_t size() const { return b_.size(); }
  std::vector<char>& vec() { return b_; }
  char* data() { return b_.data(); }

 private:
  std::vector<char> b_;
};

}  // namespace kst::test

#endif
