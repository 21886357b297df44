// Exported functions of quality matrices in a document: opening, creating,
// closing and deleting them, names and descriptions, view settings, each
// matrix's own palette and diapason, and header and projection values.
#include <algorithm>
#include <cstring>
#include <string>

#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "document/kst_mtr_api_shared.h"
#include "document/kst_mtrchain.h"
#include "kstmap/mtq.h"
#include "matrix/kst_mtr.h"
#include "platform/kst_file.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"

using kst::Doc;
using kst::mtrapi::Handle;
using kst::mtrapi::Wide;

namespace {

// Marks a palette entry as not given. Plain white is 0x00FFFFFF, which differs in the top byte, so
// white still counts as a given colour.
constexpr COLORREF kEmptyColour = 0xFFFFFFFFu;

// Null when the handle gives no document or the chain gives no item. The number n is passed on
// unchecked, so functions that must refuse numbers below 1 test that themselves.
kst::RMFCHAIN* Item(HMAP hMap, int n) {
  kst::TKestrum* doc = Doc(hMap);
  return doc ? doc->GetMtqChain(n) : nullptr;
}
// Folds three misses into one null: no document, no item, or an item without a matrix. Callers
// therefore need a single test before they use the result.
kst::TMtr* Matrix(HMAP hMap, int n) {
  kst::RMFCHAIN* item = Item(hMap, n);
  return item ? item->GetMtr() : nullptr;
}
// Points into the item itself, so a change made through it alters the colours held for the open
// document and not the matrix file. SavePalette is what carries them to the file. The pointer must
// not be kept beyond the life of the item.
kst::TBaseColors* Palette(HMAP hMap, int n) {
  kst::RMFCHAIN* item = Item(hMap, n);
  return item ? &item->Colors : nullptr;
}

// Builds the file with a temporary matrix object and then opens it by the same route as an
// existing file, so a new document is set up no differently from an opened one. Null when an
// argument is missing or the file could not be created.
kst::TKestrum* CreateDocument(const char16_t* name, BUILDMTW* parm, const MTRPROJECTIONDATA* projection,
                              const COLORREF* palette, int count) {
  if (!name || !*name || !parm) return nullptr;
  // The default label is written into the caller's own record, so the caller sees 1 there
  // afterwards. A label other than 0 is kept.
  if (parm->UserLabel == 0) parm->UserLabel = 1;
  {
    // The inner block ends the life of the building object before OpenDocument runs, so the file
    // is closed and released by the time it is opened again by name.
    kst::TMtr mtr;
    if (!mtr.CreateMtqFileEx(name, parm, projection, palette, count)) return nullptr;
    mtr.Close(1);
  }
  return kst::mtrapi::OpenDocument(name, 0, true);
}

// Collects the description in the narrow record and then converts it. The && stops at a failed
// lookup, so DescribeToWide runs only on a record that was filled.
int DescribeUn(HMAP hMap, int n, MTRDESCRIBEUN* out) {
  kst::TKestrum* doc = Doc(hMap);
  if (!doc || !out) return 0;
  MTRDESCRIBE d;
  // Cleared first so that a field GetRmfDescribe does not set reaches the conversion as zero and
  // not as stack contents.
  std::memset(&d, 0, sizeof d);
  return GetRmfDescribe(&doc->mtqChain, n, d) && kst::mtrapi::DescribeToWide(d, *out) ? 1 : 0;
}

// The returned text lives in one static buffer that the next successful call overwrites, whatever
// document or matrix it is for. A caller that needs two names at once must copy the first.
const char* NameAnsi(HMAP hMap, int n) {
  // Its own buffer: a host may hold a height-matrix name beside it.
  static char buffer[1024];
  kst::RMFCHAIN* item = Item(hMap, n);
  return item && item->GetRmf() ? kst::mtrapi::NameToAnsi(buffer, item->GetName()) : nullptr;
}

int NameUn(HMAP hMap, int n, WCHAR* name, int size) {
  kst::RMFCHAIN* item = Item(hMap, n);
  return item && item->GetRmf() ? kst::mtrapi::CopyName(item->GetName(), name, size) : 0;
}

int NumberByName(HMAP hMap, const char16_t* name) {
  kst::TKestrum* doc = Doc(hMap);
  return doc ? kst::mtrapi::NumberByName(&doc->mtqChain, name) : 0;
}

// Closes the matrix in the document and then removes its file. A result of 0 can also mean that
// the matrix was closed but its file could not be deleted.
int Delete(HMAP hMap, int n) {
  kst::RMFCHAIN* item = Item(hMap, n);
  if (!item || !item->GetRmf()) return 0;
  const char16_t* own = item->GetName();
  // The name is copied because the pointer comes from the item, which CloseMtq is about to take
  // out of the document. The length scan stops at 1023 characters.
  const std::u16string name(own, kst::WideLength(own, 1023));
  // Closing comes before deleting so that the document no longer holds the file open when
  // DeleteFile is called.
  Doc(hMap)->CloseMtq(n);
  return !name.empty() && kst::DeleteFile(name) ? 1 : 0;
}

int SetUserName(HMAP hMap, int n, const char16_t* name) {
  // Numbers below 1 are refused before the lookup, so the chain is not asked for them.
  kst::TMtr* mtr = n >= 1 ? Matrix(hMap, n) : nullptr;
  return mtr ? kst::mtrapi::UserNameFromWide(*mtr, name) : 0;
}

int ColorDesc(HMAP hMap, int n, int index, MTRCOLORDESCEX* desc) {
  kst::TKestrum* doc = Doc(hMap);
  return doc ? doc->GetMtqColorDesc(n, index, desc) : 0;
}

// The item's palette (with colours: count of them, the file's palette
// resized first when the count differs) written as the file's palette,
// saved, and the item refilled from the file.
int SavePalette(HMAP hMap, const COLORREF* colours, int count, int n) {
  // Works in three stages: the given colours go into the item, the item's colours go into the
  // matrix, and the matrix is saved. With a null colour pointer the first stage is skipped, count
  // is ignored, and the palette the item holds now is what gets saved.
  kst::RMFCHAIN* item = Item(hMap, n);
  kst::TMtr* mtr = item ? item->GetMtr() : nullptr;
  if (!mtr) return 0;
  if (colours) {
    if (count != item->Colors.GetColorCount() && !kst::cntResetMtqPalette(item, colours, count)) return 0;
    if (count < 1) return 0;
    // At most 256 colours are taken, the size of the array used below. Longer input is cut and not
    // refused.
    item->Colors.InitBaseColors(colours, std::min(count, 256));
  }
  // The length is read back from the item and not taken from count, so the same code serves both
  // the path with given colours and the path without.
  const int m = std::min(item->Colors.GetColorCount(), 256);
  if (m < 1) return 0;
  COLORREF shown[256] = {};
  // The file receives the colours as GetColor returns them, which is why they are read back here
  // and the caller's array is not passed on.
  for (int i = 0; i < m; ++i) shown[i] = item->Colors.GetColor(i);
  if (!mtr->Palette(shown, m)) return 0;
  // The flag and the colours must both be in the matrix before Save, since that is the call that
  // writes them out.
  mtr->IsPalette(1);
  if (!mtr->Save(0)) return 0;
  Doc(hMap)->InitMtrChainUnit(item);
  return 1;
}

// Saves twice: once to bring the item and the file to the wanted length, and once to store the
// ramp that is then built in the item.
int TwoIntervalPalette(HMAP hMap, COLORREF first, COLORREF middle, COLORREF last, int count, int split, int n) {
  kst::RMFCHAIN* item = Item(hMap, n);
  if (!item) return 0;
  const int m = std::min(count, 256);
  // The item's and the file's palettes are made m entries long first.
  COLORREF scratch[256] = {};
  // The zero colours only stand in for a palette of m entries; MakeTwoIntervalPalette replaces
  // them below. This call also rejects m below 1, and the clamp that follows depends on that.
  if (!SavePalette(hMap, scratch, m, n)) return 0;
  // The split becomes a valid index from 0 to m - 1. For m = 16 a split of 20 becomes 15 and a
  // split of -3 becomes 0. An m of 0 would give the clamp an upper bound below its lower one,
  // which std::clamp does not allow.
  split = std::clamp(split, 0, m - 1);
  if (!item->Colors.MakeTwoIntervalPalette(first, middle, last, m, split)) return 0;
  // The ramp is copied out first because SavePalette reinitialises item->Colors from the array it
  // is given, so the source must not be the item itself.
  COLORREF shown[256] = {};
  for (int i = 0; i < m; ++i) shown[i] = item->Colors.GetColor(i);
  return SavePalette(hMap, shown, m, n);
}

// Channel k of a COLORREF, with 0 red, 1 green and 2 blue. For 0x00336699, k = 1 gives 0x66, that
// is 102.
int Channel(COLORREF c, int k) { return int((c >> (8 * k)) & 0xFFu); }

// Fills the gaps between given colours. Without interpolation a gap repeats the colour before it;
// with interpolation it becomes a ramp between its two neighbours, worked out for each channel.
int MakePalette(const COLORREF* source, COLORREF* target, int count, int interpolate) {
  if (!source || !target) return 0;
  // A count below 1 is raised to 1, so both arrays must have room for at least one entry even
  // then. Counts above 256 are cut to 256.
  const int n = std::min(std::max(count, 1), 256);
  if (!interpolate) {
    COLORREF before = 0;
    // The last given colour is carried forward, starting from black. The entries empty, A, empty,
    // B become black, A, A, B.
    for (int i = 0; i < n; ++i) before = target[i] = source[i] == kEmptyColour ? before : source[i];
    return 1;
  }
  // An empty first entry counts as black for the start of the first ramp.
  COLORREF current = source[0] == kEmptyColour ? 0 : source[0];
  for (int at = 0;;) {
    // Looks for the next given entry k after position at; what lies between the two is the gap to
    // fill.
    int k = at + 1;
    while (k < n && source[k] == kEmptyColour) ++k;
    if (k >= n) break;
    // The g empty entries ramp so that the last of them reaches entry k.
    const int g = k - at - 1;
    // Two given entries side by side leave g = 0. Skipping them also keeps the division by g below
    // from dividing by zero.
    if (g > 0) {
      double step[3];
      // The steps are signed doubles, so a channel can fall as well as rise. With red 0 at entry 0
      // and red 90 at entry 4, g is 3 and the step 30, so entries 1 to 3 get 30, 60 and 90, and
      // entry 4 keeps its own 90.
      for (int c = 0; c < 3; ++c) step[c] = double(Channel(source[k], c) - Channel(current, c)) / g;
      // Each value is computed from the start colour and not from the previous entry, so cutting
      // to whole numbers does not add up along the ramp. A step of 33.33 from 0 gives 33 and then
      // 66.
      for (int j = 1; j <= g; ++j) {
        COLORREF colour = 0;
        for (int c = 0; c < 3; ++c)
          colour |= (COLORREF(int(Channel(current, c) + step[c] * j)) & 0xFFu) << (8 * c);
        target[at + j] = colour;
      }
    }
    // Entry k is known to be given, because the search stopped on it, so it can start the next
    // ramp without another test.
    current = source[k];
    at = k;
  }
  // The ramps write only into gaps, so the given colours, entry 0 among them, are copied here
  // unchanged.
  for (int i = 0; i < n; ++i)
    if (source[i] != kEmptyColour) target[i] = source[i];
  return 1;
}

int SetDiapason(HMAP hMap, const double* limits, int count, int n) {
  kst::TMtr* mtr = Matrix(hMap, n);
  // Save runs only when the matrix accepted the limits. If Save itself fails the result is 0,
  // although the matrix in memory already has the new limits.
  return mtr && mtr->SetTopDiapason(limits, count) && mtr->Save(0) ? 1 : 0;
}

int GetDiapason(HMAP hMap, double* lowest, double* limits, int count, int n) {
  kst::TMtr* mtr = Matrix(hMap, n);
  // Everything is checked before the first write, so on a result of 0 both outputs keep what the
  // caller had in them. A count outside 1 to 256 is refused, not cut.
  if (!mtr || !lowest || !limits || count < 1 || count > 256 || !mtr->HasTopDiapason()) return 0;
  *lowest = mtr->HeightUnitToMeter(mtr->Minimum());
  // The limits are handed over as the matrix stores them; only the lowest value above is converted
  // to metres.
  std::copy_n(mtr->TopDiapason(), count, limits);
  return 1;
}

// The register is stored whenever it is given; the setter's own result
// tells only whether the system it makes is georeferenced.
int SetRegister(HMAP hMap, int n, const MAPREGISTEREX* reg, const DATUMPARAM* datum, const ELLIPSOIDPARAM* ellipsoid,
                int kind, const LOCALTRANSFORM* local) {
  kst::TMtr* mtr = Matrix(hMap, n);
  if (!mtr || !reg) return 0;
  mtr->SetRegister(reg, datum, ellipsoid, kind, local);
  return 1;
}

int ProjectionData(HMAP hMap, int n, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid, int* kind,
                   LOCALTRANSFORM* local) {
  kst::TKestrum* doc = Doc(hMap);
  return doc ? doc->GetMtqProjectionData(n, reg, datum, ellipsoid, kind, local) : 0;
}

int SouthWest(HMAP hMap, int n, double* x, double* y) {
  kst::TMtr* mtr = Matrix(hMap, n);
  // The pointers are tested because the matrix method takes references, and a null pointer must
  // not be dereferenced to make one.
  return mtr && x && y ? mtr->WhereSouthWestBlockPlane(*x, *y) : 0;
}

}  // namespace

