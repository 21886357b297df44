/*
 * Answers the map storage's server calls from byte vectors in memory. SheetServerAccess remembers
 * the server and fills a table of functions that look it up at each data call, so changes to its
 * files show in later reads.
 */
#include "common/fake_server.h"

#include <algorithm>
#include <cstring>

#include "vectormap/kst_mapstorage.h"

namespace kst::test {

namespace {
// The functions capture nothing and share this pointer: a second SheetServerAccess call redirects
// tables made earlier too.
FakeSheetServer* gServer = nullptr;
}  // namespace

ServerLinkAccess SheetServerAccess(FakeSheetServer* server) {
  gServer = server;
  ServerLinkAccess a;
  a.linkByAlias = [](const char16_t*) -> HANDLE { return 0x5150; };
  a.linkState = [](HANDLE) { return 1; };
  a.openData = [](HANDLE, const char16_t*, PASSPORTHEAD* head, int* rights, int* flag) -> intptr_t {
    // The passport must already hold at least a whole PASSPORTHEAD.
    std::memcpy(head, gServer->passport.data(), sizeof *head);
    *rights = 0x107;
    *flag = 0;
    return 9;
  };
  a.read = [](HANDLE, intptr_t, int sheet, int code, int64_t position, void* buffer, int length) -> int {
    const std::vector<unsigned char>* file = code == kRequestPassport      ? &gServer->passport
                                             : code == kRequestHead        ? &gServer->files.head
                                             : code == kRequestMetric      ? &gServer->files.metric
                                             : code == kRequestSemantics   ? &gServer->files.semantics
                                                                           : nullptr;
    // An unknown code, a sheet other than 1 or a position at or past the end gives 0 and is not
    // counted.
    if (!file || (code != kRequestPassport && sheet != 1) || position >= static_cast<int64_t>(file->size())) return 0;
    ++gServer->reads;
    // A read across the end is shortened: 64 bytes asked at 90 of 100 give 10.
    const int n = static_cast<int>(std::min<int64_t>(length, static_cast<int64_t>(file->size()) - position));
    std::memcpy(buffer, file->data() + position, static_cast<size_t>(n));
    return n;
  };
  a.openList = [](HANDLE, intptr_t, int sheet, FVZER* zero, uint32_t* failed, int64_t lengths[4]) -> int {
    if (sheet != 1) return 0;
    std::memcpy(zero, gServer->files.head.data(), sizeof *zero);
    *failed = 0;
    lengths[0] = static_cast<int64_t>(gServer->files.head.size());
    lengths[1] = static_cast<int64_t>(gServer->files.metric.size());
    lengths[2] = static_cast<int64_t>(gServer->files.semantics.size());
    lengths[3] = 0;
    return 1;
  };
  return a;
}

}  // namespace kst::test
