// A classifier with numeric, repeatable and text semantics for the formula
// tests, and an object view over plain values that a test installs in place
// of the object subsystem's.
#ifndef KST_TESTS_CLASSIFIER_RSC_FORMULA_FIXTURE_H
#define KST_TESTS_CLASSIFIER_RSC_FORMULA_FIXTURE_H

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "classifier/kst_rsc_seams.h"
#include "common/rsc_writer.h"
#include "rsc_query_fixture.h"

namespace kst::test {

// The query classifier with semantic 5 numeric, 40 numeric and repeatable;
// 9 is a text semantic, 18 an angle.
inline RscFileLayout FormulaClassifier() {
  RscFileLayout s = QueryClassifier();
  for (RscSemanticLayout& m : s.semantics)
    if (m.code == 5) {
      m.type = 1;
      m.service = 0;
      m.flags = 0;
    }
  RscSemanticLayout many;
  many.code = 40;
  many.type = 1;
  many.repeat = 1;
  many.name = "Many";
  many.key = "MANY";
  many.size = 10;
  s.semantics.push_back(many);
  return s;
}

// An object of the tests: what the object view answers.
struct FakeValues {
  bool described = true;
  std::vector<std::pair<int, double>> semantics;
  double length = 0, area = 0, key = 0;
  bool hasPoint = false;
  double b = 0, l = 0, x = 0, y = 0;
  // Display texts of semantics by code (first occurrence wins) and the
  // values of the template keywords.
  std::vector<std::pair<int, std::u16string>> texts;
  std::u16string keywords[10];
  TMapRsc* rsc = nullptr;
};

inline FakeValues* V(TObjectInfo* o) { return reinterpret_cast<FakeValues*>(o); }
inline TObjectInfo* AsObject(FakeValues& v) { return reinterpret_cast<TObjectInfo*>(&v); }

// Installs the view over FakeValues for its lifetime.
class FakeObjectView {
 public:
  FakeObjectView() {
    previous_ = RscObjectValues();
    RscObjectValueAccess a;
    a.described = [](TObjectInfo* o) { return V(o)->described ? 1 : 0; };
    a.semanticAmount = [](TObjectInfo* o) { return int(V(o)->semantics.size()); };
    a.semanticCode = [](TObjectInfo* o, int n) { return V(o)->semantics[size_t(n - 1)].first; };
    a.semanticNumber = [](TObjectInfo* o, int n) { return V(o)->semantics[size_t(n - 1)].second; };
    a.length = [](TObjectInfo* o) { return V(o)->length; };
    a.area = [](TObjectInfo* o) { return V(o)->area; };
    a.key = [](TObjectInfo* o) { return V(o)->key; };
    a.geoPoint = [](TObjectInfo* o, double* b, double* l) {
      *b = V(o)->b;
      *l = V(o)->l;
      return V(o)->hasPoint ? 1 : 0;
    };
    a.planePoint = [](TObjectInfo* o, double* x, double* y) {
      *x = V(o)->x;
      *y = V(o)->y;
      return V(o)->hasPoint ? 1 : 0;
    };
    a.resource = [](TObjectInfo* o) { return V(o)->rsc; };
    a.semanticText = [](TObjectInfo* o, int code, char16_t* buffer, int size) {
      for (auto& [c, text] : V(o)->texts)
        if (c == code) {
          const size_t n = std::min(text.size(), size_t(size / 2 - 1));
          std::copy(text.begin(), text.begin() + long(n), buffer);
          buffer[n] = 0;
          return int(n);
        }
      return 0;
    };
    a.semanticTextAnsi = [](TObjectInfo* o, int code, char* buffer, int size) {
      for (auto& [c, text] : V(o)->texts)
        if (c == code) {
          const size_t n = std::min(text.size(), size_t(size - 1));
          for (size_t i = 0; i < n; ++i) buffer[i] = char(text[i]);
          buffer[n] = 0;
          return int(n);
        }
      return 0;
    };
    a.keyword = [](TObjectInfo* o, int keyword, char16_t* buffer, int size) {
      if (keyword < 0 || keyword >= 10) return 0;
      const std::u16string& text = V(o)->keywords[keyword];
      const size_t n = std::min(text.size(), size_t(size / 2 - 1));
      std::copy(text.begin(), text.begin() + long(n), buffer);
      buffer[n] = 0;
      return int(n);
    };
    InstallRscObjectValueAccess(a);
  }
  ~FakeObjectView() { InstallRscObjectValueAccess(previous_); }

 private:
  RscObjectValueAccess previous_;
};

}  // namespace kst::test

#endif
