// An open classifier: the loaded image of a ".rsc" file, the object index
// over it, side tables for semantics, layers and classes, a private memory
// arena for what is built or edited after loading, and the state that ties
// it to its file (or to the map server).
#ifndef KST_CLASSIFIER_MAPRSC_H
#define KST_CLASSIFIER_MAPRSC_H

#include <atomic>
#include <cstdint>
#include <mutex>

#include "classifier/kst_rsc_code_index.h"
#include "classifier/kst_rsc_query_types.h"
#include "classifier/kst_rsc_format.h"
#include "foundation/kst_lists.h"
#include "kstdefs.h"

class TMapError;
struct RECHEAD;
struct RECTEXTURE;
struct RECRULE;
struct ACT3DMATERIALMODE;

namespace kst {

class TObjectInfo;

// Access modes.
inline constexpr uint32_t kRscReadWrite = 0xC0000000u;
inline constexpr uint32_t kRscReadOnly = 0x80000000u;
inline constexpr uint32_t kRscWriteBit = 0x40000000u;
// File handle value of an open classifier of the map server.
inline constexpr HANDLE kRscServerMarker = 730;
// Internal code of the sheet-frame kind and its external code.
inline constexpr int kRscFrameIncode = 15;
inline constexpr uint32_t kRscFrameExcode = 91000000;

// Error codes of the classifier.
enum : int {
  kRscErrMemory = 60001,
  kRscErrRead = 60003,
  kRscErrWrite = 60004,
  kRscErrBad = 60005,
  kRscErrOpen = 60006,
  kRscErrOldVersion = 60030,
  kRscErrNotFound = 60105,
};

#pragma pack(push, 1)
// The 8-bit creation record of a classifier.
struct RSCCREATE {
  char Name[32];
  char Type[32];
  char Code[8];
  int32_t Scale;
  int32_t Language;
};
static_assert(sizeof(RSCCREATE) == 80);

// A 256-colour palette record.
struct PALETTE256 {
  uint16_t Version;  // 0x300
  uint16_t Count;
  uint32_t Colors[256];
};
static_assert(sizeof(PALETTE256) == 1028);
#pragma pack(pop)

// One object kind of the index (internal codes 1..object count).
struct RSCOBJINDEX {
  char* Obj;          // OBJ record
  char* Pos;          // POS record of the kind's code and localization
  char* Lim;          // LIM record of the kind's series
  char* Par;          // screen sign
  char* Prn;          // print sign
  char* View3D[3];    // 3D view references, levels 0..2
  char* FullName;     // FNM section 1 record
  uint32_t Code;      // external code
  uint16_t Function;  // image function number of the screen sign
  uint16_t Flags;     // kIndex... flags
  uint16_t Segment;
  uint8_t Local;
  uint8_t ExtLoc;
  uint16_t Number;    // number within the series
  uint8_t Press;      // the sign depends on semantic values
  char* Further;      // FNM section 8 record
  uint32_t ClassIdent;
};

enum : uint16_t {
  kIndexDeletedInFile = 0x02,
  kIndexDeleted = 0x04,
  kIndexSeries = 0x08,
  kIndexSeriesWritten = 0x10,
};

// Semantic side table entry, in SEM order.
struct RSCSEMADDR {
  char* Cls;    // first 36-byte value entry
  char* Def;    // first DEF record
  char* FName;  // FNM section 2 record
  char* Key;    // FNM section 6 record
  uint32_t Code;
};

// Layer side table entry, one per position of the SEG table.
struct RSCSEGADDR {
  uint32_t* Codes;  // the layer's semantic codes (arena)
  char* FName;      // FNM section 3 record
  char* Ext;        // 48-byte layer-extension item
};

// Class side table entry.
struct RSCCLASSADDR {
  char* Record;  // 48-byte DSJ class record
  char* FName;   // FNM section 5 record
  uint32_t Ident;
};

// Table of value-dependent signs: one entry per GRS item.
struct RSCGRSITEM {
  uint32_t Semantic;
  uint16_t Group;  // 0 ends the used entries
  uint16_t Flag;
  uint32_t Value;
  uint32_t Key;    // group key
  char* Item;      // IMAGEVALUE record, or null
};
static_assert(sizeof(RSCGRSITEM) == 24);

// A further file loaded into the arena (pictures and the like).
struct RSCFURTHERFILE {
  uint32_t NameLength;  // bytes of the wide name
  uint32_t DataLength;
  char16_t* Name;
  char* Data;
};
static_assert(sizeof(RSCFURTHERFILE) == 24);

// Layer numbers kept in the layers' drawing order.
class KST_EXPORT TSegmentListOrder : public TSimpleListOrder {
 public:
  TSegmentListOrder() : TSimpleListOrder(4, 256) {}
  int Append(int layer, int order);
  // 1-based position of the first item equal to the layer, 0 when none.
  int Find(int layer) const;
  // The layer at the 1-based position (0 when out of range).
  int Item(int position) const;
};

struct TABIDENT {
  uint8_t Bytes[24];
};

class KST_EXPORT TTabIdentList : public TSimpleListKst {
 public:
  TTabIdentList() : TSimpleListKst(sizeof(TABIDENT), 256) {}
  int Append(const TABIDENT& record) { return TSimpleListKst::Append(&record, sizeof record); }
  TABIDENT* Item(int n) const { return reinterpret_cast<TABIDENT*>(TSimpleListKst::Item(uint32_t(n))); }
};

class TMapRsc;

// Services of the map server for a classifier kept there; installed by the
// server client. Without them a server classifier cannot be read.
struct RscServerAccess {
  // Reads count bytes of the server's file at offset; the count read.
  int (*read)(TMapRsc* rsc, uint32_t offset, void* buffer, uint32_t count) = nullptr;
  // Writes a range; the offset where it went (server's answer), or -1.
  int64_t (*write)(TMapRsc* rsc, int64_t offset, const void* buffer, uint32_t count) = nullptr;
  // Reads a further file of the server classifier whole.
  bool (*readFile)(TMapRsc* rsc, const char16_t* name, char** data, uint32_t* length) = nullptr;
  // Opens the local cache of a server classifier by its name under its
  // 32-byte cache key: an object of the server layer that read and write
  // go through, or null when the link keeps no cache. closeCache closes it.
  void* (*openCache)(TMapRsc* rsc, const char16_t* name, const char* key, int keyLength) = nullptr;
  void (*closeCache)(void* cache) = nullptr;
};
void InstallRscServerAccess(const RscServerAccess& access);
const RscServerAccess& RscServer();
// The change check of server classifiers that InstallRscServerCheck
// (kst_rsc_edit.h) installed, null until then.
using RscServerCheckFunction = int (*)(TMapRsc* rsc, HANDLE server, uint32_t mode, uint32_t style);
RscServerCheckFunction CurrentRscServerCheck();

// The whole-file rewrite of a classifier: into its own file (file 0) or
// into the given target file. 1 on success; 0 with the classifier's error
// code set on failure. The classifier's own writer (RscRewrite,
// kst_rsc_rewrite.h) is installed from the start; after installing null
// there is none, and every rewrite fails with 60004.
using RscRewriteFunction = int (*)(TMapRsc* rsc, const char16_t* name, HANDLE file);
void InstallRscRewrite(RscRewriteFunction function);

class KST_EXPORT TMapRsc {
 public:
  TMapRsc();
  ~TMapRsc();
  TMapRsc(const TMapRsc&) = delete;
  TMapRsc& operator=(const TMapRsc&) = delete;

