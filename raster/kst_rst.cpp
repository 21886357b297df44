// TRst: opening, creating and closing a raster layer, its attribute setters
// with the rule that carries each change into the reduced copies, its border
// as a plane object, transparent colour, RGB planes of an 8-bit window and
// the server reads of the TIFF behind a raster.
#include "raster/kst_rst.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "kstmap/messages.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_text.h"
#include "raster/kst_rmflist.h"
#include "raster/kst_ttif.h"

namespace kst {

namespace {

bool IsRasterLabel(uint32_t label) { return label == kLabelRsw || label == kLabelRswTiff; }

}  // namespace

// ---- Construction --------------------------------------------------------------

TRst::TRst(TRst* parent) : TRmf(parent) {
  Label(kLabelRsw);
  Parent(parent);
}

TRst::TRst(const char16_t* name, int width, int height, int bits, const COLORREF* palette, double scale,
           double precision) {
  Create(name, width, height, bits, palette, scale, precision);
}

TRst::TRst(const char16_t* name, uint32_t mode) {
  // Besides a refused file this covers a failed TIFF companion, where Open returns 0 but leaves
  // the container open. A sleeping server raster answers 1 and is kept.
  if (!Open(name, mode)) TRmf::Close(1);
}

TRst::~TRst() { DestroyChild(); }

// The link is cleared before the delete, so this object never points at a destroyed copy. Deleting
// the child runs its own destructor, which takes down the rest of the chain level by level.
void TRst::DestroyChild() {
  TRst* child = Child();
  Next(nullptr);
  delete child;
}

TRst* TRst::MakeChild() {
  if (Child()) return Child();
  TRst* child = new (std::nothrow) TRst(this);
  if (!child) {
    Error(kRmfErrorMemory);
    return nullptr;
  }
  Next(child);
  return child;
}

// ---- Opening, creating, closing -----------------------------------------------------

int TRst::Open(const char16_t* name, uint32_t mode) {
  // A null name on an active raster goes straight to the container, without closing the raster or
  // reading its sections again.
  if (!name && IsActive()) return TRmf::Open(nullptr, mode);
  Close();
  tiffInfo_ = RMFTIFFINFO{};
  if (!TRmf::Open(name, mode)) return IsRmfSleep();
  // Arguments such as Error() are evaluated before the call, so the code survives the Close inside
  // and is set again after it. A raster that fell asleep is not a failure: its label is cleared
  // and the answer is 1.
  const auto refuse = [this](int code) {
    if (IsRmfSleep()) {
      Label(0);
      return 1;
    }
    TRmf::Close(1);
    Error(code);
    return 0;
  };
  if (!IsRasterLabel(Label())) return refuse(kRmfErrorFormat);
  if (!Verify(kLabelRsw) && !Verify(kLabelRswTiff)) return refuse(kRmfErrorFormat);
  // The table the header describes must lie in the file before a table of
  // its block count is allocated.
  if (!BlockTableInFile()) return refuse(kRmfErrorFormat);
  if (!AllocateBlockDesc(BlockCount()) || !AllocateBlockFlags(BlockCount())) {
    TRmf::Close(1);
    Error(kRmfErrorMemory);
    return 0;
  }
  // A section that is absent reads as 0 without an error code; only a
  // read that set one counts as a failure.
  const auto counted = [this](int result) { return result != 0 || Error() == 0; };
  // The code must start at 0 here, because counted() tells an absent section from a failed read by
  // Error() alone.
  Error(0);
  if (!ReadBlockDesc()) return refuse(Error() ? Error() : kRmfErrorFormat);
  if (ElementSize() <= 8 && !counted(ReadPalette())) return refuse(Error());
  if (!counted(ReadAddition())) return refuse(Error());
  tiffInfo_ = RMFTIFFINFO{};
  // The server step comes first, so the TIFF lengths and local caches are set up before the
  // companion is opened.
  if (IsTiffAccess() && !IsRmfLocal()) OpenServerTiff();
  if (IsTiffAccess() && !OpenTiff()) return 0;  // the container stays open
  if (!counted(ReadBorder())) return refuse(Error());
  if (GetShowByBorder() && !counted(ReadBlockFlags())) return refuse(Error());
  if (!counted(ReadMask())) return refuse(Error());
  Error(0);
  SetProjection();
  return 1;
}

// A file that a document holds open through the shared list is neither
// replaced nor deleted by a creation over its name (the system lets an open
// file be unlinked here, where Windows refuses it).
bool TRst::HeldByList(const char16_t* name) {
  if (!name || !TRmfList::Instance().IsOpen(name)) return false;
  Error(kRmfErrorOpen);
  return true;
}

int TRst::Create(const char16_t* name, int width, int height, int bits, const COLORREF* palette, double scale,
                 double precision) {
  // The check comes before DestroyChild and the container's Create, so a refused creation leaves
  // this object's copies and the held file untouched.
  if (HeldByList(name)) return 0;
  if (scale <= 0) scale = 1.0;
  if (precision <= 0) precision = 1.0;
  DestroyChild();
  // The element size in metres is scale / precision: a scale of 10000 with a precision of 20000
  // gives 0.5. Both were raised above 0 beforehand, so the division is defined.
  if (!TRmf::Create(name, width, height, bits, scale / precision, 0.0, scale, palette)) return 0;
  IsHeader(1);
  Label(kLabelRsw);
  if (bits == 1) PseudoCode(1.0);
  return 1;
}

int TRst::Create(const char16_t* name, int width, int height, int bits, const COLORREF* palette, double scale,
                 double precision, double metersX, double metersY, const DOUBLEPOINT* location) {
  if (HeldByList(name)) return 0;
  DestroyChild();
  if (!CreateGeo(name, width, height, bits, palette, scale, precision, metersX, metersY, location)) return 0;
  IsHeader(1);
  IsAddition(1);
  Label(kLabelRsw);
  if (bits == 1) PseudoCode(1.0);
  return 1;
}

int TRst::CreateEx(const char16_t* name, int width, int height, int bits, const COLORREF* palette, double metersX,
                   double metersY, const DOUBLEPOINT* location) {
  // Scale and precision travel as 0 because this overload, unlike the shorter one, does not
  // replace them itself but passes them on to CreateGeo.
  return Create(name, width, height, bits, palette, 0.0, 0.0, metersX, metersY, location);
}

// The order matters: Save tells by a negative result that the header was rewritten, SaveDuplicates
// then needs both the copy objects and the open file, and only afterwards may the copies and the
// container go. The change marks are cleared last, so they cannot leak into the next file opened
// with this object.
void TRst::Close() {
  const int saved = TRmf::Save(0);
  if (Child()) {
    if (saved < 0) SaveDuplicates(0);
    DestroyChild();
  }
  TRmf::Close(0);
  blockChanged_ = borderChanged_ = maskChanged_ = copyLoaded_ = 0;
}

namespace {

// The two 32-bit stamps by which the local caches recognise one state of a
// server file: its date and its time of day in milliseconds.
uint32_t DateStamp(const SYSTEMTIME& t) { return (uint32_t(t.wYear) << 16) | (uint32_t(t.wMonth) << 8) | t.wDay; }
// The largest value, 23:59:59.999, is 86399999 and fits 32 bits; 01:02:03.004 gives 3723004.
uint32_t TimeStamp(const SYSTEMTIME& t) {
  return uint32_t(t.wHour) * 3600000u + uint32_t(t.wMinute) * 60000u + uint32_t(t.wSecond) * 1000u +
         t.wMilliseconds;
}

}  // namespace

int TRst::OpenTiff() {
  std::u16string name = Name();
  // A server raster's TIFF is opened under the raster's own name; only a local one has its
  // companion's name derived here.
  if (!GetServerHandle()) {
    // The raster's folder and base name with the stored extension, or ".tif".
    const size_t slash = name.find_last_of(u"\\/");
    const size_t dot = name.find_last_of(u'.');
    // A dot counts as the start of an extension only after the last separator: "dir/map.rsw" is
    // cut to "dir/map", while "a.b/map" stays whole.
    if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash)) name.resize(dot);
    const RMFADDITION& add = *Addition();
    // The stored extension is a fixed field that may fill its whole length without a terminator,
    // so strnlen bounds the read. Text that does not begin with a dot is ignored in favour of
    // ".tif".
    const std::string_view stored(add.SourceExtension, strnlen(add.SourceExtension, sizeof(add.SourceExtension)));
    name += !stored.empty() && stored[0] == '.' ? AnsiToUtf16(stored) : std::u16string(u".tif");
  } else if (name.size() > 1023) {
    return 0;
  }
  // The companion keeps read buffers of its own: the container's pool
  // buffers are freed and reallocated while the raster stays open.
  auto* tif = new (std::nothrow) TTif(this);
  if (!tif) return 0;
  if (!tif->Open(name.c_str(), nullptr, 0, nullptr)) {
    delete tif;
    return 0;
  }
  SetTif(tif);
  return 1;
}

