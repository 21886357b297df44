// Vector signs: a small drawing of subjects (lines, dotted lines, areas,
// circles, ellipses, arcs and texts) in the sign's own units, placed at an
// object's point, turned along a direction, scaled by the sign scale, the
// object's semantics and a caller's mix, or stretched between two points;
// each subject is drawn by the primitives of its family, on the screen
// picture or with device pens and brushes, or tested against the test
// window. The same placement serves vector nodes (161) and areas filled
// with vector signs (155).
//
// Records are read within their own Length (stored records also within
// what the caller holds): a subject is walked by its real point count,
// at most 1024 of its points are used, and a subject that does not fit
// ends the walk.
#ifndef KST_RENDER_VECTOR_SIGN_H
#define KST_RENDER_VECTOR_SIGN_H

#include <cstddef>
#include <cstdint>

#include "kstmap/imglibrary.h"
#include "kstmap/polydata.h"
#include "kstmap/signrecords.h"

namespace kst {

class TPaintMetric;
class TMapRsc;

inline constexpr int kVectorSubjectPoints = 1024;  // points of one subject used
inline constexpr int kVectorSubjects = 128;        // subjects of one sign used
inline constexpr int kVectorContours = 32;         // contours of one block
inline constexpr int kVectorBlockPoints = 8192;    // points of one block

// Parameters of function 199 (built by callers in memory, never stored):
// the record's length (32), the gradient of the area subjects and the sign.
#pragma pack(push, 1)
struct IMGVECTORGRADIENTSIGN {
  int32_t Length;
  IMGVECTORGRADIENT Gradient;
  int32_t Reserve;
  const IMGVECTOREX* Vector;
};
// Parameters of function 200 (built by callers in memory): the sign and
// the caller's colour, size and transparency.
struct IMGVECTORMIX {
  const IMGVECTOREX* Vector;
  VECTORMIX Mix;
};
#pragma pack(pop)
static_assert(sizeof(IMGVECTORGRADIENTSIGN) == 32 && offsetof(IMGVECTORGRADIENTSIGN, Vector) == 24);
static_assert(sizeof(IMGVECTORMIX) == 32);

// True when `length` bytes hold a vector sign: its 56-byte head and its
// own Length (56 or more) within them.
bool VectorSignFits(const char* parameters, size_t length);
// The same for a fill by vector signs (its 20-byte head, its Length within
// `length` and the sign within its Length).
bool SquareVectorFits(const char* parameters, size_t length);

// The placement state of one vector sign drawing (all members start at 0).
class XVisualVector {
 public:
  explicit XVisualVector(TPaintMetric* metric) : Metric(metric) {}

  // Screen: the sign at every place of the object (turn: the across
  // direction reversed). 0 when a pointer is null, else 1.
  int ShowVectorMarkExtend(const POLYDATAEX* data, const IMGVECTOREX* sign, float scale, int turn,
                           const VECTORMIX* mix);
  // The direction of the place from the data's DX, DY or Second - First.
  void GetVectorUniverDirect(const POLYDATAEX* data);
  // One sign at First; expects Metric, First, Second, the direction, Scale,
  // TurnSign and the size scale in ScaleV (0 stretches between First and
  // Second). 1 when the sign was walked, 0 when it draws nothing.
  int ShowVectorDirect(const IMGVECTOREX* sign, int centre, const POLYDATAEX* data, const VECTORMIX* mix);

  // Devices: the same with device pens and brushes.
  int pmetShowVectorMark(const POLYDATAEX* data, const IMGVECTOREX* sign, float scale, int turn,
                         const VECTORMIX* mix);
  int pmetShowVectorDirect(const IMGVECTOREX* sign, int centre, const POLYDATAEX* data, const VECTORMIX* mix);

  // Hit test: 1 when a subject at some place covers the test window, or,
  // when none does, the object's line; 0 otherwise and for null pointers.
  int TestVectorMarkExtend(const POLYDATAEX* data, const IMGVECTOREX* sign, float scale);

