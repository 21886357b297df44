// The 3D sign tree editor.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "classifier/kst_rsc_3dtree.h"
#include "classifier/kst_rsc_3dwalk.h"

namespace kst {

namespace {

// Edits a tree held as one contiguous block: a 16-byte header, then functions of varying length,
// which may carry a mark and nodes. An edit finds a byte offset through FunctionAt or PartAddress,
// makes room with Grow where it needs any, shifts the tail with memmove and then corrects the
// stored lengths and counters. Grow can put the tree into a new block, so pointers into it must be
// taken again afterwards, while offsets stay valid. The block is either borrowed from the caller
// or held in Owned, and only the latter is freed here.
constexpr int64_t kMaxTree = 0x400000;

// Offset of the mark in functions of types 2 to 5, or 0.
int MarkOffset(int type) {
  // The result doubles as a flag: 0 can't be a real offset, because a function's length is stored
  // there, so callers use it to turn down types without a mark. For type 3 the mark starts at 64
  // and CounterOffset gives 64 + 128 = 192.
  switch (type) {
    case 2: case 4: return 16;
    case 3: return 64;
    case 5: return 80;
    default: return 0;
  }
}

// Offset of the node counter that appends raise, or 0.
int CounterOffset(int type) { return MarkOffset(type) ? MarkOffset(type) + 128 : 0; }

// Types that store no node counter but are reported as having one node. Types 10 and 13 are not
// among them, nor are 2 to 5, which do have a counter.
bool FixedOneNode(int type) {
  return (type >= 6 && type <= 9) || type == 11 || type == 12 || (type >= 14 && type <= 19);
}

}  // namespace

// Borrows the reader's block and doesn't copy it, so edits that fit in place write to the reader's
// tree. As Capacity equals the length in use, the first edit that needs more room makes Grow copy
// the tree to an owned block, and from then on the reader's block is left alone.
TEditTree::TEditTree(const TDrawTree& reader) {
  Tree = reader.Address();
  Capacity = reader.Length();
}

// Makes a deep copy only when the source owns its block. A borrowed buffer is shared by both
// objects and must outlive them.
TEditTree::TEditTree(const TEditTree& other) : TDrawTree(other) {
  Owned = nullptr;
  if (other.Owned && other.Tree) {
    Owned = static_cast<char*>(std::malloc(static_cast<size_t>(other.Capacity)));
    if (Owned) {
      // The new block gets the source's full capacity, but only the bytes in use are copied. What
      // lies past Length is undefined until an edit writes there.
      std::memcpy(Owned, other.Tree, static_cast<size_t>(other.Length()));
      Tree = reinterpret_cast<F3DTREE*>(Owned);
    } else {
      // When there is no memory the copy ends up empty. Keeping the pointer would tie it to a
      // block that the source frees.
      Tree = nullptr;
      Capacity = 0;
    }
  }
}

TEditTree& TEditTree::operator=(const TEditTree& other) {
  // Without this test FreeOwned would destroy the very block that is about to be copied.
  if (this == &other) return *this;
  FreeOwned();
  TEditTree copy(other);
  // The swap hands the new block to this object. FreeOwned has already set Owned to null, so the
  // temporary frees nothing when it goes.
  std::swap(Tree, copy.Tree);
  std::swap(Owned, copy.Owned);
  State = copy.State;
  Capacity = copy.Capacity;
  Dirty = copy.Dirty;
  return *this;
}

TEditTree::~TEditTree() { FreeOwned(); }

void TEditTree::FreeOwned() {
  if (Owned) {
    // Tree is cleared only if it points at the block being freed; a borrowed pointer stays.
    // Capacity isn't touched here, so callers that go on using the object must set it themselves.
    if (reinterpret_cast<char*>(Tree) == Owned) Tree = nullptr;
    std::free(Owned);
    Owned = nullptr;
  }
}

// Takes the caller's buffer as it is, without owning it or writing a header, so a tree already in
// it can be edited at once. The buffer must outlive its use here, and a null buffer gives a
// capacity of 0.
void TEditTree::SetBuffer(char* buffer, int capacity) {
  Dirty = 0;
  FreeOwned();
  Tree = reinterpret_cast<F3DTREE*>(buffer);
  Capacity = buffer ? capacity : 0;
}

// Drops the present tree first, so a size that is too small or a failed allocation leaves the
// object with no tree and a capacity of 0.
int TEditTree::Allocate(int size) {
  FreeOwned();
  Tree = nullptr;
  Capacity = Dirty = 0;
  if (size < 16) return 0;
  Owned = static_cast<char*>(std::calloc(1, static_cast<size_t>(size)));
  if (!Owned) return 0;
  Tree = reinterpret_cast<F3DTREE*>(Owned);
  Capacity = size;
  // Clear and Allocate call each other. Tree is set by now, so Clear doesn't come back here.
  return Clear();
}

// Resets the header and the editing state but leaves the bytes after the header. They are no
// longer reached, since a length of 16 means an empty tree.
int TEditTree::Clear() {
  if (!Tree && !Allocate(4096)) return 0;
  // A borrowed buffer may be too small even for the header.
  if (Capacity < 16) return 0;
  *Tree = F3DTREE{kTreeIdent, 16, 1, 0};
  Dirty = State = Reserve = 0;
  std::memset(ReserveArea, 0, sizeof ReserveArea);
  return 1;
}

// Reuses the present block with its capacity if there is one. Gives 1, or 0 on failure.
int TEditTree::Create() { return Tree ? Clear() : Allocate(4096); }

// Copies a tree in and returns its length in bytes, or 0 if it is refused.
int TEditTree::Load(const F3DTREE* tree) {
  if (!tree || (tree->Ident != kTreeIdent && tree->Ident != kTreeIdentOther)) return 0;
  int32_t length = tree->Length;
  // The length comes from the data, so it is checked before it sizes a copy. Negative values fail
  // the first test.
  if (length < 16 || length > kMaxTree) return 0;
  // Loading the tree onto itself must stop here, as Clear would overwrite the header before the
  // copy.
  if (reinterpret_cast<const char*>(tree) == reinterpret_cast<char*>(Tree)) return length;
  if (!Clear()) return 0;
  // A block that is too small is replaced by an owned one. A tree of 5000 bytes gets exactly 5000,
  // while one of 100 bytes stays in a block of 4096.
  if (length > Capacity && !Allocate(std::max(length, 4096))) return 0;
  std::memcpy(Tree, tree, static_cast<size_t>(length));
  return length;
}

int TEditTree::Load(const TDrawTree& reader) {
  const F3DTREE* tree = reader.Address();
  if (!tree) return 0;
  int32_t length = tree->Length;
  if (length < 16 || length > kMaxTree) return 0;
  if (reinterpret_cast<const char*>(tree) == reinterpret_cast<char*>(Tree)) return length;
  if (!Clear()) return 0;
  if (length > Capacity && !Allocate(std::max(length, 4096))) return 0;
  std::memcpy(Tree, tree, static_cast<size_t>(length));
  // Clear has set State to 0, so the reader's value can only be taken over after it. The overload
  // for a bare tree leaves it at 0.
  State = reader.StateValue();
  return length;
}

int TEditTree::Load(const TEditTree* other) { return other ? Load(static_cast<const TDrawTree&>(*other)) : 0; }

// Makes sure that added more bytes fit behind the used length. On false the functions already in
// the tree are unchanged. The sums are in 64 bits, so they can't wrap before the comparison with
// the cap.
bool TEditTree::Grow(int64_t added, int64_t spare) {
  if (!Tree && !Allocate(4096)) return false;
  int64_t needed = Length() + added;
  // The cap holds for growth in place too.
  if (needed > kMaxTree) return false;
  if (needed <= Capacity) return true;
  // The spare bytes save the next edits from moving the tree again. The cap was tested on the
  // needed length alone, so the block itself may be larger by the spare.
  int64_t size = needed + spare;
  char* fresh = static_cast<char*>(std::calloc(1, static_cast<size_t>(size)));
  if (!fresh) return false;
  std::memcpy(fresh, Tree, static_cast<size_t>(Length()));
  // Only an owned block is freed, and only after its bytes are copied. A borrowed buffer stays
  // with the caller and no longer sees later edits.
  if (Owned) std::free(Owned);
  Owned = fresh;
  Tree = reinterpret_cast<F3DTREE*>(fresh);
  Capacity = static_cast<int32_t>(size);
  return true;
}

// Adds a function at the end and returns the new count, which is also its number, counted from 1.
// The length passed must agree with the one stored in the head.
int TEditTree::AppendFunction(int type, int length, F3DHEAD* head) {
  if (!head || length <= 16 || length != head->Length || !IsTreeFunction(type)) return 0;
  if (!Grow(length)) return 0;
  char* t = reinterpret_cast<char*>(Tree);
  // The fresh ident is written to the caller's head before the copy, so the tree and the caller
  // both have it.
  head->Ident = Tree->NextIdent++;
  // Tree->Length is the place of insertion here, so it may be raised only after the copy.
  std::memcpy(t + Tree->Length, head, static_cast<size_t>(length));
  Tree->Count++;
  Tree->Length += length;
  Dirty = 1;
  return Tree->Count;
}

int TEditTree::AppendFunctionWithInit(int type) {
  std::vector<char> buffer(1024, 0);
  int length = InitTreeFunction(type, 1024, buffer.data());
  if (length == 0) return 0;
  return AppendFunction(type, length, reinterpret_cast<F3DHEAD*>(buffer.data()));
}

// Puts a function before the one at position, so that it takes that number. Positions outside 1 to
// the count append instead and return the new count, which MoveFunction relies on.
int TEditTree::InsertFunction(int position, int length, F3DHEAD* head) {
  if (!head || length < 16 || length != head->Length || !IsTreeFunction(head->Type)) return 0;
  if (!Tree) {
    if (!Allocate(4096)) return 0;
    return AppendFunction(head->Type, length, head);
  }
  if (position > FunctionCount() || position < 1) return AppendFunction(head->Type, length, head);
  int64_t at = FunctionAt(position);
  if (at < 0) return 0;
  // The head may point into this tree, as a part of the bytes that Grow frees or memmove shifts,
  // so it is copied first.
  std::vector<char> copy(reinterpret_cast<char*>(head), reinterpret_cast<char*>(head) + length);
  if (!Grow(length)) return 0;
  char* t = reinterpret_cast<char*>(Tree);
  // The tail begins with the function now at position. With at 516, a new length of 100 and a tree
  // of 816 bytes, 300 bytes move to 616.
  std::memmove(t + at + length, t + at, static_cast<size_t>(Tree->Length - at));
  std::memcpy(t + at, copy.data(), static_cast<size_t>(length));
  // An ident that is already set is kept and only 0 gets a new one, unlike in AppendFunction,
  // which hands out a new one each time.
  if (Get3D<int32_t>(t, at + 8) == 0) Put3D<int32_t>(t, at + 8, Tree->NextIdent++);
  Tree->Count++;
  Tree->Length += length;
  Dirty = 1;
  return position;
}

int TEditTree::ReplaceFunction(int number, int type, int length, F3DHEAD* head) {
  if (!head || length <= 16 || length != head->Length || !IsTreeFunction(type)) return 0;
  if (!Tree && !Allocate(4096)) return 0;
  if (number > FunctionCount()) return AppendFunction(type, length, head);
  int64_t at = FunctionAt(number);
  if (at < 0) return 0;
  char* t = reinterpret_cast<char*>(Tree);
  int32_t old = Get3D<int32_t>(t, at);
  // With equal lengths nothing behind the function has to move, and memmove allows for a head that
  // overlaps it.
  if (old == length) {
    std::memmove(t + at, head, static_cast<size_t>(length));
  } else {
    std::vector<char> copy(reinterpret_cast<char*>(head), reinterpret_cast<char*>(head) + length);
    int32_t ident = Get3D<int32_t>(t, at + 8);
    if (length > old && !Grow(length - old)) return 0;
    t = reinterpret_cast<char*>(Tree);
    // The tail goes from the old end to the new one. If 200 bytes become 260 it moves up by 60; if
    // they shrink, it moves down.
    std::memmove(t + at + length, t + at + old, static_cast<size_t>(Tree->Length - at - old));
    std::memcpy(t + at, copy.data(), static_cast<size_t>(length));
    Tree->Length += length - old;
    head->Ident = ident;
  }
  Dirty = 1;
  return number;
}

// Moves a function by inserting a copy at the new place and then cutting out the original, so for
// a moment the tree needs room for both.
int TEditTree::MoveFunction(int from, int to) {
  int count = FunctionCount();
  if (from < 1 || from > count || to < 1 || to > count) return 0;
  if (from == to) return to;
  int64_t at = FunctionAt(from);
  if (at < 0) return 0;
  char* t = reinterpret_cast<char*>(Tree);
  int32_t length = Get3D<int32_t>(t, at);
  std::vector<char> copy(t + at, t + at + length);
  int32_t ident = Get3D<int32_t>(t, at + 8);
  int32_t next = Tree->NextIdent;
  // Going down the list, the copy must stand behind function to, because cutting the original
  // later lowers the numbers after it. From 2 to 4 the copy is inserted as 5 and ends as 4. With
  // to as the last number, the target lies past the count and InsertFunction appends.
  int target = from < to ? to + 1 : to;
  int placed = InsertFunction(target, length, reinterpret_cast<F3DHEAD*>(copy.data()));
  if (placed != target) {
    if (placed > 0) DeleteFunction(placed);
    Tree->NextIdent = next;
    return 0;
  }
  t = reinterpret_cast<char*>(Tree);
  int64_t inserted = FunctionAt(target);
  // Appending gives the copy a new ident. Other functions refer to this one by ident, so the old
  // value is put back.
  if (inserted >= 0) Put3D<int32_t>(t, inserted + 8, ident);
  // Delete the original without rewriting references (the ident lives on).
  int old = from < to ? from : from + 1;
  int64_t gone = FunctionAt(old);
  if (gone < 0) return 0;
  int32_t goneLength = Get3D<int32_t>(t, gone);
  std::memmove(t + gone, t + gone + goneLength, static_cast<size_t>(Tree->Length - gone - goneLength));
  Tree->Length -= goneLength;
  Tree->Count--;
  // The move used up no ident in the end, so the next free number is restored.
  Tree->NextIdent = next;
  Dirty = 1;
  return to;
}

// Cuts a function out and passes its own reference on to the functions that referred to it.
// Returns the number of functions left, so removing the last one gives 0 too.
int TEditTree::DeleteFunction(int number) {
  if (FunctionCount() < 1 || number > FunctionCount()) return 0;
  int64_t at = FunctionAt(number);
  if (at < 0) return 0;
  char* t = reinterpret_cast<char*>(Tree);
  int32_t length = Get3D<int32_t>(t, at);
  if (length == 0) return 0;
  int32_t ident = Get3D<int32_t>(t, at + 8);
  // A reference takes the four bytes at offset 32, so shorter functions have none. It counts when
  // negative: the low 16 bits of its magnitude are the ident referred to.
  int32_t reference = length >= 36 ? Get3D<int32_t>(t, at + 32) : 0;
  int32_t referred = reference < 0 ? static_cast<int32_t>((-static_cast<int64_t>(reference)) & 0xFFFF) : 0;
  std::memmove(t + at, t + at + length, static_cast<size_t>(Tree->Length - at - length));
  Tree->Length -= length;
  Tree->Count--;
  // The length and count are already lowered, so the walk runs over the remaining functions.
  TreeWalk walk(t);
  walk.ForEachFunction([&](int64_t f) {
    if (Get3D<int32_t>(t, f) < 36) return true;
    int32_t r = Get3D<int32_t>(t, f + 32);
    if (r >= 0) return true;
    int64_t positive = -static_cast<int64_t>(r);
    if ((positive & 0xFFFF) != ident) return true;
    // The bits above the low 16 are kept. If ident 3 goes and it referred to 1, a reference of
    // -0x10003 becomes -0x10001; had it referred to nothing, it would be -0x10000.
    int64_t rewritten = (positive & ~int64_t{0xFFFF}) | referred;
    Put3D<int32_t>(t, f + 32, static_cast<int32_t>(-rewritten));
    return true;
  });
  Dirty = 1;
  return Tree->Count;
}

// Reorders the functions so that each one stands behind the function it refers to. It moves one
// function per round and then reads everything again, since a move changes the numbers.
int TEditTree::ChangeFunctionRefer() {
  int count = FunctionCount();
  if (!Tree || count > 30 || count < 0) return 0;
  // References in a circle never settle, so the rounds are limited: 3 functions get at most 10.
  // Running out gives 0, and the moves made so far remain.
  for (int round = 0; round < count * count + 1; ++round) {
    std::vector<int32_t> idents(static_cast<size_t>(count) + 1, 0), refers(static_cast<size_t>(count) + 1, 0);
    for (int n = 1; n <= count; ++n) {
      int64_t f = FunctionAt(n);
      if (f < 0) return 0;
      idents[static_cast<size_t>(n)] = Get3D<int32_t>(Tree, f + 8);
      int32_t r = Get3D<int32_t>(Tree, f) >= 36 ? Get3D<int32_t>(Tree, f + 32) : 0;
      refers[static_cast<size_t>(n)] = r < 0 ? static_cast<int32_t>((-static_cast<int64_t>(r)) & 0xFFFF) : 0;
    }
    int mover = 0, place = 0;
    for (int n = 1; n <= count && !mover; ++n) {
      if (!refers[static_cast<size_t>(n)]) continue;
      // Starting at n + 1 finds only targets that stand too late, and a function that refers to
      // itself is passed over. If function 1 refers to the ident of function 2, it is moved to
      // place 2.
      for (int k = n + 1; k <= count; ++k)
        if (idents[static_cast<size_t>(k)] == refers[static_cast<size_t>(n)]) {
          mover = n;
          place = k;
          break;
        }
    }
    if (!mover) return 1;
    if (!MoveFunction(mover, place)) return 0;
  }
  return 0;
}

// Inserts a node behind the last byte of the function, and so after its present nodes. For types
// with a counter the result is the new node's number.
int TEditTree::AppendNode(int number, int length, const char* node) {
  if (!node || length < 65 || length != Get3D<int32_t>(node, 0) || !Tree || number > FunctionCount()) return 0;
  int64_t at = FunctionAt(number);
  if (at < 0) return 0;
  std::vector<char> copy(node, node + length);
  if (!Grow(length)) return 0;
  char* t = reinterpret_cast<char*>(Tree);
  int32_t flength = Get3D<int32_t>(t, at);
  int64_t end = at + flength;
  std::memmove(t + end + length, t + end, static_cast<size_t>(Tree->Length - end));
  std::memcpy(t + end, copy.data(), static_cast<size_t>(length));
  int type = Get3D<int32_t>(t, at + 4);
  if (int counter = CounterOffset(type)) Put3D<int32_t>(t, at + counter, Get3D<int32_t>(t, at + counter) + 1);
  Put3D<int32_t>(t, at, flength + length);
  Tree->Length += length;
  Dirty = 1;
  if (int mark = MarkOffset(type)) {
    // The counter and the lengths are raised first, because the box is taken over as many nodes as
    // the mark counts, up to the limit given here.
    ExactMarkSizeWithin(reinterpret_cast<F3DMARK*>(t + at + mark), flength + length - mark);
    return Get3D<int32_t>(t, at + CounterOffset(type));
  }
  // The node is in the tree either way; this value only tells whether the type is reported as
  // having one node.
  return FixedOneNode(type) ? 1 : 0;
}

int TEditTree::AppendNodeWithInit(int number, int type) {
  std::vector<char> buffer(1024, 0);
  int length = InitTreeNode(type, 1024, buffer.data());
  return length ? AppendNode(number, length, buffer.data()) : 0;
}

// Raises the counter in the head passed in, wherever it lies. Neither lengths nor Dirty change.
int TEditTree::AddNodeCount(F3DHEAD* head) {
  if (!Tree || !head) return 0;
  if (int counter = CounterOffset(head->Type)) {
    char* h = reinterpret_cast<char*>(head);
    int32_t count = Get3D<int32_t>(h, counter) + 1;
    Put3D<int32_t>(h, counter, count);
    return count;
  }
  return FixedOneNode(head->Type) ? 1 : 0;
}

// Removes a node from a function of a type that has a counter; others are refused, as the number
// of their nodes isn't stored.
int TEditTree::DeleteNode(const DTREEPLACE* place) {
  if (!place || FunctionCount() < 1 || place->Function > FunctionCount() || place->Node < 1) return 0;
  int64_t at = FunctionAt(place->Function);
  if (at < 0) return 0;
  char* t = reinterpret_cast<char*>(Tree);
  int type = Get3D<int32_t>(t, at + 4);
  int counter = CounterOffset(type);
  if (!counter) return 0;
  int32_t count = Get3D<int32_t>(t, at + counter);
  if (count == 0 || count < place->Node) return 0;
  DTREEPLACE nodePlace{place->Function, place->Node, 0, 0};
  char* node = PartAddress(&nodePlace);
  if (!node) return 0;
  int32_t length = Get3D<int32_t>(node, 0);
  if (length == 0) return 0;
  int64_t n = node - t;
  std::memmove(t + n, t + n + length, static_cast<size_t>(Tree->Length - n - length));
  // Three values must follow the cut: the tree's length, the function's length and its node
  // counter. If one were left out, later walks would run past the nodes or end too soon.
  Tree->Length -= length;
  Put3D<int32_t>(t, at, Get3D<int32_t>(t, at) - length);
  Put3D<int32_t>(t, at + counter, count - 1);
  Dirty = 1;
  return 1;
}

// Replaces everything from the mark's offset to the end of the function, so the new mark must
// bring its own nodes. It needs at least the 136 bytes of a mark head.
int TEditTree::ReplaceMark(int number, const F3DMARK* mark, int length) {
  if (!mark || !Tree || FunctionCount() < 1 || number > FunctionCount() || length < 136) return 0;
  int64_t at = FunctionAt(number);
  if (at < 0) return 0;
  char* t = reinterpret_cast<char*>(Tree);
  int offset = MarkOffset(Get3D<int32_t>(t, at + 4));
  if (!offset) return 0;
  int32_t flength = Get3D<int32_t>(t, at);
  int64_t old = flength - offset;
  if (old < 0) return 0;
  if (length == old) {
    std::memmove(t + at + offset, mark, static_cast<size_t>(length));
  } else {
    std::vector<char> copy(reinterpret_cast<const char*>(mark), reinterpret_cast<const char*>(mark) + length);
    if (length > old && !Grow(length - old)) return 0;
    t = reinterpret_cast<char*>(Tree);
    int64_t tail = at + flength;
    // In a type 2 function of 1000 bytes the old mark has 984. A new one of 1100 moves the tail up
    // by 116 and makes the function 1116 long.
    std::memmove(t + at + offset + length, t + tail, static_cast<size_t>(Tree->Length - tail));
    std::memcpy(t + at + offset, copy.data(), static_cast<size_t>(length));
    Tree->Length += static_cast<int32_t>(length - old);
    Put3D<int32_t>(t, at, static_cast<int32_t>(flength + length - old));
  }
  Dirty = 1;
  return 1;
}

// Folds a second transform into the first. Along one axis and with no rotation, scale 2 and offset
// 3 followed by scale 4 and offset 5 give scale 8 and offset 3 * 4 + 5 = 17.
void TEditTree::CombineTransform(IMG3DTRANSFORM* target, const IMG3DTRANSFORM* added) {
  target->ScaleX *= added->ScaleX;
  target->ScaleY *= added->ScaleY;
  target->ScaleZ *= added->ScaleZ;
  if (added->Rotation.Angle != 0) RotateGluObjectAnyAngle(&target->Rotation, &added->Rotation);
  target->OffsetX = target->OffsetX * added->ScaleX + added->OffsetX;
  target->OffsetY = target->OffsetY * added->ScaleY + added->OffsetY;
  target->OffsetZ = target->OffsetZ * added->ScaleZ + added->OffsetZ;
}

int TEditTree::AppendNodeTransform(const DTREEPLACE* place, const IMG3DTRANSFORM* transform) {
  if (!place || !transform || FunctionCount() < 1 || place->Function > FunctionCount()) return 0;
  DTREEPLACE nodePlace{place->Function, place->Node, 0, 0};
  if (place->Node < 1) return 0;
  char* node = PartAddress(&nodePlace);
  if (!node) return 0;
  char* t = reinterpret_cast<char*>(Tree);
  int64_t n = node - t;
  int64_t f = FunctionAt(place->Function);
  uint8_t kind = static_cast<uint8_t>(node[4]);
  // A node without a transform gets one directly behind its 64-byte head, which pushes its
  // contents back by 144 bytes.
  if (kind == 0) {
    // Copied first, as the caller's transform may lie in the block that Grow replaces.
    IMG3DTRANSFORM copy = *transform;
    if (!Grow(144)) return 0;
    t = reinterpret_cast<char*>(Tree);
    std::memmove(t + n + 64 + 144, t + n + 64, static_cast<size_t>(Tree->Length - n - 64));
    Put3D<IMG3DTRANSFORM>(t, n + 64, copy);
    Put3D<int32_t>(t, n, Get3D<int32_t>(t, n) + 144);
    Put3D<int32_t>(t, f, Get3D<int32_t>(t, f) + 144);
    Tree->Length += 144;
    t[n + 4] = 1;
    State = 112;
  } else if (kind == 1 && Get3D<int32_t>(t, n) >= 64 + 144) {
    IMG3DTRANSFORM current = Get3D<IMG3DTRANSFORM>(t, n + 64);
    CombineTransform(&current, transform);
    Put3D<IMG3DTRANSFORM>(t, n + 64, current);
  }
  Dirty = 1;
  return 1;
}

// Does for a mark what AppendNodeTransform does for a node. The transform stands behind the
// 136-byte mark head and before the nodes, so in a type 4 function it begins at 16 + 136 = 152.
int TEditTree::AppendMarkTransform(const DTREEPLACE* place, const IMG3DTRANSFORM* transform) {
  if (!place || !transform || FunctionCount() < 1 || place->Function > FunctionCount()) return 0;
  int64_t f = FunctionAt(place->Function);
  if (f < 0) return 0;
  char* t = reinterpret_cast<char*>(Tree);
  int offset = MarkOffset(Get3D<int32_t>(t, f + 4));
  if (!offset || Get3D<int32_t>(t, f) < offset + 136) return 0;
  int64_t m = f + offset;
  if (t[m + 78] != 1) {
    IMG3DTRANSFORM copy = *transform;
    if (!Grow(144)) return 0;
    t = reinterpret_cast<char*>(Tree);
    std::memmove(t + m + 136 + 144, t + m + 136, static_cast<size_t>(Tree->Length - m - 136));
    Put3D<IMG3DTRANSFORM>(t, m + 136, copy);
    Put3D<int32_t>(t, f, Get3D<int32_t>(t, f) + 144);
    Tree->Length += 144;
    // This byte tells later readers that the transform is there. Without it they would take the
    // 144 bytes for the first node.
    t[m + 78] = 1;
  } else if (Get3D<int32_t>(t, f) >= offset + 136 + 144) {
    IMG3DTRANSFORM current = Get3D<IMG3DTRANSFORM>(t, m + 136);
    CombineTransform(&current, transform);
    Put3D<IMG3DTRANSFORM>(t, m + 136, current);
  }
  Dirty = 1;
  return 1;
}

}  // namespace kst