void TRst::OpenServerTiff() {
  const RmfServerAccess& server = RmfServer();
  const intptr_t link = GetServerHandle();
  if (!link || !server.tiffInfo || !(server.linkIsUp && server.linkIsUp(link, 0, 0))) return;
  // The handle is a local copy, so whatever the call writes into it does not change the raster's
  // alias handle.
  int32_t handle = GetAliasHandle();
  int32_t error = 0;
  if (!server.tiffInfo(link, &handle, &tiffInfo_, &error, Name())) {
    // A failed call may have filled part of the structure; clearing it makes GetSizeEx report 0
    // for both parts.
    tiffInfo_ = RMFTIFFINFO{};
    if (error) mapErrorMessageUn(error, Name());
    return;
  }
  if (TRmfCache* cache = GetCache()) {
    // The length and both stamps go with the name, so a cache made from another state of the
    // server file can be told apart.
    cache->OpenTif(Name(), DateStamp(tiffInfo_.TiffTime), TimeStamp(tiffInfo_.TiffTime), tiffInfo_.TiffLength);
    cache->OpenTof(Name(), DateStamp(tiffInfo_.TofTime), TimeStamp(tiffInfo_.TofTime), tiffInfo_.TofLength);
  }
}

// ---- Setters ----------------------------------------------------------------------------

