/*
 * Loads sign-drawing plug-ins into a shared table of counted slots and passes paint, sample,
 * hit-test and frame calls on to them. Opening a library by name gives a slot number from 1; sign
 * records carry such a number, and each call looks the slot up by it again. The sign-table entries
 * first build an IMGCONTEXT from the paint control, then go through the ll functions, which fall
 * back to table entry 128 for painting and testing when the slot has no plug-in. Each successful
 * open needs one close, and the last close unloads the module.
 */
#include "render/kst_iml_library.h"

#include <cstring>
#include <string>

#include "foundation/kst_catalogue.h"
#include "foundation/kst_folders.h"
#include "foundation/kst_font_table.h"
#include "foundation/kst_library.h"
#include "platform/kst_text.h"
#include "render/kst_line_walker.h"
#include "render/kst_paint_metric.h"
#include "render/kst_sign_tables.h"

namespace kst {

namespace {

constexpr char kHostLibrary[] = "KESTRUM64.DLL";

std::u16string_view FileNamePart(std::u16string_view path) {
  size_t at = path.find_last_of(u"/\\");
  return at == std::u16string_view::npos ? path : path.substr(at + 1);
}

// "64" is added unless the extension (dot included) is at least six
// characters long and its fifth and sixth characters are "64".
std::u16string PluginName(std::u16string_view name) {
  // Only the file part is searched, so a dot in a folder name does not count. town.iml has the
  // extension .iml and becomes town.iml64; town.iml64 has six characters with 6 and 4 at indexes 4
  // and 5 and stays as it is.
  std::u16string_view file = FileNamePart(name);
  size_t dot = file.find_last_of(u'.');
  if (dot != std::u16string_view::npos) {
    std::u16string_view ext = file.substr(dot);
    if (ext.size() >= 6 && ext[4] == u'6' && ext[5] == u'4') return std::u16string(name);
  }
  return std::u16string(name) + u"64";
}

// Names come from classifiers (data files): an absolute path or a step up
// the folder tree is refused, so a plug-in is only ever looked for in the
// host, library and common folders.
bool SafeName(std::u16string_view name) {
  if (name.empty() || name[0] == u'/' || name[0] == u'\\') return false;
  if (name.size() >= 2 && name[1] == u':') return false;
  size_t start = 0;
  // With <= the empty part after a trailing separator gets its turn, then start is size + 1 and
  // the loop ends. Whole parts are compared, so a/../b is refused while a..b passes.
  while (start <= name.size()) {
    size_t end = name.find_first_of(u"/\\", start);
    if (end == std::u16string_view::npos) end = name.size();
    if (name.substr(start, end - start) == u"..") return false;
    start = end + 1;
  }
  return true;
}

void Report(int code, std::u16string_view name) { ErrorMessage(code, Utf16ToAnsi(name).c_str()); }

const LIBRARYLIST* Used(int number) { return Libraries().Slot(number); }

}  // namespace

TLibraryList::TLibraryList() { std::memset(slots_, 0, sizeof(slots_)); }

TLibraryList::~TLibraryList() {
  // FreeLibrary ignores the reference count, so libraries still open at the end are closed too;
  // free slots are skipped.
  for (int i = 1; i <= kLibrarySlots; ++i) FreeLibrary(i);
}

TLibraryList& Libraries() {
  static TLibraryList list;
  return list;
}

// Takes no lock. The pointer leads into the table itself and Unload zeroes that slot, so it serves
// only while a reference keeps the library loaded.
const LIBRARYLIST* TLibraryList::Slot(int number) const {
  if (number < 1 || number > kLibrarySlots) return nullptr;
  const LIBRARYLIST& s = slots_[number - 1];
  return s.Count > 0 ? &s : nullptr;
}

int TLibraryList::IsLibraryActive(int number) const {
  const LIBRARYLIST* s = Slot(number);
  return s ? s->Count : 0;
}

void* llLoadFunction(LIBRARYLIST* slot, const char* entry, int optional) {
  if (!slot || !slot->Module || !entry) return nullptr;
  void* f = xwGetProcAddress(slot->Module, entry);
  // The first missing required entry frees the module and zeroes it, so later lookups in the slot
  // return null without a second report. Name must be filled before, since the report uses it.
  if (!f && !optional) {
    Report(kErrorLibraryBad, slot->Name);
    xwFreeLibrary(slot->Module);
    slot->Module = 0;
  }
  return f;
}

int llLoadLibrary(const char16_t* name, LIBRARYLIST* slot) {
  if (!name || !slot) return 0;
  std::memset(slot, 0, sizeof(*slot));
  std::u16string wanted = PluginName(name);
  char16_t buffer[kLibraryNameLength] = {};
  auto copy = [&](std::u16string_view from) {
    size_t n = std::min(from.size(), static_cast<size_t>(kLibraryNameLength - 1));
    std::memcpy(buffer, from.data(), n * sizeof(char16_t));
    buffer[n] = 0;
  };
  copy(wanted);
  const char16_t* common = CommonRscFolderUn();
  const bool hasCommon = common && *common;
  HINSTANCE module = 0;
  // The last argument is 0 only while the common folder remains to be tried, and 1 on the final
  // attempt. The buffer carries the wanted name in and is afterwards kept as the name of the
  // loaded file.
  void* list = LoadMapLibraryEx(buffer, sizeof(buffer), module, u"imlGetImageList", hasCommon ? 0 : 1);
  if (!list && hasCommon) {
    std::u16string folder = common;
    if (!folder.empty() && folder.back() != u'/' && folder.back() != u'\\') folder += u'/';
    // Folders in the name are dropped here: signs/town.iml is first tried as signs/town.iml64,
    // then as town.iml64 directly in the common folder.
    copy(folder + std::u16string(FileNamePart(wanted)));
    list = LoadMapLibraryEx(buffer, sizeof(buffer), module, u"imlGetImageList", 1);
  }
  if (!list || !module) return 0;
  slot->Module = module;
  slot->GetImageList = reinterpret_cast<IML_IMAGELIST>(list);
  std::memcpy(slot->Name, buffer, sizeof(slot->Name));
  slot->Name[kLibraryNameLength - 1] = 0;
  slot->GetImageName = reinterpret_cast<IML_IMAGENAME>(llLoadFunction(slot, "imlGetImageName", 1));
  slot->FreeData = reinterpret_cast<IML_FREEDATA>(llLoadFunction(slot, "imlFreeData", 1));
  slot->PaintExampleEx = reinterpret_cast<IML_EXAMPLEEX>(llLoadFunction(slot, "imlPaintExampleEx", 1));
  // PaintExample is required only when PaintExampleEx is absent. From here on each lookup depends
  // on Module, which a failed one has zeroed after unloading.
  if (!slot->PaintExampleEx)
    slot->PaintExample = reinterpret_cast<IML_EXAMPLE>(llLoadFunction(slot, "imlPaintExample", 0));
  if (slot->Module) slot->GetImageBorder = reinterpret_cast<IML_BORDER>(llLoadFunction(slot, "imlGetImageBorder", 0));
  if (slot->Module) slot->PaintImage = reinterpret_cast<IML_PAINT>(llLoadFunction(slot, "imlPaintImage", 0));
  if (slot->Module) slot->TestVisible = reinterpret_cast<IML_TEST>(llLoadFunction(slot, "imlTestVisible", 0));
  if (slot->Module) slot->CloseLibrary = reinterpret_cast<IML_CLOSE>(llLoadFunction(slot, "imlCloseGisLibrary64", 0));
  if (!slot->Module) {
    std::memset(slot, 0, sizeof(*slot));
    return 0;
  }
  slot->Count = 1;
  return 1;
}

int TLibraryList::OpenLibrary(const char16_t* name) {
  if (!name || !SafeName(name)) return 0;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // An open library gains a reference without being loaded again, so this works even with all 64
  // slots in use.
  if (int n = Find(PluginName(name))) {
    ++slots_[n - 1].Count;
    return n;
  }
  if (count_ >= kLibrarySlots) return 0;
  LIBRARYLIST scratch;
  if (!llLoadLibrary(name, &scratch)) return 0;
  // Searched again under the name as loaded, which may differ from the one looked up above. A
  // match keeps the existing slot, and the extra load is given back.
  if (int n = Find(scratch.Name)) {
    ++slots_[n - 1].Count;
    xwFreeLibrary(scratch.Module);
    return n;
  }
  int free = 0;
  for (int i = 0; i < kLibrarySlots && !free; ++i)
    if (slots_[i].Count == 0) free = i + 1;
  if (!free) {
    xwFreeLibrary(scratch.Module);
    return 0;
  }
  LIBRARYLIST& slot = slots_[free - 1];
  slot = scratch;
  // Until count_ is raised below, failures clear the slot by hand: Unload would call the plug-in's
  // close entry without a successful open and lower count_ for a slot that was never counted.
  auto open = reinterpret_cast<IML_OPEN>(xwGetProcAddress(slot.Module, "imlOpenGisLibrary64"));
  if (!open) {
    Report(kErrorLibraryBad, slot.Name);
    xwFreeLibrary(slot.Module);
    std::memset(&slot, 0, sizeof(slot));
    return 0;
  }
  int accepted = 0;
  const char* shell = ShellFolder();
  // The host library is offered by full path first, then by bare name: with a shell folder of
  // /opt/kst the first call gets /opt/kst/ followed by kHostLibrary. A plug-in that accepts
  // neither is unloaded.
  if (shell && *shell) {
    std::string host = shell;
    if (host.back() != '/' && host.back() != '\\') host += '/';
    accepted = open((host + kHostLibrary).c_str());
  }
  if (!accepted) accepted = open(kHostLibrary);
  if (!accepted) {
    ErrorMessage(kErrorFileNotFound, kHostLibrary);
    xwFreeLibrary(slot.Module);
    std::memset(&slot, 0, sizeof(slot));
    return 0;
  }
  slot.ImageList = slot.GetImageList();
  ++count_;
  return free;
}

// Needs a used slot and the lock held. The close entry runs first because its code lives in the
// module freed next; zeroing the slot sets Count to 0, which makes it free for another open.
void TLibraryList::Unload(LIBRARYLIST& slot) {
  if (slot.CloseLibrary) slot.CloseLibrary();
  if (slot.Module) xwFreeLibrary(slot.Module);
  std::memset(&slot, 0, sizeof(slot));
  --count_;
}

void TLibraryList::CloseLibrary(HRSC rsc, int number) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (number < 1 || number > kLibrarySlots) return;
  LIBRARYLIST& slot = slots_[number - 1];
  if (slot.Count <= 0) return;
  // Runs on each close, not only the last, and before a possible unload takes the entry away. A
  // Count of 2 then drops to 1 and the library stays; at 1 it is unloaded.
  if (slot.FreeData) slot.FreeData(rsc);
  if (slot.Count == 1) Unload(slot);
  else --slot.Count;
}

