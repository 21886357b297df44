// Templates (150): a text object whose parts play different roles. Parts
// with a text are drawn as texts in the template's text style, parts
// without one as lines in its line style (two or more points) or as its
// sign (one point), all pulled towards the object's first point when the
// sign scale enlarges them.
#ifndef KST_RENDER_TEMPLATE_SIGN_H
#define KST_RENDER_TEMPLATE_SIGN_H

#include <cstddef>

#include "kstmap/polydata.h"
#include "kstmap/signrecords.h"

namespace kst {

class TPaintMetric;

static_assert(sizeof(IMGTEMPLATE) == 68, "IMGTEMPLATE");

// True when the record's own length lies within the `length` bytes stored
// and covers its head.
bool TemplateFits(const char* parameters, size_t length);

// Draws (mode 0) or tests (mode bit 2) a template on the screen; the
// device form draws through the paint context's current device table.
int MetTemplateService(TPaintMetric* metric, const POLYDATAEX* data, const IMGTEMPLATE* parameters, float scale,
                       int mode);
int MetTemplate(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int TestMetMixed(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int pmetTemplate(void* context, const POLYDATAEX* data, const char* parameters, float scale);

}  // namespace kst

#endif
