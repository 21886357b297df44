// The draw-order chain of a sheet: where a new object is linked in (the
// drawing groups and the show index table), deletion and restoration of
// heads, and the moves to the top, the bottom and back to the object's
// group, which re-create the head at a new number.
#include <cstring>

#include "vectormap/kst_mapstorage.h"
#include "vectormap/kst_server_seam.h"

namespace kst {

namespace {


// The object after which an object of localization local goes by the
// drawing groups (A areas and show-below, B lines, C vectors, D points, E
// titles); 0 for the start of the chain.
int GroupCascade(const FVZER& z, int local) {
  // Ordered from the group drawn last to the one drawn first. The search starts at the object's
  // own group and goes down to the first group that is not empty: with LastD = 0, LastC = 0, LastB
  // = 7 and LastA = 4, a point goes after 7 and an area after 4.
  const int32_t order[5] = {z.LastE, z.LastD, z.LastC, z.LastB, z.LastA};
  int from;
  switch (local) {
    case 3:
    case 5: from = 0; break;
    case 2: from = 1; break;
    case 4: from = 2; break;
    case 0: from = 3; break;
    case 1: from = 4; break;
    default: return z.Count;
  }
  for (int i = from; i < 5; ++i)
    if (order[i] > 0) return order[i];
  return 0;
}

// The zero-head field of the object's own drawing group, null for none.
int32_t* OwnGroup(FVZER& z, int local, bool showDown) {
  // Objects shown below count with the areas whatever their localization. The caller must test for
  // null, which an unknown localization gives.
  if (showDown || local == 1) return &z.LastA;
  switch (local) {
    case 0: return &z.LastB;
    case 4: return &z.LastC;
    case 2: return &z.LastD;
    case 3:
    case 5: return &z.LastE;
    default: return nullptr;
  }
}

}  // namespace

int TMapStorage::InsertionPoint(int sheet, LISTSTACK* s, const HEADRECORD* head, TMapRsc* rsc, int* groupSet,
                                bool* byIndex) {
  *groupSet = 0;
  *byIndex = false;
  // The result is the head after which the new one is linked, 0 for the start of the chain.
  // *byIndex tells that the show index decided; *groupSet is 1, 2 or 3 when by that index a line,
  // vector or point is the first of its kind.
  const FVZER& z = s->zero;
  const int count = z.Count;
  // Brings a number from the index or the zero head into the range of known heads: with a count of
  // 10, 12 becomes 10 and -3 becomes 0.
  auto limit = [count](int p) { return p < 0 ? 0 : p > count ? count : p; };
  if (IsFreeAppend(sheet) || (head->Flags & (kHeadShowUp | kHeadShowDown))) return count;
  const int local = HeadLocal(*head);
  // Titles and server sheets do not use the show index. It is opened on first need, and if it does
  // not reach state 1 the drawing groups decide.
  if (local != 3 && local != 5 && serverMap_ == 0) {
    if (s->showIndex.State() == 0 && !s->showIndex.Image()) {
      char16_t name[1024];
      if (GetSinName(sheet, name, sizeof name)) s->showIndex.Open(name, count);
    }
    if (s->showIndex.State() == 1) {
      const int r = s->showIndex.GetLastNumber(reinterpret_cast<const FVSPR*>(head), rsc);
      if (r >= 1) {
        *byIndex = true;
        return limit(r);
      }
      if (r == -1) {
        *byIndex = true;
        // Nothing of this kind yet: right after the group below its own.
        switch (local) {
          // The cascade is asked for the next lower group, passing over the object's own: a first
          // line goes after LastA even if LastB is set.
          case 0: *groupSet = 1; return limit(GroupCascade(z, 1));
          case 4: *groupSet = 2; return limit(GroupCascade(z, 0));
          case 2: *groupSet = 3; return limit(GroupCascade(z, 4));
          // An area has no group below it, so it takes the plain cascade, with *byIndex already
          // true.
          default: break;
        }
      }
    }
  }
  return limit(GroupCascade(z, local));
}

// ---- Delete and restore -------------------------------------------------------

int TMapStorage::SetDeleted(int sheet, int number, HEADRECORD* head, bool deleted) {
  SHEETDESC* d = GetListDesc(sheet);
  // Head 0 is the sheet's zero head and can be neither deleted nor restored. The result is the
  // number, or 0 on failure.
  if (number <= 0 || !IsEdit() || !d || sheet > head_.Count) return 0;
  UpdateModes(sheet);
  updateBorder_ = 1;
  if (serverMap_ != 0) {
    const ServerLinkAccess& server = GetServerLinkAccess();
    if (!link_ || !server.editObject) return Error(60004), 0;
    const int edit = deleted ? kServerDelete : kServerUnDelete;
    const int result = ServerRetry([&] { return server.editObject(link_, serverMap_, edit, sheet, number); });
    if (result == 0) return Error(60004), 0;
    // The caller's head and the cached one change only after the server has accepted the edit.
    if (head) {
      if (deleted) head->State |= kHeadDeleted;
      else head->State &= static_cast<uint16_t>(~kHeadDeleted);
      PatchHead(sheet, number, head);
    }
    return result;
  }
  LISTSTACK* s = GetListStack(sheet);
  if (!s || (!sitxActive_ && s->files[kSlotHead] == 0)) return 0;
  if (!LockHead(s->files[kSlotHead])) return 0;
  auto mark = [deleted](HEADRECORD& h) {
    if (deleted) h.State |= kHeadDeleted;
    else h.State &= static_cast<uint16_t>(~kHeadDeleted);
  };
  if (head) mark(*head);
  HEADRECORD w{};
  bool have = false, changed = true;
  // With exclusive access the caller's head is taken as current and written without a read.
  // Otherwise the stored head is read under the lock and only its bit is changed, so that links
  // written by others survive. The caller's head is the last resort when that read fails.
  if (head && GetExclusiveAccess()) {
    w = *head;
    have = true;
  } else if (ReadObjectDesc(sheet, number, &w) == kObjectHeadSize) {
    changed = HeadDeleted(w) != deleted;
    mark(w);
    have = true;
  } else if (head && number <= s->zero.Count) {
    w = *head;
    have = true;
  }
  int result = 0;
  if (have && WriteObjectDesc(sheet, number, &w) == kObjectHeadSize) {
    PatchHead(sheet, number, &w);
    result = number;
  }
  UnLockHead(s->files[kSlotHead]);
  if (!result) return 0;
  // The count follows the bit: a repeated delete or restore changes nothing.
  if (changed) {
    if (deleted) ++d->DeletedCount;
    else if (d->DeletedCount > 0) --d->DeletedCount;
  }
  JournalRecord(w.Key, number, 0, deleted ? 2 : 8, kPartHead, sheet);
  if (head) *head = w;
  return number;
}

int TMapStorage::DeleteObject(int sheet, int number, HEADRECORD* head) { return SetDeleted(sheet, number, head, true); }

int TMapStorage::UnDeleteObject(int sheet, int number, HEADRECORD* head) {
  return SetDeleted(sheet, number, head, false);
}

// ---- Moves --------------------------------------------------------------------

int TMapStorage::UpdateObjectUp(int sheet, int number, HEADRECORD* head) { return MoveObject(sheet, number, head, 1); }
int TMapStorage::UpdateObjectDown(int sheet, int number, HEADRECORD* head) {
  return MoveObject(sheet, number, head, 2);
}
int TMapStorage::UpdateObjectNormal(int sheet, int number, HEADRECORD* head) {
  return MoveObject(sheet, number, head, 3);
}

// where: 1 to the top, 2 to the bottom, 3 back to the group's place.
int TMapStorage::MoveObject(int sheet, int number, HEADRECORD* head, int where) {
  // Returns the number under which the object now stands: the old one if no new head was needed, a
  // new one after a move, 0 on failure.
  if (!IsEdit() || !head) return 0;
  const char* cached = GetHead(sheet, number);
  if (!cached) return 0;
  HEADRECORD h;
  std::memcpy(&h, cached, sizeof h);
  *head = h;
  // Being at the end of the chain is not enough, the flag must be set too; an object at the end
  // without its flag is handled further down. For the move back, an object with neither flag
  // counts as being in place.
  if (where == 1 && h.Next == 0 && (h.Flags & kHeadShowUp)) return number;
  if (where == 2 && h.Back == 0 && (h.Flags & kHeadShowDown)) return number;
  if (where == 3 && !(h.Flags & (kHeadShowUp | kHeadShowDown))) return number;
  SHEETDESC* d = GetListDesc(sheet);
  LISTSTACK* s = GetListStack(sheet);
  if (!d || !s) return 0;
  d->Sorted = 0;
  if (serverMap_ != 0) {
    const ServerLinkAccess& server = GetServerLinkAccess();
    if (!link_ || !server.editObject) return Error(60004), 0;
    const int edit = where == 1 ? kServerMoveUp : where == 2 ? kServerMoveDown : kServerMoveNormal;
    HideAdjust();
    const int moved = ServerRetry([&] { return server.editObject(link_, serverMap_, edit, sheet, number); });
    const int result = moved > 0 ? MovedOnServer(sheet, s, d, number, moved, head) : 0;
    FreeAdjust();
    if (result == 0) Error(60004);
    return result;
  }
  if (!sitxActive_ && s->files[kSlotHead] == 0) return 0;
  // HideAdjust needs its FreeAdjust on every way out. Once the lock is held, finish sees to that.
  HideAdjust();
  if (!LockHead(s->files[kSlotHead])) {
    FreeAdjust();
    return 0;
  }
  bool opened = false;
  if (workMode_ && !IsActionOpen()) opened = CreateAction(kActionMoves) != 0;
  // Each return under the lock goes through here. The action is committed only if it was opened
  // above; one that was already open is left to its owner.
  auto finish = [&](int result) {
    if (opened) CommitAction(0, nullptr);
    UnLockHead(s->files[kSlotHead]);
    FreeAdjust();
    return result;
  };
  // Under the lock the file holds the latest links.
  if (ReadObjectDesc(sheet, number, &h) != kObjectHeadSize) return finish(0);
  if (where == 1) {
    h.Flags = static_cast<uint16_t>((h.Flags | kHeadShowUp) & ~kHeadShowDown);
  } else if (where == 2) {
    h.Flags = static_cast<uint16_t>((h.Flags | kHeadShowDown) & ~kHeadShowUp);
  } else {
    h.Flags = static_cast<uint16_t>(h.Flags & ~(kHeadShowUp | kHeadShowDown));
  }
  // The object is already at that end of the chain, so only its flag changes and it keeps its
  // number.
  if ((where == 1 && h.Next == 0) || (where == 2 && h.Back == 0)) {
    if (WriteObjectDesc(sheet, number, &h) != kObjectHeadSize) return finish(0);
    PatchHead(sheet, number, &h);
    *head = h;
    return finish(number);
  }
  // Others may have added heads since the zero head was cached, so it is read again under the lock
  // and taken over only with the right signature.
  if (!tempMap_) {
    FVZER zero{};
    if (ReadDescBuffer(sheet, 0, &zero, sizeof zero) == static_cast<int>(sizeof zero) &&
        zero.Ident == kHeadFileSignature)
      s->zero = zero;
  }
  int fileHeads = -1;
  HealChainEnd(sheet, s, nullptr, &fileHeads);
  const FVZER before = s->zero;
  // z gathers the new values and replaces s->zero once the head is linked in; before puts the
  // cached zero head back if a step fails.
  FVZER z = s->zero;
  // The new number follows the heads actually stored, not z.Count: with 20 stored heads N is 21.
  const int N = (fileHeads >= 0 ? fileHeads : StoredHeadCount(s)) + 1;
  int neighbour = 0;  // the head whose link names N (before or after it)
  if (where == 1) {
    h.Back = z.Last;
    h.Next = 0;
    neighbour = z.Last;
  } else if (where == 2) {
    h.Back = 0;
    h.Next = z.First;
    neighbour = z.First;
  } else {
    // Say three heads are stored, chained 1, 2, 3, LastB is 2, and 3 is a line shown on top. N = 4
    // gets Back 2 and Next 3, then 2 gets Next 4, 3 gets Back 4, LastB becomes 4, and 3 is marked
    // deleted at the end.
    int P = GroupCascade(z, HeadLocal(h));
    if (P < 0 || P > z.Count) P = z.Count;
    HEADRECORD prev{};
    if (P == 0) {
      h.Back = 0;
      h.Next = z.First;
    } else {
      if (ReadObjectDesc(sheet, P, &prev) != kObjectHeadSize) return finish(0);
      h.Back = P;
      h.Next = prev.Next;
    }
    s->zero.Count = N;
    // The new head is written before a neighbour names it, so a failure here leaves no link to a
    // head that does not exist.
    if (WriteObjectDesc(sheet, N, &h) != kObjectHeadSize) {
      s->zero = before;
      return finish(0);
    }
    if (P == 0) {
      z.First = N;
    } else {
      prev.Next = N;
      if (WriteObjectDesc(sheet, P, &prev) != kObjectHeadSize) {
        s->zero = before;
        return finish(0);
      }
      PatchHead(sheet, P, &prev);
    }
    if (h.Next != 0) {
      HEADRECORD next{};
      if (ReadObjectDesc(sheet, h.Next, &next) != kObjectHeadSize) {
        s->zero = before;
        return finish(0);
      }
      next.Back = N;
      if (WriteObjectDesc(sheet, h.Next, &next) != kObjectHeadSize) {
        s->zero = before;
        return finish(0);
      }
      PatchHead(sheet, h.Next, &next);
    } else {
      z.Last = N;
    }
    // The flags were cleared above, so the object counts with the group of its localization, and
    // its new head is now the last of that group.
    if (int32_t* group = OwnGroup(z, HeadLocal(h), false)) *group = N;
  }
  if (where != 3) {
    s->zero.Count = N;
    if (WriteObjectDesc(sheet, N, &h) != kObjectHeadSize) {
      s->zero = before;
      return finish(0);
    }
    // Only the ends of the chain move here. The group fields stay, as a flagged object is placed
    // outside its group.
    if (where == 1) z.Last = N;
    else z.First = N;
  }
  z.Count = N;
  d->RecordCount = N;
  UpdateModes(sheet);
  s->zero = z;
  PatchHead(sheet, N, &h);
  // The zero head is stored as head 0, so it takes the same write and cache path as the others.
  WriteObjectDesc(sheet, 0, reinterpret_cast<HEADRECORD*>(&s->zero));
  PatchHead(sheet, 0, reinterpret_cast<HEADRECORD*>(&s->zero));
  JournalRecord(h.Key, N, 0, 1, kPartHead, sheet);
  // The neighbour is read again and only one link in it is changed. It is 0 when the chain was
  // empty.
  if (where != 3 && neighbour != 0) {
    HEADRECORD n{};
    if (ReadObjectDesc(sheet, neighbour, &n) == kObjectHeadSize) {
      if (where == 1) n.Next = N;
      else n.Back = N;
      if (WriteObjectDesc(sheet, neighbour, &n) == kObjectHeadSize) PatchHead(sheet, neighbour, &n);
    }
  }
  // The old head leaves the drawing: only its deleted bit changes, so the
  // links written above stay.
  HEADRECORD old{};
  // Read afresh, because the old head may itself have been a neighbour: in the example above, head
  // 3 has just received Back 4. It stays in the chain with its deleted bit, so the heads around it
  // need no change.
  if (ReadObjectDesc(sheet, number, &old) == kObjectHeadSize) {
    old.State |= kHeadDeleted;
    if (WriteObjectDesc(sheet, number, &old) == kObjectHeadSize) PatchHead(sheet, number, &old);
    JournalRecord(old.Key, number, 0, 2, kPartHead, sheet);
  }
  *head = h;
  return finish(N);
}

// The server moved the object and linked it in at its new number: the
// zero head and the heads around both places are read from the server
// again, so that the caches show the server's chain.
int TMapStorage::MovedOnServer(int sheet, LISTSTACK* s, SHEETDESC* d, int number, int newNumber, HEADRECORD* head) {
  // The zero head comes first, since its count sets the cache size and bounds the numbers that
  // refresh accepts.
  FVZER zero{};
  if (ReadServer(sheet, kRequestHead, 0, &zero, sizeof zero) != static_cast<int>(sizeof zero) ||
      zero.Ident != kHeadFileSignature)
    return 0;
  s->zero = zero;
  if (zero.Count > d->RecordCount) d->RecordCount = zero.Count;
  UpdateModes(sheet);
  PatchHead(sheet, 0, reinterpret_cast<const HEADRECORD*>(&zero));
  // The bound keeps the cache size, (Count + 1) x 48, at 536870880 bytes or less, well within 32
  // bits.
  if (zero.Count < 11184810)
    s->head.Reallocate(static_cast<uint32_t>(zero.Count + 1) * kObjectHeadSize,
                       static_cast<int64_t>(zero.Count + 1) * kObjectHeadSize);
  auto refresh = [&](int n, HEADRECORD* into) {
    // Links are 0 at the ends of the chain, so a missing neighbour is simply refused here.
    if (n < 1 || n > zero.Count) return false;
    HEADRECORD h{};
    if (ReadServer(sheet, kRequestHead, static_cast<int64_t>(n) * kObjectHeadSize, &h, sizeof h) != kObjectHeadSize)
      return false;
    PatchHead(sheet, n, &h);
    if (into) *into = h;
    return true;
  };
  HEADRECORD old{}, moved{};
  const bool gotOld = refresh(number, &old);
  if (gotOld) {
    refresh(old.Back, nullptr);
    refresh(old.Next, nullptr);
  }
  // The server may keep the number, in which case the head just read is already the moved one.
  if (newNumber == number) {
    if (!gotOld) return 0;
    moved = old;
  } else if (!refresh(newNumber, &moved)) {
    return 0;
  }
  refresh(moved.Back, nullptr);
  refresh(moved.Next, nullptr);
  *head = moved;
  return newNumber;
}

}  // namespace kst