void TLibraryList::CloseLibrary(HRSC rsc, const char16_t* name) {
  if (!name) return;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // The numbered overload takes the lock again, which the recursive mutex allows. Holding it
  // across both steps keeps the slot from changing hands after Find.
  if (int n = Find(PluginName(name))) CloseLibrary(rsc, n);
}

// The used slot whose loaded file has the name's file name, ignoring case
// (names are bare or relative, so the file name is what tells them apart).
int TLibraryList::Find(std::u16string_view name) const {
  for (int i = 0; i < kLibrarySlots; ++i)
    if (slots_[i].Count > 0 && EqualNoCase(FileNamePart(slots_[i].Name), FileNamePart(name))) return i + 1;
  return 0;
}

void TLibraryList::FreeLibrary(int number) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (number < 1 || number > kLibrarySlots || slots_[number - 1].Count <= 0) return;
  Unload(slots_[number - 1]);
}

const char* TLibraryList::GetImageName(int number, int first, int second) const {
  const LIBRARYLIST* s = Slot(number);
  return s && s->GetImageName ? s->GetImageName(first, second) : nullptr;
}

int llOpenLibrary(const char16_t* name) { return Libraries().OpenLibrary(name); }
int llIsLibraryActive(int number) { return Libraries().IsLibraryActive(number); }

