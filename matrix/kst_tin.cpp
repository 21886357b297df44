// The surface model file: opening with its checks, the two creation forms,
// the sections read and written whole, records put and got by number.
#include "matrix/kst_tin.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kst {

namespace {
// Stored little-endian, the label gives the bytes 54 49 4E 00, the letters TIN and a zero.
// ReadHeader refuses a file whose first four bytes differ.
constexpr uint32_t kTinLabel = 0x004E4954u;
constexpr uint32_t kTinVersion = 0x00010000u;
constexpr int kMemory = 60001, kReadFault = 60003, kWriteFault = 60004, kFormat = 60005, kNoFile = 60006,
              kArguments = 60040;
// Both rooms are the highest record number plus one, 999999 + 1 and 2999999 + 1, so a model
// allocated with them accepts every number the put methods allow.
constexpr int64_t kVertexRoom = 1000000, kTriangleRoom = 3000000;
// Bytes per record, used both as the stride in memory and as the step in the file. The put and get
// methods copy sizeof the struct at multiples of these, so a change to a record layout must change
// them too.
constexpr int64_t kVertexSize = 40, kTriangleSize = 40, kNormalSize = 24;
}  // namespace

// The height range starts inverted, lowest above highest, so the first vertex put sets both ends:
// a height of 150 gives H1 = 150 and H2 = 150. A start of zero would hold 0 in the range for good.
TTin::TTin() {
  header_.H1 = 1e300;
  header_.H2 = -1e300;
}

TTin::~TTin() { Close(1); }

// Close comes first because its save still needs the old header, access mode and change flags,
// which the lines after it wipe.
void TTin::ClearAll() {
  Close(1);
  header_ = TIN{};
  header_.H1 = 1e300;
  header_.H2 = -1e300;
  name_.clear();
  std::memset(palette_, 0, sizeof palette_);
  headerPosition_ = 0;
  access_ = kRead | kWrite;
  share_ = 3;
  isCreate_ = isBorder_ = isPalette_ = isHeader_ = isVertexArray_ = isTriangleArray_ = 0;
  isVertexNormalArray_ = isTriangleNormalArray_ = 0;
  error_ = 0;
  meterInElement_ = 1e300;
  border_.Free();
}

uint32_t TTin::AccessMode(uint32_t mode) {
  mode &= kRead | kWrite;
  return access_ = mode ? mode : kRead | kWrite;
}

const char16_t* TTin::Name(const char16_t* name) {
  if (!name) return nullptr;
  name_.assign(name, std::min<size_t>(std::char_traits<char16_t>::length(name), 1023));
  return name_.c_str();
}

// ---- arrays ----

int TTin::Allocate(Bytes& array, int64_t& capacity, int64_t bytes) {
  if (bytes < 0) return 0;
  if (array && capacity >= bytes) {
    std::memset(array.get(), 0, size_t(bytes));
    return 1;
  }
  array.reset();
  capacity = 0;
  // calloc: a large empty model costs pages only where records are put.
  char* p = static_cast<char*>(std::calloc(size_t(std::max<int64_t>(bytes, 1)), 1));
  if (!p) return 0;
  array.reset(p);
  capacity = bytes;
  return 1;
}

// Shared failure path of the public allocators: pending changes in the other sections are saved,
// then the file is closed. The error code is set last because Save overwrites error_.
int TTin::AllocateFailed() {
  Save(0);
  CloseFile();
  isCreate_ = isPalette_ = isHeader_ = isVertexArray_ = isTriangleArray_ = 0;
  error_ = kMemory;
  return 0;
}

int TTin::AllocateVertexArray(int64_t bytes) {
  // The triangle index is built from vertex coordinates as well as triangles, so replacing either
  // array makes it stale.
  indexValid_ = false;
  return Allocate(vertices_, vertexBytes_, bytes) ? 1 : AllocateFailed();
}
int TTin::AllocateTriangleArray(int64_t bytes) {
  indexValid_ = false;
  return Allocate(triangles_, triangleBytes_, bytes) ? 1 : AllocateFailed();
}
int TTin::AllocateVertexNormalArray(int64_t bytes) {
  return Allocate(vertexNormals_, vertexNormalBytes_, bytes) ? 1 : AllocateFailed();
}
int TTin::AllocateTriangleNormalArray(int64_t bytes) {
  return Allocate(triangleNormals_, triangleNormalBytes_, bytes) ? 1 : AllocateFailed();
}