  // ---- Life cycle -------------------------------------------------------
  // Closes, loads the file with the access mode (below 0x40000000 means read
  // and write) and builds the index. 1, or 0 with the error code stored.
  int OpenRsc(const char16_t* path, uint32_t mode);
  // Builds the object index over the loaded image. 1, or 0.
  int OpenRsc();
  // Opens a classifier of the map server (through RscServer()); every
  // failure stores 60006 and gives 0.
  int OpenAliasRsc(const char16_t* name, int alias, HANDLE server, int editPermission, const char* access,
                   int size);
  // Closes; a writable classifier with changes is rewritten first.
  void CloseRsc();
  // Rewrites the file when open, writable and (force or changed).
  int Save(int force);
  int Commit() { return Save(0); }
  // Drops unsaved changes by loading the file again; the open's result.
  int Revert();
  // Replaces the content by that of another classifier file, keeping this
  // classifier's own file and identity. 1 or 0.
  int LoadRscFrom(const char16_t* path);
  // Writes the whole classifier into a new file; the rewrite's result.
  int SaveAs(const char16_t* path);

  int IsActive() const { return index_ != nullptr; }
  int IsWrite() const { return IsActive() && (accessMode_ & kRscWriteBit) ? 1 : 0; }
  int IsModify() const { return int(modify_); }
  // Marks the classifier changed. Whoever changes a kind's code,
  // localization or object record in the index, or a SEM record's code,
  // calls it so that the code lookups see the change.
  int SetModify();
  int SetModifyFlag() { return SetModify(); }
  // Changes with every change SetModify marks and every open, reload and
  // close, and is never the same for two classifiers of a process, so that
  // what a cache learnt of the classifier can be checked for staleness.
  uint64_t ChangeStamp() const { return stamp_.load(std::memory_order_acquire); }
  int SetStyle();
  int Error() const { return error_; }
  int Error(int code) { return error_ = code; }
  uint32_t AccessMode() const { return accessMode_; }
  uint32_t AccessMode(uint32_t mode);
  int AccessShare() const { return accessShare_; }
  int AccessShare(int share) { return accessShare_ = share; }
  int UpdateRscEditFlag(int permission);
  int ApiOpenFlag() const { return IsActive() ? apiOpen_ : 0; }
  int ApiOpenFlag(int flag);
  int GetAliasHandle() const { return alias_; }
  int IsLocalPlace() const { return alias_ == 0; }
  int UpdateAliasHandle(int alias);
  HANDLE GetServerHandle() const { return server_; }
  // The local cache of a classifier opened on the server, null when none.
  void* ServerCache() const { return serverCache_; }
  RSCHEAD* GetRscId() { return &head_; }
  const char16_t* GetRscName() const { return fileName_; }
  int GetRscName(char16_t* buffer, int size) const;
  const char* GetRscNameAnsi() const { return fileNameAnsi_; }
  const char16_t* GetRscFullName() const { return path_; }
  const char16_t* GetRscPath() const { return path_; }
  HANDLE GetFileRSC() const { return IsActive() ? file_ : 0; }
  RSCOBJINDEX* GetTabRsc(int n) const { return index_ ? index_ + n : nullptr; }
  // Hash lookups of kinds and semantics by code (rscGetObjIncode, rscGetTabSem).
  RscCodeIndex& Codes() { return codes_; }
  void LockLegend() { legend_.lock(); }
  void UnLockLegend() { legend_.unlock(); }
  RSCHDR* GetHdr() { return &hdr_; }
  // Semantic record of a code (null when none), its name and short name
  // (empty texts when none; the short name also sets 60105).
  char* GetTabSem(uint32_t code);
  const char* GetSemName(uint32_t code);
  const char* GetSemShortName(uint32_t code);
  // Creation record and palette 1 from the header (rscGetRscDescribe).
  int GetRscDescribe(RSCCREATE* create, PALETTE256* palette);

  // ---- File layer -------------------------------------------------------
  // Opens and loads the file; 0, or an error code.
  int OpenTRscBase(const char16_t* path);
  int OpenTRscBase(const char16_t* path, uint32_t mode);
  // Creates an empty file with a fresh header copy; 0, or 60006.
  int CreateTRscBase(const char16_t* path);
  int CloseRscBase();
  int Exit(int code);
  int IsOldVersion() const;
  char* DecodeString(char* text, int length) const;
  uint32_t ReadRscFile(uint32_t offset, void* buffer, uint32_t count);
  uint32_t WriteRscFile(int64_t* offset, const void* buffer, uint32_t count, HANDLE file);
  uint32_t LengthRscFile() const;
  void EndRscFile(uint32_t length);
  int CreateRscFile(const char16_t* path);
  // 1 read and write, -1 read-only, 0 not found.
  int OpenRscFile(const char16_t* path);
  void CloseRscFile();
  // A new temporary file (unique name: in the temporary folder beginning
  // "Rsc", or beside and after the base name) becomes the classifier's file.
  int CreateRscTemp(const char* base);
  void DeleteRscTemp();
  // Empties the local cache of a server classifier; no cache is kept
  // without the server client.
  void ClearCache() {}
  // Item number (from 1) of a further file loaded into the arena, loading
  // it on first use; 0 when it cannot be read.
  int LoadFileToMemory(const char* name);
  const RSCFURTHERFILE* FurtherFile(int n) const;
  // The members do nothing; rscTurnHeader and its twins do the work.
  int TurnHeader(RSCHEAD*) { return 0; }
  int TurnTable() { return 0; }
  int TurnTableTab(TABTAB*) { return 0; }
  // The flag that the kind's sign depends on semantic values (rscSetObjExtsem).
  int SetObjExtsem(int incode, int flag);
  // True when the loaded file was big-endian.
  bool Turned() const { return turned_; }
  const char* Image() const { return image_; }
  uint32_t ImageLength() const { return imageLength_; }

  // ---- Arena ------------------------------------------------------------
  // size bytes (rounded up to 8) of arena memory, not cleared. Closed: 60005
  // and null; no memory: null.
  char* GetMemoryBlock(uint32_t size);
  int OpenMemory(uint32_t size) { return GetMemoryBlock(size) ? 1 : 0; }
  int CloseMemory();
  // Bytes handed out of the arena so far, block heads included.
  uint64_t ArenaBytes() const;