int llPaintImage(int number, int code, const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context) {
  const LIBRARYLIST* s = Used(number);
  if (s && s->PaintImage) return s->PaintImage(code, data, parameters, context);
  // Without a plug-in, entry 128 draws the figure from a two-word record, and the answer is still
  // 0.
  if (context && context->Control) {
    const uint32_t line[2] = {0, 260};
    const SignTable& table = context->Kind == 3 ? FillFunc : MainFunc;
    table[128](context->Control, data, reinterpret_cast<const char*>(line), context->Scale);
  }
  return 0;
}

int llPaintExample(int number, int code, const char* parameters, const IMGCONTEXT* context, HRSC rsc,
                   void* semantics) {
  const LIBRARYLIST* s = Used(number);
  if (!s) return 0;
  if (s->PaintExampleEx) return s->PaintExampleEx(code, parameters, context, rsc, semantics);
  if (s->PaintExample) return s->PaintExample(code, parameters, context);
  return 0;
}

int llTestVisible(int number, int code, const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context) {
  const LIBRARYLIST* s = Used(number);
  if (s && s->TestVisible) return s->TestVisible(code, data, parameters, context);
  if (!context) return 0;
  // Mirrors the painting fallback, so a figure drawn through entry 128 is also hit through it;
  // here the entry's own answer is returned.
  const uint32_t line[2] = {0, 260};
  return TestTable[128](context->Control, data, reinterpret_cast<const char*>(line), context->Scale);
}