  TPaintMetric* Metric;
  DRAWPOINT First{}, Second{};
  int32_t DirX = 0, DirY = 0;
  int32_t PosV = 0, PosH = 0;
  float ScaleV = 0, ScaleH = 0;
  float Scale = 0;
  double Length = 0, Cos = 0, Sin = 0;
  double ExtentPixels = 0;
  int32_t MirrorSign = 0, TurnSign = 1;
  uint32_t MixColor = 0;
  uint32_t KeepColor = 0;
  int32_t HasMixColor = 0;
  int32_t Transparency = 0, HasTransparency = 0;
  int32_t HasGradient = 0;
  IMGVECTORGRADIENT Gradient{};
  int32_t Hit = 0;

  enum class Target { Screen, Device, Test };
  struct Subject;
  class Cursor;

 private:
  int Places(const POLYDATAEX* data, const IMGVECTOREX* sign, float scale, int turn, const VECTORMIX* mix,
             Target target);
  int Direct(const IMGVECTOREX* sign, int centre, const POLYDATAEX* data, const VECTORMIX* mix, Target target);
  // One subject (or a block of several) drawn or tested; the number of
  // subjects used (at least 1).
  int Part(const Subject& s, Cursor& cursor, int left, const POLYDATAEX& data, Target target);
  int Block(const Subject& head, Cursor& cursor, int left, const POLYDATAEX& data, Target target);
  void DrawSubject(const Subject& s, const POLYDATAEX& data);
  void DeviceSubject(const Subject& s, const POLYDATAEX& data);
  void TestSubject(const Subject& s, const POLYDATAEX& data);
  void DrawText(const Subject& s, const POLYDATAEX& data, int count, bool device, bool test);
  // Geometry in picture pixels.
  DRAWPOINT SignPoint(int32_t px, int32_t py) const;
  void SignPointD(int32_t px, int32_t py, double* x, double* y) const;
  void CentreUV(int32_t px, int32_t py, double* u, double* v) const;
  DRAWPOINT Turned(double cx, double cy, double x, double y) const;
  // Circle, ellipse or arc polygon of a subject into out (room for
  // kArcPoints + 2); the count, 0 for nothing.
  int CurvePoints(const Subject& s, bool sector, bool reverse, DRAWPOINT* out, bool* round, DRAWPOINT* centre,
                  int32_t* radius) const;
  uint32_t OwnColour(uint32_t colour, bool keepWhite) const;

  const char* end_ = nullptr;
  float sizeScale_ = 0;
  bool testGroup_ = false;
};

// Table entries 149, 156, 199 and 200 of the screen, the devices and the
// hit tests.
int VectorMarkExtend(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int VectorMarkExtendTurn(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int VectorGradient(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int VectorMix(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int pmetVectorMarkExtend(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int pmetVectorMarkTurn(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int pmetVectorGradient(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int pmetVectorMix(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int TestVectorMark(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int TestVectorMarkTurn(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int TestVectorGradient(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int TestVectorMix(void* context, const POLYDATAEX* data, const char* parameters, float scale);

// Vector nodes (161): the sign at both ends of every part facing along it
// and at each inner vertex turned along the bisector of its corner.
int VectorNode(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int VectorNodeMixed(TPaintMetric* metric, const POLYDATAEX* data, const IMGVECTOREX* sign, float scale,
                    const VECTORMIX* mix);
int pmetVectorNode(void* context, const POLYDATAEX* data, const char* parameters, float scale);

// Areas filled with vector signs (155) on the cell grid of the sign's
// size and the record's steps: inside cells get the sign, cells on the
// outline only when they lie wholly inside. The mix (a polygon glass
// record) or null.
int SquareVector(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int SquareVectorMixing(TPaintMetric* metric, const POLYDATAEX* data, const IMGSQUAREVECTOR* square, float scale,
                       const IMGPOLYGONGLASS* mix);
int pmetSquareVector(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int pmetSquareVectorMixing(TPaintMetric* metric, const POLYDATAEX* data, const IMGSQUAREVECTOR* square,
                           float scale, const IMGPOLYGONGLASS* mix);

// The drawn extents of a vector sign of `length` bytes (the classifier's
// measure over the sign's own Length); installed as the sign-size
// service VectorSize.
int VectorSignSize(const IMGVECTOREX* sign, size_t length, IMAGESIZE* size, TMapRsc* rsc);

}  // namespace kst

#endif
