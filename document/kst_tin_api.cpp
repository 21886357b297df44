// The exported surface-model functions of documents (kstmap/tin.h).
#include "kstmap/tin.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "document/kst_mtlaccess.h"
#include "matrix/kst_tin.h"
#include "matrix/kst_tinchain.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"

using kst::Doc;
using kst::TINCHAIN;
using kst::TKestrum;
using kst::TTin;

namespace {

// Gives C callers the surface models of a document, named by a document handle and a model number
// counted from 1. Each exported function hands KST_TRY a failure answer, the handles and pointers
// it needs, and the call to make; the work is done by the helpers here or by the document. Item
// finds the chain entry and Model the surface model inside it. View settings and copied header
// values are read from the entry, while header setters write to the model, so a value set here
// reaches the copies when the entry is next filled from the header.
constexpr double kNoHeight = -111111.0;
constexpr int kRecordSize = 40;  // a vertex and a triangle record

// An 8-bit name in UTF-16 (at most 1023 characters; null gives "").
std::u16string Wide(const char* name) {
  std::u16string wide = name ? kst::AnsiToUtf16(name) : std::u16string();
  // The cut matches the 1023 characters that NumberByName and the document's OpenTin look at, so a
  // long name is searched for and opened in the same shortened form.
  if (wide.size() > 1023) wide.resize(1023);
  return wide;
}

// A null document becomes a null handle, which is also the failure answer of the exported open and
// create functions.
HMAP Handle(TKestrum* document) { return reinterpret_cast<HMAP>(document); }

// Null for an unknown document as well as for a number outside 1 to the model count, so one test
// of the result covers both.
TINCHAIN* Item(HMAP hMap, int n) {
  TKestrum* doc = Doc(hMap);
  return doc ? doc->GetTinChain(n) : nullptr;
}
// Points into the chain entry, which owns the model; the pointer is dead once that model is
// closed.
TTin* Model(HMAP hMap, int n) {
  TINCHAIN* item = Item(hMap, n);
  return item ? &item->Tin : nullptr;
}

// Lists a new document, destroying it when the list refuses it.
TKestrum* List(TKestrum* document) {
  // From here the list holds the document, and the caller must not delete it. On refusal it is
  // deleted here, which also closes its models.
  if (kst::DocumentList().Append(document, nullptr)) return document;
  delete document;
  return nullptr;
}

// Builds a document around one model. The document stays private until the model has opened, so a
// failed open can delete it without touching the list; listing comes last, and null is the answer
// for each failure.
TKestrum* OpenDocument(const char16_t* name, int mode) {
  TKestrum* document = new (std::nothrow) TKestrum;
  if (!document) return nullptr;
  if (!document->OpenTin(name, mode)) {
    delete document;
    return nullptr;
  }
  return List(document);
}

// The number of the first model whose file name equals name without
// regard to case, 0 when none.
int NumberByName(TKestrum& doc, const char16_t* name) {
  // Bounds the name at 1023 characters, the same limit OpenTin uses, so both agree on whether a
  // file is already held.
  const std::u16string_view wanted(name, kst::WideLength(name, 1023));
  TINCHAIN* item = doc.GetTinChainBegin();
  // Numbers start at 1, which leaves 0 free to mean not found. Both the count and the null link
  // end the walk.
  for (int i = 1; item && i <= doc.GetTinCount(); ++i, item = item->Next)
    if (kst::EqualNoCase(std::u16string_view(item->Tin.Name()), wanted)) return i;
  return 0;
}

// An empty model file, saved and closed at once: 1, or 0.
int CreateEmptyModel(const char16_t* name, const TINBUILD* build) {
  TTin work;
  if (!work.Create(name, build, nullptr, 0)) return 0;
  // The file has to be closed before returning, because the callers open it again by name straight
  // away, this time as part of a document.
  work.Close(0);
  return 1;
}

// Creating and opening are separate steps: the file is written empty first, then opened in mode 0
// like an existing one. If the second step fails the new file stays on disk.
TKestrum* CreateDocument(const char16_t* name, const TINBUILD* build) {
  return CreateEmptyModel(name, build) ? OpenDocument(name, 0) : nullptr;
}

// A file of a model that the document holds is left alone: replacing it
// would empty the file under the open model, whose item would be answered.
int CreateAndAppend(TKestrum& doc, const char16_t* name, const TINBUILD* build) {
  if (!name[0] || NumberByName(doc, name)) return 0;
  // The answer is the number OpenTin gives the new model, which is the new count since it joins at
  // the end of the chain: with two models held, the result is 3.
  return CreateEmptyModel(name, build) ? doc.OpenTin(name, 0) : 0;
}

// The wide description: the numbers of the 8-bit one, the name taken from
// the model itself, so no character is lost to the code page.
int DescribeUn(TKestrum& doc, int n, TINDESCRIBEUN& wide) {
  TINDESCRIBE d{};
  // Success here proves that model n exists, so GetTinName below cannot answer null.
  if (!doc.GetTinDescribe(n, &d)) return 0;
  // Clearing the whole structure also supplies the zero that ends the name, as at most 1023
  // characters are copied over it.
  std::memset(&wide, 0, sizeof wide);
  const char16_t* name = doc.GetTinName(n);
  const size_t length = std::min<size_t>(kst::WideLength(name), 1023);
  std::copy(name, name + length, wide.Name);
  wide.X1 = d.X1;
  wide.Y1 = d.Y1;
  wide.X2 = d.X2;
  wide.Y2 = d.Y2;
  wide.Register = d.Register;
  wide.H1 = d.H1;
  wide.H2 = d.H2;
  wide.Square = d.Square;
  wide.Length = d.Length;
  wide.UserLabel = d.UserLabel;
  wide.ModelType = d.ModelType;
  wide.Method = d.Method;
  wide.VertexCount = d.VertexCount;
  wide.TriangleCount = d.TriangleCount;
  wide.View = d.View;
  return 1;
}

// The text lies in one static buffer shared by all calls: the next call overwrites it, whichever
// document it asks about. Callers must copy the name before asking for another and must not free
// it.
const char* NameAnsi(TKestrum& doc, int n) {
  static char buffer[1024];
  return kst::mtlaccess::AnsiName(doc.GetTinName(n), buffer, sizeof buffer);
}

// A negative order asks without changing anything. TinViewOrder reports a missing model as -1,
// which is turned into 0 here, so callers see the same 0 for a missing model and for order 0.
int ViewOrder(TKestrum& doc, int n, int order) {
  const int result = doc.TinViewOrder(n, order);
  return result < 0 ? 0 : result;
}

int SetRangeScale(TINCHAIN& item, int lower, int upper) {
  // Both bounds must be positive and in order; equal bounds are allowed. For example 1000 and
  // 50000 are stored, while 50000 and 1000 are refused and leave the old range in place.
  if (lower <= 0 || upper <= 0 || lower > upper) return 0;
  item.ScaleBottom = lower;
  item.ScaleTop = upper;
  return 1;
}

int GetRangeScale(const TINCHAIN& item, int& lower, int& upper) {
  lower = item.ScaleBottom;
  upper = item.ScaleTop;
  return 1;
}

// Reads the frame copied when the entry was last filled; a frame set by SetFrame goes to the
// model's header and does not show here until the entry is refilled.
int Frame(const TINCHAIN& item, DFRAME& frame) {
  frame = DFRAME{item.X1, item.Y1, item.X2, item.Y2};
  return 1;
}

int HeightValue(const TINCHAIN& item, double& smallest, double& largest) {
  smallest = item.H1;
  largest = item.H2;
  return 1;
}

// A count the arrays have room for. The sections behind the changed one
// move with it, so the next save writes a file that reopens with the count.
int SetVertexCount(TTin& tin, int count) {
  // The product is taken in 64 bits because a large count would overflow an int: 60000000 records
  // need 2400000000 bytes. With room for 4000 bytes, 100 records pass and 101 are refused.
  if (count < 0 || int64_t(count) * kRecordSize > tin.VertexCapacity()) return 0;
  tin.VertexCount(count);
  // Marks the vertex array, and the triangle array too when there are triangles, since their place
  // depends on the vertex count.
  tin.IsVertexArray(1);
  if (tin.TriangleCount() > 0) tin.IsTriangleArray(1);
  return 1;
}

// Follows the same capacity rule as SetVertexCount, but marks just the triangle array, as the
// vertices keep their place.
int SetTriangleCount(TTin& tin, int count) {
  if (count < 0 || int64_t(count) * kRecordSize > tin.TriangleCapacity()) return 0;
  tin.TriangleCount(count);
  tin.IsTriangleArray(1);
  return 1;
}

// Writes the four sides as given, with no check of their order. The document's region is not
// recomputed here.
int SetFrame(TTin& tin, const DFRAME& frame) {
  tin.X1(frame.X1);
  tin.Y1(frame.Y1);
  tin.X2(frame.X2);
  tin.Y2(frame.Y2);
  return 1;
}

int SetHeights(TTin& tin, double smallest, double largest) {
  tin.H1(smallest);
  tin.H2(largest);
  return 1;
}

int SetRegister(TTin& tin, const MAPREGISTEREX& reg) {
  // The caller must fill in Length with the size of the structure first; any other size is refused
  // before the header is touched.
  if (reg.Length != int32_t(sizeof(MAPREGISTEREX))) return 0;
  tin.ModelRegister(&reg);
  return 1;
}

}  // namespace