  // ---- Side tables ------------------------------------------------------
  int ReAllocateTabSem();
  int AppendTabSemItem(uint32_t code);
  int DeleteTabSemItem(uint32_t code);
  RSCSEMADDR* TabSemItem(uint32_t code) const;
  RSCSEMADDR* TabSemAt(int position) const;  // 0-based position in SEM order
  char* GetAddrSemCls(uint32_t code) const;
  int SetAddrSemCls(uint32_t code, char* address);
  char* GetAddrSemDef(uint32_t code) const;
  int SetAddrSemDef(uint32_t code, char* address);
  char* GetAddrSemFName(uint32_t code) const;
  int SetAddrSemFName(uint32_t code, char* record);
  char* GetAddrSemKey(uint32_t code) const;
  int SetAddrSemKey(uint32_t code, char* record);
  int ReAllocateTabSegAddr();
  char* GetAddrAddSegment(uint32_t ident) const;
  int SetAddrAddSegment(uint32_t ident, char* record);
  char* GetAddrSegFName(uint32_t ident) const;
  int SetAddrSegFName(uint32_t ident, char* record);
  int ReAllocateTabPalAddr();
  int FullName() const;
  RSCSEGADDR* TabSegItem(int position) { return position >= 0 && position < 256 ? &seg_[position] : nullptr; }
  int ClassCount() const { return classCount_; }
  RSCCLASSADDR* ClassItem(int n) const { return n >= 0 && n < classCount_ ? &classes_[n] : nullptr; }
  uint32_t NextClassIdent() const { return nextClass_; }

  // Table addresses.
#define KST_RSC_TABLE(Name, member) \
  char* GetAddr##Name() const { return member; } \
  void SetAddr##Name(char* address) { member = address; }
  KST_RSC_TABLE(Obj, obj_)
  KST_RSC_TABLE(Sem, sem_)
  KST_RSC_TABLE(Cls, cls_)
  KST_RSC_TABLE(Def, def_)
  KST_RSC_TABLE(Pos, pos_)
  KST_RSC_TABLE(Seg, segTable_)
  KST_RSC_TABLE(Lim, lim_)
  KST_RSC_TABLE(Par, par_)
  KST_RSC_TABLE(Prn, prn_)
  KST_RSC_TABLE(Pal, pal_)
  KST_RSC_TABLE(Txt, txt_)
  KST_RSC_TABLE(Iml, iml_)
  KST_RSC_TABLE(Grs, grs_)
  KST_RSC_TABLE(Cmyk, cmy_)
  KST_RSC_TABLE(L3d, l3d_)
  KST_RSC_TABLE(P3d, p3d_)
  KST_RSC_TABLE(Frm, frm_)
  KST_RSC_TABLE(Fnm, fnm_)
  KST_RSC_TABLE(AddObj, dsj_)
#undef KST_RSC_TABLE
  TABTAB* GetAddrTab() const { return tab_; }
  void SetAddrTab(TABTAB* tab) { tab_ = tab; }
  char* GetOffSem() const { return sem_; }

  // Value-dependent signs.
  RSCGRSITEM* GetTabGrsItem(int n) const { return IsActive() && grsTable_ ? grsTable_ + n : nullptr; }
  int GetTabGrsCount() const { return IsActive() ? int(grsCapacity_) : 0; }

  // 3D library names.
  int GetP3DName(int library, char16_t* buffer, int size) const;
  int GetP3DNumber(int library) const;
  int SetP3DNumber(int library, int number);
  // Stores the name in the first free place: 1, or 0 when none is free.
  int SetP3DName(int library, const char16_t* name);

  // Layer order.
  int GetSegmentOrderIndex(int layer) const { return order_.Find(layer); }
  int GetSegmentByOrderIndex(int position) const { return order_.Item(position); }

  // Font numbers of the shared font table by font code 0..256.
  int FontNumber(int code) const { return code >= 0 && code <= 256 ? fontNumbers_[code] : 0; }
  void SetFontNumber(int code, int number) {
    if (code >= 0 && code <= 256) fontNumbers_[code] = uint16_t(number);
  }
  int Is3DFlag() const { return flag3D_; }

  // ---- Services of classifier editing, formulas and 3D signs -------------
  // Until those subsystems are built each answers 0 and does nothing (the
  // list of seams is in foundation/kst_seams.h).
  // Appends the system semantics (from 32800) the classifier lacks.
  int AppendSystemSemantic();
  // Links the user sign libraries named by IML; BreakUserObjectRefer
  // releases them.
  int SetUserObjectRefer();
  void BreakUserObjectRefer();
  int OpenFormulaLibraries();
  void CloseFormulaLibraries();
  // Opens the 3D libraries of L3D; 1 when any opened.
  int Init3D();
  void Free3D();

  // ---- Formulas (kst_rsc_formula*.h) -------------------------------------
  // The formula language over an object's values (object null: a syntax
  // check); see kst_rsc_formula.h.
  int ReadFormula(TObjectInfo* object, const char* text, int32_t* error, struct FORMNODE* nodes);
  int CalculateFormula(struct FORMNODE* nodes, int count, double& result);
  // Text templates over an object's values (kst_rsc_formula_template.h).
  int AgregateStringUn(TObjectInfo* object, const char16_t* text, char16_t* output, int size, int32_t& error);
  int AgregateString(TObjectInfo* object, const char* text, char* output, int size, int32_t& error);
  static int AgregateStringSizeUn(const char16_t* text);
  // The formula table FRM (kst_rsc_formula_table.h).
  int SetFormula(const struct RSCFORMULE* formula, const char16_t* text, int32_t* error);
  int AppendFormula(const char* record, int32_t* error);
  int UpdateFormula(const char* record, int32_t* error);
  char* CopyFormula(const char* source, uint32_t semantic, const char16_t* name);
  int SetFormulaToSemantic(uint32_t code, uint32_t semantic);
  int ReplaceFormulaText(uint32_t code, uint32_t ignored, const char16_t* text);
  int DeleteFormula(uint32_t code);
  int GetFormulaCount();
  int GetFormulaCodeByNumber(int number);
  char* GetFormulaByCode(uint32_t code);
  char* GetFormulaBySemanticCode(uint32_t semantic);
  const char16_t* GetFormulaTextByCode(uint32_t code);
  const char16_t* GetFormulaNameByCode(uint32_t code);
  const char16_t* GetFormulaTextBySemanticCode(uint32_t semantic);
  int DescribeFormuleByCode(struct RSCFORMULE* formula, uint32_t code);
  int GetFormulaValueByCode(TObjectInfo* object, uint32_t semantic, double& value, char16_t* text, int& size);
  // Semantic-calculation plug-ins of the process-wide list
  // (kst_rsc_formula_library.h).
  int CountFormulaLibraries();
  int OpenFormulaLibrary(const char16_t* name, int required);
  void* GetFormulaLibraryFunction(int number);
  const char16_t* GetFormulaLibraryName(int number);
  // Spare bytes behind the formula table in its arena block.
  uint32_t FrmFreeBytes() const { return frmSpare_; }
  void FrmFreeBytes(uint32_t n) { frmSpare_ = n; }

  // ==== Queries ==========================================================
  // Header fields, object kinds, signs, layers, palettes, localizations,
  // semantics and value lists. Object kinds are addressed by internal code
  // 1 .. object count, a code outside it stores 60105 and gives the failure
  // result; texts not found are the static empty text; wide copies take the
  // buffer size in bytes (at most size/2 - 1 characters and a terminator).
  // Queries never count as changes.