// ---- the file ----

void TTin::CloseFile() {
  // The qualified name is needed: inside the class, CloseFile alone means this method, which would
  // call itself.
  if (file_) kst::CloseFile(file_);
  file_ = 0;
  indexValid_ = false;
}

// Changes are saved while the handle is still open. Without release the arrays and the header stay
// in memory, so GetVertex and GetTriangle still answer after the file is closed.
void TTin::Close(int release) {
  Save(0);
  CloseFile();
  isCreate_ = isPalette_ = isHeader_ = isVertexArray_ = isTriangleArray_ = 0;
  if (release) {
    vertices_.reset();
    triangles_.reset();
    vertexNormals_.reset();
    triangleNormals_.reset();
    vertexBytes_ = triangleBytes_ = vertexNormalBytes_ = triangleNormalBytes_ = 0;
  }
}

// Ends a failed open without saving, since the header just read may hold values that must not go
// back to the file. The code arrives by value, so callers can pass error_ itself.
int TTin::FailOpen(int code) {
  CloseFile();
  isCreate_ = isPalette_ = isHeader_ = isVertexArray_ = isTriangleArray_ = 0;
  error_ = code;
  return 0;
}

int TTin::Open(const char16_t* name, int mode) {
  // The model held so far is saved first, because ReadHeader is about to overwrite the header its
  // sections are written by.
  Save(0);
  CloseFile();
  isCreate_ = isPalette_ = isHeader_ = isVertexArray_ = isTriangleArray_ = 0;
  if (!name) return error_ = kArguments, 0;
  AccessMode(uint32_t(mode));
  file_ = OpenFile(name, access_, share_, kOpenExisting);
  if (!file_) {
    file_ = OpenFile(name, kRead, share_, kOpenExisting);
    // The access mode is lowered with the fallback, so later puts and saves see a read-only model
    // and refuse to write.
    access_ = kRead;
    if (!file_) return error_ = kNoFile, 0;
  }
  Name(name);
  if (!ReadHeader()) return FailOpen(error_);
  if (!ReadPalette()) return FailOpen(error_);
  // Every count must fit its section in the file before anything is
  // allocated for it.
  const int64_t size = FileSize(file_);
  const TIN& h = header_;
  // The sum is done in 64 bits, so a large count cannot wrap round and appear to fit. Ten vertices
  // at offset 512 need a file of at least 512 + 10 * 40 = 912 bytes. An offset below 512 would
  // overlap the header and is refused.
  const auto fits = [size](uint32_t offset, int64_t count, int64_t record) {
    return offset != 0 && offset >= uint32_t(kHeaderSize) && int64_t(offset) + count * record <= size;
  };
  if (h.VertexCount < 0 || h.TriangleCount < 0) return FailOpen(kFormat);
  if (h.VertexCount > 0 && !fits(h.VertexOffset, h.VertexCount, kVertexSize)) return FailOpen(kFormat);
  if (h.TriangleCount > 0 && !fits(h.TriangleOffset, h.TriangleCount, kTriangleSize)) return FailOpen(kFormat);
  // Normals are optional: offset 0 means the model has none and passes, while any other offset
  // must fit like the rest.
  if (h.VertexCount > 0 && h.VertexNormalOffset != 0 && !fits(h.VertexNormalOffset, h.VertexCount, kNormalSize))
    return FailOpen(kFormat);
  if (h.TriangleCount > 0 && h.TriangleNormalOffset != 0 &&
      !fits(h.TriangleNormalOffset, h.TriangleCount, kNormalSize))
    return FailOpen(kFormat);

  // A model with no vertices yet gets the full room, so records can be put into it. One that has
  // vertices gets room for exactly that many, unless a larger block from before is reused.
  const int64_t vertices = h.VertexCount ? h.VertexCount : kVertexRoom;
  if (!Allocate(vertices_, vertexBytes_, vertices * kVertexSize) ||
      !Allocate(vertexNormals_, vertexNormalBytes_, vertices * kNormalSize))
    return FailOpen(kMemory);
  // A normal section with offset 0 counts as read, so a model without normals opens with the zeros
  // that Allocate left in the array.
  if (h.VertexCount != 0 && (!ReadVertexArray() || !ReadVertexNormalArray())) return FailOpen(error_);
  const int64_t triangles = h.TriangleCount ? h.TriangleCount : kTriangleRoom;
  if (!Allocate(triangles_, triangleBytes_, triangles * kTriangleSize) ||
      !Allocate(triangleNormals_, triangleNormalBytes_, triangles * kNormalSize))
    return FailOpen(kMemory);
  if (h.TriangleCount != 0 && (!ReadTriangleArray() || !ReadTriangleNormalArray())) return FailOpen(error_);
  indexValid_ = false;
  // The spacing ranks models by fineness whatever the turn of their
  // triangles: the stored area may be negative.
  const double square = std::fabs(h.ModelSquare);
  // The mean spacing is the side of a square holding one vertex: an area of 10000 over 100
  // vertices gives 10 metres. Very small models and those of almost no area are left out, as the
  // figure would mean little.
  if (h.VertexCount > 3 && square > 1e-6) meterInElement_ = std::sqrt(square / h.VertexCount);
  // Clears the format code that ReadSection leaves behind for an absent normal section, although
  // the open succeeded.
  error_ = 0;
  return 1;
}