int TRst::Synchronise() { return DuplicateOffset() == 0 || SaveDuplicates(0) != 0 ? 1 : 0; }

double TRst::Scale(double scale) {
  const double s = std::max(1.0, scale);
  const double oldX = TRmf::MeterInElementX();
  GetHeader()->Scale = s;
  const double element = s / std::max(1.0, GetHeader()->Precision);
  // The ratio keeps the proportion of the two element sizes. With X 2 and Y 3, a scale of 20000 at
  // precision 5000 makes X 4, the ratio 0.5 and Y 3 / 0.5 = 6. Below 0.001, which includes an old
  // X of 0, Y simply takes the new X size.
  const double ratio = element != 0 ? oldX / element : 0;
  const double oldY = TRmf::MeterInElementY();
  TRmf::MeterInElementX(element);
  TRmf::MeterInElementY(ratio < 0.001 ? element : oldY / ratio);
  IsHeader(1);
  IsAddition(1);
  return Synchronise() ? s : 0.0;
}

double TRst::Precision(double precision) {
  const double p = std::max(1.0, precision);
  GetHeader()->Precision = p;
  const double element = std::max(1.0, GetHeader()->Scale) / p;
  const double oldX = TRmf::MeterInElementX();
  // Y is scaled by the same factor as X: at scale 10000, going from precision 5000 to 10000 takes
  // X from 2 to 1 and Y from 3 to 1.5. An old X of 0 has no factor, so Y is left alone.
  if (oldX != 0) TRmf::MeterInElementY(TRmf::MeterInElementY() * element / oldX);
  TRmf::MeterInElementX(element);
  IsHeader(1);
  IsAddition(1);
  return Synchronise() ? p : 0.0;
}

double TRst::MeterInElementX(double value) {
  // Written as a negated comparison so that a NaN is refused along with values that are too small.
  if (!(value >= 1e-6)) return 0.0;
  TRmf::MeterInElementX(value);
  // The scale follows the new size, keeping size = scale / precision true: 0.5 at precision 20000
  // gives 10000. The setter for Y leaves the scale alone.
  GetHeader()->Scale = TRmf::Precision() * value;
  IsHeader(1);
  return Synchronise() ? value : 0.0;
}

double TRst::MeterInElementY(double value) {
  if (!(value >= 1e-6)) return 0.0;
  TRmf::MeterInElementY(value);
  return Synchronise() ? value : 0.0;
}

int TRst::SetParameters(double scale, double precision, double metersX, double metersY) {
  if (scale < 0 || precision < 0 || metersX < 0 || metersY < 0) return 0;
  const double s = std::max(1.0, scale), p = std::max(1.0, precision);
  GetHeader()->Scale = s;
  GetHeader()->Precision = p;
  const double element = s / p;
  // The given sizes are kept only if X agrees with scale / precision. For 10000 and 5000 that is
  // 2: sizes 2 and 3 are stored as given, but 1 and 3 are both replaced by 2.
  if (std::fabs(metersX - element) > 1e-6) {
    TRmf::MeterInElementX(element);
    TRmf::MeterInElementY(element);
  } else {
    TRmf::MeterInElementX(metersX);
    TRmf::MeterInElementY(metersY);
  }
  IsHeader(1);
  IsAddition(1);
  return Synchronise();
}

double TRst::LocationX(double x) {
  TRmf::LocationX(x);
  return Synchronise() ? x : 0.0;
}

double TRst::LocationY(double y) {
  TRmf::LocationY(y);
  return Synchronise() ? y : 0.0;
}

