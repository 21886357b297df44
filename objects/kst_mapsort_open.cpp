// Sorting and recoding a map named by the caller.
#include <string>

#include "foundation/kst_messages.h"
#include "objects/kst_mapsort.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_mapexcode.h"
#include "vectormap/kst_mapstorage.h"

namespace kst {
namespace {

constexpr uint32_t kOpenForReading = 0x80000000u;
constexpr int kErrNotOpened = 60006;

// Message boxes off for the life of the object, then as they were.
class MessagesOff {
 public:
  explicit MessagesOff(bool on) : on_(on) {
    if (on_) previous_ = SetMessageEnable(0);
  }
  ~MessagesOff() {
    if (on_) SetMessageEnable(previous_);
  }
  MessagesOff(const MessagesOff&) = delete;
  MessagesOff& operator=(const MessagesOff&) = delete;

 private:
  bool on_;
  int previous_ = 1;
};

class ExclusiveOn {
 public:
  ExclusiveOn() : previous_(GetExclusiveAccess()) { SetExclusiveAccess(1); }
  ~ExclusiveOn() { SetExclusiveAccess(previous_); }
  ExclusiveOn(const ExclusiveOn&) = delete;
  ExclusiveOn& operator=(const ExclusiveOn&) = delete;

 private:
  int previous_;
};

}  // namespace

int SortMapByName(const char16_t* name, const MapSortRequest& request, bool alwaysRebuild, bool messagesOff) {
  if (!name) return 0;
  MessagesOff quiet(messagesOff);
  const bool rebuild = alwaysRebuild || request.resultName;
  TMap map;
  if (!map.OpenData(name, request.resultName ? kOpenForReading : 0)) {
    SetSortError(request, kErrNotOpened, name);
    return 0;
  }
  const int result = rebuild ? map.MapSortingEx(request.window, request.mode, request.call, request.parm,
                                                request.resultName, request.resultSize, request.format,
                                                request.passwordMode, request.password, request.error,
                                                request.message, request.messageSize)
                             : map.MapSorting(request.window, request.mode, request.call, request.parm,
                                              request.format, request.passwordMode, request.password);
  map.CloseData();
  return result;
}

int SortMapByAnsiName(const char* name, int mode, SORTINGCALL call, void* parm, char* result, int resultSize,
                      bool messagesOff) {
  if (!name) return 0;
  const std::u16string wide = AnsiToUtf16(std::string(name).substr(0, 1023));
  char16_t sorted[1024] = {};
  MapSortRequest request;
  request.mode = mode;
  request.call = call;
  request.parm = parm;
  if (result && resultSize > 0) {
    request.resultName = sorted;
    request.resultSize = int(sizeof(sorted));
  }
  const int done = SortMapByName(wide.c_str(), request, true, messagesOff);
  if (done && result && resultSize > 0) {
    const std::string ansi = Utf16ToAnsi(sorted);
    const size_t n = std::min(ansi.size(), size_t(resultSize) - 1);
    ansi.copy(result, n);
    result[n] = 0;
  }
  return done;
}

int RecodeMapByName(const char16_t* name) {
  if (!name) return 0;
  MessagesOff quiet(true);
  ExclusiveOn exclusive;
  TMap map;
  if (!map.OpenMap(name, 0, nullptr, 0, 0)) return 0;
  TMapExcode table;
  table.CheckCodeList(&map);
  if (TMapRsc* rsc = map.GetResource()) map.RscState(rsc->Mode());
  map.CloseData();
  return 1;
}

int RecodeMapByAnsiName(const char* name) {
  if (!name) return 0;
  return RecodeMapByName(AnsiToUtf16(std::string(name).substr(0, 1023)).c_str());
}

}  // namespace kst
