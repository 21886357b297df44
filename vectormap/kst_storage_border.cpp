// The map's metre frame, the sheet frames in map units, the zero point and
// the sheet origins through which stored units become metres, and the files
// of a temporary map.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/kst_file.h"
#include "vectormap/kst_mapstorage.h"

namespace kst {

namespace {

// 5 mm of the map in metres, 10 mm at scales of 1:500 000 and smaller.
double MapMargin(int scale) {
  return scale > 499999 ? std::floor(scale / 100.0 + 0.5) : std::floor(scale / 200.0 + 0.5);
}

bool Degenerate(const double* f) { return f[0] == f[2] || f[1] == f[3]; }

// A bound in integer units: truncated, held within 32 bits, 0 for NaN.
int32_t Whole(double v) { return v == v ? static_cast<int32_t>(std::trunc(std::clamp(v, -2e9, 2e9))) : 0; }

}  // namespace

double TMapStorage::UnitSize() const {
  const int device = head_.Register.DeviceCapability;
  const double unit = double(head_.Register.Scale) / double(device != 0 ? device : 1);
  return unit != 0 ? unit : 1.0;
}

void TMapStorage::CalculateBorder(int sheet) {
  const int count = static_cast<int>(sheets_.size());
  if (sheet < 0 || sheet > count || count == 0) return;
  if (IsRealPlace()) {
    std::copy(sheets_[0].FrameMetres, sheets_[0].FrameMetres + 4, sheets_[0].FrameUnits);
    return;
  }
  const int first = sheet ? sheet : 1, last = sheet ? sheet : count;
  const double unit = UnitSize();
  for (int n = first; n <= last; ++n) {
    SHEETDESC& d = sheets_[static_cast<size_t>(n) - 1];
    if (IsRealMetric()) {
      std::copy(d.FrameMetres, d.FrameMetres + 4, d.FrameUnits);
      continue;
    }
    d.FrameUnits[0] = (d.FrameMetres[0] - head_.ZeroX) / unit;
    d.FrameUnits[1] = (d.FrameMetres[1] - head_.ZeroY) / unit;
    d.FrameUnits[2] = (d.FrameMetres[2] - head_.ZeroX) / unit;
    d.FrameUnits[3] = (d.FrameMetres[3] - head_.ZeroY) / unit;
  }
}

void TMapStorage::CreateMapBorder(int sheet) {
  const int count = static_cast<int>(sheets_.size());
  if (count == 0 || sheet < 0 || sheet > count) return;
  const double m = MapMargin(Scale());
  // Takes a sheet in: its south and west sides with the margin, the north
  // and east sides as they are.
  auto takeIn = [&](const SHEETDESC& d) {
    head_.X1m = std::min(head_.X1m, d.FrameMetres[0] - m);
    head_.Y1m = std::min(head_.Y1m, d.FrameMetres[1] - m);
    head_.X2m = std::max(head_.X2m, d.FrameMetres[2]);
    head_.Y2m = std::max(head_.Y2m, d.FrameMetres[3]);
  };
  if (sheet > 0) {
    takeIn(sheets_[static_cast<size_t>(sheet) - 1]);
  } else {
    const double* f = sheets_[0].FrameMetres;
    if (Degenerate(f)) {
      head_.X1m = f[0], head_.Y1m = f[1], head_.X2m = f[2], head_.Y2m = f[3];
    } else {
      head_.X1m = f[0] - m, head_.Y1m = f[1] - m, head_.X2m = f[2] + m, head_.Y2m = f[3];
    }
    if (!IsRealPlace())
      for (int n = 2; n <= count; ++n) takeIn(sheets_[static_cast<size_t>(n) - 1]);
  }
  CalculateBorder(sheet);
  dirty_ = 1;
}

void TMapStorage::SetNullPoint(double* zeroX, double* zeroY, double* unit) {
  const double frame[4] = {head_.X2m, head_.Y2m, head_.X1m, head_.Y1m};
  double zx = 0, zy = 0, u = 1;
  if (IsRealMetric()) {
    for (int i = 0; i < 4; ++i) mapFrameUnits_[i] = Whole(frame[i]);
    for (SHEETDESC& d : sheets_) d.OriginX = d.OriginY = 0;
  } else {
    zx = head_.ZeroX, zy = head_.ZeroY, u = UnitSize();
    const double zero[4] = {zx, zy, zx, zy};
    for (int i = 0; i < 4; ++i) mapFrameUnits_[i] = Whole(std::trunc(frame[i] - zero[i]) / u);
    // Objects count from the origin they were stored with: a sheet that
    // holds any keeps it, so that they do not move when the corners change or
    // when the stored origin is not the one the corner would give.
    for (SHEETDESC& d : sheets_) {
      if (d.RecordCount > 0) continue;
      d.OriginX = (d.Register.X1 - zx) / u - 6400;
      d.OriginY = (d.Register.Y1 - zy) / u - 6400;
    }
  }
  if (zeroX) *zeroX = zx;
  if (zeroY) *zeroY = zy;
  if (unit) *unit = u;
}

void TMapStorage::MoveZeroPoint(double x, double y) {
  if (!IsRealMetric()) {
    const double u = UnitSize();
    for (SHEETDESC& d : sheets_) {
      if (d.RecordCount <= 0) continue;
      d.OriginX += (head_.ZeroX - x) / u;
      d.OriginY += (head_.ZeroY - y) / u;
    }
  }
  head_.ZeroX = x;
  head_.ZeroY = y;
}

void TMapStorage::TakeOrigin(int sheet, const TMapStorage& from, int fromSheet) {
  SHEETDESC* d = GetListDesc(sheet);
  const SHEETDESC* s = fromSheet >= 1 && fromSheet <= static_cast<int>(from.sheets_.size())
                           ? &from.sheets_[static_cast<size_t>(fromSheet) - 1]
                           : nullptr;
  if (!d || !s || IsRealMetric()) return;
  const double u = UnitSize();
  d->OriginX = s->OriginX + (from.head_.ZeroX - head_.ZeroX) / u;
  d->OriginY = s->OriginY + (from.head_.ZeroY - head_.ZeroY) / u;
}

std::vector<std::u16string> TMapStorage::SheetFileNames(int sheet) {
  std::vector<std::u16string> files;
  char16_t name[1024];
  int (TMapStorage::*const kinds[])(int, char16_t*, int) = {
      &TMapStorage::GetHeadName, &TMapStorage::GetDataName, &TMapStorage::GetSemnName,
      &TMapStorage::GetDrawName, &TMapStorage::GetVectName, &TMapStorage::GetSinName};
  for (auto kind : kinds) {
    name[0] = 0;
    if ((this->*kind)(sheet, name, sizeof name) && name[0]) files.emplace_back(name);
  }
  return files;
}

namespace {

// The four file name fields of a sheet record, which its file names follow.
std::string NameFields(const SHEETDESC& d) {
  std::string fields;
  for (const char* f : {d.HeadFile, d.MetricFile, d.SemanticsFile, d.GraphicsFile}) {
    fields.append(f, strnlen(f, sizeof d.HeadFile));
    fields.push_back('\0');
  }
  return fields;
}

// Whether kept (NameFields of an earlier state) matches the record now.
bool SameFields(const std::string& kept, const SHEETDESC& d) {
  size_t at = 0;
  for (const char* f : {d.HeadFile, d.MetricFile, d.SemanticsFile, d.GraphicsFile}) {
    const size_t n = strnlen(f, sizeof d.HeadFile);
    if (kept.size() < at + n + 1 || kept.compare(at, n, f, n) != 0 || kept[at + n] != '\0') return false;
    at += n + 1;
  }
  return at == kept.size();
}

bool SameRule(const SheetNameRule& a, const SheetNameRule& b) {
  return a.passport == b.passport && a.realPlace == b.realPlace && a.local == b.local && a.sitx == b.sitx &&
         a.separate == b.separate;
}

}  // namespace

int TMapStorage::SheetSharingFiles(int sheet) {
  SheetNameIndex& index = nameIndex_;
  const SheetNameRule rule = NameRule();
  const int count = std::min(static_cast<int>(sheets_.size()), std::max(Count(), 0));
  if (!SameRule(rule, index.rule)) {
    index = SheetNameIndex{};
    index.rule = rule;
  }
  auto drop = [&](int s) {
    for (const std::u16string& name : index.names[size_t(s - 1)]) {
      auto [first, last] = index.owners.equal_range(name);
      for (auto it = first; it != last; ++it)
        if (it->second == s) {
          index.owners.erase(it);
          break;
        }
    }
    index.names[size_t(s - 1)].clear();
    index.fields[size_t(s - 1)].clear();
  };
  auto take = [&](int s) {
    const SHEETDESC& d = sheets_[size_t(s - 1)];
    if (!index.fields[size_t(s - 1)].empty() && SameFields(index.fields[size_t(s - 1)], d)) return;
    drop(s);
    for (std::u16string& name : SheetFileNames(s)) {
      for (char16_t& c : name) c = FoldNameChar(c);
      index.owners.emplace(name, s);
      index.names[size_t(s - 1)].push_back(std::move(name));
    }
    index.fields[size_t(s - 1)] = NameFields(d);
  };
  for (int s = static_cast<int>(index.names.size()); s > count; --s) drop(s);
  index.names.resize(size_t(count));
  index.fields.resize(size_t(count));
  for (int s = 1; s <= count; ++s) take(s);
  if (sheet < 1 || sheet > count) return 0;
  for (const std::u16string& name : index.names[size_t(sheet - 1)]) {
    auto [first, last] = index.owners.equal_range(name);
    for (auto it = first; it != last; ++it)
      if (it->second != sheet) return it->second;
  }
  return 0;
}

std::vector<std::u16string> TMapStorage::MapFileNames() {
  std::vector<std::u16string> files;
  if (sitxActive_) files.push_back(name_);
  if (!LocalPassport()) return files;
  files.push_back(name_);
  for (int sheet = 1; sheet <= static_cast<int>(sheets_.size()); ++sheet)
    for (std::u16string& file : SheetFileNames(sheet)) files.push_back(std::move(file));
  return files;
}

std::vector<std::u16string> TMapStorage::TempFileNames() {
  return tempMap_ ? MapFileNames() : std::vector<std::u16string>();
}

}  // namespace kst
