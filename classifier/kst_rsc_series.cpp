// Series selection: the member kind of a series chosen by one or two
// semantic values of an object through the gates and the member table of
// the series' LIM record, value texts read as list keys, and the default
// value of a limiting semantic that a member stands for.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "classifier/kst_rsc_query.h"
#include "classifier/kst_rsc_query_util.h"
#include "classifier/kst_rsc_semantic_record.h"
#include "platform/kst_text.h"

namespace kst {

using namespace rsc;
using rscq::Open;

namespace {

constexpr uint32_t kObjectKeySemantic = 32811;

// The LIM record of a series, checked against its own length: gate values
// and the member table must lie inside the record.
class Series {
 public:
  explicit Series(const char* lim) {
    if (!lim) return;
    uint32_t length = Get32(lim);
    const TABLIM head = RscRead<TABLIM>(lim);
    c1_ = head.Semantic1;
    n1_ = head.Count1;
    d1_ = head.Default1;
    c2_ = head.Semantic2;
    n2_ = head.Count2;
    d2_ = head.Default2;
    uint64_t need = 32 + 8ull * (n1_ + n2_) + Cells();
    if (length < 32 || need > length) return;
    lim_ = lim;
  }
  bool Valid() const { return lim_ != nullptr; }
  uint32_t C1() const { return c1_; }
  uint32_t C2() const { return c2_; }
  uint32_t N1() const { return n1_; }
  uint32_t N2() const { return n2_; }
  // Default gates, 1-based; a gate of 0 is read as gate 1.
  uint32_t D1() const { return d1_ ? d1_ : 1; }
  uint32_t D2() const { return d2_ ? d2_ : 1; }
  double Gate1(uint32_t i) const { return GetDouble(lim_ + sizeof(TABLIM) + 8 * size_t(i)); }
  double Gate2(uint32_t i) const { return GetDouble(lim_ + sizeof(TABLIM) + 8 * size_t(n1_ + i)); }
  uint64_t Cells() const { return c2_ ? uint64_t(n1_) * n2_ : n1_; }
  // Member number at a cell; 0 outside the table.
  uint32_t Cell(uint64_t at) const {
    return at < Cells() ? uint8_t(lim_[32 + 8 * size_t(n1_ + n2_) + at]) : 0;
  }

 private:
  const char* lim_ = nullptr;
  uint32_t c1_ = 0, c2_ = 0, n1_ = 0, n2_ = 0, d1_ = 0, d2_ = 0;
};

// A text that is a number rather than a list key: a single digit, or a
// sign or a digit 1..9 followed by digits only, at most 4294967295.
bool IsNumberText(std::string_view t) {
  if (t.size() == 1 && t[0] >= '0' && t[0] <= '9') return true;
  if (t.empty() || !(t[0] == '+' || t[0] == '-' || (t[0] >= '1' && t[0] <= '9'))) return false;
  std::string_view digits = t[0] == '+' || t[0] == '-' ? t.substr(1) : t;
  uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + uint64_t(c - '0');
    if (value > 4294967295ull) return false;
  }
  return true;
}

// The object's value of a limiting semantic; false when it has none.
bool LimitValue(TMapRsc* rsc, const RscObjectSemantics* semantics, uint32_t code, double* value) {
  const RscSemanticValue* v = semantics ? semantics->FindCode(code) : nullptr;
  if (!v) return false;
  char* sem = rscGetTabSem(rsc, code);
  if (!sem) {
    rsc->Error(kRscErrNotFound);
  } else if (rsc->GetSemType(code) == 16) {
    char text[33] = {};
    v->StringValue(text, sizeof text);
    uint32_t key = 0;
    if (rscGetKeyLim(rsc, code, text, &key)) {
      *value = key;
      return true;
    }
  }
  *value = v->DoubleValue();
  return true;
}

// The gate a value falls in: the first whose gate value is at least the
// value; the default gate when there is no value or every gate is below.
uint32_t GateIndex(bool has, double value, uint32_t count, uint32_t byDefault, double (Series::*gate)(uint32_t) const,
                   const Series& s) {
  if (has)
    for (uint32_t j = 0; j < count; ++j)
      if ((s.*gate)(j) >= value) return j;
  return byDefault - 1;
}

}  // namespace

int rscGetKeyLim(TMapRsc* rsc, uint32_t code, const char* text, uint32_t* value) {
  if (!Open(rsc) || !text || !value) return 0;
  std::string_view t(text, strnlen(text, 32));
  if (t.empty() || t.size() > 31) return 0;
  if (IsNumberText(t)) return 0;
  rsc->Error(0);
  std::string key(t);
  uint32_t found = rsc->GetClsKeyValue(code, key.c_str());
  if (found == 0 && rsc->Error() == kRscErrNotFound) return 0;
  *value = found;
  return 1;
}

