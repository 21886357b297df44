// The step in metres at which walks over the relief of a document sample
// its heights.
#ifndef KST_DOCUMENT_KST_RELIEFSTEP_H
#define KST_DOCUMENT_KST_RELIEFSTEP_H

namespace kst {

class TKestrum;

namespace relief {

// The finest element of the height matrices, else of the layer matrices,
// else 1/2000 of the map scale; never below or at 0 (1 then).
double WalkStep(TKestrum& doc);

}  // namespace relief
}  // namespace kst

#endif
