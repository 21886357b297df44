// The object code table of a map: the external classifier code that each
// internal code had when the table was written, kept in the passport with a
// stamp of the classifier. When the classifier no longer matches the stamp,
// the map re-registers its objects by their old external codes.
#ifndef KST_VECTORMAP_MAPEXCODE_H
#define KST_VECTORMAP_MAPEXCODE_H

#include <cstdint>
#include <vector>

#include "kstdefs.h"

namespace kst {

class TMap;

#pragma pack(push, 1)
struct EXCODEHEAD {
  uint32_t Ident;      // 0x7EEE7EEE
  uint32_t Length;     // count * 4 + 52, this header included
  uint32_t Mode;       // the classifier's edit stamp
  uint32_t Style;      // the classifier's style value
  uint32_t RscLength;  // length of the classifier file
  uint8_t Zero[24];
  uint32_t Count;      // object descriptions of the classifier
};
#pragma pack(pop)
static_assert(sizeof(EXCODEHEAD) == 48, "EXCODEHEAD");

class KST_EXPORT TMapExcode {
 public:
  TMapExcode() = default;
  ~TMapExcode() { Close(); }
  TMapExcode(const TMapExcode&) = delete;
  TMapExcode& operator=(const TMapExcode&) = delete;

  void Close();
  // The stored table, or one built from the classifier. 1 or 0.
  int Open(TMap* map);
  // Writes the table into the passport: 1; 0 without map or body; -1 when
  // the map cannot be written.
  int Save();
  // Checks the stored table against the classifier and re-registers the
  // objects when they differ. 1 done (or nothing to do), the save result
  // when a table was built, -1 when the map cannot be written, 0 otherwise.
  int CheckCodeList(TMap* map);

  TMap* Map() const { return map_; }
  const EXCODEHEAD& Head() const { return head_; }
  int Count() const { return static_cast<int>(head_.Count); }
  const std::vector<uint32_t>& Body() const { return body_; }

 private:
  friend int excOpenTable(TMapExcode* table, TMap* map, int body);
  friend int excCreateTable(TMapExcode* table, TMap* map);
  friend int excGetExcode(const TMapExcode* table, int code);

  EXCODEHEAD head_{};
  TMap* map_ = nullptr;
  std::vector<uint32_t> body_;
};

// Reads the stored header (and with body the codes) from the map's passport.
int excOpenTable(TMapExcode* table, TMap* map, int body);
// Builds the table from the map's classifier (1 to 65000 descriptions).
int excCreateTable(TMapExcode* table, TMap* map);
// The external code of an internal one; 0 outside 1..count.
int excGetExcode(const TMapExcode* table, int code);
// Re-registers the objects with the stored table, or builds and saves a new
// table when there is none: the re-registration's or the save's result; 1
// when the map cannot be written; 0 without map or while re-registering.
int excMapRegisterObjects(TMapExcode* table, TMap* map);
// Re-registers every object of every sheet, then saves a new table.
int excRegisterObjects(TMapExcode* table);

// The objects' part of the re-registration, installed by the map objects:
// gives object number of the sheet the internal code its old external code
// has now and rewrites it; 1 when rewritten, 0 when kept. Until installed,
// every object keeps its header.
struct ObjectRelinkAccess {
  int (*relink)(TMap* map, int sheet, int number, const TMapExcode& table) = nullptr;
};
void InstallObjectRelinkAccess(const ObjectRelinkAccess& access);
ObjectRelinkAccess CurrentObjectRelinkAccess();

}  // namespace kst

#endif
