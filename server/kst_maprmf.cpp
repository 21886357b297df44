// Requests on rasters and matrices kept on the map server: opening a
// container file with its 320-byte header, chunked block reads (32- and
// 64-bit offsets), the update-time poll, the TIFF description and closing.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kst_text.h"
#include "server/kst_mapsocket.h"

using namespace kst;

namespace {

enum : int32_t {
  kCommandOpenRmf8 = 601,
  kCommandReadRmf = 603,
  kCommandRmfTime = 604,
  kCommandOpenRmf = 605,
  kCommandReadRmfEx = 607,
  kCommandRmfTiff = 608,
};
constexpr int kRmfHeader = 320;
constexpr int kChunkWhole = 0x80000;  // a rest up to this goes in one chunk
constexpr int kChunk = 0x7F000;
constexpr int kReadWord = 801;
constexpr int kErrorNoHandle = 60040;
constexpr int kErrorOldServer = 60032;
constexpr int kErrorNoFile = 60006;

uint32_t Word(const void* record, int offset) {
  uint32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(record) + offset, 4);
  return v;
}
void SetWord(void* record, int offset, uint32_t v) { std::memcpy(static_cast<uint8_t*>(record) + offset, &v, 4); }

}  // namespace

int32_t TMapSocket::OpenRmf(const char16_t* name, int32_t* flags, void* header, SYSTEMTIME* time) {
  if (socket_ < 0 || !name) return 0;
  const std::u16string alias = ServerAliasPart(name);
  const std::u16string& sent = alias.empty() ? std::u16string(name, WideLength(name, 2047)) : alias;
  std::vector<uint8_t> record;
  const bool wide = serverBuild_ >= 0x60001;
  if (wide) {
    const size_t chars = std::min<size_t>(sent.size(), 1023);
    record.assign(std::max<size_t>(kRecordSize, (kRecordHead + (chars + 1) * 2) & ~size_t{1}), 0);
    std::memcpy(record.data() + kRecordHead, sent.data(), chars * 2);
  } else {
    record.assign(kRecordSize, 0);
    const std::string ansi = Utf16ToAnsi(sent);
    std::memcpy(record.data() + kRecordHead, ansi.data(), std::min<size_t>(ansi.size(), 259));
  }
  TMCRECORD head;
  head.Prepare(wide ? kCommandOpenRmf : kCommandOpenRmf8, static_cast<uint32_t>(record.size()));
  if (wide || (header && serverBuild_ >= 0x50100)) head.Arg4 = kRmfHeader;
  std::memcpy(record.data(), &head, kRecordHead);
  TMCRECORD reply{};
  int32_t handle = 0;
  {
    CriticalLock hold(lock_);
    if (!Send(record.data(), static_cast<int>(record.size()))) {
      const std::string text = Utf16ToAnsi(std::u16string_view(name, WideLength(name, 2047)));
      Report(kErrorNotSent, text.c_str());
      return 0;
    }
    const int received = RecvSize(&reply, kRecordSize, 0);
    if (received == 0) return 0;
    if (received != kRecordSize || reply.Ident != kRecordIdent ||
        (reply.Command != kCommandOpenRmf8 && reply.Command != kCommandOpenRmf)) {
      Report(kErrorBadReply, "OpenRmf");
      return 0;
    }
    if (time) {
      *time = SYSTEMTIME{};
      if (reply.Status == 0) std::memcpy(time, reply.At(32), sizeof(SYSTEMTIME));
    }
    if (flags) *flags = reply.Arg4;
    const int follows = static_cast<int>(Word(&reply, 20));
    if (reply.Status != 0) {
      // A refused open carries no usable handle; a header sent anyway is
      // taken off the connection.
      if (follows > 0 && follows <= kRmfHeader) RecvClearShort(static_cast<uint32_t>(follows));
      return 0;
    }
    handle = reply.Arg1;
    if (!header) {
      if (follows > 0 && follows <= kRmfHeader) RecvClearShort(static_cast<uint32_t>(follows));
      return handle;
    }
    SetWord(header, 0, 0);
    if (serverBuild_ >= 0x50100 && follows == kRmfHeader) {
      if (RecvSize(header, kRmfHeader, 0) == kRmfHeader) return handle;
      SetWord(header, 0, 0);
      Reset();
      return handle;
    }
    if (follows > 0 && follows <= kRmfHeader) RecvClearShort(static_cast<uint32_t>(follows));
  }
  if (ReadRmf(handle, 0, header, kRmfHeader, 0, -1) != kRmfHeader) SetWord(header, 0, 0);
  return handle;
}

void TMapSocket::CloseRmf(int32_t handle) {
  if (socket_ < 0 || handle == 0) return;
  TMCRECORD request;
  request.Prepare(kCommandCloseRmf, kRecordSize);
  request.Arg1 = handle;
  Send(&request);
}

