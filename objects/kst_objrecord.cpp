// The flat object record: its length, writing a handle's object into it and
// building a committed object from it.
#include "objects/kst_objrecord.h"

#include <cstring>
#include <vector>

#include "objects/kst_objhandles.h"
#include "vectormap/kst_map.h"

namespace kst {

namespace {

// Copies an object to and from one flat buffer laid out as a 44-byte head, metric, semantics and
// graphic description. Writing first estimates the size with ObjectRecordLength, then
// GetObjectRecord gathers the parts, measures them again and copies them. Reading goes the other
// way: PutObjectRecord lets IsSoundObjectRecord check the bytes before LoadRecordParts relies on
// the lengths in the head. Both directions ask KeepsStoredMetric whether the metric can be copied
// as it is or has to pass point by point through plane metres.
constexpr int kRecordHeadSize = int(sizeof(OBJECTRECORDHEAD));

// The stored metric is copied as it is: plane metres, or a handle without a map.
bool KeepsStoredMetric(TObjectInfo& info) { return !info.Map() || info.Map()->IsRealMetric(); }

// Semantics count only when they begin with the 0x7FFF mark; missing, empty or unmarked data gives
// 0, so the record simply has no such part.
int SemanticsLength(TObjectInfo& info) {
  const char* s = reinterpret_cast<const char*>(info.Semantic().Address());
  if (!s || info.Semantic().DataLength() <= 0) return 0;
  uint16_t ident;
  std::memcpy(&ident, s, 2);
  return ident == 0x7FFF ? int(SemanticRecordLength(s)) : 0;
}

int DrawLength(TObjectInfo& info) {
  return info.Draw().Address() && info.Draw().Count() > 0 ? int(info.Draw().Length()) : 0;
}

// A part of the record copied into aligned memory of its own.
std::vector<uint64_t> Aligned(const char* at, int length) {
  // Parts follow one another without padding, so one may start at an odd address; the copy makes
  // casts to structures possible. Rounding up plus one word leaves 8 to 15 zero bytes behind the
  // data: 20 bytes take 4 words, or 32 bytes.
  std::vector<uint64_t> copy((size_t(length) + 7) / 8 + 1, 0);
  std::memcpy(copy.data(), at, size_t(length));
  return copy;
}

// The handle's metric rebuilt in plane metres as doubles, with its label texts.
bool RebuildPlaneMetric(TObjectInfo& info, TDataEdit& out) {
  TDataEdit& metric = info.Metric();
  const bool is3D = IsMetric3D(metric.Kind());
  const int text = metric.IsTextMetric();
  if (!out.Create(is3D ? kIdDouble3 : kIdDouble2, text)) return false;
  const int count = metric.SubjectCount();
  // Subject 0 is the object itself and already exists in the new metric, so CreateSubject is
  // called from 1 on. A subject that cannot be reached ends the copy without failing it, while a
  // point that cannot be converted or added fails the whole rebuild.
  for (int n = 0; n <= count; ++n) {
    if (!metric.DescPointSubject(n)) break;
    if (n > 0 && !out.CreateSubject()) break;
    const int points = metric.SubjectPointCount(n);
    for (int k = 1; k <= points; ++k) {
      DOUBLEPOINT p{};
      if (!info.GetPlanePoint(p, k, n)) return false;
      // The plane point carries only X and Y, so the height comes from the source metric.
      const int added = is3D ? out.AppendPointSubject(n, p.X, p.Y, metric.HDouble())
                             : out.AppendPointSubject(n, p.X, p.Y);
      if (!added) return false;
    }
    if (text && metric.DescPointSubject(n)) {
      if (const TEXTDATA* t = metric.GetTextData()) {
        out.DescPointSubject(n);
        out.PutTextData(t, metric.IsUnicodeText());
      }
    }
  }
  return true;
}

}  // namespace

// An upper estimate for a rebuilt metric is worked out from point counts, without building it. It
// reads the handle's present state, so a length obtained before an edit no longer holds after it.
int ObjectRecordLength(TObjectInfo& info) {
  int64_t length = kRecordHeadSize + SemanticsLength(info) + DrawLength(info);
  TDataEdit& metric = info.Metric();
  if (KeepsStoredMetric(info)) {
    if (metric.Metric()) length += metric.Length();
    return int(length);
  }
  if (!metric.Metric()) return int(length);
  // A rebuilt metric is counted as 12 bytes, plus 4 and the points for each subject, plus any
  // text. One flat subject of 5 points gives 12 + 5 * 16 + 4 = 96, so with the head alone the
  // record takes 140 bytes.
  length += 12;
  const int pointSize = IsMetric3D(metric.Kind()) ? 24 : 16;
  const int count = metric.SubjectCount();
  for (int n = 0; n <= count; ++n) {
    if (!metric.DescPointSubject(n)) break;
    length += int64_t(metric.SubjectPointCount(n)) * pointSize + 4;
    if (metric.IsTextMetric() && metric.DescPointSubject(n)) {
      const TEXTDATA* t = metric.GetTextData();
      length += (t ? t->Length : 0) + 2;
    }
  }
  return length > INT32_MAX ? INT32_MAX : int(length);
}

int GetObjectRecord(TObjectInfo& info, char* buffer, int length) {
  if (!buffer) return 0;
  const int needed = ObjectRecordLength(info);
  // The estimate is tested before anything is built, so a short buffer is refused early and stays
  // untouched.
  if (needed > length) return 0;
  OBJECTRECORDHEAD head{};
  head.Ident = kObjectRecordIdent;
  head.MetricOffset = kRecordHeadSize;
  head.Excode = int32_t(info.ObjectExcode());
  head.Local = int16_t(info.Local());
  head.Key = int32_t(info.ObjectKey());

  TDataEdit& metric = info.Metric();
  // Declared outside the branch because metricBytes may point into it until the copy below.
  TDataEdit rebuilt;
  const char* metricBytes = nullptr;
  // A metric whose subject 0 has no points is left out: MetricLength stays 0 and the semantics
  // then follow the head directly.
  if (metric.Metric() && metric.DescPointSubject(0) && metric.SubjectPointCount(0) > 0) {
    head.Text = int8_t(metric.IsTextMetric());
    if (KeepsStoredMetric(info)) {
      metricBytes = reinterpret_cast<const char*>(metric.Metric());
      head.MetricLength = int32_t(metric.Length());
    } else {
      if (!RebuildPlaneMetric(info, rebuilt)) return 0;
      metricBytes = reinterpret_cast<const char*>(rebuilt.Metric());
      head.MetricLength = int32_t(rebuilt.Length());
    }
  }
  head.SemnLength = SemanticsLength(info);
  head.DrawLength = DrawLength(info);
  // The rebuilt texts may differ from the estimate: never write past the buffer.
  const int64_t total = int64_t(kRecordHeadSize) + head.MetricLength + head.SemnLength + head.DrawLength;
  if (total > length) return 0;
  head.Length = int32_t(total);
  // With parts of 96, 20 and 12 bytes the metric goes to offset 44, the semantics to 140 and the
  // graphic description to 160, for a total of 172.
  char* at = buffer + kRecordHeadSize;
  if (head.MetricLength) std::memcpy(at, metricBytes, size_t(head.MetricLength));
  at += head.MetricLength;
  if (head.SemnLength) std::memcpy(at, info.Semantic().Address(), size_t(head.SemnLength));
  at += head.SemnLength;
  if (head.DrawLength) std::memcpy(at, info.Draw().Address(), size_t(head.DrawLength));
  std::memcpy(buffer, &head, sizeof head);
  return 1;
}

bool IsSoundObjectRecord(const char* record, int length) {
  if (!record || length < kRecordHeadSize) return false;
  OBJECTRECORDHEAD head;
  std::memcpy(&head, record, sizeof head);
  if (head.Ident != kObjectRecordIdent || head.Length < kRecordHeadSize || head.Length > length) return false;
  if (head.MetricOffset < kRecordHeadSize || head.MetricLength < 0 || head.SemnLength < 0 || head.DrawLength < 0)
    return false;
  // Summed in 64 bits, because four large 32-bit values could wrap to a negative sum and slip
  // under head.Length. Trailing bytes are allowed, since the sum may be smaller than the stated
  // length.
  const int64_t end = int64_t(head.MetricOffset) + head.MetricLength + head.SemnLength + head.DrawLength;
  if (end > head.Length) return false;
  const char* at = record + head.MetricOffset;
  if (head.MetricLength) {
    if (head.MetricLength < 16) return false;
    LONGMETRIC m;
    std::memcpy(&m, at, 16);
    // The metric's own length must fit the part that holds it, as later loading gets only the
    // pointer and not the part's size.
    if (!IsMetricSignature(m.Kind) || !MetricPointSize(m.Kind) || m.Length < 16 ||
        m.Length > uint32_t(head.MetricLength) || m.Length >= kMetricLimit)
      return false;
  }
  at += head.MetricLength;
  if (head.SemnLength) {
    const std::vector<uint64_t> s = Aligned(at, head.SemnLength);
    const uint32_t l = SemanticRecordLength(reinterpret_cast<const char*>(s.data()), uint32_t(head.SemnLength));
    if (l == 0 || l > uint32_t(head.SemnLength)) return false;
  }
  at += head.SemnLength;
  if (head.DrawLength) {
    if (head.DrawLength < 12) return false;
    uint32_t d[2];
    // The second word is the description's own length; it must be at least 12 and fit both the
    // part and kDrawLimit.
    std::memcpy(d, at, 8);
    if (d[0] != kDrawIdent || d[1] < 12 || d[1] > uint32_t(head.DrawLength) || d[1] > kDrawLimit) return false;
  }
  return true;
}

namespace {

// Loads the parts of a sound record into the handle and registers it.
bool LoadRecordParts(TObjectInfo& info, const char* record, const OBJECTRECORDHEAD& head) {
  // Semantics and graphic description are loaded first, the metric after them, and registration
  // comes last. A part of zero length is skipped, so nothing is loaded over what the handle
  // already holds, which matters when a keyed object was loaded before.
  const char* at = record + head.MetricOffset + head.MetricLength;
  if (head.SemnLength) {
    const std::vector<uint64_t> s = Aligned(at, head.SemnLength);
    if (!info.Semantic().Load(TObjectSemn(reinterpret_cast<char*>(const_cast<uint64_t*>(s.data()))),
                              uint32_t(head.SemnLength)))
      return false;
    info.Semantic().Walker().IsDirty(1);
    if (info.Semantic().ExistServiceSemantic() && info.Head()) info.Head()->State |= 0x80;
  }
  at += head.SemnLength;
  if (head.DrawLength) {
    std::vector<uint64_t> d = Aligned(at, head.DrawLength);
    if (!info.Draw().Load(TObjectDraw(reinterpret_cast<char*>(d.data()), uint32_t(head.DrawLength)))) return false;
    info.Draw().IsDirty(1);
  }
  if (head.MetricLength) {
    std::vector<uint64_t> m = Aligned(record + head.MetricOffset, head.MetricLength);
    const auto* stored = reinterpret_cast<const LONGMETRIC*>(m.data());
    const int text = head.Text ? 1 : 0;
    if (KeepsStoredMetric(info)) {
      if (!info.Metric().Load(stored, text)) return false;
      info.Metric().IsDirty(1);
    } else {
      // The map does not store plane metres, so the record's metric is loaded into a temporary one
      // and its points are appended through the plane calls, which take the coordinates as
      // doubles. Subjects and texts are carried over in the same order as when the record was
      // written.
      TDataEdit source;
      if (!source.Load(stored, text)) return false;
      const bool is3D = IsMetric3D(stored->Kind);
      if (!info.CreateData(is3D ? kIdDouble3 : kIdDouble2, text)) return false;
      const int count = source.SubjectCount();
      for (int n = 0; n <= count; ++n) {
        if (!source.DescPointSubject(n)) break;
        if (n > 0 && !info.Metric().CreateSubject()) return false;
        const int points = source.SubjectPointCount(n);
        for (int k = 1; k <= points; ++k) {
          if (!source.GoPointSubject(k, n)) return false;
          const int added = is3D ? info.AppendPointPlane3D(source.XDouble(), source.YDouble(), source.HDouble(), n)
                                 : info.AppendPointPlane(source.XDouble(), source.YDouble(), n);
          if (!added) return false;
        }
        if (text && source.DescPointSubject(n)) {
          if (const TEXTDATA* t = source.GetTextData()) {
            info.Metric().DescPointSubject(n);
            info.Metric().PutTextData(t, source.IsUnicodeText());
          }
        }
      }
      info.Metric().IsDirty(1);
    }
  }
  // A zero Excode marks an object drawn by its own description, which has no classifier code to
  // register under.
  if (head.Excode) return info.RegisterObject(head.Excode, head.Local) != 0;
  return info.RegisterDrawObject(0, head.Local) != 0;
}

// Loads the first live object of the map with the key; false when none.
bool LoadKeyedObject(TObjectInfo& info, TMap* map, uint32_t key) {
  if (key == 0) return false;
  for (int sheet = 1; sheet <= map->Count(); ++sheet) {
    const int number = map->SeekObjectInList(sheet, key, 0);
    // The first sheet that knows the key decides the result; if loading from it fails, later
    // sheets are not tried.
    if (number > 0) return info.Object(map, sheet, number) != nullptr;
  }
  return false;
}

}  // namespace

HOBJ PutObjectRecord(TMap* map, const char* record, int length, int flags) {
  if (!map || !IsSoundObjectRecord(record, length)) return 0;
  OBJECTRECORDHEAD head;
  std::memcpy(&head, record, sizeof head);
  // The unique pointer destroys the handle on every early return; ownership passes on only at
  // ListObjectHandle.
  auto info = std::make_unique<TObjectInfo>();
  if (!info->CreateObject(map, 1, kIdDouble2, 0)) return 0;
  // The result is ignored on purpose of the flow: when no object has the key, the handle just
  // created is used. Flags 0 commits a new object, 1 commits over the keyed one, and 5 loads the
  // keyed one but leaves it uncommitted.
  if (flags & 1) LoadKeyedObject(*info, map, uint32_t(head.Key));
  if (!LoadRecordParts(*info, record, head)) return 0;
  // A commit that fails is reported as a failure: the caller gets no handle.
  if (!(flags & 4) && !info->Commit(1)) return 0;
  return ListObjectHandle(std::move(info));
}

}  // namespace kst