// Closes the current model, saving its changes, and creates an empty file, replacing one of that
// name. The header fields set here stay in memory until a save, for which isHeader_ is already
// raised.
int TTin::CreateByName(const char16_t* name) {
  if (!name) return 0;
  Close(1);
  header_ = TIN{};
  name_.clear();
  std::memset(palette_, 0, sizeof palette_);
  isHeader_ = 1;
  header_.PaletteOffset = 512;
  header_.PaletteColorCount = 256;
  file_ = OpenFile(name, kRead | kWrite, share_, kCreateAlways);
  if (!file_) return error_ = kNoFile, 0;
  access_ = kRead | kWrite;
  Name(name);
  header_.Version = kTinVersion;
  isCreate_ = 1;
  return 1;
}

int TTin::Create(const char16_t* name, const TINBUILD* build, const uint32_t* palette, int count) {
  // The frame tests are written as negated comparisons so that a NaN coordinate fails them too.
  // They run before Close, so a refused call leaves the open model as it was.
  if (!name || !build || build->Length != sizeof(TINBUILD) || !(build->X1 < build->X2) || !(build->Y1 < build->Y2) ||
      build->Register.Scale < 1)
    return error_ = kArguments, 0;
  Close(1);
  header_ = TIN{};
  header_.H1 = 1e300;
  header_.H2 = -1e300;
  header_.Label = kTinLabel;
  header_.UserLabel = build->UserLabel;
  header_.ModelType = build->ModelType;
  header_.Method = build->Method;
  header_.X1 = build->X1;
  header_.Y1 = build->Y1;
  header_.X2 = build->X2;
  header_.Y2 = build->Y2;
  header_.ModelRegister = build->Register;
  file_ = OpenFile(name, kRead | kWrite, share_, kCreateAlways);
  if (!file_) return error_ = kNoFile, 0;
  access_ = kRead | kWrite;
  Name(name);
  header_.Version = kTinVersion;
  isCreate_ = 1;
  isHeader_ = 1;
  std::memset(palette_, 0, sizeof palette_);
  // The vertices follow the header directly, or the palette when there is one: 16 colours move
  // them to 512 + 4 * 16 = 576.
  header_.VertexOffset = 512;
  if (count > 0 && palette) {
    const int n = std::min(count, 256);
    std::memcpy(palette_, palette, size_t(n) * 4);
    header_.PaletteOffset = 512;
    header_.PaletteColorCount = n;
    isPalette_ = 1;
    header_.VertexOffset = 512 + 4 * uint32_t(n);
  }
  if (!Allocate(vertices_, vertexBytes_, kVertexRoom * kVertexSize) ||
      !Allocate(triangles_, triangleBytes_, kTriangleRoom * kTriangleSize)) {
    CloseFile();
    DeleteFile(name_);
    isCreate_ = isPalette_ = isHeader_ = 0;
    return error_ = kMemory, 0;
  }
  if (!Allocate(vertexNormals_, vertexNormalBytes_, kVertexRoom * kNormalSize) ||
      !Allocate(triangleNormals_, triangleNormalBytes_, kTriangleRoom * kNormalSize)) {
    Save(0);
    CloseFile();
    isCreate_ = isPalette_ = isHeader_ = 0;
    return error_ = kMemory, 0;
  }
  indexValid_ = false;
  // With both counts at zero the vertex writer refuses its section and leaves a format code in
  // error_. That is expected for an empty model, so the code is cleared afterwards.
  Save(1);
  error_ = 0;
  return 1;
}