int rscGetObjIncodeSem(TMapRsc* rsc, uint32_t excode, int local, const RscObjectSemantics* semantics) {
  if (!Open(rsc)) return 0;
  rsc->Error(0);
  if (rsc->GetRscId()->ObjectCodeType == 1) {
    const RscSemanticValue* v = semantics ? semantics->FindCode(kObjectKeySemantic) : nullptr;
    char key[256] = {};
    if (v && v->StringValue(key, sizeof key) > 0 && key[0]) {
      int found = rscGetElementbyName(rsc, key, 5);
      if (found) return found;
    }
    if (excode == 0) return 0;
    rsc->Error(0);
  } else {
    if (excode == 0) return 0;
    if (!semantics) return rscGetObjIncode(rsc, excode, local);
  }
  int first = rscGetObjIncode(rsc, excode, local);
  if (!first) return 0;
  const RSCOBJINDEX* e = rsc->GetTabRsc(first);
  if (!(e->Flags & kIndexSeries)) return first;
  if (!semantics) return 0;
  Series s(e->Lim);
  if (!s.Valid()) return first;

  double v1 = 0, v2 = 0;
  bool has1 = LimitValue(rsc, semantics, s.C1(), &v1);
  uint64_t cell = GateIndex(has1, v1, s.N1(), s.D1(), &Series::Gate1, s);
  if (s.C2()) {
    bool has2 = LimitValue(rsc, semantics, s.C2(), &v2);
    uint64_t row = GateIndex(has2, v2, s.N2(), s.D2(), &Series::Gate2, s);
    cell += row * s.N1();
  }
  rsc->Error(0);
  return rscGetObjExtendIncode(rsc, excode, local, int(s.Cell(cell)));
}

int rscGetObjIncodeSemantic(TMapRsc* rsc, uint32_t excode, int local, const char* record) {
  if (!record) return rscGetObjIncode(rsc, excode, local);
  RscSemanticRecord semantics(record);
  return rscGetObjIncodeSem(rsc, excode, local, &semantics);
}

int rscGetDefValueSemantic(TMapRsc* rsc, int incode, uint32_t code, char* buffer, int size) {
  if (!Open(rsc)) return 0;
  rsc->Error(0);
  if (!buffer || size <= 0 || incode < 1 || uint32_t(incode) > rsc->GetRscId()->Obj.Count) return 0;
  const RSCOBJINDEX* e = rsc->GetTabRsc(incode);
  if (!e->Obj || e->Code == 0) return rsc->Error(kRscErrNotFound), 0;

  double value = 0;
  bool limiting = false;
  if (e->Flags & kIndexSeries) {
    if (!e->Lim) return rsc->Error(kRscErrBad), 0;
    Series s(e->Lim);
    if (!s.Valid()) return rsc->Error(kRscErrBad), 0;
    if (code != 0 && (code == s.C1() || code == s.C2())) {
      limiting = true;
      uint32_t column = s.D1() - 1, row = s.C2() ? s.D2() - 1 : 0;
      uint64_t at = s.N1() ? uint64_t(row) * s.N1() + column : s.D2() - 1;
      if (s.Cell(at) != e->Number) {
        bool found = false;
        uint32_t rows = s.C2() ? std::max<uint32_t>(s.N2(), 1) : 1;
        for (uint32_t r = 0; r < rows && !found; ++r)
          for (uint32_t c = 0; c < s.N1() && !found; ++c)
            if (s.Cell(uint64_t(r) * s.N1() + c) == e->Number) column = c, row = r, found = true;
        if (!found) return 0;
      }
      if (code == s.C1()) {
        if (column >= s.N1()) return 0;
        value = s.Gate1(column);
      } else {
        if (row >= s.N2()) return 0;
        value = s.Gate2(row);
      }
    }
  }
  if (!limiting) {
    const char* def = rscCheckTabDef(rsc, incode, code);
    if (!def) return rsc->Error(kRscErrNotFound), 0;
    value = KST_RSC_GET(def, TABDEF, Default);
  }

  rsc->Error(0);
  int width = 0, decimals = 0;
  if (char* sem = rscGetTabSem(rsc, code)) {
    width = KST_RSC_GET(sem, TABSEM, Size);
    decimals = KST_RSC_GET(sem, TABSEM, Decimal);
  } else {
    rsc->Error(kRscErrNotFound);
  }
  std::string text;
  if (decimals) {
    char format[32];
    std::snprintf(format, sizeof format, "%%%i.%if", width, decimals);
    text = FormatDouble(format, value);
  } else {
    double t = value;
    long long whole = t > 9.2e18 || t < -9.2e18 ? 0 : (long long)t;
    text = std::to_string(whole);
  }
  CopyToBuffer(buffer, size_t(size), text);
  return 1;
}

}  // namespace kst
