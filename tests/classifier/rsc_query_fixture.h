// A classifier for the query tests: service kinds 1..15 (kind 15 the sheet
// frame), a point, a line, an area, a label with a print sign, a template
// kind, a series limited by one semantic and one limited by two, a deleted
// kind; five layers; semantics of most value types, one with a value list
// with keys and full names; two palettes.
#ifndef KST_TESTS_CLASSIFIER_RSC_QUERY_FIXTURE_H
#define KST_TESTS_CLASSIFIER_RSC_QUERY_FIXTURE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "common/opened_rsc.h"
#include "common/rsc_writer.h"

namespace kst::test {

// Internal codes of the fixture's kinds.
enum QueryKind : int {
  kPoint = 16, kLine, kArea, kLabel, kTemplate,
  kSeriesA1, kSeriesA2, kSeriesA3,          // code 500, line, by semantic 7
  kSeriesB1, kSeriesB2, kSeriesB3, kSeriesB200,  // code 600, point, by 7 and 8
  kDeleted,
  kKindCount = kDeleted,
};

RscFileLayout QueryClassifier();

// A stored semantics record built block by block.
class SemanticRecord {
 public:
  SemanticRecord& Text(uint16_t code, const std::string& ansi);
  SemanticRecord& Int32(uint16_t code, int32_t value, int8_t scale = 0);
  SemanticRecord& Int16(uint16_t code, int16_t value, int8_t scale = 0);
  SemanticRecord& Double(uint16_t code, double value);
  // The record: 0x7FFF, length, blocks.
  std::vector<char> Bytes() const;

 private:
  template <class T>
  SemanticRecord& Number(uint16_t code, uint8_t type, T value, int8_t scale);
  std::vector<char> blocks_;
};

}  // namespace kst::test

#endif
