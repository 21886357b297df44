// Project files (".MPT"): a whole document in one ini text file. The "MAP"
// section holds the main map with the document's display settings, one list
// section per kind of layer holds the rasters, matrices, surfaces, web
// layers, user maps and insets, "XMLIST" notes the XML file beside the
// settings file and "LEGEND" carries the host's legend groups.
//
// TMapProject lives for one operation: a document call builds one, calls a
// flow (open, append or save) and drops it. Every section is read or written
// through its own TIniProfile over the project file.
//
// Stored file names are relative to the project's folder when the file lies
// in it or below it ("name", "sub\name"; folders always joined with '\' so
// the file reads the same on every system), else in full; readers accept
// either separator. Progress messages go to the notice window
// (mapSetHandleForMessage) while messages are enabled: 0x593 with wParam -1
// and the stage text (a UTF-16 text in lParam) at the start of a list of 26
// items or more, 0x593 (0x590 for web layers) with the percentage and the
// item text for items, 0x590 with -2 once at the end; a reply of 0x590 stops
// the list.
#ifndef KST_DOCUMENT_PROJECT_H
#define KST_DOCUMENT_PROJECT_H

#include <cstdint>
#include <string>

#include "document/kst_kestrum.h"
#include "foundation/kst_colors.h"
#include "foundation/kst_ini.h"

namespace kst {

class KST_EXPORT TMapProject {
 public:
  enum : int { kPaletteSize = 3072, kVegPaletteSize = 65536 };

  TMapProject();

  // ---- the three flows: 1, or 0 ----
  // Closes the document's data, opens the "MAP" main map (a missing or bad
  // one is reported with 60005 and the lists are still read) and the list
  // sections; names the document's project. 0 for null arguments or a
  // missing file (60007).
  int OpenProject(TKestrum* doc, const char16_t* name, const char16_t* password, int passwordLength, int mode);
  // Adds the project's data to an open document; a ".map" vector main map
  // is not added again. 0 for null arguments or a missing file (60007).
  int AppendProject(TKestrum* doc, const char16_t* name, const char16_t* password, int passwordLength);
  // Writes the document as a new project file: every section goes to a
  // temporary file in the project's folder that replaces the old file only
  // when it is complete. 0 (60011) when it cannot be written; the old file
  // then stays as it was.
  int SaveProject(TKestrum* doc, const char16_t* name);

  // ---- "MAP" and "LEGEND" ----
  int OpenMainMap(TKestrum* doc, const char16_t* project, const char16_t* password, int passwordLength, int mode);
  int AppendMainMap(TKestrum* doc, const char16_t* project);
  int SaveMainMap(TKestrum* doc, const char16_t* project);
  // Copies the settings file's "LEGEND" groups into the project: 1, or 0
  // when there is nothing to copy.
  int SaveLegend(TKestrum* doc, const char16_t* project);

  // ---- rasters, height and quality matrices (kst_project_layers.cpp) ----
  // Readers: 0 for a null document or a COUNT outside 1..100000, else 1
  // however many items failed. Writers: 0 for a null document, else 1.
  int OpenRstList(TKestrum* doc, const char16_t* project, int mode);
  int OpenMtrList(TKestrum* doc, const char16_t* project, int mode);
  int OpenMtqList(TKestrum* doc, const char16_t* project, int mode);
  int SaveRstList(TKestrum* doc, const char16_t* project);
  int SaveMtrList(TKestrum* doc, const char16_t* project);
  int SaveMtqList(TKestrum* doc, const char16_t* project);
  // The shared matrix settings of "MTRLIST" (relief shading and the user
  // height range flags), read and rewritten alone.
  int InitMtrPalette(TKestrum* doc, const char16_t* project);
  int SaveMtrPalette(TKestrum* doc, const char16_t* project);
  // Surfaces, layer and point matrices (COUNT 1..10000) and web layers
  // (COUNT 1..100000).
  int OpenTinList(TKestrum* doc, const char16_t* project, int mode);
  int OpenMtlList(TKestrum* doc, const char16_t* project, int mode);
  int OpenMtdList(TKestrum* doc, const char16_t* project, int mode);
  int OpenWMSList(TKestrum* doc, const char16_t* project);
  int SaveTinList(TKestrum* doc, const char16_t* project);
  int SaveMtlList(TKestrum* doc, const char16_t* project);
  int SaveMtdList(TKestrum* doc, const char16_t* project);
  int SaveWMSList(TKestrum* doc, const char16_t* project);