extern "C" {

// ---- opening, creating, closing and deleting ----
KST_API HMAP mapOpenMtqUn(const WCHAR* name, int32_t mode) {
  return KST_TRY(HMAP(0), name, Handle(kst::mtrapi::OpenDocument(name, mode, true)));
}
KST_API HMAP mapOpenMtq(const char* name, int32_t mode) {
  std::u16string wide;
  // Wide fills the string as part of the condition, and the last argument then reads it.
  return KST_TRY(HMAP(0), Wide(name, wide), Handle(kst::mtrapi::OpenDocument(wide.c_str(), mode, true)));
}
KST_API void mapCloseMtq(HMAP hMap, int32_t n) { KST_TRY_VOID(Doc(hMap), Doc(hMap)->CloseMtq(n)); }
KST_API HMAP mapCreateMtqUn(const WCHAR* name, BUILDMTW* parm, const MTRPROJECTIONDATA* projection,
                            const COLORREF* palette, int32_t count) {
  return KST_TRY(HMAP(0), name && parm, Handle(CreateDocument(name, parm, projection, palette, count)));
}
KST_API HMAP mapCreateMtq(const char* name, BUILDMTW* parm, const MTRPROJECTIONDATA* projection,
                          const COLORREF* palette, int32_t count) {
  std::u16string wide;
  return KST_TRY(HMAP(0), parm && Wide(name, wide),
                 Handle(CreateDocument(wide.c_str(), parm, projection, palette, count)));
}
KST_API HMAP mapCreateMtqEx(const char* name, const void* parm, const MTRPROJECTIONDATA* projection,
                            const COLORREF* palette, int32_t count) {
  // Tested here because FromShort reads the record before mapCreateMtq makes its own checks.
  if (!parm) return 0;
  // The conversion gives a local record, so the default label that CreateDocument may set lands in
  // this copy and the caller's short record is not changed.
  BUILDMTW b = kst::mtrapi::FromShort(parm, false);
  return mapCreateMtq(name, &b, projection, palette, count);
}
KST_API int32_t mapDeleteMtq(HMAP hMap, int32_t n) { return KST_TRY(0, true, Delete(hMap, n)); }

// ---- count, numbers, names and descriptions ----
KST_API int32_t mapGetMtqCount(HMAP hMap) { return KST_TRY(0, Doc(hMap), Doc(hMap)->GetMtqCount()); }
KST_API int32_t mapGetActiveMtq(HMAP hMap) { return KST_TRY(0, Doc(hMap), Doc(hMap)->mtqChain.Current); }
KST_API int32_t mapSetActiveMtq(HMAP hMap, int32_t n) {
  // The number is stored as given, and the comma expression then yields 1. That 1 says only that
  // there is a document, not that matrix n exists.
  return KST_TRY(0, Doc(hMap), (Doc(hMap)->mtqChain.Current = n, 1));
}
KST_API const char* mapGetMtqName(HMAP hMap, int32_t n) {
  return KST_TRY(static_cast<const char*>(nullptr), true, NameAnsi(hMap, n));
}
KST_API int32_t mapGetMtqNameUn(HMAP hMap, int32_t n, WCHAR* name, int32_t size) {
  return KST_TRY(0, true, NameUn(hMap, n, name, size));
}
KST_API int32_t mapGetMtqNumberUn(HMAP hMap, const WCHAR* name) { return KST_TRY(0, true, NumberByName(hMap, name)); }
KST_API int32_t mapGetMtqNumber(HMAP hMap, const char* name) {
  std::u16string wide;
  return KST_TRY(0, Wide(name, wide), NumberByName(hMap, wide.c_str()));
}
KST_API int32_t mapGetMtqNumberByName(HMAP hMap, const char* name) { return mapGetMtqNumber(hMap, name); }
KST_API int32_t mapGetMtqDescribe(HMAP hMap, int32_t n, MTRDESCRIBE* describe) {
  return KST_TRY(0, Doc(hMap) && describe, GetRmfDescribe(&Doc(hMap)->mtqChain, n, *describe));
}
KST_API int32_t mapGetMtqDescribeUn(HMAP hMap, int32_t n, MTRDESCRIBEUN* describe) {
  return KST_TRY(0, true, DescribeUn(hMap, n, describe));
}
KST_API int32_t mapGetMtqUserNameUn(HMAP hMap, int32_t n, WCHAR* name, int32_t size) {
  kst::TMtr* mtr = n >= 1 ? Matrix(hMap, n) : nullptr;
  return mtr ? KST_TRY(0, true, kst::mtrapi::UserNameToWide(mtr->UserName(), name, size)) : 0;
}
// Hands out the matrix's own pointer, not a buffer of this module, so the text must not be used
// after the matrix is closed.
KST_API const char* mapGetMtqUserName(HMAP hMap, int32_t n) {
  kst::TMtr* mtr = n >= 1 ? Matrix(hMap, n) : nullptr;
  return mtr ? mtr->UserName() : nullptr;
}
KST_API int32_t mapSetMtqUserNameUn(HMAP hMap, int32_t n, const WCHAR* name) {
  return KST_TRY(0, true, SetUserName(hMap, n, name));
}
KST_API int32_t mapSetMtqUserName(HMAP hMap, int32_t n, const char* name) {
  std::u16string wide;
  return KST_TRY(0, Wide(name, wide), SetUserName(hMap, n, wide.c_str()));
}
KST_API int32_t mapGetMtqValueName(HMAP hMap, int32_t n, WCHAR* name, int32_t size) {
  kst::TMtr* mtr = Matrix(hMap, n);
  return mtr && name && size >= 2 ? KST_TRY(0, true, mtr->GetMtqValueName(name, size)) : 0;
}
KST_API int32_t mapGetMtqUnitName(HMAP hMap, int32_t n, WCHAR* name, int32_t size) {
  kst::TMtr* mtr = Matrix(hMap, n);
  return mtr && name && size >= 2 ? KST_TRY(0, true, mtr->GetMtqUnitName(name, size)) : 0;
}
KST_API int32_t mapSetMtqValueName(HMAP hMap, int32_t n, const WCHAR* name) {
  kst::TMtr* mtr = Matrix(hMap, n);
  return mtr && name ? KST_TRY(0, true, mtr->SetMtqValueName(name)) : 0;
}
KST_API int32_t mapSetMtqUnitName(HMAP hMap, int32_t n, const WCHAR* name) {
  kst::TMtr* mtr = Matrix(hMap, n);
  return mtr && name ? KST_TRY(0, true, mtr->SetMtqUnitName(name)) : 0;
}

// ---- view, order and shading ----
KST_API int32_t mapGetMtqView(HMAP hMap, int32_t n) { return KST_TRY(-1, Doc(hMap), Doc(hMap)->CheckMtqView(n)); }
KST_API int32_t mapSetMtqView(HMAP hMap, int32_t n, int32_t view) {
  return KST_TRY(-1, Doc(hMap), Doc(hMap)->SetMtqView(n, view));
}
KST_API int32_t mapGetMtqViewOrder(HMAP hMap, int32_t n) {
  // An order argument of -1 asks without setting, since the setter below passes only 0 or 1. A
  // negative answer is raised to 0, so a caller cannot tell a failed query from order 0.
  return KST_TRY(0, Doc(hMap), std::max(0, kst::cntRmfViewOrder(&Doc(hMap)->mtqChain, n, -1)));
}
KST_API int32_t mapSetMtqViewOrder(HMAP hMap, int32_t n, int32_t order) {
  return KST_TRY(-1, Doc(hMap), kst::cntRmfViewOrder(&Doc(hMap)->mtqChain, n, order != 0 ? 1 : 0));
}
KST_API int32_t mapChangeOrderMtqShow(HMAP hMap, int32_t from, int32_t to) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->ChangeOrderRmfShow(&Doc(hMap)->mtqChain, from, to));
}
KST_API int32_t mapGetMtqRangeScaleVisible(HMAP hMap, int32_t n, int32_t* lower, int32_t* upper) {
  return kst::mtrapi::GetRangeScale(Item(hMap, n), lower, upper);
}
KST_API int32_t mapSetMtqRangeScaleVisible(HMAP hMap, int32_t n, int32_t lower, int32_t upper) {
  return kst::mtrapi::SetRangeScale(Item(hMap, n), lower, upper);
}
KST_API int32_t mapGetMtqShadow(HMAP hMap, int32_t n) { return KST_TRY(0, Doc(hMap), Doc(hMap)->GetMtqShadow(n)); }
KST_API int32_t mapSetMtqShadow(HMAP hMap, int32_t n, int32_t mode) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->SetMtqShadow(n, mode));
}
// The limits arrive in metres and are kept in the matrix's own units, hence the conversion. They
// also move the lowest value that mapGetMtqPaletteDiapason reports, as that is read from the same
// minimum. Nothing is saved to the file here.
KST_API int32_t mapSetMtqShowRange(HMAP hMap, int32_t n, double lowest, double highest) {
  kst::TMtr* mtr = Matrix(hMap, n);
  if (!mtr) return 0;
  mtr->Minimum(mtr->HeightMeterToUnit(lowest));
  mtr->Maximum(mtr->HeightMeterToUnit(highest));
  return 1;
}
// The first argument is for values above the maximum and the second for those below the minimum,
// the reverse of the order in mapSetMtqShowRange. Only the low eight bits of each are kept, so 256
// is stored as 0.
KST_API int32_t mapSetMtqViewOutRange(HMAP hMap, int32_t n, int32_t first, int32_t second) {
  kst::TMtr* mtr = Matrix(hMap, n);
  if (!mtr) return 0;
  mtr->Addition()->ViewOutMaximum = uint8_t(first);
  mtr->Addition()->ViewOutMinimum = uint8_t(second);
  mtr->IsAddition(1);
  return 1;
}

