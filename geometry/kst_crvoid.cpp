// The voids of an area: the search walk over the document's found areas,
// the reduction of the area by each cover on the overlay, and the staged
// move of the voids into the target map in one journal action.
#include "geometry/kst_crvoid.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include "foundation/kst_catalogue.h"
#include "geometry/kst_pointcross.h"
#include "geometry/kst_union_rings.h"
#include "kstmap/messages.h"
#include "kstmap/objects.h"
#include "kstmap/seeksample.h"
#include "kstmap/sitecreate.h"
#include "kstmap/sitefiles.h"
#include "kstmap/sites.h"
#include "kstmap/translog.h"
#include "objects/kst_objdesc.h"
#include "objects/kst_objhandles.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"
#include "vectormap/kst_map.h"

namespace kst {

namespace {

constexpr UINT kVoidMessage = 0x590;
constexpr int kErrorTempMap = 60011;
constexpr int kVoidAction = 4001;
constexpr int kTempNameTries = 1000;

DFRAME FrameOf(const overlay::Ring& ring) {
  DFRAME f{1e300, 1e300, -1e300, -1e300};
  for (const DOUBLEPOINT& p : ring) {
    f.X1 = std::min(f.X1, p.X);
    f.Y1 = std::min(f.Y1, p.Y);
    f.X2 = std::max(f.X2, p.X);
    f.Y2 = std::max(f.Y2, p.Y);
  }
  return f;
}

bool FramesMeet(const DFRAME& a, const DFRAME& b, double tolerance) {
  return a.X1 <= b.X2 + tolerance && b.X1 <= a.X2 + tolerance && a.Y1 <= b.Y2 + tolerance &&
         b.Y1 <= a.Y2 + tolerance;
}

std::vector<overlay::Ring> RingsOf(const overlay::Polygon& p) {
  std::vector<overlay::Ring> rings{p.shell};
  rings.insert(rings.end(), p.holes.begin(), p.holes.end());
  return rings;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// True when a file of the folder has the stem (case ignored): the user
// map's passport and its sheet files all carry it.
bool StemTaken(const std::filesystem::path& folder, const std::string& stem) {
  std::error_code ec;
  const std::string wanted = Lower(stem);
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (Lower(it->path().stem().string()) == wanted) return true;
  return false;
}

}  // namespace

TCrVoid::TCrVoid() = default;

TCrVoid::~TCrVoid() { DeleteTempSit(); }

void TCrVoid::DeleteTempSit() {
  if (TempMap && Document) {
    const int number = mapGetSiteNumber(Document, tempSite_);
    if (number > 0) mapDeleteSite(Document, number);
  }
  TempMap = nullptr;
  tempSite_ = 0;
  TempName[0] = 0;
}

bool TCrVoid::Notify(intptr_t value, const char16_t* text) {
  const HWND window = mapGetHandleForMessage();
  if (!window) return false;
  const LRESULT reply = SendMessageTo(window, kVoidMessage, WPARAM(value), LPARAM(text));
  return value >= 0 && reply == LRESULT(kVoidMessage);
}

int TCrVoid::CreateTempSit() {
  if (!Document || !TargetMap) return 0;
  char16_t file[1024] = {};
  if (!mapGetSiteFileNameUn(Document, mapGetSiteIdent(Document, SiteNumber), file, int(sizeof file)) || !file[0])
    return 0;
  const std::filesystem::path target(Utf16ToUtf8(file));
  const std::filesystem::path folder = target.parent_path();
  const std::string stem = target.stem().string();
  // "<name>_temp.sit", or with a number when any file of that name exists:
  // a file already there is never overwritten.
  std::string name;
  for (int n = 1; n <= kTempNameTries && name.empty(); ++n) {
    const std::string candidate = stem + "_temp" + (n == 1 ? std::string() : std::to_string(n));
    if (!StemTaken(folder, candidate)) name = candidate;
  }
  if (name.empty()) return 0;
  const std::u16string full = Utf8ToUtf16((folder / (name + ".sit")).string());
  if (full.size() >= 1024) return 0;
  std::copy(full.begin(), full.end(), TempName);
  TempName[full.size()] = 0;
  char16_t rsc[1024] = {};
  if (!TargetMap->GetRscFileName(rsc, int(sizeof rsc))) return 0;
  tempSite_ = mapCreateAndAppendSiteForMapUn(Document, TempName, rsc, 0);
  if (!tempSite_) return 0;
  TempMap = static_cast<TMap*>(mapGetMap(Document, tempSite_));
  return TempMap ? 1 : 0;
}

int TCrVoid::CheckInside(TObjectInfo* object) {
  if (!object || !Area) return 0;
  TDataEdit area, other;
  double x, y;
  if (!Area->PutDataPlane(area) || !object->PutDataPlane(other) || !other.PointXY(1, 0, x, y)) return 0;
  return area.Inside(x, y, 0);
}

int TCrVoid::GatherCovers(std::vector<Part>& covers) {
  const int count = mapTotalSeekObjectCount(Document);
  if (count <= 0) return 0;
  HOBJ found = mapCreateObject(Document, 1, int(kIdDouble2), 0);
  if (!found) return 0;
  int percent = -1, e = 0, flags = 0, result = 1;
  while (mapTotalSeekObject(Document, found, flags)) {
    flags = 4;
    ++e;
    const int now = int(int64_t(e) * 100 / count);
    if (now != percent) {
      percent = now;
      if (Notify(std::min(now, 100), nullptr)) {
        result = 0;
        break;
      }
    }
    TObjectInfo* info = ObjectOf(found);
    if (!info || info->ObjectLocal() != 1 || info->Map() == TempMap || !info->Metric().IsClosedSubject(0)) continue;
    TDataEdit copy;
    if (!info->PutDataPlane(copy)) continue;
    Part cover{{pcContourPoints(copy, 0), {}}, {}, {}};
    if (cover.polygon.shell.size() < 4) continue;
    cover.frame = FrameOf(cover.polygon.shell);
    if (!FramesMeet(cover.frame, areaFrame_, tolerance_)) continue;
    for (int n = 1; n <= copy.SubjectCount(); ++n) cover.polygon.holes.push_back(pcContourPoints(copy, n));
    covers.push_back(std::move(cover));
  }
  mapFreeObject(found);
  return result;
}

void TCrVoid::Consent(const Part& cover, std::vector<Part>& voids) {
  const std::vector<overlay::Ring> coverRings = RingsOf(cover.polygon);
  const double small = tolerance_ * tolerance_;
  std::vector<Part> added;
  for (size_t i = 0; i < voids.size(); ++i) {
    Part& v = voids[i];
    if (!FramesMeet(v.frame, cover.frame, tolerance_)) continue;
    // Only the holes near the cover take part in the overlay: the others
    // cannot meet it.
    std::vector<overlay::Ring> rings{v.polygon.shell};
    std::vector<size_t> near;
    for (size_t h = 0; h < v.polygon.holes.size(); ++h)
      if (FramesMeet(v.holeFrames[h], cover.frame, tolerance_)) {
        near.push_back(h);
        rings.push_back(v.polygon.holes[h]);
      }
    std::vector<overlay::Polygon> pieces = overlay::Overlay(rings, coverRings, overlay::kDifference, tolerance_);
    // Slivers narrower than the tolerance are no voids.
    pieces.erase(std::remove_if(pieces.begin(), pieces.end(),
                                [&](const overlay::Polygon& p) {
                                  return p.shell.size() < 4 || std::fabs(overlay::SignedArea(p.shell)) <= small;
                                }),
                 pieces.end());
    if (pieces.empty()) {
      v.polygon.shell.clear();
      continue;
    }
    // The holes near the cover are replaced by those of the piece; the
    // others stay. When the cover splits the void, the overlay runs again
    // with every hole, so that each goes to its piece.
    for (size_t k = near.size(); k-- > 0;) {
      const size_t h = near[k];
      if (h + 1 != v.polygon.holes.size()) {
        v.polygon.holes[h] = std::move(v.polygon.holes.back());
        v.holeFrames[h] = v.holeFrames.back();
      }
      v.polygon.holes.pop_back();
      v.holeFrames.pop_back();
    }
    if (pieces.size() == 1) {
      v.polygon.shell = std::move(pieces[0].shell);
      v.frame = FrameOf(v.polygon.shell);
      for (overlay::Ring& r : pieces[0].holes) {
        v.holeFrames.push_back(FrameOf(r));
        v.polygon.holes.push_back(std::move(r));
      }
      continue;
    }
    if (!v.polygon.holes.empty()) {
      std::vector<overlay::Ring> all{v.polygon.shell};
      for (overlay::Ring& r : v.polygon.holes) all.push_back(std::move(r));
      for (size_t k = 1; k < rings.size(); ++k) all.push_back(std::move(rings[k]));
      pieces = overlay::Overlay(all, coverRings, overlay::kDifference, tolerance_);
      pieces.erase(std::remove_if(pieces.begin(), pieces.end(),
                                  [&](const overlay::Polygon& p) {
                                    return p.shell.size() < 4 || std::fabs(overlay::SignedArea(p.shell)) <= small;
                                  }),
                   pieces.end());
    }
    std::vector<Part> parts;
    for (overlay::Polygon& piece : pieces) {
      Part part{{std::move(piece.shell), {}}, {}, {}, v.kind};
      part.frame = FrameOf(part.polygon.shell);
      for (overlay::Ring& r : piece.holes) {
        part.holeFrames.push_back(FrameOf(r));
        part.polygon.holes.push_back(std::move(r));
      }
      parts.push_back(std::move(part));
    }
    if (parts.empty()) {
      v.polygon.shell.clear();
      continue;
    }
    v = std::move(parts[0]);
    for (size_t k = 1; k < parts.size(); ++k) added.push_back(std::move(parts[k]));
  }
  voids.erase(std::remove_if(voids.begin(), voids.end(), [](const Part& p) { return p.polygon.shell.empty(); }),
              voids.end());
  for (Part& p : added) voids.push_back(std::move(p));
}

int TCrVoid::CangeMapVoid(const std::vector<Part>& voids, int code) {
  const HSITE target = mapGetSiteIdent(Document, SiteNumber);
  const int wasLogging = mapGetLogAccess(Document, target);
  mapLogAccess(Document, target, 1);
  mapLogCreateAction(Document, target, kVoidAction);
  int moved = 0;
  for (const Part& v : voids) {
    // Staged in the temporary map, then carried into the target.
    if (!VoidObject.CreateObject(TempMap, 1, v.kind, 0) || !VoidObject.DescribeObject(code, 1)) continue;
    if (!unionrings::WritePolygon(Metric, int(kIdDouble2), v.polygon) || !VoidObject.GetDataPlane(Metric)) continue;
    // The plane copy arrives in doubles; the void keeps its own kind where
    // the map stores that kind.
    if (VoidObject.GetKind() != uint32_t(v.kind)) VoidObject.ChangeKind(v.kind);
    if (!VoidObject.Commit(0)) continue;
    VoidObject.AppendMustSemantic();
    if (!VoidObject.ChangeMap(TargetMap, 1)) continue;
    if (VoidObject.CommitWithPlace(1, 0) > 0) ++moved;
  }
  mapLogCommitAction(Document, target);
  if (!wasLogging) mapLogAccess(Document, target, 0);
  return moved;
}

int TCrVoid::CreateVoid(HMAP document, long long site, long long area, int code) {
  TObjectInfo* info = reinterpret_cast<TObjectInfo*>(area);
  if (!document || !site || !info || !code) return 0;
  Document = document;
  Area = info;
  SiteNumber = mapGetSiteNumber(document, HSITE(site));
  TargetMap = static_cast<TMap*>(mapGetMap(document, mapGetSiteIdent(document, SiteNumber)));
  if (!TargetMap || info->ObjectLocal() != 1 || !info->Metric().IsClosedSubject(0)) return 0;
  // The area's own holes take no part: space left uncovered inside them is
  // a void too. The caller's handle loses its subobjects; its stored object
  // is not changed.
  TDataEdit areaCopy;
  if (!info->PutDataPlane(areaCopy)) return 0;
  Part whole{{pcContourPoints(areaCopy, 0), {}}, {}, {}};
  if (whole.polygon.shell.size() < 4) return 0;
  whole.frame = areaFrame_ = FrameOf(whole.polygon.shell);
  tolerance_ = unionrings::ObjectPrecision(info, 0.0);

  if (!CreateTempSit()) {
    mapErrorMessageUn(kErrorTempMap, TempName);
    DeleteTempSit();
    return 0;
  }
  for (int n = info->Metric().SubjectCount(); n >= 1; --n)
    if (!info->Metric().DeleteSubject(n)) return 0;
  if (areaCopy.SubjectCount() > 0) info->Metric().IsDirty(1);
  Stage = 1;
  std::vector<Part> covers;
  Notify(-1, _alltext2(186));
  const int gathered = GatherCovers(covers);
  Notify(-2, nullptr);
  if (!gathered) return 0;
  Stage = 2;
  // The area (less its own holes) reduced by every cover in turn.
  std::vector<Part> voids{std::move(whole)};
  Notify(-1, _alltext(215));
  int percent = -1;
  for (size_t l = 0; l < covers.size() && !voids.empty(); ++l) {
    const int now = int((l + 1) * 100 / covers.size());
    if (now != percent) {
      percent = now;
      if (Notify(now, nullptr)) {
        Notify(-2, nullptr);
        return 0;
      }
    }
    Consent(covers[l], voids);
  }
  Notify(-2, nullptr);
  Stage = 1;
  const int result = voids.empty() ? 0 : CangeMapVoid(voids, code);
  DeleteTempSit();
  Stage = 0;
  return result;
}

}  // namespace kst
