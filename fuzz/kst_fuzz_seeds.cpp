// Writes the first corpus of every fuzz target into a folder given on the
// command line (one subfolder per target): small valid files of each kind,
// written by the tests' fixture writers and by the library itself, and
// for the binary kinds the damaged forms the tests' damaged-file tables
// use (cut at a third and at two thirds, one header word turned).
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>
#include <algorithm>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "document/kst_library_install.h"
#include "kstmap.h"
#include "platform/kst_text.h"
#include "raster/rmf_writer.h"
#include "raster/tif_writer.h"
#include "network/kst_net.h"
#include "network/net_writer.h"
#include "platform/molvar/web_answers.h"
#include "kst_fuzz_atlas.h"
#include "kst_fuzz_common.h"
#include "raster/kst_rmf_cache.h"
#include "raster/kst_ttif.h"
#include "server/kst_mapcache.h"
#include "vectormap/kst_server_seam.h"
#include "vectormap/kst_transaction.h"

namespace fs = std::filesystem;

namespace {

std::string root;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Seed(const std::string& target, const std::string& name, const std::string& bytes, bool damaged = true) {
  const fs::path dir = fs::path(root) / target;
  fs::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  if (!damaged || bytes.size() < 16) return;
  std::ofstream(dir / (name + ".cut1"), std::ios::binary).write(bytes.data(), std::streamsize(bytes.size() / 3));
  std::ofstream(dir / (name + ".cut2"), std::ios::binary).write(bytes.data(), std::streamsize(bytes.size() * 2 / 3));
  std::string turned = bytes;
  for (size_t i = 8; i < 12 && i < turned.size(); ++i) turned[i] = char(turned[i] ^ 0xFF);
  std::ofstream(dir / (name + ".turned"), std::ios::binary).write(turned.data(), std::streamsize(turned.size()));
}

std::string Bytes(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

std::u16string W(const std::string& s) { return kst::Utf8ToUtf16(s); }

// A map-server record: identifier, length, command, status, four arguments
// and the payload, padded to the length.
std::string Record(int32_t command, int32_t length, int32_t status, std::array<int32_t, 4> args,
                   const std::string& payload = "") {
  std::string r(static_cast<size_t>(length), '\0');
  const int32_t head[8] = {0x7F7F7F7F, length, command, status, args[0], args[1], args[2], args[3]};
  std::memcpy(r.data(), head, std::min<size_t>(sizeof head, r.size()));
  if (r.size() > 32) r.replace(32, std::min(payload.size(), r.size() - 32), payload.substr(0, r.size() - 32));
  return r;
}

// A user map of every localization, with semantics and a text, in the
// given form (".sit" or ".sitx"), over the small classifier beside it.
std::string SiteBytes(const std::string& work, const std::string& extension) {
  const std::string name = work + "/seed" + extension;
  HMAP doc = mapCreateSite(name.c_str(), (work + "/map.rsc").c_str(), nullptr);
  if (!doc) {
    std::fprintf(stderr, "no user map %s: error %d\n", name.c_str(), mapGetAccessError());
    return {};
  }
  struct Kind {
    int code, local;
    std::vector<double> xy;
  } kinds[] = {{31410000, 2, {500, 500}},
               {62131000, 0, {0, 0, 300, 400, 900, 100}},
               {71111110, 1, {0, 0, 0, 1000, 1000, 1000, 1000, 0, 0, 0}},
               {91000000, 3, {200, 200, 200, 800}}};
  for (const Kind& k : kinds) {
    HOBJ object = mapCreateSiteObject(doc, 0, 0x7FFC7FFC, k.local == 3);
    mapRegisterObject(object, k.code, k.local);
    for (size_t i = 0; i + 1 < k.xy.size(); i += 2) mapAppendPointPlane(object, k.xy[i], k.xy[i + 1], 0);
    if (k.local == 1) {  // a hole
      const int hole = mapCreateSubject(object);
      const double ring[] = {200, 200, 200, 600, 600, 600, 600, 200, 200, 200};
      for (int i = 0; i < 10; i += 2) mapAppendPointPlane(object, ring[i], ring[i + 1], hole);
    }
    if (k.local == 3) mapPutText(object, "Seed text", 0);
    mapAppendSemantic(object, 9, "Name one", 9);
    mapAppendSemantic(object, 4, "12.5", 5);
    mapCommitObject(object);
    mapFreeObject(object);
  }
  mapCloseData(doc);
  return Read(name);
}

// A whole session with a map the server holds, answered as the tests'
// server answers it and kept answer by answer: the login, the data set's
// kind, its open, every read of its files (passport, classifier, the
// sheet's four files) and the journal of its edits (three transactions of
// two records each). The host's side is the target's own: login, open and
// the document walk.
std::string ServerSession(const std::string& work) {
  kst::test::PassportLayout layout;
  layout.mapName = "Served";
  layout.rscName = "map.rsc";
  layout.scale = 10000;
  layout.deviceCapability = 10000;
  kst::test::PassportSheetLayout sheet = kst::test::SheetFilesLayout("s1");
  const double frame[4] = {0, 0, 100, 100};
  const double corners[8] = {0, 0, 100, 0, 100, 100, 0, 100};
  std::copy(frame, frame + 4, sheet.frame);
  std::copy(corners, corners + 8, sheet.corners);
  layout.sheets.push_back(sheet);
  kst::test::SheetObjectLayout line, area;
  line.points = {10, 10, 50, 90};
  area.local = 1;
  area.points = {20, 20, 20, 80, 80, 80, 80, 20, 20, 20};
  const std::string passport = kst::test::WriteSheetMap(work, "served.sit", layout, {{line, area}});
  if (passport.empty()) return {};
  const std::string files[5] = {Read(passport), Read(work + "/map.rsc"), Read(work + "/s1.hdr"),
                                Read(work + "/s1.dat"), Read(work + "/s1.sem")};
  auto file = [&](int code) -> const std::string* {
    if (code == 701) return &files[0];
    if (code == 730) return &files[1];
    if (code >= 710 && code <= 712) return &files[2 + code - 710];
    return nullptr;
  };
  int port = 0;
  const int listener = kst::fuzz::ListenOnLoopback(&port);
  std::vector<std::string> answers;
  auto word = [](const std::string& r, size_t at) {
    uint32_t v = 0;
    if (at + 4 <= r.size()) std::memcpy(&v, r.data() + at, 4);
    return static_cast<int32_t>(v);
  };
  // One answer per request record, on the first connection only.
  std::atomic<int> connection{-1};
  std::thread serve([&] {
    const int fd = accept(listener, nullptr, nullptr);
    if (fd < 0) return;
    connection.store(fd);
    for (;;) {
      std::string request(8, '\0');
      auto recvAll = [&](char* to, size_t n) {
        for (size_t got = 0; got < n;) {
          const ssize_t r = recv(fd, to + got, n - got, 0);
          if (r <= 0) return false;
          got += static_cast<size_t>(r);
        }
        return true;
      };
      if (!recvAll(request.data(), 8) || word(request, 0) != 0x7F7F7F7F) break;
      const size_t length = static_cast<size_t>(word(request, 4)) & 0x7FFF;
      if (length < 12) break;
      request.resize(length);
      if (!recvAll(request.data() + 8, length - 8)) break;
      const int32_t command = word(request, 8);
      const int32_t number = word(request, 28);
      std::string answer;
      switch (command) {
        case 11: answer = Record(11, 32, 0, {0, 0, 0, 1}); break;
        case 1: answer = Record(1, 292, 0, {0x60200, 3, 7, 0x20000}, std::string("fuzz\0", 5)); break;
        case 12: answer = Record(12, 292, 0, {0, 0, 0, 0x00505350}); break;
        case 104: answer = Record(104, 880, 0, {5000, 1, 0, 0}, files[0].substr(0, 848)); break;
        case 112: {
          const std::string* f = file(word(request, 32));
          const uint32_t from = static_cast<uint32_t>(word(request, 36));
          const uint32_t count = std::min<uint32_t>(static_cast<uint32_t>(word(request, 40)), 0x7FC00);
          std::string bytes = f && from < f->size() ? f->substr(from, count) : std::string();
          answer = Record(112, 44, 0, {5000, word(request, 20), 0, 0});
          const uint32_t n = static_cast<uint32_t>(bytes.size());
          std::memcpy(answer.data() + 40, &n, 4);
          answer += bytes;
          break;
        }
        case 114: case 122: {
          // The sheet's file lengths, and for its open the zero head.
          const bool open = command == 122;
          answer = Record(command, open ? 100 : 292, 0, {5000, word(request, 20), 0, 1});
          for (int i = 0; i < 3; ++i) {
            const uint32_t n = static_cast<uint32_t>(files[2 + i].size());
            std::memcpy(answer.data() + (open ? 80 : 32) + 4 * i, &n, 4);
          }
          if (open) answer.replace(32, std::min<size_t>(48, files[2].size()), files[2].substr(0, 48));
          break;
        }
        case 103: answer = Record(103, 292, 0, {5000, 1, -1, 0}); break;
        case 203: {
          answer = Record(203, 48, 0, {5000, 0, 0, 3});
          const int32_t facts[4] = {20261228, 120000, 77, 1};
          std::memcpy(answer.data() + 32, facts, sizeof facts);
          break;
        }
        case 207: case 209: case 215: answer = Record(command, 32, 0, {5000, 0, 0, 3}); break;
        case 212: answer = Record(212, 32, 0, {5000, 0, 0, 2}); break;
        case 208: {
          // Mark, task, record count, type, date and time.
          answer = Record(208, 48, 0, {5000, 0, 0, 1});
          const uint32_t head[4] = {0x7FFFu | (77u << 16), 2u | (1u << 16), 20261228, 43200};
          std::memcpy(answer.data() + 32, head, sizeof head);
          break;
        }
        case 211: {
          // Key, object number, back copy, operation, parts and sheet.
          answer = Record(211, 48, 0, {5000, 0, 0, 1});
          const uint32_t record[4] = {static_cast<uint32_t>(number), 1, 0, 1u | (1u << 8) | (1u << 16)};
          std::memcpy(answer.data() + 32, record, sizeof record);
          break;
        }
        default: answer = Record(command, 32, 60114, {0, 0, 0, 0}); break;
      }
      answers.push_back(answer);
      if (send(fd, answer.data(), answer.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(answer.size())) break;
    }
  });
  const int link = mapOpenConnect("127.0.0.1", port);
  if (link) {
    TMCUSERPARM user{};
    std::strcpy(user.UserName, "fuzz");
    std::memset(user.Password, '0', 32);
    if (mapRegisterUserEx(link, &user)) {
      const std::u16string name = u"HOST#127.0.0.1#" + W(std::to_string(port)) + u"#ALIAS#map";
      HMAP doc = mapOpenDataUn(name.c_str(), 0);
      kst::fuzz::WalkDocument(doc);
      if (doc) mapCloseData(doc);
    }
    mapCloseConnect(link);
  }
  // The link may stay open after the host is done: both ends are closed
  // here, which ends the server's wait for a next request.
  shutdown(listener, SHUT_RDWR);
  if (connection.load() >= 0) shutdown(connection.load(), SHUT_RDWR);
  serve.join();
  if (connection.load() >= 0) close(connection.load());
  close(listener);
  std::string seed;
  for (const std::string& a : answers) seed += (seed.empty() ? "" : "KSTNEXT!") + a;
  return seed;
}

std::string Dbf() {
  // dBASE III: header 32 bytes, two field descriptors, terminator, records.
  std::string b(32, '\0');
  b[0] = 0x03;
  b[1] = 126, b[2] = 12, b[3] = 29;
  const int records = 2, header = 32 + 2 * 32 + 1, length = 1 + 10 + 8;
  b[4] = char(records);
  b[8] = char(header & 0xFF), b[9] = char(header >> 8);
  b[10] = char(length), b[11] = 0;
  auto field = [&](const char* name, char type, int width, int decimals) {
    std::string f(32, '\0');
    std::memcpy(&f[0], name, std::strlen(name));
    f[11] = type;
    f[16] = char(width);
    f[17] = char(decimals);
    b += f;
  };
  field("NAME", 'C', 10, 0);
  field("DEPTH", 'N', 8, 2);
  b += '\r';
  b += " Lake one     12.50";
  b += "*Deleted     -3.00";
  b += '\x1A';
  return b;
}

// An uncompressed BMP with the 40-byte information header, or with the
// 12-byte core header (3-byte colour table entries).
std::string Bmp(int bits, int width = 5, int height = 3, bool core = false) {
  const int stride = ((width * bits + 31) / 32) * 4, header = core ? 12 : 40, entry = core ? 3 : 4;
  const int colours = bits <= 8 ? (1 << bits) : 0, offset = 14 + header + entry * colours;
  std::string b(size_t(offset + stride * height), '\0');
  auto put = [&](size_t at, uint32_t v, int bytes) { for (int i = 0; i < bytes; ++i) b[at + i] = char(v >> (8 * i)); };
  b[0] = 'B', b[1] = 'M';
  put(2, uint32_t(b.size()), 4);
  put(10, uint32_t(offset), 4);
  put(14, uint32_t(header), 4);
  if (core) {
    put(18, uint32_t(width), 2);
    put(20, uint32_t(height), 2);
    b[22] = 1;
    b[24] = char(bits);
  } else {
    put(18, uint32_t(width), 4);
    put(22, uint32_t(height), 4);
    b[26] = 1;
    b[28] = char(bits);
    put(34, uint32_t(stride * height), 4);
    put(46, uint32_t(colours), 4);
  }
  for (int i = 0; i < colours; ++i) put(size_t(14 + header + entry * i), uint32_t(i * 0x010203), entry);
  for (size_t i = size_t(offset); i < b.size(); ++i) b[i] = char(i * 37);
  return b;
}

// The feature answers of a WFS layer: a 2.0 collection of two pages (the
// first's "next" link naming the peer) and a 1.1.0 collection.
void WfsSeeds() {
  const std::string cut = "KSTNEXT!";
  auto well = [](int n, const char* x, const char* y) {
    return std::string("<st:wells gml:id=\"wells.") + std::to_string(n) + "\"><st:NAME>Well " + std::to_string(n) +
           "</st:NAME><st:DEPTH>" + std::to_string(n * 10) + "</st:DEPTH><st:geom><gml:Point srsName=\"EPSG:4326\"><gml:pos>" +
           x + " " + y + "</gml:pos></gml:Point></st:geom></st:wells>";
  };
  const std::string head2 =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<wfs:FeatureCollection xmlns:wfs=\"http://www.opengis.net/wfs/2.0\" "
      "xmlns:gml=\"http://www.opengis.net/gml/3.2\" xmlns:st=\"http://example.org/st\"";
  const std::string line =
      "<wfs:member><st:roads gml:id=\"roads.1\"><st:geom><gml:LineString><gml:posList>30 50 30.5 50.5 31 50"
      "</gml:posList></gml:LineString></st:geom></st:roads></wfs:member>"
      "<wfs:member><st:lakes gml:id=\"lakes.1\"><st:geom><gml:Polygon><gml:exterior><gml:LinearRing><gml:posList>"
      "30 50 30 51 31 51 31 50 30 50</gml:posList></gml:LinearRing></gml:exterior></gml:Polygon></st:geom></st:lakes>"
      "</wfs:member>";
  const std::string page1 = head2 + " numberMatched=\"3\" numberReturned=\"2\" next=\"KSTPEER/wfs?page=2\">" +
                            "<wfs:member>" + well(1, "50.1", "30.2") + "</wfs:member>" + line +
                            "</wfs:FeatureCollection>";
  const std::string page2 = head2 + " numberMatched=\"3\" numberReturned=\"1\"><wfs:member>" +
                            well(2, "50.3", "30.4") + "</wfs:member></wfs:FeatureCollection>";
  Seed("fuzz_wfs", "pages.bin", std::string(1, '\0') + page1 + cut + page2, false);
  const std::string v1 =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<wfs:FeatureCollection xmlns:wfs=\"http://www.opengis.net/wfs\" "
      "xmlns:gml=\"http://www.opengis.net/gml\" xmlns:st=\"http://example.org/st\" numberOfFeatures=\"2\">"
      "<gml:featureMember>" + well(1, "50.1", "30.2") + "</gml:featureMember><gml:featureMember>" +
      well(2, "50.3", "30.4") + "</gml:featureMember></wfs:FeatureCollection>";
  Seed("fuzz_wfs", "v110.bin", std::string(1, '\1') + v1, false);
  Seed("fuzz_wfs", "exception.bin",
       std::string(1, '\0') + "<?xml version=\"1.0\"?><ows:ExceptionReport><ows:Exception exceptionCode=\"x\"/>"
                              "</ows:ExceptionReport>",
       false);
}

// A transaction log of a few actions and its index, written by the log
// itself: the log, a "KSTNEXT!", the index.
void LogSeeds(const std::string& work) {
  const std::string name = work + "/seed.TAC";
  {
    kst::TTransactionKst log;
    if (!log.Create(W(name).c_str())) return;
    for (int action = 1; action <= 4; ++action) {
      log.CreateAction(action == 3 ? kst::kActionMoves : 1);
      for (uint32_t i = 1; i <= uint32_t(action); ++i) {
        const ACTIONRECORD record{100 * uint32_t(action) + i, i, action == 2 ? 64 * i : 0,
                                  uint8_t(action == 4 ? 2 : 1 << (i % 4)), 15, 1};
        log.PutRecord(&record);
      }
      log.CommitAction();
    }
    log.MarkAction(4);
    log.Close();
  }
  const std::string bytes = Read(name), index = Read(name + "X");
  Seed("fuzz_translog", "four.bin", bytes + "KSTNEXT!" + index, false);
  Seed("fuzz_translog", "noindex.bin", bytes);
}

// The caches of server data, each behind the byte that chooses its kind:
// a sheet's (keyed as the harness opens it), a classifier's (plain and
// keyed), a raster's blocks and a TIFF's pages, written by the caches
// themselves with what the harness opens them with.
void CacheSeeds(const std::string& work) {
  namespace fz = kst::fuzz;
  const std::u16string path = W(work + "/cache");
  std::string bytes(4096, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7);
  auto seed = [&](char kind, const char* name, const std::u16string& file) {
    Seed("fuzz_servercache", name, std::string(1, kind) + Read(kst::Utf16ToUtf8(file)), false);
  };
  {
    std::unique_ptr<kst::ServerSheetCache> sheet(kst::NewServerSheetCache());
    char16_t name[1024];
    if (sheet && sheet->Open(path.c_str(), fz::kCacheSheet, fz::kCacheLengths, fz::kCacheKey) &&
        TMapCache::MakeName(path.c_str(), fz::kCacheSheet, name, sizeof name)) {
      sheet->Write(0, 0, bytes.data(), int(bytes.size()));
      sheet->Write(1, 1000, bytes.data(), 2000);
      sheet->WritePassport(0, bytes.data(), 848);
      sheet->SetState(3, 4);
      sheet.reset();
      seed('\0', "sheet.mch", name);
    }
  }
  for (bool keyed : {false, true}) {
    TRscCache rsc;
    const std::u16string named = path + (keyed ? u"-keyed" : u"-plain");
    char16_t name[1024];
    if (!rsc.Open(named.c_str(), keyed ? fz::kCacheKey : nullptr, keyed ? 32 : 0, nullptr) ||
        !TRscCache::MakeName(named.c_str(), name, sizeof name))
      continue;
    const std::string classifier = Read(work + "/map.rsc");
    rsc.Write(classifier.data(), 0, int(classifier.size()));
    rsc.Close();
    seed('\1', keyed ? "keyed.rch" : "plain.rch", name);
  }
  {
    kst::TRmfCache raster;
    if (raster.Open(path.c_str(), fz::kCacheBlocks, 0, fz::kCacheTime)) {
      raster.WriteByType(bytes.data(), 256, -1);
      raster.WriteByType(bytes.data(), 1024, -3);
      for (int block : {0, 5, 15}) raster.WriteBlock(bytes.data(), 1000 + block, block);
      const std::u16string name = raster.Name();
      raster.Close();
      seed('\2', "raster.tch", name);
    }
  }
  {
    kst::TFileCache pages;
    const std::u16string name = path + u".tifc";
    if (pages.Open(name.c_str(), 1, 2, fz::kCacheSource)) {
      // The TIFF's only page, shorter than a page.
      pages.WriteBlock(0, bytes.data(), int(fz::kCacheSource));
      pages.Close();
      seed('\3', "pages.tifc", name);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  root = argv[1];
  const std::string work = root + "/.work";
  fs::create_directories(work);
  setenv("KESTRUM_APPDATA", (work + "/appdata").c_str(), 1);
  kst::InstallLibraryServices();
  mapMessageEnable(0);

  // Classifiers: the tests' small one in the ANSI and KOI8 forms.
  kst::test::RscFileLayout rsc = kst::test::SmallClassifier();
  const std::string rscBytes = Bytes(rsc.Build());
  std::ofstream(work + "/map.rsc", std::ios::binary).write(rscBytes.data(), std::streamsize(rscBytes.size()));
  Seed("fuzz_rsc", "small.rsc", rscBytes);

  // User maps in both forms, and a project over one with a raster.
  Seed("fuzz_site", "seed.sit", SiteBytes(work, ".sit"));
  Seed("fuzz_sitx", "seed.sitx", SiteBytes(work, ".sitx"));

  // A passport of two sheets.
  kst::test::PassportLayout passport;
  passport.mapName = "Seed";
  passport.rscName = "map.rsc";
  passport.scale = 100000;
  kst::test::SetTransverseMercator(passport, 27);
  passport.sheets.push_back(kst::test::SheetFilesLayout("a"));
  passport.sheets.push_back(kst::test::SheetFilesLayout("b"));
  Seed("fuzz_passport", "two.map", Bytes(kst::test::BuildPassport(passport)));

  // The files of a sheet of four objects (a point, a line with graphics, an
  // area with a hole, a label), framed as the sheet target reads them.
  {
    std::vector<kst::test::SheetObjectLayout> objects(4);
    objects[0].code = 16, objects[0].local = 2, objects[0].points = {500, 500};
    objects[0].semantics = kst::test::SemanticsRecord(24);
    objects[1].code = 17, objects[1].local = 0, objects[1].points = {0, 0, 300, 400, 900, 100};
    objects[1].graphics = kst::test::OneElementGraphic(128, {0x00FF0000, 250});
    objects[2].code = 18, objects[2].local = 1, objects[2].points = {0, 0, 0, 1000, 1000, 1000, 1000, 0, 0, 0};
    objects[3].code = 19, objects[3].local = 3, objects[3].points = {200, 200, 200, 800};
    objects[3].bigEndian = true;
    const kst::test::SheetFilesImage files = kst::test::BuildSheetFiles(objects, true);
    std::string framed;
    for (const auto* part : {&files.head, &files.metric, &files.semantics, &files.graphics}) {
      const uint32_t length = uint32_t(part->size());
      framed.append(reinterpret_cast<const char*>(&length), 4);
      framed.append(part->begin(), part->end());
    }
    Seed("fuzz_sheet", "four.bin", framed, false);
    // The same with a show index table of the four objects: its head, then
    // the last object of each localization and layer.
    std::string index(4164, '\0');
    const uint32_t head[6] = {0x004E4953, 4164, 0x00010001, 1, 64, 4};
    std::memcpy(&index[0], head, sizeof head);
    const uint32_t last[3][2] = {{0, 2}, {1, 3}, {2, 1}};  // localization, last number
    for (const auto& [local, number] : last) std::memcpy(&index[size_t(64 + 1024 * local)], &number, 4);
    const uint32_t length = uint32_t(index.size());
    framed.append(reinterpret_cast<const char*>(&length), 4);
    Seed("fuzz_sheet", "four-sin.bin", framed + index, false);
  }

  // Rasters and height matrices in the container.
  for (int bits : {1, 4, 8, 24}) {
    rmftest::Image image;
    image.bits = bits;
    image.width = 300, image.height = 200, image.blockWidth = 64, image.blockHeight = 64;
    image.border = {{{0, 0}, {300, 0}, {300, 200}, {0, 200}, {0, 0}}};
    image.flags = std::vector<int8_t>(9, 1);
    image.appended = {rmftest::Part::kAddition, rmftest::Part::kFlags, rmftest::Part::kBorder};
    if (bits <= 8)
      for (int i = 0; i < (1 << bits); ++i) image.palette.push_back(uint32_t(i * 0x00010101));
    Seed("fuzz_rsw", "r" + std::to_string(bits) + ".rsw", rmftest::Layout(image));
  }
  for (auto [label, bits, target] : {std::tuple{0x0057544Du, 32, "fuzz_mtw"}, std::tuple{0x0051544Du, 64, "fuzz_mtq"}}) {
    rmftest::Image image;
    image.label = label;
    image.bits = bits;
    image.width = 120, image.height = 90, image.blockWidth = 32, image.blockHeight = 32;
    image.appended = {rmftest::Part::kAddition, rmftest::Part::kLimits};
    image.limits = {0, 100};
    Seed(target, "m.bin", rmftest::Layout(image));
  }
  // Layer, point and triangle matrices: their signature and an empty
  // header, from which the fuzzer grows the fields.
  for (auto [sig, target] : {std::pair{"MTL", "fuzz_mtl"}, std::pair{"MTD", "fuzz_mtd"}, std::pair{"TIN", "fuzz_tin"}}) {
    std::string b(1024, '\0');
    std::memcpy(&b[0], sig, 3);
    Seed(target, "empty.bin", b, false);
  }

  // TIFFs: grey, palette, RGB, 16-bit, planar, 1-bit.
  struct Tif {
    const char* name;
    int bands, bits;
    bool palette, planar;
  } tifs[] = {{"grey8", 1, 8, false, false}, {"palette", 1, 8, true, false}, {"rgb", 3, 8, false, false},
              {"grey16", 1, 16, false, false}, {"planar", 3, 8, false, true}, {"bilevel", 1, 1, false, false}};
  for (const Tif& t : tifs) {
    kst::test::TifImage image(37, 23, t.bands, t.bits);
    image.planar = t.planar;
    if (t.palette)
      for (int i = 0; i < 256; ++i) image.palette.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
    for (int y = 0; y < 23; ++y)
      for (int x = 0; x < 37; ++x)
        for (int b = 0; b < t.bands; ++b) image.Set(x, y, b, (x * 7 + y * 3 + b) % (1 << std::min(t.bits, 8)));
    const std::string path = work + "/" + t.name + ".tif";
    if (!image.Write(path)) continue;
    Seed("fuzz_tiff", std::string(t.name) + ".tif", Read(path));
    // With the overview file its companion builds beside it (but for the
    // 16-bit image, whose overview's tables make it large).
    kst::TTif companion;
    if (t.bits <= 8 && companion.Open(W(path).c_str()))
      Seed("fuzz_tiff", std::string(t.name) + "-tof.bin",
           Read(path) + "KSTNEXT!" + Read(work + "/" + t.name + ".tof"), false);
  }

  // Pictures (the script adds PNG, JPEG and GIF forms made from these).
  for (int bits : {4, 8, 24, 32}) {
    Seed("fuzz_bmp", "p" + std::to_string(bits) + ".bmp", Bmp(bits));
    Seed("fuzz_image", "p" + std::to_string(bits) + ".bmp", Bmp(bits), false);
  }
  // For the bitmap readers: the core header, 1 and 16 bits, and a 32-bit
  // texture whose sides are powers of two.
  Seed("fuzz_bmp", "core8.bmp", Bmp(8, 5, 3, true));
  Seed("fuzz_bmp", "p1.bmp", Bmp(1, 9, 4), false);
  Seed("fuzz_bmp", "p16.bmp", Bmp(16, 6, 2), false);
  Seed("fuzz_bmp", "texture.bmp", Bmp(32, 8, 4), false);

  // A project over a user map and a raster.
  {
    const std::string site = work + "/project.sit";
    if (HMAP doc = mapCreateSite(site.c_str(), (work + "/map.rsc").c_str(), nullptr)) {
      mapSaveProjectUn(doc, W(work + "/seed.mpt").c_str());
      mapCloseData(doc);
      Seed("fuzz_project", "seed.mpt", Read(work + "/seed.mpt"), false);
    }
  }

  // The cache of a small road network as the library writes it.
  {
    const std::string map = kst::test::WriteNetworkMap(work, "net.sit", kst::test::GridNetwork(4, 3, 100, 7, 0.3, 0.3));
    kst::TNet net;
    OPENNETPARM parm{0, 0};
    if (!map.empty() && net.Load(W(map).c_str(), &parm)) Seed("fuzz_netcache", "grid.wmn", Read(map + ".wmn"));
  }

  Seed("fuzz_dbf", "two.dbf", Dbf());
  Seed("fuzz_nmea", "mixed.nmea",
       "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n"
       "$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00*74\r\n"
       "$GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E*68\r\n"
       "$GNGNS,112257.00,3844.24011,N,00908.43828,W,AN,03,10.5,-12.25,,*57\r\n"
       "$GPZDA,201530.00,04,07,2002,-05,30*7B\r\n"
       "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39\r\n"
       "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A*25\r\n"
       "$GPGLL,4916.45,N,12311.12,W,225444,A*31\r\n",
       false);
  Seed("fuzz_ini", "settings.ini",
       "[Map]\r\nScale=100000\r\nName=Seed map\r\n[Raster]\r\nBand1=3\r\nVegetation=1,2\r\n[List]\r\nCount=2\r\n"
       "Item1=a.sit\r\nItem2=b.rsw\r\n",
       false);
  // A server's answers to a login (the pre-login question, then the login
  // of user "fuzz"), followed by the kind of a data set or by list heads.
  {
    const std::string cut = "KSTNEXT!";
    const std::string login = Record(11, 32, 0, {0, 0, 0, 1}) + cut +
                              Record(1, 292, 0, {0x60200, 3, 7, 0x20000}, std::string("fuzz\0", 5));
    Seed("fuzz_server", "login.bin", login, false);
    // The kind of the data set asked for, as the server names it: a user
    // map, a map's passport, a raster and a height matrix.
    for (auto [kind, name] : {std::pair{0x00544953, "site.bin"}, std::pair{0x00505350, "passport.bin"},
                              std::pair{0x00575352, "rsw.bin"}, std::pair{0x0057544D, "mtw.bin"}})
      Seed("fuzz_server", name, login + cut + Record(12, 292, 0, {0, 0, 0, kind}), false);
    // The user map opened: its handle and its passport's head.
    const std::string site = SiteBytes(work, ".sit");
    Seed("fuzz_server", "opened.bin",
         login + cut + Record(12, 292, 0, {0, 0, 0, 0x00544953}) + cut +
             Record(104, 880, 0, {5, 0, 0, 0}, site.substr(0, std::min<size_t>(site.size(), 848))),
         false);
    Seed("fuzz_server", "session.bin", ServerSession(work), false);
    Seed("fuzz_server", "lists.bin",
         login + cut + Record(2, 288, 0, {0, 0, 0, 0}) + cut + Record(4, 288, 0, {0, 0, 0, 0}) + cut +
             Record(5, 288, 0, {0, 0, 0, 0}),
         false);
  }
  // Web services' answers: the first byte chooses the service (WMS, WMTS,
  // WCS), the answers follow one another.
  {
    namespace web = kst::test::web;
    const std::string cut = "KSTNEXT!";
    Seed("fuzz_web", "wms.bin", std::string(1, '\0') + web::WmsCapabilities() + cut + web::PngHeader(100, 100), false);
    Seed("fuzz_web", "wms-huge.bin", std::string(1, '\0') + web::WmsCapabilities() + cut + web::PngHeader(16384, 16384),
         false);
    std::string tiles = std::string(1, '\1') + web::WmtsCapabilities();
    for (int i = 0; i < 4; ++i) tiles += cut + web::PngHeader(4096, 4096);
    Seed("fuzz_web", "wmts.bin", tiles, false);
    Seed("fuzz_web", "wcs.bin", std::string(1, '\2') + web::SmallTiff(), false);
    Seed("fuzz_web", "wcs-huge.bin", std::string(1, '\2') + web::HugeTiff(), false);
  }
  WfsSeeds();
  LogSeeds(work);
  CacheSeeds(work);
  // An atlas's sheet index, built for the target's atlas.
  {
    kst::fuzz::FuzzAtlas atlas;
    kst::TSHLAtlas index;
    if (index.Create(W(work + "/atlas.shl").c_str(), atlas)) {
      index.Close();
      Seed("fuzz_shl", "atlas.shl", Read(work + "/atlas.shl"));
    }
  }
  fs::remove_all(work);
  return 0;
}
