// The document's coordinate transformation as the vector maps it shows
// read it (vectormap/kst_map_doc.h), installed when the library loads.
#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "vectormap/kst_map_doc.h"

namespace kst {
namespace {

void InstallMapDocumentServices() {
  MapDocumentAccess access;
  access.translate = [](HMAP document) -> TTranslate* {
    TKestrum* doc = Doc(document);
    return doc ? doc->GetTranslate() : nullptr;
  };
  InstallMapDocumentAccess(access);
}

const bool kInstalled = (InstallMapDocumentServices(), true);

}  // namespace

}  // namespace kst
