// The layer matrix on the block container: opening with its layer section,
// writing the section back, and the accessors of layers and units.
#include "matrix/kst_mtl.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "foundation/kst_findfile.h"
#include "platform/kst_text.h"
#include "raster/kst_rmf_format.h"

namespace kst {

namespace {
constexpr uint32_t kWriteAccess = 0x40000000u;
// The layer section has no section number of its own (server caches keep
// only the container's sections).
constexpr int kLayerSection = 0;

// The block grid of a layer matrix: elements of whole bytes (a height and
// the thicknesses, any count of them) in blocks that cover the image.
bool SoundMatrixGrid(const RMFHEADER& h) {
  // Element sizes are kept in bits: a 4-byte height with three 2-byte layers makes 10 bytes,
  // stored as 80. A size such as 12 would split a byte and is refused.
  if (h.ElementSize < 8 || h.ElementSize % 8 != 0) return false;
  if (h.Height < 1 || h.Width < 1 || h.BlockHeight < 1 || h.BlockWidth < 1) return false;
  if (h.BlockColumnCount < 1 || h.BlockStringCount < 1 || h.CutBlockHeight < 1 || h.CutBlockWidth < 1) return false;
  if (h.CutBlockHeight > h.BlockHeight || h.CutBlockWidth > h.BlockWidth) return false;
  if (int64_t(h.BlockColumnCount) * h.BlockStringCount > (int64_t(1) << 28)) return false;
  // The product is taken in double because three ints multiplied as int could overflow before the
  // test. A block that passes has a byte size that fits an int.
  if (double(h.BlockHeight) * h.BlockWidth * (h.ElementSize / 8) > INT32_MAX) return false;
  // All blocks but the last count at full size and the last at its cut size, and the sum must
  // reach the image. With 1000 rows, a block height of 256 and a cut of 232, four block rows give
  // 3 * 256 + 232 = 1000 and pass; three give 744 and fail.
  return int64_t(h.BlockStringCount - 1) * h.BlockHeight + h.CutBlockHeight >= h.Height &&
         int64_t(h.BlockColumnCount - 1) * h.BlockWidth + h.CutBlockWidth >= h.Width;
}
}  // namespace

// Close has to run here, while section_ still exists: by the time the base destructor runs, the
// members of this class are gone and changed layers could no longer be written.
TMtl::~TMtl() { Close(); }

// The pointer leads into the buffer of section_, so it must not be kept across Open, Create, Close
// or ReadLayerDesc, which replace or free that buffer.
MTLLAYERHEADER* TMtl::Header() {
  if (section_.size() < sizeof(MTLLAYERHEADER)) {
    Error(kMtlErrorMemory);
    return nullptr;
  }
  return reinterpret_cast<MTLLAYERHEADER*>(section_.data());
}

// Unlike Header, this const form reports a missing section by null alone and leaves the error code
// untouched.
const MTLLAYERHEADER* TMtl::LayerHeader() const {
  return section_.size() < sizeof(MTLLAYERHEADER) ? nullptr
                                                  : reinterpret_cast<const MTLLAYERHEADER*>(section_.data());
}

// Layers are numbered from 1, and their descriptors follow the layer header without a gap: layer 3
// starts two descriptors past the end of the header. As with Header, the pointer lives only as
// long as the section buffer.
MTLLAYERDESC* TMtl::Layer(int n) {
  MTLLAYERHEADER* h = Header();
  if (!h) return nullptr;
  if (n < 1 || uint32_t(n) > h->LayerCount) {
    Error(kMtlErrorFormat);
    return nullptr;
  }
  return reinterpret_cast<MTLLAYERDESC*>(section_.data() + sizeof(MTLLAYERHEADER) + size_t(n - 1) * sizeof(MTLLAYERDESC));
}

// Dropping the section also drops the mark of unsaved changes, so anything worth keeping must be
// written before this call, as Close does.
void TMtl::FreeLayerDesc() {
  section_.clear();
  section_.shrink_to_fit();
  changed_ = 0;
}

int TMtl::Open(const char16_t* name, uint32_t mode) {
  Close();
  if (!TRmf::Open(name, mode)) return 0;
  const auto refuse = [this](int code) {
    // The code arrives by value, so a call like refuse(Error()) takes it before Close runs.
    // Setting it again afterwards keeps Close from hiding the reason for the refusal.
    Close();
    Error(code);
    return 0;
  };
  // Label and grid are checked first because the block count that sizes the tables below comes
  // from this header.
  if (!IsMtlLabel(Label()) || !SoundMatrixGrid(*GetHeader())) return refuse(kMtlErrorFormat);
  if (!BlockTableInFile()) return refuse(kMtlErrorFormat);
  if (!AllocateBlockDesc(BlockCount()) || !AllocateBlockFlags(BlockCount())) return refuse(kMtlErrorMemory);
  Error(0);
  // The error was cleared just before, so a failed read that set no code can be told apart and is
  // reported as a format error.
  if (!ReadBlockDesc()) return refuse(Error() ? Error() : kMtlErrorFormat);
  if (!ReadLayerDesc()) return refuse(Error());
  // An absent section reads as 0 without an error code; only a read that
  // set one counts.
  const auto counted = [this](int result) { return result != 0 || Error() == 0; };
  // The chain stops at the first read that set an error, so the code passed on belongs to that
  // read. ReadLayerDesc ended with the error cleared, which counted relies on.
  if (!counted(ReadPalette()) || !counted(ReadBlockFlags()) || !counted(ReadBorder()) ||
      !counted(ReadAddition()))
    return refuse(Error());
  Error(0);
  SetProjection();
  return 1;
}

int TMtl::Create(const char16_t* name, BUILDMTL* build, const MTRPROJECTIONDATA* projection) {
  if (!name || !build) return Error(kMtlErrorArguments), 0;
  int rows = 0, columns = 0;
  // The arguments are checked before Close, so a refused description leaves a matrix that is
  // already open as it was, apart from the error code.
  if (const int code = CheckBuildMtl(*build, rows, columns)) return Error(code), 0;
  Close();
  {
    // Room on the disk for the whole matrix before any file is made.
    const double e = double(build->HeightSizeBytes) + double(build->LayerCount) * build->LayerSizeBytes;
    const double blocks = double(MtlBlocks(rows, build->BlockSide).Count) * MtlBlocks(columns, build->BlockSide).Count;
    // Eight bytes for each block descriptor, an allowance for the headers and layers, and the
    // elements themselves. With 16 blocks, 3 layers and 1000 by 1000 elements of 10 bytes this is
    // 128 + 640 + 384 + 10000000 = 10001152 bytes.
    const double needed = 8 * blocks + 640 + 128.0 * build->LayerCount + e * rows * columns;
    if (!CheckDiskFreeSpaceExUn(name, needed)) return Error(kMtlErrorDiskSpace), 0;
  }
  if (!TRmf::Create(name)) return 0;
  RMFHEADER& h = *GetHeader();
  const int side = build->BlockSide;
  const uint32_t e = build->HeightSizeBytes + uint32_t(build->LayerCount) * build->LayerSizeBytes;
  h.Label = kMtlLabel;
  h.UserLabel = build->UserLabel;
  h.ElementSize = int32_t(8 * e);
  h.Height = rows;
  h.Width = columns;
  // Close to 4 GiB of data, 32-bit byte offsets run out. The factor 8 makes offsets count units of
  // 256 bytes instead, so every offset set below has to be given in the chosen form.
  if (double(e) * rows * columns > double(0xFFF05F00u)) h.OffsetFactor = 8;
  const MTLBLOCKS across = MtlBlocks(columns, side), down = MtlBlocks(rows, side);
  h.BlockColumnCount = across.Count;
  h.CutBlockWidth = across.Cut;
  h.BlockWidth = across.Side;
  h.BlockStringCount = down.Count;
  h.CutBlockHeight = down.Cut;
  h.BlockHeight = down.Side;
  h.BorderOffset = 0;
  h.BorderLength = 0;
  h.PaletteOffset = 0;
  h.PaletteLength = 0;
  h.BlockFlagsOffset = 0;
  h.BlockFlagsLength = 0;
  h.AdditionOffset = 0;
  h.AdditionLength = 0;
  const uint32_t blocks = uint32_t(BlockCount());
  const bool units = h.OffsetFactor == 8;
  h.BlockDescOffset = units ? 2 : uint32_t(kRmfHeaderSize);
  h.BlockDescLength = int32_t(8 * blocks);
  h.MapType = -1;
  h.ProjectionType = -1;
  h.Scale = build->Scale;
  // The precision does not fall below 1: scale 50000 with 25 m elements gives 2000, while scale 10
  // with 20 m elements gives 0.5 and is raised to 1.
  h.Precision = std::max(1.0, build->Scale / build->ElementInPlane);
  h.MeterInElement = build->ElementInPlane;
  h.LocationX = build->X1;
  h.LocationY = build->Y1;
  h.LocationGiven = 1;
  // In units the block table is rounded up to whole ones: 100 blocks take 800 bytes, so 4 units,
  // and the layer section starts at unit 6, byte 1536. In bytes it follows the table directly.
  h.LayerDescOffset = units ? 2 + (8 * blocks + 255) / 256 : uint32_t(kRmfHeaderSize) + 8 * blocks;
  h.LayerDescLength = uint32_t(sizeof(MTLLAYERHEADER) + sizeof(MTLLAYERDESC) * size_t(build->LayerCount));
  if (build->HeightSizeBytes != 0) {
    // The range starts inverted, with the minimum above the maximum, so the first real height
    // compared with it replaces both ends.
    h.Minimum = 1e200;
    h.Maximum = -1e200;
    h.PseudoCode = build->HeightSizeBytes == 4 ? -32767000.0 : -32767.0;
    TRmf::Measure(int(build->HeightMeasure));
  }
  if (build->BigFile == 1) h.Version = 0x201;
  // The element sizes along both axes that the accessors read.
  TRmf::MeterInElementX(build->ElementInPlane);
  TRmf::MeterInElementY(build->ElementInPlane);
  IsAddition(0);
  try {
    // Zero filling gives the layers empty names and zero codes, and leaves at 0 the header fields
    // that are not set below. Header returns null until the section has this size.
    section_.assign(h.LayerDescLength, 0);
  } catch (const std::bad_alloc&) {
    Close();
    return Error(kMtlErrorMemory), 0;
  }
  if (!AllocateBlockDesc(int(blocks)) || !AllocateBuffer(8)) {
    Close();
    return Error(kMtlErrorMemory), 0;
  }
  MTLLAYERHEADER* layers = Header();
  layers->Ident = kMtlIdent;
  layers->LayerHeaderLength = h.LayerDescLength;
  layers->LayerCount = uint32_t(build->LayerCount);
  layers->HeightSizeBytes = build->HeightSizeBytes;
  layers->LayerSizeBytes = build->LayerSizeBytes;
  // The pseudo code has every bit set at the width of a stored layer value, so it must follow
  // LayerSizeBytes.
  layers->LayerPseudoCode = build->LayerSizeBytes == 4 ? 0xFFFFFFFFu : build->LayerSizeBytes == 2 ? 0xFFFFu : 0xFFu;
  // The setter also prepares the unit factors. It marks the section as changed, which the
  // WriteLayerDesc below clears again.
  LayerMeasure(build->LayerMeasure);
  IsCreate(1);
  Error(0);
  if (!WriteHeader() || !WriteBlockDesc() || !WriteLayerDesc()) {
    // The code is saved before Close can alter it. WriteLayerDesc may fail with the error cleared,
    // and then a write error is reported.
    const int code = Error() ? Error() : int(kRmfErrorWrite);
    Close();
    return Error(code), 0;
  }
  if (!projection) return 1;
  // The length must match this structure exactly before its fields are read. By this point the
  // matrix has been written, and it stays open after a refusal.
  if (projection->Length != int32_t(sizeof(MTRPROJECTIONDATA))) return Error(kMtlErrorArguments), 0;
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
  IsAddition(1);
  return 1;
}

int TMtl::ReadLayerDesc() {
  const RMFHEADER& h = *GetHeader();
  if (int32_t(h.LayerDescOffset) <= 0 || h.LayerDescLength == 0) return Error(kMtlErrorFormat), 0;
  // The section lies within the file: a length beyond it is no section.
  if (int64_t(h.LayerDescLength) > LongFileLength()) return Error(kMtlErrorFormat), 0;
  std::vector<uint8_t> raw;
  try {
    raw.resize(h.LayerDescLength);
  } catch (const std::bad_alloc&) {
    return Error(kMtlErrorMemory), 0;
  }
  if (ReadFile(h.LayerDescOffset, raw.data(), int(raw.size()), kLayerSection) != int(raw.size()))
    return Error(kMtlErrorRead), 0;
  std::vector<uint8_t> section;
  // The section is parsed into a second buffer and swapped in only on success, so a failure leaves
  // section_ as it was. The result may differ in size from the stored bytes, a case WriteLayerDesc
  // handles.
  if (const int code = ReadLayerSection(raw.data(), raw.size(), ElementSize(), section)) return Error(code), 0;
  section_.swap(section);
  changed_ = 0;
  const uint32_t measure = Header()->LayerMeasure;
  // Both factors are cached from the stored unit code and must change with it, which is why
  // LayerMeasure(code) sets them too.
  toUnit_ = MtlMeterToUnit(measure);
  toMeter_ = MtlUnitToMeter(measure);
  Error(0);
  return 1;
}

int TMtl::WriteLayerDesc() {
  if (!IsActive() || section_.empty()) return Error(kRmfErrorOpen), 0;
  RMFHEADER& h = *GetHeader();
  // A matrix that cannot be written, or has no place for the section, gives 0 with the error
  // cleared, so a caller can tell this from a failed write.
  if (!IsRmfLocal() || !(AccessMode() & kWriteAccess) || h.LayerDescOffset == 0 || h.LayerDescLength == 0)
    return Error(0), 0;
  if (h.OffsetFactor == 0 ? h.LayerDescOffset < uint32_t(kRmfHeaderSize) : int32_t(h.LayerDescOffset) < 0)
    return Error(kMtlErrorFormat), 0;
  MTLLAYERHEADER* layers = Header();
  if (layers->Ident == kMtlIdentOld || h.LayerDescLength != section_.size()) {
    // The converted section does not fit the old place: it goes whole to
    // the end of the file, in the current form.
    layers->Ident = kMtlIdent;
    layers->LayerHeaderLength = uint32_t(section_.size());
    const uint32_t at = FactorFileLength();
    if (WriteFile(at, section_.data(), int(section_.size())) != int(section_.size())) return Error(kRmfErrorWrite), 0;
    // The header takes the new place only after the data is written, so a failed write leaves it
    // pointing at the old section.
    h.LayerDescOffset = at;
    h.LayerDescLength = uint32_t(section_.size());
    // The new offset is only in memory until the header is written, so a base save has to follow,
    // as it does in Save and Close.
    IsHeader(1);
  } else if (WriteFile(h.LayerDescOffset, section_.data(), int(h.LayerDescLength)) != int(h.LayerDescLength)) {
    return Error(kRmfErrorWrite), 0;
  }
  changed_ = 0;
  Error(0);
  return 1;
}

int TMtl::Save(int force) {
  if (!IsActive() || !IsRmfLocal() || !(AccessMode() & kWriteAccess)) return 0;
  // Layers go first because writing them may move the section and change the header, which the
  // base save then stores. With force the section is written even when unchanged.
  if ((force || changed_) && !section_.empty() && !WriteLayerDesc()) return 0;
  return TRmf::Save(force);
}

// Open, Create and the destructor call this whatever the state, so the writing part is skipped for
// a matrix that is not open. Nothing is returned: a caller that needs the outcome of the write
// calls Save first.
void TMtl::Close() {
  if (IsActive() && IsRmfLocal() && (AccessMode() & kWriteAccess)) {
    if (changed_ && !section_.empty()) WriteLayerDesc();
    TRmf::Save(0);
  }
  FreeLayerDesc();
  TRmf::Close(0);
}

// ---- the layer header ----

uint32_t TMtl::Ident() { return Header() ? Header()->Ident : 0; }
// In these getters 0 can be a real value or mean that there is no section; in the second case
// Header has set kMtlErrorMemory.
uint32_t TMtl::LayerCount() { return Header() ? Header()->LayerCount : 0; }
uint32_t TMtl::MaterialCount() { return Header() ? Header()->MaterialCount : 0; }
uint32_t TMtl::HeightSizeBytes() { return Header() ? Header()->HeightSizeBytes : 0; }
uint32_t TMtl::LayerSizeBytes() { return Header() ? Header()->LayerSizeBytes : 0; }
uint32_t TMtl::LayerPseudoCode() { return Header() ? Header()->LayerPseudoCode : 0; }
uint32_t TMtl::LayerMeasure() { return Header() ? Header()->LayerMeasure : 0; }
double TMtl::BotLevelMeter() { return Header() ? Header()->BotLevelMeter : 0.0; }
const char* TMtl::MaterialFileName() { return Header() ? Header()->MaterialFileName : nullptr; }

uint32_t TMtl::LayerMeasure(uint32_t code) {
  MTLLAYERHEADER* h = Header();
  if (!h) return 0;
  toUnit_ = MtlMeterToUnit(code);
  toMeter_ = MtlUnitToMeter(code);
  // Setters only change the section in memory and raise this flag; the file follows at the next
  // Save or Close.
  changed_ = 1;
  return h->LayerMeasure = code;
}

double TMtl::BotLevelMeter(double value) {
  MTLLAYERHEADER* h = Header();
  if (!h) return 0.0;
  changed_ = 1;
  return h->BotLevelMeter = value;
}

double TMtl::MaxSummaryPowerMeter() {
  MTLLAYERHEADER* h = Header();
  if (!h) return 0.0;
  // The stored value is passed on together with the height range and the bottom level, so what the
  // setter below stored need not come back unchanged.
  return MtlMaxSummaryPower(h->MaxSummaryPowerMeter, MaxHeightMeter(), MinHeightMeter(), h->BotLevelMeter);
}

double TMtl::MaxSummaryPowerMeter(double value) {
  MTLLAYERHEADER* h = Header();
  if (!h) return 0.0;
  changed_ = 1;
  return h->MaxSummaryPowerMeter = value;
}

// ---- layers ----

uint32_t TMtl::MaterialCode(int n) {
  // A number outside 1 to LayerCount gives 0 here and sets kMtlErrorFormat in Layer, which tells
  // it from a stored 0.
  MTLLAYERDESC* d = Layer(n);
  return d ? d->MaterialCode : 0;
}

uint32_t TMtl::LayerColor(int n) {
  MTLLAYERDESC* d = Layer(n);
  return d ? d->LayerColor : 0;
}

uint32_t TMtl::LayerColor(int n, uint32_t colour) {
  MTLLAYERDESC* d = Layer(n);
  if (!d) return 0;
  changed_ = 1;
  return d->LayerColor = colour;
}

uint32_t TMtl::MaxLayerHeight(int n) {
  MTLLAYERDESC* d = Layer(n);
  return d ? d->MaxLayerHeight : 0;
}

uint32_t TMtl::MaxLayerHeight(int n, uint32_t height) {
  MTLLAYERDESC* d = Layer(n);
  if (!d) return 0;
  changed_ = 1;
  return d->MaxLayerHeight = height;
}

const char* TMtl::ShortName(int n) {
  MTLLAYERDESC* d = Layer(n);
  return d ? d->ShortName : nullptr;
}

const char* TMtl::LongName(int n) {
  MTLLAYERDESC* d = Layer(n);
  return d ? d->LongName : nullptr;
}

namespace {
void CopyName(char* field, size_t size, const char* name) {
  // Clearing the whole field first keeps the tail of a longer old name out of the file.
  std::memset(field, 0, size);
  std::memcpy(field, name, strnlen(name, size));
}
}  // namespace

const char* TMtl::ShortName(int n, const char* name) {
  if (!name) return Error(kMtlErrorArguments), nullptr;
  MTLLAYERDESC* d = Layer(n);
  if (!d) return nullptr;
  CopyName(d->ShortName, sizeof d->ShortName, name);
  changed_ = 1;
  return d->ShortName;
}

const char* TMtl::LongName(int n, const char* name) {
  if (!name) return Error(kMtlErrorArguments), nullptr;
  MTLLAYERDESC* d = Layer(n);
  if (!d) return nullptr;
  CopyName(d->LongName, sizeof d->LongName, name);
  changed_ = 1;
  return d->LongName;
}

int TMtl::GetMtlDescribe(MTLDESCRIBE* describe) {
  if (!describe) return Error(kMtlErrorArguments), 0;
  if (!IsActive()) return Error(kRmfErrorOpen), 0;
  // View is the one field taken from the caller, so it is carried over the clearing of the
  // structure.
  const uint32_t view = describe->View;
  std::memset(describe, 0, sizeof *describe);
  describe->View = view;
  const std::string name = Utf16ToAnsi(std::u16string_view(Name()));
  // At most one byte less than the field is copied, so the last byte stays zero from the clearing
  // and ends the name.
  std::memcpy(describe->Name, name.data(), std::min(name.size(), sizeof describe->Name - 1));
  const RMFHEADER& h = *GetHeader();
  describe->ElementInPlane = h.MeterInElement;
  describe->X1 = h.LocationX;
  describe->Y1 = h.LocationY;
  // X runs north along the rows and Y east along the columns, so X2 uses Height: 1000 rows of 25 m
  // put it 25000 m above X1.
  describe->X2 = h.LocationX + h.Height * h.MeterInElement;
  describe->Y2 = h.LocationY + h.Width * h.MeterInElement;
  describe->MinHeightValue = MinHeightMeter();
  describe->MaxHeightValue = MaxHeightMeter();
  describe->UserLabel = describe->UserType = h.UserLabel;
  const MTLLAYERHEADER* layers = LayerHeader();
  // Without a layer section the description still counts as given: the layer fields stay zero and
  // only the error code tells of it.
  if (!layers) return Error(kMtlErrorMemory), 1;
  std::memcpy(describe->MaterialFileName, layers->MaterialFileName, sizeof describe->MaterialFileName - 1);
  describe->LayerCount = int32_t(layers->LayerCount);
  describe->MaterialCount = int32_t(layers->MaterialCount);
  describe->BotLevelHeight = layers->BotLevelMeter;
  describe->HeightExist = layers->HeightSizeBytes != 0 ? 1 : 0;
  return 1;
}

}  // namespace kst
