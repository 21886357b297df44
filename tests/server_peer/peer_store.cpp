// Control verbs of the store (each answered "OK" unless stated):
//   load NAME SHEET CODE PATH   the file PATH as file CODE of sheet SHEET
//                               (0 for the data set's own files) of data
//                               set NAME ("ALIAS#...")
//   mode NAME N                 the access mode an open gives (0x107)
//   touch NAME                  the data set changed (its change counter
//                               moves on)
//   project NAME PATH SERVER    a project (kind "MPT") and its server path
//   addfile NAME FILE PATH      a further classifier file (request 116)
//   state LENGTH VERSION        the state block's length and version word
//   dump NAME SHEET CODE PATH   writes the store's copy of a file to PATH
//   count COMMAND               "COUNT n": requests of a command answered
//   sorting N                   a sorting run (131) reports N steps: message
//                               0x585 + step % 4, +24 the percentage, +20
//                               the step; then message -1
//   changes NAME SHEET PATH N   the next change list of the sheet (134,
//                               135) is the block in PATH, with N at reply
//                               +24 (-1: reload the sheet)
#include "peer_store.h"

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "peer_coder.h"

namespace peer {
namespace {

// Stands at +0 of every reply head and of the change block. Its four bytes are equal, so it reads
// the same in either byte order.
constexpr uint32_t kIdent = 0x7F7F7F7F;
// Request 112 is claimed by StoreWants only for handles from this number on, so the store must not
// give out lower ones.
constexpr int32_t kFirstHandle = 5000;
constexpr uint32_t kKindProject = 0x0054504D;  // "MPT"
constexpr uint32_t kKindMap = 0x00505350;      // "PSP"

// One data set by name. The files are keyed by sheet and code: 710 holds the object heads of 48
// bytes each, 711 the metric and 712 the semantics, and the requests below keep positions between
// them in step.
struct DataSet {
  std::map<std::pair<int, int>, std::vector<uint8_t>> files;
  int32_t mode = 0x107;
  // Moves on with each "touch", write (111) and edit of an object. Request 103 compares it for
  // equality only.
  int32_t counter = 1;
  bool project = false;
  std::vector<uint8_t> projectBytes;
  std::string serverPath;
  std::map<std::string, std::vector<uint8_t>> addFiles;
  // A prepared block and the number sent with it at +24. It is served once and then erased.
  std::map<int, std::pair<std::vector<uint8_t>, int32_t>> changes;  // by sheet
  // The journal: each transaction's type and 16-byte records.
  struct Action {
    // The word at +28 of request 201, or 1 for an edit made outside a transaction. Request 209
    // chooses by it.
    int32_t type = 0;
    std::vector<uint8_t> records;
    bool open = true;     // records of the edits go in until 206
    bool undone = false;  // marked by 210
  };
  std::vector<Action> actions;
  // The number last given to 210, handed back by 215.
  int32_t marked = 0;
  // The history: copies' heads by sheet (an object's number is its copy's
  // place, from 1) and the records they point to (positions from 1).
  std::map<int, std::vector<std::vector<uint8_t>>> backHeads;
  std::vector<std::vector<uint8_t>> backRecords;
  // Objects appended, changed, deleted or moved, by sheet, in order.
  std::map<int, std::vector<uint32_t>> edits;
};

// All data sets and handles of the server, shared by its connections. The helpers that take or
// return a DataSet expect lock to be held by their caller, while replies are sent after it is
// released, so a slow client does not hold up the others.
struct Store {
  std::mutex lock;
  std::map<std::string, DataSet> sets;
  std::map<int32_t, std::string> handles;
  // Only ever counts up, also across StoreForget, so a forgotten handle is not given to another
  // data set.
  int32_t next = kFirstHandle;
  uint32_t stateLength = 300, stateVersion = 0x01060502;
  std::map<int32_t, int> counts;
  int sortSteps = 3;
  FaultTaker takeFault = nullptr;
};

Store gStore;

// Reads a word in the host's byte order. The copy through memcpy allows any offset, aligned or
// not.
uint32_t W(const uint8_t* b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b + at, 4);
  return v;
}
// The vector must already reach at + 4 bytes; nothing here makes it grow.
void Set(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
void Set32(uint8_t* b, size_t at, uint32_t v) { std::memcpy(b + at, &v, 4); }

// Every reply starts from this: signature at +0, the head's own size at +4, the command at +8 and
// zeros behind. The zero at +12 is the status of success. Bulk data does not count in the size: a
// reply to 112 with 1000 bytes of data still says 44.
std::vector<uint8_t> Head(size_t size, int32_t command) {
  std::vector<uint8_t> r(size, 0);
  Set(r, 0, kIdent);
  Set(r, 4, static_cast<uint32_t>(size));
  Set(r, 8, static_cast<uint32_t>(command));
  return r;
}

// recv may return fewer bytes than asked, so it is repeated until n are in. A closed connection
// (0) or an error gives false, an interrupted call is tried again.
bool RecvAll(int fd, void* buffer, size_t n) {
  uint8_t* at = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  while (done < n) {
    const ssize_t got = recv(fd, at + done, n - done, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

// MSG_NOSIGNAL turns a write to a closed connection into an error return; without it SIGPIPE could
// end the whole server.
bool SendAll(int fd, const void* data, size_t n) {
  const uint8_t* at = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < n) {
    const ssize_t sent = send(fd, at + done, n - done, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    done += static_cast<size_t>(sent);
  }
  return true;
}

// A name sent in UTF-16 (its low bytes; the store's names are ASCII).
std::string Narrow16(const uint8_t* at, size_t room) {
  std::string s;
  // Ends at the zero unit or at the end of the room, whichever is first; an odd last byte is left
  // out.
  for (size_t i = 0; i + 1 < room; i += 2) {
    const uint16_t c = static_cast<uint16_t>(at[i] | (at[i + 1] << 8));
    if (!c) break;
    s += static_cast<char>(c);
  }
  return s;
}

// strnlen keeps a field that is filled to its end, without a zero, from being read past its room.
std::string Narrow8(const uint8_t* at, size_t room) { return std::string(reinterpret_cast<const char*>(at), strnlen(reinterpret_cast<const char*>(at), room)); }

// Without a taker there are no faults and the note stays as it was.
bool Fault(FaultNote* fault) { return gStore.takeFault && gStore.takeFault(fault); }

// Sends a reply (head, then bulk) unless a fault changes it: false when
// the connection is to end.
bool Reply(int fd, std::vector<uint8_t> head, const uint8_t* bulk, size_t bulkSize) {
  // The taker is asked once for each reply. A kind not named below leaves the reply unchanged.
  FaultNote fault;
  if (Fault(&fault)) {
    if (fault.kind == "magic") {
      head[0] = 0x11;
    } else if (fault.kind == "command") {
      Set(head, 8, 999);
    } else if (fault.kind == "status") {
      Set(head, 12, static_cast<uint32_t>(fault.a));
      bulkSize = 0;
    } else if (fault.kind == "unknown") {
      Set(head, 12, 60050);
      bulkSize = 0;
    } else if (fault.kind == "busy") {
      Set(head, 12, 60013);
      Set(head, 24, static_cast<uint32_t>(fault.a));
      Set(head, 28, static_cast<uint32_t>(fault.b));
      bulkSize = 0;
    } else if (fault.kind == "short") {
      // Twenty bytes carry signature, size, command, status and one more word, so the client is
      // left waiting inside the head.
      SendAll(fd, head.data(), std::min<size_t>(20, head.size()));
      return false;
    } else if (fault.kind == "drop") {
      return false;
    } else if (fault.kind == "oversize") {
      // A count past what was asked for, and bytes to match.
      const uint32_t more = W(head.data(), 40) + 64;
      // With 100 bytes in the reply the head now says 164, and 164 bytes of 0x33 take the place of
      // the real data.
      Set(head, 40, more);
      std::vector<uint8_t> extra(more, 0x33);
      return SendAll(fd, head.data(), head.size()) && SendAll(fd, extra.data(), extra.size());
    } else if (fault.kind == "cutbulk") {
      // The head and A bytes of the bulk data, then the connection ends.
      SendAll(fd, head.data(), head.size());
      // A fault that asks for more than there is sends the whole bulk data before the connection
      // ends.
      SendAll(fd, bulk, std::min(bulkSize, static_cast<size_t>(fault.a)));
      return false;
    } else if (fault.kind == "count") {
      // The count word at +28 set to A.
      Set(head, 28, static_cast<uint32_t>(fault.a));
    }
  }
  if (!SendAll(fd, head.data(), head.size())) return false;
  // With a size of 0 bulk is not touched, so callers without data pass a null pointer.
  return bulkSize == 0 || SendAll(fd, bulk, bulkSize);
}

// Goes from the handle to the name and from there to the data set; null when either is missing.
// The pointer leads into the map, so use it only while the lock is held.
DataSet* ByHandle(int32_t handle) {
  auto h = gStore.handles.find(handle);
  if (h == gStore.handles.end()) return nullptr;
  auto s = gStore.sets.find(h->second);
  return s == gStore.sets.end() ? nullptr : &s->second;
}

// Looks a file up without making it, unlike files[...], so null tells a missing file from an empty
// one.
std::vector<uint8_t>* File(DataSet* set, int sheet, int code) {
  auto f = set->files.find({sheet, code});
  return f == set->files.end() ? nullptr : &f->second;
}

// When the file cannot be opened, out keeps what it had.
bool ReadFile(const std::string& path, std::vector<uint8_t>* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Each open gives a new handle, so several handles can stand for one data set and share its files,
// counter and journal. An unknown name answers 60006 and uses up no handle.
bool Open(int fd, const std::string& name, int32_t command) {
  std::vector<uint8_t> r = Head(880, command);
  {
    std::lock_guard<std::mutex> hold(gStore.lock);
    auto s = gStore.sets.find(name);
    if (s == gStore.sets.end()) {
      Set(r, 12, 60006);
    } else {
      const int32_t h = gStore.next++;
      gStore.handles[h] = name;
      Set(r, 16, static_cast<uint32_t>(h));
      Set(r, 20, 1);
      Set(r, 28, static_cast<uint32_t>(s->second.mode));
      // The head of 880 bytes is 32 plus 848: file 701 of the data set itself fills the part from
      // +32. A shorter file leaves zeros, a longer one is cut.
      if (auto* f = File(&s->second, 0, 701)) std::memcpy(r.data() + 32, f->data(), std::min<size_t>(848, f->size()));
    }
  }
  return Reply(fd, r, nullptr, 0);
}

// The change list of the objects edited after update number last: a
// 64-byte head (+12 data-area length, +16 entries, +24 the new update
// number), entry 0 with the zero head at +16, an entry per object (number,
// positions of its metric and semantics in the data area, its head at
// +16), then the data area. Empty when nothing was edited since.
// The data set's open transaction takes one record of an edit the store
// applied: key, object number, back copy, operation, parts, sheet. An edit
// outside a transaction is a transaction of its own.
void JournalEdit(DataSet& set, const uint8_t* head, uint32_t number, uint32_t back, uint8_t operation,
                 uint8_t parts, int sheet) {
  // After 206, or with an empty journal, the edit gets a transaction of type 1 that is closed at
  // once. Two such edits in a row therefore make two transactions with one record each, and each
  // can be undone by itself.
  if (set.actions.empty() || !set.actions.back().open) {
    set.actions.push_back({});
    set.actions.back().type = 1;
    set.actions.back().open = false;
  }
  uint8_t r[16] = {};
  // The key comes from +28 of the object's head, so callers pass the head after a missing key was
  // filled in.
  Set32(r, 0, W(head, 28));
  Set32(r, 4, number);
  Set32(r, 8, back);
  r[12] = operation;
  r[13] = parts;
  // The sheet takes the last two of the 16 bytes, so only its low 16 bits are kept.
  const uint16_t list = static_cast<uint16_t>(sheet);
  std::memcpy(r + 14, &list, 2);
  auto& records = set.actions.back().records;
  records.insert(records.end(), r, r + 16);
}

// Builds the answer to 134 and 135 from the sheet's edit list. last is the number of edits the
// client has already seen, which makes it the index of the first new one. With edits 5, 7, 5 and
// last 1 the list holds objects 7 and 5 and reports 3 as the new number; asking again with 3 gives
// an empty answer.
std::vector<uint8_t> EditedObjects(DataSet& set, int sheet, uint32_t last) {
  auto e = set.edits.find(sheet);
  if (e == set.edits.end() || last >= e->second.size()) return {};
  std::vector<uint32_t> numbers;
  // An object edited several times is sent once, in its present state, at the place of its first
  // new edit.
  for (size_t i = last; i < e->second.size(); ++i)
    if (std::find(numbers.begin(), numbers.end(), e->second[i]) == numbers.end()) numbers.push_back(e->second[i]);
  // files[...] makes an empty file where the sheet has none, so the size checks below also hold
  // for a missing one.
  const std::vector<uint8_t>& heads = set.files[{sheet, 710}];
  const std::vector<uint8_t>& metric = set.files[{sheet, 711}];
  const std::vector<uint8_t>& semantics = set.files[{sheet, 712}];
  std::vector<uint8_t> area(8, 0);  // position 0 means "none"
  std::vector<uint8_t> entries(64, 0);
  std::memcpy(entries.data() + 16, heads.data(), std::min<size_t>(48, heads.size()));
  // Copies one record into the data area and returns its place there, or 0 when the position is 0
  // or the record does not fit in its file. The client gets places in the area, never positions in
  // the store's files.
  auto record = [&](const std::vector<uint8_t>& file, uint32_t at, bool semn) -> uint32_t {
    if (at == 0 || size_t{at} + 8 > file.size()) return 0;
    uint32_t n = W(file.data(), at + 4);
    // A semantic record keeps its length in the upper half of its first word, unless that half is
    // 0xFFFF; then the word at +4 counts, as for metric. A first word of 0x00180000 means 24
    // bytes.
    if (semn && W(file.data(), at) >> 16 != 0xFFFF) n = W(file.data(), at) >> 16;
    if (n < 8 || size_t{at} + n > file.size()) return 0;
    const uint32_t place = static_cast<uint32_t>(area.size());
    area.insert(area.end(), file.begin() + at, file.begin() + at + n);
    // Each record starts on a multiple of 8: after the 8 leading bytes and a record of 20, the
    // area grows from 28 to 32.
    area.resize((area.size() + 7) / 8 * 8);
    return place;
  };
  for (uint32_t n : numbers) {
    // Object n has its head at n * 48, behind the zero head. A number without a whole head in the
    // file is passed over.
    if (size_t{n} * 48 + 48 > heads.size()) continue;
    std::vector<uint8_t> entry(64, 0);
    const uint8_t* head = heads.data() + size_t{n} * 48;
    Set32(entry.data(), 0, n);
    Set32(entry.data(), 4, record(metric, W(head, 40), false));
    Set32(entry.data(), 8, record(semantics, W(head, 36), true));
    std::memcpy(entry.data() + 16, head, 48);
    entries.insert(entries.end(), entry.begin(), entry.end());
  }
  std::vector<uint8_t> block(64, 0);
  Set32(block.data(), 0, kIdent);
  Set32(block.data(), 12, static_cast<uint32_t>(area.size()));
  // Entry 0 counts too, so a list of two objects says 3.
  Set32(block.data(), 16, static_cast<uint32_t>(entries.size() / 64));
  // The length of the whole edit list, repeats included. The client sends it back as last, so it
  // must count in the same way as the index above.
  Set32(block.data(), 24, static_cast<uint32_t>(e->second.size()));
  Set32(block.data(), 32, static_cast<uint32_t>(set.counter));
  block.insert(block.end(), entries.begin(), entries.end());
  block.insert(block.end(), area.begin(), area.end());
  return block;
}

}  // namespace

// A null taker turns the faults off again.
void SetFaultTaker(FaultTaker taker) { gStore.takeFault = taker; }

// Every handle given so far now answers 60050 where a reply carries a status. The data sets stay,
// with their files and journals, and a new open gives a fresh handle.
void StoreForget() {
  std::lock_guard<std::mutex> hold(gStore.lock);
  gStore.handles.clear();
}

namespace {
// '!' enciphers in 4K blocks, ' ' in one run and 0 not at all. It is atomic because request 112
// reads it after it has let go of the store's lock.
std::atomic<int> gReplyCoding{'!'};
}  // namespace

void SetReplyCoding(int coding) { gReplyCoding = coding; }
int ReplyCoding() { return gReplyCoding.load(); }

// Runs one verb under the lock, file reading included, so no request sees half of a change. False
// means that the verb is not one of the store's; the "OK" already in answer has no meaning then.
// The verbs that change a data set make it when its name is new, while "dump" only looks it up.
bool StoreControl(const std::string& verb, std::istringstream& words, std::string* answer) {
  std::lock_guard<std::mutex> hold(gStore.lock);
  *answer = "OK";
  if (verb == "load") {
    std::string name, path;
    int sheet = 0, code = 0;
    words >> name >> sheet >> code >> path;
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, &bytes)) *answer = "ERR";
    else gStore.sets[name].files[{sheet, code}] = std::move(bytes);
  } else if (verb == "mode") {
    std::string name;
    int32_t mode = 0;
    // The mode is read in hexadecimal: "107" sets 0x107.
    words >> name >> std::hex >> mode;
    gStore.sets[name].mode = mode;
  } else if (verb == "touch") {
    std::string name;
    words >> name;
    ++gStore.sets[name].counter;
  } else if (verb == "project") {
    std::string name, path, server;
    words >> name >> path >> server;
    DataSet& set = gStore.sets[name];
    set.project = true;
    set.serverPath = server;
    if (!ReadFile(path, &set.projectBytes)) *answer = "ERR";
  } else if (verb == "addfile") {
    std::string name, file, path;
    words >> name >> file >> path;
    if (!ReadFile(path, &gStore.sets[name].addFiles[file])) *answer = "ERR";
  } else if (verb == "state") {
    // The length is decimal and the version hexadecimal, as the stream is switched between the
    // two.
    words >> gStore.stateLength >> std::hex >> gStore.stateVersion;
  } else if (verb == "dump") {
    std::string name, path;
    int sheet = 0, code = 0;
    words >> name >> sheet >> code >> path;
    auto s = gStore.sets.find(name);
    std::vector<uint8_t>* f = s == gStore.sets.end() ? nullptr : File(&s->second, sheet, code);
    std::ofstream out(path, std::ios::binary);
    if (!f || !out) *answer = "ERR";
    else out.write(reinterpret_cast<const char*>(f->data()), static_cast<std::streamsize>(f->size()));
  } else if (verb == "changes") {
    std::string name, path;
    int sheet = 0;
    int32_t last = 0;
    words >> name >> sheet >> path >> last;
    auto& change = gStore.sets[name].changes[sheet];
    // A list that was prepared earlier and not yet fetched is replaced.
    change.second = last;
    if (!ReadFile(path, &change.first)) *answer = "ERR";
  } else if (verb == "coding") {
    // coding 4k|run|plain: how bulk data sent from now on is enciphered.
    std::string how;
    words >> how;
    if (how == "4k") SetReplyCoding('!');
    else if (how == "run") SetReplyCoding(' ');
    else if (how == "plain") SetReplyCoding(0);
    else *answer = "ERR";
  } else if (verb == "sorting") {
    words >> gStore.sortSteps;
  } else if (verb == "count") {
    int32_t command = 0;
    words >> command;
    *answer = "COUNT " + std::to_string(gStore.counts[command]);
  } else {
    return false;
  }
  return true;
}

// Tells whether the store takes a request. Two commands depend on more than their number: 101 on
// the name being known here, 112 on the handle being one of the store's. A command given a branch
// in StoreServe has to be listed here too.
bool StoreWants(int32_t command, const uint8_t* record, size_t length) {
  switch (command) {
    case 3: case 12: case 21: case 29: case 103: case 104: case 111: case 114: case 115: case 116: case 117:
    case 122: case 131: case 134: case 135: case 704:
    case 201: case 203: case 204: case 206: case 207: case 208: case 209: case 210: case 211: case 212:
    case 301: case 302: case 303: case 304: case 305: case 306: case 307: case 308: case 309: case 310:
    case 311:
    case 214: case 215: case 401: case 403: case 404: case 412: case 413: case 414: case 415:
      return true;
    case 101: {
      std::lock_guard<std::mutex> hold(gStore.lock);
      // The name has a field of 260 bytes behind the 32 bytes of the record's head, which gives
      // the 292.
      return gStore.sets.count(Narrow8(record + 32, std::min<size_t>(length, 292) - 32)) != 0;
    }
    case 112:
      // Compared as signed numbers, so a handle with its top bit set is not claimed.
      return static_cast<int32_t>(W(record, 16)) >= kFirstHandle;
    default:
      return false;
  }
}

// Serves one request whose record has been read; data that follows the record is read here. Common
// to the records are the command at +8, the handle at +16 and the sheet at +20. Each branch fills
// its reply under the lock and sends it after. True keeps the connection, also when the reply
// carries an error status; false ends it.
bool StoreServe(int fd, const uint8_t* record, size_t length, const uint8_t* key) {
  const int32_t command = static_cast<int32_t>(W(record, 8));
  const int32_t handle = static_cast<int32_t>(W(record, 16));
  const int sheet = static_cast<int>(W(record, 20));
  {
    std::lock_guard<std::mutex> hold(gStore.lock);
    // Counted before the request is looked at, so "count" includes those answered with an error.
    ++gStore.counts[command];
  }
  const size_t payload = length > 32 ? length - 32 : 0;
  // 101 and 104 differ in the coding of the name, one byte or two bytes to a character, and open
  // in the same way.
  if (command == 101) return Open(fd, Narrow8(record + 32, std::min<size_t>(payload, 260)), 101);
  if (command == 104) return Open(fd, Narrow16(record + 32, payload), 104);
  // 117 is taken without a reply, so nothing may be sent here.
  if (command == 117) return true;
  if (command == 3 || command == 12) {
    const std::string name = command == 3 ? Narrow8(record + 32, std::min<size_t>(payload, 260))
                                          : Narrow16(record + 32, payload);
    std::vector<uint8_t> r = Head(292, command);
    {
      std::lock_guard<std::mutex> hold(gStore.lock);
      auto s = gStore.sets.find(name);
      if (s == gStore.sets.end()) Set(r, 12, 60006);
      else Set(r, 28, s->second.project ? kKindProject : kKindMap);
    }
    return Reply(fd, r, nullptr, 0);
  }
  if (command == 21) {
    const std::string name = Narrow8(record + 32, std::min<size_t>(payload, 260));
    const uint32_t at = W(record, 24);
    // At most 8192 bytes go out at a time, and the client asks again from a later position. A
    // project of 10000 bytes read from 8192 gives the last 1808; a position at or past the end
    // gives 0 bytes and no error.
    const uint32_t asked = std::min<uint32_t>(W(record, 28), 8192);
    std::vector<uint8_t> r = Head(292, 21);
    std::vector<uint8_t> bytes;
    {
      std::lock_guard<std::mutex> hold(gStore.lock);
      auto s = gStore.sets.find(name);
      if (s == gStore.sets.end() || !s->second.project) {
        Set(r, 12, 60006);
      } else {
        const auto& p = s->second.projectBytes;
        // The sum is made in size_t, so a position near the top of 32 bits does not wrap round.
        if (at < p.size()) bytes.assign(p.begin() + at, p.begin() + std::min<size_t>(p.size(), size_t{at} + asked));
      }
    }
    Set(r, 28, static_cast<uint32_t>(bytes.size()));
    return Reply(fd, r, bytes.data(), bytes.size());
  }
  if (command == 29) {
    const uint32_t bytes = W(record, 28);
    // The name follows the record. With a longer one left unread the next request could not be
    // found in the stream, so the connection ends.
    if (bytes > 4096) return false;
    // The two added zero bytes end a name that was sent without its own end.
    std::vector<uint8_t> text(bytes + 2, 0);
    if (!RecvAll(fd, text.data(), bytes)) return false;
    const std::string name = Narrow16(text.data(), text.size());
    std::vector<uint8_t> r = Head(32, 29);
    std::vector<uint8_t> path;
    {
      std::lock_guard<std::mutex> hold(gStore.lock);
      auto s = gStore.sets.find(name);
      if (s == gStore.sets.end() || s->second.serverPath.empty()) {
        Set(r, 12, 60008);
      } else {
        // Each character gets a zero high byte, and the closing zero unit is counted in the
        // length: "a/b" makes 8 bytes.
        for (char c : s->second.serverPath) {
          path.push_back(static_cast<uint8_t>(c));
          path.push_back(0);
        }
        path.push_back(0);
        path.push_back(0);
      }
    }
    Set(r, 28, static_cast<uint32_t>(path.size()));
    return Reply(fd, r, path.data(), path.size());
  }
  if (command == 704) {
    std::vector<uint8_t> r = Head(292, 704);
    uint32_t n, version;
    {
      std::lock_guard<std::mutex> hold(gStore.lock);
      n = gStore.stateLength;
      version = gStore.stateVersion;
    }
    // The state block begins inside the head: its signature, length and version stand at +32, +36
    // and +40. The head has room for 260 bytes of the block, so the default length of 300 sends 40
    // more behind it.
    Set(r, 32, kIdent);
    Set(r, 36, n);
    Set(r, 40, version);
    // At most a megabyte follows, whatever length the block claims.
    std::vector<uint8_t> rest(std::min<uint32_t>(n > 260 ? n - 260 : 0, 1u << 20));
    // A fixed pattern (5, 18, 31, ...), so a client's copy can be checked byte by byte.
    for (size_t i = 0; i < rest.size(); ++i) rest[i] = static_cast<uint8_t>(i * 13 + 5);
    return Reply(fd, r, rest.data(), rest.size());
  }
  if (command == 111) {
    const uint32_t count = W(record, 40);
    if (count > (64u << 20)) return false;
    std::vector<uint8_t> data(count);
    // The data is taken off the connection before the handle is checked. An unknown handle then
    // gets its error status and the next request still starts at the right byte.
    if (count && !RecvAll(fd, data.data(), count)) return false;
    const int mark = static_cast<int>(W(record, 28));
    // For data coming in, the request's own mark at +28 decides how it is deciphered. Without a
    // key, or with another mark, the bytes are stored as they came.
    if (key && (mark == '!' || mark == ' ')) {
      Coder coder;
      coder.Key(key, 1);
      if (mark == '!') coder.Decode4K(data.data(), data.size());
      else coder.Decode(data.data(), data.size());
    }
    std::vector<uint8_t> r = Head(44, 111);
    {
      std::lock_guard<std::mutex> hold(gStore.lock);
      DataSet* set = ByHandle(handle);
      if (!set) {
        Set(r, 12, 60050);
      } else {
        std::vector<uint8_t>& file = set->files[{sheet, static_cast<int>(W(record, 32))}];
        const uint32_t asked = W(record, 36);
        // 0xFFFFFFFF means behind the end of the file, and the place really used goes back at +36.
        // Twenty bytes appended to a file of 100 are written at 100, and the file grows to 120.
        const size_t at = asked == 0xFFFFFFFFu ? file.size() : asked;
        // Grows the file when needed and never shortens it. A gap between the old end and the new
        // data is filled with zeros.
        if (at + data.size() > file.size()) file.resize(at + data.size());
        std::copy(data.begin(), data.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
        ++set->counter;
        Set(r, 28, count);
        Set(r, 36, static_cast<uint32_t>(at));
      }
    }
    return Reply(fd, r, nullptr, 0);
  }
  if (command == 112) {
    const int code = static_cast<int>(W(record, 32));
    const uint32_t at = W(record, 36);
    const uint32_t asked = std::min<uint32_t>(W(record, 40), 0x7FC00);
    std::vector<uint8_t> r = Head(44, 112);
    std::vector<uint8_t> bytes;
    {
      std::lock_guard<std::mutex> hold(gStore.lock);
      DataSet* set = ByHandle(handle);
      // A missing file and a position past its end both answer status 0 with a count of 0; only an
      // unknown handle is an error.
      std::vector<uint8_t>* f = set ? File(set, sheet, code) : nullptr;
      if (!set) {
        Set(r, 12, 60050);
      } else if (f && at < f->size()) {
        bytes.assign(f->begin() + at, f->begin() + std::min<size_t>(f->size(), size_t{at} + asked));
      }
    }
    // The request's mark does not decide: the server enciphers by its own
    // choice and says so in the reply.
    const int coding = key ? ReplyCoding() : 0;
    // Each reply is enciphered from a freshly keyed coder, so it can be deciphered without the
    // replies before it. The mark at +28 stays 0 when the data is plain or empty.
    if (coding && !bytes.empty()) {
      Coder coder;
      coder.Key(key, 1);
      if (coding == '!') coder.Encode4K(bytes.data(), bytes.size());
      else coder.Encode(bytes.data(), bytes.size());
      Set(r, 28, static_cast<uint32_t>(coding));
    }
    Set(r, 40, static_cast<uint32_t>(bytes.size()));
    return Reply(fd, r, bytes.data(), bytes.size());
  }
  if (command == 103) {
    std::vector<uint8_t> r = Head(292, 103);
    {
      std::lock_guard<std::mutex> hold(gStore.lock);
      DataSet* set = ByHandle(handle);
      if (!set) {
        Set(r, 12, 60050);
      } else {
        Set(r, 20, 1);
        Set(r, 24, 0xFFFFFFFFu);
        // The client sends the counter it knows at +28 and gets 1 when it differs. With both at 1
        // the answer is 0; after one "touch" the data set is at 2 and the same question gives 1.
        Set(r, 28, static_cast<int32_t>(W(record, 28)) != set->counter ? 1u : 0u);
      }
    }
    return Reply(fd, r, nullptr, 0);
  }
  if (command == 114 || command == 122) {
    const bool open = command == 122;
    std::vector<uint8_t> r = Head(open ? 100 : 292, command);
    {
      std::lock_guard<std::mutex> hold(gStore.lock);
      DataSet* set = ByHandle(handle);
      if (!set) {
        Set(r, 12, 60050);
      } else {
        // Both requests report the sizes of files 710 to 713. In 122 they move to +80, because the
        // 48 bytes from +32 hold the sheet's zero head. A missing file leaves its size at 0.
        const size_t base = open ? 80 : 32;
        for (int i = 0; i < 4; ++i)
          if (auto* f = File(set, sheet, 710 + i)) Set(r, base + 4 * i, static_cast<uint32_t>(f->size()));
        if (open)
          if (auto* f = File(set, sheet, 710)) std::memcpy(r.data() + 32, f->data(), std::min<size_t>(48, f->size()));
        Set(r, 28, 1);
      }
    }
    return Reply(fd, r, nullptr, 0);
  }
  if (command == 134 || command == 135) {
    std::vector<uint8_t> r = Head(48, command);
    std::vector<uint8_t> bytes;
    {
      std::lock_guard<std::mutex> hold(gStore.lock);
      DataSet* set = ByHandle(handle);
      if (!set) {
        Set(r, 12, 60050);
      } else {
        for (int i = 0; i < 4; ++i)
          if (auto* f = File(set, sheet, 710 + i)) Set(r, 32 + 4 * i, static_cast<uint32_t>(f->size()));
        auto c = set->changes.find(sheet);
        // A list prepared by "changes" goes before the store's own edits. It is erased as it is
        // sent, so the next request gets the list of edited objects.
        if (c != set->changes.end()) {
          bytes = std::move(c->second.first);
          Set(r, 24, static_cast<uint32_t>(c->second.second));
          set->changes.erase(c);
        } else {
          bytes = EditedObjects(*set, sheet, W(record, 24));
        }
      }
    }
    Set(r, 28, static_cast<uint32_t>(bytes.size()));
    return Reply(fd, r, bytes.data(), bytes.size());
  }
  if (command >= 301 && command <= 311) {
    std::vector<uint8_t> payload;
    // These three carry a record behind the request. It is read before anything can be refused, so
    // the stream stays in step.
    if (command >= 308 && command <= 310) {
      const uint32_t length = W(record, 28);
      if (length > (33u << 20)) return false;
      payload.resize(length);
      if (length && !RecvAll(fd, payload.data(), length)) return false;
    }
    const bool full = command == 302 || command == 304 || command == 307;
    std::vector<uint8_t> r = Head(full ? 80 : 32, command);
    {
      std::lock_guard<std::mutex> hold(gStore.lock);
      DataSet* set = ByHandle(handle);
      if (!set) {
        // 301 and 305 have no reply, also for an unknown handle; an unexpected one would be taken
        // for the answer to the client's next request.
        if (command == 301 || command == 305) return true;
        Set(r, 12, 60050);
      } else {
        auto& heads = set->backHeads[sheet];
        const uint32_t number = W(record, 24);
        // Numbers start at 1, so 0 is unknown and heads[number - 1] stays in range.
        const bool known = number >= 1 && number <= heads.size();
        switch (command) {
          case 301: heads.clear(); return true;
          case 305: return true;
          case 302:
          case 304:
            if (!known) {
              Set(r, 12, 60040);
            } else {
              std::memcpy(r.data() + 32, heads[number - 1].data(), 48);
              Set(r, 28, number);
            }
            break;
          case 303: Set(r, 28, static_cast<uint32_t>(heads.size())); break;
          case 306:
          case 311:
            // The copies behind the erased one move down by one number: after number 2 of three is
            // erased, the old 3 is the new 2. An unknown number changes nothing and is no error.
            if (known) heads.erase(heads.begin() + (number - 1));
            break;
          case 307:
            // The 48 bytes of the head are taken from +32 of the request, and the reply gives the
            // copy's number, which is the new size of the list.
            heads.emplace_back(record + 32, record + 80);
            Set(r, 28, static_cast<uint32_t>(heads.size()));
            break;
          default: {
            // The record goes behind the sheet's back file 721 to 723
            // (position 0 means none, so each file begins with 8 bytes).
            std::vector<uint8_t>& file = set->files[{sheet, 721 + (command - 308)}];
            if (file.empty()) file.assign(8, 0);
            // Records start on multiples of 8. The first one stands at 8; when it has 20 bytes the
            // file ends at 28 and the next goes to 32. The reply gives that position, so it is
            // taken after the filling and before the record is added.
            file.resize((file.size() + 7) / 8 * 8);
            Set(r, 28, static_cast<uint32_t>(file.size()));
            file.insert(file.end(), payload.begin(), payload.end());
            set->backRecords.push_back(payload);
          }
        }
      }
    }
    return Reply(fd, r, nullptr, 0);
  }
  if (command == 412) {
    // An appended object: its head behind the sheet's heads, its metric
    // behind the metric file. Fault "nohdr" answers a zero record without
    // its signature.
    const uint32_t length = W(record, 24);
    if (length > (33u << 20)) return false;
    std::vector<uint8_t> metric(length);
    if (length && !RecvAll(fd, metric.data(), length)) return false;
    std::vector<uint8_t> r = Head(224, 412);
    // Stays true only for a reply of status 0. It decides whether the whole 224 bytes or just the
    // first 32 are sent.
    bool plain = true;
    {
      std::lock_guard<std::mutex> hold(gStore.lock);
      DataSet* set = ByHandle(handle);
      if (!set) {
        Set(r, 12, 60050);
      } else {
        std::vector<uint8_t>& heads = set->files[{sheet, 710}];
        // A sheet without heads first gets its zero head, so the first object is number 1 and 0
        // can mean none.
        if (heads.size() < 48) {
          heads.assign(48, 0);
          std::memcpy(heads.data(), "HDR", 4);
        }
        // The new head goes to the end of the chain, with the next free key
        // when it has none and its metric at the end of the metric file.
        uint8_t head[48];
        std::memcpy(head, record + 32, 48);
        const uint32_t number = static_cast<uint32_t>(heads.size() / 48);
        // The zero head leads the chain of objects: +4 the highest number, +8 the chain's first
        // object, +12 its last, +16 the next free key. In an object's head +0 is the next object
        // and +4 the one before.
        uint32_t last = W(heads.data(), 12);
        if (last == 0 || last >= number) last = number - 1;  // a zero head without its chain's end
        Set32(head, 0, 0);
        Set32(head, 4, last);
        if (W(head, 28) == 0) {
          // The key is taken and the next free one moves on in the same step, under the lock, so
          // two appended objects do not get the same key from here.
          Set32(head, 28, W(heads.data(), 16));
          Set32(heads.data(), 16, W(heads.data(), 16) + 1);
        }
        if (length) {
          std::vector<uint8_t>& data = set->files[{sheet, 711}];
          // The metric starts on a multiple of 8, and its position goes into the head at +40.
          // Without metric that word stays as the client sent it.
          const size_t at = (data.size() + 7) / 8 * 8;
          data.resize(at);
          data.insert(data.end(), metric.begin(), metric.end());
          Set32(head, 40, static_cast<uint32_t>(at));
        }
        heads.insert(heads.end(), head, head + 48);
        // The old last object now points to the new one, and its changed head goes back at +128 so
        // that the client can update its copy. With three objects in the chain, number 4 is
        // written into head 3. For the first object there is none before it, and the chain's start
        // is set instead.
        if (last >= 1 && last < number) {
          Set32(heads.data() + size_t{last} * 48, 0, number);
          std::memcpy(r.data() + 128, heads.data() + size_t{last} * 48, 48);
        } else {
          Set32(heads.data(), 8, number);
        }
        Set32(heads.data(), 4, number);
        Set32(heads.data(), 12, number);
        Set(r, 28, number);
        std::memcpy(r.data() + 32, heads.data(), 48);
        std::memcpy(r.data() + 80, head, 48);
        // The edit list feeds the change lists and the journal feeds undo, so an edit goes into
        // both and moves the counter.
        set->edits[sheet].push_back(number);
        JournalEdit(*set, head, number, 0, 1, static_cast<uint8_t>(W(record, 28) | 1), sheet);
        ++set->counter;
      }
    }
    FaultNote fault;
    // This request handles its own faults and does not go through Reply, because a reply with an
    // error is shorter. Kinds not named here have no effect.
    if (Fault(&fault)) {
      if (fault.kind == "nohdr") {
        r[32] = 'X';
      } else if (fault.kind == "status") {
        Set(r, 12, static_cast<uint32_t>(fault.a));
        plain = false;
      } else if (fault.kind == "unknown") {
        Set(r, 12, 60050);
        plain = false;
      }
    }
    if (W(r.data(), 12) != 0) plain = false;
    return SendAll(fd, r.data(), plain ? 224 : 32);
  }
  if (command == 401 || command == 404 || command == 413 || command == 414 || command == 415 || command == 403) {
    // 403 replaces the whole head; the others change flags or the place in the chain. Only the
    // size of the reply differs, with the resulting number at +28 in each.
    const bool update = command == 403;
    std::vector<uint8_t> r = Head(update ? 84 : 32, command);
    {
      std::lock_guard<std::mutex> hold(gStore.lock);
      DataSet* set = ByHandle(handle);
      if (!set) {
        Set(r, 12, 60050);
      } else {
        std::vector<uint8_t>& heads = set->files[{sheet, 710}];
        const uint32_t number = W(record, 24);
        // The whole head must lie inside the file; otherwise the object is unknown and nothing is
        // changed.
        if (size_t{number} * 48 + 48 > heads.size()) {
          Set(r, 12, 60040);
        } else {
          uint8_t* head = heads.data() + size_t{number} * 48;
          uint32_t result = number;
          if (update) std::memcpy(head, record + 36, 48);
          // Bit 0 of byte 34 marks the object deleted. 401 sets it and 404 takes it away; the head
          // keeps its place and its links.
          if (command == 401) head[34] |= 1;
          if (command == 404) head[34] &= static_cast<uint8_t>(~1);
          if (command >= 413 && command <= 415) {
            // The object is made anew at the end of the chain (414: at its
            // start) with its flags; the old head stays marked deleted.
            uint8_t moved[48];
            // Copied before the old head gets its mark, so the new object does not begin as
            // deleted.
            std::memcpy(moved, head, 48);
            head[34] |= 1;
            const uint32_t n = static_cast<uint32_t>(heads.size() / 48);
            uint16_t flags;
            std::memcpy(&flags, moved + 32, 2);
            // Bits 2 and 4 exclude each other: 413 sets 2, 414 sets 4 and 415 clears both. Flags
            // of 5 become 3, 5 and 1.
            flags = static_cast<uint16_t>(command == 413 ? (flags | 2) & ~4 : command == 414 ? (flags | 4) & ~2
                                                                                          : flags & ~6);
            std::memcpy(moved + 32, &flags, 2);
            if (command == 414) {
              // The new head goes before the present first object, which gets n as the one before
              // it, and the zero head's start moves to n.
              const uint32_t first = W(heads.data(), 8);
              Set32(moved, 0, first);
              Set32(moved, 4, 0);
              if (first >= 1 && first < n) Set32(heads.data() + size_t{first} * 48, 4, n);
              Set32(heads.data(), 8, n);
            } else {
              const uint32_t last = W(heads.data(), 12);
              Set32(moved, 0, 0);
              Set32(moved, 4, last);
              if (last >= 1 && last < n) Set32(heads.data() + size_t{last} * 48, 0, n);
              Set32(heads.data(), 12, n);
            }
            // The insert may move the whole file in memory, so head must not be used after it.
            heads.insert(heads.end(), moved, moved + 48);
            Set32(heads.data(), 4, n);
            result = n;
            // Both numbers are noted, the new object here and the old one below, so a client that
            // asks for changes learns of the new head and of the deletion. The journal likewise
            // gets an append (1) and a deletion (2).
            set->edits[sheet].push_back(n);
            JournalEdit(*set, moved, n, 0, 1, 1, sheet);
            JournalEdit(*set, moved, number, 0, 2, 1, sheet);
          }
          set->edits[sheet].push_back(number);
          // The address is taken anew, as the insert above may have moved the heads.
          const uint8_t* now = heads.data() + size_t{number} * 48;
          if (command == 401) JournalEdit(*set, now, number, 0, 2, 1, sheet);
          if (command == 404) JournalEdit(*set, now, number, 0, 8, 1, sheet);
          // A head that arrives with its deleted mark set is noted as a deletion (2), any other as
          // a change (4). The number of the back copy comes from +32 of the request.
          if (update)
            JournalEdit(*set, now, number, W(record, 32), (now[34] & 1) ? 2 : 4,
                        static_cast<uint8_t>(W(record, 28)), sheet);
          ++set->counter;
          Set(r, 28, result);
        }
      }
    }
    return Reply(fd, r, nullptr, 0);
  }
  if (command >= 201 && command <= 215) {
    // The journal of the data set: 204 and 206 have no reply.
    const bool full = command == 203 || command == 208 || command == 211;
    std::vector<uint8_t> r = Head(full ? 48 : 32, command);
    std::vector<uint8_t> bulk;
    {
      std::lock_guard<std::mutex> hold(gStore.lock);
      DataSet* set = ByHandle(handle);
      if (!set) {
        // The commands without a reply stay silent for an unknown handle as well.
        if (command == 204 || command == 206) return true;
        Set(r, 12, 60050);
      } else {
        auto& actions = set->actions;
        const int32_t number = static_cast<int32_t>(W(record, 28));
        // Null for 0, negative numbers and numbers past the end; each case below decides what that
        // means.
        DataSet::Action* action =
            number >= 1 && number <= static_cast<int32_t>(actions.size()) ? &actions[size_t(number) - 1] : nullptr;
        switch (command) {
          case 201:
            // In 201 the word at +28 is the type of the new transaction, not a number. It starts
            // open, so the edits that follow are collected in it until 206.
            actions.push_back({number, {}});
            Set(r, 28, static_cast<uint32_t>(actions.size()));
            break;
          case 204:
            // The record goes to the newest transaction; the request names none.
            if (!actions.empty()) actions.back().records.insert(actions.back().records.end(), record + 32, record + 48);
            return true;
          case 206:
            if (!actions.empty()) actions.back().open = false;
            return true;
          case 203:
            Set(r, 28, static_cast<uint32_t>(actions.size()));
            Set(r, 32, 20261228);
            Set(r, 36, 120000);
            Set(r, 40, 77);
            Set(r, 44, 1);
            break;
          case 207:
            Set(r, 28, static_cast<uint32_t>(actions.size()));
            break;
          case 208:
            if (!action) {
              Set(r, 12, 60040);
            } else {
              // The transaction's 16-byte head: mark, task, count, type,
              // date and time.
              Set(r, 28, 1);
              Set(r, 32, (action->undone ? 0x7FFEu : 0x7FFFu) | (77u << 16));
              // The count stands in the low half and the type in the high half: three records of
              // type 1 make 0x00010003.
              Set(r, 36, static_cast<uint32_t>(action->records.size() / 16) | (uint32_t(action->type & 0xFFFF) << 16));
              Set(r, 40, 20261228);
              Set(r, 44, 43200);
            }
            break;
          case 209: {
            // The last transaction not undone that undo may take back.
            uint32_t last = 0;
            // Goes from the newest to the oldest. Undone transactions, empty ones and types from
            // 60000 on, except 60007, are passed over, while 60004 stops the search. With number 1
            // an edit, number 2 an undone edit and number 3 of type 60010, the answer is 1; 0
            // means there is nothing to undo.
            for (size_t k = actions.size(); k >= 1 && last == 0; --k) {
              const DataSet::Action& a = actions[k - 1];
              if (a.undone) continue;
              if (a.type == 60004) break;
              if ((a.type < 60000 || a.type == 60007) && !a.records.empty()) last = static_cast<uint32_t>(k);
            }
            Set(r, 28, last);
            break;
          }
          case 215:
            Set(r, 24, static_cast<uint32_t>(set->marked));
            Set(r, 28, static_cast<uint32_t>(actions.size()));
            break;
          case 210:
            // Only the mark is set here; heads and files stay as they are. The number is kept for
            // 215 even when no transaction has it.
            set->marked = number;
            if (action) action->undone = true;
            Set(r, 28, 1);
            break;
          case 211: {
            // Records count from 0, transactions from 1.
            const uint32_t index = W(record, 24);
            if (!action || size_t{index} * 16 + 16 > action->records.size()) {
              Set(r, 12, 60040);
            } else {
              Set(r, 28, 1);
              std::memcpy(r.data() + 32, action->records.data() + size_t{index} * 16, 16);
            }
            break;
          }
          case 212:
            // An unknown transaction has 0 records here, where 208 and 211 answer 60040.
            Set(r, 28, action ? static_cast<uint32_t>(action->records.size() / 16) : 0);
            break;
          case 214:
            // Every record of the transaction, whatever room was asked.
            if (action) bulk = action->records;
            Set(r, 28, static_cast<uint32_t>(bulk.size()));
            break;
          default:
            // 202, 205 and 213 end here; StoreWants does not claim them.
            Set(r, 12, 60114);
        }
      }
    }
    // Only 214 fills bulk; the others send the head alone.
    return Reply(fd, r, bulk.data(), bulk.size());
  }
  if (command == 131) {
    std::vector<uint8_t> r = Head(32, 131);
    int steps;
    bool known;
    {
      std::lock_guard<std::mutex> hold(gStore.lock);
      steps = gStore.sortSteps;
      known = ByHandle(handle) != nullptr;
    }
    if (!known) Set(r, 12, 60050);
    FaultNote fault;
    // Of the faults only "status" works on this request, since its replies do not go through
    // Reply.
    if (Fault(&fault) && fault.kind == "status") Set(r, 12, static_cast<uint32_t>(fault.a));
    if (!SendAll(fd, r.data(), r.size())) return false;
    // After an error no progress messages follow, and the connection stays open.
    if (W(r.data(), 12) != 0) return true;
    // One message more than there are steps, the last with -1. Three steps give 25, 50, 75 and 100
    // percent, with messages 0x586, 0x587, 0x588 and then -1.
    for (int i = 1; i <= steps + 1; ++i) {
      std::vector<uint8_t> p = Head(32, 131);
      Set(p, 28, i <= steps ? static_cast<uint32_t>(0x585 + i % 4) : 0xFFFFFFFFu);
      Set(p, 24, static_cast<uint32_t>(i * 100 / (steps + 1)));
      Set(p, 20, static_cast<uint32_t>(i));
      if (!SendAll(fd, p.data(), p.size())) return false;
    }
    return true;
  }
  if (command == 115) {
    // Twelve mode words, whatever the room.
    std::vector<uint8_t> r = Head(32, 115);
    // The first word repeats the sheet asked for, so a client can tell whose modes it got.
    const uint32_t words[12] = {static_cast<uint32_t>(sheet), 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    const uint32_t n = 12;
    Set(r, 28, n);
    return Reply(fd, r, reinterpret_cast<const uint8_t*>(words), n * 4);
  }
  if (command == 116) {
    const std::string name = Narrow16(record + 32, payload);
    std::vector<uint8_t> r = Head(32, 116);
    std::vector<uint8_t> bytes;
    {
      std::lock_guard<std::mutex> hold(gStore.lock);
      DataSet* set = ByHandle(handle);
      if (!set) {
        Set(r, 12, 60050);
      } else {
        // The name must match exactly. A missing file answers 60007, an unknown handle 60050, and
        // both send a length of 0.
        auto f = set->addFiles.find(name);
        if (f == set->addFiles.end()) Set(r, 12, 60007);
        else bytes = f->second;
      }
    }
    Set(r, 28, static_cast<uint32_t>(bytes.size()));
    return Reply(fd, r, bytes.data(), bytes.size());
  }
  // A command that no branch took gets no reply, and the connection goes on.
  return true;
}

}  // namespace peer
