// A user map rewritten in place into another map's coordinate system: every
// sheet is first copied, object by object and converted, into a temporary
// sheet; only when all of them are made do they replace the sheets, and a
// failure from then on puts the map's previous files back.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/kst_catalogue.h"
#include "foundation/kst_messages.h"
#include "foundation/kst_paths.h"
#include "geodesy/kst_datum.h"
#include "objects/kst_dataedit.h"
#include "objects/kst_maplist.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_mapstorage.h"

namespace kst {
namespace {

constexpr UINT kProgress = 0x590;
constexpr int kErrorAppend = 60004;

// Plane metres of a stored point.
struct StoredPlane {
  MetricMapPlane facts;
  void ToMetres(double& x, double& y) const {
    if (facts.IsRealMetric) return;
    x = (x + facts.OriginX) * facts.Unit + facts.ZeroX;
    y = (y + facts.OriginY) * facts.Unit + facts.ZeroY;
  }
};

// A point of this map's plane into the target's plane through the rule's
// datum steps. Heights above sea level (every height system but the two of
// geodetic heights) do not move with the datum: the point goes through the
// plane steps and keeps its height, as the document shows it on the fly.
// Geodetic heights go through the steps with heights.
class PointConverter {
 public:
  PointConverter(TTranslate& from, TTranslate& to, bool geodeticHeights)
      : from_(from), to_(to), geodeticHeights_(geodeticHeights) {
    from_.SetTranslateRule(rule_, to_);
  }
  void Convert(double& x, double& y, double* h) {
    double b = 0, l = 0;
    from_.XY2BL(x, y, b, l);
    if (h && geodeticHeights_) {
      rule_.BL2BL(b, l, *h);
    } else {
      rule_.BL2BL(b, l);
    }
    l += rule_.Shift;
    to_.BL2XY(b, l, x, y);
  }

 private:
  TTranslate& from_;
  TTranslate& to_;
  TTranslateRule rule_;
  bool geodeticHeights_;
};

// The metric in double plane metres of the target system: the same
// subobjects, points and texts in the double kind with or without heights.
bool ConvertMetric(TDataEdit& source, int text, const StoredPlane& plane, PointConverter& converter,
                   TDataEdit& out) {
  const bool heights = IsMetric3D(source.Kind());
  if (!out.Load(source.Metric(), text)) return false;
  if (!out.ChangeKind(int(heights ? kIdDouble3 : kIdDouble2))) return false;
  const int subjects = out.SubjectCount();
  for (int n = 0; n <= subjects; ++n) {
    const int count = out.SubjectPointCount(n);
    for (int k = 1; k <= count; ++k) {
      double x = 0, y = 0;
      if (!out.PointXY(k, n, x, y)) return false;
      double h = heights ? out.HNDouble(k) : 0.0;
      plane.ToMetres(x, y);
      converter.Convert(x, y, heights ? &h : nullptr);
      if (!out.GoPointSubject(k, n)) return false;
      if (heights)
        out.UpdatePoint(x, y, h);
      else
        out.UpdatePoint(x, y);
    }
  }
  return true;
}

// The progress title: the shortened file name, the sheet when there are
// several, and the operation's name.
std::u16string ProgressTitle(const char16_t* file, int sheet, int sheets) {
  char16_t shortName[41] = {};
  if (!ShortPath(file, shortName, 41)) shortName[0] = 0;
  std::u16string title(shortName);
  if (sheets == 1) {
    title += u" - ";
  } else {
    title += u" - (" + AnsiToUtf16(std::to_string(sheet)) + u") ";
  }
  title += _alltext2(193);
  if (title.size() > 255) title.resize(255);
  return title;
}

// The previous files of a map, kept until the map's rewrite has succeeded.
class FileBackup {
 public:
  ~FileBackup() { Drop(); }
  bool Keep(const std::vector<std::u16string>& files) {
    for (const std::u16string& file : files) {
      if (!FileExists(file)) continue;
      std::u16string copy = CreateTempFileName(TempFolderWide(), u"KTB", u"");
      if (copy.empty()) return false;
      kept_.push_back({file, copy});
      if (!CopyFile(file, copy, false)) return false;
    }
    return true;
  }
  // Puts every kept file back; true when all of them are.
  bool Restore() {
    bool all = true;
    for (const auto& [file, copy] : kept_) all = CopyFile(copy, file, false) && all;
    return all;
  }
  void Drop() {
    for (const auto& entry : kept_) DeleteFile(entry.second);
    kept_.clear();
  }

