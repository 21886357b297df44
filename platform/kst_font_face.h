// FreeType faces shared by font measuring and the drawing layer. Every use
// of a face or of the library holds FontLock().
#ifndef KST_PLATFORM_FONT_FACE_H
#define KST_PLATFORM_FONT_FACE_H

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>
#include <string>

namespace kst {

std::recursive_mutex& FontLock();
FT_Library FontLibrary();
// The face that fontconfig finds for a name (DejaVu Sans when none); null
// when no font file can be opened. The caller frees it with FT_Done_Face.
FT_Face OpenFace(const std::string& faceUtf8, bool italic);
// Sizes the face so that its cell (ascent + descent as the platform
// measures them) is cellHeight pixels; returns the scale from font units to
// pixels and the unscaled ascent and descent.
double SizeFace(FT_Face face, int cellHeight, double* winAscent, double* winDescent);

}  // namespace kst

#endif
