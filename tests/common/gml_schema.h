// Validation of GML files against the map schema the library writes. That
// schema imports the GML schema from the web; xmllint runs offline and
// finds the import through the catalog in tests/common/gml, which maps it
// to a local schema of the GML types the library's files use.
#ifndef KST_TESTS_COMMON_GML_SCHEMA_H
#define KST_TESTS_COMMON_GML_SCHEMA_H

#include <string>

namespace kst::test {

// True when xmllint is here to validate.
bool HaveGmlValidator();

// xmllint's messages when `document` does not validate against `schema`
// (or either cannot be read), "" when it does.
std::string GmlSchemaErrors(const std::string& schema, const std::string& document);

}  // namespace kst::test

#endif