 private:
  std::vector<std::pair<std::u16string, std::u16string>> kept_;
};

}  // namespace

int TMap::TransformByMap(TMap* target) {
  if (!target || !storage_ || !IsGeo() || !target->IsGeo()) return 0;
  const std::u16string fileName(GetMapName());
  HWND window = NoticeWindow();
  if (GetUserCount() >= 2) {
    if (IsMessageEnable()) {
      std::u16string text = _alltext2(194);
      text += fileName;
      if (text.size() > 1023) text.resize(1023);
      ShowMessageBox(0, text.c_str(), _alltext2(193), 0x2010);
    }
    return 0;
  }
  // This map's register and the target's, read before anything changes.
  MAPREGISTEREX own{}, reg{};
  if (!ListToRegister(&own, nullptr, nullptr, 1) || !target->ListToRegister(&reg, nullptr, nullptr, 1)) return 0;
  TTranslate& targetTranslate = *target->GetTranslate();
  constexpr int kHeightOnWgs84 = 28, kHeightOnEllipsoid = 29;
  PointConverter converter(translate_, targetTranslate,
                           own.HeightSystem == kHeightOnWgs84 || own.HeightSystem == kHeightOnEllipsoid);
  auto send = [&](WPARAM w, LPARAM l) { return window ? SendMessageTo(window, kProgress, w, l) : 0; };
  auto done = [&] { send(WPARAM(-2), 0); };

  // Every sheet into a temporary sheet of its own; the map's files are not
  // touched until all of them are made.
  const int sheets = storage_->Count();
  std::vector<std::unique_ptr<TMapTempList>> made(size_t(sheets) + 1);
  for (int sheet = 1; sheet <= sheets; ++sheet) {
    auto temp = std::make_unique<TMapTempList>();
    if (!temp->Create(this, sheet, 0, nullptr) || !IsOpenList(sheet)) return 0;
    // The copy is written in long runs: one writer fills it, and the swap
    // below writes out what is gathered before it touches the sheet.
    temp->TempMap().GetStorage()->GatherListWrites(1);
    const std::u16string title = ProgressTitle(fileName.c_str(), sheet, sheets);
    send(WPARAM(-1), reinterpret_cast<LPARAM>(title.c_str()));
    StoredPlane plane;
    MetricPlane(sheet, &plane.facts);
    const FVZER* zero = GetZeroHead(sheet);
    const int count = zero ? zero->Count : 0;
    int appended = 0, sent = 0;
    TObjectInfo info;
    TDataEdit metric;
    for (int number = 1; number <= count; ++number) {
      // A missing head is passed over: the objects after it still count.
      if (info.Object(this, sheet, number) && info.IsHead()) {
        FVSPR head = *info.Head();
        const int local = info.Desc().Local();
        const int text = local == 3 || local == 5 ? 1 : 0;
        bool ok = info.Metric().Metric() && ConvertMetric(info.Metric(), text, plane, converter, metric);
        if (ok) {
          odDatKind(&head, metric.Kind());
          TDrawEdit& draw = info.Draw();
          ok = temp->AppendObject(TObjectDesc(&head), metric.Data(), TObjectSemn(info.Semantic().Address()),
                                  TObjectDraw(draw.Address(), draw.Address() ? draw.Length() : 0)) != 0;
        }
        // A deleted object that cannot be copied stops the rewrite too: the
        // failure is a failed write, and the sheet would lose the object.
        if (!ok) {
          ErrorMessage(kErrorAppend, fileName.c_str());
          done();
          return 0;
        }
        ++appended;
      }
      // The percentage as the number's share of the count: sheets of fewer
      // than 100 objects count too.
      const int percent = int(int64_t(number) * 100 / count);
      if (percent > sent) {
        sent = percent;
        if (window && send(WPARAM(percent), 0) == LRESULT(kProgress)) {
          done();
          return 0;
        }
      }
    }
    done();
    // A sheet of objects none of which could be copied stays as it is.
    if (count > 0 && appended == 0) continue;
    made[size_t(sheet)] = std::move(temp);
  }

  // From here on the map's own files change: a failure puts them back.
  std::vector<std::u16string> files{fileName};
  for (int sheet = 1; sheet <= sheets; ++sheet)
    for (std::u16string& file : storage_->SheetFileNames(sheet)) files.push_back(std::move(file));
  FileBackup backup;
  if (!backup.Keep(files)) return 0;
  const uint32_t mode = storage_->AccessMode();
  auto rollback = [&] {
    made.clear();
    CloseData();
    backup.Restore();
    OpenData(fileName.c_str(), mode);
    return 0;
  };
  for (int sheet = 1; sheet <= sheets; ++sheet) {
    if (made[size_t(sheet)] && !made[size_t(sheet)]->Remove(0, 2, 0)) return rollback();
  }
  made.clear();

  // The register, datum and ellipsoid of the target, with this map's own
  // name, scale, frame kind, device capability and real-place flag.
  std::memcpy(reg.Name, own.Name, sizeof reg.Name);
  reg.Name[sizeof reg.Name - 1] = 0;
  reg.Scale = own.Scale;
  reg.FrameKind = own.FrameKind;
  reg.DeviceCapability = own.DeviceCapability;
  reg.RealPlace = own.RealPlace;
  DATUMPARAM datum{};
  ELLIPSOIDPARAM ellipsoid{};
  if (TMapStorage* from = target->GetStorage()) {
    datum = from->GetRealMapDatum();
    ellipsoid = from->GetRealEllipsoidParameters();
  } else {
    targetTranslate.GetDatum(datum);
    targetTranslate.GetEllipsoidParam(ellipsoid);
  }
  // The sheets' geodetic corners, in this map's datum, before the register
  // changes.
  const bool realPlace = storage_->IsRealPlace() >= 1;
  if (!realPlace) {
    for (int sheet = 1; sheet <= sheets; ++sheet) {
      SHEETDESC* desc = GetListDesc(sheet);
      if (!desc) return rollback();
      LISTREGISTER& r = desc->Register;
      double* corners[4][4] = {{&r.B1, &r.L1, &r.X1, &r.Y1},
                               {&r.B2, &r.L2, &r.X2, &r.Y2},
                               {&r.B3, &r.L3, &r.X3, &r.Y3},
                               {&r.B4, &r.L4, &r.X4, &r.Y4}};
      TTranslateRule rule;
      translate_.SetTranslateRule(rule, targetTranslate);
      for (auto& c : corners) {
        double b = *c[0], l = *c[1];
        rule.BL2BL(b, l);
        l += rule.Shift;
        targetTranslate.BL2XY(b, l, *c[2], *c[3]);
      }
    }
  }
  // The datum and ellipsoid first: the register builds the map's
  // transformer from them, and one built on the previous datum would still
  // take the map for another system than the target's.
  if (!storage_->IsHidePassport()) {
    SetMapDatum(&datum);
    SetEllipsoidParameters(&ellipsoid);
  }
  if (!MapRegister(&reg)) return rollback();
  for (int sheet = 1; sheet <= sheets; ++sheet) UpdateListBorder(sheet, 0);
  if (!Save(1)) return rollback();
  for (int sheet = 1; sheet <= sheets; ++sheet) OpenList(sheet);
  return 1;
}

}  // namespace kst