int TRst::Negative(int flag) {
  const int stored = TRmf::Negative(flag & 0xFF);
  return Synchronise() ? stored : 0;
}

int TRst::SetMask(TDataEdit* mask) {
  if (!TRmf::SetMask(mask)) return 0;
  // The mark must be set before Synchronise, since it tells SaveDuplicates that the mask has to be
  // reduced again for the copies.
  maskChanged_ = 1;
  return Synchronise();
}

int TRst::ShowByMask(int on) {
  TRmf::ShowByMask(on);
  IsAddition(1);
  if (!Synchronise()) return 0;
  // The result is the state now in force, so switching the mask off successfully also answers 0.
  return GetShowByMask();
}

int TRst::ShowByBorder(int on) {
  TRmf::ShowByBorder(on);
  if (!Synchronise()) return 0;
  return GetShowByBorder();
}

int TRst::SetBorder(TDataEdit* border, int defer) {
  if (!TRmf::SetBorder(border)) return 0;
  borderChanged_ = 1;
  // A deferred border keeps its mark, so a later synchronisation can still carry it into the
  // copies.
  if (defer) return 1;
  return Synchronise();
}

int TRst::DeleteBorder() {
  if (!TRmf::DeleteBorder()) return 0;
  return Synchronise();
}

uint32_t TRst::SetRstTransparentColor(uint32_t colour) {
  RMFADDITION* add = Addition();
  IsHeader(1);
  IsAddition(1);
  if (colour == 0xFFFFFFFFu) {
    // Only the switch is cleared. The old colour stays in the record and is what this call
    // returns, while GetRstTransparentColor reports 0xFFFFFFFF from then on.
    add->TransparentOn = 0;
  } else {
    add->TransparentOn = 1;
    add->TransparentColor = colour;
  }
  const uint32_t stored = add->TransparentColor;
  return Synchronise() ? stored : 0;
}

uint32_t TRst::GetRstTransparentColor() const {
  const RMFADDITION* add = const_cast<TRst*>(this)->Addition();
  return add->TransparentOn ? add->TransparentColor : 0xFFFFFFFFu;
}

// ---- Border -------------------------------------------------------------------------------

TDataEdit* TRst::GetRstBorder() {
  // The frame is copied into a member, so the pointer belongs to this raster and its contents are
  // replaced by the next call. A raster with a TIFF never falls back to the container's own
  // border.
  if (TTif* tif = GetTif()) return tif->GetFrame(&tifFrame_) ? &tifFrame_ : nullptr;
  TDataEdit* border = GetBorder();
  return border->Metric() && border->SubjectPointCount(0) > 0 ? border : nullptr;
}

int TRst::GetRstBorderObject(const DFRAME& frame, TObjectInfo* object) {
  if (!object) return 0;
  TDataEdit* border = GetRstBorder();
  if (!border) return 0;
  TDataEdit& metric = object->Metric();
  // Deleting from the last contour down keeps the remaining numbers valid. Contour 0 is not
  // deleted but emptied, so new contours are numbered from 1 again and match i below.
  for (int n = metric.SubjectCount(); n >= 1; --n) metric.DeleteSubject(n);
  metric.SetSubjectPointCount(0, 0);
  const int contours = border->SubjectCount() + 1;
  for (int i = 0; i < contours; ++i) {
    const int count = border->SubjectPointCount(i);
    if (i > 0 && object->CreateSubject() <= 0) break;
    for (int k = 1; k <= count; ++k) {
      double x, y;
      if (!border->PointXY(k, i, x, y)) break;
      // Rows count from the top while plane X grows northwards, hence the flip: with height 100, y
      // 30, 2 metres per element and X1 1000 the result is 1140.
      const double px = (Height() - y) * TRmf::MeterInElementX() + frame.X1;
      const double py = x * TRmf::MeterInElementY() + frame.Y1;
      object->AppendPointPlane(px, py, i);
    }
  }
  return 1;
}

// ---- Element data ----------------------------------------------------------------------

int TRst::WriteBlock(int row, int column, const char* data, int length) {
  const int written = TRmf::WriteBlock(row, column, data, length);
  if (!written) return 0;
  // The container's block is written first, so a 0 from here can also mean that the block was
  // stored but its reduced copy was not updated.
  if (DuplicateOffset() != 0 && !UpdateDuplicateAsBlock(row, column, nullptr)) return 0;
  return written;
}