  // ---- Header fields -----------------------------------------------------
  const char* Name() const { return head_.Name; }
  int SetName(const char* text);
  const char* Type() const { return head_.Type; }
  int SetType(const char* text);
  const char16_t* TypeUn() const { return hdr_.Type; }
  int SetTypeUn(const char16_t* text);
  const char16_t* DescriptionUn() const { return hdr_.Description; }
  int SetDescriptionUn(const char16_t* text);
  const char* Date() const { return head_.Date; }  // eight digits, not terminated
  const char* GetCorrectDate() const { return hdr_.SaveDate; }
  int SetCorrectDate();
  const char16_t* GetComputerNameUn() const { return hdr_.Computer; }
  int SetComputerNameUn();
  int Scale() const { return int(head_.Scale); }
  int Scale(int denominator);
  int GetExampleScale() const { return head_.ExampleScale ? int(head_.ExampleScale) : 100; }
  int SetExampleScale(int scale);
  int GetRscObjectCodeType() const { return head_.ObjectCodeType; }
  int SetRscObjectCodeType(int type);
  const char* ClassificatorCode();
  int ClassificatorCode(const char* code);
  int GetClassificatorLanguage();
  int SetClassificatorLanguage(int language);
  int ScaleTableNumber();
  int ScaleTableNumber(int flag);
  int Style() const { return int(head_.Style); }
  int Mode() const { return int(head_.Mode); }
  int SetMode() { return int(head_.Mode++); }
  int MaxKey();
  int SetMaxKey();
  int ColorStyle() const { return head_.ColorStyle; }
  int ColorStyle(int) { return head_.ColorStyle++; }
  static int GetLastFunction() { return 255; }

  // ---- Object kinds ------------------------------------------------------
  int GetObjCount() const { return int(head_.Obj.Count); }
  int GetObjIncode(uint32_t excode, int local);
  int GetObjIncode(uint32_t excode, int local, int number);
  int GetObjIncode(uint32_t excode, int local, const RscObjectSemantics* semantics);
  int GetNextObjIncode(uint32_t excode, int after);
  int CheckObjectCode(uint32_t excode, int local);
  int GetObjNumber(uint32_t excode, int local);
  int GetServObjIncode(int local);
  int GetServObjExcode(int local);
  static int GetFrameCode() { return kRscFrameIncode; }
  int GetFrameCodeEx();
  int CheckFrameCode();
  int GetObjExcode(int code);
  int GetObjSegment(int code);
  int GetObjLocal(int code);
  int GetObjExtloc(int code);
  int GetObjExtend(int code);
  int GetObjExtsem(int code);
  const char* GetObjName(int code);
  int GetObjNameUnicode(int code, char16_t* buffer, int size);
  const char* GetObjKey(int code);
  int GetObjKeyUnicode(int code, char16_t* buffer, int size);
  int GetObjKeyIncode(const char* key);
  int GetObjIdent(int code);
  int GetObjIdentIncode(uint32_t ident);
  static int GetObjNameSize() { return 32; }
  int GetObjScale(int code);
  int GetObjPress(int code);
  int GetObjScaleLimit(int code);
  int GetObjPressLimit(int code);
  int GetObjDirect(int code);
  int GetBoundInclude(int code);
  int GetObjBot(int code);
  int GetObjTop(int code);
  int GetObjBotValue(int code);
  int GetObjTopValue(int code);
  int GetDescribeObj(int code, RSCOBJECT* object);
  // The drawn size of the kind's sign (print flag: its print sign) for a
  // text (rscGetImageSize).
  int GetImageSize(int code, IMAGESIZE* size, int print, const char* text);
  int GetElementbyName(const char* name, int kind);
  // Full names of kinds and semantics: the byte count copied, -1 when the
  // copy was cut, 0 when there is none or the buffer is below 3 bytes.
  int GetObjectFullNameUn(int code, char16_t* buffer, int size);
  int GetSemanticFullNameUn(uint32_t code, char16_t* buffer, int size);

  // ---- Signs -------------------------------------------------------------
  // The effective screen sign: a label kind's print sign when it has one.
  char* GetTabPar(int code);
  char* GetPar(int code);
  int GetParLength(int code);
  int GetObjFunction(int code);
  char* GetTabPrn(int code);
  char* GetPrn(int code);
  int GetPrnLength(int code);
  void DeleteTabPrn(int code);
  int GetTemplateTable(int code, TABLETEMPLATE* table);
  // Replace the main colour of the kind's screen sign (which word holds it
  // follows the sign's image function); the previous colour, the given one
  // when the sign holds none, 0 for a library sign (250) or a kind without
  // a sign. No change is counted. Closed: 60005; bad code: 60105.
  uint32_t SetObjColor(int code, uint32_t colour);
  uint32_t SetObjColorIndex(int code, uint32_t colour);
  // Replace the screen or print sign (rscSetTabPar, rscSetTabPrn): from a
  // function number and parameters, or from a record head followed by them.
  char* SetTabPar(int code, int length, int function, const char* parameters);
  char* SetTabPar(int code, const VIEPAR* head);
  char* SetTabPrn(int code, int length, int function, const char* parameters);
  char* SetTabPrn(int code, const VIEPAR* head);

  // ---- Layers ------------------------------------------------------------
  int GetSegCount() const { return int(head_.Seg.Count); }
  int GetSegOrder(int layer);
  int SetSegOrder(int layer, int order);
  const char* GetSegName(int layer);
  int SetSegName(int layer, const char* name);
  const char* GetSegShortName(int layer);
  char* GetTabSeg(int layer);
  int GetSegment(int layer, RSCSEGMENT* segment);
  int GetSegmentObjectCount(int layer);
  int GetSegmentObjectRealCount(int layer);
  int GetSegmentObjNumber(int layer, int local);
  int DeleteSegment(int layer);
  int MoveSegmentObjects(int from, int to);
  int GetSegmentByName(const char* name);
  int AppendSeg(const RSCSEG* segment);
  int AppendSegment(const RSCSEGMENT* segment);
  static int GetSegNameSize() { return 31; }
  int GetSegNameUnicode(int layer, char16_t* buffer, int size);
  int SetSegNameUnicode(int layer, const char16_t* text);
  int GetSegmentByShortName(const char* text);
  // The layer's full name: the byte count copied, 0 when there is none or
  // the buffer is too small.
  int GetSegmentFullNameUn(int layer, char16_t* buffer, int size);
  int GetSegmentFullNameUnicode(int layer, char16_t* buffer, int size) {
    return GetSegmentFullNameUn(layer, buffer, size);
  }
  // Stores a layer's wide full name; the text's byte count + 2, or 0.
  int SetSegmentFullNameUn(int position, const char16_t* text);

  // ---- Palettes and colours ----------------------------------------------
  int GetPaletteCount();
  char* GetPalette(int n);
  char* GetTabPal(int n) { return GetPalette(n); }
  const char* GetPaletteName(int n);
  int GetPaletteName(int n, char16_t* buffer, int size);
  uint32_t GetRscColor(int i);
  uint32_t* GetRscPalette(int i);
  uint32_t SetRscColor(uint32_t colour, int i);
  int GetRscColorCount();
  int SetRscColorCount(int n);
  uint32_t GetDefaultColor(int i);
  char* SetDefaultPalette(int n);
  int SetRscPalette(const uint32_t* colours, int count);
  char* ResetPalette(int n);