int TMapSocket::ReadRmfChunks(int32_t command, int32_t handle, int64_t offset, void* buffer, int length,
                              int32_t word1, int32_t word2) {
  if (socket_ < 0 || handle == 0 || !buffer || length <= 0) return 0;
  const bool wide = command == kCommandReadRmfEx;
  const int size = wide ? 48 : 44;
  const char* text = wide ? "ReadRmfEx" : "ReadRmf";
  uint8_t* at = static_cast<uint8_t*>(buffer);
  int rest = length;
  int result = 0;
  while (rest > 0) {
    const int chunk = rest <= kChunkWhole ? rest : kChunk;
    rest -= chunk;
    uint8_t record[48] = {};
    TMCRECORD head;
    head.Prepare(command, static_cast<uint32_t>(size));
    head.Arg1 = handle;
    head.Arg2 = word1;
    head.Arg3 = word2;
    std::memcpy(record, &head, kRecordHead);
    SetWord(record, 32, kReadWord);
    if (wide) {
      SetWord(record, 36, static_cast<uint32_t>(chunk));
      std::memcpy(record + 40, &offset, 8);
    } else {
      SetWord(record, 36, static_cast<uint32_t>(offset));
      SetWord(record, 40, static_cast<uint32_t>(chunk));
    }
    CriticalLock hold(lock_);
    Reset();
    if (!Send(record, size)) {
      Report(kErrorNotSent, text);
      return 0;
    }
    uint8_t reply[48] = {};
    if (RecvSize(reply, size, 0) != size || Word(reply, 0) != kRecordIdent) {
      Report(kErrorBadReply, text);
      return 0;
    }
    const int n = std::min<int>(chunk, static_cast<int>(std::min<uint32_t>(Word(reply, wide ? 36 : 40), 0x7FFFFFFF)));
    if (n <= 0) break;
    const int got = RecvSize(at, n, 0);
    at += got;
    offset += got;
    result += got;
    if (got < n) {
      // The connection ended inside the bytes: nothing more can follow.
      if (socket_ < 0) break;
    }
  }
  return result;
}

int TMapSocket::ReadRmf(int32_t handle, uint32_t offset, void* buffer, int length, int32_t word1, int32_t word2) {
  return ReadRmfChunks(kCommandReadRmf, handle, offset, buffer, length, word1, word2);
}

int TMapSocket::ReadRmfEx(int32_t handle, int64_t offset, void* buffer, int length, int32_t word1, int32_t word2) {
  if (serverBuild_ <= 0x70000) {
    if (word2 == -101 || word2 == -102) return 0;
    return ReadRmf(handle, static_cast<uint32_t>(offset), buffer, length, word1, word2);
  }
  return ReadRmfChunks(kCommandReadRmfEx, handle, offset, buffer, length, word1, word2);
}

int TMapSocket::GetRmfUpdateTime(int32_t* handle, SYSTEMTIME* time, const char16_t* name) {
  if (!handle || *handle == 0) return 0;
  int reopened = 0;
  if (socket_ < 0) {
    int error = 0;
    if (!ReopenRmf(handle, name, &error)) return error == -2 ? -2 : 0;
    reopened = 1;
  }
  TMCRECORD request;
  request.Prepare(kCommandRmfTime, kRecordSize);
  request.Arg1 = *handle;
  request.Arg3 = -1;
  TMCRECORD reply{};
  {
    CriticalLock hold(lock_);
    if (!Send(&request)) return 0;
    if (RecvSize(&reply, kRecordSize, 0) != kRecordSize || reply.Ident != kRecordIdent) return 0;
  }
  if (reply.Status == kStatusUnknownHandle && !reopened) {
    const int32_t again = name ? OpenRmf(name, nullptr, nullptr, nullptr) : 0;
    if (!again) return -2;
    *handle = again;
    return 1;
  }
  if (time) {
    SYSTEMTIME stamp{};
    std::memcpy(&stamp, reply.At(32), sizeof stamp);
    const bool good = reply.Status == 0 && reply.Arg3 != 0 && reply.Arg3 == stamp.wYear;
    *time = good ? stamp : SYSTEMTIME{};
  }
  return 1;
}

int TMapSocket::GetRmfTifInfo(int32_t* handle, RMFTIFFINFO* info, int32_t* error, const char16_t* name) {
  auto fail = [&](int code) {
    if (error) *error = code;
    return 0;
  };
  if (!handle || *handle == 0) return fail(kErrorNoHandle);
  if (serverBuild_ <= 0x70000) return fail(kErrorOldServer);
  int reopened = 0;
  if (socket_ < 0) {
    int why = 0;
    if (!ReopenRmf(handle, name, &why)) {
      if (why == -2) return -2;
      return fail(kErrorNoFile);
    }
    reopened = 1;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    TMCRECORD request;
    request.Prepare(kCommandRmfTiff, kRecordHead);
    request.Arg1 = *handle;
    uint8_t reply[64] = {};
    {
      CriticalLock hold(lock_);
      if (!Send(&request, kRecordHead)) return fail(kErrorNotSent);
      if (RecvSize(reply, 64, 0) != 64 || Word(reply, 0) != kRecordIdent) return fail(kErrorBadReply);
    }
    const int status = static_cast<int>(Word(reply, 12));
    if (status == kStatusUnknownHandle && attempt == 0 && !reopened && name) {
      const int32_t again = OpenRmf(name, nullptr, nullptr, nullptr);
      if (!again) return -2;
      *handle = again;
      continue;
    }
    if (status != 0) return fail(status);
    if (info) std::memcpy(info, reply + 32, 32);
    return 1;
  }
  return 0;
}

int TMapSocket::ReopenRmf(int32_t* handle, const char16_t* name, int* error) {
  int why = 0;
  const int state = IsOpen(&why);
  if (error) *error = why;
  if (state == 0) return 0;
  if (state == -1) {
    const int32_t again = name ? OpenRmf(name, nullptr, nullptr, nullptr) : 0;
    if (!again) {
      if (error) *error = -2;
      return 0;
    }
    if (handle) *handle = again;
  }
  return 1;
}