int llGetImageBorder(int number, int code, const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context,
                     FRAME* border) {
  const LIBRARYLIST* s = Used(number);
  return s && s->GetImageBorder ? s->GetImageBorder(code, data, parameters, context, border) : 0;
}

void* llGetImageList(int number) {
  const LIBRARYLIST* s = Used(number);
  return s && s->GetImageList ? s->GetImageList() : nullptr;
}

int llGetSemanticFlag(int number, int64_t code) {
  const LIBRARYLIST* s = Used(number);
  if (!s || !s->ImageList) return 0;
  // The list has an int32 count at byte 4 and 48-byte entries from byte 8, so entry 2 starts at 8
  // + 96 = 104. An entry begins with its 8-byte code and a pointer to a description, whose 16-bit
  // flag lies at byte 8. A match with a null description is passed over, and 0 means either a flag
  // of 0 or no match.
  const auto* list = static_cast<const uint8_t*>(s->ImageList);
  int32_t count;
  std::memcpy(&count, list + 4, 4);
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* entry = list + 8 + static_cast<size_t>(i) * 48;
    int64_t c;
    const uint8_t* description;
    std::memcpy(&c, entry, 8);
    std::memcpy(&description, entry + 8, 8);
    if (c == code && description) {
      int16_t flag;
      std::memcpy(&flag, description + 8, 2);
      return flag;
    }
  }
  return 0;
}

// ---- Sign-table entries ------------------------------------------------------

bool LibrarySignFits(const char* parameters, size_t length) {
  if (!parameters || length < sizeof(IMGLIBRARY)) return false;
  IMGLIBRARY head;
  std::memcpy(&head, parameters, sizeof(head));
  // Lengths are checked from the outside in, so each read stays within bytes already accounted
  // for: the head against length, then the image list against what the head leaves. The lower
  // bound on head.Length also keeps rest from wrapping below zero. A head alone passes.
  if (head.Length < sizeof(IMGLIBRARY) || head.Length > length) return false;
  size_t rest = head.Length - sizeof(IMGLIBRARY);
  if (rest == 0) return true;
  if (rest < sizeof(IMGDRAW)) return false;
  IMGDRAW draw;
  std::memcpy(&draw, parameters + sizeof(IMGLIBRARY), sizeof(draw));
  return draw.Length >= sizeof(IMGDRAW) && draw.Length <= rest;
}

namespace {

// The context of a call: picture size, scale and factors of the paint
// control; the view here is never turned and its scale ratio is 1.
IMGCONTEXT Context(TPaintMetric* metric, int kind, HDC dc, bool device, float scale) {
  IMGCONTEXT c{};
  c.Length = sizeof(IMGCONTEXT);
  c.Kind = kind;
  c.Hdc = dc;
  c.Control = metric;
  PictureView pic;
  ScreenPicture(metric, &pic);
  const int32_t* size = metric->GetDrawSize();
  // Width and height fall back separately to the control's draw size when the screen picture gives
  // 0.
  c.PictureWidth = pic.Width ? pic.Width : size[0];
  c.PictureHeight = pic.Height ? pic.Height : size[1];
  c.Scale = scale;
  // Pixels per metre over 1000000 gives pixels per micrometre: 4000 per metre becomes 0.004.
  c.HorFactor = device ? metric->GetDeviceFactorX() : HorPixelInMeter / 1000000.0;
  c.VerFactor = device ? metric->GetDeviceFactorY() : VerPixelInMeter / 1000000.0;
  c.TurnCos = 1.0;
  c.ViewScale = 1.0;
  return c;
}

const char* ImageParameters(const IMGLIBRARY* sign) {
  return sign->Length > sizeof(IMGLIBRARY) ? reinterpret_cast<const char*>(sign) + sizeof(IMGLIBRARY) : nullptr;
}

}  // namespace

int CallVisual(void* context, const POLYDATAEX* data, const char* parameters, float scale) {
  auto* metric = static_cast<TPaintMetric*>(context);
  if (!metric || !parameters) return 0;
  const auto* sign = reinterpret_cast<const IMGLIBRARY*>(parameters);
  IMGCONTEXT c = Context(metric, 1, metric->Dib().DrawDC(), false, scale);
  return llPaintImage(sign->Number, sign->Code, data, ImageParameters(sign), &c);
}