  // ---- Localizations and scales ------------------------------------------
  static int GetLocalCount() { return 6; }
  static int GetLocalNameSize() { return 16; }
  static const char16_t* GetLocalNameUn(int local, int language);
  static const char* GetLocalName(int local, int language);
  int GetScaleItem(int i);
  int GetTableScaleItem(int row, int i);

  // ---- Semantics ---------------------------------------------------------
  int GetSemCount() const { return int(head_.Sem.Count); }
  char* GetTabSemEx(uint32_t code) { return GetTabSem(code); }
  char* GetTabSemByOrder(int position);
  int GetSemOrder(uint32_t code);
  int GetSemOrderExcode(int position);
  const char* GetSemOrderName(int position);
  int GetSemType(uint32_t code);
  const char* GetSemUnit(uint32_t code);
  static int GetSemUnitSize() { return 8; }
  static int GetSemNameSize() { return 32; }
  static int GetSemValueSize() { return 32; }
  int GetSemValuePoleSize(uint32_t code);
  int GetSemValuePoleDecimal(uint32_t code);
  int GetSemReply(int code);
  int GetSemService(uint32_t code);
  int GetSemantic3DListFlag(uint32_t code);
  int SetSemantic3DListFlag(uint32_t code);
  int GetSemanticNotEditFlag(uint32_t code);
  int SetSemanticNotEditFlag(uint32_t code, int flag);
  int SemanticDescribeEx(RSCSEMANTICEX* semantic, uint32_t code, int kind);
  int GetSemInfo(uint32_t code, APPLYSEMANTIC* apply);
  int GetSemNameUnicode(uint32_t code, char16_t* buffer, int size);
  int GetSemNameUnicodeByNumber(int position, char16_t* buffer, int size);
  int GetSemCodeByName(const char16_t* text);
  int GetSemShortNameUn(uint32_t code, char16_t* buffer, int size);
  int GetSemCodeByShortName(const char* text, int flag);
  int GetSemCodeByShortNameUn(const char16_t* text, int flag);
  int GetSemByShortName(const char* text, int flag);
  int GetSemByShortNameUn(const char16_t* text, int flag);
  static int ClearofBlank(char* text, int length);

  // Semantics of object kinds.
  int GetObjPosSemCount(int kind);
  int GetObjMustSemCount(int kind);
  int GetObjPosSem(int kind, int n);
  int GetObjOnlyPosSemCount(int kind);
  int GetObjOnlyPosSem(int kind, int n);
  int GetObjMustSem(int kind, int n);
  int GetObjLimSemCount(int kind);
  int GetObjLimSem(int kind, int n);
  int GetObjCanSem(int kind, uint32_t code);
  int GetOnlyObjCanSem(int kind, uint32_t code);
  char* GetTabPos(int kind);
  char* GetTabLim(int kind);
  int GetObjOrderSem(int kind, int n);
  int GetObjOrderSemList(int kind, uint32_t* codes, int n);

  // Limits and defaults (kind 0: the record common to all kinds).
  char* GetTabDef(int kind, uint32_t code);
  char* CheckTabDef(int kind, uint32_t code);
  float GetDefMin(int kind, uint32_t code);
  float GetDefDef(int kind, uint32_t code);
  float GetDefMax(int kind, uint32_t code);
  int GetDefValue(int kind, uint32_t code, RSCDEF* value);
  int GetDefValueSemantic(int kind, uint32_t code, char* buffer, int size);

  // Value lists (semantics of type 1 or 16; entries from 1).
  int GetClassificatorCount(uint32_t code);
  char* GetTabCls(uint32_t code, int n);
  int GetClassificatorValue(uint32_t code, int n);
  int GetClassificatorValueNumber(uint32_t code, uint32_t value);
  const char* GetClassificatorName(uint32_t code, int n);
  int GetClassificatorNameUnicode(uint32_t code, int n, char16_t* buffer, int size);
  const char* GetSemValueName(uint32_t code, uint32_t value);
  int GetClassificatorCodeByName(uint32_t code, const char16_t* text);
  int GetClassificatorCodeByName(uint32_t code, const char* text);
  // The value of the list entry whose key equals the text (trimmed, case
  // ignored); 0, with 60105 when no key matches.
  uint32_t GetClsKeyValue(uint32_t code, const char* key);
  int SemanticValueToString(uint32_t code, const RscSemanticValue* value, char* buffer, int size);

  // Free layer records behind the used ones in the layer table.
  uint32_t SegFreeRecords() const { return segSpare_; }
  void SegFreeRecords(uint32_t n) { segSpare_ = n; }

 private:
  friend struct RscLoader;
  struct ArenaBlock;

  void ForgetTables();
  void ReleaseImage();
  void ReleaseSideTables();
  int BuildIndex();
  int BuildLayers();
  int BuildOldValueLists();
  int BuildGrsTable();
  int MakeTab();
  void StoreNames(const char16_t* path);
  char* Find3DPlace(int library) const;
  // The class side entry of a class identifier (open classifier), or null.
  RSCCLASSADDR* ClassOf(uint32_t ident) const;
  char* SemField(uint32_t code, char* RSCSEMADDR::*field, bool open) const;
  int SetSemField(uint32_t code, char* RSCSEMADDR::*field, char* value, bool open);

  // Index and side tables.
  RSCOBJINDEX* index_ = nullptr;
  uint32_t indexCapacity_ = 0, indexSpare_ = 0;
  RSCGRSITEM* grsTable_ = nullptr;
  uint32_t grsCapacity_ = 0, grsSpare_ = 0;
  RSCSEMADDR* semTable_ = nullptr;
  uint32_t semCapacity_ = 0, semSpare_ = 0;  // capacity in bytes
  char* names3D_ = nullptr;
  uint32_t names3DCapacity_ = 0;
  int flag3D_ = 0;
  RSCCLASSADDR* classes_ = nullptr;
  int classCount_ = 0;
  uint32_t classCapacity_ = 0, classSpare_ = 0;
  uint32_t nextClass_ = 256;
  uint8_t* palTable_ = nullptr;
  uint32_t palCapacity_ = 0;
  RSCSEGADDR seg_[256] = {};
  uint32_t segSpare_ = 0;  // free layer records behind the used ones
  TSegmentListOrder order_;
  RscCodeIndex codes_;

  // Image, arena and further files.
  char* image_ = nullptr;
  uint32_t imageLength_ = 0;
  bool turned_ = false;
  ArenaBlock* arena_ = nullptr;
  TSimpleListKst further_{sizeof(RSCFURTHERFILE), 256};

  // Table addresses.
  char *obj_ = nullptr, *sem_ = nullptr, *cls_ = nullptr, *def_ = nullptr, *pos_ = nullptr,
       *segTable_ = nullptr, *lim_ = nullptr, *par_ = nullptr, *prn_ = nullptr, *pal_ = nullptr,
       *txt_ = nullptr, *iml_ = nullptr, *grs_ = nullptr, *cmy_ = nullptr, *l3d_ = nullptr,
       *p3d_ = nullptr, *frm_ = nullptr, *fnm_ = nullptr, *dsj_ = nullptr;
  TABTAB* tab_ = nullptr;

  void CloseServerCache();

