#include "objects/kst_mapsort.h"
namespace kst {
int SortMapInPlace(TMap*, const MapSortRequest&) { return 0; }
}