// ---- palette and diapason ----
KST_API int32_t mapGetMtqPaletteCount(HMAP hMap, int32_t n) {
  kst::TBaseColors* c = Palette(hMap, n);
  return c ? c->GetColorCount() : 0;
}
KST_API int32_t mapGetMtqPalette(HMAP hMap, COLORREF* palette, int32_t count, int32_t n) {
  // A count above 256 is refused here, whereas mapSetMtqPalette cuts it to 256. This function and
  // the next differ only in the first flag given to CopyColours.
  return count <= 256 ? kst::mtrapi::CopyColours(Palette(hMap, n), palette, count, true, false) : 0;
}
KST_API int32_t mapGetMtqStandardPalette(HMAP hMap, COLORREF* palette, int32_t count, int32_t n) {
  return count <= 256 ? kst::mtrapi::CopyColours(Palette(hMap, n), palette, count, false, false) : 0;
}
// Changes the colours of the open item only. To keep them in the file, call mapSaveMtqPalette
// afterwards, which accepts a null palette for this purpose.
KST_API int32_t mapSetMtqPalette(HMAP hMap, const COLORREF* palette, int32_t count, int32_t n) {
  kst::TBaseColors* c = Palette(hMap, n);
  if (!c || !palette || count < 1) return 0;
  return c->InitBaseColors(palette, std::min(count, 256)) > 0 ? 1 : 0;
}
KST_API int32_t mapGetMtqBright(HMAP hMap, int32_t n) {
  kst::TBaseColors* c = Palette(hMap, n);
  return c ? c->GetBright() : 0;
}
KST_API int32_t mapGetMtqContrast(HMAP hMap, int32_t n) {
  kst::TBaseColors* c = Palette(hMap, n);
  return c ? c->GetContrast() : 0;
}
KST_API int32_t mapSetMtqBright(HMAP hMap, int32_t n, int32_t bright) {
  kst::TBaseColors* c = Palette(hMap, n);
  return c ? (c->SetBright(bright), 1) : 0;
}
KST_API int32_t mapSetMtqContrast(HMAP hMap, int32_t n, int32_t contrast) {
  kst::TBaseColors* c = Palette(hMap, n);
  return c ? (c->SetContrast(contrast), 1) : 0;
}
KST_API COLORREF mapSetMtqColor(HMAP hMap, int32_t n, int32_t index, COLORREF colour) {
  // SetMtqColor takes the colour before the index, the other way round from this function. The
  // fallback 0 is also the value of black, so it does not prove a failure.
  return KST_TRY(COLORREF(0), Doc(hMap), Doc(hMap)->SetMtqColor(n, colour, index));
}
KST_API int32_t mapGetMtqColorDescEx(HMAP hMap, int32_t n, int32_t index, MTRCOLORDESCEX* desc) {
  return KST_TRY(0, true, ColorDesc(hMap, n, index, desc));
}
KST_API int32_t mapGetMtqColorDesc(HMAP hMap, int32_t n, int32_t index, MTRCOLORDESC* desc) {
  // The lookup fills an extended record and three of its fields are copied over, so there is one
  // lookup for both record types. The caller's record stays untouched when it fails.
  MTRCOLORDESCEX d{};
  if (!desc || !KST_TRY(0, true, ColorDesc(hMap, n, index, &d))) return 0;
  desc->Color = d.Color;
  desc->Value = d.Value;
  desc->ValueTo = d.ValueTo;
  return 1;
}
KST_API int32_t mapSaveMtqPalette(HMAP hMap, const COLORREF* palette, int32_t count, int32_t n) {
  return KST_TRY(0, true, SavePalette(hMap, palette, count, n));
}
KST_API int32_t mapSetMtqTwoIntervalPalette(HMAP hMap, COLORREF first, COLORREF middle, COLORREF last,
                                            int32_t count, int32_t split, int32_t n) {
  return KST_TRY(0, true, TwoIntervalPalette(hMap, first, middle, last, count, split, n));
}
KST_API int32_t mapMakeMtqPalette(const COLORREF* source, COLORREF* target, int32_t count, int32_t interpolate) {
  return MakePalette(source, target, count, interpolate);
}
KST_API int32_t mapSetMtqPaletteDiapason(HMAP hMap, const double* limits, int32_t count, int32_t n) {
  return KST_TRY(0, true, SetDiapason(hMap, limits, count, n));
}
KST_API int32_t mapUnsetMtqPaletteDiapason(HMAP hMap, int32_t n) {
  kst::TMtr* mtr = Matrix(hMap, n);
  return mtr ? (mtr->UnsetTopDiapason(), 1) : 0;
}
KST_API int32_t mapGetMtqPaletteDiapason(HMAP hMap, double* lowest, double* limits, int32_t count, int32_t n) {
  return GetDiapason(hMap, lowest, limits, count, n);
}