  // File state.
  HANDLE file_ = 0;
  HANDLE server_ = 0;
  void* serverCache_ = nullptr;  // RscServerAccess::openCache's object
  RSCHEAD head_ = {};
  RSCHDR hdr_ = {};

  uint32_t modify_ = 0;
  std::atomic<uint64_t> stamp_{NextStamp()};
  static uint64_t NextStamp();
  void Restamp() { stamp_.store(NextStamp(), std::memory_order_release); }
  // The classifier as in its file: nothing to save, and a new stamp.
  void ResetModify() {
    modify_ = 0;
    Restamp();
  }
  int error_ = 0;
  int apiOpen_ = 0;
  uint32_t accessMode_ = kRscReadWrite;
  int accessShare_ = 3;
  int editPermission_ = 0;
  int alias_ = 0;

  char16_t path_[1024] = {};
  char16_t fileName_[260] = {};
  char fileNameAnsi_[256] = {};

  uint16_t fontNumbers_[257] = {};
  std::recursive_mutex legend_;

  // ======== Palettes, fonts and image libraries (kst_rsc_palette.h, kst_rsc_imagelib.h) ========
  // Each method forwards to the rsc... function of the same name.
 public:
  char* AppendPalette(const uint32_t* colours, int count, const char* name);
  char* ReplacePalette(int number, const uint32_t* colours, int count, const char* name);
  int SetPaletteName(int number, const char* name);
  int DeletePalette(int number);
  static int CreateCMYK(int count, const uint32_t* colours, uint32_t* cmyk);
  int SetCMYKPalette(int count, const uint32_t* cmyk);
  uint32_t* GetCMYKPalette();
  int AppendFont(const struct RSCFONT* font);
  int DeleteFont(int code, int replacement);
  int ReplaceFont(int number, const struct RSCFONT* font);
  int GetFont(int number, struct RSCFONT* font);
  int GetFontCount();
  const char* GetFontName(int number);
  int GetFontcode(int number);
  int GetFontFixedChar(int number);
  int SetFontFixedChar(int number, int value);
  int FillFontTable();
  int FreeFontTable();
  int SetTextOrder(int code);
  void SetTextRefer(int oldCode, int newCode);
  char* AppendLibrary(const char* file, const char* name);
  int CodeAppendLibrary(const char* file, const char* name);
  int GetImlCount();
  const char* GetImlName(int number);
  const char* SetImlName(int number, const char* name);
  const char* GetImlNameDLL(int number);
  int GetImlCode(int number);
  int GetImlIndex(int number);
  int GetImlOrder(int code);
  int DeleteLibrary(int code);
  const char* GetImageName(int code, int first, int second);
  void* GetImageList(int number);
  int GetUserObjectSemanticFlag(int number, int image);
  // 1 when the sign parameters (length bytes) take part of their description
  // from semantics; the walk stays inside length.
  int CheckParamExtsem(int function, const char* parameters, size_t length);
  // A vector sign record of at most length bytes.
  static int CheckVectorExtsem(const char* vector, uint32_t length);
  // Series records (kst_rsc_series_edit.cpp). A record is a LIM record:
  // head, gate values of both semantics, cells. Refusals store 60202.
  char* InitSeria(uint32_t code, int local);
  char* UpdateGateSeria(char* record, int slot, int code, int count, int byDefault, const double* gates);
  char* UpdateExtendSeria(char* record, int count, const uint8_t* cells);
  char* DeleteLimit(char* record, int slot);
  int UpdateSeriaObject(int code, int number, char* record, char* pos);
  int UpdateCodeSeria(char* record, uint32_t code);
  int UpdateLocalSeria(char* record, int local);
  char* CopyTabLim(const char* record);
  int GetGateCount(uint32_t code, int local, int semantic);
  int DeleteSeriaObject(int code);
  int DeleteSeria(uint32_t code, int local);
  // Gives every member of the kind's series one POS record; the kind, or 0.
  int UpdateSeriaSemantic(int code);
  // Value-driven signs (kst_rsc_grs_edit.cpp): a sign number per semantic
  // with a value list, and a sign per value of it. Entries keep the group
  // key in Value and the item's function number in Key, as loaded.
  int AppendGrs(uint32_t semantic, uint32_t extra);
  int AppendGrsItem(int number, uint32_t value, const char* sign);
  int GetGrsItemCount();
  const char* GetGrsItem(int number, uint32_t semantic, uint32_t value);
  const char* GetGrsItemParam(int number, uint32_t value);
  int GetGrsItemFunction(int number, uint32_t value);
  // The bytes of a layer's full name with its terminator (0 when none), and
  // dropping it (no change counted).
  int GetSegmentFullNameSizeUn(int layer);
  int DeleteSegmentFullNameUn(int layer);
  // A copy of the whole series of member code (records and kinds); the
  // first copy's internal code, or 0.
  int CopySeria(int code);
  // 1 when the sign (or vector sign) uses the colour in one of its colour
  // words (kst_rsc_colour_check.cpp).
  static int CheckParamColor(uint32_t colour, int function, const char* parameters);
  static int CheckImgVectorColor(uint32_t colour, const char* vector);
  // rscTurnPoint (kst_rsc_vector_size.cpp).
  static int TurnPoint(const DOUBLEPOINT* centre, DOUBLEPOINT* point, double sine, double cosine);
  // Free font records behind the used ones in the font table.
  uint32_t TxtFreeRecords() const { return txtSpare_; }
  void TxtFreeRecords(uint32_t n) { txtSpare_ = n; }

 private:
  uint32_t txtSpare_ = 0;
  uint32_t frmSpare_ = 0;
  // Makes room for one more value-driven sign entry.
  bool GrowGrs();

