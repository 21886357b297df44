// Writers of vector sign records (IMGVECTOREX and its subjects) and of
// object semantics records for the vector sign tests, byte for byte.
#ifndef KST_TESTS_RENDER_VECTOR_SIGN_BUILDER_H
#define KST_TESTS_RENDER_VECTOR_SIGN_BUILDER_H

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "kstmap/signrecords.h"

namespace kst::vectortest {

struct SubjectSpec {
  uint8_t kind, image;
  std::vector<uint32_t> parms;
  std::vector<std::pair<int32_t, int32_t>> points;  // horizontal, vertical
};

struct SignBuilder {
  IMGVECTOREX head{};
  std::vector<SubjectSpec> subjects;

  // The classifier's default sign: a line of palette colour 13, 500
  // micrometres thick, from (0, 0) to (4500, 0) in a 2500 x 2500 extent.
  static SignBuilder Default() {
    SignBuilder b;
    b.head.PosV = 500, b.head.PosH = 500, b.head.Extent = 4500;
    b.head.VMin = 0, b.head.VMax = 2500, b.head.VSize = 2500;
    b.head.HMin = 0, b.head.HMax = 2500, b.head.HSize = 2500;
    b.Add(1, 128, {0xF000000Du, 500}, {{0, 0}, {4500, 0}});
    return b;
  }
  SignBuilder& Add(uint8_t kind, uint8_t image, std::vector<uint32_t> parms,
                   std::vector<std::pair<int32_t, int32_t>> points) {
    subjects.push_back({kind, image, std::move(parms), std::move(points)});
    return *this;
  }
  // Raw bytes appended after the subjects (for records that lie).
  std::vector<char> Build() const {
    std::vector<char> out(sizeof(IMGVECTOREX));
    auto put = [&](const void* p, size_t n) {
      const char* c = static_cast<const char*>(p);
      out.insert(out.end(), c, c + n);
    };
    for (const SubjectSpec& s : subjects) {
      IMGPOLYDESC d{s.kind, s.image, static_cast<uint16_t>(4 * s.parms.size())};
      put(&d, sizeof d);
      put(s.parms.data(), 4 * s.parms.size());
      const int32_t n = static_cast<int32_t>(s.points.size());
      put(&n, 4);
      for (auto [x, y] : s.points) {
        put(&x, 4);
        put(&y, 4);
      }
    }
    IMGVECTOREX h = head;
    h.Length = static_cast<int32_t>(out.size());
    h.Count = static_cast<int32_t>(subjects.size());
    std::memcpy(out.data(), &h, sizeof h);
    return out;
  }
};

// A semantics record of 32-bit integer values.
inline std::vector<unsigned char> Semantics(const std::vector<std::pair<uint16_t, int32_t>>& values) {
  std::vector<unsigned char> r = {0xFF, 0x7F, 0, 0};
  for (auto [code, value] : values) {
    r.push_back(static_cast<unsigned char>(code & 0xFF));
    r.push_back(static_cast<unsigned char>(code >> 8));
    r.push_back(4);
    r.push_back(0);
    unsigned char v[4];
    std::memcpy(v, &value, 4);
    r.insert(r.end(), v, v + 4);
  }
  const uint16_t length = static_cast<uint16_t>(r.size());
  std::memcpy(r.data() + 2, &length, 2);
  return r;
}

}  // namespace kst::vectortest

#endif
