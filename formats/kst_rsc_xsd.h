// The classifier written as a GML 3.1.1 application schema: one element per
// semantic, and one feature type per layer or per group of layers named in
// a grouping file, whose code list holds the object kinds of its layers.
#ifndef KST_FORMATS_RSC_XSD_H
#define KST_FORMATS_RSC_XSD_H

#include <string>

#include "classifier/kst_maprsc.h"

namespace kst {

// Writes the schema file schemaName (created anew). groupsName: the grouping
// file or null (one that cannot be read is no error: every layer becomes its
// own type); annotation: the schema's documentation or null; groupsOnly
// non-zero: with a readable grouping file only the grouped types; prefix:
// the application prefix, or null or empty to derive it from the
// classifier's name. 1, or 0 (null name; a file that cannot be created
// reports 60011 with its name).
int SaveRscToXsd(TMapRsc* rsc, const char16_t* schemaName, const char16_t* groupsName, const char16_t* annotation,
                 int groupsOnly, const char16_t* prefix);

// The application prefix that SaveRscToXsd uses (UTF-8).
std::string XsdPrefixOf(TMapRsc* rsc, const char16_t* prefix);

}  // namespace kst

#endif
