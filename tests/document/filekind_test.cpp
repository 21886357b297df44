// The kind of a data set from its name prefix, its first bytes, its passport
// and its extension, over real files: pictures written by ImageMagick, an
// SQLite database written by sqlite3, passports from the map writer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "common/oracle.h"
#include "document/doc_fixture.h"
#include "document/kst_filekind.h"
#include "kstmap/document.h"

namespace kst {
namespace {

using test::DocumentTest;

// Gives the tests a short way to write bytes to a scratch file and ask for the kind of that file
// by its path.
class FileKind : public DocumentTest {
 protected:
  // Goes through the UTF-16 entry. It returns a signed int, so the tests cast the result to
  // uint32_t before comparing it with a kind code.
  int Kind(const std::string& path) { return mapCheckFileExUn(U(path).c_str()); }
  std::string Bytes(const std::string& name, std::vector<unsigned char> b) { return Write(name, b); }
};

TEST_F(FileKind, PicturesWrittenByImageMagick) {
  KST_NEED(test::HasProgram("convert"), "imagemagick (convert)");
  struct Case {
    const char* file;
    uint32_t kind;
  } cases[] = {
      {"p.tif", kKindTiff}, {"p.jpg", kKindJpeg}, {"p.bmp", kKindBmp},
      {"p.gif", kKindGif},  {"p.pcx", kKindPcx},  {"p.png", kKindPng},
  };
  for (const Case& c : cases) {
    std::string path = dir_.file(c.file);
    // Stops the test when convert fails: without a picture on disk, the kind check would say
    // nothing about the format.
    ASSERT_EQ(std::system(("convert -size 8x6 xc:red " + path + " 2>/dev/null").c_str()), 0) << c.file;
    EXPECT_EQ(uint32_t(Kind(path)), c.kind) << c.file;
  }
  // Content decides before the extension: a TIFF named .jpg, a PCX named .dat.
  std::filesystem::copy_file(dir_.file("p.tif"), dir_.file("tiff.jpg"));
  // No .dat file gets a kind from its extension here, as the PNG copy below shows, so the PCX
  // header alone must decide.
  std::filesystem::copy_file(dir_.file("p.pcx"), dir_.file("pcx.dat"));
  EXPECT_EQ(uint32_t(Kind(dir_.file("tiff.jpg"))), kKindTiff);
  EXPECT_EQ(uint32_t(Kind(dir_.file("pcx.dat"))), kKindPcx);
  // GIF and PNG are known by their extension only.
  std::filesystem::copy_file(dir_.file("p.png"), dir_.file("png.dat"));
  EXPECT_EQ(Kind(dir_.file("png.dat")), 0);
}

TEST_F(FileKind, SqliteDatabase) {
  KST_NEED(test::HasProgram("sqlite3"), "sqlite3");
  // The name ends in .db on purpose: the w.bir row of SignaturesAndExtensions reaches the same
  // kind with bytes that are no database.
  std::string path = dir_.file("layers.db");
  ASSERT_EQ(std::system(("sqlite3 " + path + " 'create table t(a); insert into t values(1);'").c_str()), 0);
  EXPECT_EQ(uint32_t(Kind(path)), kKindBir);
}

// Passports with and without the user-map flag, the third argument of UtmPassport, must be told
// apart by the Ex entries.
TEST_F(FileKind, PassportsAndUserMaps) {
  const double frame[4] = {0, 0, 0, 0};
  std::vector<unsigned char> map = test::UtmPassport(100000, frame);
  std::vector<unsigned char> site = test::UtmPassport(100000, frame, 1);
  EXPECT_EQ(uint32_t(Kind(Bytes("m.map", map))), kKindPassport);
  EXPECT_EQ(uint32_t(Kind(Bytes("s.sit", site))), kKindSite);
  // The same file gets two answers: mapCheckFile reports a user map as a plain passport, while
  // mapCheckFileEx and mapCheckFileExUn tell it apart. A caller that needs the difference must use
  // one of the Ex entries.
  EXPECT_EQ(uint32_t(mapCheckFile(dir_.file("s.sit").c_str())), kKindPassport);
  EXPECT_EQ(uint32_t(mapCheckFileEx(dir_.file("s.sit").c_str())), kKindSite);
  // A user-map passport cut before its head is complete counts as a map.
  site.resize(847);
  // 847 bytes is one short of the 848 from which the passport counts as a user map; the sweep in
  // CutAndCorruptedHeadsGiveKnownCodes checks both sides of that limit.
  EXPECT_EQ(uint32_t(Kind(Bytes("short.sit", site))), kKindPassport);
  // Byte-swapped signature.
  std::vector<unsigned char> swapped = map;
  // Only these four bytes change and the rest of the passport keeps its byte order, so the
  // signature alone must be enough for the kind.
  swapped[0] = 0, swapped[1] = 'P', swapped[2] = 'S', swapped[3] = 'P';
  EXPECT_EQ(uint32_t(Kind(Bytes("swapped.map", swapped))), kKindPassport);
}

TEST_F(FileKind, SignaturesAndExtensions) {
  using B = std::vector<unsigned char>;
  struct Case {
    const char* file;
    B bytes;
    uint32_t kind;
  } cases[] = {
      {"a.rsw", {'R', 'S', 'W'}, 0},  // fewer than four bytes
      {"b.rsw", {'R', 'S', 'W', 0}, kKindRsw},
      {"c.x", {'R', 'S', 'W', 'T', 1}, kKindRswt},
      {"d.x", {0, 'W', 'S', 'R'}, kKindRsw},
      {"e.x", {'M', 'T', 'W', 0}, kKindMtw},
      {"f.x", {0, 'W', 'T', 'M'}, kKindMtw},
      {"g.x", {'M', 'T', 'Q', 0}, kKindMtq},
      {"h.x", {'M', 'T', 'L', 0}, kKindMtl},
      {"i.x", {'M', 'T', 'D', 0}, kKindMtd},
      {"j.x", {'T', 'I', 'N', 0}, kKindTin},
      {"k.x", {'R', 'S', 'C', 0}, kKindRsc},
      {"l.x", {0, 'C', 'S', 'R'}, kKindRsc},
      {"m.x", {'S', 'X', 'F', 0}, kKindSxf},
      {"n.x", {'.', 'S', 'X', 'F'}, kKindDotSxf},
      {"o.x", {'.', 'S', 'I', 'T'}, kKindDotSite},
      {"p.x", {'S', 'I', 'T', 'X'}, kKindSitx},
      {"q.x", {'m', 's', 'i', 'd'}, kKindGdal},
      {"r.x", {'N', 'I', 'T', 'F'}, kKindGdal},
      {"s.x", {'D', 'I', 'R', ' '}, kKindDir},
      {"t.x", {'I', 'I', '+', 0}, kKindBigTiff},
      {"u.x", {'M', 'M', 0, '*'}, kKindTiff},
      {"v.x", {0xFF, 0xD8, 0xFF, 0xE0}, kKindJpeg},
      {"w.x", {0x80, 0x77, 1, 2}, kKind8077},
      {"x.x", {0x78, 0x77, 1, 2}, kKind7877},
      {"y.x", {0, 0, 0x27, 0x0A, 0}, kKindShp},
      {"z.x", {'$', 'G', 'P', 'G', 'G', 'A'}, kKindNmea},
      {"pcx.x", {0x0A, 5, 1, 8}, kKindPcx},
      {"nopcx.x", {0x10, 5, 1, 8}, 0},  // not a PCX header
      {"p.mpt", {'[', 'M', 'A', 'P', ']'}, kKindMpt},
      {"p.txt", {'[', 'M', 'A', 'P', ']'}, kKindTxt},
      {"bracket.jpg", {'[', 0xFF, 0xD8, 0}, kKindJpeg},  // no byte tests after '['
      {"e.jpg", {}, 0},                                  // empty
      {"w.dxf", {'0', '\n', 'S', 'E'}, kKindDxf},
      {"w.XLSX", {'P', 'K', 3, 4}, kKindXls},
      {"w.kml", {'<', '?', 'x', 'm'}, kKindKml},
      {"w.000", {1, 2, 3, 4}, kKindCell},
      {"w.zip", {'P', 'K', 3, 4}, kKindZip},
      {"w.bir", {1, 2, 3, 4}, kKindBir},
      {"w.unknown", {1, 2, 3, 4}, 0},
  };
  // The file name goes into the message, as the two codes alone would not tell which row failed.
  for (const Case& c : cases) EXPECT_EQ(uint32_t(Kind(Bytes(c.file, c.bytes))), c.kind) << c.file;
}

// Names that start with a service prefix are judged from the text alone, in capitals or small
// letters, and WMS and WMTS share one kind.
TEST_F(FileKind, PrefixesNeedNoFile) {
  struct Case {
    const char16_t* name;
    uint32_t kind;
  } cases[] = {
      {u"wms#layer", kKindWms}, {u"WMTS#x", kKindWms},  {u"WFS#roads", kKindWfs},
      {u"wcs#dem", kKindWcs},   {u"HOST#srv#1#x", 0},  // no server connection is open
  };
  for (const Case& c : cases) EXPECT_EQ(uint32_t(mapCheckFileExUn(c.name)), c.kind);
  // All three entries must answer a null name with 0 instead of reading it.
  EXPECT_EQ(mapCheckFileExUn(nullptr), 0);
  EXPECT_EQ(mapCheckFileEx(nullptr), 0);
  EXPECT_EQ(mapCheckFile(nullptr), 0);
  // The .map extension does not count when there is no file to open.
  EXPECT_EQ(Kind(dir_.file("missing.map")), 0);
  EXPECT_EQ(Kind(dir_.path()), 0);  // a folder
}

// A .ref file holds the mark .REF, a space and a path; the kind reported is that of the file at
// the path.
TEST_F(FileKind, ReferenceFilesNameTheFileToLookAt) {
  std::string matrix = Bytes("dem.mtw", {'M', 'T', 'W', 0, 1, 2});
  std::string ref = ".REF " + matrix;
  std::string refPath = Bytes("dem.ref", std::vector<unsigned char>(ref.begin(), ref.end()));
  EXPECT_EQ(uint32_t(Kind(refPath)), kKindMtw);
  // Letters in any case, the name ending at a zero byte.
  std::string lower = ".ref " + matrix + std::string(1, '\0') + "junk";
  // If the name were read past the zero byte, it would end in junk, no such file would be found
  // and the kind would be 0.
  EXPECT_EQ(uint32_t(Kind(Bytes("lower.ref", std::vector<unsigned char>(lower.begin(), lower.end())))), kKindMtw);
  // A reference to a missing file, and a reference to a reference (only one
  // step is followed: the second reference is judged by its name).
  std::string missing = ".REF " + dir_.file("none.mtw");
  EXPECT_EQ(Kind(Bytes("missing.ref", std::vector<unsigned char>(missing.begin(), missing.end()))), 0);
  std::string chain = ".REF " + refPath;
  // chain.ref leads to dem.ref, which leads to dem.mtw. Asked directly, dem.ref gives kKindMtw,
  // but as a target it is not opened as a reference again, so the answer is 0.
  EXPECT_EQ(Kind(Bytes("chain.ref", std::vector<unsigned char>(chain.begin(), chain.end()))), 0);
  // An MPT file is known by its extension together with the bracket, so the extension has to be
  // taken from the target and not from p.ref.
  std::string toMpt = ".REF " + Bytes("proj.mpt", {'[', 'A', ']', '\n'});
  EXPECT_EQ(uint32_t(Kind(Bytes("p.ref", std::vector<unsigned char>(toMpt.begin(), toMpt.end())))), kKindMpt);
}

// Cuts a user-map passport at every length up to 900 bytes, then tries random heads, to show that
// short or odd input still gives a defined answer.
TEST_F(FileKind, CutAndCorruptedHeadsGiveKnownCodes) {
  const double frame[4] = {0, 0, 0, 0};
  std::vector<unsigned char> site = test::UtmPassport(50000, frame, 1);
  // The second condition keeps the end of the cut inside the passport should it be shorter than
  // 900 bytes.
  for (size_t n = 0; n <= 900 && n <= site.size(); ++n) {
    std::vector<unsigned char> cut(site.begin(), site.begin() + static_cast<long>(n));
    uint32_t kind = uint32_t(Kind(Bytes("cut.sit", cut)));
    // Three steps: 0 to 3 bytes give 0 in spite of the .sit extension, 4 to 847 give a passport
    // and 848 or more a user map.
    uint32_t expected = n < 4 ? 0u : n < 848 ? uint32_t(kKindPassport) : uint32_t(kKindSite);
    // An assertion, so that one wrong limit stops the sweep at the first bad length instead of
    // reporting hundreds of them.
    ASSERT_EQ(kind, expected) << n;
  }
  // Random heads give 0 or a code of the table, never anything else.
  const std::set<uint32_t> known = {0, kKindPassport, kKindSite, kKindDotSite, kKindSitx, kKindRsw, kKindRswt,
                                    kKindMtw, kKindMtq, kKindMtl, kKindMtd, kKindTin, kKindRsc, kKindSxf,
                                    kKindDotSxf, kKindBir, kKindGdal, kKindDir, kKindBmp, kKindPcx,
                                    kKindBigTiff, kKindTiff, kKindJpeg, kKind8077, kKind7877, kKindShp, kKindNmea};
  // Lengths run from 0 to 39 over and over, so empty and very short files are among them. Kinds
  // that the other tests reach by extension or prefix, such as kKindZip and kKindWms, are not in
  // the set: noise.bin must not give them.
  for (int i = 0; i < 300; ++i) {
    std::vector<unsigned char> b = test::RandomBytes(static_cast<size_t>(i % 40), static_cast<unsigned>(i));
    // Purely random bytes would seldom start like a real format, so every third file gets a likely
    // first pair: BM, MM, II, $G or [M, chosen by i % 5. For i = 12 that is II at the head of 12
    // bytes. The size check leaves files too short for a pair alone, such as the empty one at i =
    // 0.
    if (i % 3 == 0 && b.size() >= 2) b[0] = "BMI$["[i % 5], b[1] = "MMIGM"[i % 5];
    uint32_t kind = uint32_t(Kind(Bytes("noise.bin", b)));
    EXPECT_TRUE(known.count(kind)) << i << ": " << kind;
  }
}

}  // namespace
}  // namespace kst
