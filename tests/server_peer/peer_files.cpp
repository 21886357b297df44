#include "peer_files.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

#include "peer_coder.h"

namespace peer {
namespace {

constexpr uint32_t kIdent = 0x7F7F7F7F;
constexpr size_t kFileRecord = 2096;
constexpr size_t kPiece = 262144;

struct Stamp {
  uint16_t w[8] = {};
};

struct Document {
  std::vector<uint8_t> bytes;
  Stamp time;
};

struct Files {
  std::mutex lock;
  std::map<std::string, std::vector<uint8_t>> rasters;
  std::map<int32_t, std::string> handles;
  int32_t next = 5000;
  std::vector<uint32_t> asks;
  std::map<std::string, Document> documents;
  std::map<std::string, std::vector<uint8_t>> serverFiles;  // uploads (24) by server name
  std::vector<std::string> folders;
  uint32_t folderListLength = 52;
  uint32_t mapListLength = 288;
  int listCut = -1;  // the next list: this many bytes, then the connection ends
  int pieces = 0, endMarks = 0;
};
Files gFiles;

uint32_t W(const uint8_t* b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b + at, 4);
  return v;
}
void Set(uint8_t* b, size_t at, uint32_t v) { std::memcpy(b + at, &v, 4); }

void Head(uint8_t* b, uint32_t length, int32_t command) {
  Set(b, 0, kIdent);
  Set(b, 4, length);
  Set(b, 8, static_cast<uint32_t>(command));
}

bool SendAll(int fd, const void* data, size_t n) {
  const uint8_t* at = static_cast<const uint8_t*>(data);
  while (n) {
    const ssize_t sent = send(fd, at, n, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    at += sent;
    n -= static_cast<size_t>(sent);
  }
  return true;
}

bool RecvAll(int fd, void* buffer, size_t n) {
  uint8_t* at = static_cast<uint8_t*>(buffer);
  while (n) {
    const ssize_t got = recv(fd, at, n, 0);
    if (got <= 0) return false;
    at += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

// UTF-16 text of the record (ASCII kept) up to its terminator.
std::string Text(const uint8_t* b, size_t at, size_t limit) {
  std::string out;
  for (size_t i = at; i + 1 < limit; i += 2) {
    const uint16_t c = static_cast<uint16_t>(b[i] | (b[i + 1] << 8));
    if (!c) break;
    out += static_cast<char>(c < 128 ? c : '?');
  }
  return out;
}

void PutText(uint8_t* b, size_t at, const std::string& text) {
  for (size_t i = 0; i < text.size() && i < 511; ++i) {
    b[at + 2 * i] = static_cast<uint8_t>(text[i]);
    b[at + 2 * i + 1] = 0;
  }
}

const Stamp kRasterTime = {{2025, 3, 0, 14, 9, 30, 15, 250}};

bool ServeRaster(int fd, int32_t command, const uint8_t* in, size_t length) {
  std::unique_lock<std::mutex> hold(gFiles.lock);
  if (command == 601 || command == 605) {
    const std::string name = command == 605 ? Text(in, 32, length) : std::string(reinterpret_cast<const char*>(in + 32),
                                                                                  strnlen(reinterpret_cast<const char*>(in + 32), 260));
    uint8_t out[292] = {};
    Head(out, 292, command);
    auto found = gFiles.rasters.find(name);
    if (found == gFiles.rasters.end()) {
      Set(out, 12, 60006);
      hold.unlock();
      return SendAll(fd, out, 292);
    }
    const int32_t handle = gFiles.next++;
    gFiles.handles[handle] = name;
    Set(out, 16, static_cast<uint32_t>(handle));
    const bool header = W(in, 28) == 320;
    Set(out, 20, header ? 320 : 0);
    Set(out, 28, 4);
    std::memcpy(out + 32, &kRasterTime, 16);
    std::vector<uint8_t> first(found->second.begin(), found->second.begin() + std::min<size_t>(320, found->second.size()));
    first.resize(320, 0);
    hold.unlock();
    return SendAll(fd, out, 292) && (!header || SendAll(fd, first.data(), 320));
  }
  const int32_t handle = static_cast<int32_t>(W(in, 16));
  auto name = gFiles.handles.find(handle);
  const std::vector<uint8_t>* data = nullptr;
  if (name != gFiles.handles.end()) {
    auto found = gFiles.rasters.find(name->second);
    if (found != gFiles.rasters.end()) data = &found->second;
  }
  if (command == 603 || command == 607) {
    const size_t size = command == 603 ? 44 : 48;
    uint64_t offset;
    uint32_t chunk;
    if (command == 603) {
      offset = W(in, 36);
      chunk = W(in, 40);
    } else {
      chunk = W(in, 36);
      std::memcpy(&offset, in + 40, 8);
    }
    gFiles.asks.push_back(chunk);
    uint8_t out[48] = {};
    Head(out, static_cast<uint32_t>(size), command);
    std::vector<uint8_t> bytes;
    if (!data) {
      Set(out, 12, 60050);
    } else if (offset < data->size()) {
      const size_t n = std::min<uint64_t>(chunk, data->size() - offset);
      bytes.assign(data->begin() + static_cast<long>(offset), data->begin() + static_cast<long>(offset + n));
    }
    Set(out, command == 603 ? 40 : 36, static_cast<uint32_t>(bytes.size()));
    hold.unlock();
    return SendAll(fd, out, size) && SendAll(fd, bytes.data(), bytes.size());
  }
  if (command == 604) {
    uint8_t out[292] = {};
    Head(out, 292, 604);
    if (!data) Set(out, 12, 60050);
    Set(out, 24, kRasterTime.w[0]);
    std::memcpy(out + 32, &kRasterTime, 16);
    hold.unlock();
    return SendAll(fd, out, 292);
  }
  if (command == 608) {
    uint8_t out[64] = {};
    Head(out, 64, 608);
    if (!data) {
      Set(out, 12, 60050);
    } else {
      const int64_t tiff = static_cast<int64_t>(data->size()), tof = 0;
      std::memcpy(out + 32, &tiff, 8);
      std::memcpy(out + 40, &tof, 8);
      std::memcpy(out + 48, &kRasterTime, 16);
    }
    hold.unlock();
    return SendAll(fd, out, 64);
  }
  return false;
}

bool ServeDocument(int fd, int32_t command, const uint8_t* in, size_t length, const uint8_t* key) {
  if (length < kFileRecord) return false;
  std::vector<uint8_t> out(kFileRecord, 0);
  Head(out.data(), kFileRecord, command);
  const std::string name = Text(in, 48, kFileRecord);
  if (command == 173) {
    std::lock_guard<std::mutex> hold(gFiles.lock);
    gFiles.documents.erase(name);
    return true;
  }
  if (command == 171 || command == 137) {
    const uint64_t size = (uint64_t{W(in, 20)} << 32) | W(in, 24);
    const int32_t mark = static_cast<int32_t>(W(in, 28));
    const std::string stored = command == 171 ? "ALIAS#docs#DOC#_LOCAL_#" + name : name;
    PutText(out.data(), 48, stored);
    if (!SendAll(fd, out.data(), kFileRecord)) return false;
    Document doc;
    std::memcpy(&doc.time, in + 32, 16);
    doc.bytes.resize(size);
    Coder coder;
    if (key) coder.Key(key, 1);
    for (uint64_t done = 0; done < size;) {
      const size_t piece = static_cast<size_t>(std::min<uint64_t>(size - done, kPiece));
      if (!RecvAll(fd, doc.bytes.data() + done, piece)) return false;
      const size_t whole = piece & ~size_t{15};
      if (key && mark == '!') coder.Decode4K(doc.bytes.data() + done, whole);
      if (key && mark == ' ') coder.Decode(doc.bytes.data() + done, whole);
      done += piece;
    }
    std::lock_guard<std::mutex> hold(gFiles.lock);
    gFiles.documents[stored] = std::move(doc);
    return true;
  }
  // 172, 138, 175: the stored document's header; 172 and 138 send it too.
  std::vector<uint8_t> bytes;
  {
    std::lock_guard<std::mutex> hold(gFiles.lock);
    auto found = gFiles.documents.find(name);
    if (found == gFiles.documents.end()) {
      Set(out.data(), 12, 60007);
    } else {
      bytes = found->second.bytes;
      const uint64_t size = bytes.size();
      Set(out.data(), 20, static_cast<uint32_t>(size >> 32));
      Set(out.data(), 24, static_cast<uint32_t>(size));
      std::memcpy(out.data() + 32, &found->second.time, 16);
    }
  }
  if (!SendAll(fd, out.data(), kFileRecord)) return false;
  if (command == 175) return true;
  return SendAll(fd, bytes.data(), bytes.size());
}

// A list of the given length: magic, length, 0, 1, then byte k of the
// list is k mod 251. A length below the head sends the head alone with
// that length word.
std::vector<uint8_t> List(uint32_t length, uint32_t head) {
  std::vector<uint8_t> list(std::max(length, head));
  for (uint32_t k = 0; k < length; ++k) list[k] = static_cast<uint8_t>(k % 251);
  if (length >= 16) {
    Set(list.data(), 0, kIdent);
    Set(list.data(), 4, length);
    Set(list.data(), 8, 0);
    Set(list.data(), 12, 1);
  }
  return list;
}

bool ServeFolders(int fd, int32_t command, const uint8_t* in, size_t length, const uint8_t* key) {
  if (command == 2 || command == 4 || command == 5 || command == 6 || command == 22) {
    std::vector<uint8_t> list;
    {
      std::lock_guard<std::mutex> hold(gFiles.lock);
      list = command == 22 ? List(gFiles.folderListLength, 52) : List(gFiles.mapListLength, 288);
      if (gFiles.listCut >= 0) {
        const size_t part = std::min(list.size(), static_cast<size_t>(gFiles.listCut));
        gFiles.listCut = -1;
        SendAll(fd, list.data(), part);
        return false;
      }
    }
    return SendAll(fd, list.data(), list.size());
  }
  uint8_t out[32] = {};
  Head(out, 32, command);
  if (command == 23 || command == 25 || command == 26) {
    std::lock_guard<std::mutex> hold(gFiles.lock);
    const std::string path = Text(in, 32, length);
    if (command == 23) gFiles.folders.push_back(path);
    if (command == 26 && !gFiles.serverFiles.erase(path)) Set(out, 12, 60006);
    Set(out, 28, 1);
    return SendAll(fd, out, 32);
  }
  if (command == 27) {
    std::lock_guard<std::mutex> hold(gFiles.lock);
    const std::string from = Text(in, 32, length);
    const std::string to = Text(in, 32 + (from.size() + 1) * 2, length);
    auto found = gFiles.serverFiles.find(from);
    if (found == gFiles.serverFiles.end()) {
      Set(out, 12, 60006);
    } else {
      gFiles.serverFiles[to] = std::move(found->second);
      gFiles.serverFiles.erase(from);
      Set(out, 28, 1);
    }
    return SendAll(fd, out, 32);
  }
  if (length < kFileRecord) return false;
  const std::string name = Text(in, 48, kFileRecord);
  if (command == 24) {
    const uint64_t size = (uint64_t{W(in, 20)} << 32) | W(in, 24);
    const int32_t mark = static_cast<int32_t>(W(in, 28));
    if (!SendAll(fd, out, 32)) return false;
    std::vector<uint8_t> bytes;
    bytes.reserve(size);
    Coder coder;
    if (key) coder.Key(key, 1);
    for (;;) {
      uint8_t head[8];
      if (!RecvAll(fd, head, 8) || W(head, 0) != kIdent) return false;
      const uint32_t n = W(head, 4);
      std::lock_guard<std::mutex> hold(gFiles.lock);
      if (n == 0) {
        ++gFiles.endMarks;
        break;
      }
      if (n > kPiece) return false;
      ++gFiles.pieces;
      const size_t at = bytes.size();
      bytes.resize(at + n);
      if (!RecvAll(fd, bytes.data() + at, n)) return false;
      if (key && mark == '!') coder.Decode4K(bytes.data() + at, n & ~15u);
      if (key && mark == ' ') coder.Decode(bytes.data() + at, n & ~15u);
    }
    std::lock_guard<std::mutex> hold(gFiles.lock);
    if (bytes.size() == size) gFiles.serverFiles[name] = std::move(bytes);
    return true;
  }
  // 28: a stored upload, its bytes after the header.
  std::vector<uint8_t> reply(kFileRecord, 0);
  Head(reply.data(), kFileRecord, command);
  std::vector<uint8_t> bytes;
  {
    std::lock_guard<std::mutex> hold(gFiles.lock);
    auto found = gFiles.serverFiles.find(name);
    if (found == gFiles.serverFiles.end()) {
      Set(reply.data(), 12, 60006);
    } else {
      bytes = found->second;
      Set(reply.data(), 20, static_cast<uint32_t>(uint64_t{bytes.size()} >> 32));
      Set(reply.data(), 24, static_cast<uint32_t>(bytes.size()));
      std::memcpy(reply.data() + 32, &kRasterTime, 16);
    }
  }
  return SendAll(fd, reply.data(), kFileRecord) && SendAll(fd, bytes.data(), bytes.size());
}

// The user list (17, as a download), the copy right of a data set (176:
// +28 the request word plus 1; "ALIAS#absent" has status 60006) and the
// geodatabase (136 without a payload: 1; 139 formats, 140 groups; the
// loaders 136, 142 and 143 with one).
const char kUserList[] = "<?xml version=\"1.0\"?><users><user name=\"TESTER\"/></users>";
const char kFormats[] = "SXF;GML;SHP";
const char kGroups[] = "Roads;Rivers";

// A loader run (136, 142, 143 with a payload): the package name decides
// the course. "neg..." refuses at once (+28 -1); "fail..." reports 40 %
// and then status 60009, leaving the log "<stamp>.<name>.log" (143) or
// "<name>.log" among the documents; any other name reports 30 and 60 %
// and finishes (+28 -1).
bool ServeLoader(int fd, int32_t command, uint32_t bytes) {
  if (bytes > 65536) return false;
  std::vector<uint8_t> payload(bytes);
  if (!RecvAll(fd, payload.data(), bytes)) return false;
  const std::string stamp = command == 143 ? Text(payload.data(), 0, std::min<size_t>(bytes, 64)) : "";
  std::string name = Text(payload.data(), command == 143 ? 64 : 0, bytes);
  const size_t slash = name.find_last_of("\\/");
  const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
  uint8_t out[32] = {};
  Head(out, 32, command);
  auto send = [&](uint32_t status, int32_t progress) {
    Set(out, 12, status);
    Set(out, 28, static_cast<uint32_t>(progress));
    return SendAll(fd, out, 32);
  };
  if (file.rfind("neg", 0) == 0) return send(0, -1);
  if (file.rfind("fail", 0) == 0) {
    Document log;
    const std::string text = "load of " + name + " failed";
    log.bytes.assign(text.begin(), text.end());
    log.time = kRasterTime;
    {
      std::lock_guard<std::mutex> hold(gFiles.lock);
      gFiles.documents[command == 143 ? stamp + "." + name + ".log" : file + ".log"] = log;
    }
    return send(0, 0) && send(0, 40) && send(60009, 0);
  }
  return send(0, 0) && send(0, 30) && send(0, 60) && send(0, -1);
}

bool ServeGeoDB(int fd, int32_t command, const uint8_t* in, size_t length) {
  if (command == 17) {
    std::vector<uint8_t> reply(kFileRecord, 0);
    Head(reply.data(), kFileRecord, command);
    const size_t n = sizeof kUserList - 1;
    Set(reply.data(), 24, static_cast<uint32_t>(n));
    std::memcpy(reply.data() + 32, &kRasterTime, 16);
    return SendAll(fd, reply.data(), kFileRecord) && SendAll(fd, kUserList, n);
  }
  uint8_t out[32] = {};
  Head(out, 32, command);
  if (command == 176) {
    if (Text(in, 32, length) == "ALIAS#absent") Set(out, 12, 60006);
    else Set(out, 28, W(in, 28) + 1);
    return SendAll(fd, out, 32);
  }
  if (command == 136 && W(in, 28) == 0) {
    Set(out, 28, 1);
    return SendAll(fd, out, 32);
  }
  if (command == 136 || command == 142 || command == 143) return ServeLoader(fd, command, W(in, 28));
  const char* text = command == 139 ? kFormats : kGroups;
  const size_t n = std::strlen(text);
  Set(out, 28, static_cast<uint32_t>(n));
  return SendAll(fd, out, 32) && SendAll(fd, text, n);
}

}  // namespace

bool FilesWants(int32_t command) {
  switch (command) {
    case 2: case 4: case 5: case 6: case 22: case 23: case 24: case 25: case 26: case 27: case 28:
    case 601: case 603: case 604: case 605: case 607: case 608:
    case 137: case 138: case 171: case 172: case 173: case 175:
    case 17: case 136: case 139: case 140: case 142: case 143: case 176:
      return true;
    default:
      return false;
  }
}

bool FilesServe(int fd, const uint8_t* record, size_t length, const uint8_t* key) {
  const int32_t command = static_cast<int32_t>(W(record, 8));
  if (command == 17 || command == 136 || command == 139 || command == 140 || command == 142 || command == 143 ||
      command == 176)
    return ServeGeoDB(fd, command, record, length);
  if (command >= 600) return ServeRaster(fd, command, record, length);
  if (command < 100) return ServeFolders(fd, command, record, length, key);
  return ServeDocument(fd, command, record, length, key);
}

bool FilesControl(const std::string& verb, std::istringstream& words, std::string* answer) {
  std::lock_guard<std::mutex> hold(gFiles.lock);
  *answer = "OK";
  if (verb == "rmf") {
    std::string name, path;
    words >> name >> path;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
      *answer = "ERR";
      return true;
    }
    gFiles.rasters[name].assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
  }
  if (verb == "listlength") {
    words >> gFiles.folderListLength >> gFiles.mapListLength;
    return true;
  }
  if (verb == "listcut") {
    words >> gFiles.listCut;
    return true;
  }
  if (verb == "folders") {
    *answer = "FOLDERS";
    for (const std::string& f : gFiles.folders) *answer += " " + f;
    return true;
  }
  if (verb == "upload") {
    std::string name;
    words >> name;
    auto found = gFiles.serverFiles.find(name);
    *answer = "UPLOAD " + (found == gFiles.serverFiles.end() ? std::string("none") : std::to_string(found->second.size())) +
              " pieces=" + std::to_string(gFiles.pieces) + " ends=" + std::to_string(gFiles.endMarks);
    return true;
  }
  if (verb == "rmfasks") {
    *answer = "ASKS";
    for (uint32_t a : gFiles.asks) *answer += " " + std::to_string(a);
    gFiles.asks.clear();
    return true;
  }
  if (verb == "doc") {
    std::string name, path;
    Document doc;
    words >> name >> path;
    for (int i : {0, 1, 3, 4, 5, 6}) words >> doc.time.w[i];
    std::ifstream file(path, std::ios::binary);
    if (!file) {
      *answer = "ERR";
      return true;
    }
    doc.bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    gFiles.documents[name] = std::move(doc);
    return true;
  }
  if (verb == "docfile") {
    std::string name, path;
    words >> name >> path;
    auto found = gFiles.documents.find(name);
    if (found == gFiles.documents.end()) {
      *answer = "ERR";
      return true;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(found->second.bytes.data()), static_cast<long>(found->second.bytes.size()));
    return true;
  }
  if (verb == "docinfo") {
    std::string name;
    words >> name;
    auto found = gFiles.documents.find(name);
    if (found == gFiles.documents.end()) {
      *answer = "DOC none";
      return true;
    }
    const Stamp& t = found->second.time;
    *answer = "DOC " + std::to_string(found->second.bytes.size());
    for (int i : {0, 1, 3, 4, 5, 6, 7}) *answer += " " + std::to_string(t.w[i]);
    return true;
  }
  return false;
}

}  // namespace peer
