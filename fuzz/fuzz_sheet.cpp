// The files of a map sheet (head, metric, semantics, graphics and, when
// the input goes on, its show index table) under a valid passport, opened
// and read as a host reads a map, then given one new object, which finds
// its place in the draw order through the show index. The input holds the
// files one after another, each behind its 32-bit little-endian length
// (the form the seed writer gives).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/map_writer.h"
#include "kst_fuzz_common.h"

namespace {

std::vector<unsigned char> passport;

kst::test::PassportLayout Layout() {
  kst::test::PassportLayout layout;
  layout.mapName = "Fuzz";
  layout.rscName = "map.rsc";
  layout.scale = 100000;
  kst::test::SetTransverseMercator(layout, 27);
  kst::test::PassportSheetLayout sheet = kst::test::SheetFilesLayout("a");
  sheet.fileFlags |= 0x08;
  sheet.recordCount = 4;
  sheet.frame[0] = -10000, sheet.frame[1] = -10000, sheet.frame[2] = 10000, sheet.frame[3] = 10000;
  layout.sheets.push_back(sheet);
  return layout;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (passport.empty()) passport = kst::test::BuildPassport(Layout());
  static const char* const kFiles[] = {"a.hdr", "a.dat", "a.sem", "a.gra", "a.hdr.sin"};
  size_t at = 0;
  for (const char* file : kFiles) {
    // The show index only when the input holds it.
    if (file == kFiles[4] && at + 4 > size) break;
    uint32_t length = 0;
    if (at + 4 <= size) std::memcpy(&length, data + at, 4);
    at = at + 4 <= size ? at + 4 : size;
    if (length > size - at) length = uint32_t(size - at);
    kst::fuzz::WriteInput(data + at, length, file);
    at += length;
  }
  const std::string path = kst::fuzz::WriteInput(passport.data(), passport.size(), "input.map");
  HMAP doc = mapOpenDataUn(kst::fuzz::Wide(path).c_str(), 0);
  kst::fuzz::WalkDocument(doc);
  if (HOBJ object = doc ? mapCreateObject(doc, 1, 0, 0) : 0) {
    mapRegisterObject(object, 31410000, 2);
    mapAppendPointPlane(object, 500, 500, 0);
    mapCommitObject(object);
    mapFreeObject(object);
  }
  if (doc) mapCloseData(doc);
  kst::fuzz::Clean();
  return 0;
}