  // ---- user maps, insets, the XML note (kst_project_sites.cpp) ----
  int OpenSiteList(TKestrum* doc, const char16_t* project, const char16_t* password, int passwordLength, int flag,
                   int mode);
  int SaveSiteList(TKestrum* doc, const char16_t* project);
  // COUNT 1..100000.
  int OpenInsetList(TKestrum* doc, const char16_t* project);
  int SaveInsetList(TKestrum* doc, const char16_t* project);
  // 0 also when the document has no settings-file name.
  int SaveXMLList(TKestrum* doc, const char16_t* project);

  // ---- palette texts ----
  // "0x%06X," per base colour, the last ended by ';'; an entry that does not
  // fit into size bytes with the terminator ends the text without ';'. 1,
  // or 0 for a null argument or a size below 1.
  static int SavePalette(const TBaseColors* colours, char* buffer, int size);
  // Reads a palette text into the colour set (at most 256 entries, tokens
  // of up to 13 characters in hexadecimal, a ',' in first place keeps that
  // entry): the number of entry positions walked; 0 for "*" or null.
  static int LoadPalette(TBaseColors* colours, const char* text);

  // ---- TIFF keys of a raster ----
  // The band or vegetation-index keys of raster item n of "RSTLIST", through
  // the section's open profile: 1 when keys were applied or written, 0 when
  // the raster is not read through an active TIFF (or the keys are unusable).
  static int ReadTifIni(RMFCHAIN* layer, int n, TIniProfile* profile);
  static int SaveTifIni(RMFCHAIN* layer, int n, TIniProfile* profile);

  // ---- names in the file ----
  // The stored form of a file name (see above).
  static std::u16string StoredName(const char16_t* project, const char16_t* name);
  // The full name of a stored value: false when it does not fit in 259
  // characters (the value is then used as read).
  static bool ResolveName(const char16_t* project, const char16_t* value, std::u16string& full);
  // Server and web-layer names, and the empty name: used unchanged.
  static bool IsSpecialName(const char16_t* name);

  // The window message test hosts answer to stop a list.
  enum : uint32_t { kMessageProgress = 0x593, kMessageNotice = 0x590 };

  char16_t serverFolder[260] = {};
  int32_t serverFlag = 0;

 private:
  // Checks that the project opens for reading (60007 with the name).
  static bool ProjectExists(const char16_t* name);
  int ReadLists(TKestrum* doc, const char16_t* path, const char16_t* password, int passwordLength, int mode);
};

// Whether a project names only data on the map server: the "MAP" path and
// every "PATH" item of the raster, matrix, user-map, surface and XML lists
// must be server names. 1, or 0 with the error (60007 no project file,
// 60005 a COUNT of 100001 or more or below 0, 60040 a local name, copied
// into name: at most size/2 - 1 characters when size is at least 2). name
// and error may be null.
int CheckProjectOnServer(const char16_t* project, char16_t* name, int size, int32_t* error);

// 1 when the file exists and opens for reading with read and write sharing.
bool ProjectFileExists(const std::u16string& name);

// Progress messages of a list reader (see the header comment).
class ProjectProgress {
 public:
  // On when count is at least 26 (or always with force), a notice window is
  // set and messages are enabled; then sends the stage text of catalogue 2.
  // The end message goes out when it was on, or with endAlways whenever a
  // notice window is set.
  ProjectProgress(int count, int stageText, uint32_t startMessage, bool force = false, bool endAlways = false);
  ~ProjectProgress();
  bool On() const { return on_; }
  // The item message: false when the host answered 0x590.
  bool Item(uint32_t message, int percent, const char16_t* name, unsigned number, unsigned total);

 private:
  bool on_ = false;
  bool endAlways_ = false;
  HWND window_ = 0;
};

}  // namespace kst

#endif