  // ======== Classifier editing (kst_rsc_edit.h; kst_rsc_edit_*.cpp) ========
  // Each method forwards to the rsc... function of the same name with the
  // same arguments and result, unless it exists only as a method.
 public:
  // Protocol.
  int AdjustData();
  int Press();
  // Makes room in the object index for one more kind (the index grows to
  // the number of kinds + 101 entries when full); 1, or 0 with 60001.
  int ReserveObjIndex();
  // Object kinds.
  int AppendObject(const struct RSCOBJ* object, int check);
  int AppendObjectDefaultView(const RSCOBJECT* object);
  int CreateDefaultView(int code);
  int CopyObject(int code);
  int CopyObject(int target, int source);
  // Copies kind n of another classifier (a series member with its whole
  // series) onto the layer (0 when outside the layers), writing a line per
  // step to the log when there is one (kst_rsc_copy_between.cpp); the
  // target kind's internal code, or 0.
  int CopyObject(TMapRsc* source, int n, int layer, ::TMapError* log);
  // Copies a semantic with its value list and defaults; 1 when this
  // classifier has it afterwards, or 0.
  int CopySemantic(TMapRsc* source, uint32_t code);
  // RscSemanticListFormingView.
  int GetSemanticListFormingView(int code, int which, int size, int32_t* list);
  int UpdateObject(int code, RSCOBJECT* object);
  int DeleteObject(int code);
  uint32_t SetObjExcode(int code, uint32_t excode);
  int UpdateObjExcode(int code, uint32_t excode);
  int SetObjLocal(int code, int local);
  int UpdateObjLocal(int code, int local);
  // Label relations (rscUpdateObjectRelate and its siblings).
  int UpdateObjectRelate(int code, uint32_t semantic, uint32_t ident, const char* data, int number);
  int DeleteObjectRelate(int code, uint32_t semantic);
  int DeleteObjectRelateIdent(int code, uint32_t ident);
  int DeleteObjectRelationText(uint32_t ident);
  int CheckRelation(uint32_t ident, int start);
  int SetObjExtloc(int code, int value);
  int SetObjSegment(int code, int layer);
  int SetObjDirect(int code, int direct);
  int SetObjScale(int code, int value);
  int SetObjPress(int code, int value);
  int SetObjPressLimit(int code, int value);
  int SetObjScaleLimit(int code, int value);
  int SetObjTop(int code, int index);
  int SetObjBot(int code, int index);
  int SetObjBotTopInclude(int code, int first, int second);
  int SetObjectView(uint32_t scale);
  const char* SetObjKey(int code, const char* key);
  const char* SetObjName(int code, const char* name);
  int SetObjNameUnicode(int code, const char16_t* name);
  int SetObjectFullNameUn(int code, const char16_t* text);
  int GetObjectFullNameSizeUn(int code);
  void DeleteObjectFullNameUn(int code);
  static int GetImageSuitable(int local, int function);
  // Semantics.
  char* AppendSemantic(const struct RSCSEM* semantic);
  int AppendSemantic(const RSCSEMANTICEX* semantic);
  int UpdateSemantic(uint32_t code, RSCSEMANTICEX* semantic, int clear);
  int DeleteSemantic(int code);
  int CheckSemanticCode(uint32_t code);
  int SetSemDecimal(uint32_t code, int size, int decimal);
  // Short name (unique, 15 characters); with the wide flag a long text is
  // kept as the wide key too. 1, or 0 (60105 when the code is unknown).
  int SetSemShortName(uint32_t code, const char* text, int wide);
  // Wide key of a semantic; the byte length with terminator, or 0.
  int SetSemShortNameUn(uint32_t code, const char16_t* text, int ansi);
  int SetSemNameUnicode(uint32_t code, const char16_t* name);
  int SetSemanticFullNameUn(uint32_t code, const char16_t* text);
  int GetSemanticFullNameSizeUn(uint32_t code);
  int DeleteSemanticFullNameUn(uint32_t code);
  int AppendStandardSemantic();
  // Possible and obligatory semantics of kinds.
  char* AppendPos(int code, int series);
  int DeletePos(int code, int series);
  int AppendPosSemantic(int code, uint32_t semantic, int series);
  int AppendObjectSemantic(int code, uint32_t semantic, int use, int series);
  int DeletePosSemantic(int code, uint32_t semantic, int series);
  int SetTypeMustSemantic(int code, uint32_t semantic, int series);
  int SetTypePosSemantic(int code, uint32_t semantic, int series);
  int SetObjSemanticOrder(int code, int count, const uint32_t* codes);
  int GetObjSemOrderNumber(int code, uint32_t semantic);
  int IsObjSemOrdered(int code);
  int SortObjSemantic(int code, int count, const uint32_t* codes, int32_t* out);
  // Defaults (kind 0: common to every kind).
  char* AppendDef(int kind, uint32_t code, float minimum, float value, float maximum);
  char* UpdateDef(int kind, uint32_t code, float minimum, float value, float maximum);
  char* DeleteDef(int kind, uint32_t code);
  int DeleteDefObject(int kind);
  // Value lists.
  char* AppendCls(uint32_t code, uint32_t value, const char* name);
  int CheckClassificatorCode(uint32_t code, uint32_t value);
  int UpdateClassificatorName(uint32_t code, int position, const char* name);
  char* GetAddrKeyCls(uint32_t code, uint32_t value);
  uint32_t SetAddrKeyCls(uint32_t code, uint32_t value, const char* key);
  int SetClsFullNameUn(uint32_t code, uint32_t value, const char16_t* text);
  int GetClsFullNameUn(uint32_t code, uint32_t value, char16_t* buffer, int size);
  int GetClsFullNameSizeUn(uint32_t code, uint32_t value);
  void DeleteClsFullNameUn(uint32_t code, uint32_t value);
  // Semantic lists of layers.
  int AppendSegSemCode(int layer, uint32_t code);
  int DeleteSegSemCode(int layer, uint32_t code);
  char* BuildSegmentSemantic(int layer, int obligatory);
  int GetSegSemCount(int layer);
  uint32_t GetSegSemCode(int layer, int position);
  int IsSemanticInSegment(int layer, uint32_t code);
  int SetSegShortName(int layer, char* name);

  // ---- Classes (the user layer hierarchy below the layers) ----------------
  // Classes are numbered 256 and up; a parent is a layer number (0..255) or
  // another class. Table entries stay in place when a class is deleted
  // (emptied), so positions from 1 keep their meaning. Edits need a
  // writable classifier and count one change; refusals give 0.
  int GetAdditionSegmentCount() const { return IsActive() ? classCount_ : 0; }
  int GetAddSegmentIdent(int number) const;
  int GetAddSegmentLevel(int ident) const;
  int GetAddSegmentParent(int ident) const;
  // The layer (0..254) the class descends from; 0 when the chain of
  // parents does not end at one.
  int GetAddSegmentGenericSegment(int ident) const;
  int GetSegmentClassCount(int parent) const;
  // New class below a layer or class: its identifier.
  int AppendAdditionSegment(int parent, const char16_t* key, const char16_t* name);
  // Deletes the class and every class below it; their kinds go to the
  // deleted class's parent class (0 below a layer). 1, or 0.
  int DeleteAdditionSegment(int ident);
  // Full name: stored (2 * (characters + 1)), read (the bytes copied; 0
  // when empty or the buffer is too small).
  int SetAddSegmentFullNameUn(int ident, const char16_t* name);
  int GetAddSegmentFullNameUn(int ident, char16_t* buffer, int size) const;
  // Class key: read into a buffer of at least 8 bytes (8), stored when no
  // other class has it (32), and looked up (case ignored).
  int GetClassKeyUn(int ident, char16_t* buffer, int size) const;
  int SetClassKeyUn(int ident, const char16_t* key);
  int GetClassIdentbyKeyUn(const char16_t* key) const;
  // Class of an object kind (0: none); assigning moves the kind to the
  // class's layer. 1, or 0.
  int GetAdditionSegment(int code) const;
  int SetAdditionSegment(int code, int ident);

 private:
  // The editing steps that also run while a classifier is being opened,
  // whatever its access: appending a SEM record and setting a short name.
  char* AppendSemanticRecord(const struct RSCSEM* semantic);
  int StoreSemShortName(uint32_t code, const char* text, int wide);
  int AppendSystemRow(uint32_t code, int type, int text, const char* shortName);
  // The grown SEM table in the arena and its room in records.
  char* semBlock_ = nullptr;
  uint32_t semBlockRoom_ = 0;
  // Tick count of the last full check by AdjustData.
  uint32_t lastAdjust_ = 0;

