// The kind of data a name denotes, decided before anything is opened: a
// web-service or server prefix, the first bytes of the file (following one
// ".REF " reference), a look into a map passport, and last the extension.
#ifndef KST_DOCUMENT_FILEKIND_H
#define KST_DOCUMENT_FILEKIND_H

#include <cstdint>

#include "kstdefs.h"

namespace kst {

// Kind codes: the letters of the kind in reading order in the low bytes.
enum FileKind : uint32_t {
  kKindNone = 0,
  kKindPassport = 0x00505350,   // "PSP"
  kKindSite = 0x00544953,       // "SIT": a passport of a user map
  kKindDotSite = 0x5449532E,    // ".SIT"
  kKindSitx = 0x58544953,       // "SITX"
  kKindWfs = 0x00221497,
  kKindWcs = 0x00331924,
  kKindWms = 0x00534D57,        // WMS and WMTS layers
  kKindRsw = 0x00575352,
  kKindRswt = 0x54575352,
  kKindMtw = 0x0057544D,
  kKindMtq = 0x0051544D,
  kKindMtl = 0x004C544D,
  kKindMtd = 0x0044544D,
  kKindTin = 0x004E4954,
  kKindRsc = 0x00435352,
  kKindSxf = 0x00465853,
  kKindDotSxf = 0x4658532E,
  kKindBir = 0x00424952,        // an SQLite database
  kKindGdal = 0x6469736D,       // rasters read through GDAL
  kKindDir = 0x00524944,
  kKindBmp = 0x00004D42,
  kKindPcx = 0x00000010,
  kKindBigTiff = 0x0049492B,
  kKindTiff = 0x00004949,
  kKindJpeg = 0x0000D8FF,
  kKind8077 = 0x00007780,
  kKind7877 = 0x00007778,
  kKindShp = 0x00504853,
  kKindNmea = 0x47504724,
  kKindMpt = 0x0054504D,
  kKindDxf = 0x00465844,
  kKindMif = 0x0046494D,
  kKindCell = 0x00003000,
  kKindImg = 0x00494D47,
  kKindPng = 0x00504E47,
  kKindGif = 0x00474946,
  kKindPln = 0x004E4C50,
  kKindDgn = 0x004E4744,
  kKindPls = 0x00534C50,
  kKindTxt = 0x00545854,
  kKindGrd = 0x00445247,
  kKindDbf = 0x00464244,
  kKindXls = 0x0000CFD0,
  kKindKml = 0x25FF5621,
  kKindGml = 0x25FF5622,
  kKindMp = 0x25FF5623,
  kKindXml = 0x25FF5624,
  kKindDbm = 0x3C3F786D,
  kKindZip = 0x0050497A,
};

// mapCheckFileExUn: the kind code of the data a name denotes, 0 when it is
// not recognised, the file is missing, unreadable or shorter than 4 bytes.
// Prefixes ("WFS#", "WCS#", "WMS#", "WMTS#", "HOST#", any letter case) are
// decided without touching the file system; a "HOST#" name is asked of its
// server connection, and gives 0 while there is none. Never reports an
// error. A PCX picture is recognised by its real header (0x0A, a version
// byte 0, 2, 3, 4 or 5 and the encoding byte 1) or its extension.
uint32_t CheckFileKind(const char16_t* name);
// mapCheckFileEx: the ANSI name converted into 1024 UTF-16 characters.
uint32_t CheckFileKindAnsi(const char* name);
// mapCheckFile: as CheckFileKindAnsi, with "SIT" and "SITX" given as "PSP".
uint32_t CheckFileKindMaps(const char* name);

}  // namespace kst

#endif