// ---- file, header and projection values ----
KST_API int32_t mapGetMtqScale(HMAP hMap, int32_t n) {
  kst::TMtr* m = Matrix(hMap, n);
  // Capped before the cast, because converting a double beyond the int32_t range is undefined in
  // C++.
  return m ? int32_t(std::min(m->Scale(), 2147483647.0)) : 0;
}
KST_API int32_t mapGetMtqMeasure(HMAP hMap, int32_t n) {
  // Keeps two misses apart: -1 when there is no such item, 0 when the item is there without a
  // matrix.
  if (!Item(hMap, n)) return -1;
  kst::TMtr* m = Matrix(hMap, n);
  return m ? int32_t(m->GetMeasure()) : 0;
}
KST_API int32_t mapGetMtqAccuracy(HMAP hMap, int32_t n) {
  kst::TMtr* m = Matrix(hMap, n);
  // Limited on both sides for the cast, which then drops the fraction: 2.5 metres is returned as 2
  // and 0.5 as 0.
  return m ? int32_t(std::clamp(m->MeterInElement(), -2147483648.0, 2147483647.0)) : 0;
}
KST_API int32_t mapGetMtqFlagLocationChanged(HMAP hMap, int32_t n) {
  kst::TMtr* m = Matrix(hMap, n);
  return m ? m->GetHeader()->LocationChanged : 0;
}
KST_API int32_t mapGetMtqEdit(HMAP hMap, int32_t n) {
  kst::TMtr* m = Matrix(hMap, n);
  // The result is the tested bit itself, 0x40000000, and not 1, so callers should compare it with
  // zero.
  return m ? int32_t(m->AccessMode() & 0x40000000u) : 0;
}
KST_API int32_t mapGetMtqFileSize(HMAP hMap, int32_t n, int64_t* size) {
  kst::RMFCHAIN* item = Item(hMap, n);
  if (!item || !item->GetRmf() || !size) return 0;
  *size = KST_TRY(int64_t(0), true, item->FileLength());
  // A length of zero counts as failure, and the caller's variable has been overwritten by then.
  // When the item or its file object is missing, the variable is left alone.
  return *size > 0 ? 1 : 0;
}
KST_API int32_t mapGetMtqWidthInElement(HMAP hMap, int32_t n) {
  kst::TMtr* m = Matrix(hMap, n);
  return m ? m->Width() : 0;
}
KST_API int32_t mapGetMtqHeightInElement(HMAP hMap, int32_t n) {
  kst::TMtr* m = Matrix(hMap, n);
  return m ? m->Height() : 0;
}
KST_API int32_t mapIsMtqGeoSupported(HMAP hMap, int32_t n) {
  kst::TMtr* m = n > 0 ? Matrix(hMap, n) : nullptr;
  return m ? m->IsGeo() : 0;
}
KST_API int32_t mapWhereSouthWestMtqPlane(HMAP hMap, int32_t n, double* x, double* y) {
  return KST_TRY(0, true, SouthWest(hMap, n, x, y));
}
KST_API int32_t mapGetSouthWestMtqPlane(HMAP hMap, int32_t n, double* x, double* y) {
  return KST_TRY(0, true, SouthWest(hMap, n, x, y));
}
KST_API int32_t mapGetMtqProjectionData(HMAP hMap, int32_t n, MTRPROJECTIONDATA* data) {
  kst::TMtr* m = Matrix(hMap, n);
  return m && data ? KST_TRY(0, true, m->GetProjectionData(data)) : 0;
}
KST_API int32_t mapGetMtqProjectionDataEx(HMAP hMap, int32_t n, MAPREGISTEREX* reg) {
  // Only the register is wanted, so the other outputs are passed as null; the register itself is
  // required here.
  return reg ? KST_TRY(0, true, ProjectionData(hMap, n, reg, nullptr, nullptr, nullptr, nullptr)) : 0;
}
KST_API int32_t mapGetMtqProjectionDataPro(HMAP hMap, int32_t n, MAPREGISTEREX* reg, DATUMPARAM* datum,
                                           ELLIPSOIDPARAM* ellipsoid, int32_t* kind, LOCALTRANSFORM* local) {
  return KST_TRY(0, true, ProjectionData(hMap, n, reg, datum, ellipsoid, kind, local));
}
KST_API int32_t mapSetMtqProjectionData(HMAP hMap, int32_t n, const MAPREGISTEREX* reg) {
  // The three setters share SetRegister, and the shorter ones pass null or 0 for what their
  // callers cannot supply.
  return KST_TRY(0, true, SetRegister(hMap, n, reg, nullptr, nullptr, 0, nullptr));
}
KST_API int32_t mapSetMtqProjectionDataEx(HMAP hMap, int32_t n, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                                          const ELLIPSOIDPARAM* ellipsoid) {
  return KST_TRY(0, true, SetRegister(hMap, n, reg, datum, ellipsoid, 0, nullptr));
}
KST_API int32_t mapSetMtqProjectionDataPro(HMAP hMap, int32_t n, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                                           const ELLIPSOIDPARAM* ellipsoid, int32_t kind,
                                           const LOCALTRANSFORM* local) {
  return KST_TRY(0, true, SetRegister(hMap, n, reg, datum, ellipsoid, kind, local));
}
KST_API int32_t mapGetMtqEllipsoidParam(HMAP hMap, int32_t n, ELLIPSOIDPARAM* param) {
  kst::TMtr* m = Matrix(hMap, n);
  if (!m || !param) return 0;
  *param = *m->EllipsoidParam();
  return 1;
}
KST_API int32_t mapSetMtqEllipsoidParam(HMAP hMap, int32_t n, const ELLIPSOIDPARAM* param) {
  kst::TMtr* m = Matrix(hMap, n);
  // With an argument this overload sets the parameters, and a null return is taken as refusal. The
  // plain form in the getter above only reads them.
  return m && param && KST_TRY(0, true, m->EllipsoidParam(param) != nullptr) ? 1 : 0;
}
KST_API int32_t mapGetMtqDatumParam(HMAP hMap, int32_t n, DATUMPARAM* param) {
  kst::TMtr* m = Matrix(hMap, n);
  if (!m || !param) return 0;
  *param = *m->DatumParam();
  return 1;
}
KST_API int32_t mapSetMtqDatumParam(HMAP hMap, int32_t n, const DATUMPARAM* param) {
  kst::TMtr* m = Matrix(hMap, n);
  return m && param && KST_TRY(0, true, m->DatumParam(param) != nullptr) ? 1 : 0;
}
KST_API int32_t mapUpdateMtqDuplicates(HMAP hMap, int32_t n) {
  kst::TMtr* m = Matrix(hMap, n);
  // The matrix is saved only if the update reported success, and 1 means that both steps worked.
  // The update is given the document's own paint control.
  return m ? KST_TRY(0, true, m->UpdateDuplicates(&Doc(hMap)->GetPaintControl()) && m->Save(0) ? 1 : 0) : 0;
}

}  // extern "C"
