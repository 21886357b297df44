// The coordinate-system check of a raster or matrix added to a document
// that shows a vector map: the user is asked (while messages are enabled)
// whether the file is to be transformed into the document's system, a
// sibling library rewrites it, and the chain item is re-opened on the
// result. The second check warns when a height matrix of another matrix
// kind joins the ones shown.
#include <cstring>
#include <string>

#include "document/kst_mapcontrol.h"
#include "document/kst_rmfcheck.h"
#include "foundation/kst_catalogue.h"
#include "foundation/kst_library.h"
#include "foundation/kst_messages.h"
#include "geodesy/kst_translate.h"
#include "platform/kst_text.h"
#include "raster/kst_rmf.h"
#include "raster/kst_rmf_format.h"
#include "raster/kst_rmflist.h"

namespace kst {

namespace {

constexpr int kStyleYesNoCancel = 0x2023;
constexpr int kStyleOkCancel = 0x2021;
constexpr int kStyleInformation = 0x2040;
constexpr int kReplyCancel = 2;
constexpr int kReplyNo = 7;
constexpr size_t kMaxText = 1024;
constexpr size_t kMaxCheckName = 1023;

using RasterReform = int32_t (*)(HWND, const char16_t*, char16_t*, MAPREGISTEREX*, DATUMPARAM*, ELLIPSOIDPARAM*);
using MatrixReform = int32_t (*)(HWND, const char16_t*, intptr_t, MAPREGISTEREX*, DATUMPARAM*, ELLIPSOIDPARAM*);

// caption is a number in the text catalogue, while text is already composed. The text is cut to
// 1023 characters, which leaves room for the terminator within kMaxText; a long file name can thus
// lose the end of the question.
int Ask(int caption, const std::u16string& text, int style) {
  std::u16string cut = text.substr(0, kMaxText - 1);
  return ShowMessageBox(0, cut.c_str(), _alltext2(caption), style);
}

std::u16string Text(int number) { return _alltext2(number); }

// The document's coordinate system as the sibling libraries take it.
struct DocumentSystem {
  MAPREGISTEREX reg{};
  DATUMPARAM datum{};
  ELLIPSOIDPARAM ellipsoid{};
};

}  // namespace

// Answers 0 when the item has no file, the user cancels or the file cannot be opened again; 1 when
// the file stays in its own system; 2 for a matrix with a GetHWCS value, which is left alone; -1
// when the file was transformed and the item re-opened on the result.
int TMapControl::CheckMapTypeRmf(RMFCHAIN* item) {
  TRmf* rmf = item ? item->GetRmf() : nullptr;
  if (!rmf) return 0;
  const uint32_t label = rmf->Label();
  const bool raster = label == kLabelRsw;
  const bool matrix = label == kLabelMtw || label == kLabelMtwSqlite || label == kLabelMtq;
  // A transformation is considered only if every one of these conditions holds. Otherwise the
  // answer is 1 at once, with no question and the file still open.
  if (!mainMap.IsOpen() || !rmf->IsRmfLocal() || !(rmf->AccessMode() & 0x40000000u) || !mainMap.IsGeo() ||
      !rmf->IsGeo() || label == kLabelRswTiff || !(raster || matrix))
    return 1;
  MAPREGISTEREX reg{};
  DATUMPARAM datum{};
  ELLIPSOIDPARAM ellipsoid{};
  LOCALTRANSFORM local{};
  int kind = 0;
  if (!rmf->GetRegister(&reg, &datum, &ellipsoid, &kind, &local)) return 1;
  TTranslate own;
  if (!own.SetProjection(&reg, &datum, &ellipsoid, kind, &local)) return 1;
  TTranslate* document = paintControl.GetTranslate();
  // A comparison result of 0 counts as the same system, so there is nothing to transform.
  if (!document || own.CompareProjection(*document) == 0) return 1;

  DocumentSystem target;
  target.reg.Length = sizeof target.reg;
  document->GetProjection(&target.reg, &target.datum, &target.ellipsoid);
  // The name and the access mode are copied while the file is open, because both are needed to
  // open the item again after Close.
  const std::u16string name(rmf->Name(), WideLength(rmf->Name(), kMaxCheckName));
  const uint32_t mode = rmf->AccessMode();
  // With messages disabled the questions below are skipped and the transformation goes ahead as if
  // the user had agreed.
  const bool messages = IsMessageEnable() != 0;

  if (raster) {
    if (messages) {
      const int reply = Ask(108, Text(109) + name + Text(110), kStyleYesNoCancel);
      if (reply == kReplyCancel) return 0;
      if (reply == kReplyNo) return 1;
    }
    HINSTANCE library = 0;
    auto entry = reinterpret_cast<RasterReform>(
        LoadMapLibrary(u"PESTRIL64.DLL", library, u"RswProjectionReformingExUn", 1));
    // The entry point is looked up before the file is closed, so a library that cannot be used
    // leaves the item open and unchanged.
    if (!entry) return 1;
    char16_t result[1024] = {};
    // The file is released first because the library works on it by name.
    rmf->Close(0);
    const int done = entry(NoticeWindow(), name.c_str(), result, &target.reg, &target.datum, &target.ellipsoid);
    xwFreeLibrary(library);
    result[1023] = 0;
    // After a failure, or when no result name was given, the original name is used. The item is
    // thus opened again whatever the library answered.
    const std::u16string opened = done && result[0] ? std::u16string(result) : name;
    if (!item->Open(opened.c_str(), mode, kRmfItemRaster)) {
      ReportError(0, kRmfErrorOpen, opened.c_str(), nullptr);
      return 0;
    }
    if (!done) {
      if (IsMessageEnable()) Ask(108, Text(111) + opened, kStyleInformation);
      return 1;
    }
    return -1;
  }

  if (rmf->GetHWCS()) return 2;
  if (messages) {
    const int reply = Ask(101, Text(104) + name + Text(105), kStyleYesNoCancel);
    if (reply == kReplyCancel) return 0;
    if (reply == kReplyNo) return 1;
  }
  HINSTANCE library = 0;
  // This entry takes no buffer for a result name, unlike the raster one, so the item is opened
  // again under its old name.
  auto entry =
      reinterpret_cast<MatrixReform>(LoadMapLibrary(u"GRUNDEL64.DLL", library, u"MtwProjectionReformingUn", 1));
  if (!entry) return 1;
  rmf->Close(0);
  const int done = entry(NoticeWindow(), name.c_str(), 0, &target.reg, &target.datum, &target.ellipsoid);
  xwFreeLibrary(library);
  // label was read before Close and still tells a kLabelMtq file, opened as 2, from the other
  // matrices, opened as 1.
  if (!item->Open(name.c_str(), mode, label == kLabelMtq ? 2 : 1)) {
    ReportError(0, kRmfErrorOpen, name.c_str(), nullptr);
    return 0;
  }
  if (!done) {
    if (IsMessageEnable()) Ask(106, Text(107) + name, kStyleInformation);
    return 1;
  }
  return -1;
}

int CheckMtrTypeRmf(RMFCHAIN* item, int kind) {
  if (!item) return 0;
  if (kind == 0 || kind == -1) return 1;
  TRmf* rmf = item->GetRmf();
  if (!rmf) return 0;
  // A file with type 0 matches kind 1 without a question, but against kind 2 it counts as 1 and
  // the user is asked.
  const int own = rmf->MtrType() == 0 ? 1 : rmf->MtrType();
  if (own == kind) return 1;
  if (!IsMessageEnable()) return 1;
  return Ask(101, Text(112), kStyleOkCancel) == kReplyCancel ? 0 : 1;
}

}  // namespace kst