int TTin::CreateByTin(const char16_t* name, const TIN* tin, const uint32_t* palette) {
  if (!name || !tin) return error_ = kArguments, 0;
  // Counts that no array can hold are refused before a file exists.
  if (tin->VertexCount < 0 || tin->VertexCount > kVertexRoom || tin->TriangleCount < 0 ||
      tin->TriangleCount > kTriangleRoom)
    return error_ = kArguments, 0;
  if (!CreateByName(name)) return 0;
  // The header CreateByName prepared is dropped and rebuilt from the record. Reserved bytes,
  // border fields and section offsets are not taken over; the offsets are computed below from the
  // counts.
  header_ = TIN{};
  isHeader_ = 1;
  header_.Label = tin->Label;
  header_.Version = kTinVersion;
  header_.UserLabel = tin->UserLabel;
  header_.ModelType = tin->ModelType;
  header_.Method = tin->Method;
  header_.ModelRegister = tin->ModelRegister;
  if (header_.ModelRegister.Scale < 1) header_.ModelRegister.Scale = 1;
  header_.X1 = tin->X1;
  header_.Y1 = tin->Y1;
  header_.X2 = tin->X2;
  header_.Y2 = tin->Y2;
  header_.H1 = tin->H1;
  header_.H2 = tin->H2;
  header_.VertexCount = tin->VertexCount;
  header_.TriangleCount = tin->TriangleCount;
  if (palette) {
    // The colour count comes from the record, not from a separate argument, so the palette must
    // hold at least that many entries, up to 256.
    const int n = std::clamp(tin->PaletteColorCount, 0, 256);
    header_.PaletteOffset = 512;
    header_.PaletteColorCount = n;
    std::memcpy(palette_, palette, size_t(n) * 4);
    isPalette_ = 1;
  }
  const int64_t v = header_.VertexCount, t = header_.TriangleCount;
  const auto fail = [this] {
    CloseFile();
    isCreate_ = isPalette_ = isHeader_ = 0;
    return error_ = kMemory, 0;
  };
  if (!Allocate(vertices_, vertexBytes_, v * kVertexSize)) return fail();
  // Sections are laid end to end. With 256 colours, 10 vertices and 5 triangles, the vertices
  // start at 512 + 1024 = 1536, the triangles at 1936, the vertex normals at 2136 and the triangle
  // normals at 2376. Without a palette the sum is 0 and the next line puts the vertices right
  // behind the header.
  header_.VertexOffset = 4 * uint32_t(header_.PaletteColorCount) + header_.PaletteOffset;
  if (header_.VertexOffset == 0) header_.VertexOffset = 512;
  if (!Allocate(triangles_, triangleBytes_, t * kTriangleSize)) return fail();
  header_.TriangleOffset = header_.VertexOffset + uint32_t(kVertexSize * v);
  if (!Allocate(vertexNormals_, vertexNormalBytes_, v * kNormalSize)) return fail();
  header_.VertexNormalOffset = header_.TriangleOffset + uint32_t(kTriangleSize * t);
  if (!Allocate(triangleNormals_, triangleNormalBytes_, t * kNormalSize)) return fail();
  header_.TriangleNormalOffset = header_.VertexNormalOffset + uint32_t(kNormalSize * v);
  indexValid_ = false;
  Save(1);
  return 1;
}

