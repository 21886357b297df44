// Height and quality matrix files: creation from BUILDMTW, opening with
// their tables, closing with the reduced copies, single height writes, the
// scan along 16 directions and the range accessors.
#include "matrix/kst_mtr.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "platform/kst_file.h"
#include "raster/kst_rmf_frames.h"

namespace kst {

namespace {

constexpr double kIntLimit = 2147483392.0;  // +-0x7FFFFF00

bool IsMatrixLabel(uint32_t label) { return label == kLabelMtw || label == kLabelMtq || label == kLabelMtwSqlite; }

// The rules of a creation record (all unsigned for the 32-bit fields).
bool SoundRecord(const BUILDMTW& b) {
  if (b.RecordLength != sizeof(BUILDMTW)) return false;
  if (!(b.WidthMeters > 0) || !(b.HeightMeters > 0) || !(b.MeterInElement > 0)) return false;
  if (b.ElementBytes != 1 && b.ElementBytes != 2 && b.ElementBytes != 4 && b.ElementBytes != 8) return false;
  if (b.HeightUnit > 3 || b.MtrType > 2 || b.Check68 > 2) return false;
  if (b.Check76 > 3 && b.Check76 != 8 && b.Check76 != 16) return false;
  return b.Check80 <= 1 && b.Check96 <= 2 && b.Check100 <= 1 && b.Check104 <= 1;
}

// Elements along one side: extent / size + 0.5, truncated; 0 when that is
// not a count the container can hold.
int32_t SideCount(double extent, double size) {
  const double n = extent / size + 0.5;
  if (!(n >= 1) || n >= 2147483647.0) return 0;
  return int32_t(n);
}

}  // namespace

// ---- Construction ------------------------------------------------------------------

TMtr::TMtr(TMtr* parent) : TRmf(parent) {
  if (parent) Parent(parent);
}

TMtr::TMtr(const char16_t* name, uint32_t mode) { Open(name, mode); }

TMtr::~TMtr() { DestroyChild(); }

TMtr* TMtr::MakeChild() {
  if (!Child()) {
    TMtr* child = new (std::nothrow) TMtr(this);
    if (!child) return nullptr;
    Next(child);
  }
  return Child();
}

void TMtr::DestroyChild() {
  TMtr* child = Child();
  Next(nullptr);
  delete child;
}

// ---- Creation ---------------------------------------------------------------------

int TMtr::Create(const char16_t* name, BUILDMTW* build, const MTRPROJECTIONDATA* projection) {
  if (!name || !*name || !build || !SoundRecord(*build)) return Error(kRmfErrorArguments), 0;
  if (build->Scale < 1) build->Scale = 1;
  const BUILDMTW& b = *build;
  const double metersX = b.MeterInElementX > 0.001 ? b.MeterInElementX : 0.0;
  const int32_t columns = SideCount(b.WidthMeters, b.MeterInElement);
  const int32_t rows = SideCount(b.HeightMeters, metersX > 0 ? metersX : b.MeterInElement);
  if (columns < 1 || rows < 1) return Error(kRmfErrorArguments), 0;
  const int bits = int(b.ElementBytes) * 8;
  // A file this object holds is closed as it is before the new sizes are
  // set, so nothing of the new matrix reaches it.
  if (IsActive()) Close(1);
  DestroyChild();
  ready_ = borderChanged_ = blockChanged_ = 0;
  // The free-space check measures the image of the header's sizes.
  GetHeader()->Width = columns;
  GetHeader()->Height = rows;
  GetHeader()->ElementSize = bits;
  IsHeader(1);
  if (b.SkipSpaceCheck == 0 && !DiskFreeSpace(name)) return Error(60002), 0;
  if (!TRmf::Create(name, columns, rows, bits, b.MeterInElement, metersX, double(b.Scale), nullptr)) return 0;
  RMFHEADER& h = *GetHeader();
  h.Label = kLabelMtw;
  h.UserLabel = b.UserLabel;
  // A matrix keeps no palette unless it is a quality matrix given colours.
  h.PaletteOffset = 0;
  h.PaletteLength = 0;
  LocationX(b.LocationX);
  LocationY(b.LocationY);
  Measure(int(b.HeightUnit));
  MtrType(int(b.MtrType & 0xFF));
  Minimum(1e200);
  Maximum(-1e200);
  PseudoCode(bits == 8 ? 0.0 : bits == 16 ? -32767.0 : -32767000.0);
  MapType(-1);
  ProjectionType(-1);
  if (projection) {
    if (projection->Length != int32_t(sizeof(MTRPROJECTIONDATA))) {
      const std::u16string file = Name();
      TRmf::Close(1);
      DeleteFile(file);
      return Error(kRmfErrorArguments), 0;
    }
    MapType(projection->MapType);
    ProjectionType(projection->ProjectionType);
    FirstMainParallel(projection->FirstMainParallel);
    SecondMainParallel(projection->SecondMainParallel);
    AxisMeridian(projection->AxisMeridian);
    MainPointParallel(projection->MainPointParallel);
    EllipsoideKind(projection->EllipsoideKind);
    HeightSystem(projection->HeightSystem);
    CoordinateSystem(projection->CoordinateSystem);
    ZoneNumber(projection->ZoneNumber);
    FalseEasting(projection->FalseEasting);
    FalseNorthing(projection->FalseNorthing);
    ScaleFactor(projection->ScaleFactor);
    TurnAngle(projection->TurnAngle);
    IsHeader(1);
    IsAddition(1);
    SetProjection();
  }
  // The new header reaches the file now, so a file left behind by a crash
  // is already a matrix.
  if (!TRmf::Save(0)) return 0;
  return 1;
}

int TMtr::CreateMtqFileEx(const char16_t* name, BUILDMTW* build, const MTRPROJECTIONDATA* projection,
                          const COLORREF* colours, int count) {
  if (!name || !build || !colours) return Error(kRmfErrorArguments), 0;
  build->SkipSpaceCheck = 0;
  if (!Create(name, build, projection)) return 0;
  Label(kLabelMtq);
  IsHeader(1);
  const int n = count > 256 ? 256 : count;
  if (n >= 1) {
    std::memcpy(Palette(), colours, sizeof(COLORREF) * size_t(n));
    IsPalette(1);
    Addition()->QualityPaletteCount = n;
    IsAddition(1);
    PaletteOffset(IsBig() || OffsetFactor() != 0 ? 2u : uint32_t(kRmfHeaderSize));
    PaletteLength(uint32_t(4 * n));
  }
  // Every marked section (a matrix without colours has no palette to write).
  if (!TRmf::Save(0)) return 0;
  return 1;
}

// ---- Opening and closing -------------------------------------------------------------

int TMtr::Open(const char16_t* name, uint32_t mode) {
  DestroyChild();
  ready_ = borderChanged_ = blockChanged_ = 0;
  if (!TRmf::Open(name, mode)) return IsRmfSleep() ? 1 : 0;
  const auto fail = [this](int code) {
    const int keep = code ? code : (Error() ? Error() : kRmfErrorFormat);
    TRmf::Close(0);
    Error(keep);
    return 0;
  };
  // The grid must be sound and cover the matrix, as a raster's must.
  if (!IsMatrixLabel(Label()) || !GridIsSound()) return fail(kRmfErrorFormat);
  if (!BlockTableInFile()) return fail(kRmfErrorFormat);
  if (!AllocateBlockDesc(BlockCount()) || !AllocateBlockFlags(BlockCount())) return fail(kRmfErrorMemory);
  if (!ReadBlockDesc()) return fail(0);
  // A missing section is no failure; one that leaves a code is.
  Error(0);
  if (!ReadPalette() && Error()) return fail(0);
  Error(0);
  if (!ReadBorder() && Error()) return fail(0);
  Error(0);
  if (GetShowByBorder() && !ReadBlockFlags() && Error()) return fail(0);
  Error(0);
  if (!ReadAddition() && Error()) return fail(0);
  Error(0);
  if (Label() == kLabelMtq && !ReadTopDiapason()) return fail(0);
  Error(0);
  SetProjection();
  return 1;
}

void TMtr::Close(int mode) {
  int saved = 1;
  if (IsActive() && IsRmfEdit()) saved = TRmf::Save(0);
  if (Child()) {
    if (saved == -1) SaveDuplicates(0);
    DestroyChild();
  }
  TRmf::Close(mode);
}

// ---- Elements ---------------------------------------------------------------------------

int TMtr::PutPointHight(double height, int row, int column) {
  if (std::isnan(height)) return Error(kRmfErrorArguments), 0;
  const double units = HeightMeterToUnit(height);
  const int bits = ElementSize();
  if (bits == 64) {
    if (!std::isfinite(units)) return Error(kRmfErrorArguments), 0;
    return TRmf::PutPoint(units, row, column);
  }
  const double v = units + (height >= 0 ? 0.5 : -0.5);
  int32_t stored;
  if (v < -kIntLimit) stored = -int32_t(kIntLimit);
  else if (v > kIntLimit) stored = int32_t(kIntLimit);
  else stored = int32_t(v);
  // Narrow elements keep the nearest value of their own range rather than
  // the low bytes of the integer.
  if (bits == 8) stored = stored < 0 ? 0 : stored > 255 ? 255 : stored;
  else if (bits == 16) stored = stored < -32768 ? -32768 : stored > 32767 ? 32767 : stored;
  return TRmf::PutPoint(int(stored), row, column);
}

int TMtr::SetBorder(TDataEdit* border) {
  if (!TRmf::SetBorder(border)) return 0;
  if (DuplicateOffset() != 0) {
    borderChanged_ = 1;
    if (!SaveDuplicates(0)) return 0;
  }
  return 1;
}

int TMtr::PutShowByBorder(int flag) {
  TRmf::ShowByBorder(flag);
  if (DuplicateOffset() != 0 && !SaveDuplicates(0)) return 0;
  return GetShowByBorder();
}

int TMtr::SetFrameRange(const char* elements, int width, int height, int direction) {
  return RmfSetFrameRange(*this, elements, width, height, direction);
}

int TMtr::ScanPoint(int row, int column, int direction, int& outRow, int& outColumn, int32_t& value) {
  return mtrScanPoint(this, row, column, direction, &outRow, &outColumn, &value);
}

// ---- Scan ----------------------------------------------------------------------------------

namespace {

// Main and minor steps (row, column) of the 16 directions, k x 22.5 degrees
// counter-clockwise from east (north is a falling row).
struct ScanStep {
  int mainRow, mainColumn, minorRow, minorColumn;
};
constexpr ScanStep kScanSteps[16] = {
    {0, 1, 0, 0},   {0, 1, -1, 0},  {-1, 1, 0, 0},  {-1, 0, 0, 1},  {-1, 0, 0, 0},  {-1, 0, 0, -1},
    {-1, -1, 0, 0}, {0, -1, -1, 0}, {0, -1, 0, 0},  {0, -1, 1, 0},  {1, -1, 0, 0},  {1, 0, 0, -1},
    {1, 0, 0, 0},   {1, 0, 0, 1},   {1, 1, 0, 0},   {0, 1, 1, 0}};

int32_t TruncateEmpty(double empty) {
  if (!(empty > -2147483648.0)) return INT32_MIN;
  if (empty >= 2147483647.0) return INT32_MAX;
  return int32_t(empty);
}

}  // namespace

int mtrScanPoint(TRmf* m, int row, int column, int direction, int* outRow, int* outColumn, int32_t* value) {
  if (!m || !outRow || !outColumn || !value) return 0;
  const int32_t empty = TruncateEmpty(m->PseudoCode());
  *value = empty;
  *outRow = row;
  *outColumn = column;
  if (!m->IsActive()) return m->Error(kRmfErrorOpen), 0;
  if (row < 0 || column < 0 || row >= m->Height() || column >= m->Width() || m->BlockHeight() < 1 ||
      m->BlockWidth() < 1)
    return m->Error(kRmfErrorFormat), 0;
  // Elements are read in their own width; doubles are not scanned.
  if (m->ElementSize() == 64) return m->Error(kRmfErrorFormat), 0;
  const int startBlock = (row / m->BlockHeight()) * m->BlockColumnCount() + column / m->BlockWidth();
  if (m->BlockFlags() && startBlock < m->BlockCount()) m->BlockVisible(startBlock, 1);
  if (direction < 0 || direction > 15) return 0;
  const ScanStep step = kScanSteps[direction];
  int a = 2, b = 2;
  int r = row, c = column;
  const int keep = m->Error();
  while (r >= 0 && c >= 0 && r < m->Height() && c < m->Width()) {
    const int block = (r / m->BlockHeight()) * m->BlockColumnCount() + c / m->BlockWidth();
    if (!m->BlockFlags() || m->BlockVisible(block)) {
      int v;
      if (m->TRmf::GetPoint(v, r, c, nullptr)) {
        *value = v;
        if (v > empty) {
          *outRow = r;
          *outColumn = c;
          m->Error(keep);
          return 1;
        }
      }
    }
    r += step.mainRow;
    c += step.mainColumn;
    if (a > 0) {
      --a;
    } else {
      r += step.minorRow;
      c += step.minorColumn;
      a = b = 3 - b;
    }
  }
  m->Error(keep);
  *outRow = r;
  *outColumn = c;
  return 0;
}

double mtrMinimumHeight(TRmf* m) { return m ? m->HeightUnitToMeter(m->Minimum()) : 0.0; }
double mtrMinHeightMeter(TRmf* m) { return mtrMinimumHeight(m); }
double mtrMaximumHeight(TRmf* m) { return m ? m->HeightUnitToMeter(m->Maximum()) : 0.0; }
double mtrMaxHeightMeter(TRmf* m) { return mtrMaximumHeight(m); }
int mtrElementSizeBytes(TRmf* m) { return m ? m->ElementSizeBytes() : 0; }

}  // namespace kst