  // ======== 3D sign libraries (kst_rsc_3dlib.h; kst_rsc_3dlib*.cpp) ========
  // The libraries of the L3D table (TABL3D records) opened in the shared
  // table (kst_p3dtable.h), the 3D references (OBJ3DREFER) of object kinds
  // at view levels 0..2, and the records of the libraries. A library is
  // named by its code (unknown: 0 or null, no error code); an object kind by
  // internal code (outside 1..count: 60105). Unless said otherwise each
  // needs an open classifier with Is3DFlag set, and each change counts once
  // when the classifier is open for editing and raises the library file's
  // edit counter, so the classifier's save writes it.
 public:
  // The libraries: 1 opened, 2 already open, 0 failed.
  int Initp3DFile(char* tabl3d);
  // Adds an existing library file (found by its name beside the classifier,
  // in the host's folder or the common classifier folder), or creates one
  // beside the classifier; its TABL3D, or null (60005).
  char* Append3DLibrary(const char16_t* path, const char* name);
  char* New3DLibrary(const char16_t* path, const char* name);
  int Delete3DLibrary(int code);
  int Get3DLibraryCount();
  int Get3DLibraryCode(int number);
  int Get3DLibraryOrder(int code);
  int Get3DLibraryCodeByName(const char* name);
  char* Get3DLibrary(int code);
  const char* Get3DLibraryName(int code);
  const char* Get3DLibraryFileName(int code);
  int Get3DLibraryFileNumber(int code);
  char* GetLibrary(int code);
  // 1 when the library had its default image, 2 when it was made, or 0.
  int Create3DDefaultImage(int code);
  int AdjustRecordWithParam();
  int AdjustRecordWithTexture(int number);
  uint32_t TakeFreeKey(int code, int type);
  // References of object kinds (levels outside 0..2 count as the nearest).
  int Is3DParam(int object, int level);
  char* Get3DObject(int object, int level);
  char* Get3DParam(int object, int level);
  int Get3DLength(int object, int level);
  int Get3DFunction(int object, int level);
  int Get3DObjectLibraryCode(int object, int level);
  uint32_t Get3DObjectKey(int object, int level);
  int Set3DImageToObject(int object, int level, int code, uint32_t key);
  int Delete3DImageFromObject(int object, int level);
  int Get3DObjectDistance(int object, int level);
  int Set3DObjectDistance(int object, int level, int distance);
  // Records of a library.
  int TakeRecordCount(int code, int type);
  int TakeRecordHead(int number, int code, int type, ::RECHEAD* head);
  const ::RECHEAD* TakeCodeRecordHead(int number);
  const ::RECHEAD* TakeKeyRecordHead(int code, uint32_t key);
  const ::RECHEAD* TakeKeyRecordHeadByType(int code, uint32_t key, int type);
  int TakeKeyRecordNumberByType(int code, uint32_t key, int type);
  char* Get3DImageParam(int code, uint32_t key);
  int Set3DImageParam(int code, uint32_t key, int value, int length, const char* parameters);
  int Set3DImageParamVersion(int code, uint32_t key, int version);
  int Set3DImageName(int code, uint32_t key, const char* name);
  int Create3DImage(int code, int value, int length, const char* parameters, const char* name);
  int CreateRecordTree(int code, int type, int length, const char* data);
  int Delete3DImage(int code, uint32_t key);
  uint32_t Create3DDefaultMark(int code, const char* name);
  uint32_t Replace3DMark(int code, uint32_t key, int number, const char* mark, int length);
  uint32_t GetObject3DHeight(int code, uint32_t key, double* bottom, double* height);
  double GetObject3DAxis(int code, uint32_t key);
  int TakeTextureCount(int code);
  ::RECTEXTURE* TakeTexture(int code, int number);
  int Create3DTexture(int code, const ::RECTEXTURE* texture, const char* name);
  int Replace3DTexture(int code, uint32_t key, const ::RECTEXTURE* texture, const char* name);
  int Delete3DTexture(int code, uint32_t key);
  int Used3DTexture(int code, uint32_t key);
  // Over a bare F3DTREE buffer; need no open classifier.
  static int Get3DParamTextureCount(const char* parameters);
  static char* Get3DParamDescByNumber(int ignored, const char* parameters, int number);
  ::RECTEXTURE* Get3DParamTextureByNumber(int code, const char* parameters, int number);
  ::ACT3DMATERIALMODE* Take3DMaterial(int code, int number);
  int Replace3DMaterial(int code, uint32_t key, const ::ACT3DMATERIALMODE* material);
  int Delete3DMaterial(int code, uint32_t key);
  int Replace3DMaterialName(int code, uint32_t key, const char* name);
  int Create3DMaterial(int code, const ::ACT3DMATERIALMODE* material, const char* name);
  uint32_t Create3DRule(int code, const ::RECRULE* rule, const char* name);
  uint32_t Replace3DRule(int code, uint32_t key, const ::RECRULE* rule, const char* name);
  uint32_t Delete3DRule(int code, uint32_t key);
  int Get3DRuleDistance(int code, uint32_t key, int which);
  // Semantics naming a library (need no Is3DFlag).
  int Get3DLibCode(uint32_t semantic);
  int GetSemantic3DListCount(int code);
  int GetSemantic3DList(int code, int32_t* codes, int count);
  int GetAll3DSemObjects(uint8_t* marks, int length);

 private:
  // One change of the 3D side: counted when open for editing.
  void Count3DChange() {
    if (IsWrite()) ++modify_;
  }
  bool Ready3D() const { return IsActive() && flag3D_; }
  // Set once the references of the loaded P3D table are in the kinds'
  // slots; later bindings walk the slots.
  bool refsBound_ = false;
  // The kind's index entry, or null with 60105.
  RSCOBJINDEX* Kind3D(int object);
  char* NewL3DRecord(const char16_t* path, const char* name, bool* listed);
  int AppendL3DRecord(const char* record);
};

// ---- Free functions of the file layer -------------------------------------
int rscOpenTRscBase(TMapRsc* rsc, const char16_t* path);
int rscCreateTRscBase(TMapRsc* rsc, const char16_t* path);
int rscCloseRscBase(TMapRsc* rsc);
int rscExit(TMapRsc* rsc, int code);
int rscIsOldVersion(TMapRsc* rsc);
char* rscDecodeString(TMapRsc* rsc, char* text, int length);
int rscTurnHeader(TMapRsc* rsc, RSCHEAD* head);
int rscTurnTableTab(TMapRsc* rsc, TABTAB* tab);
int rscTurnTable(TMapRsc* rsc);
// Sign parameter blocks are turned by TurnSignParam (kst_rsc_turn_param.h);
// rscTurnParam and rscTurnParamBack are exported in kstmap/signrecords.h.

// ---- Services of classifier editing used by the open and close paths ------
int rscAppendPosSemantic(TMapRsc* rsc, int incode, uint32_t code, int series);
int rscFillFontTable(TMapRsc* rsc);
void rscFreeFontTable(TMapRsc* rsc);
void rscSetTextRefer(TMapRsc* rsc, int oldCode, int newCode);
int rscCheckFrameCode(TMapRsc* rsc);
int rscGethRsc(TMapRsc* rsc, const char16_t* name, HANDLE file);

}  // namespace kst

#endif
