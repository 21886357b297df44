// A user map of a document: the map, its selections and its drawing place,
// held in the document's user-map list. The record's address is the
// user-map handle of the exported interface.
#ifndef KST_DOCUMENT_SITE_H
#define KST_DOCUMENT_SITE_H

#include <cstdint>
#include <memory>

#include "document/kst_docmap.h"
#include "select/kst_mapselect.h"

namespace kst {

struct KST_EXPORT SITCHAIN {
  SITCHAIN();
  ~SITCHAIN();
  SITCHAIN(const SITCHAIN&) = delete;
  SITCHAIN& operator=(const SITCHAIN&) = delete;

  // The first 8 characters (ANSI) of the map's base file name, zero-filled;
  // all zero for a temporary map.
  char nameKey[8] = {};
  // The map with its view and seek selections.
  TDocMap map;
  // A further selection (active objects, legends), bound with the map.
  std::unique_ptr<TMapSelect> activeSelect;
  // 0 drawn below the main map, 1 above it.
  int32_t place = 1;
};

// The 8-byte key of a file name: the first 8 characters of its base name
// without folder and extension, in the ANSI code page.
void SiteNameKey(const char16_t* name, char key[8]);

// Rewrites the map in place in the coordinate system of the target: 1, or
// 0 with the map as it was.
int TransformSiteMap(TDocMap& map, TDocMap& target);

}  // namespace kst

#endif
