// Keeping the reduced copies of a raster in step: the shared attributes,
// the border scaled to each level, the mask reduced row by row from the
// level above, and the level-1 block over a block changed by mask.
#include <algorithm>
#include <vector>

#include "objects/kst_objdesc.h"
#include "raster/kst_rmf_levels.h"
#include "raster/kst_rst.h"

namespace kst {

namespace {

bool HasPoints(TDataEdit* edit) { return edit->Metric() && edit->SubjectPointCount(0) > 0; }

// The inside flags of one mask row of width columns: element j is inside
// when an odd number of the row's points x satisfy x <= j, a point at the
// last column counting as width.
void RowFlags(TDataEdit* mask, int contour, int width, std::vector<char>& flags) {
  flags.assign(size_t(width) + 1, 0);
  if (!mask->Metric() || contour > mask->SubjectCount()) return;
  std::vector<int> toggles(size_t(width) + 1, 0);
  const int count = mask->SubjectPointCount(contour);
  for (int k = 1; k <= count; ++k) {
    double x, y;
    if (!mask->PointXY(k, contour, x, y)) break;
    int at = int(x);
    if (at == width - 1) at = width;
    if (at < 0) at = 0;
    if (at > width) at = width;
    toggles[size_t(at)] ^= 1;
  }
  int parity = 0;
  for (int j = 0; j < width; ++j) {
    parity ^= toggles[size_t(j)];
    flags[size_t(j)] = char(parity);
  }
}

}  // namespace

// The mask of a level (height rows of width elements) from the mask of the
// level above it (sourceWidth elements a row): element c of row i is inside
// when all 16 source elements of its cell are. 1, or 0 when a contour could
// not be added (the mask is then left empty).
namespace {
int ReduceRasterMask(TDataEdit* source, int sourceWidth, int height, int width, TDataEdit& out) {
  if (!out.Create(int(kIdLong2), 0)) return 0;
  std::vector<char> rows[4];
  std::vector<char> inside(size_t(width), 0);
  for (int i = 0; i < height; ++i) {
    if (i > 0 && out.CreateSubject() <= 0) {
      out.Create(int(kIdLong2), 0);
      return 0;
    }
    for (int k = 0; k < 4; ++k) RowFlags(source, 4 * i + k, sourceWidth, rows[k]);
    for (int c = 0; c < width; ++c) {
      bool all = 4 * c + 3 < sourceWidth;
      for (int k = 0; k < 4 && all; ++k) {
        for (int e = 0; e < 4 && all; ++e) all = rows[k][size_t(4 * c + e)] != 0;
      }
      inside[size_t(c)] = all ? 1 : 0;
    }
    int last = 0;
    bool added = false;
    const auto add = [&](int x) {
      if (!out.AppendPointSubject(i, double(x), double(i))) return false;
      last = x;
      added = true;
      return true;
    };
    bool ok = true;
    if (width > 0 && inside[0]) ok = add(0);
    for (int c = 1; c < width && ok; ++c) {
      if (inside[size_t(c)] != inside[size_t(c - 1)]) ok = add(c);
    }
    if (ok && !(added ? last == width - 1 : width - 1 == 0)) add(width - 1);
  }
  return 1;
}

}  // namespace

int TRst::SaveDuplicates(int force) {
  if (DuplicateOffset() == 0) return TRmf::Save(force);
  if (!IsActive() || !IsRmfLocal() || !IsRmfEdit()) return 0;
  const auto ownLength = [this]() { return FactorFileLength() - uint32_t(HeaderOffset()); };
  if (Length() != ownLength()) {
    Length(ownLength());
    TRmf::Save(force);
  }
  const double scale = std::max(1.0, GetHeader()->Scale);
  if (GetHeader()->Precision < 1.0) {
    GetHeader()->Precision = 1.0;
    IsHeader(1);
  }
  const double precision = GetHeader()->Precision;
  TDataEdit* border = GetBorder();
  const bool hasBorder = HasPoints(border);
  const bool hasMask = HasPoints(GetMask());

  TRst* above = this;
  uint32_t previous = uint32_t(HeaderOffset());
  uint32_t position = DuplicateOffset();
  double f = 4;
  for (int m = 0; position != 0; ++m, f *= 4) {
    // A chain that turns back, leaves the file or passes the depth limit
    // is not followed.
    if (m >= kMaxDuplicateDepth || !NextLevelPosition(previous, position)) return 0;
    TRst* level = above->MakeChild();
    if (!level || !level->ReadDuplicate(position, OffsetFactor())) return 0;
    RMFHEADER& h = *level->GetHeader();
    RMFADDITION& add = *level->Addition();
    h.Scale = scale;
    h.Precision = precision / f;
    h.MeterInElement = TRmf::MeterInElementX() * f;
    add.MeterInElementX = TRmf::MeterInElementX() * f;
    add.MeterInElementY = TRmf::MeterInElementY() * f;
    add.TransparentColor = Addition()->TransparentColor;
    add.TransparentOn = Addition()->TransparentOn;
    h.LocationGiven = 1;
    h.LocationX = TRmf::LocationX();
    h.LocationY = TRmf::LocationY();
    h.Negative = uint8_t(TRmf::Negative());
    level->IsHeader(1);
    level->IsAddition(1);
    const auto lengthOf = [this, level]() { return FactorFileLength() - uint32_t(level->HeaderOffset()); };

    TDataEdit* own = level->GetBorder();
    if (hasBorder && (borderChanged_ || !own->Metric() || own->SubjectCount() != border->SubjectCount() ||
                      own->SubjectPointCount(0) != border->SubjectPointCount(0))) {
      TDataEdit scaled;
      if (ScaleLevelBorder(border, f, scaled) && level->TRmf::SetBorder(&scaled) && level->DuplicateOffset() != 0)
        level->borderChanged_ = 1;
    }
    if (!level->TRmf::Save(force)) return 0;
    level->Length(lengthOf());
    level->TRmf::ShowByBorder(GetShowByBorder());

    TDataEdit* ownMask = level->GetMask();
    if (hasMask && (maskChanged_ || !HasPoints(ownMask))) {
      TDataEdit reduced;
      ReduceRasterMask(above->GetMask(), above->Width(), level->Height(), level->Width(), reduced);
      level->TRmf::SetMask(&reduced);
      if (!level->TRmf::Save(force)) return 0;
      level->Length(lengthOf());
    }
    level->TRmf::ShowByMask(GetShowByMask());
    if (!level->TRmf::Save(force)) return 0;
    previous = position;
    position = level->DuplicateOffset();
    above = level;
  }
  if (blockChanged_) {
    UpdateDuplicateAsBlock(changedRow_, changedColumn_, nullptr);
    if (Child() && !Child()->TRmf::Save(0)) return 0;
  }
  blockChanged_ = borderChanged_ = maskChanged_ = 0;
  if (Length() != ownLength()) {
    Length(ownLength());
    TRmf::Save(force);
  }
  return 1;
}

}  // namespace kst
