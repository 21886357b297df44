// Installs the document's height queries (TMapControl's precision height,
// triangle height and height array) behind the height-source seams that
// the terrain analyses and the objects' area over the relief read.
#ifndef KST_DOCUMENT_HEIGHTQUERY_H
#define KST_DOCUMENT_HEIGHTQUERY_H

namespace kst {

class TKestrum;
class TObjectInfo;

void InstallDocumentHeightQueries();

namespace relief {

// The area in square metres of the terrain surface under the object's main
// contour: the object cut into grid cells of the step (0 or below: the
// finest height or layer matrix element over it, else 1/2000 of the map
// scale), each piece triangulated and measured with three-dimensional
// sides. The plain area (conventional when the document asks for it)
// without heights over the object, -1.0 when a vertex has no height, 0.0
// without a metric or frame.
double SquareWithHeight(TKestrum& doc, TObjectInfo& info, double step);

}  // namespace relief

}  // namespace kst

#endif
