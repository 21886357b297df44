/*
 * Runs xmllint in a shell and judges by the exit code echoed after its messages.
 */
#include "common/gml_schema.h"

#include "common/test_paths.h"

namespace kst::test {

bool HaveGmlValidator() { return HasProgram("xmllint"); }

std::string GmlSchemaErrors(const std::string& schema, const std::string& document) {
  const std::string catalog = std::string(KST_TEST_SOURCE_DIR) + "/common/gml/catalog.xml";
  const std::string out = CommandOutput("XML_CATALOG_FILES='" + catalog + "' xmllint --noout --nonet --catalogs --schema '" +
                                        schema + "' '" + document + "' 2>&1; echo rc=$?");
  // The last "rc=" is the echoed one, even if a message contains the same text; only exactly
  // "rc=0" to the end counts as valid.
  const size_t rc = out.rfind("rc=");
  if (rc != std::string::npos && out.compare(rc, std::string::npos, "rc=0\n") == 0) return {};
  return out.empty() ? "xmllint did not run" : out;
}

}  // namespace kst::test