extern "C" {

// ---- opening, creating, saving, closing ----

KST_API HMAP mapOpenTin(const char* name, int mode) {
  // The converted name is a temporary that lasts until the call is over, so nothing called here
  // may keep the pointer. The result is a new document holding the one model.
  return KST_TRY(HMAP(0), name, Handle(OpenDocument(Wide(name).c_str(), mode)));
}
KST_API int mapOpenTinForMap(HMAP hMap, const char* name, int mode) {
  // Adds the model to an existing document. The answer is its number, or the number it already had
  // if the same file is held.
  return KST_TRY(0, Doc(hMap) && name, Doc(hMap)->OpenTin(name, mode));
}
KST_API int mapOpenTinForMapUn(HMAP hMap, const WCHAR* name, int mode) {
  return KST_TRY(0, Doc(hMap) && name, Doc(hMap)->OpenTin(name, mode));
}
KST_API HMAP mapCreateTinUn(const WCHAR* name, const TINBUILD* build) {
  return KST_TRY(HMAP(0), name && build, Handle(CreateDocument(name, build)));
}
KST_API HMAP mapCreateTin(const char* name, const TINBUILD* build) {
  return KST_TRY(HMAP(0), name && build, Handle(CreateDocument(Wide(name).c_str(), build)));
}
KST_API int mapCreateAndAppendTin(HMAP hMap, const char* name, const TINBUILD* build) {
  return KST_TRY(0, Doc(hMap) && name && build, CreateAndAppend(*Doc(hMap), Wide(name).c_str(), build));
}
KST_API int mapCreateAndAppendTinUn(HMAP hMap, const WCHAR* name, const TINBUILD* build) {
  return KST_TRY(0, Doc(hMap) && name && build, CreateAndAppend(*Doc(hMap), name, build));
}
KST_API int mapSaveTin(HMAP hMap, int number) {
  // Writes the model to its file; counts, frames and other header values set through this
  // interface stay in memory until a save.
  return KST_TRY(0, Model(hMap, number), Model(hMap, number)->Save(0));
}
// Number 0 closes all models of the document. Closing one model lowers the numbers of those behind
// it, so numbers kept by the caller must be looked up again.
KST_API void mapCloseTin(HMAP hMap, int number) { KST_TRY_VOID(Doc(hMap), Doc(hMap)->CloseTin(number)); }
KST_API int mapCloseTinForMap(HMAP hMap, int number) {
  // The comma expression turns a call without a result into 1, so the answer says that the
  // document was found, not that a model had this number.
  return KST_TRY(0, Doc(hMap), (Doc(hMap)->CloseTin(number), 1));
}
KST_API int mapGetTinCount(HMAP hMap) { return KST_TRY(0, Doc(hMap), Doc(hMap)->GetTinCount()); }
// Moving a model renumbers those between the two places.
KST_API int mapChangeOrderTinShow(HMAP hMap, int from, int to) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->ChangeOrderTinShow(from, to));
}