int pmetCallPaint(void* context, const POLYDATAEX* data, const char* parameters, float scale) {
  auto* metric = static_cast<TPaintMetric*>(context);
  if (!metric || !parameters) return 0;
  const auto* sign = reinterpret_cast<const IMGLIBRARY*>(parameters);
  // The kind is held at 3 or above: a visual type of 1 becomes 3, while 5 stays 5.
  IMGCONTEXT c = Context(metric, std::max(3, metric->GetVisualType()), metric->GetCurrentDC(), true, scale);
  return llPaintImage(sign->Number, sign->Code, data, ImageParameters(sign), &c);
}

int TestCallVisual(void* context, const POLYDATAEX* data, const char* parameters, float scale) {
  auto* metric = static_cast<TPaintMetric*>(context);
  if (!metric) return 0;
  const uint32_t line[2] = {0, 260};
  if (!parameters) return TestTable[128](context, data, reinterpret_cast<const char*>(line), scale);
  const auto* sign = reinterpret_cast<const IMGLIBRARY*>(parameters);
  IMGCONTEXT c = Context(metric, 0, 0, false, scale);
  return llTestVisible(sign->Number, sign->Code, data, ImageParameters(sign), &c);
}

int CallExample(TPaintMetric* metric, const IMGLIBRARY* sign, float scale, int device, HRSC rsc, void* semantics) {
  if (!metric || !sign) return 0;
  // The device flag switches three things together: kind 3 with the current device context and
  // device factors, or kind 1 with no device context and screen factors.
  IMGCONTEXT c = Context(metric, device ? 3 : 1, device ? metric->GetCurrentDC() : 0, device != 0, scale);
  return llPaintExample(sign->Number, sign->Code, ImageParameters(sign), &c, rsc, semantics);
}

namespace {

// The frame of an image at its base point in a picture of the given size
// and pixels per micrometre; false when the plug-in cannot tell.
bool ImageFrameAt(TPaintMetric* metric, const IMGLIBRARY* sign, int picture, double factor, FRAME* frame) {
  const LIBRARYLIST* s = Used(sign->Number);
  if (!s || !s->GetImageBorder) return false;
  // One part with one point at 0, 0 makes the frame relative to the base point. The record points
  // at these locals, so it is good only for this call.
  DRAWPOINT point{0, 0};
  int32_t one = 1;
  POLYDATAEX data{};
  data.Points = &point;
  data.PolyCounts = &one;
  data.Count = 1;
  data.Height = -111111.0f;
  IMGCONTEXT c{};
  c.Length = sizeof(IMGCONTEXT);
  c.Kind = 1;
  c.Control = metric;
  c.PictureWidth = c.PictureHeight = picture;
  c.Scale = 1.0f;
  c.HorFactor = c.VerFactor = factor;
  c.TurnCos = 1.0;
  c.ViewScale = 1.0;
  *frame = FRAME{0, 0, 0, 0};
  return s->GetImageBorder(sign->Code, &data, ImageParameters(sign), &c, frame) != 0;
}

}  // namespace

int llGetImageFrame(const IMGLIBRARY* sign, FRAME* frame) {
  // The plug-in sees a null Control here. At 0.003 pixels per micrometre an image 10000
  // micrometres wide spans 30 pixels.
  return sign && frame && ImageFrameAt(nullptr, sign, 1000, 3000.0 / 1000000.0, frame) ? 1 : 0;
}

int llGetImageSize(TPaintMetric* metric, const IMGLIBRARY* sign, IMAGESIZE* size) {
  if (!sign || !size) return 0;
  const LIBRARYLIST* s = Used(sign->Number);
  if (!s || !s->GetImageBorder) return 0;
  FRAME frame{0, 0, 0, 0};
  // A factor of 1.0 makes one pixel one micrometre, so the frame needs no conversion. The size is
  // cleared even when the plug-in gives no frame, but stays untouched when the slot has no border
  // entry.
  bool known = ImageFrameAt(metric, sign, 30000, 1.0, &frame);
  std::memset(size, 0, sizeof(*size));
  if (!known) return 0;
  auto* words = reinterpret_cast<uint8_t*>(size);
  // A frame with X from -500 to 700 and Y from -300 to 400 gives 500, 300, 700, 1200: the base
  // point's offsets, then height before width. They are written from byte 8 on; the bytes before
  // stay 0.
  const int32_t values[4] = {-frame.X1, -frame.Y1, frame.Y2 - frame.Y1, frame.X2 - frame.X1};
  std::memcpy(words + 8, values, sizeof(values));
  return 1;
}

}  // namespace kst