// Tries each section that is due even after one fails and keeps the first error. A result of 1
// means only that a save was attempted; Error() tells whether it worked. A writer clears its
// change flag only on success, so a section that failed is still due at the next save.
int TTin::Save(int all) {
  if (!file_ || !(access_ & kWrite)) return 0;
  int keep = 0;
  const auto step = [&](int flag, int (TTin::*writer)()) {
    if (!(all || flag)) return;
    error_ = 0;
    // A writer may return 0 with no error, as for a model without triangles; that is not counted
    // as a failure.
    if (!(this->*writer)() && error_ && !keep) keep = error_;
  };
  step(isPalette_, &TTin::WritePalette);
  step(isVertexArray_, &TTin::WriteVertexArray);
  step(isTriangleArray_, &TTin::WriteTriangleArray);
  step(isVertexNormalArray_, &TTin::WriteVertexNormalArray);
  step(isTriangleNormalArray_, &TTin::WriteTriangleNormalArray);
  if (all) isHeader_ = 1;
  // The header must come last: WriteTriangleArray may move the triangle offset and raise
  // isHeader_, and the flag is read here, after that has happened. The length it records also
  // depends on the sections already written.
  step(isHeader_, &TTin::WriteHeader);
  error_ = keep;
  return 1;
}

// ---- sections ----

int TTin::ReadHeader() {
  header_ = TIN{};
  size_t done = 0;
  // A file shorter than 512 bytes is reported as a read fault, not as a wrong format. Only the
  // label is checked here; Open checks the counts and offsets.
  if (!ReadFileAt(file_, uint64_t(headerPosition_), &header_, sizeof header_, &done) || done != sizeof header_)
    return error_ = kReadFault, 0;
  if (header_.Label != kTinLabel) return error_ = kFormat, 0;
  return 1;
}

int TTin::ReadPalette() {
  // A model without a palette is valid and counts as read.
  if (header_.PaletteOffset == 0 || header_.PaletteColorCount == 0) return 1;
  // The palette has room for 256 colours.
  if (header_.PaletteColorCount < 0 || header_.PaletteColorCount > 256) return error_ = kFormat, 0;
  if (FileSize(file_) < int64_t(header_.PaletteOffset)) return error_ = kFormat, 0;
  const size_t bytes = 4 * size_t(header_.PaletteColorCount);
  size_t done = 0;
  if (!ReadFileAt(file_, header_.PaletteOffset, palette_, bytes, &done) || done != bytes) return error_ = kReadFault, 0;
  return 1;
}

int TTin::ReadSection(uint32_t offset, int64_t bytes, Bytes& array, int64_t& capacity) {
  // An absent or empty section returns 1 but sets the format code, so Open can go on while a
  // direct caller can still learn of it from Error().
  if (offset == 0 || bytes <= 0) return error_ = kFormat, 1;
  // An array that is already large enough is kept and overwritten in place; bytes beyond the
  // section keep what they held.
  if (capacity < bytes && !Allocate(array, capacity, bytes)) return error_ = kMemory, 0;
  size_t done = 0;
  if (!ReadFileAt(file_, offset, array.get(), size_t(bytes), &done) || done != size_t(bytes)) return error_ = kReadFault, 0;
  return 1;
}

int TTin::ReadVertexArray() {
  indexValid_ = false;
  return ReadSection(header_.VertexOffset, int64_t(header_.VertexCount) * kVertexSize, vertices_, vertexBytes_);
}
int TTin::ReadTriangleArray() {
  indexValid_ = false;
  return ReadSection(header_.TriangleOffset, int64_t(header_.TriangleCount) * kTriangleSize, triangles_,
                     triangleBytes_);
}
int TTin::ReadVertexNormalArray() {
  return ReadSection(header_.VertexNormalOffset, int64_t(header_.VertexCount) * kNormalSize, vertexNormals_,
                     vertexNormalBytes_);
}
int TTin::ReadTriangleNormalArray() {
  return ReadSection(header_.TriangleNormalOffset, int64_t(header_.TriangleCount) * kNormalSize, triangleNormals_,
                     triangleNormalBytes_);
}

int TTin::WriteSection(uint32_t offset, int64_t bytes, const char* data) {
  size_t done = 0;
  // A short write is a fault as well. The caller then returns before clearing its flag, which
  // leaves the section marked as changed.
  if (!WriteFileAt(file_, offset, data, size_t(bytes), &done) || done != size_t(bytes)) return error_ = kWriteFault, 0;
  return 1;
}

