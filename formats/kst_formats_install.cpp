/*
 * Hands SaveRscToXsd to the classifier as a callback, so the classifier needs no include from
 * here.
 */
#include "formats/kst_formats_install.h"

#include "classifier/kst_rsc_interface.h"
#include "formats/kst_rsc_xsd.h"

namespace kst {

void InstallFormatsServices() {
  RscSchemaWriter writer;
  writer.saveToXsd = &SaveRscToXsd;
  InstallRscSchemaWriter(writer);
}

}  // namespace kst
