// The map server's wire record (TMCRECORD) and the login data that hosts
// give (TMCUSERPARM). All words are 32-bit little-endian.
#ifndef KST_SERVER_MCRECORD_H
#define KST_SERVER_MCRECORD_H

#include <cstdint>
#include <cstring>

// Login data (TMCUSERPARM): user name and password key (32 upper-case
// hexadecimal digits, zero-padded), as hosts give it.
#include "kstmap/mapserver.h"

namespace kst {

inline constexpr uint32_t kRecordIdent = 0x7F7F7F7F;
inline constexpr int kRecordHead = 32;         // a header-only record
inline constexpr int kRecordSize = 292;        // header and 260-byte payload
inline constexpr uint32_t kRecordLengthMask = 0x7FFF;

// Status codes of replies that the exchange handles itself.
inline constexpr int kStatusBusy = 60013;       // wait and repeat
inline constexpr int kStatusUnknownHandle = 60050;  // reopen and repeat once
// Codes the client reports.
inline constexpr int kErrorNotSent = 60301;
// A library the request needs cannot be loaded.
inline constexpr int kErrorNoLibrary = 60107;
inline constexpr int kErrorBadReply = 60302;
inline constexpr int kErrorBusyTooLong = 60012;

// Coding marks of bulk data (argument 4 of the records that announce it).
inline constexpr int kCoding4K = '!';
inline constexpr int kCodingRun = ' ';

// Commands of the socket and the logins.
enum ServerCommand : int32_t {
  kCommandLogin = 1,
  kCommandClose = 10,
  kCommandPreLogin = 11,
  kCommandSystemLogin = 50,
  kCommandShortLogin = 54,
  kCommandOpenData8 = 101,
  kCommandCloseData = 102,
  kCommandCloseRmf = 602,
};

}  // namespace kst

#pragma pack(push, 1)
struct TMCRECORD {
  uint32_t Ident;   // kRecordIdent
  uint32_t Length;  // bytes; only the low 15 bits count
  int32_t Command;
  int32_t Status;
  int32_t Arg1;  // as a rule the server's data handle
  int32_t Arg2;
  int32_t Arg3;
  int32_t Arg4;
  uint8_t Data[260];

  // A request of the command: identifier, length and command, then the
  // bytes from offset 12 through 32 zeroed (status, arguments, the first
  // payload byte).
  void Prepare(int32_t command, uint32_t length) {
    Ident = kst::kRecordIdent;
    Length = length;
    Command = command;
    Status = Arg1 = Arg2 = Arg3 = Arg4 = 0;
    Data[0] = 0;
  }
  // The bytes at a record offset (32 and up: the payload).
  uint8_t* At(int offset) { return reinterpret_cast<uint8_t*>(this) + offset; }
  const uint8_t* At(int offset) const { return reinterpret_cast<const uint8_t*>(this) + offset; }
};

#pragma pack(pop)
static_assert(sizeof(TMCRECORD) == 292, "TMCRECORD");
static_assert(sizeof(TMCUSERPARM) == 96, "TMCUSERPARM");

#endif