int TTin::WritePalette() {
  if (!file_) return error_ = kNoFile, 0;
  if (!(access_ & kWrite)) return error_ = 0, 0;
  if (header_.PaletteColorCount < 1 || header_.PaletteOffset == 0) return error_ = kFormat, 0;
  const int n = std::min(header_.PaletteColorCount, 256);
  if (!WriteSection(header_.PaletteOffset, 4 * int64_t(n), reinterpret_cast<const char*>(palette_))) return 0;
  isPalette_ = 0;
  return 1;
}

int TTin::WriteVertexArray() {
  if (!file_ || !vertices_) return error_ = kNoFile, 0;
  if (!(access_ & kWrite)) return error_ = 0, 0;
  if (header_.VertexOffset == 0 || header_.VertexCount <= 0) return error_ = kFormat, 0;
  const int64_t bytes = int64_t(header_.VertexCount) * kVertexSize;
  // The count can be raised through its setter without any record being put, so it is checked
  // against the array before that many bytes are read from it.
  if (bytes > vertexBytes_) return error_ = kFormat, 0;
  if (!WriteSection(header_.VertexOffset, bytes, vertices_.get())) return 0;
  isVertexArray_ = 0;
  return 1;
}

int TTin::WriteTriangleArray() {
  if (!file_ || !triangles_) return error_ = kNoFile, 0;
  if (!(access_ & kWrite)) return error_ = 0, 0;
  // No triangles is a normal state while a model is being built, so it is no error, unlike an
  // empty vertex section.
  if (header_.TriangleCount <= 0) return error_ = 0, 0;
  const int64_t bytes = int64_t(header_.TriangleCount) * kTriangleSize;
  if (bytes > triangleBytes_) return error_ = kFormat, 0;
  // The place is worked out again at each write, because the vertex section in front may have
  // grown: with vertices at 576 and 100 of them, the triangles start at 576 + 4000 = 4576. The
  // header field has 32 bits, hence the limit on the next line.
  const int64_t at = int64_t(header_.VertexOffset) + kVertexSize * std::max(header_.VertexCount, 0);
  if (at > int64_t(UINT32_MAX)) return error_ = kWriteFault, 0;
  header_.TriangleOffset = uint32_t(at);
  isHeader_ = 1;
  if (!WriteSection(header_.TriangleOffset, bytes, triangles_.get())) return 0;
  isTriangleArray_ = 0;
  return 1;
}

int TTin::WriteVertexNormalArray() {
  if (!file_ || !vertexNormals_) return error_ = kNoFile, 0;
  if (!(access_ & kWrite)) return error_ = 0, 0;
  const int64_t bytes = int64_t(std::max(header_.VertexCount, 0)) * kNormalSize;
  // Offset 0 marks a model without a normal section, as Create leaves it; nothing is written and
  // the format code is set.
  if (header_.VertexNormalOffset == 0 || bytes <= 0 || bytes > vertexNormalBytes_) return error_ = kFormat, 0;
  if (!WriteSection(header_.VertexNormalOffset, bytes, vertexNormals_.get())) return 0;
  isVertexNormalArray_ = 0;
  return 1;
}

int TTin::WriteTriangleNormalArray() {
  if (!file_ || !triangleNormals_) return error_ = kNoFile, 0;
  if (!(access_ & kWrite)) return error_ = 0, 0;
  const int64_t bytes = int64_t(std::max(header_.TriangleCount, 0)) * kNormalSize;
  if (header_.TriangleNormalOffset == 0 || bytes <= 0 || bytes > triangleNormalBytes_) return error_ = kFormat, 0;
  if (!WriteSection(header_.TriangleNormalOffset, bytes, triangleNormals_.get())) return 0;
  isTriangleNormalArray_ = 0;
  return 1;
}

int TTin::WriteHeader() {
  if (!file_) return error_ = kNoFile, 0;
  if (!(access_ & kWrite)) return error_ = 0, 0;
  if (!isHeader_) return 1;
  const int64_t size = FileSize(file_);
  // A new file can still be shorter than its header, so the length is never recorded below 512. A
  // size that is unknown or does not fit 32 bits is recorded as 0.
  header_.Length = size < 0 || size > int64_t(UINT32_MAX) ? 0 : uint32_t(std::max<int64_t>(size, kHeaderSize));
  // CalcModelSquare sets an error when it skips a triangle with bad vertex numbers. That must not
  // make the header write look failed, so the earlier code is put back.
  const int keep = error_;
  header_.ModelSquare = CalcModelSquare();
  error_ = keep;
  if (!WriteSection(uint32_t(headerPosition_), kHeaderSize, reinterpret_cast<const char*>(&header_))) return 0;
  isHeader_ = 0;
  return 1;
}

