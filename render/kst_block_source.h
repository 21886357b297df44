// What the paint control's shared block buffers read: a file of blocks of
// elements laid out in rows of blocks (the raster and matrix container
// files of raster/ implement it), and the opaque block coder that a reader
// keeps with its own buffers.
#ifndef KST_RENDER_BLOCK_SOURCE_H
#define KST_RENDER_BLOCK_SOURCE_H

#include <memory>

namespace kst {

// A block decoder owned by one reader (a paint control, a display worker).
// The source creates its own kind on first use; the owner only keeps and
// destroys it.
class TBlockCoder {
 public:
  virtual ~TBlockCoder() = default;
};

class TBlockSource {
 public:
  virtual ~TBlockSource() = default;
  // Size of a full block in elements and bits per element, as the file's
  // header gives them (not checked: they may be 0, negative or huge).
  virtual int SourceBlockWidth() const = 0;
  virtual int SourceBlockHeight() const = 0;
  virtual int SourceElementBits() const = 0;
  // Number of blocks in one row of blocks.
  virtual int SourceBlocksPerRow() const = 0;
  // Reads and decodes block (row, column) into buffer (size bytes), with
  // packed (packedSize bytes) as room for the packed bytes and coder as the
  // decoder (created by the source when empty). The buffer, or null when
  // the block cannot be had.
  virtual char* ReadSourceBlock(int row, int column, char* buffer, int size, char* packed, int packedSize,
                                std::unique_ptr<TBlockCoder>& coder) = 0;
  // 1 when an active TIFF reader supplies the blocks, else 0.
  virtual int IsTiffBacked() const = 0;
};

}  // namespace kst

#endif
