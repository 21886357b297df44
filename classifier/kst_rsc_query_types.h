// Records and views that the classifier queries exchange with their callers:
// the layer records of applications and what the classifier reads of an
// object's stored semantics.
#ifndef KST_CLASSIFIER_RSC_QUERY_TYPES_H
#define KST_CLASSIFIER_RSC_QUERY_TYPES_H

#include <cstdint>

#include "classifier/kst_rsc_format.h"

struct IMAGESIZE;

namespace kst {

struct RSCOBJECT;
struct RSCSEMANTICEX;
struct RSCDEF;
struct APPLYSEMANTIC;
struct TABLETEMPLATE;
struct VIEPAR;

#pragma pack(push, 1)
// A layer as applications see it: its place in the drawing order and name.
struct RSCSEGMENT {
  int32_t Order;
  char Name[32];
};
static_assert(sizeof(RSCSEGMENT) == 36);

// A layer record in its in-memory form (60 bytes): the SEG record head and
// its first code word; rscAppendSeg reads the name, the short name and the
// order.
struct RSCSEG : TABSEG {
  uint32_t Code;
};
static_assert(sizeof(RSCSEG) == 60);
#pragma pack(pop)

// One stored semantic value of an object, as the classifier reads it.
class RscSemanticValue {
 public:
  virtual ~RscSemanticValue() = default;
  // Storage kind: 0 text, 1..8 numeric kinds, other values opaque.
  virtual int Kind() const = 0;
  virtual double DoubleValue() const = 0;
  virtual int32_t LongValue() const = 0;
  // The value as 8-bit ANSI text in buffer (size bytes, terminated); the
  // length written, 0 when nothing could be written.
  virtual int StringValue(char* buffer, int size) const = 0;
  // A value stored as UTF-16 text (types 127 and 128) in buffer (size code
  // units, terminated): the units written. -1 for any other value, whose
  // text StringValue gives.
  virtual int UnicodeValue(char16_t* buffer, int size) const {
    (void)buffer, (void)size;
    return -1;
  }
};

// The semantics of one object: the first value with a code, or null.
class RscObjectSemantics {
 public:
  virtual ~RscObjectSemantics() = default;
  virtual const RscSemanticValue* FindCode(uint32_t code) const = 0;
};

}  // namespace kst

#endif