// ---- records ----

int TTin::PutVertex(const TINVERTEX* v, int number) {
  if (!file_) return error_ = kNoFile, 0;
  if (!(access_ & kWrite)) return error_ = 0, 0;
  // The upper limit is tested before number + 1 is formed, so the addition cannot overflow. The
  // last test keeps the record inside the array, which may be far smaller than the limit: after
  // CreateByTin with 10 vertices, number 10 can be refused.
  if (!v || number < 0 || number > kMaxVertexNumber || int64_t(number + 1) * kVertexSize > vertexBytes_)
    return error_ = kArguments, 0;
  std::memcpy(vertices_.get() + int64_t(number) * kVertexSize, v, sizeof *v);
  isVertexArray_ = 1;
  indexValid_ = false;
  TIN& h = header_;
  // The frame and the height range only grow. Putting a vertex again at another place does not
  // shrink them back.
  if (v->X < h.X1) h.X1 = v->X, isHeader_ = 1;
  if (v->X > h.X2) h.X2 = v->X, isHeader_ = 1;
  if (v->Y < h.Y1) h.Y1 = v->Y, isHeader_ = 1;
  if (v->Y > h.Y2) h.Y2 = v->Y, isHeader_ = 1;
  if (v->H < h.H1) h.H1 = v->H, isHeader_ = 1;
  if (v->H > h.H2) h.H2 = v->H, isHeader_ = 1;
  // The count is the highest number put plus one, so a number put again
  // never carries the sections past the array.
  if (number >= h.VertexCount) {
    // Numbers may be skipped: putting number 9 into an empty model makes the count 10, and records
    // 0 to 8 count as vertices with whatever the array holds, zeros after an allocation.
    h.VertexCount = number + 1;
    isHeader_ = 1;
    // The triangles lie behind the vertices: they move with them.
    if (h.TriangleCount > 0) isTriangleArray_ = 1;
  }
  return 1;
}

int TTin::GetVertex(TINVERTEX* v, int number) {
  if (!v || number < 0 || number >= header_.VertexCount || int64_t(number + 1) * kVertexSize > vertexBytes_)
    return error_ = kArguments, 0;
  std::memcpy(v, vertices_.get() + int64_t(number) * kVertexSize, sizeof *v);
  return 1;
}

// The vertex numbers inside the record are not checked here, so triangles may be put before their
// vertices. CalcModelSquare skips those whose vertices do not exist.
int TTin::PutTriangle(const TINTRIANGLE* t, int number) {
  if (!file_) return error_ = kNoFile, 0;
  if (!(access_ & kWrite)) return error_ = 0, 0;
  if (!t || number < 0 || number > kMaxTriangleNumber || int64_t(number + 1) * kTriangleSize > triangleBytes_)
    return error_ = kArguments, 0;
  std::memcpy(triangles_.get() + int64_t(number) * kTriangleSize, t, sizeof *t);
  isTriangleArray_ = 1;
  indexValid_ = false;
  if (number >= header_.TriangleCount) {
    header_.TriangleCount = number + 1;
    isHeader_ = 1;
  }
  return 1;
}

int TTin::GetTriangle(TINTRIANGLE* t, int number) {
  if (!t || number < 0 || number >= header_.TriangleCount || int64_t(number + 1) * kTriangleSize > triangleBytes_)
    return error_ = kArguments, 0;
  std::memcpy(t, triangles_.get() + int64_t(number) * kTriangleSize, sizeof *t);
  return 1;
}

int TTin::GetVertexFlags(int number, TINVERTEXFLAG* f) {
  TINVERTEX v;
  if (!f || !GetVertex(&v, number)) return error_ = kArguments, 0;
  *f = v.Flag;
  return 1;
}

int TTin::SetVertexFlags(int number, const TINVERTEXFLAG* f) {
  if (!f || number < 0 || number >= header_.VertexCount || int64_t(number + 1) * kVertexSize > vertexBytes_)
    return error_ = kArguments, 0;
  if (!(access_ & kWrite)) return error_ = 0, 0;
  // Only the flag bytes are replaced. The coordinates stay as they are, so the triangle index
  // remains valid and is not dropped.
  std::memcpy(vertices_.get() + int64_t(number) * kVertexSize + offsetof(TINVERTEX, Flag), f, sizeof *f);
  // The flags are part of the record: the next save writes them.
  isVertexArray_ = 1;
  return 1;
}