// ---- description and names ----

KST_API int mapGetTinDescribe(HMAP hMap, int number, TINDESCRIBE* describe) {
  return KST_TRY(0, Doc(hMap) && describe, Doc(hMap)->GetTinDescribe(number, describe));
}
KST_API int mapGetTinDescribeUn(HMAP hMap, int number, TINDESCRIBEUN* describe) {
  return KST_TRY(0, Doc(hMap) && describe, DescribeUn(*Doc(hMap), number, *describe));
}
KST_API const char* mapGetTinName(HMAP hMap, int number) {
  // Returns text in the buffer shared by NameAnsi, so it holds until the next call; the wide form
  // below copies into the caller's own buffer instead.
  return KST_TRY_PTR(Doc(hMap), NameAnsi(*Doc(hMap), number));
}
KST_API int mapGetTinNameUn(HMAP hMap, int number, WCHAR* name, int size) {
  return KST_TRY(0, Model(hMap, number) && name,
                 kst::mtlaccess::CopyName(Model(hMap, number)->Name(), name, size));
}
KST_API int mapGetTinNumberByName(HMAP hMap, const char* name) {
  return KST_TRY(0, Doc(hMap) && name, NumberByName(*Doc(hMap), Wide(name).c_str()));
}
KST_API int mapGetTinNumberByNameUn(HMAP hMap, const WCHAR* name) {
  return KST_TRY(0, Doc(hMap) && name, NumberByName(*Doc(hMap), name));
}

