// Installs the document's height queries (TMapControl's precision height,
// triangle height and height array) behind the height-source seams that
// the terrain analyses and the objects' area over the relief read.
#ifndef KST_DOCUMENT_HEIGHTQUERY_H
#define KST_DOCUMENT_HEIGHTQUERY_H

namespace kst {

void InstallDocumentHeightQueries();

}  // namespace kst

#endif