int TTin::GetTriangleFlags(int number, TINTRIANGLEFLAG* f) {
  TINTRIANGLE t;
  if (!f || !GetTriangle(&t, number)) return error_ = kArguments, 0;
  *f = t.Flag;
  return 1;
}

int TTin::SetTriangleFlags(int number, const TINTRIANGLEFLAG* f) {
  if (!f || number < 0 || number >= header_.TriangleCount || int64_t(number + 1) * kTriangleSize > triangleBytes_)
    return error_ = kArguments, 0;
  if (!(access_ & kWrite)) return error_ = 0, 0;
  std::memcpy(triangles_.get() + int64_t(number) * kTriangleSize + offsetof(TINTRIANGLE, Flag), f, sizeof *f);
  isTriangleArray_ = 1;
  return 1;
}

// Copies the record in and returns the address of the copy inside the header, not the caller's
// pointer. Null changes nothing.
const MAPREGISTEREX* TTin::ModelRegister(const MAPREGISTEREX* reg) {
  if (!reg) return nullptr;
  header_.ModelRegister = *reg;
  isHeader_ = 1;
  return &header_.ModelRegister;
}

double TTin::CalcModelSquare() {
  if (!file_) return error_ = kNoFile, 0.0;
  const TINVERTEX* v = Vertices();
  const TINTRIANGLE* t = Triangles();
  const int32_t n = header_.VertexCount;
  double sum = 0;
  for (int64_t i = 0; i < header_.TriangleCount && (i + 1) * kTriangleSize <= triangleBytes_; ++i) {
    const TINTRIANGLE& r = t[i];
    // A triangle naming a vertex outside the count or the array is left out of the sum and noted
    // in error_; the others still count.
    if (r.Vertex1 < 0 || r.Vertex1 >= n || r.Vertex2 < 0 || r.Vertex2 >= n || r.Vertex3 < 0 || r.Vertex3 >= n ||
        int64_t(std::max({r.Vertex1, r.Vertex2, r.Vertex3}) + 1) * kVertexSize > vertexBytes_) {
      error_ = kArguments;
      continue;
    }
    const TINVERTEX &a = v[r.Vertex1], &b = v[r.Vertex2], &c = v[r.Vertex3];
    // Each side adds twice the signed area of the strip between it and the X axis. For (0, 0), (1,
    // 0), (0, 1) as X, Y the terms are 0, -1 and 0, so the result is -0.5; the same triangle in
    // the opposite turn gives 0.5.
    sum += (b.X - a.X) * (a.Y + b.Y) + (c.X - b.X) * (b.Y + c.Y) + (a.X - c.X) * (c.Y + a.Y);
  }
  return sum / 2;
}

// Finds the vertex nearest the corner (X1, Y1) of the frame, which need not be the southernmost or
// the westernmost one. Only X and Y are filled in; H stays 0.
int TTin::GetSouthWestVertex(XYHDOUBLE* point) {
  if (!point) return error_ = kArguments, 0;
  *point = XYHDOUBLE{0, 0, 0};
  if (!file_) return error_ = kNoFile, 0;
  if (header_.VertexCount <= 0) return error_ = kFormat, 0;
  const TINVERTEX* v = Vertices();
  int64_t best = -1;
  double bestD = 0;
  for (int64_t i = 0; i < header_.VertexCount && (i + 1) * kVertexSize <= vertexBytes_; ++i) {
    const double dx = v[i].X - header_.X1, dy = v[i].Y - header_.Y1;
    const double d = dx * dx + dy * dy;
    // Squared distances are enough for comparing: from a corner at (0, 0), the vertex (3, 4) with
    // 25 beats (0, 6) with 36. The strict test keeps the lowest number when two are equally near.
    if (best < 0 || d < bestD) best = i, bestD = d;
  }
  if (best < 0) return error_ = kFormat, 0;
  point->X = v[best].X;
  point->Y = v[best].Y;
  return 1;
}

}  // namespace kst