// ---- view settings of the document's item ----

KST_API int mapSetTinView(HMAP hMap, int number, int view) {
  // The answer is the view just set, so hiding a model with view 0 gives the same 0 as a missing
  // model.
  return KST_TRY(0, Doc(hMap), Doc(hMap)->SetTinView(number, view));
}
KST_API int mapCheckTinView(HMAP hMap, int number) { return KST_TRY(0, Doc(hMap), Doc(hMap)->CheckTinView(number)); }
KST_API int mapSetTinViewOrder(HMAP hMap, int number, int order) {
  return KST_TRY(0, Doc(hMap), ViewOrder(*Doc(hMap), number, order));
}
KST_API int mapGetTinViewOrder(HMAP hMap, int number) {
  // The order -1 is what makes this a question: TinViewOrder stores just orders of 0 and up.
  return KST_TRY(0, Doc(hMap), ViewOrder(*Doc(hMap), number, -1));
}
KST_API int mapSetTinRangeScaleVisible(HMAP hMap, int number, int lower, int upper) {
  return KST_TRY(0, Item(hMap, number), SetRangeScale(*Item(hMap, number), lower, upper));
}
KST_API int mapGetTinRangeScaleVisible(HMAP hMap, int number, int* lower, int* upper) {
  return KST_TRY(0, Item(hMap, number) && lower && upper, GetRangeScale(*Item(hMap, number), *lower, *upper));
}

// ---- values copied into the item ----

KST_API int mapGetTinFrame(HMAP hMap, int number, DFRAME* frame) {
  return KST_TRY(0, Item(hMap, number) && frame, Frame(*Item(hMap, number), *frame));
}
KST_API int mapGetTinHeightValue(HMAP hMap, int number, double* smallest, double* largest) {
  return KST_TRY(0, Item(hMap, number) && smallest && largest,
                 HeightValue(*Item(hMap, number), *smallest, *largest));
}
KST_API int mapGetTinModelType(HMAP hMap, int number) {
  // Answers from the copy in the entry. After mapSetTinModelType the old type is still given until
  // the entry is refilled; mapGetTinMethod behaves the same way.
  return KST_TRY(0, Item(hMap, number), Item(hMap, number)->ModelType);
}
KST_API int mapGetTinMethod(HMAP hMap, int number) {
  return KST_TRY(0, Item(hMap, number), Item(hMap, number)->Method);
}

// ---- the model's header ----