int TRst::PutBlockByMask(int row, int column, const char* mask, int maskLength, int maskWidth, int maskHeight,
                         int value) {
  const int put = TRmf::PutBlockByMask(row, column, mask, maskLength, maskWidth, maskHeight, value);
  if (!put) return 0;
  if (DuplicateOffset() != 0) {
    // The position is noted before SaveDuplicates, which uses it to rebuild the level-1 block
    // covering this one.
    blockChanged_ = 1;
    changedRow_ = row;
    changedColumn_ = column;
    if (!SaveDuplicates(0)) return 0;
  }
  return put;
}

int TRst::GetFrameRGB(char* red, char* green, char* blue, int column, int row, int width, int height) {
  if (!IsActive()) return Error(kRmfErrorOpen), 0;
  if (!red || !green || !blue || ElementSize() != 8 || width < 1 || height < 1) return Error(kRmfErrorArguments), 0;
  const size_t plane = size_t(width) * size_t(height);
  // The planes are cleared before the window is clipped, so elements outside the raster, and the
  // whole window when it misses the raster, read as 0.
  std::memset(red, 0, plane);
  std::memset(green, 0, plane);
  std::memset(blue, 0, plane);
  const int c1 = std::max(0, column), r1 = std::max(0, row);
  // The sum is taken in 64 bits, because a large column plus width could overflow an int before
  // being cut to the raster's width.
  const int c2 = int(std::min<int64_t>(int64_t(column) + width, Width()));
  const int r2 = int(std::min<int64_t>(int64_t(row) + height, Height()));
  if (c1 >= c2 || r1 >= r2) return Error(kRmfErrorArguments), 0;
  const COLORREF* palette = Palette();
  const int bh = BlockHeight(), bw = BlockWidth();
  // The end row is exclusive, hence r2 - 1: with blocks of 512 rows, a window ending at 512 stays
  // in block 0 instead of asking for block 1.
  for (int br = r1 / bh; br <= (r2 - 1) / bh; ++br) {
    for (int bc = c1 / bw; bc <= (c2 - 1) / bw; ++bc) {
      const char* block = GetBlockAddress(br, bc);
      if (!block) continue;
      const int blockWidth = CurrentBlockWidth(bc);
      const int rowFrom = std::max(r1, br * bh), rowTo = std::min(r2, br * bh + CurrentBlockHeight(br));
      const int colFrom = std::max(c1, bc * bw), colTo = std::min(c2, bc * bw + blockWidth);
      for (int r = rowFrom; r < rowTo; ++r) {
        // The row stride is the current block's own width, since blocks at the right edge may be
        // narrower than the rest.
        const uint8_t* line = reinterpret_cast<const uint8_t*>(block) + size_t(r - br * bh) * blockWidth;
        const size_t at = size_t(r - row) * size_t(width);
        for (int c = colFrom; c < colTo; ++c) {
          const COLORREF p = palette[line[c - bc * bw]];
          // Offsets count from the requested window, not the clipped one: with column -5, raster
          // column 0 lands at position 5 of its row.
          const size_t o = at + size_t(c - column);
          red[o] = char(p & 0xFF);
          green[o] = char((p >> 8) & 0xFF);
          blue[o] = char((p >> 16) & 0xFF);
        }
      }
    }
  }
  return 1;
}

int TRst::GetPlanePointColor(int& value, double x, double y) {
  if (!GetPlanePoint(value, x, y)) return 0;
  // The value becomes a palette index, so anything outside 0..255 is turned into 0 before the
  // table is touched.
  value = value >= 0 && value <= 255 ? int(Palette()[value]) : 0;
  return 1;
}

// ---- Server reads ----------------------------------------------------------------------

int64_t TRst::GetSizeEx(int part) const {
  // Both lengths are 0 until OpenServerTiff fills them, as Open clears the structure; a local
  // raster therefore reports 0.
  if (part == -101) return tiffInfo_.TiffLength;
  if (part == -102) return tiffInfo_.TofLength;
  return 0;
}

int TRst::ReadServer(int64_t offset, char* buffer, int size, int part) {
  const RmfServerAccess& server = RmfServer();
  const intptr_t link = GetServerHandle();
  if (!link || IsRmfLocal() || !buffer || size <= 0) return 0;
  // When a cache exists it answers alone: parts other than the TIFF and its overview give 0 and
  // are not asked of the server. Without one, the part number is passed on unchanged.
  if (TRmfCache* cache = GetCache()) {
    if (part == -101) return cache->ReadTif(offset, buffer, size, link, GetAliasHandle());
    if (part == -102) return cache->ReadTof(offset, buffer, size, link, GetAliasHandle());
    return 0;
  }
  if (!server.readRmfEx) return 0;
  return server.readRmfEx(link, GetAliasHandle(), offset, buffer, size, part);
}

}  // namespace kst
