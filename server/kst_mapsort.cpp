// Sorting a data set on the server: a temporary connection of its own
// carries the request and the server's progress records.
#include <cstring>

#include "foundation/kst_messages.h"
#include "platform/kst_window.h"
#include "server/kst_mapsocket.h"
#include "server/kst_server_settings.h"

using namespace kst;

namespace {

constexpr int32_t kCommandSort = 131;
constexpr int kStatusNoLibrary = 60107;
constexpr int kProgressFirst = 0x585, kProgressLast = 0x588;

}  // namespace

// Runs the sorting over a second connection to the same server, so that the stream of progress
// records does not mix with the replies of this socket. Gives 0 when the request could not be made
// or the stream broke, the server's own negative code when its first reply refuses, and otherwise
// 1, except that a window stopping the run gives 0.
int TMapSocket::MapSorting(HWND window, int mode, SortProgress callback, intptr_t user, int32_t handle) {
  if (socket_ < 0 || handle == 0) return 0;
  TMapSocket temporary;
  if (!temporary.Open(host_, port_, isName_, 1)) return 0;
  int logged = 0;
  // The second connection logs in the way this one did. The stored login keeps the user name at
  // its start and the password key 32 bytes in; the stack copy of the key is wiped before the
  // outcome is looked at.
  if (loginKind_ == 1) {
    logged = temporary.RegisterSystemUser(1, 0, 1);
  } else {
    TMCUSERPARM data{};
    std::memcpy(data.UserName, login_.Data, sizeof data.UserName);
    std::memcpy(data.Password, login_.Data + 32, sizeof data.Password);
    logged = temporary.RegisterUser(&data, 0, 1);
    WipeKey(data.Password, sizeof data.Password);
  }
  if (!logged) {
    temporary.Close(1);
    return 0;
  }
  TMCRECORD record;
  record.Prepare(kCommandSort, kRecordHead);
  record.Arg1 = handle;
  record.Arg2 = 1;
  record.Arg3 = mode;
  int result = 0;
  if (!temporary.Send(&record)) {
    Report(kErrorNotSent, "MapSorting");
    temporary.Close(0);
    return 0;
  }
  TMCRECORD reply{};
  const int received = temporary.RecvSize(&reply, kRecordHead, 0);
  if (received != kRecordHead || reply.Ident != kRecordIdent) {
    Report(kErrorBadReply, "MapSorting");
    temporary.Close(0);
    return 0;
  }
  if (reply.Status != 0) {
    Report(reply.Status, reply.Status == kStatusNoLibrary ? "Quillon:zelmond.dll" : "MapSorting");
    temporary.Close(1);
    return 0;
  }
  // After a negative answer no progress records are read and no closing notice is given.
  if (reply.Arg4 < 0) {
    temporary.Close(1);
    return reply.Arg4;
  }
  bool notice = true;
  TMCRECORD step{};
  for (;;) {
    step.Arg4 = 0;
    if (temporary.RecvSize(&step, kRecordHead, 1) != kRecordHead) {
      result = 0;
      break;
    }
    if (step.Ident != kRecordIdent) {
      // The stream cannot be followed further.
      Report(kErrorBadReply, "MapSorting");
      result = 0;
      break;
    }
    if (step.Status != 0) {
      Report(step.Status, "MapSorting");
      result = 1;
      break;
    }
    const int message = step.Arg4;
    if (message < 0) {
      result = 1;
      break;
    }
    // The callback takes precedence over the window. With neither, the loop reads on until the
    // server sends a negative message, a status or a broken record.
    if (callback) {
      const int answer = callback(user, message, step.Arg3, step.Arg2);
      if (answer == -1 || answer == message) {
        result = 1;
        break;
      }
    } else if (window) {
      // A window gets messages 0x585 to 0x588; a 0x589, for instance, ends the loop with 1.
      if (message >= kProgressFirst && message <= kProgressLast) {
        const LRESULT answer = SendMessageTo(window, static_cast<UINT>(message), static_cast<WPARAM>(step.Arg3),
                                             static_cast<LPARAM>(step.Arg2));
        if (answer == message) {
          result = 0;
          notice = false;
          break;
        }
      } else {
        result = 1;
        break;
      }
    }
  }
  // The closing notice carries 100 and Arg2 of the last record, or 0 if none came.
  if (notice) {
    if (callback) callback(user, -1, 100, step.Arg2);
    else if (window) SendMessageTo(window, kProgressFirst, 100, static_cast<LPARAM>(step.Arg2));
  }
  temporary.Close(1);
  return result;
}