KST_API int mapGetTinFileLength(HMAP hMap, int number) {
  return KST_TRY(0, Model(hMap, number), int(Model(hMap, number)->Length()));
}
KST_API int mapGetTinVertexCount(HMAP hMap, int number) {
  // Read straight from the model, so unlike the count in the description it shows a change by
  // mapSetTinVertexCount at once.
  return KST_TRY(0, Model(hMap, number), Model(hMap, number)->VertexCount());
}
KST_API int mapGetTinTriangleCount(HMAP hMap, int number) {
  return KST_TRY(0, Model(hMap, number), Model(hMap, number)->TriangleCount());
}
KST_API int mapGetTinScale(HMAP hMap, int number) {
  return KST_TRY(0, Model(hMap, number), Model(hMap, number)->ModelRegister()->Scale);
}
KST_API int mapGetTinRegister(HMAP hMap, int number, MAPREGISTEREX* reg) {
  // Copies the whole structure out, so the caller's register does not follow later changes of the
  // model.
  return KST_TRY(0, Model(hMap, number) && reg, (*reg = *Model(hMap, number)->ModelRegister(), 1));
}
KST_API int mapIsTinEdit(HMAP hMap, int number) {
  return KST_TRY(0, Model(hMap, number), Model(hMap, number)->IsTinEdit());
}
KST_API int mapSetTinUserLabel(HMAP hMap, int number, int value) {
  return KST_TRY(0, Model(hMap, number), (Model(hMap, number)->UserLabel(uint32_t(value)), 1));
}
KST_API int mapSetTinModelType(HMAP hMap, int number, int value) {
  return KST_TRY(0, Model(hMap, number), (Model(hMap, number)->ModelType(value), 1));
}
KST_API int mapSetTinMethod(HMAP hMap, int number, int value) {
  return KST_TRY(0, Model(hMap, number), (Model(hMap, number)->Method(value), 1));
}
KST_API int mapSetTinVertexCount(HMAP hMap, int number, int value) {
  return KST_TRY(0, Model(hMap, number), SetVertexCount(*Model(hMap, number), value));
}
KST_API int mapSetTinTriangleCount(HMAP hMap, int number, int value) {
  return KST_TRY(0, Model(hMap, number), SetTriangleCount(*Model(hMap, number), value));
}
KST_API int mapSetTinFrameMeters(HMAP hMap, int number, const DFRAME* frame) {
  return KST_TRY(0, Model(hMap, number) && frame, SetFrame(*Model(hMap, number), *frame));
}
KST_API int mapSetTinHeightDiapason(HMAP hMap, int number, double smallest, double largest) {
  return KST_TRY(0, Model(hMap, number), SetHeights(*Model(hMap, number), smallest, largest));
}
KST_API int mapSetTinRegister(HMAP hMap, int number, const MAPREGISTEREX* reg) {
  return KST_TRY(0, Model(hMap, number) && reg, SetRegister(*Model(hMap, number), *reg));
}

// ---- vertices and triangles ----

KST_API int mapPutTinVertex(HMAP hMap, int number, const TINVERTEX* vertex, int index) {
  // Model numbers count from 1, but record indexes count from 0, as the drawing loops over
  // triangles show. Just the document is tested here; the document answers 0 for an unknown model
  // and leaves the record pointer and index to the model.
  return KST_TRY(0, Doc(hMap), Doc(hMap)->PutTinVertex(number, vertex, index));
}
KST_API int mapGetTinVertex(HMAP hMap, int number, TINVERTEX* vertex, int index) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->GetTinVertex(number, vertex, index));
}
KST_API int mapPutTinTriangle(HMAP hMap, int number, const TINTRIANGLE* triangle, int index) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->PutTinTriangle(number, triangle, index));
}
KST_API int mapGetTinTriangle(HMAP hMap, int number, TINTRIANGLE* triangle, int index) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->GetTinTriangle(number, triangle, index));
}
KST_API int mapSetTinVertexFlags(HMAP hMap, int number, int index, const TINVERTEXFLAG* flags) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->SetTinVertexFlags(number, index, flags));
}
KST_API int mapGetTinVertexFlags(HMAP hMap, int number, int index, TINVERTEXFLAG* flags) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->GetTinVertexFlags(number, index, flags));
}
KST_API int mapSetTinTriangleFlags(HMAP hMap, int number, int index, const TINTRIANGLEFLAG* flags) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->SetTinTriangleFlags(number, index, flags));
}
KST_API int mapGetTinTriangleFlags(HMAP hMap, int number, int index, TINTRIANGLEFLAG* flags) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->GetTinTriangleFlags(number, index, flags));
}

// ---- heights ----

KST_API double mapGetSurfaceHeight(HMAP hMap, double x, double y) {
  // A failure answers kNoHeight, -111111, and not 0, because 0 is an ordinary height.
  return KST_TRY(kNoHeight, Doc(hMap), Doc(hMap)->GetSurfaceHeight(x, y));
}
KST_API double mapGetTinSurfaceHeight(HMAP hMap, int number, double x, double y) {
  return KST_TRY(kNoHeight, Doc(hMap), Doc(hMap)->GetTinSurfaceHeight(number, x, y));
}

}  // extern "C"
