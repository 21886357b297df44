// The map server's user list, the copy right of a data set, the use count
// of a data handle and the geodatabase's state, formats and groups.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kst_text.h"
#include "server/kst_mapsocket.h"

using namespace kst;

namespace {

enum : int32_t {
  kCommandUserList = 17,
  kCommandGeoDB = 136,
  kCommandGeoDBFormats = 139,
  kCommandGeoDBGroups = 140,
  kCommandCopyEnabled = 176,
  kCommandAddRef = 501,
  kCommandRelease = 502,
};
constexpr int kPiece = 262144;
constexpr size_t kLocalChars = 1023;

}  // namespace

int TMapSocket::GetServerUsersListInXml(const char16_t* localFile, int* error) {
  const size_t n = localFile ? WideLength(localFile, kLocalChars) : 0;
  if (n == 0) {
    if (error) *error = 60040;
    return 0;
  }
  char16_t name[kLocalChars + 1] = {};
  std::memcpy(name, localFile, n * 2);
  return ReadFile(nullptr, name, static_cast<int>(sizeof name), error, kCommandUserList);
}

int TMapSocket::IsCopyDataEnabled(const char16_t* name, int word, int* error) {
  auto fail = [&](int code) {
    if (error && code) *error = code;
    return 0;
  };
  if (!name) return 0;
  if (serverBuild_ <= 0x60300) return fail(60032);
  const std::u16string alias = ServerAliasPart(name);
  if (alias.empty()) return fail(60040);
  if (socket_ < 0) return 0;
  const size_t chars = std::min<size_t>(alias.size(), 1023);
  std::vector<uint8_t> record(std::max<size_t>(kRecordSize, (kRecordHead + (chars + 1) * 2) & ~size_t{1}), 0);
  std::memcpy(record.data() + kRecordHead, alias.data(), chars * 2);
  TMCRECORD head;
  head.Prepare(kCommandCopyEnabled, static_cast<uint32_t>(record.size()));
  head.Arg4 = word;
  std::memcpy(record.data(), &head, kRecordHead);
  CriticalLock hold(lock_);
  if (!Send(record.data(), static_cast<int>(record.size()))) return 0;
  TMCRECORD reply{};
  if (RecvSize(&reply, kRecordHead, 0) != kRecordHead || reply.Ident != kRecordIdent) return fail(kErrorBadReply);
  if (reply.Status != 0) return fail(reply.Status);
  return reply.Arg4;
}

int TMapSocket::IsGeoDBEnable() {
  if (socket_ < 0 || serverBuild_ < 0x60100) return 0;
  TMCRECORD request;
  request.Prepare(kCommandGeoDB, kRecordHead);
  CriticalLock hold(lock_);
  if (!Send(&request, kRecordHead)) return 0;
  TMCRECORD reply{};
  if (RecvSize(&reply, kRecordHead, 0) != kRecordHead || reply.Ident != kRecordIdent) {
    Report(kErrorBadReply, "IsGeoDBEnable");
    return 0;
  }
  return reply.Status == 0 ? reply.Arg4 : 0;
}

int TMapSocket::GetGeoDBFormats(char* buffer, int size, int groups) {
  if (!buffer || size <= 0 || socket_ < 0) return 0;
  TMCRECORD request;
  request.Prepare(groups ? kCommandGeoDBGroups : kCommandGeoDBFormats, kRecordHead);
  CriticalLock hold(lock_);
  if (!Send(&request, kRecordHead)) return 0;
  TMCRECORD reply{};
  if (RecvSize(&reply, kRecordHead, 0) != kRecordHead || reply.Ident != kRecordIdent || reply.Status != 0) return 0;
  const int64_t coming = std::max<int32_t>(reply.Arg4, 0);
  const int wanted = static_cast<int>(std::min<int64_t>(size, coming));
  int done = 0;
  while (done < wanted) {
    const int piece = std::min(wanted - done, kPiece);
    if (RecvSize(buffer + done, piece, 0) != piece) return 0;
    done += piece;
  }
  // What the buffer has no room for is not left to the next request.
  if (coming > wanted) RecvClear(coming - wanted);
  return done;
}

int TMapSocket::SendHandleUse(int32_t command, int32_t handle) {
  if (socket_ < 0 || handle == 0) return 0;
  CriticalLock hold(lock_);
  close_.Prepare(command, kRecordSize);
  close_.Arg1 = handle;
  Send(&close_);
  return 1;
}

int TMapSocket::AddRef(int32_t handle) { return SendHandleUse(kCommandAddRef, handle); }
int TMapSocket::Release(int32_t handle) { return SendHandleUse(kCommandRelease, handle); }
